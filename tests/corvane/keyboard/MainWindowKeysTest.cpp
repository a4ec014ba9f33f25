// The main window by the keyboard alone: the Tab walk of each tab in each
// record mode, the transaction entry's order and its end on Save, the access
// keys, the menu bar's arrows, Ctrl+Tab to the billing tab, and entries a
// box's rule refuses, which never reach a save.
#include "KeyboardFixture.h"

#include "corvane/dialogs/frmCalendar.h"
#include "corvane/dialogs/frmPrefs.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/settings/Prefs.h"

#include "platform/forms/FieldEditing.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

#include <map>

using namespace keyboard_test;
namespace B = CrvnBas::col::BILLING;

namespace {

using accounts::TabBillInfo;
using accounts::TabBillsOut;
using accounts::TabInfo;
using accounts::TabStatus;
using accounts::TabTranDetail;
using accounts::TabTranList;

// One state of the main window: an account, a tab and a record mode.
struct WindowState {
    const char* name;
    const char* acct;
    int tab;
    int mode;
};

const WindowState kStates[] = {
    {"AccountInfoView", "H300", TabInfo, RecModeView},
    {"AccountStatusView", "H300", TabStatus, RecModeView},
    {"TransactionsListView", "H300", TabTranList, RecModeView},
    {"TransactionDetailView", "H300", TabTranDetail, RecModeView},
    {"BillingInfoView", "H300", TabBillInfo, RecModeView},
    {"BillsOutstandingView", "H300", TabBillsOut, RecModeView},
    {"AccountInfoEdit", "H300", TabInfo, RecModeEdit},
    {"AccountStatusEdit", "H300", TabStatus, RecModeEdit},
    {"TransactionDetailEdit", "H300", TabTranDetail, RecModeEdit},
    {"BillingInfoEdit", "H300", TabBillInfo, RecModeEdit},
    {"BillsOutstandingEdit", "H300", TabBillsOut, RecModeEdit},
    {"AccountInfoAdd", "H300", TabInfo, RecModeAdd},
    {"TransactionDetailAdd", "H300", TabTranDetail, RecModeAdd},
    {"BillingInfoAdd", "F100", TabBillInfo, RecModeAdd},
    {"BillsOutstandingAdd", "H300", TabBillsOut, RecModeAdd},
};

class WindowStateFixture : public KeyboardTest
{
protected:
    // The book open, the state's account shown on its tab, in its record mode.
    void EnterState(const WindowState& s)
    {
        OpenBook();
        SelectAccount(QString::fromLatin1(s.acct));
        ShowTabAsUser(s.tab);
        if (s.mode == RecModeEdit)
            W().Modes().cmdEditSave_Click(s.tab);
        else if (s.mode == RecModeAdd)
            W().Modes().cmdNewCan_Click(s.tab);
        QCoreApplication::processEvents();
    }
};

class WindowStateTest : public WindowStateFixture, public ::testing::WithParamInterface<WindowState>
{
};

class TabWalkTest : public WindowStateTest
{
};

TEST_P(TabWalkTest, FollowsTheScreenAndReachesEveryControl)
{
    const WindowState& s = GetParam();
    EnterState(s);
    ASSERT_EQ(Mode(), s.mode);
    // A new bill's due date is required before its box can be left.
    if (s.mode == RecModeAdd && s.tab == TabBillsOut)
        TypeInto(W().BillsOut().txtBOut(1), "03/20/2026");
    // So is a new account's number.
    if (s.mode == RecModeAdd && s.tab == TabInfo)
        TypeInto(W().AccountTab().txtCust(C::AcctNum), "N500");
    // Controls that take no focus in the state: in view mode the boxes of the
    // tabs show the account, and on the transaction and billing tabs the
    // account list sends the focus to the tab's own list; a posted
    // transaction keeps its effective date.
    const auto passed = [&](const QWidget* w) {
        if (s.mode == RecModeEdit && s.tab == TabTranDetail)
            return w == W().TranTabs().txtTran(0);
        if (s.mode != RecModeView)
            return w == W().BillInfo().txtBInfo(B::AcctName); // the billing record's name is the account's

        if (w == W().List().dbgListing)
            return s.tab > TabStatus;
        const bool onTab = std::any_of(W().vseMain.begin(), W().vseMain.end(),
                                       [w](const QWidget* page) { return page->isAncestorOf(w); });
        return onTab && !qobject_cast<const styledButton*>(w);
    };
    const std::vector<QWidget*> walk = CheckTabWalk(&W(), QString::fromLatin1(s.name), passed);
    if (s.mode != RecModeView) {
        // The record's Save ends the walk over the tab's controls.
        const auto save = std::find(walk.begin(), walk.end(), W().cmdEditSave[s.tab == TabStatus ? TabStatus : s.tab]);
        EXPECT_NE(save, walk.end()) << WalkNames(walk).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryTab, TabWalkTest, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<WindowState>& info) { return std::string(info.param.name); });

class AccessKeysTest : public WindowStateTest
{
};

// One press of an access key does one thing: no letter is shown by two
// targets at once, in any tab and record mode.
TEST_P(AccessKeysTest, NoLetterIsSharedByTwoTargets)
{
    const WindowState& s = GetParam();
    EnterState(s);
    ASSERT_EQ(Mode(), s.mode);
    ASSERT_FALSE(testing_support::AccessKeysShown(W()).empty());
    testing_support::ExpectAccessKeysOwnedOnce(&W(), QString::fromLatin1(s.name));
}

INSTANTIATE_TEST_SUITE_P(EveryTab, AccessKeysTest, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<WindowState>& info) { return std::string(info.param.name); });

