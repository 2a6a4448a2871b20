#pragma once
// SoundBus: the output bus between the voice mix and the device. The mix first gets a
// fixed headroom gain, so that music peaking near full scale leaves room for the effects
// on top; a peak limiter then keeps every sample inside +-CEILING whatever the voices add
// up to. Both channels share one gain, so the image and the voices' relative levels stay
// as the banks and the volumes set them; below the ceiling the limiter does nothing.
//
// The limiter looks ahead within each run of LOOKAHEAD_FRAMES: the gain sinks along a
// straight line into a peak of that run, and a peak right at the start of a run takes
// the gain down at once. The gain never exceeds what the loudest frame it touches allows,
// which is why the output provably stays inside the ceiling. It recovers towards 1 over
// RELEASE_SECONDS. Non-finite samples leave the bus as silence.
#include <vector>

class SoundBus
{
public:
    static constexpr float HEADROOM = 0.5f;         // -6 dB on the whole mix
    static constexpr float CEILING = 0.98f;         // No sample leaves louder than this
    static constexpr int LOOKAHEAD_FRAMES = 256;    // The limiter sees this far ahead
    static constexpr float ATTACK_SECONDS = 0.002f; // Time the gain takes to sink by 1
    static constexpr float RELEASE_SECONDS = 0.3f;  // Time the gain takes to rise by 1

    explicit SoundBus(int sampleRate = 48000);

    void SetSampleRate(int rate);
    // Interleaved stereo, in place.
    void Process(float* out, int frames);
    float Gain() const { return gain; } // The limiter's gain after the last frame

private:
    void ProcessRun(float* out, int frames);

    float attackStep = 0.0f;  // Gain per frame while sinking
    float releaseStep = 0.0f; // Gain per frame while rising
    float gain = 1.0f;        // The limiter's gain at the end of the last run
    std::vector<float> gains; // Scratch: one gain per frame of a run
};
