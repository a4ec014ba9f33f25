// Opening, the schema lists, statements and transactions.
#include "Fixture.h"

#include "platform/dao/Recordset.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

using namespace dao;
using namespace dao_test;

namespace {

QString Pragma(Database& db, const char* name)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.Handle(), (QByteArray("PRAGMA ") + name).constData(), -1, &s, nullptr);
    QString value;
    if (sqlite3_step(s) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return value;
}

} // namespace

TEST_F(DaoTest, OpenRefusesWhatIsNotADataFile)
{
    MakeFile().Close();
    dir_.write("empty.mdb", QByteArray());
    dir_.write("text.mdb", QByteArray("These are not the pages of a database, only words.").repeated(100));
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path("missing.mdb")); }), errFileNotFound);
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path("empty.mdb")); }), errNotADatabase);
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path("text.mdb")); }), errNotADatabase);
    EXPECT_EQ(ErrorOf([&] { Database::Create(Path()); }), errDatabaseExists);
    try {
        Database::Open(Path("missing.mdb"));
    } catch (const Error& e) {
        EXPECT_TRUE(e.Description().contains("missing.mdb"));
    }
}

TEST_F(DaoTest, OpenReportsADamagedSchema)
{
    MakeFile().Close();
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The first page holds the schema; garble its b-tree header.
    f.seek(100);
    f.write(QByteArray(200, '\xA5'));
    f.close();
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path()).OpenRecordset("LNCUST"); }), errDamaged);
}

TEST_F(DaoTest, EachOpenFailureHasItsOwnNumberAndOnlyADamagedFileIsRepairable)
{
    MakeFile().Close();
    QFile::copy(Path(), Path("damaged.mdb"));
    {
        QFile f(Path("damaged.mdb"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(100);
        f.write(QByteArray(200, '\xA5'));
    }
    dir_.write("text.mdb", QByteArray("These are not the pages of a database, only words.").repeated(100));
    QDir(dir_.path()).mkdir("folder.mdb");
    Database holder = Database::Open(Path(), OpenOptions{true, false});
    struct Case { const char* file; long error; const char* text; };
    const Case cases[] = {
        {"missing.mdb", errFileNotFound, "Could not find file"},
        {"folder.mdb", errCannotOpen, "cannot open the file"},
        {"text.mdb", errNotADatabase, "Unrecognized database format"},
        {"damaged.mdb", errDamaged, "may be corrupt"},
        {"book.mdb", errFileInUse, "file already in use"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Database::Open(Path(c.file)).OpenRecordset("LNCUST");
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), c.error);
            EXPECT_TRUE(e.Description().contains(c.text)) << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(c.file)) << e.Description().toStdString();
            EXPECT_EQ(e.IsDamaged(), c.error == errDamaged);
        }
    }
}

TEST_F(DaoTest, FilesRunInWalModeWithFullSync)
{
    Database db = MakeFile();
    EXPECT_EQ(Pragma(db, "journal_mode"), "wal");
    EXPECT_EQ(Pragma(db, "synchronous"), "2");
}

TEST_F(DaoTest, ExclusiveOpenKeepsOthersOutAndIsKeptOut)
{
    MakeFile().Close();
    {
        Database holder = Database::Open(Path(), OpenOptions{true, false});
        EXPECT_EQ(ErrorOf([&] { Database::Open(Path()).OpenRecordset("LNCUST"); }), errFileInUse);
    }
    Database shared = Database::Open(Path());
    shared.OpenRecordset("LNCUST");
    Database second = Database::Open(Path());
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path(), OpenOptions{true, false}); }), errFileInUse);
    // Another name of the same file is the same file.
    ASSERT_TRUE(QFile::link(Path(), Path() + ".link"));
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path() + ".link", OpenOptions{true, false}); }), errFileInUse);
    // Held until the last handle over it is closed.
    shared.Close();
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path(), OpenOptions{true, false}); }), errFileInUse);
    second.Close();
    EXPECT_EQ(ErrorOf([&] { Database::Open(Path() + ".link", OpenOptions{true, false}).Close(); }), 0);
}

