// Paying bills with a transaction from the detail tab: Save applies a new
// payment to the outstanding bills and the billing record, Bill Post fills
// the payment from the bills chosen, and a cancelled write leaves nothing.
#include "BillPayFixture.h"
#include "support/KeyWalk.h"
#include "support/RealDisplay.h"

#include "corvane/transactions/frmAutoPost.h"

#include <QApplication>
#include <functional>
#include <vector>
#include "corvane/transactions/frmPayBills.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <utility>

using namespace billpay_test;

namespace {

const std::vector<StoredBill> kTwoBills = {{"2024-03-01", 50, 100}, {"2024-04-01", 50, 100}};

// Bill Post and Autopost, each with its window and how that window is cancelled.
struct PaymentButton {
    const char* window;
    styledButton* button;
    std::function<void(QDialog&)> cancel;
};
std::vector<PaymentButton> PaymentButtons(Corvane& w)
{
    return {
        {"frmPayBills", w.TranTabs().cmdBT, [](QDialog& d) { static_cast<frmPayBills&>(d).cmdBPay(1)->Click(); }},
        {"frmAutoPost", w.TranTabs().cmdPost, [](QDialog& d) { static_cast<frmAutoPost&>(d).cmdPost(1)->Click(); }},
    };
}

// Selects line `row` of the chooser's list with a click.
void ClickLine(frmPayBills& d, int row)
{
    QListWidget* list = d.lstBills2Pay;
    const QRect r = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// The runs of ink (dark pixels) across `area` of `w` as it is drawn, in the
// x coordinates of `top`; runs less than `gap` pixels apart are one.
std::vector<std::pair<int, int>> InkRuns(QWidget* w, const QRect& area, QWidget* top, int gap)
{
    const QImage image = w->grab(area).toImage();
    const int offset = w->mapTo(top, area.topLeft()).x();
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; ++y)
            ink = qGray(image.pixel(x, y)) < 100;
        if (!ink)
            continue;
        if (!runs.empty() && offset + x - runs.back().second <= gap)
            runs.back().second = offset + x;
        else
            runs.emplace_back(offset + x, offset + x);
    }
    return runs;
}

// The worked example typed and saved: 03/01 is paid, 04/01 keeps 40.00 and
// 50.00, the billing dues fall by 60.00 and 150.00 and LastDue names 04/01,
// whether paid bills are deleted or kept. The billing and bills tabs, painted
// with the bills before the payment when Add mode began, show them as the
// payment left them when the user goes to them.
class WorkedExampleTest : public BillPayTest
{
protected:
    // What the bills tab shows after the payment: its caption's count and
    // the first bill listed.
    struct BillsShown
    {
        QString caption;
        QString date, billInt, prin;
    };
    void Run(bool deletePaid, const std::vector<StoredBill>& after, const BillsShown& shown)
    {
        OpenBook(kTwoBills);
        Prefs.AutoDelPaidBills = deletePaid;
        TypePayment("03/31/2024", "60.00", "150.00");
        {
            ModalScript none;
            Save();
        }
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Links("P1").size(), 2u);
        EXPECT_EQ(Bills(), after);
        const QVariantList billing = BillingRow();
        EXPECT_DOUBLE_EQ(billing[B::IntDue].toDouble(), 40);
        EXPECT_DOUBLE_EQ(billing[B::PrinDue].toDouble(), 50);
        EXPECT_EQ(rt::DateValue(billing[B::LastDue]), QDate(2024, 4, 1));
        EXPECT_EQ(rt::DateValue(billing[B::NextDue]), QDate(2024, 5, 1));
        // The chosen bills are forgotten; the billing tab shows the record as stored.
        EXPECT_TRUE(W().TranTabs().ChosenBills.empty());
        ExpectChainHolds("P1");
        ClickTab(accounts::TabBillInfo);
        EXPECT_EQ(W().BillInfo().txtBInfo(B::IntDue)->text(), "40.00");
        EXPECT_EQ(W().BillInfo().txtBInfo(B::PrinDue)->text(), "50.00");
        EXPECT_EQ(W().BillInfo().txtBInfo(B::LastDue)->text(), "04/01/2024");
        EXPECT_EQ(W().BillInfo().txtTotDue->text(), "90.00");
        ClickTab(accounts::TabBillsOut);
        EXPECT_EQ(W().BillsOut().dbgBOutCaption->text(), shown.caption + " Outstanding for Acct. P1 - PAYER, PAT");
        EXPECT_EQ(W().BillsOut().txtBOut(O::BillDate)->text(), shown.date);
        EXPECT_EQ(W().BillsOut().txtBOut(O::BillInt)->text(), shown.billInt);
        EXPECT_EQ(W().BillsOut().txtBOut(O::BillPrin)->text(), shown.prin);
        // The totals under the list: interest and principal still billed.
        EXPECT_EQ(W().BillsOut().lblOutTot[1]->text(), "40.00 ");
        EXPECT_EQ(W().BillsOut().lblOutTot[2]->text(), "50.00 ");
    }
};

