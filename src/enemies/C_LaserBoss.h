#pragma once
// C_LaserBoss: component type 16, key "LaserBoss"; the final boss's core.
// The core sits in a group with a main laser member (C_WeaponBossLaser) and charge-laser
// parts (C_WeaponChargeLaser) whose names begin with their slot digit; it finds them among
// its group root's members at PostInitialize. Misnamed parts and missing members are
// reported once and skipped.
// - Fight: invulnerable and still until the mission's current task is "TaskName"; then a
//   scream, a colour-ramp awakening under camera shake (scaled time), and the barrage: the
//   core spins and every part fires on its own. Each crossing of a critical point runs a
//   hyper-laser cycle: 3 s of charge-up with feedback particles, then up to 10 s of the main
//   beam while the core turns to an aim point that chases "Character" (both on raw time).
//   The glow follows the health between the critical points.
// - Ending: the core's death starts it (once). The ship loses control and its collider, the
//   music turns to its end, the HUD dissolves, and after "DelayDuration" a black hole grows
//   at the core while the core shrinks; after "SuckDelayDuration" the engine sounds stop and
//   the ship is pulled in. Touching the black hole sets blackHoleReached, which the Core
//   level's script reads through BlackHoleView (the boss is the registered view).
// - Nothing runs while the game is paused. Durations of 0 or below give the end value at
//   once; "TotalCriticalPoints" is bounded with a line.
// Fields of the awakening's and the ending's state are public for the tests.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/BehaviourTree.h"
#include "enemies/BlackHoleView.h"
#include "physics/Shape.h"

struct CriticalPoint
{
    float threshold = 0.0f; // Fraction of the maximum health
    Vec3 colour;            // Emissive colour, 0 to 1
};

class C_LaserBoss : public Component, public BlackHoleView
{
public:
    using Component::Component;
    static constexpr int kType = CT_LaserBoss;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void UpdateAlways(float dt) override;

    // The tree's stages; each answers true when its stage is done.
    bool Scream();
    bool Awaken();
    bool ArmChargeLasers();
    bool ChargeHyperLaser();
    bool FireHyperLaser();

    bool CheckCriticalPoints(); // Updates the glow; true on a crossing, at most one per call
    void OnDeath();             // The core's death: starts the ending once
    void UpdateEnding();
    void TurnPlayerToBoss();
    // The view the Core level's script reads.
    bool BlackHoleReached() const override { return blackHoleReached; }
    void ClearBlackHoleReached() override { blackHoleReached = false; }

    std::vector<std::vector<int>> feedbackEmitters; // Member lists of the feedback group; the first is used
    std::vector<std::vector<int>> blackEmitters;    // Member lists of the black group; the first is used
    float frameTime = 0.0f;                         // This update's dt
    int mainLaserObject = -1;                       // Member with the C_WeaponBossLaser
    int beamObject = -1;                            // The main laser's beam object
    std::vector<int> chargeLaserSlots;              // Per charge-laser part, its object or -1
    bool aiming = false;                            // The aim point chases the ship and the core faces it
    Vec3 aimPoint;                                  // What the core faces while aiming
    ShapeSphere aimSphere;                          // At the aim point: the capture test's sphere
    float aimCaptureRadius = 20.0f;                 // The capture distance is twice this
    float aimSpeedMin = 20000.0f;                   // Aim point speed when aiming starts, units per second
    float aimSpeedMax = 40000.0f;                   // Speed at the end of the ramp
    float aimTimer = 0.0f;                          // Raw seconds since aiming started
    BehaviourTree tree;
    ActionNode screamNode;
    ActionNode awakenNode;
    ActionNode armNode;
    ActionNode chargeNode;
    ActionNode fireNode;
    SequenceNode hyperSequence;  // chargeNode, fireNode
    SequenceNode attackSequence; // armNode, hyperSequence
    SequenceNode rootSequence;   // screamNode, awakenNode, attackSequence
    bool screamed = false;
    int rampIndex = 0;                         // Segment of the awakening's colour ramp
    std::vector<Vec3> colourRamp;              // 14 colours, 0 to 255
    float rampTimer = 0.0f;                    // Scaled seconds into the segment
    bool awake = false;                        // The awakening is over
    int criticalIndex = 1;                     // Row of criticalPoints the health heads for
    int totalCriticalPoints = 0;               // "TotalCriticalPoints"
    std::vector<CriticalPoint> criticalPoints; // Row 0 is full health
    Vec3 baseEmissive;                         // The core mesh's emissive at PostInitialize
    Vec3 glowColour;                           // Written to the core mesh every frame
    std::string taskName;                      // "TaskName": the task that wakes the core
    int blackHoleObject = -1;
    bool ending = false;
    float MaxBlackholeSize = 100.0f; // "MaxBlackholeSize": the black hole's final scale
    float BHShrinkDuration = 2.0f;   // "BHShrinkDuration": seconds of the black hole's growth
    float blackHoleTimer = 0.0f;
    bool blackHoleReached = false;   // The ship touched the black hole; only the level script clears it
    float BossShrinkDuration = 2.0f; // "BossShrinkDuration": seconds of the core's shrinking
    float shrinkTimer = 0.0f;
    float startScale = 1.0f;    // The core's scale x at PostInitialize
    float DelayDuration = 2.0f; // "DelayDuration": death to the growth
    float delayTimer = 0.0f;
    float SuckDelayDuration = 2.0f; // "SuckDelayDuration": shrinking before the pull
    float suckMagnitude = 10.0f;    // Current pull force
    float SuckMaxMag = 30.0f;       // "SuckMaxMag"
    float suckTimer = 0.0f;
    float SuckDuration = 2.0f; // "SuckDuration": seconds to the full pull
    float cameraShake = 0.0f;  // Given to the chase camera while the ending runs
    float hudDissolve = 1.0f;  // Fraction of the HUD models' triangles drawn
    int laserPhase = 0;        // 0 barrage, 1 hyper laser
    float chargeTimer = 0.0f;  // Raw seconds of charge-up
    float chargeDuration = 3.0f;
    float fireDuration = 10.0f; // Longest firing; the aim ramp takes 0.75 of it
    float fireTimer = 0.0f;     // Raw seconds of firing
    bool fireStarted = false;   // The main laser was told to fire this cycle
    bool barrageReady = false;  // The barrage set-up ran since the last phase change

private:
    void BuildTree();
    void ReadCriticalPoints();
    void ReadEndingKeys();
    void FindParts();
    void AimChase(float dt);
    void PlaceFeedback();
    void EndHyperLaser();
    void ShowBlackHole();
    void PullShip();
    void Sound(const char* event);
    void SetShake(float shake);
    // The component of the named object; a missing one is named once.
    template <typename T>
    T* Named(const char* name);

    const C_LaserBoss* treeBuiltFor = nullptr; // The tree's actions are bound to this address
    bool partsReported = false;                // A misnamed part or missing laser was named once
    std::vector<std::string> reported;         // Objects found missing, named once each
};
