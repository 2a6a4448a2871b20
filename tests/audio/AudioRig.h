#pragma once
// A headless audio set-up for tests: a temporary asset tree with a bank list and a small
// bank of tones written at run time, the services the audio code reaches (LevelManager,
// ObjectManager, InputManager) and an AudioManager that renders offline. Frame() runs one
// game frame (objects, audio) and then mixes that frame's worth of sound into output, so
// timelines advance exactly with the frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ComponentRegistry.h"
#include "audio/AudioManager.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "level/LevelManager.h"

namespace audiotest
{
constexpr int TONE_RATE = 48000;
constexpr float FRAME = 1.0f / 60.0f;

// Layer n of the layered test music is a sine of n * LAYER_HZ; 1875 ms holds whole cycles.
constexpr float LAYER_HZ = 320.0f;
constexpr float TONE_HZ = 440.0f;

inline void WriteWav(const std::filesystem::path& path, float hz, int ms)
{
    const int frames = TONE_RATE * ms / 1000;
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double v = hz > 0.0f ? 0.5 * std::sin(2.0 * M_PI * hz * i / TONE_RATE) : 0.0;
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(v * 32767.0);
    }
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t dataBytes = static_cast<uint32_t>(frames * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(TONE_RATE);
    u32(TONE_RATE * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The events the tests play. Effects are one-second tones; "LoopMusic" loops a second;
// "Layered" is a 30 s loop of nine layer tones switched by "Layer1".."Layer9".
inline std::string TestBank()
{
    std::string layered = R"("Layered": { "loop": { "start_ms": 0, "end_ms": 30000 }, "parameters": {)";
    for (int n = 1; n <= 9; ++n)
    {
        layered += "\"Layer" + std::to_string(n) + "\": { \"min\": 0, \"max\": 1, \"default\": 0 }, ";
    }
    layered += R"("CutOff": { "min": 0, "max": 0.16, "default": 0 } }, "tracks": [)";
    for (int n = 1; n <= 9; ++n)
    {
        layered += std::string(n > 1 ? ", " : "") + "{ \"file\": \"layer" + std::to_string(n) +
                   ".wav\", \"repeat\": true, \"gainParam\": \"Layer" + std::to_string(n) + "\" }";
    }
    layered += "] }";
    const std::string tone = R"({ "tracks": [ { "file": "tone.wav" } ], "spatial": true })";
    return std::string(R"({ "events": {
        "Empty": { "tracks": [], "length_ms": 0 },
        "Tone": )") +
           tone + R"(,
        "Suicide": )" +
           tone + R"(,
        "Ray": )" +
           tone + R"(,
        "Vanguard": )" +
           tone + R"(,
        "RaySuicide": )" +
           tone + R"(,
        "Explosion": )" +
           tone + R"(,
        "LoopMusic": { "tracks": [ { "file": "tone.wav", "repeat": true } ], "loop": { "start_ms": 0, "end_ms": 1000 } },
        "BackgroundLoop": { "tracks": [ { "file": "tone.wav", "repeat": true } ], "loop": { "start_ms": 0, "end_ms": 1000 } },
        "BackgroundAction": { "tracks": [ { "file": "tone.wav", "repeat": true } ], "loop": { "start_ms": 0, "end_ms": 1000 } },
        "BackgroundEnd": { "tracks": [ { "file": "tone.wav" } ] },
        )" +
           layered + R"(
    } })";
}

class TempAssets
{
public:
    TempAssets()
    {
        char pattern[] = "/tmp/caldrune-audio-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "data/sound");
        std::filesystem::create_directories(root / "sounds");
        WriteWav(root / "sounds/tone.wav", TONE_HZ, 1000);
        for (int n = 1; n <= 9; ++n) WriteWav(root / ("sounds/layer" + std::to_string(n) + ".wav"), LAYER_HZ * n, 1875);
        WriteText(root / "sounds/Test.bank.json", TestBank());
        WriteText(root / "data/sound/banks.json", R"({ "Test": { "Path": "Test.bank.json" } })");
    }
    ~TempAssets() { std::filesystem::remove_all(root); }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    std::string Root() const { return root.string() + "/"; }

    std::filesystem::path root;
};

class AudioRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Console::ResetOnce();
        Console::SetSink([this](const std::string& line) { lines.push_back(line); });
        levels.assetRoot = assets.Root();
        InstallComponentPools(objects);
        audio = std::make_unique<AudioManager>(AudioOutput::Offline);
        sampleRate = audio->System().GetSampleRate();
    }

    void TearDown() override
    {
        audio.reset();
        Console::SetSink({});
    }

    // One game frame: the object passes, the audio update, then the frame's sound.
    void Frame(float dt = FRAME, bool withObjects = true)
    {
        if (withObjects) objects.Update(dt);
        audio->Update(dt);
        Render(dt);
    }

    void Render(float seconds)
    {
        renderCarry += seconds * static_cast<float>(sampleRate);
        const int frames = static_cast<int>(renderCarry);
        renderCarry -= static_cast<float>(frames);
        std::vector<float> block(static_cast<size_t>(frames) * 2);
        audio->System().RenderOffline(block.data(), frames);
        output.insert(output.end(), block.begin(), block.end());
    }

    // Frames until the key's timeline reaches ms (at most limit frames).
    void RunUntilTimeline(int key, int ms, int limit = 5000)
    {
        for (int i = 0; i < limit && audio->GetTimelinePosition(key) < ms; ++i) Frame();
    }

    int OutputFrames() const { return static_cast<int>(output.size() / 2); }

    // Power of the left channel at hz over [start, start + count) output frames: a
    // Hann-windowed Goertzel, so that the neighbouring layer tones do not leak in.
    double PowerAt(float hz, int start, int count) const
    {
        const double w = 2.0 * M_PI * hz / sampleRate;
        const double c = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0, weights = 0.0;
        for (int i = 0; i < count && start + i < OutputFrames(); ++i)
        {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (count - 1));
            weights += hann;
            const double s0 = hann * output[static_cast<size_t>(start + i) * 2] + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        if (weights == 0.0) return 0.0;
        return (s1 * s1 + s2 * s2 - c * s1 * s2) / (weights * weights);
    }

    double Rms(int start, int count) const
    {
        double sum = 0.0;
        int n = 0;
        for (int i = start; i < start + count && i < OutputFrames(); ++i, ++n)
        {
            const double l = output[static_cast<size_t>(i) * 2];
            sum += l * l;
        }
        return n ? std::sqrt(sum / n) : 0.0;
    }

    bool HasLine(const std::string& part) const
    {
        for (const std::string& line : lines)
        {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    TempAssets assets;
    LevelManager levels;
    ObjectManager objects;
    InputManager input;
    std::unique_ptr<AudioManager> audio;
    std::vector<std::string> lines;
    std::vector<float> output; // Interleaved stereo of every rendered frame
    int sampleRate = 48000;
    float renderCarry = 0.0f;
};
} // namespace audiotest