TEST_F(DaoTest, ReadOnlyFileRefusesWrites)
{
    MakeFile().Close();
    Database db = Database::Open(Path(), OpenOptions{false, true});
    EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM LNCUST"); }), errReadOnly);
    Recordset rs = db.OpenRecordset("LNCUST");
    EXPECT_FALSE(rs.Updatable());
    EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), errReadOnly);
}

TEST_F(DaoTest, ListsTablesQueriesAndColumnsInOrder)
{
    Database db = MakeFile();
    EXPECT_EQ(db.TableNames(), QStringList({"LNCUST", "LNTRAN", "Notes"}));
    EXPECT_EQ(db.QueryNames(), QStringList({"NameSort"}));
    EXPECT_TRUE(db.HasTable("lncust"));
    EXPECT_FALSE(db.HasTable("STATS"));
    const FieldInfos f = db.Fields("LNCUST");
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[0].name, "AcctNum");
    EXPECT_EQ(f[0].type, FieldType::Text);
    EXPECT_EQ(f[0].size, 15);
    EXPECT_TRUE(f[0].required);
    EXPECT_EQ(f[3].type, FieldType::Double);
    EXPECT_EQ(f[4].type, FieldType::Integer);
    EXPECT_EQ(f[5].type, FieldType::DateTime);
    EXPECT_EQ(f[6].type, FieldType::YesNo);
    EXPECT_EQ(f[7].type, FieldType::Memo);
    EXPECT_EQ(db.Fields("NameSort").size(), 8u);
    EXPECT_EQ(ErrorOf([&] { db.Fields("NOSUCH"); }), errNoSuchObject);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("NOSUCH"); }), errNoSuchObject);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("Select * FROM NOSUCH WHERE X = 1"); }), errNoSuchObject);
}

TEST_F(DaoTest, ExecuteBindsValuesAndCountsRows)
{
    Database db = MakeFile();
    EXPECT_EQ(db.Execute("UPDATE LNCUST SET Officer = ? WHERE CurrBal > ?", {"O'Neil", 100}), 2);
    EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE Officer = 'O''Neil' ORDER BY AcctNum", "AcctNum"),
              QStringList({"A100", "B200"}));
    // An assignment to AcctNum is not read as a comparison.
    EXPECT_EQ(db.Execute("UPDATE LNTRAN SET AcctNum = 'Z9' WHERE AcctNum = 'b200'"), 1);
    EXPECT_EQ(Column(db, "Select * FROM LNTRAN WHERE AcctNum = 'z9'", "AcctNum"), QStringList({"Z9"}));
}

// What a writer works out from a table's columns is kept beside this number:
// rows written leave it, a change of the schema moves it, and another book
// (or the same book opened again) never shares it.
// A text run again is known without reading it again, but a text changed
// in place between two runs runs as it now reads, as does a new text built
// where a freed one was.
TEST_F(DaoTest, AStatementTextChangedBetweenRunsRunsAsItNowReads)
{
    Database db = MakeFile();
    QString sql = "UPDATE LNCUST SET Officer = 'First' WHERE AcctNum = 'A100'";
    db.Execute(sql);
    sql.replace("First", "Other");
    db.Execute(sql);
    EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctNum = 'A100'", "Officer"), QStringList({"Other"}));
    for (const char* officer : {"Bates", "Crane", "Dunn"}) {
        db.Execute(QString("UPDATE LNCUST SET Officer = '%1' WHERE AcctNum = 'A100'").arg(officer));
        EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctNum = 'A100'", "Officer"), QStringList({officer}));
    }
    // So does a text over characters it does not own, rewritten in place
    // under the same address.
    char16_t write[] = u"UPDATE LNCUST SET Officer = 'Evans' WHERE AcctNum = 'A100'";
    char16_t read[] = u"Select Officer FROM LNCUST WHERE AcctNum = 'A100'";
    const auto over = [](char16_t* chars, size_t size) {
        return QString::fromRawData(reinterpret_cast<const QChar*>(chars), qsizetype(size - 1));
    };
    const QString writer = over(write, std::size(write)), reader = over(read, std::size(read));
    const size_t name = std::u16string_view(write).find(u"Evans"), written = std::u16string_view(write).rfind(u"A100"),
                 readAt = std::u16string_view(read).find(u"A100");
    for (const char* account : {"B200", "C300", "A100"}) {
        std::copy_n(account, 4, write + name);
        std::copy_n(account, 4, write + written);
        std::copy_n(account, 4, read + readAt);
        db.Execute(writer);
        const auto rows = db.ReadRows(reader);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].toString(), QString(account) + "s") << account;
    }
}

