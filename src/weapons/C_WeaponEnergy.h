#pragma once
// C_WeaponEnergy: component type 11, key "WeaponEnergy". The player's weapon energy, 0 to 100,
// on the ship object "Character". The basic guns fill it (Gain, on every shot and strike); a
// gain starts a hold of coolDownTime seconds, after which it drains by coolDownRate per frame
// (per frame, not per second) unless drainHold is set. The special weapons spend it through
// TryConsume; a refused spend flashes the energy bar (flashCount copies of "EnergyBarBack"
// that grow and fade) and, on "Character", plays "VO-NotEnoughEnergy" on "SevrinaEnergy".
// At 80 or more the crosshair ring "Character_NavRing" swells and it and the weapon label
// "Character_UI_Weapon" ease to yellow over 0.25 s, and back below it.
// While the game is paused nothing changes: no drain, no hold, no glow, no flash.
// The heads-up objects are looked up by name each time they are used; a missing one skips
// only its own step, with one line per name.
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_WeaponEnergy : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_WeaponEnergy;

    void Load() override; // The five keys, then the flash object "Energy_Mesh"
    void Initialize() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override; // The five keys Load reads

    // Spends cost when allowed; else the refusal (voice line, bar flash) and false.
    bool TryConsume(float cost);
    // A weapon's energy gain: the level rises (to at most 100) and the hold runs.
    void Gain(float amount);
    // Starts every flash copy that is not running; running ones are left alone.
    void FlashEnergyBar();

    static constexpr float MAX_ENERGY = 100.0f;
    static constexpr float GLOW_LEVEL = 80.0f;    // Energy from which the ring glows
    static constexpr float GLOW_DURATION = 0.25f; // Seconds of the glow's ease either way

    float coolDownRate = 0.1f;  // "coolDownRate": energy lost per frame while draining
    float coolDownTime = 3.0f;  // "coolDownTime": seconds of the hold before draining
    bool delayStart = false;    // "delayStart": the hold is running
    float energyLevel = 0.0f;   // "energyLevel": 0 to 100
    bool canShoot = true;       // "canShoot": false refuses every spend
    int flashCount = 5;         // Flash copies of the energy bar
    float flashGrowth = 1.5f;   // End scale factor of a flash copy
    float flashDuration = 0.3f; // Seconds a flash copy lives
    bool drainHold = false;     // Set by the homing launcher while armed: no drain
    float delayTime = 0.0f;     // Seconds counted by the hold (unscaled)
    int flashObject = -1;       // "Energy_Mesh"
    float glowTime = 0.0f;      // 0 to 0.25: progress of the glow
    std::vector<Vec3> flashStartScale;
    std::vector<Vec3> flashEndScale;
    std::vector<float> flashTime;

private:
    void UpdateHold(float dt);
    void UpdateFlashes(float dt, float timeScale);
    void UpdateGlow(float dt, float timeScale);
    int FindHudObject(const char* name);
    unsigned reportedMissing = 0; // One bit per heads-up name already reported
};
