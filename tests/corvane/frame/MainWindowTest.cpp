// The main window as a user meets it: menu states, F1, the keys, the close
// questions, the window's place, the menu-help line, tool tips and Exit.
#include "FrameFixture.h"
#include "support/Readable.h"
#include "platform/forms/Layout.h"
#include "corvane/app/AppState.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <QHeaderView>
#include <QScrollBar>
#include <functional>

using namespace frame_test;

namespace {

class MainWindowTest : public FrameTest
{
protected:
    // Where the load step centres the window on the screen it is on.
    QPoint Centre()
    {
        const QRect work = W().screen()->availableGeometry();
        const QSize size = W().frameGeometry().size();
        return {(work.width() - size.width()) / 2 + work.left(),
                std::max(0, (work.height() - size.height()) / 2 + work.top())};
    }
    // Centred to within the frame's width: the load step places the window
    // before the frame is known.
    static bool NearlyAt(const QPoint& actual, const QPoint& expected)
    {
        return (actual - expected).manhattanLength() <= 8;
    }

    void SetMode(int mode)
    {
        Book().RecMode = mode;
        forms::SetTag(W().vsListLeft, QString::number(mode));
    }

    // Opens `menu` and highlights `item` as the arrow keys do; gives the
    // status line.
    QString Hover(QMenu* menu, QAction* item)
    {
        if (!menu->isVisible())
            menu->popup(QPoint(20, 20));
        menu->setActiveAction(item);
        QApplication::processEvents();
        return W().StatusText();
    }
};

} // namespace

TEST_F(MainWindowTest, MenuStatesFollowFileAccountsAndMode)
{
    const QString empty = MakeDataFile("Empty.mdb");
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}, {"B2", "Baker"}});
    Start();

    // Columns: no file, empty file, file with accounts, editing an account,
    // a pass while the window is not ready (loading). '-': left as it was.
    struct Item {
        const char* name;
        std::function<bool()> on;
        const char* expected;
    };
    Corvane& w = W();
    const auto menu = [](QMenu* m) { return [m] { return m->menuAction()->isEnabled(); }; };
    const auto item = [](QObject* o) {
        return [o] {
            if (auto* a = qobject_cast<QAction*>(o))
                return a->isEnabled();
            return qobject_cast<QWidget*>(o)->isEnabled();
        };
    };
    const std::vector<Item> items = {
        {"mnuFileClose", item(w.mnuFileClose), "NYYYY"},
        {"mnuFile", menu(w.mnuFile), "YYYNY"},
        {"mnuEdit", menu(w.mnuEdit), "YYYNY"},
        {"mnuEditCust", menu(w.mnuEditCust), "NYYNN"},
        {"mnuEditCustEdit", item(w.mnuEditCustEdit), "NNYN-"},
        {"mnuEditCustDelete", item(w.mnuEditCustDelete), "NNYN-"},
        {"mnuEditTran", menu(w.mnuEditTran), "NNYNN"},
        {"mnuEditBill", menu(w.mnuEditBill), "NNYNN"},
        {"mnuEditOut", menu(w.mnuEditOut), "NNYNN"},
        {"mnuEditLateFees", item(w.mnuEditLateFees), "NNNNN"},
        {"mnuUtilDelb", menu(w.mnuUtilDelb), "NNYYN"},
        {"mnuReptBSumry", menu(w.mnuReptBSumry), "YYYYN"},
        {"mnuReptLastBills", item(w.mnuReptLastBills), "YYYYN"},
        {"mnuReptBout", menu(w.mnuReptBout), "YYYYN"},
        {"mnuReptPD", menu(w.mnuReptPD), "YYYYN"},
        {"mnuReptBills", menu(w.mnuReptBills), "YYYYN"},
        {"mnuReptListFlt", menu(w.mnuReptListFlt), "NNNN-"},
        {"mnuRept", menu(w.mnuRept), "NNYNY"},
        {"mnuEOP", menu(w.mnuEOP), "NNYNY"},
        {"mnuUtilFileStat", item(w.mnuUtilFileStat), "NNYYN"},
        {"mnuUtilCurrYr", item(w.mnuUtilCurrYr), "NYYYY"},
        {"mnuUtilRtIndx", item(w.mnuUtilRtIndx), "NYYYY"},
        {"mnuUtil", menu(w.mnuUtil), "YYYN-"},
        {"mnuHelp", menu(w.mnuHelp), "YYYYY"},
        {"btnTBar 0", item(w.btnTBar[0]), "YYYNY"},
        {"btnTBar 1", item(w.btnTBar[1]), "YYYNY"},
        {"btnTBar 2", item(w.btnTBar[2]), "NYYNY"},
        {"btnTBar 3", item(w.btnTBar[3]), "NNYNN"},
        {"btnTBar 4", item(w.btnTBar[4]), "NNYNY"},
        {"btnTBar 5", item(w.btnTBar[5]), "NYY-Y"},
        {"btnTBar 6", item(w.btnTBar[6]), "YYYYY"},
        {"pnlSortSrch", item(w.pnlSortSrch), "NNYNN"},
        {"cmdAcctNotes 0", item(w.cmdAcctNotes[0]), "NNYNN"},
        {"cmdAcctNotes 1", item(w.cmdAcctNotes[1]), "NNYNN"},
    };
    const auto check = [&](int column, const char* state) {
        SCOPED_TRACE(state);
        for (const Item& i : items) {
            const char want = i.expected[column];
            if (want != '-') {
                EXPECT_EQ(i.on(), want == 'Y') << i.name;
            }
        }
    };

    w.List().txtSrch->setText("left over");
    SetMenus();
    check(0, "no file");
    EXPECT_TRUE(w.List().txtSrch->text().isEmpty());
    EXPECT_EQ(w.StatusText(), Corvane::BannerLine());

    OpenEmptyWithMenu(empty);
    check(1, "empty file");

    OpenWithMenu(book);
    check(2, "file with accounts");

    SetMode(RecModeEdit);
    SetMenus();
    check(3, "editing");

    SetMode(RecModeView);
    App.OpenFlags[CrvnBas::OpenFlag::Ready] = false;
    SetMenus();
    check(4, "not ready");
    App.OpenFlags[CrvnBas::OpenFlag::Ready] = true;
}

