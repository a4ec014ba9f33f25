// The "Billing Info" tab made on its own, without the main window: a page, a
// small book, the account session and a host that records what the tab asks
// of the window. What it paints of the account's billing row, and what its
// Save hands the billing controller.
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/BillsOutTab.h"
#include "TabAloneFixture.h"

#include "corvane/engine/DueDates.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/BillingController.h"
#include "corvane/settings/Prefs.h"

#include "platform/forms/EntryRules.h"
#include "support/ModalScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace B = CrvnBas::col::BILLING;
using testing_support::Contains;
using testing_support::Exact;
using testing_support::ModalScript;

// A book of one account, P1, billed monthly on the 1st: one bill of 205.00
// (22.00 interest, 178.00 principal, 5.00 late fee) owed since 03/01/2026.
class BillInfoTabAlone : public billing_test::TabAlone
{
protected:
    // The tab made in a page of its own (beside the bills tab's) over a new
    // book, on P1, in record mode `mode`.
    billing::BillInfoTab& Make(int mode = CrvnBas::RecModeView)
    {
        NewBook(mode);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, "
                    "NoteDate, LastPayDt, ActiveAC, EscrowAC) "
                    "VALUES ('P1', 'PAYER, PAT', 1000, 1000, 6, 6, 1, '2025-06-01', '2026-02-03', 1, 0)");
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, CityStZip, BillFreq, DueDate, MatyDate, "
                    "NextDue, LastDue, SchdBal, IntDue, PrinDue, OtherDue, LtFeeDue, PerPymt, BillAmt, InclInt, "
                    "ChgLtFees) VALUES ('P1', 'PAYER, PAT', 'PAT PAYER', '1 MAIN ST', 'TOWN, ST 00001', ?, 1, "
                    "'2030-06-01', '2026-04-01', '2026-03-01', 822, 22, 178, 0, 5, 150, 150, 1, 1)",
                    {engine::kFreqMonthly});
        LoadAccount(QStringLiteral("P1"), QStringLiteral("PAYER, PAT"));
        host_->tab = tabstrip::TabBillInfo;
        auto* page4 = new QWidget(window_.get());
        auto* page5 = new QWidget(window_.get());
        auto* billsOut = new billing::BillsOutTab(page5, *host_, session_, db_, NewControl());
        return *new billing::BillInfoTab(page4, *host_, session_, db_, NewControl(), *billsOut);
    }
    double Stored(const char* column)
    {
        return TabAlone::Stored(QStringLiteral("SELECT %1 FROM BILLING WHERE AcctNum = 'P1'").arg(column));
    }
};

