#include "app/GameMain.h"

#include "app/Application.h"
#include "core/Console.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "platform/Clock.h"
#include "platform/Gamepad.h"
#include "platform/NativeWindow.h"

int RunGame(const GameRun& run)
{
    // Initialization: the Application with its services, then the window and its GL context.
    SystemClock systemClock;
    NativeWindow native;
    if (!native.InitVideo()) Console::Fatal("Caldrune needs a display to run.");

    SdlGamepad pad;
    Platform platform;
    platform.clock = run.clock ? run.clock : &systemClock;
    platform.pump = &native;
    platform.pad = run.pad ? run.pad : &pad;
    platform.cursor = &native;

    Application app(platform);
    if (run.beforeStart) run.beforeStart(app);
    Window window(&native);
    app.AttachWindow(window);
    int screenW = 0, screenH = 0;
    window.ScreenSize(screenW, screenH);
    window.renderWidth = window.windowWidth = screenW;
    window.renderHeight = window.windowHeight = screenH;
    window.fullscreen = WINDOW_FULLSCREEN;
    if (!window.Create()) Console::Fatal("Caldrune could not open its window.");
    EditorGui::Instance()->Init(window.WindowHandle());

    // Main game loop, until the window is closed.
    if (run.loop) run.loop(app);
    else app.Run();

    // De-Initialization: the window, then (leaving this scope) the Application.
    window.Destroy();
    return 0;
}