TEST_F(DaoTest, SchemaVersionMovesOnlyWithTheSchema)
{
    Database db = MakeFile();
    const quint64 first = db.SchemaVersion();
    db.Execute("UPDATE LNCUST SET Officer = ? WHERE AcctNum = ?", {"KING", "A100"});
    db.Execute("INSERT INTO Notes (AcctNum, Memo) VALUES (?, ?)", {"A100", "third"});
    db.Execute("DELETE FROM Notes WHERE Memo = ?", {"third"});
    EXPECT_EQ(db.SchemaVersion(), first);
    db.Execute("ALTER TABLE LNCUST ADD COLUMN Branch TEXT(10)");
    const quint64 altered = db.SchemaVersion();
    EXPECT_NE(altered, first);
    EXPECT_EQ(db.Fields("LNCUST").size(), 9u);
    db.ExecuteScript("CREATE INDEX LNCUST_Officer ON LNCUST (Officer)");
    EXPECT_NE(db.SchemaVersion(), altered);

    Database other = MakeFile("other.mdb");
    EXPECT_NE(other.SchemaVersion(), db.SchemaVersion());
    db.Close();
    EXPECT_EQ(ErrorOf([&] { db.SchemaVersion(); }), errObjectClosed);
}

TEST_F(DaoTest, AStatementGivenTheWrongNumberOfValuesFails)
{
    Database db = MakeFile();
    struct Case { const char* sql; QVariantList values; long error; };
    const Case cases[] = {
        {"UPDATE LNCUST SET Officer = ? WHERE AcctNum = ?", {"X"}, errTooFewParameters},
        {"UPDATE LNCUST SET Officer = ? WHERE AcctNum = ?", {}, errTooFewParameters},
        {"UPDATE LNCUST SET Officer = ? WHERE AcctNum = ?", {"X", "A100", "B200"}, errInvalidArgument},
        {"DELETE FROM LNCUST", {"A100"}, errInvalidArgument},
        {"Select * FROM LNCUST WHERE Officer = ? AND AcctNum = ?", {"Jones"}, errTooFewParameters},
        {"Select AcctName, PrinPymt FROM LNCUST, LNTRAN WHERE LNCUST.AcctNum = ?", {}, errTooFewParameters},
        {"Select * FROM LNCUST", {"A100"}, errInvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        if (QString(c.sql).startsWith("Select")) {
            EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(c.sql, c.values); }), c.error);
        } else {
            EXPECT_EQ(ErrorOf([&] { db.Execute(c.sql, c.values); }), c.error);
        }
    }
    try {
        db.Execute("UPDATE LNCUST SET Officer = ? WHERE AcctNum = ?", {"X"});
    } catch (const Error& e) {
        EXPECT_EQ(e.Description(), "Too few parameters. Expected 2.");
    }
    EXPECT_EQ(Column(db, "Select * FROM LNCUST ORDER BY AcctNum", "Officer"), QStringList({"Jones", "jones", "Smith"}));
}

TEST_F(DaoTest, TransactionsNestAndRollBack)
{
    Database db = MakeFile();
    db.BeginTrans();
    db.Execute("DELETE FROM LNTRAN WHERE TranDescr = 'ADVANCE'");
    db.BeginTrans();
    db.Execute("DELETE FROM LNTRAN");
    EXPECT_EQ(db.TransactionDepth(), 2);
    db.Rollback(); // the inner level only
    EXPECT_EQ(db.OpenRecordset("LNTRAN").RecordCount(), 3);
    db.CommitTrans();
    EXPECT_EQ(db.TransactionDepth(), 0);
    EXPECT_EQ(ErrorOf([&] { db.CommitTrans(); }), errNoTransaction);
    {
        Transaction t(db);
        db.Execute("DELETE FROM LNTRAN");
    } // not committed: rolled back
    EXPECT_EQ(db.OpenRecordset("LNTRAN").RecordCount(), 3);
    {
        Transaction t(db);
        db.Execute("DELETE FROM LNTRAN WHERE PrinPymt = 100");
        t.Commit();
    }
    // A second connection sees only what was committed.
    Database other = Database::Open(Path());
    EXPECT_EQ(other.OpenRecordset("LNTRAN").RecordCount(), 2);
}

