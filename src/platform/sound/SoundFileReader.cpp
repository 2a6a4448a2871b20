/*
 * Turns the bytes of a sound file into interleaved floats of one or two channels. Read loads the
 * file and picks a parser by its extension; both parsers end in AppendFrames, which folds the
 * channels down. The OGG path hands libvorbisfile a set of callbacks over the bytes in memory,
 * while the WAV path walks the chunks itself and checks the format before it converts a sample. A
 * refusal comes back as false with a reason.
 */
#include "platform/sound/SoundFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "core/AssetName.h"
#include "platform/Files.h"

namespace
{
// A real file carries at most 7.1; a larger count is a broken or hostile header.
constexpr int MAX_OGG_CHANNELS = 8;
// Hz. The highest rate studios record at; nothing the game plays needs more.
constexpr long MAX_OGG_RATE = 192000;
// Hz. The rate the game mixes at, by which the length bound is counted.
constexpr long long MIX_RATE = 48000;
// Longer than any music track. One file then holds at most about 110 MB of stereo floats,
// however long it claims to be.
constexpr long long MAX_OGG_SECONDS = 300;
// 300 s at 48000 Hz is 14,400,000 frames. The bound counts frames, not seconds, so a 192 kHz file
// reaches it after 75 s.
constexpr long long MAX_OGG_FRAMES = MAX_OGG_SECONDS * MIX_RATE;
// Frames asked of the decoder per call.
constexpr int OGG_BLOCK_FRAMES = 4096;

std::uint32_t ReadU32(const unsigned char* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t ReadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// NaN or infinity in a file must not reach the mix.
float FiniteOrSilent(float value) { return std::isfinite(value) ? value : 0.0f; }

// Appends frames of sample(frame, channel), folding any channel count above two to stereo.
template <typename Sample>
void AppendFrames(size_t frames, int channels, const Sample& sample, std::vector<float>& data)
{
    const int outChannels = std::min(channels, 2);
    // Even channels go left and odd ones right, divided by how many share a side: with six
    // channels, 0, 2 and 4 each add a third to the left.
    const float fold = channels > 2 ? channels / 2.0f : 1.0f;
    const size_t base = data.size();
    data.resize(base + frames * static_cast<size_t>(outChannels), 0.0f);
    for (size_t f = 0; f < frames; ++f)
    {
        float* frame = data.data() + base + f * static_cast<size_t>(outChannels);
        for (int c = 0; c < channels; ++c) frame[c % outChannels] += sample(f, c) / fold;
    }
}

float WavSample(const unsigned char* p, int bits, bool isFloat)
{
    if (isFloat)
    {
        float value = 0.0f;
        // The sample may sit at an unaligned address, so it is copied instead of read through a
        // float pointer.
        std::memcpy(&value, p, 4);
        return FiniteOrSilent(value);
    }
    // 8-bit WAV samples are unsigned around 128: 0 becomes -1.0 and 128 becomes silence.
    if (bits == 8) return (static_cast<int>(p[0]) - 128) / 128.0f;
    if (bits == 16) return static_cast<std::int16_t>(ReadU16(p)) / 32768.0f;
    if (bits == 24)
    {
        // The three bytes go into the top of the word so that the shift back down extends the
        // sign: FF FF FF becomes -1, not 16777215.
        const std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (std::uint32_t(p[2]) << 24)) >> 8;
        return v / 8388608.0f;
    }
    return static_cast<std::int32_t>(ReadU32(p)) / 2147483648.0f;
}

// The decoder reads the file image through these, as it would read a file.
struct MemorySource
{
    const std::string* bytes = nullptr;
    size_t at = 0; // Read position in bytes
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source)
{
    MemorySource& memory = *static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    // Hands out whole items only; a count below the request, down to zero, marks the end of the
    // data. The subtraction cannot wrap because SeekMemory keeps the position within the bytes.
    const size_t items = std::min(count, (memory.bytes->size() - memory.at) / size);
    std::memcpy(out, memory.bytes->data() + memory.at, items * size);
    memory.at += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    MemorySource& memory = *static_cast<MemorySource*>(source);
    const auto size = static_cast<ogg_int64_t>(memory.bytes->size());
    const ogg_int64_t origin = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory.at) : size;
    // Comparing against the room on either side avoids adding first, which could overflow. With
    // 100 bytes and the position at 40, moving by 61 from there is refused and by 60 lands on the
    // end.
    if (offset < -origin || offset > size - origin) return -1;
    memory.at = static_cast<size_t>(origin + offset);
    return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<MemorySource*>(source)->at); }

