#pragma once
// SoundBankReader: reads one bank file of our open JSON format (assets/sounds/BANKS.md)
// into events. Bad values keep their defaults with one line each; an event whose sound
// file is missing keeps its other tracks and plays silence for that one. A missing or
// unparsable file gives one line and no events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundEvent.h"

class SoundBankReader
{
public:
    // Turns a file name from the bank into decoded samples, or null (having printed the
    // line) when the name is refused or the file is missing or undecodable.
    using SampleLoader = std::function<std::shared_ptr<const SoundSamples>(const std::string& file)>;

    // False (with one line) when the file is missing, not JSON or not a bank.
    static bool Read(const std::string& path, const SampleLoader& loader,
                     std::vector<std::shared_ptr<const SoundEvent>>& events);
};
