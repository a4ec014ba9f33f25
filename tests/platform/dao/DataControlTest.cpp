// The data control and the grid model over it.
#include "Fixture.h"

#include "platform/dao/DataControl.h"
#include "platform/dao_ui/GridModel.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <functional>
#include <vector>

#include "support/ModalScript.h"

using namespace dao;
using namespace dao_test;

// A grid over `control`, shown.
struct ShownGrid
{
    explicit ShownGrid(DataControl& control) : model(&control)
    {
        model.Attach(&view);
        view.resize(400, 300);
        view.show();
    }
    GridModel model;
    QTableView view;
};

class DaoControl : public DaoTest
{
protected:
    void SetUp() override
    {
        MakeFile().Close();
        control.SetDatabaseName(Path());
        control.SetRecordSource("Select * FROM LNCUST ORDER BY AcctName;");
        control.Refresh();
    }
    long Pos() const { return control.GetRecordset().AbsolutePosition(); }
    // The control over a fresh book `file`, on its first row.
    void Reopen(const QString& file)
    {
        control.Close();
        MakeFile(file).Close();
        control.SetDatabaseName(Path(file));
        control.Refresh();
    }

    DataControl control;
};

TEST_F(DaoControl, RefreshOpensTheSourceOnItsFirstRowAndRepositionFollowsMoves)
{
    QSignalSpy reposition(&control, &DataControl::Reposition);
    Recordset& rs = control.GetRecordset();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Value("AcctNum").toString(), "C300");
    rs.MoveLast();
    rs.FindFirst("[AcctNum] = 'B200'");
    EXPECT_EQ(reposition.count(), 2);
    control.SetRecordSource("Select * FROM LNCUST WHERE AcctNum = 'A100'");
    control.Refresh();
    EXPECT_EQ(control.GetRecordset().RecordCount(), 1);
    EXPECT_EQ(reposition.count(), 3);
    control.SetRecordSource("");
    control.Refresh();
    EXPECT_FALSE(control.GetRecordset().IsOpen());
}

TEST_F(DaoControl, SharesAnOpenDatabase)
{
    Database db = Database::Open(Path());
    DataControl other;
    other.SetDatabase(db);
    other.SetRecordSource("LNTRAN");
    other.Refresh();
    EXPECT_EQ(other.GetRecordset().RecordCount(), 4);
    other.Close();
    EXPECT_TRUE(db.IsOpen()); // the control closes only what it opened
}

TEST_F(DaoControl, MissingFileFailsAtRefresh)
{
    DataControl c;
    c.SetDatabaseName(Path("missing.mdb"));
    c.SetRecordSource("LNCUST");
    EXPECT_EQ(ErrorOf([&] { c.Refresh(); }), errFileNotFound);
}

TEST_F(DaoControl, ValidateCanCancelAMoveOrDropTheControlsOwnSave)
{
    int actionSeen = -1;
    bool saveSeen = false;
    bool cancelMove = false;
    bool allowSave = false;
    QObject::connect(&control, &DataControl::Validate, [&](int& action, bool& save) {
        actionSeen = action;
        saveSeen = save;
        if (cancelMove)
            action = actionCancel;
        if (!allowSave)
            save = false;
    });
    EXPECT_TRUE(control.UserMove(actionMoveNext));
    EXPECT_EQ(actionSeen, actionMoveNext);
    EXPECT_FALSE(saveSeen);

    cancelMove = true;
    EXPECT_FALSE(control.UserMoveTo(2));
    EXPECT_EQ(Pos(), 1);

    // A change made through a bound cell: Validate says no, so it is dropped.
    cancelMove = false;
    control.SetBoundValue(2, "Bound");
    EXPECT_TRUE(control.UserMoveTo(2));
    EXPECT_TRUE(saveSeen);
    EXPECT_EQ(Column(control.GetDatabase(), "Select * FROM LNCUST WHERE AcctNum = 'B200'", "Officer"),
              QStringList({"jones"}));
    // Allowed, the control saves it itself.
    allowSave = true;
    control.SetBoundValue(2, "Bound");
    EXPECT_TRUE(control.UserMove(actionMoveFirst));
    EXPECT_EQ(Column(control.GetDatabase(), "Select * FROM LNCUST WHERE AcctNum = 'A100'", "Officer"),
              QStringList({"Bound"}));
}

