// Index of this file:
// [SECTION] Constants and helpers
// [SECTION] Voices
// [SECTION] The block
// [SECTION] Tracks
// [SECTION] Low-pass
#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>

// [SECTION] Constants and helpers

namespace
{
// Cut-offs at or above this fraction of the mix rate bypass the low-pass: it would change
// nothing audible, and near Nyquist the coefficients lose precision.
constexpr float LOWPASS_OPEN_FRACTION = 0.45f;
constexpr double BUTTERWORTH_Q = 0.70710678; // Flat pass band, no resonance peak
// Positions inside a resampled run are 32.32 fixed point: exact to step, one conversion per
// frame. Steps from this many source frames per output frame up skip the runs (no overflow).
constexpr int FIXED_BITS = 32;
constexpr double FIXED_ONE = 4294967296.0;
constexpr double MAX_RUN_STEP = 1 << 20;
// Filters of this many channels run side by side, one per lane of a 16-byte vector (GCC
// and clang map the arithmetic onto SSE, or onto plain floats where there is none).
constexpr int FILTER_LANES = 4;
using FloatLanes = float __attribute__((vector_size(FILTER_LANES * sizeof(float))));

// NaN fails the first comparison, so it becomes 0 like negative and infinite gains do.
float SafeGain(float value) { return value > 0.0f && std::isfinite(value) ? value : 0.0f; }

// An index without a value in the settings reads as 0, not as the parameter's default.
float ParameterValue(const SoundVoiceSettings& settings, int index)
{
    return index >= 0 && index < static_cast<int>(settings.parameters.size())
               ? settings.parameters[static_cast<size_t>(index)]
               : 0.0f;
}
} // namespace

// [SECTION] Voices

SoundMixer::SoundMixer(int rate)
{
    SetSampleRate(rate);
    // Room for one full block of stereo; a resampled run is not longer than a block, so the mixer
    // thread does not allocate for it.
    resampled.resize(static_cast<size_t>(BLOCK_FRAMES) * 2);
}

// The rate is a divisor in the timeline and filter maths, so zero or less falls back to 48000.
void SoundMixer::SetSampleRate(int rate) { sampleRate = rate > 0 ? rate : 48000; }

void SoundMixer::SetMaxVoices(int count) { maxVoices = std::max(count, 1); }

void SoundMixer::SetListener(const Vec3& forward, const Vec3& up)
{
    // The order of the operands decides which side is right: up (0,1,0) and forward (0,0,1) give
    // (1,0,0). Swapping them would mirror the stereo image.
    listenerRight = Cross(up, forward);
    listenerRight.Normalize();
}

void SoundMixer::Start(std::uint32_t id, std::shared_ptr<const SoundEvent> event, const SoundVoiceSettings& settings)
{
    Voice& voice = voices[id];
    // Starting an id that already has a voice replaces it whole, so no cursor, gain or filter
    // state of the earlier run survives.
    voice = Voice();
    voice.event = std::move(event);
    voice.settings = settings;
    voice.trackGains.assign(voice.event->tracks.size(), 0.0f);
    // A mono voice renders one channel and needs one filter lane instead of two. Spatial events
    // are mono even with stereo files, since they are placed by panning. Tracks with missing
    // samples do not count as stereo, and an event without tracks ends up mono.
    voice.mono = voice.event->spatial ||
                 std::all_of(voice.event->tracks.begin(), voice.event->tracks.end(),
                             [](const SoundTrack& track) { return !track.samples || track.samples->channels != 2; });
}

void SoundMixer::Apply(std::uint32_t id, const SoundVoiceSettings& settings)
{
    auto it = voices.find(id);
    if (it != voices.end()) it->second.settings = settings;
}

void SoundMixer::Remove(std::uint32_t id) { voices.erase(id); }

void SoundMixer::Clear() { voices.clear(); }

bool SoundMixer::Query(std::uint32_t id, PlaybackState& state, int& timelineMs) const
{
    auto it = voices.find(id);
    if (it == voices.end()) return false;
    state = it->second.state;
    // The cursor counts timeline frames at the mix rate: 72000 at 48000 Hz reads as 1500 ms.
    timelineMs = static_cast<int>(std::floor(it->second.cursor * 1000.0 / sampleRate));
    return true;
}

// [SECTION] The block

