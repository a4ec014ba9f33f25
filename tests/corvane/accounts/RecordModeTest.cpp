// The record-mode controller: the transitions of every tab with their
// captions, Tags and banners, the refusals for inactive accounts, the discard
// questions, and saves that fail.
#include "AccountsFixture.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/engine/WriteService.h"
#include "corvane/frame/TabPainter.h"
#include "platform/dao/FaultInjection.h"

#include "controls/button/styledButton.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <vector>

using namespace accounts_test;

namespace {

const QString kView = "V I E W   R E C O R D S";
const QString kEdit = "E D I T   R E C O R D";
const QString kAdd = "A D D   R E C O R D S";
const QString kDiscard = "Discard changes and return to View mode";

class RecordModeTest : public AccountsTest
{
protected:
    // The banner, captions and Tags of `tab`, and the list panel's mirror.
    void ExpectLook(int tab, const QString& banner, const QString& editCaption, const QString& editTag,
                    const QString& newCaption, const QString& newTag)
    {
        EXPECT_EQ(W().lblRecMode[tab]->text(), banner);
        // The banner is painted green in view mode, red in the others.
        const QImage face = W().lblRecMode[tab]->grab().toImage();
        const auto painted = [&face](QRgb colour) {
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x)
                    if ((face.pixel(x, y) & 0xffffff) == colour)
                        return true;
            return false;
        };
        const bool view = banner == kView;
        EXPECT_EQ(painted(0x008000), view);
        EXPECT_EQ(painted(0xff0000), !view);
        EXPECT_EQ(forms::Tag(W().cmdEditSave[tab]), editTag);
        EXPECT_EQ(W().cmdNewCan[tab]->Caption(), newCaption);
        EXPECT_EQ(forms::Tag(W().cmdNewCan[tab]), newTag);
        EXPECT_EQ(forms::Tag(W().vsListLeft), QString::number(Mode()));
    }
    std::vector<bool> TabsEnabled()
    {
        std::vector<bool> on;
        for (int i = 0; i < Corvane::kTabCount; ++i)
            on.push_back(W().vsIndexTab1->isTabEnabled(i));
        return on;
    }
    // The sample accounts; A100 with a transaction, a billing record and a bill.
    QString BookWithBills()
    {
        const QString path = MakeBook(SampleAccounts());
        RawSql(path, "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, IntPymt, TranDescr) VALUES "
                     "('2026-02-01', 'A100', '2026-02-01 10:00:00', 10, 'paid');"
                     "INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, NextDue, LastDue, "
                     "MatyDate, PerPymt) VALUES ('A100', 'BAKER, ANN', 'BAKER, ANN', 2, 1, '2026-04-01', "
                     "'2026-04-01', '2030-04-01', 100);"
                     "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt) VALUES ('A100', '2026-02-01', 10);");
        return path;
    }
    void ShowTab(int tab)
    {
        W().vsIndexTab1->setTabEnabled(tab, true);
        W().vsIndexTab1->setCurrentIndex(tab);
        W().CurTab = tab;
    }
    // The first account shown on the tab of its Current Rate box, and Edit
    // clicked there; the tab.
    int EditOnTheRateTab()
    {
        SelectRow(0);
        QLineEdit* rate = W().AccountTab().txtCust(C::CurrRate);
        int tab = 0;
        while (tab < W().vsIndexTab1->count() && !W().vsIndexTab1->widget(tab)->isAncestorOf(rate))
            ++tab;
        ShowTab(tab);
        testing_support::Click(W().cmdEditSave[tab]);
        return tab;
    }
};

