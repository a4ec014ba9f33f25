// Moves, positions, bookmarks, finds and writes of recordsets.
#include "Fixture.h"

#include "platform/dao/Dialect.h"
#include "platform/dao/FaultInjection.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"

using namespace dao;
using namespace dao_test;

class DaoRecordset : public DaoTest
{
protected:
    void SetUp() override { db = MakeFile(); }
    Recordset ByName() { return db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName;"); }
    Database db;
};

TEST_F(DaoRecordset, MovesAndEnds)
{
    Recordset rs = ByName(); // ADAMS, O'BRIEN, SMITH
    EXPECT_FALSE(rs.BOF());
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), errNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), errNoCurrentRecord);
    rs.MoveNext();
    EXPECT_EQ(rs.Value("AcctNum").toString(), "C300");
    rs.Move(2);
    EXPECT_EQ(rs.Value("AcctNum").toString(), "A100");
    rs.Move(-1);
    EXPECT_EQ(rs.Value("AcctNum").toString(), "B200");
    rs.Move(5);
    EXPECT_TRUE(rs.EOF_());
    EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), errNoCurrentRecord);
    rs.SetAbsolutePosition(1);
    EXPECT_EQ(rs.Value("AcctNum").toString(), "B200");
    EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(3); }), errInvalidArgument);

    Recordset empty = db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'none'");
    EXPECT_TRUE(empty.BOF());
    EXPECT_TRUE(empty.EOF_());
    EXPECT_EQ(empty.RecordCount(), 0);
    EXPECT_EQ(ErrorOf([&] { empty.MoveFirst(); }), errNoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { empty.Edit(); }), errNoCurrentRecord);
}

TEST_F(DaoRecordset, FieldsByPositionAndNameAreTyped)
{
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'B200'");
    EXPECT_EQ(rs.Fields(1).Value(), QVariant(QString("O'BRIEN, PAT")));
    EXPECT_EQ(rs.Fields("currbal").Value().typeId(), QMetaType::Double);
    EXPECT_EQ(rs.Fields("IntBasis").Value(), QVariant(1));
    EXPECT_EQ(rs.Fields("NoteDate").Value(), QVariant(QDate(2004, 6, 30)));
    EXPECT_EQ(rs.Fields("Floating").Value(), QVariant(true));
    EXPECT_EQ(rs.Fields("LNCUST.AcctNum").Value().toString(), "B200");
    EXPECT_EQ(ErrorOf([&] { rs.Fields("Nope"); }), errNoSuchField);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(8); }), errNoSuchField);
    Recordset tran = db.OpenRecordset("Select * FROM LNTRAN ORDER BY PostDate");
    EXPECT_EQ(tran.Value("PostDate"), QVariant(QDateTime(QDate(2003, 2, 1), QTime(10, 0))));
    EXPECT_TRUE(db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = 'A100'").Fields("Comment").IsNull());
}

// A row read whole, or to a fixed width that cuts or pads with nulls.
TEST_F(DaoRecordset, RowOfReadsTheCurrentRow)
{
    Recordset rs = db.OpenRecordset("Select AcctNum, AcctName, NoteDate FROM LNCUST WHERE AcctNum = 'B200'");
    const QVariantList whole{"B200", "O'BRIEN, PAT", QDate(2004, 6, 30)};
    EXPECT_EQ(RowOf(rs), whole);
    EXPECT_EQ(RowOf(rs, 2), (QVariantList{"B200", "O'BRIEN, PAT"}));
    const QVariantList padded = RowOf(rs, 5);
    ASSERT_EQ(padded.size(), 5);
    EXPECT_EQ(padded.mid(0, 3), whole);
    EXPECT_TRUE(padded[3].isNull() && padded[4].isNull());
    // A row being edited reads with its pending values.
    rs.Edit();
    rs.Fields(1) = QStringLiteral("O'BRIEN, PATRICK");
    EXPECT_EQ(RowOf(rs, 2), (QVariantList{"B200", "O'BRIEN, PATRICK"}));
    rs.CancelUpdate();
    // A write elsewhere shows on the next read of the row.
    db.Execute("UPDATE LNCUST SET NoteDate = ? WHERE AcctNum = 'B200'", {QDate(2005, 1, 31)});
    EXPECT_EQ(RowOf(rs).value(2), QVariant(QDate(2005, 1, 31)));
    rs.MoveNext();
    EXPECT_EQ(ErrorOf([&] { RowOf(rs); }), errNoCurrentRecord);
}

