// The main menu's whole frame (every update, the menu manager, every render pass and the
// swap) on the title and on the level-select screen, whose caption is written every frame;
// beside each, in the same run and window, a frame that only clears and swaps. The frame
// times and their ratio to the clear-only frame are the figures. Run it under an X server
// (tests/e2e/with_x.bash), with Mesa's software renderer for the figures of the notes.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/Application.h"
#include "core/Console.h"
#include "core/Window.h"
#include "game/MenuManager.h"
#include "graphics/Renderer.h"
#include "graphics/SphereDirections.h"
#include "level/LevelManager.h"
#include "platform/Clock.h"
#include "platform/NativeWindow.h"

namespace
{
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr float DT = 1.0f / 60.0f;
constexpr int MENU_FRAMES = 120; // Frames from the title's key until the menu takes keys (1 s)

class MainMenu
{
public:
    bool Open()
    {
        if (!native.InitVideo()) return false;
        platform.clock = &clock;
        platform.pump = &native;
        platform.cursor = &native;
        app = std::make_unique<Application>(platform);
        window = std::make_unique<Window>(&native);
        window->windowWidth = window->renderWidth = WIDTH;
        window->windowHeight = window->renderHeight = HEIGHT;
        if (!window->Create()) return false;
        LevelManager& levels = *app->levelManager;
        levels.assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        levels.documentsFolder = "/tmp/caldrune-menubench-nosave/";
        app->renderer->InitGraphics();
        if (!app->renderer->IsInitialized()) return false;
        LoadSphereDirections(levels.assetRoot);
        levels.LoadAnimationList();
        app->renderer->LoadAllAssets();
        app->renderer->FinishLoading();
        levels.LoadConfig();
        app->LoadLevel();
        app->StartLevel();
        return true;
    }
    ~MainMenu()
    {
        if (app && app->renderer->IsInitialized()) app->Shutdown();
        if (window) window->Destroy();
    }

    void Frame()
    {
        app->Update(DT);
        glFinish();
    }

    void ClearAndSwap()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->SwapBuffers();
        glFinish();
    }

    // The title's key, the second's wait, then the level-select button.
    void OpenLevelSelect()
    {
        app->actions.Invoke("PressAnyKey");
        app->menuManager->confirmPending = true;
        for (int i = 0; i < MENU_FRAMES && app->menuManager->screen != "UI_Menu"; ++i) Frame();
        app->actions.Invoke("LevelSelect");
    }

    std::string Screen() const { return app->menuManager->screen; }

private:
    SystemClock clock;
    NativeWindow native;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Measure(benchmark::State& state, bool levelSelect)
{
    Console::SetSink([](const std::string&) {});
    MainMenu menu;
    if (!menu.Open())
    {
        state.SkipWithError("no GL window: run under an X server");
        return;
    }
    if (levelSelect) menu.OpenLevelSelect();
    if (menu.Screen() != (levelSelect ? "UI_LevelSelect" : "UI_Begin"))
    {
        state.SkipWithError(("the menu is on " + menu.Screen()).c_str());
        return;
    }
    for (int warm = 0; warm < 3; ++warm) menu.Frame();
    double frame = 0.0;
    double clear = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        menu.Frame();
        frame += Seconds(start);
        start = std::chrono::steady_clock::now();
        menu.ClearAndSwap();
        clear += Seconds(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frame_ms"] = 1000.0 * frame / n;
    state.counters["clear_ms"] = 1000.0 * clear / n;
    state.counters["ratio"] = clear > 0.0 ? frame / clear : 0.0;
    Console::SetSink({});
}

void BM_TitleFrameBesideClearAndSwap(benchmark::State& state) { Measure(state, false); }
void BM_LevelSelectFrameBesideClearAndSwap(benchmark::State& state) { Measure(state, true); }
BENCHMARK(BM_TitleFrameBesideClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LevelSelectFrameBesideClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace
