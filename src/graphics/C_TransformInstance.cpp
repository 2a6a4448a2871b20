/*
 * Retires single records of an instanced object by index. The sound is requested first, then the
 * owner's burst takes over the record or, without one, the record is switched off at once. Only
 * DeactivateInstance checks the index, so the sound helper must be reached through it.
 */
#include "graphics/C_TransformInstance.h"

#include "audio/AudioManager.h"
#include "audio/C_SoundInstance.h"
#include "core/C_Destroy.h"
#include "core/ObjectManager.h"

// The retired instance's explosion, within the explosion budget shared with unit deaths.
// Nebulus shots and missiles retire silently.
void C_TransformInstance::QueueExplosionSound(int instance)
{
    ObjectManager* om = ObjectManager::Instance();
    C_SoundInstance* voices = om ? om->GetComponentOf<C_SoundInstance>(owner) : nullptr;
    const GameObject* self = om ? om->GetObject(owner) : nullptr;
    if (!voices || !self || self->name == "Nebulus_Mesh" || self->name == "Missile") return;
    voices->audioName = "Explosion";
    AudioManager* audio = AudioManager::Instance();
    // The budget is asked last, so owners without voices or with an excluded name do not touch it.
    if (audio && audio->CountExplosion()) voices->RequestVoice(instance, instances[instance].position);
}

void C_TransformInstance::DeactivateInstance(int instance)
{
    if (instance < 0 || instance >= static_cast<int>(instances.size())) return;
    ObjectManager* om = ObjectManager::Instance();
    QueueExplosionSound(instance);
    if (C_Destroy* burst = om ? om->GetComponentOf<C_Destroy>(owner) : nullptr)
    {
        burst->PlayAtInstance(instance);
        return;
    }
    instances[instance].active = false;
}
