// One full object update (Update, LateUpdate and UpdateAlways over all 79 pools) for 100,000
// components spread round-robin over the pools (all but the ship's, which needs its level), beside a baseline that does
// the same work by the plainest means: for every class of the component list, one container of that class whose
// elements never move (some classes cannot be moved), walked by a plain loop that calls the same frame bodies on the
// same owners (the calls go into the engine library, so the compiler cannot drop them). A class without a frame body
// costs the baseline nothing. Both sides read the owners' active flags from the same object list.
//
// Each iteration times both sides one after the other (alternating which goes first), so
// noise hits both; the Time column is the engine side, and the counters engine_us,
// baseline_us and ratio (engine / baseline) are the figures. "moving": every transform's
// position and rotation change before each update (outside the timing), so every matrix is
// rebuilt; "at_rest": nothing changes. BM_TransformPass is the transforms' late update alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <tuple>

#include "BenchMachine.h"
#include "app/ComponentClasses.h"
#include "app/ComponentRegistry.h"
#include "core/ComponentType.h"
#include "core/ObjectManager.h"

namespace
{
constexpr int COMPONENTS = 100000;
constexpr int PER_OBJECT = 5; // Components per object, on consecutive types
// The ship's flight reads the level it was loaded in (its HUD, camera and input): a bare
// component of it cannot run, so the scene has none.
constexpr int NEEDS_A_LEVEL = CT_Character;
constexpr int SCENE_TYPES = COMPONENT_TYPE_COUNT - 1;

// The scene's k-th type, round-robin over every type but NEEDS_A_LEVEL.
int SceneType(int k)
{
    const int type = k % SCENE_TYPES;
    return type < NEEDS_A_LEVEL ? type : type + 1;
}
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
                om.AddComponent(object, SceneType(i * PER_OBJECT + k), Json::Value(), Json::Value());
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

// A container whose elements never move, as some component classes cannot be moved.
template <typename T>
using Items = std::deque<T>;

template <typename T>
Items<T> CopyOwners(ObjectManager& om)
{
    ComponentPool<T>& pool = PoolOf<T>(om);
    Items<T> items;
    for (int i = 0; i < pool.Size(); ++i) items.emplace_back(pool.Get(i).owner, i, Json::Value(), Json::Value());
    return items;
}

// The baseline: one container per class, walked in type order by plain loops that call the
// class's frame bodies; classes without one are skipped at compile time.
template <typename... Classes>
struct Baseline
{
    explicit Baseline(ObjectManager& om) : objects(om.Objects()), lists(CopyOwners<Classes>(om)...)
    {
        Items<C_Transform>& transforms = std::get<Items<C_Transform>>(lists);
        for (size_t i = 0; i < transforms.size(); ++i) Place(transforms[i], int(i));
    }

    void Update(float dt)
    {
        (RunUpdate(std::get<Items<Classes>>(lists), dt), ...);
        (RunLateUpdate(std::get<Items<Classes>>(lists), dt), ...);
        (RunUpdateAlways(std::get<Items<Classes>>(lists), dt), ...);
    }

    void LateUpdateTransforms(float dt) { RunLateUpdate(std::get<Items<C_Transform>>(lists), dt); }

    void Move()
    {
        for (C_Transform& t : std::get<Items<C_Transform>>(lists)) ::Move(t);
    }

    template <typename T>
    void RunUpdate(Items<T>& list, float dt)
    {
        if constexpr (ComponentPool<T>::HAS_UPDATE)
            for (T& c : list)
                if (objects[c.owner].active) c.T::Update(dt);
    }

    template <typename T>
    void RunLateUpdate(Items<T>& list, float dt)
    {
        if constexpr (ComponentPool<T>::HAS_LATE_UPDATE)
            for (T& c : list)
                if (objects[c.owner].active) c.T::LateUpdate(dt);
    }

    template <typename T>
    void RunUpdateAlways(Items<T>& list, float dt)
    {
        if constexpr (ComponentPool<T>::HAS_UPDATE_ALWAYS)
            for (T& c : list) c.T::UpdateAlways(dt);
    }

    const ObjectList& objects;
    std::tuple<Items<Classes>...> lists;
};

// The classes in type order, as the pools are made: Baseline<every class of the list>.
template <typename... T>
struct ClassList
{
    template <typename... U>
    ClassList<T..., U...> operator+(ClassList<U...>) const;
    using FrameBaseline = Baseline<T...>;
};
#define CALDRUNE_BASELINE_CLASS(id, key, folder) +ClassList<C_##key>()
using AllClasses = decltype(ClassList<>() CALDRUNE_COMPONENT_LIST(CALDRUNE_BASELINE_CLASS));
#undef CALDRUNE_BASELINE_CLASS
using FrameBaseline = AllClasses::FrameBaseline;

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
    NoteMachine(state);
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
    FrameBaseline baseline(engine.om);
    Compare(
        state, engine, baseline, motion, [&] { engine.om.Update(DT); }, [&] { baseline.Update(DT); });
}

void BM_TransformPass(benchmark::State& state, Motion motion)
{
    EngineSide engine;
    FrameBaseline baseline(engine.om);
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
