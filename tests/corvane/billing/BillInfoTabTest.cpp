// The "Billing Info" tab: an account without billing instructions, a loaded
// row with its totals and the Bills Due panel, entry rules with their
// questions, saving, and the deletion of the setup with its bills.
#include "BillingFixture.h"

#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/EntryRules.h"

#include <QCheckBox>
#include <QGroupBox>

#include <functional>
#include <utility>

// Places in failure messages as places.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

using namespace billing_test;
using testing_support::Focus;
using testing_support::TypeInto;

namespace {

namespace B = CrvnBas::col::BILLING;

// A new setup's periodic payment left at 0, confirmed when asked.
void NoPeriodicPayment(Corvane& w)
{
    ModalScript script;
    script.MsgBox("Please confirm entry", Contains("'Periodic pymt'"), forms::vbYes);
    TypeInto(w.BillInfo().txtBInfo(B::PerPymt), "0");
    Focus(w.BillInfo().txtBInfo(B::NextDue));
}

// A100 is an escrow account, C300 is not; today is 3/16/2026.
TEST_F(BillingTest, AccountWithoutBillingRow)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"IntOnly", 1}, {"InclInt", 1}, {"ChgLtFees", 1}, {"NextDue", "2026-04-01"}});
    OpenActive(path);
    // Shown after an account whose setup ticks every box: none stays ticked.
    SelectAccount("C300");
    ClickTab(4);
    ASSERT_TRUE(W().BillInfo().chkInclInt->isChecked());
    SelectAccount("A100");
    ClickTab(4);
    EXPECT_EQ(BInfo(B::AcctNum), "(No Record)");
    for (QCheckBox* box : {W().BillInfo().chkIntOnly, W().BillInfo().chkInclInt, W().BillInfo().chkChgLtFees})
        EXPECT_EQ(box->checkState(), Qt::Unchecked) << box->objectName().toStdString();
    EXPECT_EQ(W().AccountTab().vseCBillDue->text(), "Bill Due:  N/A");
    EXPECT_TRUE(W().mnuEditBillAdd->isEnabled());
    EXPECT_FALSE(W().mnuEditBillEdit->isEnabled());
    EXPECT_FALSE(W().mnuEditBillDelete->isEnabled());
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(5));
    EXPECT_TRUE(W().cmdNewCan[4]->Enabled());
    EXPECT_FALSE(W().cmdEditSave[4]->Enabled());
}

// Whichever way the window comes back to view mode, Billing Info offers New
// only to an account without a billing row and Edit only to one with it; the
// Edit menu's billing items agree.
TEST_F(BillingTest, ViewModeOffersNewOrEditAsTheAccountsBillingAllows)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"PerPymt", 200.0}});
    OpenActive(path);
    using testing_support::Click;
    struct Way {
        const char* name;
        std::function<void(const QString& acct)> back;
    };
    const Way ways[] = {
        {"account selected", [](const QString&) {}},
        {"Edit and Cancel on Account Info",
         [&](const QString&) {
             ClickTab(0);
             Click(W().cmdEditSave[0]);
             ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
             Click(W().cmdNewCan[0]);
         }},
        {"Edit and Save on Account Info",
         [&](const QString&) {
             ClickTab(0);
             Click(W().cmdEditSave[0]);
             ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
             Click(W().cmdEditSave[0]);
         }},
        {"New and Cancel on the transactions",
         [&](const QString&) {
             ClickTab(2);
             Click(W().cmdNewCan[2]);
             ASSERT_EQ(Mode(), CrvnBas::RecModeAdd);
             Click(W().cmdNewCan[3]);
         }},
        {"its own button and Cancel on Billing Info",
         [&](const QString& acct) {
             ClickTab(4);
             Click(acct == "C300" ? W().cmdEditSave[4] : W().cmdNewCan[4]);
             ASSERT_NE(Mode(), CrvnBas::RecModeView);
             ModalScript none; // nothing typed: Cancel asks nothing
             Click(W().cmdNewCan[4]);
         }},
        {"another account and back",
         [&](const QString& acct) {
             SelectAccount(acct == "C300" ? "A100" : "C300");
             ClickTab(4);
             SelectAccount(acct);
         }},
    };
    for (const QString acct : {"C300", "A100"}) {
        const bool billing = acct == "C300";
        for (const Way& way : ways) {
            SCOPED_TRACE(acct.toStdString() + ", " + way.name);
            ClickTab(0);
            SelectAccount(acct);
            way.back(acct);
            ASSERT_EQ(Mode(), CrvnBas::RecModeView);
            ClickTab(4);
            EXPECT_EQ(W().cmdNewCan[4]->isEnabled(), !billing) << "New";
            EXPECT_EQ(W().cmdEditSave[4]->isEnabled(), billing) << "Edit";
            EXPECT_EQ(W().mnuEditBillAdd->isEnabled(), !billing);
            EXPECT_EQ(W().mnuEditBillEdit->isEnabled(), billing);
        }
    }
}

