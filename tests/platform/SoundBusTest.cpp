// The output bus: the headroom gain on a quiet mix, the limiter's ceiling on mixes far past
// full scale whatever the size of the runs the device or a test asks for, one gain for both
// channels, the release after a loud passage and non-finite samples.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/sound/SoundBus.h"

namespace
{
constexpr int RATE = 48000;

// Interleaved stereo: a sine of amplitude left on the left, right on the right.
std::vector<float> Sines(int frames, float left, float right, double hz = 440.0)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
        const float s = static_cast<float>(std::sin(2.0 * M_PI * hz * i / RATE));
        out[static_cast<size_t>(i) * 2] = left * s;
        out[static_cast<size_t>(i) * 2 + 1] = right * s;
    }
    return out;
}

// Runs the samples through a bus in calls of at most run frames.
void Process(SoundBus& bus, std::vector<float>& samples, int run)
{
    const int frames = static_cast<int>(samples.size() / 2);
    for (int done = 0; done < frames; done += run)
        bus.Process(samples.data() + static_cast<size_t>(done) * 2, std::min(run, frames - done));
}

float Peak(const std::vector<float>& samples, size_t from = 0)
{
    float peak = 0.0f;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}
} // namespace

TEST(SoundBus, AQuietMixOnlyLosesTheHeadroom)
{
    SoundBus bus(RATE);
    const std::vector<float> in = Sines(RATE, 0.9f, 0.3f);
    std::vector<float> out = in;
    Process(bus, out, 256);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_FLOAT_EQ(out[i], in[i] * SoundBus::HEADROOM) << i;
    EXPECT_EQ(bus.Gain(), 1.0f);
}

// The special weapon with a full bar once peaked at 3.1 times full scale for ten seconds;
// the bus keeps such a mix inside the ceiling however the caller cuts it into runs.
TEST(SoundBus, LoudMixesStayInsideTheCeilingForEveryRunSize)
{
    for (const int run : {1, 7, 256, 257, 800, 4096})
    {
        SoundBus bus(RATE);
        std::vector<float> out = Sines(RATE * 2, 6.2f, 6.2f, 97.0);
        // A full-scale step in the middle of a run: no look-ahead saw it coming.
        for (size_t i = 2 * 1000; i < 2 * 1010; ++i) out[i] = i % 2 ? -40.0f : 40.0f;
        Process(bus, out, run);
        EXPECT_LE(Peak(out), SoundBus::CEILING * (1.0f + 1e-6f)) << "runs of " << run;
        EXPECT_GT(Peak(out), 0.9f * SoundBus::CEILING) << "runs of " << run; // Limited, not muted
    }
}

TEST(SoundBus, BothChannelsShareOneGain)
{
    SoundBus bus(RATE);
    std::vector<float> out = Sines(RATE / 2, 8.0f, 2.0f);
    Process(bus, out, 256);
    for (size_t i = 0; i < out.size(); i += 2)
    {
        if (std::fabs(out[i + 1]) < 1e-3f) continue;
        ASSERT_NEAR(out[i] / out[i + 1], 4.0f, 1e-3f) << "frame " << i / 2;
    }
}

TEST(SoundBus, GainComesBackAfterALoudPassage)
{
    SoundBus bus(RATE);
    std::vector<float> loud = Sines(RATE, 5.0f, 5.0f);
    Process(bus, loud, 256);
    EXPECT_LT(bus.Gain(), 0.5f);
    std::vector<float> quiet = Sines(RATE, 0.5f, 0.5f);
    const std::vector<float> in = quiet;
    Process(bus, quiet, 256);
    EXPECT_EQ(bus.Gain(), 1.0f);
    // After the release the quiet mix is at the headroom gain again.
    const size_t settled = static_cast<size_t>(SoundBus::RELEASE_SECONDS * RATE) * 2;
    for (size_t i = settled; i < in.size(); ++i) ASSERT_FLOAT_EQ(quiet[i], in[i] * SoundBus::HEADROOM) << i;
}

TEST(SoundBus, NonFiniteSamplesLeaveAsSilenceAndSpoilNothingElse)
{
    SoundBus bus(RATE);
    std::vector<float> out = Sines(512, 0.5f, 0.5f);
    out[100] = std::numeric_limits<float>::quiet_NaN();
    out[101] = std::numeric_limits<float>::infinity();
    const std::vector<float> in = out;
    Process(bus, out, 512);
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_EQ(out[101], 0.0f);
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (i == 100 || i == 101) continue;
        ASSERT_FLOAT_EQ(out[i], in[i] * SoundBus::HEADROOM) << i;
    }
}