// The order of the fields for Tab and Enter on the account tabs, edit mode of
// H300 (fixed rate, unsecured, 365/360, an escrow account): each box's help
// text names the box that follows it.
struct FieldOrder {
    const char* name;
    int tab;
    Qt::Key key;
    std::function<std::vector<QWidget*>(Corvane&)> expected;
};

std::vector<QWidget*> InfoOrder(Corvane& w)
{
    accounts::AccountTabs& a = w.AccountTab();
    std::vector<QWidget*> order = {a.txtCust(1),    a.txtCust(2),    a.txtCust(3),  a.optSecured(0), a.txtComment,
                                   a.optRtType(0),  a.optIntBas(1),  a.txtCust(25), a.txtCust(5),    a.txtCust(6),
                                   a.txtCust(7),    a.txtCust(8),    a.txtCust(9),  a.txtCust(11)};
    for (int i = 1; i <= 7; ++i)
        order.push_back(a.txtContact(i));
    order.push_back(a.txtPayoffDate);
    return order;
}

// The status tab's fields; the billed dues between the dues and the paid
// totals are shown, not entered: in edit mode they pass the focus on.
std::vector<QWidget*> StatusOrder(Corvane& w)
{
    accounts::AccountTabs& a = w.AccountTab();
    std::vector<QWidget*> order = {a.chkAcctActive, a.chkEscAcct,  a.txtCust(12), a.txtCust(13),
                                   a.txtCust(15),   a.txtCust(14), a.txtCust(21), a.txtCust(18)};
    order.insert(order.end(), {a.txtCust(17), a.txtCust(16), a.txtCust(22), a.txtCust(23), a.txtCust(19), a.txtCust(29)});
    return order;
}

const FieldOrder kFieldOrders[] = {
    {"AccountInfoByTab", TabInfo, Qt::Key_Tab, InfoOrder},
    {"AccountInfoByEnter", TabInfo, Qt::Key_Return, InfoOrder},
    {"AccountStatusByTab", TabStatus, Qt::Key_Tab, StatusOrder},
    {"AccountStatusByEnter", TabStatus, Qt::Key_Return, StatusOrder},
};

class FieldOrderTest : public KeyboardTest, public ::testing::WithParamInterface<FieldOrder>
{
};

TEST_P(FieldOrderTest, FollowsTheFieldsOrder)
{
    const FieldOrder& o = GetParam();
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(o.tab);
    testing_support::Click(W().cmdEditSave[o.tab]);
    ASSERT_EQ(Mode(), RecModeEdit);
    const std::vector<QWidget*> expected = o.expected(W());
    ASSERT_EQ(Focused(), expected.front());
    // The fields the key reaches on the tab, in turn, until it leaves them
    // for the tab's buttons or another part of the window.
    QWidget* page = W().vseMain[o.tab];
    std::vector<QWidget*> walk = {Focused()};
    for (int i = 0; i < 60; ++i) {
        Press(o.key);
        QWidget* now = Focused();
        if (now == nullptr || !page->isAncestorOf(now) || now == walk.front())
            break;
        if (qobject_cast<styledButton*>(now) == nullptr && std::find(walk.begin(), walk.end(), now) == walk.end())
            walk.push_back(now);
        if (now == W().cmdEditSave[o.tab])
            break;
    }
    EXPECT_EQ(WalkNames(walk), WalkNames(expected));
}

