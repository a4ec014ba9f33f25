// A loan's end on a book whose bills the bill run made, with its records:
// the final bill beside a regular bill of its date, Billing Info's question
// about a Next Payment Due on an outstanding bill, the renewal's escrow, and
// a maturity moved past its final bill. Bills come from the window's run
// (Print Bills' run), the terms from the Billing Info tab, the renewal from
// the Bills Due panel.
#include "BillingFixture.h"

#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/dialogs/TabStrip.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/frmRenewal.h"

#include "controls/button/styledButton.h"

#include <functional>
#include <ostream>
#include <string>

using namespace billing_test;
using testing_support::Focus;
using testing_support::TypeInto;

namespace {

namespace B = CrvnBas::col::BILLING;

const QString kDiscard = "Do you really want to discard any changes made?";

QString RenewalOffer(const QString& maturity)
{
    return "NOTE:  If a rate change will be effective with this renewal you will need to enter a blank Transaction "
           "using the renewal's effective date AFTER completing the Loan Renewal Form that will appear.\r\n\r\nDo you "
           "want to renew this loan (extend the maturity date)?  [Existing Maturity Date = " +
           maturity + "]";
}

// One loan of 10,000.00 at 6 % (360/360), accrued to `lastUpdt`, billed by
// `freq` (list index) on day 1 with 500.00 a period including interest.
Row Loan(const char* acct, const char* lastUpdt, bool escrow = false)
{
    return Row{{"AcctNum", acct},      {"AcctName", QString(acct) + " NAME"}, {"OrigAmt", 10000.0},
               {"CurrBal", 10000.0},   {"OrigRate", 6.0},                     {"CurrRate", 6.0},
               {"IntBasis", 2},        {"NoteDate", "2025-01-01"},            {"LastUpdt", lastUpdt},
               {"LastTranDt", lastUpdt}, {"UnpdInt", 0.0},                    {"ActiveAC", 1},
               {"EscrowAC", escrow ? 1 : 0}, {"EscroBal", 0.0},               {"Floating", 0}};
}

class LoanEndTest : public BillingTest
{
protected:
    void OpenBook(const QString& path)
    {
        OpenActive(path);
        CrvnBas::Prefs.LateFeesOn = false;
        CrvnBas::Prefs.PastDueDays = 10;
        CrvnBas::Prefs.KeepBillHist = true;
        CrvnBas::Prefs.AutoPastDue = true;
        CrvnBas::Prefs.AutoDelPaidBills = true;
    }
    // The window's bill run on `today`, through the same day.
    billing::BillRunResult RunOn(const QDate& today)
    {
        clock_.emplace(today);
        billing::BillRunChoices choices;
        choices.through = today;
        return W().BillRuns().RunBillRun(choices).run;
    }
    double Amount(const QString& sql) { return Query(sql).toDouble(); }
    QDate Date(const QString& sql) { return rt::DateValue(Query(sql)); }
    // Billing Info of `acct` in edit mode.
    void EditBilling(const QString& acct)
    {
        SelectAccount(acct);
        ClickTab(4);
        testing_support::Click(W().cmdEditSave[4]);
        ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    }
    QLineEdit* BillingBox(int col) { return W().BillInfo().txtBInfo(col); }
    // The renewal from the Bills Due panel of the account shown (its maturity
    // `maturity`), nothing paid: the new maturity, Next Due and oldest due
    // typed and Okay clicked; `look` sees the window as it opens.
    void RenewFromThePanel(const QString& maturity, const QString& newMaturity, const QString& nextDue,
                           const QString& oldestDue, const std::function<void(frmRenewal&)>& look = {})
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(RenewalOffer(maturity)), forms::vbYes)
            .Dialog("frmRenewal",
                    [&](QDialog& d) {
                        auto& r = static_cast<frmRenewal&>(d);
                        if (look)
                            look(r);
                        TypeInto(r.txtRenew(0), newMaturity);
                        TypeInto(r.txtBInfo(B::NextDue), nextDue);
                        TypeInto(r.txtBInfo(B::LastDue), oldestDue);
                        testing_support::Click(r.cmdRenew(0));
                    })
            .MsgBox("Renewal complete!", Contains("Your Loan Renewal data has been saved"), forms::vbOK);
        ClickBillsDue();
        script.Verify();
    }
    // E1, an escrow account of 10,000.00 at 6 % (360/360) billed monthly
    // with 500.00 including interest and 430.00 escrow a period, maturing on
    // 04/01/2027: the run of 03/01 makes its bill of 03/01 (50.00 / 450.00),
    // the run of 04/01 its maturity bill (50.00 / 9,550.00), both unpaid.
    void EscrowLoanBilledToItsMaturity()
    {
        const QString path = MakeBook({Loan("E1", "2027-02-01", true)});
        AddBilling(path, "E1", {{"BillFreq", 2}, {"DueDate", 1}, {"NextDue", "2027-03-01"}, {"LastDue", "2027-03-01"},
                                {"MatyDate", "2027-04-01"}, {"SchdBal", 10000.0}, {"PerPymt", 500.0}, {"InclInt", 1},
                                {"InsEscro", 430.0}, {"TotEscro", 430.0}, {"BillAmt", 930.0}});
        OpenBook(path);
        ASSERT_EQ(RunOn(QDate(2027, 3, 1)).bills, 1);
        ASSERT_EQ(RunOn(QDate(2027, 4, 1)).bills, 1);
    }
    // E1's maturity moved to 07/01/2027 on Billing Info, past its maturity
    // bill of 04/01/2027, which the save says is still outstanding.
    void MoveE1sMaturityPastItsBill()
    {
        EditBilling("E1");
        TypeInto(BillingBox(B::MatyDate), "07/01/2027");
        Focus(BillingBox(B::PerPymt));
        {
            ModalScript script;
            script.MsgBox("Please note...", Contains("It still asks for Interest 50.00, Principal 9,550.00, Other "
                                                     "0.00, Late Fee 0.00 and Escrow 430.00: $10,030.00 in all."),
                          forms::vbOK);
            testing_support::Click(W().cmdEditSave[4]);
            script.Verify();
        }
        ASSERT_EQ(Date("SELECT MatyDate FROM BILLING"), QDate(2027, 7, 1));
    }
    // The user's click on the matured loan's Bills Due panel.
    void ClickBillsDue()
    {
        W().vsIndexTab1->setCurrentIndex(tabstrip::TabInfo);
        QCoreApplication::processEvents();
        testing_support::Click(W().AccountTab().vseCBillDue);
    }
};

