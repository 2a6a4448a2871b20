// The sound runtime, rendered offline: playback states, timeline loops and sustains,
// parameters and volume as heard in the samples, pan and distance, the low-pass,
// bank loading with its refusals, and handles that outlive their objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/Console.h"
#include "platform/sound/SoundBus.h"
#include "platform/sound/SoundSystem.h"
#include "SoundTestFiles.h"

using namespace soundtest;

namespace
{
// The bank that SetUp writes to disk and loads, one event for each timeline or mixing feature.
// Beep gives no length_ms, so it lasts as long as its 100 ms file, while Empty has neither tracks
// nor length and ends at once. The tests' expected positions and levels come from these numbers:
// moving a loop, sustain, range or distance here means working out the asserts again.
const char* kBank = R"({
  "events": {
    "Beep":   { "tracks": [ { "file": "beep.wav" } ] },
    "Empty":  { },
    "Loop":   { "length_ms": 100, "loop": { "start_ms": 0, "end_ms": 100 }, "tracks": [ { "file": "tone.wav" } ] },
    "LoopTail": { "length_ms": 300, "loop": { "start_ms": 100, "end_ms": 200, "while": { "param": "Exit", "below": 1 } },
                  "parameters": { "Exit": { "min": 0, "max": 1, "default": 0 } }, "tracks": [ { "file": "tone.wav" } ] },
    "Boss":   { "length_ms": 300, "sustain": { "at_ms": 100, "skipWhen": { "param": "Once", "atLeast": 1 } },
                "parameters": { "Once": { "min": 0, "max": 1, "default": 0 } }, "tracks": [ { "file": "tone.wav" } ] },
    "Layers": { "length_ms": 1000, "parameters": { "Layer3": { "min": 0, "max": 1, "default": 0 } },
                "tracks": [ { "file": "tone.wav", "gainParam": "Layer3" } ] },
    "Beeper": { "length_ms": 100, "loop": { "start_ms": 0, "end_ms": 100 },
                "parameters": { "BeepTimer": { "min": 0, "max": 1, "default": 0 } },
                "rate": { "param": "BeepTimer", "range": [0, 1], "rate": [1, 2] }, "tracks": [ { "file": "tone.wav" } ] },
    "Filtered": { "length_ms": 1000, "parameters": { "CutOff": { "min": 0, "max": 0.16, "default": 0 } },
                  "lowpass": { "param": "CutOff", "range": [0, 0.16], "hz": [22000, 500] },
                  "tracks": [ { "file": "high.wav" }, { "file": "low.wav", "gain": 0 } ] },
    "FilteredLow": { "length_ms": 1000, "parameters": { "CutOff": { "min": 0, "max": 0.16, "default": 0 } },
                  "lowpass": { "param": "CutOff", "range": [0, 0.16], "hz": [22000, 500] },
                  "tracks": [ { "file": "low.wav" } ] },
    "Spot":   { "length_ms": 1000, "spatial": { "minDistance": 10, "maxDistance": 1000 }, "tracks": [ { "file": "tone.wav" } ] }
  }
})";

// Each test gets a fresh offline system with the bank loaded, and drives time by hand. Calls on an
// instance are delivered to the mixer by Update, Render then advances the timelines by the
// milliseconds asked for and returns the samples, and a further Update comes before states and
// positions are read. Leaving out an Update changes what the following Render or read sees.
class SoundSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The files must exist before LoadBankFile below, which reports tracks it can't find. The
        // lengths count: beep.wav sets the length of its event, and the 1000 ms tones are at least
        // as long as the events using them, so silence in a test comes from the feature tested and
        // not from a file running out.
        WriteFile(folder.Root() + "beep.wav", WavBytes(Sine(440.0, 100), 1, 16));
        WriteFile(folder.Root() + "tone.wav", WavBytes(Sine(440.0, 1000), 1, 16));
        WriteFile(folder.Root() + "high.wav", WavBytes(Sine(8000.0, 1000), 1, 16));
        WriteFile(folder.Root() + "low.wav", WavBytes(Sine(200.0, 1000), 1, 16));
        WriteFile(folder.Root() + "Test.bank.json", kBank);
        // The sink is set before the system does anything, so lines logged during creation and
        // loading are collected too. It captures this, so it must be taken off again in TearDown
        // before the fixture is destroyed.
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        Console::ResetOnce();
        ASSERT_EQ(SoundSystem::Create(system, 0x10702), SoundResult::Ok);
        // The argument is the number of voices mixed at once. With 32 no test on this system
        // pushes a voice out; the voice limit test makes its own system with 2.
        ASSERT_EQ(system.InitializeOffline(32), SoundResult::Ok);
        // The root comes before the bank, since track file names are looked up under it while the
        // bank loads.
        system.SetSoundRoot(folder.Root());
        ASSERT_EQ(system.LoadBankFile(folder.Root() + "Test.bank.json", 0, bank), SoundResult::Ok);
        // A clean load logs nothing, so later tests can count lines from an empty list. The
        // message operand runs only when the assertion fails, so front() isn't called on an empty
        // vector.
        ASSERT_TRUE(lines.empty()) << lines.front();
    }

    void TearDown() override
    {
        // Released while the sink is still in place, so lines logged during teardown land in a
        // vector that still exists. Tests that have already released the system reach this too;
        // the call then just returns InvalidHandle.
        system.Release();
        Console::SetSink(nullptr);
    }

    // Gives a stopped instance that hasn't been started, for tests that set parameters, volume or
    // position first. An unknown name fails the expectation but doesn't end the test: the returned
    // handle is then invalid.
    EventInstance Make(const std::string& name)
    {
        EventDescription description;
        EXPECT_EQ(system.GetEvent("event:/" + name, description), SoundResult::Ok) << name;
        EventInstance instance;
        description.CreateInstance(instance);
        return instance;
    }

    // Start alone leaves the instance in Starting, so the Update here is what makes the next
    // Render audible. No time passes in it: the timeline is still at 0 on return. A caller may
    // drop the handle and the sound still plays.
    EventInstance Play(const std::string& name)
    {
        EventInstance instance = Make(name);
        instance.Start();
        system.Update();
        return instance;
    }

    static PlaybackState State(const EventInstance& instance)
    {
        // Starts from a value that a dead handle must overwrite: reading an invalid instance gives
        // Stopped, so a getter that left its output alone would show up as Playing.
        PlaybackState state = PlaybackState::Playing;
        instance.GetPlaybackState(state);
        return state;
    }

    static int Timeline(const EventInstance& instance)
    {
        // -1 is no timeline position, so a getter that wrote nothing can't pass for one that
        // reported 0.
        int ms = -1;
        instance.GetTimelinePosition(ms);
        return ms;
    }

    ScratchFolder folder{"soundsystem"};
    // Declared before system, so it is destroyed after it, members going in reverse order.
    std::vector<std::string> lines;
    SoundSystem system;
    Bank bank;
};
} // namespace