INSTANTIATE_TEST_SUITE_P(AccountTabs, FieldOrderTest, ::testing::ValuesIn(kFieldOrders),
                         [](const ::testing::TestParamInfo<FieldOrder>& info) { return std::string(info.param.name); });

// What the eye sees of the Account Status walk: Tab goes down the left half
// of the tab, then down the right, never back to the left before the tab's
// buttons.
TEST_F(KeyboardTest, AccountStatusWalksTheLeftColumnThenTheRight)
{
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(TabStatus);
    testing_support::Click(W().cmdEditSave[TabStatus]);
    ASSERT_EQ(Mode(), RecModeEdit);
    QWidget* page = W().vseMain[TabStatus];
    const QList<QWidget*> buttons = {W().cmdNewCan[TabStatus], W().cmdEditSave[TabStatus],
                                     W().cmdAcctNotes[TabStatus]};
    QStringList walk;
    bool right = false;
    for (QWidget* now = Focused(); now != nullptr && page->isAncestorOf(now) && !buttons.contains(now);
         now = Focused()) {
        const bool onRight = now->mapTo(page, QPoint(0, 0)).x() >= page->width() / 2;
        walk << now->objectName() + (onRight ? "(right)" : "");
        EXPECT_FALSE(right && !onRight) << "back to the left column after " << walk.join(", ").toStdString();
        right = right || onRight;
        if (walk.size() > 40)
            break;
        Press(Qt::Key_Tab);
    }
    EXPECT_TRUE(right) << walk.join(", ").toStdString();
}

// Enter walks an edited account to Save and, on Save, saves: the name
// retyped on Account Info, nothing on Account Status.
class EnterOnSaveTest : public KeyboardTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(EnterOnSaveTest, SavesTheAccount)
{
    const int tab = GetParam();
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(tab);
    testing_support::Click(W().cmdEditSave[tab]);
    ASSERT_EQ(Mode(), RecModeEdit);
    if (tab == TabInfo) {
        ASSERT_EQ(Focused(), W().AccountTab().txtCust(C::AcctName));
        W().AccountTab().txtCust(C::AcctName)->selectAll();
        QTest::keyClicks(Focused(), "HALF, HALLIE");
    }
    for (int i = 0; i < 60 && Focused() != W().cmdEditSave[tab]; ++i)
        Press(Qt::Key_Return);
    ASSERT_EQ(Focused(), W().cmdEditSave[tab]);
    ModalScript nothingAsked;
    Press(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mode(), RecModeView);
    nothingAsked.Verify();
    EXPECT_EQ(AccountRow("H300")[C::AcctName].toString(), tab == TabInfo ? "HALF, HALLIE" : "HALF, HAL");
}

INSTANTIATE_TEST_SUITE_P(AccountTabs, EnterOnSaveTest, ::testing::Values(TabInfo, TabStatus),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == TabInfo ? "AccountInfo" : "AccountStatus");
                         });

// A matured loan's Bills Due panel, by keys: Tab reaches it where it stands,
// it shows the focus, and Space or Enter on it asks about the renewal as a
// click does.
TEST_F(KeyboardTest, TheMaturedPanelIsReachedByTabAndPressedBySpaceOrEnter)
{
    OpenBook();
    {
        dao::Database db = dao::Database::Open(db_path_);
        db.Execute("UPDATE BILLING SET NextDue = '2026-03-01', MatyDate = '2026-03-01' WHERE AcctNum = 'H300'");
        db.Close();
    }
    SelectAccount("F100");
    SelectAccount("H300");
    ShowTabAsUser(TabInfo);
    QLabel* panel = W().AccountTab().vseCBillDue;
    ASSERT_TRUE(panel->text().endsWith("(MATURED)")) << panel->text().toStdString();
    const QImage unfocused = panel->grab().toImage();
    testing_support::Focus(W().List().dbgListing);
    for (int i = 0; i < 80 && Focused() != panel; ++i)
        Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), panel) << "Tab never reached the Bills Due panel";
    EXPECT_NE(panel->grab().toImage(), unfocused) << "the panel does not show that it has the focus";
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        ModalScript script;
        script.MsgBox("Please confirm action...", Contains("Do you want to renew this loan"), forms::vbNo);
        Press(key);
        QCoreApplication::processEvents();
        script.Verify();
        EXPECT_EQ(Mode(), RecModeView);
    }
}

