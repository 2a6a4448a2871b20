// The enemies' frame and the spawners' churn, on the enemies test level.
//
// BM_EnemyFrame: one update of every component pass (ObjectManager::Update) over the enemies
// test level grown by 300 kamikazes and 30 carrier groups (each with its stock of five
// deployable kamikazes), all awake, spread within 30,000 units of the ship. Before each update
// every enemy is put back where it started, untimed. Counters: frame_us, budget_fraction (of
// one frame at 60 fps), plain_us (the enemies' own work by plain loops over arrays: the
// distance to the ship, the slerped turn onto it, the wake, range and keep-distance tests and
// the thrust) and ratio (frame_us / plain_us).
//
// BM_SpawnerChurn: one carrier releasing from its spawners while everything it releases is
// killed at once, CYCLES times. Printed at the start and the end: objects, the sum of every
// pool's size and the heap in use (mallinfo2); the bench stops with an error unless each is
// the same at both ends. Counters: cycle_ns, plain_ns (the same take-and-free over a plain
// array of flags) and ratio.
//
// The engine runs headless (no window, no sound device) on the game's own asset tree.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../tests/FakePlatform.h"
#include "app/Application.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "enemies/C_Carrier.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_SuicideEnemy.h"
#include "level/LevelManager.h"
#include "weapons/C_UnitVital.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0; // Seconds of one frame at 60 fps
constexpr int KAMIKAZES = 300;
constexpr int CARRIERS = 30;
constexpr float SPREAD = 30000.0f; // Units, half the side of the cube the enemies start in
constexpr int CYCLES = 5000;
constexpr int WARM_UP = 500; // Churn cycles before the counts are taken
constexpr unsigned SEED = 19;
constexpr const char* LEVEL = "Level_EnemiesTest.json";

struct EnemyScene
{
    EnemyScene()
    {
        Console::SetSink([](const std::string&) {});
        platform.clock = &clock;
        platform.pump = &pump;
        app = std::make_unique<Application>(platform);
        window = std::make_unique<Window>(nullptr);
        std::string pattern = std::filesystem::temp_directory_path().string() + "/caldrune_enemies_bench_XXXXXX";
        if (mkdtemp(pattern.data())) scratch = pattern;
        app->levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        app->levelManager->documentsFolder = scratch + "/";
        app->levelFile = LEVEL;
        app->LoadLevel();
        app->StartLevel();
        om = app->objectManager.get();
        GameSrand(SEED);
    }

    ~EnemyScene()
    {
        window.reset();
        app.reset();
        Console::SetSink({});
        std::error_code ignored;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
    }

    // Made after the start, so each is loaded and started as it is made (InitOnSpawn).
    void Grow()
    {
        std::mt19937 random(SEED);
        std::uniform_real_distribution<float> along(-SPREAD, SPREAD);
        const auto place = [&](int object) {
            C_Transform* t = om->GetComponentOf<C_Transform>(object);
            t->position = Vec3(along(random), along(random), along(random));
            t->UpdateMatrix();
            movers.push_back(object);
            starts.push_back(t->position);
        };
        for (int i = 0; i < KAMIKAZES; ++i)
        {
            const int k = app->levelManager->InstantiatePrefab("Enemy_Kamikaze.json", "Bench_Kamikaze", "", "");
            place(k);
            om->GetComponentOf<C_SuicideEnemy>(k)->activated = true;
        }
        for (int i = 0; i < CARRIERS; ++i)
        {
            const int rig = app->levelManager->InstantiatePrefab("Enemy_CarrierRig.json", "Bench_Carrier", "", "");
            const int carrier = om->GetObject(rig)->members.at(0);
            place(carrier);
            om->GetComponentOf<C_Carrier>(carrier)->awake_ = true;
        }
    }

    void Reset()
    {
        for (size_t i = 0; i < movers.size(); ++i)
        {
            C_Transform* t = om->GetComponentOf<C_Transform>(movers[i]);
            t->position = starts[i];
            t->UpdateMatrix();
        }
    }

    int PoolSizes() const
    {
        int total = 0;
        for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type) total += om->Pool(type)->Size();
        return total;
    }

    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    std::string scratch;
    ObjectManager* om = nullptr;
    std::vector<int> movers;
    std::vector<Vec3> starts;
};

// The enemies' own arithmetic of one frame over plain arrays, for the ratio.
struct PlainEnemies
{
    explicit PlainEnemies(const EnemyScene& scene)
    {
        for (const int object : scene.movers)
        {
            const C_Transform* t = scene.om->GetComponentOf<C_Transform>(object);
            positions.push_back(t->position);
            forwards.push_back(t->axisZ);
        }
        headings.resize(positions.size());
        forces.resize(positions.size());
        awake.resize(positions.size(), 0);
    }

