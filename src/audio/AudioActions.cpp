/*
 * Turns named actions into music changes, race sounds and layer switches. The bodies look up a
 * C_Sound by its object's name and mostly set flags on it (play, a stop on a boundary, a delayed
 * fade-out), or write requests into the AudioManager's layerStates, which its Update carries out
 * later; Stop, FadeOut, Play and SetParameter are the direct calls. An object's index doubles as
 * its key in the AudioManager, so currentMusicKey and the reference keys are object indices.
 * RegisterAudioActions binds the bodies to their names, and two of them can also be called from
 * outside.
 */
#include "audio/AudioActions.h"

#include <initializer_list>
#include <string>

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/ActionRegistry.h"
#include "core/ObjectManager.h"

namespace
{
constexpr float MUSIC_HANDOVER_SECONDS = 1.16f; // Outgoing music waits this long before fading
constexpr int ACTION_BAR_MS = 1160;
constexpr int ENDING_BAR_MS = 1400;
constexpr int BOSS_BAR_MS = 2500;
constexpr int BOSS_END_START_MS = 2000;
constexpr float RACE_START_HANDOVER = 1.69f;
constexpr float RACE_END_HANDOVER = 1.0f;

// Gives -1 for an unknown name and also while there is no ObjectManager, so both cases read as "no
// such object".
int IndexOf(const char* name)
{
    ObjectManager* objects = ObjectManager::Instance();
    return objects ? objects->FindObjectIndex(name) : -1;
}

// The C_Sound of the first object of that name, or null.
C_Sound* SoundOf(const char* name)
{
    ObjectManager* objects = ObjectManager::Instance();
    return objects ? objects->FindComponentOf<C_Sound>(name) : nullptr;
}

// The reference is the sound's own key, so the period in milliseconds is measured against itself
// and not against another music object. Nothing stops here; the fields record a request.
void BoundaryStop(C_Sound& sound, int period)
{
    sound.stopReferenceKey = sound.owner;
    sound.stopPeriod = period;
    sound.stopOnBoundary = true;
}

// Records the fade and its delay in seconds. SwitchBaseMusic can still take it back by clearing
// delayedFadeOut.
void DelayedFadeOut(C_Sound& sound, float seconds)
{
    sound.fadeOutDelay = seconds;
    sound.delayedFadeOut = true;
}

// Leaves a request in each slot for UpdateLayerSlots, so a later request made before the slot's
// boundary replaces this one. The numbers index layerStates directly and must be valid slots.
void RequestLayers(std::initializer_list<int> layers, MusicLayerState state)
{
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    for (const int n : layers) audio->layerStates[static_cast<size_t>(n)] = state;
}

// Layers 2 to 7 fade from their next bar, while layer 8 is silenced at once through its parameter.
// Layers 1 and 9 are left as they are.
void TurnOffAllLayers()
{
    RequestLayers({2, 3, 4, 5, 6, 7}, LAYER_TURN_OFF_REQUESTED);
    const int layered = IndexOf("BackgroundMusic9Layers");
    AudioManager* audio = AudioManager::Instance();
    if (audio && layered != -1) audio->SetParameter(layered, "Layer8", 0.0f);
}

void ChangeBackgroundMusic()
{
    if (C_Sound* action = SoundOf("BackgroundMusicAction"))
    {
        // Both ways out are set on the action music: a stop on its 1160 ms bar and a fade-out
        // after 1.16 s.
        BoundaryStop(*action, ACTION_BAR_MS);
        DelayedFadeOut(*action, MUSIC_HANDOVER_SECONDS);
    }
    if (C_Sound* boss = SoundOf("BackgroundMusicBoss"))
    {
        // StartEvent turns down music on a key that is still playing, so the old event has to end
        // before the new name can start.
        boss->Stop();
        boss->audioName = "Background2";
        boss->play = true;
    }
}

// The new music's own instance stops and a fade still pending on its key is cancelled
// first, so that its restart in this frame is not faded out.
void SwitchBaseMusic(const char* incoming, const char* event, const char* outgoing, bool timed)
{
    AudioManager* audio = AudioManager::Instance();
    if (audio)
    {
        audio->actionTimerOn = timed;
        audio->actionTimer = 0.0f;
        // In the city level UpdateMusic takes this key as the layered music, so it has to follow
        // each switch of base music.
        audio->currentMusicKey = IndexOf(incoming);
    }
    if (C_Sound* sound = SoundOf(incoming))
    {
        sound->Stop();
        sound->audioName = event;
        if (audio) audio->EndFadeOut(sound->owner);
        sound->delayedFadeOut = false;
        sound->play = true;
    }
    if (C_Sound* old = SoundOf(outgoing)) DelayedFadeOut(*old, MUSIC_HANDOVER_SECONDS);
}

void ChangeToActionBackgroundMusic()
{
    // Timed: after 29 s UpdateMusic brings the loop music back through
    // ChangeToLoopBackgroundMusic.
    SwitchBaseMusic("BackgroundMusicAction", "BackgroundAction", "BackgroundMusicLoop", true);
}

void ChangeToEndBackgroundMusic()
{
    C_Sound* ending = SoundOf("BackgroundMusicEnd");
    if (!ending) return;
    // The first object in this order that is playing becomes the reference for the ending. If none
    // plays, startReferenceKey keeps the value it had.
    for (const char* name :
         {"BackgroundMusicAction", "BackgroundMusicLoop", "BackgroundMusicBoss", "BackgroundMusic9Layers"})
    {
        const C_Sound* base = SoundOf(name);
        if (!base || !base->IsPlaying()) continue;
        ending->startReferenceKey = base->owner;
        break;
    }
    ending->audioName = "BackgroundEnd";
    ending->playedOnce = false;
    ending->play = true;
    ObjectManager* objects = ObjectManager::Instance();
    C_Sound* reference = objects && ending->startReferenceKey != -1
                             ? objects->GetComponentOf<C_Sound>(ending->startReferenceKey)
                             : nullptr;
    // The music that the ending refers to is also the one asked to stop, on its own 1400 ms bar.
    if (reference) BoundaryStop(*reference, ENDING_BAR_MS);
}

void ChangeToLoseBackgroundMusic()
{
    AudioManager* audio = AudioManager::Instance();
    const int layered = IndexOf("BackgroundMusic9Layers");
    if (audio && layered != -1 && audio->IsPlaying(layered))
    {
        // The layered music plays on with only its ninth layer.
        TurnOffAllLayers();
        // TurnOffAllLayers does not touch layer 1, so it is silenced here.
        audio->SetParameter(layered, "Layer1", 0.0f);
        // Set directly and not requested: outside the dilation mode UpdateDilation turns a
        // requested layer 9 off again, but it leaves a slot in LAYER_OFF alone.
        audio->SetParameter(layered, "Layer9", 1.0f);
        return;
    }
    C_Sound* playing = nullptr;
    for (const char* name : {"BackgroundMusicAction", "BackgroundMusicLoop", "BackgroundMusicBoss"})
    {
        C_Sound* base = SoundOf(name);
        if (!base || !base->IsPlaying()) continue;
        playing = base;
        break;
    }
    C_Sound* end = SoundOf("BackgroundEnd");
    if (!playing) playing = end;
    if (playing) playing->FadeOut();
    if (!end) return;
    end->audioName = "BackgroundMusic9Layers";
    end->play = true;
    end->forceOnce = true;
}

void ChangeToBossMusic()
{
    if (C_Sound* layered = SoundOf("BackgroundMusic9Layers")) layered->FadeOut();
    if (C_Sound* boss = SoundOf("BackgroundMusicBoss"))
    {
        boss->Stop();
        boss->audioName = "BackgroundBoss";
        boss->play = true;
    }
}

void RaceRing()
{
    if (C_Sound* sfx = SoundOf("SFXObject1")) sfx->Play("PassRing");
}

void RaceStart()
{
    if (C_Sound* boss = SoundOf("BackgroundMusicBoss"))
    {
        boss->audioName = "BackgroundRace";
        boss->play = true;
    }
    // The loop music plays on for 1.69 s under the race music before its fade begins.
    if (C_Sound* loop = SoundOf("BackgroundMusicLoop")) DelayedFadeOut(*loop, RACE_START_HANDOVER);
}

void RaceEnd()
{
    if (C_Sound* ending = SoundOf("BackgroundMusicEnd")) ending->Play("BackgroundRaceEnd");
    if (C_Sound* boss = SoundOf("BackgroundMusicBoss")) DelayedFadeOut(*boss, RACE_END_HANDOVER);
}

void EnemyWaveDetected()
{
    if (C_Sound* voice = SoundOf("Sevrina")) voice->Play("VO-EnemyWaveDetected");
}
} // namespace

