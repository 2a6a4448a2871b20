/*
 * Keeps one energy level that weapons raise through Gain and lower through TryConsume, and turns
 * it into a drain, a bar flash and a crosshair glow. Load must run first: it creates the flash
 * object and sizes the arrays that the flash code indexes, and Initialize then gives that object
 * the bar's look. In each unpaused frame Update runs the hold or drain, then the flashes, then the
 * glow, so the glow sees the level as just drained. A refused spend only starts flash copies; the
 * following updates animate and end them.
 */
#include "weapons/C_WeaponEnergy.h"

#include <cstring>
#include <string>

#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_MeshAlpha.h"

namespace
{
// The position in this list is the name's bit in reportedMissing: "EnergyBarBack" has mask 1,
// "SevrinaEnergy" mask 8. A name that is looked up but not listed here would be missing without a
// warning.
const char* const HUD_NAMES[] = {"EnergyBarBack", "Character_NavRing", "Character_UI_Weapon", "SevrinaEnergy"};
const Vec3 FLASH_LIFT(0.0f, 0.0f, 5.0f);    // Flash copies sit just in front of the bar
const Vec3 FLASH_DIFFUSE(1.0f, 0.5f, 0.5f); // Reddish: the spend was refused
constexpr float FLASH_ALPHA = 0.7f;         // Opacity of a flash copy at its start
constexpr float FLASH_MIN_BAR_WIDTH = 0.1f; // Narrower bars keep the previous end scale
constexpr float FLASH_EXTRA_HEIGHT = 50.0f; // Units a flash copy grows in height beyond flashGrowth
constexpr float RING_SCALE = 500.0f;        // Nav ring size at rest
constexpr float RING_GLOW_SCALE = 525.0f;   // Nav ring size when full
constexpr float RING_ALPHA = 0.8f;          // Nav ring opacity at rest
const Vec3 WHITE(1.0f, 1.0f, 1.0f);
const Vec3 YELLOW(1.0f, 1.0f, 0.0f);

// Blends each channel on its own over GLOW_DURATION, so t is a time in seconds from 0 to 0.25, not
// a share from 0 to 1.
Vec3 EaseVec3(const Vec3& from, const Vec3& to, float t)
{
    return {EaseValue(EaseType::ElasticOut, from.x, to.x, t, C_WeaponEnergy::GLOW_DURATION),
            EaseValue(EaseType::ElasticOut, from.y, to.y, t, C_WeaponEnergy::GLOW_DURATION),
            EaseValue(EaseType::ElasticOut, from.z, to.z, t, C_WeaponEnergy::GLOW_DURATION)};
}
} // namespace

void C_WeaponEnergy::Load()
{
    if (!config.isNull())
    {
        ReadFloat(config, "energyLevel", energyLevel);
        ReadFloat(config, "coolDownTime", coolDownTime);
        ReadFloat(config, "coolDownRate", coolDownRate);
        ReadBool(config, "delayStart", delayStart);
        ReadBool(config, "canShoot", canShoot);
    }
    ObjectManager* om = ObjectManager::Instance();
    // A second Load reuses the object made by the first; without this test each pass would add
    // another one.
    if (flashObject < 0)
    {
        flashObject = om->CreateObject("Energy_Mesh", "", DONT_SAVE_TAG, "", "");
        om->AddComponent(flashObject, CT_TransformInstance, Json::Value(), Json::Value());
        om->AddComponent(flashObject, CT_ColorInstance, Json::Value(), Json::Value());
        om->AddComponent(flashObject, CT_MeshAlpha, Json::Value(), Json::Value());
    }
    // Loaded here and again by the level's pass: both loads make flashCount records.
    if (C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(flashObject))
    {
        records->maxcount = flashCount;
        records->Load();
    }
    // Colour slot k belongs to transform record k, so both pools need the same count.
    if (C_ColorInstance* colours = om->GetComponentOf<C_ColorInstance>(flashObject))
    {
        colours->maxcount = flashCount;
        colours->Load();
    }
    // UpdateFlashes and FlashEnergyBar index these arrays with k < flashCount as the only bound on
    // them, so flashCount must not grow without another Load.
    const size_t count = static_cast<size_t>(flashCount);
    flashStartScale.assign(count, Vec3());
    flashEndScale.assign(count, Vec3());
    flashTime.assign(count, 0.0f);
    reportedMissing = 0;
}

