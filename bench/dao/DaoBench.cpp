// The database layer against the raw SQLite cost of the same reads, on a book
// of 100,000 accounts and 1,000,000 transactions. Each benchmark times both
// per iteration and reports raw_us, dao_us and their ratio (aim: at most 2).

#include "bench/common/BenchBook.h"
#include "platform/dao/Database.h"
#include "platform/dao/Dialect.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

const QString& Book()
{
    static const QString path = bench::BookPath();
    return path;
}

// Steps a statement to its end, touching the given columns as text.
long RawScan(sqlite3* db, const char* sql, std::initializer_list<int> columns, const char* param = nullptr)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (param)
        sqlite3_bind_text(s, 1, param, -1, SQLITE_STATIC);
    long rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c : columns)
            bytes += static_cast<size_t>(sqlite3_column_bytes(s, c)) + (sqlite3_column_text(s, c) != nullptr);
        ++rows;
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

// Moves through a recordset from its first row to its end, reading the given
// columns of each row, as a report producer does.
long ReadThrough(dao::Recordset& rs, std::initializer_list<int> columns)
{
    long rows = 0;
    while (!rs.EOF_()) {
        for (int c : columns)
            benchmark::DoNotOptimize(rs.Value(c));
        rs.MoveNext();
        ++rows;
    }
    return rows;
}

void Report(benchmark::State& state, double raw, double dao)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_us"] = raw / n;
    state.counters["dao_us"] = dao / n;
    state.counters["ratio"] = raw > 0 ? dao / raw : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = usage.ru_maxrss / 1024.0;
}

// The account list ordered by name, moved through from first to last.
void BM_AccountListByName(benchmark::State& state)
{
    dao::Database db = dao::Database::Open(Book());
    double raw = 0, dao = 0;
    long rows = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        RawScan(db.Handle(), "SELECT * FROM LNCUST ORDER BY AcctName", {0, 1});
        auto t1 = Clock::now();
        dao::Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName;");
        rows = ReadThrough(rs, {0, 1});
        auto t2 = Clock::now();
        raw += Micros(t1 - t0);
        dao += Micros(t2 - t1);
    }
    state.counters["rows"] = static_cast<double>(rows);
    Report(state, raw, dao);
}
BENCHMARK(BM_AccountListByName)->Unit(benchmark::kMillisecond)->Iterations(5);