// Rows read once read as a recordset reads them: the dialect's terms, each
// table column by its type, the rowid as it is.
TEST_F(DaoRecordset, ReadRowsReadsAsARecordsetDoes)
{
    const QString sql = "SELECT *, rowid FROM LNCUST WHERE AcctNum = ? ORDER BY AcctName";
    const std::vector<QVariantList> rows = db.ReadRows(sql, {"b200"});
    ASSERT_EQ(rows.size(), 1u);
    Recordset rs = db.OpenRecordset(sql, {"b200"});
    EXPECT_EQ(rows[0], RowOf(rs));
    EXPECT_EQ(rows[0].value(5), QVariant(QDate(2004, 6, 30)));
    EXPECT_EQ(rows[0].back().toLongLong(), db.OpenRecordset("SELECT rowid FROM LNCUST WHERE AcctNum = 'B200'")
                                                 .Value(0)
                                                 .toLongLong());

    const std::vector<QVariantList> all =
        db.ReadRows("SELECT AcctNum, Floating, Comment FROM LNCUST ORDER BY AcctName");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (QVariantList{"C300", false, QVariant()}));
    EXPECT_EQ(all[1], (QVariantList{"B200", true, "owes"}));
    EXPECT_TRUE(db.ReadRows("SELECT * FROM LNCUST WHERE AcctNum = 'none'").empty());
    EXPECT_NE(ErrorOf([&] { db.ReadRows("SELECT Nope FROM LNCUST"); }), 0);
}

// "*, rowid" reads the table's own rows with each row's id after its
// columns, as the record writers read an account's rows to write them back.
TEST_F(DaoRecordset, RowsWithTheirIdsAreTheTablesOwnRows)
{
    db.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)", {"D400", "DOE, JO"});
    const qint64 added = db.LastInsertId();
    Recordset ids = db.OpenRecordset("SELECT rowid FROM LNCUST WHERE AcctNum = 'D400'");
    EXPECT_EQ(ids.Value(0).toLongLong(), added);

    Recordset rs = db.OpenRecordset("SELECT *, rowid FROM LNCUST WHERE AcctNum = ? ORDER BY AcctName", {"D400"});
    const int columns = db.OpenRecordset("LNCUST").FieldCount();
    ASSERT_EQ(rs.FieldCount(), columns + 1);
    EXPECT_EQ(rs.Value(0).toString(), "D400");
    EXPECT_EQ(rs.Value(columns).toLongLong(), added);
    EXPECT_EQ(rs.Value("rowid").toLongLong(), added);
    // The rows are the table's, not a copy: a write shows on the next read.
    EXPECT_TRUE(rs.Updatable());
    db.Execute("UPDATE LNCUST SET AcctName = 'DOE, JOAN' WHERE rowid = ?", {added});
    rs.Requery();
    EXPECT_EQ(rs.Value(1).toString(), "DOE, JOAN");
}

TEST_F(DaoRecordset, AddKeepsTheCurrentRowAndAppendsTheNewOne)
{
    Recordset rs = ByName();
    rs.MoveNext(); // O'BRIEN
    rs.AddNew();
    rs.Fields(0) = "D400";
    rs.Fields("AcctName") = "BAKER, BO";
    EXPECT_EQ(rs.Fields(0).Value().toString(), "D400");
    EXPECT_EQ(rs.Fields("CurrBal").Value(), QVariant(0.0)); // the column's default
    rs.Update();
    EXPECT_EQ(rs.GetEditMode(), EditMode::None);
    EXPECT_EQ(rs.Value("AcctNum").toString(), "B200");
    EXPECT_EQ(rs.RecordCount(), 4);
    rs.SetBookmark(rs.LastModified());
    EXPECT_EQ(rs.Value("AcctNum").toString(), "D400");
    EXPECT_EQ(rs.AbsolutePosition(), 3);
    EXPECT_EQ(Column(db, "NameSort", "AcctName").first(), "ADAMS, ANN");
    EXPECT_EQ(Column(db, "NameSort", "AcctName")[1], "BAKER, BO");
}

