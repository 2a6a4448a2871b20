/*
 * Plays music and effects through one event instance per integer key; a key that is an object
 * index ties the instance to that object. A start passes through StartEvent, which checks volume,
 * busy state and limits, creates the instance and files the key as music or effect, and volume
 * changes, pause and bulk stops then work on those two sets. Update moves the music timer, layers
 * and cutoff, then handles developer keys and fades before it updates the sound runtime.
 * OnLevelStart resets the per-level state, and after Shutdown starts, stops and updates return at
 * once.
 */
#include "audio/AudioManager.h"

#include <algorithm>

#include "audio/AudioActions.h"
#include "audio/C_Sound.h"
#include "app/Application.h"
#include "core/AssetName.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"
#include "platform/PlatformTypes.h"

// [SECTION] Constants
// [SECTION] Construction and banks
// [SECTION] Level lifecycle and frame
// [SECTION] Starting sounds
// [SECTION] Single keys
// [SECTION] Volumes, pause, bulk stops and fades
// [SECTION] Layered music
// [SECTION] Listener and helpers

// [SECTION] Constants

namespace
{
AudioManager* instance = nullptr;

constexpr unsigned HEADER_VERSION = 0x10702;
constexpr int SPEAKER_MODE_5_1 = 6;
constexpr int MAX_CHANNELS = 32;
constexpr int LISTENER_INDEX = 1;
constexpr int VK_L_KEY = 'L';
constexpr int VK_0_KEY = '0';
constexpr int VK_9_KEY = '9';
constexpr const char* BANK_LIST = "banks.json";
constexpr const char* EVENT_PREFIX = "event:/";

constexpr int BAR_PERIOD_MS = 1875;      // Layers 1-7 enter on these bars
constexpr int PHRASE_PERIOD_MS = 15000;  // Layer 8 enters on these phrases
constexpr int BOUNDARY_WINDOW_MS = 50;   // A boundary counts this long after it passes
constexpr float LAYER_FADE_RATE = 0.25f; // Gain per second: a layer fades out in 4 s
constexpr float CUTOFF_RATE = 0.5f;      // "CutOff" per second
constexpr float ACTION_MUSIC_SECONDS = 29.0f;
constexpr int FIRST_MUTED_LAYER = 3; // Layers 3-8 go quiet in the dilation mode
constexpr int LAST_MUTED_LAYER = 8;
constexpr int DILATION_LAYER = 9; // Enters at once
constexpr int PHRASE_LAYER = 8;   // Enters on phrases
constexpr int DILATION_BASE_LAYER = 2;
constexpr float STOPPED_MUSIC_FADE_DELAY = 1.0f; // Seconds a due delayed fade-out of stopped music waits
constexpr float DUCK_FACTOR = 0.5f;              // Share of its class volume each sound keeps under the pause screen

// LayerParameter(3) gives "Layer3". Slot 0 has no such parameter; it drives "CutOff" instead.
std::string LayerParameter(int n) { return "Layer" + std::to_string(n); }
} // namespace

// [SECTION] Construction and banks

AudioManager::AudioManager(AudioOutput output)
{
    instance = this;
    SoundSystem::Create(studioSystem, HEADER_VERSION);
    studioSystem.SetSoftwareFormat(0, SPEAKER_MODE_5_1, 0);
    if (output == AudioOutput::Offline) studioSystem.InitializeOffline(MAX_CHANNELS);
    else studioSystem.Initialize(MAX_CHANNELS, 0, 0, nullptr);
    // The bank list is read through the LevelManager, so without one at this point no banks are
    // loaded until a later reload.
    ReloadBanks();
}

AudioManager::~AudioManager()
{
    // Clears the pointer just when it is this object's, so that a manager created later stays
    // registered.
    if (instance == this) instance = nullptr;
}

AudioManager* AudioManager::Instance() { return instance; }

void AudioManager::ReloadBanks()
{
    if (shutDown) return;
    UnloadBanks();
    LoadBanks(BANK_LIST);
}

void AudioManager::UnloadBanks()
{
    for (auto& [name, bank] : banksByName)
    {
        bank.UnloadSampleData();
        bank.Unload();
    }
    banksByName.clear();
}

