/*
 * Makes writes fail by two independent routes. The first counts writes in one shared State:
 * FaultBeforeStep and FaultBeforeExec look at a statement before it runs, and the armed write
 * throws instead. The second is a SQLite VFS over the default one, which forwards to the real
 * files but charges their growth against the room in Disk, so that the engine itself meets the
 * full disk. FullDisk makes this layer the default, so it has to exist before the connections it
 * should affect are opened. Both states are process-wide, so overlapping Scopes or FullDisks
 * overwrite each other's values.
 */
#include "platform/dao/FaultInjection.h"

#include "platform/dao/Error.h"

#include <atomic>
#include <cerrno>
#include <new>
#include <cstring>
#include <sqlite3.h>
#include <strings.h>

namespace dao::faults {

namespace {
// Off clears only `armed`; the counters stay, so Writes and Fired can still be read after a Scope
// has ended.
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

// The count restarts here, so `n` is relative to this call. With FailWrite(3), two counted INSERTs
// pass and the COMMIT after them fails.
void FailWrite(int n, Fault fault)
{
    State& s = S();
    s.failAt = n;
    s.fault = fault;
    s.writes = 0;
    s.fired = false;
    s.armed = true;
}

// With failAt at 0, Due goes on counting but picks no write to fail.
void Count() { FailWrite(0); }

void Off() { S().armed = false; }

int Writes() { return S().writes; }

bool Fired() { return S().fired; }

// ---- The full disk --------------------------------------------------------------
namespace {

// `met` is cleared by the next FullDisk, not by the end of the current one, so Met() still answers
// afterwards.
struct Disk
{
    std::atomic<bool> limited{false};
    std::atomic<long long> room{0};
    std::atomic<bool> met{false};
};

Disk& D()
{
    static Disk d;
    return d;
}

// Takes `bytes` of the room; false when the disk has not that much left.
bool Take(sqlite3_int64 bytes)
{
    // All or nothing: with 4096 bytes of room, a request for 5000 fails and leaves the 4096 in
    // place. Amounts of zero or less come from writes inside the file and pass even on a full
    // disk.
    Disk& d = D();
    if (bytes <= 0 || !d.limited)
        return true;
    if (d.room < bytes) {
        d.met = true;
        return false;
    }
    d.room -= bytes;
    return true;
}

sqlite3_vfs* g_real = nullptr; // the engine's own layer, under the full disk's
sqlite3_vfs g_full{};

// An open file of the full disk: the real file's handle follows it.
struct FullFile
{
    // SQLite knows the file by a pointer to its sqlite3_file, so `base` has to stay the first
    // member for the casts to hold. The real handle lies directly behind the struct, in the extra
    // space that szOsFile asks for.
    sqlite3_file base;
    int indexRegions = 0; // regions of the shared-memory index mapped
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* Real(sqlite3_file* f)
{
    return reinterpret_cast<FullFile*>(f)->real();
}

int FullWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    sqlite3_file* real = Real(f);
    sqlite3_int64 size = 0;
    // Only the part past the present end costs room: in a file of 8192 bytes, writing 4096 at
    // offset 8192 takes 4096, and at offset 4096 takes 0. If the size cannot be read, the whole
    // amount is charged.
    if (real->pMethods->xFileSize(real, &size) != SQLITE_OK)
        size = offset;
    if (!Take(offset + amount - size))
        return SQLITE_FULL;
    return real->pMethods->xWrite(real, data, amount, offset);
}

int FullShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** mapped)
{
    auto* file = reinterpret_cast<FullFile*>(f);
    sqlite3_file* real = file->real();
    // indexRegions is one past the highest region this handle has mapped, so mapping a region
    // again costs nothing.
    if (extend && region >= file->indexRegions && !Take(regionSize)) {
        // The index file is made, as the system makes it, but not sized.
        real->pMethods->xShmMap(real, region, regionSize, 0, mapped);
        *mapped = nullptr;
        // FromSqlite finds SQLITE_IOERR in the low byte of this code, and ENOSPC from
        // xGetLastError then makes it errDiskFull.
        return SQLITE_IOERR_SHMSIZE;
    }
    const int rc = real->pMethods->xShmMap(real, region, regionSize, extend, mapped);
    if (rc == SQLITE_OK && *mapped != nullptr && region >= file->indexRegions)
        file->indexRegions = region + 1;
    return rc;
}

// The entries are matched to sqlite3_io_methods by position, so their order must stay. Truncating
// is passed straight on and gives no room back.
const sqlite3_io_methods g_fullMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
    FullWrite,
    [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
    [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
    [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
    [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    FullShmMap,
    [](sqlite3_file* f, int o, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), o, n, flags); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int del) {
        // The regions are no longer mapped, so mapping them later is charged afresh.
        reinterpret_cast<FullFile*>(f)->indexRegions = 0;
        return Real(f)->pMethods->xShmUnmap(Real(f), del);
    },
    // No memory-mapped reads: every page goes through xRead.
    [](sqlite3_file*, sqlite3_int64, int, void** p) {
        *p = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; },
};

int FullOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    // SQLite hands over raw memory, so the struct is constructed in place. Null methods tell
    // SQLite that there is nothing to close, which must hold if the real open fails early.
    auto* file = new (f) FullFile;
    file->base.pMethods = nullptr;
    file->real()->pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    // A real file with methods is closed through them, also after a failure.
    if (file->real()->pMethods != nullptr)
        file->base.pMethods = &g_fullMethods;
    return rc;
}

void MakeFullDiskLayer()
{
    // Runs once: while this layer is the default, looking the default up again would return g_full
    // itself, and its calls would forward to themselves.
    if (g_real != nullptr)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    // The copy keeps values such as the longest path name as the real layer has them. The
    // functions are replaced because the real ones must receive g_real, not g_full, as their first
    // argument.
    g_full = *g_real;
    g_full.pNext = nullptr;
    g_full.zName = "corvane-full-disk";
    g_full.szOsFile = int(sizeof(FullFile)) + g_real->szOsFile;
    g_full.pAppData = nullptr;
    g_full.xOpen = FullOpen;
    g_full.xDelete = [](sqlite3_vfs*, const char* z, int sync) { return g_real->xDelete(g_real, z, sync); };
    g_full.xAccess = [](sqlite3_vfs*, const char* z, int flags, int* out) {
        return g_real->xAccess(g_real, z, flags, out);
    };
    g_full.xFullPathname = [](sqlite3_vfs*, const char* z, int n, char* out) {
        return g_real->xFullPathname(g_real, z, n, out);
    };
    g_full.xDlOpen = [](sqlite3_vfs*, const char* z) { return g_real->xDlOpen(g_real, z); };
    g_full.xDlError = [](sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); };
    g_full.xDlSym = [](sqlite3_vfs*, void* h, const char* z) { return g_real->xDlSym(g_real, h, z); };
    g_full.xDlClose = [](sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); };
    g_full.xRandomness = [](sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); };
    g_full.xSleep = [](sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); };
    g_full.xCurrentTime = [](sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); };
    // The system's error of a failure for want of room.
    g_full.xGetLastError = [](sqlite3_vfs*, int n, char* out) {
        return D().met && D().limited ? ENOSPC : g_real->xGetLastError(g_real, n, out);
    };
    g_full.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); };
    g_full.xSetSystemCall = nullptr;
    g_full.xGetSystemCall = nullptr;
    g_full.xNextSystemCall = nullptr;
    // Version 2 ends with xCurrentTimeInt64, so SQLite does not look at the system-call members
    // set to null above.
    g_full.iVersion = 2;
    sqlite3_vfs_register(&g_full, 0);
}

} // namespace

