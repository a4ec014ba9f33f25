// The "Bills Outstanding" tab (a bill's total, the save that re-derives the
// billing totals, the late fee of a bill, deleting a bill) and the two
// clean-up commands of the Tools menu.
#include "BillingFixture.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/session/TranController.h"
#include "platform/forms/EntryRules.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

using namespace billing_test;
using testing_support::Click;
using testing_support::Focus;
using testing_support::TypeInto;

namespace {

namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;

const QString kReminder =
    "(Reminder:  If you are low on available disk space you can always run the 'Tools | Database utilities | "
    "Compact a data file...' menu option to recover wasted space in your files.)";

class BillsOutTest : public BillingTest
{
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        SetIni("DEFS", "bltfee", "True");
        SetIni("DEFS", "blfpct", "False");
        SetIni("DEFS", "blfamt", "25");
    }

    // C300 owes 120.00 principal with 1,000.00 scheduled after it; its bills
    // of 02/01 (100.00 principal) and 03/01 (50.00), the first one shown on
    // the bills tab in edit mode. The book's path.
    QString EditingTwoBills()
    {
        const QString path = MakeBook(SampleAccounts());
        AddBilling(path, "C300", {{"SchdBal", 1000.0}, {"PrinDue", 120.0}, {"NextDue", "2026-04-01"}});
        AddBill(path, "C300", "2026-02-01", 0.0, 100.0);
        AddBill(path, "C300", "2026-03-01", 0.0, 50.0);
        OpenActive(path);
        SelectAccount("C300");
        ShowTab(5);
        W().Modes().cmdEditSave_Click(5);
        return path;
    }
};

TEST_F(BillsOutTest, LoadedBillShowsItsTotal)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "A100", {{"ChgLtFees", 1}});
    AddBill(path, "A100", "2026-03-01", 100.0, 250.0, 0.0, "2026-03-11", 15.0, 40.0);
    AddBilling(path, "C300", {{"ChgLtFees", 1}});
    AddBill(path, "C300", "2026-03-01", 10.0, 0.0, 0.0, QVariant(), 12.50);
    Open(path);

    SelectAccount("A100");
    ShowTab(5);
    EXPECT_EQ(BOut(O::BillDate), "03/01/2026");
    EXPECT_EQ(BOut(O::LtFeeDate), "03/11/2026");
    EXPECT_EQ(W().BillsOut().txtTotBill->text(), "405.00");
    EXPECT_TRUE(W().BillsOut().lblLF2TotDue->isEnabled());
    EXPECT_FALSE(W().BillsOut().cmdCalcLtFee->isEnabled());
    EXPECT_EQ(W().BillsOut().dbgBOutCaption->text(), "1 Bill Outstanding for Acct. A100 - BAKER, ANN");

    // A fee recorded without its date.
    SelectAccount("C300");
    ShowTab(5);
    EXPECT_EQ(BOut(O::LtFeeDate), "(unknown)");
    EXPECT_EQ(BOut(O::LtFeeAmt), "12.50");
    EXPECT_FALSE(W().BillsOut().cmdCalcLtFee->isEnabled());
}

// Each total of the tab stands under its own column and adds that column:
// read by position, the label under each header. Two bills of an escrow
// account with a late fee on each.
TEST_F(BillsOutTest, EachTotalStandsUnderItsColumn)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "A100", {{"ChgLtFees", 1}});
    AddBill(path, "A100", "2026-02-01", 100.0, 250.0, 10.0, "2026-02-11", 32.63, 405.0);
    AddBill(path, "A100", "2026-03-01", 90.0, 260.0, 0.0, "2026-03-11", 32.63, 0.0);
    OpenActive(path);
    SelectAccount("A100");
    ShowTab(5);
    QApplication::processEvents();

    const struct
    {
        const char* header;
        const char* total;
    } expected[] = {
        {"Billed Interest", "190.00"}, {"Billed Principal", "510.00"}, {"Billed Other", "10.00"},
        {"Billed Escrow", "405.00"},   {"Late Fees Due", "65.26"},
    };
    QTableView* grid = W().BillsOut().dbgBOut;
    const QHeaderView* header = grid->horizontalHeader();
    QWidget* page = W().BillsOut().lblOutTot[0]->window();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.header);
        int section = -1;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == e.header)
                section = c;
        ASSERT_GE(section, 0);
        const int left = header->mapTo(page, QPoint(header->sectionViewportPosition(section), 0)).x();
        const int right = left + header->sectionSize(section);
        QStringList under;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (!label->objectName().startsWith("lblOutTot") || !label->isVisible())
                continue;
            const int centre = label->mapTo(page, label->rect().center()).x();
            if (centre >= left && centre < right)
                under << label->text().trimmed();
        }
        EXPECT_EQ(under, QStringList{e.total});
    }
}