TEST_F(DaoControl, GridFollowsTheControlAndMovesItWhenARowIsPicked)
{
    GridModel model(&control);
    model.SetColumns({{"AcctName", "Account Name"}, {"AcctNum", "Acct. Number"}, {"NoteDate", "Date"}});
    QTableView view;
    model.Attach(&view);
    view.resize(400, 300);
    view.show();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Account Name");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "A100");
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "01/02/2003");
    EXPECT_EQ(view.currentIndex().row(), 0);

    control.GetRecordset().MoveLast();
    EXPECT_EQ(view.currentIndex().row(), 2);

    QSignalSpy reposition(&control, &DataControl::Reposition);
    const QRect cell = view.visualRect(model.index(1, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Pos(), 1);
    EXPECT_EQ(reposition.count(), 1);
    EXPECT_EQ(control.GetRecordset().Value("AcctNum").toString(), "B200");

    // A refused move puts the grid back on the control's row.
    QObject::connect(&control, &DataControl::Validate, [](int& action, bool&) { action = actionCancel; });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(0, 0)).center());
    EXPECT_EQ(Pos(), 1);
    EXPECT_EQ(view.currentIndex().row(), 1);

    // Rows added and deleted through the recordset reach the grid.
    Recordset& rs = control.GetRecordset();
    rs.AddNew();
    rs.Fields("AcctNum") = "D400";
    rs.Fields("AcctName") = "ZED";
    rs.Update();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(view.currentIndex().row(), 1);
    rs.MoveFirst();
    rs.Delete();
    EXPECT_EQ(model.rowCount(), 3);
}

// Another program deletes a row while the program waits for the user, and
// the user's move comes before the program has looked at the file again (a
// click on that very row, a navigation button onto it). The move finds the
// file as it stands, as it would had the program looked first: the row is
// gone from the grid and from the rows counted, a click takes the row now in
// the place clicked (none past the last row: the current row stays), and
// nothing fails. Rows by name: ADAMS (C300), O'BRIEN (B200), SMITH (A100).
TEST_F(DaoControl, AUsersMoveFindsTheRowsAnotherProgramDeletedJustBefore)
{
    struct Case {
        const char* name;
        long from;         // the current row before
        const char* acct;  // deleted by the other program
        std::function<bool(DataControl&, QTableView&, GridModel&)> move;
        bool moved;
        const char* current; // the control's row afterwards
    };
    const auto click = [](int row) {
        return [row](DataControl&, QTableView& view, GridModel& model) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(row, 0)).center());
            return true;
        };
    };
    const Case cases[] = {
        {"a click on the row deleted", 0, "B200", click(1), true, "A100"},
        {"a click on the last row, deleted", 0, "A100", click(2), false, "C300"},
        {"a click on the current row's neighbour, the current row deleted", 1, "B200", click(0), true, "C300"},
        {"Next onto the row deleted", 0, "B200",
         [](DataControl& c, QTableView&, GridModel&) { return c.UserMove(actionMoveNext); }, true, "A100"},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QStringLiteral("race%1.mdb").arg(++made);
        Reopen(file);
        ShownGrid grid(control);
        GridModel& model = grid.model;
        QTableView& view = grid.view;
        control.GetRecordset().SetAbsolutePosition(c.from);
        ASSERT_EQ(model.rowCount(), 3);
        testing_support::WaitForTheUser();

        {
            Database other = Database::Open(Path(file));
            other.Execute("DELETE FROM LNCUST WHERE AcctNum = ?", {QString::fromLatin1(c.acct)});
        }
        QSignalSpy reposition(&control, &DataControl::Reposition);
        testing_support::ModalScript script; // nothing is said
        ASSERT_EQ(ErrorOf([&] { c.move(control, view, model); }), 0);
        script.Verify();
        EXPECT_EQ(model.rowCount(), 2);
        EXPECT_EQ(control.GetRecordset().RecordCount(), 2);
        ASSERT_EQ(ErrorOf([&] { control.GetRecordset().Value("AcctNum"); }), 0);
        EXPECT_EQ(control.GetRecordset().Value("AcctNum").toString(), c.current);
        EXPECT_EQ(view.currentIndex().row(), Pos());
        if (c.moved) {
            EXPECT_GE(reposition.count(), 1);
        }
    }
}

