#pragma once
// C_WeaponNebulus: component type 37, key "WeaponNebulus" in data files.
// A weapons-and-combat component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_WeaponNebulus : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponNebulus;
};