TEST_F(BillsOutTest, SaveWithYesRederivesTheBillingTotals)
{
    const QString path = EditingTwoBills();
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    TypeInto(W().BillsOut().txtBOut(O::BillInt), "7");
    Focus(W().BillsOut().txtBOut(O::BillPrin));
    EXPECT_EQ(BOut(O::BillInt), "7.00");
    EXPECT_EQ(W().BillsOut().txtTotBill->text(), "107.00");
    {
        ModalScript script;
        script.MsgBox("Update Info Record?",
                      Exact("Would you like me to update the Billing Info record with the updated Bills Outstanding "
                            "data?\r\n\r\n(You should click 'No' if you've already included this information in the "
                            "Billing Info record.)"),
                      forms::vbYes);
        testing_support::Click(W().cmdEditSave[5]);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT WHERE BillDate = '2026-02-01'").toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(Query("SELECT PrinDue FROM BILLING").toDouble(), 150.0);
    EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING").toDouble(), 970.0);
    EXPECT_DOUBLE_EQ(Query("SELECT IntDue FROM BILLING").toDouble(), 7.0);
    EXPECT_EQ(Query("SELECT LastDue FROM BILLING").toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(BInfo(B::PrinDue), "150.00");
    EXPECT_EQ(W().BillsOut().lblOutTot[1]->text(), "7.00 ");
}

// A bill edited by typing and saved: the bill, the billing row's dues
// derived from the bills and the stamps are written together over the
// billing row as the file holds it, so a mailing name another program wrote
// since the tab was shown is kept. A billing row the file will not rewrite:
// Retry, then Cancel, and nothing of the bill is kept.
TEST_F(BillsOutTest, EditedBillIsSavedWithItsBillingRowOrNotAtAll)
{
    const QString path = EditingTwoBills();
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    TypeInto(W().BillsOut().txtBOut(O::BillPrin), "80");
    Focus(W().BillsOut().txtBOut(O::BillOther));
    RawSql(path, "UPDATE BILLING SET BillName = 'MOVED'");
    {
        ModalScript script;
        script.MsgBox("Update Info Record?", Contains("Would you like me to update"), forms::vbYes);
        Click(W().cmdEditSave[5]);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_DOUBLE_EQ(Query("SELECT BillPrin FROM BILLSOUT WHERE BillDate = '2026-02-01'").toDouble(), 80.0);
    EXPECT_DOUBLE_EQ(Query("SELECT PrinDue FROM BILLING").toDouble(), 130.0);
    EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING").toDouble(), 990.0);
    EXPECT_EQ(Query("SELECT BillName FROM BILLING").toString(), "MOVED");
    EXPECT_EQ(Query("SELECT BoutTabl FROM STATS").toDate(), kToday);
    EXPECT_EQ(Query("SELECT BillTabl FROM STATS").toDate(), kToday);
    EXPECT_EQ(BInfo(B::PrinDue), "130.00");

    RawSql(path, "UPDATE STATS SET BoutTabl = NULL, BillTabl = NULL");
    RawSql(path,
           "CREATE TRIGGER billing_locked BEFORE UPDATE ON BILLING BEGIN SELECT RAISE(ABORT, 'locked'); END");
    W().Modes().cmdEditSave_Click(5);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    TypeInto(W().BillsOut().txtBOut(O::BillInt), "9");
    Focus(W().BillsOut().txtBOut(O::BillPrin));
    {
        ModalScript script;
        script.MsgBox("Update Info Record?", Contains("Would you like me to update"), forms::vbYes)
            .MsgBox("Error saving update...", Contains("Update to Billing Information record not saved!"),
                    forms::vbRetry)
            .MsgBox("Error saving update...", Contains("locked"), forms::vbCancel)
            .MsgBox("Data was not saved...",
                    Exact("Nothing was saved; your entries are still on the screen."), forms::vbOK);
        Click(W().cmdEditSave[5]);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeEdit);
    EXPECT_EQ(BOut(O::BillInt), "9.00");
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT WHERE BillDate = '2026-02-01'").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Query("SELECT PrinDue FROM BILLING").toDouble(), 130.0);
    EXPECT_TRUE(Query("SELECT BoutTabl FROM STATS").isNull());
}

// Another program pays the 02/01 bill's principal (100.00 to 0.00), or
// deletes the bill, while the tab is in edit mode on it. Save writes what
// the user changed over the bill as it stands: other amount 5.00 keeps the
// principal at 0.00 (not the 100.00 the tab read); a new principal, a field
// the other program changed too, is refused naming the field by its box, and
// a bill deleted since is refused saying so; nothing is written then, and
// the refusal is no error (the exclamation icon).
TEST_F(BillsOutTest, SaveWritesWhatTheUserChangedOverAPaymentPostedSince)
{
    const QString again = "\n\nCancel to see it as it stands now, then make your changes again.";
    const struct
    {
        const char* name;
        int box;
        const char* typed;
        const char* other;
        QString refusal;     // empty: written
        bool first = false;  // the other program writes before the user types
    } cases[] = {
        {"other amount", O::BillOther, "5", "UPDATE BILLSOUT SET BillPrin = 0 WHERE BillDate = '2026-02-01'", {}},
        {"principal", O::BillPrin, "80", "UPDATE BILLSOUT SET BillPrin = 0 WHERE BillDate = '2026-02-01'",
         "The field \"Billed Principal for pymt. period\" of the Outstanding Bill of 02/01/2026 for acct. C300 was "
         "changed by another user or program since it was shown, and you changed it too: nothing was saved." +
             again},
        {"the bill deleted", O::BillOther, "5", "DELETE FROM BILLSOUT WHERE BillDate = '2026-02-01'",
         "The Outstanding Bill of 02/01/2026 for acct. C300 was deleted by another user or program since it was "
         "shown: nothing was saved." +
             again},
        // The tab still shows the bill the list can no longer read when the
        // user types a new due date over it.
        {"the bill deleted, then its due date changed", O::BillDate, "02/05/2026",
         "DELETE FROM BILLSOUT WHERE BillDate = '2026-02-01'",
         "The Outstanding Bill of 02/01/2026 for acct. C300 was deleted by another user or program since it was "
         "shown: nothing was saved." +
             again,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = !c.refusal.isEmpty();
        const bool gone = QString(c.other).startsWith("DELETE");
        const QString path = EditingTwoBills();
        ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
        ASSERT_EQ(BOut(O::BillDate), "02/01/2026");
        if (c.box == O::BillPrin) {
            // The caption the message names is the one the tab shows.
            ASSERT_TRUE(c.refusal.contains("\"" + forms::FieldName(W().BillsOut().txtBOut(c.box)) + "\""));
        }
        if (c.first) {
            RawSql(path, c.other);
            testing_support::WaitForTheUser();
        }
        TypeInto(W().BillsOut().txtBOut(c.box), c.typed);
        Focus(W().BillsOut().txtBOut(O::BillInt));
        if (!c.first)
            RawSql(path, c.other);
        {
            ModalScript script;
            script.MsgBox("Update Info Record?", Contains("Would you like me to update"), forms::vbNo);
            if (refused)
                script.MsgBox("Data was not saved...", Exact(c.refusal), forms::vbOK);
            Click(W().cmdEditSave[5]);
            script.Verify();
            if (refused) {
                EXPECT_EQ(script.asked().back().style & 0x70, int(forms::vbExclamation));
            }
        }
        EXPECT_EQ(Mode(), refused ? CrvnBas::RecModeEdit : CrvnBas::RecModeView);
        if (gone) {
            EXPECT_EQ(Count("BILLSOUT"), 1);
        } else {
            EXPECT_DOUBLE_EQ(Query("SELECT BillPrin FROM BILLSOUT WHERE BillDate = '2026-02-01'").toDouble(), 0.0);
            EXPECT_DOUBLE_EQ(Query("SELECT BillOther FROM BILLSOUT WHERE BillDate = '2026-02-01'").toDouble(),
                             refused ? 0.0 : 5.0);
        }
        EXPECT_DOUBLE_EQ(Query("SELECT BillPrin FROM BILLSOUT WHERE BillDate = '2026-03-01'").toDouble(), 50.0);
        if (refused) {
            EXPECT_TRUE(Query("SELECT BoutTabl FROM STATS").isNull());
            // Cancel shows the bills as the file holds them.
            W().Modes().cmdNewCan_Click(5);
            EXPECT_EQ(Mode(), CrvnBas::RecModeView);
            EXPECT_EQ(BOut(O::BillDate), gone ? "03/01/2026" : "02/01/2026");
            EXPECT_EQ(BOut(O::BillPrin), gone ? "50.00" : "0.00");
            // The caption, the bill's total and the totals under the grid too.
            EXPECT_TRUE(W().BillsOut().dbgBOutCaption->text().startsWith(gone ? "1 Bill " : "2 Bills "))
                << W().BillsOut().dbgBOutCaption->text().toStdString();
            EXPECT_EQ(W().BillsOut().txtTotBill->text().trimmed(), gone ? "50.00" : "0.00");
            EXPECT_EQ(W().BillsOut().lblOutTot[2]->text().trimmed(), "50.00");
        }
        Stop();
    }
}

// An amount the box's rule does not take (beyond the currency range) holds
// no value: Save names the box, keeps the focus in it and writes nothing; it
// was written as 0.00.
TEST_F(BillsOutTest, RefusedAmountStopsTheSaveNamingItsBox)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"PrinDue", 100.0}, {"NextDue", "2026-04-01"}});
    AddBill(path, "C300", "2026-02-01", 40.0, 100.0);
    OpenActive(path);
    SelectAccount("C300");
    ShowTab(5);
    W().Modes().cmdEditSave_Click(5);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    QLineEdit* box = W().BillsOut().txtBOut(O::BillInt);
    TypeInto(box, "999999999999999");
    {
        // Leaving the box refuses the amount, and the save reads it as refused.
        ModalScript script;
        script
            .MsgBox("Invalid Entry",
                    Exact("The entry in \"Billed Interest for pymt. period\" is refused: the books hold no amount "
                          "beyond 922,337,203,685,477.00, either sign."),
                    forms::vbOK)
            .MsgBox("Data was not saved...", Contains("is not valid and nothing was saved"), forms::vbOK);
        testing_support::Click(W().cmdEditSave[5]);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeEdit);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT WHERE BillDate = '2026-02-01'").toDouble(), 40.0);
    EXPECT_TRUE(Query("SELECT BoutTabl FROM STATS").isNull());
}

