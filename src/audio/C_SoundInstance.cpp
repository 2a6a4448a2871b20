/*
 * Turns requests for positional sounds into event starts in two steps: a request marks a voice
 * with a place, and Update later starts each marked voice. Load builds the pool, giving every
 * voice a fresh key with an empty instance, and hooks QueueExplosion into the owner's transform
 * records. A retirement there then marks the voice of the same index. Unload gives the keys back
 * and empties the pool, after which every request is refused.
 */
#include "audio/C_SoundInstance.h"

#include "audio/AudioManager.h"
#include "audio/C_Sound.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/JsonRead.h"
#include "core/ObjectManager.h"

namespace
{
// A retired instance's explosion, within the explosion budget shared with unit deaths.
// Nebulus shots and missiles retire silently. A sound with fewer voices than instances
// drops the request.
void QueueExplosion(int object, int instance)
{
    ObjectManager* om = ObjectManager::Instance();
    C_SoundInstance* voices = om ? om->GetComponentOf<C_SoundInstance>(object) : nullptr;
    const C_TransformInstance* records = om ? om->GetComponentOf<C_TransformInstance>(object) : nullptr;
    const GameObject* self = om ? om->GetObject(object) : nullptr;
    if (!voices || !records || !self || self->name == "Nebulus_Mesh" || self->name == "Missile") return;
    // The name is shared by the pool, so a voice still pending from another request will start
    // "Explosion" too.
    voices->audioName = "Explosion";
    AudioManager* audio = AudioManager::Instance();
    if (audio && audio->CountExplosion())
        voices->RequestVoice(instance, records->instances[static_cast<size_t>(instance)].position);
}
} // namespace

// Leaves pending as it is: a start already requested still happens at a later update.
void SoundVoice::StopNow() const
{
    if (AudioManager* audio = AudioManager::Instance()) audio->StopSoundDeferred(key);
}

void C_SoundInstance::Load()
{
    if (!config.isNull())
    {
        ReadInt(config, "maxcount", maxcount);
        ReadString(config, "audioName", audioName);
    }
    // The range must hold before the count sizes the pool, as a negative value cast to size_t
    // would be huge. A count of 5000 gives 4096 voices, -1 gives none.
    if (maxcount < 0 || maxcount > MAX_VOICES)
    {
        Console::Warning("AUDIO: \"maxcount\" " + std::to_string(maxcount) + " outside 0.." +
                         std::to_string(MAX_VOICES) + ", using " + std::to_string(maxcount < 0 ? 0 : MAX_VOICES));
        maxcount = maxcount < 0 ? 0 : MAX_VOICES;
    }
    // The records of an instanced object retire with their explosion on these voices.
    if (ObjectManager* om = ObjectManager::Instance())
        if (C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(owner))
            records->onRetire = QueueExplosion;
    // The keys are released before clear forgets them, so a repeated Load leaves no instance
    // behind under an old key.
    ReleaseVoices();
    voices.clear();
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    voices.reserve(static_cast<size_t>(maxcount));
    for (int i = 0; i < maxcount; ++i)
    {
        SoundVoice voice;
        voice.key = audio->TakeVoiceKey();
        audio->CreateEmptyInstance(voice.key);
        voices.push_back(voice);
    }
}

void C_SoundInstance::Update(float dt)
{
    (void)dt;
    AudioManager* audio = AudioManager::Instance();
    if (!audio || !C_Sound::IsPlayerShipAvailable() || audio->muteVoices) return;
    for (SoundVoice& voice : voices)
    {
        if (!voice.pending) continue;
        audio->PlaySfxAt(audioName, voice.key, voice.position);
        // Cleared whether or not the manager let the event start, so a refused start is not tried
        // again.
        voice.pending = false;
    }
}

void C_SoundInstance::Unload()
{
    ReleaseVoices();
    voices.clear();
}

bool C_SoundInstance::RequestVoice(int index, const Vec3& position)
{
    if (index < 0 || index >= static_cast<int>(voices.size())) return false;
    // A second request before the next update overwrites the first: one start, at the later
    // position.
    voices[static_cast<size_t>(index)].position = position;
    voices[static_cast<size_t>(index)].pending = true;
    return true;
}

void C_SoundInstance::ReleaseVoices()
{
    // Each level load makes new voices under new keys; the old ones go with their instances.
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    for (const SoundVoice& voice : voices) audio->ReleaseKey(voice.key);
}
