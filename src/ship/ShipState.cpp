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
