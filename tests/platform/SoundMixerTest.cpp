// The mixer's output against recorded renders: same-rate and resampled tracks, loops,
// sustains, the low-pass, 3D pan and distance, mono and stereo files, gain ramps, voices
// started, stopped and paused between blocks, and voices pushed out by the voice limit.
// Each scenario is a script of starts, setting changes and renders; its output must stay
// within 1e-6 per sample of tests/fixtures/sound/mixer_<name>.f32 (raw float32, interleaved
// stereo). Setting CALDRUNE_RECORD_MIXER=1 writes the fixtures from the mixer instead.
//
// NOTE: the fixtures were recorded when the pan gains ramped by adding the step frame after
// frame. That sum drifts from the straight line by up to 1.5e-5 at gains near 1 (about
// 2.6e-6 in these scripts); the mixer now works out each frame's gain on the line (within
// 1.2e-7). Scripts whose pan gains ramp allow the recorded drift, the others stay at 1e-6.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundMixer.h"

namespace
{
constexpr int RATE = 48000;
constexpr double TOLERANCE = 1e-6;
constexpr double PAN_RAMP_TOLERANCE = 4e-6; // Recorded running-sum drift, see the top of the file

// Deterministic noise in -0.5..0.5, so every sample differs from its neighbours and an
// index off by one shows.
std::shared_ptr<const SoundSamples> Noise(int channels, int rate, int frames, std::uint32_t seed)
{
    auto samples = std::make_shared<SoundSamples>();
    samples->channels = channels;
    samples->sampleRate = rate;
    samples->data.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (float& s : samples->data)
    {
        seed = seed * 1664525u + 1013904223u;
        s = float(seed >> 8) / float(1u << 24) - 0.5f;
    }
    return samples;
}

SoundTrack Track(std::shared_ptr<const SoundSamples> samples, bool repeat, int startMs = 0, float gain = 1.0f)
{
    SoundTrack track;
    track.samples = std::move(samples);
    track.repeat = repeat;
    track.startMs = startMs;
    track.gain = gain;
    return track;
}

SoundParameter Parameter(const std::string& name, float maximum = 1.0f)
{
    SoundParameter parameter;
    parameter.name = name;
    parameter.maximum = maximum;
    return parameter;
}

std::shared_ptr<SoundEvent> Event(int lengthMs, std::vector<SoundTrack> tracks)
{
    auto event = std::make_shared<SoundEvent>();
    event->name = "Scenario";
    event->lengthMs = lengthMs;
    event->tracks = std::move(tracks);
    return event;
}

// The "CutOff" low-pass as the banks map it: 0 is open (22 kHz), 0.16 is 500 Hz.
void AddLowpass(SoundEvent& event)
{
    event.parameters.push_back(Parameter("CutOff", 0.16f));
    event.lowpassParameter = static_cast<int>(event.parameters.size()) - 1;
    event.lowpassLogHz.inputs = {0.0f, 0.16f};
    event.lowpassLogHz.outputs = {std::log2(22000.0f), std::log2(500.0f)};
}

SoundVoiceSettings Settings(std::vector<float> parameters = {}, float volume = 1.0f)
{
    SoundVoiceSettings settings;
    settings.parameters = std::move(parameters);
    settings.volume = volume;
    return settings;
}

SoundVoiceSettings At(const Vec3& position, float minDistance, float maxDistance)
{
    SoundVoiceSettings settings;
    settings.position = position;
    settings.minDistance = minDistance;
    settings.maxDistance = maxDistance;
    return settings;
}

// A mixer and the frames it has rendered so far.
struct MixRun
{
    SoundMixer mixer{RATE};
    std::vector<float> heard;

