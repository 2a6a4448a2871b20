// One full object update (Update, LateUpdate and UpdateAlways over all 79 pools) for 100,000
// components spread round-robin over the pools, beside a baseline that does the same work by
// the plainest means: for each class whose frame operations have bodies, one contiguous array
// of that class, walked by a plain loop that calls the same bodies on the same owners (the
// calls go into the engine library, so the compiler cannot drop them). Classes with empty
// bodies cost the baseline nothing; the run stops if the engine has a class with bodies the
// baseline lacks. Both sides read the owners' active flags from the same
// object list.
//
// Each iteration times both sides one after the other (alternating which goes first), so
// noise hits both; the Time column is the engine side, and the counters engine_us,
// baseline_us and ratio (engine / baseline) are the figures. "moving": every transform's
// position and rotation change before each update (outside the timing), so every matrix is
// rebuilt; "at_rest": nothing changes. BM_TransformPass is the transforms' late update alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "app/ComponentRegistry.h"
#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "core/C_Destroy.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/ComponentType.h"
#include "core/ObjectManager.h"
#include "physics/C_RigidBody.h"
#include "physics/C_RigidBodyInstance.h"

namespace
{
constexpr int COMPONENTS = 100000;
constexpr int PER_OBJECT = 5; // Components per object, on consecutive types
constexpr float DT = 1.0f / 60.0f;

enum class Motion
{
    Moving,
    AtRest,
};

// The same component, in place, for both sides.
void Place(C_Transform& t, int i)
{
    t.position = Vec3(float(i % 1000), float(i % 37) - 18.0f, -0.5f * float(i % 101));
    t.rotation = Vec3(float(i % 360), float((7 * i) % 360), float((13 * i) % 360));
    t.scale = Vec3(1.0f + float(i % 3), 1.0f, 0.5f);
}

void Move(C_Transform& t)
{
    t.position.x += 0.01f;
    t.rotation.y += 0.5f;
}

template <typename T>
ComponentPool<T>& PoolOf(ObjectManager& om)
{
    return static_cast<ComponentPool<T>&>(*om.Pool(T::kType));
}

// The engine side: the components as a level holds them.
struct EngineSide
{
    EngineSide()
    {
        InstallComponentPools(om);
        for (int i = 0; i < COMPONENTS / PER_OBJECT; ++i)
        {
            const int object = om.CreateObject("o", "", "", "", "");
            for (int k = 0; k < PER_OBJECT; ++k)
                om.AddComponent(object, (i * PER_OBJECT + k) % COMPONENT_TYPE_COUNT, Json::Value(), Json::Value());
        }
        for (int i = 0; i < Transforms().Size(); ++i) Place(Transforms().Get(i), i);
    }

    ComponentPool<C_Transform>& Transforms() { return PoolOf<C_Transform>(om); }

    void Move()
    {
        for (int i = 0; i < Transforms().Size(); ++i) ::Move(Transforms().Get(i));
    }

    ObjectManager om;
};

template <typename T>
std::vector<T> CopyOwners(ObjectManager& om)
{
    ComponentPool<T>& pool = PoolOf<T>(om);
    std::vector<T> items;
    items.reserve(static_cast<size_t>(pool.Size()));
    for (int i = 0; i < pool.Size(); ++i) items.emplace_back(pool.Get(i).owner, i, Json::Value(), Json::Value());
    return items;
}

// The baseline: one contiguous array per class whose frame operations have bodies, walked
// in type order by plain loops that call those bodies; BaselineFor checks the list below
// against the engine's pools, so a class that gains a body cannot be left out unseen.
template <typename... Classes>
struct Baseline
{
    explicit Baseline(ObjectManager& om) : objects(om.Objects()), lists(CopyOwners<Classes>(om)...)
    {
        std::vector<C_Transform>& transforms = std::get<std::vector<C_Transform>>(lists);
        for (size_t i = 0; i < transforms.size(); ++i) Place(transforms[i], int(i));
    }

    static bool Covers(int type) { return ((Classes::kType == type) || ...); }

    void Update(float dt)
    {
        (RunUpdate(std::get<std::vector<Classes>>(lists), dt), ...);
        (RunLateUpdate(std::get<std::vector<Classes>>(lists), dt), ...);
        (RunUpdateAlways(std::get<std::vector<Classes>>(lists), dt), ...);
    }

