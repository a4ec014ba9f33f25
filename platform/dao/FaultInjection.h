#pragma once
// Test seam: makes the n-th write to a data file fail as a failing or full
// disk makes it fail, so tests can prove that every saver, posting and run
// reports the error and leaves the file whole. Off unless a test arms it; the
// program never does.
//
// A write is a statement that changes a data file (INSERT, UPDATE, DELETE,
// schema changes; not a recordset's private snapshot) or a COMMIT. When the
// armed write comes it fails as the engine fails it, and the engine is left
// as SQLite leaves it:
//   DiskError: 3043 (Disk or network error); an I/O error rolls the whole
//              open transaction back.
//   DiskFull:  3026 (Not enough space on disk); only the failing statement
//              is undone; the transaction stays open (SQLite's rule for a
//              full disk under a statement journal).
// A failing COMMIT always rolls the transaction back, as SQLite does.

struct sqlite3;
struct sqlite3_stmt;

namespace dao::faults {

enum class Fault { DiskError, DiskFull };

// Fails the `n`-th write from now (1: the next one), once; later writes pass.
void FailWrite(int n, Fault fault = Fault::DiskError);
// Only counts writes.
void Count();
void Off();
// Writes seen since FailWrite or Count.
int Writes();
// Whether the armed write has come (and failed).
bool Fired();

// Arms the seam for its lifetime (counting when `n` is 0).
class Scope
{
public:
    explicit Scope(int n = 0, Fault fault = Fault::DiskError)
    {
        if (n > 0)
            FailWrite(n, fault);
        else
            Count();
    }
    ~Scope() { Off(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// A full disk under the data files, as the system gives it: while one lives,
// the files the engine opens (the books, their logs and shared-memory
// indexes) may grow by `room` bytes in all; a write that would grow one
// further fails as a write on a full disk does (the engine's "database or
// disk is full"), and the sizing of an index fails as there (an I/O error
// whose system error is ENOSPC), the index file made but left empty. Files
// opened while it lives keep its engine layer after it ends, with all the
// room they need.
class FullDisk
{
public:
    explicit FullDisk(long long room = 0);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    // No room left from now on.
    void Fill();
    // Whether a write or a sizing failed for want of room.
    static bool Met();
};

} // namespace dao::faults

namespace dao::detail {
// Called by the layer before a statement runs: throws the injected error when
// this write is the armed one (after undoing what SQLite would undo).
void FaultBeforeStep(sqlite3* db, sqlite3_stmt* stmt);
void FaultBeforeExec(sqlite3* db, const char* sql);
} // namespace dao::detail