    void Mix(int frames)
    {
        const size_t at = heard.size();
        heard.resize(at + static_cast<size_t>(frames) * 2);
        mixer.Render(heard.data() + at, frames);
    }
};

void SameRate(MixRun& run)
{
    // One repeating mono file shorter than a block run, and a stereo file that starts late
    // and ends before the event does, which in turn ends inside a block.
    auto event = Event(80, {Track(Noise(1, RATE, 700, 1), true), Track(Noise(2, RATE, 1300, 2), false, 10, 0.5f)});
    run.mixer.Start(1, event, Settings());
    run.Mix(4096);
}

void Resampled(MixRun& run)
{
    // Files at other rates, and the timeline sped up by a rate parameter that changes.
    auto event = Event(200, {Track(Noise(1, 44100, 900, 3), true), Track(Noise(2, 22050, 1500, 4), false, 3, 0.7f)});
    event->parameters.push_back(Parameter("Speed"));
    event->rateParameter = 0;
    event->rateCurve.inputs = {0.0f, 1.0f};
    event->rateCurve.outputs = {0.5f, 2.0f};
    run.mixer.Start(1, event, Settings({0.3f}));
    run.mixer.Start(2, Event(200, {Track(Noise(1, RATE, 2000, 5), true)}), Settings());
    run.Mix(1500);
    run.mixer.Apply(1, Settings({1.0f}));
    run.Mix(2600);
}

void OtherMixRate(MixRun& run)
{
    // At 44.1 kHz a millisecond is not a whole frame: same-rate files at fractional positions.
    run.mixer.SetSampleRate(44100);
    auto event = Event(90, {Track(Noise(1, 44100, 3000, 6), false, 5), Track(Noise(2, 44100, 500, 7), true, 0, 0.6f)});
    event->hasLoop = true;
    event->loopStartMs = 3;
    event->loopEndMs = 23;
    run.mixer.Start(1, event, Settings());
    run.Mix(4000);
}

void Looped(MixRun& run)
{
    // A loop held by a parameter, then left: the tail plays and the event ends mid-block.
    auto event = Event(60, {Track(Noise(1, RATE, 2880, 8), false)});
    event->parameters.push_back(Parameter("Exit"));
    event->hasLoop = true;
    event->loopStartMs = 10;
    event->loopEndMs = 30;
    event->loopWhile.parameter = 0;
    event->loopWhile.atLeast = false;
    event->loopWhile.threshold = 1.0f;
    run.mixer.Start(1, event, Settings({0.0f}));
    auto whole = Event(30, {Track(Noise(1, RATE, 500, 9), true, 2)});
    whole->hasLoop = true;
    whole->loopEndMs = 30;
    run.mixer.Start(2, whole, Settings({}, 0.5f));
    run.Mix(2500);
    run.mixer.Apply(1, Settings({1.0f}));
    run.Mix(2000);
}

void Sustain(MixRun& run)
{
    // Held at a sustain point inside a block, silent while held, released by a parameter.
    auto event = Event(50, {Track(Noise(1, RATE, 2400, 10), false), Track(Noise(1, RATE, 300, 11), true, 0, 0.4f)});
    event->parameters.push_back(Parameter("Once"));
    event->sustainMs = 20;
    event->sustainSkip.parameter = 0;
    event->sustainSkip.threshold = 1.0f;
    run.mixer.Start(1, event, Settings({0.0f}));
    run.Mix(1500);
    run.mixer.Apply(1, Settings({1.0f}));
    run.Mix(2000);
}

void Filtered(MixRun& run)
{
    // The cut-off moves every block, opens (which resets the filter) and closes again, on a
    // mono file, a stereo file and a 3D voice.
    auto mono = Event(200, {Track(Noise(1, RATE, 1000, 12), true)});
    AddLowpass(*mono);
    auto stereo = Event(200, {Track(Noise(2, RATE, 1000, 13), true), Track(Noise(1, RATE, 600, 14), true, 0, 0.5f)});
    AddLowpass(*stereo);
    auto spatial = Event(200, {Track(Noise(1, 44100, 800, 15), true)});
    AddLowpass(*spatial);
    spatial->spatial = true;
    const float cutOffs[] = {0.0f, 0.04f, 0.08f, 0.16f, 0.12f, 0.0f, 0.1f, 0.1f, 0.14f, 0.06f, 0.02f, 0.15f};
    run.mixer.SetListener(Vec3(0, 0, 1), Vec3(0, 1, 0));
    SoundVoiceSettings placed = At(Vec3(3, 0, 4), 1.0f, 100.0f);
    placed.parameters = {0.09f};
    run.mixer.Start(1, mono, Settings({cutOffs[0]}));
    run.mixer.Start(2, stereo, Settings({0.05f}));
    run.mixer.Start(3, spatial, placed);
    for (size_t i = 0; i < std::size(cutOffs); ++i)
    {
        run.mixer.Apply(1, Settings({cutOffs[i]}));
        run.mixer.Apply(2, Settings({cutOffs[(i + 5) % std::size(cutOffs)]}));
        run.Mix(SoundMixer::BLOCK_FRAMES + (i % 3 == 0 ? 40 : 0));
    }
}

void ManyFiltered(MixRun& run)
{
    // More filtered channels than run side by side at once, with cut-offs of their own.
    run.mixer.SetListener(Vec3(0, 0, 1), Vec3(0, 1, 0));
    for (std::uint32_t v = 0; v < 7; ++v)
    {
        const int channels = v % 3 == 1 ? 2 : 1;
        auto event = Event(200, {Track(Noise(channels, v == 4 ? 22050 : RATE, 900 + 50 * int(v), 30 + v), true)});
        AddLowpass(*event);
        event->spatial = v == 6;
        SoundVoiceSettings settings = At(Vec3(-4, 0, 3), 1.0f, 100.0f);
        settings.parameters = {0.02f * float(v + 1)};
        run.mixer.Start(v + 1, event, settings);
    }
    for (int i = 0; i < 14; ++i)
    {
        SoundVoiceSettings settings = Settings({i % 4 == 3 ? 0.0f : 0.01f * float(i + 3)});
        run.mixer.Apply(3, settings);
        run.Mix(256);
    }
}

void Spatial(MixRun& run)
{
    // 3D voices from a mono and a stereo file, inside the minimum distance, beyond the
    // maximum, on the listener, and one moving across (the pan ramps between blocks).
    run.mixer.SetListener(Vec3(0, 0, 1), Vec3(0, 1, 0));
    auto mono = Event(200, {Track(Noise(1, RATE, 1200, 16), true)});
    mono->spatial = true;
    auto stereo = Event(200, {Track(Noise(2, RATE, 1100, 17), true)});
    stereo->spatial = true;
    stereo->volume = 0.8f;
    run.mixer.Start(1, mono, At(Vec3(-2, 0, 1), 5.0f, 50.0f));
    run.mixer.Start(2, stereo, At(Vec3(30, 0, 10), 5.0f, 50.0f));
    run.mixer.Start(3, mono, At(Vec3(0, 0, 0), 1.0f, 10.0f));
    run.mixer.Start(4, mono, At(Vec3(400, 0, 0), 1.0f, 100.0f));
    for (int i = 0; i < 12; ++i)
    {
        run.mixer.Apply(1, At(Vec3(-20.0f + 4.0f * float(i), 0, 3), 5.0f, 50.0f));
        run.Mix(300);
    }
}

void Ramps(MixRun& run)
{
    // Track gains driven by a parameter and the voice volume, both changing between blocks;
    // a track that starts silent and fades in.
    auto event = Event(200, {Track(Noise(1, RATE, 900, 18), true), Track(Noise(2, RATE, 1000, 19), true, 0, 0.8f)});
    event->parameters.push_back(Parameter("Layer3"));
    event->tracks[1].gainParameter = 0;
    event->tracks[1].gainCurve.inputs = {0.0f, 1.0f};
    event->tracks[1].gainCurve.outputs = {0.0f, 1.0f};
    event->volume = 0.7f;
    run.mixer.Start(1, event, Settings({0.0f}, 0.9f));
    const float layers[] = {0.0f, 0.0f, 0.3f, 1.0f, 0.65f, 0.65f, 0.1f, 0.9f};
    const float volumes[] = {0.9f, 0.2f, 0.2f, 1.0f, 0.55f, 0.0f, 0.33f, 1.3f};
    for (size_t i = 0; i < std::size(layers); ++i)
    {
        run.mixer.Apply(1, Settings({layers[i]}, volumes[i]));
        run.Mix(SoundMixer::BLOCK_FRAMES * 2);
    }
}

void StartStop(MixRun& run)
{
    // Renders of odd lengths with voices started, restarted, paused and removed between them.
    auto a = Event(1000, {Track(Noise(1, RATE, 1000, 20), true)});
    auto b = Event(25, {Track(Noise(2, RATE, 2000, 21), false)});
    run.mixer.Start(1, a, Settings());
    run.Mix(100);
    run.mixer.Start(2, b, Settings({}, 0.6f));
    run.Mix(333);
    SoundVoiceSettings paused = Settings();
    paused.paused = true;
    run.mixer.Apply(1, paused);
    run.Mix(411);
    run.mixer.Apply(1, Settings());
    run.mixer.Start(2, b, Settings({}, 0.6f));
    run.Mix(777);
    run.mixer.Remove(1);
    run.mixer.Start(3, a, Settings({}, 0.3f));
    run.Mix(1000);
    run.mixer.Clear();
    run.mixer.Start(4, b, Settings());
    run.Mix(1379);
}

void VoiceLimit(MixRun& run)
{
    // Two voices mixed out of four; the loudest change, so voices leave and come back.
    run.mixer.SetMaxVoices(2);
    auto event = Event(1000, {Track(Noise(1, RATE, 1000, 22), true), Track(Noise(1, 22050, 700, 23), true)});
    const float volumes[][4] = {
        {1.0f, 0.5f, 0.25f, 0.1f}, {0.1f, 0.5f, 0.9f, 0.2f}, {0.3f, 0.2f, 0.1f, 0.8f}, {1.0f, 0.5f, 0.25f, 0.1f}};
    for (std::uint32_t v = 0; v < 4; ++v) run.mixer.Start(v + 1, event, Settings({}, volumes[0][v]));
    for (const auto& row : volumes)
    {
        for (std::uint32_t v = 0; v < 4; ++v) run.mixer.Apply(v + 1, Settings({}, row[v]));
        run.Mix(1000);
    }
}

struct Scenario
{
    const char* name;
    std::function<void(MixRun&)> script;
    double tolerance;
};

const Scenario SCENARIOS[] = {
    {"same_rate", SameRate, TOLERANCE},
    {"resampled", Resampled, TOLERANCE},
    {"other_mix_rate", OtherMixRate, TOLERANCE},
    {"looped", Looped, TOLERANCE},
    {"sustain", Sustain, TOLERANCE},
    {"filtered", Filtered, TOLERANCE},
    {"many_filtered", ManyFiltered, TOLERANCE},
    {"spatial", Spatial, PAN_RAMP_TOLERANCE},
    {"ramps", Ramps, PAN_RAMP_TOLERANCE},
    {"start_stop", StartStop, TOLERANCE},
    {"voice_limit", VoiceLimit, PAN_RAMP_TOLERANCE},
};

std::string FixturePath(const std::string& name)
{
    return std::string(CALDRUNE_FIXTURES) + "/sound/mixer_" + name + ".f32";
}

std::vector<float> ReadFloats(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

void WriteFloats(const std::string& path, const std::vector<float>& values)
{
    const auto bytes = static_cast<std::streamsize>(values.size() * sizeof(float));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(values.data()), bytes);
}
} // namespace

TEST(SoundMixer, RendersMatchRecordedFixtures)
{
    const bool record = std::getenv("CALDRUNE_RECORD_MIXER") != nullptr;
    for (const Scenario& scenario : SCENARIOS)
    {
        MixRun run;
        scenario.script(run);
        if (record)
        {
            WriteFloats(FixturePath(scenario.name), run.heard);
            continue;
        }
        const std::vector<float> expected = ReadFloats(FixturePath(scenario.name));
        ASSERT_EQ(run.heard.size(), expected.size()) << scenario.name;
        double worst = 0.0;
        size_t worstAt = 0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            const double difference = std::fabs(double(run.heard[i]) - double(expected[i]));
            if (!(difference <= worst)) // Also catches a NaN
            {
                worst = difference;
                worstAt = i;
            }
        }
        EXPECT_LE(worst, scenario.tolerance)
            << scenario.name << ": frame " << worstAt / 2 << ", channel " << worstAt % 2;
    }
}
