#pragma once
// C_WeaponShockWaveGun: component type 45, key "WeaponShockWaveGun". The player's shock-wave
// gun on "Character_WeaponShockWaveGun". While the fire gate is open it fires a glowing shot
// every "firerate" seconds; a shot detonates at its first strike or when its fuse
// ("lifespan") runs out. The blast pushes every targeted body and swarm member its push
// sphere ("pushradius") reaches away from the blast point, damages units (full inside
// "killzone", half beyond), retires swarm members, and shows a blast burst, an impact burst
// at each unit and member reached, and the explosion sound.
// Load makes the shots' object "Laser" (int(lifespan / firerate) + 1 slots), one
// "MuzzleFlash", one light and one "EmitterGroupShockWave.json" group per slot and ten
// "EmitterGroupShockFeed.json" impact groups, used in turn by every shock-wave gun.
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponShockWaveGun : public C_WeaponBase, public ProjectileRing
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponShockWaveGun;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override; // The muzzle flash shrinks, paused or not
    Json::Value Serialize(bool onlyChanged) override;

    bool Fire(); // One shot when the cooldown allows; true when it left
    void Explode(float dt, int slot);
    void PlayBlastEffect(int slot, const Vec3& position);
    void PlayImpactEffect(const Vec3& position);

    static constexpr int IMPACT_GROUPS = 10;
    // The impact group to use next; shared by every shock-wave gun and never reset.
    static inline int impactEffectCursor = 0;

    float projectileWidth = 50.0f;
    Vec3 color{1.5f, 1.0f, 3.0f};                // "color"
    float damage = 10.0f;                        // Blast damage at full strength
    float firerate = 0.25f;                      // "firerate": seconds between shots
    float pushforce = 30.0f;                     // "pushforce": push at the blast point
    float killzone = 0.99f;                      // "killzone": radius of full damage
    float pushradius = 3000.0f;                  // "pushradius": radius of the push sphere
    std::vector<std::vector<int>> blastEffects;  // Per slot
    std::vector<std::vector<int>> impactEffects; // IMPACT_GROUPS groups
    float flashSize = 40.0f;
    float flashShrink = 200.0f; // Scale units per second
    int flashObject = -1;       // "MuzzleFlash"
    Vec3 flashScale;

private:
    void UpdateSlot(int slot, float dt, float timeScale);
    void Detonate(float dt, int slot);
    void BlastObject(int object, const Vec3& centre, const Vec3& step);
    void BlastInstances(int object, const Vec3& centre, const Vec3& step);
    void RequestExplosionSound();
    float PushShare(float distance) const; // |distance - pushradius| / pushradius
};
