// One full object update (Update, LateUpdate and UpdateAlways over all 79 pools) for 100,000
// components spread round-robin over the pools, beside a baseline that does the same work by
// the plainest means: for each class whose frame operations have bodies, one contiguous array
// of that class, walked by a plain loop that calls the same bodies on the same owners (the
// calls go into the engine library, so the compiler cannot drop them). Classes with empty
// bodies cost the baseline nothing. Both sides read the owners' active flags from the same
// object list.
//
// Each iteration times both sides one after the other (alternating which goes first), so
// noise hits both; the Time column is the engine side, and the counters engine_us,
// baseline_us and ratio (engine / baseline) are the figures. "moving": every transform's
// position and rotation change before each update (outside the timing), so every matrix is
// rebuilt; "at_rest": nothing changes. BM_TransformPass is the transforms' late update alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/ComponentRegistry.h"
#include "audio/C_Sound.h"
#include "audio/C_SoundInstance.h"
#include "core/C_Destroy.h"
#include "core/C_Mount.h"
#include "core/C_Transform.h"
#include "core/ComponentType.h"
#include "core/ObjectManager.h"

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

// The baseline: the classes whose frame operations have bodies, in type order. A class that
// gains a body must be added here, or the baseline does less than the engine.
struct Baseline
{
    explicit Baseline(ObjectManager& om)
        : objects(om.Objects()), destroys(CopyOwners<C_Destroy>(om)), voices(CopyOwners<C_SoundInstance>(om)),
          sounds(CopyOwners<C_Sound>(om)), mounts(CopyOwners<C_Mount>(om)), transforms(CopyOwners<C_Transform>(om))
    {
        for (size_t i = 0; i < transforms.size(); ++i) Place(transforms[i], int(i));
    }

    void Update(float dt)
    {
        for (C_Destroy& c : destroys)
            if (objects[c.owner].active) c.C_Destroy::Update(dt);
        for (C_SoundInstance& c : voices)
            if (objects[c.owner].active) c.C_SoundInstance::Update(dt);
        for (C_Sound& c : sounds)
            if (objects[c.owner].active) c.C_Sound::Update(dt);
        for (C_Mount& c : mounts)
            if (objects[c.owner].active) c.C_Mount::Update(dt);
        for (C_Transform& c : transforms)
            if (objects[c.owner].active) c.C_Transform::Update(dt);
        LateUpdateTransforms(dt);
    }

    void LateUpdateTransforms(float dt)
    {
        for (C_Transform& c : transforms)
            if (objects[c.owner].active) c.C_Transform::LateUpdate(dt);
    }

    void Move()
    {
        for (C_Transform& t : transforms) ::Move(t);
    }

    const ObjectList& objects;
    std::vector<C_Destroy> destroys;
    std::vector<C_SoundInstance> voices;
    std::vector<C_Sound> sounds;
    std::vector<C_Mount> mounts;
    std::vector<C_Transform> transforms;
};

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
void Compare(benchmark::State& state, EngineSide& engine, Baseline& baseline, Motion motion, EngineWork engineWork,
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
    Baseline baseline(engine.om);
    Compare(
        state, engine, baseline, motion, [&] { engine.om.Update(DT); }, [&] { baseline.Update(DT); });
}

void BM_TransformPass(benchmark::State& state, Motion motion)
{
    EngineSide engine;
    Baseline baseline(engine.om);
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
