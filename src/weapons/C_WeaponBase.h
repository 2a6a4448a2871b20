#pragma once
// C_WeaponBase: component type 33, key "WeaponBase"; the base of the twelve weapon classes
// (34..36 and 38..46). It has only the engine's lifecycle so far; firing, the ring of
// projectile instances and energy arrive with the weapons.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_WeaponBase : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponBase;
};
