// Renewing a matured loan: the renewal posting pays the bills, the billing row
// takes the new maturity and terms, the old maturity's bill goes and the dues
// are re-summed, all in one database transaction.
#include "BillPayFixture.h"
#include "support/KeyWalk.h"

#include "corvane/engine/BillAmounts.h"
#include "corvane/transactions/Renewal.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/transactions/frmAutoPost.h"
#include "corvane/transactions/frmPayBills.h"
#include "corvane/transactions/frmRenewal.h"

#include "controls/button/styledButton.h"
#include "platform/forms/FieldEditing.h"

#include <QToolTip>
#include <QGroupBox>
#include <QListWidget>
#include <QTabWidget>

using namespace billpay_test;
using session::Entered;
using session::RenewalEntry;

namespace {

// The worked example: maturity 06/30/2005 renewed to 06/30/2010, effective
// 06/30/2005, 1,200.00 interest and 500.00 late fees paid oldest first.
//   bill        interest  principal  late fee  other   after the renewal
//   03/31/2005      0.00       0.00      0.00  75.00   kept (nothing paid on it)
//   04/30/2005    600.00       0.00    250.00   0.00   paid, deleted
//   05/31/2005    600.00       0.00    250.00   0.00   paid, deleted
//   06/30/2005     50.00  10,000.00      0.00   0.00   the old maturity's bill: deleted
// Dues re-summed: IntDue 0.00, PrinDue 0.00, OtherDue 75.00, LtFeeDue 0.00;
// LastDue 03/31/2005.
const std::vector<StoredBill> kBills = {{"2005-03-31", 0, 0, 0, 75},
                                        {"2005-04-30", 600, 0, 250, 0, 0, "2005-05-10"},
                                        {"2005-05-31", 600, 0, 250, 0, 0, "2005-06-10"},
                                        {"2005-06-30", 50, 10000}};

class RenewalTest : public BillPayTest
{
protected:
    // The account's outstanding bills as the fixture stores them.
    virtual std::vector<StoredBill> StoredBills() const { return kBills; }
    // The due day of the billing record (a monthly loan).
    virtual int DueDay() const { return 30; }

    void SetUp() override
    {
        BillPayTest::SetUp();
        MakeRenewalBook();
    }

    // R1's book, opened in a new main window (the one before closed).
    void MakeRenewalBook()
    {
        Stop();
        MakeBook({Row{{"AcctNum", "R1"}, {"AcctName", "RENEW, RAY"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2000-06-30"},
                      {"LastUpdt", "2005-05-31"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 0}, {"EscroBal", 0.0}}});
        WriteChain("R1", {{QDate(2005, 5, 31), 0, 0, "FIRST"}});
        dao::Database db = dao::Database::Open(db_path_);
        db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, MatyDate, SchdBal, IntDue, "
                   "PrinDue, OtherDue, LtFeeDue, EscroDue, BillAmt, PerPymt, IntOnly, InclInt, ChgLtFees, BillFreq, "
                   "DueDate) VALUES ('R1', 'RENEW, RAY', 'RAY RENEW', '2005-06-30', '2005-03-31', '2005-06-30', 0, "
                   "1250, 10000, 75, 500, 0, 600, 600, 1, 1, 1, 2, ?)",
                   {DueDay()});
        InsertBills(db, "R1", StoredBills());
        StoreMore(db);
        db.Close();
        Open(db_path_);
        Activate();
        SelectAccount("R1");
        Prefs.AutoDelPaidBills = true;
    }
    // Further rows of the book, written before it is opened.
    virtual void StoreMore(dao::Database&) {}

    // The billing row as the file holds it, as the renewal window reads it.
    CrvnBas::BillingRow BillingAsRead() const
    {
        dao::Database db = dao::Database::Open(db_path_);
        const CrvnBas::BillingRow row = *CrvnBas::tables::ReadBilling(db, QStringLiteral("R1"));
        db.Close();
        return row;
    }

    // The worked example as the window hands it over (its Scheduled Prin Bal
    // "N/A", no scheduled balance on an interest-only loan).
    RenewalEntry Example() const
    {
        const auto amount = [](double v, const char* box) {
            return Entered<rt::Cents>{rt::Cents::Of(v), QString::fromLatin1(box)};
        };
        RenewalEntry e(CrvnBas::AsRead<CrvnBas::BillingRow>::Of(BillingAsRead()));
        e.newMaturity = {QDate(2010, 6, 30), "New Maturity Date"};
        e.effective = {QDate(2005, 6, 30), "Effective Trans. Date"};
        e.intPymt = amount(1200, "Interest Paid with Renewal");
        e.prinPymt = amount(0, "Principal Paid with renewal");
        e.otherPymt = amount(0, "Other Amt Paid with renewal");
        e.ltFeePymt = amount(500, "Late Fees Paid with renewal");
        e.escroPmt = amount(0, "Escrow Amt Pd with renewal");
        e.nextDue = {QDate(2005, 7, 31), "Next Pymt. Due"};
        e.lastDue = {QDate(2005, 7, 31), "Oldest Pymt. Due"};
        e.schdBal = amount(0, "Scheduled Prin Bal");
        e.perPymt = amount(50, "Periodic pymt");
        e.insEscro = amount(0, "Insur. escrow");
        e.taxEscro = amount(0, "Tax escrow");
        e.othEscro = amount(0, "Other escrow");
        e.intOnly = true;
        e.inclInt = false;
        e.chgLtFees = true;
        return e;
    }

    QVariantList Billing()
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset("SELECT * FROM BILLING WHERE AcctNum = 'R1'");
        QVariantList row;
        for (int c = 0; c < B::Count; ++c)
            row << rs.Value(c);
        rs.Close();
        db.Close();
        return row;
    }

    // The worked example as stored: one renewal link after `linksBefore`, the
    // paid bills and the maturity's bill gone, the dues re-summed.
    void ExpectExampleRenewed(size_t linksBefore)
    {
        const auto links = Links("R1");
        ASSERT_EQ(links.size(), linksBefore + 1);
        const QVariantList& renewal = links.back();
        EXPECT_EQ(renewal[T::TranDescr].toString(), "LOAN RENEWAL: 6/30/05 maturity");
        EXPECT_EQ(rt::DateValue(renewal[T::TranDate]), QDate(2005, 6, 30));
        EXPECT_DOUBLE_EQ(renewal[T::IntPymt].toDouble(), 1200);
        EXPECT_DOUBLE_EQ(renewal[T::LtFeePymt].toDouble(), 500);
        EXPECT_DOUBLE_EQ(renewal[T::PrinPymt].toDouble(), 0);
        EXPECT_EQ(Bills(), (std::vector<StoredBill>{{"2005-03-31", 0, 0, 0, 75}}));
        const QVariantList b = Billing();
        EXPECT_EQ(rt::DateValue(b[B::MatyDate]), QDate(2010, 6, 30));
        EXPECT_EQ(rt::DateValue(b[B::NextDue]), QDate(2005, 7, 31));
        EXPECT_EQ(rt::DateValue(b[B::LastDue]), QDate(2005, 3, 31));
        EXPECT_DOUBLE_EQ(b[B::IntDue].toDouble(), 0);
        EXPECT_DOUBLE_EQ(b[B::PrinDue].toDouble(), 0);
        EXPECT_DOUBLE_EQ(b[B::OtherDue].toDouble(), 75);
        EXPECT_DOUBLE_EQ(b[B::LtFeeDue].toDouble(), 0);
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(forms::Tag(W().AccountTab().vseCBillDue), "");
        EXPECT_EQ(forms::Tag(W().TranTabs().fraBillsDue), "");
        ExpectChainHolds("R1");
    }
};

