// The main menu's whole frame (every update, the menu manager, every render pass and the
// swap) three seconds in, when the fade from black is over: on the title, on the title at
// the options' LOW quality and on the level-select screen, whose caption is written every
// frame; beside each, in the same run and window, the lean deferred frame
// (FrameBaselines.h). Another benchmark times the same passes without the scene, the floor,
// beside the lean frame too. Each prints its frame time, its ratio to the lean frame, every
// pass's own time, the core count and the load. A last one presses the options' Quality
// button nine times and prints the resident size before and after. Run it under an X server
// (tests/e2e/with_x.bash), with Mesa's software renderer for the figures of the notes.
#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "FrameBaselines.h"
#include "WindowedGame.h"

#include "core/Console.h"
#include "core/LevelNames.h"
#include "game/MenuManager.h"

namespace
{
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int MENU_FRAMES = 120;   // Frames from the title's key until the menu takes keys (1 s)
constexpr int QUALITY_TOGGLES = 9; // Three whole cycles of the options' Quality button
constexpr int SETTLE_TICKS = 180;  // Updates alone: the fade from black and the title's first bursts are over

// The title's key, the second's wait, then the level-select button.
void OpenLevelSelect(WindowedGame& menu)
{
    Application& app = menu.App();
    app.actions.Invoke("PressAnyKey");
    app.menuManager->confirmPending = true;
    for (int i = 0; i < MENU_FRAMES && app.menuManager->screen != "UI_Menu"; ++i) menu.Frame();
    app.actions.Invoke("LevelSelect");
}

// The process's resident size, megabytes.
double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void Measure(benchmark::State& state, bool levelSelect, bool lowQuality)
{
    Console::SetSink([](const std::string&) {});
    WindowedGame menu(WIDTH, HEIGHT);
    if (!menu.Open(MAIN_MENU_LEVEL))
    {
        state.SkipWithError("no GL window: run under an X server");
        return;
    }
    for (int tick = 0; tick < SETTLE_TICKS; ++tick) menu.Tick();
    if (levelSelect) OpenLevelSelect(menu);
    const std::string screen = menu.App().menuManager->screen;
    if (screen != (levelSelect ? "UI_LevelSelect" : "UI_Begin"))
    {
        state.SkipWithError(("the menu is on " + screen).c_str());
        return;
    }
    if (lowQuality) menu.SwitchToLowQuality();
    LeanFrame lean(WIDTH, HEIGHT);
    lean.Create();
    for (int warm = 0; warm < 3; ++warm) menu.Frame();
    PassCounters(state, PassTimes(
                            menu.GetRenderer(), [&menu] { menu.Frame(); }, PASS_TIMING_FRAMES));
    FrameBesideLean(
        state, lean, [&menu] { menu.Frame(); }, [&menu] { menu.Swap(); });
    state.counters["render_width"] = menu.GetWindow().renderWidth;
    Console::SetSink({});
}

void BM_TitleFrameBesideLeanFrame(benchmark::State& state) { Measure(state, false, false); }
void BM_LevelSelectFrameBesideLeanFrame(benchmark::State& state) { Measure(state, true, false); }
// The options' LOW quality: the frame at the smaller render size, the lean frame at full size.
void BM_LowQualityTitleFrameBesideLeanFrame(benchmark::State& state) { Measure(state, false, true); }

void BM_PassesWithoutSceneBesideLeanFrame(benchmark::State& state) { FloorBesideLean(state, WIDTH, HEIGHT); }

// The options' Quality button pressed again and again on the title, a frame drawn after each
// press: the resident size before and after, and what it grew by per press.
void BM_QualityTogglesResidentSize(benchmark::State& state)
{
    Console::SetSink([](const std::string&) {});
    WindowedGame menu(WIDTH, HEIGHT);
    if (!menu.Open(MAIN_MENU_LEVEL))
    {
        state.SkipWithError("no GL window: run under an X server");
        return;
    }
    const auto press = [&menu] {
        menu.App().actions.Invoke("ToggleQuality");
        menu.Frame();
    };
    for (int warm = 0; warm < 3; ++warm) press();
    double before = 0.0, after = 0.0;
    for (auto _ : state)
    {
        before = ResidentMegabytes();
        for (int i = 0; i < QUALITY_TOGGLES; ++i) press();
        after = ResidentMegabytes();
    }
    state.counters["toggles"] = QUALITY_TOGGLES;
    state.counters["rss_before_mb"] = before;
    state.counters["rss_after_mb"] = after;
    state.counters["rss_per_toggle_mb"] = (after - before) / QUALITY_TOGGLES;
    MachineCounters(state);
    Console::SetSink({});
}
BENCHMARK(BM_TitleFrameBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelSelectFrameBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LowQualityTitleFrameBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PassesWithoutSceneBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_QualityTogglesResidentSize)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
} // namespace
