#pragma once
// C_Missile: component type 21, key "Missile". The shielded enemy's homing missile, stocked
// inactive in its launcher's spawner and configured by the launcher (C_MissileSpawner).
// - Three phases, one action each of a behaviour tree run once per update (boost, turn,
//   launch, stopping at the first false): a launch push along its given direction, a turning
//   phase swinging onto the player's ship with turnForce, then a boost whose correction fades
//   over boostDecayDuration while it pushes with boostforce. Exactly one action acts per update.
// - The fuse runs in its own time (its transform's time scale); contacts that others record
//   on its (disabled) collider with the ship or an asteroid damage both.
// - No pause rule and no global time scale: paused, it still counts, turns and pushes.
// - In flight it requests "Suicide" each time more than soundDelay seconds (drawn 0..29 at
//   each spawn) passed; its sound clock starts at 0 and runs on across spawns.
// - No object named `target`: one line per missile, and it only counts its clocks.
// The object's tag becomes "Enemydontsave" whatever the data said.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "enemies/BehaviourTree.h"

class C_Missile : public Component
{
public:
    C_Missile(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_Missile;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    bool BoostAction();
    bool TurnAction();
    bool LaunchAction();

    float damage = 5.0f;                // "damage"
    float launchForce = 4.0f;           // "launchForce": push per update while launching
    float turnForce = 0.0f;             // Push per update while turning
    float boostforce = 10.0f;           // "boostforce": push per update while boosting
    float distanceToPlayer = 100000.0f; // "distanceToPlayer": kept with the settings
    BehaviourTree behaviourTree;        // Root: phaseSequence
    ActionNode launchNode;
    ActionNode turnNode;
    ActionNode boostNode;
    SequenceNode phaseSequence;       // boostNode, turnNode, launchNode
    std::string target = "Character"; // "target": must exist for the missile to act
    float soundClock = 0.0f;          // Seconds since the last "Suicide" request
    float soundDelay = 0.0f;          // Seconds between "Suicide" requests
    float fuseTime = 5.0f;            // Seconds of its own time until it explodes
    float fuseLeft = 0.0f;
    float turnRate = 60.0f;   // Share of the turn per second while turning
    float launchTime = 0.25f; // Seconds of the launch phase
    float turnTime = 1.0f;    // Seconds of the turning phase
    float launchLeft = 0.0f;
    float turnLeft = 0.0f;
    float boostCorrection = 0.0f;      // Share of the turn per second while boosting, now
    float baseBoostCorrection = 20.0f; // boostCorrection as the boost begins
    float boostDecayDuration = 1.0f;   // Seconds the correction takes to fade to 0
    float boostElapsed = 0.0f;         // Seconds since the boost began
    float radius = 1.0f;               // "radius": kept with the settings

private:
    void BuildTree();
    void Steer(float rate, float force);
    void TakeContacts();
    void Kill();

    const C_Missile* treeBuiltFor = nullptr; // The tree points at this address's members
    bool targetReported = false;             // The missing target's line was printed
    float frameTime = 0.0f;                  // This update's dt, for the actions
};