TEST(RenewalSteps, DescriptionNamesTheOldMaturity)
{
    EXPECT_EQ(transactions::RenewalDescription(QDate(2005, 6, 30)), "LOAN RENEWAL: 6/30/05 maturity");
    EXPECT_EQ(transactions::RenewalDescription(QDate(2019, 12, 1)), "LOAN RENEWAL: 12/1/19 maturity");
}

// LastDue after a renewal names the oldest bill that still owes something, as
// a payment leaves it: a paid bill kept in the list is passed over (it was
// taken because it came first); with nothing owed, Next Due.
TEST(RenewalSteps, LastDueIsTheOldestBillStillOwed)
{
    auto bill = [](QDate date, double interest, double fee, double other, QDate feeDate = {}) {
        CrvnBas::Bill b;
        b.billDate = date;
        b.billInt = rt::Cents::Of(interest);
        b.ltFeeAmt = rt::Cents::Of(fee);
        b.billOther = rt::Cents::Of(other);
        b.ltFeeDate = feeDate;
        return b;
    };
    const CrvnBas::Bill paid = bill(QDate(2005, 4, 30), 0, 0, 0);
    const CrvnBas::Bill owed = bill(QDate(2005, 5, 31), 0, 0, 75);
    const CrvnBas::Bill feeOnly = bill(QDate(2005, 5, 15), 0, 25, 0, QDate(2005, 5, 25));
    struct Case {
        const char* name;
        std::vector<CrvnBas::Bill> left;
        QDate lastDue;
    };
    const Case cases[] = {
        {"a paid bill before one owed", {paid, owed}, QDate(2005, 5, 31)},
        {"a late fee owed", {paid, feeOnly, owed}, QDate(2005, 5, 15)},
        {"every bill paid", {paid}, QDate(2005, 7, 31)},
        {"no bill left", {}, QDate(2005, 7, 31)},
    };
    CrvnBas::BillingRow billing;
    billing.nextDue = QDate(2005, 7, 31);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::DuesFromBills(billing, c.left).lastDue, c.lastDue);
    }
}

TEST_F(RenewalTest, WorkedExample)
{
    const size_t before = Links("R1").size();
    {
        ModalScript none;
        EXPECT_TRUE(W().TranTabs().RenewLoan(Example()));
    }
    ExpectExampleRenewed(before);
    const QVariantList b = Billing();
    EXPECT_DOUBLE_EQ(b[B::SchdBal].toDouble(), 0); // "N/A"
    EXPECT_DOUBLE_EQ(b[B::BillAmt].toDouble(), 50);
    EXPECT_TRUE(b[B::IntOnly].toBool());
    EXPECT_FALSE(b[B::InclInt].toBool());
}

// Nothing paid: no bill is reached, yet the new maturity and terms are stored
// and the old maturity's bill goes; no new maturity leaves MatyDate empty.
TEST_F(RenewalTest, NothingPaidStillStoresTheTerms)
{
    RenewalEntry e = Example();
    e.intPymt.value = e.ltFeePymt.value = rt::Cents();
    e.newMaturity.value = QDate();
    {
        ModalScript none;
        EXPECT_TRUE(W().TranTabs().RenewLoan(e));
    }
    EXPECT_EQ(Links("R1").back()[T::TranDescr].toString(), "LOAN RENEWAL: 6/30/05 maturity");
    EXPECT_EQ(Bills(), (std::vector<StoredBill>{kBills[0], kBills[1], kBills[2]}));
    const QVariantList b = Billing();
    EXPECT_TRUE(b[B::MatyDate].isNull());
    EXPECT_EQ(rt::DateValue(b[B::NextDue]), QDate(2005, 7, 31));
    EXPECT_DOUBLE_EQ(b[B::IntDue].toDouble(), 1200);
    EXPECT_DOUBLE_EQ(b[B::LtFeeDue].toDouble(), 500);
    EXPECT_DOUBLE_EQ(b[B::OtherDue].toDouble(), 75);
    EXPECT_DOUBLE_EQ(b[B::PrinDue].toDouble(), 0);
    EXPECT_DOUBLE_EQ(b[B::BillAmt].toDouble(), 50);
    EXPECT_EQ(rt::DateValue(b[B::LastDue]), QDate(2005, 3, 31));
}

// The billing write refused after the posting and the bills were written:
// Retry fails again, Cancel undoes the whole renewal and says so.
TEST_F(RenewalTest, FailedBillingWriteLeavesNothing)
{
    const auto links = Links("R1");
    const QVariantList account = AccountRow("R1");
    const auto bills = Bills();
    const QVariantList billing = Billing();
    // Refuses only the renewal's own write (the one naming the new maturity),
    // so the posting's billing write goes through first.
    RawSql(db_path_, "CREATE TRIGGER refuse_renewal BEFORE UPDATE ON BILLING WHEN NEW.OtherDue = 75 AND "
                     "NEW.IntDue = 0 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        ModalScript script;
        const auto failed = Contains("Update to Billing Information record not saved!  Investigate error shown below "
                                     "and click Retry or make necessary manual edits to this Billing Info record.\r\n\r\n"
                                     "Error #");
        script.MsgBox("Error saving update...", failed, forms::vbRetry)
            .MsgBox("Error saving update...", failed, forms::vbCancel)
            .MsgBox("Data was not saved...",
                    Exact("Nothing of the Loan Renewal was saved: the Transactions, the Customer record, the "
                          "Outstanding Bills and the Billing Information are as they were before."),
                    forms::vbOK);
        EXPECT_FALSE(W().TranTabs().RenewLoan(Example()));
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Links("R1"), links);
    EXPECT_EQ(AccountRow("R1"), account);
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(Billing(), billing);
    EXPECT_EQ(forms::Tag(W().AccountTab().vseCBillDue), "");

    // Without the fault the same renewal goes through.
    RawSql(db_path_, "DROP TRIGGER refuse_renewal;");
    {
        ModalScript none;
        EXPECT_TRUE(W().TranTabs().RenewLoan(Example()));
    }
    EXPECT_EQ(Links("R1").size(), links.size() + 1);
    EXPECT_EQ(rt::DateValue(Billing()[B::MatyDate]), QDate(2010, 6, 30));
}