// Each tab through New or Edit and back by Cancel: the tab it works on, the
// look in the mode, the tabs left open, and the look after Cancel.
TEST_F(RecordModeTest, TransitionTable)
{
    struct Case
    {
        const char* name;
        int shownTab;
        bool isNew;
        int workTab;
        QString banner, saveTag, cancelTag, viewNewTag;
        std::vector<bool> tabsInMode;
    };
    const std::vector<bool> pair = {true, true, false, false, false, false};
    const Case cases[] = {
        {"New on Account Info", 0, true, 0, kAdd, "Save the new record", "Discard new record and return to View mode",
         "Add a new Account to the file", pair},
        {"New on Account Status", 1, true, 0, kAdd, "Save the new record",
         "Discard new record and return to View mode", "Add a new Account to the file", pair},
        {"Edit on Account Info", 0, false, 0, kEdit, "Save the modified record", kDiscard,
         "Add a new Account to the file", pair},
        {"Edit on Account Status", 1, false, 1, kEdit, "Save the modified record", kDiscard,
         "Add a new Account to the file", pair},
        {"New on Transactions List", 2, true, 3, kAdd, "Save the new record",
         "Discard new record and return to View mode", "Add a new Transaction for this Account",
         {false, false, false, true, false, false}},
        {"New on Billing Info", 4, true, 4, kAdd, "Save the new Billing instructions", kDiscard,
         "Add Billing Information for this Account", {false, false, false, false, true, false}},
        {"Edit on Billing Info", 4, false, 4, kEdit, "Save the modified Billing Information", kDiscard,
         "Add Billing Information for this Account", {false, false, false, false, true, false}},
        {"New on Bills Outstanding", 5, true, 5, kAdd, "Save the new Outstanding Bill", kDiscard,
         "Add a new Outstanding Bill for this Account", {false, false, false, false, false, true}},
    };
    Open(MakeBook(SampleAccounts()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRow(0);
        ShowTab(c.shownTab);
        const int tab = c.isNew ? W().Modes().cmdNewCan_Click(c.shownTab) : W().Modes().cmdEditSave_Click(c.shownTab);
        EXPECT_EQ(tab, c.workTab);
        EXPECT_EQ(Mode(), c.isNew ? RecModeAdd : RecModeEdit);
        ExpectLook(tab, c.banner, "&Save", c.saveTag, "&Cancel", c.cancelTag);
        EXPECT_EQ(TabsEnabled(), c.tabsInMode);
        EXPECT_FALSE(W().cmdAcctNotes[tab]->Enabled());
        EXPECT_FALSE(W().dcCust->Enabled());
        EXPECT_FALSE(W().List().dbgListing->isEnabled());
        EXPECT_EQ(W().mnuEditCust->menuAction()->isEnabled(), false);
        if (tab <= 1) {
            EXPECT_EQ(W().lblRecMode[1 - tab]->text(), c.banner);
            EXPECT_TRUE(W().AccountTab().cmdCalndr(1)->Enabled());
        }

        W().Modes().cmdNewCan_Click(tab);
        EXPECT_EQ(Mode(), RecModeView);
        ExpectLook(tab, kView, "&Edit", "Edit the displayed record", "&New", c.viewNewTag);
        EXPECT_TRUE(W().cmdAcctNotes[tab]->Enabled());
        EXPECT_TRUE(W().dcCust->Enabled());
        EXPECT_TRUE(W().List().dbgListing->isEnabled());
        EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(0));
        EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(4));
        EXPECT_FALSE(W().AccountTab().cmdCalndr(1)->Enabled());
    }
    // Cancel of a new account goes back to the account selected before New.
    SelectRow(2);
    ShowTab(0);
    W().Modes().cmdNewCan_Click(0);
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Text(C::AcctNum), "C300");
    EXPECT_EQ(W().dcCust->Caption(), "3 of 3");
    EXPECT_TRUE(W().AccountTab().txtCust(C::AcctNum)->isReadOnly());
    EXPECT_FALSE(W().AccountTab().cmdWizard->isVisible());
}