void C_WeaponEnergy::Initialize()
{
    // Reset before the early return below, so the glow starts at rest even when the bar is
    // missing.
    glowTime = 0.0f;
    ObjectManager* om = ObjectManager::Instance();
    C_MeshAlpha* flash = om->GetComponentOf<C_MeshAlpha>(flashObject);
    const C_MeshAlpha* bar = om->GetComponentOf<C_MeshAlpha>(FindHudObject("EnergyBarBack"));
    if (!flash || !bar) return;
    // The copies must look like the bar, so its mesh and texture are taken over before the flash
    // mesh loads.
    flash->mesh = bar->mesh;
    flash->texture = bar->texture;
    flash->Load();
}

void C_WeaponEnergy::Update(float dt)
{
    if (RunState::Paused()) return;
    const float timeScale = FrameTimer::TimeScale();
    UpdateHold(dt);
    UpdateFlashes(dt, timeScale);
    UpdateGlow(dt, timeScale);
}

void C_WeaponEnergy::UpdateHold(float dt)
{
    if (delayStart)
    {
        // The hold counts raw seconds, and a frame that starts with it running never drains.
        delayTime += dt;
        if (delayTime >= coolDownTime) delayStart = false;
        return;
    }
    // Tested after the hold, so a running hold still counts down while drainHold is set; only the
    // drain waits.
    if (drainHold) return;
    // The drain is one coolDownRate per tick.
    energyLevel -= coolDownRate;
    // Stops the last step at zero: 0.05 less a rate of 0.1 would leave -0.05.
    if (energyLevel < 0.0f) energyLevel = 0.0f;
}

void C_WeaponEnergy::UpdateFlashes(float dt, float timeScale)
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(flashObject);
    C_ColorInstance* colours = om->GetComponentOf<C_ColorInstance>(flashObject);
    if (!records) return;
    const C_Transform* bar = nullptr;
    for (int k = 0; k < flashCount && k < static_cast<int>(records->instances.size()); ++k)
    {
        InstanceTransform& record = records->instances[static_cast<size_t>(k)];
        if (!record.active) continue;
        // Looked up when the first running copy is met, so frames without a flash skip the search
        // by name.
        if (!bar) bar = om->GetComponentOf<C_Transform>(FindHudObject("EnergyBarBack"));
        const size_t slot = static_cast<size_t>(k);
        const float t = flashTime[slot];
        // The two outer cases clamp the share to 0..1 and also keep a flashDuration of zero from
        // being a divisor. With 0.3 s, a copy at 0.15 s has share 0.5 and so an alpha of 0.35.
        const float share = t <= 0.0f ? 0.0f : (t >= flashDuration ? 1.0f : t / flashDuration);
        if (bar) record.position = bar->position + FLASH_LIFT;
        record.scale = flashStartScale[slot] + (flashEndScale[slot] - flashStartScale[slot]) * share;
        if (colours && slot < colours->colors.size()) colours->colors[slot].alpha = FLASH_ALPHA - FLASH_ALPHA * share;
        // The clock moves after the copy is placed, so a new copy shows its start scale first. The
        // copy that reaches its duration is switched off in the same step.
        flashTime[slot] += timeScale * dt;
        if (flashTime[slot] >= flashDuration) record.active = false;
    }
}

void C_WeaponEnergy::UpdateGlow(float dt, float timeScale)
{
    if (energyLevel >= GLOW_LEVEL)
    {
        // glowTime is one clock that runs up or down and is held within 0..0.25. If the level
        // drops below 80 after 0.1 s, the ease runs back from that point instead of jumping.
        if (glowTime <= GLOW_DURATION) glowTime += timeScale * dt;
        if (glowTime > GLOW_DURATION) glowTime = GLOW_DURATION;
    }
    else
    {
        if (glowTime >= 0.0f) glowTime -= timeScale * dt;
        if (glowTime < 0.0f) glowTime = 0.0f;
    }
    ObjectManager* om = ObjectManager::Instance();
    const int ring = FindHudObject("Character_NavRing");
    if (C_Transform* transform = om->GetComponentOf<C_Transform>(ring))
    {
        // Ring and label are written in every unpaused frame, also at rest, so a scale or colour
        // set elsewhere does not last.
        const float size = EaseValue(EaseType::ElasticOut, RING_SCALE, RING_GLOW_SCALE, glowTime, GLOW_DURATION);
        transform->scale = Vec3(size, size, size);
    }
    if (C_MeshAlpha* mesh = om->GetComponentOf<C_MeshAlpha>(ring))
    {
        mesh->color = EaseVec3(WHITE, YELLOW, glowTime);
        mesh->alpha = EaseValue(EaseType::ElasticOut, RING_ALPHA, 1.0f, glowTime, GLOW_DURATION);
    }
    if (C_MeshAlpha* label = om->GetComponentOf<C_MeshAlpha>(FindHudObject("Character_UI_Weapon")))
        label->color = EaseVec3(WHITE, YELLOW, glowTime);
}