// The escrow box of a bill is read through the one checked reader, as its
// leave check and the save read every amount box: a text that is no amount,
// one beyond the books and one below 0 are each refused when the box is
// left and again by Save, naming the box; the bill keeps its 40.00 escrow,
// never 0.00. A100 is an escrow account.
TEST_F(BillsOutTest, EscrowBoxIsReadThroughTheCheckedReader)
{
    const QString notSaved = "The entry in \"Billed Escrow for pymt. period\" is not valid and nothing was saved: "
                             "%1.\n\nCorrect it (or type it again) and save once more.";
    const struct
    {
        const char* typed;
        QString why;       // what leaving the box says
        QString saveTitle; // and what Save says
        QString saveText;
    } cases[] = {
        // A lone sign the window's entry rule stops before the save reads it.
        {"-", "it is no amount", "Unable to save...",
         "The entry in \"Billed Escrow for pymt. period\" cannot be saved: it takes digits, one decimal point and a "
         "sign in front.\r\n\r\nPlease correct it and save again."},
        {"999999999999999", "the books hold no amount beyond 922,337,203,685,477.00, either sign",
         "Data was not saved...", notSaved.arg("the books hold no amount beyond 922,337,203,685,477.00, either sign")},
        {"-12", session::kBelowZeroWhy, "Data was not saved...", notSaved.arg(session::kBelowZeroWhy)},
    };
    int book = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString path = MakeBook(SampleAccounts(), QString("Escrow%1.mdb").arg(++book));
        AddBilling(path, "A100", {{"PrinDue", 100.0}, {"EscroDue", 40.0}, {"NextDue", "2026-04-01"}});
        AddBill(path, "A100", "2026-03-01", 10.0, 100.0, 0.0, QVariant(), 0.0, 40.0);
        OpenActive(path);
        SelectAccount("A100");
        ShowTab(5);
        W().Modes().cmdEditSave_Click(5);
        ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
        QLineEdit* escrow = W().BillsOut().txtBOut(O::BillEscr);
        ASSERT_TRUE(escrow->isEnabled());
        const QString name = forms::FieldName(escrow);
        EXPECT_EQ(name, "Billed Escrow for pymt. period");
        TypeInto(escrow, c.typed);
        {
            ModalScript script;
            script.MsgBox("Invalid Entry", Exact("The entry in \"" + name + "\" is refused: " + c.why + "."),
                          forms::vbOK);
            testing_support::Press(Qt::Key_Tab);
        }
        EXPECT_EQ(QApplication::focusWidget(), escrow);
        EXPECT_EQ(escrow->text(), c.typed);
        {
            // The click leaves the box (its check says it again), and Save reads it.
            ModalScript script;
            script.MsgBox("Invalid Entry", Exact("The entry in \"" + name + "\" is refused: " + c.why + "."),
                          forms::vbOK);
            script.MsgBox(c.saveTitle, Exact(c.saveText), forms::vbOK);
            testing_support::Click(W().cmdEditSave[5]);
        }
        EXPECT_EQ(Mode(), CrvnBas::RecModeEdit);
        EXPECT_EQ(QApplication::focusWidget(), escrow);
        EXPECT_DOUBLE_EQ(Query("SELECT BillEscr FROM BILLSOUT WHERE AcctNum = 'A100'").toDouble(), 40.0);
        EXPECT_TRUE(Query("SELECT BoutTabl FROM STATS").isNull());
        Stop();
    }
}