// The old banks go before the list is opened, so a list that can't be read leaves none loaded.
// False means an unreadable list or an entry without "Path", and banks loaded before that entry
// stay. A bank file that fails to load is reported and skipped, and the result is still true.
bool AudioManager::LoadBanks(const std::string& file)
{
    if (shutDown) return false;
    LevelManager* levels = LevelManager::Instance();
    const std::string root = LevelManager::CurrentAssetRoot();
    const std::string listPath = root + "data/sound/" + file;
    UnloadBanks();
    const std::string soundRoot = root + "sounds/";
    studioSystem.SetSoundRoot(soundRoot);
    if (!levels || !levels->OpenFile(listPath)) return false;
    const Json::Value list = levels->GetRoot();
    if (!list.isObject())
    {
        Console::Error("AUDIO: " + listPath + " does not list banks");
        return false;
    }
    JsonReadScope scope(listPath);
    for (const std::string& name : list.getMemberNames())
    {
        std::string path;
        if (!ReadString(list[name], "Path", path))
        {
            Console::Error("AUDIO: bank '" + name + "' in " + listPath + " has no \"Path\"");
            return false;
        }
        // Bank paths stay inside the sounds folder; a refused one reads as a missing file.
        Bank bank;
        const SoundResult result = IsAssetNameValid(path, ".json", AssetNameKind::SubPath)
                                       ? studioSystem.LoadBankFile(soundRoot + path, 0, bank)
                                       : SoundResult::NotFound;
        if (result == SoundResult::Ok) banksByName[name] = bank;
        else if (result == SoundResult::BadFile) Console::Error("AUDIO: bank '" + path + "' is not a valid bank");
        else Console::Error("AUDIO: bank '" + path + "' not found");
    }
    return true;
}

// Can be called twice; the second call does nothing. The flag is set last, and with the maps empty
// the getters then answer as for an unknown key: stopped, volume 0, position 0.
void AudioManager::Shutdown()
{
    if (shutDown) return;
    // Instances and banks go while the runtime still exists; then the runtime closes.
    for (auto& [key, eventInstance] : instances)
    {
        eventInstance.Stop(StopMode::Immediate);
        eventInstance.Release();
    }
    for (auto& [key, description] : descriptions) description.UnloadSampleData();
    UnloadBanks();
    studioSystem.StopCommandCapture();
    studioSystem.UnloadAll();
    studioSystem.Release();
    instances.clear();
    descriptions.clear();
    musicKeys.clear();
    sfxKeys.clear();
    fadeOutKeys.clear();
    fadeInKeys.clear();
    shutDown = true;
}

// [SECTION] Level lifecycle and frame

void AudioManager::StopAndReleaseAll()
{
    if (shutDown) return;
    // StopAndRelease leaves the key sets alone, which is what allows it to be called while
    // iterating over them. The keys stay listed until OnLevelStart clears them.
    for (const int key : musicKeys)
    {
        StopAndRelease(key);
        studioSystem.Update();
    }
    for (const int key : sfxKeys)
    {
        StopAndRelease(key);
        studioSystem.Update();
    }
    // Fades keyed by object index would otherwise reach the next level's objects.
    fadeOutKeys.clear();
    fadeInKeys.clear();
}

void AudioManager::OnLevelStart()
{
    if (shutDown) return;
    sfxKeys.clear();
    musicKeys.clear();
    noNewSounds = false;
    muteVoices = false;
    // Slots are reset by request, so UpdateLayerSlots also sends the zero to the music. A layer
    // with gain 0 reaches LAYER_OFF in the pass where its boundary comes; layer 1 starts at gain 1
    // and needs 4 s of fading.
    layerStates.fill(LAYER_TURN_OFF_REQUESTED);
    layerGains.fill(0.0f);
    layerGains[1] = 1.0f;
    layerFading.fill(false);
    currentMusicKey = FindObjectIndex("BackgroundMusicLoop");
    actionTimerOn = false;
    actionTimer = 0.0f;
    dilationMode = false;
}

// Music and fades come before the runtime update so that their changes go out in the same frame.
// The window timers are tested before dt is added, so a counter is cleared in the frame after its
// window has run out.
void AudioManager::Update(float dt)
{
    if (shutDown) return;
    UpdateMusic(dt);
    UpdateDeveloperKeys();
    if (!fadeOutKeys.empty()) FadeOutStep();
    if (!fadeInKeys.empty()) FadeInStep();
    studioSystem.Update();
    if (burstTimer > EXPLOSION_WINDOW)
    {
        burstCount = 0;
        burstTimer = 0.0f;
    }
    // The three counters share one window that runs on regardless of when sounds start.
    if (limitTimer > LIMIT_WINDOW)
    {
        suicideCount = 0;
        rayCount = 0;
        vanguardCount = 0;
        limitTimer = 0.0f;
    }
    burstTimer += dt;
    limitTimer += dt;
}