// The Calc button beside the periodic payment stands in a place kept for it:
// nothing on the tab moves when it shows (the payment box takes the focus)
// or hides again (the focus goes on).
TEST_F(BillingTest, TheCalcButtonMovesNothingWhenItShowsOrHides)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"PerPymt", 200.0}});
    OpenActive(path);
    SelectAccount("C300");
    ClickTab(4);
    testing_support::Click(W().cmdEditSave[4]);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    billing::BillInfoTab& tab = W().BillInfo();
    // Where each frame and each of their controls stands in the window.
    const auto places = [&] {
        QCoreApplication::processEvents();
        std::vector<std::pair<std::string, QRect>> at;
        for (QGroupBox* frame : tab.vseBills) {
            for (QWidget* w : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (w->isVisible() && w != tab.cmdCalcPymt)
                    at.emplace_back(w->objectName().toStdString(),
                                    QRect(w->mapTo(&W(), QPoint(0, 0)), w->size()));
            at.emplace_back(frame->objectName().toStdString(), QRect(frame->mapTo(&W(), QPoint(0, 0)), frame->size()));
        }
        return at;
    };
    ASSERT_FALSE(tab.cmdCalcPymt->isVisible());
    const auto hidden = places();
    testing_support::Click(tab.txtBInfo(B::PerPymt));
    ASSERT_TRUE(tab.cmdCalcPymt->isVisible());
    EXPECT_EQ(places(), hidden) << "the button showed";
    testing_support::Click(tab.txtBInfo(B::NextDue));
    ASSERT_FALSE(tab.cmdCalcPymt->isVisible());
    EXPECT_EQ(places(), hidden) << "the button hid";
    // Back in view mode from the payment box, the button goes with the edit.
    testing_support::Click(tab.txtBInfo(B::PerPymt));
    ASSERT_TRUE(tab.cmdCalcPymt->isVisible());
    {
        ModalScript none; // nothing typed: Cancel asks nothing
        testing_support::Click(W().cmdNewCan[4]);
    }
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_FALSE(tab.cmdCalcPymt->isVisible());
}

TEST_F(BillingTest, LoadedRowTotalsAndPanels)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "A100",
               {{"IntDue", 100.0}, {"PrinDue", 250.0}, {"OtherDue", 10.0}, {"LtFeeDue", 5.0}, {"EscroDue", 40.0},
                {"LastDue", "2026-03-01"}, {"NextDue", "2026-04-01"}, {"PerPymt", 500.0}, {"InsEscro", 20.0},
                {"TaxEscro", 30.0}, {"BillFreq", 2}, {"DueDate", 1}, {"ChgLtFees", 1}});
    AddBill(path, "A100", "2026-03-01", 100.0, 250.0, 10.0, "2026-03-11", 5.0, 40.0);
    // A matured loan without escrow, whatever escrow amounts are stored.
    AddBilling(path, "C300",
               {{"IntDue", 50.0}, {"LastDue", "2026-03-01"}, {"NextDue", "2026-03-01"}, {"MatyDate", "2026-03-01"},
                {"PerPymt", 200.0}, {"InsEscro", 20.0}, {"TotEscro", 20.0}, {"IntOnly", 1}});
    OpenActive(path);

    SelectAccount("A100");
    ClickTab(4);
    EXPECT_EQ(BInfo(B::AcctNum), "A100");
    EXPECT_EQ(W().BillInfo().txtTotDue->text(), "405.00");
    EXPECT_EQ(BInfo(B::TotEscro), "50.00");
    EXPECT_EQ(BInfo(B::BillAmt), "550.00");
    EXPECT_EQ(BInfo(B::NextDue), "04/01/2026");
    EXPECT_EQ(W().BillInfo().cboFreq->currentText(), "Monthly");
    EXPECT_EQ(W().BillInfo().cboDueDt->currentText(), "1st");
    EXPECT_EQ(W().AccountTab().vseCBillDue->text(), "Bill Due: 3/1/26 - $405.00");
    EXPECT_EQ(W().AccountTab().txtCustPrinDue->text(), "250.00");
    EXPECT_EQ(W().AccountTab().txtCustEscrowDue->text(), "40.00");
    ClickTab(5);
    EXPECT_EQ(W().BillsOut().lblOutTot[1]->text(), "100.00 ");
    EXPECT_EQ(W().BillsOut().lblOutTot[4]->text(), "40.00 ");
    EXPECT_EQ(W().BillsOut().lblOutTot[5]->text(), "5.00 ");
    EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(5));
    EXPECT_FALSE(W().mnuEditBillAdd->isEnabled());
    EXPECT_TRUE(W().mnuEditBillEdit->isEnabled());
    // Late fees are off in the preferences: the account's box is grayed.
    EXPECT_FALSE(W().BillInfo().chkChgLtFees->isEnabled());
    EXPECT_EQ(W().BillInfo().chkChgLtFees->checkState(), Qt::PartiallyChecked);

    ClickTab(4);
    SelectAccount("C300");
    EXPECT_EQ(BInfo(B::TotEscro), "0.00");
    EXPECT_EQ(BInfo(B::BillAmt), "200.00");
    EXPECT_EQ(BInfo(B::SchdBal), "N/A");
    EXPECT_EQ(W().AccountTab().vseCBillDue->text(), "Bill(s) Due: 3/1/26  (MATURED)");
    EXPECT_EQ(W().AccountTab().txtCustEscrowDue->text(), "n/a");
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(5));
}

