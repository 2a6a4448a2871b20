// Bank files: the input is the bank the bank list names, loaded with its sound files (a
// short tone, "tone.wav", is there to be named).
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSound sound;
    sound.tree.Write("sounds/Master.bank.json", FuzzBytes(data, size));
    sound.audio->ReloadBanks();
    return 0;
}
