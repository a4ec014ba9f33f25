// The main window's buttons as a user reaches them: a click at Save's place
// while a box's rule asks its question, or while the function-key legend
// comes up; Space and the access key on a focused button in view mode; the
// Enter walk of a payment to Save; the Help menu's and the billing wizard's
// access keys; a refused date named by its box.
#include "KeyboardFixture.h"

#include "corvane/billing/frmWizBillInfo.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

using namespace keyboard_test;
namespace B = CrvnBas::col::BILLING;

namespace {

using accounts::TabBillInfo;
using accounts::TabInfo;
using accounts::TabStatus;
using accounts::TabTranDetail;

// A click at the place `w` stands on the screen: whatever is there takes it.
void ClickAtPlace(QWidget& window, const QPoint& global)
{
    QWidget* at = window.childAt(window.mapFromGlobal(global));
    ASSERT_NE(at, nullptr);
    QTest::mouseClick(at, Qt::LeftButton, Qt::NoModifier, at->mapFromGlobal(global));
    QCoreApplication::processEvents();
}

QPoint PlaceOf(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

// The current rate changed in edit mode and Save clicked: leaving the box
// asks first. Yes lets the click go on to Save, which saves; No puts the rate
// back and the focus in the box, and nothing is saved.
TEST_F(KeyboardTest, SaveClickedWhileTheRateAsksGoesOnAfterYes)
{
    testing_support::QuestionsTakeTheRelease asReal;
    OpenBook();
    SelectAccount("F100");
    ShowTabAsUser(TabInfo);
    testing_support::Click(W().cmdEditSave[TabInfo]);
    ASSERT_EQ(Mode(), RecModeEdit);
    for (const int answer : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(answer);
        TypeInto(W().AccountTab().txtCust(C::CurrRate), "7");
        {
            ModalScript script;
            script.MsgBox("Important note...", Contains("Changing the Current Rate for this account"), answer);
            ClickAtPlace(W(), PlaceOf(W().cmdEditSave[TabInfo]));
            QCoreApplication::processEvents();
        }
        if (answer == forms::vbYes) {
            EXPECT_EQ(Mode(), RecModeView) << "the click on Save was lost";
            EXPECT_DOUBLE_EQ(AccountRow("F100")[C::CurrRate].toDouble(), 7.0);
        } else {
            EXPECT_EQ(Mode(), RecModeEdit);
            EXPECT_EQ(Focused(), W().AccountTab().txtCust(C::CurrRate));
            EXPECT_EQ(W().AccountTab().txtCust(C::CurrRate)->text(), "6.0000");
            EXPECT_DOUBLE_EQ(AccountRow("F100")[C::CurrRate].toDouble(), 6.0);
        }
    }
}

// The legend of the function keys comes up while the description is typed:
// the row of Delete, Cancel and Save stays where it was, so a click aimed at
// Save before the legend showed lands on Save and saves.
TEST_F(KeyboardTest, TheKeyLegendMovesNoButton)
{
    NewTransactionFrom("F100");
    ASSERT_EQ(Focused(), W().TranTabs().txtTran(1));
    QTest::keyClicks(Focused(), "12");
    const QPoint save = PlaceOf(W().cmdEditSave[TabTranDetail]);
    const QPoint cancel = PlaceOf(W().cmdNewCan[TabTranDetail]);
    testing_support::Focus(W().TranTabs().txtTran(5));
    QTest::keyClicks(Focused(), "PAYMENT");
    ASSERT_TRUE(W().lblFKeys->isVisible());
    EXPECT_EQ(PlaceOf(W().cmdEditSave[TabTranDetail]), save);
    EXPECT_EQ(PlaceOf(W().cmdNewCan[TabTranDetail]), cancel);
    const size_t links = Links("F100").size();
    {
        ModalScript script; // F100 has no billing: the save says so
        script.MsgBox("MESSAGE", Contains("No outstanding bills found."), forms::vbOK);
        ClickAtPlace(W(), save);
    }
    EXPECT_EQ(Mode(), RecModeView) << "the click at Save's place did not save";
    EXPECT_EQ(Links("F100").size(), links + 1);
    EXPECT_EQ(Links("F100").back()[T::TranDescr].toString(), "PAYMENT");
}

// In view mode the buttons of the tabs keep their own keys: Space on a
// focused New, Edit or Notes presses it, on an account tab as on the billing
// tab, whose keys otherwise move the account list.
TEST_F(KeyboardTest, SpacePressesAFocusedButtonInViewMode)
{
    struct Case {
        const char* name;
        int tab;
        int button; // 0 New, 1 Edit, 2 Notes
        int mode;   // the mode it leads to
    };
    const Case cases[] = {
        {"NewOnAccountInfo", TabInfo, 0, RecModeAdd},       {"EditOnAccountInfo", TabInfo, 1, RecModeEdit},
        {"NotesOnAccountInfo", TabInfo, 2, RecModeView},    {"EditOnBillingInfo", TabBillInfo, 1, RecModeEdit},
        {"NotesOnBillingInfo", TabBillInfo, 2, RecModeView},
    };
    OpenBook();
    SelectAccount("H300");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowTabAsUser(c.tab);
        styledButton* b = c.button == 0   ? W().cmdNewCan[c.tab]
                          : c.button == 1 ? W().cmdEditSave[c.tab]
                                          : W().cmdAcctNotes[c.tab];
        testing_support::Focus(b);
        ASSERT_EQ(Focused(), b);
        const QString acct = W().Session().CurAcctNum;
        {
            ModalScript script;
            if (c.button == 2)
                script.Dialog("frmNotes", [](QDialog& d) { d.reject(); });
            Press(Qt::Key_Space);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(W().Session().CurAcctNum, acct);
        if (c.mode != RecModeView) {
            ModalScript none; // nothing typed: Cancel asks nothing
            W().Modes().cmdNewCan_Click(c.tab);
            ASSERT_EQ(Mode(), RecModeView);
        }
    }
}

// Alt+E opens the Edit menu at every press, from the account list and from
// the tab's Edit button alike; the button's edit is the menu's "Edit selected
// account". An access key of a focused button presses it.
TEST_F(KeyboardTest, AnAccessKeyDoesTheSameThingAtEveryPress)
{
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(TabInfo);
    for (QWidget* from : {static_cast<QWidget*>(W().List().dbgListing), static_cast<QWidget*>(W().List().dbgListing),
                          static_cast<QWidget*>(W().cmdEditSave[TabInfo])}) {
        SCOPED_TRACE(from->objectName().toStdString());
        testing_support::Focus(from);
        Press(Qt::Key_E, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), W().mnuEdit);
        EXPECT_EQ(Mode(), RecModeView);
        if (QWidget* popup = QApplication::activePopupWidget())
            Press(Qt::Key_Escape, Qt::NoModifier, popup);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    // Edit > Account records > Edit selected account.
    testing_support::Focus(W().List().dbgListing);
    Press(Qt::Key_E, Qt::AltModifier);
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_E}) {
        QCoreApplication::processEvents();
        Press(key, Qt::NoModifier, QApplication::activePopupWidget());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Mode(), RecModeEdit);
    // Alt+C on the focused Cancel button presses it.
    testing_support::Focus(W().cmdNewCan[TabInfo]);
    ModalScript none; // nothing typed: Cancel asks nothing
    Press(Qt::Key_C, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Mode(), RecModeView);
}

