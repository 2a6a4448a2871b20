#pragma once
// C_WeaponBossMachineGun: component type 35, key "WeaponBossMachineGun". The hive boss's gun
// on "HiveBossBall": large glowing balls that strike only the player's ship. It has no trigger:
// the boss calls Fire, moves the muzzle with SetMuzzleOffset and clears the balls with
// DeactivateProjectiles. Load makes the projectile object "Laser" (one dilatable record per
// ring slot, a voice object that never plays, an emissive sphere) and one
// "EmitterGroupMachineGun.json" burst group per ten slots, used in turn; with fewer than ten
// slots there are none and hits show no burst. A ball inside a time-dilation field moves and
// ages at the field's factor, and while one is slowed the cooldown runs at that factor too.
// "firerate" sizes the ring (int(lifespan / firerate) + 1, bounded with one line) and spaces
// the shots; a "firerate" that is not positive keeps its default with one line.
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

struct InstanceTransform;

class C_WeaponBossMachineGun : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponBossMachineGun;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override; // "velocity", "lifespan", "firerate"

    bool Fire(); // One ball when the cooldown allows; true when it left
    // The muzzle x along the weapon's X axis and y along its Z axis, as they are now.
    void SetMuzzleOffset(float x, float y);
    void DeactivateProjectiles();
    void PlayHitEffect(const Vec3& position); // The next burst group; none without groups

    float projectileWidth = 500.0f; // Ball width and the radius of its hit sweep
    Vec3 color{0.75f, 0.5f, 1.5f};  // "color": the balls' emissive colour
    float damage = 30.0f;           // "damage": per hit on the ship
    float firerate = 0.25f;         // "firerate": seconds between shots; sizes the ring
    float fireInterval = 0.25f;     // Copy of firerate made by Load
    int ringSize = 1;
    int projectileObject = -1; // "Laser"
    std::vector<std::vector<int>> hitEffects;
    int ringIndex = 0;
    float cooldown = 0.0f;
    std::vector<Vec3> projectileVelocities; // Units per second
    std::vector<float> projectileLifetimes; // Seconds of scaled time left
    int hitEffectCursor = 0;
    int hitEffectCount = 0; // int(ringSize / 10)
    Vec3 muzzleOffset;

private:
    // Moves, tests and ages one live ball; returns its time factor.
    float UpdateBall(InstanceTransform& record, size_t slot, float dt, float timeScale);
    void HitShip(InstanceTransform& record, int ship);
};
