/*
 * Builds SQLite books of made-up accounts and transactions and hands benchmarks their paths, along
 * with small helpers for raw SQLite work. BookPath fills a book through Generate the first time a
 * size is asked for and afterwards returns the file on disk; FullBookPath copies that book and
 * adds contact and billing rows. Both work on a ".partial" file that takes its final name as the
 * last step. The contents depend only on the row's index, so two books of one size and schema hold
 * the same rows. Benchmarks that write should work on a FreshCopy, since the cached file is shared
 * by later runs.
 */
#include "bench/common/BenchBook.h"

#include <ctime>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <stdexcept>

namespace bench {

namespace {

// Holds the columns Generate fills, but no CONTACT, BILLING or BILLSOUT: FullBookPath throws on a
// book made from it. The indexes on trim(AcctNum) serve only queries that use the same expression.
const char* const kFallbackSchema = R"(
CREATE TABLE LNCUST (
  AcctNum  TEXT(15) NOT NULL CONSTRAINT nz_AcctNum CHECK (AcctNum <> ''),
  AcctName TEXT(30) NOT NULL,
  Officer  TEXT(15),
  CurrBal  DOUBLE NOT NULL DEFAULT 0,
  CurrRate DOUBLE NOT NULL DEFAULT 0,
  NoteDate DATETIME,
  LastUpdt DATETIME
);
CREATE UNIQUE INDEX LNCUST_LNCUST ON LNCUST (trim(AcctNum) COLLATE NOCASE);
CREATE UNIQUE INDEX LNCUST_LNCUSTNM ON LNCUST (AcctName, AcctNum);
CREATE TABLE LNTRAN (
  TranDate  DATETIME NOT NULL,
  IntPymt   DOUBLE DEFAULT 0,
  PrinPymt  DOUBLE DEFAULT 0,
  TranDescr TEXT(30) DEFAULT '',
  TranRate  DOUBLE NOT NULL DEFAULT 0,
  AcctNum   TEXT(15) NOT NULL,
  PostDate  DATETIME
);
CREATE INDEX LNTRAN_LNTRANLNNUMB ON LNTRAN (trim(AcctNum) COLLATE NOCASE);
CREATE INDEX LNTRAN_LNTRANPOSTED ON LNTRAN (PostDate);
)";

// DONE and ROW pass too, because sqlite3_step reports success with them rather than with OK.
void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

QString Schema()
{
    QFile f(QStringLiteral(CORVANE_SCHEMA_SQL));
    if (f.open(QIODevice::ReadOnly))
        return QString::fromUtf8(f.readAll());
    return QString::fromLatin1(kFallbackSchema);
}

// A name that sorts in another order than the account numbers.
QString Name(int i)
{
    static const char* const last[] = {"SMITH", "JONES", "BROWN", "MILLER", "DAVIS", "GARCIA", "WILSON", "MOORE",
                                       "TAYLOR", "CLARK", "LEWIS", "WALKER", "YOUNG", "KING", "HILL", "SCOTT"};
    // The multiplication wraps modulo 2^32, which is defined for unsigned, and scatters
    // neighbouring indexes. For i = 1, h is 2654435761: h % 16 = 1 picks JONES, (h >> 8) % 26 = 11
    // gives L, and the remainder 427799 makes "JONES, L 0427799".
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return QString("%1, %2 %3").arg(last[h % 16]).arg(QChar('A' + (h >> 8) % 26)).arg(h % 1000003, 7, 10, QChar('0'));
}

void Generate(const QString& path, BookSize size)
{
    sqlite3* db = nullptr;
    Check(db, sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
          "open");
    // Bulk load: nothing to protect until the file is renamed into place.
    Check(db, sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr), "pragma");
    Check(db, sqlite3_exec(db, Schema().toUtf8().constData(), nullptr, nullptr, nullptr), "schema");
    // One transaction spans all inserts, sparing a commit per row. With the journal off it cannot
    // be rolled back, so after an error the file has to be discarded, not reused.
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");

