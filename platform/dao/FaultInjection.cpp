#include "platform/dao/FaultInjection.h"

#include "platform/dao/Error.h"

#include <atomic>
#include <cstring>
#include <sqlite3.h>
#include <strings.h>

namespace dao::faults {

namespace {
struct State
{
    std::atomic<bool> armed{false};
    int failAt = 0; // 0: count only
    Fault fault = Fault::DiskError;
    int writes = 0;
    bool fired = false;
};

State& S()
{
    static State s;
    return s;
}
} // namespace

void FailWrite(int n, Fault fault)
{
    State& s = S();
    s.failAt = n;
    s.fault = fault;
    s.writes = 0;
    s.fired = false;
    s.armed = true;
}

void Count() { FailWrite(0); }

void Off() { S().armed = false; }

int Writes() { return S().writes; }

bool Fired() { return S().fired; }

} // namespace dao::faults

namespace dao::detail {

namespace {
using dao::faults::Fault;
using dao::faults::S;

bool StartsWith(const char* sql, const char* word)
{
    while (*sql == ' ' || *sql == '\n' || *sql == '\t')
        ++sql;
    return strncasecmp(sql, word, std::strlen(word)) == 0;
}

// Counts one write; true when it is the one to fail.
bool Due()
{
    auto& s = S();
    ++s.writes;
    if (s.failAt == 0 || s.fired || s.writes != s.failAt)
        return false;
    s.fired = true;
    return true;
}

[[noreturn]] void Fail(sqlite3* db, bool wholeTransaction)
{
    if (wholeTransaction && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Error::Of(errDiskError);
}
} // namespace

void FaultBeforeStep(sqlite3* db, sqlite3_stmt* stmt)
{
    if (!S().armed.load(std::memory_order_relaxed) || sqlite3_stmt_busy(stmt) || sqlite3_stmt_readonly(stmt))
        return;
    const char* sql = sqlite3_sql(stmt);
    // A recordset's private snapshot and transaction control are no writes
    // to the file (COMMIT is counted where it runs).
    if (sql && (StartsWith(sql, "INSERT INTO temp.") || StartsWith(sql, "BEGIN") || StartsWith(sql, "SAVEPOINT")
                || StartsWith(sql, "RELEASE") || StartsWith(sql, "ROLLBACK") || StartsWith(sql, "PRAGMA")))
        return;
    if (Due())
        Fail(db, S().fault == Fault::DiskError);
}

void FaultBeforeExec(sqlite3* db, const char* sql)
{
    if (!S().armed.load(std::memory_order_relaxed) || !StartsWith(sql, "COMMIT"))
        return;
    if (Due())
        Fail(db, true);
}

} // namespace dao::detail