TEST_F(BillingTest, EditAndSaveWritesTheRow)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"PerPymt", 200.0}, {"PrinDue", 300.0}, {"SchdBal", 1000.0}, {"InsEscro", 15.0}});
    OpenActive(path);
    SelectAccount("C300");
    ShowTab(4);
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    TypeInto(W().BillInfo().txtBInfo(B::BillName), "CY DAVIS");
    // Billed principal down by 50: the scheduled balance rises by 50.
    TypeInto(W().BillInfo().txtBInfo(B::PrinDue), "250");
    Focus(W().BillInfo().txtBInfo(B::OtherDue));
    EXPECT_EQ(BInfo(B::PrinDue), "250.00");
    EXPECT_EQ(BInfo(B::SchdBal), "1,050.00");
    EXPECT_EQ(W().BillInfo().txtTotDue->text(), "250.00");
    testing_support::Click(W().cmdEditSave[4]);
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Query("SELECT BillName FROM BILLING WHERE AcctNum = 'C300'"), "CY DAVIS");
    EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING WHERE AcctNum = 'C300'").toDouble(), 1050.0);
    // A non-escrow account stores no escrow and bills the periodic payment.
    EXPECT_DOUBLE_EQ(Query("SELECT InsEscro FROM BILLING WHERE AcctNum = 'C300'").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillAmt FROM BILLING WHERE AcctNum = 'C300'").toDouble(), 200.0);
    EXPECT_FALSE(Query("SELECT BillTabl FROM STATS").isNull());
}

// Each mailing box the user typed into goes into the row: one left out of
// the tab's entry would drop what was typed without a word.
TEST_F(BillingTest, SaveWritesEachMailingBoxTyped)
{
    struct Box
    {
        int col;
        const char* column;
        const char* typed;
    };
    const Box boxes[] = {
        {B::BillName, "BillName", "CY DAVIS"},
        {B::Addr1, "Addr1", "1 ELM ST"},
        {B::Addr2, "Addr2", "SUITE 200"},
        {B::CityStZip, "CityStZip", "SPRINGFIELD IL 62701"},
    };
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"PerPymt", 200.0}, {"PrinDue", 300.0}, {"SchdBal", 1000.0}});
    OpenActive(path);
    SelectAccount("C300");
    ShowTab(4);
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    for (const Box& b : boxes) {
        W().BillInfo().txtBInfo(b.col)->selectAll();
        TypeInto(W().BillInfo().txtBInfo(b.col), b.typed);
        Focus(W().BillInfo().txtBInfo(B::OtherDue));
    }
    testing_support::Click(W().cmdEditSave[4]);
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.column);
        EXPECT_EQ(Query(QStringLiteral("SELECT %1 FROM BILLING WHERE AcctNum = 'C300'").arg(QLatin1String(b.column)))
                      .toString(),
                  QString::fromLatin1(b.typed));
    }
}

// Another program posts a payment (IntDue 75.00 and PrinDue 300.00 down to
// 0.00), or deletes the row, while the tab is in edit mode. Save writes what
// the user changed over the row as it stands: a new mailing name keeps 0.00
// and 0.00 (not the 75.00 and 300.00 the tab read); a new principal due, a
// field the other program changed too, is refused naming the field by its
// box, and a row deleted since is refused saying so; nothing is written, the
// refusal is no error (the exclamation icon), and Cancel shows the file as it
// stands.
TEST_F(BillingTest, SaveWritesWhatTheUserChangedOverAPaymentPostedSince)
{
    const QString again = "\n\nCancel to see it as it stands now, then make your changes again.";
    const char* const paid = "UPDATE BILLING SET IntDue = 0, PrinDue = 0 WHERE AcctNum = 'C300'";
    const struct
    {
        const char* name;
        int box;           // the box the user changes
        const char* typed;
        const char* other;
        QString refusal;   // empty: written
    } cases[] = {
        {"mailing name", B::BillName, "CY DAVIS", paid, {}},
        {"principal due", B::PrinDue, "250", paid,
         "The field \"Billed Principal Due\" of the Billing Info record of acct. C300 was changed by another user "
         "or program since it was shown, and you changed it too: nothing was saved." +
             again},
        {"the row deleted", B::BillName, "CY DAVIS", "DELETE FROM BILLING WHERE AcctNum = 'C300'",
         "The Billing Info record of acct. C300 was deleted by another user or program since it was shown: "
         "nothing was saved." +
             again},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool refused = !c.refusal.isEmpty();
        const bool gone = QString(c.other).startsWith("DELETE");
        const QString path = MakeBook(SampleAccounts());
        AddBilling(path, "C300",
                   {{"PerPymt", 200.0}, {"IntDue", 75.0}, {"PrinDue", 300.0}, {"SchdBal", 1000.0},
                    {"BillName", "C300 MAIL"}});
        OpenActive(path);
        SelectAccount("C300");
        ShowTab(4);
        W().Modes().cmdEditSave_Click(4);
        ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
        if (c.box == B::PrinDue) {
            // The caption the message names is the one the tab shows.
            ASSERT_TRUE(c.refusal.contains("\"" + forms::FieldName(W().BillInfo().txtBInfo(c.box)) + "\""));
        }
        TypeInto(W().BillInfo().txtBInfo(c.box), c.typed);
        Focus(W().BillInfo().txtBInfo(B::OtherDue));
        RawSql(path, c.other);
        {
            ModalScript script;
            if (refused)
                script.MsgBox("Data was not saved...", Exact(c.refusal), forms::vbOK);
            testing_support::Click(W().cmdEditSave[4]);
            script.Verify();
            if (refused) {
                ASSERT_FALSE(script.asked().empty());
                EXPECT_EQ(script.asked().back().style & 0x70, int(forms::vbExclamation));
            }
        }
        EXPECT_EQ(Mode(), refused ? CrvnBas::RecModeEdit : CrvnBas::RecModeView);
        if (gone) {
            EXPECT_EQ(Count("BILLING", "AcctNum = 'C300'"), 0);
        } else {
            EXPECT_EQ(Query("SELECT BillName FROM BILLING WHERE AcctNum = 'C300'").toString(),
                      refused ? "C300 MAIL" : "CY DAVIS");
            EXPECT_DOUBLE_EQ(Query("SELECT IntDue FROM BILLING WHERE AcctNum = 'C300'").toDouble(), 0.0);
            EXPECT_DOUBLE_EQ(Query("SELECT PrinDue FROM BILLING WHERE AcctNum = 'C300'").toDouble(), 0.0);
            EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING WHERE AcctNum = 'C300'").toDouble(), 1000.0);
        }
        if (refused) {
            EXPECT_TRUE(Query("SELECT BillTabl FROM STATS").isNull());
            // Cancel shows the row as it stands now (none, once deleted).
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                          forms::vbYes);
            testing_support::Click(W().cmdNewCan[4]);
            EXPECT_EQ(Mode(), CrvnBas::RecModeView);
            if (gone) {
                EXPECT_EQ(BInfo(B::AcctNum), "(No Record)");
                EXPECT_FALSE(W().cmdEditSave[4]->Enabled());
            } else {
                EXPECT_EQ(BInfo(B::PrinDue), "0.00");
                EXPECT_EQ(BInfo(B::BillName), "C300 MAIL");
            }
        }
        Stop();
    }
}