TEST_F(WorkedExampleTest, PaidBillsDeleted)
{
    Run(true, {{"2024-04-01", 40, 50}}, {"1 Bill", "04/01/2024", "40.00", "50.00"});
}

TEST_F(WorkedExampleTest, PaidBillsKept)
{
    Run(false, {{"2024-03-01", 0, 0}, {"2024-04-01", 40, 50}}, {"2 Bills", "03/01/2024", "0.00", "0.00"});
}

// A payment pays both bills, which are deleted as paid: when the user then
// adds a bill by hand, the bills tab's totals show nothing of the bills that
// are gone (they showed 100.00 interest and 200.00 principal before).
TEST_F(BillPayTest, BillsTabTotalsDropBillsPaidAndDeleted)
{
    OpenBook(kTwoBills);
    Prefs.AutoDelPaidBills = true;
    ClickTab(accounts::TabBillsOut);
    const auto totals = [this] {
        QStringList shown;
        for (int i = 1; i <= 5; ++i)
            shown << W().BillsOut().lblOutTot[i]->text();
        return shown;
    };
    ASSERT_EQ(totals(), QStringList({"100.00 ", "200.00 ", "0.00 ", "0.00 ", "0.00 "}));
    TypePayment("03/31/2024", "100.00", "200.00");
    {
        ModalScript none;
        Save();
    }
    ASSERT_EQ(Mode(), RecModeView);
    ASSERT_TRUE(Bills().empty());
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(accounts::TabBillsOut));
    W().mnuEditOutAdd->trigger();
    ASSERT_EQ(Mode(), RecModeAdd);
    ASSERT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabBillsOut);
    EXPECT_EQ(totals(), QStringList({"0.00 ", "0.00 ", "0.00 ", "0.00 ", "0.00 "}));
}

// Another program writes the billing row after the tab read it (a late fee
// of 25.00 due, 30.00 more interest due): the worked example's payment comes
// off the row as it stands, 130.00 - 60.00 = 70.00 interest due, and the late
// fee due stays.
TEST_F(BillPayTest, ThePaymentComesOffTheBillingRowAsItStands)
{
    OpenBook(kTwoBills);
    Prefs.AutoDelPaidBills = true;
    TypePayment("03/31/2024", "60.00", "150.00");
    {
        dao::Database other = dao::Database::Open(db_path_);
        other.Execute("UPDATE BILLING SET IntDue = 130, LtFeeDue = 25 WHERE AcctNum = 'P1'");
    }
    {
        ModalScript none;
        Save();
    }
    EXPECT_EQ(Mode(), RecModeView);
    const QVariantList billing = BillingRow();
    EXPECT_DOUBLE_EQ(billing[B::IntDue].toDouble(), 70);
    EXPECT_DOUBLE_EQ(billing[B::PrinDue].toDouble(), 50);
    EXPECT_DOUBLE_EQ(billing[B::LtFeeDue].toDouble(), 25);
    EXPECT_EQ(rt::DateValue(billing[B::LastDue]), QDate(2024, 4, 1));
    ClickTab(accounts::TabBillInfo);
    EXPECT_EQ(W().BillInfo().txtBInfo(B::IntDue)->text(), "70.00");
}

// Bills stored under an older form of the account number (lower case, padded
// with blanks) are the account's bills all the same: the worked example pays
// them instead of finding no outstanding bills, and each bill row keeps its
// account number as stored.
TEST_F(BillPayTest, BillsUnderAnOlderFormOfTheAccountNumberArePaid)
{
    OpenBook(kTwoBills, true, -1, " p1 ");
    Prefs.AutoDelPaidBills = false;
    TypePayment("03/31/2024", "60.00", "150.00");
    {
        ModalScript none;
        Save();
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Bills(), (std::vector<StoredBill>{{"2024-03-01", 0, 0}, {"2024-04-01", 40, 50}}));
    EXPECT_EQ(rt::DateValue(BillingRow()[B::LastDue]), QDate(2024, 4, 1));
    dao::Database db = dao::Database::Open(db_path_);
    for (const QVariantList& row : db.ReadRows("SELECT AcctNum FROM BILLSOUT ORDER BY BillDate", {}))
        EXPECT_EQ(row.value(0).toString(), " p1 ") << "the bill's account number as stored";
    db.Close();
}

