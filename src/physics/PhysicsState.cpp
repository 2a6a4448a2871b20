/*
 * Both queries read the Application instance afresh and answer false while there is none.
 */
#include "physics/PhysicsState.h"

#include "app/Application.h"

bool GamePaused()
{
    const Application* app = Application::Instance();
    return app && app->paused;
}

bool AppStateChangePending()
{
    const Application* app = Application::Instance();
    return app && app->requestedState != app->currentState;
}
