// The mixer's cost per second of audio with 32 voices playing (one repeating mono track
// each; half of them 3D with distance and pan, a quarter through the "CutOff" low-pass),
// beside a plain sum of 32 float buffers of the same length. Both report
// "realtime_fraction": seconds of CPU per second of 48 kHz stereo audio. The ratio of the
// two is the figure.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/sound/SoundMixer.h"

namespace
{
constexpr int kRate = 48000;
constexpr int kVoices = 32;

std::shared_ptr<const SoundEvent> MakeEvent(int index)
{
    auto samples = std::make_shared<SoundSamples>();
    samples->data.resize(kRate);
    for (int i = 0; i < kRate; ++i) samples->data[static_cast<size_t>(i)] = 0.1f * float(std::sin(0.05 * (index + 1) * i));
    auto event = std::make_shared<SoundEvent>();
    event->name = "Voice";
    event->lengthMs = 60000;
    event->hasLoop = true;
    event->loopEndMs = 60000;
    SoundParameter cutoff;
    cutoff.name = "CutOff";
    cutoff.maximum = 0.16f;
    event->parameters.push_back(cutoff);
    event->lowpassParameter = 0;
    event->lowpassLogHz.inputs = {0.0f, 0.16f};
    event->lowpassLogHz.outputs = {std::log2(22000.0f), std::log2(500.0f)};
    event->spatial = index % 2 == 0;
    SoundTrack track;
    track.samples = samples;
    track.repeat = true;
    event->tracks.push_back(track);
    return event;
}

void BM_Mixer32Voices(benchmark::State& state)
{
    SoundMixer mixer(kRate);
    mixer.SetMaxVoices(kVoices);
    mixer.SetListener(Vec3(0, 0, 1), Vec3(0, 1, 0));
    for (int v = 0; v < kVoices; ++v)
    {
        SoundVoiceSettings settings;
        settings.volume = 0.8f;
        settings.parameters = {v % 4 == 1 ? 0.08f : 0.0f};
        settings.position = Vec3(float(v) - 16.0f, 0.0f, 20.0f);
        settings.minDistance = 10.0f;
        mixer.Start(static_cast<std::uint32_t>(v + 1), MakeEvent(v), settings);
    }
    std::vector<float> out(static_cast<size_t>(kRate) * 2);
    for (auto _ : state)
    {
        mixer.Render(out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_fraction"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainSum32Buffers(benchmark::State& state)
{
    std::vector<std::vector<float>> buffers(kVoices, std::vector<float>(static_cast<size_t>(kRate) * 2));
    for (int v = 0; v < kVoices; ++v)
    {
        for (size_t i = 0; i < buffers[static_cast<size_t>(v)].size(); ++i) buffers[static_cast<size_t>(v)][i] = 0.001f * float((i + v) % 97);
    }
    std::vector<float> out(static_cast<size_t>(kRate) * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (const auto& buffer : buffers)
        {
            for (size_t i = 0; i < out.size(); ++i) out[i] += buffer[i];
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["realtime_fraction"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_Mixer32Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSum32Buffers)->Unit(benchmark::kMillisecond);
