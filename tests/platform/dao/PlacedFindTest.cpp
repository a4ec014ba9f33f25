// A find in a large list places its match without reading the list up to it:
// the row, its position and the count must be the ones a read of the whole
// list in order gives, in each order, for names that fold, pad and punctuate
// differently and for keys that repeat.
#include "Fixture.h"

#include "platform/dao/Dialect.h"
#include "platform/dao/Recordset.h"

using namespace dao;
using namespace dao_test;

namespace {

// The account table as the data files declare it: case-blind text columns,
// the name index that also orders the numbers of one name, the number index.
const char* const kAccounts = R"(
CREATE TABLE Accts (
  AcctNum  TEXT(15) COLLATE NOCASE NOT NULL,
  AcctName TEXT(30) COLLATE NOCASE NOT NULL,
  Officer  TEXT(15) COLLATE NOCASE
);
CREATE INDEX Accts_Name ON Accts (AcctName, AcctNum);
CREATE INDEX Accts_Number ON Accts (AcctNum);
CREATE VIEW AcctsByName AS SELECT * FROM Accts ORDER BY Accts.AcctName, Accts.AcctNum;
)";

// Rows of a list in order, read from the first to the last.
struct Listed
{
    QStringList numbers;
    QStringList names;
};

Listed ReadInOrder(Database& db, const QString& source)
{
    Listed out;
    for (Recordset rs = db.OpenRecordset(source); !rs.EOF_(); rs.MoveNext()) {
        out.numbers << rs.Value("AcctNum").toString();
        out.names << rs.Value("AcctName").toString();
    }
    return out;
}

} // namespace

class PlacedFind : public DaoTest
{
protected:
    void SetUp() override
    {
        db = MakeFile("book.mdb", false);
        db.ExecuteScript(kAccounts);
        // Filler names in the middle of the alphabet, enough that the list is
        // read a page at a time and a match can lie far from its first page.
        db.BeginTrans();
        for (int i = 0; i < 1500; ++i)
            db.Execute("INSERT INTO Accts VALUES (?, ?, ?)",
                       {QString("F%1").arg(i, 5, 10, QChar('0')), QString("MID %1").arg((i * 7919) % 1500, 4, 10, QChar('0')),
                        i % 2 ? "east" : "WEST"});
        // Names that sort by case-blind bytes: a blank before a comma before a
        // hyphen before letters; "adams" and "ADAMS" are one key, told apart by
        // the number, itself compared without case.
        const char* const special[][2] = {
            {"a-02", "adams"},      {"A-01", "ADAMS"},     {"a-03", "Adams Ann"}, {"A-04", "Adams, Ann"},
            {"A-05", "Adams-Bell"}, {"A-06", "AdamsBell"}, {"Z-01", "zed"},       {"z-00", "ZED"},
            {"Z-02", "Zed, Z"},     {"Z-03", "zed-z"},     {"M-01", "MID 0750"},  {"m-00", "mid 0750"},
        };
        for (const auto& row : special)
            db.Execute("INSERT INTO Accts VALUES (?, ?, 'north')", {QString(row[0]), QString(row[1])});
        db.CommitTrans();
    }
    Database db;
};