// A tolerance of 5.00: 48.00 and 100.00 on a bill of 50.00 and 100.00 pays it;
// the 2.00 cleared comes off the billing interest due too.
TEST_F(BillPayTest, ToleranceClearsTheRest)
{
    OpenBook({{"2024-03-01", 50, 100}});
    Prefs.ClearBelowAmt = 5.00;
    TypePayment("03/31/2024", "48.00", "100.00");
    {
        ModalScript none;
        Save();
    }
    EXPECT_TRUE(Bills().empty());
    const QVariantList billing = BillingRow();
    EXPECT_DOUBLE_EQ(billing[B::IntDue].toDouble(), 50);  // 100 - (48 + 2)
    EXPECT_DOUBLE_EQ(billing[B::PrinDue].toDouble(), 100);
    EXPECT_EQ(rt::DateValue(billing[B::LastDue]), QDate(2024, 5, 1));
}

// The opt-out box, and an edit of a posted payment, leave bills and billing alone.
TEST_F(BillPayTest, OptOutAndEditLeaveBillsAlone)
{
    OpenBook(kTwoBills);
    const auto bills = Bills();
    const QVariantList billing = BillingRow();
    TypePayment("03/31/2024", "60.00", "150.00");
    ASSERT_TRUE(W().TranTabs().chkNoBillPymt->isVisible());
    W().TranTabs().chkNoBillPymt->setChecked(true);
    {
        ModalScript none;
        Save();
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Links("P1").size(), 2u);
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(BillingRow(), billing);

    ModalScript none;
    Save(); // Edit
    ASSERT_EQ(Mode(), RecModeEdit);
    TypeInto(W().TranTabs().txtTran(T::PrinPymt), "175");
    Press(Qt::Key_Tab);
    Save();
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_DOUBLE_EQ(Links("P1").back()[T::PrinPymt].toDouble(), 175);
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(BillingRow(), billing);
}

// A billed account without bills: the note, and the dues still fall.
TEST_F(BillPayTest, NoOutstandingBills)
{
    OpenBook({});
    TypePayment("03/31/2024", "60.00", "150.00");
    {
        ModalScript script;
        script.MsgBox("MESSAGE", Exact("No outstanding bills found.\n"), forms::vbOK);
        Save();
    }
    EXPECT_EQ(Mode(), RecModeView);
    const QVariantList billing = BillingRow();
    EXPECT_DOUBLE_EQ(billing[B::IntDue].toDouble(), 40);
    EXPECT_DOUBLE_EQ(billing[B::PrinDue].toDouble(), 50);
    EXPECT_EQ(rt::DateValue(billing[B::LastDue]), QDate(2024, 5, 1));
}

// A negative late-fee amount with a positive principal: the note, and the
// principal alone reaches the bill.
TEST_F(BillPayTest, NegativeAmountsAreNotApplied)
{
    OpenBook({{"2024-03-01", 50, 100}});
    TypePayment("03/31/2024", "0.00", "100.00");
    TypeInto(W().TranTabs().txtTran(T::LtFeePymt), "-10");
    Press(Qt::Key_Tab);
    {
        ModalScript script;
        script.MsgBox("Information",
                      Exact("NOTE: Negative amounts will NOT post to the Billing records!\nPlease EDIT those records if "
                            "necessary to reflect these changes."),
                      forms::vbOK);
        Save();
    }
    EXPECT_EQ(Bills(), (std::vector<StoredBill>{{"2024-03-01", 50, 0}}));
    EXPECT_DOUBLE_EQ(BillingRow()[B::PrinDue].toDouble(), 100);
}

