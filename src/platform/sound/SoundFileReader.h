#pragma once
// SoundFileReader: decodes one audio file into float frames. WAV (PCM 8/16/24/32-bit
// integer or 32-bit float, mono or stereo) is read by our own parser; OGG Vorbis goes
// through libvorbisfile over the bytes in memory. More than two channels are folded to
// stereo. Nothing is resampled: the mixer steps through the file at its own rate.
// A file never decides how much we allocate: channel count, rate and decoded length are
// bounded, and a file outside the bounds, damaged or cut short is refused with a reason.
// Samples that are not finite (NaN, infinity) decode as silence.
#include <string>

#include "platform/sound/SoundEvent.h"

class SoundFileReader
{
public:
    // False with reason set when the file cannot be opened or decoded.
    static bool Read(const std::string& path, SoundSamples& out, std::string& reason);
    // Same, for a WAV image in memory (the parser behind Read).
    static bool ParseWav(const std::string& bytes, SoundSamples& out, std::string& reason);
    // Same, for an OGG Vorbis image in memory.
    static bool ParseOgg(const std::string& bytes, SoundSamples& out, std::string& reason);
};