TEST_F(KeyboardTest, NewTransactionByKeysPutsEachAmountInTheBoxShown)
{
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(TabTranDetail);
    W().Modes().cmdNewCan_Click(TabTranDetail);
    ASSERT_EQ(Focused(), W().TranTabs().txtTran(0));
    // Enter after each entry, in the order the boxes stand on the screen.
    QTest::keyClicks(Focused(), "03/16/2026");
    Press(Qt::Key_Return);
    for (const char* entry : {"10", "100", "", "", "PAYMENT", "", "405"}) {
        QTest::keyClicks(Focused(), entry);
        Press(Qt::Key_Return);
    }
    EXPECT_EQ(W().TranTabs().txtTran(6)->text(), "5.0000") << "the rate kept";
    EXPECT_EQ(W().TranTabs().txtTran(18)->text(), "405.00");
    EXPECT_EQ(W().TranTabs().txtTran(5)->text(), "PAYMENT");

    // Tab goes on past the last box to Save and ends there; Alt+S saves.
    std::vector<QWidget*> walk = {Focused()};
    for (int i = 0; i < 12 && Focused() != W().cmdEditSave[TabTranDetail]; ++i) {
        Press(Qt::Key_Tab);
        walk.push_back(Focused());
    }
    ASSERT_EQ(Focused(), W().cmdEditSave[TabTranDetail]) << WalkNames(walk).toStdString();
    EXPECT_TRUE(std::find(walk.begin(), walk.end(), W().TranTabs().txtTran(0)) == walk.end())
        << "Tab went back to the effective date: " << WalkNames(walk).toStdString();
    EXPECT_TRUE(std::find(walk.begin(), walk.end(), W().TranTabs().chkNoBillPymt) != walk.end())
        << "the bills check box is in the walk: " << WalkNames(walk).toStdString();
    Press(Qt::Key_S, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mode(), RecModeView);
    const QVariantList link = Links("H300").back();
    EXPECT_DOUBLE_EQ(link[T::EscroPmt].toDouble(), 405.0);
    EXPECT_DOUBLE_EQ(link[T::TranRate].toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(AccountRow("H300")[C::CurrRate].toDouble(), 5.0);
}

TEST_F(KeyboardTest, TheBillsCheckBoxHasAnAccessKey)
{
    NewTransactionFrom("H300");
    QTest::keyClicks(Focused(), "25");
    Press(Qt::Key_Return);
    ASSERT_TRUE(W().TranTabs().chkNoBillPymt->isVisible());
    Press(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return W().TranTabs().chkNoBillPymt->isChecked(); }, 2000));
    EXPECT_EQ(Focused(), W().TranTabs().chkNoBillPymt);
}

TEST_F(KeyboardTest, TabFromThePaymentGoesToItsCalcButton)
{
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(TabBillInfo);
    W().Modes().cmdEditSave_Click(TabBillInfo);
    testing_support::Focus(W().BillInfo().txtBInfo(B::PerPymt));
    ASSERT_TRUE(W().BillInfo().cmdCalcPymt->isVisible());
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), W().BillInfo().cmdCalcPymt);
    EXPECT_TRUE(W().BillInfo().cmdCalcPymt->isVisible());
}

// Each date button by keys, in the record mode it works in: Tab from its
// date box stops on it, Space opens the date picker there (cancelled: the
// box keeps its date and the focus), and the next Tab from it goes on to the
// control after it in the window's Tab walk, which reads as the screen does.
// Enter from the box passes the button by, to the next entry.
struct DateButtonCase {
    const char* name;
    const char* typed; // into the box (the maturity after the next due date)
    const char* shown; // by the box once Tab has left it (the payoff date is taken by Enter alone)
    int tab;
    int mode;
    int button; // index among the window's date buttons
    std::function<QLineEdit*(Corvane&)> box;
};

