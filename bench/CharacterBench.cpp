// One frame of the player's ship: all three passes (Update, LateUpdate, UpdateAlways) over
// every component of the ship's fixture level, which holds the ship, the members of its
// group, its camera, its HUD and everything the ship made at load (shield shells, navigation
// marks, label, wheel icons, target markers, shield particles, banner pieces). The ship flies
// under control with W and Space held and the cursor off the screen centre, so every flight
// step runs. The engine is headless (no window, no sound device) on the tests' fixture level.
// The argument adds that many component-less objects after the ship's, as the rest of a
// level would: the ship finds its emitters and sounds by name every frame.
//
// The figure is the frame's cost beside the budget of one frame at 60 fps: the counters
// frame_us and budget_fraction (frame_us / 16667).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchMachine.h"
#include "../tests/FakePlatform.h"
#include "BenchApp.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/InputManager.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "level/LevelManager.h"
#include "platform/Platform.h"
#include "platform/PlatformTypes.h"
#include "ship/C_Character.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0; // Seconds of one frame at 60 fps
constexpr int SCREEN_W = 1920;
constexpr int SCREEN_H = 1080;
constexpr int CURSOR_OFFSET = 3; // Pixels right of the centre: a slow turn every frame

// The whole engine headless on the ship's fixture level, started, with the arrival skipped.
struct ShipScene : BenchApp
{
    explicit ShipScene(int extraObjects) : BenchApp("tests/fixtures/ship/", "ship")
    {
        window->screenWidthOverride = SCREEN_W;
        window->screenHeightOverride = SCREEN_H;
        app->run.levelFile = "Level_Ship.json";
        app->LoadLevel();
        // Objects of the rest of a level, after the ship's: inert, but every search by name
        // that finds nothing walks past them.
        for (int i = 0; i < extraObjects; ++i) app->objectManager->CreateObject("Rock", "", "", "", "");
        app->StartLevel();

        ship = app->objectManager->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT);
        if (!ship) return;
        ship->arrivalStarted = true;
        ship->arrivalDone = true;
        ship->flight.arriving = false;
        ship->controlEnabled = true;
        app->inputManager->inputLocked = false;
    }

    // The input of a flying frame; the ship puts the cursor back at the centre each frame.
    void HoldControls()
    {
        InputManager& input = *app->inputManager;
        input.keys['W'] = KEY_HELD;
        input.keys[VK_SPACE] = KEY_HELD;
        input.screenCursorX = SCREEN_W / 2 + CURSOR_OFFSET;
        input.screenCursorY = SCREEN_H / 2;
    }

    C_Character* ship = nullptr; // For the set-up only
};

void BM_ShipFrame(benchmark::State& state)
{
    NoteMachine(state);
    ShipScene scene(static_cast<int>(state.range(0)));
    if (!scene.ship)
    {
        state.SkipWithError("the fixture level has no ship");
        return;
    }
    ObjectManager& om = *scene.app->objectManager;
    double total = 0.0;
    for (auto _ : state)
    {
        scene.HoldControls();
        const auto start = std::chrono::steady_clock::now();
        om.Update(DT);
        benchmark::ClobberMemory();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double frame = total / static_cast<double>(state.iterations());
    state.counters["objects"] = om.ObjectCount();
    state.counters["frame_us"] = frame * 1e6;
    state.counters["budget_fraction"] = frame / FRAME_BUDGET;
}
BENCHMARK(BM_ShipFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