// ---- The renewal window, started from the Bills Due panel --------------------------------------

const QString kOffer =
    "NOTE:  If a rate change will be effective with this renewal you will need to enter a blank Transaction using the "
    "renewal's effective date AFTER completing the Loan Renewal Form that will appear.\r\n\r\nDo you want to renew "
    "this loan (extend the maturity date)?  [Existing Maturity Date = 06/30/2005]";

// Cancel's question once an entry differs from what the window showed.
const char* const kDiscard = "Do you really want to discard any changes made?";

frmRenewal& Window(QDialog& d)
{
    return static_cast<frmRenewal&>(d);
}

// The user's click on the matured loan's Bills Due panel.
void ClickBillsDue(Corvane& w)
{
    w.vsIndexTab1->setCurrentIndex(accounts::TabInfo);
    QCoreApplication::processEvents();
    testing_support::Click(w.AccountTab().vseCBillDue);
}

// The window's billed sums: bills of 300.00 interest and 100.00 principal,
// and the maturity's bill of 50,000.00 principal, which is renewed, not billed.
//   billed interest 300.00 (label names the maturity 6/30/05), principal 100.00,
//   other 0.00, late fees 0.00, escrow 0.00, total 400.00;
//   Scheduled Prin Bal = 10,000.00 balance - 100.00 billed principal = 9,900.00.
class RenewalWindowTest : public RenewalTest
{
protected:
    std::vector<StoredBill> StoredBills() const override
    {
        return {{"2005-05-31", 300, 100}, {"2005-06-30", 0, 50000}};
    }
};

TEST_F(RenewalWindowTest, SumsLeaveTheMaturityBillOutAndCancelChangesNothing)
{
    const QStringList before = FileRows();
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
            .Dialog("frmRenewal", [&](QDialog& d) {
                frmRenewal& r = Window(d);
                EXPECT_EQ(r.windowTitle(), "Loan Renewal Form");
                EXPECT_EQ(r.lblAcctInfo(0)->text(), "R1");
                EXPECT_EQ(r.lblAcctInfo(2)->text(), "06/30/2005");
                EXPECT_EQ(forms::Tag(r.lblAcctInfo(3)), "Billed Int. Due thru 6/30/05: ");
                const char* sums[] = {"300.00", "100.00", "0.00", "0.00", "0.00"};
                for (int i = 0; i < 5; ++i)
                    EXPECT_EQ(r.lblAcctInfo(3 + i)->text(), sums[i]) << "element " << 3 + i;
                EXPECT_EQ(r.lblAcctInfo(11)->text(), "400.00");
                EXPECT_EQ(r.txtBInfo(B::SchdBal)->text(), "9,900.00");
                EXPECT_EQ(r.txtRenew(0)->text(), "06/30/2005");
                EXPECT_EQ(r.txtRenew(1)->text(), "06/30/2005");
                EXPECT_EQ(r.txtBInfo(B::NextDue)->text(), "06/30/2005");
                EXPECT_EQ(r.lblAcctInfo(12)->text(), "0.00");
                // A non-escrow account pays and bills no escrow.
                EXPECT_FALSE(r.txtRenew(6)->isEnabled());
                EXPECT_EQ(r.txtRenew(6)->text(), "0.00");
                EXPECT_TRUE(r.cmdBilled2Paid->isEnabled());
                testing_support::Focus(r.txtRenew(2));

                // Entries typed, then Cancel.
                TypeInto(r.txtRenew(0), "06/30/2010");
                // A letter is refused aloud, the reason beside the box.
                const int beeps = forms::BeepCount();
                TypeInto(r.txtRenew(2), "3x00");
                EXPECT_EQ(forms::BeepCount(), beeps + 1);
                EXPECT_EQ(QToolTip::text(), "Only digits, one decimal point and a sign in front can be typed here");
                Press(Qt::Key_Tab);
                EXPECT_EQ(r.txtRenew(2)->text(), "300.00");
                EXPECT_EQ(r.lblAcctInfo(12)->text(), "300.00");
                // Cancel asks before it drops the entries; No keeps them.
                for (const int answer : {forms::vbNo, forms::vbYes}) {
                    ModalScript ask;
                    ask.MsgBox("Please confirm action...", Exact(kDiscard), answer);
                    testing_support::Click(r.cmdRenew(2));
                    ask.Verify();
                    EXPECT_EQ(forms::Tag(&r), answer == forms::vbYes ? "CANCEL" : "");
                    EXPECT_EQ(r.txtRenew(2)->text(), "300.00");
                }
            });
        ClickBillsDue(W());
    }
    EXPECT_EQ(FileRows(), before);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_TRUE(W().isEnabled());
    EXPECT_EQ(forms::Tag(W().AccountTab().vseCBillDue), "");
    EXPECT_EQ(forms::Tag(W().TranTabs().fraBillsDue), "");
}