void SoundMixer::Render(float* out, int frames)
{
    for (int done = 0; done < frames; done += BLOCK_FRAMES)
    {
        // The gain ramps span one block, so a long request is cut up and only its last block may
        // be shorter.
        RenderBlock(out + static_cast<size_t>(done) * 2, std::min(BLOCK_FRAMES, frames - done));
    }
}

// Works out the side gains a voice should reach by the end of the block. A plain voice gets its
// volume on both sides; a spatial one is attenuated by distance and panned. The position is used
// as it comes, with the listener at the origin.
void SoundMixer::TargetGains(const Voice& voice, float& left, float& right) const
{
    const SoundEvent& event = *voice.event;
    float gain = SafeGain(voice.settings.volume) * event.volume;
    if (!event.spatial)
    {
        left = gain;
        right = gain;
        return;
    }
    const Vec3& position = voice.settings.position;
    const float distance = Length(position);
    const float minDistance = std::max(voice.settings.minDistance, 1e-3f);
    // A maximum below the minimum is raised to it, so the division below works on an ordered
    // range.
    const float maxDistance = std::max(voice.settings.maxDistance, minDistance);
    // With a minimum of 2 and a maximum of 100, a distance of 8 gives 2 / 8 = 0.25, and from 100
    // on the factor stays at 0.02.
    if (distance > minDistance) gain *= minDistance / std::min(distance, maxDistance);
    float pan = 0.0f;
    // The dot product over the distance is the cosine of the angle to the listener's right: 1
    // fully right, 0 ahead or behind. At the listener itself there is no direction, so the pan
    // stays centred.
    if (distance > 1e-6f) pan = Dot(position, listenerRight) / distance;
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f; // A NaN would poison the whole mix
    gain = SafeGain(gain);
    // Constant power: centre gives 0.707 per side.
    const double angle = (static_cast<double>(pan) + 1.0) * MATH_PI_DOUBLE / 4.0;
    // A pan of 1 gives an angle of 90 degrees, so the left side gets 0 and the right side the
    // whole gain.
    left = gain * static_cast<float>(std::cos(angle));
    right = gain * static_cast<float>(std::sin(angle));
}

void SoundMixer::RenderBlock(float* out, int frames)
{
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
    active.clear();
    for (auto& entry : voices)
    {
        Voice& voice = entry.second;
        // A paused voice is not advanced at all, so its cursor stays where it is, unlike a voice
        // beyond the voice limit.
        if (voice.settings.paused) continue;
        // Sustaining voices stay in the list although they are silent, because a changed parameter
        // can let them run on.
        if (voice.state == PlaybackState::Playing || voice.state == PlaybackState::Sustaining) active.push_back(&voice);
    }
    if (static_cast<int>(active.size()) > maxVoices)
    {
        // Only the loudest are mixed; the rest stay in time silently.
        auto loudness = [this](const Voice* v) {
            float left = 0.0f;
            float right = 0.0f;
            TargetGains(*v, left, right);
            return left + right;
        };
        // Only the split matters: the loudest maxVoices come first, in no particular order, which
        // is cheaper than a full sort. Loudness here is volume, distance and pan, without the
        // track gains.
        std::nth_element(active.begin(), active.begin() + maxVoices, active.end(),
                         [&](const Voice* a, const Voice* b) { return loudness(a) > loudness(b); });
    }
    filterLanes.clear();
    filteredVoices = 0;
    for (size_t i = 0; i < active.size(); ++i)
    {
        const bool audible = static_cast<int>(i) < maxVoices;
        AdvanceVoice(*active[i], out, frames, audible);
    }
    // Filtering waits until the voices have rendered, so lanes of different voices can share a
    // vector. Six lanes make one group of four and one of two.
    for (size_t first = 0; first < filterLanes.size(); first += FILTER_LANES)
    {
        const int count = static_cast<int>(std::min<size_t>(FILTER_LANES, filterLanes.size() - first));
        FilterLanes(filterLanes.data() + first, count, out, frames);
    }
}

