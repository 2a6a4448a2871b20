#pragma once
// SoundFileReader: decodes one audio file into float frames. WAV (PCM 8/16/24/32-bit
// integer or 32-bit float, mono or stereo) is read by our own parser; OGG Vorbis goes
// through stb_vorbis (libstb-dev). More than two channels are folded to stereo. Nothing is resampled:
// the mixer steps through the file at its own rate.
#include <string>

#include "platform/sound/SoundEvent.h"

class SoundFileReader
{
public:
    // False with reason set when the file cannot be opened or decoded.
    static bool Read(const std::string& path, SoundSamples& out, std::string& reason);
    // Same, for a WAV image in memory (the parser behind Read).
    static bool ParseWav(const std::string& bytes, SoundSamples& out, std::string& reason);
};
