// One frame of each boss at its busiest, on the boss test level of the shipped data, with
// every other object of the level (ship, HUD, mission display, relay, door) running as in
// play. The engine is headless (no window, no sound device). Each timed frame is all three
// passes over every component.
// - The final boss firing: the core awake in its hyper-laser phase with the main beam out and
//   chasing the ship, its three charge-laser parts charging and shooting on their own; before
//   each frame it is held in its firing phase, so no frame ends the cycle. As in the ship's
//   bench there is no baseline: the question is how much of a frame the fight leaves.
// - The hive boss at its busiest: risen, its three guns in their barrage while the beams of
//   its rampage volley are out, and its 250-member escort released and flocking; before each
//   frame the volley is asked again (it goes when its cooldown allows) and the ship and the
//   boss are kept alive. Its floor is the plainest frame of the same level: the same objects
//   with the hive boss asleep below the level, measured in the same process just before.
//
// The figures are the frame's cost beside the budget of one frame at 60 fps: the counters
// frame_us and budget_fraction (frame_us / 16667), and for the hive boss floor_us and
// ratio (frame_us / floor_us).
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
#include "combat/C_UnitVital.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "enemies/C_EnemyFlock.h"
#include "enemies/C_LaserBoss.h"
#include "enemies/C_ShootingBoss.h"
#include "enemies/C_WeaponBossLaser.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "game/MissionManager.h"
#include "level/LevelManager.h"
#include "platform/Platform.h"
#include "ship/C_Character.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0; // Seconds of one frame at 60 fps
constexpr int HIVE_TASK = 0;                // "Hive" in the level's task list
constexpr int SHIELD_TASK = 1;              // "Shield": the floor's, which leaves the hive boss asleep
constexpr int CORE_TASK = 2;                // "FinalCore"
constexpr int WARM_UP_FRAMES = 120;         // The parts' first charges and shots, the beam's growth
constexpr int ESCORT_FRAMES = 200;          // 250 members at 5 per 0.05 s come out in 150 frames
constexpr int FLOOR_FRAMES = 300;           // Frames the floor is averaged over
constexpr float ALIVE = 1.0e9f;             // Health that no frame of the bench uses up

// The boss test level loaded and started, the ship under control.
struct BossLevel : BenchApp
{
    BossLevel() : BenchApp("assets/", "boss")
    {
        app->levelManager->LoadAnimationList();
        app->run.levelFile = "Level_BossTest.json";
        app->LoadLevel();
        app->StartLevel();
        if (C_Character* ship = app->objectManager->FindComponentOf<C_Character>(PLAYER_SHIP_OBJECT))
            ship->controlEnabled = true;
    }

    // Seconds of one frame, timed.
    double TimedFrame()
    {
        const auto start = std::chrono::steady_clock::now();
        app->objectManager->Update(DT);
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

struct BossScene : BossLevel
{
    BossScene()
    {
        ObjectManager& om = *app->objectManager;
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

    int boss = -1;
};

struct HiveScene : BossLevel
{
    HiveScene()
    {
        ObjectManager& om = *app->objectManager;
        boss = om.FindObjectIndex("HiveBoss");
        if (!Boss()) return;
        app->missionManager->currentTask = SHIELD_TASK;
        for (int i = 0; i < WARM_UP_FRAMES; ++i)
        {
            KeepAlive();
            om.Update(DT);
        }
        for (int i = 0; i < FLOOR_FRAMES; ++i)
        {
            KeepAlive();
            floor += TimedFrame();
        }
        floor /= FLOOR_FRAMES;
        app->missionManager->currentTask = HIVE_TASK;
        om.Update(DT); // The wake-up
        C_ShootingBoss& hive = *Boss();
        hive.rising = false;
        hive.turned = true;
        hive.empDone = true;
        hive.laserFired = true; // The volleys come from HoldBusy
        hive.laserTimer = 2.0f; // The escort goes at once
        for (int i = 0; i < 2; ++i)
        {
            KeepAlive();
            om.Update(DT);
        }
        hive.laserMode = 0; // The barrage, the volley's beams still out
        for (int i = 0; i < ESCORT_FRAMES; ++i)
        {
            HoldBusy();
            om.Update(DT);
        }
    }

    C_ShootingBoss* Boss() { return app->objectManager->GetComponentOf<C_ShootingBoss>(boss); }

    void KeepAlive()
    {
        for (const int object : {boss, app->objectManager->FindObjectIndex(PLAYER_SHIP_OBJECT)})
        {
            if (C_UnitVital* vital = app->objectManager->GetComponentOf<C_UnitVital>(object))
                vital->healthPoint = vital->maxHP = ALIVE;
        }
    }

    void HoldBusy()
    {
        KeepAlive();
        C_ShootingBoss& hive = *Boss();
        hive.empActive = false;
        for (const int part : hive.rampageLasers)
        {
            if (C_WeaponRampageLaser* laser = app->objectManager->GetComponentOf<C_WeaponRampageLaser>(part))
                laser->Fire();
        }
    }

    int LiveMembers()
    {
        const C_EnemyFlock* swarm = app->objectManager->GetComponentOf<C_EnemyFlock>(Boss()->escortSwarm);
        const C_TransformInstance* records =
            swarm ? app->objectManager->GetComponentOf<C_TransformInstance>(swarm->flockObject) : nullptr;
        int live = 0;
        if (records)
            for (const InstanceTransform& record : records->instances) live += record.active && !record.pending;
        return live;
    }

    int boss = -1;
    double floor = 0.0; // Seconds of a frame with the hive boss asleep
};

void BM_FinalBossFiring(benchmark::State& state)
{
    NoteMachine(state);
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

void BM_HiveBossBusiest(benchmark::State& state)
{
    NoteMachine(state);
    HiveScene scene;
    if (!scene.Boss() || scene.floor <= 0.0)
    {
        state.SkipWithError("the boss test level has no hive boss");
        return;
    }
    double total = 0.0;
    for (auto _ : state)
    {
        scene.HoldBusy();
        total += scene.TimedFrame();
    }
    const double frame = total / static_cast<double>(state.iterations());
    state.counters["objects"] = scene.app->objectManager->ObjectCount();
    state.counters["escort"] = scene.LiveMembers();
    state.counters["frame_us"] = frame * 1e6;
    state.counters["floor_us"] = scene.floor * 1e6;
    state.counters["ratio"] = frame / scene.floor;
    state.counters["budget_fraction"] = frame / FRAME_BUDGET;
}
BENCHMARK(BM_HiveBossBusiest)->Unit(benchmark::kMicrosecond);
} // namespace