TEST_F(DaoRecordset, NewRowTakesTodayFromTheProgramClock)
{
    rt::ClockOverride clock(QDate(2026, 2, 28));
    Recordset notes = db.OpenRecordset("Notes");
    notes.AddNew();
    EXPECT_EQ(notes.Value("Date"), QVariant(QDate(2026, 2, 28)));
    notes.Fields("AcctNum") = "B200";
    notes.Update();
    EXPECT_EQ(Column(db, "Select * FROM Notes WHERE AcctNum = 'B200'", "Date"), QStringList({"2026-02-28"}));
}

TEST_F(DaoRecordset, EditUpdateAndCancel)
{
    Recordset rs = ByName();
    rs.Edit();
    rs.Fields("Officer") = "Lee";
    EXPECT_EQ(rs.Value("Officer").toString(), "Lee");
    rs.CancelUpdate();
    EXPECT_EQ(rs.Value("Officer").toString(), "Smith");
    rs.Edit();
    rs.Fields("Officer") = "Lee";
    rs.MoveNext(); // a move drops the pending edit
    rs.MovePrevious();
    EXPECT_EQ(rs.Value("Officer").toString(), "Smith");
    rs.Edit();
    rs.Fields("Officer") = "Lee";
    rs.Update();
    EXPECT_EQ(rs.Value("Officer").toString(), "Lee");
    EXPECT_EQ(rs.AbsolutePosition(), 0);
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), errUpdateWithoutEdit);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(0) = "X"; }), errUpdateWithoutEdit);
    EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctNum = 'C300'", "Officer"), QStringList({"Lee"}));
}

// An edit writes only the columns whose value changes: a column rewritten
// with its own value would rewrite every index and fire every trigger over it.
TEST_F(DaoRecordset, AnEditWritesOnlyTheColumnsThatChange)
{
    db.ExecuteScript("CREATE TRIGGER NameWritten AFTER UPDATE OF AcctName, CurrBal, NoteDate, Floating ON LNCUST "
                     "BEGIN INSERT INTO Notes VALUES (NEW.AcctNum, '2020-01-01', 'rewritten'); END;");
    Recordset rs = ByName();
    ASSERT_EQ(rs.Value("AcctNum").toString(), "C300");
    rs.Edit();
    for (int i = 0; i < rs.FieldCount(); ++i)
        rs.Fields(i) = rs.Value(i); // each column set to what it holds
    rs.Fields("CurrBal") = 0;       // the same amount given as a whole number
    rs.Fields("Officer") = "Lee";
    rs.Update();
    EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctNum = 'C300'", "Officer"), QStringList({"Lee"}));
    EXPECT_TRUE(Column(db, "Select * FROM Notes WHERE Memo = 'rewritten'", "AcctNum").isEmpty());

    // A change of one of them is written, and only that row.
    rs.Edit();
    rs.Fields("CurrBal") = 12.5;
    rs.Update();
    EXPECT_EQ(Column(db, "Select * FROM Notes WHERE Memo = 'rewritten'", "AcctNum"), QStringList({"C300"}));
    EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctNum = 'C300'", "CurrBal"), QStringList({"12.5"}));

    // Nothing changed: nothing is written at all.
    {
        dao::faults::Scope count;
        rs.Edit();
        rs.Fields("Officer") = "Lee";
        rs.Update();
        EXPECT_EQ(dao::faults::Writes(), 0);
    }
    // A row deleted by another statement still fails the edit, changed or not.
    rs.Edit();
    db.Execute("DELETE FROM LNCUST WHERE AcctNum = 'C300'");
    rs.Fields("Officer") = "Lee";
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), errRecordDeleted);
}

// Writing rows keeps what is known of the tables; a change of the schema
// through the same database is seen by the next recordset.
TEST_F(DaoRecordset, ASchemaChangeIsSeenByTheNextRecordset)
{
    EXPECT_EQ(ByName().FieldCount(), 8);
    db.Execute("UPDATE LNCUST SET Officer = 'Lee' WHERE AcctNum = 'A100'");
    EXPECT_EQ(db.OpenRecordset("NameSort").RecordCount(), 3);
    db.Execute("ALTER TABLE LNCUST ADD COLUMN Extra TEXT");
    EXPECT_EQ(ByName().FieldCount(), 9);
    // A change taken back with its transaction is gone for the next one too.
    db.BeginTrans();
    db.Execute("ALTER TABLE LNCUST ADD COLUMN Other TEXT");
    EXPECT_EQ(ByName().FieldCount(), 10);
    db.Rollback();
    EXPECT_EQ(ByName().FieldCount(), 9);
    db.Execute("DROP VIEW NameSort");
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("NameSort"); }), errNoSuchObject);
    db.ExecuteScript("CREATE VIEW NameSort AS SELECT AcctNum FROM LNCUST;");
    EXPECT_EQ(db.OpenRecordset("NameSort").FieldCount(), 1);
}