const DateButtonCase kDateButtons[] = {
    {"PayoffDate", "3/1/2026", "3/1/2026", TabInfo, RecModeView, 0, [](Corvane& w) { return w.AccountTab().txtPayoffDate; }},
    {"AccountOpened", "3/1/26", "03/01/2026", TabInfo, RecModeEdit, 1, [](Corvane& w) { return w.AccountTab().txtCust(C::NoteDate); }},
    {"LastPayment", "3/1/26", "03/01/2026", TabStatus, RecModeEdit, 2, [](Corvane& w) { return w.AccountTab().txtCust(C::LastPayDt); }},
    {"LastTransaction", "3/1/26", "03/01/2026", TabStatus, RecModeEdit, 3, [](Corvane& w) { return w.AccountTab().txtCust(C::LastTranDt); }},
    {"LastAccrual", "3/1/26", "03/01/2026", TabStatus, RecModeEdit, 4, [](Corvane& w) { return w.AccountTab().txtCust(C::LastUpdt); }},
    {"EffectiveDate", "3/1/26", "03/01/2026", TabTranDetail, RecModeAdd, 5, [](Corvane& w) { return w.TranTabs().txtTran(T::TranDate); }},
    {"Maturity", "12/31/2030", "12/31/2030", TabBillInfo, RecModeEdit, 6, [](Corvane& w) { return w.BillInfo().txtBInfo(B::MatyDate); }},
    {"NextDue", "3/1/26", "03/01/2026", TabBillInfo, RecModeEdit, 7, [](Corvane& w) { return w.BillInfo().txtBInfo(B::NextDue); }},
    {"OldestDue", "3/1/26", "03/01/2026", TabBillInfo, RecModeEdit, 8, [](Corvane& w) { return w.BillInfo().txtBInfo(B::LastDue); }},
    {"BillDate", "3/1/26", "03/01/2026", TabBillsOut, RecModeEdit, 9, [](Corvane& w) { return w.BillsOut().txtBOut(1); }},
};

class DateButtonTest : public WindowStateFixture, public ::testing::WithParamInterface<DateButtonCase>
{
};

TEST_P(DateButtonTest, TabStopsOnItAndSpaceOpensThePicker)
{
    const DateButtonCase& c = GetParam();
    EnterState({c.name, "H300", c.tab, c.mode});
    ASSERT_EQ(Mode(), c.mode);
    QLineEdit* box = c.box(W());
    QWidget* button = W().AccountTab().cmdCalndr.at(c.button);
    ASSERT_NE(button, nullptr);
    const auto name = [](const QWidget* w) { return w != nullptr ? w->objectName().toStdString() : std::string("nothing"); };

    // A date typed short is checked on the way to the button, as leaving the box by Tab checks it anywhere.
    TypeInto(box, c.typed);
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), button) << "Tab from " << c.name << " went to " << name(Focused());
    EXPECT_EQ(box->text(), c.shown);
    const QString date = box->text();
    {
        ModalScript script;
        script.Dialog("frmCalendar", [](QDialog& d) { static_cast<frmCalendar&>(d).cmdCalAction_Click(1); });
        Press(Qt::Key_Space);
        QCoreApplication::processEvents();
        script.Verify();
    }
    EXPECT_EQ(box->text(), date);
    EXPECT_EQ(W().focusWidget(), box) << name(W().focusWidget()); // the focus the window has once it is active again

    // The walk from here: the box, its button, then what follows on the screen.
    testing_support::Focus(box);
    const std::vector<QWidget*> walk = testing_support::TabWalkFrom(&W());
    testing_support::ExpectScreenOrder(walk, QString::fromLatin1(c.name));
    ASSERT_GE(walk.size(), 3u) << WalkNames(walk).toStdString();
    EXPECT_EQ(walk[walk.size() - 1], box) << WalkNames(walk).toStdString();
    EXPECT_EQ(walk[0], button) << WalkNames(walk).toStdString();
    QWidget* after = walk[1];
    EXPECT_NE(after, box);
    testing_support::Focus(button);
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused(), after);

    // Enter goes from entry to entry: past the button.
    if (c.mode != RecModeView) {
        testing_support::Focus(box);
        Press(Qt::Key_Return);
        EXPECT_FALSE(forms::IsPanelButton(Focused()))
            << "Enter from " << c.name << " went to " << name(Focused());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDateBox, DateButtonTest, ::testing::ValuesIn(kDateButtons),
                         [](const ::testing::TestParamInfo<DateButtonCase>& info) { return std::string(info.param.name); });

