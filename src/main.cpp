// Caldrune: program entry. Builds the Application and the window, runs the game and exits
// with 0 once the window is closed.
//
// Initialization: the Application with its services, then the borderless window covering
// the primary screen with its GL context. Main game loop: Application::Run. De-Initialization:
// the window, then the Application.
#include "app/Application.h"
#include "core/Console.h"
#include "core/Window.h"
#include "editor/EditorGui.h"
#include "platform/Clock.h"
#include "platform/Gamepad.h"
#include "platform/NativeWindow.h"

int main()
{
    SystemClock clock;
    NativeWindow native;
    if (!native.InitVideo()) Console::Fatal("Caldrune needs a display to run.");

    SdlGamepad pad;
    Platform platform;
    platform.clock = &clock;
    platform.pump = &native;
    platform.pad = &pad;
    platform.cursor = &native;

    Application app(platform);
    Window window(&native);
    int screenW = 0, screenH = 0;
    window.ScreenSize(screenW, screenH);
    window.renderWidth = window.windowWidth = screenW;
    window.renderHeight = window.windowHeight = screenH;
    window.fullscreen = WINDOW_FULLSCREEN;
    if (!window.Create()) Console::Fatal("Caldrune could not open its window.");
    EditorGui::Instance()->Init(window.WindowHandle());

    app.Run();

    window.Destroy();
    return 0;
}
