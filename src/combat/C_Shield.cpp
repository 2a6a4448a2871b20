/*
 * Refills a shield once a wait after the last hit is over, and has the ship's voice speak when the
 * shield empties and when it is full again. Update runs Recharge before Announce, so the lines are
 * judged on the points after this frame's refill. Say only sets flags on another object's C_Sound,
 * which starts the line in its own update.
 */
#include "combat/C_Shield.h"

#include "app/Application.h"
#include "audio/C_Sound.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/GameObject.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/ObjectManager.h"

namespace
{
// Full and empty shield, in points.
constexpr float SHIELD_FULL = 100.0f;
constexpr float SHIELD_EMPTY = 0.0f;
// The ship's voice, and its two shield lines.
constexpr const char* VOICE_OBJECT = "Sevrina";
constexpr const char* LINE_SHIELD_DOWN = "VO-WarningShieldsDeactivated";
constexpr const char* LINE_SHIELD_FULL = "VO-ShieldsAtFullPower";

// Serialize builds both sides of its comparison here, so keys and number types match. Timers and
// latches are left out and do not survive a save.
Json::Value FieldsJson(const C_Shield& s)
{
    Json::Value out(Json::objectValue);
    out["shieldPoint"] = static_cast<double>(s.shieldPoint);
    out["shieldRechargeRate"] = static_cast<double>(s.shieldRechargeRate);
    out["rechargeCooldown"] = static_cast<double>(s.rechargeCooldown);
    return out;
}
} // namespace

void C_Shield::Load()
{
    ReadFloat(config, "shieldPoint", shieldPoint);
    ReadFloat(config, "shieldRechargeRate", shieldRechargeRate);
    ReadFloat(config, "rechargeCooldown", rechargeCooldown);
}

void C_Shield::Initialize() { emptyLatch = false; }

void C_Shield::Update(float dt)
{
    const Application* app = Application::Instance();
    if (app && app->paused) return;
    Recharge(dt);
    const GameObject* o = Owner();
    if (o && o->name == PLAYER_SHIP_OBJECT) Announce();
}

// At the default rate and normal time, a 1/60 s frame adds 0.25 points, so an empty shield needs
// 400 such frames. A step may end above 100, as 99.9 does at 100.15; the next unblocked call sets
// it to 100.
void C_Shield::Recharge(float dt)
{
    if (rechargeBlocked)
    {
        // The wait runs in real time, so slowed time does not lengthen it.
        if (cooldownTimer < rechargeCooldown)
        {
            cooldownTimer += dt;
        }
        else
        {
            // This frame only lifts the block; points rise again from the next update.
            rechargeBlocked = false;
            cooldownTimer = 0.0f;
        }
        return;
    }
    // The recharge rate is per tick.
    if (shieldPoint < SHIELD_FULL) shieldPoint += shieldRechargeRate * dt * TICKS_PER_SECOND * FrameTimer::TimeScale();
    else shieldPoint = SHIELD_FULL;
}

void C_Shield::Announce()
{
    // Between the two limits the latch keeps its state: a shield going from 0 to 60 and back to 0
    // is announced as down once.
    if (shieldPoint <= SHIELD_EMPTY && !emptyLatch)
    {
        emptyLatch = true;
        Say(LINE_SHIELD_DOWN);
    }
    if (shieldPoint >= SHIELD_FULL && emptyLatch)
    {
        emptyLatch = false;
        Say(LINE_SHIELD_FULL);
    }
}

void C_Shield::Say(const char* line)
{
    ObjectManager* objects = ObjectManager::Instance();
    C_Sound* voice = objects ? objects->FindComponentOf<C_Sound>(VOICE_OBJECT) : nullptr;
    if (voice)
    {
        voice->audioName = line;
        // A one-shot sound starts only while playedOnce is clear, so without this a voice that has
        // spoken would stay silent.
        voice->playedOnce = false;
        voice->play = true;
    }
    else if (!voiceReported)
    {
        voiceReported = true;
        Console::Warning(std::string("Shield : object \"") + VOICE_OBJECT + "\" not found");
    }
}

Json::Value C_Shield::Serialize(bool onlyChanged)
{
    Json::Value out = FieldsJson(*this);
    if (!onlyChanged) return out;
    // A temporary shield with the prototype as its config supplies the values to compare with.
    // Load reads nothing but config, so the owner index -1 does no harm.
    C_Shield base(-1, -1, prototype, Json::Value());
    base.Load();
    DropUnchanged(out, FieldsJson(base));
    return out;
}