TEST_F(KeyboardTest, CtrlTabToBillingInfoFocusesItsAccountNumber)
{
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(TabTranDetail);
    QTest::keyClick(Focused() ? Focused() : &W(), Qt::Key_Tab, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(W().CurTab, TabBillInfo);
    EXPECT_EQ(Focused(), W().BillInfo().txtBInfo(B::AcctNum)) << (Focused() ? Focused()->objectName().toStdString() : "none");
}

TEST_F(KeyboardTest, TabLeavesTheAccountListForTheSearchRow)
{
    OpenBook();
    ShowTabAsUser(TabInfo);
    W().List().dbgListing->setFocus();
    const QString acct = W().Session().CurAcctNum;
    Press(Qt::Key_Tab);
    EXPECT_NE(Focused(), W().List().dbgListing);
    EXPECT_EQ(W().Session().CurAcctNum, acct) << "Tab moved the account list";
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), W().List().dbgListing);
}

// In add and edit mode the search row cannot act: its buttons, enabled by a
// typed search, are drawn as disabled buttons are.
TEST_F(KeyboardTest, TheSearchRowIsDrawnDisabledWhileARecordIsOpen)
{
    OpenBook();
    SelectAccount("H300");
    for (const int mode : {RecModeEdit, RecModeAdd}) {
        SCOPED_TRACE(mode);
        ShowTabAsUser(TabInfo);
        ASSERT_TRUE(W().List().txtSrch->isVisible());
        testing_support::TypeInto(W().List().txtSrch, "HALF");
        ASSERT_TRUE(W().List().cmdSrch[0]->isEnabled());
        if (mode == RecModeEdit)
            W().Modes().cmdEditSave_Click(TabInfo);
        else
            W().Modes().cmdNewCan_Click(TabInfo);
        ASSERT_EQ(Mode(), mode);
        QCoreApplication::processEvents();
        for (const int i : {0, 2}) {
            styledButton* b = W().List().cmdSrch[i];
            EXPECT_FALSE(b->isEnabled());
            const QImage shown = b->grab().toImage();
            const bool own = b->Enabled();
            b->setEnabled(false);
            const QImage disabled = b->grab().toImage();
            b->setEnabled(own);
            EXPECT_TRUE(shown == disabled) << "search button " << i << " is drawn as a disabled button";
        }
        ModalScript nothing; // nothing was typed: Cancel asks nothing
        W().Modes().cmdNewCan_Click(TabInfo);
        ASSERT_EQ(Mode(), RecModeView);
    }
}

// A key as the platform delivers it: to the open menu when one is open.
void PressInMenu(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* popup = QApplication::activePopupWidget();
    Press(key, mods, popup);
    QCoreApplication::processEvents();
}

