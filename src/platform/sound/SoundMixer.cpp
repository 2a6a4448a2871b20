#include "platform/sound/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace
{
float SafeGain(float value) { return value > 0.0f && std::isfinite(value) ? value : 0.0f; }

float ParameterValue(const SoundVoiceSettings& settings, int index)
{
    return index >= 0 && index < static_cast<int>(settings.parameters.size()) ? settings.parameters[static_cast<size_t>(index)]
                                                                              : 0.0f;
}
} // namespace

SoundMixer::SoundMixer(int rate) { SetSampleRate(rate); }

void SoundMixer::SetSampleRate(int rate) { sampleRate = rate > 0 ? rate : 48000; }

void SoundMixer::SetMaxVoices(int count) { maxVoices = std::max(count, 1); }

void SoundMixer::SetListener(const Vec3& forward, const Vec3& up)
{
    listenerRight = Cross(up, forward);
    listenerRight.Normalize();
}

void SoundMixer::Start(std::uint32_t id, std::shared_ptr<const SoundEvent> event, const SoundVoiceSettings& settings)
{
    Voice& voice = voices[id];
    voice = Voice();
    voice.event = std::move(event);
    voice.settings = settings;
    voice.trackGains.assign(voice.event->tracks.size(), 0.0f);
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
    timelineMs = static_cast<int>(std::floor(it->second.cursor * 1000.0 / sampleRate));
    return true;
}

void SoundMixer::Render(float* out, int frames)
{
    for (int done = 0; done < frames; done += BLOCK_FRAMES)
    {
        RenderBlock(out + static_cast<size_t>(done) * 2, std::min(BLOCK_FRAMES, frames - done));
    }
}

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
    const float maxDistance = std::max(voice.settings.maxDistance, minDistance);
    if (distance > minDistance) gain *= minDistance / std::min(distance, maxDistance);
    float pan = 0.0f;
    if (distance > 1e-6f) pan = Dot(position, listenerRight) / distance;
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f; // A NaN would poison the whole mix
    gain = SafeGain(gain);
    const double angle = (static_cast<double>(pan) + 1.0) * MATH_PI_DOUBLE / 4.0; // Constant power: centre gives 0.707 per side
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
        if (voice.settings.paused) continue;
        if (voice.state == PlaybackState::Playing || voice.state == PlaybackState::Sustaining) active.push_back(&voice);
    }
    if (static_cast<int>(active.size()) > maxVoices)
    {
        // Only the loudest are mixed; the rest stay in time silently.
        auto loudness = [this](const Voice* v)
        {
            float left = 0.0f;
            float right = 0.0f;
            TargetGains(*v, left, right);
            return left + right;
        };
        std::nth_element(active.begin(), active.begin() + maxVoices, active.end(),
                         [&](const Voice* a, const Voice* b) { return loudness(a) > loudness(b); });
    }
    for (size_t i = 0; i < active.size(); ++i)
    {
        const bool audible = static_cast<int>(i) < maxVoices;
        AdvanceVoice(*active[i], out, frames, audible);
    }
}

void SoundMixer::AdvanceVoice(Voice& voice, float* out, int frames, bool audible)
{
    const SoundEvent& event = *voice.event;
    const SoundVoiceSettings& settings = voice.settings;
    const double msToFrames = sampleRate / 1000.0;
    const double rate =
        event.rateParameter >= 0 ? std::max(0.01, double(event.rateCurve.Evaluate(ParameterValue(settings, event.rateParameter))))
                                 : 1.0;
    const bool mono = event.spatial;
    const int channels = mono ? 1 : 2;

    targetGains.resize(event.tracks.size());
    for (size_t t = 0; t < event.tracks.size(); ++t)
    {
        const SoundTrack& track = event.tracks[t];
        float gain = track.gain;
        if (track.gainParameter >= 0) gain *= SafeGain(track.gainCurve.Evaluate(ParameterValue(settings, track.gainParameter)));
        targetGains[t] = SafeGain(gain);
    }
    if (voice.fresh) voice.trackGains = targetGains;
    if (audible) scratch.assign(static_cast<size_t>(frames) * channels, 0.0f);

    const double length = event.lengthMs * msToFrames;
    const double loopStart = event.loopStartMs * msToFrames;
    const double loopEnd = event.loopEndMs * msToFrames;
    const double sustain = event.sustainMs * msToFrames;
    const bool skipSustain = event.sustainSkip.IsSet() && event.sustainSkip.Holds(settings.parameters);
    const bool loopActive = event.hasLoop && (!event.loopWhile.IsSet() || event.loopWhile.Holds(settings.parameters));

    enum class Boundary { End, Loop, Sustain };
    int position = 0;
    bool rendered = false;
    while (position < frames)
    {
        if (voice.state == PlaybackState::Sustaining)
        {
            if (!skipSustain) break;
            voice.state = PlaybackState::Playing;
        }
        if (voice.state != PlaybackState::Playing) break;
        double limit = length;
        Boundary kind = Boundary::End;
        if (loopActive && voice.cursor < loopEnd)
        {
            limit = loopEnd;
            kind = Boundary::Loop;
        }
        if (event.sustainMs >= 0 && !skipSustain && voice.cursor < sustain && sustain <= limit)
        {
            limit = sustain;
            kind = Boundary::Sustain;
        }
        if (voice.cursor < limit)
        {
            const double steps = std::ceil((limit - voice.cursor) / rate);
            const int count = static_cast<int>(std::min<double>(frames - position, steps));
            if (audible)
            {
                RenderTracks(voice, targetGains, position, count, frames, voice.cursor, rate, mono);
                rendered = true;
            }
            voice.cursor += count * rate;
            position += count;
            if (voice.cursor < limit) continue;
        }
        switch (kind)
        {
        case Boundary::Loop:
            voice.cursor -= loopEnd - loopStart;
            break;
        case Boundary::Sustain:
            voice.cursor = sustain;
            voice.state = PlaybackState::Sustaining;
            break;
        case Boundary::End:
            voice.cursor = length;
            voice.state = PlaybackState::Stopped;
            break;
        }
    }
    voice.trackGains = targetGains;

    float left = 0.0f;
    float right = 0.0f;
    TargetGains(voice, left, right);
    if (voice.fresh)
    {
        voice.gainLeft = left;
        voice.gainRight = right;
        voice.fresh = false;
    }
    if (!audible)
    {
        voice.fresh = true; // Back from virtual: no ramp from stale gains
        return;
    }
    if (!rendered) return;
    UpdateFilter(voice, mono, frames);
    const float stepLeft = (left - voice.gainLeft) / frames;
    const float stepRight = (right - voice.gainRight) / frames;
    float gl = voice.gainLeft;
    float gr = voice.gainRight;
    for (int i = 0; i < frames; ++i)
    {
        gl += stepLeft;
        gr += stepRight;
        const float l = mono ? scratch[static_cast<size_t>(i)] : scratch[static_cast<size_t>(i) * 2];
        const float r = mono ? l : scratch[static_cast<size_t>(i) * 2 + 1];
        out[i * 2] += l * gl;
        out[i * 2 + 1] += r * gr;
    }
    voice.gainLeft = left;
    voice.gainRight = right;
}