// The file's tables and indexes are read once for a connection, at its first
// list: a table another connection makes later is still found, and an index
// made through this one orders the next list's equal values.
TEST_F(DaoRecordset, TablesAndIndexesMadeAfterTheFirstListAreSeen)
{
    db.Execute("UPDATE LNCUST SET AcctName = 'SAME'");
    EXPECT_EQ(Column(db, "Select * FROM LNCUST ORDER BY AcctName;", "AcctNum"), QStringList({"A100", "B200", "C300"}));
    {
        Database other = Database::Open(Path());
        other.ExecuteScript("CREATE TABLE Later (N INTEGER NOT NULL); INSERT INTO Later VALUES (7);");
    }
    EXPECT_TRUE(db.HasTable("later"));
    EXPECT_EQ(Column(db, "SELECT * FROM Later", "N"), QStringList{"7"});
    db.ExecuteScript("CREATE INDEX LNCUST_NameBal ON LNCUST (AcctName, CurrBal);");
    EXPECT_EQ(Column(db, "Select * FROM LNCUST ORDER BY AcctName;", "AcctNum"), QStringList({"C300", "B200", "A100"}));
}

TEST_F(DaoRecordset, DeleteLeavesNoCurrentRowUntilTheNextMove)
{
    Recordset rs = ByName();
    rs.MoveNext();
    const Bookmark deleted = rs.GetBookmark();
    rs.MoveNext();
    const Bookmark smith = rs.GetBookmark();
    rs.MovePrevious();
    rs.Delete();
    EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), errRecordDeleted);
    EXPECT_EQ(ErrorOf([&] { rs.GetBookmark(); }), errRecordDeleted);
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.MoveNext();
    EXPECT_EQ(rs.Value("AcctNum").toString(), "A100");
    EXPECT_EQ(ErrorOf([&] { rs.SetBookmark(deleted); }), errRecordDeleted);
    EXPECT_EQ(rs.Value("AcctNum").toString(), "A100"); // a failed bookmark leaves the row
    rs.MoveFirst();
    rs.SetBookmark(smith);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    // Deleted by another statement: the row is gone when it is read.
    Recordset other = ByName();
    db.Execute("DELETE FROM LNCUST WHERE AcctNum = 'C300'");
    EXPECT_EQ(ErrorOf([&] { other.Value(0); }), errRecordDeleted);
    other.Requery();
    EXPECT_EQ(other.RecordCount(), 1);
    EXPECT_EQ(ErrorOf([&] { other.SetBookmark(QByteArray("junk")); }), errNotValidBookmark);
    // Deleting the last row: the next move reaches the end without an error.
    other.MoveLast();
    other.Delete();
    EXPECT_FALSE(other.EOF_());
    other.MoveNext();
    EXPECT_TRUE(other.EOF_());
    EXPECT_TRUE(other.BOF());
}

TEST_F(DaoRecordset, FindsMoveToMatchesInRecordsetOrder)
{
    db.Execute("INSERT INTO LNCUST (AcctNum, AcctName, Officer) VALUES ('E500', 'O''BRIEN, SEAN', 'Kim')");
    Recordset rs = ByName(); // ADAMS, O'BRIEN PAT, O'BRIEN SEAN, SMITH
    EXPECT_TRUE(rs.FindFirst("[AcctName] Like '*O''BRIEN*'"));
    EXPECT_EQ(rs.Value(0).toString(), "B200");
    EXPECT_TRUE(rs.FindNext("[AcctName] Like " + QuoteLike(u"O'BRIEN", u"*", u"*")));
    EXPECT_EQ(rs.Value(0).toString(), "E500");
    EXPECT_FALSE(rs.FindNext("[AcctName] Like '*O''BRIEN*'"));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Value(0).toString(), "E500"); // no match leaves the row
    EXPECT_TRUE(rs.FindPrevious("[Officer] = 'JONES'"));
    EXPECT_EQ(rs.Value(0).toString(), "B200");
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_TRUE(rs.FindLast("[Officer] = 'jones'"));
    EXPECT_EQ(rs.Value(0).toString(), "A100");
    EXPECT_TRUE(rs.FindFirst("[CurrBal] > 200 AND [Floating] = True"));
    EXPECT_EQ(rs.Value(0).toString(), "B200");
    EXPECT_FALSE(rs.FindFirst("[AcctName] = " + Quote(u"X' OR 'a'='a")));
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst("[AcctName] = 'unclosed"); }), errSyntax);
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst("DateValue([AcctName]) = #1/1/2003#"); }), errTypeMismatch);
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst("[NoSuchColumn] = 1"); }), errUnknownName);
}

