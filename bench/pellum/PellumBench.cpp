// The cost of a traced procedure: tracing off and file tracing on, beside the
// same procedure untraced. The tracer is Pellum's, created by class identity.
#include "corvane/app/Trace.h"
#include "platform/com/Component.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

int g_work = 0;

__attribute__((noinline)) void Untraced(int n)
{
    g_work += n;
    benchmark::DoNotOptimize(g_work);
}

__attribute__((noinline)) void Traced(int n)
{
    CrvnBas::TraceGuard trace("Corvane!Sub PopCust");
    g_work += n;
    benchmark::DoNotOptimize(g_work);
}

__attribute__((noinline)) void TracedWithArgs(int n)
{
    CrvnBas::TraceGuard trace("CrvnBas!Func SaveCustRec", n, false, 0);
    g_work += n;
    benchmark::DoNotOptimize(g_work);
}

// A registry and a log folder of the run's own; the tracer in mode none.
struct Setup
{
    Setup()
    {
        com::SetRegistryPath(dir.filePath("registry.ini"));
        com::RegisterServer(PELLUM_LIBRARY);
        CrvnBas::AppTracer.Release();
        CrvnBas::AppTracer->LogMode(pellum::traLogModeNone);
    }
    QTemporaryDir dir;
};

Setup& Env()
{
    static Setup setup;
    return setup;
}

void BM_UntracedCall(benchmark::State& state)
{
    for (auto _ : state)
        Untraced(1);
}
BENCHMARK(BM_UntracedCall);

void BM_TracedCall_TracingOff(benchmark::State& state)
{
    Env();
    for (auto _ : state)
        Traced(1);
}
BENCHMARK(BM_TracedCall_TracingOff);

void BM_TracedCallWithArgs_TracingOff(benchmark::State& state)
{
    Env();
    for (auto _ : state)
        TracedWithArgs(1);
}
BENCHMARK(BM_TracedCallWithArgs_TracingOff);

// Two lines a call, each flushed; a fixed count keeps the log small.
void RunFileTracing(benchmark::State& state, void (*call)(int))
{
    const QString log = Env().dir.filePath("CVNTrace.log");
    CrvnBas::AppTracer->StartTrace(pellum::traLogModeFile, log.toUtf8().constData());
    for (auto _ : state)
        call(1);
    CrvnBas::AppTracer->LogMode(pellum::traLogModeNone);
    CrvnBas::AppTracer->LogFile("");
}

void BM_TracedCall_FileTracing(benchmark::State& state) { RunFileTracing(state, Traced); }
BENCHMARK(BM_TracedCall_FileTracing)->Iterations(100000);

void BM_TracedCallWithArgs_FileTracing(benchmark::State& state) { RunFileTracing(state, TracedWithArgs); }
BENCHMARK(BM_TracedCallWithArgs_FileTracing)->Iterations(100000);

} // namespace

BENCHMARK_MAIN();
