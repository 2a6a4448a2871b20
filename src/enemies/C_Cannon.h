#pragma once
// C_Cannon: component type 20, key "Cannon". The capturable turret: one object of a turret
// group (member 0) firing homing salvos from the group's members 1 to 4, each a C_Mount
// with a C_WeaponEnemyNebulus.
// - Hostile: wakes when its target ("Character") comes nearer than distancetoAwake, sleeps
//   again beyond 1.5 times that (the fire timer back to 5 s). Awake, after a 0.4 s warm-up
//   it turns about its rest up axis 0.05 rad per update towards a target above its base
//   plane, runs its fire timer down and, once the timer is out, fires when it is on screen
//   and in front of the ship. A target below the base plane stops turning and the timer.
// - Its death neutralises it (Base_Module capture). Converted, it aims at the nearest "Enemy"
//   collider within shotdistance other than same-named objects, and fires without the
//   screen test; it shows its converted colour while its timer runs.
// - Colours go to the mesh's emissive colour. The tree is built at Load; a copied cannon
//   builds its own before its first pass.
// Bad data prints one line: a group under five members aims but never fires, a target
// naming no object leaves the turret asleep.
#include <string>
#include <vector>

#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/Base_Module.h"
#include "enemies/BehaviourTree.h"

class C_Cannon : public Base_Module
{
public:
    using Base_Module::Base_Module;
    static constexpr int kType = CT_Cannon;
    static constexpr float TURN_STEP = 0.05f;    // Radians per update, whatever the frame time
    static constexpr float FIRE_INTERVAL = 5.0f; // Seconds between salvos
    static constexpr float WARM_UP = 0.4f;       // Seconds after waking or converting
    static constexpr float SLEEP_FACTOR = 1.5f;  // Sleeps beyond this times distancetoAwake
    static constexpr int GROUP_SIZE = 5;         // The turret and its four launchers

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;
    void OnNeutralized() override;
    void OnConverted() override;
    void HostileBehaviour() override;
    void ConvertedBehaviour() override;

    bool CheckAwake();
    bool AimAndShoot();
    bool RotateTowardsTarget();

    float distancetoAwake = 80000.0f;            // "distancetoAwake"
    float maxMag = 10000.0f;                     // "maxMag": kept with the settings
    float distanceToPlayer = 1000000.0f;         // To the current target, measured before each pass
    bool awake = false;                          // Key "awake_"; the launchers' flight timers run while set
    BehaviourTree tree;                          // Root: sequence
    float fireTimer = FIRE_INTERVAL;             // Seconds until the next salvo may leave
    Vec3 neutralColor{0.5f, 0.5f, 0.5f};         // "neutralColor": once neutralised
    Vec3 convertedColor{0.3f, 0.5f, 1.0f};       // "convertedColor": once converted; the capture glow scales it
    Vec3 convertedFiringColor{0.3f, 0.5f, 1.0f}; // "convertedFiringColor": kept with the settings
    float shotdistance = 35000.0f;               // "shotdistance": firing range, converted search radius
    ActionNode wakeAction;                       // CheckAwake
    ActionNode fireAction;                       // AimAndShoot
    SequenceNode sequence;                       // wakeAction, fireAction
    std::vector<int> launchers;                  // Firing order: members 3, 4, 1, 2
    Vec3 restUp;                                 // Unit up axis at the level start
    std::string targetName = "Character";        // The hostile turret's target
    int target = -1;                             // Object index of the current target
    bool warmUp = false;                         // Neither aims nor fires while set
    float warmUpTimer = 0.0f;                    // Seconds of warm-up left

private:
    void BuildTree();
    void SetUpLaunchers();
    void Fire(int launchTarget);
    void WakeWithWarmUp();

    float frameTime = 0.0f;      // dt of the update in progress
    bool targetReported = false; // The missing target's line was printed
};