// A name that starts with a typed prefix: the characters that are wildcards
// in the engine's own patterns (% _) or in the query dialect's (* ? #) are
// taken as typed, letters without regard to case, and a name only just past
// the prefix's range is not found. The same over a case-blind column, whose
// index answers the prefix, and over a column without one.
TEST_F(DaoRecordset, StartsWithTakesThePrefixLiterally)
{
    db.ExecuteScript("CREATE TABLE Names (Name TEXT(30) COLLATE NOCASE NOT NULL); "
                     "CREATE INDEX Names_Name ON Names (Name)");
    int n = 0;
    for (const char* name : {"A%B", "AXB", "A_C", "ABC", "a_d", "%X", "_Y", "Y", "A*Z", "AQZ", "A`E", "A@F", "Ab"}) {
        db.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)", {QString("P%1").arg(++n), QString(name)});
        db.Execute("INSERT INTO Names (Name) VALUES (?)", {QString(name)});
    }
    const auto found = [](Recordset& rs, const QString& column, const QString& prefix) {
        const QString criteria = "[" + column + "] Like ?";
        const QVariantList pattern = {LikePattern(prefix, {}, u"*")};
        QStringList names;
        for (bool more = rs.FindFirst(criteria, pattern); more; more = rs.FindNext(criteria, pattern))
            names << rs.Fields(column).Value().toString();
        names.sort(Qt::CaseInsensitive);
        return names;
    };
    const struct {
        const char* prefix;
        QStringList names;
    } cases[] = {
        {"A%", {"A%B"}},
        {"A_", {"A_C", "a_d"}},
        {"%", {"%X"}},
        {"_", {"_Y"}},
        {"A*", {"A*Z"}},
        {"AB", {"Ab", "ABC"}},
        {"a`", {"A`E"}},
        {"Q", {}},
    };
    Recordset accounts = ByName();
    Recordset names = db.OpenRecordset("Select * FROM Names ORDER BY Name");
    for (const auto& c : cases) {
        EXPECT_EQ(found(accounts, "AcctName", c.prefix), c.names) << c.prefix;
        EXPECT_EQ(found(names, "Name", c.prefix), c.names) << c.prefix << " over the case-blind column";
    }
}

TEST_F(DaoRecordset, AccountNumbersMatchTrimmedAndWithoutCase)
{
    Recordset tran = db.OpenRecordset("Select * FROM LNTRAN WHERE AcctNum = 'A100' ORDER BY PostDate");
    EXPECT_EQ(tran.RecordCount(), 3);
    tran = db.OpenRecordset("Select * FROM LNTRAN WHERE AcctNum = ? ORDER BY PostDate", {" b200 "});
    EXPECT_EQ(tran.RecordCount(), 1);
    Recordset all = db.OpenRecordset("Select * FROM LNTRAN ORDER BY PostDate");
    EXPECT_TRUE(all.FindFirst("[AcctNum] = " + Quote(u"B200")));
    EXPECT_EQ(all.AbsolutePosition(), 3);
    EXPECT_TRUE(all.FindFirst("'a100' = AcctNum"));
    EXPECT_EQ(all.AbsolutePosition(), 0);
    EXPECT_TRUE(all.FindNext("LNTRAN.AcctNum <> 'A100'"));
    EXPECT_EQ(all.AbsolutePosition(), 3);
}

TEST_F(DaoRecordset, RequeryRunsTheQueryAgain)
{
    Recordset rs = db.OpenRecordset("Select * FROM LNCUST WHERE CurrBal > 100 ORDER BY AcctNum");
    EXPECT_EQ(rs.RecordCount(), 2);
    db.Execute("UPDATE LNCUST SET CurrBal = 500 WHERE AcctNum = 'C300'");
    rs.MoveLast();
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.AbsolutePosition(), 0);
}

