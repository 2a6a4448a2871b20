// The main menu's whole frame (every update, the menu manager, every render pass and the
// swap) on the title, on the title at the options' LOW quality and on the level-select
// screen, whose caption is written every frame; beside each, in the same run and window, the
// lean deferred frame (FrameBaselines.h). Another benchmark times the same passes without
// the scene, the floor, beside the lean frame too. Each prints its frame time, its ratio to
// the lean frame, every pass's own time, the core count and the load. Run it under an X
// server (tests/e2e/with_x.bash), with Mesa's software renderer for the figures of the notes.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdlib>
#include <string>

#include "FrameBaselines.h"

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
        app->Present();
        glFinish();
    }

    void Swap() { window->SwapBuffers(); }
    // From HIGH, the options' quality button once: LOW.
    void ToLowQuality() { window->ToggleQuality(); }
    int RenderWidth() const { return window->renderWidth; }
    Renderer& GetRenderer() { return *app->renderer; }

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

void Measure(benchmark::State& state, bool levelSelect, bool lowQuality)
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
    if (lowQuality) menu.ToLowQuality();
    LeanFrame lean(WIDTH, HEIGHT);
    lean.Create();
    for (int warm = 0; warm < 3; ++warm) menu.Frame();
    PassCounters(state, PassTimes(
                            menu.GetRenderer(), [&menu] { menu.Frame(); }, PASS_TIMING_FRAMES));
    FrameBesideLean(
        state, lean, [&menu] { menu.Frame(); }, [&menu] { menu.Swap(); });
    state.counters["render_width"] = menu.RenderWidth();
    Console::SetSink({});
}

void BM_TitleFrameBesideLeanFrame(benchmark::State& state) { Measure(state, false, false); }
void BM_LevelSelectFrameBesideLeanFrame(benchmark::State& state) { Measure(state, true, false); }
// The options' LOW quality: the frame at the smaller render size, the lean frame at full size.
void BM_LowQualityTitleFrameBesideLeanFrame(benchmark::State& state) { Measure(state, false, true); }

void BM_PassesWithoutSceneBesideLeanFrame(benchmark::State& state) { FloorBesideLean(state, WIDTH, HEIGHT); }
BENCHMARK(BM_TitleFrameBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelSelectFrameBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LowQualityTitleFrameBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PassesWithoutSceneBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
} // namespace
