#include "platform/sound/SoundFileReader.h"

#include <cstdint>
#include <cstring>

#include "core/AssetName.h"
#include "platform/Files.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wtype-limits"
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include "stb_vorbis.h"
#undef L
#undef C
#undef R
#pragma GCC diagnostic pop

namespace
{
std::uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Folds any channel count to one or two channels.
void StoreFrames(const std::vector<float>& interleaved, int channels, SoundSamples& out)
{
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    if (channels <= 2)
    {
        out.channels = channels;
        out.data = interleaved;
        return;
    }
    out.channels = 2;
    out.data.assign(frames * 2, 0.0f);
    for (size_t f = 0; f < frames; ++f)
    {
        for (int c = 0; c < channels; ++c)
        {
            out.data[f * 2 + static_cast<size_t>(c % 2)] += interleaved[f * channels + c] / (channels / 2.0f);
        }
    }
}

bool ParseOgg(const std::string& bytes, SoundSamples& out, std::string& reason)
{
    int error = 0;
    stb_vorbis* vorbis = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, nullptr);
    if (!vorbis)
    {
        reason = "not a valid OGG Vorbis file";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    const int channels = info.channels;
    std::vector<float> interleaved;
    std::vector<float> block(4096 * static_cast<size_t>(channels));
    for (;;)
    {
        const int frames = stb_vorbis_get_samples_float_interleaved(vorbis, channels, block.data(),
                                                                    static_cast<int>(block.size()));
        if (frames <= 0) break;
        interleaved.insert(interleaved.end(), block.begin(), block.begin() + frames * channels);
    }
    stb_vorbis_close(vorbis);
    if (channels <= 0 || info.sample_rate == 0)
    {
        reason = "OGG file without audio";
        return false;
    }
    out.sampleRate = static_cast<int>(info.sample_rate);
    StoreFrames(interleaved, channels, out);
    return true;
}
} // namespace

bool SoundFileReader::ParseWav(const std::string& bytes, SoundSamples& out, std::string& reason)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    {
        reason = "not a WAV file";
        return false;
    }
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmSize = 0;
    size_t at = 12;
    while (at + 8 <= size)
    {
        const std::uint32_t chunkSize = ReadU32(data + at + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        const size_t length = chunkSize < available ? chunkSize : available;
        if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16)
        {
            format = ReadU16(data + body);
            channels = ReadU16(data + body + 2);
            sampleRate = static_cast<int>(ReadU32(data + body + 4));
            bits = ReadU16(data + body + 14);
            if (format == 0xFFFE && length >= 26) format = ReadU16(data + body + 24); // Extensible
        }
        else if (std::memcmp(data + at, "data", 4) == 0)
        {
            pcm = data + body;
            pcmSize = length;
        }
        at = body + length + (length & 1);
    }
    const bool intFormat = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatFormat = format == 3 && bits == 32;
    if (!pcm || channels <= 0 || channels > 16 || sampleRate <= 0 || (!intFormat && !floatFormat))
    {
        reason = "unsupported WAV format";
        return false;
    }
    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    const size_t count = pcmSize / bytesPerSample / static_cast<size_t>(channels) * static_cast<size_t>(channels);
    std::vector<float> interleaved(count);
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char* p = pcm + i * bytesPerSample;
        float value = 0.0f;
        if (floatFormat)
        {
            std::memcpy(&value, p, 4);
            if (!(value == value)) value = 0.0f; // NaN in a file must not reach the mix
        }
        else if (bits == 8) value = (static_cast<int>(p[0]) - 128) / 128.0f;
        else if (bits == 16) value = static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
        else if (bits == 24)
        {
            const std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (std::uint32_t(p[2]) << 24)) >> 8;
            value = v / 8388608.0f;
        }
        else value = static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0f;
        interleaved[i] = value;
    }
    out.sampleRate = sampleRate;
    StoreFrames(interleaved, channels, out);
    return true;
}

bool SoundFileReader::Read(const std::string& path, SoundSamples& out, std::string& reason)
{
    std::string bytes;
    if (!Files::ReadFile(path, bytes))
    {
        reason = "not found";
        return false;
    }
    if (HasExtension(path, ".ogg")) return ParseOgg(bytes, out, reason);
    return ParseWav(bytes, out, reason);
}
