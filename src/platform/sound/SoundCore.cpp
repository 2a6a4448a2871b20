/*
 * Keeps the records behind the bank, event and instance handles and passes their requests on to
 * the mixer. Starting or stopping an instance only notes a command; Update later carries out the
 * notes in one pass under mixLock, the lock the device callback takes to render through the mixer
 * and then the bus. Handles carry an id and a weak pointer, and an id that is no longer in its map
 * answers InvalidHandle. The phase moves from Created through Ready to Released: the format is set
 * before Initialize, and banks load after it.
 */
#include "platform/sound/SoundCore.h"

#include <filesystem>

#include "core/AssetName.h"
#include "core/Console.h"
#include "platform/sound/SoundBankReader.h"
#include "platform/sound/SoundFileReader.h"

// The device callback captures this and uses the mixer, the bus and the lock, so the device is
// closed before those members are destroyed.
SoundCore::~SoundCore() { device.Close(); }

// Accepted only before Initialize, which hands the rate to the mixer, the bus and the device. A
// rate of zero or less becomes 48000.
SoundResult SoundCore::SetSoftwareFormat(int rate, int mode)
{
    if (phase != Phase::Created)
        return phase == Phase::Released ? SoundResult::InvalidHandle : SoundResult::InvalidParam;
    sampleRate = rate > 0 ? rate : 48000;
    speakerMode = mode;
    return SoundResult::Ok;
}

SoundResult SoundCore::Initialize(int maxChannels, bool offlineOnly)
{
    if (phase != Phase::Created)
        return phase == Phase::Released ? SoundResult::InvalidHandle : SoundResult::InvalidParam;
    offline = offlineOnly;
    // Mixer and bus are set up before the device opens, because its callback may ask for sound at
    // once. A channel count of zero or less gives 32 voices.
    mixer.SetSampleRate(sampleRate);
    mixer.SetMaxVoices(maxChannels > 0 ? maxChannels : 32);
    bus.SetSampleRate(sampleRate);
    phase = Phase::Ready;
    if (!offline)
    {
        device.Open(sampleRate, [this](float* out, int frames) {
            std::lock_guard<std::mutex> lock(mixLock);
            mixer.Render(out, frames);
            bus.Process(out, frames);
        });
    }
    return SoundResult::Ok;
}

SoundResult SoundCore::RenderOffline(float* out, int frames)
{
    if (!IsReady()) return IsAlive() ? SoundResult::NotInitialized : SoundResult::InvalidHandle;
    // Refused when a device is in use, since two callers would then advance the same voices. The
    // steps match the device callback, so offline output passes through the same limiter.
    if (!offline || !out || frames < 0) return SoundResult::InvalidParam;
    std::lock_guard<std::mutex> lock(mixLock);
    mixer.Render(out, frames);
    bus.Process(out, frames);
    return SoundResult::Ok;
}

SoundResult SoundCore::SetCallback(SoundSystem::Callback cb, unsigned mask)
{
    if (!IsAlive()) return SoundResult::InvalidHandle;
    callback = std::move(cb);
    callbackMask = mask;
    return SoundResult::Ok;
}

SoundResult SoundCore::SetSoundRoot(const std::string& root)
{
    if (!IsAlive()) return SoundResult::InvalidHandle;
    soundRoot = root;
    // Paths are made by plain joining, so "assets/sounds" becomes "assets/sounds/". An empty root
    // stays empty, because a slash there would turn relative names into absolute ones.
    if (!soundRoot.empty() && soundRoot.back() != '/') soundRoot += '/';
    return SoundResult::Ok;
}

// Serves as the bank reader's loader. The cache holds weak pointers, so events sharing a file
// share its samples, and the memory goes when the last holder does. An expired entry is read again
// and overwritten; a failure is not cached, so the next request tries the file once more.
std::shared_ptr<const SoundSamples> SoundCore::LoadSamples(const std::string& file)
{
    const std::string path = soundRoot + file;
    // A refused name is reported exactly like a missing file.
    if (!IsAssetNameValid(file, "", AssetNameKind::SubPath) ||
        !(HasExtension(file, ".wav") || HasExtension(file, ".ogg")))
    {
        Console::FileNotFound(path);
        return nullptr;
    }
    auto cached = sampleCache.find(path);
    if (cached != sampleCache.end())
    {
        if (auto samples = cached->second.lock()) return samples;
    }
    auto samples = std::make_shared<SoundSamples>();
    std::string reason;
    if (!SoundFileReader::Read(path, *samples, reason))
    {
        if (reason == "not found") Console::FileNotFound(path);
        else Console::Error("Error | Sound : " + path + " : " + reason);
        return nullptr;
    }
    sampleCache[path] = samples;
    return samples;
}

Bank SoundCore::MakeBank(std::uint32_t id)
{
    Bank bank;
    bank.core = weak_from_this();
    bank.id = id;
    return bank;
}

