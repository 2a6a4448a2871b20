// WAV decoding at every depth we accept, chunks we must skip, and files we must refuse;
// OGG decoding of our fixtures and of files made elsewhere, and damaged OGG files
// refused cleanly, whatever they claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/sound/SoundFileReader.h"
#include "SoundTestFiles.h"

using namespace soundtest;

// Decodes WAV data built in memory and OGG data from files, and compares layout, rate, length and
// level with known values. ParseWav and ParseOgg take the bytes themselves, while Read takes a
// path and also reports a file that is missing. Success fills SoundSamples with interleaved
// floats; failure returns false and must leave a reason. Table rows start with fresh samples and
// an empty reason, so nothing from one row can pass for the result of the next.
TEST(SoundFileReader, DecodesEveryDepthAndLayout)
{
    // The same six values serve as six mono frames or three stereo frames. All are multiples of
    // 1/8, so they can be stored without rounding at these depths.
    const std::vector<float> stereo = {0.5f, -0.25f, -1.0f, 0.75f, 0.0f, 0.125f};
    struct Case
    {
        int bits;
        int channels;
        // Follows the step size of the depth: about 0.0078 at 8 bits and 0.00003 at 16 bits. At 32
        // bits the values must come back exactly.
        float tolerance;
    };
    for (const Case& c :
         {Case{8, 1, 0.01f}, Case{16, 1, 1e-4f}, Case{24, 2, 1e-6f}, Case{32, 2, 0.0f}, Case{16, 2, 1e-4f}})
    {
        SoundSamples samples;
        std::string reason;
        ASSERT_TRUE(SoundFileReader::ParseWav(WavBytes(stereo, c.channels, c.bits, 22050), samples, reason)) << c.bits;
        EXPECT_EQ(samples.channels, c.channels);
        EXPECT_EQ(samples.sampleRate, 22050);
        // data counts single values, not frames, so the size is six for both layouts.
        ASSERT_EQ(samples.data.size(), stereo.size());
        for (size_t i = 0; i < stereo.size(); ++i)
            EXPECT_NEAR(samples.data[i], stereo[i], c.tolerance) << c.bits << " " << i;
    }
}

TEST(SoundFileReader, SkipsUnknownChunksAndOddPadding)
{
    std::string wav = WavBytes({0.5f, -0.5f}, 1, 16);
    // Insert an odd-sized chunk (padded to even) before "fmt ".
    const std::string extra = std::string("LIST") + char(3) + '\0' + '\0' + '\0' + "abc" + '\0';
    // Offset 12 is just behind "RIFF", the size and "WAVE". The chunk takes 8 + 3 + 1 bytes; a
    // reader that ignored the padding byte would look for "fmt " one byte too early.
    wav.insert(12, extra);
    SoundSamples samples;
    std::string reason;
    ASSERT_TRUE(SoundFileReader::ParseWav(wav, samples, reason)) << reason;
    ASSERT_EQ(samples.data.size(), 2u);
    EXPECT_NEAR(samples.data[1], -0.5f, 1e-4f);
}