// The billing record cannot be written: Retry tries again, Cancel rolls the
// whole posting back: no transaction, the account, bills and billing as before.
TEST_F(BillPayTest, FailedBillingWriteCancelledLeavesNothing)
{
    OpenBook(kTwoBills);
    RawSql(db_path_, "CREATE TRIGGER refuse_billing BEFORE UPDATE ON BILLING BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const auto links = Links("P1");
    const QVariantList account = AccountRow("P1");
    const auto bills = Bills();
    const QVariantList billing = BillingRow();
    TypePayment("03/31/2024", "60.00", "150.00");
    {
        ModalScript script;
        const auto failed = Contains("Update to Billing Information record not saved!  Investigate error shown below "
                                     "and click Retry or make necessary manual edits to this Billing Info record.\n\n"
                                     "Error #");
        script.MsgBox("Error in Customer update...", failed, forms::vbRetry)
            .MsgBox("Error in Customer update...", failed, forms::vbCancel)
            .MsgBox("Data was not saved...",
                    Exact("Nothing of this Transaction was saved: the Transaction, the Customer record, the "
                          "Outstanding Bills and the Billing Information are as they were before you clicked Save."
                          "\n\nYour entries are still on the screen."),
                    forms::vbOK);
        Save();
    }
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(Links("P1"), links);
    EXPECT_EQ(AccountRow("P1"), account);
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(BillingRow(), billing);

    // Without the fault the same entries post.
    RawSql(db_path_, "DROP TRIGGER refuse_billing;");
    {
        ModalScript none;
        Save();
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Links("P1").size(), 2u);
    EXPECT_EQ(Bills(), (std::vector<StoredBill>{{"2024-04-01", 40, 50}}));
    EXPECT_DOUBLE_EQ(BillingRow()[B::IntDue].toDouble(), 40);
}

// Bill Post fills, shows and posts one figure. Worked by hand on 03/16/2026,
// P1 being no escrow account:
//   bill   interest  principal  late fee              escrow  a payment takes
//   02/01     30.00      60.00                                (not chosen)
//   03/01     50.00     100.00  5.00 dated 03/20/2026  10.00  150.00: the fee is not yet
//                                                             owed, the escrow not P1's
//   04/01     50.00     100.00                                150.00
// Both chosen: the boxes hold 100.00 interest and 200.00 principal, 0.00 late
// fee and escrow; the chooser's total and the tab's say 300.00; the link
// posts 300.00 and LFDue stays 0.00. 04/01 is paid off and deleted; 03/01
// keeps its fee and escrow. The description names the last bill and the
// window keeps both bills.
TEST_F(BillPayTest, BillPostTwoChosenBills)
{
    const rt::ClockOverride clock(QDate(2026, 3, 16));
    OpenBook({{"2024-02-01", 30, 60}, {"2024-03-01", 50, 100, 5, 0, 10, "2026-03-20"}, {"2024-04-01", 50, 100}});
    TypePayment("03/31/2024", "0.00", "0.00");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    ASSERT_TRUE(W().TranTabs().cmdBT->isVisible());
    {
        ModalScript script;
        script.Dialog("frmPayBills", [&](QDialog& d) {
            auto& chooser = static_cast<frmPayBills&>(d);
            EXPECT_EQ(chooser.windowTitle(), "Outstanding bills for acct. P1");
            ASSERT_EQ(chooser.lstBills2Pay->count(), 3);
            EXPECT_EQ(chooser.lstBills2Pay->item(1)->text(), "03/01/2024\t50.00\t100.00\t5.00\t0.00\t10.00\t150.00");
            EXPECT_EQ(chooser.Label2->text(), "Total amount of selected bills: $0.00");
            ClickLine(chooser, 1);
            ClickLine(chooser, 2);
            EXPECT_EQ(chooser.Label2->text(), "Total amount of selected Bills: $300.00");
            chooser.cmdBPay(0)->Click();
        });
        W().TranTabs().cmdBT->Click();
    }
    const std::vector<long long> ids = BillIds();
    EXPECT_EQ(ChosenBillIds(), (std::vector<long long>{ids.at(1), ids.at(2)}));
    EXPECT_EQ(Box(T::IntPymt), "100.00");
    EXPECT_EQ(Box(T::PrinPymt), "200.00");
    EXPECT_EQ(Box(T::LtFeePymt), "0.00");
    EXPECT_EQ(Box(T::OtherPymt), "0.00");
    EXPECT_EQ(Box(T::EscroPmt), "0.00");
    EXPECT_EQ(Box(T::TranDescr), "Pymt rec'd: 4/1/24 bill");
    EXPECT_EQ(W().TranTabs().lblTotTrAmt->text(), "Total amount of payments = 300.00");
    {
        ModalScript none;
        Save();
    }
    EXPECT_EQ(Mode(), RecModeView);
    const QVariantList link = Links("P1").back();
    EXPECT_EQ(link[T::TranDescr].toString(), "Pymt rec'd: 4/1/24 bill");
    EXPECT_DOUBLE_EQ(link[T::IntPymt].toDouble() + link[T::PrinPymt].toDouble() + link[T::LtFeePymt].toDouble() +
                         link[T::OtherPymt].toDouble() + link[T::EscroPmt].toDouble(),
                     300.00);
    EXPECT_DOUBLE_EQ(link[T::LtFeePymt].toDouble(), 0);
    {
        dao::Database db = dao::Database::Open(db_path_);
        EXPECT_DOUBLE_EQ(db.ReadRows("SELECT LFDue FROM LNCUST WHERE AcctNum = 'P1'").front().front().toDouble(), 0);
    }
    EXPECT_EQ(Bills(), (std::vector<StoredBill>{{"2024-02-01", 30, 60}, {"2024-03-01", 0, 0, 5, 0, 10, "2026-03-20"}}));
}

// The bills chosen are the bills paid, whatever bills another program paid
// off and removed between the choice and the save: here 03/01 goes after
// 04/01 was chosen, and the payment of 50.00 and 100.00 pays 04/01, not the
// 05/01 bill that now stands where 04/01 stood in the list.
TEST_F(BillPayTest, BillPostPaysTheChosenBillAfterAnotherProgramRemovedAnOlderOne)
{
    OpenBook({{"2024-03-01", 50, 100}, {"2024-04-01", 50, 100}, {"2024-05-01", 50, 100}});
    Prefs.AutoDelPaidBills = true;
    TypePayment("03/31/2024", "0.00", "0.00");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    {
        ModalScript script;
        script.Dialog("frmPayBills", [&](QDialog& d) {
            auto& chooser = static_cast<frmPayBills&>(d);
            ClickLine(chooser, 1);
            chooser.cmdBPay(0)->Click();
        });
        W().TranTabs().cmdBT->Click();
    }
    ASSERT_EQ(Box(T::IntPymt), "50.00");
    {
        dao::Database other = dao::Database::Open(db_path_);
        other.Execute("DELETE FROM BILLSOUT WHERE AcctNum = 'P1' AND BillDate = '2024-03-01'");
    }
    {
        ModalScript none;
        Save();
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Bills(), (std::vector<StoredBill>{{"2024-05-01", 50, 100}}));
}

// A bill chosen with Bill Post that another program changed before Save:
// the save is refused naming the bill (a warning, not an error), nothing is
// written, and the focus goes to the first paid box, where the bills are
// chosen again.
TEST_F(BillPayTest, ARefusedBillPostLeavesTheFocusInTheFirstPaidBox)
{
    OpenBook({{"2024-03-01", 50, 100}, {"2024-04-01", 50, 100}});
    TypePayment("03/31/2024", "0.00", "0.00");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    {
        ModalScript script;
        script.Dialog("frmPayBills", [&](QDialog& d) {
            auto& chooser = static_cast<frmPayBills&>(d);
            ClickLine(chooser, 0);
            chooser.cmdBPay(0)->Click();
        });
        W().TranTabs().cmdBT->Click();
    }
    ASSERT_EQ(Box(T::IntPymt), "50.00");
    ASSERT_EQ(W().TranTabs().lblTBills.at(1)->text(), "100.00");
    {
        // The other program's bill edit takes the billing row's dues with it.
        dao::Database other = dao::Database::Open(db_path_);
        other.Execute("UPDATE BILLSOUT SET BillInt = 20 WHERE AcctNum = 'P1' AND BillDate = '2024-03-01'");
        other.Execute("UPDATE BILLING SET IntDue = 70 WHERE AcctNum = 'P1'");
    }
    const size_t links = Links("P1").size();
    {
        ModalScript script;
        script.MsgBox("Data was not saved...",
                      Exact("The Outstanding Bill of 03/01/2024 for acct. P1 was changed by another user or program "
                            "since it was chosen for this payment: nothing was saved.\n\nChoose the bills to pay "
                            "again with Bill Post."),
                      forms::vbOK);
        Save();
        script.Verify();
        ASSERT_FALSE(script.asked().empty());
        EXPECT_EQ(script.asked().back().style & 0x70, int(forms::vbExclamation));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(Links("P1").size(), links);
    EXPECT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::IntPymt));
    // The payment buttons stand beside the box, and the bills panel shows
    // the dues as the file holds them now.
    EXPECT_TRUE(W().TranTabs().cmdPost->isVisible());
    EXPECT_TRUE(W().TranTabs().cmdBT->isVisible());
    EXPECT_EQ(W().TranTabs().lblTBills.at(1)->text(), "70.00");
}

