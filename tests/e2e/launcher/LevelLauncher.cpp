// CaldruneLevel [--editor-camera] LEVEL: the real game, started on the level file LEVEL (a
// name in the level folder, such as "Level_FlightTest.json") instead of the main menu. With
// --editor-camera the built-in editor camera starts enabled, so W/A/S/D/E/Q, a right-drag and
// the wheel fly it while it is the main camera. Built with the tests only, for end-to-end runs
// of levels that the menus cannot reach yet; it is never installed or shipped. A name failing
// the asset-name check is refused before anything starts.
#include <cstdio>
#include <string>

#include "app/Application.h"
#include "app/GameMain.h"
#include "core/AssetName.h"
#include "editor/EditorGui.h"

int main(int argc, char** argv)
{
    const bool editorCamera = argc == 3 && std::string(argv[1]) == "--editor-camera";
    const std::string level = argc == 2 ? argv[1] : editorCamera ? argv[2] : "";
    if (!IsAssetNameValid(level, ".json"))
    {
        std::fprintf(stderr, "usage: CaldruneLevel [--editor-camera] LEVEL.json (a file name in the level folder)\n");
        return 2;
    }
    return RunGame([&level, editorCamera](Application& app) {
        app.levelFile = level;
        app.editorGui->cameraEnabledAtStart = editorCamera;
    });
}