// The Edit menu's account items work on the account tabs from whatever tab is
// shown, and their Cancel button brings the window back to view mode.
TEST_F(RecordModeTest, EditMenuAccountItemsWorkOnTheAccountTabs)
{
    struct Case
    {
        const char* name;
        QAction* item;
        int shownTab;
        int mode;
        int workTab;
    };
    Open(MakeBook(SampleAccounts()));
    const Case cases[] = {
        {"Add from Transactions List", W().mnuEditCustAdd, 2, RecModeAdd, 0},
        {"Add from Account Status", W().mnuEditCustAdd, 1, RecModeAdd, 0},
        {"Edit from Account Status", W().mnuEditCustEdit, 1, RecModeEdit, 1},
        {"Edit from Billing Info", W().mnuEditCustEdit, 4, RecModeEdit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRow(0);
        ShowTab(c.shownTab);
        c.item->trigger();
        EXPECT_EQ(Mode(), c.mode);
        EXPECT_EQ(W().CurTab, c.workTab);
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), c.workTab);
        EXPECT_EQ(W().lblRecMode[c.workTab]->text(), c.mode == RecModeAdd ? kAdd : kEdit);
        EXPECT_EQ(W().cmdNewCan[c.workTab]->Caption(), "&Cancel");

        testing_support::Click(W().cmdNewCan[c.workTab]);
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(W().lblRecMode[c.workTab]->text(), kView);
        EXPECT_EQ(Text(C::AcctNum), "A100");
    }
}

// An inactive account takes no New or Edit on the transaction and billing
// tabs; New on its account tabs adds another account.
TEST_F(RecordModeTest, InactiveAccountRefusals)
{
    Open(MakeBook(SampleAccounts()));
    SelectRow(1); // B200, inactive
    struct Case
    {
        int tab;
        bool isNew;
        const char* title;
    };
    const Case cases[] = {{2, true, "Unable to enter New mode"}, {4, true, "Unable to enter New mode"},
                          {4, false, "Unable to enter Edit mode"}, {5, false, "Unable to enter Edit mode"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ShowTab(c.tab);
        ModalScript script;
        script.MsgBox(c.title,
                      "The selected Account is currently in an INACTIVE status...\r\n\r\nYou can re-activate this "
                      "Account by by clicking the Edit button on either the 'Account Info' or 'Account Status' tabs "
                      "(which will also permit interest accruals, Transaction postings, Bill generation, etc.).",
                      forms::vbOK);
        c.isNew ? W().Modes().cmdNewCan_Click(c.tab) : W().Modes().cmdEditSave_Click(c.tab);
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(forms::Tag(W().vsListLeft), "0");
    }
    ShowTab(1);
    EXPECT_EQ(W().Modes().cmdNewCan_Click(1), 0);
    EXPECT_EQ(Mode(), RecModeAdd);
    W().Modes().cmdNewCan_Click(0);
}

// With unsaved entries Cancel asks; No keeps mode and entries, Yes drops them.
TEST_F(RecordModeTest, DiscardQuestionsBothWays)
{
    Open(MakeBook(SampleAccounts()));
    struct Case
    {
        bool isNew;
        const char* question;
    };
    for (const Case c : {Case{false, "Do you really want to discard any changes made?"},
                         Case{true, "Do you really want to discard this new record?"}}) {
        SCOPED_TRACE(c.question);
        SelectRow(0);
        ShowTab(0);
        c.isNew ? W().Modes().cmdNewCan_Click(0) : W().Modes().cmdEditSave_Click(0);
        W().AccountTab().txtCust(C::AcctName)->setText("CHANGED");
        CrvnBas::Book().EditChanged = true;
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(c.question), forms::vbNo);
            W().Modes().cmdNewCan_Click(0);
        }
        EXPECT_EQ(Mode(), c.isNew ? RecModeAdd : RecModeEdit);
        EXPECT_EQ(Text(C::AcctName), "CHANGED");
        EXPECT_TRUE(CrvnBas::Book().EditChanged);
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(c.question), forms::vbYes);
            W().Modes().cmdNewCan_Click(0);
        }
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Text(C::AcctName), "BAKER, ANN");
        EXPECT_FALSE(CrvnBas::Book().EditChanged);
    }
    // Without unsaved entries nothing is asked.
    W().Modes().cmdEditSave_Click(0);
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Mode(), RecModeView);
}