// An amount its box's rule refuses (beyond the range of currency) is not
// saved as 0.00: Save names the box, puts the focus back in it and writes
// nothing. Corrected, the row is written, the billed amount worked out from
// it, and the session and the account tab show the row as written.
TEST_F(BillingTest, RefusedAmountStopsTheSaveNamingItsBox)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "A100", {{"PerPymt", 200.0}, {"InsEscro", 15.0}, {"EscroDue", 12.5}});
    OpenActive(path);
    SelectAccount("A100");
    ShowTab(4);
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    QLineEdit* box = W().BillInfo().txtBInfo(B::PerPymt);
    TypeInto(box, "999999999999999");
    {
        // Leaving the box refuses the amount, and the save reads it as refused.
        ModalScript script;
        script
            .MsgBox("Invalid Entry",
                    Exact("The entry in \"Periodic pymt\" is refused: the books hold no amount beyond "
                          "922,337,203,685,477.00, either sign."),
                    forms::vbOK)
            .MsgBox("Data was not saved...", Contains("\"Periodic pymt\" is not valid"), forms::vbOK);
        testing_support::Click(W().cmdEditSave[4]);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeEdit);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_DOUBLE_EQ(Query("SELECT PerPymt FROM BILLING WHERE AcctNum = 'A100'").toDouble(), 200.0);
    EXPECT_TRUE(Query("SELECT BillTabl FROM STATS").isNull());

    TypeInto(box, "250");
    TypeInto(W().BillInfo().txtBInfo(B::EscroDue), "20");
    testing_support::Click(W().cmdEditSave[4]);
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_DOUBLE_EQ(Query("SELECT PerPymt FROM BILLING WHERE AcctNum = 'A100'").toDouble(), 250.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillAmt FROM BILLING WHERE AcctNum = 'A100'").toDouble(), 265.0);
    EXPECT_FALSE(Query("SELECT BillTabl FROM STATS").isNull());
    ASSERT_TRUE(W().Session().billing);
    EXPECT_EQ(W().Session().billing->perPymt, CrvnBas::Cents::Of(250));
    EXPECT_EQ(BInfo(B::BillAmt), "265.00");
    EXPECT_EQ(W().AccountTab().txtCustEscrowDue->text(), "20.00");
}

TEST_F(BillingTest, PeriodicPaymentOfNothingIsConfirmed)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"PerPymt", 200.0}});
    OpenActive(path);
    SelectAccount("C300");
    ShowTab(4);
    W().Modes().cmdEditSave_Click(4);
    const QString question = "You have not entered an amount for the 'Periodic pymt' field ...\r\n\r\nIs this correct?";
    {
        ModalScript script;
        script.MsgBox("Please confirm entry", Exact(question), forms::vbNo);
        TypeInto(W().BillInfo().txtBInfo(B::PerPymt), "0");
        Focus(W().BillInfo().txtBInfo(B::NextDue));
        EXPECT_EQ(QApplication::focusWidget(), W().BillInfo().txtBInfo(B::PerPymt));
        EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::PerPymt].toDouble(), 200.0);
    }
    {
        ModalScript script;
        script.MsgBox("Please confirm entry", Exact(question), forms::vbYes);
        Focus(W().BillInfo().txtBInfo(B::LastDue));
        EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::PerPymt].toDouble(), 0.0);
        EXPECT_EQ(BInfo(B::BillAmt), "0.00");
        EXPECT_TRUE(CrvnBas::Book().BInfChanged);
    }
    {
        // Leaving Next Payment Due empty is refused, in edit mode too.
        ModalScript script;
        script.MsgBox("REQUIRED FIELD", Exact("Missing date in Next Payment Due field. Use format 'm/d/yy[yy]'."),
                      forms::vbOK);
        Focus(W().BillInfo().txtBInfo(B::NextDue));
        W().BillInfo().txtBInfo(B::NextDue)->clear();
        Focus(W().BillInfo().txtBInfo(B::LastDue));
        EXPECT_EQ(QApplication::focusWidget(), W().BillInfo().txtBInfo(B::NextDue));
    }
}

