#pragma once
// Small sound fixtures made on the fly: a scratch folder, WAV writers, tone generators,
// bank files and the measurements the sound tests share; and the committed fixtures in
// tests/fixtures/sound/ (remade by tools/make_sound_fixtures.py).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/sound/SoundSystem.h"

namespace soundtest
{
constexpr int kRate = 48000;

// A fresh folder under the system's temp directory, removed at the end of the test.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
        : path(std::filesystem::temp_directory_path() / ("caldrune_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    std::string Root() const { return path.string() + "/"; }

private:
    std::filesystem::path path;
};

inline void Put16(std::string& out, int v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A WAV image holding samples (interleaved, -1..1) at the given bit depth (8/16/24 integer, 32 float).
inline std::string WavBytes(const std::vector<float>& samples, int channels, int bits, int rate = kRate)
{
    std::string pcm;
    for (float s : samples)
    {
        if (bits == 32)
        {
            std::uint32_t raw = 0;
            std::memcpy(&raw, &s, 4);
            Put32(pcm, raw);
            continue;
        }
        const double clamped = std::fmax(-1.0, std::fmin(1.0, double(s)));
        if (bits == 8) pcm += char(static_cast<int>(std::lround(clamped * 127.0)) + 128);
        else if (bits == 16) Put16(pcm, static_cast<int>(std::lround(clamped * 32767.0)));
        else
        {
            const int v = static_cast<int>(std::lround(clamped * 8388607.0));
            pcm += char(v & 0xFF);
            pcm += char((v >> 8) & 0xFF);
            pcm += char((v >> 16) & 0xFF);
        }
    }
    std::string out = "RIFF";
    Put32(out, static_cast<std::uint32_t>(36 + pcm.size()));
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, bits == 32 ? 3 : 1);
    Put16(out, channels);
    Put32(out, static_cast<std::uint32_t>(rate));
    Put32(out, static_cast<std::uint32_t>(rate * channels * bits / 8));
    Put16(out, channels * bits / 8);
    Put16(out, bits);
    out += "data";
    Put32(out, static_cast<std::uint32_t>(pcm.size()));
    return out + pcm;
}

inline void WriteFile(const std::string& path, const std::string& data)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << data;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string SoundFixture(const std::string& name) { return std::string(CALDRUNE_FIXTURES) + "/sound/" + name; }

inline std::vector<float> Sine(double hz, int ms, float amplitude = 0.5f)
{
    std::vector<float> out(static_cast<size_t>(kRate) * ms / 1000);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * float(std::sin(2.0 * 3.14159265358979 * hz * double(i) / kRate));
    return out;
}

// Renders ms of audio from an offline system and returns the interleaved stereo frames.
inline std::vector<float> Render(SoundSystem& system, int ms)
{
    std::vector<float> out(static_cast<size_t>(kRate) * ms / 1000 * 2);
    system.RenderOffline(out.data(), static_cast<int>(out.size() / 2));
    return out;
}

// RMS of one channel (0 left, 1 right) of interleaved stereo.
inline double Rms(const std::vector<float>& stereo, int channel)
{
    double sum = 0.0;
    size_t count = 0;
    for (size_t i = static_cast<size_t>(channel); i < stereo.size(); i += 2, ++count)
        sum += double(stereo[i]) * stereo[i];
    return count ? std::sqrt(sum / double(count)) : 0.0;
}
} // namespace soundtest
