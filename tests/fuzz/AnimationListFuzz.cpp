// "AnimationList.json": the input is the sprite-sheet list in the data folder, read as at start-up.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGame game;
    game.tree.Write("data/AnimationList.json", FuzzBytes(data, size));
    game.levels->spriteSheets.clear();
    game.levels->LoadAnimationList();
    return 0;
}
