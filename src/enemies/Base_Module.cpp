/*
 * Moves a module between its states and runs its capture. NeutraliseOnDeath hooks the owner's
 * death to ChangeState, which selects NeutralBehaviour; that adds up captureTime while the ship is
 * in range and finally asks ChangeState for the converted state. CreateCaptureEffect has to run
 * before a capture for its emitters to show, since the effect methods walk the groups it stored.
 * Components are looked up again through the object manager in each method rather than kept as
 * pointers.
 */
#include "enemies/Base_Module.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_EmptyModule.h"
#include "enemies/C_ModuleTask.h"
#include "graphics/C_Mesh.h"
#include "graphics/C_Particle.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"

namespace
{
// The capture effect's colour runs from green to blue as the capture progresses.
const Vec3 EFFECT_START(0.0f, 1.0f, 0.0f);
const Vec3 EFFECT_END(0.0f, 0.0f, 1.0f);
constexpr float GLOW_SCALE = 2.0f; // Glow at full capture: twice the converted colour
constexpr const char* EFFECT_PREFAB = "EmitterGroupConvert.json";
constexpr const char* EFFECT_NAME = "EmitterGroupConvert";
constexpr int PLAYER_SIDE = 1; // WeaponOwner of the player's side
constexpr int ENEMY_SIDE = 0;  // Added to what a captured module's weapons hit

// The module of either concrete class on an object; the death callback finds its module
// by the object's index, never by a pointer kept into a pool.
Base_Module* ModuleOf(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return nullptr;
    if (C_Cannon* cannon = om->GetComponentOf<C_Cannon>(object)) return cannon;
    return om->GetComponentOf<C_EmptyModule>(object);
}
} // namespace

void Base_Module::ReadCaptureKeys()
{
    ReadFiniteKey(*this, KEY_LABEL, "captureTimeMax", captureTimeMax);
    ReadFiniteKey(*this, KEY_LABEL, "captureRange", captureRange);
}

void Base_Module::CreateCaptureEffect()
{
    LevelManager* levels = LevelManager::Instance();
    ObjectManager* om = ObjectManager::Instance();
    if (!levels || !om) return;
    const int group = levels->InstantiatePrefab(EFFECT_PREFAB, EFFECT_NAME, DONT_SAVE_TAG, "");
    // The member indices are copied, so later calls reach the emitters without the group's root
    // object.
    if (const GameObject* root = om->GetObject(group)) convertEffectGroups.push_back(root->members);
}

void Base_Module::HideCaptureEffect(const Vec3& colour)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const std::vector<int>& group : convertEffectGroups)
    {
        for (const int e : group)
        {
            // Object and emitter are handled separately, so an object without a C_Particle is
            // still hidden. convertEffectsShown is left as it is.
            if (GameObject* effect = om->GetObject(e)) effect->active = false;
            if (C_Particle* p = om->GetComponentOf<C_Particle>(e))
                p->minColorStart = p->maxColorStart = p->minColorEnd = p->maxColorEnd = colour;
        }
    }
}

void Base_Module::NeutraliseOnDeath()
{
    ObjectManager* om = ObjectManager::Instance();
    C_UnitVital* vital = om ? om->GetComponentOf<C_UnitVital>(owner) : nullptr;
    if (!vital) return;
    // Captures nothing and works from the index it is given. A death while Converted leads back to
    // Neutral through OnReverted; one while already Neutral changes nothing.
    vital->onDeath = [](int object) {
        if (Base_Module* module = ModuleOf(object)) module->ChangeState(MODULE_NEUTRAL);
    };
}

void Base_Module::TakePlayerSide()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Collider* collider = om ? om->GetComponentOf<C_Collider>(owner) : nullptr;
    if (!collider) return;
    collider->weaponOwner = PLAYER_SIDE;
    // Added to the kinds already listed, which stay in force.
    collider->weaponTargetKinds.push_back(ENEMY_SIDE);
}

void Base_Module::PlayMeshAnimation(const char* name)
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Mesh* mesh = om ? om->GetComponentOf<C_Mesh>(owner) : nullptr) mesh->PlayAnimation(name, 1.0f, false, false);
}

void Base_Module::SetModuleColour(const Vec3& colour)
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Mesh* mesh = om ? om->GetComponentOf<C_Mesh>(owner) : nullptr) mesh->emissive = colour;
}

void Base_Module::ChangeState(int next)
{
    // Asking for the current state returns before any hook, so a repeated request cannot run a
    // hook twice.
    if (next == moduleState) return;
    GameObject* o = Owner();
    ObjectManager* om = ObjectManager::Instance();
    C_ModuleTask* task = om ? om->GetComponentOf<C_ModuleTask>(owner) : nullptr;
    if (next == MODULE_CONVERTED)
    {
        // The hook runs before moduleState and behaviour change, so an override still sees the old
        // state. It is tied to the step from Neutral; a jump straight from Hostile would convert
        // without it.
        if (moduleState == MODULE_NEUTRAL) OnConverted();
        if (task) task->moduleState = MODULE_CONVERTED;
        moduleState = MODULE_CONVERTED;
        behaviour = &Base_Module::ConvertedBehaviour;
        if (o) o->tag = "NPC";
        return;
    }
    if (next == MODULE_NEUTRAL)
    {
        // At most one of these two hooks runs, as moduleState is not written until both tests are
        // done.
        if (moduleState == MODULE_CONVERTED) OnReverted();
        if (moduleState == MODULE_HOSTILE) OnNeutralized();
        if (task) task->moduleState = MODULE_NEUTRAL;
        moduleState = MODULE_NEUTRAL;
        if (o) o->tag = "NPC";
        behaviour = &Base_Module::NeutralBehaviour;
        return;
    }
    // Reached by a request for Hostile from another state or by an unknown number; only the line
    // is written and the state stays.
    Console::Info("Base Module Error : Change State");
}