// Walks one 100 ms event through its whole life. The 50 ms rendered before the first Update don't
// count, so the next 60 ms end at 60, and another 60 would reach 120, past the end, which the
// following Update reports as Stopped. A restart of the same instance begins again at 0.
TEST_F(SoundSystemTest, StartIsStartingUntilUpdateThenPlaysToStopped)
{
    EventInstance beep = Make("Beep");
    EXPECT_EQ(State(beep), PlaybackState::Stopped);
    float volume = 0.0f;
    beep.GetVolume(volume);
    EXPECT_EQ(volume, 1.0f);
    beep.Start();
    EXPECT_EQ(State(beep), PlaybackState::Starting);
    Render(system, 50); // Nothing sounds before the update delivers the start
    EXPECT_EQ(Timeline(beep), 0);
    system.Update();
    EXPECT_EQ(State(beep), PlaybackState::Playing);
    const std::vector<float> heard = Render(system, 60);
    EXPECT_GT(Rms(heard, 0), 0.1);
    system.Update();
    EXPECT_EQ(State(beep), PlaybackState::Playing);
    EXPECT_EQ(Timeline(beep), 60);
    Render(system, 60);
    system.Update();
    EXPECT_EQ(State(beep), PlaybackState::Stopped);
    EXPECT_TRUE(beep.IsValid()); // Not released: the instance stays for a restart

    beep.Start();
    system.Update();
    EXPECT_EQ(State(beep), PlaybackState::Playing);
    EXPECT_EQ(Timeline(beep), 0);
}

// Even with no length the event is seen as Playing after its start is delivered; it takes a render
// and an Update to end it. A caller waiting for Playing therefore doesn't miss it.
TEST_F(SoundSystemTest, ZeroLengthEventEndsAtOnce)
{
    EventInstance empty = Play("Empty");
    EXPECT_EQ(State(empty), PlaybackState::Playing);
    const std::vector<float> heard = Render(system, 10);
    system.Update();
    EXPECT_EQ(State(empty), PlaybackState::Stopped);
    EXPECT_EQ(Rms(heard, 0), 0.0);
}

TEST_F(SoundSystemTest, StopSilencesAtOnce)
{
    EventInstance tone = Play("Layers");
    // The layer defaults to gain 0, which would make the silence below prove nothing. Raising it
    // first means that the silence has to come from Stop.
    tone.SetParameterValue("Layer3", 1.0f);
    tone.Stop(StopMode::Immediate);
    // The state changes with the call itself, before the Update that passes the stop on to the
    // mixer.
    EXPECT_EQ(State(tone), PlaybackState::Stopped);
    system.Update();
    EXPECT_EQ(Rms(Render(system, 50), 0), 0.0);
    EXPECT_EQ(State(tone), PlaybackState::Stopped);
}