// Each find is the first one on a freshly opened list, as after a book opens.
TEST_F(PlacedFind, TheMatchTheCountAndTheRowsAroundAreThoseOfTheWholeList)
{
    const struct {
        const char* source;
        const char* criteria;
        QVariant value;
        const char* number; // the match
    } cases[] = {
        // Name order: early, in the middle (a repeated name, either spelling), last.
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctName] Like ?", "ADAMS*", "A-01"},
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctName] Like ?", "adams,*", "A-04"},
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctName] Like ?", "Adams-*", "A-05"},
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctName] Like ?", "mid 0750*", "F00750"},
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctNum] = ?", "m-01", "M-01"},
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctName] Like ?", "MID 1499*", "F01321"},
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctName] Like ?", "zed-*", "Z-03"},
        {"Select * FROM Accts ORDER BY AcctName;", "[AcctNum] = ?", " f00750 ", "F00750"},
        // The stored query of the name order.
        {"AcctsByName", "[AcctName] Like ?", "zed*", "z-00"},
        {"AcctsByName", "[AcctName] = ?", "Adams Ann", "a-03"},
        {"AcctsByName", "[Officer] = ?", "North", "A-01"},
        // Number order: the case-blind numbers, early, in the middle, last.
        {"Select * FROM Accts ORDER BY AcctNum;", "[AcctNum] = ?", "a-02", "a-02"},
        {"Select * FROM Accts ORDER BY AcctNum;", "[AcctName] = ?", "mid 0750", "F00750"},
        {"Select * FROM Accts ORDER BY AcctNum;", "[AcctNum] = ?", "f00999", "F00999"},
        {"Select * FROM Accts ORDER BY AcctNum;", "[AcctName] Like ?", "zed-*", "Z-03"},
        // A descending order and a list with a condition of its own.
        {"Select * FROM Accts ORDER BY AcctNum DESC;", "[AcctName] Like ?", "ADAMS*", "A-06"},
        {"Select * FROM Accts WHERE Officer = 'north' ORDER BY AcctName;", "[AcctNum] Like ?", "Z*", "z-00"},
    };
    for (const auto& c : cases) {
        const Listed all = ReadInOrder(db, c.source);
        const QString number = c.number;
        const long at = all.numbers.indexOf(number);
        ASSERT_GE(at, 0) << c.source << " " << c.criteria;
        Recordset rs = db.OpenRecordset(c.source);
        ASSERT_TRUE(rs.FindFirst(c.criteria, {c.value})) << c.source << " " << c.criteria;
        EXPECT_EQ(rs.Value("AcctNum").toString(), number) << c.source << " " << c.criteria;
        EXPECT_EQ(rs.AbsolutePosition(), at) << c.source << " " << c.criteria;
        EXPECT_EQ(rs.RecordCount(), all.numbers.size()) << c.source;
        // The screen around it, as a grid shows it.
        for (long row = std::max(0L, at - 40); row < std::min<long>(all.numbers.size(), at + 40); ++row)
            ASSERT_EQ(rs.PeekValue(row, 0).toString(), all.numbers[row]) << c.source << " row " << row;
        // Moving on from it and back.
        if (at + 1 < all.numbers.size()) {
            rs.MoveNext();
            EXPECT_EQ(rs.Value("AcctNum").toString(), all.numbers[at + 1]) << c.source;
            rs.MovePrevious();
        }
        if (at > 0) {
            rs.MovePrevious();
            EXPECT_EQ(rs.Value("AcctNum").toString(), all.numbers[at - 1]) << c.source;
        }
    }
}

// Finds on from a placed row, both ways, and back to the first and last:
// each row is the next one in the list, where the list puts it.
TEST_F(PlacedFind, FindsOnFromAPlacedRowFollowTheListBothWays)
{
    const QString source = "Select * FROM Accts ORDER BY AcctName;";
    const Listed all = ReadInOrder(db, source);
    QList<long> adams, mid0750;
    for (long i = 0; i < all.names.size(); ++i) {
        if (all.names[i].startsWith("adams", Qt::CaseInsensitive))
            adams << i;
        if (all.names[i].compare("mid 0750", Qt::CaseInsensitive) == 0)
            mid0750 << i;
    }
    ASSERT_EQ(adams.size(), 6);
    ASSERT_EQ(mid0750.size(), 3); // the filler's and the two spellings

    Recordset rs = db.OpenRecordset(source);
    const QString name = "[AcctName] Like ?";
    const QVariantList mid = {"MID 0750"};
    ASSERT_TRUE(rs.FindLast(name, mid));
    EXPECT_EQ(rs.AbsolutePosition(), mid0750.last());
    ASSERT_TRUE(rs.FindPrevious(name, mid));
    EXPECT_EQ(rs.AbsolutePosition(), mid0750[1]);
    ASSERT_TRUE(rs.FindPrevious(name, mid));
    EXPECT_EQ(rs.AbsolutePosition(), mid0750[0]);
    EXPECT_FALSE(rs.FindPrevious(name, mid));
    EXPECT_EQ(rs.AbsolutePosition(), mid0750[0]); // no match leaves the row
    ASSERT_TRUE(rs.FindNext(name, mid));
    EXPECT_EQ(rs.AbsolutePosition(), mid0750[1]);

    const QVariantList a = {"ADAMS*"};
    ASSERT_TRUE(rs.FindFirst(name, a));
    for (long expected : adams) {
        EXPECT_EQ(rs.AbsolutePosition(), expected);
        EXPECT_EQ(rs.Value("AcctNum").toString(), all.numbers[expected]);
        if (expected != adams.last()) {
            ASSERT_TRUE(rs.FindNext(name, a));
        }
    }
    EXPECT_FALSE(rs.FindNext(name, a));
    EXPECT_EQ(rs.AbsolutePosition(), adams.last());

    // A bookmark of a placed row, taken and set again after the whole list
    // has been read, names the same row.
    ASSERT_TRUE(rs.FindFirst(name, {"zed,*"}));
    const Bookmark mark = rs.GetBookmark();
    const long placed = rs.AbsolutePosition();
    rs.MoveLast();
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.AbsolutePosition(), placed);
    EXPECT_EQ(rs.Value("AcctName").toString(), "Zed, Z");
}