// LastDue after the tab re-derives the billing totals names the oldest bill
// that still owes something: a paid bill kept in the file does not count,
// whether the totals follow a save or a deletion. Bills 01/10, 02/10 and
// 03/10; the first one shown is the one saved or deleted.
TEST_F(BillsOutTest, LastDueIsTheOldestBillStillOwed)
{
    struct Case
    {
        const char* name;
        bool deleting;
        std::array<double, 3> principal; // of the three bills
        QDate lastDue;
    };
    const Case cases[] = {
        {"saved: 01/10 paid and kept, 02/10 paid, 03/10 owing", false, {0, 0, 75}, QDate(2026, 3, 10)},
        {"saved: 01/10 paid and kept, 02/10 owing", false, {0, 50, 75}, QDate(2026, 2, 10)},
        {"saved: every bill paid", false, {0, 0, 0}, QDate(2026, 4, 10)},
        {"deleted 01/10: 02/10 paid, 03/10 owing", true, {20, 0, 75}, QDate(2026, 3, 10)},
    };
    int book = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeBook(SampleAccounts(), QString("LastDue%1.mdb").arg(++book));
        AddBilling(path, "C300", {{"SchdBal", 1000.0}, {"NextDue", "2026-04-10"}, {"LastDue", "2026-01-10"}});
        const char* dates[] = {"2026-01-10", "2026-02-10", "2026-03-10"};
        for (int i = 0; i < 3; ++i)
            AddBill(path, "C300", dates[i], 0.0, c.principal[i]);
        OpenActive(path);
        SelectAccount("C300");
        ShowTab(5);
        W().Modes().cmdEditSave_Click(5);
        ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
        {
            ModalScript script;
            if (c.deleting) {
                script.MsgBox("Please confirm action...", Contains("The currently displayed Bill will be deleted"),
                              forms::vbOK);
                W().BillsOut().cmdDelBOut_Click();
            } else {
                script.MsgBox("Update Info Record?", Contains("Would you like me to update"), forms::vbYes);
                testing_support::Click(W().cmdEditSave[5]);
            }
        }
        EXPECT_EQ(Mode(), CrvnBas::RecModeView);
        EXPECT_EQ(Query("SELECT LastDue FROM BILLING").toDate(), c.lastDue);
        if (c.deleting) {
            // Bills are left: their tab stays open in the view look.
            EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(5));
            EXPECT_EQ(W().lblRecMode[5]->text(), "V I E W   R E C O R D S");
            EXPECT_EQ(W().cmdEditSave[5]->Caption(), "&Edit");
            EXPECT_EQ(forms::Tag(W().cmdEditSave[5]), "Edit the displayed record");
            EXPECT_EQ(W().cmdNewCan[5]->Caption(), "&New");
            EXPECT_EQ(forms::Tag(W().cmdNewCan[5]), "Add a new Outstanding Bill for this Account");
        }
    }
}