// A recordset follows another program's commits once the program has waited
// for the user (its reads end then): a row changed there reads anew when it is
// reached again, the same row included; a row added there is in the
// recordset; the current row removed there is left deleted. A recordset
// being edited is left alone.
TEST_F(DaoRecordset, ARecordsetFollowsAnotherProgramsCommitsBetweenTheUsersActions)
{
    Recordset rs = ByName(); // ADAMS, O'BRIEN, SMITH
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs.Value("CurrBal").toDouble(), 1000.5);
    rs.SetAbsolutePosition(0);
    EXPECT_EQ(rs.Value("CurrBal").toDouble(), 0.0);
    Database other = Database::Open(Path());
    const auto otherWrites = [&](const QString& sql) {
        other.Execute(sql);
        testing_support::WaitForTheUser();
    };
    otherWrites("UPDATE LNCUST SET CurrBal = 2000 WHERE AcctNum = 'A100'");
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs.Value("CurrBal").toDouble(), 2000.0);
    EXPECT_EQ(rs.Value("AcctName").toString(), "SMITH, JOHN");

    otherWrites("UPDATE LNCUST SET CurrBal = 3000, AcctName = 'SMITH, JANE' WHERE AcctNum = 'A100'");
    rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs.Value("CurrBal").toDouble(), 3000.0);
    EXPECT_EQ(rs.Value("AcctName").toString(), "SMITH, JANE");

    otherWrites("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('D400', 'DAVIS, DAN')");
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.Value("AcctNum").toString(), "A100");
    EXPECT_EQ(Column(db, "Select * FROM LNCUST ORDER BY AcctName;", "AcctNum"),
              QStringList({"C300", "D400", "B200", "A100"}));

    // The current row removed there is left deleted, as one deleted here:
    // nothing moves the recordset onto a row the user did not choose.
    otherWrites("DELETE FROM LNCUST WHERE AcctNum = 'A100'");
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(ErrorOf([&] { rs.Value(0); }), errRecordDeleted);
    rs.MovePrevious();
    EXPECT_EQ(rs.Value("AcctNum").toString(), "B200");

    rs.Edit();
    rs.Fields("AcctName") = "O'BRIEN, PATRICK";
    otherWrites("DELETE FROM LNCUST WHERE AcctNum = 'C300'");
    EXPECT_EQ(rs.GetEditMode(), EditMode::Edit);
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.Update();
    EXPECT_EQ(Column(db, "Select * FROM LNCUST ORDER BY AcctName;", "AcctName"),
              QStringList({"DAVIS, DAN", "O'BRIEN, PATRICK"}));
}

// Every row read before another program's commit is read again after it,
// not only the first one reached: a row kept from before would show the
// figures the other program replaced.
TEST_F(DaoRecordset, NoRowReadBeforeAnotherProgramsCommitIsShownFromBeforeIt)
{
    Recordset rs = ByName(); // ADAMS, O'BRIEN, SMITH
    for (long i = 0; i < 3; ++i) {
        rs.SetAbsolutePosition(i);
        rs.Value("CurrBal");
    }
    Database other = Database::Open(Path());
    other.Execute("UPDATE LNCUST SET CurrBal = CurrBal + 100");
    testing_support::WaitForTheUser();
    QStringList shown;
    for (long i : {1, 2, 0}) {
        rs.SetAbsolutePosition(i);
        shown << rs.Value("AcctNum").toString() + u'=' + QString::number(rs.Value("CurrBal").toDouble());
    }
    EXPECT_EQ(shown, QStringList({"B200=350", "A100=1100.5", "C300=100"}));
}

// Rows a recordset keeps (read by key: a grid's rows, a row gone back to)
// are the file's rows only until the file changes: a write of this program,
// or another program's commit found when a kept row is reached again, or
// between the user's actions, when the row is read again where it stands.
struct KeptRowsCase
{
    const char* name;
    bool anotherProgram; // else this program writes, through another recordset
    bool waitForTheUser; // the event loop turns between the write and the read
    bool stayOnTheRow;   // the row read again is the current one, not moved onto
};

class DaoKeptRows : public DaoRecordset, public testing::WithParamInterface<KeptRowsCase>
{
};

