// After a rollback every open recordset, data control and grid shows exactly
// what the file holds.
#include "Fixture.h"

#include "platform/dao/DataControl.h"
#include "platform/dao_ui/GridModel.h"

using namespace dao;
using namespace dao_test;

namespace {

// Adds and deletes go through the data control's recordset, as the record
// writers do; edits through a recordset of their own.
void AddAccount(Recordset& w, const QString& acct, const QString& name)
{
    w.AddNew();
    w.Fields("AcctNum") = acct;
    w.Fields("AcctName") = name;
    w.Update();
}

void Rename(Database& db, const QString& acct, const QString& name)
{
    Recordset w = db.OpenRecordset("Select * FROM LNCUST WHERE AcctNum = ?", {acct});
    w.Edit();
    w.Fields("AcctName") = name;
    w.Update();
}

void Remove(Recordset& w, const QString& acct)
{
    ASSERT_TRUE(w.FindFirst("AcctNum = '" + acct + "'"));
    w.Delete();
}

// A conflict clause that makes the engine roll the whole transaction back by
// itself, as a full disk or an I/O error does.
void FailEndingTheTransaction(Database& db)
{
    EXPECT_EQ(ErrorOf([&] {
                  db.Execute("INSERT OR ROLLBACK INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)", {"A100", "TWIN"});
              }),
              errDuplicateKey);
}

struct RollbackCase
{
    const char* name;
    std::function<void(Database&, Recordset&)> steps;
    QStringList accounts; // the file's accounts by name afterwards
};

void PrintTo(const RollbackCase& c, std::ostream* os) { *os << c.name; }

const QStringList kBefore{"C300 ADAMS, ANN", "B200 O'BRIEN, PAT", "A100 SMITH, JOHN"};

const RollbackCase kCases[] = {
    {"AddRolledBack", [](Database& db, Recordset& w) {
         db.BeginTrans();
         AddAccount(w, "D400", "BAKER, BO");
         db.Rollback();
     }, kBefore},
    {"EditRolledBack", [](Database& db, Recordset& w) {
         db.BeginTrans();
         Rename(db, "A100", "AARON, JOHN");
         db.Rollback();
     }, kBefore},
    {"DeleteRolledBack", [](Database& db, Recordset& w) {
         db.BeginTrans();
         Remove(w, "B200");
         db.Rollback();
     }, kBefore},
    {"InnerRolledBackOuterKept", [](Database& db, Recordset& w) {
         db.BeginTrans();
         AddAccount(w, "D400", "BAKER, BO");
         db.BeginTrans();
         Remove(w, "C300");
         Rename(db, "A100", "AARON, JOHN");
         db.Rollback();
         db.CommitTrans();
     }, {"C300 ADAMS, ANN", "D400 BAKER, BO", "B200 O'BRIEN, PAT", "A100 SMITH, JOHN"}},
    {"InnerCommittedOuterRolledBack", [](Database& db, Recordset& w) {
         db.BeginTrans();
         Remove(w, "C300");
         db.BeginTrans();
         AddAccount(w, "D400", "BAKER, BO");
         db.CommitTrans();
         db.Rollback();
     }, kBefore},
    {"ThreeLevelsInnerTwoRolledBack", [](Database& db, Recordset& w) {
         db.BeginTrans();
         Rename(db, "B200", "BROWN, PAT");
         db.BeginTrans();
         Remove(w, "A100");
         db.BeginTrans();
         AddAccount(w, "E500", "EVANS, EVE");
         db.Rollback();
         db.Rollback();
         db.CommitTrans();
     }, {"C300 ADAMS, ANN", "B200 BROWN, PAT", "A100 SMITH, JOHN"}},
    {"EngineEndedTransactionRolledBackLevelByLevel", [](Database& db, Recordset& w) {
         db.BeginTrans();
         AddAccount(w, "D400", "BAKER, BO");
         db.BeginTrans();
         Remove(w, "C300");
         FailEndingTheTransaction(db);
         db.Rollback();
         db.Rollback();
         EXPECT_EQ(db.TransactionDepth(), 0);
     }, kBefore},
    {"EngineEndedTransactionNotCommitted", [](Database& db, Recordset& w) {
         {
             Transaction tx(db);
             Rename(db, "A100", "AARON, JOHN");
             AddAccount(w, "D400", "BAKER, BO");
             FailEndingTheTransaction(db);
             // What the engine undid is never reported as saved, nor does a
             // new level or a retried write commit on its own meanwhile; the
             // level stays open for the rollback that ends it.
             EXPECT_EQ(ErrorOf([&] { db.BeginTrans(); }), errDiskError);
             EXPECT_EQ(ErrorOf([&] { AddAccount(w, "E500", "EVANS, EVE"); }), errDiskError);
             EXPECT_EQ(ErrorOf([&] { db.Execute("DELETE FROM LNCUST WHERE AcctNum = ?", {"C300"}); }),
                       errDiskError);
             EXPECT_EQ(ErrorOf([&] { tx.Commit(); }), errDiskError);
         }
         EXPECT_EQ(db.TransactionDepth(), 0);
     }, kBefore},
};

QStringList Shown(const Recordset& rs)
{
    QStringList out;
    for (long i = 0; i < rs.RecordCount(); ++i)
        out << rs.PeekValue(i, rs.FieldIndex("AcctNum")).toString() + " " + rs.PeekValue(i, rs.FieldIndex("AcctName")).toString();
    return out;
}

QStringList Shown(const GridModel& grid)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.index(r, 0).data().toString() + " " + grid.index(r, 1).data().toString();
    return out;
}

} // namespace

