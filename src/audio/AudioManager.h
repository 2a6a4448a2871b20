#pragma once
// AudioManager: owns the sound runtime, the banks named in "banks.json" and every event
// instance of the game, each under an integer sound key. A C_Sound plays under its owner
// object's index (0 or more); positional voices play under negative keys handed out from
// -1 downwards and never reused. A key holds at most one description and one instance;
// a call on a key without an instance does nothing; a stop releases the instance and drops
// it, so a second stop or release of the key does nothing.
//
// Keys last started as music are in the music set, those last started as effects in the
// effect set; volumes, pause, ducking and the bulk stops work over the two sets. Fades run
// per frame (0.007 of volume per frame, not per second). The layered background music
// switches layers on bar boundaries of its own timeline (1875 ms for layers 1-7, 15000 ms
// for layer 8, layer 9 at once) and fades them out over four seconds.
//
// Bad data never stops the game: a bank list or bank that cannot be read, a bank path that
// would leave the sounds folder and an unknown event name each print one line; the events
// concerned stay silent. After Shutdown every call is a no-op.
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/MathTypes.h"
#include "platform/sound/SoundSystem.h"

class C_Transform;

enum MusicLayerState : int
{
    LAYER_ON = 0,
    LAYER_TURN_ON_REQUESTED = 1,
    LAYER_TURN_OFF_REQUESTED = 2,
    LAYER_OFF = 3,
};

enum class AudioOutput
{
    Device,  // The audio device through SDL (its dummy driver when there is none)
    Offline, // No device: sound comes only from System().RenderOffline (tests)
};

class AudioManager
{
public:
    explicit AudioManager(AudioOutput output = AudioOutput::Device);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    static AudioManager* Instance();

    // [Lifecycle]
    void ReloadBanks();                      // Unloads every bank, then reads "banks.json" again
    bool LoadBanks(const std::string& file); // False when the list is unreadable or a member lacks "Path"
    void StopAndReleaseAll();                // Level load: every instance stopped and released
    void OnLevelStart();                     // Level start: sets emptied, flags and music state reset
    void Update(float dt);                   // Last step of every update; dt unscaled seconds
    void Shutdown();                         // Every later call is a no-op

    // [Starting sounds]
    void CreateEmptyInstance(int key); // A silent, not started "Empty" instance for the key
    void PlaySfx3D(const std::string& name, const int& key, const C_Transform* transform, bool restart);
    void PlaySfxAt(const std::string& name, const int& key, const Vec3& position);
    void PlayMusic(const std::string& name, const int& key);
    int TakeVoiceKey() { return nextVoiceKey--; } // Next positional voice key
    // One explosion request of the current two-second window; true while it may sound
    // (the first nine of a window).
    bool CountExplosion() { return ++burstCount < EXPLOSION_LIMIT; }

    // [Single keys]
    bool IsPlaying(const int& key) const; // Playing or Stopping
    PlaybackState GetPlaybackState(const int& key) const;
    int GetTimelinePosition(const int& key) const; // Milliseconds; 0 without an instance
    // Milliseconds into the key's instance; none when the key has no live instance (never
    // started, released, or an unknown event).
    std::optional<int> FindTimelinePosition(const int& key) const;
    void SetParameter(const int& key, const std::string& parameter, float value);
    float GetVolume(const int& key) const; // 0 without an instance
    void StopSound(const int& key);        // Immediate stop, release
    // The same, with the runtime's update left to this frame's Update: callers may stop
    // hundreds of voices a frame. A key without an instance is left alone.
    void StopSoundDeferred(const int& key);
    void ReleaseKey(const int& key); // StopSound, and the key is forgotten
    void QueueFadeOut(const int& key)
    {
        if (!shutDown) fadeOutKeys.insert(key);
    }
    void QueueFadeIn(const int& key)
    {
        if (!shutDown) fadeInKeys.insert(key);
    }
    void EndFadeOut(const int& key); // A fading key stops at once and leaves the fade

    // [Volumes, pause, bulk stops]
    void ChangeSfxVolume(float delta);       // Clamped to 0..1, applied to every effect
    void ChangeMusicVolume(float delta);     // Clamped to 0..1, applied to every music instance
    void SetPausedAll(bool paused);          // Every instance: paused when focus is lost, resumed when gained
    void DuckVolumes();                      // Pause screen opened: every instance at half its class volume
    void RestoreVolumes();                   // Game resumed
    void StopAllSounds(bool clearPlayFlags); // Music fades out (not "BackgroundEnd"), effects stop
    void StopAllSfx();
    void FadeOutStep();
    void FadeInStep();

    // [Listener]
    void SetListener(const Vec3& position, const Vec3& forward, const Vec3& up);

    bool IsShutDown() const { return shutDown; }
    SoundSystem& System() { return studioSystem; } // Tests render through it
    const std::set<int>& MusicKeys() const { return musicKeys; }
    const std::set<int>& SfxKeys() const { return sfxKeys; }
    const std::set<int>& FadeOutKeys() const { return fadeOutKeys; }
    const std::set<int>& FadeInKeys() const { return fadeInKeys; }
    bool HasBank(const std::string& name) const { return banksByName.count(name) != 0; }
    // Starts counted in the current 3D-limit window for a limited word ("Suicide", "Ray",
    // "Vanguard"), refused ones included; 0 for any other word.
    int LimitedStarts(const std::string& word) const;