TEST_P(DaoKeptRows, AreDroppedWhenTheFileChanged)
{
    const KeptRowsCase& c = GetParam();
    Recordset rs = ByName(); // ADAMS, O'BRIEN, SMITH: rows 2 and 1 are read by key and kept
    for (long i : {2L, 1L, c.stayOnTheRow ? 2L : 1L}) {
        rs.SetAbsolutePosition(i);
        rs.Value("CurrBal");
    }
    Database other = c.anotherProgram ? Database::Open(Path()) : db;
    other.Execute("UPDATE LNCUST SET CurrBal = CurrBal + 100");
    if (c.waitForTheUser)
        testing_support::WaitForTheUser();
    else
        db.EndReads(); // as a run does at its start: it reads the file as it stands
    if (!c.stayOnTheRow)
        rs.SetAbsolutePosition(2);
    EXPECT_EQ(rs.Value("CurrBal").toDouble(), 1100.5);
    EXPECT_EQ(rs.PeekValue(1, rs.FieldIndex("CurrBal")).toDouble(), 350.0);
}

INSTANTIATE_TEST_SUITE_P(
    DaoRecordset, DaoKeptRows,
    testing::Values(KeptRowsCase{"AnotherProgramThenARowReachedInTheSameAction", true, false, false},
                    KeptRowsCase{"AnotherProgramThenTheSameRowAfterTheUsersWait", true, true, true},
                    KeptRowsCase{"AnotherProgramThenARowReachedAfterTheUsersWait", true, true, false},
                    KeptRowsCase{"ThisProgramThenTheSameRow", false, false, true},
                    KeptRowsCase{"ThisProgramThenARowReached", false, false, false}),
    [](const testing::TestParamInfo<KeptRowsCase>& info) { return std::string(info.param.name); });

TEST_F(DaoRecordset, StoredQueriesAreUpdatableOtherQueriesAreSnapshots)
{
    Recordset byName = db.OpenRecordset("NameSort");
    EXPECT_TRUE(byName.Updatable());
    EXPECT_EQ(byName.Value("AcctName").toString(), "ADAMS, ANN");
    byName.Edit();
    byName.Fields("Officer") = "Ng";
    byName.Update();
    EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctNum = 'C300'", "Officer"), QStringList({"Ng"}));

    Recordset joined = db.OpenRecordset(
        "Select LNCUST.AcctNum, LNCUST.AcctName, Sum(LNTRAN.PrinPymt) AS Paid FROM LNCUST INNER JOIN LNTRAN "
        "ON LNCUST.AcctNum = LNTRAN.AcctNum GROUP BY LNCUST.AcctNum, LNCUST.AcctName ORDER BY LNCUST.AcctNum");
    EXPECT_FALSE(joined.Updatable());
    ASSERT_EQ(joined.RecordCount(), 2);
    EXPECT_EQ(joined.Value("Paid").toDouble(), 330);
    EXPECT_EQ(joined.Value("AcctName").toString(), "SMITH, JOHN");
    EXPECT_TRUE(joined.FindFirst("[Paid] < 100"));
    EXPECT_EQ(joined.Value("AcctNum").toString(), "B200");
    EXPECT_EQ(ErrorOf([&] { joined.Edit(); }), errReadOnly);
    // Columns of the same name from two tables keep apart.
    Recordset both = db.OpenRecordset("Select LNCUST.AcctNum, LNTRAN.AcctNum, LNTRAN.PrinPymt FROM LNCUST, LNTRAN "
                                      "WHERE LNCUST.AcctNum = LNTRAN.AcctNum AND LNTRAN.PrinPymt = 110");
    ASSERT_EQ(both.RecordCount(), 1);
    EXPECT_EQ(both.Value(0).toString(), "A100");
    EXPECT_EQ(both.Value("LNTRAN.AcctNum").toString(), "A100         ");
    EXPECT_EQ(ErrorOf([&] { joined.Delete(); }), errReadOnly);
}