// Late fees switched off in the preferences grey the account's late-fee box,
// not the fee a bill already holds: the tab shows it (greyed) and an edit of
// another amount saves the bill with its fee and fee date.
TEST_F(BillsOutTest, EditWithLateFeesOffKeepsTheBillsFee)
{
    SetIni("DEFS", "bltfee", "False");
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"ChgLtFees", 1}, {"PrinDue", 100.0}});
    AddBill(path, "C300", "2026-02-01", 40.0, 100.0, 0.0, "2026-02-11", 25.0);
    OpenActive(path);
    SelectAccount("C300");
    ShowTab(5);
    ASSERT_FALSE(W().BillInfo().chkChgLtFees->isEnabled());
    EXPECT_EQ(BOut(O::LtFeeAmt), "25.00");
    EXPECT_EQ(BOut(O::LtFeeDate), "02/11/2026");
    EXPECT_FALSE(W().BillsOut().txtBOut(O::LtFeeAmt)->isEnabled());
    EXPECT_EQ(W().BillsOut().txtTotBill->text(), "165.00");

    W().Modes().cmdEditSave_Click(5);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    TypeInto(W().BillsOut().txtBOut(O::BillInt), "45");
    Focus(W().BillsOut().txtBOut(O::BillPrin));
    {
        ModalScript script;
        script.MsgBox("Update Info Record?", Contains("Would you like me to update"), forms::vbNo);
        Click(W().cmdEditSave[5]);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT").toDouble(), 45.0);
    EXPECT_DOUBLE_EQ(Query("SELECT LtFeeAmt FROM BILLSOUT").toDouble(), 25.0);
    EXPECT_EQ(Query("SELECT LtFeeDate FROM BILLSOUT").toDate(), QDate(2026, 2, 11));
}