// FindFirst on an account number in the open account list.
void BM_FindAccountNumber(benchmark::State& state)
{
    dao::Database db = dao::Database::Open(Book());
    dao::Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName;");
    double raw = 0, dao = 0;
    int i = 0;
    for (auto _ : state) {
        const QString acct = bench::AccountNumber((i++ * 7919) % 100'000);
        const QByteArray a = acct.toUtf8();
        auto t0 = Clock::now();
        RawScan(db.Handle(), "SELECT * FROM LNCUST WHERE trim(AcctNum) = trim(?1) COLLATE NOCASE", {0, 1}, a.constData());
        auto t1 = Clock::now();
        if (!rs.FindFirst("[AcctNum] = " + dao::Quote(acct)))
            state.SkipWithError("account not found");
        benchmark::DoNotOptimize(rs.Value(0));
        benchmark::DoNotOptimize(rs.Value(1));
        auto t2 = Clock::now();
        raw += Micros(t1 - t0);
        dao += Micros(t2 - t1);
    }
    Report(state, raw, dao);
}
BENCHMARK(BM_FindAccountNumber)->Unit(benchmark::kMicrosecond);

// One account's transactions ordered by posting date, read through.
void BM_AccountTransactions(benchmark::State& state)
{
    dao::Database db = dao::Database::Open(Book());
    double raw = 0, dao = 0;
    int i = 0;
    long rows = 0;
    for (auto _ : state) {
        const QString acct = bench::AccountNumber((i++ * 7919) % 100'000);
        const QByteArray a = acct.toUtf8();
        auto t0 = Clock::now();
        RawScan(db.Handle(), "SELECT * FROM LNTRAN WHERE trim(AcctNum) = trim(?1) COLLATE NOCASE ORDER BY PostDate",
                {0, 2, 5}, a.constData());
        auto t1 = Clock::now();
        dao::Recordset rs = db.OpenRecordset("Select * FROM LNTRAN WHERE AcctNum = " + dao::Quote(acct) + " ORDER BY PostDate;");
        rows = ReadThrough(rs, {0, 2, 5});
        auto t2 = Clock::now();
        raw += Micros(t1 - t0);
        dao += Micros(t2 - t1);
    }
    state.counters["rows"] = static_cast<double>(rows);
    Report(state, raw, dao);
}
BENCHMARK(BM_AccountTransactions)->Unit(benchmark::kMicrosecond);

// A name prefix typed into the search row ("Starts with"): a last name, the
// initial and the first two digits of the number, some twenty accounts each.
QString NamePrefix(int i)
{
    static const char* const last[] = {"SMITH", "JONES", "BROWN", "MILLER", "DAVIS", "GARCIA", "WILSON", "MOORE",
                                       "TAYLOR", "CLARK", "LEWIS", "WALKER", "YOUNG", "KING", "HILL", "SCOTT"};
    return QString("%1, %2 0%3").arg(last[i % 16]).arg(QChar('A' + (i * 7) % 26)).arg((i * 3) % 10);
}

// The raw floor of a prefix: the range of the name's index that holds it,
// read through, as the engine answers it without any layer.
long RawPrefixRange(sqlite3* db, const QString& prefix)
{
    QString high = prefix;
    high.back() = QChar(high.back().unicode() + 1);
    const QByteArray lo = prefix.toUtf8(), hi = high.toUtf8();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM LNCUST WHERE AcctName >= ?1 AND AcctName < ?2", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, lo.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, hi.constData(), -1, SQLITE_STATIC);
    long rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW)
        ++rows;
    sqlite3_finalize(s);
    return rows;
}

// FindFirst of a name prefix in the account list once it has been read
// through: the search row's "Starts with".
void BM_FindNamePrefix(benchmark::State& state)
{
    dao::Database db = dao::Database::Open(Book());
    dao::Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName;");
    rs.MoveLast();
    rs.MoveFirst();
    double raw = 0, dao = 0;
    int i = 0;
    for (auto _ : state) {
        const QString prefix = NamePrefix(i++);
        auto t0 = Clock::now();
        if (RawPrefixRange(db.Handle(), prefix) == 0)
            state.SkipWithError("no name has the prefix");
        auto t1 = Clock::now();
        if (!rs.FindFirst("[AcctName] Like ?", {dao::LikePattern(prefix, {}, u"*")}))
            state.SkipWithError("prefix not found");
        benchmark::DoNotOptimize(rs.Value(1));
        auto t2 = Clock::now();
        raw += Micros(t1 - t0);
        dao += Micros(t2 - t1);
    }
    Report(state, raw, dao);
}
BENCHMARK(BM_FindNamePrefix)->Unit(benchmark::kMicrosecond);

// The rows of the list around position `at` that a grid shows: half a
// screen on either side.
constexpr long kHalfScreen = 15;

// The raw floor of placing a match in the name-ordered list: the rows on the
// nearer side of it counted on the name index (those with a smaller name, then
// those of its name with a smaller number; or the same after it), then the
// screen around it read from the index. `nearEnd` says which side is nearer,
// the least any way of placing it could count.
long RawPlace(sqlite3* db, const QByteArray& name, const QByteArray& number, bool nearEnd, long total)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       nearEnd ? "SELECT (SELECT count(*) FROM LNCUST WHERE AcctName > ?1)"
                                 " + (SELECT count(*) FROM LNCUST WHERE AcctName = ?1 AND AcctNum > ?2)"
                               : "SELECT (SELECT count(*) FROM LNCUST WHERE AcctName < ?1)"
                                 " + (SELECT count(*) FROM LNCUST WHERE AcctName = ?1 AND AcctNum < ?2)",
                       -1, &s, nullptr);
    sqlite3_bind_text(s, 1, name.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, number.constData(), -1, SQLITE_STATIC);
    const long counted = sqlite3_step(s) == SQLITE_ROW ? long(sqlite3_column_int64(s, 0)) : -1;
    const long before = nearEnd ? total - 1 - counted : counted;
    sqlite3_finalize(s);
    for (const char* sql : {"SELECT * FROM LNCUST WHERE (AcctName, AcctNum) < (?1, ?2) "
                            "ORDER BY AcctName DESC, AcctNum DESC LIMIT ?3",
                            "SELECT * FROM LNCUST WHERE (AcctName, AcctNum) >= (?1, ?2) "
                            "ORDER BY AcctName, AcctNum LIMIT ?3"}) {
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        sqlite3_bind_text(s, 1, name.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(s, 2, number.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_int64(s, 3, kHalfScreen + 1);
        while (sqlite3_step(s) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(s, 1));
        sqlite3_finalize(s);
    }
    return before;
}

// The first find after the account list opens: the list's first row read,
// then FindFirst of a name prefix, its row placed in the list (the position
// and count of "N of M", the screen of rows around it), beside the raw first
// row and prefix range (the floor of finding it) and beside the raw cost of
// the same reads (that floor, the count of the rows on the nearer side of it and
// the screen).
void BM_FirstFindAfterListOpens(benchmark::State& state)
{
    dao::Database db = dao::Database::Open(Book());
    double raw = 0, rawPlaced = 0, dao = 0, rawCpu = 0, rawPlacedCpu = 0, daoCpu = 0;
    int i = 0;
    for (auto _ : state) {
        const QString prefix = NamePrefix(i++);
        const double c0 = bench::ThreadCpuSeconds() * 1e6;
        auto t0 = Clock::now();
        sqlite3_stmt* first = nullptr;
        sqlite3_prepare_v2(db.Handle(), "SELECT * FROM LNCUST ORDER BY AcctName", -1, &first, nullptr);
        if (sqlite3_step(first) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(first, 1));
        sqlite3_finalize(first);
        RawPrefixRange(db.Handle(), prefix);
        auto t1 = Clock::now();
        const double c1 = bench::ThreadCpuSeconds() * 1e6;
        dao::Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName;");
        benchmark::DoNotOptimize(rs.Value(1));
        if (!rs.FindFirst("[AcctName] Like ?", {dao::LikePattern(prefix, {}, u"*")}))
            state.SkipWithError("prefix not found");
        const long at = rs.AbsolutePosition();
        const long count = rs.RecordCount();
        for (long row = std::max(0L, at - kHalfScreen); row <= std::min(count - 1, at + kHalfScreen); ++row)
            benchmark::DoNotOptimize(rs.PeekValue(row, 1));
        auto t2 = Clock::now();
        const double c2 = bench::ThreadCpuSeconds() * 1e6;
        const QByteArray name = rs.Value(1).toString().toUtf8(), number = rs.Value(0).toString().toUtf8();
        auto t3 = Clock::now();
        const double c3 = bench::ThreadCpuSeconds() * 1e6;
        const long rawAt = RawPlace(db.Handle(), name, number, at > count / 2, count);
        auto t4 = Clock::now();
        const double c4 = bench::ThreadCpuSeconds() * 1e6;
        if (rawAt != at)
            state.SkipWithError("the match is not at its raw position");
        raw += Micros(t1 - t0);
        rawPlaced += Micros(t1 - t0) + Micros(t4 - t3);
        dao += Micros(t2 - t1);
        rawCpu += c1 - c0;
        rawPlacedCpu += (c1 - c0) + (c4 - c3);
        daoCpu += c2 - c1;
    }
    Report(state, raw, dao);
    const double n = static_cast<double>(state.iterations());
    state.counters["raw_same_reads_us"] = rawPlaced / n;
    state.counters["ratio_same_reads"] = rawPlaced > 0 ? dao / rawPlaced : 0;
    state.counters["raw_cpu_us"] = rawCpu / n;
    state.counters["dao_cpu_us"] = daoCpu / n;
    state.counters["cpu_ratio"] = rawCpu > 0 ? daoCpu / rawCpu : 0;
    state.counters["cpu_ratio_same_reads"] = rawPlacedCpu > 0 ? daoCpu / rawPlacedCpu : 0;
}
BENCHMARK(BM_FirstFindAfterListOpens)->Unit(benchmark::kMicrosecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    // Account numbers compare as the program configures them.
    dao::SetTrimmedKeyColumns({"AcctNum"});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
