#pragma once
// C_WeaponEnemyNebulus: component type 47, key "WeaponEnemyNebulus" in data files.
// A weapons-and-combat component; it has only the engine's lifecycle so far: levels that name it load,
// and its behaviour arrives with its own subsystem.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_WeaponEnemyNebulus : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponEnemyNebulus;
};