// A level opened inside another with nothing written between them rolls
// back to the same point as that level; each level still undoes exactly
// what was written inside it, however deep and in whatever order they end.
TEST_F(DaoTest, NestedLevelsUndoExactlyTheirOwnWrites)
{
    Database db = MakeFile();
    auto set = [&](const char* officer) { db.Execute("UPDATE LNCUST SET Officer = ? WHERE AcctNum = 'A100'", {officer}); };
    auto officer = [&] { return Column(db, "Select * FROM LNCUST WHERE AcctNum = 'A100'", "Officer").value(0); };

    db.BeginTrans();
    set("group");
    db.BeginTrans(); // an account's level
    db.BeginTrans(); // its write's level, nothing written since the account's began
    set("inner");
    db.Rollback();
    EXPECT_EQ(officer(), "group");
    set("account");
    db.BeginTrans();
    db.BeginTrans();
    set("deep");
    db.CommitTrans();
    EXPECT_EQ(officer(), "deep");
    db.Rollback(); // the deep write went with the level around it
    EXPECT_EQ(officer(), "account");
    db.BeginTrans();
    set("kept");
    db.CommitTrans();
    db.CommitTrans();
    db.BeginTrans();
    db.BeginTrans();
    db.BeginTrans();
    set("undone");
    db.CommitTrans();
    db.CommitTrans();
    db.Rollback(); // the account's level: every write inside it undone
    EXPECT_EQ(officer(), "kept");
    EXPECT_EQ(db.TransactionDepth(), 1);
    db.CommitTrans();
    EXPECT_EQ(Column(Database::Open(Path()), "Select * FROM LNCUST WHERE AcctNum = 'A100'", "Officer"),
              QStringList({"kept"}));
}

