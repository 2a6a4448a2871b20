#pragma once
// C_Carrier: component type 27, key "Carrier". A large ranged enemy (enemies/RangedEnemy.h)
// that carries others: it turns to the ship in every update, asleep, awake or paused
// (2 x dt, clamped); once awake it closes in beyond keep x 1.5 and, while the ship is within
// shotdistance, releases bursts from the spawners of its group's members named exactly
// "CarrierSpawner": burstReleases releases, releaseInterval apart (the first one interval
// after the burst starts; the timer stands still while the ship is farther), one object from
// every spawner each time, then a pause of burstCooldown counted in every update.
// - A released object with a C_Deployable is aimed itself, otherwise its group's (last)
//   member named "Eater_CarrierRay"; the aimed object takes the carrier's heading and is
//   woken at once (a C_Ray's or a C_SuicideEnemy's awake flag). A release with nothing to
//   aim prints one line per object and is passed over.
// - No "CarrierSpawner" member: one line at PostInitialize; the bursts run and release nothing.
// - Initialize resets the release timer and count and scales the destruction burst to 1.2
//   times the size read at its Load, so a restart gives the same burst as the first start.
// - Death: the group root is switched off, the unit marked dead and the carrier destroyed
//   with its group; what it released belongs to its spawners and lives on.
// "speedForce" (default 20) is the forward push; "spawnNum" is read and kept.
#include <vector>

#include "core/ComponentType.h"
#include "enemies/EmitterScale.h"
#include "enemies/RangedEnemy.h"

class C_Carrier : public RangedEnemy
{
public:
    C_Carrier(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_Carrier;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;

    bool Awake();
    bool SpawnInRange();
    void ReleaseSpawns();
    void OnDeath();

    ActionNode awakeNode;
    ActionNode spawnNode;
    ActionNode keepNode;
    SequenceNode rootSequence;       // awakeNode, innerSequence
    SequenceNode innerSequence;      // spawnNode, keepNode
    float spawnNum = 0.0f;           // "spawnNum": kept with the settings
    std::vector<int> spawnerObjects; // The group's "CarrierSpawner" members
    bool releasing = true;           // A burst is under way
    float burstCooldown = 10.0f;     // Seconds between two bursts
    float cooldownTimer = 0.0f;
    int burstReleases = 5;        // Releases per burst
    float releaseInterval = 1.0f; // Seconds between two releases of a burst
    float releaseTimer = 0.0f;    // Seconds since the last release
    int releaseCount = 0;         // Releases of the current burst
    EmitterScale burstScale;      // The destruction burst as it was loaded

private:
    void BuildTree();
    void AimAndWake(int released);
    int AimedObject(int released) const;

    const C_Carrier* treeBuiltFor = nullptr; // The tree points at this address's members
    float frameTime = 0.0f;                  // This update's dt, for the actions
};
