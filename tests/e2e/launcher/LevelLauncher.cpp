// CaldruneLevel LEVEL: the real game, started on the level file LEVEL (a name in the level
// folder, such as "Level_FlightTest.json") instead of the main menu. Built with the tests
// only, for end-to-end runs of levels that the menus cannot reach yet; it is never installed
// or shipped. A name failing the asset-name check is refused before anything starts.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/GameMain.h"
#include "core/AssetName.h"

int main(int argc, char** argv)
{
    const std::string level = argc == 2 ? argv[1] : "";
    if (!IsAssetNameValid(level, ".json"))
    {
        std::fprintf(stderr, "usage: CaldruneLevel LEVEL.json (a file name in the level folder)\n");
        return 2;
    }
    return RunGame([&level](Application& app) { app.levelFile = level; });
}