// A table's version stays while nothing can have changed its rows, and moves
// with every way they can change inside a transaction.
TEST_F(DaoTest, TableVersionMovesWhenTheTableMayHaveChanged)
{
    Database db = MakeFile();
    struct Case
    {
        const char* name;
        std::function<void(Database&)> act;
        bool moves;
    };
    const Case cases[] = {
        {"nothing", [](Database&) {}, false},
        {"the table read", [](Database& d) { d.OpenRecordset("LNCUST").MoveLast(); }, false},
        {"another table written", [](Database& d) { d.Execute("UPDATE LNTRAN SET PrinPymt = 1"); }, false},
        {"a savepoint of another table released",
         [](Database& d) {
             d.BeginTrans();
             d.Execute("DELETE FROM LNTRAN WHERE PrinPymt = 100");
             d.CommitTrans();
         },
         false},
        {"a row added through a recordset",
         [](Database& d) {
             Recordset rs = d.OpenRecordset("LNCUST");
             rs.AddNew();
             rs.Fields("AcctNum") = "D400";
             rs.Fields("AcctName") = "DOE";
             rs.Update();
         },
         true},
        {"a row changed by a statement", [](Database& d) { d.Execute("UPDATE LNCUST SET Officer = 'X' WHERE AcctNum = 'A100'"); }, true},
        {"every row deleted at once", [](Database& d) { d.Execute("DELETE FROM LNCUST"); }, true},
        {"a row written through the engine's handle",
         [](Database& d) { sqlite3_exec(d.Handle(), "UPDATE lncust SET Officer = 'Y'", nullptr, nullptr, nullptr); },
         true},
        {"a savepoint of another table rolled back",
         [](Database& d) {
             d.BeginTrans();
             d.Execute("DELETE FROM LNTRAN");
             d.Rollback();
         },
         true},
        {"the schema changed", [](Database& d) { d.ExecuteScript("CREATE INDEX LNCUST_Name ON LNCUST (AcctName)"); }, true},
        {"a row changed while an observer counts rows",
         [](Database& d) {
             int heard = 0;
             d.SetRowObserver([&heard] { ++heard; });
             Recordset rs = d.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'A100'");
             rs.Edit();
             rs.Fields("Officer") = "Z";
             rs.Update();
             d.Execute("UPDATE LNTRAN SET PrinPymt = 2");
             d.SetRowObserver({});
             EXPECT_EQ(heard, 1 + Database::Open(d.Name()).OpenRecordset("LNTRAN").RecordCount());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.BeginTrans();
        const quint64 before = db.TableVersion("LNCUST");
        c.act(db);
        const quint64 after = db.TableVersion("lncust");
        EXPECT_EQ(after != before, c.moves) << before << " " << after;
        db.Rollback();
    }

    // Between transactions others may write: every call gives a new number,
    // and the end of a transaction moves it.
    EXPECT_NE(db.TableVersion("LNCUST"), db.TableVersion("LNCUST"));
    db.BeginTrans();
    const quint64 inFirst = db.TableVersion("LNCUST");
    db.CommitTrans();
    db.BeginTrans();
    EXPECT_NE(db.TableVersion("LNCUST"), inFirst);
    // Another file's numbers are never this one's.
    Database other = MakeFile("other.mdb");
    other.BeginTrans();
    EXPECT_NE(other.TableVersion("LNCUST"), db.TableVersion("LNCUST"));
    other.Rollback();
    db.Rollback();
}

// The data version moves only when another connection has committed: this
// connection's own writes, commits and rollbacks leave it; a commit by another
// connection of this program or by another program moves it, as seen from
// outside a transaction and from the next one.
TEST_F(DaoTest, DataVersionMovesOnlyWithAnotherConnectionsCommit)
{
    Database db = MakeFile();
    const quint64 first = db.DataVersion();
    EXPECT_EQ(db.DataVersion(), first);
    db.Execute("UPDATE LNCUST SET Officer = 'OWN' WHERE AcctNum = 'A100'");
    db.BeginTrans();
    db.Execute("UPDATE LNCUST SET Officer = 'OWN2' WHERE AcctNum = 'A100'");
    EXPECT_EQ(db.DataVersion(), first);
    db.CommitTrans();
    db.BeginTrans();
    db.Execute("DELETE FROM LNTRAN");
    db.Rollback();
    EXPECT_EQ(db.DataVersion(), first);

    {
        Database other = Database::Open(Path());
        other.Execute("UPDATE LNCUST SET Officer = 'OTHER' WHERE AcctNum = 'A100'");
    }
    const quint64 second = db.DataVersion();
    EXPECT_NE(second, first);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Path()).constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "UPDATE LNCUST SET Officer = 'RAW'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    db.BeginTrans();
    EXPECT_NE(db.DataVersion(), second);
    db.Rollback();
}

// The write-ahead log is copied back into the file once a commit leaves it
// with the pages set, so it starts again from its beginning and stays small;
// set to none, it holds every commit. Each commit is heard.
TEST_F(DaoTest, TheLogIsCopiedBackOnceItHoldsThePagesSet)
{
    struct Case
    {
        int pages;
        qint64 lowest, highest; // what the commits add to the log's size, in bytes
    };
    const Case cases[] = {{4, 0, 16 * 1024}, {0, 40 * 4096, std::numeric_limits<qint64>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages);
        Database db = MakeFile(QString("log%1.mdb").arg(c.pages));
        EXPECT_EQ(db.CheckpointPages(), 1000);
        db.SetCheckpointPages(c.pages);
        db.Execute("UPDATE LNCUST SET AcctName = AcctName");
        const qint64 before = QFileInfo(db.Name() + "-wal").size();
        int commits = 0;
        db.SetCommitObserver([&commits] { ++commits; });
        for (int i = 0; i < 40; ++i)
            db.Execute("INSERT INTO LNCUST (AcctNum, AcctName, Comment) VALUES (?, 'LOG', ?)",
                       {QString("L%1").arg(i), QString(3000, QLatin1Char('x'))});
        db.SetCommitObserver({});
        EXPECT_EQ(commits, 40);
        const qint64 log = QFileInfo(db.Name() + "-wal").size() - before;
        EXPECT_GE(log, c.lowest);
        EXPECT_LE(log, c.highest);
    }
}

TEST_F(DaoTest, WritesWhileARecordsetIsReadReachOtherConnections)
{
    Database db = MakeFile();
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctNum");
    rs.MoveNext(); // the recordset reads in order
    db.Execute("UPDATE LNCUST SET Officer = 'X'");
    Database other = Database::Open(Path());
    EXPECT_EQ(Column(other, "LNCUST", "Officer"), QStringList({"X", "X", "X"}));
    EXPECT_EQ(rs.Value("Officer").toString(), "X");
}

TEST_F(DaoTest, ClosedDatabaseFailsCleanly)
{
    Database db = MakeFile();
    Recordset rs = db.OpenRecordset("LNCUST");
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_FALSE(rs.IsOpen());
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), errObjectClosed);
    EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM LNCUST"); }), errObjectClosed);
}

