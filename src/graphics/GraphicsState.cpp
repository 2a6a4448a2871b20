/*
 * Reads the Application instance afresh on each call, answering empty or false without one.
 */
#include "graphics/GraphicsState.h"

#include "app/Application.h"

std::string RunningLevelFile()
{
    const Application* app = Application::Instance();
    return app ? app->levelFile : std::string();
}

bool PauseScreenUp()
{
    const Application* app = Application::Instance();
    return app && app->paused;
}
