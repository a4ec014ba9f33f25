// End of month and end of day over books of 10,000 and 100,000 accounts in the
// main window, each beside the raw SQLite cost of the same reads and writes in
// one transaction: the account list in its order, and for each account one
// transaction added and the account's accrual fields updated; the two STATS stamps read once and
// written where they differ (the run writes only what changes, and a stamp
// holding the day already is not read again). Also the cost
// per account (the same at both sizes when the run scales), the size the
// book's write-ahead log reached, and the memory the run leaves taken
// (resident set before and after).

#include "bench/common/BenchBook.h"
#include "bench/common/Stopwatch.h"
#include "bench/common/WindowBench.h"
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/OpenBook.h"
#include "corvane/engine/Accrual.h"

#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::Exec;

// The month's run date, and the day the day run runs on (its run date is
// today): a day inside a month, so that the two runs differ in their date.
const QDate kRunDate(2024, 10, 31);
const QDate kToday(2024, 11, 14);

// Resident memory of the process in MB.
double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Answers the month's date box and every message with OK.
class Answers : public forms::ModalHandler
{
public:
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.kind == forms::ModalKind::InputBox)
            return {1, kRunDate.toString("MM/dd/yyyy")};
        ++messages;
        return {forms::vbOK, {}};
    }
    int messages = 0;
};

// The run's reads and writes straight through SQLite in one durable
// transaction: every account accrued to `runDate` by a link described `descr`.
long RawAccrualRun(const QString& path, const QDate& day, const char* descr)
{
    sqlite3* db = bench::OpenDurable(path);
    sqlite3_stmt *list = nullptr, *add = nullptr, *acct = nullptr, *stamps = nullptr, *stamp = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid, * FROM LNCUST ORDER BY AcctName", -1, &list, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO LNTRAN (TranDate, IntPymt, PrinPymt, LtFeePymt, OtherPymt, TranDescr, TranRate, "
                       "DaysAccr, IntAccr, AcctNum, LastUpdt, UnpdInt, OldRate, OldPrin, PostDate, Floating, "
                       "FloatIndx, NoFloat, EscroPmt, OldEscro) VALUES (?1, 0, 0, 0, 0, ?10, ?2, "
                       "?3, ?4, ?5, ?6, ?7, ?2, ?8, ?9, 0, 0, 0, 0, 0)",
                       -1, &add, nullptr);
    sqlite3_prepare_v2(db, "UPDATE LNCUST SET LastUpdt = ?1, UnpdInt = ?2 WHERE rowid = ?3", -1, &acct, nullptr);
    sqlite3_prepare_v2(db, "SELECT TranTabl, CustTabl FROM STATS", -1, &stamps, nullptr);
    sqlite3_prepare_v2(db, "UPDATE STATS SET TranTabl = ?1, CustTabl = ?1", -1, &stamp, nullptr);
    const QByteArray runDate = day.toString(Qt::ISODate).toUtf8();
    // The tables' stamps hold the day the run ran.
    const QByteArray today = rt::Today().toString(Qt::ISODate).toUtf8();
    const QByteArray posted = rt::Now().toString("yyyy-MM-dd hh:mm:ss").toUtf8();
    // The list is read first, so that no read stays open across the commits.
    struct Row
    {
        qint64 rowid;
        QByteArray num;
        QDate last;
        double bal, rate, unpd;
    };
    std::vector<Row> rows;
    while (sqlite3_step(list) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_int64(list, 0), QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(list, 1))),
                        QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 15))),
                                          Qt::ISODate),
                        sqlite3_column_double(list, 8), sqlite3_column_double(list, 10), sqlite3_column_double(list, 16)});
    }
    sqlite3_reset(list);
    Exec(db, "BEGIN");
    const bool stamped = sqlite3_step(stamps) == SQLITE_ROW &&
                         today == reinterpret_cast<const char*>(sqlite3_column_text(stamps, 0)) &&
                         today == reinterpret_cast<const char*>(sqlite3_column_text(stamps, 1));
    sqlite3_reset(stamps);
    if (!stamped && !rows.empty()) {
        sqlite3_bind_text(stamp, 1, today.constData(), today.size(), SQLITE_STATIC);
        sqlite3_step(stamp);
        sqlite3_reset(stamp);
    }
    for (const Row& r : rows) {
        const engine::Accrual a = engine::ComputeAccrual(r.last, day, r.bal, 0, r.rate, r.rate, 0, 365);
        sqlite3_bind_text(add, 1, runDate.constData(), runDate.size(), SQLITE_STATIC);
        sqlite3_bind_double(add, 2, r.rate);
        sqlite3_bind_int(add, 3, a.days);
        sqlite3_bind_double(add, 4, a.interest);
        sqlite3_bind_text(add, 5, r.num.constData(), r.num.size(), SQLITE_STATIC);
        const QByteArray lastText = r.last.toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(add, 6, lastText.constData(), lastText.size(), SQLITE_STATIC);
        sqlite3_bind_double(add, 7, r.unpd);
        sqlite3_bind_double(add, 8, r.bal);
        sqlite3_bind_text(add, 9, posted.constData(), posted.size(), SQLITE_STATIC);
        sqlite3_bind_text(add, 10, descr, -1, SQLITE_STATIC);
        sqlite3_step(add);
        sqlite3_reset(add);
        sqlite3_bind_text(acct, 1, runDate.constData(), runDate.size(), SQLITE_STATIC);
        sqlite3_bind_double(acct, 2, r.unpd + a.interest);
        sqlite3_bind_int64(acct, 3, r.rowid);
        sqlite3_step(acct);
        sqlite3_reset(acct);
    }
    Exec(db, "COMMIT");
    for (sqlite3_stmt* s : {list, add, acct, stamps, stamp})
        sqlite3_finalize(s);
    sqlite3_close(db);
    return long(rows.size());
}

