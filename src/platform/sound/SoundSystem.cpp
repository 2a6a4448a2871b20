/*
 * Turns calls on copyable handles into calls on one shared core, or into reads and writes of the
 * core's records. The system handle owns the core through a shared pointer, while instance,
 * description and bank handles hold a weak pointer and an id, so they never keep the core alive.
 * Instance, description and bank calls first lock the core and then look the id up, and a failure
 * at either step is reported as an invalid handle instead of being dereferenced. Instance setters
 * only write to the record and flag it as changed; they do not call the mixer themselves.
 */
#include "platform/sound/SoundSystem.h"

#include "platform/sound/SoundCore.h"

namespace
{
// The core of a handle when the system is still up; null otherwise.
std::shared_ptr<SoundCore> Live(const std::weak_ptr<SoundCore>& core)
{
    // Locking first gives the caller shared ownership, so the core and the records found through
    // it can't be destroyed with it halfway through a call.
    std::shared_ptr<SoundCore> locked = core.lock();
    // A successful lock is not enough: a system handle can still own a core that no longer counts
    // as alive, and that must look the same as a destroyed one.
    return locked && locked->IsAlive() ? locked : nullptr;
}
} // namespace

// [SECTION] EventInstance

bool EventInstance::IsValid() const
{
    auto live = Live(core);
    return live && live->FindInstance(id);
}

SoundResult EventInstance::Start()
{
    auto live = Live(core);
    return live ? live->Start(id) : SoundResult::InvalidHandle;
}

// The stop mode is ignored, so every mode takes the same path through the core.
SoundResult EventInstance::Stop(StopMode)
{
    auto live = Live(core);
    return live ? live->Stop(id) : SoundResult::InvalidHandle;
}

SoundResult EventInstance::Release()
{
    auto live = Live(core);
    return live ? live->ReleaseInstance(id) : SoundResult::InvalidHandle;
}

SoundResult EventInstance::GetPlaybackState(PlaybackState& state) const
{
    // Set before the handle check so that a caller who ignores the result still reads a defined
    // value, here that of a stopped sound. The other getters reset their outputs first for the
    // same reason.
    state = PlaybackState::Stopped;
    auto live = Live(core);
    const SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    // This is the state stored in the record, not a fresh query of the mixer.
    state = record->state;
    return SoundResult::Ok;
}

SoundResult EventInstance::SetVolume(float volume)
{
    auto live = Live(core);
    SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    // Stored as given, without clamping, so GetVolume returns the same number. After SetVolume(-1)
    // it reports -1, though the mixer treats that as silence.
    record->settings.volume = volume;
    // Each setter that changes settings raises this flag; a new setter must do so too, or its
    // change is not marked as pending.
    record->settingsChanged = true;
    return SoundResult::Ok;
}

SoundResult EventInstance::GetVolume(float& volume) const
{
    volume = 0.0f;
    auto live = Live(core);
    const SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    volume = record->settings.volume;
    return SoundResult::Ok;
}

SoundResult EventInstance::SetParameterValue(const std::string& name, float value)
{
    auto live = Live(core);
    SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    const int index = record->event->FindParameter(name);
    // An unknown name is accepted and changes nothing, so callers may set a parameter that only
    // some events have. GetParameterValue is stricter and answers NotFound with 0 for the same
    // name.
    if (index < 0) return SoundResult::Ok;
    // The event's parameter list and the instance's values share one index, so both must keep the
    // same order and length. The value is clamped here because the mixer expects parameters
    // already in range.
    record->settings.parameters[static_cast<size_t>(index)] =
        record->event->parameters[static_cast<size_t>(index)].Clamp(value);
    record->settingsChanged = true;
    return SoundResult::Ok;
}

SoundResult EventInstance::GetParameterValue(const std::string& name, float& value) const
{
    value = 0.0f;
    auto live = Live(core);
    const SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    const int index = record->event->FindParameter(name);
    if (index < 0) return SoundResult::NotFound;
    value = record->settings.parameters[static_cast<size_t>(index)];
    return SoundResult::Ok;
}

SoundResult EventInstance::GetTimelinePosition(int& positionMs) const
{
    positionMs = 0;
    auto live = Live(core);
    const SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    // Milliseconds as last stored in the record, so two calls can return the same position while
    // the sound plays on.
    positionMs = record->timelineMs;
    return SoundResult::Ok;
}

SoundResult EventInstance::SetPaused(bool paused)
{
    auto live = Live(core);
    SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    // Pausing is a setting kept apart from the playback state, which this call leaves as it was.
    record->settings.paused = paused;
    record->settingsChanged = true;
    return SoundResult::Ok;
}

SoundResult EventInstance::GetPaused(bool& paused) const
{
    paused = false;
    auto live = Live(core);
    const SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    paused = record->settings.paused;
    return SoundResult::Ok;
}

SoundResult EventInstance::Set3DAttributes(const Sound3DAttributes& attributes)
{
    auto live = Live(core);
    SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    // Only the position is taken; the other attributes have no effect on an instance. The mixer
    // reads it as relative to the listener.
    record->settings.position = attributes.position;
    record->settingsChanged = true;
    return SoundResult::Ok;
}

