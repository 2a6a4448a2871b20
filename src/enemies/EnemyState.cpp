/*
 * Reads the pause flag afresh on each call and requests a reload by writing requestedState.
 */
#include "enemies/EnemyState.h"

#include "app/Application.h"

bool EnemiesPaused()
{
    const Application* app = Application::Instance();
    return app && app->paused;
}

void EnemiesRequestReload()
{
    if (Application* app = Application::Instance()) app->requestedState = APP_FADE_RELOAD;
}