// The full check tells how far it is while it runs: the share never goes
// back, it ends at 100, and it moves with the work done, over tables of
// other shapes alike. A sound file has no
// problems.
TEST_F(DaoTest, IntegrityCheckReportsItsProgressAsTheWorkIsDone)
{
    Database db = MakeFile();
    db.ExecuteScript("CREATE TABLE Big (Id INTEGER PRIMARY KEY, Body TEXT); CREATE INDEX Big_Body ON Big (Body); "
                     "CREATE TABLE Links (Acct TEXT NOT NULL CHECK (Acct <> ''), Amt DOUBLE NOT NULL, Memo TEXT); "
                     "CREATE INDEX Links_Acct ON Links (trim(Acct) COLLATE NOCASE); "
                     "CREATE INDEX Links_AcctAmt ON Links (Acct, Amt); CREATE INDEX Links_Memo ON Links (Memo)");
    {
        Transaction tx(db);
        for (int i = 0; i < 3000; ++i)
            db.Execute("INSERT INTO Big (Body) VALUES (?)", {QString("%1").arg(i) + QString(150, QChar('a' + i % 26))});
        for (int i = 0; i < 6000; ++i)
            db.Execute("INSERT INTO Links (Acct, Amt, Memo) VALUES (?, ?, ?)", {QString("A%1").arg(i % 97), i, "m"});
        tx.Commit();
    }
    // The work done so far: the pages the engine has fetched for the check,
    // a few for every row and index it checks.
    const auto pagesFetched = [&db](bool reset) {
        int hit = 0, miss = 0, highest = 0;
        sqlite3_db_status(db.Handle(), SQLITE_DBSTATUS_CACHE_HIT, &hit, &highest, reset);
        sqlite3_db_status(db.Handle(), SQLITE_DBSTATUS_CACHE_MISS, &miss, &highest, reset);
        return hit + miss;
    };
    pagesFetched(true);
    std::vector<std::pair<int, int>> seen; // percent, pages fetched
    EXPECT_TRUE(db.CheckIntegrity([&](int percent) { seen.push_back({percent, pagesFetched(false)}); }).isEmpty());
    ASSERT_GE(seen.size(), 10u) << "a start, a middle and the end";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back().first, 100);
    const double total = seen.back().second;
    ASSERT_GT(total, 0);
    for (const auto& [percent, pages] : seen)
        EXPECT_NEAR(percent, 100.0 * pages / total, 25.0) << "reported at " << pages << " of " << total << " pages";
}

