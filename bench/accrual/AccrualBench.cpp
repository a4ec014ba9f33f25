// Cost of one interest accrual on each basis, as the recalculation and the
// period-closing runs call it once per transaction or account.
#include "corvane/transactions/AccrueInterest.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>
#include <vector>

namespace {

struct Period {
    QDate prev;
    QDate tran;
    double paid;
    double newRate;
};

// A spread of periods as a book holds them: days to months, some payments and
// rate changes, a few back-dated entries.
std::vector<Period> Periods(int maxDays)
{
    std::vector<Period> out;
    const QDate start(2020, 1, 15);
    for (int i = 0; i < 256; ++i) {
        const QDate prev = start.addDays(i * 7);
        const int span = (i % 11 == 0) ? -(i % 9) : (i * 37) % maxDays;
        out.push_back({prev, prev.addDays(span), (i % 3 == 0) ? 250.0 : 0.0, (i % 5 == 0) ? 8.5 : 7.25});
    }
    return out;
}

void BM_AccrueInterest(benchmark::State& state)
{
    const int basis = int(state.range(0));
    const auto periods = Periods(int(state.range(1)));
    const int divisor = engine::DaysInYearFor(basis);
    size_t i = 0;
    for (auto _ : state) {
        const Period& p = periods[i++ & 255];
        int32_t days = 0;
        int16_t err = 0;
        double v = CrvnBas::AccrueInterest(p.prev, p.tran, 125000.0, p.paid, 7.25, p.newRate, basis, divisor, false,
                                           days, err);
        benchmark::DoNotOptimize(v);
        benchmark::DoNotOptimize(days);
    }
    state.SetItemsProcessed(state.iterations());
}
// Bases 0 (365/365), 1 (365/360), 2 (360/360); periods up to 3 months and up
// to 30 years (the 360/360 month loop grows with the span).
BENCHMARK(BM_AccrueInterest)->ArgNames({"basis", "maxdays"})->ArgsProduct({{0, 1, 2}, {92, 10950}});

// The same through the date texts the screens and runs hand over.
void BM_AccrueInterestText(benchmark::State& state)
{
    const int basis = int(state.range(0));
    const auto periods = Periods(92);
    std::vector<std::pair<QString, QString>> texts;
    for (const auto& p : periods)
        texts.emplace_back(p.prev.toString("MM/dd/yyyy"), p.tran.toString("MM/dd/yyyy"));
    const int divisor = engine::DaysInYearFor(basis);
    size_t i = 0;
    for (auto _ : state) {
        const size_t k = i++ & 255;
        int32_t days = 0;
        int16_t err = 0;
        double v = CrvnBas::AccrueInterest(texts[k].first, texts[k].second, 125000.0, periods[k].paid, 7.25,
                                           periods[k].newRate, basis, divisor, false, days, err);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccrueInterestText)->ArgName("basis")->DenseRange(0, 2);

} // namespace

BENCHMARK_MAIN();