// A payment walked by Enter alone on an account with a bill outstanding: the
// bills box follows the amounts, and Enter goes on from it to Save.
TEST_F(KeyboardTest, TheEnterWalkReachesSaveWithBillsOutstanding)
{
    NewTransactionFrom("H300");
    for (const char* entry : {"10", "100", "", "", "PAYMENT", "", ""}) {
        QTest::keyClicks(Focused(), entry);
        Press(Qt::Key_Return);
    }
    ASSERT_EQ(Focused(), W().TranTabs().chkNoBillPymt);
    Press(Qt::Key_Return);
    EXPECT_EQ(Focused(), W().cmdEditSave[TabTranDetail]);
    DiscardNew();
}

// The Help menu opens by its access key.
TEST_F(KeyboardTest, TheHelpMenuHasAnAccessKey)
{
    OpenBook();
    ShowTabAsUser(TabInfo);
    W().List().dbgListing->setFocus();
    Press(Qt::Key_H, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), W().mnuHelp);
    if (QWidget* popup = QApplication::activePopupWidget())
        Press(Qt::Key_Escape, Qt::NoModifier, popup);
}

// New billing instructions: Tab reaches the wizard's button after Save, and
// Alt+W opens the wizard.
TEST_F(KeyboardTest, TheBillingWizardButtonIsReachedByKeys)
{
    OpenBook();
    SelectAccount("F100");
    ShowTabAsUser(TabBillInfo);
    W().Modes().cmdNewCan_Click(TabBillInfo);
    ASSERT_EQ(Mode(), RecModeAdd);
    QCoreApplication::processEvents();
    testing_support::Focus(W().cmdEditSave[TabBillInfo]);
    std::vector<QWidget*> walk;
    for (int i = 0; i < 4 && Focused() != W().BillInfo().cmdWizardB; ++i) {
        Press(Qt::Key_Tab);
        walk.push_back(Focused());
    }
    EXPECT_EQ(Focused(), W().BillInfo().cmdWizardB) << WalkNames(walk).toStdString();
    {
        ModalScript script;
        script.Dialog("frmWizBillInfo", [](QDialog& d) { testing_support::Click(static_cast<frmWizBillInfo&>(d).cmdCancle); })
            .MsgBox("For your information...", Contains("You can continue this account setup manually"), forms::vbOK);
        Press(Qt::Key_W, Qt::AltModifier);
        QCoreApplication::processEvents();
    }
    ModalScript any;
    W().Modes().cmdNewCan_Click(TabBillInfo);
}