FullDisk::FullDisk(long long room)
{
    MakeFullDiskLayer();
    D().room = room;
    D().met = false;
    D().limited = true;
    sqlite3_vfs_register(&g_full, 1);
}

FullDisk::~FullDisk()
{
    // The layer stays registered, because files opened through it still use it; with `limited`
    // off, Take grants every request.
    D().limited = false;
    sqlite3_vfs_register(g_real, 1);
}

void FullDisk::Fill() { D().room = 0; }

bool FullDisk::Met() { return D().met; }

} // namespace dao::faults

namespace dao::detail {

namespace {
using dao::faults::Fault;
using dao::faults::S;

// Compares the beginning only, without regard to case, so "commit;" matches COMMIT.
bool StartsWith(const char* sql, const char* word)
{
    while (*sql == ' ' || *sql == '\n' || *sql == '\t')
        ++sql;
    return strncasecmp(sql, word, std::strlen(word)) == 0;
}

// Counts one write; true when it is the one to fail.
bool Due()
{
    // With failAt 2, the first call makes `writes` 1 and passes, the second makes it 2 and fails;
    // later calls are counted but pass.
    auto& s = S();
    ++s.writes;
    if (s.failAt == 0 || s.fired || s.writes != s.failAt)
        return false;
    s.fired = true;
    return true;
}

[[noreturn]] void Fail(sqlite3* db, bool wholeTransaction)
{
    // Outside a transaction autocommit is on, and a ROLLBACK would itself be an error.
    if (wholeTransaction && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw Error::Of(S().fault == Fault::DiskFull ? errDiskFull : errDiskError);
}
} // namespace

void FaultBeforeStep(sqlite3* db, sqlite3_stmt* stmt)
{
    // A busy statement has been stepped already, so one that takes several steps counts once per
    // run.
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