// Takes one voice through a block: computes rate and target gains, chooses where its tracks go,
// moves the timeline, then queues filter lanes if needed. The stored gains are where the last
// ramps ended, so they are replaced only after the timeline has used them.
void SoundMixer::AdvanceVoice(Voice& voice, float* out, int frames, bool audible)
{
    const SoundEvent& event = *voice.event;
    const SoundVoiceSettings& settings = voice.settings;
    // The floor keeps the cursor moving and the division by the rate finite. A NaN from the curve
    // also ends up as 0.01, because std::max keeps its first argument when the comparison fails.
    const double rate =
        event.rateParameter >= 0
            ? std::max(0.01, double(event.rateCurve.Evaluate(ParameterValue(settings, event.rateParameter))))
            : 1.0;

    targetGains.resize(event.tracks.size());
    for (size_t t = 0; t < event.tracks.size(); ++t)
    {
        const SoundTrack& track = event.tracks[t];
        float gain = track.gain;
        if (track.gainParameter >= 0)
            gain *= SafeGain(track.gainCurve.Evaluate(ParameterValue(settings, track.gainParameter)));
        targetGains[t] = SafeGain(gain);
    }
    // A fresh voice has no earlier gain to glide from, so it begins at its targets and keeps its
    // attack.
    if (voice.fresh) voice.trackGains = targetGains;

    float left = 0.0f;
    float right = 0.0f;
    TargetGains(voice, left, right);
    if (voice.fresh)
    {
        voice.gainLeft = left;
        voice.gainRight = right;
    }
    voice.fresh = !audible; // Back from virtual: no ramp from stale gains

    const bool lowpass = event.lowpassParameter >= 0;
    const float hz = lowpass ? CutOffHz(voice) : 0.0f;
    // At 48000 Hz the filter is bypassed from 21600 Hz up. A NaN cut-off compares false and is
    // bypassed too.
    const bool filtered = audible && lowpass && hz < LOWPASS_OPEN_FRACTION * float(sampleRate);
    Output output;
    output.mono = voice.mono;
    // The ramp reaches its target on the block's last frame: from 0.2 to 0.6 over 4 frames the
    // gains are 0.3, 0.4, 0.5 and 0.6.
    output.left = Ramp{voice.gainLeft, (left - voice.gainLeft) / float(frames)};
    output.right = Ramp{voice.gainRight, (right - voice.gainRight) / float(frames)};
    if (filtered)
    {
        // Each filtered voice has its own stereo-sized slot, even when mono. Lanes remember the
        // offset and not the address, because growing scratch for a later voice may move it.
        const size_t offset = static_cast<size_t>(filteredVoices) * BLOCK_FRAMES * 2;
        if (scratch.size() < offset + BLOCK_FRAMES * 2) scratch.resize(offset + BLOCK_FRAMES * 2);
        output.data = scratch.data() + offset;
        // Tracks add into their target, so leftovers of an earlier block must go first.
        std::fill(output.data, output.data + frames * (voice.mono ? 1 : 2), 0.0f);
    }
    else
    {
        // Without a filter the tracks go straight into the mix, panned as they are added. A
        // filtered voice is panned after its filter instead.
        output.data = out;
        output.panned = true;
    }

    const bool rendered = AdvanceTimeline(voice, frames, rate, audible, output);
    voice.trackGains = targetGains;
    // Nothing sounded, so the side gains keep their last heard values and a voice that leaves its
    // sustain ramps on from there. The scratch slot is not claimed either, and the next filtered
    // voice reuses it.
    if (!rendered) return;
    if (filtered)
    {
        UpdateFilter(voice.filter, hz);
        const size_t offset = static_cast<size_t>(output.data - scratch.data());
        ++filteredVoices;
        if (voice.mono)
        {
            // One filtered channel feeds both sides, each with its own ramp.
            filterLanes.push_back({offset, 1, &voice.filter, 0, output.left, output.right});
        }
        else
        {
            // A stereo voice takes two lanes over the same interleaved slot, one frame apart by a
            // stride of 2. Each has its own filter history and feeds one side, the other getting a
            // default ramp.
            filterLanes.push_back({offset, 2, &voice.filter, 0, output.left, Ramp()});
            filterLanes.push_back({offset + 1, 2, &voice.filter, 1, Ramp(), output.right});
        }
    }
    else if (lowpass)
    {
        voice.filter = Filter(); // Open: no filtering, fresh state for the next sweep
    }
    voice.gainLeft = left;
    voice.gainRight = right;
}