// A date the calendar does not have, left for Save on Account Info: the
// message names the box it was typed in, once.
TEST_F(KeyboardTest, ARefusedDateIsNamedByItsBox)
{
    testing_support::QuestionsTakeTheRelease asReal;
    OpenBook();
    SelectAccount("F100");
    ShowTabAsUser(TabInfo);
    testing_support::Click(W().cmdEditSave[TabInfo]);
    ASSERT_EQ(Mode(), RecModeEdit);
    TypeInto(W().AccountTab().txtCust(C::NoteDate), "2/30/2026");
    {
        ModalScript script;
        script.MsgBox("Date Input Error...",
                      Exact("Invalid date or date format in \"Account Opened\" ... please try again.\n\n[13]"),
                      forms::vbOK);
        ClickAtPlace(W(), PlaceOf(W().cmdEditSave[TabInfo]));
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(Focused(), W().AccountTab().txtCust(C::NoteDate));
}

} // namespace

namespace {

// Billing Info in edit mode walked by Tab: down the mailing and instruction
// frames, then down the status frame (next and oldest due dates first), then
// the buttons with Save.
TEST_F(KeyboardTest, BillingInfoIsWalkedColumnByColumn)
{
    OpenBook();
    SelectAccount("H300");
    ShowTabAsUser(TabBillInfo);
    W().Modes().cmdEditSave_Click(TabBillInfo);
    ASSERT_EQ(Mode(), RecModeEdit);
    QCoreApplication::processEvents();
    ASSERT_EQ(Focused(), W().BillInfo().txtBInfo(B::BillName));
    std::vector<QWidget*> walk = {Focused()};
    for (int i = 0; i < 40 && Focused() != W().cmdEditSave[TabBillInfo]; ++i) {
        Press(Qt::Key_Tab);
        walk.push_back(Focused());
    }
    const std::vector<QWidget*> expected = {
        W().BillInfo().txtBInfo(B::BillName), W().BillInfo().txtBInfo(B::Addr1),   W().BillInfo().txtBInfo(B::Addr2),   W().BillInfo().txtBInfo(B::CityStZip),
        W().BillInfo().txtBInfo(B::MatyDate), W().BillInfo().cboFreq,              W().BillInfo().cboDueDt,             W().BillInfo().chkIntOnly,
        W().BillInfo().chkInclInt,            W().BillInfo().txtBInfo(B::PerPymt), W().BillInfo().txtBInfo(B::InsEscro),
        W().BillInfo().txtBInfo(B::TaxEscro), W().BillInfo().txtBInfo(B::OthEscro), W().BillInfo().txtBInfo(B::NextDue), W().BillInfo().txtBInfo(B::LastDue),
        W().BillInfo().txtBInfo(B::SchdBal),  W().BillInfo().txtBInfo(B::IntDue),  W().BillInfo().txtBInfo(B::PrinDue), W().BillInfo().txtBInfo(B::OtherDue),
        W().BillInfo().txtBInfo(B::LtFeeDue), W().BillInfo().txtBInfo(B::EscroDue), W().cmdEditSave[TabBillInfo]};
    std::vector<QWidget*> seen;
    for (QWidget* w : walk)
        if (std::find(expected.begin(), expected.end(), w) != expected.end())
            seen.push_back(w);
    EXPECT_EQ(WalkNames(seen), WalkNames(expected)) << "walk: " << WalkNames(walk).toStdString();
    ModalScript discard; // leaving the boxes took their texts
    discard.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"), forms::vbYes);
    W().Modes().cmdNewCan_Click(TabBillInfo);
}

} // namespace