// Cancel in edit mode asks whenever an entry differs from the record: one left
// changed (the billing tabs raise only their own flag) or one still in the
// focused field, on every tab, by mouse or by Alt+C. No keeps the entry; Yes
// puts the record back.
TEST_F(RecordModeTest, CancelAsksAboutEveryChangedEntry)
{
    Open(BookWithBills());
    struct Tab {
        int tab;
        std::function<QLineEdit*()> field; // the field Edit puts the focus on
        QString keys;                      // typed there
        QString shown;                     // the record's text
    };
    const std::vector<Tab> tabs = {
        {0, [&] { return W().AccountTab().txtCust(C::AcctName); }, "ZED", "BAKER, ANN"},
        {3, [&] { return W().TranTabs().txtTran(1); }, "5", "10.00"},
        {4, [&] { return W().BillInfo().txtBInfo(2); }, "ZED", "BAKER, ANN"},
        {5, [&] { return W().BillsOut().txtBOut(1); }, "02/02/2026", "02/01/2026"},
    };
    enum class Way { ClickInField, AltCInField, ClickAfterTab };
    for (const Tab& t : tabs)
        for (const Way way : {Way::ClickInField, Way::AltCInField, Way::ClickAfterTab}) {
            SCOPED_TRACE(QString("tab %1, way %2").arg(t.tab).arg(int(way)).toStdString());
            SelectRow(0);
            ShowTab(t.tab);
            testing_support::Click(W().cmdEditSave[t.tab]);
            ASSERT_EQ(Mode(), RecModeEdit);
            QLineEdit* field = t.field();
            ASSERT_EQ(QApplication::focusWidget(), field);
            QTest::keyClicks(field, t.keys);
            ASSERT_NE(field->text(), t.shown);
            if (way == Way::ClickAfterTab)
                testing_support::Press(Qt::Key_Tab);
            const QString entered = field->text();
            auto cancel = [&] {
                if (way == Way::AltCInField)
                    testing_support::Press(Qt::Key_C, Qt::AltModifier, field);
                else
                    testing_support::Click(W().cmdNewCan[t.tab]);
            };
            {
                ModalScript script;
                script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                              forms::vbNo);
                cancel();
            }
            EXPECT_EQ(Mode(), RecModeEdit);
            // The entry as typed (back in its field an amount shows without separators).
            EXPECT_TRUE(field->text() == entered || rt::ParseNumber(field->text()) == rt::ParseNumber(entered))
                << field->text().toStdString();
            if (way != Way::ClickAfterTab) {
                EXPECT_EQ(QApplication::focusWidget(), field); // back where the user was
            }
            {
                // Asked again: the focus that came back does not make the entry the record's.
                ModalScript script;
                script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                              forms::vbYes);
                cancel();
            }
            EXPECT_EQ(Mode(), RecModeView);
            EXPECT_EQ(field->text().trimmed(), t.shown);
        }
}

// Cancel paints the account as it stands, the billed dues of its billing row
// with it, after Edit on Account Status and after New from it.
TEST_F(RecordModeTest, CancelShowsTheBilledDuesAgain)
{
    const QString path = BookWithBills();
    RawSql(path, "UPDATE BILLING SET PrinDue = 2500, IntDue = 1417.22, EscroDue = 40 WHERE AcctNum = 'A100'");
    Open(path);
    accounts::AccountTabs& a = W().AccountTab();
    for (const bool isNew : {false, true}) {
        SCOPED_TRACE(isNew ? "New" : "Edit");
        SelectRow(0);
        ShowTab(1);
        ASSERT_EQ(a.txtCustPrinDue->text(), "2,500.00");
        testing_support::Click(isNew ? W().cmdNewCan[1] : W().cmdEditSave[1]);
        ASSERT_EQ(Mode(), isNew ? RecModeAdd : RecModeEdit);
        testing_support::Click(W().cmdNewCan[W().vsIndexTab1->currentIndex()]);
        ASSERT_EQ(Mode(), RecModeView);
        EXPECT_EQ(a.txtCustPrinDue->text(), "2,500.00");
        EXPECT_EQ(a.txtCustIntDue->text(), "1,417.22");
        EXPECT_EQ(a.txtCustEscrowDue->text(), "40.00");
    }
}