// R1, monthly, billed on 02/01/2027 by the run: a regular bill of 50.00
// interest (01/01 to 02/01 at 6 % on 10,000.00, 360/360) and 450.00
// principal. The maturity and Next Due are then 02/01/2027 (written with the
// book closed, as the tab let them be set before it asked about the bill of
// that date), and the run of
// 02/10/2027 makes the maturity bill, also dated 02/01/2027: all the
// principal not yet billed, 9,550.00. The renewal window bills the regular
// bill's 450.00 and shows 9,550.00 as the scheduled balance; the renewal
// (nothing paid) drops the maturity bill alone: the regular bill stays with
// its dues, and the next run bills principal again.
TEST_F(LoanEndTest, TheRenewalDropsTheFinalBillAndKeepsARegularBillOfItsDate)
{
    const QString path = MakeBook({Loan("R1", "2027-01-01")});
    AddBilling(path, "R1", {{"BillFreq", 2}, {"DueDate", 1}, {"NextDue", "2027-02-01"}, {"LastDue", "2027-02-01"},
                            {"MatyDate", "2028-01-01"}, {"SchdBal", 10000.0}, {"PerPymt", 500.0}, {"InclInt", 1}});
    OpenBook(path);
    ASSERT_EQ(RunOn(QDate(2027, 2, 1)).bills, 1);
    ASSERT_DOUBLE_EQ(Amount("SELECT BillPrin FROM BILLSOUT"), 450.0);
    // Written while the book is closed, as the tab let them be set before it
    // asked about the bill of that date.
    Stop();
    RawSql(path, "UPDATE BILLING SET MatyDate = '2027-02-01', NextDue = '2027-02-01'");
    OpenBook(path);
    ASSERT_EQ(RunOn(QDate(2027, 2, 10)).bills, 1);
    ASSERT_EQ(Count("BILLSOUT", "BillDate = '2027-02-01'"), 2);
    const long long regular = Query("SELECT rowid FROM BILLSOUT WHERE BillPrin = 450").toLongLong();
    ASSERT_DOUBLE_EQ(Amount("SELECT BillPrin FROM BILLSOUT WHERE rowid <> " + QString::number(regular)), 9550.0);
    SelectAccount("R1");

    RenewFromThePanel("02/01/2027", "2/1/28", "03/01/2027", "02/01/2027", [](frmRenewal& r) {
        EXPECT_EQ(r.lblAcctInfo(3)->text(), "50.00");
        EXPECT_EQ(r.lblAcctInfo(4)->text(), "450.00");
        EXPECT_EQ(r.txtBInfo(B::SchdBal)->text(), "9,550.00");
    });
    EXPECT_EQ(Count("BILLSOUT"), 1);
    EXPECT_EQ(Query("SELECT rowid FROM BILLSOUT").toLongLong(), regular);
    EXPECT_DOUBLE_EQ(Amount("SELECT IntDue FROM BILLING"), 50.0);
    EXPECT_DOUBLE_EQ(Amount("SELECT PrinDue FROM BILLING"), 450.0);
    EXPECT_DOUBLE_EQ(Amount("SELECT SchdBal FROM BILLING"), 9550.0);
    EXPECT_EQ(Date("SELECT MatyDate FROM BILLING"), QDate(2028, 2, 1));

    // The next bill asks principal again; the regular bill keeps its date
    // and amounts (no late fee on a bill that went).
    ASSERT_EQ(RunOn(QDate(2027, 3, 1)).bills, 1);
    EXPECT_GT(Amount("SELECT BillPrin FROM BILLSOUT WHERE BillDate = '2027-03-01'"), 0.0);
    EXPECT_DOUBLE_EQ(Amount("SELECT BillPrin FROM BILLSOUT WHERE rowid = " + QString::number(regular)), 450.0);
}