// Moves the voice's timeline across the block (loop regions, sustain points, end) and, when
// audible, renders its tracks run by run into output. True when any frame was rendered.
bool SoundMixer::AdvanceTimeline(Voice& voice, int frames, double rate, bool audible, const Output& output)
{
    const SoundEvent& event = *voice.event;
    const SoundVoiceSettings& settings = voice.settings;
    const double msToFrames = sampleRate / 1000.0;
    const double length = event.lengthMs * msToFrames;
    const double loopStart = event.loopStartMs * msToFrames;
    const double loopEnd = event.loopEndMs * msToFrames;
    const double sustain = event.sustainMs * msToFrames;
    // The two conditions differ when unset: a sustain without one is not skipped, a loop without
    // one stays active.
    const bool skipSustain = event.sustainSkip.IsSet() && event.sustainSkip.Holds(settings.parameters);
    const bool loopActive = event.hasLoop && (!event.loopWhile.IsSet() || event.loopWhile.Holds(settings.parameters));

    enum class Boundary
    {
        End,
        Loop,
        Sustain
    };
    int position = 0;
    bool rendered = false;
    while (position < frames)
    {
        if (voice.state == PlaybackState::Sustaining)
        {
            // Held at the sustain, the voice leaves the rest of the block silent. Once the skip
            // holds it goes on within this same block.
            if (!skipSustain) break;
            voice.state = PlaybackState::Playing;
        }
        if (voice.state != PlaybackState::Playing) break;
        double limit = length;
        Boundary kind = Boundary::End;
        // When the loop condition stops holding, or the cursor is already past the loop end, the
        // timeline runs on to the event's end.
        if (loopActive && voice.cursor < loopEnd)
        {
            limit = loopEnd;
            kind = Boundary::Loop;
        }
        // The sustain must lie ahead of the cursor, so a voice released from it is not caught
        // again. On a tie with the loop end or the event's end the sustain wins.
        if (event.sustainMs >= 0 && !skipSustain && voice.cursor < sustain && sustain <= limit)
        {
            limit = sustain;
            kind = Boundary::Sustain;
        }
        if (voice.cursor < limit)
        {
            // Counts the output frames until the boundary is reached or passed: from 97 to a limit
            // of 100 at rate 2 that is ceil(1.5) = 2, leaving the cursor at 101.
            const double steps = std::ceil((limit - voice.cursor) / rate);
            const int count = static_cast<int>(std::min<double>(frames - position, steps));
            if (audible)
            {
                RenderTracks(voice, targetGains, position, count, frames, voice.cursor, rate, output);
                rendered = true;
            }
            voice.cursor += count * rate;
            position += count;
            // The block is full, or rounding left the cursor just short and another pass finishes
            // it.
            if (voice.cursor < limit) continue;
        }
        switch (kind)
        {
        // Subtracting the loop length keeps the overshoot, so the loop does not drift: with a loop
        // from 20 to 100, a cursor of 101 continues at 21.
        case Boundary::Loop: voice.cursor -= loopEnd - loopStart; break;
        case Boundary::Sustain:
            // Here the overshoot is dropped, so that the voice rests exactly on its sustain point.
            voice.cursor = sustain;
            voice.state = PlaybackState::Sustaining;
            break;
        case Boundary::End:
            voice.cursor = length;
            voice.state = PlaybackState::Stopped;
            break;
        }
    }
    return rendered;
}

// [SECTION] Tracks

