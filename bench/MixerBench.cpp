// One second of 48 kHz stereo from the mixer with 32 voices, beside a floor: the work no
// mixer can avoid, 32 mono sources, each times a left and a right gain, summed into a stereo
// block, in the mixer's 256-frame blocks, by a plain loop the compiler vectorises. The floor
// is less work than the mixer's task: it leaves out the resampling of the 8 resampled voices
// and the low-pass of the 8 filtered ones, so its ratio overstates the mixer's overhead. Each
// iteration renders one second on both sides, one after the other, each timed in this
// thread's CPU time, so noise on the machine falls on both; the medians give
// "mixer_pct_core" and "floor_pct_core" (percent of one core per second of audio) and their
// "ratio_to_floor".
//
// The 32 voices, each one repeating mono file of one second (a different tone per voice):
// - 16 are 3D (distance and pan), 16 are not;
// - 8 run through the "CutOff" low-pass (4 of them 3D);
// - 8 are resampled: 4 read files made at 44.1 kHz, 4 are sped up by a rate parameter;
// - the others read 48 kHz files at rate 1.
// Audio is rendered in 512-frame device chunks; between chunks the 3D voices move, as the
// game sends new positions each 60 Hz frame, so the pan and distance gains ramp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <time.h>

#include "BenchMachine.h"
#include "platform/sound/SoundMixer.h"

namespace
{
constexpr int RATE = 48000;
constexpr int VOICES = 32;
constexpr int BLOCK = SoundMixer::BLOCK_FRAMES;
constexpr int DEVICE_CHUNK = 512;     // Frames the device asks for at a time
constexpr int GAME_FRAME = RATE / 60; // Audio frames between two game updates
constexpr float PITCH = 1.25f;        // Timeline speed of the rate-driven voices

bool IsSpatial(int v) { return v % 2 == 0; }
bool IsFiltered(int v) { return v % 8 == 1 || v % 8 == 4; }
bool IsFile44k(int v) { return v % 8 == 3; }
bool IsPitched(int v) { return v % 8 == 6; }

std::vector<float> Tone(int index, int rate)
{
    std::vector<float> data(static_cast<size_t>(rate));
    const double step = 2.0 * MATH_PI_DOUBLE * (110.0 + 37.0 * index) / rate;
    for (size_t i = 0; i < data.size(); ++i) data[i] = 0.1f * float(std::sin(step * double(i)));
    return data;
}

std::shared_ptr<const SoundEvent> MakeEvent(int v)
{
    auto samples = std::make_shared<SoundSamples>();
    samples->sampleRate = IsFile44k(v) ? 44100 : RATE;
    samples->data = Tone(v, samples->sampleRate);
    auto event = std::make_shared<SoundEvent>();
    event->name = "Voice";
    event->lengthMs = 60000;
    event->hasLoop = true;
    event->loopEndMs = 60000;
    SoundParameter cutOff;
    cutOff.name = "CutOff";
    cutOff.maximum = 0.16f;
    event->parameters.push_back(cutOff);
    if (IsFiltered(v))
    {
        event->lowpassParameter = 0;
        event->lowpassLogHz.inputs = {0.0f, 0.16f};
        event->lowpassLogHz.outputs = {std::log2(22000.0f), std::log2(500.0f)};
    }
    SoundParameter pitch;
    pitch.name = "Pitch";
    pitch.maximum = 2.0f;
    event->parameters.push_back(pitch);
    if (IsPitched(v)) event->rateParameter = 1;
    event->spatial = IsSpatial(v);
    SoundTrack track;
    track.samples = samples;
    track.repeat = true;
    event->tracks.push_back(track);
    return event;
}

SoundVoiceSettings VoiceSettings(int v, int frame)
{
    SoundVoiceSettings settings;
    settings.volume = 0.8f;
    settings.parameters = {IsFiltered(v) ? 0.08f : 0.0f, PITCH};
    const float t = float(frame) / RATE;
    settings.position = Vec3(float(v) - 16.0f + 6.0f * std::sin(t + float(v)), 0.0f, 20.0f + 5.0f * std::cos(t));
    settings.minDistance = 10.0f;
    return settings;
}

class MixerScene
{
public:
    MixerScene()
    {
        mixer.SetMaxVoices(VOICES);
        mixer.SetListener(Vec3(0, 0, 1), Vec3(0, 1, 0));
        for (int v = 0; v < VOICES; ++v) mixer.Start(Id(v), MakeEvent(v), VoiceSettings(v, 0));
    }

    void RenderSecond()
    {
        for (int done = 0; done < RATE; done += DEVICE_CHUNK)
        {
            if (played >= nextUpdate)
            {
                for (int v = 0; v < VOICES; v += 2) mixer.Apply(Id(v), VoiceSettings(v, played));
                nextUpdate += GAME_FRAME;
            }
            const int frames = std::min(DEVICE_CHUNK, RATE - done);
            mixer.Render(out.data() + static_cast<size_t>(done) * 2, frames);
            played += frames;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }

private:
    static std::uint32_t Id(int v) { return static_cast<std::uint32_t>(v + 1); }

    SoundMixer mixer{RATE};
    std::vector<float> out = std::vector<float>(static_cast<size_t>(RATE) * 2);
    int played = 0;
    int nextUpdate = 0;
};

// Mono source times a left and a right gain, added into interleaved stereo.
void AddPanned(float* out, const float* source, int frames, float left, float right)
{
    for (int i = 0; i < frames; ++i)
    {
        out[2 * i] += source[i] * left;
        out[2 * i + 1] += source[i] * right;
    }
}

class PlainSum
{
public:
    PlainSum()
    {
        for (int v = 0; v < VOICES; ++v)
        {
            sources.push_back(Tone(v, RATE));
            left.push_back(0.3f + 0.01f * float(v));
            right.push_back(0.7f - 0.01f * float(v));
        }
    }

    void RenderSecond()
    {
        for (int done = 0; done < RATE; done += BLOCK)
        {
            const int frames = std::min(BLOCK, RATE - done);
            float* block = out.data() + static_cast<size_t>(done) * 2;
            std::fill(block, block + static_cast<size_t>(frames) * 2, 0.0f);
            for (size_t v = 0; v < sources.size(); ++v)
                AddPanned(block, sources[v].data() + done, frames, left[v], right[v]);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }

private:
    std::vector<std::vector<float>> sources;
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> out = std::vector<float>(static_cast<size_t>(RATE) * 2);
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// CPU time of this thread, so time spent descheduled on a busy machine counts for neither side.
template <class Side>
double SecondsFor(Side& side)
{
    const double start = ThreadSeconds();
    side.RenderSecond();
    return ThreadSeconds() - start;
}

double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_Mixer32VoicesAgainstFloor(benchmark::State& state)
{
    NoteMachine(state);
    MixerScene mixer;
    PlainSum plain;
    std::vector<double> mixerSeconds;
    std::vector<double> plainSeconds;
    for (auto _ : state)
    {
        plainSeconds.push_back(SecondsFor(plain));
        mixerSeconds.push_back(SecondsFor(mixer));
    }
    const double mixerMedian = Median(mixerSeconds);
    const double plainMedian = Median(plainSeconds);
    // One second of audio per render, so seconds of CPU are also the fraction of a core.
    state.counters["mixer_pct_core"] = 100.0 * mixerMedian;
    state.counters["floor_pct_core"] = 100.0 * plainMedian;
    state.counters["ratio_to_floor"] = mixerMedian / plainMedian;
}
} // namespace

BENCHMARK(BM_Mixer32VoicesAgainstFloor)->Unit(benchmark::kMillisecond);
