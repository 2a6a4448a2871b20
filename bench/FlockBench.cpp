// One frame of a swarm of 2,000 members, as a share of the 60 fps frame budget, beside a
// baseline that does the same strided flocking over one plain array.
//
// Engine: C_EnemyFlock::Update on a real swarm: its owner and member object with the
// instance transform, colour, collider and body components, every member released and the
// swarm attacking a target, so each frame runs the goal re-picks, the strided neighbour
// search, the steering, the speeds, the forces, the headings' angles and the colour easing.
// Baseline: one contiguous array of plain members holding exactly what that step reads and
// writes, walked by one loop with the same draws of the game's generator in the same order.
//
// The bodies do not integrate on either side, so both keep the same positions and the
// generator is seeded alike before each side's frame: the two must then agree on every
// heading, and the run stops when they do not. Each iteration times both sides one after the
// other (alternating which goes first). The figures: engine_us, baseline_us, ratio (engine /
// baseline), budget_share (engine_us / 16,667) and allocations per engine frame, which must be 0.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "BenchMachine.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/ComponentType.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "enemies/C_EnemyFlock.h"
#include "graphics/C_ColorInstance.h"
#include "physics/C_ColliderInstance.h"
#include "physics/C_RigidBodyInstance.h"

namespace
{
std::atomic<long> allocations{0};
} // namespace

// Every allocation of the process is counted, so a frame that allocates shows. The pair
// below replaces the global one, so free() matches the malloc() it hands out; the compiler,
// seeing only the inlined calls, would warn otherwise.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{
constexpr int MEMBERS = 2000;
constexpr float DT = 1.0f / 60.0f;
constexpr double FRAME_BUDGET_US = 1e6 / 60.0;
constexpr float TOLERANCE = 1e-4f; // Heading components the two sides may differ by
constexpr unsigned SEED = 11;
constexpr int STRIDE = 15;
constexpr int REPICK = 5;
const Vec3 TARGET(0.0f, 0.0f, 0.0f);
const Vec3 ROSE(1.0f, 0.75f, 0.75f);

Vec3 Normalized(Vec3 v) { return v.Normalize(); }

// The engine side: a swarm as a level holds it, every member out and attacking.
struct EngineSide
{
    EngineSide()
    {
        InstallComponentPools(om);
        Json::Value records;
        records["maxcount"] = MEMBERS;
        members = om.CreateObject("Bench_Member Flock", "", "dontsave", "", "");
        for (const int type : {CT_TransformInstance, CT_ColorInstance, CT_ColliderInstance, CT_RigidBodyInstance})
            om.AddComponent(members, type, records, records);
        om.GetComponentOf<C_TransformInstance>(members)->Load();
        om.GetComponentOf<C_ColorInstance>(members)->Load();
        om.GetComponentOf<C_ColliderInstance>(members)->Initialize();
        om.GetComponentOf<C_RigidBodyInstance>(members)->Initialize();
        const int target = om.CreateObject("Target", "", "", "", "");
        om.AddComponent(target, CT_Transform, Json::Value(), Json::Value());
        om.GetComponentOf<C_Transform>(target)->position = TARGET;
        Json::Value settings;
        settings["maxcount"] = MEMBERS;
        settings["target"] = "Target";
        settings["totalCount"] = -1;
        settings["waveCount"] = MEMBERS;
        settings["waveDelay"] = 0.0;
        settings["spawnPosition"][0] = 0.0;
        settings["spawnPosition"][1] = 0.0;
        settings["spawnPosition"][2] = 3000.0;
        owner = om.CreateObject("Bench_Swarm", "", "", "", "");
        om.AddComponent(owner, CT_Transform, Json::Value(), Json::Value());
        om.AddComponent(owner, CT_EnemyFlock, settings, settings);
        C_EnemyFlock& flock = Flock();
        // No level manager here: the member object is made above and handed over.
        flock.config = settings;
        flock.maxcount = MEMBERS;
        flock.target = "Target";
        flock.totalCount = -1;
        flock.waveCount = MEMBERS;
        flock.waveDelay = 0.0f;
        flock.spawnPosition = Vec3(0.0f, 0.0f, 3000.0f);
        flock.flockObject = members;
        flock.membersReady = true;
        flock.Initialize();
        flock.bSpawn = true;
        GameSrand(SEED);
        flock.Update(DT); // Releases every member and jumps onto the target
        // Spread the members over the swarm's reach, as a flight would, the same every run.
        std::vector<InstanceTransform>& all = om.GetComponentOf<C_TransformInstance>(members)->instances;
        for (InstanceTransform& record : all)
            record.position = RandomPointInBox(Vec3(-3000.0f, -1500.0f, 0.0f), Vec3(3000.0f, 1500.0f, 6000.0f));
        flock.bSpawn = false;
    }

    C_EnemyFlock& Flock() { return *om.GetComponentOf<C_EnemyFlock>(owner); }
    void Update() { Flock().Update(DT); }

    ObjectManager om;
    int members = -1;
    int owner = -1;
};

// The baseline's member: what the flocking step reads and writes, and nothing else.
struct PlainMember
{
    Vec3 position;
    Vec3 direction;
    Vec3 goal;
    Vec3 emissive;
    Vec3 rotation;
    Vec3 force;
    float speed = 0.0f;
    float acceleration = 0.0f;
    bool alive = false;
};

