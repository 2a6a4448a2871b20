/*
 * Forwards to the Application singleton, looked up afresh on each call. Without one the game
 * counts as unpaused; a level switch stores the name before it asks for the reload.
 */
#include "game/GameState.h"

#include "app/Application.h"

bool GameIsPaused()
{
    const Application* app = Application::Instance();
    return app && app->paused;
}

std::string GameLevelFile()
{
    const Application* app = Application::Instance();
    return app ? app->levelFile : std::string();
}

bool GameSwitchToLevel(const std::string& level)
{
    Application* app = Application::Instance();
    if (!app) return false;
    app->levelFile = level;
    app->requestedState = APP_FADE_RELOAD;
    return true;
}
