// The ship's two ways out of a level: the fly-out (a won mission, or a launch from the main
// menu) and the death sequence (a lost mission). Both end in the application's fade and
// reload; the fly-out first names the level to load.
//
// Death, from the ship's object going inactive: the HUD fades over 1 s, the ship explodes at
// 2 s, the screen whitens over 9 s while the camera pulls far away, every sound is cut from
// 9 s, and the reload is asked for at 12 s. Fly-out: victoryHangTime seconds of leaving, then
// 2 s of thrust, a growing push with the engine cut over to "Boost", the white-out from 4 s,
// and the switch once the overlay is opaque. All clocks are frame time, not time-scaled.
#include "ship/ShipEndings.h"

#include <algorithm>
#include <string>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_Destroy.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/LevelNames.h"
#include "core/MathHelpers.h"
#include "core/RunState.h"
#include "editor/EditorGui.h"
#include "graphics/C_MeshAlpha.h"
#include "graphics/C_Particle.h"
#include "graphics/C_UI.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_RigidBody.h"
#include "ship/C_CameraFollow.h"
#include "ship/C_Character_local.h"

using namespace character;

namespace
{
// Death.
constexpr float DISPLAY_FADE_SECONDS = 1.0f;         // The HUD's alpha falls to 0
constexpr float EXPLOSION_AT = 2.0f;                 // Seconds of the fade before the explosion
constexpr float WHITE_OUT_SECONDS = 9.0f;            // The overlay's alpha rises to 1
constexpr float PULL_AWAY_SECONDS = 8.0f;            // The camera pull-away phase
constexpr float PULL_AWAY_EASE = 7.9f;               // Seconds of the pull-away's ease
constexpr float SILENCE_AT = 7.0f;                   // Seconds into the pull-away every sound is cut
constexpr float RELOAD_WAIT = 2.0f;                  // Seconds after the pull-away before the reload
const Vec3 PULL_AWAY(70000.0f, 350000.0f, 70000.0f); // Units the camera ends above and beside
constexpr const char* EXPLOSION_OBJECT = "CharacterExplode";
constexpr const char* EXPLOSION_EVENT = "CharacterExplosion";

// Fly-out.
constexpr float CROSSHAIR_FADE_SECONDS = 1.0f; // Whatever victoryHangTime is
constexpr float THRUST_SECONDS = 2.0f;         // Plain thrust of the fly-away, then the push
constexpr float PUSH_GROWTH_MAX = 2.0f;        // Largest per-frame growth of the push
constexpr float WHITE_OUT_AT = 4.0f;           // Seconds of fly-away before the white-out
constexpr float FADE_SOUNDS_AT = 0.3f;         // Seconds of white-out before the engine fades
constexpr float SWITCH_AT = 1.0f;              // Seconds of white-out before the switch

constexpr const char* BOUNDARY_OBJECT = "Boundary";
constexpr const char* ENGINE_LOOP_OBJECT = "CharacterEngineLoop";
constexpr const char* IDLE_ENGINE_OBJECT = "IdleEngine";
constexpr const char* ENGINE_FLAMES[] = {"Character_Model_Thruster", "Character_Model_Thruster_S1",
                                         "Character_Model_Thruster_S2"};

void LockInput()
{
    if (InputManager* input = InputManager::Instance()) input->inputLocked = true;
}

AudioManager* Audio() { return AudioManager::Instance(); }

void SetUiAlpha(int object, float alpha)
{
    if (C_UI* ui = ComponentOf<C_UI>(object)) ui->alpha = alpha;
}

void SetMeshAlpha(int object, float alpha)
{
    if (C_MeshAlpha* mesh = ComponentOf<C_MeshAlpha>(object)) mesh->alpha = alpha;
}

// A looping engine sound request.
void PlayLoop(C_Sound* sound, const char* event)
{
    if (!sound) return;
    sound->audioName = event;
    sound->loop = true;
    sound->play = true;
}

bool InLevelList(const std::string& level)
{
    return std::find(LevelList.begin(), LevelList.end(), level) != LevelList.end();
}
} // namespace

// [SECTION] Endings

void ShipEndings::StartVictoryFlyOut(const ShipEndingObjects& ship, float force)
{
    flyOutRequested = true;
    SetActive(ship.findObject(BOUNDARY_OBJECT), false);
    flyOutForce = force;
    LockInput();
}

