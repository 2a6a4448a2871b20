#pragma once
// C_DrawCharacterInfo: component type 66, key "DrawCharacterInfo". The ship's status bars.
//
// Load finds the six bar objects by name ("HealthBarBack", "EnergyBarBack", "HealthBar",
// "EnergyBar", "ShieldBar", "ShieldBarBack") and retags each "dontsave", so no layer file
// ever holds them: they come with the ship's HUD group. Update stretches each bar along x to
// value x width / 100 (points out of 100, whatever the unit's maximum) and, below 25, blinks
// it: its colour holds for one blinkPeriod, turns bright for the next and back to white as
// the clock passes two periods and restarts. Health reads the owner's C_UnitVital, energy
// its C_WeaponEnergy, shield its C_Shield; a step whose component the owner lacks is skipped,
// and so is a bar object without a transform or a see-through mesh. The shield's blink
// shares energyBlinkTime, the energy bar's clock, which so runs twice as fast while both are
// low. dt is the frame time as the pass gives it; the pause flag is not looked at. The back
// objects are only found, never changed. No keys are read and Serialize writes nothing.
#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

class C_DrawCharacterInfo : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_DrawCharacterInfo;

    void Load() override;
    void Update(float dt) override;
    Json::Value Serialize(bool onlyChanged) override;

    int healthBarObject = -1;     // "HealthBar"
    int energyBarObject = -1;     // "EnergyBar"
    int healthBarBackObject = -1; // "HealthBarBack"
    int energyBarBackObject = -1; // "EnergyBarBack"
    int shieldBarBackObject = -1; // "ShieldBarBack"
    int shieldBarObject = -1;     // "ShieldBar"
    float healthbarHeight = 15.0f;
    float healthbarWidth = 300.0f; // x scale at 100 points
    float energyBarHeight = 15.0f;
    float energyBarWidth = 300.0f;
    float shieldBarHeight = 15.0f;
    float shieldBarWidth = 300.0f;
    float energyBlinkTime = 0.0f; // Seconds; the energy and the shield bar blink on this one clock
    float healthBlinkTime = 0.0f; // Seconds
    float blinkPeriod = 0.75f;    // Half a blink cycle, seconds

private:
    // Sizes the bar to value and blinks it on clock with the bright colour.
    void ShowBar(int bar, float value, float width, float height, float& clock, const Vec3& bright, float dt) const;
};