// The chooser's seven columns stand under their headings as drawn: the due
// date under "Due date" and clear of the interest, each amount ending under
// the end of its heading, the total under "Total Bill".
TEST_F(BillPayTest, BillChooserColumnsLineUpWithTheirHeadings)
{
    OpenBook({{"2026-12-01", 1031.04, 10000, 25, 12.5, 150, "2026-12-16"}, {"2027-01-01", 987.65, 10000}});
    TypePayment("03/31/2024", "0.00", "0.00");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    ModalScript script;
    script.Dialog("frmPayBills", [&](QDialog& d) {
        auto& chooser = static_cast<frmPayBills&>(d);
        QLabel* header = chooser.vseListHdr;
        QListWidget* list = chooser.lstBills2Pay;
        // The words of a heading stay one run; headings are four blanks or more apart.
        const int gap = header->fontMetrics().averageCharWidth() * 2;
        const auto headings = InkRuns(header, header->contentsRect(), &chooser, gap);
        ASSERT_EQ(headings.size(), 7u) << header->text().toStdString();
        const int tolerance = header->fontMetrics().averageCharWidth();
        for (int row = 0; row < list->count(); ++row) {
            SCOPED_TRACE(list->item(row)->text().toStdString());
            // Inside the row, clear of any focus frame round it.
            const QRect inside = list->visualItemRect(list->item(row)).adjusted(3, 3, -3, -3);
            const auto columns = InkRuns(list->viewport(), inside, &chooser, gap);
            ASSERT_EQ(columns.size(), 7u);
            EXPECT_NEAR(columns[0].first, headings[0].first, tolerance) << "the due date";
            for (size_t k = 1; k < 7; ++k)
                EXPECT_NEAR(columns[k].second, headings[k].second, tolerance) << "column " << k;
        }
        chooser.cmdBPay(1)->Click();
    });
    W().TranTabs().cmdBT->Click();
}