TEST(SoundFileReader, RefusesWhatItCannotDecode)
{
    std::string noData = WavBytes({0.5f}, 1, 16);
    // 12 bytes of RIFF header, 8 of chunk header and 16 of format data make 36.
    noData.resize(36); // Header and "fmt " only
    std::string adpcm = WavBytes({0.5f}, 1, 16);
    // The format data starts at 12 + 8 = 20, and its first field is the format tag, low byte
    // first.
    adpcm[20] = 2; // Format tag 2 (compressed)
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    for (const Case& c :
         {Case{"empty", ""}, Case{"text", "hello, not a sound"}, Case{"no data", noData}, Case{"compressed", adpcm}})
    {
        SoundSamples samples;
        std::string reason;
        EXPECT_FALSE(SoundFileReader::ParseWav(c.bytes, samples, reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    ScratchFolder folder("soundfile");
    WriteFile(folder.Root() + "bad.ogg", "OggS but nothing after");
    SoundSamples samples;
    std::string reason;
    EXPECT_FALSE(SoundFileReader::Read(folder.Root() + "bad.ogg", samples, reason));
    EXPECT_EQ(reason, "not a valid OGG Vorbis file");
    EXPECT_FALSE(SoundFileReader::Read(folder.Root() + "none.wav", samples, reason));
    // reason still held the OGG message before this call, so the match also shows that a new
    // failure replaces the old text.
    EXPECT_EQ(reason, "not found");
}

namespace
{
// Sign changes of one channel: twice the tone's frequency per second.
int ZeroCrossings(const SoundSamples& samples, int channel)
{
    int crossings = 0;
    // Starts at 1 because each frame is compared with the one before; no frames or a single one
    // give 0.
    for (long long f = 1; f < samples.FrameCount(); ++f)
    {
        const float a = samples.data[static_cast<size_t>((f - 1) * samples.channels + channel)];
        const float b = samples.data[static_cast<size_t>(f * samples.channels + channel)];
        // Zero counts as positive, so 0.1, 0, -0.1 is one crossing and not two.
        crossings += (a < 0.0f) != (b < 0.0f);
    }
    return crossings;
}
} // namespace

TEST(SoundFileReader, DecodesOggAtItsOwnRateAndLayout)
{
    // Tones of 0.1 s (surround: 0.05 s) at half scale; crossings 0 = not checked.
    struct Case
    {
        const char* file;
        int channels;
        int rate;
        long long frames;
        int leftCrossings;
        int rightCrossings;
    };
    // A tone crosses zero twice per cycle: 88 crossings in 0.1 s are 440 Hz, 176 are 880 Hz.
    // Different tones left and right would reveal swapped channels. 0.1 s at 11025 Hz is 1102.5
    // frames, hence 1103.
    const Case cases[] = {
        {"mono_22050.ogg", 1, 22050, 2205, 88, 0},
        {"stereo_44100.ogg", 2, 44100, 4410, 88, 176},
        {"odd_rate_11025.ogg", 1, 11025, 1103, 60, 0},
        {"surround_8000.ogg", 2, 8000, 400, 0, 0}, // Six channels folded to two
    };
    for (const Case& c : cases)
    {
        SoundSamples samples;
        std::string reason;
        ASSERT_TRUE(SoundFileReader::Read(SoundFixture(c.file), samples, reason)) << c.file << ": " << reason;
        EXPECT_EQ(samples.channels, c.channels) << c.file;
        EXPECT_EQ(samples.sampleRate, c.rate) << c.file;
        EXPECT_EQ(samples.FrameCount(), c.frames) << c.file;
        const int expected[2] = {c.leftCrossings, c.rightCrossings};
        for (int channel = 0; channel < 2; ++channel)
        {
            // Also keeps the mono files from being asked for channel 1, which they do not have.
            if (expected[channel] == 0) continue;
            // Vorbis is lossy, so the count near the ends of a tone may differ slightly.
            EXPECT_NEAR(ZeroCrossings(samples, channel), expected[channel], 4) << c.file << " channel " << channel;
        }
        float peak = 0.0f;
        for (const float v : samples.data) peak = std::max(peak, std::fabs(v));
        // Half scale should peak near 0.5; the two bounds catch a decoder that is off by a factor
        // of two either way.
        EXPECT_GT(peak, 0.3f) << c.file;
        EXPECT_LT(peak, 0.7f) << c.file;
    }
}

TEST(SoundFileReader, DecodesOggFilesMadeElsewhere)
{
    // The desktop sound theme's files; formats and lengths as another decoder reports them.
    const std::string folder = "/usr/share/sounds/freedesktop/stereo/";
    // Without the theme installed the test is skipped, not failed.
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << folder << " is missing (sound-theme-freedesktop)";
    struct Case
    {
        const char* file;
        int channels;
        int rate;
        long long frames;
    };
    const Case cases[] = {
        {"bell.oga", 2, 44100, 6151},
        {"complete.oga", 2, 44100, 48022},
        {"audio-test-signal.oga", 1, 48000, 67579},
        {"dialog-warning.oga", 2, 44100, 22009},
        {"message.oga", 2, 44100, 13728},
        {"service-login.oga", 2, 22050, 48066},
    };
    for (const Case& c : cases)
    {
        SoundSamples samples;
        std::string reason;
        ASSERT_TRUE(SoundFileReader::ParseOgg(ReadBytes(folder + c.file), samples, reason)) << c.file << ": " << reason;
        EXPECT_EQ(samples.channels, c.channels) << c.file;
        EXPECT_EQ(samples.sampleRate, c.rate) << c.file;
        EXPECT_EQ(samples.FrameCount(), c.frames) << c.file;
        float peak = 0.0f;
        for (const float v : samples.data) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.01f) << c.file;
        // Lossy decoding can overshoot full scale, so a peak somewhat above 1 is accepted.
        EXPECT_LE(peak, 1.5f) << c.file;
    }
}

TEST(SoundFileReader, RefusesDamagedOggWithAReason)
{
    struct Case
    {
        const char* file;
        const char* reason;
    };
    // The limit of 300 s at 48 kHz is 14,400,000 frames. Reserving memory for the claimed 2^40
    // frames would take 4 TiB for each channel of floats, so the claim must be refused first.
    const Case cases[] = {
        {"bad_truncated.ogg", "not a valid OGG Vorbis file"},    // Cut inside the headers
        {"bad_blocksize.ogg", "not a valid OGG Vorbis file"},    // Block size outside the format
        {"bad_255_channels.ogg", "not a valid OGG Vorbis file"}, // Count the setup header contradicts
        {"bad_12_channels.ogg", "OGG file with an unsupported channel count"},
        {"bad_huge_rate.ogg", "OGG file with an unsupported sample rate"},
        {"bad_claims_days.ogg", "OGG file longer than 300 s at 48 kHz"}, // 4 KB claiming 2^40 frames
    };
    for (const Case& c : cases)
    {
        SoundSamples samples;
        std::string reason;
        EXPECT_FALSE(SoundFileReader::Read(SoundFixture(c.file), samples, reason)) << c.file;
        EXPECT_EQ(reason, c.reason) << c.file;
        // A refusal leaves no partly decoded sound behind.
        EXPECT_TRUE(samples.data.empty()) << c.file;
    }
}

TEST(SoundFileReader, OggCutAnywhereDecodesOrFailsCleanly)
{
    const std::string whole = ReadBytes(SoundFixture("stereo_44100.ogg"));
    // An empty fixture would let the loop below run zero times and the test pass without checking
    // anything.
    ASSERT_FALSE(whole.empty());
    // Starts with empty input and moves the cut 37 bytes at a time, through headers and audio
    // alike.
    for (size_t size = 0; size < whole.size(); size += 37)
    {
        SoundSamples samples;
        std::string reason;
        // Both outcomes are accepted. A cut file that decodes may not have more than the 4410
        // frames of the whole one, and a refused one must say why.
        if (SoundFileReader::ParseOgg(whole.substr(0, size), samples, reason))
        {
            EXPECT_LE(samples.FrameCount(), 4410) << size;
        }
        else
        {
            EXPECT_FALSE(reason.empty()) << size;
        }
    }
}