TEST_F(KeyboardTest, LeftAndRightGoAlongTheMenuBarToPreferences)
{
    OpenBook();
    SelectAccount("H300");
    // In view mode on each kind of tab: the account tabs, whose key handler
    // takes every other key, and the transaction list.
    for (const int tab : {TabInfo, TabTranList}) {
        ShowTabAsUser(tab);
        W().List().dbgListing->setFocus();
        const QString acct = W().Session().CurAcctNum;
        PressInMenu(Qt::Key_F, Qt::AltModifier);
        ASSERT_EQ(QApplication::activePopupWidget(), W().mnuFile) << "tab " << tab;
        PressInMenu(Qt::Key_Right);
        EXPECT_EQ(QApplication::activePopupWidget(), W().mnuEdit) << "tab " << tab;
        PressInMenu(Qt::Key_Left);
        EXPECT_EQ(QApplication::activePopupWidget(), W().mnuFile) << "tab " << tab;
        PressInMenu(Qt::Key_Right);
        ASSERT_EQ(QApplication::activePopupWidget(), W().mnuEdit) << "tab " << tab;
        EXPECT_EQ(W().Session().CurAcctNum, acct) << "the arrows moved the account list";

        ModalScript script;
        script.Dialog("frmPrefs", [](QDialog& d) { static_cast<frmPrefs&>(d).cmdCancel_Click(); });
        PressInMenu(Qt::Key_P);
        script.Verify();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(KeyboardTest, AnAltKeyThatIsNoAccessKeyIsNeverTyped)
{
    NewTransactionFrom("H300");
    ASSERT_EQ(Focused(), W().TranTabs().txtTran(1));
    QTest::keyClicks(Focused(), "12");
    const int beeps = forms::BeepCount();
    Press(Qt::Key_Q, Qt::AltModifier);
    Press(Qt::Key_Z, Qt::AltModifier);
    EXPECT_EQ(W().TranTabs().txtTran(1)->text(), "12");
    EXPECT_EQ(forms::BeepCount(), beeps + 2);
    DiscardNew();
}

TEST_F(KeyboardTest, SaveDoesNotRunOnADateTheCalendarDoesNotHave)
{
    OpenBook();
    SelectAccount("F100");
    ShowTabAsUser(TabTranDetail);
    W().Modes().cmdNewCan_Click(TabTranDetail);
    const size_t links = Links("F100").size();
    ASSERT_EQ(Focused(), W().TranTabs().txtTran(0));
    W().TranTabs().txtTran(0)->selectAll();
    QTest::keyClicks(Focused(), "2/30/2026");
    // Alt+S: the box refuses to be left, and Save does not run on what it holds.
    {
        ModalScript script;
        script.MsgBox("Date Input Error...", Contains("Invalid date or date format"), forms::vbOK);
        Press(Qt::Key_S, Qt::AltModifier);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(Focused(), W().TranTabs().txtTran(0));
    EXPECT_EQ(Links("F100").size(), links);
    // A save that comes while the box still holds it (no leaving to check it)
    // is refused too, and names the box.
    {
        ModalScript script;
        script.MsgBox("Unable to save...", Contains("\"Effective Date\""), forms::vbOK);
        W().Modes().cmdEditSave_Click(TabTranDetail);
    }
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(Focused(), W().TranTabs().txtTran(0));
    EXPECT_EQ(Links("F100").size(), links);
    DiscardNew();
}

TEST_F(KeyboardTest, APasteIntoAnAmountKeepsItsRules)
{
    NewTransactionFrom("F100");
    ASSERT_EQ(Focused(), W().TranTabs().txtTran(1));
    const QString before = W().TranTabs().txtTran(1)->text();
    for (const char* refused : {"12a", "1.2.3", "12-"}) {
        QApplication::clipboard()->setText(QString::fromLatin1(refused));
        W().TranTabs().txtTran(1)->selectAll();
        const int beeps = forms::BeepCount();
        Press(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(W().TranTabs().txtTran(1)->text(), before) << refused;
        EXPECT_GT(forms::BeepCount(), beeps) << refused;
    }
    QApplication::clipboard()->setText("-7.25");
    W().TranTabs().txtTran(1)->selectAll();
    Press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(W().TranTabs().txtTran(1)->text(), "-7.25");
    DiscardNew();
}

TEST_F(KeyboardTest, ClosingWithATypedEntryNotYetLeftAsks)
{
    OpenBook();
    EXPECT_FALSE(W().lblFKeys->isVisible()) << "the function-key legend shows in view mode";
    SelectAccount("F100");
    ShowTabAsUser(TabTranDetail);
    W().Modes().cmdNewCan_Click(TabTranDetail);
    QTest::keyClicks(Focused(), "03/16/2026");
    Press(Qt::Key_Return);
    QTest::keyClicks(Focused(), "12");
    {
        ModalScript script;
        script.MsgBox("CAUTION", Exact("You have not saved your current input.  Do you want to do so now?"),
                      forms::vbCancel);
        W().close();
    }
    EXPECT_TRUE(W().isVisible());
    EXPECT_EQ(Mode(), RecModeAdd);
    DiscardNew();
}

// A run started from the menus by keys gives the focus back where it was
// before it, so that the arrows move the account list again.
struct RunByKeys {
    const char* name;
    int tab;
    std::vector<Qt::Key> keys; // the menu's access key with Alt, then the items'
    std::function<void(ModalScript&)> answers;
};

const RunByKeys kRunsByKeys[] = {
    {"EndOfDay", TabInfo, {Qt::Key_P, Qt::Key_D},
     [](ModalScript& s) { s.MsgBox("End of Day Update", Exact("Update complete!"), forms::vbOK); }},
    {"EndOfMonth", TabStatus, {Qt::Key_P, Qt::Key_M},
     [](ModalScript& s) {
         s.InputBox("End of Month Update", Contains("month-end date"), "02/28/2026")
             .MsgBox("End of Month Update", Contains("Update complete!"), forms::vbOK);
     }},
    {"PastDueNotices", TabBillInfo, {Qt::Key_R, Qt::Key_P, Qt::Key_D},
     [](ModalScript& s) {
         s.MsgBox("Nothing to print...", Contains("no past due Bills"), forms::vbOK);
     }},
};

class RunFocusTest : public KeyboardTest, public ::testing::WithParamInterface<RunByKeys>
{
};

TEST_P(RunFocusTest, TheFocusComesBackWhereItWas)
{
    const RunByKeys& r = GetParam();
    CrvnBas::Prefs.LateFeesOn = false;
    CrvnBas::Prefs.PastDueDays = 10;
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(r.tab);
    // The clerk's place on the tab: where the arrows through the accounts
    // leave the focus.
    testing_support::Focus(W().List().dbgListing);
    Press(Qt::Key_Up);
    QCoreApplication::processEvents();
    ASSERT_EQ(W().Session().CurAcctNum.trimmed(), "F100");
    QWidget* const before = Focused();
    {
        ModalScript script;
        r.answers(script);
        PressInMenu(r.keys.front(), Qt::AltModifier);
        for (size_t i = 1; i < r.keys.size(); ++i)
            PressInMenu(r.keys[i]);
        script.Verify();
    }
    EXPECT_TRUE(W().isEnabled());
    EXPECT_EQ(W().Session().CurAcctNum.trimmed(), "F100");
    EXPECT_EQ(Focused(), before) << (Focused() ? Focused()->objectName().toStdString() : "none");
    // The arrows move the account list again, as they did before the run.
    Press(Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(W().Session().CurAcctNum.trimmed(), "H300");
}

INSTANTIATE_TEST_SUITE_P(Runs, RunFocusTest, ::testing::ValuesIn(kRunsByKeys),
                         [](const ::testing::TestParamInfo<RunByKeys>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The status line speaks for the tab clicked: its help is that of the
// control the new tab gives the focus, whichever tab was in front before.
TEST_F(KeyboardTest, TheStatusLineFollowsTheTabClicked)
{
    const QString accounts = "Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Account records";
    const QString bills = "Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru Bills Outstanding records";
    const QString transactions =
        "Use scrollbar or Up/Down | [Ctrl-] PageUp/PageDown keys to scroll thru the Transactions listing";
    struct Step {
        int tab;
        QString help;
    };
    const Step walk[] = {{TabBillsOut, bills},     {TabInfo, accounts}, {TabBillsOut, bills},
                         {TabStatus, accounts},    {TabTranList, transactions}, {TabInfo, accounts}};
    OpenBook();
    SelectAccount("H300");
    QTabBar* strip = W().vsIndexTab1->tabBar();
    for (const Step& s : walk) {
        SCOPED_TRACE(s.tab);
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->tabRect(s.tab).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(W().vsIndexTab1->currentIndex(), s.tab);
        EXPECT_EQ(W().StatusText(), s.help);
    }
}


// The window's own Tag is a flag between its runs ("REPOP": show the account
// again), never help: the window taking the focus leaves the status line as
// it stands.
TEST_F(KeyboardTest, TheWindowsOwnTagNeverShowsInTheStatusLine)
{
    OpenBook();
    SelectAccount("H300");
    W().SetStatusText("Ready");
    forms::SetTag(&W(), "REPOP");
    W().setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &W());
    EXPECT_EQ(W().StatusText(), "Ready");
    forms::SetTag(&W(), QString());
}

} // namespace
