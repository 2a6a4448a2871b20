#pragma once
// NoteMachine: the machine's core count and its load average as counters of a benchmark's
// row, so that every figure is read beside how busy the machine was. Figures from a loaded
// machine are slower, so compare the ratios of one run.
// - cores: the processors this process may run on;
// - load_1m: the one-minute load average as the benchmark starts.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <cstdlib>

inline void NoteMachine(benchmark::State& state)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cores = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    double load[1] = {0.0};
    if (getloadavg(load, 1) != 1) load[0] = -1.0;
    state.counters["cores"] = cores;
    state.counters["load_1m"] = load[0];
}
