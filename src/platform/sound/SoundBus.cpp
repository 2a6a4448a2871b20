#include "platform/sound/SoundBus.h"

#include <algorithm>
#include <cmath>

SoundBus::SoundBus(int rate)
{
    SetSampleRate(rate);
    gains.resize(LOOKAHEAD_FRAMES);
}

void SoundBus::SetSampleRate(int rate)
{
    const float frames = static_cast<float>(rate > 0 ? rate : 48000);
    attackStep = 1.0f / (ATTACK_SECONDS * frames);
    releaseStep = 1.0f / (RELEASE_SECONDS * frames);
}

void SoundBus::Process(float* out, int frames)
{
    for (int done = 0; done < frames; done += LOOKAHEAD_FRAMES)
        ProcessRun(out + static_cast<size_t>(done) * 2, std::min(LOOKAHEAD_FRAMES, frames - done));
}

void SoundBus::ProcessRun(float* out, int frames)
{
    if (frames <= 0) return;
    // The gain each frame allows on its own.
    for (int i = 0; i < frames; ++i)
    {
        float& left = out[2 * i];
        float& right = out[2 * i + 1];
        left = std::isfinite(left) ? left * HEADROOM : 0.0f;
        right = std::isfinite(right) ? right * HEADROOM : 0.0f;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        gains[static_cast<size_t>(i)] = peak > CEILING ? CEILING / peak : 1.0f;
    }
    // Backwards: sink ahead of each peak. Forwards: rise no faster than the release.
    // Both only lower a frame's gain, so none exceeds what its own frame allows.
    for (int i = frames - 2; i >= 0; --i)
    {
        float& g = gains[static_cast<size_t>(i)];
        g = std::min(g, gains[static_cast<size_t>(i) + 1] + attackStep);
    }
    float previous = gain;
    for (int i = 0; i < frames; ++i)
    {
        const float g = std::min(gains[static_cast<size_t>(i)], previous + releaseStep);
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
        previous = g;
    }
    gain = previous;
}
