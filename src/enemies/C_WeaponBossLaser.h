#pragma once
// C_WeaponBossLaser: component type 34, key "WeaponBossLaser"; the final boss's hyper beam.
// It has no trigger: callers set `firing` to send the beam out and clear it to let it fade.
// - Firing: the beam grows from the muzzle (weapon position + 50 x beamDirection) by
//   travelSpeed per second of scaled time up to maxLength; of the colliders its ray meets,
//   the one whose centre is nearest the muzzle stops it. That target takes `damage` as
//   direct damage every frame (not per second), an exploding asteroid is charged until it
//   bursts, and swarm members the ray crosses are retired, but only in frames with a
//   collider target. playerHeld is set once the beam has been on "Character" for 1 s in all.
// - Fading: the beam turns with the weapon and thins by shrinkSpeed per second; below width
//   1300 the end sound is asked for, below 500 the beam's own voice stops.
// - Nothing happens while paused or while the owner (the mount's target) is missing,
//   inactive or pending.
// The beam object is the prefab `lasermesh` (records, voices, a mesh); a refused or missing
// prefab leaves the weapon without a beam: it then draws, strikes and sounds nothing.
#include <string>
#include <vector>

#include "core/ComponentType.h"
#include "physics/CollisionQueries.h"
#include "weapons/C_WeaponBase.h"

struct InstanceTransform;

class C_WeaponBossLaser : public C_WeaponBase
{
public:
    C_WeaponBossLaser(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_WeaponBossLaser;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    void UpdateAlways(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    void Fire(); // One frame of the shot; Update calls it while firing is set

    int laserObject = -1;
    float size = 250.0f;                          // "size": beam width; half of it is the ray's radius
    Vec3 color{0.5f, 0.0f, 0.0f};                 // "color": the beam mesh's emissive colour
    float damage = 10.0f;                         // "damage": direct damage per frame on the target
    float firerate = 0.25f;                       // "firerate": kept with the settings
    float maxLength = 100000.0f;                  // Longest beam
    float length = 0.0f;                          // Current length while it grows
    float travelSpeed = 50000.0f;                 // "lasertravelspeed": growth in units per second
    Vec3 beamDirection;                           // Unit direction of the beam
    float hitDistance = 0.0f;                     // Muzzle to the hit on hitObject, along the beam
    int hitObject = -1;                           // Collider that stops the beam this frame
    std::vector<ColliderRef> hitInstances;        // Swarm members the beam crosses this frame
    bool firing = false;                          // Written by callers: the beam is out while set
    float shrinkSpeed = 500.0f;                   // Width lost per second while fading
    bool playerHeld = false;                      // The beam has held "Character" for 1 s; callers clear it
    float playerHitTime = 0.0f;                   // Unscaled seconds the beam has been on "Character"
    int instanceCount = 1;                        // One beam record and one end-effect group
    std::vector<std::vector<int>> emitterMembers; // Per end-effect group, its members
    std::string lasermesh = "Laser_Mesh.json";    // "lasermesh": the beam's prefab

private:
    InstanceTransform* Beam() const; // The beam record, null without one
    Vec3 Muzzle() const;
    void Aim();
    void Fade(float dt);
    void Grow(float dt, InstanceTransform& beam);
    void StrikeTarget(float dt);
    void ChargeAsteroid(float step);
    void PlayEnd(const Vec3& at);
    void StopEnd();
};