void SoundMixer::RenderTracks(Voice& voice, const std::vector<float>& targets, int first, int count, int blockFrames,
                              double cursor, double rate, bool mono)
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
        const float gainStep = (targets[t] - from) / blockFrames;
        if (from == 0.0f && targets[t] == 0.0f) continue;
        const double ratio = double(samples.sampleRate) / sampleRate;
        double at = (cursor - track.startMs * (sampleRate / 1000.0)) * ratio;
        const double step = rate * ratio;
        const double frameEnd = double(frameCount);
        const float* data = samples.data.data();
        const bool stereo = samples.channels == 2;
        // Before the track starts nothing sounds; after that the position only grows.
        int i = first;
        const int end = first + count;
        if (at < 0.0)
        {
            const double wait = std::ceil(-at / step);
            i += static_cast<int>(std::min<double>(wait, count));
            at += (i - first) * step;
        }
        if (track.repeat) at = std::fmod(at, frameEnd);
        for (; i < end; ++i, at += step)
        {
            if (at >= frameEnd)
            {
                if (!track.repeat) break;
                at = std::fmod(at, frameEnd);
            }
            const long long index = static_cast<long long>(at);
            const float frac = static_cast<float>(at - double(index));
            long long next = index + 1;
            const bool hasNext = next < frameCount || track.repeat;
            if (next >= frameCount) next = 0;
            const float gain = from + gainStep * (i + 1);
            float l = 0.0f;
            float r = 0.0f;
            if (stereo)
            {
                const float l0 = data[index * 2];
                const float r0 = data[index * 2 + 1];
                l = l0 + ((hasNext ? data[next * 2] : 0.0f) - l0) * frac;
                r = r0 + ((hasNext ? data[next * 2 + 1] : 0.0f) - r0) * frac;
            }
            else
            {
                const float s0 = data[index];
                l = s0 + ((hasNext ? data[next] : 0.0f) - s0) * frac;
                r = l;
            }
            if (mono) scratch[static_cast<size_t>(i)] += 0.5f * (l + r) * gain;
            else
            {
                scratch[static_cast<size_t>(i) * 2] += l * gain;
                scratch[static_cast<size_t>(i) * 2 + 1] += r * gain;
            }
        }
    }
}

void SoundMixer::UpdateFilter(Voice& voice, bool mono, int frames)
{
    const SoundEvent& event = *voice.event;
    Filter& filter = voice.filter;
    if (event.lowpassParameter < 0) return;
    const float hz = std::exp2(event.lowpassLogHz.Evaluate(ParameterValue(voice.settings, event.lowpassParameter)));
    if (hz >= 0.45f * sampleRate)
    {
        filter = Filter(); // Open: no filtering, fresh state for the next sweep
        return;
    }
    if (hz != filter.hz)
    {
        // Second-order Butterworth low-pass (bilinear transform).
        const double w0 = 2.0 * MATH_PI_DOUBLE * static_cast<double>(hz) / sampleRate;
        const double cosW = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * 0.70710678);
        const double a0 = 1.0 + alpha;
        filter.b0 = static_cast<float>((1.0 - cosW) / 2.0 / a0);
        filter.b1 = static_cast<float>((1.0 - cosW) / a0);
        filter.b2 = filter.b0;
        filter.a1 = static_cast<float>(-2.0 * cosW / a0);
        filter.a2 = static_cast<float>((1.0 - alpha) / a0);
        filter.hz = hz;
    }
    const int channels = mono ? 1 : 2;
    for (int c = 0; c < channels; ++c)
    {
        float s1 = filter.s1[c];
        float s2 = filter.s2[c];
        for (int i = 0; i < frames; ++i)
        {
            float& x = scratch[static_cast<size_t>(i * channels + c)];
            const float y = filter.b0 * x + s1;
            s1 = filter.b1 * x - filter.a1 * y + s2;
            s2 = filter.b2 * x - filter.a2 * y;
            x = y;
        }
        filter.s1[c] = s1;
        filter.s2[c] = s2;
    }
}
