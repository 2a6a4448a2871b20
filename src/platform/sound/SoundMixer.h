#pragma once
// SoundMixer: the voices and the mix. One voice per started event instance; each block it
// advances the voice's timeline (loop regions, sustain points, end), sums its tracks with
// their parameter-driven gains, runs the low-pass, applies volume, distance attenuation and
// pan, and adds the result to an interleaved stereo float buffer.
//
// Not thread-safe: the owner serialises every call (SoundCore holds its lock around them).
// At most maxVoices voices are mixed per block, the loudest first; the others are virtual:
// their timelines keep running silently.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/MathTypes.h"
#include "platform/sound/SoundEvent.h"
#include "platform/sound/SoundSystem.h"

// What the game side controls of a playing voice.
struct SoundVoiceSettings
{
    float volume = 1.0f;           // As set; negative and NaN mix as silence
    std::vector<float> parameters; // One value per event parameter, already clamped
    bool paused = false;
    Vec3 position;                 // Relative to the listener, sound units
    float minDistance = 1.0f;
    float maxDistance = 10000.0f;
};

class SoundMixer
{
public:
    static constexpr int BLOCK_FRAMES = 256; // Settings are taken once per block, gains ramp across it

    explicit SoundMixer(int sampleRate = 48000);

    void SetSampleRate(int rate);
    int SampleRate() const { return sampleRate; }
    void SetMaxVoices(int count);
    // Right = up x forward, with the vectors as the game passes them.
    void SetListener(const Vec3& forward, const Vec3& up);

    // (Re)starts the voice of id at timeline 0, playing.
    void Start(std::uint32_t id, std::shared_ptr<const SoundEvent> event, const SoundVoiceSettings& settings);
    void Apply(std::uint32_t id, const SoundVoiceSettings& settings); // No voice: nothing
    void Remove(std::uint32_t id);
    void Clear();
    // False when id has no voice.
    bool Query(std::uint32_t id, PlaybackState& state, int& timelineMs) const;
    int VoiceCount() const { return static_cast<int>(voices.size()); }

    // Overwrites frames of interleaved stereo in out with the mix.
    void Render(float* out, int frames);

private:
    struct Filter
    {
        float b0 = 1.0f;
        float b1 = 0.0f;
        float b2 = 0.0f;
        float a1 = 0.0f;
        float a2 = 0.0f;
        float s1[2] = {0.0f, 0.0f};
        float s2[2] = {0.0f, 0.0f};
        float hz = 0.0f; // Cut-off the coefficients were made for; 0 = bypassed
    };

    struct Voice
    {
        std::shared_ptr<const SoundEvent> event;
        SoundVoiceSettings settings;
        PlaybackState state = PlaybackState::Playing;
        double cursor = 0.0;            // Timeline position, in output frames
        std::vector<float> trackGains;  // Gains reached at the end of the last block
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        bool fresh = true;              // No ramp yet: start at the target gains
        Filter filter;
    };

    void RenderBlock(float* out, int frames);
    void AdvanceVoice(Voice& voice, float* out, int frames, bool audible);
    void RenderTracks(Voice& voice, const std::vector<float>& targets, int first, int count, int blockFrames,
                      double cursor, double rate, bool mono);
    void TargetGains(const Voice& voice, float& left, float& right) const;
    void UpdateFilter(Voice& voice, bool mono, int frames);

    int sampleRate = 48000;
    int maxVoices = 32;
    Vec3 listenerRight;
    std::unordered_map<std::uint32_t, Voice> voices;
    std::vector<Voice*> active;      // Scratch: voices playing this block
    std::vector<float> scratch;      // Scratch: one voice's tracks, before gain and pan
    std::vector<float> targetGains;  // Scratch: per-track gains for this block
};