class DaoRollback : public DaoTest, public ::testing::WithParamInterface<RollbackCase>
{
};

TEST_P(DaoRollback, OpenRecordsetsAndGridsShowTheFile)
{
    Database db = MakeFile();
    const QString byName = "Select * FROM LNCUST ORDER BY AcctName";
    Recordset list = db.OpenRecordset(byName);
    list.MoveLast(); // SMITH current
    Recordset view = db.OpenRecordset("NameSort");
    view.FindFirst("AcctNum = 'B200'"); // a row that may be deleted and come back
    DataControl control;
    control.SetDatabase(db);
    control.SetRecordSource(byName);
    control.Refresh();
    GridModel grid(&control);
    grid.SetColumns({{"AcctNum", "Account"}, {"AcctName", "Name"}});

    GetParam().steps(db, control.GetRecordset());

    const QStringList file = Shown(db.OpenRecordset(byName));
    EXPECT_EQ(file, GetParam().accounts);
    EXPECT_EQ(Shown(list), file);
    EXPECT_EQ(Shown(view), file);
    EXPECT_EQ(Shown(control.GetRecordset()), file);
    EXPECT_EQ(Shown(grid), file);
    // The current rows are rows of the file, read with the file's values.
    EXPECT_TRUE(file.contains(list.Value("AcctNum").toString() + " " + list.Value("AcctName").toString()));
    EXPECT_EQ(view.Value("AcctNum").toString(), "B200");

    // The next add through the control shows once.
    Recordset& rs = control.GetRecordset();
    AddAccount(rs, "F600", "FOX, FAY");
    EXPECT_EQ(Shown(rs).filter("F600").size(), 1);
    EXPECT_EQ(grid.rowCount(), file.size() + 1);
    EXPECT_EQ(Shown(grid).size(), file.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DaoRollback, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DaoTest, RollbackKeepsASnapshotTakenInsideTheTransactionReadable)
{
    Database db = MakeFile();
    db.BeginTrans();
    Recordset writer = db.OpenRecordset("LNCUST");
    AddAccount(writer, "D400", "BAKER, BO");
    Recordset join = db.OpenRecordset(
        "Select LNCUST.AcctNum, AcctName, PrinPymt FROM LNCUST INNER JOIN LNTRAN ON LNCUST.AcctNum = LNTRAN.AcctNum "
        "WHERE PrinPymt = 100");
    Recordset inside = db.OpenRecordset("Select * FROM LNCUST ORDER BY AcctName");
    EXPECT_EQ(inside.RecordCount(), 4);
    db.Rollback();
    EXPECT_EQ(join.RecordCount(), 1);
    EXPECT_EQ(join.Value("AcctName").toString(), "SMITH, JOHN");
    EXPECT_EQ(inside.RecordCount(), 3);
    EXPECT_EQ(inside.Value("AcctNum").toString(), "C300");
}