// In edit mode Enter goes from field to field of the tab, passing over the
// calendar and other buttons and the payoff quote, and after the last field
// to the tab's Save button; a digit typed after it lands in a field.
TEST_F(RecordModeTest, EnterWalksTheFieldsOfTheTabToSave)
{
    Open(BookWithBills());
    for (const int tab : {0, 1, 3, 4, 5}) {
        SCOPED_TRACE(tab);
        SelectRow(0);
        ShowTab(tab);
        testing_support::Click(W().cmdEditSave[tab]);
        ASSERT_EQ(Mode(), RecModeEdit);
        std::vector<QString> stops;
        QWidget* at = QApplication::focusWidget();
        for (int i = 0; i < 60 && at != nullptr && at != W().cmdEditSave[tab]; ++i) {
            ASSERT_TRUE(W().vseMain[tab]->isAncestorOf(at)) << at->objectName().toStdString();
            stops.push_back(at->objectName());
            EXPECT_EQ(qobject_cast<styledButton*>(at), nullptr) << at->objectName().toStdString();
            testing_support::Press(Qt::Key_Return);
            at = QApplication::focusWidget();
        }
        EXPECT_EQ(at, W().cmdEditSave[tab]) << stops.size() << " stops, the last " << stops.back().toStdString();
        EXPECT_GE(stops.size(), 2u);
        W().Modes().cmdNewCan_Click(tab);
        ASSERT_EQ(Mode(), RecModeView);
    }
    // Bills Outstanding: from the due date Enter reaches the interest, which takes the digits.
    ShowTab(5);
    testing_support::Click(W().cmdEditSave[5]);
    ASSERT_EQ(QApplication::focusWidget(), W().BillsOut().txtBOut(1));
    testing_support::Press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), W().BillsOut().txtBOut(2));
    QTest::keyClicks(QApplication::focusWidget(), "12");
    EXPECT_EQ(W().BillsOut().txtBOut(2)->text(), "12");
    ModalScript script;
    script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"), forms::vbYes);
    testing_support::Click(W().cmdNewCan[5]);
}

// A save that fails says nothing was saved and leaves the entries in their mode.
TEST_F(RecordModeTest, FailedSaveKeepsTheEntries)
{
    Open(MakeBook(SampleAccounts()));
    SelectRow(0);

    // An account number in use (another writer added it after its box was
    // checked): the writer refuses it by name, as a refusal.
    W().Modes().cmdNewCan_Click(0);
    W().AccountTab().txtCust(C::AcctNum)->setText("A100");
    W().AccountTab().txtCust(C::AcctName)->setText("SECOND ANN");
    {
        ModalScript script;
        script.MsgBox("Data was not saved...",
                      "Account number A100 is already in use by BAKER, ANN: nothing was saved.\n\n"
                      "Please assign a UNIQUE identifier for this new account.",
                      forms::vbOK);
        W().Modes().cmdEditSave_Click(0);
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked().front().style & 0x70, int(forms::vbExclamation));
    }
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(Text(C::AcctName), "SECOND ANN");
    EXPECT_EQ(W().lblRecMode[0]->text(), kAdd);
    EXPECT_EQ(Stored("A100", "AcctName"), QVariant("BAKER, ANN"));
    W().Modes().cmdNewCan_Click(0);

    // A balance that differs from the opening amount: Yes goes back to it, unsaved.
    W().Modes().cmdNewCan_Click(0);
    W().AccountTab().txtCust(C::AcctNum)->setText("Z900");
    W().AccountTab().txtCust(C::OrigAmt)->setText("100.00");
    {
        ModalScript script;
        script.MsgBox("Warning...",
                      "The Original Amount and Current Balance fields SHOULD be the same when adding a new account to "
                      "the system.\r\n\r\nInitial discrepancies between these two fields could result in subsequent "
                      "Transaction Reports, etc. being out-of-balance with your Account record's Current Balance "
                      "field.\r\n\r\nDo you want to correct the entries?",
                      forms::vbYes);
        W().Modes().cmdEditSave_Click(0);
    }
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_TRUE(Stored("Z900", "AcctNum").isNull());
    W().Modes().cmdNewCan_Click(0);

    // A billing save that fails (this account has no billing row to edit)
    // keeps its entries too.
    ShowTab(4);
    W().Modes().cmdEditSave_Click(4);
    {
        ModalScript script;
        script.MsgBox("Data was not saved...", testing_support::Contains("Error #3021"), forms::vbOK);
        W().Modes().cmdEditSave_Click(4);
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(W().lblRecMode[4]->text(), kEdit);
    W().Modes().cmdNewCan_Click(4);
    EXPECT_EQ(Mode(), RecModeView);
}

