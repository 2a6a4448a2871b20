#pragma once
// C_RayShooter: component type 15, key "RayShooter". The ray's gun, on the shooter member of
// its group (with a C_Mount on the ray and a C_Spawner of projectiles): it releases, aims and
// sounds one projectile per shot; the projectile's own components fly it and deal its damage.
// - Fire: false while not ready. Otherwise it releases one object from its own spawner,
//   turns it to the shooter's heading, disables its collider's pair tests and plays
//   "EnemyRayShoot" on it; then it is not ready, and answers true even when nothing was free.
// - Update (also while paused): fireRate seconds after a shot it is ready again.
// - Initialize keeps its spawner's object on while none of its projectiles flies; a shooter
//   without a spawner says so in one line and releases nothing.
// "damage", "radius" and "speed" are read and kept; non-finite numbers are refused with a
// line. The object's tag becomes "Enemydontsave" whatever the data said.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_RayShooter : public Component
{
public:
    C_RayShooter(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_RayShooter;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;

    bool Fire();

    float damage = 5.0f;   // "damage": kept with the settings
    float radius = 2.0f;   // "radius": kept with the settings
    float speed = 10.0f;   // "speed": kept with the settings
    float fireRate = 0.5f; // "fireRate": seconds after a shot before it is ready again
    float cooldown = 0.0f; // Seconds left before it is ready
    bool ready = true;     // The next Fire shoots
};
