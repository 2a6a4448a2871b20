#pragma once
// C_UnitVital: component type 10, key "UnitVital". An object's health. So far damage lowers
// the health and, when it reaches zero, the death callback runs once; by default it destroys
// the owner (which plays its C_Destroy burst). Shields and invulnerability arrive with the
// weapons. The callback must not capture a component: it gets the owner's object index.
#include <functional>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_UnitVital : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_UnitVital;
    using DeathCallback = std::function<void(int ownerObject)>;

    void Load() override;
    void Initialize() override;
    // Applies amount of damage hit at point (world space).
    void TakeDamage(float amount, const Vec3& point);

    float maxHealth = 100.0f; // "health"
    float health = 100.0f;    // Current health
    DeathCallback onDeath;    // Empty = destroy the owner
};