// The window paints the tab from the session's billing row (an account just
// loaded) or finds the row in the billing list (a row the list moved to):
// either way the boxes, the lists and the other tabs' summaries show it.
TEST_F(BillInfoTabAlone, PaintsTheAccountsBillingRow)
{
    const struct
    {
        const char* name;
        std::function<void(billing::BillInfoTab&)> paint;
    } ways[] = {
        {"from the session",
         [](billing::BillInfoTab& tab) {
             tab.ShowBillingOfSession();
             tab.PopBillInfo(2);
         }},
        {"from the billing list", [](billing::BillInfoTab& tab) { tab.ShowBillingRow(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        billing::BillInfoTab& tab = Make();
        way.paint(tab);

        EXPECT_EQ(tab.txtBInfo(B::BillName)->text(), "PAT PAYER");
        EXPECT_EQ(tab.txtBInfo(B::Addr1)->text(), "1 MAIN ST");
        EXPECT_EQ(tab.txtBInfo(B::MatyDate)->text(), "06/01/2030");
        EXPECT_EQ(tab.txtBInfo(B::NextDue)->text(), "04/01/2026");
        EXPECT_EQ(tab.txtBInfo(B::LastDue)->text(), "03/01/2026");
        EXPECT_EQ(tab.txtBInfo(B::PerPymt)->text(), "150.00");
        EXPECT_EQ(tab.txtBInfo(B::BillAmt)->text(), "150.00");
        EXPECT_EQ(tab.txtBInfo(B::SchdBal)->text(), "822.00");
        EXPECT_EQ(tab.txtTotDue->text(), "205.00");
        EXPECT_EQ(tab.txtCurrBal->text(), "1,000.00");
        EXPECT_EQ(tab.txtLstPyDt->text(), "02/03/2026");
        EXPECT_EQ(tab.cboFreq->currentIndex(), engine::kFreqMonthly);
        EXPECT_EQ(tab.cboDueDt->currentData().toInt(), 1);
        EXPECT_EQ(tab.chkChgLtFees->checkState(), Qt::Checked);
        EXPECT_TRUE(tab.chkInclInt->isChecked());
        EXPECT_FALSE(tab.chkIntOnly->isChecked());
        // View mode: no date button open; the tab's Edit button is.
        for (styledButton* b : tab.cmdCalndrB)
            EXPECT_FALSE(b->isEnabled());
        EXPECT_TRUE(host_->save.isEnabled());
        // The other tabs' summaries of the row, and the Edit menu's items.
        const QStringList billed = {"03/01/2026", "22.00", "178.00", "5.00", "0.00"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(host_->billed[i]->text(), billed[i]) << "summary " << i;
        EXPECT_EQ(host_->billDue->text(), "Bill(s) Due: 3/1/26 - $205.00");
        EXPECT_EQ(host_->prinDue->text(), "178.00");
        EXPECT_EQ(host_->escrowDue->text(), "n/a");
        EXPECT_EQ(host_->hasRow, 1);
        EXPECT_FALSE(host_->populating);
    }
}

// Edit mode: what the boxes hold goes to the billing controller, which
// writes the row and hands it back to the session; a box its rule refuses
// stops the save, named, with the focus held in it, and nothing is written.
TEST_F(BillInfoTabAlone, SaveHandsTheTypedRowToTheController)
{
    const struct
    {
        const char* name;
        int box;
        const char* typed;
        int result;
        double perPymt; // in the file after
        double ltFeeDue;
    } cases[] = {
        {"payment raised", B::PerPymt, "175", tabstrip::SaveResult::Saved, 175.0, 5.0},
        {"late fees due below 0", B::LtFeeDue, "-5", tabstrip::SaveResult::Refused, 150.0, 5.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        billing::BillInfoTab& tab = Make(CrvnBas::RecModeEdit);
        tab.ShowBillingRow();
        ASSERT_EQ(tab.txtBInfo(B::PerPymt)->text(), "150.00");
        EXPECT_TRUE(tab.cmdDelBInfo->isVisibleTo(tab.Page()));
        tab.txtBInfo(c.box)->setText(QString::fromLatin1(c.typed));

        int result = 0;
        {
            ModalScript script;
            if (c.result == tabstrip::SaveResult::Refused)
                script.MsgBox("Data was not saved...",
                              Contains("The entry in \"" + forms::FieldName(tab.txtBInfo(c.box)) +
                                       "\" is not valid and nothing was saved: " + session::kBelowZeroWhy),
                              forms::vbOK);
            tab.SaveBInf(1, result);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_DOUBLE_EQ(Stored("PerPymt"), c.perPymt);
        EXPECT_DOUBLE_EQ(Stored("LtFeeDue"), c.ltFeeDue);
        // The rest of the row as it was.
        EXPECT_DOUBLE_EQ(Stored("PrinDue"), 178.0);
        ASSERT_TRUE(session_.billing.has_value());
        EXPECT_EQ(session_.billing->perPymt, CrvnBas::Cents::Of(c.perPymt));
        if (c.result == tabstrip::SaveResult::Saved) {
            // Painted again from the row the session holds now.
            EXPECT_EQ(tab.txtBInfo(B::PerPymt)->text(), "175.00");
            EXPECT_EQ(tab.txtBInfo(B::BillAmt)->text(), "175.00");
            EXPECT_FALSE(CrvnBas::Book().BInfChanged);
        } else {
            EXPECT_TRUE(host_->skipLostFocus);
        }
    }
}

} // namespace
