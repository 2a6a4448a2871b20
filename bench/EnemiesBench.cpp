// The enemies' frame and the spawners' churn, on the enemies test level.
//
// BM_EnemyFrame: one update of every component pass (ObjectManager::Update) over the enemies
// test level grown by 300 kamikazes, 30 carrier groups (each with its stock of five
// deployable kamikazes) and 30 turret groups, all awake, spread within 30,000 units of the
// ship. BM_TurretFrame: the same over the level grown by the 30 turret groups alone. The
// turrets stand ahead of the ship, on screen and within their firing range, with their fire
// timers out: one untimed update launches every launcher's salvo, so the timed updates turn
// each turret, test it on screen and in front of the ship, try its launchers (each refuses
// while its salvo flies) and fly every missile at the ship. Before each update every enemy
// is put back where it started, untimed.
// Beside it, the same enemies with their behaviour off: the same passes over the same level
// but the pools of the enemies' own behaviour (kamikaze, carrier, spawner, deployable, turret,
// launcher), so every other component of each enemy (transform, body, collider, sound, mesh,
// mount) does its work as before. The increment is what the behaviour costs.
// Counters: frame_us, budget_fraction (of one frame at 60 fps), behaviour_off_us,
// increment_us, plain_us (the behaviour's own arithmetic by plain loops over arrays: the
// distance to the ship, the slerped turn onto it, the wake, range and keep-distance tests
// and the thrust; for a turret its step about its up axis, the timer and the screen and
// facing tests, for a missile its push at the ship, its drag and move, and its strike test),
// ratio (increment_us / plain_us) and, for the turrets, salvos (launchers with a salvo in
// flight at the end).
//
// BM_SpawnerChurn: one carrier releasing from its spawners while everything it releases is
// killed at once, CYCLES times: each release places the object, starts its components again,
// aims and wakes it, and the kill runs its death. Printed at the start and the end: objects
// and the sum of every pool's size; the bench stops with an error unless both are the same at
// both ends. Counters: spawn_kill_ns (one object released and killed) and budget_fraction
// (of one frame at 60 fps, per object).
//
// The engine runs headless (no window, no sound device) on the game's own asset tree.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchMachine.h"
#include "../tests/FakePlatform.h"
#include "BenchApp.h"
#include "app/Application.h"
#include "combat/C_UnitVital.h"
#include "core/C_Transform.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "enemies/C_Cannon.h"
#include "enemies/C_Carrier.h"
#include "enemies/C_Spawner.h"
#include "enemies/C_SuicideEnemy.h"
#include "enemies/C_WeaponEnemyNebulus.h"
#include "graphics/C_Camera.h"
#include "graphics/Renderer.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0; // Seconds of one frame at 60 fps
constexpr int KAMIKAZES = 300;
constexpr int CARRIERS = 30;
constexpr int TURRETS = 30;
constexpr float SPREAD = 30000.0f; // Units, half the side of the cube the enemies start in
// Turrets stand this far ahead of the ship (inside their 35,000 firing range), at most this
// share of their distance off its axis (on screen) and never above it (above their base plane).
constexpr float TURRET_NEAR = 8000.0f;
constexpr float TURRET_FAR = 30000.0f;
constexpr float TURRET_OFF_AXIS = 0.25f;
constexpr float TURRET_FIRE_NOW = -1.0f; // Fire timer seconds: the timer is out
constexpr int CYCLES = 5000;
constexpr int WARM_UP = 500; // Churn cycles before the counts are taken
constexpr unsigned SEED = 19;
constexpr const char* LEVEL = "Level_EnemiesTest.json";

struct EnemyScene : BenchApp
{
    EnemyScene() : BenchApp("assets/", "enemies")
    {
        app->run.levelFile = LEVEL;
        app->LoadLevel();
        app->StartLevel();
        om = app->objectManager.get();
        GameSrand(SEED);
    }