void ShipEndings::StartDeathSequence(const ShipEndingObjects& ship, ShipSequenceClocks& clocks)
{
    // A death may come during the arrival or after an earlier death in the same run: every
    // clock the sequence reads starts again from 0.
    deathFadeTime = 0.0f;
    clocks = ShipSequenceClocks();
    explosionStarted = false;
    deathExploding = false;
    flyingAway = false;
    deathFading = true;
    SetActive(ship.findObject(BOUNDARY_OBJECT), false);
    for (const char* name : ENGINE_FLAMES)
    {
        if (C_Particle* flame = ComponentOf<C_Particle>(ship.findObject(name))) flame->bSpawning = false;
    }
    for (const int shell : ship.shells) SetMeshAlpha(shell, 0.0f);
    LockInput();
}

// [SECTION] Death sequence

void ShipEndings::UpdateDeath(const ShipEndingObjects& ship, ShipSequenceClocks& clocks, bool& controlEnabled, float dt)
{
    if (deathFading) FadeDeathDisplay(ship, controlEnabled, dt);
    if (deathExploding) UpdateExplosion(ship, clocks, dt);
}

void ShipEndings::FadeDeathDisplay(const ShipEndingObjects& ship, bool& controlEnabled, float dt)
{
    deathFadeTime += dt;
    if (deathFadeTime < EXPLOSION_AT)
    {
        const float a = EaseValue(EaseType::QuadIn, 1.0f, 0.0f, deathFadeTime, DISPLAY_FADE_SECONDS);
        for (const int object : ship.fadedHud) SetMeshAlpha(object, a);
        SetUiAlpha(ship.crosshair, a);
        return;
    }
    deathExploding = true;
    deathFading = false;
    controlEnabled = false;
}

void ShipEndings::UpdateExplosion(const ShipEndingObjects& ship, ShipSequenceClocks& clocks, float dt)
{
    if (!explosionStarted) StartExplosion(ship);
    clocks.whiteFadeTime += dt;
    SetActive(ship.whiteScreen, true);
    SetUiAlpha(ship.whiteScreen, std::clamp(clocks.whiteFadeTime / WHITE_OUT_SECONDS, 0.0f, 1.0f));
    clocks.sequenceTime += dt;
    if (clocks.sequenceTime < PULL_AWAY_SECONDS)
    {
        if (C_CameraFollow* follow = ComponentOf<C_CameraFollow>(ship.camera))
            follow->currentPositionOffset =
                EaseVec3(EaseType::QuadIn, follow->positionOffset1, follow->positionOffset1 + PULL_AWAY,
                         clocks.sequenceTime, PULL_AWAY_EASE);
        if (clocks.sequenceTime > SILENCE_AT)
        {
            if (AudioManager* audio = Audio()) audio->StopAllSounds(true);
        }
        return;
    }
    clocks.phaseTime += dt;
    if (clocks.phaseTime < RELOAD_WAIT) return;
    if (RunState* run = RunState::Instance()) run->RequestReload();
}

void ShipEndings::StartExplosion(const ShipEndingObjects& ship)
{
    explosionStarted = true;
    // Without the explosion's sound object the explosion is silent; the rest still runs.
    if (C_Sound* sound = ComponentOf<C_Sound>(ship.findObject(EXPLOSION_OBJECT)))
    {
        if (AudioManager* audio = Audio()) audio->StopAllSfx();
        sound->Stop();
        sound->forceOnce = true;
        sound->Play(EXPLOSION_EVENT);
    }
    if (C_Destroy* burst = ComponentOf<C_Destroy>(ship.ship)) burst->Play();
}

// [SECTION] Fly-out

bool ShipEndings::UpdateLeaving(const ShipEndingObjects& ship, const ShipSequenceClocks& clocks, bool& controlEnabled,
                                float moveSpeed, float dt)
{
    if (leavingTime == 0.0f)
    {
        if (AudioManager* audio = Audio()) audio->StopAllSfx();
    }
    leavingTime += dt;
    const LevelManager* levels = LevelManager::Instance();
    const float hangTime = levels ? levels->attributes.victoryHangTime : 0.0f;
    if (leavingTime < hangTime)
    {
        const float phase = clocks.phaseTime;
        SetMenuModelFraction(1.0f - phase * phase * phase);
        SetUiAlpha(ship.crosshair, EaseValue(EaseType::QuadIn, 1.0f, 0.0f, leavingTime, CROSSHAIR_FADE_SECONDS));
        PlayLoop(ComponentOf<C_Sound>(ship.ship), "FastFly");
        if (C_RigidBody* body = ComponentOf<C_RigidBody>(ship.ship)) body->AddForceForward(moveSpeed);
        return true;
    }
    SetMenuModelFraction(1.0f);
    flyingAway = true;
    SetActive(ship.findObject(BOUNDARY_OBJECT), false);
    controlEnabled = false;
    flyOutRequested = false;
    if (C_Collider* collider = ComponentOf<C_Collider>(ship.ship)) collider->disabled = true;
    return false;
}

