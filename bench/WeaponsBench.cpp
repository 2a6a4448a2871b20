// The guns' hot loops beside plain loops doing the same work over contiguous arrays.
//
// BM_ProjectileFrame/N: one update of machine guns with N live projectiles (100, 1,000 and
// 5,000; a gun per 1,000) over the weapons test level (its ship, HUD, guns and everything they made) grown by
// 300 units with colliders and bodies and a swarm of 500 live instances. Every projectile moves
// and is swept against the units and live swarm members its step can reach, as the gun's hit
// scan does; one in 25 starts inside a unit or a member, so strikes (bursts, energy, retired
// members) are in the frame too. Before each update the projectiles and members are put back,
// untimed. Counters: frame_us, budget_fraction (of one frame at 60 fps), plain_us and ratio
// (frame_us / plain_us). The plain side is the floor of the same strikes by a spatial query:
// the same moves, a grid over the target spheres rebuilt every frame, and the segment tests
// against the targets in the cells each step crosses.
// Both sides must retire the same projectiles and members, or the bench stops with an error.
//
// BM_ChainSearch/N: the chain lightning gun's next-target search from a drawn start over N
// objects (one in ten a unit with health, the rest inert, in a cube 16,000 units across), beside
// the cyclic walk over every object (bench/ChainSearch.h). Both must pick the same target for
// every start, or the bench stops with an error. Counters: search_ns, walk_ns, ratio
// (walk_ns / search_ns) and found_share (starts that found a target).
//
// BM_HyperScan: one frame of the final boss's hyper laser at full length across the boss-weapons
// test level grown like the projectile frame's (300 units, 500 live swarm members), the beam
// laid through the middle of the scene with one swarm member in ten on its line. Counters: frame_us, budget_fraction,
// plain_us (the same beam casts over arrays of spheres and boxes, nearest centre kept), ratio and crossed (members the
// beam crosses). Both sides must stop on the same collider and cross the same members.
//
// BM_RampageCage: one frame of a full rampage cage (256 carriers) on the same level with every
// beam arrived and firing: the cage's pass and every long laser's update and late update.
// Counters: frame_us, budget_fraction, plain_us (each firing beam's cast against the ship's
// sphere), ratio, beams (firing) and on_ship. Both sides must find the same beams on the ship.
//
// The engine runs headless (no window, no sound device) on the game's own asset tree.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchMachine.h"
#include "../tests/FakePlatform.h"
#include "BenchApp.h"
#include "ChainSearch.h"
#include "app/Application.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/Console.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "core/Window.h"
#include "enemies/C_InvulnerableShield.h"
#include "enemies/C_WeaponBossLaser.h"
#include "enemies/C_WeaponRampageLaser.h"
#include "level/LevelManager.h"
#include "physics/C_Collider.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"
#include "physics/NarrowPhase.h"
#include "weapons/C_WeaponChainLightningGun.h"
#include "weapons/C_WeaponLongLaser.h"
#include "weapons/C_WeaponMachineGun.h"

namespace
{
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET = 1.0 / 60.0; // Seconds of one frame at 60 fps
constexpr int UNITS = 300;
constexpr int MEMBERS = 500;
constexpr float SCENE_HALF = 20000.0f; // Units, half the side of the cube everything lies in
constexpr float UNIT_SCALE = 200.0f;   // Bounding radius of a unit (the default bound is 1)
constexpr float MEMBER_SCALE = 120.0f; // Bounding radius of a swarm member
constexpr float SHOT_SPEED = 3000.0f;  // Units per second
constexpr float SHOT_LIFE = 30.0f;     // Seconds: no projectile expires in the frame
constexpr int SHOTS_PER_GUN = 1000;    // Larger counts take several guns, a ring holding at most 2,048
constexpr int STRIKE_EVERY = 25;       // One projectile in this many starts in a target
constexpr unsigned SEED = 15;
constexpr const char* LEVEL = "Level_WeaponsTest.json";

Json::Value Vec3Json(const Vec3& v)
{
    Json::Value out(Json::arrayValue);
    out.append(v.x);
    out.append(v.y);
    out.append(v.z);
    return out;
}

// A projectile's start: where it is and how it flies.
struct Shot
{
    Vec3 position;
    Vec3 velocity;
};

// The whole engine headless on the weapons test level, grown to the bench's size.
struct WeaponScene : BenchApp
{
    explicit WeaponScene(const char* level = LEVEL, int projectiles = SHOTS_PER_GUN)
        : BenchApp("assets/", "weapons"), projectileCount(projectiles)
    {
        app->run.levelFile = level;
        app->LoadLevel();
        app->StartLevel();
        om = app->objectManager.get();
        ship = om->FindObjectIndex("Character");
        if (ship < 0) return;
        // Made after the start, so each is loaded and started as it is made (InitOnSpawn).
        std::mt19937 random(SEED);
        for (int i = 0; i < UNITS; ++i) MakeUnit(RandomPoint(random));
        MakeSwarm(random);
        const int guns = (projectileCount + SHOTS_PER_GUN - 1) / SHOTS_PER_GUN;
        for (int g = 0; g < guns; ++g) MakeGun(std::min(SHOTS_PER_GUN, projectileCount - g * SHOTS_PER_GUN));
        for (int i = 0; i < projectileCount; ++i) shots.push_back(StartOf(i, random));
    }