void AudioManager::UpdateDeveloperKeys()
{
    const InputManager* input = InputManager::Instance();
    if (!input) return;
    // Ctrl+L reloads the banks once per key press, unlike the volume keys below.
    if (input->IsDown(VK_CONTROL) && input->IsPressed(VK_L_KEY)) ReloadBanks();
    // A held key repeats every frame.
    if (input->IsDown(VK_OEM_PLUS)) ChangeMusicVolume(VOLUME_KEY_STEP);
    if (input->IsDown(VK_OEM_MINUS)) ChangeMusicVolume(-VOLUME_KEY_STEP);
    if (input->IsDown(VK_0_KEY)) ChangeSfxVolume(VOLUME_KEY_STEP);
    if (input->IsDown(VK_9_KEY)) ChangeSfxVolume(-VOLUME_KEY_STEP);
}

// [SECTION] Starting sounds

void AudioManager::CreateEmptyInstance(int key)
{
    if (shutDown) return;
    // Gives the key an instance without starting it or filing it as music or effect, so volume
    // changes and pause don't reach it.
    LookUpEvent("Empty", key);
}

// Replaces whatever the key held. On failure the key is left with neither instance nor
// description, so callers must check the result before using instances[key].
bool AudioManager::LookUpEvent(const std::string& name, int key)
{
    auto found = instances.find(key);
    if (found != instances.end())
    {
        found->second.Release();
        instances.erase(found);
    }
    descriptions.erase(key);
    EventDescription description;
    // The name gets its prefix here: "PassRing" is looked up as "event:/PassRing".
    if (studioSystem.GetEvent(EVENT_PREFIX + name, description) != SoundResult::Ok)
    {
        // Looping sounds ask every frame: one line per name is enough.
        Console::Once("audio event " + name, "AUDIO: event '" + name + "' not found");
        return false;
    }
    EventInstance created;
    description.CreateInstance(created);
    descriptions[key] = description;
    instances[key] = created;
    return true;
}

// Without a transform the sound starts at StartPlacement's default position and directions. This
// is the one kind of start that can replace a sound still playing on its key, and then just with
// restart set.
void AudioManager::PlaySfx3D(const std::string& name, const int& key, const C_Transform* transform, bool restart)
{
    StartPlacement place;
    if (transform)
    {
        place.position = transform->position;
        place.forward = transform->axisZ;
        place.up = transform->axisY;
    }
    StartEvent(StartKind::Sfx3D, name, key, place, restart);
}

// Takes a bare position, so the directions stay at their defaults. These starts are the ones that
// muteVoices silences.
void AudioManager::PlaySfxAt(const std::string& name, const int& key, const Vec3& position)
{
    StartPlacement place;
    place.position = position;
    StartEvent(StartKind::SfxAt, name, key, place, false);
}

void AudioManager::PlayMusic(const std::string& name, const int& key)
{
    StartEvent(StartKind::Music, name, key, StartPlacement{}, false);
}