    static constexpr float FADE_STEP = 0.007f;       // Volume per frame of a fade
    static constexpr float VOLUME_KEY_STEP = 0.01f;  // Volume per frame a volume key is held
    static constexpr int EXPLOSION_LIMIT = 10;       // Explosions sound while the count is below
    static constexpr float EXPLOSION_WINDOW = 2.0f;  // Seconds of one explosion window
    static constexpr float LIMIT_WINDOW = 20.0f;     // Seconds of one 3D-limit window
    static constexpr int LIMIT_COUNT = 3;            // Starts per name and window
    static constexpr float LIMIT_DISTANCE = 9000.0f; // Sound units (world units / 5)
    static constexpr float WORLD_PER_SOUND_UNIT = 5.0f;
    static constexpr float MAX_DISTANCE = 100000.0f; // Attenuation range of every start
    static constexpr float DILATION_CUTOFF = 0.16f;  // "CutOff" of the time-dilation mode
    static constexpr int LAYER_COUNT = 10;           // Slot 0 ("CutOff") and "Layer1".."Layer9"

    float sfxVolume = 0.75f;           // Volume of every effect instance, 0..1; target of effect fade-ins
    float musicVolume = 0.75f;         // Volume of every music instance, 0..1; target of music fade-ins
    Vec3 listenerPosition;             // World position of the listener
    int burstCount = 0;                // Explosion requests in the current window
    float burstTimer = 0.0f;           // Seconds of the current explosion window
    std::vector<int> rememberedLayers; // Layers 3-8 the dilation mode muted
    std::array<MusicLayerState, LAYER_COUNT> layerStates{LAYER_OFF, LAYER_OFF, LAYER_OFF, LAYER_OFF,
                                                         LAYER_OFF, LAYER_OFF, LAYER_OFF, LAYER_OFF,
                                                         LAYER_OFF, LAYER_OFF}; // Slot 0 = "CutOff" ramp
    bool dilationMode = false;                   // "CutOff" low-pass on music and effects
    bool muteVoices = false;                     // Positional voices do not start
    bool noNewSounds = false;                    // No sound of any kind starts
    int layeredKey = -1;                         // Key of this frame's layered music instance, -1 = none
    int currentMusicKey = -1;                    // Base music object the music actions chose last
    bool actionTimerOn = false;                  // The action music runs and is timed
    float actionTimer = 0.0f;                    // Seconds of action music
    std::array<float, LAYER_COUNT> layerGains{}; // Value sent to "Layer" + n while it fades
    std::array<bool, LAYER_COUNT> layerFading{}; // The layer fades out
    float cutoff = 0.0f;                         // Current "CutOff", 0..0.16
    bool cutoffRampActive = false;               // Slot 0 ramps
    float limitTimer = 0.0f;                     // Seconds of the current 20 s window

private:
    // A word whose 3D starts are limited per window, with its counter.
    struct LimitedWord
    {
        const char* word;
        int AudioManager::*counter;
    };
    static const LimitedWord LIMITED_WORDS[3];

    int rayCount = 0;      // "Ray" starts in the current 20 s window
    int suicideCount = 0;  // "Suicide" starts in the current window
    int vanguardCount = 0; // "Vanguard" starts in the current window

    enum class StartKind
    {
        Sfx3D,
        SfxAt,
        Music,
    };
    struct StartPlacement
    {
        Vec3 position; // World position (effects)
        Vec3 forward;
        Vec3 up;
    };

    void StartEvent(StartKind kind, const std::string& name, int key, const StartPlacement& place, bool restart);
    bool PassesLimits(const std::string& name, float scaledDistance);
    bool LookUpEvent(const std::string& name, int key); // Fresh instance of the event for the key
    void UnloadBanks();
    void StopAndRelease(int key);
    void SetClassVolume(const std::set<int>& keys, float volume);
    void UpdateDeveloperKeys();
    void UpdateMusic(float dt);
    void UpdateLayerSlots(float dt);
    void UpdateDilation(float dt);
    void SendCutoffToMusic();
    int FindObjectIndex(const std::string& name) const;
    bool KeyObjectIsNamed(int key, const char* name) const;

    SoundSystem studioSystem;                     // The runtime
    std::set<int> musicKeys;                      // Keys last started as music
    std::set<int> sfxKeys;                        // Keys last started as effects
    std::map<int, EventInstance> instances;       // The instance of each key
    std::map<std::string, Bank> banksByName;      // Loaded banks by their "banks.json" name
    std::map<int, EventDescription> descriptions; // The description of each key
    int nextVoiceKey = -1;                        // Next positional voice key
    std::set<int> fadeOutKeys;                    // Volume falls each frame
    std::set<int> fadeInKeys;                     // Volume rises each frame
    bool shutDown = false;                        // Shutdown has run
};