    // Made after the start, so each is loaded and started as it is made (InitOnSpawn).
    void Grow(int kamikazes, int carriers, int turrets)
    {
        std::mt19937 random(SEED);
        std::uniform_real_distribution<float> along(-SPREAD, SPREAD);
        const auto place = [&](int object, const Vec3& at) {
            C_Transform* t = om->GetComponentOf<C_Transform>(object);
            t->position = at;
            t->UpdateMatrix();
            movers.push_back(object);
            starts.push_back(t->position);
        };
        const auto anywhere = [&] { return Vec3(along(random), along(random), along(random)); };
        for (int i = 0; i < kamikazes; ++i)
        {
            const int k = app->levelManager->InstantiatePrefab("Enemy_Kamikaze.json", "Bench_Kamikaze", "", "");
            place(k, anywhere());
            chasers.push_back(k);
            om->GetComponentOf<C_SuicideEnemy>(k)->activated = true;
        }
        for (int i = 0; i < carriers; ++i)
        {
            const int rig = app->levelManager->InstantiatePrefab("Enemy_CarrierRig.json", "Bench_Carrier", "", "");
            const int carrier = om->GetObject(rig)->members.at(0);
            place(carrier, anywhere());
            chasers.push_back(carrier);
            om->GetComponentOf<C_Carrier>(carrier)->awake_ = true;
        }
        std::uniform_real_distribution<float> ahead(TURRET_NEAR, TURRET_FAR);
        std::uniform_real_distribution<float> offAxis(-TURRET_OFF_AXIS, TURRET_OFF_AXIS);
        std::uniform_real_distribution<float> below(-TURRET_OFF_AXIS, 0.0f);
        const C_Transform* ship = om->FindComponentOf<C_Transform>("Character");
        for (int i = 0; i < turrets; ++i)
        {
            const int rig = app->levelManager->InstantiatePrefab("Turret_Group.json", "Bench_Turret", "Enemy", "");
            const int turret = om->GetObject(rig)->members.at(0);
            const float z = ahead(random);
            place(turret, ship->position + ship->axisZ * z + ship->axisX * (offAxis(random) * z) +
                              ship->axisY * (below(random) * z));
            if (C_Collider* collider = om->GetComponentOf<C_Collider>(turret)) collider->UpdateShapes();
            C_Cannon* cannon = om->GetComponentOf<C_Cannon>(turret);
            cannon->awake = true;
            cannon->fireTimer = TURRET_FIRE_NOW;
            turretObjects.push_back(turret);
        }
    }

    // Launchers of the grown turrets with a salvo in flight.
    int Salvos() const
    {
        int flying = 0;
        for (const int turret : turretObjects)
            for (const int launcher : om->GetComponentOf<C_Cannon>(turret)->launchers)
                flying += om->GetComponentOf<C_WeaponEnemyNebulus>(launcher)->bHoming ? 1 : 0;
        return flying;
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

    ObjectManager* om = nullptr;
    std::vector<int> movers;
    std::vector<Vec3> starts;
    std::vector<int> chasers;       // Grown kamikazes and carriers
    std::vector<int> turretObjects; // Grown turrets
};

// The enemies' own arithmetic of one frame over plain arrays, for the ratio.
struct PlainEnemies
{
    explicit PlainEnemies(const EnemyScene& scene)
    {
        ObjectManager* om = scene.om;
        for (const int object : scene.chasers)
        {
            const C_Transform* t = om->GetComponentOf<C_Transform>(object);
            positions.push_back(t->position);
            forwards.push_back(t->axisZ);
        }
        headings.resize(positions.size());
        forces.resize(positions.size());
        awake.resize(positions.size(), 0);
        for (const int object : scene.turretObjects)
        {
            const C_Transform* t = om->GetComponentOf<C_Transform>(object);
            const C_Cannon* cannon = om->GetComponentOf<C_Cannon>(object);
            turretPositions.push_back(t->position);
            turretUps.push_back(cannon->restUp);
            turretForwards.push_back(t->axisZ);
            turretTimers.push_back(TURRET_FIRE_NOW);
            for (const int launcher : cannon->launchers)
            {
                const C_WeaponEnemyNebulus* weapon = om->GetComponentOf<C_WeaponEnemyNebulus>(launcher);
                missileSpeed = weapon->missileSpeed;
                for (size_t k = 0; k < weapon->salvoTargets.size(); ++k) missilePositions.push_back(t->position);
            }
        }
        missileVelocities.resize(missilePositions.size());
    }