// Autopost against 300.00 billed interest: the interest first, the rest to principal.
TEST_F(RenewalWindowTest, AutopostSplitsAgainstBilledInterest)
{
    struct Case {
        const char* typed;
        const char* interest;
        const char* principal;
        const char* total;
    };
    const Case cases[] = {{"1000", "300.00", "700.00", "1,000.00"}, {"200", "200.00", "0.00", "200.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
            .Dialog("frmRenewal", [&](QDialog& d) {
                frmRenewal& r = Window(d);
                EXPECT_FALSE(r.cmdPost->isVisible());
                testing_support::Focus(r.txtRenew(5));
                ASSERT_TRUE(r.cmdPost->isVisible());
                EXPECT_TRUE(r.cmdBT->isVisible());
                TypeInto(r.txtRenew(5), "25");
                testing_support::Click(r.cmdPost);
                EXPECT_EQ(r.txtRenew(2)->text(), c.interest);
                EXPECT_EQ(r.txtRenew(3)->text(), c.principal);
                EXPECT_EQ(r.txtRenew(5)->text(), "0.00");
                EXPECT_EQ(r.lblAcctInfo(12)->text(), c.total);
                testing_support::Click(r.cmdRenew(2));
            })
            .Dialog("frmAutoPost", [&](QDialog& d) {
                auto& a = static_cast<frmAutoPost&>(d);
                EXPECT_FALSE(a.chkUseCurrAccr->isVisible());
                TypeInto(a.txtTotPymt, c.typed);
                testing_support::Click(a.cmdPost(0));
            })
            .MsgBox("Please confirm action...", Exact(kDiscard), forms::vbYes);
        ClickBillsDue(W());
    }
}

// The whole renewal from the panel: an unchanged maturity is refused, then
// the worked example goes through and says so.
TEST_F(RenewalTest, FromThePanelToRenewalComplete)
{
    const size_t before = Links("R1").size();
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
            .Dialog("frmRenewal", [&](QDialog& d) {
                frmRenewal& r = Window(d);
                // Billed: 1,250.00 interest, no principal (the maturity's 10,000.00 left out), 75.00 other, 500.00 fees.
                EXPECT_EQ(r.lblAcctInfo(3)->text(), "1,250.00");
                EXPECT_EQ(r.lblAcctInfo(4)->text(), "0.00");
                EXPECT_EQ(r.lblAcctInfo(11)->text(), "1,825.00");
                testing_support::Click(r.cmdRenew(0));
                EXPECT_EQ(QApplication::focusWidget(), r.txtRenew(0));
                EXPECT_EQ(forms::Tag(&r), "");

                TypeInto(r.txtRenew(0), "6/30/10");
                TypeInto(r.txtRenew(2), "1200");
                TypeInto(r.txtRenew(5), "500");
                TypeInto(r.txtBInfo(B::NextDue), "07/31/2005");
                TypeInto(r.txtBInfo(B::LastDue), "");
                Press(Qt::Key_Delete);
                Press(Qt::Key_Tab);
                EXPECT_EQ(r.txtBInfo(B::LastDue)->text(), "07/31/2005");
                EXPECT_EQ(r.txtRenew(0)->text(), "06/30/2010");
                EXPECT_EQ(r.lblAcctInfo(12)->text(), "1,700.00");
                testing_support::Click(r.cmdRenew(0));
            })
            .MsgBox("Inconsistent dates...",
                    Exact("The NEW Maturity Date should be later than the existing Maturity Date ... please make "
                          "necessary correction."),
                    forms::vbOK)
            .MsgBox("Renewal complete!",
                    Exact("Your Loan Renewal data has been saved...\r\n\r\nPlease review the current Billing Info "
                          "data and make any changes or corrections, if necessary."),
                    forms::vbOK);
        ClickBillsDue(W());
    }
    EXPECT_TRUE(W().isEnabled());
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabTranDetail);
    ExpectExampleRenewed(before);
    // The account list's row and the account tabs show the account as the renewal left it.
    ASSERT_TRUE(W().Session().account.has_value());
    const CrvnBas::Account& renewed = *W().Session().account;
    QVariantList listed;
    for (int c = 0; c < CrvnBas::col::LNCUST::Count; ++c)
        listed << W().dcCust->GetRecordset().Value(c);
    EXPECT_EQ(CrvnBas::Account::FromRow(listed), renewed);
    EXPECT_EQ(CrvnBas::Account::FromRow(W().AccountTab().Cust().Working()), renewed);
}

// A principal that reached its box as "12a5" (the box's keys and paste
// refuse it, a mouse's selection or a drop does not) holds no value: leaving
// the box beeps and keeps the focus there, and Okay names the box and keeps
// the window, with nothing written. Typed again as 0, the worked example goes
// through.
TEST_F(RenewalTest, AnAmountItsBoxRefusedIsNamedAndNothingIsWritten)
{
    const size_t before = Links("R1").size();
    const QStringList rows = FileRows();
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
            .Dialog("frmRenewal", [&](QDialog& d) {
                frmRenewal& r = Window(d);
                TypeInto(r.txtRenew(0), "6/30/10");
                TypeInto(r.txtRenew(2), "1200");
                TypeInto(r.txtRenew(5), "500");
                TypeInto(r.txtBInfo(B::NextDue), "07/31/2005");
                TypeInto(r.txtBInfo(B::LastDue), "07/31/2005");
                testing_support::Focus(r.txtRenew(3));
                r.txtRenew(3)->setText("12a5");
                {
                    ModalScript refused;
                    // The click leaves the box (its check says so), and Okay reads it again.
                    refused.MsgBox("Invalid Entry",
                                   Exact("The entry in \"Principal Paid with renewal\" is refused: it is no amount."),
                                   forms::vbOK);
                    refused.MsgBox("Illegal entry...",
                                   Exact("The entry in \"Principal Paid with renewal\" is not valid and nothing was "
                                         "saved.\n\nCorrect it (or type it again) and renew once more."),
                                   forms::vbOK);
                    const int beeps = forms::BeepCount();
                    testing_support::Click(r.cmdRenew(0));
                    refused.Verify();
                    EXPECT_GT(forms::BeepCount(), beeps);
                }
                EXPECT_EQ(forms::Tag(&r), "");
                EXPECT_TRUE(r.isVisible());
                EXPECT_EQ(QApplication::focusWidget(), r.txtRenew(3));
                EXPECT_EQ(r.txtRenew(3)->text(), "12a5");
                EXPECT_FALSE(r.Entries().prinPymt.value);
                EXPECT_EQ(r.lblAcctInfo(12)->text(), "1,700.00");
                EXPECT_EQ(FileRows(), rows);

                TypeInto(r.txtRenew(3), "0");
                testing_support::Click(r.cmdRenew(0));
            })
            .MsgBox("Renewal complete!", Contains("Your Loan Renewal data has been saved..."), forms::vbOK);
        ClickBillsDue(W());
    }
    ExpectExampleRenewed(before);
}

// Transfer fills the paid fields from the billed sums; leaving the periodic
// payment of an interest-only loan asks for 0.00; Bill Post then takes the
// chosen bills (03/31 and 05/31, skipping 04/30), and the posting pays exactly
// those: 04/30 stays owed (600.00 interest, 250.00 late fee).
TEST_F(RenewalTest, BillPostChoosesTheBillsThePostingPays)
{
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
            .Dialog("frmRenewal", [&](QDialog& d) {
                frmRenewal& r = Window(d);
                testing_support::Click(r.cmdBilled2Paid);
                EXPECT_EQ(r.txtRenew(2)->text(), "1,250.00");
                EXPECT_EQ(r.txtRenew(3)->text(), "0.00");
                EXPECT_EQ(r.txtRenew(4)->text(), "75.00");
                EXPECT_EQ(r.txtRenew(5)->text(), "500.00");
                EXPECT_EQ(r.lblAcctInfo(12)->text(), "1,825.00");
                EXPECT_EQ(QApplication::focusWidget(), r.txtBInfo(B::PerPymt));

                testing_support::Focus(r.txtRenew(2));
                EXPECT_EQ(r.txtBInfo(B::PerPymt)->text(), "0.00");
                EXPECT_EQ(r.txtBInfo(B::BillAmt)->text(), "0.00");
                ASSERT_TRUE(r.cmdBT->isVisible());
                testing_support::Click(r.cmdBT);
                EXPECT_EQ(r.ChosenBills(), (std::vector<long long>{BillIds().at(0), BillIds().at(2)}));
                EXPECT_EQ(r.txtRenew(2)->text(), "600.00");
                EXPECT_EQ(r.txtRenew(4)->text(), "75.00");
                EXPECT_EQ(r.txtRenew(5)->text(), "250.00");
                EXPECT_EQ(r.lblAcctInfo(12)->text(), "925.00");

                TypeInto(r.txtRenew(0), "06/30/2010");
                TypeInto(r.txtBInfo(B::NextDue), "07/31/2005");
                testing_support::Click(r.cmdRenew(0));
            })
            .MsgBox("Conflicting entries...",
                    Exact("The 'Bill Interest ONLY' option is currently selected ... the 'Periodic pymt.' field must "
                          "contain a 0.00 value."),
                    forms::vbOK)
            .Dialog("frmPayBills", [&](QDialog& d) {
                auto& chooser = static_cast<frmPayBills&>(d);
                EXPECT_EQ(chooser.windowTitle(), "Outstanding bills for acct. R1");
                for (int row : {0, 2}) {
                    QListWidget* list = chooser.lstBills2Pay;
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(list->item(row)).center());
                }
                testing_support::Click(chooser.cmdBPay(0));
            })
            .MsgBox("Renewal complete!", Contains("Your Loan Renewal data has been saved..."), forms::vbOK);
        ClickBillsDue(W());
    }
    EXPECT_EQ(Links("R1").back()[T::TranDescr].toString(), "LOAN RENEWAL: 6/30/05 maturity");
    EXPECT_EQ(Bills(), (std::vector<StoredBill>{kBills[1]}));
    const QVariantList b = Billing();
    EXPECT_EQ(rt::DateValue(b[B::MatyDate]), QDate(2010, 6, 30));
    EXPECT_DOUBLE_EQ(b[B::IntDue].toDouble(), 600);
    EXPECT_DOUBLE_EQ(b[B::LtFeeDue].toDouble(), 250);
    EXPECT_DOUBLE_EQ(b[B::OtherDue].toDouble(), 0);
    EXPECT_EQ(rt::DateValue(b[B::LastDue]), QDate(2005, 4, 30));
    EXPECT_DOUBLE_EQ(b[B::PerPymt].toDouble(), 0);
    EXPECT_DOUBLE_EQ(b[B::BillAmt].toDouble(), 0);
    ExpectChainHolds("R1");
}

