// "banks.json": the input is the bank list, read as the audio start-up reads it.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSound sound;
    sound.tree.Write("data/sound/banks.json", FuzzBytes(data, size));
    sound.audio->ReloadBanks();
    return 0;
}
