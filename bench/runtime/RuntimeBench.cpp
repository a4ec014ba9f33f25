// The date and format helpers run for every row a report or bill run writes:
// a formatted date, amounts in "Standard" and "Currency", cents rounding, and a
// typed date read back.
#include "platform/runtime/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FormatRow(benchmark::State& state)
{
    const QDate start(2026, 1, 31);
    double amount = 1234.565;
    long i = 0;
    for (auto _ : state) {
        const QDate due = rt::DateAdd(rt::Interval::Month, i % 120, start);
        const double cents = rt::RoundCents(amount + static_cast<double>(i % 1000) * 0.005);
        benchmark::DoNotOptimize(rt::Format(due, u"mm/dd/yyyy"));
        benchmark::DoNotOptimize(rt::Format(cents, u"Standard"));
        benchmark::DoNotOptimize(rt::Format(-cents, u"Currency"));
        benchmark::DoNotOptimize(rt::Format(7.125, u"##0.0000"));
        benchmark::DoNotOptimize(rt::ParseDate(u"3/15/26"));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatRow);

} // namespace

BENCHMARK_MAIN();