void SoundMixer::RenderTracks(Voice& voice, const std::vector<float>& targets, int first, int count, int blockFrames,
                              double cursor, double rate, const Output& output)
{
    const SoundEvent& event = *voice.event;
    for (size_t t = 0; t < event.tracks.size(); ++t)
    {
        const SoundTrack& track = event.tracks[t];
        if (!track.samples) continue;
        const SoundSamples& samples = *track.samples;
        const long long frameCount = samples.FrameCount();
        if (frameCount <= 0) continue;
        const float from = voice.trackGains[t];
        // The ramp covers the whole block even if this run is only a part of it. Runs index it by
        // block frame, so a gain glides evenly across a loop point.
        const Ramp gain{from, (targets[t] - from) / float(blockFrames)};
        if (from == 0.0f && targets[t] == 0.0f) continue;
        const double ratio = double(samples.sampleRate) / sampleRate;
        // The file position is derived from the cursor anew for each run, which keeps tracks in
        // step after a loop. A 44100 Hz file starting at 1000 ms, with the cursor at 96000 and a
        // 48000 Hz mix, is at 48000 * 0.91875 = frame 44100.
        double at = (cursor - track.startMs * (sampleRate / 1000.0)) * ratio;
        const double step = rate * ratio;
        // Before the track starts nothing sounds; after that the position only grows.
        int i = first;
        const int end = first + count;
        if (at < 0.0)
        {
            // With the position at -3 and a step of 2, two output frames pass and the track enters
            // at 1. If the run ends sooner, i reaches end and nothing is added.
            const double wait = std::ceil(-at / step);
            i += static_cast<int>(std::min<double>(wait, count));
            at += (i - first) * step;
        }
        // A repeating file of 100 frames asked for position 250 plays from 50. Without repeat, a
        // position past the end falls out of the loops below.
        if (track.repeat) at = std::fmod(at, double(frameCount));
        // Only a step of exactly one from a whole frame can copy samples as they are; anything
        // else needs interpolation.
        if (step != 1.0 || at != std::floor(at))
        {
            ResampleTrack(track, at, step, i, end, gain, output);
            continue;
        }
        // Same rate on whole frames: the file's own samples, in runs split at its end.
        long long frame = static_cast<long long>(at);
        while (i < end)
        {
            if (frame >= frameCount)
            {
                if (!track.repeat) break;
                frame = 0;
            }
            // When 300 frames are wanted and 100 are left in the file, this run is 100 long and
            // the next one starts at frame 0.
            const int run = static_cast<int>(std::min<long long>(end - i, frameCount - frame));
            AddTrackRun(output, samples.data.data() + frame * samples.channels, samples.channels, i, run, gain);
            i += run;
            frame += run;
        }
    }
}

// Reads the file at a fractional step with linear interpolation between neighbouring frames.
// Stretches inside the file go through a fixed-point loop; positions on the last frame, and steps
// too large for that loop, are done one output frame at a time.
void SoundMixer::ResampleTrack(const SoundTrack& track, double at, double step, int first, int end, Ramp gain,
                               const Output& output)
{
    const SoundSamples& samples = *track.samples;
    const long long frameCount = samples.FrameCount();
    const double frameEnd = double(frameCount);
    const float* data = samples.data.data();
    const bool stereo = samples.channels == 2;
    const long long lastPair = frameCount - 2; // Last frame whose successor is inside the file
    int i = first;
    while (i < end)
    {
        if (at >= frameEnd)
        {
            if (!track.repeat) break;
            // A step can be longer than the whole file, so the remainder is taken instead of one
            // file length.
            at = std::fmod(at, frameEnd);
        }
        // Frames whose interpolation pair lies inside the file: no wrap or end to watch.
        const double room = frameEnd - 1.0 - at;
        // In a 100-frame file at 96.5 with step 1.5 the room is 2.5, so the run is 2 frames, at
        // 96.5 and 98.0. The next position, 99.5, has no successor in the file and goes to the
        // single-frame path.
        const int run =
            room > 0.0 && step < MAX_RUN_STEP ? static_cast<int>(std::min<double>(end - i, std::ceil(room / step))) : 0;
        if (run > 0)
        {
            // Taking the whole frames out first leaves a start below one frame, so the fixed-point
            // numbers measure only the distance covered in this run.
            const long long base = static_cast<long long>(at);
            const long long start = std::llround((at - double(base)) * FIXED_ONE);
            const long long stride = std::llround(step * FIXED_ONE);
            const float* from = data + base * samples.channels;
            // The clamp only guards against rounding at the run's last frame; it gives the same value.
            const long long last = lastPair - base;
            for (int k = 0; k < run; ++k)
            {
                // Multiplying by k instead of adding up keeps the frames independent of each
                // other. With a start of 0.5 and a stride of 1.5, k = 3 gives 5.0: frame 5,
                // fraction 0.
                const long long p = start + stride * k;
                const long long index = std::min(p >> FIXED_BITS, last);
                const float frac = float(p - (index << FIXED_BITS)) * (1.0f / float(FIXED_ONE));
                if (stereo)
                {
                    const float l0 = from[index * 2];
                    const float r0 = from[index * 2 + 1];
                    resampled[static_cast<size_t>(k) * 2] = l0 + (from[index * 2 + 2] - l0) * frac;
                    resampled[static_cast<size_t>(k) * 2 + 1] = r0 + (from[index * 2 + 3] - r0) * frac;
                }
                else
                {
                    const float s0 = from[index];
                    resampled[static_cast<size_t>(k)] = s0 + (from[index + 1] - s0) * frac;
                }
            }
            AddTrackRun(output, resampled.data(), samples.channels, i, run, gain);
            i += run;
            at += step * run;
            continue;
        }
        // The last frame: towards the first one when the file repeats, else towards silence.
        const long long index = static_cast<long long>(at);
        const float frac = static_cast<float>(at - double(index));
        const long long next = index + 1 < frameCount ? index + 1 : 0;
        const bool hasNext = index + 1 < frameCount || track.repeat;
        for (int c = 0; c < samples.channels; ++c)
        {
            const float s0 = data[index * samples.channels + c];
            // Past the end of a file that does not repeat the sample fades to zero: 0.8 at a
            // fraction of 0.25 gives 0.6.
            const float s1 = hasNext ? data[next * samples.channels + c] : 0.0f;
            resampled[static_cast<size_t>(c)] = s0 + (s1 - s0) * frac;
        }
        AddTrackRun(output, resampled.data(), samples.channels, i, 1, gain);
        ++i;
        at += step;
    }
}