// The checks that can refuse cheaply come before LookUpEvent, because that call discards the key's
// current instance. PassesLimits comes after it, so a start refused there has already replaced the
// old instance.
void AudioManager::StartEvent(StartKind kind, const std::string& name, int key, const StartPlacement& place,
                              bool restart)
{
    if (shutDown || noNewSounds || name.empty()) return;
    const bool music = kind == StartKind::Music;
    const float classVolume = music ? musicVolume : sfxVolume;
    // A class turned down to zero starts nothing; raising the volume later does not bring back a
    // sound refused here.
    if (classVolume <= 0.0f) return;
    if (kind == StartKind::SfxAt && muteVoices) return;
    const PlaybackState state = GetPlaybackState(key);
    // Stopping does not count as busy, so a key can start again while its last sound is still
    // ending.
    const bool busy = state == PlaybackState::Playing || state == PlaybackState::Starting;
    if (busy && !(kind == StartKind::Sfx3D && restart)) return;
    if (!LookUpEvent(name, key)) return;
    EventInstance& eventInstance = instances[key];
    eventInstance.SetProperty(EventProperty::MaximumDistance, MAX_DISTANCE);
    if (!music)
    {
        // The distance passed to PassesLimits is in sound units, not world units.
        const Vec3 relative = (place.position - listenerPosition) / WORLD_PER_SOUND_UNIT;
        // A refused start keeps its new instance, not started.
        if (!PassesLimits(name, Length(relative))) return;
        eventInstance.Set3DAttributes(Sound3DAttributes{relative, Vec3(), place.forward, place.up});
    }
    else
    {
        eventInstance.SetProperty(EventProperty::MinimumDistance, 0.0f);
    }
    // A key waiting to fade in starts silent, and FadeInStep raises it from there.
    eventInstance.SetVolume(fadeInKeys.count(key) ? 0.0f : classVolume);
    eventInstance.Start();
    // An effect gets its cutoff once, at its start, with no ramp. Music gets it from
    // SendCutoffToMusic in every Update.
    if (!music) eventInstance.SetParameterValue("CutOff", dilationMode ? DILATION_CUTOFF : 0.0f);
    studioSystem.Update();
    // A key belongs to one class at a time, so a volume change or pause reaches it once and at the
    // right level. It stays listed after its sound has ended.
    if (music)
    {
        sfxKeys.erase(key);
        musicKeys.insert(key);
    }
    else
    {
        musicKeys.erase(key);
        sfxKeys.insert(key);
    }
}

// Pairs each word with the member that counts its starts, so PassesLimits and LimitedStarts can
// share one loop over the table.
const AudioManager::LimitedWord AudioManager::LIMITED_WORDS[3] = {
    {"Suicide", &AudioManager::suicideCount},
    {"Ray", &AudioManager::rayCount},
    {"Vanguard", &AudioManager::vanguardCount},
};

// A word matches anywhere in the event name, with case respected. A name with none of the words
// passes at any distance, and one with several must pass each of them.
bool AudioManager::PassesLimits(const std::string& name, float scaledDistance)
{
    for (const LimitedWord& limit : LIMITED_WORDS)
    {
        if (name.find(limit.word) == std::string::npos) continue;
        // Tested before the count, so a start that is too far away uses up none of the allowance.
        if (scaledDistance > LIMIT_DISTANCE) return false;
        // The counter grows also for the start it then refuses.
        if (++(this->*limit.counter) > LIMIT_COUNT) return false;
    }
    return true;
}

// Expects the exact word from the table, not an event name; anything else gives 0.
int AudioManager::LimitedStarts(const std::string& word) const
{
    for (const LimitedWord& limit : LIMITED_WORDS)
        if (word == limit.word) return this->*limit.counter;
    return 0;
}

// [SECTION] Single keys

PlaybackState AudioManager::GetPlaybackState(const int& key) const
{
    // A key without an instance reads as stopped, which lets StartEvent treat a new key like a
    // finished one.
    PlaybackState state = PlaybackState::Stopped;
    const auto found = instances.find(key);
    if (found != instances.end()) found->second.GetPlaybackState(state);
    return state;
}

// Differs from the busy test in StartEvent: a sound that is ending counts as playing here, and one
// that is still starting does not.
bool AudioManager::IsPlaying(const int& key) const
{
    const PlaybackState state = GetPlaybackState(key);
    return state == PlaybackState::Playing || state == PlaybackState::Stopping;
}

// A missing instance also gives 0, so a caller that must tell it from a real start needs
// FindTimelinePosition.
int AudioManager::GetTimelinePosition(const int& key) const { return FindTimelinePosition(key).value_or(0); }

std::optional<int> AudioManager::FindTimelinePosition(const int& key) const
{
    const auto found = instances.find(key);
    int position = 0;
    if (found == instances.end() || found->second.GetTimelinePosition(position) != SoundResult::Ok) return std::nullopt;
    return position;
}

// A missing instance reads as volume 0, and FadeOutStep relies on that to drop its key.
float AudioManager::GetVolume(const int& key) const
{
    float volume = 0.0f;
    const auto found = instances.find(key);
    if (found != instances.end()) found->second.GetVolume(volume);
    return volume;
}

void AudioManager::SetParameter(const int& key, const std::string& parameter, float value)
{
    if (shutDown) return;
    const auto found = instances.find(key);
    if (found != instances.end()) found->second.SetParameterValue(parameter, value);
}

// Cuts the sound without a fade and removes the instance, but leaves the description, the class
// sets and the fade sets to the caller.
void AudioManager::StopAndRelease(int key)
{
    const auto found = instances.find(key);
    if (found == instances.end()) return;
    found->second.Stop(StopMode::Immediate);
    found->second.Release();
    instances.erase(found); // A released handle is never reached again
}

