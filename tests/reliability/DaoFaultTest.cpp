// The database layer under a failing or full disk: what SQLite undoes, what
// the layer then allows, and that a transaction's levels stay in step.
#include "platform/dao/Database.h"
#include "platform/dao/FaultInjection.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace dao;
using faults::Fault;

namespace {

class DaoFaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db_ = Database::Create(dir_.file("faults.db"));
        db_.ExecuteScript("CREATE TABLE T (k INTEGER PRIMARY KEY, v TEXT NOT NULL)");
        db_.Execute("INSERT INTO T (v) VALUES ('kept')");
    }
    QStringList Values()
    {
        QStringList out;
        Recordset rs = db_.OpenRecordset("SELECT v FROM T ORDER BY k");
        for (; !rs.EOF_(); rs.MoveNext())
            out << rs.Value(0).toString();
        return out;
    }
    void Insert(const QString& v) { db_.Execute("INSERT INTO T (v) VALUES (?)", {v}); }
    static long NumberOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Error& e) {
            return e.Number();
        }
        return 0;
    }

    testing_support::TempDir dir_;
    Database db_;
};

// An I/O error undoes the whole transaction: a later write must not slip into
// the file on its own, the rollback ends the level, and the next transaction
// works as usual.
TEST_F(DaoFaultTest, DiskErrorUndoesTheTransactionAndRefusesWritesUntilRolledBack)
{
    db_.BeginTrans();
    Insert("a");
    {
        faults::Scope fault(1, Fault::DiskError);
        EXPECT_EQ(NumberOf([&] { Insert("b"); }), errDiskError);
        EXPECT_TRUE(faults::Fired());
    }
    EXPECT_TRUE(db_.TransactionUndone());
    EXPECT_EQ(NumberOf([&] { Insert("c"); }), errDiskError);
    {
        Recordset rs = db_.OpenRecordset("T");
        rs.AddNew();
        rs.Fields("v") = "d";
        EXPECT_EQ(NumberOf([&] { rs.Update(); }), errDiskError);
    }
    EXPECT_EQ(NumberOf([&] { db_.CommitTrans(); }), errDiskError);
    EXPECT_EQ(db_.TransactionDepth(), 1);
    db_.Rollback();
    EXPECT_EQ(db_.TransactionDepth(), 0);
    EXPECT_FALSE(db_.TransactionUndone());
    EXPECT_EQ(Values(), QStringList{"kept"});

    Transaction tx(db_);
    Insert("after");
    tx.Commit();
    EXPECT_EQ(Values(), (QStringList{"kept", "after"}));
}

// A full disk undoes only the statement: the transaction is still there for
// the caller to roll back (or, knowing better, to commit without it).
TEST_F(DaoFaultTest, DiskFullUndoesTheStatementOnly)
{
    db_.BeginTrans();
    Insert("a");
    {
        faults::Scope fault(1, Fault::DiskFull);
        EXPECT_EQ(NumberOf([&] { Insert("b"); }), errDiskFull);
    }
    EXPECT_FALSE(db_.TransactionUndone());
    Insert("c");
    db_.CommitTrans();
    EXPECT_EQ(Values(), (QStringList{"kept", "a", "c"}));
}

// A failed COMMIT is reported and leaves nothing; inner levels that SQLite
// undid with the rest end quietly, and the outer commit does not pass.
TEST_F(DaoFaultTest, FailedCommitAndLostNestedLevels)
{
    {
        Transaction tx(db_);
        Insert("a");
        faults::Scope fault(1);
        EXPECT_EQ(NumberOf([&] { tx.Commit(); }), errDiskError);
    }
    EXPECT_EQ(db_.TransactionDepth(), 0);
    EXPECT_EQ(Values(), QStringList{"kept"});

    db_.BeginTrans();
    Insert("outer");
    db_.BeginTrans();
    {
        faults::Scope fault(1);
        EXPECT_EQ(NumberOf([&] { Insert("inner"); }), errDiskError);
    }
    db_.Rollback();
    EXPECT_EQ(NumberOf([&] { db_.CommitTrans(); }), errDiskError);
    db_.Rollback();
    EXPECT_EQ(db_.TransactionDepth(), 0);
    EXPECT_EQ(Values(), QStringList{"kept"});
}

// Counting only: reads, a recordset's snapshot and BEGIN are no writes.
TEST_F(DaoFaultTest, CountsWritesAndCommitsOnly)
{
    faults::Scope count;
    Transaction tx(db_);
    Recordset snapshot = db_.OpenRecordset("SELECT v FROM T WHERE k > 0 ORDER BY v");
    EXPECT_EQ(snapshot.Value(0).toString(), "kept");
    Insert("a");
    db_.Execute("UPDATE T SET v = 'b' WHERE v = 'a'");
    tx.Commit();
    EXPECT_EQ(faults::Writes(), 3);
    EXPECT_FALSE(faults::Fired());
}

} // namespace

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An open that defers the switch to WAL (as the window's does until its check
// has passed) writes nothing by reading: a file the program then refuses
// (another layout, a damaged book) stays byte for byte as it was. The switch
// waits for the first write.
TEST(DaoOpen, ReadingLeavesTheFileAsItWasUntilTheFirstWrite)
{
    testing_support::TempDir dir;
    const QString path = dir.file("other.db");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite3_exec(raw, "CREATE TABLE Letters (Id INTEGER PRIMARY KEY, Body TEXT); INSERT INTO Letters (Body) "
                          "VALUES ('dear')", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    const QByteArray before = Bytes(path);
    for (bool exclusive : {false, true}) {
        Database db = Database::Open(path, {exclusive, false, false});
        Recordset rs = db.OpenRecordset("SELECT Body FROM Letters");
        EXPECT_EQ(rs.Value(0).toString(), "dear");
        EXPECT_FALSE(db.HasTable("LNCUST"));
        rs.Close();
        db.Close();
        EXPECT_EQ(Bytes(path), before);
        EXPECT_FALSE(QFile::exists(path + "-wal"));
    }
    // The first write switches it, though another connection of the program
    // reads the file at that moment (the main window keeps several open).
    Database reader = Database::Open(path, {false, false, false});
    Recordset open = reader.OpenRecordset("SELECT Body FROM Letters");
    ASSERT_EQ(open.Value(0).toString(), "dear");
    Database db = Database::Open(path, {false, false, false});
    EXPECT_EQ(db.Execute("INSERT INTO Letters (Body) VALUES ('second')"), 1);
    sqlite3_stmt* mode = nullptr;
    sqlite3_prepare_v2(db.Handle(), "PRAGMA journal_mode", -1, &mode, nullptr);
    ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
    sqlite3_finalize(mode);
}

// Shorter than the engine's header: no data file, and nothing written to it
// (SQLite would take it for an empty database and write a header over it).
TEST(DaoOpen, AFileShorterThanTheHeaderIsNoDatabase)
{
    testing_support::TempDir dir;
    for (int size : {1, 16, 99}) {
        const QString path = dir.write(QString("short%1.mdb").arg(size), QByteArray("SQLite format 3\0xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 110).left(size));
        try {
            Database::Open(path);
            ADD_FAILURE() << size << " bytes opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), errNotADatabase) << size;
        }
        EXPECT_EQ(QFileInfo(path).size(), size);
    }
}

} // namespace