    sqlite3_stmt* cust = nullptr;
    Check(db, sqlite3_prepare_v2(db, "INSERT INTO LNCUST (AcctNum, AcctName, Officer, CurrBal, CurrRate, NoteDate, LastUpdt) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &cust, nullptr), "prepare");
    const QDate base(2000, 1, 1);
    // Accounts go in by rising index, so in an ordinary rowid table account i gets rowid i + 1.
    // The billing rows chosen by rowid rely on this order.
    for (int i = 0; i < size.accounts; ++i) {
        const QByteArray num = AccountNumber(i).toUtf8();
        const QByteArray name = Name(i).toUtf8();
        const QByteArray officer = QString("OFF%1").arg(i % 37).toUtf8();
        const QByteArray note = base.addDays(i % 5000).toString("yyyy-MM-dd").toUtf8();
        // TRANSIENT makes SQLite copy the bytes; these arrays end with each pass while the
        // statement keeps its bindings.
        sqlite3_bind_text(cust, 1, num.constData(), num.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(cust, 2, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(cust, 3, officer.constData(), officer.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(cust, 4, 1000.0 + (i % 9973));
        sqlite3_bind_double(cust, 5, 5.25 + (i % 7) * 0.25);
        sqlite3_bind_text(cust, 6, note.constData(), note.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(cust, 7, note.constData(), note.size(), SQLITE_TRANSIENT);
        Check(db, sqlite3_step(cust), "insert account");
        sqlite3_reset(cust);
    }
    sqlite3_finalize(cust);

    sqlite3_stmt* tran = nullptr;
    Check(db, sqlite3_prepare_v2(db, "INSERT INTO LNTRAN (TranDate, IntPymt, PrinPymt, TranDescr, TranRate, AcctNum, PostDate) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &tran, nullptr), "prepare");
    for (int t = 0; t < size.transactions; ++t) {
        // Transactions of the accounts interleave, as a book grows day by day.
        const int acct = t % size.accounts;
        // Counts the account's earlier transactions. With 100,000 accounts, t = 250000 is account
        // 50000 with seq 2. The division needs at least one account whenever there are
        // transactions.
        const int seq = t / size.accounts;
        QString num = AccountNumber(acct);
        // A 7-character number gains 8 blanks here, while LNCUST keeps it unpadded, so a plain
        // equality join misses these rows unless both sides are trimmed.
        if (acct % 10 == 0)
            num = num.leftJustified(15, ' ');
        const QByteArray n = num.toUtf8();
        // The first term repeats the account's note date, so its transactions follow at 30-day
        // steps. Account 50000 with seq 2 lands 90 days after the base, on 2000-03-31, posted at
        // 10:00:00.
        const QDate day = base.addDays(acct % 5000 + 30 * (seq + 1));
        const QByteArray date = day.toString("yyyy-MM-dd").toUtf8();
        const QByteArray posted = (day.toString("yyyy-MM-dd") + QString(" %1:00:00").arg(8 + seq % 10, 2, 10, QChar('0'))).toUtf8();
        sqlite3_bind_text(tran, 1, date.constData(), date.size(), SQLITE_TRANSIENT);
        sqlite3_bind_double(tran, 2, 10.0 + seq);
        sqlite3_bind_double(tran, 3, 100.0 + (t % 500));
        sqlite3_bind_text(tran, 4, seq == 0 ? "LOAN" : "PAYMENT", -1, SQLITE_STATIC);
        sqlite3_bind_double(tran, 5, 6.5);
        sqlite3_bind_text(tran, 6, n.constData(), n.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(tran, 7, posted.constData(), posted.size(), SQLITE_TRANSIENT);
        Check(db, sqlite3_step(tran), "insert transaction");
        sqlite3_reset(tran);
    }
    sqlite3_finalize(tran);
    // The journal mode can't switch to WAL inside a transaction, hence the COMMIT first. WAL is
    // recorded in the file, so copies open in it too.
    Check(db, sqlite3_exec(db, "COMMIT; PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
}

} // namespace

QString FreshCopy(const QString& book, const QString& path)
{
    // QFile::copy doesn't overwrite, so the old file must go first. No connection to this path may
    // still be open.
    for (const QString& p : {path, path + "-wal", path + "-shm"})
        QFile::remove(p);
    QFile::copy(book, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

QString AccountNumber(int i)
{
    // Six digits is a minimum width: 42 gives "A000042", and from 1,000,000 on the number grows
    // longer and text order no longer follows the index.
    return QString("A%1").arg(i, 6, 10, QChar('0'));
}

QString FullBookPath(BookSize size)
{
    const QString base = BookPath(size);
    const QString path = QString(base).replace(QStringLiteral(".mdb"), QStringLiteral("-full.mdb"));
    if (QFileInfo::exists(path))
        return path;
    const QString partial = path + ".partial";
    QFile::remove(partial);
    if (!QFile::copy(base, partial))
        throw std::runtime_error("cannot copy the generated book");
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    Check(db, sqlite3_open_v2(QFile::encodeName(partial).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), "open");
    Check(db, sqlite3_exec(db, R"(
PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;
BEGIN;
INSERT INTO CONTACT (AcctNum, Addr1, CityStZip, Phone1)
  SELECT AcctNum, '1 Main St', 'Springfield, ST 00000', '555-0100' FROM LNCUST;
INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, CityStZip, BillFreq, DueDate, NextDue, BillAmt, ChgLtFees)
  SELECT AcctNum, AcctName, AcctName, '1 Main St', 'Springfield, ST 00000', 2, 1, '2026-01-01', 250, 1 FROM LNCUST;
INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin)
  SELECT AcctNum, '2026-01-01', 10, 100 FROM LNCUST WHERE rowid % 5 = 0;
COMMIT;
PRAGMA journal_mode=WAL;)", nullptr, nullptr, nullptr), "fill");
    // Closing the last connection folds the write-ahead log into the main file, so renaming that
    // single file moves the whole book.
    sqlite3_close(db);
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot place the generated book");
    return path;
}

QString BookPath(BookSize size)
{
    const QString folder = QStringLiteral(CORVANE_BENCH_DATA);
    QDir().mkpath(folder);
    const QString path = QString("%1/book-%2-%3.mdb").arg(folder).arg(size.accounts).arg(size.transactions);
    // Only the two counts identify a book. After a change to the schema or to Generate, delete the
    // stored files, the "-full" ones included, or the old contents are still used.
    if (QFileInfo::exists(path))
        return path;
    // Made under another name and renamed, so an interrupted run leaves no
    // half-made book behind under the real name.
    const QString partial = path + ".partial";
    QFile::remove(partial);
    Generate(partial, size);
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot place the generated book");
    return path;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double ThreadCpuSeconds()
{
    // Work handed to other threads isn't counted; only the difference of two readings on the same
    // thread is useful.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void Exec(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

sqlite3* OpenDurable(const QString& path)
{
    sqlite3* db = nullptr;
    // Without the CREATE flag the file must already exist. The caller closes the connection.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    return db;
}

QByteArray Text(sqlite3_stmt* s, int col)
{
    // The text is fetched before its byte count, so the count belongs to the UTF-8 form. The bytes
    // are copied because SQLite's pointer lasts only until the next step.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    return t ? QByteArray(t, sqlite3_column_bytes(s, col)) : QByteArray();
}

void BindText(sqlite3_stmt* s, int i, const QByteArray& v)
{
    sqlite3_bind_text(s, i, v.constData(), v.size(), SQLITE_TRANSIENT);
}

} // namespace bench
