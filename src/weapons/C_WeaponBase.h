#pragma once
// C_WeaponBase: component type 33, key "WeaponBase"; the base of the twelve weapon classes
// (34..36 and 38..46). So far it reads the projectile speed and lifespan, which the ship's
// aim range is made of; firing, the ring of projectile instances and energy arrive with the
// weapons. Both are 0 until a key gives them, so a weapon without them aims at range 0.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_WeaponBase : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponBase;

    void Load() override; // Keys present and not null overwrite; a null configuration reads nothing

    float velocity = 0.0f; // "velocity": projectile speed, units per second
    float lifespan = 0.0f; // "lifespan": seconds of scaled time a projectile lives
};