// One bill: the chooser opens with it selected; Cancel leaves the fields and
// the hand-over empty.
TEST_F(BillPayTest, BillPostOneBillAndCancel)
{
    OpenBook({{"2024-03-01", 50, 100}});
    TypePayment("03/31/2024", "1.00", "2.00");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    {
        ModalScript script;
        script.Dialog("frmPayBills", [&](QDialog& d) {
            auto& chooser = static_cast<frmPayBills&>(d);
            EXPECT_EQ(chooser.SelectedPositions(), std::vector<int>{0});
            chooser.cmdBPay(1)->Click();
        });
        W().TranTabs().cmdBT->Click();
    }
    EXPECT_TRUE(W().TranTabs().ChosenBills.empty());
    EXPECT_EQ(Box(T::IntPymt), "1.00");
    EXPECT_EQ(Box(T::PrinPymt), "2.00");
    {
        ModalScript script;
        script.Dialog("frmPayBills", [&](QDialog& d) { static_cast<frmPayBills&>(d).cmdBPay(0)->Click(); });
        W().TranTabs().cmdBT->Click();
    }
    EXPECT_EQ(ChosenBillIds(), BillIds());
    EXPECT_EQ(Box(T::IntPymt), "50.00");
    EXPECT_EQ(Box(T::PrinPymt), "100.00");
    EXPECT_EQ(Box(T::TranDescr), "Pymt rec'd: 3/1/24 bill");
}

// Tabbed into an amount field, a mouse click on Bill Post or Autopost opens
// its window (the press moves the focus to the button first).
TEST_F(BillPayTest, BillPostAndAutopostOpenOnAMouseClickAfterTabbing)
{
    OpenBook({{"2024-03-01", 50, 100}});
    TypePayment("03/31/2024", "1.00", "2.00"); // the focus is now in the late fee field
    ASSERT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::LtFeePymt));
    for (const PaymentButton& c : PaymentButtons(W())) {
        SCOPED_TRACE(c.window);
        testing_support::Focus(W().TranTabs().txtTran(T::PrinPymt));
        Press(Qt::Key_Tab);
        ASSERT_TRUE(c.button->isVisible());
        ModalScript script;
        script.Dialog(c.window, c.cancel);
        testing_support::Click(c.button);
        script.Verify();
        EXPECT_EQ(Box(T::IntPymt), "1.00");
        EXPECT_EQ(Box(T::PrinPymt), "2.00");
        EXPECT_EQ(Mode(), RecModeAdd);
    }
}