// A damaged page is found in the engine's own words: a page the check cannot
// read at all stops it, and what the engine says then is its last finding;
// otherwise its lines are. Either way the tree of the page is named.
TEST_F(DaoTest, IntegrityCheckSaysWhatItFoundAndWhere)
{
    struct Case
    {
        const char* tree;
        int at;            // where in the tree's right-most leaf
        QByteArray damage; // written there
        const char* found; // the start of a problem
        QStringList where;
    } cases[] = {
        {"Big", 0, QByteArray(4096, '\0'), "database disk image is malformed", {"the table Big"}},
        {"Big_Body", 0, QByteArray(4096, '\0'), "database disk image is malformed",
         {"the index Big_Body of the table Big"}},
        // The first cells' offsets run off the page: the walk goes on and says so.
        {"Big", 8, QByteArray(8, '\xff'), "On tree page ", {"the table Big"}},
        {"Big_Body", 8, QByteArray(8, '\xff'), "On tree page ", {"the index Big_Body of the table Big"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tree) + ", " + c.found);
        const QString name = QString("%1-%2.mdb").arg(c.tree).arg(c.damage.size());
        qint64 root = 0;
        {
            Database db = MakeFile(name);
            db.ExecuteScript("CREATE TABLE Big (Id INTEGER PRIMARY KEY, Body TEXT); "
                             "CREATE INDEX Big_Body ON Big (Body)");
            Transaction tx(db);
            for (int i = 0; i < 600; ++i)
                db.Execute("INSERT INTO Big (Body) VALUES (?)", {QString("%1 ").arg(i, 4) + QString(60, 'b')});
            tx.Commit();
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db.Handle(), "SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                            "FROM sqlite_schema WHERE name = ?", -1, &s, nullptr);
            sqlite3_bind_text(s, 1, c.tree, -1, SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            root = sqlite3_column_int64(s, 0);
            const int pageSize = sqlite3_column_int(s, 1);
            sqlite3_finalize(s);
            ASSERT_EQ(pageSize, 4096);
        }
        // Closed, the book holds every page itself.
        ASSERT_FALSE(QFileInfo::exists(Path(name) + "-wal"));
        {
            QFile f(Path(name));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.seek((root - 1) * 4096));
            const QByteArray header = f.read(12);
            ASSERT_EQ(header.size(), 12);
            ASSERT_TRUE(header[0] == 0x05 || header[0] == 0x02) << "the root is an interior page";
            const qint64 leaf = (qint64(quint8(header[8])) << 24) | (quint8(header[9]) << 16) |
                                (quint8(header[10]) << 8) | quint8(header[11]);
            ASSERT_TRUE(f.seek((leaf - 1) * 4096 + c.at));
            ASSERT_EQ(f.write(c.damage), c.damage.size());
        }
        Database db = Database::Open(Path(name), OpenOptions{false, true});
        const QStringList problems = db.CheckIntegrity();
        ASSERT_FALSE(problems.isEmpty());
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const QString& p) { return p.startsWith(c.found); }))
            << problems.join('\n').toStdString();
        EXPECT_EQ(db.DamagedObjects(problems), c.where);
    }
}

// A write gate is asked before every way of writing, once per outer
// transaction; a gate that refuses leaves the file as it was.
TEST_F(DaoTest, AWriteGateIsAskedBeforeEveryWriteAndCanRefuseIt)
{
    struct Case {
        const char* name;
        std::function<void(Database&)> write;
    } cases[] = {
        {"action query", [](Database& db) { db.Execute("UPDATE LNCUST SET Officer = 'G'"); }},
        {"script", [](Database& db) { db.ExecuteScript("UPDATE LNCUST SET Officer = 'G'"); }},
        {"transaction of two writes",
         [](Database& db) {
             Transaction tx(db);
             db.Execute("UPDATE LNCUST SET Officer = 'G'");
             db.Execute("UPDATE LNCUST SET Officer = 'G'");
             tx.Commit();
         }},
        {"recordset edit",
         [](Database& db) {
             Recordset rs = db.OpenRecordset("LNCUST");
             rs.Edit();
             rs.Fields("Officer") = QString("G");
             rs.Update();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Database db = MakeFile(QString(c.name).replace(' ', '_') + ".mdb");
        int asked = 0;
        bool refuse = true;
        db.SetWriteGate([&] {
            ++asked;
            if (refuse)
                throw Error::Of(errCancelled);
        });
        EXPECT_EQ(ErrorOf([&] { c.write(db); }), errCancelled);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(Column(db, "LNCUST", "Officer").contains("G"));
        refuse = false;
        c.write(db);
        EXPECT_EQ(asked, 2) << "once for the whole transaction";
        EXPECT_TRUE(Column(db, "LNCUST", "Officer").contains("G"));
    }
}
