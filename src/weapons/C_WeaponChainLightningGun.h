#pragma once
// C_WeaponChainLightningGun: component type 41, key "WeaponChainLightningGun". The player's
// chain lightning gun on "Character_Weapon_ChainLightningGun". While the fire gate is open, and
// only for an owner tagged exactly "Character", it sends a glowing bolt from 1500 units ahead
// of the weapon. A free bolt flies straight for "lifespan" seconds, sweeping a sphere of
// 50 + "size"; its first strike starts a chain: the bolt picks the next target within
// "chainRadius" (the search starts at a random object index and wraps), homes on it (units at
// half the bolt speed, swarm members at full speed), strikes it within "size", and goes on
// until "maxChain" strikes, no further target, or "SecondaryLifeSpan" seconds of life in all.
// Units lose "damage"; swarm members are retired. Every shot and every chain strike feeds the
// owner's energy; each strike shows a lightning burst; a light, a shock ball of sparks, a
// looping voice and a flickering ribbon go with the bolts.
// Load makes every object the gun uses: the bolts' object "Laser" with
// int((SecondaryLifeSpan + lifespan) / firerate) + 1 slots, one "MuzzleFlash", and per slot a
// "LaserLight", an "EmitterGroupChainLightning.json" and an "EmitterGroupShockBall.json" group.
// The trail's recording and the sphere's hidden flag are shared by all bolts.
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "weapons/C_WeaponBase.h"

class C_WeaponChainLightningGun : public C_WeaponBase
{
public:
    using C_WeaponBase::C_WeaponBase;
    static constexpr int kType = CT_WeaponChainLightningGun;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override; // The muzzle flash shrinks, paused or not
    Json::Value Serialize(bool onlyChanged) override;

    bool Fire(); // One bolt when the cooldown allows; true when it left
    void ScanDirectHit(int bolt, float dt);
    bool FindChainTarget(int bolt, int excludedObject, int excludedInstance, float dt);
    void PlayLightningBurst(int bolt, const Vec3& position);
    void StartShockBall(int bolt, const Vec3& position); // Bolt -1: the last group
    void StopShockBall(int bolt);

    // A chain target: an object, and its instance (-1 for the object itself).
    struct ChainPick
    {
        int object = -1;
        int instance = -1;
    };
    // The object index the search starts at for a draw of the generator (0..32767):
    // int(draw / 32767 x (count - 1)), within 0..count - 1.
    static int SearchStart(int draw, int objectCount);
    // What object offers as the bolt's next target; {-1, -1} when it does not qualify.
    ChainPick QualifyChainTarget(int bolt, int object, int excludedObject, int excludedInstance, float dt) const;
    // The first object from start on, wrapping, that qualifies; the candidates' pools are
    // walked instead of every object, with the same pick.
    ChainPick SearchChainTarget(int bolt, int start, int excludedObject, int excludedInstance, float dt) const;

    static constexpr float MUZZLE_AHEAD = 1500.0f; // Units ahead of the weapon a bolt starts
    static constexpr float HOMING_ON_UNITS = 0.5f; // Share of the bolt speed towards a unit

    float size = 200.0f;          // "size": a bolt's scale and its strike radius on a chain target
    float zapsize = 25.0f;        // "zapsize": kept and written back
    Vec3 color{1.5f, 1.0f, 3.0f}; // "color": kept
    float damage = 10.0f;         // "damage": per strike on a unit
    float firerate = 0.25f;       // "firerate": sizes the ring and lengthens the cooldown
    int maxChain = 1000;          // "maxChain": strikes after which a bolt ends
    float chainRadius = 1000.0f;  // "chainRadius": reach of the next-target search
    int ringSize = 1;
    int projectileObject = -1; // "Laser"
    std::vector<int> slotLights;
    std::vector<std::vector<int>> lightningEffects; // Per bolt, its lightning group's members
    std::vector<std::vector<int>> shockBallEffects; // Per bolt, its shock-ball group's members
    int ringIndex = 0;
    float cooldown = 0.0f;
    float SecondaryLifeSpan = 3.0f;         // "SecondaryLifeSpan": a bolt's whole life, seconds
    std::vector<Vec3> projectileVelocities; // Free flight, units per second
    std::vector<float> projectileLifetimes; // Seconds of free flight left; -1 once chaining
    std::vector<float> totalLifetimes;      // Seconds of life left
    std::vector<bool> chaining;             // Set by the first strike: the bolt only homes
    std::vector<int> chainTargets;          // The object a bolt jumps to, -1 for none
    std::vector<int> chainTargetInstances;  // Its instance, -1 for the object itself
    std::vector<int> chainHits;             // Strikes so far
    float flashSize = 40.0f;
    float flashShrink = 200.0f; // Scale units per second
    int flashObject = -1;       // "MuzzleFlash"
    Vec3 flashScale;
    float scanRadius = 50.0f; // A free bolt's sweep radius; Initialize adds size

private:
    void ReadKeys();
    void CreateObjects();
    void UpdateBolt(int bolt, float dt, float timeScale);
    void UpdateFreeBolt(int bolt, float dt, float timeScale);
    void UpdateChainingBolt(int bolt, float dt, float timeScale);
    // Moves the bolt by step towards its target, with its light and voice; false when the
    // target is gone. struck tells whether the bolt reached it.
    bool HomeOnObject(int bolt, int target, float dt, float timeScale, bool& struck);
    bool HomeOnInstance(int bolt, int target, int instance, float dt, float timeScale, bool& struck);
    void ChainStep(int bolt, int excludedObject, int excludedInstance, float dt);
    bool StrikeInFreeFlight(int bolt, int object, int instance, float dt); // True: the scan stops
    void SetChainTarget(int bolt, const ChainPick& pick);
    void MoveBoltTo(int bolt, const Vec3& position); // Its light and voice follow
    void EndBolt(int bolt);
    void EndBoltInUpdate(int bolt); // Also clears every bolt's ribbon
    void SetTrailRecording(bool on);
    void SetSpheresHidden(bool hidden);
    void RequestShotSound();
    bool OwnerIsThePlayer() const; // The owner's tag is exactly "Character"
    Vec3 BoltPosition(int bolt) const;
    bool BoltLive(int bolt) const;
};