SoundResult SoundCore::LoadBank(const std::string& path, Bank& bank)
{
    // Cleared first, so that on any failure the caller is left with an empty handle and not an old
    // one.
    bank = Bank();
    if (!IsReady()) return IsAlive() ? SoundResult::NotInitialized : SoundResult::InvalidHandle;
    for (auto& entry : banks)
    {
        if (entry.second.path == path)
        {
            // Erases the entry this loop stands on, so the break must follow at once. The old bank
            // goes before the file is read: if reading then fails, neither version is loaded.
            UnloadBank(entry.first); // Reloading a file replaces its events
            break;
        }
    }
    std::vector<std::shared_ptr<const SoundEvent>> events;
    if (!SoundBankReader::Read(
            path, [this](const std::string& file) { return LoadSamples(file); }, events))
    {
        // The reader returns false for a missing file and for a bad one alike; this check tells
        // them apart. The overload with an error code does not throw.
        std::error_code error;
        return std::filesystem::exists(path, error) ? SoundResult::BadFile : SoundResult::NotFound;
    }
    const std::uint32_t bankId = nextId++;
    BankRecord& record = banks[bankId];
    record.path = path;
    for (auto& event : events)
    {
        // Banks, descriptions and instances draw from one counter. If nextId is 7, a bank with two
        // events takes 7, 8 and 9.
        const std::uint32_t id = nextId++;
        DescriptionRecord& description = descriptions[id];
        description.bank = bankId;
        // An event named "ui/click" is found as "event:/ui/click".
        description.path = "event:/" + event->name;
        description.event = event;
        record.events[description.path] = id;
    }
    bank = MakeBank(bankId);
    return SoundResult::Ok;
}

SoundResult SoundCore::GetEvent(const std::string& path, EventDescription& description) const
{
    description = EventDescription();
    if (!IsReady()) return IsAlive() ? SoundResult::NotInitialized : SoundResult::InvalidHandle;
    // Goes from the highest bank id down, so when two banks define the same path the one loaded
    // later wins.
    for (auto bank = banks.rbegin(); bank != banks.rend(); ++bank)
    {
        auto found = bank->second.events.find(path);
        if (found == bank->second.events.end()) continue;
        description.core = const_cast<SoundCore*>(this)->weak_from_this();
        description.id = found->second;
        return SoundResult::Ok;
    }
    return SoundResult::NotFound;
}

SoundResult SoundCore::SetListener(int index, const Sound3DAttributes& attributes)
{
    if (!IsReady()) return IsAlive() ? SoundResult::NotInitialized : SoundResult::InvalidHandle;
    // Both indices are accepted and share the one listener, so the last call wins whichever index
    // it used. GetListener returns the new value at once; the mixer gets it in Update.
    if (index != 0 && index != 1) return SoundResult::InvalidParam;
    listener = attributes;
    listenerChanged = true;
    return SoundResult::Ok;
}

SoundResult SoundCore::GetListener(int index, Sound3DAttributes& attributes) const
{
    if (!IsAlive()) return SoundResult::InvalidHandle;
    if (index != 0 && index != 1) return SoundResult::InvalidParam;
    attributes = listener;
    return SoundResult::Ok;
}

SoundResult SoundCore::Update()
{
    if (!IsReady()) return IsAlive() ? SoundResult::NotInitialized : SoundResult::InvalidHandle;
    // Held for the whole pass, so the audio thread hears all changes since the last Update
    // together, never half of them.
    std::lock_guard<std::mutex> lock(mixLock);
    if (listenerChanged)
    {
        mixer.SetListener(listener.forward, listener.up);
        listenerChanged = false;
    }
    for (auto it = instances.begin(); it != instances.end();)
    {
        const std::uint32_t id = it->first;
        InstanceRecord& record = it->second;
        // The mixer is asked only when no command waits. After a Start on a playing instance it
        // would still report the old voice, and that would overwrite the Starting state.
        if (record.command == InstanceRecord::Command::None &&
            (record.state == PlaybackState::Playing || record.state == PlaybackState::Sustaining))
        {
            PlaybackState state = PlaybackState::Stopped;
            int timeline = record.timelineMs;
            if (mixer.Query(id, state, timeline))
            {
                record.state = state;
                record.timelineMs = timeline;
                if (state == PlaybackState::Stopped) mixer.Remove(id);
            }
            else
            {
                // The mixer no longer knows this voice, so it counts as finished.
                record.state = PlaybackState::Stopped;
            }
        }
        // Only the latest command survives between two updates: Start then Stop never sounds, Stop
        // then Start plays from the beginning. Start passes the current settings along, so pending
        // changes need no separate Apply.
        switch (record.command)
        {
        case InstanceRecord::Command::Start:
            mixer.Start(id, record.event, record.settings);
            record.state = PlaybackState::Playing;
            record.timelineMs = 0;
            break;
        case InstanceRecord::Command::Stop:
            mixer.Remove(id);
            record.state = PlaybackState::Stopped;
            break;
        case InstanceRecord::Command::None:
            if (record.settingsChanged) mixer.Apply(id, record.settings);
            break;
        }
        record.command = InstanceRecord::Command::None;
        record.settingsChanged = false;
        // A released instance held at a sustain would never end on its own.
        if (record.released && (record.state == PlaybackState::Stopped || record.state == PlaybackState::Sustaining))
        {
            mixer.Remove(id);
            it = instances.erase(it);
            continue;
        }
        ++it;
    }
    return SoundResult::Ok;
}

