#pragma once
// Timing one side of a benchmark beside the other: the raw SQLite baseline
// and the program doing the same work.

#include "bench/common/BenchBook.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

// The wall and CPU seconds of one side of a benchmark (the raw baseline or
// the program), summed over the runs it timed.
struct Stopwatch
{
    double wall = 0;
    double cpu = 0;

    // Runs `work` and adds what it took.
    template <class Work> void Time(Work&& work)
    {
        const double c0 = ThreadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        wall += Seconds(std::chrono::steady_clock::now() - t0);
        cpu += ThreadCpuSeconds() - c0;
    }
};

// The counters of a run beside its raw baseline, in seconds a run: each
// side's wall time, and the program's cost as a ratio of the raw one on wall
// time and on CPU time (steadier on a loaded machine; the disk's waits at
// each commit are left out of it).
inline void CountBeside(benchmark::State& state, const Stopwatch& raw, const Stopwatch& ours)
{
    const double n = double(state.iterations());
    state.counters["raw_s"] = raw.wall / n;
    state.counters["corvane_s"] = ours.wall / n;
    state.counters["ratio"] = raw.wall > 0 ? ours.wall / raw.wall : 0;
    state.counters["cpu_ratio"] = raw.cpu > 0 ? ours.cpu / raw.cpu : 0;
}

} // namespace bench