QString AdjustQuestion(const QString& next, const QString& item)
{
    return "The 'Next Payment Due' entry (" + next + ") reflects a different \"day\" than your 'Normal Pymt. Date' "
           "selection (" + item + ")... \r\n\r\nDo you want me to adjust the 'Next Payment Due' date accordingly?"
           "\r\n\r\n(Select 'No' to leave both entries as they are, or 'Cancel' to reset the 'Normal Pymt. Date' to "
           "match the 'Next Payment Due' entry.)";
}

TEST_F(BillingTest, DueDayDifferentFromNextPaymentDue)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "C300", {{"BillFreq", 2}, {"DueDate", 1}, {"NextDue", "2026-04-17"}, {"LastDue", "2026-03-17"},
                              {"IntDue", 20.0}, {"PerPymt", 100.0}});
    OpenActive(path);
    SelectAccount("C300");
    ShowTab(4);
    W().Modes().cmdEditSave_Click(4);
    {
        // Cancel: the due day follows the date.
        ModalScript script;
        script.MsgBox("Adjust Next Payent Due date?", Exact(AdjustQuestion("04/17/2026", "1st")), forms::vbCancel);
        Focus(W().BillInfo().cboDueDt);
        Focus(W().BillInfo().chkIntOnly);
        EXPECT_EQ(W().BillInfo().cboDueDt->currentText(), "17th");
        EXPECT_EQ(BInfo(B::NextDue), "04/17/2026");
    }
    {
        // Yes: the date follows the due day; the oldest bill's date stays.
        ModalScript script;
        script.MsgBox("Adjust Next Payent Due date?", Exact(AdjustQuestion("04/17/2026", "5th")), forms::vbYes);
        Focus(W().BillInfo().cboDueDt);
        W().BillInfo().cboDueDt->setCurrentIndex(4);
        Focus(W().BillInfo().chkIntOnly);
        EXPECT_EQ(BInfo(B::NextDue), "04/05/2026");
        EXPECT_EQ(BInfo(B::LastDue), "03/17/2026");
        EXPECT_TRUE(CrvnBas::Book().EditChanged);
    }
    {
        // No: both stay.
        ModalScript script;
        script.MsgBox("Adjust Next Payent Due date?", Exact(AdjustQuestion("04/05/2026", "10th")), forms::vbNo);
        Focus(W().BillInfo().cboDueDt);
        W().BillInfo().cboDueDt->setCurrentIndex(9);
        Focus(W().BillInfo().chkIntOnly);
        EXPECT_EQ(BInfo(B::NextDue), "04/05/2026");
        EXPECT_EQ(W().BillInfo().cboDueDt->currentText(), "10th");
    }
}

TEST_F(BillingTest, NewSetupEstimatesTheNextPaymentDue)
{
    // C300 opened 3/1/2026: monthly on the 1st, the first payment 4/1/2026.
    OpenActive(MakeBook(SampleAccounts()));
    SelectAccount("C300");
    ShowTab(4);
    W().Modes().cmdNewCan_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeAdd);
    EXPECT_EQ(BInfo(B::AcctNum), "C300");
    EXPECT_EQ(BInfo(B::BillName), "DAVIS, CY");
    EXPECT_EQ(W().BillInfo().cboFreq->currentText(), "Monthly");
    EXPECT_EQ(W().BillInfo().cboDueDt->currentText(), "1st");
    EXPECT_EQ(BInfo(B::NextDue), "04/01/2026");
    EXPECT_EQ(BInfo(B::LastDue), "04/01/2026");
    EXPECT_EQ(forms::Tag(W().BillInfo().vseBills[2]), "|estimated");
    NoPeriodicPayment(W());
    testing_support::Click(W().cmdEditSave[4]);
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Count("BILLING", "AcctNum = 'C300'"), 1);
    EXPECT_EQ(Query("SELECT NextDue FROM BILLING WHERE AcctNum = 'C300'").toDate(), QDate(2026, 4, 1));
    EXPECT_TRUE(W().mnuEditBillEdit->isEnabled());
}