// Picks the loop variant once per run, so source channels, folding and panning are not tested for
// each frame.
void SoundMixer::AddTrackRun(const Output& output, const float* source, int channels, int first, int count, Ramp gain)
{
    float* target = output.data;
    if (channels == 1)
    {
        // A mono file puts the same value on both sides, so a panned stereo voice can share this
        // variant.
        if (output.panned) AddRun<1, true, true>(source, target, first, count, gain, output.left, output.right);
        else if (output.mono) AddRun<1, true, false>(source, target, first, count, gain, output.left, output.right);
        else AddRun<1, false, false>(source, target, first, count, gain, output.left, output.right);
    }
    else if (output.mono)
    {
        if (output.panned) AddRun<2, true, true>(source, target, first, count, gain, output.left, output.right);
        else AddRun<2, true, false>(source, target, first, count, gain, output.left, output.right);
    }
    else
    {
        if (output.panned) AddRun<2, false, true>(source, target, first, count, gain, output.left, output.right);
        else AddRun<2, false, false>(source, target, first, count, gain, output.left, output.right);
    }
}

// Frames first .. first + count of the block from a run of source frames. A mono voice folds
// a stereo file to one channel; a mono file feeds both channels of a stereo voice alike.
// Without a ramp (the usual block) the gains are the ramps' start values, which is what
// At() gives then too.
template <int SOURCE_CHANNELS, bool MONO, bool PANNED>
void SoundMixer::AddRun(const float* source, float* target, int first, int count, Ramp gain, Ramp left, Ramp right)
{
    if (gain.step == 0.0f && left.step == 0.0f && right.step == 0.0f)
        AddFrames<SOURCE_CHANNELS, MONO, PANNED, false>(source, target, first, count, gain, left, right);
    else AddFrames<SOURCE_CHANNELS, MONO, PANNED, true>(source, target, first, count, gain, left, right);
}

template <int SOURCE_CHANNELS, bool MONO, bool PANNED, bool RAMPED>
void SoundMixer::AddFrames(const float* source, float* target, int first, int count, Ramp gain, Ramp left, Ramp right)
{
    for (int k = 0; k < count; ++k)
    {
        // The source is counted from the start of the run, the target and the ramps from the start
        // of the block.
        const int i = first + k;
        const float g = RAMPED ? gain.At(i) : gain.from;
        float l = 0.0f;
        float r = 0.0f;
        if constexpr (SOURCE_CHANNELS == 1)
        {
            l = source[k] * g;
            r = l;
        }
        else if constexpr (MONO)
        {
            // Averaging keeps the fold within the range of the file: 0.8 and 0.4 become 0.6 before
            // the gain.
            l = 0.5f * (source[2 * k] + source[2 * k + 1]) * g;
            r = l;
        }
        else
        {
            l = source[2 * k] * g;
            r = source[2 * k + 1] * g;
        }
        if constexpr (PANNED)
        {
            target[2 * i] += l * (RAMPED ? left.At(i) : left.from);
            target[2 * i + 1] += r * (RAMPED ? right.At(i) : right.from);
        }
        else if constexpr (MONO)
        {
            target[i] += l;
        }
        else
        {
            target[2 * i] += l;
            target[2 * i + 1] += r;
        }
    }
}