// Next Due was cut back to the maturity (the 30th) while the loan is due on
// the 15th: the window starts from the next regular due date, 07/15/2005 (the
// re-alignment to the due day alone gives 06/15/2005, a date already due),
// and the billing tab keeps what it showed.
class RenewalEstimateTest : public RenewalTest
{
protected:
    int DueDay() const override { return 15; }
};

TEST_F(RenewalEstimateTest, NextDueIsEstimatedFromTheDueDay)
{
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
            .Dialog("frmRenewal", [&](QDialog& d) {
                frmRenewal& r = Window(d);
                EXPECT_EQ(r.txtBInfo(B::NextDue)->text(), "07/15/2005");
                EXPECT_EQ(r.lblPayFreq->text(), "[ Monthly pymts. (15th) ]");
                testing_support::Click(r.cmdRenew(2));
            });
        ClickBillsDue(W());
    }
    ShowTab(accounts::TabBillInfo);
    EXPECT_EQ(W().BillInfo().txtBInfo(B::MatyDate)->text(), "06/30/2005");
    EXPECT_EQ(W().BillInfo().txtBInfo(B::NextDue)->text(), "06/30/2005");
    EXPECT_EQ(W().BillInfo().txtBInfo(B::LastDue)->text(), "03/31/2005");
    EXPECT_EQ(forms::Tag(W().BillInfo().vseBills[2]), "");
}

// A loan whose Next Due is still before its maturity is not offered a renewal.
TEST_F(BillPayTest, BillsDuePanelIgnoresALoanNotMatured)
{
    OpenBook({{"2024-03-01", 50, 100}});
    const size_t before = Links("P1").size();
    {
        ModalScript none;
        ClickBillsDue(W());
    }
    EXPECT_EQ(Links("P1").size(), before);
    EXPECT_TRUE(W().isEnabled());
}

// A window over a loan maturing 06/30/2005 whose Next and Oldest Due are 07/31/2005.
transactions::RenewalLoadInfo MaturedLoan(const QString& acct = "R1")
{
    transactions::RenewalLoadInfo info;
    info.acctNum = acct;
    info.maturity = QDate(2005, 6, 30);
    info.nextDue = QDate(2005, 7, 31);
    info.lastDue = QDate(2005, 7, 31);
    return info;
}