// The region is 0 to 100 ms, so 250 ms of rendering is two full passes and 50 ms of a third. The
// instance is still Playing, since an unconditional loop doesn't reach the end.
TEST_F(SoundSystemTest, TimelineWrapsInLoopRegion)
{
    EventInstance loop = Play("Loop");
    Render(system, 250);
    system.Update();
    EXPECT_EQ(State(loop), PlaybackState::Playing);
    EXPECT_EQ(Timeline(loop), 50);

    // A loop under a condition: held while "Exit" < 1, then plays on to the end.
    EventInstance tail = Play("LoopTail");
    // The first 200 ms run up to the loop end, and the other 250 go round the 100 ms region twice
    // with 50 left over: 100 + 50 = 150.
    Render(system, 450);
    system.Update();
    EXPECT_EQ(Timeline(tail), 150);
    // The condition is checked at the loop end, not acted on at once: from 150 the timeline passes
    // 200 without jumping back and stands at 250 after 100 ms. The next 100 ms would reach 350,
    // past the 300 ms length, so the event stops.
    tail.SetParameterValue("Exit", 1.0f);
    system.Update();
    Render(system, 100);
    system.Update();
    EXPECT_EQ(Timeline(tail), 250);
    Render(system, 100);
    system.Update();
    EXPECT_EQ(State(tail), PlaybackState::Stopped);
}

TEST_F(SoundSystemTest, RateParameterSpeedsTheTimeline)
{
    EventInstance beeper = Play("Beeper");
    // The rate curve maps 0..1 to 1..2, so at 1 the timeline runs twice as fast and 40 ms of
    // output move it by 80. That stays short of the loop end at 100, so no wrap hides a wrong
    // rate.
    beeper.SetParameterValue("BeepTimer", 1.0f);
    system.Update();
    Render(system, 40);
    system.Update();
    EXPECT_EQ(Timeline(beeper), 80);
}

TEST_F(SoundSystemTest, SustainHaltsUntilItsSkipConditionHolds)
{
    EventInstance boss = Play("Boss");
    // 250 ms would carry a free-running timeline to 250; it stays at the sustain point, 100, and
    // the 50 ms rendered below don't move it either.
    Render(system, 250);
    system.Update();
    EXPECT_EQ(State(boss), PlaybackState::Sustaining);
    EXPECT_EQ(Timeline(boss), 100);
    EXPECT_EQ(Rms(Render(system, 50), 0), 0.0); // Held: synchronous tracks are silent

    // Release is by parameter and resumes from the held point, so 50 ms later the timeline reads
    // 150: the time spent waiting is not caught up.
    boss.SetParameterValue("Once", 1.0f);
    system.Update();
    const std::vector<float> resumed = Render(system, 50);
    system.Update();
    EXPECT_GT(Rms(resumed, 0), 0.1);
    EXPECT_EQ(State(boss), PlaybackState::Playing);
    EXPECT_EQ(Timeline(boss), 150);

    // With the condition already true the sustain is passed over.
    EventInstance again = Make("Boss");
    again.SetParameterValue("Once", 1.0f);
    again.Start();
    system.Update();
    // A 300 ms event that isn't held is over after 320 ms. Had it stopped at the sustain, the
    // state would be Sustaining.
    Render(system, 320);
    system.Update();
    EXPECT_EQ(State(again), PlaybackState::Stopped);
}

// Release doesn't cut a sound off; it marks the instance to be freed by an Update that finds it no
// longer playing. The three parts cover the ways to get there: playing out, stopped by hand, and
// held at a sustain. Until then the handle stays valid and readable.
TEST_F(SoundSystemTest, ReleasedPlayingInstancePlaysOutThenIsFreed)
{
    EventInstance beep = Play("Beep");
    beep.Release();
    system.Update();
    EXPECT_TRUE(beep.IsValid());
    EXPECT_EQ(State(beep), PlaybackState::Playing);
    EXPECT_GT(Rms(Render(system, 50), 0), 0.1);
    system.Update();
    EXPECT_TRUE(beep.IsValid());
    // With the earlier 50 ms this makes 150, past the 100 ms length, so the next Update finds the
    // event ended and frees it. From then on reads give Stopped and Start is refused.
    Render(system, 100);
    system.Update();
    EXPECT_FALSE(beep.IsValid());
    EXPECT_EQ(State(beep), PlaybackState::Stopped);
    EXPECT_EQ(beep.Start(), SoundResult::InvalidHandle);

    // Stopped and released: freed by the next update.
    EventInstance boss = Play("Boss");
    boss.Stop(StopMode::Immediate);
    boss.Release();
    system.Update();
    EXPECT_FALSE(boss.IsValid());

    // Released while held at a sustain: freed too, it would never end by itself.
    EventInstance held = Play("Boss");
    Render(system, 150);
    system.Update();
    EXPECT_EQ(State(held), PlaybackState::Sustaining);
    held.Release();
    system.Update();
    EXPECT_FALSE(held.IsValid());
}

