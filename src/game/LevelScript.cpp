#include "game/LevelScript.h"

LevelScript SetUpLevelScript(const std::string& levelFile)
{
    (void)levelFile;
    return LevelScript();
}