// The windows Bill Post and Autopost open have a fixed border: no minimize or
// maximize button, and neither a resize nor a maximize changes their size.
TEST_F(BillPayTest, TheWindowsOfTheBillButtonsHaveAFixedBorder)
{
    OpenBook({{"2024-03-01", 50, 100}, {"2024-04-01", 50, 100}});
    TypePayment("03/31/2024", "1.00", "2.00");
    for (const PaymentButton& c : PaymentButtons(W())) {
        SCOPED_TRACE(c.window);
        testing_support::Focus(W().TranTabs().txtTran(T::PrinPymt));
        ASSERT_TRUE(c.button->isVisible());
        ModalScript script;
        script.Dialog(c.window, [&](QDialog& d) {
            const Qt::WindowFlags flags = d.windowFlags();
            EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the window chooses its title bar's buttons";
            EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
            EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
            const QSize size = d.size();
            EXPECT_EQ(d.minimumSize(), size);
            EXPECT_EQ(d.maximumSize(), size);
            d.resize(size + QSize(200, 150));
            QCoreApplication::processEvents();
            EXPECT_EQ(d.size(), size) << "resized";
            c.cancel(d);
        });
        testing_support::Click(c.button);
        script.Verify();
        EXPECT_EQ(Mode(), RecModeAdd);
    }
}

// What the window manager lets the user do with window `id` (its
// _NET_WM_ALLOWED_ACTIONS), once it manages the window; empty before.
QString AllowedActions(WId id)
{
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(id), "_NET_WM_ALLOWED_ACTIONS"});
    if (!xprop.waitForFinished(5000))
        return {};
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    return out.contains("_NET_WM_ACTION_") ? out : QString();
}

// On a real display the window manager offers neither to resize nor to
// maximize the bill chooser, and a request to maximize it leaves its size.
TEST_F(BillPayTest, OnARealDisplayTheBillChooserIsNeitherResizedNorMaximized)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.BillChooserBorder starts";
    OpenBook({{"2024-03-01", 50, 100}, {"2024-04-01", 50, 100}});
    TypePayment("03/31/2024", "1.00", "2.00");
    testing_support::Focus(W().TranTabs().txtTran(T::PrinPymt));
    ModalScript script;
    script.Dialog("frmPayBills", [&](QDialog& d) {
        QString actions;
        ASSERT_TRUE(testing_support::WaitFor([&] { return !(actions = AllowedActions(d.winId())).isEmpty(); }))
            << "the window manager never managed the chooser";
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE")) << actions.toStdString();
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_RESIZE")) << actions.toStdString();
        const QSize size = d.size();
        d.showMaximized();
        testing_support::WaitFor([] { return false; }, 500);
        EXPECT_EQ(d.size(), size) << "maximized";
        static_cast<frmPayBills&>(d).cmdBPay(1)->Click();
    });
    testing_support::Click(W().TranTabs().cmdBT);
    script.Verify();
}

// Bill Post and Autopost stand beside the amount fields only: hidden while
// the effective date is typed, shown once Enter takes the focus on to the
// interest, where a click takes the date and opens the button's window.
TEST_F(BillPayTest, BillPostAndAutopostShowOnlyOnTheAmountFields)
{
    OpenBook({{"2024-03-01", 50, 100}});
    for (const PaymentButton& c : PaymentButtons(W())) {
        SCOPED_TRACE(c.window);
        ShowTab(accounts::TabTranDetail);
        QApplication::setActiveWindow(&W()); // back from the window before
        QTest::mouseClick(W().cmdNewCan[accounts::TabTranDetail], Qt::LeftButton);
        ASSERT_EQ(Mode(), RecModeAdd);
        ASSERT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::TranDate));
        TypeInto(W().TranTabs().txtTran(T::TranDate), "03/31/2024");
        EXPECT_FALSE(W().TranTabs().cmdPost->isVisible()) << "Autopost shown with the date box focused";
        EXPECT_FALSE(W().TranTabs().cmdBT->isVisible()) << "Bill Post shown with the date box focused";
        Press(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), W().TranTabs().txtTran(T::IntPymt));
        ASSERT_TRUE(c.button->isVisible()) << "hidden on the interest field";
        {
            ModalScript script;
            script.Dialog(c.window, c.cancel);
            QTest::mouseClick(c.button, Qt::LeftButton, {}, c.button->rect().center());
            script.Verify();
        }
        EXPECT_EQ(rt::DateValue(W().TranTabs().Draft().Working()[T::TranDate]), QDate(2024, 3, 31))
            << "the date was taken";
        EXPECT_EQ(Mode(), RecModeAdd);
        Book().EditChanged = false;
        QTest::mouseClick(W().cmdNewCan[accounts::TabTranDetail], Qt::LeftButton);
        ASSERT_EQ(Mode(), RecModeView);
    }
}