TEST_F(MainWindowTest, LateFeeAndFloatingOptionsAtTheNextMenuPass)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    Start();
    OpenWithMenu(book);
    EXPECT_FALSE(W().mnuEditLateFees->isEnabled());
    EXPECT_FALSE(W().mnuReptListFlt->menuAction()->isEnabled());

    // Changed in the settings file behind the program's back.
    SetIni("DEFS", "bltfee", "True");
    Prefs.FloatRateOn = true;
    SetMenus();
    EXPECT_TRUE(Prefs.LateFeesOn);
    EXPECT_TRUE(W().mnuEditLateFees->isEnabled());
    EXPECT_TRUE(W().mnuReptListFlt->menuAction()->isEnabled());
}

// The settings file keeps an ampersand of a short text doubled; the legend
// shows it once, at start-up and after Preferences.
TEST_F(MainWindowTest, FunctionKeyLegendShowsTheShortTexts)
{
    ASSERT_EQ(Ini("FKEYS", "F4"), "F&&EC Ins");
    Start();
    EXPECT_TRUE(W().lblFKeys->text().startsWith("F2=Accr Int  F3=Atty Fee  F4=F&EC Ins  F5=Flood Ins"))
        << W().lblFKeys->text().toStdString();
    Prefs.FKeyText[0][0] = "P&I";
    W().PrefsClosed(Prefs.FloatRateOn);
    EXPECT_TRUE(W().lblFKeys->text().startsWith("F2=P&I F3=Atty Fee F4=F&EC Ins")) << W().lblFKeys->text().toStdString();
}

TEST_F(MainWindowTest, HelpTopicForEachTabAndMode)
{
    Start();
    // view, add, edit; the last rows are tab numbers the strip does not have.
    const std::vector<std::pair<int, std::array<int, 3>>> topics = {
        {0, {130, 140, 160}}, {1, {130, 140, 160}}, {2, {200, 220, 240}}, {3, {200, 220, 240}},
        {4, {250, 252, 254}}, {5, {130, 262, 262}}, {6, {120, 120, 120}}, {-1, {120, 120, 120}},
    };
    const int modes[] = {RecModeView, RecModeAdd, RecModeEdit};
    for (const auto& [tab, expected] : topics) {
        for (int m = 0; m < 3; ++m) {
            W().CurTab = tab;
            Book().RecMode = modes[m];
            EXPECT_EQ(W().HelpContextForState(), expected[m]) << "tab " << tab << " mode " << modes[m];
        }
    }
}