void ChangeToBossEndMusic()
{
    if (C_Sound* boss = SoundOf("BackgroundMusicBoss")) BoundaryStop(*boss, BOSS_BAR_MS);
    if (C_Sound* ending = SoundOf("BackgroundMusicEnd")) ending->endMusicStarted = true;
    if (C_Sound* stinger = SoundOf("BackgroundEnd"))
    {
        // The stinger's start refers to the boss music's key with a 2000 ms period, while the boss
        // music itself stops on its 2500 ms bar.
        stinger->startReferenceKey = IndexOf("BackgroundMusicBoss");
        stinger->audioName = "BackgroundBossEnd";
        stinger->startPeriod = BOSS_END_START_MS;
        stinger->startOnBoundary = true;
        stinger->play = true;
    }
}

void ChangeToLoopBackgroundMusic()
{
    // Untimed, which also clears actionTimerOn; when the timeout in UpdateMusic calls this, it
    // therefore runs once and not again each frame.
    SwitchBaseMusic("BackgroundMusicLoop", "BackgroundLoop", "BackgroundMusicAction", false);
}

void RegisterAudioActions(ActionRegistry& registry)
{
    registry.Register("ChangeBackgroundMusic", ChangeBackgroundMusic);
    registry.Register("ChangeToLoopBackgroundMusic", ChangeToLoopBackgroundMusic);
    registry.Register("ChangeToActionBackgroundMusic", ChangeToActionBackgroundMusic);
    registry.Register("ChangeToEndBackgroundMusic", ChangeToEndBackgroundMusic);
    registry.Register("ChangeToLoseBackgroundMusic", ChangeToLoseBackgroundMusic);
    registry.Register("ChangeToBossMusic", ChangeToBossMusic);
    registry.Register("ChangeToBossEndMusic", ChangeToBossEndMusic);
    registry.Register("RaceRing", RaceRing);
    registry.Register("RaceStart", RaceStart);
    registry.Register("RaceEnd", RaceEnd);
    registry.Register("EnemyWaveDetected", EnemyWaveDetected);

    // The lambdas outlive the loop, so each captures its own copy of n. For n = 2 this registers
    // "TurnOnLayer2" and "TurnOffLayer2".
    for (int n = 2; n <= 9; ++n)
    {
        registry.Register("TurnOnLayer" + std::to_string(n), [n] { RequestLayers({n}, LAYER_TURN_ON_REQUESTED); });
        registry.Register("TurnOffLayer" + std::to_string(n), [n] { RequestLayers({n}, LAYER_TURN_OFF_REQUESTED); });
    }
    registry.Register("TurnOffAllLayers", TurnOffAllLayers);
    // "CoreCell1" and "CoreCell3" are mirror images: one brings in layers 6 and 7 and drops 3 to
    // 5, the other does the reverse.
    registry.Register("CoreCell1", [] {
        RequestLayers({6, 7}, LAYER_TURN_ON_REQUESTED);
        RequestLayers({3, 4, 5}, LAYER_TURN_OFF_REQUESTED);
    });
    registry.Register("CoreCell3", [] {
        RequestLayers({6, 7}, LAYER_TURN_OFF_REQUESTED);
        RequestLayers({3, 4, 5}, LAYER_TURN_ON_REQUESTED);
    });
    // City layers share the slots of the numbered layers above; which music hears them depends on
    // layeredKey, chosen in UpdateMusic. Layer 1 can be requested by name just through these
    // actions.
    for (int n = 1; n <= 3; ++n)
    {
        registry.Register("TurnOnCityLayer" + std::to_string(n), [n] { RequestLayers({n}, LAYER_TURN_ON_REQUESTED); });
        registry.Register("TurnOffCityLayer" + std::to_string(n),
                          [n] { RequestLayers({n}, LAYER_TURN_OFF_REQUESTED); });
    }
    registry.Register("TurnOffAllCityLayers", [] { RequestLayers({1, 2, 3}, LAYER_TURN_OFF_REQUESTED); });
}
