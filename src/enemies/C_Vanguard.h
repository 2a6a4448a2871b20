#pragma once
// C_Vanguard: component type 26, key "Vanguard". A heavy ranged enemy (enemies/RangedEnemy.h)
// behind a frontal shield. Unless the game is paused it turns to the ship in every update,
// asleep or awake, by turnRate x dt of the remaining angle (clamped to 0..1, so a long frame
// settles on the ship instead of swinging past it); once awake it closes in beyond keep x 1.5
// and, while the ship is within shotdistance, asks every launcher of its group (the members
// named exactly "VanSpawner") for a salvo whenever it is in front of the ship and strictly
// inside the main camera's clip square. Every salvo that leaves restarts "Attack", so two
// launchers firing in one update start it twice; how often salvos follow is the launchers'
// cool-down.
// - The shield is the owner's C_UnitVital's directional cone, set up at PostInitialize from
//   "shieldDegree" (half-angle, degrees) and "shieldReduction" (the share a hit in the cone
//   loses, bounded to 0..1 with a line), facing the vanguard's own forward axis.
// - "Vanguard" is requested when it wakes and in every update the ship is within range.
// - No "VanSpawner" member, or one without a C_MissileSpawner: one line at PostInitialize;
//   it launches nothing from it, and still wakes, turns, closes in and keeps its shield.
//   No UnitVital: one line, and no shield. No ship or no camera: that step is skipped.
// - Death: the group root is switched off, the unit marked dead and the vanguard destroyed
//   with its group; missiles in flight belong to the launchers' spawners and fly on.
// "turnRate" (1.0 per second) and "speedForce" (2.0 per update) are its own; "keep" 5000.
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/RangedEnemy.h"

class C_Vanguard : public RangedEnemy
{
public:
    C_Vanguard(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_Vanguard;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;

    bool Awake();
    bool CheckAttack();
    void Attack(); // One launch attempt on every launcher, in member order
    void OnDeath();

    ActionNode awakeNode;
    ActionNode attackNode;
    ActionNode keepNode;
    SequenceNode rootSequence;       // awakeNode, innerSequence
    SequenceNode innerSequence;      // attackNode, keepNode
    std::vector<int> spawnerObjects; // The group's "VanSpawner" members
    float shieldReduction = 0.6f;    // "shieldReduction": share of a shielded hit taken away
    float shieldDegree = 45.0f;      // "shieldDegree": half-angle of the cone, degrees
    float turnRate = 1.0f;           // "turnRate": share of the turn per second
    Vec3 upVector{0.0f, 1.0f, 0.0f}; // Up of the turn, set every update

private:
    void BuildTree();
    void CollectLaunchers();
    void RaiseShield();
    void PlayAnimation(const char* name, bool loop);
    void RequestVoice();

    const C_Vanguard* treeBuiltFor = nullptr; // The tree points at this address's members
};
