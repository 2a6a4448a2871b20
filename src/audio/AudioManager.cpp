#include "audio/AudioManager.h"

namespace
{
AudioManager* instance = nullptr;
} // namespace

AudioManager::AudioManager() { instance = this; }

AudioManager::~AudioManager()
{
    if (instance == this) instance = nullptr;
}

AudioManager* AudioManager::Instance() { return instance; }

void AudioManager::Update(float dt) { (void)dt; }
void AudioManager::OnLevelStart() {}
void AudioManager::StopAndReleaseAll() {}
void AudioManager::StopAllSounds(bool clearPlayFlags) { (void)clearPlayFlags; }
void AudioManager::Shutdown() { shutDown = true; }
void AudioManager::PauseAll() {}
void AudioManager::ResumeAll() {}
void AudioManager::DuckVolumes() {}
void AudioManager::RestoreVolumes() {}
void AudioManager::ChangeMusicVolume(float delta) { (void)delta; }
void AudioManager::ChangeSfxVolume(float delta) { (void)delta; }
