// The whole frame of each of the six campaign levels (docs/LEVELS.md) at 1280 x 720: the
// level loaded and started as the game does, moved on by ticks alone past its arrival, then
// ticked, drawn through every pass and swapped; beside it, in the same run and window, the
// lean deferred frame (FrameBaselines.h). The heaviest level, the Rift, is timed at LOW
// quality too, and the last benchmark times the same passes without a scene, the floor,
// beside the lean frame, so one run prints the whole table: each level's frame, its ratio to
// the lean frame, every pass's own time, the transparent and interface requests of its last
// frame, the core count and the load. Run it under an X server (tests/e2e/with_x.bash), with
// Mesa's software renderer for the figures of the notes.
#include <benchmark/benchmark.h>

#include <string>

#include "FrameBaselines.h"
#include "WindowedGame.h"

#include "core/Console.h"

namespace
{
constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int ARRIVAL_TICKS = 360; // Six seconds of updates: the arrival is over, the first enemies are out

const char* const CAMPAIGN[] = {"Level_Tutorial.json", "Level_Rift.json", "Level_City.json",
                                "Level_Hive.json",     "Level_Core.json", "Level_Race.json"};

void MeasureLevel(benchmark::State& state, const std::string& level, bool lowQuality)
{
    state.SetLabel(level);
    Console::SetSink([](const std::string&) {});
    WindowedGame game(WIDTH, HEIGHT);
    if (!game.Open(level))
    {
        state.SkipWithError("no GL window: run under an X server");
        return;
    }
    for (int tick = 0; tick < ARRIVAL_TICKS; ++tick) game.Tick();
    if (lowQuality) game.SwitchToLowQuality();
    LeanFrame lean(WIDTH, HEIGHT);
    lean.Create();
    for (int warm = 0; warm < 3; ++warm) game.Frame();
    PassCounters(state, PassTimes(
                            game.GetRenderer(), [&game] { game.Frame(); }, PASS_TIMING_FRAMES));
    FrameBesideLean(
        state, lean, [&game] { game.Frame(); }, [&game] { game.Swap(); });
    state.counters["transparent_items"] = static_cast<double>(game.GetRenderer().transparentItems.size());
    state.counters["ui_items"] = static_cast<double>(game.GetRenderer().uiItems.size());
    state.counters["render_width"] = game.GetWindow().renderWidth;
    Console::SetSink({});
}

void BM_CampaignLevelFrameBesideLeanFrame(benchmark::State& state)
{
    MeasureLevel(state, CAMPAIGN[state.range(0)], false);
}

// The heaviest level at the options' LOW quality, against the lean frame at full size.
void BM_RiftAtLowQualityBesideLeanFrame(benchmark::State& state) { MeasureLevel(state, "Level_Rift.json", true); }

void BM_PassesWithoutSceneBesideLeanFrame(benchmark::State& state) { FloorBesideLean(state, WIDTH, HEIGHT); }
BENCHMARK(BM_CampaignLevelFrameBesideLeanFrame)
    ->DenseRange(0, static_cast<int>(std::size(CAMPAIGN)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();
BENCHMARK(BM_RiftAtLowQualityBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PassesWithoutSceneBesideLeanFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
} // namespace