// A new setup starts from the account's record, whatever the account tabs
// show: here another account's figures (as a tab not painted since, or
// painted for another account, would). A100's record: opened 1/15/2024,
// last paid 2/1/2026, 45,000.50 owed, an escrow account.
TEST_F(BillingTest, NewSetupStartsFromTheAccountRecord)
{
    OpenActive(MakeBook(SampleAccounts()));
    SelectAccount("A100");
    const std::pair<int, const char*> otherFigures[] = {{C::AcctName, "SOMEONE ELSE"},
                                                        {C::NoteDate, "03/25/2024"},
                                                        {C::LastPayDt, "12/31/2025"},
                                                        {C::CurrBal, "1,234.00"}};
    for (const auto& [col, text] : otherFigures)
        W().AccountTab().txtCust(col)->setText(QString::fromUtf8(text));
    ShowTab(4);
    W().Modes().cmdNewCan_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeAdd);
    EXPECT_EQ(BInfo(B::BillName), "BAKER, ANN");
    EXPECT_EQ(BInfo(B::AcctName), "BAKER, ANN");
    EXPECT_EQ(W().BillInfo().cboDueDt->currentText(), "15th");
    EXPECT_EQ(BInfo(B::NextDue), "04/15/2026");
    EXPECT_EQ(BInfo(B::SchdBal), "45,000.50");
    EXPECT_EQ(W().BillInfo().txtCurrBal->text(), "45,000.50");
    EXPECT_EQ(W().BillInfo().txtLstPyDt->text(), "02/01/2026");
    NoPeriodicPayment(W());
    testing_support::Click(W().cmdEditSave[4]);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING WHERE AcctNum = 'A100'").toDouble(), 45000.5);
    EXPECT_EQ(Query("SELECT DueDate FROM BILLING WHERE AcctNum = 'A100'").toInt(), 15);
    EXPECT_EQ(Query("SELECT NextDue FROM BILLING WHERE AcctNum = 'A100'").toDate(), QDate(2026, 4, 15));
}

// A book run twice through 3/25/2026 (today 3/16/2026), late fees charged
// first at a flat 15.00 after 10 days:
//   A100  set up weekly on Mondays through the tab: first due 3/23/2026;
//         45,000.50 at 7.2 % (365/360) from 2/1: 50 days, 450.01 interest,
//         billed with the 12.34 already unpaid; 100.00 including interest
//         leaves no principal.
//   P1    1,000.00 at 0 %, 800.00 principal already billed, 500.00 a month
//         plus interest: only the 200.00 not yet billed.
//   M1    matured 3/1/2026, scheduled balance billed: one final bill of all
//         1,000.00 with 43 days at 6 % (7.17) through today; the second run
//         makes nothing.
//   F1    a paid bill kept (2/1) and one owing (2/20): only the owing bill
//         takes the fee.
struct WrittenBill
{
    const char* acct;
    QDate date;
    double interest;
    double principal;
    double fee;
};
const WrittenBill kBillsAfter[] = {
    {"A100", {2026, 3, 23}, 462.35, 0.0, 0.0},  {"F1", {2026, 2, 1}, 0.0, 0.0, 0.0},
    {"F1", {2026, 2, 20}, 30.0, 70.0, 15.0},    {"M1", {2026, 3, 16}, 7.17, 1000.0, 0.0},
    {"P1", {2026, 3, 20}, 0.0, 200.0, 0.0},
};
struct WrittenLink
{
    const char* acct;
    const char* descr;
    QDate date;
    int days;
    double interest;
    double lateFee;
};
const WrittenLink kLinksAfter[] = {
    {"A100", "UPDATE ACCR & PRINT BILL", {2026, 3, 23}, 50, 450.01, 0.0},
    {"F1", "CHARGE LATE FEE DUE", {2026, 3, 2}, 0, 0.0, -15.0},
    {"M1", "UPDATE ACCR & PRINT BILL", {2026, 3, 16}, 43, 7.17, 0.0},
    {"P1", "UPDATE ACCR & PRINT BILL", {2026, 3, 20}, 28, 0.0, 0.0},
};
struct BilledAccount
{
    const char* acct;
    QDate lastUpdtBefore;
    QDate lastUpdtAfter;
    QDate nextDue;
    double prinDue;
};
const BilledAccount kAccountsAfter[] = {
    {"A100", {2026, 2, 1}, {2026, 3, 23}, {2026, 3, 30}, 0.0},
    {"F1", {2026, 2, 1}, {2026, 3, 2}, {2026, 4, 10}, 70.0},
    {"M1", {2026, 2, 1}, {2026, 3, 16}, {2026, 3, 1}, 1000.0},
    {"P1", {2026, 2, 20}, {2026, 3, 20}, {2026, 4, 20}, 1000.0},
};