TEST_F(BillsOutTest, CalcFeeBeforeAndAfterTheLateFeeDate)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"ChgLtFees", 1}});
    AddBill(path, "C300", "2007-06-01", 10.0, 100.0);
    OpenActive(path);
    SelectAccount("C300");
    ShowTab(5);
    ASSERT_TRUE(W().BillsOut().cmdCalcLtFee->isEnabled());
    const QString tail = "\r\n\r\n(Select the 'Edit | Calculate/assess Late Fees' menu option to post current fees due"
                         "\r\nto Customers' accounts and, optionally, print Late Fee notices.)";
    for (const auto& [day, verb] : {std::pair{11, " will be"}, std::pair{12, " is"}}) {
        rt::ClockOverride clock(QDate(2007, 6, day));
        ModalScript script;
        script.MsgBox("Calculate Late Fee",
                      Exact(QStringLiteral("A Late Fee of $25.00") + verb + " due as of 6/11/2007." + tail),
                      forms::vbOK);
        W().BillsOut().cmdCalcLtFee_Click();
    }
    EXPECT_EQ(Count("BILLSOUT", "LtFeeAmt > 0"), 0);
}

TEST_F(BillsOutTest, DeletingTheOnlyBill)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"SchdBal", 900.0}, {"PrinDue", 100.0}, {"IntDue", 10.0}, {"NextDue", "2026-04-01"},
                              {"LastDue", "2026-03-01"}});
    AddBill(path, "C300", "2026-03-01", 10.0, 100.0);
    Open(path);
    SelectAccount("C300");
    ShowTab(5);
    W().Modes().cmdEditSave_Click(5);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Contains("The currently displayed Bill will be deleted ..."),
                      forms::vbOK);
        W().BillsOut().cmdDelBOut_Click();
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Count("BILLSOUT"), 0);
    EXPECT_EQ(Query("SELECT LastDue FROM BILLING").toDate(), QDate(2026, 4, 1));
    EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING").toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(Query("SELECT PrinDue FROM BILLING").toDouble(), 0.0);
    // A bill deleted from the tab stamps the file's statistics.
    EXPECT_EQ(Query("SELECT BoutTabl FROM STATS").toDate(), kToday);
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(5));
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), 4);
    // The billing tab in sight shows the row the deletion left.
    EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::SchdBal].toDouble(), 1000.0);
    EXPECT_EQ(W().BillInfo().txtBInfo(B::SchdBal)->text(), "1,000.00");
    EXPECT_EQ(W().BillInfo().txtBInfo(B::PrinDue)->text(), "0.00");
}