// Tab walks the bill chooser in screen order, its list and buttons reached.
TEST_F(BillPayTest, TheBillChooserWalksInScreenOrder)
{
    OpenBook({{"2024-03-01", 50, 100}, {"2024-04-01", 50, 100}});
    TypePayment("03/31/2024", "1.00", "2.00");
    W().TranTabs().txtTran(T::IntPymt)->setFocus();
    ModalScript script;
    script.Dialog("frmPayBills", [&](QDialog& d) {
        testing_support::StartWalk(d);
        testing_support::CheckTabWalk(&d, "Pay bills");
        static_cast<frmPayBills&>(d).cmdBPay(1)->Click();
    });
    W().TranTabs().cmdBT->Click();
    script.Verify();
}


// The bills Bill Post chose belong to the payment they were chosen for and go
// with it: once that payment is saved or cancelled, or another book is open,
// a plain payment saves as any payment does, on the account of the choice or
// on another, without a word about the bill chosen before.
TEST_F(BillPayTest, TheChosenBillsGoWithTheirPayment)
{
    struct Case {
        const char* name;
        // After Bill Post chose 03/01 for P1's payment: how that entry ends.
        std::function<void()> end;
        QString acct; // the account of the next payment
        bool otherBook = false;
    };
    const auto save = [this] {
        ModalScript none;
        Save();
        ASSERT_EQ(Mode(), RecModeView);
    };
    const auto cancel = [this] {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact("Do you really want to discard this new record?"),
                      forms::vbYes);
        CancelEntry();
        script.Verify();
        ASSERT_EQ(Mode(), RecModeView);
    };
    const Case cases[] = {
        {"saved, then another account", save, "P2"},
        {"saved, then the same account", save, "P1"},
        {"cancelled, then another account", cancel, "P2"},
        {"cancelled, then the same account", cancel, "P1"},
        {"saved, then another book", save, "P2", true},
    };
    const auto second = [](dao::Database& db) {
        db.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, "
                   "NoteDate, LastUpdt, UnpdInt, Floating, ActiveAC, EscrowAC, EscroBal) VALUES ('P2', "
                   "'SECOND, SUE', 5000, 5000, 6, 6, 0, '2024-01-31', '2024-01-31', 0, 0, 1, 0, 0)");
        db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, MatyDate, SchdBal, IntDue, "
                   "PrinDue, OtherDue, LtFeeDue, EscroDue) VALUES ('P2', 'SECOND, SUE', 'SUE SECOND', '2024-04-01', "
                   "'2024-03-01', '2030-01-01', 4000, 10, 20, 0, 0, 0)");
        InsertBills(db, "P2", {{"2024-03-01", 10, 20}});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window and book for each case.
        Stop();
        alsoInBook_ = second;
        OpenBook(kTwoBills);
        WriteChain("P2", {{QDate(2024, 2, 29), 10, 100, "FIRST"}});
        TypePayment("03/31/2024", "0.00", "0.00");
        W().TranTabs().txtTran(T::IntPymt)->setFocus();
        {
            ModalScript script;
            script.Dialog("frmPayBills", [&](QDialog& d) {
                auto& chooser = static_cast<frmPayBills&>(d);
                chooser.lstBills2Pay->clearSelection();
                ClickLine(chooser, 0);
                chooser.cmdBPay(0)->Click();
            });
            W().TranTabs().cmdBT->Click();
        }
        ASSERT_EQ(Box(T::IntPymt), "50.00");
        c.end();
        if (c.otherBook) {
            const QString other = MakeDataFile("Other.mdb");
            {
                dao::Database db = dao::Database::Open(other);
                second(db);
            }
            db_path_ = other;
            WriteChain("P2", {{QDate(2024, 2, 29), 10, 100, "FIRST"}});
            OpenWithMenu(other);
            Activate();
        }
        const size_t before = Links(c.acct).size();
        SelectAccount(c.acct);
        TypePayment("03/31/2024", "10.00", "20.00");
        {
            ModalScript none;
            Save();
        }
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Links(c.acct).size(), before + 1);
        ExpectChainHolds(c.acct);
    }
}

} // namespace

// The chooser's border on an X server with a window manager of its own.
TEST(RealDisplay, BillChooserBorder)
{
    if (testing_support::OnRealDisplay())
        GTEST_SKIP() << "this is the run on the real display";
    QStringList missing = testing_support::MissingDisplayTools();
    if (QStandardPaths::findExecutable("xprop").isEmpty())
        missing << "xprop";
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(", ").toStdString();
    testing_support::RealDisplay display;
    ASSERT_TRUE(display.Problem().isEmpty()) << display.Problem().toStdString();
    QString output;
    EXPECT_TRUE(display.RunTest("BillPayTest.OnARealDisplayTheBillChooserIsNeitherResizedNorMaximized", &output))
        << output.toStdString();
}