// The disk fills while a book is open: a save says that the disk is full,
// keeps the entries, and closing the book leaves no index of its log beside
// it.
TEST_F(RecordModeTest, AFullDiskIsToldAsFullAndTheClosedBookKeepsNoIndex)
{
    const QString book = MakeBook(SampleAccounts());
    {
        dao::faults::FullDisk disk(64 << 20);
        Open(book);
        SelectRow(0);
        testing_support::Click(W().cmdEditSave[0]);
        testing_support::TypeInto(W().AccountTab().txtCust(C::AcctName), "BAKER-SMITH, ANN");
        disk.Fill();
        {
            ModalScript script;
            script.MsgBox("Data was not saved...", testing_support::Contains("Not enough space on disk."), forms::vbOK);
            testing_support::Click(W().cmdEditSave[0]);
        }
        EXPECT_TRUE(dao::faults::FullDisk::Met());
        EXPECT_EQ(Mode(), RecModeEdit);
        EXPECT_EQ(Text(C::AcctName), "BAKER-SMITH, ANN");
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                          forms::vbYes);
            testing_support::Click(W().cmdNewCan[0]);
        }
        W().mnuFileClose->trigger();
        ASSERT_TRUE(CrvnBas::Book().DataFileName.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(book + "-shm"));
    EXPECT_EQ(Stored("A100", "AcctName"), QVariant("BAKER, ANN"));
}

// A save refused beside a second writer reloads the account's rows, but the
// record stays in its mode: the tabs the mode closed stay closed (no way to
// another tab's New or Edit with the entry unsaved), and Cancel opens what
// view mode allows.
TEST_F(RecordModeTest, ASaveRefusedBesideASecondWriterLeavesTheOtherTabsClosed)
{
    namespace B = CrvnBas::col::BILLING;
    const struct
    {
        const char* name;
        int tab;
        std::function<QLineEdit*()> box;
        const char* other; // the other writer's change of the same field
        std::vector<bool> tabsInMode;
    } cases[] = {
        {"Account Info, Maker 1 by both", accounts::TabInfo, [this] { return W().AccountTab().txtCust(C::Maker1); },
         "UPDATE LNCUST SET Maker1 = 'THEIRS' WHERE AcctNum = 'A100'", {true, true, false, false, false, false}},
        {"Billing Info, mailing name by both", accounts::TabBillInfo,
         [this] { return W().BillInfo().txtBInfo(B::BillName); },
         "UPDATE BILLING SET BillName = 'THEIRS' WHERE AcctNum = 'A100'", {false, false, false, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = BookWithBills();
        Open(path);
        SelectRow(0);
        ShowTab(c.tab);
        testing_support::Click(W().cmdEditSave[c.tab]);
        ASSERT_EQ(Mode(), RecModeEdit);
        testing_support::TypeInto(c.box(), "MINE");
        testing_support::Press(Qt::Key_Tab);
        RawSql(path, c.other);
        {
            ModalScript script;
            script.MsgBox("Data was not saved...", testing_support::Contains("changed by another user or program"),
                          forms::vbOK);
            testing_support::Click(W().cmdEditSave[c.tab]);
        }
        ASSERT_EQ(Mode(), RecModeEdit);
        EXPECT_EQ(TabsEnabled(), c.tabsInMode);
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                          forms::vbYes);
            testing_support::Click(W().cmdNewCan[c.tab]);
        }
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(TabsEnabled(), std::vector<bool>(Corvane::kTabCount, true));
        Stop();
    }
}

