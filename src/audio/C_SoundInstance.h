#pragma once
// C_SoundInstance: component type 71, key "SoundInstance" in data files. A fixed pool of
// positional one-shot voices that all play the same event, for instanced objects whose
// many instances share one game object. Voice i serves instance i: the requester writes
// the position and sets pending (RequestVoice), and the next update starts the event
// there. Each voice has a negative sound key of its own, never reused during a run.
// Requests made while the player ship is gone or voices are muted wait for the gates to
// open; a request on a voice whose event still plays is consumed without a new start.
// Load sets the owner's C_TransformInstance onRetire: a retired instance asks for "Explosion"
// on its voice within the AudioManager's explosion budget, except on "Nebulus_Mesh" and
// "Missile".
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/ComponentType.h"
#include "core/MathTypes.h"

struct SoundVoice
{
    int key = 0;          // Negative sound key of its own
    bool pending = false; // A start is requested
    Vec3 position;        // World position of the requested start

    // Silences this voice's event at once and releases it; the runtime catches up in the
    // frame's audio update. A voice with nothing playing is left alone.
    void StopNow() const;
};

class C_SoundInstance : public Component
{
public:
    using Component::Component;
    static constexpr int kType = CT_SoundInstance;

    void Load() override;
    void Update(float dt) override;
    void Unload() override;

    // Requests voice index at position; false (nothing requested) beyond the pool.
    bool RequestVoice(int index, const Vec3& position);

    static constexpr int MAX_VOICES = 4096; // Largest "maxcount" accepted

    int maxcount = 100;             // Number of voices; "maxcount"
    std::string audioName;          // Event of every voice; "audioName"
    std::vector<SoundVoice> voices; // In index order

private:
    void ReleaseVoices();
};