// [SECTION] Low-pass

float SoundMixer::CutOffHz(const Voice& voice) const
{
    const SoundEvent& event = *voice.event;
    // The curve works in octaves, so a sweep sounds even: halfway between 10 (1024 Hz) and 12
    // (4096 Hz) lies 11, which is 2048 Hz.
    return std::exp2(event.lowpassLogHz.Evaluate(ParameterValue(voice.settings, event.lowpassParameter)));
}

void SoundMixer::UpdateFilter(Filter& filter, float hz) const
{
    // The coefficients are recomputed only when the cut-off moves. The filter's history is left
    // alone, so the sound runs on through the change.
    if (hz == filter.hz) return;
    // Second-order Butterworth low-pass (bilinear transform).
    const double w0 = 2.0 * MATH_PI_DOUBLE * static_cast<double>(hz) / sampleRate;
    const double cosW = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * BUTTERWORTH_Q);
    const double a0 = 1.0 + alpha;
    // Dividing by a0 here spares the filter loop a division per frame. The coefficients add up to
    // a gain of one at 0 Hz, so low frequencies keep their level.
    filter.b0 = static_cast<float>((1.0 - cosW) / 2.0 / a0);
    filter.b1 = static_cast<float>((1.0 - cosW) / a0);
    filter.b2 = filter.b0;
    filter.a1 = static_cast<float>(-2.0 * cosW / a0);
    filter.a2 = static_cast<float>((1.0 - alpha) / a0);
    filter.hz = hz;
}

// FILTER_LANES channels in one loop, one per lane of a vector: each biquad recurrence is
// serial, so they run side by side, and the pan rides along. Unused lanes filter silence
// into zero gains.
void SoundMixer::FilterLanes(const FilterLane* lanes, int count, float* out, int frames) const
{
    static_assert(FILTER_LANES == 4, "the lanes' sum into the mix is written out for four");
    static const float SILENCE = 0.0f;
    const float* x[FILTER_LANES];
    int stride[FILTER_LANES];
    FloatLanes b0{}, b1{}, b2{}, a1{}, a2{}, s1{}, s2{};
    FloatLanes leftFrom{}, leftStep{}, rightFrom{}, rightStep{};
    for (int n = 0; n < count; ++n)
    {
        const FilterLane& lane = lanes[n];
        const Filter& filter = *lane.filter;
        b0[n] = filter.b0;
        b1[n] = filter.b1;
        b2[n] = filter.b2;
        a1[n] = filter.a1;
        a2[n] = filter.a2;
        s1[n] = filter.s1[lane.channel];
        s2[n] = filter.s2[lane.channel];
        leftFrom[n] = lane.left.from;
        leftStep[n] = lane.left.step;
        rightFrom[n] = lane.right.from;
        rightStep[n] = lane.right.step;
    }
    for (int n = 0; n < FILTER_LANES; ++n)
    {
        // An unused lane reads the same zero over and over, because its stride is 0.
        x[n] = n < count ? scratch.data() + lanes[n].offset : &SILENCE;
        stride[n] = n < count ? lanes[n].stride : 0;
    }
    for (int i = 0; i < frames; ++i)
    {
        const FloatLanes in = {x[0][i * stride[0]], x[1][i * stride[1]], x[2][i * stride[2]], x[3][i * stride[3]]};
        const FloatLanes y = b0 * in + s1;
        // s1 takes the old s2, so it has to be updated before s2 is.
        s1 = b1 * in - a1 * y + s2;
        s2 = b2 * in - a2 * y;
        // Ramp::At, lane by lane.
        const float at = float(i + 1);
        const FloatLanes l = y * (leftFrom + leftStep * at);
        const FloatLanes r = y * (rightFrom + rightStep * at);
        // Adds to what the unfiltered voices and earlier lane groups have already put into the
        // block.
        out[2 * i] += (l[0] + l[1]) + (l[2] + l[3]);
        out[2 * i + 1] += (r[0] + r[1]) + (r[2] + r[3]);
    }
    for (int n = 0; n < count; ++n)
    {
        // The history goes back into the voice's filter, so the next block continues the same
        // signal; without it there would be a jump at each block edge.
        lanes[n].filter->s1[lanes[n].channel] = s1[n];
        lanes[n].filter->s2[lanes[n].channel] = s2[n];
    }
}