    static Vec3 RandomPoint(std::mt19937& random, float half = SCENE_HALF)
    {
        std::uniform_real_distribution<float> along(-half, half);
        return Vec3(along(random), along(random), along(random));
    }

    void MakeUnit(const Vec3& at)
    {
        const int unit = om->CreateObject("Bench_Unit", "", "Enemy", "", "");
        Json::Value transform(Json::objectValue);
        transform["position"] = Vec3Json(at);
        transform["scale"] = Vec3Json(Vec3(UNIT_SCALE, UNIT_SCALE, UNIT_SCALE));
        Json::Value collider(Json::objectValue);
        collider["collisiontag"] = 2;
        collider["WeaponOwner"] = 0;
        om->AddComponent(unit, CT_Transform, transform, transform);
        om->AddComponent(unit, CT_Collider, collider, collider);
        om->AddComponent(unit, CT_RigidBody, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        app->levelManager->RunImmediateSteps(unit);
        units.push_back(unit);
    }

    void MakeSwarm(std::mt19937& random)
    {
        swarm = om->CreateObject("Bench_Swarm", "", "Swarm", "", "");
        Json::Value records(Json::objectValue);
        records["maxcount"] = MEMBERS;
        om->AddComponent(swarm, CT_TransformInstance, records, records);
        om->AddComponent(swarm, CT_ColliderInstance, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        om->AddComponent(swarm, CT_RigidBodyInstance, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        app->levelManager->RunImmediateSteps(swarm);
        for (int j = 0; j < MEMBERS; ++j) memberStarts.push_back(RandomPoint(random));
        ResetSwarm();
    }

    // A gun whose ring holds shots projectiles and one slot more.
    void MakeGun(int shots)
    {
        const int object = om->CreateObject("Bench_Gun", "", "", "", "");
        Json::Value gun(Json::objectValue);
        gun["velocity"] = SHOT_SPEED;
        gun["lifespan"] = SHOT_LIFE;
        gun["firerate"] = SHOT_LIFE / (float(shots) + 0.5f);
        om->AddComponent(object, CT_Transform, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        om->AddComponent(object, CT_Mount, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        om->AddComponent(object, CT_WeaponMachineGun, gun, gun);
        C_Mount* mount = om->GetComponentOf<C_Mount>(object);
        mount->target = "Character";
        mount->targetIndex = ship;
        app->levelManager->RunImmediateSteps(object);
        gunObjects.push_back(object);
    }

    C_WeaponMachineGun* GunOf(int projectile) const
    {
        return om->GetComponentOf<C_WeaponMachineGun>(gunObjects[static_cast<size_t>(projectile / SHOTS_PER_GUN)]);
    }
    static size_t SlotOf(int projectile) { return static_cast<size_t>(projectile % SHOTS_PER_GUN); }

    void UpdateGuns() const
    {
        for (const int object : gunObjects) om->GetComponentOf<C_WeaponMachineGun>(object)->Update(DT);
    }

    // Projectile i's start: one in STRIKE_EVERY at a unit's or a member's centre, the rest
    // anywhere in the scene, each flying in its own direction.
    Shot StartOf(int i, std::mt19937& random) const
    {
        std::normal_distribution<float> axis(0.0f, 1.0f);
        Vec3 direction(axis(random), axis(random), axis(random));
        Shot shot;
        shot.velocity = direction.Normalize() * SHOT_SPEED;
        shot.position = RandomPoint(random);
        const int k = i / STRIKE_EVERY;
        if (i % STRIKE_EVERY == 0) shot.position = om->GetComponentOf<C_Transform>(units[k % UNITS])->position;
        if (i % STRIKE_EVERY == STRIKE_EVERY / 2) shot.position = memberStarts[static_cast<size_t>(k % MEMBERS)];
        return shot;
    }

    void ResetSwarm()
    {
        C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(swarm);
        C_ColliderInstance* colliders = om->GetComponentOf<C_ColliderInstance>(swarm);
        for (int j = 0; j < MEMBERS; ++j)
        {
            InstanceTransform& record = records->instances[static_cast<size_t>(j)];
            record.active = true;
            record.pending = false;
            record.position = memberStarts[static_cast<size_t>(j)];
            record.scale = Vec3(MEMBER_SCALE, MEMBER_SCALE, MEMBER_SCALE);
            records->UpdateInstanceMatrices(j);
            colliders->UpdateInstanceShapes(j);
        }
    }

    // Every projectile live at its start again, and every member back.
    void Reset()
    {
        for (int i = 0; i < projectileCount; ++i)
        {
            C_WeaponMachineGun* gun = GunOf(i);
            C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(gun->projectileObject);
            const size_t slot = SlotOf(i);
            InstanceTransform& record = records->instances[slot];
            record.active = true;
            record.position = shots[static_cast<size_t>(i)].position;
            gun->projectileVelocities[slot] = shots[static_cast<size_t>(i)].velocity;
            gun->projectileLifetimes[slot] = SHOT_LIFE;
        }
        ResetSwarm();
    }

    const C_WeaponMachineGun* Gun() const { return GunOf(0); }

    bool Ready() const
    {
        if (!om || gunObjects.empty()) return false;
        for (int i = 0; i < projectileCount; i += SHOTS_PER_GUN)
        {
            const C_WeaponMachineGun* gun = GunOf(i);
            const int shotsHere = std::min(SHOTS_PER_GUN, projectileCount - i);
            if (!gun || gun->ringSize <= shotsHere || static_cast<int>(gun->projectileVelocities.size()) <= shotsHere ||
                gun->targetKinds.empty())
                return false;
        }
        return true;
    }

    std::vector<bool> LiveShots() const
    {
        std::vector<bool> live;
        for (int i = 0; i < projectileCount; ++i)
        {
            const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(GunOf(i)->projectileObject);
            live.push_back(records->instances[SlotOf(i)].active);
        }
        return live;
    }

    std::vector<bool> LiveMembers() const
    {
        const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(swarm);
        std::vector<bool> live;
        for (int j = 0; j < MEMBERS; ++j) live.push_back(records->instances[static_cast<size_t>(j)].active);
        return live;
    }

    ObjectManager* om = nullptr;
    int projectileCount = 0;
    int ship = -1;
    int swarm = -1;
    std::vector<int> gunObjects;
    std::vector<int> units;
    std::vector<Vec3> memberStarts;
    std::vector<Shot> shots;
};

// The floor of the same frame: the targets' spheres in contiguous arrays, a grid over them
// built every frame, and every projectile moved and tested against the targets in the cells
// its step crosses, each once; a swarm member struck is gone for the projectiles after it.
struct PlainFrame
{
    explicit PlainFrame(const WeaponScene& scene)
    {
        for (const Shot& shot : scene.shots)
        {
            startX.push_back(shot.position.x);
            startY.push_back(shot.position.y);
            startZ.push_back(shot.position.z);
            velocity.push_back(shot.velocity);
        }
        // Every target the gun's scan strikes: each object's bounding sphere, or each live
        // instance's.
        ObjectManager* om = scene.om;
        const std::vector<int>& kinds = scene.Gun()->targetKinds;
        const auto targeted = [&](int kind) { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); };
        for (int object = 0; object < om->ObjectCount(); ++object)
        {
            const GameObject* o = om->GetObject(object);
            if (!o->active) continue;
            const C_Collider* collider = om->GetComponentOf<C_Collider>(object);
            const C_ColliderInstance* instances = om->GetComponentOf<C_ColliderInstance>(object);
            if (collider && o->HasComponent(CT_RigidBody))
            {
                const C_InvulnerableShield* shield = om->GetComponentOf<C_InvulnerableShield>(object);
                if (!targeted(collider->weaponOwner) || collider->disabled || (shield && !shield->broken)) continue;
                AddTarget(*collider->shapes[0].Sphere(), -1);
            }
            else if (instances && o->HasComponent(CT_RigidBodyInstance) && targeted(instances->weaponOwner))
            {
                const C_TransformInstance* records = om->GetComponentOf<C_TransformInstance>(object);
                for (size_t j = 0; j < instances->instanceColliders.size(); ++j)
                {
                    if (records->instances[j].active)
                        AddTarget(*instances->instanceColliders[j].shapes[0].Sphere(),
                                  object == scene.swarm ? int(j) : -1);
                }
            }
        }
        live.assign(centres.size(), true);
        seen.assign(centres.size(), 0);
        struck.assign(velocity.size(), false);
    }

    void Run()
    {
        std::fill(live.begin(), live.end(), true);
        BuildGrid();
        const Vec3 still;
        for (size_t i = 0; i < velocity.size(); ++i)
        {
            const Vec3 step = velocity[i] * DT;
            const Vec3 at = Vec3(startX[i], startY[i], startZ[i]) + step;
            const Vec3 end = at + step;
            const int x0 = Cell(std::min(at.x, end.x), 0), x1 = Cell(std::max(at.x, end.x), 0);
            const int y0 = Cell(std::min(at.y, end.y), 1), y1 = Cell(std::max(at.y, end.y), 1);
            const int z0 = Cell(std::min(at.z, end.z), 2), z1 = Cell(std::max(at.z, end.z), 2);
            ++query;
            bool hit = false;
            for (int z = z0; z <= z1; ++z)
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                    {
                        const size_t c = CellIndex(x, y, z);
                        for (int k = cellStart[c]; k < cellStart[c + 1]; ++k)
                        {
                            const size_t t = static_cast<size_t>(cellItems[static_cast<size_t>(k)]);
                            if (seen[t] == query) continue;
                            seen[t] = query;
                            if (!live[t] || !SegmentIntersectsSphere(at, step, centres[t], still, radii[t])) continue;
                            hit = true;
                            if (memberOf[t] >= 0) live[t] = false; // Retired at once
                        }
                    }
            struck[i] = hit;
        }
    }

    void AddTarget(const ShapeSphere& sphere, int member)
    {
        centres.push_back(sphere.Centre());
        radii.push_back(sphere.radius);
        memberOf.push_back(member);
    }

    // The grid: cells as wide as the largest target, or wider when the targets are sparse.
    void BuildGrid()
    {
        const size_t targets = centres.size();
        float largest = 0.0f;
        for (size_t t = 0; t < targets; ++t)
        {
            largest = std::max(largest, radii[t]);
            for (int k = 0; k < 3; ++k)
            {
                low[k] = t == 0 ? centres[t][k] : std::min(low[k], centres[t][k]);
                high[k] = t == 0 ? centres[t][k] : std::max(high[k], centres[t][k]);
            }
        }
        for (int k = 0; k < 3; ++k)
        {
            low[k] -= largest;
            high[k] += largest;
        }
        const float volume = (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]);
        cell = std::max({2.0f * largest, std::cbrt(volume / float(std::max<size_t>(targets, 1))), 1.0f});
        for (int k = 0; k < 3; ++k) dims[k] = std::max(1, static_cast<int>(std::ceil((high[k] - low[k]) / cell)));
        const size_t cells = size_t(dims[0]) * size_t(dims[1]) * size_t(dims[2]);
        cellStart.assign(cells + 1, 0);
        const auto each = [&](size_t t, auto visit) {
            const Vec3& c = centres[t];
            const float r = radii[t];
            for (int z = Cell(c.z - r, 2); z <= Cell(c.z + r, 2); ++z)
                for (int y = Cell(c.y - r, 1); y <= Cell(c.y + r, 1); ++y)
                    for (int x = Cell(c.x - r, 0); x <= Cell(c.x + r, 0); ++x) visit(CellIndex(x, y, z));
        };
        for (size_t t = 0; t < targets; ++t) each(t, [&](size_t c) { ++cellStart[c + 1]; });
        for (size_t c = 0; c < cells; ++c) cellStart[c + 1] += cellStart[c];
        cellItems.resize(static_cast<size_t>(cellStart[cells]));
        fill.assign(cellStart.begin(), cellStart.end() - 1);
        for (size_t t = 0; t < targets; ++t)
            each(t, [&](size_t c) { cellItems[static_cast<size_t>(fill[c]++)] = static_cast<int>(t); });
    }

    int Cell(float v, int axis) const
    {
        const float at = std::floor((v - low[axis]) / cell);
        return at < 0.0f ? 0 : (at >= float(dims[axis]) ? dims[axis] - 1 : static_cast<int>(at));
    }
    size_t CellIndex(int x, int y, int z) const
    {
        return (size_t(z) * size_t(dims[1]) + size_t(y)) * size_t(dims[0]) + size_t(x);
    }

    std::vector<float> startX, startY, startZ;
    std::vector<Vec3> velocity;
    std::vector<Vec3> centres;
    std::vector<float> radii;
    std::vector<int> memberOf;  // The swarm member a target is, -1 for the rest
    std::vector<bool> live;     // Per target
    std::vector<bool> struck;   // Per projectile
    std::vector<unsigned> seen; // Per target: the projectile that last met it
    unsigned query = 0;
    float low[3] = {0, 0, 0};
    float high[3] = {0, 0, 0};
    float cell = 1.0f;
    int dims[3] = {1, 1, 1};
    std::vector<int> cellStart, cellItems, fill;
};

void BM_ProjectileFrame(benchmark::State& state)
{
    NoteMachine(state);
    const int projectiles = static_cast<int>(state.range(0));
    WeaponScene scene(LEVEL, projectiles);
    if (!scene.Ready())
    {
        state.SkipWithError("the weapons test level has no ship, or the gun has too few slots");
        return;
    }
    PlainFrame plain(scene);
    double engine = 0.0, baseline = 0.0;
    for (auto _ : state)
    {
        scene.Reset();
        auto start = std::chrono::steady_clock::now();
        scene.UpdateGuns();
        benchmark::ClobberMemory();
        engine += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        plain.Run();
        benchmark::ClobberMemory();
        baseline += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const std::vector<bool> shots = scene.LiveShots();
    int strikes = 0;
    for (int i = 0; i < projectiles; ++i)
    {
        if (shots[static_cast<size_t>(i)] == plain.struck[static_cast<size_t>(i)])
        {
            state.SkipWithError("the engine and the plain loop struck different projectiles");
            return;
        }
        strikes += plain.struck[static_cast<size_t>(i)] ? 1 : 0;
    }
    const std::vector<bool> members = scene.LiveMembers();
    for (size_t t = 0; t < plain.centres.size(); ++t)
    {
        const int j = plain.memberOf[t];
        if (j >= 0 && members[static_cast<size_t>(j)] != plain.live[t])
        {
            state.SkipWithError("the engine and the plain loop retired different swarm members");
            return;
        }
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["objects"] = scene.om->ObjectCount();
    state.counters["strikes"] = strikes;
    state.counters["frame_us"] = engine / iterations * 1e6;
    state.counters["budget_fraction"] = engine / iterations / FRAME_BUDGET;
    state.counters["plain_us"] = baseline / iterations * 1e6;
    state.counters["ratio"] = baseline > 0.0 ? engine / baseline : 0.0;
}
BENCHMARK(BM_ProjectileFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

constexpr int UNIT_SHARE = 10;          // One object in this many is a unit with health
constexpr float CHAIN_RADIUS = 3000.0f; // Reach of the search, units
constexpr float CHAIN_HALF = 8000.0f;   // Half the side of the search scene's cube: some starts find a unit
constexpr int STARTS = 64;              // Starts checked for equal picks before timing

// The bare engine with no level: a ship, its chain gun and N objects.
struct ChainScene
{
    explicit ChainScene(int objects)
    {
        Console::SetSink([](const std::string&) {});
        platform.clock = &clock;
        platform.pump = &pump;
        app = std::make_unique<Application>(platform);
        window = std::make_unique<Window>(nullptr);
        app->levelManager->assetRoot = std::string(CALDRUNE_SOURCE_DIR) + "/assets/";
        app->levelManager->InitOnSpawn = true;
        om = app->objectManager.get();
        const int ship = MakeShip();
        MakeGun(ship);
        std::mt19937 random(SEED);
        while (om->ObjectCount() < objects + ship + 1)
        {
            const int object = om->CreateObject("Bench_Object", "", "Enemy", "", "");
            Json::Value transform(Json::objectValue);
            transform["position"] = Vec3Json(WeaponScene::RandomPoint(random, CHAIN_HALF));
            transform["scale"] = Vec3Json(Vec3(UNIT_SCALE, UNIT_SCALE, UNIT_SCALE));
            om->AddComponent(object, CT_Transform, transform, transform);
            if (object % UNIT_SHARE == 0)
            {
                Json::Value collider(Json::objectValue);
                collider["collisiontag"] = 2;
                collider["WeaponOwner"] = 0;
                om->AddComponent(object, CT_Collider, collider, collider);
                om->AddComponent(object, CT_RigidBody, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
                om->AddComponent(object, CT_UnitVital, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
            }
            app->levelManager->RunImmediateSteps(object);
        }
    }

    ~ChainScene()
    {
        window.reset();
        app.reset();
        Console::SetSink({});
    }

    int MakeShip()
    {
        const int ship = om->CreateObject("Character", "", "Character", "", "");
        om->AddComponent(ship, CT_Transform, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        om->AddComponent(ship, CT_Collider, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        app->levelManager->RunImmediateSteps(ship);
        om->GetComponentOf<C_Collider>(ship)->weaponTargetKinds = {0, 3, 2};
        return ship;
    }

    void MakeGun(int ship)
    {
        gunObject = om->CreateObject("Bench_ChainGun", "", "", "", "");
        Json::Value gun(Json::objectValue);
        gun["velocity"] = SHOT_SPEED;
        gun["lifespan"] = 0.5;
        gun["firerate"] = 1.0;
        gun["SecondaryLifeSpan"] = 1.0;
        gun["chainRadius"] = CHAIN_RADIUS;
        om->AddComponent(gunObject, CT_Transform, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        om->AddComponent(gunObject, CT_Mount, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
        om->AddComponent(gunObject, CT_WeaponChainLightningGun, gun, gun);
        om->GetComponentOf<C_Mount>(gunObject)->targetIndex = ship;
        app->levelManager->RunImmediateSteps(gunObject);
    }

    const C_WeaponChainLightningGun* Gun() const { return om->GetComponentOf<C_WeaponChainLightningGun>(gunObject); }

    FakeClock clock;
    FakePump pump;
    Platform platform;
    std::unique_ptr<Application> app;
    std::unique_ptr<Window> window;
    ObjectManager* om = nullptr;
    int gunObject = -1;
};

void BM_ChainSearch(benchmark::State& state)
{
    NoteMachine(state);
    ChainScene scene(static_cast<int>(state.range(0)));
    const C_WeaponChainLightningGun* gun = scene.Gun();
    if (!gun || gun->projectileVelocities.empty())
    {
        state.SkipWithError("the chain gun has no bolt");
        return;
    }
    const int count = scene.om->ObjectCount();
    constexpr int BOLT = 0; // At the origin, still, struck nothing yet
    GameSrand(SEED);
    for (int k = 0; k < STARTS; ++k)
    {
        const int start = C_WeaponChainLightningGun::SearchStart(GameRand(), count);
        if (!ChainSearch::SamePick(gun->SearchChainTarget(BOLT, start, -1, -1, DT),
                                   ChainSearch::CyclicWalk(*gun, BOLT, start, -1, -1, DT)))
        {
            state.SkipWithError("the search and the cyclic walk picked different targets");
            return;
        }
    }
    double search = 0.0, walk = 0.0;
    int found = 0;
    for (auto _ : state)
    {
        const int start = C_WeaponChainLightningGun::SearchStart(GameRand(), count);
        auto begin = std::chrono::steady_clock::now();
        const auto searched = gun->SearchChainTarget(BOLT, start, -1, -1, DT);
        benchmark::DoNotOptimize(searched);
        search += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        begin = std::chrono::steady_clock::now();
        const auto walked = ChainSearch::CyclicWalk(*gun, BOLT, start, -1, -1, DT);
        benchmark::DoNotOptimize(walked);
        walk += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!ChainSearch::SamePick(searched, walked))
        {
            state.SkipWithError("the search and the cyclic walk picked different targets");
            return;
        }
        found += searched.object >= 0 ? 1 : 0;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["objects"] = count;
    state.counters["found_share"] = found / iterations;
    state.counters["search_ns"] = search / iterations * 1e9;
    state.counters["walk_ns"] = walk / iterations * 1e9;
    state.counters["ratio"] = search > 0.0 ? walk / search : 0.0;
}
BENCHMARK(BM_ChainSearch)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
constexpr const char* BOSS_LEVEL = "Level_BossWeaponsTest.json";
constexpr float BEAM_HEIGHT = 3000.0f; // The hyper beam's line lies this far above the ship's centre
constexpr size_t ON_BEAM_EVERY = 10;   // Swarm members laid on the hyper beam's line: one in this many
constexpr int CAGE_CARRIERS = 256;     // A full cage: C_WeaponRampageLaser::MAX_BEAMS
constexpr float CARRIER_FLIGHT = 0.5f; // Seconds the carriers fly before their beams fire
constexpr float CAGE_FIRERATE = 0.25f; // With 128 per volley: 0.5 / 0.25 x 128 = 256 carriers

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void ReportFrame(benchmark::State& state, double engine, double baseline)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters["frame_us"] = engine / iterations * 1e6;
    state.counters["budget_fraction"] = engine / iterations / FRAME_BUDGET;
    state.counters["plain_us"] = baseline / iterations * 1e6;
    state.counters["ratio"] = baseline > 0.0 ? engine / baseline : 0.0;
}

// The hyper beam's casts over arrays: every collider with a body as its bounding sphere or its
// detail box, and every live instance's sphere, in object order; the nearest centre stops it.
struct PlainHyperScan
{
    PlainHyperScan(ObjectManager& om, int skip)
    {
        for (int object = 0; object < om.ObjectCount(); ++object)
        {
            const GameObject* o = om.GetObject(object);
            if (!o->active || object == skip || o->pendingDestroy) continue;
            const C_Collider* collider = om.GetComponentOf<C_Collider>(object);
            const C_RigidBody* body = om.GetComponentOf<C_RigidBody>(object);
            const C_Transform* at = om.GetComponentOf<C_Transform>(object);
            if (collider && body)
            {
                if (!at) continue;
                const ShapeSphere* sphere = collider->shapes.size() == 1 ? collider->shapes[0].Sphere() : nullptr;
                const ShapeOBB* box = collider->shapes.size() >= 2 ? collider->shapes[1].Box() : nullptr;
                if (!sphere && !box) continue;
                objects.push_back(object);
                positions.push_back(at->position);
                displacements.push_back(body->velocity * DT);
                boxIndex.push_back(box ? static_cast<int>(boxes.size()) : -1);
                if (box) boxes.push_back(*box);
                centres.push_back(sphere ? sphere->Centre() : Vec3());
                radii.push_back(sphere ? sphere->radius : 0.0f);
                continue;
            }
            const C_ColliderInstance* colliders = om.GetComponentOf<C_ColliderInstance>(object);
            const C_RigidBodyInstance* bodies = om.GetComponentOf<C_RigidBodyInstance>(object);
            const C_TransformInstance* records = om.GetComponentOf<C_TransformInstance>(object);
            if (!colliders || !bodies || !records) continue;
            const size_t live =
                std::min({records->instances.size(), colliders->instanceColliders.size(), bodies->bodies.size()});
            for (size_t j = 0; j < live; ++j)
            {
                const ShapeSphere* sphere = colliders->instanceColliders[j].shapes.empty()
                                                ? nullptr
                                                : colliders->instanceColliders[j].shapes[0].Sphere();
                if (records->IsInstanceFree(static_cast<int>(j)) || !sphere) continue;
                members.push_back(ColliderRef{object, static_cast<int>(j)});
                memberCentres.push_back(sphere->Centre());
                memberRadii.push_back(sphere->radius);
                memberDisplacements.push_back(bodies->bodies[j].velocity * DT);
            }
        }
    }

    void Run(const Vec3& origin, const Vec3& direction, float radius, float length)
    {
        hitObject = -1;
        crossed.clear();
        float nearest = FLT_MAX;
        const Vec3 segment = direction * length;
        for (size_t i = 0; i < objects.size(); ++i)
        {
            float distance = 0.0f;
            const bool hit = boxIndex[i] >= 0 ? RaycastObb(distance, boxes[static_cast<size_t>(boxIndex[i])], radius,
                                                           displacements[i], origin, direction, length)
                                              : RaycastSphere(distance, origin, segment, radius, centres[i],
                                                              displacements[i], radii[i]);
            const float centre = Length(positions[i] - origin);
            if (!hit || centre >= nearest) continue;
            nearest = centre;
            hitObject = objects[i];
        }
        for (size_t i = 0; i < members.size(); ++i)
        {
            float distance = 0.0f;
            if (RaycastSphere(distance, origin, segment, radius, memberCentres[i], memberDisplacements[i],
                              memberRadii[i]))
                crossed.push_back(members[i]);
        }
    }

    std::vector<int> objects;
    std::vector<Vec3> positions, displacements, centres;
    std::vector<float> radii;
    std::vector<int> boxIndex; // Into boxes, -1 for a sphere
    std::vector<ShapeOBB> boxes;
    std::vector<ColliderRef> members;
    std::vector<Vec3> memberCentres, memberDisplacements;
    std::vector<float> memberRadii;
    int hitObject = -1;
    std::vector<ColliderRef> crossed;
};

bool SameRefs(const std::vector<ColliderRef>& a, const std::vector<ColliderRef>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ColliderRef& x, const ColliderRef& y) {
        return x.object == y.object && x.instance == y.instance;
    });
}

void BM_HyperScan(benchmark::State& state)
{
    NoteMachine(state);
    WeaponScene scene(BOSS_LEVEL);
    const int weapon = scene.om ? scene.om->FindObjectIndex("Destroyer_HyperLaser") : -1;
    C_WeaponBossLaser* hyper = weapon >= 0 ? scene.om->GetComponentOf<C_WeaponBossLaser>(weapon) : nullptr;
    C_Transform* mount = weapon >= 0 ? scene.om->GetComponentOf<C_Transform>(weapon) : nullptr;
    if (!scene.Ready() || !hyper || !mount || hyper->laserObject < 0)
    {
        state.SkipWithError("the boss-weapons level has no ship, or no hyper laser with its beam");
        return;
    }
    // Across the whole scene, above the ship, along +x.
    mount->position = Vec3(-SCENE_HALF, BEAM_HEIGHT, 0.0f);
    mount->rotation = DirectionToEuler(Vec3(1.0f, 0.0f, 0.0f));
    mount->UpdateMatrix();
    // One member in ON_BEAM_EVERY lies on the beam's line, spread along it.
    for (size_t j = 0; j < scene.memberStarts.size(); j += ON_BEAM_EVERY)
        scene.memberStarts[j] = Vec3(-SCENE_HALF + 2.0f * SCENE_HALF * float(j) / MEMBERS, BEAM_HEIGHT, 0.0f);
    scene.ResetSwarm();
    hyper->firing = true;
    const InstanceTransform& beam = scene.om->GetComponentOf<C_TransformInstance>(hyper->laserObject)->instances[0];
    PlainHyperScan plain(*scene.om, scene.om->FindObjectIndex("Destroyer")); // The scan skips its boss
    double engine = 0.0, baseline = 0.0;
    for (auto _ : state)
    {
        hyper->length = hyper->maxLength;
        auto start = std::chrono::steady_clock::now();
        hyper->Update(DT);
        benchmark::ClobberMemory();
        engine += Seconds(start);
        start = std::chrono::steady_clock::now();
        plain.Run(beam.position, hyper->beamDirection, hyper->size * 0.5f, hyper->maxLength);
        benchmark::ClobberMemory();
        baseline += Seconds(start);
        if (plain.hitObject != hyper->hitObject || !SameRefs(plain.crossed, hyper->hitInstances))
        {
            state.SkipWithError("the hyper laser and the plain loop met different colliders");
            return;
        }
    }
    state.counters["objects"] = scene.om->ObjectCount();
    state.counters["crossed"] = static_cast<double>(plain.crossed.size());
    ReportFrame(state, engine, baseline);
}
BENCHMARK(BM_HyperScan)->Unit(benchmark::kMicrosecond);

// A full cage on the hive boss of the boss-weapons level, launched and flown until every
// carrier has arrived and its beam fires.
int MakeCage(WeaponScene& scene)
{
    ObjectManager* om = scene.om;
    const int boss = om->FindObjectIndex("HiveBoss");
    if (boss < 0) return -1;
    const int object = om->CreateObject("Bench_Cage", "", "", "", "");
    Json::Value cage(Json::objectValue);
    cage["velocity"] = 6000.0;
    cage["lifespan"] = CARRIER_FLIGHT;
    cage["firerate"] = CAGE_FIRERATE;
    cage["projectileCount"] = CAGE_CARRIERS * CAGE_FIRERATE / CARRIER_FLIGHT;
    cage["LaserJson"] = "Enemy_Weapon_LongLaser.json";
    om->AddComponent(object, CT_Transform, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
    om->AddComponent(object, CT_Mount, Json::Value(Json::objectValue), Json::Value(Json::objectValue));
    om->AddComponent(object, CT_WeaponRampageLaser, cage, cage);
    om->GetComponentOf<C_Mount>(object)->targetIndex = boss;
    scene.app->levelManager->RunImmediateSteps(object);
    return object;
}

// One frame of the cage as the frame runs it: the cage first, then every beam's mount and long laser.
void CageFrame(ObjectManager& om, C_WeaponRampageLaser& cage)
{
    cage.Update(DT);
    for (const int beam : cage.beamObjects)
        if (C_Mount* mount = om.GetComponentOf<C_Mount>(beam)) mount->Follow();
    for (const int beam : cage.beamObjects)
        if (C_WeaponLongLaser* laser = om.GetComponentOf<C_WeaponLongLaser>(beam)) laser->Update(DT);
    for (const int beam : cage.beamObjects)
        if (C_WeaponLongLaser* laser = om.GetComponentOf<C_WeaponLongLaser>(beam)) laser->LateUpdate(DT);
}

void BM_RampageCage(benchmark::State& state)
{
    NoteMachine(state);
    WeaponScene scene(BOSS_LEVEL);
    const int object = scene.Ready() ? MakeCage(scene) : -1;
    C_WeaponRampageLaser* cage = object >= 0 ? scene.om->GetComponentOf<C_WeaponRampageLaser>(object) : nullptr;
    if (!cage || cage->beamCount != CAGE_CARRIERS || !cage->Fire())
    {
        state.SkipWithError("no full cage on the boss-weapons level's hive boss");
        return;
    }
    // Out of the volley and past the arrival frame, whose rays test the ship and the boss once.
    for (float t = 0.0f; t <= CARRIER_FLIGHT + 2.0f * DT; t += DT) CageFrame(*scene.om, *cage);
    const C_Collider* ship = scene.om->GetComponentOf<C_Collider>(scene.ship);
    const C_RigidBody* shipBody = scene.om->GetComponentOf<C_RigidBody>(scene.ship);
    const ShapeSphere* shipSphere = ship && !ship->shapes.empty() ? ship->shapes[0].Sphere() : nullptr;
    if (!shipSphere || !shipBody || ship->shapes.size() != 1)
    {
        state.SkipWithError("the ship has no plain bounding sphere to cast against");
        return;
    }
    std::vector<C_WeaponLongLaser*> firing;
    std::vector<Vec3> origins, directions;
    std::vector<float> radii, lengths;
    for (size_t i = 0; i < cage->beamObjects.size(); ++i)
    {
        C_WeaponLongLaser* laser = scene.om->GetComponentOf<C_WeaponLongLaser>(cage->beamObjects[i]);
        if (!laser || cage->beamTargets[i].blocked) continue;
        firing.push_back(laser);
    }
    std::vector<bool> plainHits(firing.size()), engineHits(firing.size());
    double engine = 0.0, baseline = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        cage->Update(DT);
        for (C_WeaponLongLaser* laser : firing) laser->Update(DT);
        for (size_t i = 0; i < firing.size(); ++i) engineHits[i] = firing[i]->hitObject == scene.ship;
        for (C_WeaponLongLaser* laser : firing) laser->LateUpdate(DT);
        benchmark::ClobberMemory();
        engine += Seconds(start);
        origins.clear();
        directions.clear();
        radii.clear();
        lengths.clear();
        // Each beam from its muzzle, as its hit test cast it.
        for (const C_WeaponLongLaser* laser : firing)
        {
            origins.push_back(scene.om->GetComponentOf<C_Transform>(laser->owner)->position +
                              laser->beamDirection * C_WeaponLongLaser::MUZZLE_AHEAD);
            directions.push_back(laser->beamDirection);
            radii.push_back(laser->size * 0.5f);
            lengths.push_back(laser->maxDistance);
        }
        const Vec3 centre = shipSphere->Centre();
        const Vec3 displacement = shipBody->velocity * DT;
        start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < firing.size(); ++i)
        {
            float distance = 0.0f;
            plainHits[i] = RaycastSphere(distance, origins[i], directions[i] * lengths[i], radii[i], centre,
                                         displacement, shipSphere->radius);
        }
        benchmark::ClobberMemory();
        baseline += Seconds(start);
        if (plainHits != engineHits)
        {
            state.SkipWithError("the cage and the plain loop found different beams on the ship");
            return;
        }
    }
    state.counters["beams"] = static_cast<double>(firing.size());
    state.counters["on_ship"] = static_cast<double>(std::count(plainHits.begin(), plainHits.end(), true));
    ReportFrame(state, engine, baseline);
}
BENCHMARK(BM_RampageCage)->Unit(benchmark::kMicrosecond);
} // namespace