    void LateUpdateTransforms(float dt) { RunLateUpdate(std::get<std::vector<C_Transform>>(lists), dt); }

    void Move()
    {
        for (C_Transform& t : std::get<std::vector<C_Transform>>(lists)) ::Move(t);
    }

    template <typename T>
    void RunUpdate(std::vector<T>& list, float dt)
    {
        if constexpr (ComponentPool<T>::HAS_UPDATE)
            for (T& c : list)
                if (objects[c.owner].active) c.T::Update(dt);
    }

    template <typename T>
    void RunLateUpdate(std::vector<T>& list, float dt)
    {
        if constexpr (ComponentPool<T>::HAS_LATE_UPDATE)
            for (T& c : list)
                if (objects[c.owner].active) c.T::LateUpdate(dt);
    }

    template <typename T>
    void RunUpdateAlways(std::vector<T>& list, float dt)
    {
        if constexpr (ComponentPool<T>::HAS_UPDATE_ALWAYS)
            for (T& c : list) c.T::UpdateAlways(dt);
    }

    const ObjectList& objects;
    std::tuple<std::vector<Classes>...> lists;
};

using FrameBaseline =
    Baseline<C_Destroy, C_RigidBodyInstance, C_RigidBody, C_SoundInstance, C_Sound, C_Mount, C_Transform>;

// The baseline for the engine's scene; stops the run when a class with frame passes is
// missing from it, since the ratio would then compare unequal work.
FrameBaseline BaselineFor(ObjectManager& om)
{
    for (int type = 0; type < COMPONENT_TYPE_COUNT; ++type)
    {
        if (om.Pool(type)->HasFramePasses() && !FrameBaseline::Covers(type))
        {
            std::fprintf(stderr, "ObjectManagerBench: the baseline lacks component type %d\n", type);
            std::exit(1);
        }
    }
    return FrameBaseline(om);
}

template <typename Work>
double Seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs both sides each iteration and reports them side by side.
template <typename EngineWork, typename BaselineWork>
void Compare(benchmark::State& state, EngineSide& engine, FrameBaseline& baseline, Motion motion, EngineWork engineWork,
             BaselineWork baselineWork)
{
    // Settles both sides: the first update builds every matrix.
    engine.om.Update(DT);
    baseline.Update(DT);
    double engineTotal = 0.0;
    double baselineTotal = 0.0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        if (motion == Motion::Moving)
        {
            engine.Move();
            baseline.Move();
        }
        double engineSeconds = 0.0;
        double baselineSeconds = 0.0;
        if (engineFirst)
        {
            engineSeconds = Seconds(engineWork);
            baselineSeconds = Seconds(baselineWork);
        }
        else
        {
            baselineSeconds = Seconds(baselineWork);
            engineSeconds = Seconds(engineWork);
        }
        engineFirst = !engineFirst;
        state.SetIterationTime(engineSeconds);
        engineTotal += engineSeconds;
        baselineTotal += baselineSeconds;
    }
    state.counters["engine_us"] = benchmark::Counter(engineTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["baseline_us"] = benchmark::Counter(baselineTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineTotal > 0.0 ? engineTotal / baselineTotal : 0.0;
}

void BM_FullUpdate(benchmark::State& state, Motion motion)
{
    EngineSide engine;
    FrameBaseline baseline = BaselineFor(engine.om);
    Compare(
        state, engine, baseline, motion, [&] { engine.om.Update(DT); }, [&] { baseline.Update(DT); });
}

void BM_TransformPass(benchmark::State& state, Motion motion)
{
    EngineSide engine;
    FrameBaseline baseline = BaselineFor(engine.om);
    ComponentPoolBase& transforms = engine.Transforms();
    Compare(
        state, engine, baseline, motion, [&] { transforms.RunLateUpdate(engine.om.Objects(), DT); },
        [&] { baseline.LateUpdateTransforms(DT); });
}
} // namespace

BENCHMARK_CAPTURE(BM_FullUpdate, moving, Motion::Moving)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FullUpdate, at_rest, Motion::AtRest)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TransformPass, moving, Motion::Moving)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TransformPass, at_rest, Motion::AtRest)->UseManualTime()->Unit(benchmark::kMicrosecond);
