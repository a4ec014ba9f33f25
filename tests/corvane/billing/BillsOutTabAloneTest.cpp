// The "Bills Outstanding" tab made on its own, without the main window: a
// page, a small book, the account session and a host that records what the
// tab asks of the window. What it paints from the book, and what its Save
// hands the billing controller.
#include "corvane/billing/BillsOutTab.h"
#include "TabAloneFixture.h"

#include "corvane/accounts/AccountTabs.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/BillingController.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "platform/forms/EntryRules.h"
#include "support/TempDir.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace O = CrvnBas::col::BILLSOUT;
using testing_support::Contains;
using testing_support::Exact;
using testing_support::ModalScript;

// A book of two accounts made from the template: P1 owes two bills, the
// later one with a late fee; Q2 owes none.
class BillsOutTabAlone : public billing_test::TabAlone
{
protected:
    // The tab made in a page of its own over a new book, on account `acct`,
    // with a new host in record mode `mode`.
    billing::BillsOutTab& Make(const QString& acct, const QString& name, int mode = CrvnBas::RecModeView)
    {
        NewBook(mode);
        for (const QString& a : {QStringLiteral("P1"), QStringLiteral("Q2")}) {
            const bool owes = a == QLatin1String("P1");
            db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, "
                        "NoteDate, ActiveAC, EscrowAC) VALUES (?, ?, 1000, 1000, 6, 6, 1, '2025-06-01', 1, 0)",
                        {a, owes ? "PAYER, PAT" : "QUINN, QUE"});
            db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, ChgLtFees, IntDue, "
                        "PrinDue, LtFeeDue) VALUES (?, ?, ?, '2026-04-01', '2026-02-01', 1, ?, ?, ?)",
                        {a, a, a, owes ? 22.0 : 0.0, owes ? 178.0 : 0.0, owes ? 5.0 : 0.0});
        }
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeDate, LtFeeAmt, "
                    "BillEscr) VALUES ('P1', '2026-03-01', 10, 90, 0, '2026-03-11', 5, 0)");
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeDate, LtFeeAmt, "
                    "BillEscr) VALUES ('P1', '2026-02-01', 12, 88, 0, NULL, 0, 0)");
        LoadAccount(acct, name);
        return *new billing::BillsOutTab(window_.get(), *host_, session_, db_, NewControl());
    }
};

TEST_F(BillsOutTabAlone, PaintsTheAccountsBillsAndTheirTotals)
{
    billing::BillsOutTab& tab = Make(QStringLiteral("P1"), QStringLiteral("PAYER, PAT"));
    tab.ShowBillsOut();

    EXPECT_EQ(tab.dbgBOutCaption->text(), "2 Bills Outstanding for Acct. P1 - PAYER, PAT");
    ASSERT_NE(tab.dbgBOut->model(), nullptr);
    EXPECT_EQ(tab.dbgBOut->model()->rowCount(), 2);
    // The earlier bill in the boxes, its total beside them.
    EXPECT_EQ(tab.txtBOut(O::BillDate)->text(), "02/01/2026");
    EXPECT_EQ(tab.txtBOut(O::BillInt)->text(), "12.00");
    EXPECT_EQ(tab.txtBOut(O::BillPrin)->text(), "88.00");
    EXPECT_EQ(tab.txtBOut(O::LtFeeDate)->text(), "");
    EXPECT_EQ(tab.txtTotBill->text(), "100.00");
    EXPECT_TRUE(tab.cmdCalcLtFee->isEnabled());
    EXPECT_FALSE(tab.lblLF2TotDue->isEnabled());
    EXPECT_EQ(tab.txtAcctName->text(), "PAYER, PAT");
    // Interest, principal, other, escrow, late fees of both bills.
    const QStringList totals = {"22.00 ", "178.00 ", "0.00 ", "0.00 ", "5.00 "};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(tab.lblOutTot[i]->text(), totals[i - 1]) << "total " << i;
    EXPECT_EQ(host_->billsState, 2);
    EXPECT_FALSE(host_->populating);
    // In view mode the tab's Save button edits the bill shown; nothing else is open.
    EXPECT_TRUE(host_->save.isEnabled());
    EXPECT_FALSE(tab.cmdDelBOut->isEnabled());
    EXPECT_FALSE(tab.cmdCalndr9->isEnabled());
}

TEST_F(BillsOutTabAlone, AnAccountWithoutBillsShowsNone)
{
    billing::BillsOutTab& tab = Make(QStringLiteral("Q2"), QStringLiteral("QUINN, QUE"));
    tab.ShowBillsOut();
    EXPECT_EQ(tab.dbgBOutCaption->text(), "0 Bills Outstanding for Acct. Q2 - QUINN, QUE");
    EXPECT_EQ(host_->billsState, 0);
}

// Edit mode on the first bill: what the boxes hold goes to the billing
// controller, which writes the bill and re-derives the billing row's dues
// (Yes to the question); a box its rule refuses stops the save before any
// question, naming the box, and nothing is written.
TEST_F(BillsOutTabAlone, SaveHandsTheTypedBillToTheController)
{
    const struct
    {
        const char* name;
        int box;
        const char* typed;
        int result;
        double billPrin;  // the 02/01 bill's principal in the file after
        double prinDue;   // the billing row's principal due after
    } cases[] = {
        {"principal lowered", O::BillPrin, "80", accounts::SaveResult::Saved, 80.0, 170.0},
        {"other amount below 0", O::BillOther, "-5", accounts::SaveResult::Refused, 88.0, 178.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        billing::BillsOutTab& tab = Make(QStringLiteral("P1"), QStringLiteral("PAYER, PAT"), CrvnBas::RecModeEdit);
        tab.ShowBillsOut();
        ASSERT_EQ(tab.txtBOut(O::BillDate)->text(), "02/01/2026");
        EXPECT_TRUE(tab.cmdDelBOut->isEnabled());
        tab.txtBOut(c.box)->setText(QString::fromLatin1(c.typed));

        int result = 0;
        {
            ModalScript script;
            if (c.result == accounts::SaveResult::Saved)
                script.MsgBox("Update Info Record?", Contains("Would you like me to update the Billing Info record"),
                              forms::vbYes);
            else
                script.MsgBox("Data was not saved...",
                              Contains("The entry in \"" + forms::FieldName(tab.txtBOut(c.box)) +
                                       "\" is not valid and nothing was saved: " + session::kBelowZeroWhy),
                              forms::vbOK);
            tab.SaveBOut(1, result);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_DOUBLE_EQ(Stored("SELECT BillPrin FROM BILLSOUT WHERE BillDate = '2026-02-01'"), c.billPrin);
        EXPECT_DOUBLE_EQ(Stored("SELECT PrinDue FROM BILLING WHERE AcctNum = 'P1'"), c.prinDue);
        if (c.result == accounts::SaveResult::Saved) {
            // The session holds the bills as written and tells the window's
            // other tabs of them and of the billing row; nothing is reloaded.
            ASSERT_EQ(session_.bills.size(), 2u);
            EXPECT_EQ(session_.bills.front().billPrin, CrvnBas::Cents::Of(80.0));
            const session::Changes written = session::Changes(session::Part::Billing) | session::Part::Bills;
            EXPECT_EQ(told_, std::vector<session::Changes>{written});
            EXPECT_EQ(host_->reloads, 0);
            EXPECT_FALSE(host_->billingChanged);
        } else {
            EXPECT_EQ(host_->reloads, 0);
            EXPECT_TRUE(told_.empty());
            EXPECT_TRUE(host_->skipLostFocus);
        }
    }
}

} // namespace
