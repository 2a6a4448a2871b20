/*
 * Drives the ship's status bars from the components of the object that owns this one. Load
 * resolves the bar objects by name and stores their indices, which Update relies on afterwards.
 * Each frame Update reads health, energy and shield points and hands each to ShowBar, which sets
 * the bar's length and, at low values, its blink. The blink clocks are members passed by
 * reference, so they carry over between frames.
 */
#include "ship/C_DrawCharacterInfo.h"

#include "combat/C_Shield.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/ObjectManager.h"
#include "graphics/C_MeshAlpha.h"
#include "weapons/C_WeaponEnergy.h"

namespace
{
constexpr float LOW_VALUE = 25.0f;             // Points below which a bar blinks
constexpr float BAR_DEPTH = 0.1f;              // z scale of every bar
const Vec3 WHITE(1.0f, 1.0f, 1.0f);            // A bar at rest
const Vec3 HEALTH_BRIGHT(10.0f, 10.0f, 10.0f); // The health bar's blink
const Vec3 ENERGY_BRIGHT(30.0f, 30.0f, 30.0f); // The energy and shield bars' blink

// Pairs an object name with the member that receives its index, so Load can fill all six fields in
// one loop.
struct Bar
{
    const char* name;
    int C_DrawCharacterInfo::*field;
};
// In the order they are looked up.
constexpr Bar BARS[] = {
    {"HealthBarBack", &C_DrawCharacterInfo::healthBarBackObject},
    {"EnergyBarBack", &C_DrawCharacterInfo::energyBarBackObject},
    {"HealthBar", &C_DrawCharacterInfo::healthBarObject},
    {"EnergyBar", &C_DrawCharacterInfo::energyBarObject},
    {"ShieldBar", &C_DrawCharacterInfo::shieldBarObject},
    {"ShieldBarBack", &C_DrawCharacterInfo::shieldBarBackObject},
};
} // namespace

void C_DrawCharacterInfo::Load()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    for (const Bar& bar : BARS)
    {
        const int index = om->FindObjectIndex(bar.name);
        this->*bar.field = index;
        // A name that yields no object is skipped here; its stored index then makes ShowBar return
        // early.
        if (GameObject* object = om->GetObject(index)) object->tag = DONT_SAVE_TAG;
    }
}

void C_DrawCharacterInfo::Update(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    if (const C_UnitVital* vital = om->GetComponentOf<C_UnitVital>(owner))
    {
        ShowBar(healthBarObject, vital->healthPoint, healthbarWidth, healthbarHeight, healthBlinkTime, HEALTH_BRIGHT,
                dt);
    }
    if (const C_WeaponEnergy* energy = om->GetComponentOf<C_WeaponEnergy>(owner))
    {
        ShowBar(energyBarObject, energy->energyLevel, energyBarWidth, energyBarHeight, energyBlinkTime, ENERGY_BRIGHT,
                dt);
    }
    if (const C_Shield* shield = om->GetComponentOf<C_Shield>(owner))
    {
        ShowBar(shieldBarObject, shield->shieldPoint, shieldBarWidth, shieldBarHeight, energyBlinkTime, ENERGY_BRIGHT,
                dt);
    }
}

// Expects the ObjectManager to exist, which Update has checked.
void C_DrawCharacterInfo::ShowBar(int bar, float value, float width, float height, float& clock, const Vec3& bright,
                                  float dt) const
{
    ObjectManager* om = ObjectManager::Instance();
    C_Transform* transform = om->GetComponentOf<C_Transform>(bar);
    C_MeshAlpha* mesh = om->GetComponentOf<C_MeshAlpha>(bar);
    if (!transform || !mesh) return;
    // The width is the length at 100 points: 50 points x 300 / 100 = 150. Nothing is clamped, so
    // 150 points give 450.
    transform->scale = Vec3(value * width / 100.0f, height, BAR_DEPTH);
    // Back at 25 or more the bar turns white at once, even mid-blink. The clock is not reset, so
    // the next low spell resumes where this one stopped.
    if (value >= LOW_VALUE)
    {
        mesh->color = WHITE;
        return;
    }
    clock += dt;
    // The longer limit must be tested first, since a clock past two periods is also past one. With
    // a period of 0.75 the bar turns bright after 0.75 s and white again after 1.5 s.
    if (clock > 2.0f * blinkPeriod)
    {
        mesh->color = WHITE;
        clock = 0.0f;
    }
    else if (clock > blinkPeriod)
    {
        mesh->color = bright;
    }
}

Json::Value C_DrawCharacterInfo::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    return Json::Value();
}