void AudioManager::StopSound(const int& key)
{
    if (shutDown) return;
    StopAndRelease(key);
    studioSystem.Update();
}

// Like StopSound but without the runtime update, which is left to the next call that makes one, at
// the latest the next Update.
void AudioManager::StopSoundDeferred(const int& key)
{
    if (shutDown) return;
    StopAndRelease(key);
}

// Forgets the key everywhere, fades included, so that an object given the same index later
// inherits nothing.
void AudioManager::ReleaseKey(const int& key)
{
    if (shutDown) return;
    StopSound(key);
    instances.erase(key);
    descriptions.erase(key);
    musicKeys.erase(key);
    sfxKeys.erase(key);
    fadeOutKeys.erase(key);
    fadeInKeys.erase(key);
}

// Acts just on a key that is fading out; a sound playing normally goes on. The instance is cut as
// well, so a new start on the key is not refused as busy.
void AudioManager::EndFadeOut(const int& key)
{
    if (shutDown || !fadeOutKeys.count(key)) return;
    StopAndRelease(key);
    studioSystem.Update();
    fadeOutKeys.erase(key);
}

// [SECTION] Volumes, pause, bulk stops and fades

void AudioManager::SetClassVolume(const std::set<int>& keys, float volume)
{
    for (const int key : keys)
    {
        const auto found = instances.find(key);
        if (found != instances.end()) found->second.SetVolume(volume);
    }
}

void AudioManager::ChangeSfxVolume(float delta)
{
    if (shutDown) return;
    // Sounds already playing follow at once. A key in the middle of a fade-out is set too, and its
    // fade goes on from the new volume.
    sfxVolume = std::clamp(sfxVolume + delta, 0.0f, 1.0f);
    SetClassVolume(sfxKeys, sfxVolume);
    studioSystem.Update();
}

void AudioManager::ChangeMusicVolume(float delta)
{
    if (shutDown) return;
    musicVolume = std::clamp(musicVolume + delta, 0.0f, 1.0f);
    SetClassVolume(musicKeys, musicVolume);
    studioSystem.Update();
}

void AudioManager::SetPausedAll(bool paused)
{
    if (shutDown) return;
    for (const std::set<int>* keys : {&sfxKeys, &musicKeys})
    {
        for (const int key : *keys)
        {
            const auto found = instances.find(key);
            if (found != instances.end()) found->second.SetPaused(paused);
        }
    }
    studioSystem.Update();
}

// Lowers the instances but not sfxVolume or musicVolume, so RestoreVolumes can set them back
// exactly. With sfxVolume at 0.8 the effects play at 0.4. A sound started meanwhile begins at its
// full class volume.
void AudioManager::DuckVolumes()
{
    if (shutDown) return;
    SetClassVolume(sfxKeys, std::clamp(sfxVolume * DUCK_FACTOR, 0.0f, 1.0f));
    SetClassVolume(musicKeys, std::clamp(musicVolume * DUCK_FACTOR, 0.0f, 1.0f));
    studioSystem.Update();
}

void AudioManager::RestoreVolumes()
{
    if (shutDown) return;
    SetClassVolume(sfxKeys, sfxVolume);
    SetClassVolume(musicKeys, musicVolume);
    studioSystem.Update();
}

// Music is handed to FadeOutStep and fades over the coming frames, while effects are cut at once,
// apart from those of the object "Caldrune". Clearing the play flags is left to the caller's
// choice.
void AudioManager::StopAllSounds(bool clearPlayFlags)
{
    if (shutDown) return;
    ObjectManager* objects = ObjectManager::Instance();
    for (const int key : musicKeys)
    {
        // The ending stinger plays through level ends.
        if (KeyObjectIsNamed(key, "BackgroundEnd")) continue;
        fadeOutKeys.insert(key);
        C_Sound* sound = objects && key >= 0 ? objects->GetComponentOf<C_Sound>(key) : nullptr;
        if (!sound) continue;
        sound->fadeOutDelay = STOPPED_MUSIC_FADE_DELAY;
        if (clearPlayFlags) sound->play = false;
    }
    for (const int key : sfxKeys)
    {
        if (key > 0 && KeyObjectIsNamed(key, "Caldrune")) continue;
        StopAndRelease(key);
        studioSystem.Update();
    }
}