bool C_WeaponEnergy::TryConsume(float cost)
{
    // A cost equal to the level is accepted: 30 from 30 leaves 0. A refusal leaves the level and
    // the hold clock as they were.
    if (canShoot && cost <= energyLevel)
    {
        energyLevel -= cost;
        // Restarts the hold clock, so the next hold counts its full coolDownTime.
        delayTime = 0.0f;
        return true;
    }
    const GameObject* self = Owner();
    // Other owners get the bar flash without the voice line.
    if (self && self->name == PLAYER_SHIP_OBJECT)
    {
        if (C_Sound* voice = ObjectManager::Instance()->GetComponentOf<C_Sound>(FindHudObject("SevrinaEnergy")))
        {
            voice->audioName = "VO-NotEnoughEnergy";
            voice->playedOnce = false;
            voice->play = true;
        }
    }
    FlashEnergyBar();
    return false;
}

void C_WeaponEnergy::Gain(float amount)
{
    energyLevel += amount;
    delayStart = true; // The hold clock is not reset by a gain
    // Caps the level after adding: 99.5 plus 2 gives 100, and the surplus is lost.
    if (energyLevel > MAX_ENERGY) energyLevel = MAX_ENERGY;
}

void C_WeaponEnergy::FlashEnergyBar()
{
    ObjectManager* om = ObjectManager::Instance();
    C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(flashObject);
    C_ColorInstance* colours = om->GetComponentOf<C_ColorInstance>(flashObject);
    const C_Transform* bar = om->GetComponentOf<C_Transform>(FindHudObject("EnergyBarBack"));
    if (!records || !bar) return;
    for (int k = 0; k < flashCount && k < static_cast<int>(records->instances.size()); ++k)
    {
        const size_t slot = static_cast<size_t>(k);
        InstanceTransform& record = records->instances[slot];
        // Copies already running keep their own clock, so refusals in quick succession do not
        // restart them.
        if (record.active) continue;
        records->ActivateInstance(k);
        // The lift in front of the bar and the opacity are not set here; UpdateFlashes applies
        // both when it next runs.
        record.position = bar->position;
        record.rotation = bar->rotation;
        record.scale = bar->scale;
        if (colours && slot < colours->colors.size()) colours->colors[slot].diffuse = FLASH_DIFFUSE;
        flashTime[slot] = 0.0f;
        flashStartScale[slot] = bar->scale;
        // A bar of 200 by 20 grows to 300 by 80: both sides times 1.5, and the height 50 more.
        if (bar->scale.x > FLASH_MIN_BAR_WIDTH)
            flashEndScale[slot] = Vec3(bar->scale.x * flashGrowth, bar->scale.y * flashGrowth + FLASH_EXTRA_HEIGHT,
                                       bar->scale.z * flashGrowth);
    }
}

Json::Value C_WeaponEnergy::Serialize(bool onlyChanged)
{
    (void)onlyChanged;
    Json::Value out(Json::objectValue);
    // All five keys are written whatever onlyChanged says. The level and the hold flag are saved
    // as they stand now, but not delayTime, the progress of the hold.
    out["energyLevel"] = energyLevel;
    out["coolDownTime"] = coolDownTime;
    out["coolDownRate"] = coolDownRate;
    out["delayStart"] = delayStart;
    out["canShoot"] = canShoot;
    return out;
}

int C_WeaponEnergy::FindHudObject(const char* name)
{
    const int index = ObjectManager::Instance()->FindObjectIndex(name);
    if (index >= 0) return index;
    for (unsigned bit = 0; bit < sizeof(HUD_NAMES) / sizeof(HUD_NAMES[0]); ++bit)
    {
        // Skips the warning once the name's bit is set, since the lookups run every frame. Load
        // clears the bits, so a name still missing is reported once more after it.
        if (std::strcmp(HUD_NAMES[bit], name) != 0 || (reportedMissing & (1u << bit))) continue;
        reportedMissing |= 1u << bit;
        Console::Warning(std::string("WeaponEnergy : object \"") + name + "\" not found");
    }
    // Callers hand this -1 straight to GetComponentOf and test the pointer they get back.
    return -1;
}
