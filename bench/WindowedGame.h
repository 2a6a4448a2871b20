#pragma once
// WindowedGame: the real game on a real window of a given size (an X server, Mesa's software
// renderer for the figures of the notes) with the system clock, started on one level file the
// way the start-up does: every asset loaded and uploaded, the config read, the level loaded
// and started. Frame runs one tick and draws it (glFinish before it returns); Tick only
// ticks, for moving a level on without paying for its pictures.
#include <GL/glew.h>

#include <memory>
#include <string>

#include "app/Application.h"
#include "core/Window.h"
#include "graphics/Renderer.h"
#include "graphics/SphereDirections.h"
#include "level/LevelManager.h"
#include "platform/Clock.h"
#include "platform/NativeWindow.h"

class WindowedGame
{
public:
    WindowedGame(int width, int height) : width(width), height(height) {}
    ~WindowedGame()
    {
        if (app && app->renderer->IsInitialized()) app->Shutdown();
        if (window) window->Destroy();
    }
    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    bool Open(const std::string& levelFile)
    {
        if (!native.InitVideo()) return false;
        platform.clock = &clock;
        platform.pump = &native;
        platform.cursor = &native;
        app = std::make_unique<Application>(platform);
        window = std::make_unique<Window>(&native);
        window->windowWidth = window->renderWidth = width;
        window->windowHeight = window->renderHeight = height;
        if (!window->Create()) return false;
        LevelManager& levels = *app->levelManager;
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        levels.documentsFolder = "/tmp/caldrune-windowedgame-nosave/";
        app->renderer->InitGraphics();
        if (!app->renderer->IsInitialized()) return false;
        LoadSphereDirections(levels.assetRoot);
        levels.LoadAnimationList();
        app->renderer->LoadAllAssets();
        app->renderer->FinishLoading();
        levels.LoadConfig();
        app->run.levelFile = levelFile;
        app->LoadLevel();
        app->StartLevel();
        return true;
    }

    // The game's own tick, fades included: an update alone would leave the level-start fade's
    // black quad over every frame.
    void Tick() { app->Tick(); }
    void Frame()
    {
        app->Tick();
        app->Present();
        glFinish();
    }
    void Swap() { window->SwapBuffers(); }
    // The options' quality button pressed once from HIGH: LOW, three quarters of the window's
    // 1280 x 720 resolution whatever the screen's size.
    void SwitchToLowQuality()
    {
        window->resolution = RESOLUTION_1280;
        window->ToggleQuality();
    }

    Application& App() { return *app; }
    Window& GetWindow() { return *window; }
    Renderer& GetRenderer() { return *app->renderer; }

private:
    int width;
    int height;
    SystemClock clock;
    NativeWindow native;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
};