    void Frame(const Vec3& ship, const Vec3& shipForward, float shipRadius, const Mat4& viewProjection)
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
        for (size_t i = 0; i < turretPositions.size(); ++i) TurretFrame(i, ship, shipForward, viewProjection);
        for (size_t k = 0; k < missilePositions.size(); ++k) MissileFrame(k, ship, shipRadius);
    }

    // The turn about the up axis (Rodrigues), the timer, the screen and facing tests.
    void TurretFrame(size_t i, const Vec3& ship, const Vec3& shipForward, const Mat4& m)
    {
        const Vec3& at = turretPositions[i];
        const Vec3& u = turretUps[i];
        Vec3& f = turretForwards[i];
        const Vec3 d = ship - at;
        const float h = Dot(u, d);
        if (Length(d) > 35000.0f || h < 0.0f) return;
        Vec3 p = d - u * h;
        p.Normalize();
        float angle = std::acos(std::clamp(Dot(f, p), -1.0f, 1.0f));
        if (!(Dot(Cross(u, f), p) > 0.0f)) angle = -angle;
        if (std::fabs(angle) > C_Cannon::TURN_STEP)
        {
            const float step = angle > 0.0f ? C_Cannon::TURN_STEP : -C_Cannon::TURN_STEP;
            const float c = std::cos(step);
            const float s = std::sin(step);
            f = f * c + Cross(u, f) * s + u * (Dot(u, f) * (1.0f - c));
        }
        turretTimers[i] -= DT;
        const float x = m[0] * at.x + m[4] * at.y + m[8] * at.z + m[12];
        const float y = m[1] * at.x + m[5] * at.y + m[9] * at.z + m[13];
        const float w = m[3] * at.x + m[7] * at.y + m[11] * at.z + m[15];
        const bool onScreen = std::fabs(x / w) < 1.0f && std::fabs(y / w) < 1.0f;
        shots += turretTimers[i] < 0.0f && onScreen && Dot(shipForward, at - ship) > 0.0f ? 1 : 0;
    }

    // The push at the ship per 1/60 s step, the drag, the move and the strike test against the
    // ship's sphere along the step.
    void MissileFrame(size_t k, const Vec3& ship, float shipRadius)
    {
        Vec3& at = missilePositions[k];
        Vec3& velocity = missileVelocities[k];
        const Vec3 d = ship - at;
        const float length = Length(d);
        if (length == 0.0f) return;
        velocity = velocity * (1.0f - MISSILE_DRAG) + d / length * (missileSpeed * DT);
        const float along = std::clamp(Dot(d, velocity) / std::max(Dot(velocity, velocity), 1e-12f), 0.0f, 1.0f);
        const Vec3 nearest = at + velocity * along - ship;
        strikes += Dot(nearest, nearest) <= shipRadius * shipRadius ? 1 : 0;
        at += velocity;
    }

    static constexpr float MISSILE_DRAG = 0.05f; // The instanced bodies' share of velocity lost per step

    std::vector<Vec3> positions;
    std::vector<Vec3> forwards;
    std::vector<Quat> headings;
    std::vector<Vec3> forces;
    std::vector<char> awake;
    std::vector<Vec3> turretPositions;
    std::vector<Vec3> turretUps;
    std::vector<Vec3> turretForwards;
    std::vector<float> turretTimers;
    std::vector<Vec3> missilePositions;
    std::vector<Vec3> missileVelocities;
    float missileSpeed = 0.0f;
    int shots = 0;
    int strikes = 0;
};

