// The trial balance's working file over 100,000 accounts, beside the raw
// SQLite cost of reading the same rows in the same order.

#include "bench/common/BenchBook.h"
#include "corvane/app/AppState.h"
#include "corvane/reports/AccountReports.h"
#include "platform/dao/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// One size serves both benchmarks, so their row counts and times can be compared directly.
const bench::BookSize kBook{100'000, 0};

// The connection is opened once outside the timed loop, while preparing and finalizing the
// statement are timed along with the read.
void BM_RawSqliteRead(benchmark::State& state)
{
    const QString path = bench::BookPath(kBook);
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM LNCUST ORDER BY AcctName", -1, &s, nullptr);
        long rows = 0;
        size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Asking for a column's byte length makes SQLite produce the value, turning numbers
            // into text, so the loop measures reading the data and not just stepping over rows.
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                bytes += size_t(sqlite3_column_bytes(s, c));
            ++rows;
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
        state.counters["rows"] = double(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteRead)->Unit(benchmark::kMillisecond);

void BM_TrialBalance(benchmark::State& state)
{
    const QString path = bench::BookPath(kBook);
    // Declared before the database, so it is destroyed after it; the folder and what was written
    // there last until the benchmark function returns.
    QTemporaryDir dir;
    CrvnBas::App.DataDir = dir.path();
    dao::Database db = dao::Database::Open(path);
    for (auto _ : state) {
        // Built afresh in each iteration, so nothing a call might do to the string can carry over
        // into the next one.
        QString order = QStringLiteral("name");
        const reports::ReportData data =
            reports::WriteTrialBalance(db, order, reports::WorkFilePath(QStringLiteral("~trial.tmp")));
        state.counters["rows"] = double(data.rows);
    }
}
BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object has to exist before the benchmarks run, hence a hand-written main.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
