// One frame of the final boss firing, on the boss test level of the shipped data: the core
// awake in its hyper-laser phase with the main beam out and chasing the ship, its three
// charge-laser parts charging and shooting on their own, and every other object of the level
// (ship, HUD, mission display, relay, door) running as in play. The engine is headless (no
// window, no sound device). Each timed frame is all three passes over every component; before
// it the boss is held in its firing phase, so no frame ends the cycle.
//
// The figure is the frame's cost beside the budget of one frame at 60 fps: the counters
// frame_us and budget_fraction (frame_us / 16667). As in the ship's bench there is no baseline:
// the question is how much of a frame the fight leaves for the rest.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "../tests/FakePlatform.h"
#include "app/Application.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "enemies/C_LaserBoss.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"
#include "platform/Platform.h"
#include "ship/C_Character.h"
#include "weapons/C_WeaponBossLaser.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0; // Seconds of one frame at 60 fps
constexpr int CORE_TASK = 1;                // "FinalCore" in the level's task list
constexpr int WARM_UP_FRAMES = 120;         // The parts' first charges and shots, the beam's growth

struct BossScene
{
    BossScene()
    {
        Console::SetSink([](const std::string&) {});
        platform.clock = &clock;
        platform.pump = &pump;
        app = std::make_unique<Application>(platform);
        window = std::make_unique<Window>(nullptr);
        std::string pattern = std::filesystem::temp_directory_path().string() + "/caldrune_boss_bench_XXXXXX";
        if (mkdtemp(pattern.data())) scratch = pattern;
        app->levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        app->levelManager->documentsFolder = scratch + "/";
        app->levelManager->LoadAnimationList();
        app->levelFile = "Level_BossTest.json";
        app->LoadLevel();
        app->StartLevel();
        ObjectManager& om = *app->objectManager;
        if (C_Character* ship = om.FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT)) ship->controlEnabled = true;
        boss = om.FindObjectIndex("Destroyer");
        if (!Boss()) return;
        app->missionManager->currentTask = CORE_TASK;
        Boss()->screamed = true;
        Boss()->awake = true;
        for (int i = 0; i < WARM_UP_FRAMES; ++i)
        {
            HoldFiring();
            om.Update(DT);
        }
    }

    ~BossScene()
    {
        window.reset();
        app.reset();
        Console::SetSink({});
        std::error_code ignored;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
    }

    C_LaserBoss* Boss() { return app->objectManager->GetComponentOf<C_LaserBoss>(boss); }

    // The hyper laser past its charge, firing, with time left and the ship not yet held.
    void HoldFiring()
    {
        C_LaserBoss& core = *Boss();
        core.laserPhase = 1;
        core.chargeTimer = core.chargeDuration;
        core.fireTimer = 1.0f;
        if (C_WeaponBossLaser* laser = app->objectManager->GetComponentOf<C_WeaponBossLaser>(core.mainLaserObject))
            laser->playerHeld = false;
    }

    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    std::string scratch;
    int boss = -1;
};

void BM_FinalBossFiring(benchmark::State& state)
{
    BossScene scene;
    if (!scene.Boss() || !scene.Boss()->fireStarted)
    {
        state.SkipWithError("the boss test level has no firing final boss");
        return;
    }
    ObjectManager& om = *scene.app->objectManager;
    double total = 0.0;
    for (auto _ : state)
    {
        scene.HoldFiring();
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
BENCHMARK(BM_FinalBossFiring)->Unit(benchmark::kMicrosecond);
} // namespace