// Rows written after a find: the list is read in order again, and the
// added row and the rows after a deleted one stand where the list puts them.
TEST_F(PlacedFind, WritesAfterAPlacedFindKeepTheListWhole)
{
    const QString source = "Select * FROM Accts ORDER BY AcctName;";
    Recordset rs = db.OpenRecordset(source);
    ASSERT_TRUE(rs.FindFirst("[AcctName] Like ?", {"Adams-*"}));
    rs.Delete();
    rs.MoveNext();
    EXPECT_EQ(rs.Value("AcctName").toString(), "AdamsBell");
    rs.AddNew();
    rs.Fields("AcctNum") = "A-07";
    rs.Fields("AcctName") = "Adams-Cole";
    rs.Update();
    rs.Requery();
    const Listed all = ReadInOrder(db, source);
    ASSERT_TRUE(rs.FindFirst("[AcctName] Like ?", {"Adams-*"}));
    EXPECT_EQ(rs.Value("AcctNum").toString(), "A-07");
    EXPECT_EQ(rs.AbsolutePosition(), all.numbers.indexOf("A-07"));
    EXPECT_EQ(rs.RecordCount(), all.numbers.size());
    EXPECT_FALSE(all.numbers.contains("A-05"));
}

// Rows of one name come in the order of the index that answers the list, as
// they did before finds placed rows by counting: its further columns, or the
// rows' ids where no whole index of plain columns leads with the name. A find
// places each where the list shows it.
TEST_F(PlacedFind, RowsOfOneNameKeepTheOrderTheListHad)
{
    const struct {
        const char* index;
        QStringList numbers; // the three SMITHs in list order
    } cases[] = {
        {"CREATE INDEX T_I ON T (Name, Num)", {"a", "B", "c"}},
        {"CREATE INDEX T_I ON T (\"Name\" ASC, [Num] COLLATE NOCASE ASC)", {"a", "B", "c"}},
        {"CREATE INDEX T_I ON T (Name, Num DESC)", {"c", "B", "a"}},
        {"CREATE INDEX T_I ON T (Name, Num) WHERE Num <> 'zz'", {"c", "a", "B"}},
        {"CREATE INDEX T_I ON T (Name COLLATE BINARY, Num)", {"c", "a", "B"}},
        {"CREATE INDEX T_I ON T (Name)", {"c", "a", "B"}},
    };
    for (const auto& c : cases) {
        db.ExecuteScript("DROP TABLE IF EXISTS T; "
                         "CREATE TABLE T (Name TEXT COLLATE NOCASE NOT NULL, Num TEXT COLLATE NOCASE NOT NULL);");
        db.ExecuteScript(c.index);
        // Inserted out of number order: the rows' ids alone give c, a, B.
        db.ExecuteScript("INSERT INTO T VALUES ('JONES', 'x'), ('smith', 'c'), ('SMITH', 'a'), ('Smith', 'B'), "
                         "('WHITE', 'y');");
        QStringList smiths;
        for (Recordset rs = db.OpenRecordset("Select * FROM T ORDER BY Name"); !rs.EOF_(); rs.MoveNext())
            if (rs.Value("Name").toString().compare("smith", Qt::CaseInsensitive) == 0)
                smiths << rs.Value("Num").toString();
        EXPECT_EQ(smiths, c.numbers) << c.index;
        for (qsizetype k = 0; k < c.numbers.size(); ++k) {
            Recordset rs = db.OpenRecordset("Select * FROM T ORDER BY Name");
            ASSERT_TRUE(rs.FindFirst("[Num] = ?", {c.numbers[k]})) << c.index;
            EXPECT_EQ(rs.AbsolutePosition(), 1 + k) << c.index << " " << c.numbers[k].toStdString();
        }
    }
}