TEST_F(BillingTest, BillRunsWriteNoNegativeDoubleOrBackdatedRows)
{
    std::vector<Row> accounts = SampleAccounts();
    const auto loan = [](const char* acct, double bal, double rate, const char* lastUpdt) {
        return Row{{"AcctNum", acct},    {"AcctName", QString(acct) + " NAME"}, {"CurrBal", bal},
                   {"CurrRate", rate},   {"IntBasis", 1},                      {"NoteDate", "2025-01-01"},
                   {"LastUpdt", lastUpdt}, {"LastTranDt", lastUpdt},           {"UnpdInt", 0.0},
                   {"ActiveAC", 1},      {"EscrowAC", 0},                      {"Floating", 0}};
    };
    accounts.push_back(loan("P1", 1000.0, 0.0, "2026-02-20"));
    accounts.push_back(loan("M1", 1000.0, 6.0, "2026-02-01"));
    accounts.push_back(loan("F1", 5000.0, 0.0, "2026-02-01"));
    const QString path = MakeBook(accounts);
    AddBilling(path, "P1", {{"BillFreq", 2}, {"DueDate", 20}, {"NextDue", "2026-03-20"}, {"LastDue", "2026-02-20"},
                            {"PerPymt", 500.0}, {"InclInt", 0}, {"PrinDue", 800.0}, {"SchdBal", 200.0}});
    AddBilling(path, "M1", {{"BillFreq", 2}, {"DueDate", 1}, {"NextDue", "2026-03-01"}, {"MatyDate", "2026-03-01"},
                            {"PerPymt", 100.0}, {"SchdBal", 0.0}});
    AddBilling(path, "F1", {{"BillFreq", 2}, {"DueDate", 10}, {"NextDue", "2026-04-10"}, {"LastDue", "2026-02-20"},
                            {"PerPymt", 100.0}, {"IntDue", 30.0}, {"PrinDue", 70.0}, {"ChgLtFees", 1}});
    AddBill(path, "F1", "2026-02-01", 0.0, 0.0);
    AddBill(path, "F1", "2026-02-20", 30.0, 70.0);
    OpenActive(path);

    // A100, opened 1/15/2024, billed weekly from now on.
    SelectAccount("A100");
    ShowTab(4);
    W().Modes().cmdNewCan_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeAdd);
    Focus(W().BillInfo().cboFreq);
    W().BillInfo().cboFreq->setCurrentIndex(6);
    Focus(W().BillInfo().cboDueDt);
    EXPECT_EQ(W().BillInfo().cboDueDt->currentText(), "Monday");
    TypeInto(W().BillInfo().txtBInfo(B::PerPymt), "100");
    Focus(W().BillInfo().txtBInfo(B::NextDue));
    EXPECT_EQ(BInfo(B::NextDue), "03/23/2026");
    EXPECT_EQ(BInfo(B::LastDue), "03/23/2026");
    testing_support::Click(W().cmdEditSave[4]);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);

    CrvnBas::Prefs.LateFeesOn = true;
    CrvnBas::Prefs.LateFeePct = false;
    CrvnBas::Prefs.LateFeeAmt = 15.0;
    CrvnBas::Prefs.PastDueDays = 10;
    CrvnBas::Prefs.AutoPastDue = false;
    CrvnBas::Prefs.KeepBillHist = true;
    billing::BillRunChoices choices;
    choices.through = QDate(2026, 3, 25);
    choices.assessLateFees = true;
    EXPECT_EQ(W().BillRuns().RunBillRun(choices).run.made, 3);
    EXPECT_EQ(W().BillRuns().RunBillRun(choices).run.made, 0);

    EXPECT_EQ(Count("BILLSOUT", "BillInt < 0 OR BillPrin < 0 OR BillOther < 0 OR BillEscr < 0 OR LtFeeAmt < 0"), 0);
    EXPECT_EQ(Count("BILLHIST", "BillInt < 0 OR BillPrin < 0 OR BillOther < 0 OR BillEscr < 0"), 0);
    EXPECT_EQ(Count("LNTRAN", "DaysAccr < 0 OR IntAccr < 0"), 0);
    EXPECT_EQ(Count("BILLSOUT"), long(std::size(kBillsAfter)));
    for (const WrittenBill& b : kBillsAfter) {
        SCOPED_TRACE(std::string(b.acct) + " " + b.date.toString().toStdString());
        const QString where = QString("AcctNum = '%1' AND BillDate = '%2'").arg(b.acct, b.date.toString(Qt::ISODate));
        ASSERT_EQ(Count("BILLSOUT", where), 1);
        EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT WHERE " + where).toDouble(), b.interest);
        EXPECT_DOUBLE_EQ(Query("SELECT BillPrin FROM BILLSOUT WHERE " + where).toDouble(), b.principal);
        EXPECT_DOUBLE_EQ(Query("SELECT LtFeeAmt FROM BILLSOUT WHERE " + where).toDouble(), b.fee);
    }
    for (const char* acct : {"A100", "M1", "P1"})
        EXPECT_EQ(Count("BILLHIST", QString("AcctNum = '%1'").arg(acct)), 1) << acct;
    EXPECT_EQ(Count("LNTRAN"), long(std::size(kLinksAfter)));
    for (const WrittenLink& l : kLinksAfter) {
        SCOPED_TRACE(l.acct);
        const QString where = QString("AcctNum = '%1'").arg(l.acct);
        ASSERT_EQ(Count("LNTRAN", where), 1);
        EXPECT_EQ(Query("SELECT TranDescr FROM LNTRAN WHERE " + where).toString(), l.descr);
        EXPECT_EQ(Query("SELECT TranDate FROM LNTRAN WHERE " + where).toDate(), l.date);
        EXPECT_EQ(Query("SELECT DaysAccr FROM LNTRAN WHERE " + where).toInt(), l.days);
        EXPECT_DOUBLE_EQ(Query("SELECT IntAccr FROM LNTRAN WHERE " + where).toDouble(), l.interest);
        EXPECT_DOUBLE_EQ(Query("SELECT LtFeePymt FROM LNTRAN WHERE " + where).toDouble(), l.lateFee);
    }
    for (const BilledAccount& a : kAccountsAfter) {
        SCOPED_TRACE(a.acct);
        const QString where = QString(" WHERE AcctNum = '%1'").arg(a.acct);
        const QDate lastUpdt = Query("SELECT LastUpdt FROM LNCUST" + where).toDate();
        EXPECT_EQ(lastUpdt, a.lastUpdtAfter);
        EXPECT_GE(lastUpdt, a.lastUpdtBefore);
        EXPECT_EQ(Query("SELECT NextDue FROM BILLING" + where).toDate(), a.nextDue);
        EXPECT_DOUBLE_EQ(Query("SELECT PrinDue FROM BILLING" + where).toDouble(), a.prinDue);
    }
    EXPECT_DOUBLE_EQ(Query("SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'F1'").toDouble(), 15.0);
}