double SecondsOf(const std::function<void()>& work, int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

// The pools of the enemies' own behaviour, left out of the update with the behaviour off.
constexpr int BEHAVIOUR_TYPES[] = {CT_SuicideEnemy, CT_Carrier, CT_Deployable,
                                   CT_Spawner,      CT_Cannon,  CT_WeaponEnemyNebulus};

bool IsBehaviour(int type)
{
    return std::find(std::begin(BEHAVIOUR_TYPES), std::end(BEHAVIOUR_TYPES), type) != std::end(BEHAVIOUR_TYPES);
}

// ObjectManager::Update but the behaviour pools.
void UpdateWithoutBehaviour(ObjectManager& om)
{
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
        if (!IsBehaviour(type)) om.Pool(type)->RunUpdate(om.Objects(), DT);
    if (om.afterUpdatePass) om.afterUpdatePass();
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
        if (!IsBehaviour(type)) om.Pool(type)->RunLateUpdate(om.Objects(), DT);
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
        if (!IsBehaviour(type)) om.Pool(type)->RunUpdateAlways(DT);
}

// One update of the level grown by the given enemies, against the same update with their
// behaviour off and the behaviour's plain loops.
void EnemyFrame(benchmark::State& state, int kamikazes, int carriers, int turrets)
{
    NoteMachine(state);
    EnemyScene scene;
    const C_Transform* ship = scene.om->FindComponentOf<C_Transform>("Character");
    const C_Camera* camera = scene.app->renderer->GetMainCamera();
    if (!ship || !camera)
    {
        state.SkipWithError("no ship or main camera in the enemies test level");
        return;
    }
    scene.Grow(kamikazes, carriers, turrets);
    scene.om->Update(DT); // The turrets' salvos leave
    if (turrets > 0 && scene.Salvos() == 0)
    {
        state.SkipWithError("no turret fired");
        return;
    }
    double frameSeconds = 0.0;
    double offSeconds = 0.0;
    int frames = 0;
    int salvos = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.Reset();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        scene.om->Update(DT);
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        salvos = scene.Salvos();
        scene.Reset();
        start = std::chrono::steady_clock::now();
        UpdateWithoutBehaviour(*scene.om);
        offSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
        ++frames;
    }
    PlainEnemies plain(scene);
    const C_Collider* shipCollider = scene.om->FindComponentOf<C_Collider>("Character");
    const float shipRadius = shipCollider && !shipCollider->shapes.empty() && shipCollider->shapes[0].Sphere()
                                 ? shipCollider->shapes[0].Sphere()->radius
                                 : 0.0f;
    const double plainSeconds =
        SecondsOf([&] { plain.Frame(ship->position, ship->axisZ, shipRadius, camera->viewProjection); }, 200);
    benchmark::DoNotOptimize(plain.forces.data());
    benchmark::DoNotOptimize(plain.turretForwards.data());
    benchmark::DoNotOptimize(plain.missilePositions.data());
    benchmark::DoNotOptimize(plain.shots + plain.strikes);
    const double frame = frameSeconds / std::max(frames, 1);
    const double off = offSeconds / std::max(frames, 1);
    state.counters["frame_us"] = frame * 1e6;
    state.counters["budget_fraction"] = frame / FRAME_BUDGET;
    state.counters["behaviour_off_us"] = off * 1e6;
    state.counters["increment_us"] = (frame - off) * 1e6;
    state.counters["plain_us"] = plainSeconds * 1e6;
    state.counters["ratio"] = (frame - off) / plainSeconds;
    if (turrets > 0) state.counters["salvos"] = salvos;
}

void BM_EnemyFrame(benchmark::State& state) { EnemyFrame(state, KAMIKAZES, CARRIERS, TURRETS); }
BENCHMARK(BM_EnemyFrame)->Unit(benchmark::kMicrosecond)->Iterations(100);

void BM_TurretFrame(benchmark::State& state) { EnemyFrame(state, 0, 0, TURRETS); }
BENCHMARK(BM_TurretFrame)->Unit(benchmark::kMicrosecond)->Iterations(100);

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
    NoteMachine(state);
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
    std::printf("SpawnerChurn: %d cycles, %d killed; objects %d -> %d, pool entries %d -> %d\n", cycles, killed,
                objectsStart, objectsEnd, poolsStart, poolsEnd);
    if (objectsStart != objectsEnd || poolsStart != poolsEnd || killed == 0)
    {
        state.SkipWithError("the churn grew the objects or the pools, or released nothing");
        return;
    }
    const double spawnKill = cycleSeconds / killed;
    state.counters["spawn_kill_ns"] = spawnKill * 1e9;
    state.counters["budget_fraction"] = spawnKill / FRAME_BUDGET;
}
BENCHMARK(BM_SpawnerChurn)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