// A deletion refused beside a second writer deletes nothing and shows the
// bill and the totals as the file holds them, as its message says, not the
// figures read before the question.
TEST_F(BillsOutTest, ADeletionRefusedBesideASecondWriterShowsTheBillAsItStands)
{
    const QString path = EditingTwoBills();
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    ASSERT_EQ(BOut(O::BillPrin), "100.00");
    RawSql(path, "UPDATE BILLSOUT SET BillPrin = 60 WHERE BillDate = '2026-02-01'");
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Contains("The currently displayed Bill will be deleted ..."),
                      forms::vbOK);
        script.MsgBox("Record deletion failed!",
                      Exact("The Outstanding Bill of 02/01/2026 for acct. C300 was changed by another user or "
                            "program since it was shown: nothing was deleted.\n\nIt is shown as it stands now; "
                            "delete it again if it should still go."),
                      forms::vbOK);
        W().BillsOut().cmdDelBOut_Click();
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Count("BILLSOUT"), 2);
    EXPECT_EQ(BOut(O::BillDate), "02/01/2026");
    EXPECT_EQ(BOut(O::BillPrin), "60.00");
    EXPECT_EQ(W().BillsOut().lblOutTot[2]->text().trimmed(), "110.00");
}

TEST_F(BillsOutTest, MenuAddNeedsABillingRecord)
{
    Open(MakeBook(SampleAccounts()));
    SelectAccount("C300");
    ModalScript script;
    script.MsgBox("Please note...",
                  Exact("You must set up the Billing Info record for this account before you can add a new Bill."),
                  forms::vbOK);
    W().BillsOut().mnuEditOutAdd_Click();
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
}