QString Deleted(int rows)
{
    return "The Billing instructions and all outstanding bills (if applicable) for \r\nA100 - BAKER, ANN have been "
           "deleted from your file.\r\n\r\n[ Status: " +
           QString::number(rows) + (rows < 2 ? " record" : " records") + " deleted. ]";
}

TEST_F(BillingTest, DeleteSetupWithItsBills)
{
    for (int bills : {3, 0}) {
        SCOPED_TRACE(bills);
        const QString path = MakeBook(SampleAccounts());
        AddBilling(path, "A100", {{"IntDue", 30.0}});
        for (int i = 0; i < bills; ++i)
            AddBill(path, "A100", QStringLiteral("2026-0%1-01").arg(i + 1), 10.0, 0.0);
        AddBilling(path, "C300", {});
        AddBill(path, "C300", "2026-01-01", 5.0, 0.0);
        Open(path);
        SelectAccount("A100");
        {
            ModalScript script;
            script.MsgBox("Please confirm action",
                          Exact("Are you sure you want to delete the Billing \r\nInstructions and ALL Outstanding Bills "
                                "for:\r\nA100 - BAKER, ANN\r\n\r\n(This action CANNOT be undone!)"),
                          forms::vbYes)
                .MsgBox("Operation successful...", Exact(Deleted(bills + 1)), forms::vbOK);
            W().mnuEditBillDelete->trigger();
        }
        EXPECT_EQ(Count("BILLING", "AcctNum = 'A100'"), 0);
        EXPECT_EQ(Count("BILLSOUT", "AcctNum = 'A100'"), 0);
        EXPECT_EQ(Count("BILLSOUT", "AcctNum = 'C300'"), 1);
        EXPECT_EQ(BInfo(B::AcctNum), "(No Record)");
        EXPECT_TRUE(W().isEnabled());
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), 0);
        // The session holds neither, and the bills tab is closed.
        EXPECT_FALSE(W().Session().billing.has_value());
        EXPECT_TRUE(W().Session().bills.empty());
        EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(5));
        Stop();
    }
}

// Another program adds a bill to the account while the deletion is asked:
// Yes deletes nothing, the refusal names the bill (a warning, not an error),
// and the tabs hold the set-up as it stands.
TEST_F(BillingTest, DeleteRefusedWhenABillWasAddedWhileAsked)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "A100", {{"IntDue", 10.0}});
    AddBill(path, "A100", "2026-01-01", 10.0, 0.0);
    Open(path);
    SelectAccount("A100");
    {
        // The other program writes while the question is on the screen.
        struct WritingWhileAsked : ModalScript {
            std::function<void()> write;
            forms::ModalAnswer Answer(forms::ModalRequest& request) override
            {
                if (write && request.title == QStringLiteral("Please confirm action"))
                    std::exchange(write, {})();
                return ModalScript::Answer(request);
            }
        } script;
        script.write = [&] { AddBill(path, "A100", "2026-02-01", 20.0, 0.0); };
        script.MsgBox("Please confirm action", Contains("Are you sure you want to delete the Billing"), forms::vbYes)
            .MsgBox("Billing records not deleted", Contains("an Outstanding Bill of 02/01/2026 was added"),
                    forms::vbOK);
        W().mnuEditBillDelete->trigger();
        ASSERT_EQ(script.asked().size(), 2u);
        const int icon = forms::vbCritical | forms::vbQuestion | forms::vbExclamation | forms::vbInformation;
        EXPECT_EQ(script.asked().back().style & icon, forms::vbExclamation);
    }
    EXPECT_EQ(Count("BILLING", "AcctNum = 'A100'"), 1);
    EXPECT_EQ(Count("BILLSOUT", "AcctNum = 'A100'"), 2);
    EXPECT_EQ(W().Session().bills.size(), 2u);
    EXPECT_TRUE(W().isEnabled());
    Stop();
}

TEST_F(BillingTest, DeleteRefusedForAnotherOrInactiveAccount)
{
    const QString path = MakeBook(SampleAccounts());
    AddBilling(path, "B200", {});
    Open(path);
    SelectAccount("B200");
    {
        ModalScript script;
        script.MsgBox("Unable to proceed with Deletion", Contains("currently in an INACTIVE status"), forms::vbOK);
        W().mnuEditBillDelete->trigger();
    }
    SelectAccount("C300");
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact("There are no Billing records to delete for account C300."),
                      forms::vbOK);
        W().mnuEditBillDelete->setEnabled(true);
        W().mnuEditBillDelete->trigger();
    }
    EXPECT_EQ(Count("BILLING"), 1);
}

} // namespace
