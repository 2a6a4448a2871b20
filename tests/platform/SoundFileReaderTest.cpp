// WAV decoding at every depth we accept, chunks we must skip, and files we must refuse.
#include <gtest/gtest.h>

#include "platform/sound/SoundFileReader.h"
#include "SoundTestFiles.h"

using namespace soundtest;

TEST(SoundFileReader, DecodesEveryDepthAndLayout)
{
    const std::vector<float> stereo = {0.5f, -0.25f, -1.0f, 0.75f, 0.0f, 0.125f};
    struct Case { int bits; int channels; float tolerance; };
    for (const Case& c : {Case{8, 1, 0.01f}, Case{16, 1, 1e-4f}, Case{24, 2, 1e-6f}, Case{32, 2, 0.0f}, Case{16, 2, 1e-4f}})
    {
        SoundSamples samples;
        std::string reason;
        ASSERT_TRUE(SoundFileReader::ParseWav(WavBytes(stereo, c.channels, c.bits, 22050), samples, reason)) << c.bits;
        EXPECT_EQ(samples.channels, c.channels);
        EXPECT_EQ(samples.sampleRate, 22050);
        ASSERT_EQ(samples.data.size(), stereo.size());
        for (size_t i = 0; i < stereo.size(); ++i) EXPECT_NEAR(samples.data[i], stereo[i], c.tolerance) << c.bits << " " << i;
    }
}

TEST(SoundFileReader, SkipsUnknownChunksAndOddPadding)
{
    std::string wav = WavBytes({0.5f, -0.5f}, 1, 16);
    // Insert an odd-sized chunk (padded to even) before "fmt ".
    const std::string extra = std::string("LIST") + char(3) + '\0' + '\0' + '\0' + "abc" + '\0';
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
    noData.resize(36); // Header and "fmt " only
    std::string adpcm = WavBytes({0.5f}, 1, 16);
    adpcm[20] = 2; // Format tag 2 (compressed)
    struct Case { const char* what; std::string bytes; };
    for (const Case& c : {Case{"empty", ""}, Case{"text", "hello, not a sound"}, Case{"no data", noData},
                          Case{"compressed", adpcm}})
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
    EXPECT_EQ(reason, "not found");
}