// The order is callback, instances, descriptions, then the bank itself, so the handle given to the
// callback still refers to an existing bank.
SoundResult SoundCore::UnloadBank(std::uint32_t id)
{
    auto found = banks.find(id);
    if (found == banks.end()) return SoundResult::InvalidHandle;
    // A callback that unloads the same bank again ends here instead of recursing.
    if (found->second.unloading) return SoundResult::Ok;
    found->second.unloading = true;
    if (callback && (callbackMask & SOUND_CALLBACK_BANK_UNLOAD) != 0)
    {
        SoundSystem system;
        system.core = shared_from_this();
        // Called without mixLock, because the callback may call back into methods that take it,
        // and a std::mutex must not be locked twice by one thread.
        callback(system, SOUND_CALLBACK_BANK_UNLOAD, MakeBank(id));
    }
    {
        std::lock_guard<std::mutex> lock(mixLock);
        for (auto it = instances.begin(); it != instances.end();)
        {
            if (it->second.bank != id)
            {
                ++it;
                continue;
            }
            // The voice leaves the mixer before its record is erased, as the record's key is the
            // only link to it.
            mixer.Remove(it->first);
            it = instances.erase(it);
        }
    }
    // Looked up afresh, since the callback may have changed the banks.
    found = banks.find(id);
    if (found == banks.end()) return SoundResult::Ok;
    for (const auto& event : found->second.events) descriptions.erase(event.second);
    banks.erase(found);
    return SoundResult::Ok;
}

SoundResult SoundCore::UnloadAll()
{
    if (!IsAlive()) return SoundResult::InvalidHandle;
    while (!banks.empty()) UnloadBank(banks.begin()->first);
    return SoundResult::Ok;
}

SoundResult SoundCore::Release()
{
    if (!IsAlive()) return SoundResult::InvalidHandle;
    // Runs while the callback and the Ready phase are still in place, so listeners hear of each
    // bank's unloading from a live system.
    UnloadAll();
    // Closed outside the lock: the device callback takes mixLock, so a Close that waited for it
    // while holding the lock would hang.
    device.Close();
    {
        std::lock_guard<std::mutex> lock(mixLock);
        mixer.Clear();
    }
    instances.clear();
    descriptions.clear();
    sampleCache.clear();
    callback = nullptr;
    phase = Phase::Released;
    return SoundResult::Ok;
}

const SoundCore::DescriptionRecord* SoundCore::FindDescription(std::uint32_t id) const
{
    auto found = descriptions.find(id);
    return found != descriptions.end() ? &found->second : nullptr;
}

// Makes a record only; no voice exists until Start and the following Update. The record shares
// ownership of the event.
SoundResult SoundCore::CreateInstance(std::uint32_t descriptionId, EventInstance& instance)
{
    instance = EventInstance();
    const DescriptionRecord* description = FindDescription(descriptionId);
    if (!description) return SoundResult::InvalidHandle;
    const std::uint32_t id = nextId++;
    InstanceRecord& record = instances[id];
    record.bank = description->bank;
    record.event = description->event;
    for (const SoundParameter& parameter : record.event->parameters)
    {
        // Filled in the order of the event's parameters, so an index stored in a track or mapping
        // also fits this list.
        record.settings.parameters.push_back(parameter.defaultValue);
    }
    record.settings.minDistance = record.event->minDistance;
    record.settings.maxDistance = record.event->maxDistance;
    instance.core = weak_from_this();
    instance.id = id;
    return SoundResult::Ok;
}

SoundCore::InstanceRecord* SoundCore::FindInstance(std::uint32_t id)
{
    auto found = instances.find(id);
    return found != instances.end() ? &found->second : nullptr;
}

const SoundCore::InstanceRecord* SoundCore::FindInstance(std::uint32_t id) const
{
    auto found = instances.find(id);
    return found != instances.end() ? &found->second : nullptr;
}

// Touches only the record and so needs no lock. Repeated calls before an Update merge into one
// start.
SoundResult SoundCore::Start(std::uint32_t id)
{
    InstanceRecord* record = FindInstance(id);
    if (!record) return SoundResult::InvalidHandle;
    record->command = InstanceRecord::Command::Start;
    record->state = PlaybackState::Starting;
    record->timelineMs = 0;
    return SoundResult::Ok;
}

SoundResult SoundCore::Stop(std::uint32_t id)
{
    InstanceRecord* record = FindInstance(id);
    if (!record) return SoundResult::InvalidHandle;
    record->command = InstanceRecord::Command::Stop;
    // Reported as stopped at once, though the voice sounds until the next Update removes it.
    record->state = PlaybackState::Stopped;
    return SoundResult::Ok;
}

SoundResult SoundCore::ReleaseInstance(std::uint32_t id)
{
    InstanceRecord* record = FindInstance(id);
    if (!record) return SoundResult::InvalidHandle;
    // Playback goes on; Update drops the record once it is stopped or held at a sustain, and from
    // then on the handle is invalid.
    record->released = true;
    return SoundResult::Ok;
}