// Okay checks its entries in order; each refusal names the field and keeps
// the window open with the focus there. Existing maturity 06/30/2005.
TEST(RenewalWindowChecks, OkayChecksInOrder)
{
    const rt::ClockOverride clock(QDate(2026, 3, 16));
    const QString laterMaturity = "The NEW Maturity Date should be later than the existing Maturity Date ... please "
                                  "make necessary correction.";
    const QString noMaturity = "The NEW Maturity Date field does not contain a valid date...\r\n\r\nDo you want to "
                               "renew this loan without a future maturity date?";
    const QString oldestQuestion = "The Oldest Payment Due field must contain a valid date.\r\n\r\nShould it be the "
                                   "same as the Next Payment Due date (07/31/2005)?";
    struct Answer {
        const char* title;
        QString text;
        int answer;
    };
    struct Case {
        const char* name;
        const char* maturity;
        const char* effective;
        const char* next;
        const char* oldest;
        std::vector<Answer> asked;
        int focus; // 0 new maturity, 1 effective, 12 Next Due, 13 Oldest Due, -1 accepted
        const char* oldestAfter;
    };
    const Case cases[] = {
        {"equal maturity", "06/30/2005", "06/30/2005", "07/31/2005", "07/31/2005",
         {{"Inconsistent dates...", laterMaturity, forms::vbOK}}, 0, "07/31/2005"},
        {"earlier maturity", "06/29/2005", "06/30/2005", "07/31/2005", "07/31/2005",
         {{"Inconsistent dates...", laterMaturity, forms::vbOK}}, 0, "07/31/2005"},
        {"no maturity, No", "", "06/30/2005", "07/31/2005", "07/31/2005",
         {{"Please confirm...", noMaturity, forms::vbNo}}, 0, "07/31/2005"},
        {"no maturity, Yes, no effective date", "", "", "07/31/2005", "07/31/2005",
         {{"Please confirm...", noMaturity, forms::vbYes},
          {"Illegal entry...", "The Effective Transaction Date field must contain a valid date.", forms::vbOK}},
         1, "07/31/2005"},
        {"effective after the new maturity", "06/30/2010", "07/01/2010", "07/31/2005", "07/31/2005",
         {{"Inconsistent dates...",
           "The Effective Transaction Date cannot be later than the new Maturity Date ... please make necessary "
           "correction.",
           forms::vbOK}},
         1, "07/31/2005"},
        {"no Next Due", "06/30/2010", "06/30/2005", "", "07/31/2005",
         {{"Illegal entry...", "The Next Payment Due field must contain a valid date.", forms::vbOK}}, 12,
         "07/31/2005"},
        {"Next Due after the new maturity", "06/30/2010", "06/30/2005", "07/31/2010", "07/31/2005",
         {{"Inconsistent dates...",
           "The new Maturity Date is PRIOR to Next Payment Due date ... please make necessary correction.",
           forms::vbOK}},
         12, "07/31/2005"},
        {"Oldest Due after Next Due", "06/30/2010", "06/30/2005", "07/31/2005", "08/31/2005",
         {{"Inconsistent dates...",
           "The Oldest Payment Due cannot be later than the Next Payment Due date ... please make necessary "
           "correction.",
           forms::vbOK}},
         12, "08/31/2005"},
        {"no Oldest Due, No", "06/30/2010", "06/30/2005", "07/31/2005", "",
         {{"Illegal entry...", oldestQuestion, forms::vbNo}}, 13, ""},
        {"no Oldest Due, Yes", "06/30/2010", "06/30/2005", "07/31/2005", "",
         {{"Illegal entry...", oldestQuestion, forms::vbYes}}, -1, "07/31/2005"},
        {"no maturity, Yes, all else sound", "", "06/30/2005", "07/31/2005", "07/31/2005",
         {{"Please confirm...", noMaturity, forms::vbYes}}, -1, "07/31/2005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transactions::RenewalLoadInfo info = MaturedLoan();
        info.perPymt = rt::Cents::Of(600);
        frmRenewal r(info);
        r.show();
        testing_support::Focus(r.txtRenew(2));
        // The entries as the case has them (empty ones are not typed: their
        // own leave checks would refuse them first).
        r.txtRenew(0)->setText(c.maturity);
        r.txtRenew(1)->setText(c.effective);
        r.txtBInfo(B::NextDue)->setText(c.next);
        r.txtBInfo(B::LastDue)->setText(c.oldest);
        {
            ModalScript script;
            for (const Answer& a : c.asked)
                script.MsgBox(a.title, Exact(a.text), a.answer);
            testing_support::Click(r.cmdRenew(0));
        }
        QLineEdit* fields[] = {r.txtRenew(0), r.txtRenew(1), r.txtBInfo(B::NextDue), r.txtBInfo(B::LastDue)};
        if (c.focus < 0) {
            EXPECT_EQ(forms::Tag(&r), "OKAY");
            EXPECT_FALSE(r.isVisible());
        } else {
            EXPECT_EQ(forms::Tag(&r), "");
            EXPECT_TRUE(r.isVisible());
            QLineEdit* expected = c.focus < 2 ? fields[c.focus] : fields[c.focus - 10];
            EXPECT_EQ(QApplication::focusWidget(), expected);
        }
        EXPECT_EQ(r.txtBInfo(B::LastDue)->text(), c.oldestAfter);
        r.hide();
    }
}

// The billing fields of an escrow account: the periodic payment and the
// escrow make the billed amount (600.00 + 100.00 = 700.00); ticking "Bill
// Interest ONLY" and leaving the box clears the payments and the scheduled
// balance reads "N/A", which holds no scheduled balance (0.00).
TEST(RenewalWindowBilling, PaymentEscrowAndInterestOnly)
{
    const rt::ClockOverride clock(QDate(2026, 3, 16));
    transactions::RenewalLoadInfo info = MaturedLoan("E1");
    info.currBal = rt::Cents::Of(10000);
    info.escrowAccount = true;
    info.perPymt = rt::Cents::Of(500);
    info.insEscro = rt::Cents::Of(60);
    info.taxEscro = rt::Cents::Of(40);
    frmRenewal r(info);
    r.show();
    EXPECT_TRUE(r.txtRenew(6)->isEnabled());
    EXPECT_EQ(r.txtBInfo(B::TotEscro)->text(), "100.00");
    EXPECT_EQ(r.txtBInfo(B::BillAmt)->text(), "600.00");

    {
        ModalScript none;
        TypeInto(r.txtBInfo(B::PerPymt), "600");
        Press(Qt::Key_Tab);
        EXPECT_EQ(r.txtBInfo(B::PerPymt)->text(), "600.00");
        EXPECT_EQ(r.txtBInfo(B::BillAmt)->text(), "700.00");
        // Escrow paid counts in the total on an escrow account.
        TypeInto(r.txtRenew(6), "25");
        TypeInto(r.txtRenew(2), "100");
        Press(Qt::Key_Tab);
        EXPECT_EQ(r.lblAcctInfo(12)->text(), "125.00");

        testing_support::Focus(r.chkIntOnly);
        Press(Qt::Key_Space);
        ASSERT_TRUE(r.chkIntOnly->isChecked());
        testing_support::Focus(r.chkInclInt);
    }
    for (int col : {B::PerPymt, B::InsEscro, B::TaxEscro, B::OthEscro, B::TotEscro, B::BillAmt})
        EXPECT_EQ(r.txtBInfo(col)->text(), "0.00") << "column " << col;
    EXPECT_EQ(r.txtBInfo(B::SchdBal)->text(), "N/A");
    EXPECT_EQ(r.Entries().schdBal.value, rt::Cents());
    // "N/A" means no scheduled balance only on an interest-only loan.
    r.chkIntOnly->setChecked(false);
    EXPECT_FALSE(r.Entries().schdBal.value);
    r.hide();
}

// The date pickers start at the field's date and write the chosen one: the
// renewal dates as "m/d/yyyy", the due dates as "mm/dd/yyyy"; the field then
// has the focus. Cancel leaves the date as it was.
TEST(RenewalWindowBilling, DatePickersFillTheirFields)
{
    const rt::ClockOverride clock(QDate(2026, 3, 16));
    frmRenewal r(MaturedLoan());
    r.show();
    struct Case {
        int button;
        QLineEdit* field;
        QDate start;
        QDate chosen; // invalid: the picker is cancelled
        const char* text;
    };
    const Case cases[] = {
        {0, r.txtRenew(0), QDate(2005, 6, 30), QDate(2010, 6, 30), "6/30/2010"},
        {2, r.txtBInfo(B::NextDue), QDate(2005, 7, 31), QDate(2005, 8, 31), "08/31/2005"},
        {3, r.txtBInfo(B::LastDue), QDate(2005, 7, 31), QDate(), "07/31/2005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ModalScript script;
        script.Dialog("frmCalendar", [&](QDialog& d) {
            auto& cal = static_cast<frmCalendar&>(d);
            EXPECT_EQ(cal.CalDate, c.start);
            if (c.chosen.isValid())
                cal.CalDate = c.chosen;
            cal.cmdCalAction_Click(c.chosen.isValid() ? 0 : 1);
        });
        r.cmdCalndr_Click(c.button);
        EXPECT_EQ(c.field->text(), c.text);
        EXPECT_EQ(r.focusWidget(), c.field); // the focus the window has once it is active again
    }
    r.hide();
}

// The date pickers by keys: Tab from each date field stops on its button,
// Space opens the picker there (cancelled: the field keeps its date and the
// focus), and Tab from the button goes on to the control after it in the
// window's walk. A date typed and left by Tab is checked on the way to the
// button; Enter from a field passes its button by.
TEST(RenewalWindowBilling, DateButtonsAreReachedByTabAndOpenedBySpace)
{
    const rt::ClockOverride clock(QDate(2026, 3, 16));
    transactions::RenewalLoadInfo info = MaturedLoan();
    info.perPymt = rt::Cents::Of(600); // a walk round the window asks nothing
    frmRenewal r(info);
    r.show();
    testing_support::StartWalk(r);
    QLineEdit* fields[] = {r.txtRenew(0), r.txtRenew(1), r.txtBInfo(B::NextDue), r.txtBInfo(B::LastDue)};
    const auto name = [](const QWidget* w) { return w != nullptr ? w->objectName().toStdString() : std::string("nothing"); };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        QLineEdit* field = fields[i];
        QWidget* button = r.cmdCalndr(i);
        TypeInto(field, "7/1/05");
        Press(Qt::Key_Tab);
        ASSERT_EQ(r.focusWidget(), button) << "Tab went to " << name(r.focusWidget());
        EXPECT_EQ(field->text(), "07/01/2005") << "the date was not checked on the way";
        const QString date = field->text();
        {
            ModalScript script;
            script.Dialog("frmCalendar", [](QDialog& d) { static_cast<frmCalendar&>(d).cmdCalAction_Click(1); });
            Press(Qt::Key_Space);
            QCoreApplication::processEvents();
            script.Verify();
        }
        EXPECT_EQ(field->text(), date);
        ASSERT_EQ(r.focusWidget(), field); // the focus the window has once it is active again

        testing_support::Focus(field);
        const std::vector<QWidget*> walk = testing_support::TabWalkFrom(&r);
        testing_support::ExpectScreenOrder(walk, "Loan renewal");
        ASSERT_GE(walk.size(), 3u) << testing_support::WalkNames(walk).toStdString();
        EXPECT_EQ(walk.front(), button) << testing_support::WalkNames(walk).toStdString();
        EXPECT_EQ(walk.back(), field) << testing_support::WalkNames(walk).toStdString();
        testing_support::Focus(button);
        Press(Qt::Key_Tab);
        EXPECT_EQ(r.focusWidget(), walk[1]) << "Tab from the button went to " << name(r.focusWidget());

        testing_support::Focus(field);
        Press(Qt::Key_Return);
        EXPECT_NE(r.focusWidget(), button);
        EXPECT_FALSE(forms::IsPanelButton(r.focusWidget())) << "Enter went to " << name(r.focusWidget());
    }
    r.hide();
}

// Tab walks the renewal in screen order, from its first entry to Cancel.
TEST_F(RenewalWindowTest, TheWindowWalksInScreenOrder)
{
    ModalScript script;
    script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes).Dialog("frmRenewal", [&](QDialog& d) {
        testing_support::StartWalk(d);
        {
            // The stored terms bill interest only beside a periodic payment:
            // the walk past the payment says so and zeroes it, as leaving it does.
            ModalScript conflict;
            conflict.MsgBox("Conflicting entries...", Contains("'Bill Interest ONLY'"), forms::vbOK);
            testing_support::CheckTabWalk(&d, "Loan renewal");
            conflict.Verify();
        }
        ModalScript ask;
        ask.MsgBox("Please confirm action...", Exact(kDiscard), forms::vbYes);
        testing_support::Click(Window(d).cmdRenew(2));
        ask.Verify();
    });
    ClickBillsDue(W());
    script.Verify();
}