void AudioManager::StopAllSfx()
{
    if (shutDown) return;
    for (const int key : sfxKeys)
    {
        StopAndRelease(key);
        studioSystem.Update();
    }
}

void AudioManager::FadeOutStep()
{
    if (shutDown) return;
    // Works on a copy because keys are erased from fadeOutKeys during the loop.
    const std::set<int> keys = fadeOutKeys;
    for (const int key : keys)
    {
        const float volume = GetVolume(key);
        // The step is per call, not per second. A volume above 0 also proves that the instance
        // exists, so instances[key] can't create an empty one here.
        if (volume > 0.0f)
        {
            instances[key].SetVolume(volume - FADE_STEP);
            continue;
        }
        StopAndRelease(key);
        fadeOutKeys.erase(key);
        if (fadeOutKeys.empty()) break;
    }
    studioSystem.Update();
}

void AudioManager::FadeInStep()
{
    if (shutDown) return;
    const std::set<int> keys = fadeInKeys;
    for (const int key : keys)
    {
        // An effect rises to the effects volume: with the music turned down, the ship's
        // loops that start during the opening fade would otherwise stay silent.
        const float target = sfxKeys.count(key) ? sfxVolume : musicVolume;
        const float volume = GetVolume(key);
        const auto found = instances.find(key);
        // A key with no instance yet reads 0, so it waits in the set until its sound starts.
        if (volume < target)
        {
            if (found != instances.end()) found->second.SetVolume(volume + FADE_STEP);
            continue;
        }
        // The last step may overshoot the target, so the volume is set to it exactly before the
        // key leaves the set.
        if (found != instances.end()) found->second.SetVolume(target);
        fadeInKeys.erase(key);
    }
    studioSystem.Update();
}

// [SECTION] Layered music

void AudioManager::UpdateMusic(float dt)
{
    if (actionTimerOn)
    {
        actionTimer += dt;
        // The call clears actionTimerOn through SwitchBaseMusic, so the timeout fires once.
        if (actionTimer > ACTION_MUSIC_SECONDS) ChangeToLoopBackgroundMusic();
    }
    const Application* app = Application::Instance();
    const bool city = app && app->levelFile == "Level_City.json";
    // In the city level the base music is itself the layered one; elsewhere it is a separate
    // object, and -1 means the level has none, so the layer slots stand still.
    layeredKey = city ? currentMusicKey : FindObjectIndex("BackgroundMusic9Layers");
    if (layeredKey != -1) UpdateLayerSlots(dt);
    // Slot 0 is a ramp and not a layer: its request stands until cutoff reaches the end of its
    // range, and then the slot becomes LAYER_OFF or LAYER_ON. UpdateDilation runs afterwards and
    // moves the same cutoff.
    if (layeredKey != -1 && cutoffRampActive)
    {
        const float step = dt * CUTOFF_RATE;
        if (layerStates[0] == LAYER_TURN_OFF_REQUESTED)
        {
            cutoff -= step;
            if (cutoff < 0.0f)
            {
                cutoff = 0.0f;
                cutoffRampActive = false;
                layerStates[0] = LAYER_OFF;
            }
        }
        else
        {
            cutoff += step;
            if (cutoff > DILATION_CUTOFF)
            {
                cutoff = DILATION_CUTOFF;
                cutoffRampActive = false;
                layerStates[0] = LAYER_ON;
            }
        }
        SetParameter(layeredKey, "CutOff", cutoff);
    }
    UpdateDilation(dt);
}

