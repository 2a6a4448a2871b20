// "Saved.json": the input is the saved progress in the Documents folder, read as at start-up
// and asked for the checkpoint of the level it names.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGame game;
    game.tree.Write("Documents/Caldrune/Saved.json", FuzzBytes(data, size));
    LevelManager& levels = *game.levels;
    levels.LoadSavedGame();
    const int level = levels.progress.CurrentLevel;
    levels.SavedCheckpointFor(level >= 0 && level < static_cast<int>(LevelList.size()) ? LevelList[level] : "", false);
    return 0;
}
