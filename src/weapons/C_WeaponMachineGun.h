#pragma once
// C_WeaponMachineGun: component type 44, key "WeaponMachineGun". The player's basic gun on
// "Character_WeaponMachineGun". While the fire gate is open it fires a glowing sphere every
// 0.05 s, alternately from muzzles 25 units either side of the weapon; each shot lights its
// muzzle flash, carries a point light and a travel voice, and feeds the owner's energy. A
// shot that strikes a unit deals damage; one that strikes a swarm member retires it. Either
// strike shows the slot's burst (red on "Enemy" tags, else color) and feeds the energy again.
// Load makes every object the gun uses: the projectile object "Laser" with one record,
// voice and crossed tracer ribbon per ring slot, two "MuzzleFlash" objects, one "Laser PEW"
// light and one "EmitterGroupMachineGun.json" burst group per slot. Nothing is made after
// Load.
// "firerate" only sizes the ring (int(lifespan / firerate) + 1 slots).
#include <array>
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponMachineGun : public C_WeaponBase, public ProjectileRing
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponMachineGun;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override; // The muzzle flashes shrink, paused or not

    bool Fire(); // One shot when the cooldown allows; true when it left
    void PlayHitEffect(int slot, const Vec3& position, const Vec3& colour);

    static constexpr float SHOT_INTERVAL = 0.05f; // Seconds between shots, whatever "firerate" says
    static constexpr float MUZZLE_OFFSET = 25.0f; // Units either side of the weapon along its X axis

    struct Flash
    {
        int object = -1; // "MuzzleFlash"
        Vec3 scale;      // Given to the flash when it is lit
    };

    float projectileWidth = 5.0f;
    Vec3 color{0.75f, 0.5f, 1.5f};            // "color": projectiles, flashes, lights and bursts
    float damage = 5.0f;                      // Per strike on a unit
    float firerate = 0.25f;                   // "firerate": sizes the ring, then SHOT_INTERVAL
    std::vector<std::vector<int>> hitEffects; // Per slot, the burst group's members
    bool nextMuzzle = false;                  // False: the next shot leaves from the +X muzzle
    float flashSize = 25.0f;
    float flashShrink = 100.0f; // Scale units per second
    std::array<Flash, 2> flashes{};
    int travelSoundInterval = 3; // Slots that are a multiple of it never sound

private:
    void CreateObjects();
    void UpdateSlot(int slot, float dt, float timeScale);
    void StrikeFromSlot(int slot, const Strike& strike, const Vec3& point);
    void LightFlash(int k);
    void RequestShotSound();
};