// The renewal writes its billing terms over the row as it stands: while the
// window is open, another program writes R1's billing row (a second
// connection). Renewed to 06/30/2010 from Next Due 07/31/2005, nothing paid.
//   terms left as read: the other's periodic payment and billed amount of
//     12,000.00 and its late fees off stand beside the new maturity.
//   the payment changed by both: the user unticks "Bill Interest ONLY" and
//     types 650.00, the other wrote 12,000.00: refused naming the box,
//     nothing written.
TEST_F(RenewalTest, TermsGoOverWhatAnotherProgramWroteOrRefuseNamingTheField)
{
    struct Case {
        const char* name;
        const char* typedPayment; // nullptr: left as read
        bool written;
    };
    const Case cases[] = {{"terms left as read", nullptr, true}, {"the payment changed by both", "650", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRenewalBook();
        const size_t linksBefore = Links("R1").size();
        QStringList rowsBefore;
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
                .Dialog("frmRenewal", [&](QDialog& d) {
                    frmRenewal& r = Window(d);
                    if (c.typedPayment) {
                        testing_support::Click(r.chkIntOnly);
                        TypeInto(r.txtBInfo(B::PerPymt), c.typedPayment);
                        Press(Qt::Key_Tab);
                    }
                    TypeInto(r.txtRenew(0), "6/30/10");
                    TypeInto(r.txtBInfo(B::NextDue), "07/31/2005");
                    dao::Database other = dao::Database::Open(db_path_);
                    other.Execute("UPDATE BILLING SET PerPymt = 12000, BillAmt = 12000, ChgLtFees = 0 "
                                  "WHERE AcctNum = 'R1'");
                    other.Close();
                    rowsBefore = FileRows();
                    testing_support::Click(r.cmdRenew(0));
                });
            if (c.written)
                script.MsgBox("Renewal complete!", Contains("Your Loan Renewal data has been saved"), forms::vbOK);
            else
                script.MsgBox("Data was not saved...", Contains("in \"Periodic pymt\", which this renewal changes too"),
                              forms::vbOK);
            ClickBillsDue(W());
        }
        const QVariantList b = Billing();
        if (!c.written) {
            EXPECT_EQ(FileRows(), rowsBefore);
            EXPECT_EQ(Links("R1").size(), linksBefore);
            EXPECT_EQ(Mode(), RecModeView);
            continue;
        }
        EXPECT_EQ(Links("R1").size(), linksBefore + 1);
        EXPECT_EQ(rt::DateValue(b[B::MatyDate]), QDate(2010, 6, 30));
        EXPECT_EQ(rt::DateValue(b[B::NextDue]), QDate(2005, 7, 31));
        EXPECT_DOUBLE_EQ(b[B::PerPymt].toDouble(), 12000);
        EXPECT_DOUBLE_EQ(b[B::BillAmt].toDouble(), 12000);
        EXPECT_FALSE(b[B::ChgLtFees].toBool());
    }
}

