#pragma once
// C_WeaponShotGun: component type 38, key "WeaponShotGun". The player's spread gun on
// "Character_Weapon_ShotGun". While the fire gate is open it fires a volley of 10 pellets
// every "firerate" seconds from the weapon's position, each turned from the aim by up to
// 5 degrees in pitch and yaw (three draws of the game generator per pellet). Pellets fly
// straight with a ribbon trail and a point light; they damage units, retire swarm members
// (also ones already retiring), show the slot's burst (red only on the exact tags "Enemy"
// and "Enemydontsave") and feed the energy; at the end of their life they vanish silently.
// Load makes the pellets' object "Laser" with (int(lifespan / firerate) + 1) x 10 slots, one
// "MuzzleFlash", one "Laser" light and one "EmitterGroupShotGun.json" group per slot.
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponShotGun : public C_WeaponBase, public ProjectileRing
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponShotGun;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override; // The muzzle flash shrinks, paused or not
    Json::Value Serialize(bool onlyChanged) override;

    bool Fire(); // One volley when the cooldown allows; true when it left
    void PlayHitEffect(int slot, const Vec3& position, const Vec3& colour);

    static constexpr int PELLETS = 10;    // Pellets per volley
    static constexpr float SPREAD = 5.0f; // Degrees either way in pitch, yaw and roll

    float projectileWidth = 30.0f;
    Vec3 color{1.0f, 1.0f, 0.0f}; // "color"
    float damage = 15.0f;         // "damage": per pellet
    float firerate = 0.25f;       // "firerate": seconds between volleys
    std::vector<std::vector<int>> hitEffects;
    float flashSize = 40.0f;
    float flashShrink = 200.0f; // Scale units per second
    int flashObject = -1;       // "MuzzleFlash"
    Vec3 flashScale;            // Given to the flash at each volley

private:
    void UpdateSlot(int slot, float dt, float timeScale);
    void StrikeFromSlot(int slot, const Strike& strike, const Vec3& point);
    void FirePellet(int slot, const Vec3& aim);
};
