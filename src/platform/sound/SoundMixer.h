#pragma once
// SoundMixer: the voices and the mix. One voice per started event instance; each block it
// advances the voice's timeline (loop regions, sustain points, end), sums its tracks with
// their parameter-driven gains, runs the low-pass, applies volume, distance attenuation and
// pan, and adds the result to an interleaved stereo float buffer.
//
// A voice whose files are all mono (and every 3D voice) stays one channel until the pan.
// Tracks at the mix rate and on whole frames are read without interpolation. Unfiltered
// voices add straight into the mix with track gain and pan in one pass; filtered ones are
// summed into scratch and, once every voice is in, filtered once per channel (several
// channels side by side, as each recurrence alone is serial) and panned in that loop.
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
    Vec3 position; // Relative to the listener, sound units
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
        double cursor = 0.0;           // Timeline position, in output frames
        std::vector<float> trackGains; // Gains reached at the end of the last block
        float gainLeft = 0.0f;
        float gainRight = 0.0f;
        bool fresh = true; // No ramp yet: start at the target gains
        bool mono = true;  // 3D, or every file mono: one channel until the pan
        Filter filter;
    };

    // A gain moving linearly across a block: frame i gets from + step * (i + 1), worked out
    // per frame so that no loop carries a running sum and the loops vectorise.
    struct Ramp
    {
        float from = 0.0f;
        float step = 0.0f;

        float At(int i) const { return from + step * float(i + 1); }
    };

    // Where a voice's tracks go this block.
    struct Output
    {
        float* data = nullptr; // The mix, or scratch when the voice is filtered first
        bool mono = true;      // Scratch of one channel (data is the mix: always two)
        bool panned = false;   // data is the mix: the pan ramps apply with the track gain
        Ramp left;
        Ramp right;
    };

    // One channel of a filtered voice, waiting for the block's filter pass.
    struct FilterLane
    {
        size_t offset = 0;        // Of the channel's first sample in scratch
        int stride = 1;           // Samples between frames: the voice's channel count
        Filter* filter = nullptr; // The voice's; valid for the block (no voice comes or goes)
        int channel = 0;
        Ramp left; // Gains into the mix; a stereo voice's other side is zero
        Ramp right;
    };

    void RenderBlock(float* out, int frames);
    void AdvanceVoice(Voice& voice, float* out, int frames, bool audible);
    bool AdvanceTimeline(Voice& voice, int frames, double rate, bool audible, const Output& output);
    void RenderTracks(Voice& voice, const std::vector<float>& targets, int first, int count, int blockFrames,
                      double cursor, double rate, const Output& output);
    void ResampleTrack(const SoundTrack& track, double at, double step, int first, int end, Ramp gain,
                       const Output& output);
    void TargetGains(const Voice& voice, float& left, float& right) const;
    float CutOffHz(const Voice& voice) const;
    void UpdateFilter(Filter& filter, float hz) const;
    void FilterLanes(const FilterLane* lanes, int count, float* out, int frames) const;
    static void AddTrackRun(const Output& output, const float* source, int channels, int first, int count, Ramp gain);
    template <int SOURCE_CHANNELS, bool MONO, bool PANNED>
    static void AddRun(const float* source, float* target, int first, int count, Ramp gain, Ramp left, Ramp right);
    template <int SOURCE_CHANNELS, bool MONO, bool PANNED, bool RAMPED>
    static void AddFrames(const float* source, float* target, int first, int count, Ramp gain, Ramp left, Ramp right);

    int sampleRate = 48000;
    int maxVoices = 32;
    Vec3 listenerRight;
    std::unordered_map<std::uint32_t, Voice> voices;
    std::vector<Voice*> active;          // Scratch: voices playing this block
    std::vector<float> scratch;          // Scratch: filtered voices' tracks, before filter and pan
    std::vector<FilterLane> filterLanes; // Scratch: this block's filtered channels
    int filteredVoices = 0;              // Voices with their slice of scratch this block
    std::vector<float> resampled;        // Scratch: one track run after interpolation
    std::vector<float> targetGains;      // Scratch: per-track gains for this block
};