TEST_F(MainWindowTest, F1ReachesTheHelpInEveryModeAndPageKeysOnlyInView)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}, {"B2", "Baker"}, {"C3", "Charlie"}});
    Start();
    OpenWithMenu(book);
    std::vector<int> shown;
    HelpViewer() = [&shown](int context) { shown.push_back(context); };

    QTest::keyClick(W().List().dbgListing, Qt::Key_F1);
    SetMode(RecModeEdit);
    W().CurTab = 4;
    QTest::keyClick(W().List().dbgListing, Qt::Key_F1);
    SetMode(RecModeAdd);
    W().CurTab = 5;
    QTest::keyClick(&W(), Qt::Key_F1);
    SetMode(RecModeView);
    W().CurTab = 1;
    W().btnTBar[6]->click(); // the toolbar's help button does what F1 does
    EXPECT_EQ(shown, (std::vector<int>{130, 254, 262, 130}));

    // The account list follows the page keys in view mode only.
    W().CurTab = 0;
    const dao::Recordset& accounts = W().dcCust->GetRecordset();
    ASSERT_EQ(accounts.AbsolutePosition(), 0);
    QTest::keyClick(&W(), Qt::Key_PageDown);
    EXPECT_EQ(accounts.AbsolutePosition(), 1);
    QTest::keyClick(&W(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(accounts.AbsolutePosition(), 2);
    QTest::keyClick(&W(), Qt::Key_Up);
    EXPECT_EQ(accounts.AbsolutePosition(), 1);
    SetMode(RecModeEdit);
    QTest::keyClick(&W(), Qt::Key_PageDown);
    QTest::keyClick(&W(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(accounts.AbsolutePosition(), 1);
}

TEST_F(MainWindowTest, CloseQuestionsInEachRecordMode)
{
    const QString input = "You have not saved your current input.  Do you want to do so now?";
    const QString windows = "Windows is attempting to close the Corvane program...\n\n";
    const QString editing = "You are in the process of editing a record.  Please Save (or Cancel) your entries "
                            "before exiting the program.";
    const QString adding = "You are in the process of adding a new record.  Please Save (or Cancel) your entries "
                           "before exiting the program.";
    struct Case {
        const char* name;
        bool unsaved;
        int mode;
        bool windowsClosing;
        QString question; // empty: nothing is asked
        int answer;
        bool closes;
    } cases[] = {
        {"view mode", false, RecModeView, false, {}, 0, true},
        {"unsaved, Yes", true, RecModeEdit, false, input, forms::vbYes, false},
        {"unsaved, Cancel", true, RecModeAdd, false, input, forms::vbCancel, false},
        {"unsaved, No", true, RecModeEdit, false, input, forms::vbNo, true},
        {"editing", false, RecModeEdit, false, editing, forms::vbOK, false},
        {"adding", false, RecModeAdd, false, adding, forms::vbOK, false},
        {"Windows closing, unsaved, Cancel", true, RecModeEdit, true, windows + input, forms::vbCancel, false},
        {"Windows closing, unsaved, No", true, RecModeEdit, true, windows + input, forms::vbNo, true},
        {"Windows closing, adding", false, RecModeAdd, true, windows + adding, forms::vbOK, false},
        {"Windows closing, view mode", false, RecModeView, true, {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        SetMode(c.mode);
        Book().EditChanged = c.unsaved;
        ModalScript script;
        if (!c.question.isEmpty())
            script.MsgBox("CAUTION", Exact(c.question), c.answer);
        // Logging off closes the window as the system asks, one question at most.
        const bool closes = c.windowsClosing ? W().SessionEnding() : W().close();
        script.Verify();
        EXPECT_EQ(closes, c.closes);
        if (!c.closes) {
            EXPECT_TRUE(W().isVisible());
            EXPECT_EQ(Book().EditChanged, c.unsaved);
            EXPECT_EQ(Book().RecMode, c.mode);
        } else {
            EXPECT_FALSE(W().isVisible());
            EXPECT_FALSE(Book().EditChanged);
            EXPECT_TRUE(App.AppClosing);
        }
        Stop();
    }
}

TEST_F(MainWindowTest, WindowPlaceSavedAtUnloadAndRestoredAtTheNextStart)
{
    Start();
    const QPoint centre = Centre();
    ASSERT_NE(centre, QPoint(120, 40));
    EXPECT_TRUE(NearlyAt(W().pos(), centre)) << "first start: centred";
    EXPECT_FALSE(W().mnuFileWinposMain->isChecked());
    EXPECT_FALSE(W().mnuFileWinposPPrvu->isChecked());
    // The twips size is the least; the window may grow to show the grids' columns.
    EXPECT_GE(W().width(), forms::TwipsToPixels(11970));
    EXPECT_GE(W().height(), forms::TwipsToPixels(8970));

    W().mnuFileWinposMain->setChecked(true);
    W().move(120, 40);
    Stop();
    // The place is the screen's, 15 twips a pixel, whatever the font scale.
    EXPECT_EQ(Reg("WinposMain"), "-1");
    EXPECT_EQ(Reg("MainLeft"), "1800");
    EXPECT_EQ(Reg("MainTop"), "600");
    EXPECT_EQ(Reg("MainWidth"), "11970");
    EXPECT_EQ(Reg("MainHeight"), "8970");

    Start();
    EXPECT_TRUE(W().mnuFileWinposMain->isChecked());
    EXPECT_EQ(W().pos(), QPoint(120, 40)) << "width " << W().width() << ", frame " << W().frameGeometry().width();
    Stop();

    // Saved and read back under another scale, or read from a file written
    // under none: the window stands where it stood.
    struct Scaled { double scale; QPoint at; };
    for (const Scaled& s : {Scaled{1.0, {90, 30}}, Scaled{1.75, {200, 64}}}) {
        SCOPED_TRACE(s.scale);
        forms::SetLayoutScale(s.scale);
        Start();
        W().move(s.at);
        Stop();
        EXPECT_EQ(Reg("MainLeft"), QString::number(s.at.x() * 15));
        forms::SetLayoutScale(0);
        Start();
        EXPECT_EQ(W().pos(), s.at);
        Stop();
    }
    SetReg("MainLeft", "1500");
    SetReg("MainTop", "750");
    Start();
    EXPECT_EQ(W().pos(), QPoint(100, 50));

    // Unticked: the place is still written, but the next start centres.
    W().mnuFileWinposMain->setChecked(false);
    W().move(60, 20);
    Stop();
    EXPECT_EQ(Reg("WinposMain"), "0");
    EXPECT_EQ(Reg("MainLeft"), "900");
    Start();
    EXPECT_TRUE(NearlyAt(W().pos(), centre));
    Stop();

    // Negative edges become 0; a place off every screen (an unplugged
    // monitor) is not used.
    SetReg("WinposMain", "-1");
    SetReg("MainLeft", "-300");
    SetReg("MainTop", "-15");
    Start();
    EXPECT_EQ(W().pos(), QPoint(0, 0));
    Stop();
    SetReg("MainLeft", "60000");
    SetReg("MainTop", "600");
    Start();
    EXPECT_TRUE(W().mnuFileWinposMain->isChecked());
    EXPECT_TRUE(NearlyAt(W().pos(), centre));

    // Closed while minimized: the place is not written.
    W().showMinimized();
    Stop();
    EXPECT_EQ(Reg("MainLeft"), "60000");
}

TEST_F(MainWindowTest, MenuHelpShowsTheTextOfTheHighlightedItem)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    SetIni("Files", "recf1", data_.file("R&D/Older.mdb"));
    Start();
    OpenWithMenu(book);
    Corvane& w = W();

    w.SetStatusText("something else");
    w.mnuFile->popup(QPoint(20, 20));
    EXPECT_EQ(w.StatusText(), "") << "opening a menu empties the line";

    struct Case {
        QMenu* menu;
        QAction* item;
        QString text;
    } cases[] = {
        {w.mnuFile, w.mnuFileNew, "Create a NEW Corvane data file"},
        {w.mnuFile, w.mnuFileMRU[1], "Open and load the selected data file"},
        {w.mnuFile, w.mnuFileWinpos->menuAction(), ""},
        {w.mnuFile, w.mnuFileExit, "Close and exit this program"},
        {w.mnuFileWinpos, w.mnuFileWinposMain, "Mark to remember this window's position on the screen"},
        {w.mnuEdit, w.mnuEditCust->menuAction(), ""},
        {w.mnuEditCust, w.mnuEditCustDelete, "Delete the currently displayed Account and all it's related records"},
        {w.mnuReptList, w.mnuReptListCust, "Print the selected report sorted by the Account Name field"},
        {w.mnuReptTrl, w.mnuReptTrlCust, "Print the selected report sorted by the Account Name field"},
        {w.mnuReptInt, w.mnuReptIntCust, "Print the selected report sorted by the Account Name field"},
        {w.mnuReptPD, w.mnuReptPDType[0],
         "Print an 'aged' Past Due Report (90, 60, 30 days) for all past due Accounts"},
        {w.mnuUtilDBUtil, w.mnuUtilDBUtilRepair, "Attempt to repair a data file that has become corrupted/unreadable"},
        {w.mnuHelp, w.mnuHelpTipofDay, "Display the \"Tip of the Day\" window"},
        {w.mnuHelp, w.mnuHelpTips, "Mark to show 'fly-over' Tool Tips help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->text().toStdString());
        w.SetStatusText("stale");
        EXPECT_EQ(Hover(c.menu, c.item), c.text);
        if (c.menu != w.mnuFile)
            c.menu->hide();
    }
    w.mnuFile->hide();
    QApplication::processEvents();
    EXPECT_EQ(w.StatusText(), "") << "closing the menu empties the line";

    // Once closing has begun the line is left alone.
    ASSERT_TRUE(w.close());
    w.SetStatusText("closing");
    Hover(w.mnuFile, w.mnuFileNew);
    w.mnuFile->hide();
    EXPECT_EQ(w.StatusText(), "closing");
}

TEST_F(MainWindowTest, ExitAsksAboutUnsavedEntries)
{
    struct Case {
        const char* name;
        bool unsaved;
        int answer;
        bool exits;
    } cases[] = {
        {"edit mode, nothing unsaved", false, 0, true},
        {"unsaved, Yes", true, forms::vbYes, false},
        {"unsaved, Cancel", true, forms::vbCancel, false},
        {"unsaved, No", true, forms::vbNo, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = MakeDataFile(QStringLiteral("Book%1.mdb").arg(++n), {{"A1", "Able"}});
        Start();
        OpenWithMenu(book);
        SetMode(RecModeEdit);
        Book().EditChanged = c.unsaved;
        ModalScript script;
        if (c.unsaved)
            script.MsgBox("CAUTION", Exact(kUnsavedEntries), c.answer);
        W().mnuFileExit_Click();
        script.Verify();
        if (c.exits) {
            EXPECT_FALSE(W().isVisible());
            EXPECT_EQ(Book().RecMode, RecModeView);
            EXPECT_FALSE(Book().EditChanged);
            EXPECT_TRUE(Book().DataFileName.isEmpty());
            EXPECT_EQ(Ini("Files", "recf1"), book) << "the open file heads the recent list";
        } else {
            EXPECT_TRUE(W().isVisible());
            EXPECT_EQ(Book().RecMode, RecModeEdit);
            EXPECT_TRUE(Book().EditChanged);
            EXPECT_EQ(Book().DataFileName, book);
            EXPECT_NE(Ini("Files", "recf1"), book);
        }
        Stop();
    }
}

TEST_F(MainWindowTest, FileShortcutsDoNothingWhileARecordIsEdited)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    Start();
    W().activateWindow();
    QApplication::setActiveWindow(&W());
    {
        // In view mode the shortcut runs Open (cancelled here).
        ModalScript script;
        script.OpenFile("Open", "");
        QTest::keyClick(W().List().dbgListing, Qt::Key_O, Qt::ControlModifier);
    }
    OpenWithMenu(book);
    SetMode(RecModeEdit);
    SetMenus();
    ASSERT_FALSE(W().mnuFile->menuAction()->isEnabled());

    // Neither the dialog of New nor that of Open may come up.
    ModalScript script;
    QTest::keyClick(W().List().dbgListing, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(W().List().dbgListing, Qt::Key_O, Qt::ControlModifier);
    script.Verify();
    EXPECT_EQ(Book().DataFileName, book);
    EXPECT_EQ(Book().RecMode, RecModeEdit);
}

TEST_F(MainWindowTest, LateFeeOptionReadAlikeByTheLoadAndTheMenuPass)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    struct Case {
        const char* stored;
        bool on;
    } cases[] = {
        {"True", true}, {"true", true}, {"-1", true}, {"1", true},
        {"False", false}, {"0", false}, {"", false}, {"maybe", false},
    };
    Start();
    OpenWithMenu(book);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        SetIni("DEFS", "bltfee", c.stored);
        Prefs.LateFeesOn = !c.on;
        W().LoadPrefs();
        EXPECT_EQ(Prefs.LateFeesOn, c.on) << "preferences load";
        Prefs.LateFeesOn = !c.on;
        SetMenus();
        EXPECT_EQ(Prefs.LateFeesOn, c.on) << "menu pass";
        EXPECT_EQ(W().mnuEditLateFees->isEnabled(), c.on);
    }
}

// Written by another program right after a menu pass, a value of the same
// length as the one read still reaches the menus at the next pass.
TEST_F(MainWindowTest, LateFeeOptionRewrittenBehindTheProgramShowsAtTheNextPass)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    Start();
    OpenWithMenu(book);
    struct Case {
        const char* stored;
        bool afterAWhile; // the pass before read a file older than its clock tick
    } cases[] = {{"1", false}, {"0", false}, {"1", false}, {"0", true}, {"1", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.afterAWhile) {
            QTest::qWait(30);
            SetMenus();
        }
        SetIni("DEFS", "bltfee", c.stored);
        SetMenus();
        EXPECT_EQ(W().mnuEditLateFees->isEnabled(), c.stored == std::string("1"));
    }
}

// The Edit/Save and New/Cancel tips follow the mode each save or cancel
// leaves, and the tips switch reaches the tabs' other buttons.
TEST_F(MainWindowTest, ButtonTipsFollowTheModeAndTheTipsSwitch)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
    Start();
    OpenWithMenu(book);
    auto* billPost = W().findChild<QWidget*>("cmdBT");
    auto* calendar = W().findChild<QWidget*>("cmdCalndr1");
    ASSERT_TRUE(billPost != nullptr && calendar != nullptr);
    const auto click = [](QWidget* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    const auto tipsSwitch = [this] { W().mnuHelpTips->trigger(); };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool tips;
        const char* editSave;
        const char* newCan;
    } steps[] = {
        {"shown", [] {}, true, " Edit the displayed record ", " Add a new Account/Customer to the file "},
        {"Edit", click(W().cmdEditSave[0]), true, " Save the modified record ",
         " Discard changes and return to View mode "},
        {"Cancel", click(W().cmdNewCan[0]), true, " Edit the displayed record ", " Add a new Account to the file "},
        {"tips off", tipsSwitch, false, "", ""},
        {"Edit without tips", click(W().cmdEditSave[0]), false, "", ""},
        {"tips on while editing", tipsSwitch, true, " Save the modified record ",
         " Discard changes and return to View mode "},
        {"Cancel again", click(W().cmdNewCan[0]), true, " Edit the displayed record ",
         " Add a new Account to the file "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ModalScript script;
        s.act();
        script.Verify();
        EXPECT_EQ(W().cmdEditSave[0]->toolTip(), QString::fromLatin1(s.editSave));
        EXPECT_EQ(W().cmdNewCan[0]->toolTip(), QString::fromLatin1(s.newCan));
        EXPECT_EQ(billPost->toolTip(), s.tips ? " Select outstanding bill(s) to be paid " : "");
        EXPECT_EQ(calendar->toolTip(), s.tips ? " Click to display a Calendar " : "");
    }
}

TEST_F(MainWindowTest, CalendarToolTipsFollowShowToolTips)
{
    Start();
    ASSERT_TRUE(W().mnuHelpTips->isChecked());
    const auto tips = [] {
        frmCalendar calendar;
        return std::vector<QString>{calendar.lblPrev->toolTip(), calendar.lblNext->toolTip(),
                                    calendar.cmdCalAction[0]->toolTip(), calendar.cmdCalAction[1]->toolTip()};
    };
    EXPECT_EQ(tips()[0], " Click here for previous month ");

    // Unticked from the menu while the settings still say "tips": no tips.
    W().mnuHelpTips->trigger();
    ASSERT_TRUE(Prefs.ToolTipsOn);
    EXPECT_EQ(tips(), std::vector<QString>(4));
    EXPECT_TRUE(W().cmdNewCan[0]->toolTip().isEmpty()) << "the main window's buttons too";

    W().mnuHelpTips->trigger();
    EXPECT_EQ(tips()[3], " Click to cancel changes and close calendar (or press ESCape key)");
}

namespace {

// Stands in for a control a tab's subsystem adds (a grid, an account field):
// records the keys that reach it.
class KeyRecorder : public QLineEdit
{
public:
    KeyRecorder(QWidget* tab, const QString& name, int index = -1) : QLineEdit(tab)
    {
        setObjectName(name);
        if (index >= 0)
            setProperty("Index", index);
        show();
    }
    std::vector<std::pair<int, Qt::KeyboardModifiers>> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // QTest presses Shift or Ctrl alone before the key itself.
        if (e->key() != Qt::Key_Shift && e->key() != Qt::Key_Control)
            keys.emplace_back(e->key(), e->modifiers());
        QLineEdit::keyPressEvent(e);
    }
};

// A first start with the window maximised before a book is opened: the
// account list shows both its columns whole, headings and values, with no
// scrolling sideways.
TEST_F(MainWindowTest, AccountListColumnsFitTheirValuesInAMaximisedWindow)
{
    const QString book = MakeDataFile("List.mdb", {{"1001", "OKAFOR, DANIEL"}, {"1007", "WESTBROOK HARDWARE & FEED CO"},
                                                   {"1002", "A"}});
    Start();
    W().showMaximized();
    QTest::qWait(50);
    ASSERT_TRUE(W().isMaximized());
    OpenWithMenu(book);
    QTest::qWait(50);
    QTableView* list = W().List().dbgListing;
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
    QHeaderView* head = list->horizontalHeader();
    for (int c = 0; c < head->count(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_GE(head->sectionSize(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c)) << "a value is cut";
        EXPECT_LE(head->sectionViewportPosition(c) + head->sectionSize(c), list->viewport()->width());
    }
    testing_support::Shoot(&W(), QStringLiteral("maximised-list"));
}

} // namespace

// In view mode Ctrl+Tab and Ctrl+Shift+Tab change the tab from wherever the
// focus is, round the strip and past the disabled tabs; in edit mode they do not.
TEST_F(MainWindowTest, CtrlTabChangesTheTabInViewMode)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}, {"B2", "Baker"}});
    RawSql(book, "INSERT INTO LNTRAN (AcctNum, TranDate, PostDate) VALUES ('A1', '2024-01-01', '2024-01-01 10:00:00')");
    Start();
    OpenWithMenu(book);
    Corvane& w = W();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.List().dbgListing->setFocus();
    ASSERT_EQ(w.CurTab, 0);
    ASSERT_FALSE(w.vsIndexTab1->isTabEnabled(5)) << "an account without bills";
    const Qt::KeyboardModifiers back = Qt::ControlModifier | Qt::ShiftModifier;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int tab;
    };
    for (const Step& step : {Step{Qt::Key_Tab, Qt::ControlModifier, 1}, Step{Qt::Key_Tab, Qt::ControlModifier, 2},
                             Step{Qt::Key_Tab, Qt::ControlModifier, 3}, Step{Qt::Key_Backtab, back, 2},
                             Step{Qt::Key_Backtab, back, 1}, Step{Qt::Key_Backtab, back, 0},
                             Step{Qt::Key_Backtab, back, 4}, Step{Qt::Key_Tab, Qt::ControlModifier, 0}}) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, step.key, step.mods);
        EXPECT_EQ(w.vsIndexTab1->currentIndex(), step.tab);
        EXPECT_EQ(w.CurTab, step.tab);
    }
    // A plain key on an account tab still moves the list only.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(w.dcCust->GetRecordset().AbsolutePosition(), 1);
    EXPECT_EQ(w.CurTab, 0);
    SetMode(RecModeEdit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.CurTab, 0);
    SetMode(RecModeView);
}

