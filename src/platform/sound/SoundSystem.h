#pragma once
// The sound runtime: a studio-style system of banks, event descriptions and event
// instances over our own mixer, which feeds SDL2 audio (float32, stereo, 48 kHz by
// default) from a thread of its own, or renders offline into a buffer for tests.
//
// Every object is a small value handle. A handle stays safe for ever: once its object is
// gone (instance released and freed, bank unloaded, system released or destroyed) every
// call on it returns SoundResult::InvalidHandle, writes neutral out-values (volume 0,
// state Stopped, timeline 0, paused false, user data null) and changes nothing.
//
// Calls are made from the game thread only. Commands (start, stop, volume, parameters,
// pause, 3D attributes) take effect in the mixer at the next Update(); a started instance
// reads Starting until then and Playing after it. Results may be ignored: a failed call
// is a no-op.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/MathTypes.h"

class SoundCore;

enum class SoundResult
{
    Ok = 0,
    InvalidHandle,  // The object is gone, or the handle never named one
    NotInitialized, // The system was created but not initialised
    NotFound,       // Unknown event path, or a bank file that cannot be read
    BadFile,        // A bank file that is not a valid bank
    InvalidParam,   // An argument out of range (unknown property, listener index)
};

// Playback states, with the values the game compares against.
enum class PlaybackState : int
{
    Playing = 0,
    Sustaining = 1, // Held at a sustain point: cursor still, synchronous tracks silent
    Stopped = 2,
    Starting = 3, // Started, waiting for the next Update()
    Stopping = 4,
};

enum class StopMode : int
{
    AllowFadeOut = 0, // Treated as immediate: events have no fade-out
    Immediate = 1,
};

enum class EventProperty : int
{
    MinimumDistance = 3, // Full volume up to this distance (sound units)
    MaximumDistance = 4, // Attenuation stops falling beyond this distance
};

// Position in sound units; for event instances, relative to the listener.
struct Sound3DAttributes
{
    Vec3 position;
    Vec3 velocity;
    Vec3 forward;
    Vec3 up;
};

// Callback types for SoundSystem::SetCallback, as a bit mask.
constexpr unsigned SOUND_CALLBACK_BANK_UNLOAD = 4;

class SoundSystem;
class Bank;
class EventDescription;
class EventInstance;

class EventInstance
{
public:
    EventInstance() = default;
    bool IsValid() const;

    // Starts from timeline 0 (restarts a playing instance).
    SoundResult Start();
    SoundResult Stop(StopMode mode);
    // Does not stop: the first Update() that finds the instance stopped (or held at a
    // sustain point) frees it. Until then a playing instance plays out and its handle
    // still answers; afterwards the handle is dead.
    SoundResult Release();

    SoundResult GetPlaybackState(PlaybackState& state) const;
    SoundResult SetVolume(float volume);        // Linear; negative mixes as silence
    SoundResult GetVolume(float& volume) const; // Exactly the value last set
    // Unknown names are ignored (Ok); values clamp to the parameter's range.
    SoundResult SetParameterValue(const std::string& name, float value);
    SoundResult GetParameterValue(const std::string& name, float& value) const;
    SoundResult GetTimelinePosition(int& positionMs) const;
    SoundResult SetPaused(bool paused);
    SoundResult GetPaused(bool& paused) const;
    // Only the position is used: relative to the listener, in sound units.
    SoundResult Set3DAttributes(const Sound3DAttributes& attributes);
    SoundResult SetProperty(EventProperty property, float value);

    bool operator==(const EventInstance& other) const;

private:
    friend class SoundCore;
    std::weak_ptr<SoundCore> core;
    std::uint32_t id = 0;
};

class EventDescription
{
public:
    EventDescription() = default;
    bool IsValid() const;

    // A new instance: Stopped, volume 1, timeline 0, parameters at their defaults,
    // no 3D attributes, not paused.
    SoundResult CreateInstance(EventInstance& instance) const;
    SoundResult UnloadSampleData();               // Sample data lives with the bank: nothing to do
    SoundResult GetPath(std::string& path) const; // "event:/Name"
    SoundResult GetLength(int& lengthMs) const;

    bool operator==(const EventDescription& other) const;

private:
    friend class SoundCore;
    std::weak_ptr<SoundCore> core;
    std::uint32_t id = 0;
};

class Bank
{
public:
    Bank() = default;
    bool IsValid() const;

    // Stops and frees every instance of the bank's events, kills its descriptions,
    // fires the bank-unload callback, then frees the bank.
    SoundResult Unload();
    SoundResult UnloadSampleData();                 // Decoded audio stays until Unload
    SoundResult GetUserData(void*& userData) const; // Always null: there is no setter

    bool operator==(const Bank& other) const;

private:
    friend class SoundCore;
    std::weak_ptr<SoundCore> core;
    std::uint32_t id = 0;
};

class SoundSystem
{
public:
    // Called with (system, SOUND_CALLBACK_BANK_UNLOAD, bank) before a bank is freed.
    using Callback = std::function<SoundResult(SoundSystem& system, unsigned type, const Bank& bank)>;

    SoundSystem() = default;
    bool IsValid() const;

    // Makes a new, uninitialised system; any header version is accepted.
    static SoundResult Create(SoundSystem& system, unsigned headerVersion = 0);

    // Output format request, stored before Initialize: sampleRate 0 = 48000. The speaker
    // mode is recorded only; the mix is always downmixed to the device's stereo.
    SoundResult SetSoftwareFormat(int sampleRate, int speakerMode, int numRawSpeakers);
    // Opens the audio device (SDL's dummy driver when there is none) and starts the mixer
    // thread. At most maxChannels voices sound at once; the quietest others go virtual
    // (their timelines keep running).
    SoundResult Initialize(int maxChannels, unsigned studioFlags = 0, unsigned flags = 0,
                           void* extraDriverData = nullptr);
    // Same mixer without device or thread: sound comes only from RenderOffline.
    SoundResult InitializeOffline(int maxChannels);
    // Mixes frames of interleaved stereo float into out (offline systems only).
    SoundResult RenderOffline(float* out, int frames);
    int GetSampleRate() const; // 0 on a dead system

    SoundResult SetCallback(Callback callback, unsigned mask);
    // Folder that audio file names inside banks are relative to ("../../assets/sounds/").
    SoundResult SetSoundRoot(const std::string& root);

    // Reads a bank file synchronously. Reloading a bank file replaces its events.
    SoundResult LoadBankFile(const std::string& path, unsigned flags, Bank& bank);
    // NotFound, silently, for a path no loaded bank has: the caller knows what asked for it.
    SoundResult GetEvent(const std::string& path, EventDescription& description) const;
    // One listener: index 0 or 1. Only forward and up are used: right = up x forward with
    // the vectors as passed, for panning. Event positions are already listener-relative,
    // so the listener's position is ignored.
    SoundResult SetListenerAttributes(int index, const Sound3DAttributes& attributes);
    // The attributes as last set, position included; zero before the first set.
    SoundResult GetListenerAttributes(int index, Sound3DAttributes& attributes) const;

    // Applies the queued commands and advances states; call once per frame and after
    // command batches.
    SoundResult Update();
    SoundResult StopCommandCapture(); // No command capture: nothing to stop
    SoundResult UnloadAll();
    // Closes the device and invalidates every handle of this system.
    SoundResult Release();

    bool operator==(const SoundSystem& other) const { return core == other.core; }

private:
    friend class SoundCore;
    std::shared_ptr<SoundCore> core;
};
