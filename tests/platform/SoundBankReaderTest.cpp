// Bank files: bad values keep their defaults with one line each, and the generated master
// bank keeps the musical contract the music code relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "core/Console.h"
#include "platform/Files.h"
#include "platform/sound/SoundBankReader.h"
#include "platform/sound/SoundFileReader.h"
#include "SoundTestFiles.h"

using namespace soundtest;

namespace
{
// Reads banks through SoundBankReader and checks both the events that come out and the console
// lines written on the way. ReadBank sends console output into the caller's vector and gives the
// reader a loader that decodes files under root; a file that cannot be decoded becomes null
// samples. The tests use small banks in scratch folders, a fixture and the master bank from the
// source tree. Lines are appended, so each read that counts them needs a fresh vector.
std::vector<std::shared_ptr<const SoundEvent>> ReadBank(const std::string& path, std::vector<std::string>& lines,
                                                        const std::string& root)
{
    Console::SetSink([&](const std::string& line) { lines.push_back(line); });
    std::vector<std::shared_ptr<const SoundEvent>> events;
    SoundBankReader::Read(
        path,
        [&](const std::string& file) {
            auto samples = std::make_shared<SoundSamples>();
            std::string reason;
            // The reason is dropped here; a failed decode reaches the tests only as a track whose
            // samples pointer is null.
            if (!SoundFileReader::Read(root + file, *samples, reason)) samples.reset();
            return std::shared_ptr<const SoundSamples>(samples);
        },
        events);
    // The sink refers to the caller's vector and must be gone before that vector is.
    Console::SetSink(nullptr);
    return events;
}
} // namespace

TEST(SoundBankReader, BadValuesKeepDefaultsWithOneLine)
{
    ScratchFolder folder("bankreader");
    struct Case
    {
        const char* event;
        const char* expectedLine;
    };
    // Each event has one fault and must give one line. The second row names a.wav, which is never
    // written, so it also shows that null samples from the loader add no line of their own.
    const Case cases[] = {
        {R"({ "loop": { "start_ms": 500, "end_ms": 100 } })", "loop needs 0 <= start_ms < end_ms"},
        {R"({ "tracks": [ { "file": "a.wav", "gainParam": "Layer4" } ] })", "track names unknown parameter \"Layer4\""},
        {R"({ "lowpass": { "param": "CutOff", "hz": [22000, 500] } })", "lowpass names unknown parameter \"CutOff\""},
        {R"({ "parameters": { "Once": {} }, "sustain": { "at_ms": 10, "skipWhen": { "param": "Once" } } })",
         "needs \"atLeast\" or \"below\""},
        {R"({ "parameters": { "CutOff": {} }, "lowpass": { "param": "CutOff", "hz": [22000] } })", "needs two numbers"},
        {R"({ "tracks": [ { "gain": 2 } ] })", "has a track without \"file\""},
        {R"({ "volume": "loud" })", "\"volume\""},
    };
    for (const Case& c : cases)
    {
        WriteFile(folder.Root() + "Bad.bank.json", std::string("{ \"events\": { \"Bad\": ") + c.event + " } }");
        std::vector<std::string> lines;
        const auto events = ReadBank(folder.Root() + "Bad.bank.json", lines, folder.Root());
        // A bad value must not cost the whole event: it is still delivered, with defaults in place
        // of what was wrong.
        ASSERT_EQ(events.size(), 1u) << c.event;
        ASSERT_EQ(lines.size(), 1u) << c.event;
        EXPECT_NE(lines[0].find(c.expectedLine), std::string::npos) << lines[0];
        EXPECT_EQ(events[0]->volume, 1.0f);
        // A loop from 500 to 100 is dropped as a whole, not swapped or shortened.
        EXPECT_FALSE(events[0]->hasLoop);
        // -1 means that no parameter drives the lowpass. This holds for an unknown name and also
        // when CutOff exists but "hz" has one number instead of two.
        EXPECT_EQ(events[0]->lowpassParameter, -1);
    }
}

TEST(SoundBankReader, LengthDefaultsToTracksAndLoop)
{
    ScratchFolder folder("banklength");
    WriteFile(folder.Root() + "a.wav", WavBytes(Sine(440.0, 250), 1, 16));
    WriteFile(folder.Root() + "L.bank.json", R"({ "events": {
        "Tracks": { "tracks": [ { "file": "a.wav" }, { "file": "a.wav", "start_ms": 100 } ] },
        "LoopLonger": { "loop": { "start_ms": 0, "end_ms": 2000 }, "tracks": [ { "file": "a.wav", "repeat": true } ] },
        "Given": { "length_ms": 50, "tracks": [ { "file": "a.wav" } ] } } })");
    std::vector<std::string> lines;
    std::map<std::string, int> lengths;
    for (const auto& event : ReadBank(folder.Root() + "L.bank.json", lines, folder.Root()))
        lengths[event->name] = event->lengthMs;
    EXPECT_TRUE(lines.empty());
    // The length is the latest end of any track: the first ends at 250 ms, the second at 100 + 250
    // = 350 ms.
    EXPECT_EQ(lengths["Tracks"], 350);
    // The loop end at 2000 ms lies past the 250 ms file, so it sets the length.
    EXPECT_EQ(lengths["LoopLonger"], 2000);
    // A given length wins even when it is shorter than the file.
    EXPECT_EQ(lengths["Given"], 50);
}

