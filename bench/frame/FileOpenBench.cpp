// Opening a data file of 100,000 accounts (each with its contact and billing
// row, every fifth with a bill outstanding) in the main window up to the first
// account shown, with the book's full check begun beside the window once it is
// back in its event loop, beside the raw SQLite cost of opening the file and
// reading the first page of the account list, and beside the raw cost of every
// read behind that first screen.

#include "bench/common/BenchBook.h"
#include "corvane/app/AppState.h"
#include "corvane/app/BookCheck.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/settings/Prefs.h"
#include "corvane/records/OpenBook.h"
#include "platform/dao/DataControl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double ThreadCpuMicros() { return bench::ThreadCpuSeconds() * 1e6; }

// One screen of the account list.
constexpr int kFirstPage = 30;

// Reads the rows of `sql` (its one parameter `key`, if any), `upto` at most,
// every column's bytes.
long Drain(sqlite3* db, const QByteArray& sql, const QByteArray& key = {}, long upto = -1, QByteArray* firstColumn = nullptr)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
    if (!key.isNull())
        sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    long rows = 0;
    size_t bytes = 0;
    while ((upto < 0 || rows < upto) && sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            bytes += size_t(sqlite3_column_bytes(s, c));
        if (rows == 0 && firstColumn != nullptr)
            *firstColumn = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).trimmed();
        ++rows;
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

QByteArray FirstPageSql(const QString& sortField) { return ("SELECT * FROM LNCUST ORDER BY " + sortField).toUtf8(); }

// Kept out of line so that a profiler can count it on its own.
[[gnu::noinline]] long RawFirstPage(const QString& path, const QString& sortField)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const long rows = Drain(db, FirstPageSql(sortField), {}, kFirstPage);
    sqlite3_close(db);
    return rows;
}

// What the window reads for its first screen, done raw: the first page of
// the list, then the first account's contact, count of transactions,
// billing row, bills outstanding and the posting year.
[[gnu::noinline]] long RawFirstScreen(const QString& path, const QString& sortField)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QByteArray first;
    long rows = Drain(db, FirstPageSql(sortField), {}, kFirstPage, &first);
    rows += Drain(db, "SELECT * FROM CONTACT WHERE trim(AcctNum) = trim(?1) COLLATE NOCASE", first, 1);
    // The transaction list is not on the first screen: only its count is.
    rows += Drain(db, "SELECT count(*) FROM LNTRAN WHERE trim(AcctNum) = trim(?1) COLLATE NOCASE", first, 1);
    rows += Drain(db, "SELECT * FROM BILLING WHERE trim(AcctNum) = trim(?1) COLLATE NOCASE", first, 1);
    rows += Drain(db, "SELECT * FROM BILLSOUT WHERE trim(AcctNum) = trim(?1) COLLATE NOCASE ORDER BY BillDate, rowid",
                  first);
    rows += Drain(db, "SELECT CurrYear FROM STATS", {}, 1);
    sqlite3_close(db);
    return rows;
}

void EmptyBoxes(QWidget& tabs)
{
    for (QLineEdit* box : tabs.findChildren<QLineEdit*>()) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
    for (QPlainTextEdit* box : tabs.findChildren<QPlainTextEdit*>()) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
}

void BM_OpenDataFile(benchmark::State& state)
{
    const QString book = bench::FullBookPath();
    QTemporaryDir app;
    // The books checked before are remembered in the user's data folder: a
    // folder of this run's own, emptied before each open, so every open
    // starts the check.
    qputenv("XDG_DATA_HOME", QFile::encodeName(app.filePath("data")));
    QFile::copy(QStringLiteral(CORVANE_APPDIR "/Corvane.ini"), app.filePath("Corvane.ini"));
    CrvnBas::App.AppDir = app.path() + '/';
    CrvnBas::App.IniPath = app.filePath("Corvane.ini");
    Corvane window;
    window.Form_Load();
    {
        // The settings as a user opening a book finds them: last written a
        // while ago (here by the start-up). A file written within the last
        // second is read again at every look, as it may still be changing.
        QFile ini(app.filePath("Corvane.ini"));
        if (ini.open(QIODevice::ReadWrite))
            ini.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    }

    double raw = 0, ours = 0, rawCpu = 0, oursCpu = 0, later = 0, laterCpu = 0, checking = 0, same = 0, sameCpu = 0;
    const QString sortField = CrvnBas::Prefs.SortPref == 1 ? QStringLiteral("AcctNum") : QStringLiteral("AcctName");
    for (auto _ : state) {
        state.PauseTiming();
        QDir(app.filePath("data")).removeRecursively();
        state.ResumeTiming();
        const double c0 = ThreadCpuMicros();
        auto t0 = Clock::now();
        RawFirstPage(book, sortField);
        auto t1 = Clock::now();
        const double c1 = ThreadCpuMicros();
        RawFirstScreen(book, sortField);
        same += Micros(Clock::now() - t1);
        sameCpu += ThreadCpuMicros() - c1;
        const auto t1b = Clock::now();
        const double c1b = ThreadCpuMicros();
        CrvnBas::Book().DataFileName = book;
        window.Populating = true;
        const bool loaded = window.Files().LoadDataFiles(false);
        window.Populating = false;
        auto t2 = Clock::now();
        const double c2 = ThreadCpuMicros();
        // What the open leaves until the first screen is up: the count behind
        // the list's "1 of N", filled in by the event loop or when read.
        benchmark::DoNotOptimize(window.dcCust->Caption());
        auto t3 = Clock::now();
        const double c3 = ThreadCpuMicros();
        if (!loaded)
            state.SkipWithError("the book did not load");
        // The window back in its event loop: the check begins beside it.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        checking += window.OpenBookCheck().State() == BookCheck::Result::Running ? 1 : 0;
        // The boxes emptied: the next open fills every one afresh, as the
        // first open of a session does, not over this account's texts.
        state.PauseTiming();
        window.Files().CloseDatabase();
        EmptyBoxes(*window.vsIndexTab1);
        state.ResumeTiming();
        raw += Micros(t1 - t0);
        ours += Micros(t2 - t1b);
        rawCpu += c1 - c0;
        oursCpu += c2 - c1b;
        later += Micros(t3 - t2);
        laterCpu += c3 - c2;
    }
    const double n = double(state.iterations());
    state.counters["raw_us"] = raw / n;
    state.counters["corvane_us"] = ours / n;
    state.counters["ratio"] = raw > 0 ? ours / raw : 0;
    state.counters["raw_cpu_us"] = rawCpu / n;
    state.counters["corvane_cpu_us"] = oursCpu / n;
    state.counters["cpu_ratio"] = rawCpu > 0 ? oursCpu / rawCpu : 0;
    // Beside the raw reads of everything the first screen shows.
    state.counters["raw_same_reads_us"] = same / n;
    state.counters["ratio_same_reads"] = same > 0 ? ours / same : 0;
    state.counters["cpu_ratio_same_reads"] = sameCpu > 0 ? oursCpu / sameCpu : 0;
    state.counters["caption_us"] = later / n;
    state.counters["caption_cpu_us"] = laterCpu / n;
    state.counters["ratio_with_caption"] = raw > 0 ? (ours + later) / raw : 0;
    state.counters["cpu_ratio_with_caption"] = rawCpu > 0 ? (oursCpu + laterCpu) / rawCpu : 0;
    // The share of opens that left the check running beside the window.
    state.counters["check_beside"] = checking / n;
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
