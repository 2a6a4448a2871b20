#pragma once
// AudioManager: every playing sound, the music and effect volumes, fades and the layered
// background music. So far it has the calls the engine core makes; the sound runtime and
// the music arrive with the audio.
class AudioManager
{
public:
    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    static AudioManager* Instance();

    void Update(float dt);
    void OnLevelStart();
    void StopAndReleaseAll();
    void StopAllSounds(bool clearPlayFlags);
    void Shutdown();      // Every later call is a no-op
    void PauseAll();      // Focus lost
    void ResumeAll();     // Focus gained
    void DuckVolumes();   // Game paused
    void RestoreVolumes(); // Game resumed
    void ChangeMusicVolume(float delta);
    void ChangeSfxVolume(float delta);

    bool IsShutDown() const { return shutDown; }

private:
    bool shutDown = false; // Shutdown has run
};
