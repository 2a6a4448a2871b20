/*
 * Each function looks the Application up again at every call, so before one exists the game reads
 * as not paused with empty level names; the two requests just set fields, and the reload itself
 * happens elsewhere.
 */
#include "ship/ShipState.h"

#include "app/Application.h"

bool ShipGamePaused()
{
    const Application* app = Application::Instance();
    return app && app->paused;
}

std::string ShipLevelFile()
{
    const Application* app = Application::Instance();
    return app ? app->levelFile : std::string();
}

std::string ShipChosenLevel()
{
    const Application* app = Application::Instance();
    return app ? app->nextLevel : std::string();
}

void ShipRequestReload()
{
    if (Application* app = Application::Instance()) app->requestedState = APP_FADE_RELOAD;
}

bool ShipSwitchToLevel(const std::string& level)
{
    Application* app = Application::Instance();
    if (!app) return false;
    app->nextLevel = level;
    app->levelFile = level;
    app->requestedState = APP_FADE_RELOAD;
    return true;
}