SoundResult EventInstance::SetProperty(EventProperty property, float value)
{
    auto live = Live(core);
    SoundCore::InstanceRecord* record = live ? live->FindInstance(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    // Only the two distances are supported. Another property returns before the changed flag is
    // raised, leaving the record untouched.
    if (property == EventProperty::MinimumDistance) record->settings.minDistance = value;
    else if (property == EventProperty::MaximumDistance) record->settings.maxDistance = value;
    else return SoundResult::InvalidParam;
    record->settingsChanged = true;
    return SoundResult::Ok;
}

bool EventInstance::operator==(const EventInstance& other) const
{
    // Ids are only compared within one core, as handles of two systems could carry the same
    // number. Neither pointer ordering before the other means both share one owner, and this still
    // works once the core is gone, when locking would give null for both and make unrelated
    // handles look equal.
    return id == other.id && !core.owner_before(other.core) && !other.core.owner_before(core);
}

// [SECTION] EventDescription

bool EventDescription::IsValid() const
{
    auto live = Live(core);
    return live && live->FindDescription(id);
}

SoundResult EventDescription::CreateInstance(EventInstance& instance) const
{
    // Cleared first, so a failed call can't leave the caller holding an earlier instance.
    instance = EventInstance();
    auto live = Live(core);
    return live ? live->CreateInstance(id, instance) : SoundResult::InvalidHandle;
}

// Frees nothing; the result only tells whether the description still exists.
SoundResult EventDescription::UnloadSampleData() { return IsValid() ? SoundResult::Ok : SoundResult::InvalidHandle; }

SoundResult EventDescription::GetPath(std::string& path) const
{
    path.clear();
    auto live = Live(core);
    const SoundCore::DescriptionRecord* record = live ? live->FindDescription(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    path = record->path;
    return SoundResult::Ok;
}

SoundResult EventDescription::GetLength(int& lengthMs) const
{
    lengthMs = 0;
    auto live = Live(core);
    const SoundCore::DescriptionRecord* record = live ? live->FindDescription(id) : nullptr;
    if (!record) return SoundResult::InvalidHandle;
    lengthMs = record->event->lengthMs;
    return SoundResult::Ok;
}

bool EventDescription::operator==(const EventDescription& other) const
{
    return id == other.id && !core.owner_before(other.core) && !other.core.owner_before(core);
}

// [SECTION] Bank

bool Bank::IsValid() const
{
    auto live = Live(core);
    return live && live->HasBank(id);
}

SoundResult Bank::Unload()
{
    auto live = Live(core);
    return live ? live->UnloadBank(id) : SoundResult::InvalidHandle;
}

SoundResult Bank::UnloadSampleData() { return IsValid() ? SoundResult::Ok : SoundResult::InvalidHandle; }

SoundResult Bank::GetUserData(void*& userData) const
{
    // No user data is stored, so the pointer is null even when the result is Ok.
    userData = nullptr;
    return IsValid() ? SoundResult::Ok : SoundResult::InvalidHandle;
}

bool Bank::operator==(const Bank& other) const
{
    return id == other.id && !core.owner_before(other.core) && !other.core.owner_before(core);
}

// [SECTION] SoundSystem

bool SoundSystem::IsValid() const { return core && core->IsAlive(); }

SoundResult SoundSystem::Create(SoundSystem& system, unsigned)
{
    // Replaces any core this handle had. If it was the last owner, the old core is destroyed and
    // handles made from it become invalid.
    system.core = std::make_shared<SoundCore>();
    return SoundResult::Ok;
}

SoundResult SoundSystem::SetSoftwareFormat(int sampleRate, int speakerMode, int)
{
    return IsValid() ? core->SetSoftwareFormat(sampleRate, speakerMode) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::Initialize(int maxChannels, unsigned, unsigned, void*)
{
    // The flags and driver data are ignored. False selects normal output, true in
    // InitializeOffline selects rendering through RenderOffline.
    return IsValid() ? core->Initialize(maxChannels, false) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::InitializeOffline(int maxChannels)
{
    return IsValid() ? core->Initialize(maxChannels, true) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::RenderOffline(float* out, int frames)
{
    return IsValid() ? core->RenderOffline(out, frames) : SoundResult::InvalidHandle;
}

// Gives 0 without a live core, so check it before dividing by it.
int SoundSystem::GetSampleRate() const { return IsValid() ? core->SampleRate() : 0; }

SoundResult SoundSystem::SetCallback(Callback callback, unsigned mask)
{
    return IsValid() ? core->SetCallback(std::move(callback), mask) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::SetSoundRoot(const std::string& root)
{
    return IsValid() ? core->SetSoundRoot(root) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::LoadBankFile(const std::string& path, unsigned, Bank& bank)
{
    bank = Bank();
    return IsValid() ? core->LoadBank(path, bank) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::GetEvent(const std::string& path, EventDescription& description) const
{
    description = EventDescription();
    return IsValid() ? core->GetEvent(path, description) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::SetListenerAttributes(int index, const Sound3DAttributes& attributes)
{
    return IsValid() ? core->SetListener(index, attributes) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::GetListenerAttributes(int index, Sound3DAttributes& attributes) const
{
    attributes = Sound3DAttributes();
    return IsValid() ? core->GetListener(index, attributes) : SoundResult::InvalidHandle;
}

SoundResult SoundSystem::Update() { return IsValid() ? core->Update() : SoundResult::InvalidHandle; }

// There is no capture to stop; only the handle is checked.
SoundResult SoundSystem::StopCommandCapture() { return IsValid() ? SoundResult::Ok : SoundResult::InvalidHandle; }

SoundResult SoundSystem::UnloadAll() { return IsValid() ? core->UnloadAll() : SoundResult::InvalidHandle; }

// The handle keeps its pointer to the core afterwards, so validity rests on the core's alive state
// and not on the pointer being null.
SoundResult SoundSystem::Release() { return IsValid() ? core->Release() : SoundResult::InvalidHandle; }
