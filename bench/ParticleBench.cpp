// One update of 100,000 live particles spread over emitters (the argument: 200 emitters of
// 500 or 2,000 of 50), beside a baseline that does the same work by the plainest means.
//
// Engine: the emitters' pool update as the object manager runs it (C_Particle::Update on
// every emitter: its child's instance and colour records and its own particle records, each
// particle through the step), on real components of real objects.
// Baseline: one contiguous array of plain particles, each holding exactly the fields the step
// reads and writes (position, scale, rotation, colours, alpha, active, the particle record),
// walked by one loop that computes the same eased values and displacement in place.
//
// Both start from the same state: the emitters spawn every record once (with the game's
// seeded generator, ranges wide apart), then stop spawning, and the baseline copies what
// they spawned; lifetimes are long enough that nothing retires during the run, so every
// update moves every particle. The run stops when the two sides disagree after an update.
// Each iteration times both sides one after the other (alternating which goes first); the
// Time column is the engine side, and engine_us, baseline_us and ratio (engine / baseline)
// are the figures.
#include <benchmark/benchmark.h>

#include <json/reader.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchMachine.h"
#include "app/ComponentRegistry.h"
#include "core/C_Transform.h"
#include "core/C_TransformInstance.h"
#include "core/ComponentType.h"
#include "core/GameRandom.h"
#include "core/MathHelpers.h"
#include "core/ObjectManager.h"
#include "graphics/C_ColorInstance.h"
#include "graphics/C_Particle.h"
#include "graphics/ParticleRecord.h"

namespace
{
constexpr int PARTICLES = 100000;
constexpr float DT = 1.0f / 60.0f;
constexpr float STEPS_PER_SECOND = 60.0f; // Speeds count distance per 1/60 s
constexpr float TOLERANCE = 1e-3f;        // World units the two sides may differ by
constexpr unsigned SEED = 7;

// Every over-life value moves, and nothing retires within any run.
constexpr const char* EMITTER = R"({"spawnRepeat": -1, "spawnDelay": 0, "type": 2, "shape": 1,
    "sizeOffset": [50, 50, 50], "directionOffset": 180, "minDuration": 100000, "maxDuration": 200000,
    "minVelocityStart": 0.5, "maxVelocityStart": 2, "minVelocityEnd": 0, "maxVelocityEnd": 0.1,
    "minScaleStart": [0.5, 0.5, 0.5], "maxScaleStart": [2, 2, 2], "minScaleEnd": [0, 0, 0], "maxScaleEnd": [0.1, 0.1, 0.1],
    "maxRotationStart": [360, 360, 360], "maxRotationEnd": [720, 720, 720], "affectEmissive": true,
    "minColorStart": [1, 1, 0.5], "maxColorStart": [1, 0.5, 0], "minColorEnd": [0.5, 0, 0], "maxColorEnd": [0.2, 0, 0]})";

Json::Value Parse(const std::string& text)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) std::abort();
    return value;
}

// The engine side: emitters with their children, as a level holds them, every record live.
struct EngineSide
{
    explicit EngineSide(int emitters)
    {
        InstallComponentPools(om);
        const int each = PARTICLES / emitters;
        Json::Value settings = Parse(EMITTER);
        settings["maxcount"] = each;
        settings["spawnCount"] = each;
        Json::Value records;
        records["maxcount"] = each;
        GameSrand(SEED);
        for (int e = 0; e < emitters; ++e)
        {
            const int child = om.CreateObject("Particle_Bench", "", "dontsave", "", "");
            om.AddComponent(child, CT_TransformInstance, records, records);
            om.AddComponent(child, CT_ColorInstance, records, records);
            om.GetComponentOf<C_TransformInstance>(child)->Load();
            om.GetComponentOf<C_ColorInstance>(child)->Load();
            const int owner = om.CreateObject("Emitter", "", "", "", "");
            om.AddComponent(owner, CT_Transform, Json::Value(), Json::Value());
            om.GetComponentOf<C_Transform>(owner)->position = Vec3(float(e), 0.0f, -float(e));
            om.AddComponent(owner, CT_Particle, settings, settings);
            C_Particle& emitter = *om.GetComponentOf<C_Particle>(owner);
            emitter.Load(); // No level manager here: the child is made above
            emitter.childObject = child;
            emitter.Initialize();
            emitter.SpawnBurst();
            emitter.bSpawning = false;
        }
    }

    void Update() { om.Pool(CT_Particle)->RunUpdate(om.Objects(), DT); }