TEST(SoundBankReader, LateStartEndsAtTheEndOfTheTimeline)
{
    // A start 47 ms short of the int limit, with a 100 ms file.
    std::vector<std::string> lines;
    const auto events = ReadBank(SoundFixture("LateStart.bank.json"), lines, SoundFixture(""));
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // vector.
    EXPECT_TRUE(lines.empty()) << lines.front();
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0]->tracks.size(), 1u);
    // The samples must be there, or the end of the file would play no part in the length checked
    // next.
    EXPECT_TRUE(events[0]->tracks[0].samples);
    // Start plus 100 ms would pass the int limit by 53 ms, so the length has to stop at the limit
    // instead of wrapping to a negative number.
    EXPECT_EQ(events[0]->lengthMs, std::numeric_limits<int>::max());
}

TEST(SoundBankReader, GeneratedMasterBankKeepsTheMusicalContract)
{
    const std::string root = std::string(CALDRUNE_SOURCE_DIR) + "/assets/sounds/";
    std::vector<std::string> lines;
    std::map<std::string, std::shared_ptr<const SoundEvent>> events;
    for (const auto& event : ReadBank(root + "Master.bank.json", lines, root)) events[event->name] = event;
    EXPECT_TRUE(lines.empty()) << lines.front();

    for (const char* name : {"Empty", "Explosion", "BackgroundMusic9Layers", "BackgroundBoss", "BackgroundLoop",
                             "BackgroundAction", "Background2", "BackgroundEnd", "BackgroundRace", "BackgroundRaceEnd",
                             "BackgroundBossEnd", "BoostRing", "PassRing", "VO-EnemyWaveDetected"})
    {
        // This must stop the test for a missing name, because events[name] would then insert a
        // null pointer and the next line would go through it.
        ASSERT_TRUE(events.count(name)) << name;
        for (const SoundTrack& track : events[name]->tracks) EXPECT_TRUE(track.samples) << name << " " << track.file;
    }
    EXPECT_EQ(events["Empty"]->lengthMs, 0);
    EXPECT_TRUE(events["Empty"]->tracks.empty());
    EXPECT_TRUE(events["Explosion"]->spatial);
    // Indices start at 0, so a negative result means that the parameter was not found.
    EXPECT_GE(events["Explosion"]->FindParameter("CutOff"), 0);

    const SoundEvent& layered = *events["BackgroundMusic9Layers"];
    ASSERT_TRUE(layered.hasLoop);
    // 15000 ms is eight steps of 1875 ms, so with the start on that grid as well, jumping back
    // keeps the beat.
    EXPECT_EQ((layered.loopEndMs - layered.loopStartMs) % 15000, 0);
    EXPECT_EQ(layered.loopStartMs % 1875, 0);
    ASSERT_EQ(layered.tracks.size(), 9u);
    for (int i = 0; i < 9; ++i)
    {
        const SoundTrack& track = layered.tracks[static_cast<size_t>(i)];
        // Ties track order to parameter order: the first track must follow Layer1 and the ninth
        // Layer9.
        EXPECT_EQ(layered.parameters[static_cast<size_t>(track.gainParameter)].name, "Layer" + std::to_string(i + 1));
        // Each layer's pattern spans whole bars, so its repeats stay on the 1875 ms grid.
        const long long frames = track.samples->FrameCount();
        // Compares in integers to avoid rounding. At 48000 Hz one step of 1875 ms is 90000 frames,
        // and 90000 * 1000 equals 1875 * 48000, leaving 0; one frame more would leave 1000.
        EXPECT_EQ(frames * 1000 % (1875LL * track.samples->sampleRate), 0) << track.file;
        EXPECT_EQ(track.samples->sampleRate, 48000);
    }
    const int cutoff = layered.FindParameter("CutOff");
    ASSERT_GE(cutoff, 0);
    EXPECT_EQ(layered.parameters[static_cast<size_t>(cutoff)].maximum, 0.16f);
    EXPECT_EQ(layered.lowpassParameter, cutoff);

    const SoundEvent& boss = *events["BackgroundBoss"];
    EXPECT_GE(boss.sustainMs, 6000);
    ASSERT_TRUE(boss.sustainSkip.IsSet());
    EXPECT_EQ(boss.parameters[static_cast<size_t>(boss.sustainSkip.parameter)].name, "Once");
    // Together with the threshold of 1, this means the sustain point is skipped once the parameter
    // has reached 1.
    EXPECT_TRUE(boss.sustainSkip.atLeast);
    EXPECT_EQ(boss.sustainSkip.threshold, 1.0f);

    const SoundEvent& action = *events["BackgroundAction"];
    // With the limit below, the loop may end after at most 25 steps of 1160 ms, which is 29000 ms.
    EXPECT_EQ(action.loopEndMs % 1160, 0);
    EXPECT_LE(action.loopEndMs, 29000);
}

// A bank is a JSON document: one larger than a document may be is refused unread, with a
// line that says why.
TEST(SoundBankReader, OversizedBankIsRefusedWithItsOwnLine)
{
    ScratchFolder folder("bankreader");
    const std::string path = folder.Root() + "Huge.bank.json";
    // The padding is spaces, so the text stays valid JSON and only its size can be the cause of
    // the refusal. The 16 bytes in front push it past the limit.
    WriteFile(path, "{ \"events\": {} }" + std::string(Files::MAX_DOCUMENT_BYTES, ' '));
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadBank(path, lines, folder.Root()).empty());
    EXPECT_EQ(lines, std::vector<std::string>{"Error | File : " + path + " is larger than " +
                                              std::to_string(Files::MAX_DOCUMENT_BYTES) + " bytes, not read"});
}