// Measures the same tone at gains 0, 1 and 0.5, then checks that values outside the parameter's
// range are clamped. Each change needs an Update to reach the mixer and 10 ms thrown away, because
// the gain ramps to its new value and the ramp would pull the RMS off.
TEST_F(SoundSystemTest, ParameterDrivesTrackGain)
{
    EventInstance layers = Play("Layers");
    const double off = Rms(Render(system, 100), 0);
    layers.SetParameterValue("Layer3", 1.0f);
    system.Update();
    Render(system, 10); // Past the gain ramp
    const double full = Rms(Render(system, 100), 0);
    layers.SetParameterValue("Layer3", 0.5f);
    system.Update();
    Render(system, 10);
    const double half = Rms(Render(system, 100), 0);

    EXPECT_EQ(off, 0.0);
    // The tone peaks at 0.5, and a sine's RMS is its peak over the square root of 2, about 0.354,
    // which the bus then scales by its headroom.
    EXPECT_NEAR(full, SoundBus::HEADROOM * 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(half / full, 0.5, 0.01);

    struct Case
    {
        const char* name;
        float set;
        float expected;
    };
    for (const Case& c : {Case{"Layer3", 5.0f, 1.0f}, Case{"Layer3", -2.0f, 0.0f}, Case{"Layer3", 0.25f, 0.25f}})
    {
        // The clamped value reads back straight away, with no Update between: 5 gives 1 and -2
        // gives 0 in the 0..1 range, and 0.25 is kept as it is.
        layers.SetParameterValue(c.name, c.set);
        float value = -1.0f;
        layers.GetParameterValue(c.name, value);
        EXPECT_EQ(value, c.expected) << c.set;
    }
    // A name the event doesn't declare is no error on a live instance, so callers can set a
    // parameter without knowing whether the event has it. On a dead handle the same call gives
    // InvalidHandle.
    EXPECT_EQ(layers.SetParameterValue("NoSuchParameter", 1.0f), SoundResult::Ok); // Ignored
}

TEST_F(SoundSystemTest, VolumeReadsBackExactlyAndScalesTheMix)
{
    EventInstance tone = Play("Loop");
    // The differences give values with rounding in them, and 0.003 - 0.007 is negative. All must
    // come back bit for bit, so the stored volume is neither rounded nor clamped; a fade that
    // reads, subtracts and writes back can count on that.
    for (const float v : {0.75f, 0.75f - 0.007f, 0.003f - 0.007f, 1.0f, 0.0f})
    {
        tone.SetVolume(v);
        float read = 42.0f;
        tone.GetVolume(read);
        EXPECT_EQ(read, v);
    }
    tone.SetVolume(1.0f);
    system.Update();
    Render(system, 10);
    const double full = Rms(Render(system, 100), 0);
    tone.SetVolume(0.25f);
    system.Update();
    Render(system, 10);
    // Taken from the right channel while full came from the left. The event isn't spatial, so both
    // carry the same level and the ratio still holds.
    const double quarter = Rms(Render(system, 100), 1);
    // A negative volume reads back as set but must sound as silence. Used directly as a gain it
    // would play the tone inverted at a low level.
    tone.SetVolume(-0.004f);
    system.Update();
    Render(system, 10);
    EXPECT_EQ(Rms(Render(system, 100), 0), 0.0);
    EXPECT_NEAR(quarter / full, 0.25, 0.005);
}

// The 100 ms rendered while paused leave the timeline at 30, and the 20 ms after resuming bring it
// to 50. A timeline that kept running would already have wrapped round the loop.
TEST_F(SoundSystemTest, PauseFreezesSoundAndTimeline)
{
    EventInstance tone = Play("Loop");
    Render(system, 30);
    tone.SetPaused(true);
    system.Update();
    EXPECT_EQ(Rms(Render(system, 100), 0), 0.0);
    system.Update();
    EXPECT_EQ(Timeline(tone), 30);
    bool paused = false;
    tone.GetPaused(paused);
    EXPECT_TRUE(paused);
    tone.SetPaused(false);
    system.Update();
    EXPECT_GT(Rms(Render(system, 20), 0), 0.1);
    system.Update();
    EXPECT_EQ(Timeline(tone), 50);
}

TEST_F(SoundSystemTest, SourceOnListenersLeftPansLeft)
{
    // right = up x forward with the vectors as passed; the camera passes up = -localY, so
    // with forward +Z the right is -X and +X is the listener's left.
    struct Case
    {
        Vec3 up;
        Vec3 position;
        bool leftLouder;
    };
    const Case cases[] = {
        {{0, -1, 0}, {5, 0, 0}, true},
        {{0, -1, 0}, {-5, 0, 0}, false},
        {{0, 1, 0}, {5, 0, 0}, false},
        {{0, 1, 0}, {-5, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        // The listener is put far off on purpose. If its position counted, sources at +5 and -5
        // would both lie about 1000 units towards -X and pan to the same side, failing half the
        // cases. Both sources are within the 10 unit minimum distance, so the level differs by pan
        // alone.
        system.SetListenerAttributes(1, {Vec3(1000, 0, 0), Vec3(), Vec3(0, 0, 1), c.up}); // Position is ignored
        EventInstance spot = Make("Spot");
        spot.Set3DAttributes({c.position, Vec3(), Vec3(), Vec3()});
        spot.Start();
        system.Update();
        const std::vector<float> heard = Render(system, 100);
        const double left = Rms(heard, 0);
        const double right = Rms(heard, 1);
        EXPECT_EQ(left > 2.0 * right, c.leftLouder) << c.position.x << " up " << c.up.y;
        EXPECT_EQ(right > 2.0 * left, !c.leftLouder) << c.position.x << " up " << c.up.y;
        // Each case must be heard alone: a voice left over from the previous one would fill in the
        // channel that is meant to be quiet.
        spot.Stop(StopMode::Immediate);
        spot.Release();
        system.Update();
    }
}

// One bad voice could spoil the whole output, since a NaN or infinity added to the mix stays in
// the sum. Bad listener direction, positions, volume and parameter are therefore fed in together,
// beside one good voice that must still be heard.
TEST_F(SoundSystemTest, NonFiniteInputsNeverReachTheMix)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    system.SetListenerAttributes(0, {Vec3(), Vec3(), Vec3(nan, 0, 1), Vec3(0, 1, 0)});
    EventInstance far = Make("Spot");
    far.Set3DAttributes({Vec3(inf, 0, 0), Vec3(), Vec3(), Vec3()});
    far.Start();
    EventInstance odd = Make("Spot");
    odd.Set3DAttributes({Vec3(nan, nan, nan), Vec3(), Vec3(), Vec3()});
    odd.SetVolume(nan);
    odd.Start();
    EventInstance good = Play("Layers");
    // The NaN is set first and a real value after it, so a parameter that had taken the NaN in
    // some lasting way would show up in the output.
    good.SetParameterValue("Layer3", nan); // Keeps the default
    good.SetParameterValue("Layer3", 1.0f);
    system.Update();
    const std::vector<float> heard = Render(system, 100);
    for (const float sample : heard) ASSERT_TRUE(std::isfinite(sample));
    EXPECT_GT(Rms(heard, 0), 0.1); // The good voice is still heard
}

// The level is the minimum distance over the source distance, with the distance held between
// minimum and maximum. With a minimum of 10 that gives 10/40 = 0.25 at 40 and 10/1000 = 0.01 at
// the maximum. The sources lie in one direction, so pan cancels out of the ratios.
TEST_F(SoundSystemTest, DistanceAttenuatesBeyondMinimum)
{
    auto level = [this](float distance, float maxDistance) {
        EventInstance spot = Make("Spot");
        spot.Set3DAttributes({Vec3(0, 0, distance), Vec3(), Vec3(), Vec3()});
        // 0 stands for keeping the bank's maximum. The property is set before Start, so the voice
        // has it from its first block.
        if (maxDistance > 0.0f) spot.SetProperty(EventProperty::MaximumDistance, maxDistance);
        spot.Start();
        system.Update();
        const double rms = Rms(Render(system, 100), 0);
        spot.Stop(StopMode::Immediate);
        spot.Release();
        system.Update();
        return rms;
    };
    // At 5 the source is inside the minimum distance and plays at full level, which makes it the
    // reference for the others.
    const double near = level(5.0f, 0.0f);
    EXPECT_NEAR(level(10.0f, 0.0f) / near, 1.0, 0.01);
    EXPECT_NEAR(level(40.0f, 0.0f) / near, 0.25, 0.01);
    EXPECT_NEAR(level(5000.0f, 0.0f) / near, 0.01, 0.001);       // Falls no further past max (1000)
    // With the maximum at 100000 the true distance counts again: 10/5000 = 0.002. The tolerance is
    // narrow enough to reject the 0.01 of the line above.
    EXPECT_NEAR(level(5000.0f, 100000.0f) / near, 0.002, 0.001); // Until max is raised
}

TEST_F(SoundSystemTest, CutOffLowPassAttenuatesHighFrequencies)
{
    auto measure = [this](const char* name, float cutoff) {
        EventInstance filtered = Make(name);
        // Set before Start, so the voice begins at the cut-off to be measured: 0 maps to 22000 Hz
        // and 0.16 to 500 Hz.
        filtered.SetParameterValue("CutOff", cutoff);
        filtered.Start();
        system.Update();
        Render(system, 50); // Past the filter's settling
        const double rms = Rms(Render(system, 200), 0);
        filtered.Stop(StopMode::Immediate);
        filtered.Release();
        system.Update();
        return rms;
    };
    const double open = measure("Filtered", 0.0f);
    const double closed = measure("Filtered", 0.16f);
    // The unfiltered tone should come out near 0.354 times the headroom. The floor makes sure that
    // the ratio below divides by a real signal, as two silent renders would say nothing about the
    // filter.
    EXPECT_GT(open, 0.3 * SoundBus::HEADROOM);
    // A second-order low-pass falls about 12 dB per octave. From 500 Hz to 8 kHz is four octaves,
    // so some 48 dB are expected and 40 leaves a margin.
    EXPECT_LT(20.0 * std::log10(closed / open), -40.0); // 8 kHz through a 500 Hz second-order low-pass
    const double lowOpen = measure("FilteredLow", 0.0f);
    const double lowClosed = measure("FilteredLow", 0.16f);
    EXPECT_NEAR(lowClosed / lowOpen, 1.0, 0.1); // 200 Hz passes
}

// A voice beyond the limit is left out of the mix but its timeline still runs, so it can come back
// in the right place. The quiet voice is started second of three, so choosing by start order
// instead of loudness would mix the wrong pair.
TEST_F(SoundSystemTest, VoicesBeyondMaxChannelsStayInTime)
{
    SoundSystem small;
    SoundSystem::Create(small);
    small.InitializeOffline(2);
    small.SetSoundRoot(folder.Root());
    Bank smallBank;
    small.LoadBankFile(folder.Root() + "Test.bank.json", 0, smallBank);
    EventDescription description;
    small.GetEvent("event:/Loop", description);
    std::vector<EventInstance> voices(3);
    const float volumes[] = {0.5f, 0.1f, 0.5f};
    for (int i = 0; i < 3; ++i)
    {
        description.CreateInstance(voices[i]);
        voices[i].SetVolume(volumes[i]);
        voices[i].Start();
    }
    // One Update delivers all three starts, so the voices begin on the same frame and add in
    // phase. Were the quiet one mixed as well, the peak would be 0.25 + 0.05 + 0.25 = 0.55 instead
    // of 0.5.
    small.Update();
    const double mixed = Rms(Render(small, 40), 0);
    small.Update();
    for (const EventInstance& voice : voices) EXPECT_EQ(Timeline(voice), 40);
    // The two loud ones in phase (0.25 + 0.25), through the bus; the quiet one virtual.
    EXPECT_NEAR(mixed, SoundBus::HEADROOM * 0.5 / std::sqrt(2.0), 0.01);
    small.Release();
}

// Unloading a bank takes its events and their instances with it. The callback runs first, while
// the bank handle still works, then the sound goes silent without an Update and the handles are
// refused. The callback refers to local variables, but by TearDown this bank is gone and can't
// trigger it again.
TEST_F(SoundSystemTest, UnloadKillsHandlesAndFiresCallbackFirst)
{
    EventDescription description;
    system.GetEvent("event:/Loop", description);
    EventInstance tone = Play("Loop");
    tone.SetVolume(0.6f);
    int calls = 0;
    system.SetCallback(
        [&](SoundSystem&, unsigned type, const Bank& unloading) {
            ++calls;
            EXPECT_EQ(type, SOUND_CALLBACK_BANK_UNLOAD);
            EXPECT_TRUE(unloading == bank);
            EXPECT_TRUE(unloading.IsValid()); // Still there while the callback runs
            // A non-null start value shows that GetUserData really writes null for a bank that was
            // given no data.
            void* data = reinterpret_cast<void*>(1);
            EXPECT_EQ(unloading.GetUserData(data), SoundResult::Ok);
            EXPECT_EQ(data, nullptr);
            return SoundResult::Ok;
        },
        SOUND_CALLBACK_BANK_UNLOAD);
    EXPECT_EQ(bank.Unload(), SoundResult::Ok);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Rms(Render(system, 20), 0), 0.0);

    // Dead handles still write their outputs, as zero or Stopped, so a caller that ignores the
    // result doesn't go on with an old value. The variables start at other values to show it.
    float volume = 1.0f;
    int ms = 7;
    EXPECT_EQ(tone.GetVolume(volume), SoundResult::InvalidHandle);
    EXPECT_EQ(volume, 0.0f);
    tone.GetTimelinePosition(ms);
    EXPECT_EQ(ms, 0);
    EXPECT_EQ(State(tone), PlaybackState::Stopped);
    EXPECT_EQ(tone.SetParameterValue("CutOff", 1.0f), SoundResult::InvalidHandle);
    EXPECT_FALSE(description.IsValid());
    EventInstance fromDead;
    EXPECT_EQ(description.CreateInstance(fromDead), SoundResult::InvalidHandle);
    EXPECT_FALSE(fromDead.IsValid());
    EXPECT_EQ(bank.Unload(), SoundResult::InvalidHandle);
    EXPECT_EQ(calls, 1);
    EventDescription gone;
    // The system itself is alive, so a lookup by name reports NotFound where a handle from before
    // the unload reports InvalidHandle.
    EXPECT_EQ(system.GetEvent("event:/Loop", gone), SoundResult::NotFound);
}

TEST_F(SoundSystemTest, HandlesStaySafeAfterReleaseAndDestruction)
{
    EventDescription description;
    system.GetEvent("event:/Loop", description);
    EventInstance tone = Play("Loop");
    system.StopCommandCapture();
    system.UnloadAll();
    EXPECT_EQ(system.Release(), SoundResult::Ok);
    EXPECT_FALSE(system.IsValid());

    // Run twice, since two situations must give the same answers: a released system that the
    // fixture still owns, and one whose last owner has gone. In the second a handle that kept a
    // plain pointer would read freed memory.
    auto checkDead = [&]() {
        PlaybackState state = PlaybackState::Playing;
        float volume = 1.0f;
        int ms = 9;
        void* data = &ms;
        EXPECT_EQ(tone.GetPlaybackState(state), SoundResult::InvalidHandle);
        EXPECT_EQ(state, PlaybackState::Stopped);
        EXPECT_EQ(tone.GetVolume(volume), SoundResult::InvalidHandle);
        EXPECT_EQ(volume, 0.0f);
        EXPECT_EQ(tone.GetTimelinePosition(ms), SoundResult::InvalidHandle);
        EXPECT_EQ(ms, 0);
        EXPECT_EQ(tone.Stop(StopMode::Immediate), SoundResult::InvalidHandle);
        EXPECT_EQ(tone.Release(), SoundResult::InvalidHandle);
        EXPECT_EQ(tone.SetPaused(true), SoundResult::InvalidHandle);
        EXPECT_EQ(description.UnloadSampleData(), SoundResult::InvalidHandle);
        EXPECT_EQ(bank.Unload(), SoundResult::InvalidHandle);
        EXPECT_EQ(bank.GetUserData(data), SoundResult::InvalidHandle);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(system.Update(), SoundResult::InvalidHandle);
        EXPECT_EQ(system.UnloadAll(), SoundResult::InvalidHandle);
        EXPECT_EQ(system.Release(), SoundResult::InvalidHandle);
    };
    checkDead();
    system = SoundSystem(); // The last owner goes: handles hold no ownership
    checkDead();
}

// Loading the same path again unloads the old bank first, with its callback, instead of adding a
// second copy. Handles from the first load go dead even though an event of the same name exists,
// so they have to be fetched again.
TEST_F(SoundSystemTest, ReloadingABankFileReplacesItsEvents)
{
    EventDescription before;
    system.GetEvent("event:/Beep", before);
    Bank again;
    int calls = 0;
    system.SetCallback(
        [&](SoundSystem&, unsigned, const Bank&) {
            ++calls;
            return SoundResult::Ok;
        },
        SOUND_CALLBACK_BANK_UNLOAD);
    ASSERT_EQ(system.LoadBankFile(folder.Root() + "Test.bank.json", 0, again), SoundResult::Ok);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(bank.IsValid());
    EXPECT_FALSE(before.IsValid());
    EventDescription after;
    EXPECT_EQ(system.GetEvent("event:/Beep", after), SoundResult::Ok);
    EXPECT_TRUE(after.IsValid());
    system.SetCallback(nullptr, 0); // The counter goes before the teardown unloads
}

TEST_F(SoundSystemTest, UnknownEventIsNotFoundWithoutALine)
{
    EventDescription description;
    EXPECT_EQ(system.GetEvent("event:/Nowhere", description), SoundResult::NotFound);
    EXPECT_FALSE(description.IsValid());
    EXPECT_TRUE(lines.empty()) << lines.front();
    EventInstance none;
    // A failed lookup leaves an invalid description, and creating from it is refused in the same
    // way as from one whose bank was unloaded.
    EXPECT_EQ(description.CreateInstance(none), SoundResult::InvalidHandle);
}

TEST_F(SoundSystemTest, BankFilesThatAreMissingOrBrokenGiveOneLine)
{
    WriteFile(folder.Root() + "Broken.bank.json", "{ \"events\": { ");
    WriteFile(folder.Root() + "NoEvents.bank.json", "[1, 2]");
    // Nested deeper than the parser goes: it throws, which must not end the game.
    WriteFile(folder.Root() + "Deep.bank.json", ReadBytes(SoundFixture("Deep.bank.json")));
    struct Case
    {
        std::string file;
        SoundResult result;
        std::string line;
    };
    // The lines are compared whole, so their wording is part of the test; syntax errors carry no
    // "Error | " prefix. The NoEvents file is valid JSON but an array, so it gets past the parser
    // and fails on the missing object, with the same result code but its own line.
    const Case cases[] = {
        {"Missing.bank.json", SoundResult::NotFound, "Error | File : " + folder.Root() + "Missing.bank.json not found"},
        {"Broken.bank.json", SoundResult::BadFile, "File : " + folder.Root() + "Broken.bank.json syntax error"},
        {"Deep.bank.json", SoundResult::BadFile, "File : " + folder.Root() + "Deep.bank.json syntax error"},
        {"NoEvents.bank.json", SoundResult::BadFile,
         "Error | Sound bank : " + folder.Root() + "NoEvents.bank.json has no \"events\" object"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so the count of one below belongs to this load.
        lines.clear();
        Bank failed;
        EXPECT_EQ(system.LoadBankFile(folder.Root() + c.file, 0, failed), c.result) << c.file;
        EXPECT_FALSE(failed.IsValid());
        ASSERT_EQ(lines.size(), 1u) << c.file;
        EXPECT_EQ(lines[0], c.line);
    }
    EXPECT_TRUE(bank.IsValid()); // The good bank is untouched
}

TEST_F(SoundSystemTest, DamagedOggFilesGiveOneLineEachAndPlaySilence)
{
    const char* damaged[] = {"bad_truncated.ogg",   "bad_blocksize.ogg", "bad_255_channels.ogg",
                             "bad_12_channels.ogg", "bad_huge_rate.ogg", "bad_claims_days.ogg"};
    // The good event comes first without a comma, and each damaged one is appended with a comma in
    // front, which keeps the list valid JSON. Damaged events are named after their file and given
    // a length of their own, so they have a timeline to play through in silence.
    std::string events = R"("Good": { "tracks": [ { "file": "mono_22050.ogg" } ] })";
    WriteFile(folder.Root() + "mono_22050.ogg", ReadBytes(SoundFixture("mono_22050.ogg")));
    for (const char* file : damaged)
    {
        WriteFile(folder.Root() + file, ReadBytes(SoundFixture(file)));
        events += std::string(", \"") + file + R"(": { "length_ms": 100, "tracks": [ { "file": ")" + file + "\" } ] }";
    }
    WriteFile(folder.Root() + "Damaged.bank.json", "{ \"events\": { " + events + " } }");
    lines.clear();
    Bank loaded;
    ASSERT_EQ(system.LoadBankFile(folder.Root() + "Damaged.bank.json", 0, loaded), SoundResult::Ok);
    // Together with the count per file below, this means one line for each damaged file and none
    // for the good one, and the load still succeeds.
    EXPECT_EQ(lines.size(), std::size(damaged));
    for (const char* file : damaged)
    {
        const std::string prefix = "Error | Sound : " + folder.Root() + file + " : ";
        const auto named = [&](const std::string& line) { return line.rfind(prefix, 0) == 0; };
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), named), 1) << file;
        Play(file);
        EXPECT_EQ(Rms(Render(system, 100), 0), 0.0) << file;
    }
    // Played from the same bank after the damaged events, to show that they spoil neither the load
    // nor the mix for a sound file that decodes.
    Play("Good");
    EXPECT_GT(Rms(Render(system, 80), 0), 0.1);
}

TEST_F(SoundSystemTest, SoundFileNamesLeavingTheRootAreRefusedAsMissing)
{
    // A real file outside the root, which a joined path would reach.
    WriteFile(folder.Root() + "outside.wav", WavBytes(Sine(440.0, 1000), 1, 16));
    WriteFile(folder.Root() + "inner/keep.txt", "");
    const std::string inner = folder.Root() + "inner/";
    const std::string absolute = folder.Root() + "outside.wav";
    struct Case
    {
        std::string file;
    };
    // The first three names lead to the real outside.wav: by a parent step, by an absolute path,
    // and by going into a folder and back out twice. The last two stay inside the root but no such
    // file is written. All five must give the same line, so a refused name looks just like a
    // missing one.
    const Case cases[] = {{"../outside.wav"}, {absolute}, {"sub/../../outside.wav"}, {"missing.wav"}, {"notes.txt"}};
    for (const Case& c : cases)
    {
        WriteFile(inner + "Escape.bank.json",
                  "{ \"events\": { \"Escape\": { \"length_ms\": 500, \"tracks\": [ { \"file\": \"" + c.file +
                      "\" } ] } } }");
        // Each case has its own system rooted at the inner folder; the fixture's system has the
        // outer folder as root, where outside.wav would be an allowed file.
        SoundSystem local;
        SoundSystem::Create(local);
        local.InitializeOffline(32);
        local.SetSoundRoot(inner);
        lines.clear();
        Bank escape;
        EXPECT_EQ(local.LoadBankFile(inner + "Escape.bank.json", 0, escape), SoundResult::Ok) << c.file;
        ASSERT_EQ(lines.size(), 1u) << c.file;
        EXPECT_EQ(lines[0], "Error | File : " + inner + c.file + " not found");
        // The event is still there and plays silence.
        EventDescription description;
        EXPECT_EQ(local.GetEvent("event:/Escape", description), SoundResult::Ok);
        EventInstance instance;
        description.CreateInstance(instance);
        instance.Start();
        local.Update();
        EXPECT_EQ(Rms(Render(local, 100), 0), 0.0) << c.file;
        local.Release();
    }
}

// Follows one handle through its stages: empty gives InvalidHandle, created gives NotInitialized,
// initialized works and refuses a second initialize, and released gives InvalidHandle again.
TEST_F(SoundSystemTest, CallsBeforeInitializeAreRefused)
{
    SoundSystem fresh;
    EXPECT_FALSE(fresh.IsValid());
    EXPECT_EQ(fresh.Update(), SoundResult::InvalidHandle);
    SoundSystem::Create(fresh);
    Bank none;
    EXPECT_EQ(fresh.LoadBankFile(folder.Root() + "Test.bank.json", 0, none), SoundResult::NotInitialized);
    EXPECT_EQ(fresh.Update(), SoundResult::NotInitialized);
    // Accepted here, between Create and InitializeOffline. With these arguments the system then
    // reports a rate of 48000.
    EXPECT_EQ(fresh.SetSoftwareFormat(0, 6, 0), SoundResult::Ok);
    EXPECT_EQ(fresh.InitializeOffline(32), SoundResult::Ok);
    EXPECT_EQ(fresh.GetSampleRate(), 48000);
    EXPECT_EQ(fresh.InitializeOffline(32), SoundResult::InvalidParam);
    EXPECT_EQ(fresh.SetListenerAttributes(2, {}), SoundResult::InvalidParam);
    // Indices 0 and 1 name the one listener.
    EXPECT_EQ(fresh.SetListenerAttributes(1, {Vec3(1, 2, 3), Vec3(), Vec3(0, 0, 1), Vec3(0, -1, 0)}), SoundResult::Ok);
    Sound3DAttributes listener;
    EXPECT_EQ(fresh.GetListenerAttributes(0, listener), SoundResult::Ok);
    EXPECT_EQ(listener.position, Vec3(1, 2, 3));
    EXPECT_EQ(listener.up, Vec3(0, -1, 0));
    EXPECT_EQ(fresh.GetListenerAttributes(2, listener), SoundResult::InvalidParam);
    fresh.Release();
    // A failed read also resets the output: the position set earlier is replaced by the default
    // one.
    EXPECT_EQ(fresh.GetListenerAttributes(1, listener), SoundResult::InvalidHandle);
    EXPECT_EQ(listener.position, Vec3());
}