// Billing Info's Save asks, as the renewal window asks, when the user moves
// Next Payment Due on or before an outstanding bill: R1's regular bill of
// 02/01/2027, Next Due typed back to 02/01/2027 (with the maturity, the
// first time). No writes nothing and leaves the focus in Next Payment Due;
// Yes moves it one period on, to 03/01/2027, and saves.
TEST_F(LoanEndTest, BillingInfoAsksWhenNextDueIsOnAnOutstandingBill)
{
    const QString path = MakeBook({Loan("R1", "2027-01-01")});
    AddBilling(path, "R1", {{"BillFreq", 2}, {"DueDate", 1}, {"NextDue", "2027-02-01"}, {"LastDue", "2027-02-01"},
                            {"MatyDate", "2028-01-01"}, {"SchdBal", 10000.0}, {"PerPymt", 500.0}, {"InclInt", 1}});
    OpenBook(path);
    ASSERT_EQ(RunOn(QDate(2027, 2, 1)).bills, 1);
    ASSERT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 3, 1));
    const QString question = "The computed 'Next Payment Due' date - 02/01/2027 - is prior to an outstanding bill "
                             "for 02/01/2027 ...\r\n\r\nDo you want me advance the Next Payment Due date to the next "
                             "scheduled payment date?\r\n";
    for (const int answer : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(answer == forms::vbYes ? "Yes" : "No");
        EditBilling("R1");
        TypeInto(BillingBox(B::NextDue), "02/01/2027");
        // Asked once more, the maturity is left where it was.
        if (answer == forms::vbNo)
            TypeInto(BillingBox(B::MatyDate), "02/01/2027");
        Focus(BillingBox(B::PerPymt));
        const QVariant stamp = Query("SELECT BillTabl FROM STATS");
        {
            ModalScript script;
            script.MsgBox("Inconsistent dates...", Exact(question), answer);
            testing_support::Click(W().cmdEditSave[4]);
            script.Verify();
        }
        if (answer == forms::vbNo) {
            EXPECT_EQ(Mode(), CrvnBas::RecModeEdit);
            EXPECT_EQ(QApplication::focusWidget(), BillingBox(B::NextDue));
            EXPECT_EQ(Date("SELECT MatyDate FROM BILLING"), QDate(2028, 1, 1));
            EXPECT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 3, 1));
            EXPECT_EQ(Query("SELECT BillTabl FROM STATS"), stamp);
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(kDiscard), forms::vbYes);
            testing_support::Click(W().cmdNewCan[4]);
            ASSERT_EQ(Mode(), CrvnBas::RecModeView);
            continue;
        }
        EXPECT_EQ(Mode(), CrvnBas::RecModeView);
        EXPECT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 3, 1));
        EXPECT_EQ(BillingBox(B::NextDue)->text(), "03/01/2027");
    }
}

