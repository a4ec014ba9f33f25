#pragma once
// A generated book of accounts and transactions for benchmarks.
//
// The book is made once per size and kept in the build folder (bench/data),
// so reruns start at once. Its tables come from the data-file schema
// (resources/schema/schema.sql) when that exists, else from a small schema of
// the two tables with the same column names and types.

#include <QByteArray>
#include <QString>

#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

struct BookSize
{
    int accounts = 100'000;
    int transactions = 1'000'000;
};

// The path of the book of that size, generated when it is not there yet.
QString BookPath(BookSize size = {});

// The book of that size with what a lender's book also holds: a contact and
// a billing row for every account, and a bill outstanding for every fifth.
QString FullBookPath(BookSize size = {});

// A writable copy of `book` at `path` for one run, without the WAL files a
// previous run there left.
QString FreshCopy(const QString& book, const QString& path);

// The account number of account i (0-based): "A" and six digits. Every tenth
// account's transactions hold it padded with blanks to 15 characters, as
// older rows do.
QString AccountNumber(int i);

// The small helpers of the benchmarks' raw SQLite baselines.
double Seconds(std::chrono::steady_clock::duration d);
// CPU time of the calling thread in seconds: on a loaded machine the wall
// time of either side is stretched by the others' work, the CPU time much
// less (though it leaves out the waits for the disk).
double ThreadCpuSeconds();
void Exec(sqlite3* db, const char* sql);
// A connection to `path` that writes as the program does: write-ahead log,
// full sync at each commit.
sqlite3* OpenDurable(const QString& path);
// Column `col` of the current row as text (empty for null).
QByteArray Text(sqlite3_stmt* s, int col);
void BindText(sqlite3_stmt* s, int i, const QByteArray& v);

} // namespace bench
