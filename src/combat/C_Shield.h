#pragma once
// C_Shield: component type 9, key "Shield". An energy shield beside a unit's C_UnitVital,
// which lowers shieldPoint before health and, at every hit, sets rechargeBlocked and zeroes
// cooldownTimer.
//
// Contract: Update recharges shieldRechargeRate points per 1/60 s of scaled time while not
// blocked (a value of 100 or more is set to 100); a block lasts rechargeCooldown seconds of
// real time after the last hit. On "Character" the voice announces the shield down once per
// emptying and full again only after an emptying (silent, with one line, without a "Sevrina"
// sound). Nothing runs while the game is paused.
#include "core/Component.h"
#include "core/ComponentType.h"

class C_Shield : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_Shield;

    void Load() override;
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    float shieldPoint = 100.0f;       // "shieldPoint": 0 to 100
    float shieldRechargeRate = 0.25f; // "shieldRechargeRate": points per 1/60 s, scaled time
    float rechargeCooldown = 3.0f;    // "rechargeCooldown": real seconds after a hit
    float cooldownTimer = 0.0f;       // Real seconds since the last hit
    bool rechargeBlocked = false;     // Set by each hit
    bool emptyLatch = false;          // The ship's shield was announced as down

private:
    void Recharge(float dt);
    void Announce(); // The ship's voice lines
    void Say(const char* line);

    bool voiceReported = false; // A missing "Sevrina" was named once
};