// E1, an escrow account billed monthly with 430.00 escrow a period, matures
// on 04/01/2027: the run of 03/01 makes the regular bill (escrow 430.00),
// left unpaid, the run of 04/01 the maturity bill (escrow 430.00 again). The
// renewal, nothing paid, drops the maturity bill: the escrow due is the one
// bill's 430.00, as every other due is.
TEST_F(LoanEndTest, AnUnpaidRenewalAsksTheEscrowOfTheBillsLeft)
{
    ASSERT_NO_FATAL_FAILURE(EscrowLoanBilledToItsMaturity());
    ASSERT_DOUBLE_EQ(Amount("SELECT EscroDue FROM BILLING"), 860.0);
    SelectAccount("E1");
    RenewFromThePanel("04/01/2027", "4/1/28", "05/01/2027", "03/01/2027");
    ASSERT_EQ(Count("BILLSOUT"), 1);
    EXPECT_EQ(Date("SELECT BillDate FROM BILLSOUT"), QDate(2027, 3, 1));
    EXPECT_DOUBLE_EQ(Amount("SELECT EscroDue FROM BILLING"), 430.0);
    EXPECT_DOUBLE_EQ(Amount("SELECT EscroDue FROM BILLING"), Amount("SELECT Sum(BillEscr) FROM BILLSOUT"));
    EXPECT_DOUBLE_EQ(Amount("SELECT PrinDue FROM BILLING"), Amount("SELECT Sum(BillPrin) FROM BILLSOUT"));
}

// Q1, quarterly, owes its bill of 11/01/2026 and gets its maturity bill on
// 02/01/2027 (all 9,650.00 of principal left). The maturity is then moved to
// 05/01/2027 on Billing Info: the save says what the maturity bill still
// asks. Every later run gives the overdue row its past-due notice although
// it has nothing to bill, and the first moves Next Due one quarter on, to the
// new maturity, where the Bills Due panel offers the renewal.
TEST_F(LoanEndTest, AMaturityMovedPastItsBillKeepsTheNoticesAndTheDueDateGoing)
{
    const QString path = MakeBook({Loan("Q1", "2026-08-01")});
    AddBilling(path, "Q1", {{"BillFreq", 3}, {"DueDate", 1}, {"NextDue", "2026-11-01"}, {"LastDue", "2026-11-01"},
                            {"MatyDate", "2027-02-01"}, {"SchdBal", 10000.0}, {"PerPymt", 500.0}, {"InclInt", 1}});
    OpenBook(path);
    ASSERT_EQ(RunOn(QDate(2026, 11, 1)).bills, 1);
    ASSERT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 2, 1));
    ASSERT_EQ(RunOn(QDate(2027, 2, 1)).bills, 1);
    ASSERT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 2, 1));
    const QString finalBill = " FROM BILLSOUT WHERE BillDate = '2027-02-01'";
    const double interest = Amount("SELECT BillInt" + finalBill), principal = Amount("SELECT BillPrin" + finalBill);
    ASSERT_DOUBLE_EQ(principal, 9650.0);

    EditBilling("Q1");
    TypeInto(BillingBox(B::MatyDate), "05/01/2027");
    Focus(BillingBox(B::PerPymt));
    {
        ModalScript script;
        script.MsgBox("Please note...",
                      Exact("The maturity bill dated 02/01/2027 is still outstanding ...\r\n\r\nIt still asks for "
                            "Interest " + rt::Standard(interest) + ", Principal 9,650.00, Other 0.00, Late Fee 0.00 "
                            "and Escrow 0.00: $" + rt::Standard(interest + principal) +
                            " in all.\r\n\r\nThe new Maturity Date (05/01/2027) does not change this bill: it stays "
                            "due until it is paid, or changed or deleted on the Bills Outstanding tab."),
                      forms::vbOK);
        testing_support::Click(W().cmdEditSave[4]);
        script.Verify();
    }
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    ASSERT_EQ(Date("SELECT MatyDate FROM BILLING"), QDate(2027, 5, 1));

    const QDate runs[] = {QDate(2027, 3, 1), QDate(2027, 3, 15), QDate(2027, 3, 30), QDate(2027, 4, 15),
                          QDate(2027, 4, 15)};
    for (const QDate& on : runs) {
        SCOPED_TRACE(on.toString(Qt::ISODate).toStdString());
        const billing::BillRunResult r = RunOn(on);
        EXPECT_EQ(r.bills, 0);
        EXPECT_EQ(r.notices, 1);
        EXPECT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 5, 1));
    }
    EXPECT_EQ(Count("BILLSOUT"), 2);
    // At its maturity the loan can be renewed from the panel.
    SelectAccount("Q1");
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(RenewalOffer("05/01/2027")), forms::vbNo);
        ClickBillsDue();
        script.Verify();
    }
}

