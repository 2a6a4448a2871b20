// The cost of one full update (the three passes over all 79 pools) per component, for
// 100,000 components spread over the pools, beside a plain loop over one contiguous array
// of the same size making the same virtual calls. The ratio of the two is the figure.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/ComponentType.h"
#include "core/ObjectManager.h"

namespace
{
constexpr int COMPONENTS = 100000;
constexpr int PER_OBJECT = 5; // Components per object, on consecutive types

class FlatComponent
{
public:
    virtual ~FlatComponent() = default;
    virtual void Update(float dt) { accumulated += dt; }
    virtual void LateUpdate(float dt) { (void)dt; }
    virtual void UpdateAlways(float dt) { (void)dt; }
    int owner = 0;
    float accumulated = 0.0f;
};

void BM_ObjectManagerUpdate(benchmark::State& state)
{
    ObjectManager om;
    for (int i = 0; i < COMPONENTS / PER_OBJECT; ++i)
    {
        const int object = om.CreateObject("o", "", "", "", "");
        for (int k = 0; k < PER_OBJECT; ++k)
            om.AddComponent(object, (i * PER_OBJECT + k) % COMPONENT_TYPE_COUNT, Json::Value(), Json::Value());
    }
    for (auto _ : state) om.Update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * COMPONENTS);
    state.counters["ns_per_component"] =
        benchmark::Counter(double(COMPONENTS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ContiguousArrayUpdate(benchmark::State& state)
{
    std::vector<std::unique_ptr<FlatComponent>> storage;
    std::vector<FlatComponent> flat(COMPONENTS);
    std::vector<char> active(COMPONENTS / PER_OBJECT, 1);
    for (int i = 0; i < COMPONENTS; ++i) flat[i].owner = i / PER_OBJECT;
    for (auto _ : state)
    {
        for (FlatComponent& c : flat)
            if (active[c.owner]) c.Update(1.0f / 60.0f);
        for (FlatComponent& c : flat)
            if (active[c.owner]) c.LateUpdate(1.0f / 60.0f);
        for (FlatComponent& c : flat) c.UpdateAlways(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COMPONENTS);
    state.counters["ns_per_component"] =
        benchmark::Counter(double(COMPONENTS), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(BM_ObjectManagerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContiguousArrayUpdate)->Unit(benchmark::kMicrosecond);
