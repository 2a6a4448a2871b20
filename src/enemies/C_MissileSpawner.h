#pragma once
// C_MissileSpawner: component type 29, key "MissileSpawner". The shielded enemy's missile
// launcher, on a member of the Vanguard's group that also has a C_Spawner stocked with
// missiles (C_Missile). At PostInitialize it finds the group member named exactly
// "Vanguard" (the last one wins) and writes its settings into every stocked missile.
// - Fire, when ready, spawns missileNumber missiles, sends the c-th one off at offsetAngle
//   from the Vanguard's forward axis and c x 360 / missileNumber around it, staggers the
//   turning phases by 0.2 s each, and cools down for baseCoolTime seconds of frame time
//   (no pause rule, no time scale). It answers true also when nothing was in stock.
// - A "missileNumber" below 1 (a line at Load) makes Fire answer false and spawn nothing;
//   one above MAX_MISSILES is bounded with a line. No "Vanguard": one line at
//   PostInitialize, and Fire stays idle (false).
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_Missile;

class C_MissileSpawner : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_MissileSpawner;
    static constexpr int MAX_MISSILES = 1024; // Largest "missileNumber"

    void Load() override;
    void PostInitialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    bool Fire();
    void SetFuseTime(float v);
    void SetTurnTime(float v);
    void ApplySettings();

    bool ready = true;
    float baseFuseTime = 5.0f;         // "baseFuseTime": missile fuseTime
    int vanguardObject = -1;           // The Vanguard whose axes aim the salvo
    float offsetAngle = 90.0f;         // "offsetAngle": degrees off the Vanguard's forward axis
    float turnRate = 2.0f;             // "turnRate"
    float baseTurnTime = 2.0f;         // "baseTurnTime": the first missile's turning phase
    float baseCoolTime = 2.0f;         // "baseCoolTime": seconds of cool-down after a salvo
    float coolTimer = 2.0f;            // Cool-down left
    float launchForce = 4.0f;          // "launchForce"
    float turnForce = 0.0f;            // "turnForce"
    float boostforce = 5.0f;           // "boostforce"
    float baseLaunchTime = 0.25f;      // "baseLaunchTime": missile launchTime
    float baseBoostCorrection = 20.0f; // "baseBoostCorrection"
    float boostDecayDuration = 2.5f;   // "boostDecayDuration"
    float missileDamage = 1.0f;        // "missileDamage": missile damage
    std::string target;                // "target": kept with the settings
    int missileNumber = 5;             // "missileNumber": missiles per salvo
    float missileRadius = 1.0f;        // "missileRadius": missile radius

private:
    template <typename Visit>
    void ForEachStocked(Visit visit); // visit(place, missile) in the stock's order
};