TEST_F(BillsOutTest, DeletePaidBillsOfAllAccounts)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "A100", {});
    AddBilling(path, "C300", {});
    AddBill(path, "A100", "2026-01-01", 0.0, 0.0);
    AddBill(path, "A100", "2026-02-01", 0.0, 0.0, 0.0, QVariant(), 0.0, 35.0); // escrow still due
    AddBill(path, "C300", "2026-01-01", 0.0, 0.0);
    AddBill(path, "C300", "2026-02-01", 10.0, 0.0);
    AddBill(path, "C300", "2026-03-01", -50.0, 50.0); // a total of 0 that still owes principal
    Open(path);
    {
        ModalScript script;
        script
            .MsgBox("Please Confirm Action",
                    Exact("Delete ALL Bills Outstanding records that have been paid in full?\r\n\r\n(NOTE: Deleted "
                          "records CANNOT be 'recovered' [or restored] later!)"),
                    forms::vbYes)
            .MsgBox("Status...", Exact("2 paid Outstanding Bill records were deleted." + kReminder), forms::vbOK);
        W().mnuUtilDelbPaid->trigger();
    }
    EXPECT_EQ(Count("BILLSOUT"), 3);
    EXPECT_EQ(Count("BILLSOUT", "BillEscr = 35"), 1);
    EXPECT_EQ(Count("BILLSOUT", "BillPrin = 50"), 1);
    EXPECT_EQ(Query("SELECT BoutTabl FROM STATS").toDate(), kToday);
    EXPECT_TRUE(W().isEnabled());
    // The account shown holds the bill left and its tab lists it.
    ASSERT_EQ(W().Session().CurAcctNum.trimmed(), "A100");
    ASSERT_EQ(W().Session().bills.size(), 1u);
    EXPECT_EQ(W().Session().bills[0].billEscr, rt::Cents::Of(35.0));
    ShowTab(5);
    EXPECT_EQ(W().dcBillOut->GetRecordset().RecordCount(), 1);
    EXPECT_EQ(W().dcBillOut->RecordSource(), "Select * FROM BILLSOUT WHERE AcctNum = ? ORDER BY BillDate, rowid;");
    EXPECT_EQ(W().dcBillOut->RecordSourceValues(), QVariantList{W().Session().CurAcctNum.trimmed()});

    // Nothing paid left: nothing deleted, STATS as it was.
    RawSql(path, "UPDATE STATS SET BoutTabl = NULL");
    {
        ModalScript script;
        script.MsgBox("Please Confirm Action", Contains("paid in full?"), forms::vbYes)
            .MsgBox("Status...", Exact("No paid-out Bills found in current file."), forms::vbOK);
        W().mnuUtilDelbPaid->trigger();
    }
    EXPECT_EQ(Count("BILLSOUT"), 3);
    EXPECT_TRUE(Query("SELECT BoutTabl FROM STATS").isNull());
}

// Records the default text of each input box it answers.
class DefaultsScript : public ModalScript
{
public:
    std::vector<QString> defaults;
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        if (r.kind == forms::ModalKind::InputBox)
            defaults.push_back(r.defaultText);
        return ModalScript::Answer(r);
    }
};

TEST_F(BillsOutTest, DeleteOldBillHistory)
{
    const QString path = MakeBook(SampleAccounts());
    for (const char* date : {"2025-06-01", "2025-08-01", "2025-12-01"})
        Insert(path, "BILLHIST", Row{{"AcctNum", "A100"}, {"AcctName", "BAKER, ANN"}, {"BillDate", date}});
    Open(path);
    const QString bad = "13/45/06";
    {
        DefaultsScript script;
        script.InputBox("Delete Bill History Records", Contains("Oldest bill in table:  06/01/2025"), bad)
            .MsgBox("Invalid Input", Exact("13/45/06 is not a valid date!  Please try again."), forms::vbOK)
            .InputBox("Delete Bill History Records", Contains("Latest bill in table:  12/01/2025"), "8/1/25")
            .MsgBox("Please confirm action...",
                    Exact("ALL Bills in your Bill History file with Bill Dates equal or prior to 08/01/2025 will be "
                          "permanently deleted ... okay to continue?"),
                    forms::vbOK)
            .MsgBox("Status...", Exact("2 records were deleted from the Bill History file.\r\n\r\n" + kReminder),
                    forms::vbOK);
        W().mnuUtilDelbHistory->trigger();
        // A year back from 3/16/2026 lies before the oldest bill: the oldest is proposed.
        ASSERT_EQ(script.defaults.size(), 2u);
        EXPECT_EQ(script.defaults[0], "06/01/2025");
        EXPECT_EQ(script.defaults[1], "13/45/06");
    }
    EXPECT_EQ(Count("BILLHIST"), 1);
    EXPECT_TRUE(W().isEnabled());
}

} // namespace
