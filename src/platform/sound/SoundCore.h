#pragma once
// SoundCore: what a SoundSystem handle owns: banks, descriptions, instances, the mixer, the
// output bus and the device. Game-thread calls change the instance records only; Update()
// takes the mixer lock once, pulls the voices' states and timelines into the records and
// pushes the queued commands and settings to the voices. The mixer thread holds the same
// lock per block.
// Handles reach the core through weak pointers and look their ids up on every call, so a
// handle whose object is gone simply finds nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sound/SoundBus.h"
#include "platform/sound/SoundDevice.h"
#include "platform/sound/SoundEvent.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundSystem.h"

class SoundCore : public std::enable_shared_from_this<SoundCore>
{
public:
    struct BankRecord
    {
        std::string path;
        std::map<std::string, std::uint32_t> events; // "event:/Name" -> description id
        bool unloading = false;                      // Inside its unload callback
    };

    struct DescriptionRecord
    {
        std::uint32_t bank = 0;
        std::string path;
        std::shared_ptr<const SoundEvent> event;
    };

    struct InstanceRecord
    {
        enum class Command
        {
            None,
            Start,
            Stop,
        };

        std::uint32_t bank = 0;
        std::shared_ptr<const SoundEvent> event;
        SoundVoiceSettings settings;
        PlaybackState state = PlaybackState::Stopped;
        int timelineMs = 0;
        Command command = Command::None; // Waiting for Update()
        bool settingsChanged = false;
        bool released = false; // Freed once stopped
    };

    SoundCore() = default;
    ~SoundCore();
    SoundCore(const SoundCore&) = delete;
    SoundCore& operator=(const SoundCore&) = delete;

    bool IsAlive() const { return phase != Phase::Released; }
    bool IsReady() const { return phase == Phase::Ready; }

    SoundResult SetSoftwareFormat(int sampleRate, int speakerMode);
    SoundResult Initialize(int maxChannels, bool offline);
    SoundResult RenderOffline(float* out, int frames);
    int SampleRate() const { return IsAlive() ? sampleRate : 0; }
    SoundResult SetCallback(SoundSystem::Callback callback, unsigned mask);
    SoundResult SetSoundRoot(const std::string& root);
    SoundResult LoadBank(const std::string& path, Bank& bank);
    SoundResult GetEvent(const std::string& path, EventDescription& description) const;
    SoundResult SetListener(int index, const Sound3DAttributes& attributes);
    SoundResult GetListener(int index, Sound3DAttributes& attributes) const;
    SoundResult Update();
    SoundResult UnloadAll();
    SoundResult Release();

    bool HasBank(std::uint32_t id) const { return banks.count(id) != 0; }
    SoundResult UnloadBank(std::uint32_t id);
    const DescriptionRecord* FindDescription(std::uint32_t id) const;
    SoundResult CreateInstance(std::uint32_t descriptionId, EventInstance& instance);
    InstanceRecord* FindInstance(std::uint32_t id);
    const InstanceRecord* FindInstance(std::uint32_t id) const;

    SoundResult Start(std::uint32_t id);
    SoundResult Stop(std::uint32_t id);
    SoundResult ReleaseInstance(std::uint32_t id);

private:
    enum class Phase
    {
        Created,
        Ready,
        Released,
    };

    std::shared_ptr<const SoundSamples> LoadSamples(const std::string& file);
    Bank MakeBank(std::uint32_t id);

    Phase phase = Phase::Created;
    bool offline = false;
    int sampleRate = 48000;
    int speakerMode = 0; // Recorded only: the mix is stereo
    std::string soundRoot = "../../assets/sounds/";
    SoundSystem::Callback callback;
    unsigned callbackMask = 0;
    std::uint32_t nextId = 1;
    std::map<std::uint32_t, BankRecord> banks; // Ordered: later banks win a name clash
    std::unordered_map<std::uint32_t, DescriptionRecord> descriptions;
    std::map<std::uint32_t, InstanceRecord> instances;
    std::map<std::string, std::weak_ptr<const SoundSamples>> sampleCache; // Shared across banks
    Sound3DAttributes listener;                                           // As last set
    bool listenerChanged = false;

    std::mutex mixLock; // Guards mixer between the game and the mixer thread
    SoundMixer mixer;
    SoundBus bus;       // Headroom and limiter after the mix
    SoundDevice device; // Declared last: its thread stops before the rest goes
};
