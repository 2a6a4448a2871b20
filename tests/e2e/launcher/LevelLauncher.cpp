// CaldruneLevel [--editor-camera] [tick options] LEVEL: the real game, started on the level
// file LEVEL (a name in the level folder, such as "Level_FlightTest.json") instead of the main
// menu. With --editor-camera the built-in editor camera starts enabled, so W/A/S/D/E/Q, a
// right-drag and the wheel fly it while it is the main camera. With --ticks the game runs in
// the tick-exact mode (TickMode.h), with input from a script and state lines on given ticks.
// Built with the tests only, for end-to-end runs; it is never installed or shipped. A name
// failing the asset-name check is refused before anything starts.
#include <cstdio>
#include <string>

#include "TickMode.h"
#include "app/Application.h"
#include "app/GameMain.h"
#include "core/AssetName.h"
#include "editor/EditorGui.h"

int main(int argc, char** argv)
{
    bool editorCamera = false;
    TickOptions ticks;
    std::string level, error;
    for (int at = 1; at < argc && error.empty(); ++at)
    {
        const std::string arg = argv[at];
        if (arg == "--editor-camera") editorCamera = true;
        else if (!ReadTickOption(argc, argv, at, ticks, error))
        {
            if (!level.empty()) error = "one level file only";
            level = arg;
        }
    }
    if (!error.empty() || !IsAssetNameValid(level, ".json"))
    {
        std::fprintf(stderr,
                     "%s%susage: CaldruneLevel [--editor-camera] [--ticks N [--input FILE] [--probe T,...] "
                     "[--probe-every K] [--objects A,...] [--screenshot T:FILE]] LEVEL.json (a file name in "
                     "the level folder)\n",
                     error.c_str(), error.empty() ? "" : "\n");
        return 2;
    }
    if (ticks.ticks >= 0) return RunTicks(level, ticks);
    return RunGame([&level, editorCamera](Application& app) {
        app.run.levelFile = level;
        app.editorGui->cameraEnabledAtStart = editorCamera;
    });
}
