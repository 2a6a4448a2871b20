// "Config.json": the input is the configuration in the data folder, read as at start-up.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGame game;
    game.tree.Write("data/Config.json", FuzzBytes(data, size));
    game.levels->LoadConfig();
    return 0;
}