// E1 (escrow 430.00 a month) has its bill of 03/01/2027 and its maturity
// bill of 04/01/2027 from the run, both unpaid. The maturity is then moved
// to 07/01/2027 on Billing Info. The maturity bill was the bill of the due
// date 04/01: the run of 05/01 makes no second bill of that date (it would
// ask its escrow again), gives the overdue row its notice and moves Next Due
// on to 05/01; the run of 05/15 makes the bill of 05/01 (interest 04/01 to
// 05/01, no principal left to bill, its month's escrow).
//   | run   | bills dated         | EscroDue | Next Due   |
//   | 05/01 | 03/01, 04/01        |   860.00 | 05/01/2027 |
//   | 05/15 | 03/01, 04/01, 05/01 | 1,290.00 | 06/01/2027 |
TEST_F(LoanEndTest, AMaturityMovedPastItsBillLeavesThatDueDateBilledOnce)
{
    ASSERT_NO_FATAL_FAILURE(EscrowLoanBilledToItsMaturity());
    ASSERT_DOUBLE_EQ(Amount("SELECT BillPrin FROM BILLSOUT WHERE BillDate = '2027-04-01'"), 9550.0);
    ASSERT_NO_FATAL_FAILURE(MoveE1sMaturityPastItsBill());

    const billing::BillRunResult may1 = RunOn(QDate(2027, 5, 1));
    EXPECT_EQ(may1.bills, 0);
    EXPECT_EQ(may1.notices, 1);
    EXPECT_EQ(Count("BILLSOUT", "BillDate = '2027-04-01'"), 1);
    EXPECT_DOUBLE_EQ(Amount("SELECT EscroDue FROM BILLING"), 860.0);
    EXPECT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 5, 1));

    ASSERT_EQ(RunOn(QDate(2027, 5, 15)).bills, 1);
    const QString may = " FROM BILLSOUT WHERE BillDate = '2027-05-01'";
    EXPECT_DOUBLE_EQ(Amount("SELECT BillInt" + may), 50.0);
    EXPECT_DOUBLE_EQ(Amount("SELECT BillPrin" + may), 0.0);
    EXPECT_DOUBLE_EQ(Amount("SELECT BillEscr" + may), 430.0);
    EXPECT_EQ(Count("BILLSOUT"), 3);
    EXPECT_DOUBLE_EQ(Amount("SELECT EscroDue FROM BILLING"), 1290.0);
    EXPECT_DOUBLE_EQ(Amount("SELECT EscroDue FROM BILLING"), Amount("SELECT Sum(BillEscr) FROM BILLSOUT"));
    EXPECT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 6, 1));
}

// The same E1, its maturity moved past its maturity bill of 04/01/2027, on a
// run that finds the row not overdue: the due date of 04/01 is still not
// billed a second time, and Next Due moves on to 05/01 as before, but no
// past-due notice goes out. Either the notices are off, or the oldest bill
// owing (03/01) is still within the grace days on the run's date.
//   | case           | notices | grace days | run   |
//   | NoticesOff     | off     |         10 | 05/01 |
//   | WithinItsGrace | on      |         60 | 04/25 |
struct NotOverdue
{
    const char* name;
    bool autoPastDue;
    int pastDueDays;
    QDate run;
};
void PrintTo(const NotOverdue& c, std::ostream* os) { *os << c.name; }

class LoanEndNotOverdueTest : public LoanEndTest, public testing::WithParamInterface<NotOverdue>
{};

TEST_P(LoanEndNotOverdueTest, AMaturityMovedPastItsBillMovesNextDueOnWithoutANotice)
{
    ASSERT_NO_FATAL_FAILURE(EscrowLoanBilledToItsMaturity());
    ASSERT_NO_FATAL_FAILURE(MoveE1sMaturityPastItsBill());
    CrvnBas::Prefs.AutoPastDue = GetParam().autoPastDue;
    CrvnBas::Prefs.PastDueDays = GetParam().pastDueDays;

    const billing::BillRunResult r = RunOn(GetParam().run);
    EXPECT_EQ(r.bills, 0);
    EXPECT_EQ(r.notices, 0);
    EXPECT_EQ(Count("BILLSOUT"), 2);
    EXPECT_EQ(Count("BILLSOUT", "BillDate = '2027-04-01'"), 1);
    EXPECT_DOUBLE_EQ(Amount("SELECT EscroDue FROM BILLING"), 860.0);
    EXPECT_EQ(Date("SELECT NextDue FROM BILLING"), QDate(2027, 5, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoanEndNotOverdueTest,
                         testing::Values(NotOverdue{"NoticesOff", false, 10, QDate(2027, 5, 1)},
                                         NotOverdue{"WithinItsGrace", true, 60, QDate(2027, 4, 25)}),
                         [](const testing::TestParamInfo<NotOverdue>& info) { return std::string(info.param.name); });

} // namespace