struct Baseline
{
    explicit Baseline(EngineSide& engine) : flock(engine.Flock())
    {
        const std::vector<InstanceTransform>& records =
            engine.om.GetComponentOf<C_TransformInstance>(engine.members)->instances;
        const std::vector<InstanceColor>& colours = engine.om.GetComponentOf<C_ColorInstance>(engine.members)->colors;
        for (size_t i = 0; i < records.size(); ++i)
            members.push_back({records[i].position, flock.directions[i], flock.goals[i], colours[i].emissive, Vec3(),
                               Vec3(), flock.speeds[i], flock.accelerations[i],
                               records[i].active && !records[i].pending});
        centre = engine.om.GetComponentOf<C_Transform>(engine.owner)->position;
    }

    void Update()
    {
        const float ease = DT * 60.0f / 30.0f;
        const float turn = DT * 60.0f / 5.0f;
        const float range2 = flock.influenceRange * flock.influenceRange;
        const int n = static_cast<int>(members.size());
        for (PlainMember& m : members)
            if (m.alive) m.emissive += (ROSE - m.emissive) * ease;
        for (int i = 0; i < n; ++i)
        {
            PlainMember& m = members[static_cast<size_t>(i)];
            if (!m.alive) continue;
            const Vec3 p = m.position;
            const Vec3 d = m.direction;
            const Vec3 g = m.goal - p;
            if (GameRand() % REPICK == 0) m.goal = centre + RandomPointInBox(flock.minTarget, flock.maxTarget);
            Vec3 separation;
            Vec3 estimate = p;
            Vec3 alignment = d;
            for (int k = GameRand() % STRIDE; k < n; k += STRIDE)
            {
                const PlainMember& other = members[static_cast<size_t>(k)];
                if (k == i || !other.alive) continue;
                const Vec3 offset = other.position - p;
                if (Dot(offset, offset) >= range2 || Dot(d, offset) <= 0.0f) continue;
                separation -= offset;
                estimate = (estimate + other.position) * 0.5f;
                alignment += other.direction;
            }
            const Vec3 h =
                Normalized(Normalized(alignment) * flock.alignmentFactor + Normalized(g) * flock.goalFactor +
                           Normalized(separation) * flock.separationFactor + (estimate - p) * flock.cohesionFactor);
            m.direction += (h - m.direction) * turn;
            const float s = m.speed;
            m.speed = s + m.acceleration;
            if (m.speed > flock.maxVelocity || m.speed < flock.minVelocity) m.acceleration = -m.acceleration;
            m.force = h * s * DT;
            m.rotation = DirectionToEuler(m.direction);
        }
    }

    const C_EnemyFlock& flock;
    std::vector<PlainMember> members;
    Vec3 centre;
};

// Stops the run unless both sides hold the same headings.
void CheckAgreement(const EngineSide& engine, const Baseline& baseline)
{
    const C_EnemyFlock& flock = const_cast<EngineSide&>(engine).Flock();
    for (size_t i = 0; i < baseline.members.size(); ++i)
    {
        if (Length(flock.directions[i] - baseline.members[i].direction) > TOLERANCE)
        {
            std::fprintf(stderr, "FlockBench: the two sides differ at member %zu\n", i);
            std::exit(1);
        }
    }
    if (flock.memberCount != MEMBERS)
    {
        std::fprintf(stderr, "FlockBench: %d of %d members live\n", flock.memberCount, MEMBERS);
        std::exit(1);
    }
}

template <typename Work>
double Seconds(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FlockUpdate(benchmark::State& state)
{
    NoteMachine(state);
    EngineSide engine;
    Baseline baseline(engine);
    unsigned frame = 0;
    const auto both = [&](bool engineFirst, double& engineSeconds, double& baselineSeconds, long& allocated) {
        const unsigned seed = SEED + ++frame;
        const auto engineFrame = [&] {
            GameSrand(seed);
            const long before = allocations.load();
            engineSeconds = Seconds([&] { engine.Update(); });
            allocated += allocations.load() - before;
        };
        const auto baselineFrame = [&] {
            GameSrand(seed);
            baselineSeconds = Seconds([&] { baseline.Update(); });
        };
        if (engineFirst)
        {
            engineFrame();
            baselineFrame();
        }
        else
        {
            baselineFrame();
            engineFrame();
        }
    };
    double engineSeconds = 0.0, baselineSeconds = 0.0;
    long allocated = 0;
    both(true, engineSeconds, baselineSeconds, allocated);
    CheckAgreement(engine, baseline);
    double engineTotal = 0.0;
    double baselineTotal = 0.0;
    long frames = 0;
    allocated = 0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        both(engineFirst, engineSeconds, baselineSeconds, allocated);
        engineFirst = !engineFirst;
        state.SetIterationTime(engineSeconds);
        engineTotal += engineSeconds;
        baselineTotal += baselineSeconds;
        ++frames;
    }
    CheckAgreement(engine, baseline);
    state.counters["engine_us"] = benchmark::Counter(engineTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["baseline_us"] = benchmark::Counter(baselineTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineTotal > 0.0 ? engineTotal / baselineTotal : 0.0;
    state.counters["budget_share"] = frames ? engineTotal * 1e6 / double(frames) / FRAME_BUDGET_US : 0.0;
    state.counters["allocs_per_frame"] = frames ? double(allocated) / double(frames) : 0.0;
}
} // namespace

BENCHMARK(BM_FlockUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);
