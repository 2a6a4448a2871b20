/*
 * Damage wears down health, which starts at maxHealth; the hit that empties it triggers death, and
 * the early return at zero stops later hits repeating it.
 */
#include "weapons/C_UnitVital.h"

#include "core/GameObject.h"
#include "core/JsonRead.h"

void C_UnitVital::Load() { ReadFloat(config, "health", maxHealth); }

void C_UnitVital::Initialize() { health = maxHealth; }

void C_UnitVital::TakeDamage(float amount, const Vec3& point)
{
    (void)point;
    if (health <= 0.0f) return;
    health -= amount;
    if (health > 0.0f) return;
    health = 0.0f;
    if (onDeath)
    {
        onDeath(owner);
    }
    else if (GameObject* o = Owner())
    {
        o->Destroy();
    }
}
