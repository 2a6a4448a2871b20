/*
 * Keeps the ship inside a level by sorting it, on each update, into one of three zones and running
 * that zone's method: Quiet, Warn or LeaveLevel. Load must run first, as it finds the ship and
 * builds the overlays that the other methods switch by index. Quiet undoes what Warn set up, and
 * the warned flag they share limits the voice to one start and one stop per excursion. Warn also
 * drives the red flash through StepFlash, whose state Quiet rewinds.
 */
#include "enemies/C_LevelBoundary.h"

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Transform.h"
#include "core/ComponentKeys.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "core/RunState.h"
#include "graphics/C_UI.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "physics/PhysicsSetting.h"

namespace
{
constexpr const char* COMPONENT_KEY = "LevelBoundary";
constexpr const char* VOICE_OBJECT = "Sevrina";
constexpr const char* VOICE_LINE = "VO-WarningLeavingBoundary";
// The overlays sit in the interface's reference screen; the red one covers all of it.
constexpr float OVERLAY_DEPTH = 0.5f;
const Vec3 WARNING_SCALE(406.0f, 144.0f, 0.0f);
const Vec3 FLASH_SCALE(10000.0f, 10000.0f, 0.0f);
const Vec3 FLASH_COLOR(0.6f, 0.0f, 0.0f);

// Builds a screen quad from a transform and a UI component and returns its object index. It starts
// inactive, so nothing shows until Warn switches it on.
int MakeOverlay(const char* name, const char* texture, const Vec3& scale)
{
    ObjectManager* om = ObjectManager::Instance();
    const int object = om->CreateObject(name, "", DONT_SAVE_TAG, "", "");
    om->AddComponent(object, CT_Transform, Json::Value(), Json::Value());
    om->AddComponent(object, CT_UI, Json::Value(), Json::Value());
    if (C_Transform* place = om->GetComponentOf<C_Transform>(object))
    {
        place->position.z = OVERLAY_DEPTH;
        place->scale = scale;
    }
    if (C_UI* quad = om->GetComponentOf<C_UI>(object)) quad->texture = texture;
    if (GameObject* o = om->GetObject(object)) o->active = false;
    return object;
}

void SetActive(int object, bool active)
{
    if (GameObject* o = ObjectManager::Instance()->GetObject(object)) o->active = active;
}

// Looked up on each use and null when the object or its sound is absent, so callers must test the
// result.
C_Sound* VoiceSound() { return ObjectManager::Instance()->FindComponentOf<C_Sound>(VOICE_OBJECT); }
} // namespace

void C_LevelBoundary::Load()
{
    // Without a config the defaults from the class stay in force.
    if (!config.isNull())
    {
        // The flag is what lets the inner radius be 0, which the outer one may not be.
        ReadPhysicsSetting(config, "InnerRadius", InnerRadius, true, owner, COMPONENT_KEY);
        ReadPhysicsSetting(config, "OuterRadius", OuterRadius, false, owner, COMPONENT_KEY);
        ReadFiniteVec3(*this, COMPONENT_KEY, "Center", Center);
        ReadFiniteKey(*this, COMPONENT_KEY, "MaxFade", MaxFade);
        ReadFiniteKey(*this, COMPONENT_KEY, "FadeDuration", FadeDuration);
    }
    ObjectManager* om = ObjectManager::Instance();
    shipObject = om->FindObjectIndex(PLAYER_SHIP_OBJECT);
    warningObject = MakeOverlay("WarningUI", "UI_Warning.png", WARNING_SCALE);
    flashObject = MakeOverlay("RedFlash", "WhiteBG.png", FLASH_SCALE);
    if (C_UI* flash = om->GetComponentOf<C_UI>(flashObject))
    {
        flash->color = FLASH_COLOR;
        // Starts at the bottom of the wave, matching flashAlpha.
        flash->alpha = 0.0f;
    }
}

void C_LevelBoundary::Initialize()
{
    if (C_Transform* place = ObjectManager::Instance()->GetComponentOf<C_Transform>(owner))
    {
        place->position = Center;
        place->scale = Vec3(InnerRadius, InnerRadius, InnerRadius);
    }
    if (GameObject* self = Owner()) self->active = true;
    // Lets the next warning start the voice again.
    warned = false;
}

