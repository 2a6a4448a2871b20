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
