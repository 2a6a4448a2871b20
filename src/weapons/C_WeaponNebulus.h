#pragma once
// C_WeaponNebulus: component type 37, key "WeaponNebulus". The player's homing-missile
// launcher with lock-on, beside the machine gun on "Character_WeaponMachineGun". Not a
// C_WeaponBase, but it keeps three of the frame's rules: its owner is its weapon object's
// mount target, it does nothing while the game is paused, and it answers the player only
// while the owner's tag contains "Character" and its weapon object is not holstered (pending).
// - Holding the right button or the pad's B locks enemies in view one per `delay` of scaled
//   time while the owner's energy covers onFireEnergyCost (else the energy voice line); each
//   lock shows an orange marker that starts at 75 and shrinks towards 24.
// - Releasing spends the energy (the salvo leaves even when TryConsume refuses) and sends
//   two missiles per lock, missile k of both "Missile" objects chasing lock k, until they
//   hit, explode on asteroids or tag -1 colliders, or the flight time runs out.
// - Retiring (pending) missile records take no part in the flight; a missile on its aim
//   point gets no force and keeps its angles. No lock is taken in a layer named "...Menu...".
// nebulusUnlocked comes from the saved progress at Initialize; the missions set it later.
// "maxcount" is bounded to 1..MAX_LOCKS with one line; the other keys are checked readers'.
// Interface changes:
// 2026-12-26 Before: unlocked. After: nebulusUnlocked, with the launcher's whole record.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct InstanceBody;
struct InstanceTransform;

class C_WeaponNebulus : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponNebulus;
    static constexpr int MAX_LOCKS = 1024; // Largest "maxcount": markers and missiles per object

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void Deinitialize() override { initialized = false; }
    Json::Value Serialize(bool onlyChanged) override;

    void LockOn(); // One lock-on step
    void Fire();   // The salvo

    struct LockedTarget
    {
        int object = -1;
        int instance = -1; // -1 for a whole object, else the swarm member's record
    };

    int maxcount = 100;                      // "maxcount": markers, missiles per object, largest lock count
    float delay = 0.01f;                     // "delay": seconds of scaled time between two new locks
    float missileLifetime = 4.0f;            // "missileLifetime": seconds of scaled time a salvo flies
    float rechargeRate = 0.25f;              // "rechargeRate": kept with the settings
    float homingThrust = 2500.0f;            // Steering force
    bool nebulusUnlocked = false;            // The player owns the launcher
    bool bHoming = false;                    // "bHoming": a salvo is in flight
    float lockTimer = 0.0f;                  // Seconds of scaled time until the next lock may come
    float flightTimer = 0.0f;                // Seconds of scaled time the salvo has left
    int targetMarkerObject = -1;             // "TargetUI"
    int missileObjects[2] = {-1, -1};        // The two "Missile" objects
    float available = 100.0f;                // "available": kept with the settings
    std::vector<LockedTarget> lockedTargets; // In lock order: marker k, missile k of each object
    float onFireEnergyCost = 90.0f;          // "onFireEnergyCost"
    bool lockArmed = false;                  // A lock-on step found enough energy since the last salvo
    float lockRange = 50000.0f;              // Farthest distance a target is locked or kept at
    bool initialized = false;                // nebulusUnlocked holds the saved state (false until Initialize)

private:
    int OwnerObject() const;
    bool AnswersPlayer() const; // Owner tagged "Character", weapon object not holstered
    void UpdateMarkers();
    void FlyMissiles(float dt, float timeScale);
    void FlyMissile(int m, int k, float dt, float timeScale);
    // Tests missile k of object m against asteroids and tag -1 colliders; explodes on a hit.
    void TestObstacles(int m, int k, bool swarmTarget, float dt);
    void Explode(int m, int k);
    void Steer(InstanceTransform& record, InstanceBody& body, Vec3 aim, bool raised, float scale) const;
    void EndFlight();
    void LockTest(const Vec3& point, const LockedTarget& entry, bool& locked);
    void RemoveLock(const LockedTarget& entry);
    void SetMarker(int k, bool on);
};