void ShipEndings::UpdateFlyAway(const ShipEndingObjects& ship, ShipSequenceClocks& clocks, float moveSpeed, float dt)
{
    clocks.sequenceTime += dt;
    C_RigidBody* body = ComponentOf<C_RigidBody>(ship.ship);
    if (clocks.sequenceTime < THRUST_SECONDS)
    {
        if (body) body->AddForceForward(moveSpeed);
        PlayLoop(NamedComponent<C_Sound>(ENGINE_LOOP_OBJECT), "BoostRepeat");
        return;
    }
    // The push grows every frame, not every second.
    flyOutForce += EaseValue(EaseType::Linear, 0.0f, PUSH_GROWTH_MAX, clocks.phaseTime, 1.0f);
    if (body) body->AddForceForward(flyOutForce);
    if (!engineCut) CutEngine(ship);
    clocks.phaseTime += dt;
    if (clocks.sequenceTime <= WHITE_OUT_AT) return;
    clocks.whiteFadeTime += dt;
    SetActive(ship.whiteScreen, true);
    SetUiAlpha(ship.whiteScreen, std::clamp(clocks.whiteFadeTime, 0.0f, 1.0f));
    if (AudioManager* audio = Audio()) audio->StopAllSounds(true);
    if (clocks.whiteFadeTime > FADE_SOUNDS_AT)
    {
        if (C_Sound* sound = ComponentOf<C_Sound>(ship.ship)) sound->FadeOut();
        if (C_Sound* loop = NamedComponent<C_Sound>(ENGINE_LOOP_OBJECT)) loop->FadeOut();
    }
    if (clocks.whiteFadeTime > SWITCH_AT) EndFlyOut(clocks);
}

void ShipEndings::CutEngine(const ShipEndingObjects& ship)
{
    engineCut = true;
    C_Sound* own = ComponentOf<C_Sound>(ship.ship);
    for (C_Sound* sound :
         {own, NamedComponent<C_Sound>(IDLE_ENGINE_OBJECT), NamedComponent<C_Sound>(ENGINE_LOOP_OBJECT)})
    {
        if (sound) sound->Stop();
    }
    if (!own) return;
    // The mission is over by now; the ship's own sound plays on regardless.
    own->forceOnce = true;
    PlayLoop(own, "Boost");
}

void ShipEndings::EndFlyOut(ShipSequenceClocks& clocks)
{
    flyingAway = false;
    clocks = ShipSequenceClocks();
    leavingTime = 0.0f;
    engineCut = false;
    if (InputManager* input = InputManager::Instance()) input->inputLocked = false;
    RunState* run = RunState::Instance();
    if (!run) return;
    run->nextLevel = NextLevel(run->levelFile, run->nextLevel);
    run->SwitchTo(run->nextLevel);
    if (LevelManager* levels = LevelManager::Instance()) levels->LayerList.clear();
    if (EditorGui* gui = EditorGui::Instance()) gui->addedLayers.clear();
}

std::string ShipEndings::NextLevel(const std::string& current, const std::string& chosen)
{
    const auto found = std::find(LevelList.begin(), LevelList.end(), current);
    if (found != LevelList.end()) return found + 1 != LevelList.end() ? *(found + 1) : MAIN_MENU_LEVEL;
    if (current != MAIN_MENU_LEVEL) return MAIN_MENU_LEVEL;
    // The menu's choice becomes a file path: only the main menu or a campaign level will do.
    if (chosen == MAIN_MENU_LEVEL || InLevelList(chosen)) return chosen;
    Console::Warning("Character : \"" + chosen + "\" is not in the level list, going to " + MAIN_MENU_LEVEL);
    return MAIN_MENU_LEVEL;
}