bool DecodeOgg(OggVorbis_File& file, SoundSamples& out, std::string& reason)
{
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels <= 0 || info->channels > MAX_OGG_CHANNELS)
    {
        reason = "OGG file with an unsupported channel count";
        return false;
    }
    if (info->rate <= 0 || info->rate > MAX_OGG_RATE)
    {
        reason = "OGG file with an unsupported sample rate";
        return false;
    }
    const std::string tooLong =
        "OGG file longer than " + std::to_string(MAX_OGG_SECONDS) + " s at " + std::to_string(MIX_RATE / 1000) + " kHz";
    // Refuses an overlong file before decoding it. The loop below still counts the frames it
    // really gets, since this total comes from the file's own page data.
    if (ov_pcm_total(&file, -1) > MAX_OGG_FRAMES)
    {
        reason = tooLong;
        return false;
    }
    const int channels = info->channels;
    const long rate = info->rate;
    out.channels = std::min(channels, 2);
    out.sampleRate = static_cast<int>(rate);
    out.data.clear();
    for (;;)
    {
        float** pcm = nullptr;
        int link = 0;
        const long frames = ov_read_float(&file, &pcm, OGG_BLOCK_FRAMES, &link);
        if (frames == 0) return true;
        // A gap in the stream: the decoder has resynchronised on the next page.
        if (frames == OV_HOLE) continue;
        if (frames < 0)
        {
            reason = "damaged OGG Vorbis data";
            return false;
        }
        // An OGG file can chain several streams, each with its own header. The output has a single
        // rate and channel count, so a link that differs cannot be appended.
        const vorbis_info* current = ov_info(&file, link);
        if (!current || current->channels != channels || current->rate != rate)
        {
            reason = "OGG file that changes format midway";
            return false;
        }
        if (out.FrameCount() + frames > MAX_OGG_FRAMES)
        {
            reason = tooLong;
            return false;
        }
        // The decoder owns pcm and reuses it on the next read, so the frames are copied out within
        // this pass, from one array per channel to interleaved order.
        AppendFrames(
            static_cast<size_t>(frames), channels, [pcm](size_t f, int c) { return FiniteOrSilent(pcm[c][f]); },
            out.data);
    }
}
} // namespace

bool SoundFileReader::ParseOgg(const std::string& bytes, SoundSamples& out, std::string& reason)
{
    MemorySource source;
    source.bytes = &bytes;
    // The close callback is null because the bytes belong to the caller.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File file;
    // On failure the decoder has already released what it opened.
    if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0)
    {
        reason = "not a valid OGG Vorbis file";
        return false;
    }
    const bool decoded = DecodeOgg(file, out, reason);
    ov_clear(&file);
    // A failure midway leaves the frames decoded so far, which must not pass for a whole sound.
    if (!decoded) out.data.clear();
    return decoded;
}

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
        // A chunk that claims more than the file holds is cut to what is there, so later reads
        // stay inside the bytes: 500 claimed with 100 left counts as 100.
        const size_t length = chunkSize < available ? chunkSize : available;
        if (std::memcmp(data + at, "fmt ", 4) == 0 && length >= 16)
        {
            format = ReadU16(data + body);
            channels = ReadU16(data + body + 2);
            // A rate too large for int turns negative here and is refused by the check after the
            // loop.
            sampleRate = static_cast<int>(ReadU32(data + body + 4));
            bits = ReadU16(data + body + 14);
            // An extensible header keeps the real format code in the first two bytes of its
            // sub-format field, at offset 24, hence the 26 bytes needed.
            if (format == 0xFFFE && length >= 26) format = ReadU16(data + body + 24); // Extensible
        }
        else if (std::memcmp(data + at, "data", 4) == 0)
        {
            pcm = data + body;
            pcmSize = length;
        }
        // Chunks are padded to an even length: a body of 5 bytes is followed by one pad byte.
        at = body + length + (length & 1);
    }
    // Limiting the bit depths here also keeps the frame size used as a divisor below from being
    // zero.
    const bool intFormat = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatFormat = format == 3 && bits == 32;
    if (!pcm || channels <= 0 || channels > 16 || sampleRate <= 0 || (!intFormat && !floatFormat))
    {
        reason = "unsupported WAV format";
        return false;
    }
    const size_t bytesPerSample = static_cast<size_t>(bits / 8);
    const size_t frameBytes = bytesPerSample * static_cast<size_t>(channels);
    out.sampleRate = sampleRate;
    out.channels = std::min(channels, 2);
    out.data.clear();
    const auto sample = [&](size_t f, int c) {
        return WavSample(pcm + f * frameBytes + static_cast<size_t>(c) * bytesPerSample, bits, floatFormat);
    };
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2 frames.
    AppendFrames(pcmSize / frameBytes, channels, sample, out.data);
    return true;
}

bool SoundFileReader::Read(const std::string& path, SoundSamples& out, std::string& reason)
{
    std::string bytes;
    const Files::ReadResult read = Files::ReadFile(path, bytes);
    if (read.problem == Files::ReadProblem::TooLarge)
    {
        reason = "larger than " + std::to_string(Files::MAX_READ_BYTES) + " bytes, not read";
        return false;
    }
    if (!read)
    {
        reason = "not found";
        return false;
    }
    // The extension alone chooses the parser; whatever is not .ogg must pass the WAV header check.
    if (HasExtension(path, ".ogg")) return ParseOgg(bytes, out, reason);
    return ParseWav(bytes, out, reason);
}