TEST_F(DaoRecordset, RowsAreFetchedOnDemand)
{
    db.BeginTrans();
    for (int i = 0; i < 3000; ++i)
        db.Execute("INSERT INTO LNTRAN (TranDate, PrinPymt, AcctNum) VALUES ('2005-01-01', ?, 'Q1')", {i});
    db.CommitTrans();
    Recordset rs = db.OpenRecordset("Select * FROM LNTRAN WHERE AcctNum = 'Q1' ORDER BY PrinPymt DESC");
    ASSERT_EQ(rs.RecordCount(), 3000);
    double expected = 2999;
    while (!rs.EOF_()) {
        ASSERT_EQ(rs.Value("PrinPymt").toDouble(), expected--);
        rs.MoveNext();
    }
    // Going back and jumping read rows by key.
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_EQ(rs.Value("PrinPymt").toDouble(), 1);
    rs.SetAbsolutePosition(1500);
    EXPECT_EQ(rs.Value("PrinPymt").toDouble(), 1499);
    EXPECT_EQ(rs.PeekValue(10, 1).toDouble(), 2989);
    EXPECT_EQ(rs.AbsolutePosition(), 1500);
    // Every row peeked from the first, wherever the last read in order stopped.
    for (long i = 0; i < 3000; ++i)
        ASSERT_EQ(rs.PeekValue(i, 1).toDouble(), 2999 - i) << i;
    EXPECT_EQ(rs.Value("PrinPymt").toDouble(), 1499);
}

TEST_F(DaoRecordset, QualifiedNamesPickTheirTablesColumnAndABareAmbiguousNameFails)
{
    Recordset join = db.OpenRecordset(
        "Select B.AcctNum, A.AcctNum, AcctName, PrinPymt FROM LNCUST AS A INNER JOIN LNTRAN AS B "
        "ON A.AcctNum = B.AcctNum WHERE PrinPymt = 110");
    ASSERT_EQ(join.RecordCount(), 1);
    struct Case { const char* name; QVariant value; long error; };
    const Case cases[] = {
        {"A.AcctNum", "A100", 0},
        {"B.AcctNum", "A100         ", 0},
        {"[A].[AcctNum]", QVariant(), errNoSuchField}, // brackets are no part of a field's name
        {"LNCUST.AcctNum", "A100", 0},
        {"lntran.acctnum", "A100         ", 0},
        {"AcctNum", QVariant(), errNoSuchField},
        {"C.AcctNum", QVariant(), errNoSuchField},
        {"AcctName", "SMITH, JOHN", 0},
        {"A.AcctName", "SMITH, JOHN", 0},
        {"B.AcctName", QVariant(), errNoSuchField},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorOf([&] { join.Fields(c.name); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(join.Value(c.name), c.value);
        }
    }
    // A one-table recordset knows its columns by table and by alias.
    Recordset one = db.OpenRecordset("Select * FROM LNCUST AS C WHERE AcctNum = 'B200'");
    EXPECT_EQ(one.Value("C.AcctNum").toString(), "B200");
    EXPECT_EQ(one.Value("LNCUST.AcctNum").toString(), "B200");
    EXPECT_EQ(ErrorOf([&] { one.Fields("LNTRAN.AcctNum"); }), errNoSuchField);
}

TEST_F(DaoRecordset, FindsAndRecordSourcesTakeBoundValuesAndTheOrderComesFromAFixedSet)
{
    Recordset rs = ByName();
    // A typed text with quotes and wildcards is a value, never query text.
    const QString typed = "O'BRIEN, PAT";
    EXPECT_TRUE(rs.FindFirst("AcctName = ?", {typed}));
    EXPECT_EQ(rs.Value("AcctNum").toString(), "B200");
    EXPECT_FALSE(rs.FindNext("AcctName = ? OR AcctNum = ?", {"x' OR 'a' = 'a", "nope"}));
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(rs.Value("AcctNum").toString(), "B200");
    EXPECT_TRUE(rs.FindLast("Officer = ?", {"JONES"}));
    EXPECT_EQ(rs.Value("AcctNum").toString(), "A100");
    EXPECT_TRUE(rs.FindPrevious("AcctNum = ?", {" b200 "}));
    EXPECT_EQ(rs.Value("AcctName").toString(), typed);
    EXPECT_EQ(ErrorOf([&] { rs.FindFirst("AcctName = ? AND AcctNum = ?", {typed}); }), errTooFewParameters);

    Recordset bound = db.OpenRecordset("Select * FROM LNCUST WHERE Officer = ? " + OrderBy("acctname", {"AcctNum", "AcctName"}),
                                       {"jones"});
    EXPECT_EQ(bound.RecordCount(), 2);
    EXPECT_EQ(bound.Value("AcctNum").toString(), "B200");
    EXPECT_EQ(OrderBy("acctnum", {"AcctNum", "AcctName"}), "ORDER BY [AcctNum]");
    EXPECT_EQ(ErrorOf([&] { OrderBy("AcctName; DROP TABLE LNCUST", {"AcctNum", "AcctName"}); }), errUnknownName);
}