void C_LevelBoundary::Update(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    const C_Collider* collider = om->GetComponentOf<C_Collider>(shipObject);
    const C_RigidBody* body = om->GetComponentOf<C_RigidBody>(shipObject);
    const ShapeSphere* sphere = collider && !collider->shapes.empty() ? collider->shapes[0].Sphere() : nullptr;
    if (!sphere || !body) return;
    const Vec3 shipCentre = sphere->Centre();
    // The inner sphere must be tested first, because a ship inside it is normally inside the outer
    // one too. When the radii are equal, as they are by default, there is no warning zone: a ship
    // that fails the first test fails the second and leaves the level.
    if (Contains(InnerRadius, shipCentre, sphere->radius, body->velocity)) Quiet();
    else if (Contains(OuterRadius, shipCentre, sphere->radius, body->velocity)) Warn(dt);
    else LeaveLevel();
}

bool C_LevelBoundary::Contains(float radius, const Vec3& shipCentre, float shipRadius, const Vec3& velocity) const
{
    // Squared distances are compared, which spares the square roots. With a radius of 10000 and a
    // ship radius of 50 the reach is 10050. A ship at 10100 flying inwards at 80 already counts as
    // inside, because its next position is at 10020; one flying outwards counts until its present
    // position is past 10050.
    const float reach = (radius + shipRadius) * (radius + shipRadius);
    const Vec3 now = shipCentre - Center;
    const Vec3 next = shipCentre + velocity - Center;
    return reach >= Dot(now, now) || reach >= Dot(next, next);
}

void C_LevelBoundary::Quiet()
{
    ObjectManager* om = ObjectManager::Instance();
    if (C_Sound* own = om->GetComponentOf<C_Sound>(owner)) own->Stop();
    // Only the first quiet update after a warning touches the voice. Stopping it on every update
    // would also cut off other lines played on that object.
    if (warned)
    {
        warned = false;
        if (C_Sound* voice = VoiceSound())
        {
            voice->Stop();
            voice->loop = false;
        }
    }
    SetActive(warningObject, false);
    SetActive(flashObject, false);
    // The next warning then begins with a rise from zero, wherever this one broke off.
    flashRising = true;
    flashTimer = 0.0f;
    flashAlpha = 0.0f;
}

void C_LevelBoundary::Warn(float dt)
{
    ObjectManager* om = ObjectManager::Instance();
    SetActive(warningObject, true);
    SetActive(flashObject, true);
    if (C_Sound* own = om->GetComponentOf<C_Sound>(owner)) own->play = true;
    // The voice is started on entry only, while the owner's sound is asked to play on every update
    // of the warning.
    if (!warned)
    {
        warned = true;
        if (C_Sound* voice = VoiceSound())
        {
            voice->audioName = VOICE_LINE;
            voice->play = true;
            voice->loop = true;
        }
    }
    StepFlash(dt);
}

// A triangle wave between 0 and MaxFade; a zero duration alternates the two ends each update.
void C_LevelBoundary::StepFlash(float dt)
{
    float a = 0.0f;
    // With a peak of 1 and a duration of 1, a timer of 0.25 gives 0.25 on the rise and 0.75 on the
    // fall. The comparisons come before the division, so a zero duration never divides.
    if (flashRising)
    {
        if (flashTimer <= 0.0f) a = 0.0f;
        else if (flashTimer >= FadeDuration) a = MaxFade;
        else a = MaxFade * flashTimer / FadeDuration;
    }
    else
    {
        if (flashTimer <= 0.0f) a = MaxFade;
        else if (flashTimer >= FadeDuration) a = 0.0f;
        else a = MaxFade - MaxFade * flashTimer / FadeDuration;
    }
    flashAlpha = a;
    if (C_UI* flash = ObjectManager::Instance()->GetComponentOf<C_UI>(flashObject)) flash->alpha = a;
    // The branches above return the exact end values, so this test can't miss the peak. The timer
    // restarts at 0 and time past the end is dropped, so a half wave can last slightly longer than
    // FadeDuration.
    if (a >= MaxFade)
    {
        flashRising = false;
        flashTimer = 0.0f;
    }
    else if (a <= 0.0f)
    {
        flashRising = true;
        flashTimer = 0.0f;
    }
    // Advanced after the turn, so the next update is already one step into the new direction.
    flashTimer += dt;
}

// Nothing records that the reload was requested, so all three steps repeat on each update that
// still finds the ship outside. Each manager is optional and skipped when absent.
void C_LevelBoundary::LeaveLevel()
{
    if (LevelManager* levels = LevelManager::Instance()) levels->LayerList.clear();
    if (AudioManager* audio = AudioManager::Instance()) audio->StopAllSounds(false);
    if (RunState* run = RunState::Instance()) run->RequestReload();
}