// Which run a benchmark times: its menu command, its run date and the
// description of its links.
struct AccrualRun
{
    QAction* Corvane::*command;
    QDate runDate;
    const char* descr;
};

void TimeAccrualRun(benchmark::State& state, const AccrualRun& run)
{
    const int size = int(state.range(0));
    const QString book = bench::BookPath({size, size * 10});
    QTemporaryDir app, data;
    bench::UseProgramFolder(app);
    Corvane window;
    window.Form_Load();
    Answers answers;
    forms::ModalHandler* previous = forms::SetModalHandler(&answers);

    bench::Stopwatch raw, ours;
    double grown = 0, walMb = 0;
    long accounts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString rawCopy = bench::FreshCopy(book, data.filePath("raw.mdb"));
        state.ResumeTiming();
        raw.Time([&] { accounts = RawAccrualRun(rawCopy, run.runDate, run.descr); });

        state.PauseTiming();
        const QString ourCopy = bench::FreshCopy(book, data.filePath("ours.mdb"));
        if (!bench::OpenInWindow(window, ourCopy))
            state.SkipWithError("the book did not load");
        const double before = ResidentMb();
        state.ResumeTiming();
        ours.Time([&] { (window.*run.command)->trigger(); });
        state.PauseTiming();
        grown = ResidentMb() - before;
        walMb = QFileInfo(ourCopy + "-wal").size() / (1024.0 * 1024.0);
        window.Files().CloseDatabase();
        state.ResumeTiming();
    }
    forms::SetModalHandler(previous);
    const double n = double(state.iterations());
    state.counters["accounts"] = double(accounts);
    bench::CountBeside(state, raw, ours);
    state.counters["corvane_us_per_account"] = accounts > 0 ? ours.wall / n / double(accounts) * 1e6 : 0;
    state.counters["raw_us_per_account"] = accounts > 0 ? raw.wall / n / double(accounts) * 1e6 : 0;
    // The costs an account on CPU time, which a busy machine stretches less.
    state.counters["corvane_cpu_us_per_account"] = accounts > 0 ? ours.cpu / n / double(accounts) * 1e6 : 0;
    state.counters["raw_cpu_us_per_account"] = accounts > 0 ? raw.cpu / n / double(accounts) * 1e6 : 0;
    state.counters["wal_mb"] = walMb;
    state.counters["rss_growth_mb"] = grown;
    state.counters["rss_mb"] = ResidentMb();
}

void BM_EndOfMonth(benchmark::State& state)
{
    TimeAccrualRun(state, {&Corvane::mnuEOPMonth, kRunDate, "UPDATE ACCR INT (EOM)"});
}
// The smaller book's run lasts a few tenths of a second: five of them, each
// beside its raw run, steady its ratio on a busy machine.
BENCHMARK(BM_EndOfMonth)->ArgName("accounts")->Arg(10'000)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_EndOfMonth)->ArgName("accounts")->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

// The day run's date is today: the clock is held on one day, so the run does
// the same work whenever it is measured.
void BM_EndOfDay(benchmark::State& state)
{
    const rt::ClockOverride clock(kToday);
    TimeAccrualRun(state, {&Corvane::mnuEOPDay, kToday, "UPDATE ACCR INT (EOD)"});
}
BENCHMARK(BM_EndOfDay)->ArgName("accounts")->Arg(10'000)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_EndOfDay)->ArgName("accounts")->Arg(100'000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