    void Frame(const Vec3& ship)
    {
        const Vec3 up(0.0f, 1.0f, 0.0f);
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const Vec3 toShip = ship - positions[i];
            const float distance = Length(toShip);
            headings[i] = QuatSlerp(QuatLookRotation(forwards[i], up), QuatLookRotation(toShip, up), 4.0f * DT);
            awake[i] = awake[i] || distance < 14000.0f;
            const bool far = distance > 9000.0f * 1.5f;
            forces[i] = forces[i] + forwards[i] * (awake[i] && far ? 2.0f : 0.0f);
        }
    }

    std::vector<Vec3> positions;
    std::vector<Vec3> forwards;
    std::vector<Quat> headings;
    std::vector<Vec3> forces;
    std::vector<char> awake;
};

double SecondsOf(const std::function<void()>& work, int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_EnemyFrame(benchmark::State& state)
{
    EnemyScene scene;
    if (scene.om->FindObjectIndex("Character") < 0)
    {
        state.SkipWithError("no ship in the enemies test level");
        return;
    }
    scene.Grow();
    double frameSeconds = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        scene.om->Update(DT);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    PlainEnemies plain(scene);
    const Vec3 ship = scene.om->FindComponentOf<C_Transform>("Character")->position;
    const double plainSeconds = SecondsOf([&] { plain.Frame(ship); }, 200);
    benchmark::DoNotOptimize(plain.forces.data());
    const double frame = frameSeconds / std::max(frames, 1);
    state.counters["frame_us"] = frame * 1e6;
    state.counters["budget_fraction"] = frame / FRAME_BUDGET;
    state.counters["plain_us"] = plainSeconds * 1e6;
    state.counters["ratio"] = frame / plainSeconds;
}
BENCHMARK(BM_EnemyFrame)->Unit(benchmark::kMicrosecond)->Iterations(100);

// One release from every spawner of the carrier, then each released object killed.
int ReleaseAndKill(EnemyScene& scene, C_Carrier& carrier)
{
    carrier.releasing = true;
    carrier.releaseTimer = carrier.releaseInterval;
    carrier.ReleaseSpawns();
    int killed = 0;
    for (const int s : carrier.spawnerObjects)
    {
        for (const int object : scene.om->GetComponentOf<C_Spawner>(s)->spawnObjects)
        {
            const GameObject* o = scene.om->GetObject(object);
            if (!o->active) continue;
            scene.om->GetComponentOf<C_UnitVital>(object)->TakeDamage(1.0e9f, Vec3());
            ++killed;
        }
    }
    return killed;
}

void BM_SpawnerChurn(benchmark::State& state)
{
    EnemyScene scene;
    C_Carrier* carrier = scene.om->FindComponentOf<C_Carrier>("Carrier");
    if (!carrier || carrier->spawnerObjects.empty())
    {
        state.SkipWithError("no carrier with spawners in the enemies test level");
        return;
    }
    // Anything made on first use (the sound's voices, buffers reaching their working size)
    // is made before the count.
    for (int i = 0; i < WARM_UP; ++i) ReleaseAndKill(scene, *carrier);
    const int objectsStart = scene.om->ObjectCount();
    const int poolsStart = scene.PoolSizes();
    const size_t heapStart = mallinfo2().uordblks;
    double cycleSeconds = 0.0;
    int cycles = 0;
    int killed = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < CYCLES; ++i) killed += ReleaseAndKill(scene, *carrier);
        cycleSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cycles += CYCLES;
    }
    const int objectsEnd = scene.om->ObjectCount();
    const int poolsEnd = scene.PoolSizes();
    const size_t heapEnd = mallinfo2().uordblks;
    std::printf("SpawnerChurn: %d cycles, %d killed; objects %d -> %d, pool entries %d -> %d, heap bytes %zu -> %zu\n",
                cycles, killed, objectsStart, objectsEnd, poolsStart, poolsEnd, heapStart, heapEnd);
    if (objectsStart != objectsEnd || poolsStart != poolsEnd || heapStart != heapEnd)
    {
        state.SkipWithError("the churn grew the objects, the pools or the heap");
        return;
    }
    // The same take-and-free over a plain array of flags, one slot per stocked object.
    int stock = 0;
    for (const int s : carrier->spawnerObjects)
        stock += static_cast<int>(scene.om->GetComponentOf<C_Spawner>(s)->spawnObjects.size());
    std::vector<char> out(static_cast<size_t>(stock), 0);
    const double plainSeconds = SecondsOf(
        [&] {
            for (size_t i = 0; i < out.size(); ++i)
            {
                if (out[i]) continue;
                out[i] = 1;
                break;
            }
            for (char& flag : out) flag = 0;
        },
        CYCLES);
    benchmark::DoNotOptimize(out.data());
    const double cycle = cycleSeconds / std::max(cycles, 1);
    state.counters["cycle_ns"] = cycle * 1e9;
    state.counters["plain_ns"] = plainSeconds * 1e9;
    state.counters["ratio"] = cycle / plainSeconds;
}
BENCHMARK(BM_SpawnerChurn)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
