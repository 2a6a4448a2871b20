#pragma once
// C_Sound: component type 72, key "Sound" in data files. A game object's event player:
// one event at a time, as a 3D effect at the owner's transform ("modeSFX") or as music,
// under the sound key equal to the owner's object index.
//
// It is driven by flags. Other code asks for a sound with Play(name) (or by setting
// audioName, clearing playedOnce and setting play); the event starts at the next update
// that passes the gates: effects wait while the player ship is gone, and "BackgroundEnd"
// waits for "BackgroundMusicEnd" to start its music; forceOnce lets one update through.
// Clearing play alone never stops a playing instance; Stop, FadeOut, the delayed fades,
// the boundary stop and the AudioManager's bulk stops do.
#include <string>

#include "core/Component.h"
#include "core/ComponentType.h"

class C_Sound : public Component
{
public:
    C_Sound(int owner, int poolIndex, Json::Value config, Json::Value prototype);
    static constexpr int kType = CT_Sound;

    void Initialize() override;
    void Update(float dt) override;

    void Play(const std::string& name = std::string()); // Starts at the next update
    void Stop();                                        // Silent at once
    void FadeOut();                                     // Volume falls 0.007 per frame until the instance stops
    void FadeIn();                                      // The next start begins silent and rises to the music volume
    bool IsPlaying() const;                             // Playing or Stopping

    // An object named "Character" exists, is active, not being destroyed.
    static bool IsPlayerShipAvailable();

    std::string audioName;        // Event name without "event:/"; "audioName"
    bool mute = false;            // "mute": read and kept
    bool loop = false;            // Start again whenever it is not playing; "loop"
    bool modeSFX = false;         // 3D effect at the transform, else music; "modeSFX"
    bool play = true;             // While set, the update starts the event; "play"
    bool forceStop = false;       // A one-shot start restarts a playing instance; "forceStop"
    bool delayedFadeOut = false;  // A fade-out is due after fadeOutDelay
    float fadeOutDelay = 0.0f;    // Seconds
    bool delayedFadeIn = false;   // A fade-in is due after fadeInDelay
    float fadeInDelay = 0.0f;     // Seconds
    float startDelay = 0.0f;      // Seconds a new one-shot request waits; 0 = none
    bool forceOnce = false;       // For one update, ignore the ship and ending gates
    bool startOnBoundary = false; // Set play at the next boundary of startReferenceKey's timeline
    int startPeriod = 0;          // Milliseconds
    int startReferenceKey = -1;   // Sound key whose timeline is watched; -1 = none
    bool stopOnBoundary = false;  // Fade out at the next boundary of stopReferenceKey's timeline
    int stopPeriod = 0;           // Milliseconds
    int stopReferenceKey = -1;    // Sound key whose timeline is watched; -1 = none
    bool diffVari = false;        // Play a random numbered variation; "diffVari"
    int numOfVari = 0;            // Variations, the base name being number 0; "numOfVari"
    float startDelayTimer = 0.0f; // Seconds waited by pending requests
    bool endMusicStarted = false; // On "BackgroundMusicEnd": its music has started
    bool playedOnce = false;      // A one-shot start was made since the flag was cleared
    float fadeOutTimer = 0.0f;    // Seconds waited for the due fade-out
    float fadeInTimer = 0.0f;     // Seconds waited for the due fade-in
    std::string savedName;        // audioName while a variation plays

private:
    bool OwnerIsNamed(const char* name) const;
    void UpdateEffect();
    bool UpdateMusic(); // False when the music is still playing
};