    template <typename Visit>
    void ForEachParticle(Visit visit)
    {
        ComponentPoolBase& pool = *om.Pool(CT_Particle);
        for (int e = 0; e < pool.Size(); ++e)
        {
            C_Particle& emitter = static_cast<C_Particle&>(pool.At(e));
            std::vector<InstanceTransform>& instances =
                om.GetComponentOf<C_TransformInstance>(emitter.childObject)->instances;
            std::vector<InstanceColor>& colors = om.GetComponentOf<C_ColorInstance>(emitter.childObject)->colors;
            for (size_t i = 0; i < instances.size(); ++i) visit(emitter, instances[i], colors[i], emitter.particles[i]);
        }
    }

    ObjectManager om;
};

// The baseline's particle: the step's fields and nothing else.
struct PlainParticle
{
    Vec3 position;
    Vec3 scale;
    Vec3 rotation;
    Vec3 diffuse;
    Vec3 emissive;
    float alpha = 1.0f;
    bool active = false;
    ParticleRecord record;
};

struct Baseline
{
    explicit Baseline(EngineSide& engine)
    {
        particles.reserve(PARTICLES);
        engine.ForEachParticle(
            [&](const C_Particle&, const InstanceTransform& t, const InstanceColor& c, const ParticleRecord& r) {
                particles.push_back({t.position, t.scale, t.rotation, c.diffuse, c.emissive, c.alpha, t.active, r});
            });
    }

    void Update()
    {
        const EaseType type = EaseType::QuadOut;
        for (PlainParticle& p : particles)
        {
            if (!p.active) continue;
            ParticleRecord& r = p.record;
            const float speed = EaseValue(type, r.speedStart, r.speedEnd, r.age, r.lifetime);
            p.scale = EaseVec3(type, r.scaleStart, r.scaleEnd, r.age, r.lifetime);
            p.rotation = EaseVec3(type, r.rotationStart, r.rotationEnd, r.age, r.lifetime);
            p.diffuse = EaseVec3(type, r.colorStart, r.colorEnd, r.age, r.lifetime);
            p.emissive = p.diffuse;
            p.alpha = EaseValue(type, r.alphaStart, r.alphaEnd, r.age, r.lifetime);
            p.position += (r.inheritedVelocity + r.moveDirection * speed) * DT * STEPS_PER_SECOND;
            r.age += DT;
            p.active = r.age <= r.lifetime;
        }
    }

    std::vector<PlainParticle> particles;
};

// Stops the run unless both sides hold the same particles.
void CheckAgreement(EngineSide& engine, const Baseline& baseline)
{
    size_t k = 0;
    int live = 0;
    engine.ForEachParticle(
        [&](const C_Particle&, const InstanceTransform& t, const InstanceColor& c, const ParticleRecord&) {
            const PlainParticle& p = baseline.particles[k++];
            live += t.active ? 1 : 0;
            if (Length(t.position - p.position) > TOLERANCE || Length(c.diffuse - p.diffuse) > TOLERANCE ||
                t.active != p.active)
            {
                std::fprintf(stderr, "ParticleBench: the two sides differ at particle %zu\n", k - 1);
                std::exit(1);
            }
        });
    if (k != baseline.particles.size() || live != PARTICLES)
    {
        std::fprintf(stderr, "ParticleBench: %d of %zu particles live, %d wanted\n", live, k, PARTICLES);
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

void BM_ParticleUpdate(benchmark::State& state)
{
    NoteMachine(state);
    EngineSide engine(static_cast<int>(state.range(0)));
    Baseline baseline(engine);
    engine.Update();
    baseline.Update();
    CheckAgreement(engine, baseline);
    double engineTotal = 0.0;
    double baselineTotal = 0.0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        double engineSeconds = 0.0;
        double baselineSeconds = 0.0;
        if (engineFirst)
        {
            engineSeconds = Seconds([&] { engine.Update(); });
            baselineSeconds = Seconds([&] { baseline.Update(); });
        }
        else
        {
            baselineSeconds = Seconds([&] { baseline.Update(); });
            engineSeconds = Seconds([&] { engine.Update(); });
        }
        engineFirst = !engineFirst;
        state.SetIterationTime(engineSeconds);
        engineTotal += engineSeconds;
        baselineTotal += baselineSeconds;
    }
    CheckAgreement(engine, baseline);
    state.counters["engine_us"] = benchmark::Counter(engineTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["baseline_us"] = benchmark::Counter(baselineTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = baselineTotal > 0.0 ? engineTotal / baselineTotal : 0.0;
}
} // namespace

BENCHMARK(BM_ParticleUpdate)->Arg(200)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
