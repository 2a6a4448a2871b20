#pragma once
// C_WeaponEnergy: component type 11, key "WeaponEnergy" in data files.
// A weapons-and-combat component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_WeaponEnergy : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponEnergy;
};
