#pragma once
// C_SuicideEnemy: component type 18, key "SuicideEnemy". The kamikaze: it wakes when its
// target comes nearer than distancetoAwake (strictly), keeps in front of the player's ship
// and on screen, and once nearer than pursueDistance (strictly) charges for chargeTime
// seconds, reddening, then dashes with pursueforce for 3 s, with a shock wave on the first
// dash of its life only. The next contact with the ship in a cycle deals damage once. Its
// three stages are one sequence of its behaviour tree: wake, approach, charge-and-dash.
// - Every update (not while paused): black while the ship is inactive; nothing at all while
//   no object is named target; contact damage; the turn to the ship (4 x dt, clamped to 0..1
//   so a long frame settles instead of swinging past); the distance; the tree; 0.1 of wear
//   per touching asteroid.
// - Its "Suicide" voice comes every voiceInterval seconds (3..47, drawn at Initialize from
//   the game's generator) while it charges or dashes, with four variations.
// - A carrier that releases it sets activated, so it skips the distance test.
// - Non-finite numbers in the settings are refused with a line; a zero direction to the ship
//   leaves its heading alone. "maxMag" is read and kept.
// The object's tag becomes "Enemydontsave" whatever the data said.
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"
#include "enemies/BehaviourTree.h"

class C_SuicideEnemy : public Component
{
public:
    C_SuicideEnemy(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_SuicideEnemy;

    void Load() override;
    void Initialize() override;
    void PostInitialize() override;
    void Update(float dt) override;

    bool WakeUp();
    bool Approach();
    bool ChargeAndDash();

    float distancetoAwake = 4000.0f;  // "distancetoAwake"
    float maxMag = 10000.0f;          // "maxMag": kept with the settings
    bool activated = false;           // Woken
    float damage = 5.0f;              // "damage": dealt to the ship once per cycle
    float normalforce = 2.0f;         // "normalforce": thrust while approaching
    float pursueforce = 3.5f;         // "pursueforce": thrust while dashing
    float pursueDistance = 5000.0f;   // "pursueDistance": a cycle starts nearer than this
    float distanceToPlayer = 8000.0f; // "distanceToPlayer": measured again every update
    float chargeTime = 1.5f;          // Seconds of charge; the dash lasts 3 s more
    float dashTimer = 0.0f;           // Seconds since the charge began
    bool pursuing = false;            // A charge-and-dash cycle runs
    bool armed = false;               // The next contact with the ship deals damage
    BehaviourTree tree;               // Root: sequence
    ActionNode wakeNode;
    ActionNode approachNode;
    ActionNode dashNode;
    SequenceNode sequence;                          // wakeNode, approachNode, dashNode
    std::string targetName = "Character";           // "target": the object attacked
    float voiceTimer = 0.0f;                        // Seconds since the last "Suicide"
    float voiceInterval = 3.0f;                     // Seconds between two "Suicide", drawn at Initialize
    bool shockwavePending = true;                   // The shock wave has not been shown yet
    std::vector<std::vector<int>> shockwaveObjects; // Member lists of the shock-wave groups

private:
    void BuildTree();
    void TakeContacts();
    void WearOnAsteroids();
    void SetColour(const Vec3& colour);
    void ShowShockwave();

    const C_SuicideEnemy* treeBuiltFor = nullptr; // The tree points at this address's members
    float frameTime = 0.0f;                       // This update's dt, for the actions
};