// A renamed account carries its new name into the window's copies; a saved
// edit returns to view mode on the same account.
TEST_F(RecordModeTest, SavedEditReturnsToViewOnTheAccount)
{
    Open(MakeBook(SampleAccounts()));
    SelectRow(2);
    ShowTab(1);
    W().Modes().cmdEditSave_Click(1);
    W().AccountTab().txtCust(C::Officer)->setText("KLM");
    W().Modes().cmdEditSave_Click(1);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Stored("C300", "Officer"), QVariant("KLM"));
    EXPECT_EQ(Text(C::AcctNum), "C300");
    EXPECT_EQ(Text(C::Officer), "KLM");
    EXPECT_EQ(W().lblRecMode[1]->text(), kView);
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), 1);
}

// A Current Rate saved on the account tab is posted as a link of its own in
// the save: A100 (45,000.50 at 7.2 % on 365/360, accrued to 02/01/2026) is
// edited to 7.5 %, the warning answered Yes, and saved. The link is dated
// 02/01/2026, from 7.2 to 7.5 %, with no amounts. That day was accrued at
// 7.2 % already, so the new rate applies from the day after and the link
// accrues nothing (repricing the day would add -45,000.50 x 7.2 % / 360 +
// 45,000.50 x 7.5 % / 360 = 0.38); the account's rate is the link's, its
// unpaid interest stays 12.34, and the transaction list shows the link.
TEST_F(RecordModeTest, RateSavedOnTheAccountTabIsALink)
{
    Open(MakeBook(SampleAccounts()));
    QLineEdit* rate = W().AccountTab().txtCust(C::CurrRate);
    const int tab = EditOnTheRateTab();
    ASSERT_EQ(Mode(), RecModeEdit);
    {
        ModalScript script;
        script.MsgBox("Important note...", testing_support::Contains("Current Rate"), forms::vbYes);
        testing_support::TypeInto(rate, "7.5");
        testing_support::Press(Qt::Key_Tab);
    }
    testing_support::Click(W().cmdEditSave[tab]);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(W().Painter().TranGridCaption, "1 transaction for Acct. A100 - BAKER, ANN");
    W().Files().CloseDatabase();

    dao::Database db = dao::Database::Open(db_path_);
    const std::vector<QVariantList> links = db.ReadRows(
        "SELECT TranDate, OldRate, TranRate, DaysAccr, IntAccr, IntPymt, PrinPymt, LtFeePymt, OtherPymt, EscroPmt, "
        "UnpdInt FROM LNTRAN WHERE AcctNum = 'A100' AND TranDescr = 'RATE CHANGED ON ACCOUNT INFO'");
    ASSERT_EQ(links.size(), 1u);
    const QVariantList& link = links.front();
    EXPECT_EQ(link[0].toDate(), QDate(2026, 2, 1));
    EXPECT_DOUBLE_EQ(link[1].toDouble(), 7.2);
    EXPECT_DOUBLE_EQ(link[2].toDouble(), 7.5);
    EXPECT_EQ(link[3].toInt(), 0);
    for (int c = 4; c <= 9; ++c)
        EXPECT_EQ(link[c].toDouble(), 0.0) << c;
    EXPECT_DOUBLE_EQ(link[10].toDouble(), 12.34);
    EXPECT_DOUBLE_EQ(Stored("A100", "CurrRate").toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(Stored("A100", "UnpdInt").toDouble(), 12.34);
    EXPECT_EQ(Stored("A100", "LastUpdt").toDate(), QDate(2026, 2, 1));
}

// Another program accrues A100 (45,000.50 at 7.2 % on 365/360, accrued to
// 02/01/2026) while its account tab is in edit: the rate warning names the
// last accrual date the rate's link will take, the file's, not the one the
// tab read, and is not raised when that date is yesterday (today 03/16/2026).
// The link is dated that day and accrues nothing; the other program's
// accrual stands: 45,000.50 x 7.2 % / 360 = 9.0001 a day, 37 days to 03/10
// 333.00 and 42 days to 03/15 378.00, over the 12.34 unpaid.
TEST_F(RecordModeTest, RateWarningNamesTheAccrualDateTheLinkTakes)
{
    struct Case {
        const char* name;
        QDate accruedTo;  // the other program's accrual
        const char* warning; // the date the warning names; none: no warning
        double unpaid;
    };
    const Case cases[] = {
        {"accrued to an earlier day", QDate(2026, 3, 10), "03/10/2026", 345.34},
        {"accrued to yesterday", QDate(2026, 3, 15), nullptr, 390.34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(MakeBook(SampleAccounts(), QStringLiteral("%1.mdb").arg(&c - cases)));
        QLineEdit* rate = W().AccountTab().txtCust(C::CurrRate);
        const int tab = EditOnTheRateTab();
        ASSERT_EQ(Mode(), RecModeEdit);
        {
            dao::Database other = dao::Database::Open(db_path_);
            engine::LinkPosting accrual;
            accrual.acctNum = QStringLiteral("A100");
            accrual.link.tranDate = c.accruedTo;
            accrual.link.tranRate = 7.2;
            accrual.link.tranDescr = QStringLiteral("UPDATE ACCR INT (EOD)");
            accrual.link.postDate = QDateTime(kToday, QTime(9, 0));
            accrual.postYear = 2026;
            ASSERT_TRUE(engine::PostLink(other, accrual).written);
            other.Close();
        }
        {
            ModalScript script;
            if (c.warning)
                script.MsgBox("Important note...",
                              testing_support::Contains(QStringLiteral("(The last interest update for this account "
                                                                       "was %1.)")
                                                            .arg(QLatin1String(c.warning))),
                              forms::vbYes);
            testing_support::TypeInto(rate, "7.5");
            testing_support::Press(Qt::Key_Tab);
        }
        testing_support::Click(W().cmdEditSave[tab]);
        EXPECT_EQ(Mode(), RecModeView);
        W().Files().CloseDatabase();

        dao::Database db = dao::Database::Open(db_path_);
        const std::vector<QVariantList> links =
            db.ReadRows("SELECT TranDate, IntAccr, UnpdInt FROM LNTRAN WHERE AcctNum = 'A100' AND TranDescr = "
                        "'RATE CHANGED ON ACCOUNT INFO'");
        db.Close();
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links.front()[0].toDate(), c.accruedTo);
        EXPECT_EQ(links.front()[1].toDouble(), 0.0);
        EXPECT_DOUBLE_EQ(links.front()[2].toDouble(), c.unpaid);
        EXPECT_DOUBLE_EQ(Stored("A100", "CurrRate").toDouble(), 7.5);
        EXPECT_DOUBLE_EQ(Stored("A100", "UnpdInt").toDouble(), c.unpaid);
        EXPECT_EQ(Stored("A100", "LastUpdt").toDate(), c.accruedTo);
    }
}

} // namespace