// A Next Due on or before an outstanding bill that stays is asked about as
// the billing tab asks: Next Due typed 05/31/2005, the date of an unpaid
// bill (the 06/30 bill is the old maturity's, which the renewal drops). No
// keeps the window open on Next Due with nothing written; Yes moves it one
// period on, to 06/30/2005, and the renewal is written with it.
TEST_F(RenewalTest, NextDueOnAnOutstandingBillIsAskedAbout)
{
    const QString question = "The computed 'Next Payment Due' date - 05/31/2005 - is prior to an outstanding bill "
                             "for 05/31/2005 ...\r\n\r\nDo you want me advance the Next Payment Due date to the next "
                             "scheduled payment date?\r\n";
    for (const int answer : {forms::vbNo, forms::vbYes}) {
        SCOPED_TRACE(answer == forms::vbYes ? "Yes" : "No");
        MakeRenewalBook();
        const QStringList before = FileRows();
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
                .Dialog("frmRenewal", [&](QDialog& d) {
                    frmRenewal& r = Window(d);
                    TypeInto(r.txtRenew(0), "6/30/10");
                    TypeInto(r.txtBInfo(B::NextDue), "05/31/2005");
                    {
                        ModalScript ask;
                        ask.MsgBox("Inconsistent dates...", Exact(question), answer);
                        testing_support::Click(r.cmdRenew(0));
                        ask.Verify();
                    }
                    if (answer == forms::vbYes)
                        return;
                    EXPECT_EQ(forms::Tag(&r), "");
                    EXPECT_TRUE(r.isVisible());
                    EXPECT_EQ(QApplication::focusWidget(), r.txtBInfo(B::NextDue));
                    EXPECT_EQ(r.txtBInfo(B::NextDue)->text(), "05/31/2005");
                    ModalScript discard;
                    discard.MsgBox("Please confirm action...", Exact(kDiscard), forms::vbYes);
                    testing_support::Click(r.cmdRenew(2));
                });
            if (answer == forms::vbYes)
                script.MsgBox("Renewal complete!", Contains("Your Loan Renewal data has been saved"), forms::vbOK);
            ClickBillsDue(W());
        }
        if (answer == forms::vbNo) {
            EXPECT_EQ(FileRows(), before);
            continue;
        }
        const QVariantList b = Billing();
        EXPECT_EQ(rt::DateValue(b[B::MatyDate]), QDate(2010, 6, 30));
        EXPECT_EQ(rt::DateValue(b[B::NextDue]), QDate(2005, 6, 30));
    }
}

// Bills the bill run recorded as regular bills stay with the renewal: R1's
// four bills, each with its history row under its own date and the plain
// name (the maturity was moved back onto the last of them). The window bills
// the 06/30 bill's 10,000.00 principal like any other, and the renewal
// (nothing paid, Next Due 07/31/2005) keeps every bill and its dues.
class RenewalRecordedTest : public RenewalTest
{
protected:
    void StoreMore(dao::Database& db) override
    {
        for (const auto& [date, interest, principal, other] :
             {std::tuple{QDate(2005, 3, 31), 0.0, 0.0, 75.0}, std::tuple{QDate(2005, 4, 30), 600.0, 0.0, 0.0},
              std::tuple{QDate(2005, 5, 31), 600.0, 0.0, 0.0}, std::tuple{QDate(2005, 6, 30), 50.0, 10000.0, 0.0}})
            db.Execute("INSERT INTO BILLHIST (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, BillEscr) "
                       "VALUES ('R1', 'RENEW, RAY', ?, ?, ?, ?, 0)",
                       {date, interest, principal, other});
    }
};

TEST_F(RenewalRecordedTest, BillsTheRunRecordedAsRegularStay)
{
    const std::vector<StoredBill> bills = Bills();
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes)
            .Dialog("frmRenewal", [&](QDialog& d) {
                frmRenewal& r = Window(d);
                EXPECT_EQ(r.lblAcctInfo(4)->text(), "10,000.00");
                EXPECT_EQ(forms::Tag(r.lblAcctInfo(3)), "Billed Int. Due thru 6/30/05: ");
                TypeInto(r.txtRenew(0), "6/30/10");
                TypeInto(r.txtBInfo(B::NextDue), "07/31/2005");
                testing_support::Click(r.cmdRenew(0));
            })
            .MsgBox("Renewal complete!", Contains("Your Loan Renewal data has been saved"), forms::vbOK);
        ClickBillsDue(W());
    }
    EXPECT_EQ(Bills(), bills);
    const QVariantList b = Billing();
    EXPECT_EQ(rt::DateValue(b[B::MatyDate]), QDate(2010, 6, 30));
    EXPECT_DOUBLE_EQ(b[B::IntDue].toDouble(), 1250);
    EXPECT_DOUBLE_EQ(b[B::PrinDue].toDouble(), 10000);
    EXPECT_DOUBLE_EQ(b[B::LtFeeDue].toDouble(), 500);
    EXPECT_EQ(rt::DateValue(b[B::LastDue]), QDate(2005, 3, 31));
}

// Autopost and Bill Post serve the paid amounts alone: shown while a paid
// box has the focus, hidden once Alt+T (Transfer) takes the focus off it to
// the periodic payment.
TEST_F(RenewalWindowTest, TransferByItsKeyHidesAutopostAndBillPost)
{
    ModalScript script;
    script.MsgBox("Please confirm action...", Exact(kOffer), forms::vbYes).Dialog("frmRenewal", [&](QDialog& d) {
        frmRenewal& r = Window(d);
        testing_support::Focus(r.txtRenew(2));
        ASSERT_TRUE(r.cmdPost->isVisible());
        ASSERT_TRUE(r.cmdBT->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), r.txtBInfo(B::PerPymt));
        EXPECT_EQ(r.txtRenew(2)->text(), "300.00");
        EXPECT_FALSE(r.cmdPost->isVisible());
        EXPECT_FALSE(r.cmdBT->isVisible());
        ModalScript ask;
        ask.MsgBox("Please confirm action...", Exact(kDiscard), forms::vbYes);
        testing_support::Click(r.cmdRenew(2));
        ask.Verify();
    });
    ClickBillsDue(W());
    script.Verify();
}

// The renewal's money boxes read through the one checked reader: an amount
// beyond what the books hold, typed whole, is refused on leaving the box,
// naming it, and keeps the focus there.
TEST(RenewalWindowBilling, AnAmountBeyondTheBooksIsRefusedNamingTheBox)
{
    const rt::ClockOverride clock(QDate(2026, 3, 16));
    frmRenewal r(MaturedLoan());
    r.show();
    testing_support::Focus(r.txtBInfo(B::PerPymt));
    TypeInto(r.txtBInfo(B::PerPymt), "1000000000000000");
    {
        ModalScript script;
        script.MsgBox("Invalid Entry",
                      Exact("The entry in \"Periodic pymt\" is refused: the books hold no amount beyond "
                            "922,337,203,685,477.00, either sign."),
                      forms::vbOK);
        Press(Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), r.txtBInfo(B::PerPymt));
    EXPECT_EQ(r.txtBInfo(B::PerPymt)->text(), "1000000000000000");
    r.hide();
}

// The billed interest's caption names a date, never its format: without a
// bill it names none.
TEST(RenewalWindowBilling, BilledInterestCaptionShowsNoFormat)
{
    frmRenewal r(MaturedLoan());
    EXPECT_EQ(forms::Tag(r.lblAcctInfo(3)), "Billed Int. Due: ");
}

} // namespace