// What another program commits is taken in when the program waits for the
// user, and that is no move: Reposition is not raised (a window's handlers of
// the user's moves stay still), Followed tells whether the current row went.
// The grid stays on the current row, or, when that row went, keeps a place
// with nothing selected: the grid taking the focus then moves the control to
// no row of its own choosing. Rows by name: ADAMS (C300), O'BRIEN (B200),
// SMITH (A100).
TEST_F(DaoControl, AFollowIsNoMoveAndTheGridPicksNoRowOfItsOwn)
{
    struct Case {
        const char* name;
        const char* sql; // the other program's write
        long from;       // the control's position before
        bool gone;       // the current row went
        long pos;        // the control's position afterwards (-1: none)
        int place;       // the grid's current row afterwards
    };
    const Case cases[] = {
        {"another row changed", "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'C300'", 1, false, 1, 1},
        {"the row before deleted", "DELETE FROM LNCUST WHERE AcctNum = 'C300'", 1, false, 0, 0},
        {"the current row deleted", "DELETE FROM LNCUST WHERE AcctNum = 'B200'", 1, true, -1, 1},
        {"the current row, the last, deleted", "DELETE FROM LNCUST WHERE AcctNum = 'A100'", 2, true, -1, 1},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QStringLiteral("follow%1.mdb").arg(++made);
        Reopen(file);
        ShownGrid grid(control);
        QTableView& view = grid.view;
        control.GetRecordset().SetAbsolutePosition(c.from);
        testing_support::WaitForTheUser();

        {
            Database other = Database::Open(Path(file));
            other.Execute(c.sql);
        }
        QSignalSpy reposition(&control, &DataControl::Reposition);
        QSignalSpy followed(&control, &DataControl::Followed);
        testing_support::WaitForTheUser();
        EXPECT_EQ(reposition.count(), 0);
        ASSERT_EQ(followed.count(), 1);
        EXPECT_EQ(followed.at(0).at(0).toBool(), c.gone);
        EXPECT_EQ(Pos(), c.pos);
        EXPECT_EQ(view.currentIndex().row(), c.place);

        QApplication::setActiveWindow(&view);
        view.setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(reposition.count(), 0) << "the grid took the focus and moved the control";
        EXPECT_EQ(Pos(), c.pos);
    }
}

// Setting the model on the view again gives the view a new selection model;
// whichever way the grid was rebound, a click still moves the control and is
// told, and the control's moves still reach the grid.
TEST_F(DaoControl, AReboundGridStillMovesTheControl)
{
    struct Case {
        const char* name;
        std::function<void(GridModel&, QTableView&)> rebind;
    };
    const std::vector<Case> cases = {
        {"through the model", [](GridModel& m, QTableView&) { m.Rebind(); }},
        {"on the view", [](GridModel& m, QTableView& v) {
             v.setModel(nullptr);
             v.setModel(&m);
         }},
        {"twice", [](GridModel& m, QTableView& v) {
             m.Rebind();
             v.setModel(nullptr);
             v.setModel(&m);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        control.GetRecordset().MoveFirst();
        ShownGrid grid(control);
        GridModel& model = grid.model;
        QTableView& view = grid.view;
        QSignalSpy told(&model, &GridModel::CurrentRowChanged);
        c.rebind(model, view);
        for (const int row : {2, 0, 1}) {
            const int before = int(told.count());
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(row, 0)).center());
            EXPECT_EQ(Pos(), row);
            EXPECT_EQ(view.currentIndex().row(), row);
            EXPECT_EQ(told.count(), before + 1);
        }
        control.GetRecordset().MoveLast();
        EXPECT_EQ(view.currentIndex().row(), 2);
    }
}

// Each rebind makes new selection models in the view and its headers; the
// old ones would stay listening to the models, so that a book opened and
// closed all day made every reset and rebind slower than the last.
TEST_F(DaoControl, AGridReboundAllDayKeepsNoOldSelectionModels)
{
    GridModel model(&control);
    QTableView view;
    model.Attach(&view);
    model.Rebind();
    const auto selectionModels = [&] { return view.findChildren<QItemSelectionModel*>().size(); };
    const qsizetype afterOne = selectionModels();
    for (int n = 0; n < 50; ++n)
        model.Rebind();
    EXPECT_EQ(selectionModels(), afterOne);
    EXPECT_LE(afterOne, 3);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0)).center());
    EXPECT_EQ(Pos(), 2);
}