namespace {

// Walked by Enter, the status line speaks for the box the focus reached,
// never for the one left behind: on the account, status, transaction and
// billing tabs, new or edited.
TEST_F(KeyboardTest, TheStatusLineFollowsEachEnter)
{
    OpenBook();
    SelectAccount("H300");
    struct Case {
        int tab;
        bool add;
        int enters;
    };
    const Case cases[] = {{TabInfo, false, 14}, {TabStatus, false, 8}, {TabTranDetail, true, 6}, {TabBillInfo, false, 16}};
    const auto name = [](const QWidget* w) { return w ? w->objectName().toStdString() : std::string("(none)"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        ShowTabAsUser(c.tab);
        if (c.add)
            W().Modes().cmdNewCan_Click(c.tab);
        else
            W().Modes().cmdEditSave_Click(c.tab);
        QCoreApplication::processEvents();
        if (c.add)
            QTest::keyClicks(Focused(), "03/16/2026");
        for (int i = 0; i < c.enters && Focused() != W().cmdEditSave[c.tab]; ++i) {
            const std::string left = name(Focused());
            Press(Qt::Key_Return);
            QCoreApplication::processEvents();
            const QString help = Focused() ? forms::TagHelpText(forms::Tag(Focused())) : QString();
            if (!help.isEmpty()) {
                EXPECT_EQ(W().StatusText(), help) << "Enter from " << left << " to " << name(Focused());
            }
        }
        // Out of the record again, whatever it asks.
        struct Yes : forms::ModalHandler {
            forms::ModalAnswer Answer(forms::ModalRequest&) override { return {forms::vbYes, QString()}; }
        } yes;
        forms::ModalHandler* before = forms::SetModalHandler(&yes);
        W().Modes().cmdNewCan_Click(c.tab);
        forms::SetModalHandler(before);
        QCoreApplication::processEvents();
        ASSERT_EQ(Mode(), RecModeView);
    }
}

} // namespace
