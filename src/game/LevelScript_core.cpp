// The Core level: the power-up column, and the ending once the ship reaches the final boss's
// black hole, which hands over to the Race level.
#include <memory>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/ActionRegistry.h"
#include "core/InputManager.h"
#include "enemies/BlackHoleView.h"
#include "game/LevelScript.h"
#include "game/LevelScript_local.h"

namespace level_script
{
namespace
{
// A column that has run out under one task stays faded out under the other, as the clock is not
// reset.
constexpr const char* COLUMN_TASKS[2] = {"AFTER_WEAPONUNLOCK", "Start"}; // One clock for both
constexpr const char* ENGINE_SOUND_OBJECTS[2] = {"CharacterEngineLoop", "IdleEngine"};
constexpr const char* ENDING_SOUND_OBJECT = "Caldrune";
constexpr const char* ENDING_MUSIC_ACTION = "ChangeToBossEndMusic";
constexpr float BLACK_FADE = 0.5f;
constexpr float MUSIC_FROM = 2.8f;
constexpr float PORTAL_FROM = 3.0f;
constexpr float TITLE_FADE = 0.5f;
constexpr float WHITE_FROM = 8.0f;
constexpr float WHITE_FADE = 2.5f;
constexpr float HAND_OVER = 12.0f;
constexpr const char* NEXT_LEVEL = "Level_Race.json";

struct CoreState
{
    // Set by HandOver so that the level switch is asked for once.
    bool done = false;
    float columnClock = 0.0f;
    float endingClock = 0.0f;
    float portalClock = 0.0f;
    float blackClock = 0.0f;
    float titleClock = 0.0f;
    float whiteClock = 0.0f;
    Overlays overlays;
};

bool IsActive(int object)
{
    ObjectManager* om = ObjectManager::Instance();
    const GameObject* o = om ? om->GetObject(object) : nullptr;
    return o && o->active;
}

// The ending music once the boss's music has made way, through the sound's gates.
void StartEndingMusic()
{
    C_Sound* sound = NamedComponent<C_Sound>(ENDING_SOUND_OBJECT);
    // Called every frame from 2.8 s on; this test keeps the music from being started again while
    // it plays.
    if (!sound || sound->IsPlaying()) return;
    if (const ActionRegistry* actions = ActionRegistry::Instance()) actions->Invoke(ENDING_MUSIC_ACTION);
    sound->forceOnce = true;
    sound->playedOnce = false;
    sound->play = true;
}

void HandOver(CoreState& state)
{
    state.done = true;
    if (InputManager* input = InputManager::Instance()) input->inputLocked = false;
    // Ends the sequence: RunCore calls StepEnding only while this flag is up.
    ClearBlackHoleReached();
    ScriptSwitchToLevel(NEXT_LEVEL);
}

void StepEnding(CoreState& state, float step)
{
    state.endingClock += step;
    const float t = state.endingClock;
    AudioManager* audio = AudioManager::Instance();
    // With a time scale of 0 the clock stays at 0 and the ending waits.
    if (t > 0.0f)
    {
        for (const char* name : ENGINE_SOUND_OBJECTS)
        {
            // Repeated each frame so that an engine loop started meanwhile is stopped too.
            if (C_Sound* sound = NamedComponent<C_Sound>(name)) sound->Stop();
        }
        SetBackdropFraction(0.0f);
        FadeIn(state.overlays.black, state.blackClock, step, BLACK_FADE);
    }
    if (t > MUSIC_FROM) StartEndingMusic();
    // The portal's clock starts at 3 s, so the hand-over at 12 s comes before its 14 s limit.
    // Until 3 s the else branch sets frame 14 on the still hidden overlay.
    if (t > PORTAL_FROM && state.portalClock < PORTAL_OPEN_SECONDS)
    {
        // The overlay is inactive only until OpenPortal's first call, so the sounds are stopped
        // once. This has to stay above OpenPortal, which activates it.
        if (!IsActive(state.overlays.portal) && audio) audio->StopAllSounds(false);
        OpenPortal(state.overlays.portal, state.portalClock, step);
    }
    else SetPortalFrame(state.overlays.portal, PORTAL_LAST_FRAME);
    if (t > PORTAL_FROM)
    {
        if (audio) audio->noNewSounds = true;
        FadeIn(state.overlays.title, state.titleClock, step, TITLE_FADE);
    }
    // The white is full at about 10.5 s, 1.5 s before the hand-over.
    if (t > WHITE_FROM) FadeIn(state.overlays.white, state.whiteClock, step, WHITE_FADE);
    if (t > HAND_OVER && !state.done) HandOver(state);
}

void RunCore(CoreState& state, float dt)
{
    const float step = Scaled(dt);
    const std::string task = CurrentTaskName();
    if (task == COLUMN_TASKS[0] || task == COLUMN_TASKS[1]) StepPowerUpColumn(state.columnClock, step);
    if (BlackHoleReached()) StepEnding(state, step);
}
} // namespace

std::function<void(float)> SetUpCore()
{
    // The flag lives outside the script's state; one left up from an earlier run would start the
    // ending at once.
    ClearBlackHoleReached();
    auto state = std::make_shared<CoreState>();
    state->overlays = MakeOverlays();
    return [state](float dt) { RunCore(*state, dt); };
}
} // namespace level_script