TEST_F(DaoControl, AHeldGridStaysPutAndShowsTheRowsAndPositionWhenReleased)
{
    GridModel model(&control);
    model.SetColumns({{"AcctName", "Account Name"}, {"AcctNum", "Acct. Number"}});
    QTableView view;
    model.Attach(&view);
    view.show();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(view.currentIndex().row(), 0);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.HoldUpdates(true);
    Recordset& rs = control.GetRecordset();
    rs.AddNew();
    rs.Fields("AcctNum") = "D400";
    rs.Fields("AcctName") = "ZED";
    rs.Update();
    rs.MoveLast();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(resets.count(), 0);

    // One reset on release, and the grid is where a grid never held would be.
    model.HoldUpdates(false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(view.currentIndex().row(), 3);
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "ZED");

    // Only moves while held: the grid follows on release without re-reading.
    model.HoldUpdates(true);
    rs.MoveFirst();
    EXPECT_EQ(view.currentIndex().row(), 3);
    model.HoldUpdates(false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);

    // Released with nothing noted: nothing happens.
    model.HoldUpdates(true);
    model.HoldUpdates(false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

TEST_F(DaoControl, ALargeListIsOfferedInStepsAndItsCountFollowsTheFirstScreen)
{
    {
        Database db = control.GetDatabase();
        db.BeginTrans();
        for (int i = 0; i < 300; ++i)
            db.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)",
                       {QString("N%1").arg(i, 3, 10, QChar('0')), QString("NAME %1").arg(i, 3, 10, QChar('0'))});
        db.CommitTrans();
    }
    control.Refresh();
    const long total = 303;
    GridModel model(&control);
    QTableView view;
    model.Attach(&view);
    view.resize(300, 200);
    view.show();

    // The first screen without a count; more as the view asks.
    EXPECT_LT(model.rowCount(), total);
    EXPECT_GT(model.rowCount(), 0);
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    EXPECT_EQ(model.rowCount(), total);
    EXPECT_EQ(model.data(model.index(total - 1, 1)).toString(), "SMITH, JOHN");

    // A move past the rows offered brings them in and the grid follows it.
    control.Refresh();
    EXPECT_LT(model.rowCount(), total);
    control.GetRecordset().FindFirst("[AcctNum] = ?", {"N250"});
    EXPECT_GT(model.rowCount(), 250);
    EXPECT_EQ(view.currentIndex().row(), Pos());
    EXPECT_EQ(model.data(model.index(static_cast<int>(Pos()), 0)).toString(), "N250");
    control.GetRecordset().MoveLast();
    EXPECT_EQ(model.rowCount(), total);
    EXPECT_EQ(view.currentIndex().row(), total - 1);

    // "position of count" is filled in by the event loop, or at once when
    // read; a caption set meanwhile wins.
    control.GetRecordset().SetAbsolutePosition(4);
    QSignalSpy changed(&control, &DataControl::CaptionChanged);
    control.SetPositionCaption();
    EXPECT_EQ(changed.count(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(control.Caption(), "5 of 303");
    control.GetRecordset().MoveFirst();
    control.SetPositionCaption();
    EXPECT_EQ(control.Caption(), "1 of 303");
    control.SetPositionCaption();
    control.SetCaption("Customers");
    QCoreApplication::processEvents();
    EXPECT_EQ(control.Caption(), "Customers");

    // An add and a delete reach the count as well.
    Recordset& rs = control.GetRecordset();
    rs.AddNew();
    rs.Fields("AcctNum") = "Z999";
    rs.Fields("AcctName") = "ZZZ";
    rs.Update();
    control.SetPositionCaption();
    EXPECT_EQ(control.Caption(), "1 of 304");
    rs.Delete();
    rs.MoveFirst();
    control.SetPositionCaption();
    EXPECT_EQ(control.Caption(), "1 of 303");
}

TEST_F(DaoControl, AFailedSaveKeepsTheChangePendingAndSaysWhy)
{
    // AcctName is required: a bound change that empties it cannot be saved.
    control.SetBoundValue(1, QVariant());
    EXPECT_EQ(ErrorOf([&] { control.UserMove(actionMoveNext); }), errRequired);
    EXPECT_TRUE(control.HasBoundChanges());
    EXPECT_EQ(Pos(), 0);
    EXPECT_EQ(control.GetRecordset().GetEditMode(), EditMode::Edit);
    // Still pending at the next try; mended, it saves.
    EXPECT_EQ(ErrorOf([&] { control.UserMove(actionMoveNext); }), errRequired);
    control.SetBoundValue(1, "ADAMS, ANNE");
    EXPECT_TRUE(control.UserMove(actionMoveNext));
    EXPECT_FALSE(control.HasBoundChanges());
    EXPECT_EQ(Column(control.GetDatabase(), "Select * FROM LNCUST WHERE AcctNum = 'C300'", "AcctName"),
              QStringList({"ADAMS, ANNE"}));

    // Picked in the grid, the failed save is shown and the grid stays put.
    GridModel model(&control);
    QTableView view;
    model.Attach(&view);
    view.show();
    control.SetBoundValue(1, QVariant());
    testing_support::ModalScript script;
    script.MsgBox(QCoreApplication::applicationName(), Error::Message(errRequired, "LNCUST.AcctName"), forms::vbOK);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0)).center());
    script.Verify();
    EXPECT_EQ(Pos(), 1);
    EXPECT_EQ(view.currentIndex().row(), 1);
    EXPECT_TRUE(control.HasBoundChanges());
}

TEST_F(DaoControl, ARecordSourceTakesBoundValues)
{
    control.SetRecordSource("Select * FROM LNCUST WHERE AcctName >= ? ORDER BY AcctName", {"O'BRIEN"});
    control.Refresh();
    EXPECT_EQ(control.GetRecordset().RecordCount(), 2);
    EXPECT_EQ(control.GetRecordset().Value("AcctNum").toString(), "B200");
    EXPECT_EQ(control.RecordSourceValues(), QVariantList({"O'BRIEN"}));
}