TEST_F(MainWindowTest, KeysOnEachTabInViewMode)
{
    const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}, {"B2", "Baker"}, {"C3", "Charlie"}});
    for (int day = 1; day <= 3; ++day) {
        RawSql(book, QStringLiteral("INSERT INTO LNTRAN (AcctNum, TranDate, PostDate) VALUES ('A1', '2024-01-0%1', "
                                    "'2024-01-0%1 10:00:00')")
                         .arg(day));
        RawSql(book, QStringLiteral("INSERT INTO BILLSOUT (AcctNum, BillDate) VALUES ('A1', '2024-0%1-01')").arg(day));
    }
    Start();
    OpenWithMenu(book);
    Corvane& w = W();
    // Bills without billing instructions leave their tab disabled; the test opens it.
    w.vsIndexTab1->setTabEnabled(5, true);
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    const auto standIn = [&w](int tab, const QString& name, int index = -1) {
        if (QWidget* real = w.TabControl(name, index))
            return real;
        return static_cast<QWidget*>(new KeyRecorder(w.vseMain[tab], name, index));
    };
    QWidget* dbgTran = standIn(2, "dbgTran");
    QWidget* acctOfTran = standIn(3, "txtCust0", 3);
    QWidget* dbgBOut = standIn(5, "dbgBOut");
    // A field of each tab the keys start in.
    std::array<KeyRecorder*, 6> field{};
    for (int tab = 0; tab < 6; ++tab)
        field[tab] = new KeyRecorder(w.vseMain[tab], QStringLiteral("txtProbe%1").arg(tab));
    const auto showTab = [&w, &field](int tab) {
        w.vsIndexTab1->setCurrentIndex(tab);
        ASSERT_EQ(w.CurTab, tab);
        field[tab]->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), field[tab]);
    };
    const dao::Recordset& accounts = w.dcCust->GetRecordset();
    const dao::Recordset& trans = w.dcTran->GetRecordset();
    const dao::Recordset& bills = w.dcBillOut->GetRecordset();

    // Account tabs: the list moves, every key is the window's, the list gets
    // the focus (on tab 4 it hands it on to the billing tab's first box).
    QWidget* billingBox = w.findChild<QWidget*>(QStringLiteral("txtBInfo0"));
    const auto listFocus = [&](int tab) { return tab == 4 && billingBox != nullptr ? billingBox : w.List().dbgListing; };
    for (int tab : {0, 1, 4}) {
        SCOPED_TRACE(tab);
        showTab(tab);
        QTest::keyClicks(field[tab], "x");
        EXPECT_TRUE(field[tab]->keys.empty());
        EXPECT_EQ(QApplication::focusWidget(), listFocus(tab));
    }
    showTab(4);
    QTest::keyClick(field[4], Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(accounts.AbsolutePosition(), 2);
    EXPECT_EQ(QApplication::focusWidget(), listFocus(4));
    showTab(0);
    QTest::keyClick(w.List().dbgListing, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(accounts.AbsolutePosition(), 0);

    // Transactions list: the key goes on to the grid without its shift state;
    // Ctrl with PgUp/PgDn moves the transactions and is the window's.
    showTab(2);
    ASSERT_EQ(trans.AbsolutePosition(), 2) << "the list shows the last transaction";
    auto* tranGrid = dynamic_cast<KeyRecorder*>(dbgTran);
    QTest::keyClick(field[2], Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(field[2]->keys.empty());
    EXPECT_EQ(QApplication::focusWidget(), dbgTran);
    if (tranGrid != nullptr) {
        ASSERT_EQ(tranGrid->keys.size(), 1u);
        EXPECT_EQ(tranGrid->keys[0].first, Qt::Key_Down);
        EXPECT_EQ(tranGrid->keys[0].second, Qt::NoModifier);
        tranGrid->keys.clear();
    }
    field[2]->setFocus();
    QTest::keyClick(field[2], Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(trans.AbsolutePosition(), 0);
    EXPECT_EQ(QApplication::focusWidget(), dbgTran);
    if (tranGrid != nullptr) {
        EXPECT_TRUE(tranGrid->keys.empty());
    }

    // Transaction detail: Up and Down move the transactions; every key is the window's.
    showTab(3);
    QTest::keyClick(field[3], Qt::Key_Down);
    EXPECT_EQ(trans.AbsolutePosition(), 1);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_TRUE(field[3]->keys.empty());
    EXPECT_EQ(QApplication::focusWidget(), acctOfTran);
    if (auto* acct = dynamic_cast<KeyRecorder*>(acctOfTran)) {
        EXPECT_TRUE(acct->keys.empty());
    }

    // Bills outstanding: Ctrl with PgUp/PgDn moves the bills; the key goes on to the grid.
    showTab(5);
    QTest::keyClick(field[5], Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(bills.AbsolutePosition(), 2);
    EXPECT_EQ(QApplication::focusWidget(), dbgBOut);
    if (auto* billGrid = dynamic_cast<KeyRecorder*>(dbgBOut)) {
        ASSERT_EQ(billGrid->keys.size(), 1u);
        EXPECT_EQ(billGrid->keys[0].first, Qt::Key_PageDown);
        EXPECT_EQ(billGrid->keys[0].second, Qt::ControlModifier);
    }
    EXPECT_TRUE(field[5]->keys.empty());
}

// The sample book open, the user clicks the Transactions List tab and back,
// again and again: the window has its size from the start, the grids' columns
// whole, and neither the book's opening nor a tab's click changes it.
TEST_F(MainWindowTest, TabSwitchesLeaveTheWindowItsSize)
{
    const QString book = data_.file("Loans.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_SAMPLE_MDB), book));
    QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner);
    Start();
    // What the window is once every pass it started has run.
    const auto settled = [this] {
        QSize size;
        for (int i = 0; i < 10 && size != W().size(); ++i) {
            size = W().size();
            QTest::qWait(30);
        }
        return W().size();
    };
    W().show();
    const QSize shown = settled();
    OpenWithMenu(book);
    ASSERT_TRUE(ShowsFile());
    EXPECT_EQ(settled(), shown) << "the window changed size as the book opened";
    QTableView* list = W().List().dbgListing;
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
    for (int c = 0; c < list->horizontalHeader()->count(); ++c)
        EXPECT_GE(list->columnWidth(c), static_cast<QAbstractItemView*>(list)->sizeHintForColumn(c)) << c;
    QTabBar* bar = W().vsIndexTab1->tabBar();
    const auto click = [&](int tab) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), tab);
        return settled();
    };
    // The window takes its size as the book opens, the grids of the tabs
    // behind included: the first click moves nothing under the pointer.
    const QSize fitted = settled();
    EXPECT_EQ(click(2), fitted) << "the tab's click resized the window";
    const int screenWidth = W().screen()->availableGeometry().width();
    EXPECT_LT(W().frameGeometry().width(), screenWidth) << "grown to the screen";
    EXPECT_EQ(W().height(), shown.height()) << "grown taller for grids that scroll their rows";
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(click(0), fitted);
        EXPECT_EQ(click(2), fitted);
    }
    testing_support::Shoot(&W(), QStringLiteral("sample-transactions-list"));
    // A second book in the same session, its names as long as names run.
    OpenWithMenu(MakeDataFile("Second.mdb", {{"A002486-0001", "PINEWOOD DENTAL GROUP PC, LLC"}, {"7", "LEE, AL"}}));
    ASSERT_TRUE(ShowsFile());
    EXPECT_EQ(settled(), shown) << "the window changed size as the second book opened";
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "the list scrolls sideways";
}