// Requests wait for a boundary: at t = 3760 ms, 3760 % 1875 is 10, inside the 50 ms window, so
// layers 1 to 7 may change. A frame that lands at 3805 gives 55 and leaves the request for the
// next bar. With no instance t is 0, which counts as a boundary.
void AudioManager::UpdateLayerSlots(float dt)
{
    const int t = GetTimelinePosition(layeredKey);
    for (int n = 0; n < LAYER_COUNT; ++n)
    {
        const MusicLayerState state = layerStates[n];
        const bool requested = state == LAYER_TURN_ON_REQUESTED || state == LAYER_TURN_OFF_REQUESTED;
        if (n == 0)
        {
            // Slot 0 needs no bar; UpdateMusic runs its ramp right after this loop.
            if (requested) cutoffRampActive = true;
            continue;
        }
        // Layers enter and leave on the music's own bars so that they stay in time.
        const bool boundary = n == DILATION_LAYER ? true
                              : n == PHRASE_LAYER ? t % PHRASE_PERIOD_MS < BOUNDARY_WINDOW_MS
                                                  : t % BAR_PERIOD_MS < BOUNDARY_WINDOW_MS;
        // The flag carries the fade on after the short window has closed, since the fade itself
        // lasts up to 4 s.
        if (state == LAYER_TURN_OFF_REQUESTED && boundary) layerFading[n] = true;
        // A layer enters at full gain in one step; just the way out is gradual.
        if (state == LAYER_TURN_ON_REQUESTED && boundary)
        {
            SetParameter(layeredKey, LayerParameter(n), 1.0f);
            layerGains[n] = 1.0f;
            layerStates[n] = LAYER_ON;
        }
        if (!layerFading[n]) continue;
        // At 16 ms per frame the gain falls by 0.004, so a full layer takes 250 frames.
        layerGains[n] -= dt * LAYER_FADE_RATE;
        if (layerGains[n] <= 0.0f)
        {
            layerStates[n] = LAYER_OFF;
            layerGains[n] = 0.0f;
            layerFading[n] = false;
        }
        SetParameter(layeredKey, LayerParameter(n), layerGains[n]);
    }
}

void AudioManager::UpdateDilation(float dt)
{
    const bool layered = layeredKey != -1;
    if (dilationMode)
    {
        cutoff = std::min(cutoff + dt * CUTOFF_RATE, DILATION_CUTOFF);
        MusicLayerState& special = layerStates[DILATION_LAYER];
        // A slot already on or waiting to come on is left alone, so layer 9 is not requested again
        // in each frame.
        if (special == LAYER_OFF || special == LAYER_TURN_OFF_REQUESTED) special = LAYER_TURN_ON_REQUESTED;
        layerStates[DILATION_BASE_LAYER] = LAYER_TURN_ON_REQUESTED;
        for (int n = FIRST_MUTED_LAYER; n <= LAST_MUTED_LAYER; ++n)
        {
            // Silences the parameter but leaves the slot at LAYER_ON, so the slot still tells
            // which layers belong to the music.
            if (layerStates[n] != LAYER_ON) continue;
            rememberedLayers.push_back(n);
            if (layered) SetParameter(layeredKey, LayerParameter(n), 0.0f);
        }
    }
    else
    {
        cutoff = std::max(cutoff - dt * CUTOFF_RATE, 0.0f);
        MusicLayerState& special = layerStates[DILATION_LAYER];
        // Layer 9 has no bar to wait for, so its fade starts in the next pass of UpdateLayerSlots.
        if (special == LAYER_ON || special == LAYER_TURN_ON_REQUESTED) special = LAYER_TURN_OFF_REQUESTED;
        // Brings back the layers silenced during the mode. A number listed twice just sets the
        // same value again, and clearing the list makes this happen once per return to normal.
        for (const int n : rememberedLayers)
        {
            if (layered) SetParameter(layeredKey, LayerParameter(n), 1.0f);
        }
        rememberedLayers.clear();
    }
    SendCutoffToMusic();
}

void AudioManager::SendCutoffToMusic()
{
    // Covers all music keys, not just the layered one. SetParameter passes over those that have no
    // instance.
    for (const int key : musicKeys) SetParameter(key, "CutOff", cutoff);
}

// [SECTION] Listener and helpers

void AudioManager::SetListener(const Vec3& position, const Vec3& forward, const Vec3& up)
{
    if (shutDown) return;
    // Kept in world units because StartEvent subtracts it from world positions before scaling; the
    // runtime gets the scaled one.
    listenerPosition = position;
    studioSystem.SetListenerAttributes(LISTENER_INDEX,
                                       Sound3DAttributes{position / WORLD_PER_SOUND_UNIT, Vec3(), forward, up});
    studioSystem.Update();
}

int AudioManager::FindObjectIndex(const std::string& name) const
{
    ObjectManager* objects = ObjectManager::Instance();
    return objects ? objects->FindObjectIndex(name) : -1;
}

// A negative key or one without an object matches no name, so the exceptions in StopAllSounds
// don't apply to it.
bool AudioManager::KeyObjectIsNamed(int key, const char* name) const
{
    ObjectManager* objects = ObjectManager::Instance();
    const GameObject* object = objects && key >= 0 ? objects->GetObject(key) : nullptr;
    return object && object->name == name;
}
