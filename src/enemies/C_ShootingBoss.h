#pragma once
// C_ShootingBoss: component type 17, key "ShootingBoss"; the hive boss. Its object is one
// member of a group whose other members are its weapon parts: three C_WeaponBossMachineGun
// guns named by their slot digit ("0...", "1...", "2...") and C_WeaponRampageLaser parts. The
// constructor tags the owner "EnemyBoss", so its death has the boss's sound and music.
// - Dormant after PostInitialize: inactive, hidden, collider off, deep below the level. It
//   wakes when the current task is a kill task naming the boss or its group root: the "Hive_"
//   props vanish and it rises 1000 units per frame (not per second) while shrinking, until
//   its "Activate" animation ends; it then turns to "Character" and throws it back with an
//   EMP sphere that grows by a factor of 1.2 per frame.
// - Fight: a laser period (one rampage volley, the escort swarm 2 s later, a slow turn to the
//   ship) and a ball barrage (the guns fire while the boss rolls), swapped at each threshold
//   of "CriticalVitalPoints" the health falls under, each with a new EMP blast; every swap to
//   the barrage halves the guns' interval and doubles the roll. At most one threshold passes
//   per frame.
// - Fight state is set by the constructor only: a restart that keeps the objects does not
//   re-arm the boss, and Initialize/PostInitialize leave the boss as the first run did
//   (burst scaled from its loaded values, lists rebuilt, versus tags without duplicates).
// - Missing gun slots are skipped everywhere (one line names them once); a missing
//   "Character" is named once and its steps are skipped; "TotalCriticalPoints" is bounded
//   with a line. Nothing runs while the game is paused.
// Fields are public for the tests.
#include <array>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/BehaviourTree.h"
#include "enemies/EmitterScale.h"

class C_ShootingBoss : public Component
{
public:
    C_ShootingBoss(int owner, int poolIndex, Json::Value config, Json::Value prototype); // Tags the owner
    static constexpr int kType = CT_ShootingBoss;
    static constexpr int GUN_SLOTS = 3;
    static constexpr int MAX_CRITICAL_POINTS = 64; // More would be phase changes nobody sees

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void UpdateAlways(float dt) override;

    // The tree's actions: true lets the sequence go on.
    bool IsAwake();
    bool Rise();
    bool TurnToPlayer();
    bool EmpBlast();
    bool BallBarrage();
    bool LaserVolley();

    void FacePlayer(float t); // Slerps towards "Character" by t, clamped to 0..1
    bool AdvancePhase();      // True when the health fell under the next threshold
    void WakeIfNamed();       // The kill task's wake-up
    void ClearWhileDormant(); // Projectiles, beams and swarm members gone while inactive

    std::array<int, GUN_SLOTS> gunSlots{-1, -1, -1}; // Gun part per slot digit, -1 for none
    std::vector<int> rampageLasers;                  // Rampage-laser parts, in member order
    BehaviourTree behaviourTree;
    SequenceNode rootSequence;   // awake, rise, turn, attackSequence
    SequenceNode attackSequence; // emp, balls, lasers
    ActionNode awakeNode;
    ActionNode riseNode;
    ActionNode turnNode;
    ActionNode empNode;
    ActionNode ballNode;
    ActionNode laserNode;
    int laserMode = 1;        // 1 during a laser period, 0 during a barrage
    float gunInterval = 0.1f; // Seconds between two shots of each gun
    bool awake = false;
    std::vector<int> hiveObjects; // Objects whose prefab name contains "Hive_"
    bool rising = false;
    Vec3 minScale{3.0f, 3.0f, 3.0f}; // What the boss shrinks to while rising
    float maxHeight = 50000.0f;      // Highest y of the rise
    bool turned = false;             // The first turn to the ship is over
    float turnRate = 1.0f;           // Grows by 0.5 per turning frame
    int empBall = -1;                // "EMPBall"
    bool empActive = false;
    float empSize = 0.0f; // The sphere's radius
    float empMaxSize = 900000.0f;
    float empRate = 3000.0f;           // Growth per second
    float empGrowth = 1.0f;            // Times 1.2 per frame of a blast
    bool empHit = false;               // This blast threw the ship
    bool empDone = false;              // The first blast is over
    Vec3 spin{100.0f, 500.0f, 100.0f}; // "SpinSpeed" as (value, 0, 0)
    Vec3 spinRate;                     // Degrees per second of the roll (its y)
    float spinAngle = 0.0f;            // Current roll, degrees
    bool laserFired = false;           // This laser period's volley went
    int phaseIndex = 1;                // Next threshold to pass
    int TotalCriticalPoints = 0;       // "TotalCriticalPoints", bounded
    std::vector<float> thresholds;     // Health fractions of the phase changes
    int escortSwarm = -1;              // "Boss_Flock"
    bool swarmStarted = false;         // This laser period's swarm went
    float laserTimer = 0.0f;           // Scaled seconds into the laser period
    std::string taskName = "BOSS";     // "TaskName": kept, unused
    float frameTime = 0.0f;            // This update's dt, for the actions

private:
    void BuildTree();
    void ReadThresholds();
    void ReadSpinSpeed();
    void TakeCollisionModel();
    void FindParts();
    void ChangePhase();
    void SetGunIntervals();
    void TurnParts();
    void PlaceSwarm();
    void StartSwarm();
    void BossSound(const char* event, bool stopFirst);
    int Ship(); // "Character", or -1 named once

    const C_ShootingBoss* treeBuiltFor = nullptr; // The tree's actions are bound to this address
    EmitterScale burstScale;                      // The destruction burst as it was loaded
    bool gunsReported = false;                    // Missing gun slots were named once
    bool shipReported = false;                    // A missing "Character" was named once
};