namespace {

// A file without accounts: New and Cancel leave the tabs blank. An account
// with transactions: New on the list works on the detail tab, and Cancel
// returns to it; its list counts its rows.
TEST_F(RecordModeTest, WithoutAccountsAndWithTransactions)
{
    Start();
    {
        ModalScript script;
        script.OpenFile("Open", MakeBook({})).MsgBox("No records in file", kNoRecords, forms::vbOK);
        W().mnuFileOpen->trigger();
    }
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Mode(), RecModeAdd);
    W().AccountTab().txtCust(C::AcctNum)->setText("X1");
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Text(C::AcctNum), "");
    EXPECT_EQ(W().lblRecMode[0]->text(), kView);
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(2));

    const QString path = MakeBook(SampleAccounts(), "tran.mdb");
    RawSql(path, "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, IntPymt) VALUES "
                 "('2026-02-01', 'A100', '2026-02-01 10:00:00', 5), ('2026-03-01', 'A100', '2026-03-01 10:00:00', 6)");
    Start();
    OpenWithMenu(path);
    SelectRow(1);
    SelectRow(0);
    EXPECT_EQ(W().Painter().TranGridCaption, "2 transactions for Acct. A100 - BAKER, ANN");
    EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(3));
    ShowTab(2);
    EXPECT_EQ(W().Modes().cmdNewCan_Click(2), 3);
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), 3);
    EXPECT_EQ(W().Modes().cmdNewCan_Click(3), 3);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(3));
    EXPECT_EQ(W().lblRecMode[3]->text(), kView);
}

} // namespace
