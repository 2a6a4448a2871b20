// Level files: the input is a level in the level folder, built and cleared as a level switch does.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGame game;
    game.tree.Write("data/level/Fuzz.json", FuzzBytes(data, size));
    game.LoadAndClear("Fuzz.json");
    return 0;
}