void Base_Module::SetEffects(bool shown, const Vec3* at)
{
    ObjectManager* om = ObjectManager::Instance();
    for (const std::vector<int>& group : convertEffectGroups)
    {
        for (const int e : group)
        {
            GameObject* effect = om->GetObject(e);
            C_Particle* particle = om->GetComponentOf<C_Particle>(e);
            if (!effect || !particle) continue;
            // A null place leaves the emitters where they are, as when hiding. A given place is
            // set before the restart below.
            if (at)
            {
                if (C_Transform* t = om->GetComponentOf<C_Transform>(e)) t->position = *at;
            }
            particle->Initialize();
            particle->bSpawning = shown;
            effect->active = shown;
        }
    }
    // Set even when there are no emitters, so NeutralBehaviour does not ask for the effect again
    // on each update in range.
    convertEffectsShown = shown;
}

// Repeated on every capturing update: the capture sound keeps (re)starting while in range.
void Base_Module::PlayCaptureSound()
{
    ObjectManager* om = ObjectManager::Instance();
    C_Sound* sound = om ? om->GetComponentOf<C_Sound>(owner) : nullptr;
    if (!sound) return;
    if (sound->audioName != CAPTURE_SOUND) sound->Stop();
    // Leaving the range starts a fade-out; coming back has to end it before the sound is asked to
    // play again.
    if (AudioManager* audio = AudioManager::Instance()) audio->EndFadeOut(owner);
    sound->audioName = CAPTURE_SOUND;
    sound->forceStop = false;
    sound->diffVari = false;
    sound->playedOnce = false;
    sound->play = true;
}

void Base_Module::NeutralBehaviour()
{
    ObjectManager* om = ObjectManager::Instance();
    if (!om) return;
    C_Transform* ship = om->FindComponentOf<C_Transform>(PLAYER_SHIP_OBJECT);
    C_Transform* self = om->GetComponentOf<C_Transform>(owner);
    C_ModuleTask* task = om->GetComponentOf<C_ModuleTask>(owner);
    // The floor keeps the divisions below finite when captureTimeMax is zero or negative.
    const float timeMax = std::max(captureTimeMax, MIN_CAPTURE_TIME);
    // Without the ship or a place of its own the module cannot be captured this update.
    if (ship && self)
    {
        const Vec3 position = self->position;
        if (Length(ship->position - position) < captureRange)
        {
            // Tested before this update's time is added, and strictly. With timeMax 1 and frames
            // of 0.25 s, four updates reach 1.0, the fifth still adds to 1.25 and the sixth
            // converts.
            if (captureTime > timeMax)
            {
                ChangeState(MODULE_CONVERTED);
                if (convertEffectsShown) SetEffects(false, nullptr);
            }
            else
            {
                PlayCaptureSound();
                const FrameTimer* timer = FrameTimer::Instance();
                captureTime += timer ? timer->frameSeconds : 0.0f;
                C_Mesh* mesh = om->GetComponentOf<C_Mesh>(owner);
                C_Cannon* cannon = om->GetComponentOf<C_Cannon>(owner);
                // Half-way through, the factor is 2 * 0.5 = 1, the converted colour itself. A
                // module without a C_Cannon gets no glow here.
                if (mesh && cannon) mesh->emissive = cannon->convertedColor * (GLOW_SCALE * captureTime / timeMax);
                // Done once per approach: repeating it would restart the emitters on every update.
                if (!convertEffectsShown) SetEffects(true, &position);
                const float h = captureTime / timeMax;
                // The square makes the blue come in slowly: h = 0.5 gives (0, 0.75, 0.25). As
                // captureTime can pass timeMax before the conversion, h of 1 or more is held at
                // the end colour.
                const Vec3 colour = captureTime <= 0.0f ? EFFECT_START
                                    : h >= 1.0f         ? EFFECT_END
                                                        : Vec3(0.0f, 1.0f - h * h, h * h);
                for (const std::vector<int>& group : convertEffectGroups)
                {
                    for (const int e : group)
                    {
                        C_Particle* p = om->GetComponentOf<C_Particle>(e);
                        if (!p) continue;
                        p->minColorStart = p->maxColorStart = p->minColorEnd = p->maxColorEnd = colour;
                    }
                }
            }
        }
        else
        {
            // Runs on every update out of range, not just on leaving, so progress cannot be saved
            // up over several visits.
            captureTime = 0.0f;
            if (C_Sound* sound = om->GetComponentOf<C_Sound>(owner)) sound->FadeOut();
            SetEffects(false, nullptr);
        }
    }
    // Mirrored even when the ship is missing. The task gets captureTimeMax as configured, not the
    // floored timeMax.
    if (task)
    {
        task->captureTimeMax = captureTimeMax;
        task->captureTime = captureTime;
    }
}
