// The pure steps of paying bills: the pass over the bills, the billing record
// after it, the chooser's lines, the chosen-bills hand-over, Bill Post's sums
// and the Autopost split. Each table holds its worked figures.
#include "corvane/records/RecordBuffers.h"
#include "corvane/transactions/BillPayment.h"
#include "corvane/engine/Chain.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace transactions;
namespace B = CrvnBas::col::BILLING;

const QDate kToday(2026, 3, 16);

OutstandingBill Bill(const QDate& date, BillAmounts due, const QDate& feeDate = {})
{
    return {date, due, feeDate};
}

struct PassCase {
    const char* name;
    std::vector<OutstandingBill> bills;
    BillAmounts payment;
    std::vector<int> chosen = {};
    double clearBelow = 0;
    bool deletePaid = false;
    // After the pass: every bill's amounts, the positions rewritten and deleted.
    std::vector<BillAmounts> after;
    std::vector<int> rewritten;
    std::vector<int> deleted;
    BillAmounts cleared = {};
    BillAmounts unapplied = {};
    QDate oldestOwed = {};
    // The early-payment question: asked (with this interest left) and the answer.
    double askedInterest = -1;
    bool answer = false;
    QDate effective = QDate(2024, 4, 15);
    double intAccr = 10;
};

TEST(BillPass, Cases)
{
    const QDate mar(2024, 3, 1), apr(2024, 4, 1), may(2024, 5, 1);
    const QDate later = kToday.addDays(5);
    const PassCase cases[] = {
        {"worked example, paid bills kept: 03/01 paid, 04/01 left 40/50, LastDue 04/01",
         {Bill(mar, {50, 100, 0, 0, 0}), Bill(apr, {50, 100, 0, 0, 0})}, {60, 150, 0, 0, 0}, {}, 0, false,
         {{0, 0, 0, 0, 0}, {40, 50, 0, 0, 0}}, {0, 1}, {}, {}, {}, apr},
        {"worked example, paid bills deleted",
         {Bill(mar, {50, 100, 0, 0, 0}), Bill(apr, {50, 100, 0, 0, 0})}, {60, 150, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}, {40, 50, 0, 0, 0}}, {1}, {0}, {}, {}, apr},
        {"tolerance 5.00: 48/100 on 50/100 clears the 2.00 left",
         {Bill(mar, {50, 100, 0, 0, 0})}, {48, 100, 0, 0, 0}, {}, 5.00, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {2, 0, 0, 0, 0}, {}, {}},
        {"tolerance 5.00: a bill left with 4.99 is paid",
         {Bill(mar, {50, 100, 0, 0, 0})}, {45.01, 100, 0, 0, 0}, {}, 5.00, false,
         {{0, 0, 0, 0, 0}}, {0}, {}, {4.99, 0, 0, 0, 0}, {}, {}},
        {"without tolerance 2.00 left stays owed",
         {Bill(mar, {50, 100, 0, 0, 0})}, {48, 100, 0, 0, 0}, {}, 0, true,
         {{2, 0, 0, 0, 0}}, {0}, {}, {}, {}, mar},
        {"0.004 left after the payment counts as paid",
         {Bill(mar, {50, 100.004, 0, 0, 0})}, {50, 100, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {}, {}, {}},
        {"0.004 a payment part does not reach is cleared",
         {Bill(mar, {50, 0.004, 0, 0, 0})}, {50, 0, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {0, 0.004, 0, 0, 0}, {}, {}},
        {"a payment larger than every bill leaves the rest unapplied",
         {Bill(mar, {50, 100, 0, 0, 0}), Bill(apr, {50, 100, 0, 0, 0})}, {150, 250, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, {}, {0, 1}, {}, {50, 50, 0, 0, 0}, {}},
        {"a chosen later bill is paid first; the rest goes oldest first; 04/01 not reached stays",
         {Bill(mar, {50, 100, 0, 0, 0}), Bill(apr, {50, 100, 0, 0, 0}), Bill(may, {50, 100, 0, 0, 0})},
         {60, 100, 0, 0, 0}, {2}, 0, false,
         {{40, 100, 0, 0, 0}, {50, 100, 0, 0, 0}, {0, 0, 0, 0, 0}}, {0, 2}, {}, {}, {}, mar},
        {"chosen |0;2 pays those two and nothing else when the money is used up",
         {Bill(mar, {50, 100, 0, 0, 0}), Bill(apr, {50, 100, 0, 0, 0}), Bill(may, {50, 100, 0, 0, 0})},
         {100, 200, 0, 0, 0}, {0, 2}, 0, true,
         {{0, 0, 0, 0, 0}, {50, 100, 0, 0, 0}, {0, 0, 0, 0, 0}}, {}, {0, 2}, {}, {}, apr},
        {"a late fee dated after today is kept when a payment without a late-fee part passes",
         {Bill(mar, {50, 100, 25, 0, 0}, later)}, {50, 100, 0, 0, 0}, {}, 0, true,
         {{0, 0, 25, 0, 0}}, {0}, {}, {}, {}, mar},
        {"a late-fee payment is applied to a fee whatever its date",
         {Bill(mar, {50, 100, 25, 0, 0}, later)}, {50, 100, 25, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {}, {}, {}},
        {"a late fee owed is paid down with the rest; a fee without a date is kept",
         {Bill(mar, {10, 0, 15, 0, 0}, QDate(2024, 3, 11)), Bill(apr, {10, 0, 15, 0, 0})}, {20, 0, 20, 0, 0}, {}, 0,
         false, {{0, 0, 0, 0, 0}, {0, 0, 15, 0, 0}}, {0, 1}, {}, {}, {0, 0, 5, 0, 0}, apr},
        {"bills the payment does not reach stay as stored, under the tolerance included",
         {Bill(mar, {50, 0, 0, 0, 0}), Bill(apr, {3, 0, 0, 0, 0}), Bill(may, {0, 0, 9, 0, 0}, later)},
         {50, 0, 0, 0, 0}, {}, 5.00, true,
         {{0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {0, 0, 9, 0, 0}}, {}, {0}, {}, {}, apr},
        {"negative parts are not applied",
         {Bill(mar, {50, 100, 10, 0, 0}, QDate(2024, 3, 11))}, {0, 100, -10, 0, 0}, {}, 0, false,
         {{50, 0, 10, 0, 0}}, {0}, {}, {}, {}, mar},
        {"early payment: Yes clears the interest left",
         {Bill(may, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {0.20, 0, 0, 0, 0}, {}, {}, 0.20, true, QDate(2024, 4, 20), -0.50},
        {"early payment: No keeps it owed",
         {Bill(may, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0.20, 0, 0, 0, 0}}, {0}, {}, {}, {}, may, 0.20, false, QDate(2024, 4, 20), -0.50},
        {"early payment: not asked when the accrual and the rest exceed 1.00",
         {Bill(may, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0.20, 0, 0, 0, 0}}, {0}, {}, {}, {}, may, -1, false, QDate(2024, 4, 20), 0.90},
        {"early payment: not asked for a payment after the due date",
         {Bill(mar, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0.20, 0, 0, 0, 0}}, {0}, {}, {}, {}, mar, -1, false, QDate(2024, 4, 20), -0.50},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        BillPassInput in;
        in.bills = c.bills;
        in.payment = c.payment;
        in.chosen = c.chosen;
        in.clearBelow = c.clearBelow;
        in.deletePaid = c.deletePaid;
        in.today = kToday;
        in.effective = c.effective;
        in.intAccr = c.intAccr;
        int asked = 0;
        in.clearEarlyInterest = [&](const EarlyPayment& e) {
            ++asked;
            EXPECT_NEAR(e.interestLeft, c.askedInterest, 1e-9);
            EXPECT_DOUBLE_EQ(e.intAccr, c.intAccr);
            return c.answer;
        };
        const BillPassResult r = ApplyPaymentToBills(in);
        EXPECT_EQ(asked, c.askedInterest >= 0 ? 1 : 0);
        ASSERT_EQ(r.bills.size(), c.after.size());
        for (size_t i = 0; i < c.after.size(); ++i)
            for (int k = 0; k < PartCount; ++k)
                EXPECT_NEAR(r.bills[i].due[k], c.after[i][k], 1e-9) << "bill " << i << " part " << k;
        EXPECT_EQ(r.rewritten, c.rewritten);
        EXPECT_EQ(r.deleted, c.deleted);
        for (int k = 0; k < PartCount; ++k) {
            EXPECT_NEAR(r.cleared[k], c.cleared[k], 1e-9) << "cleared " << k;
            EXPECT_NEAR(r.unapplied[k], c.unapplied[k], 1e-9) << "unapplied " << k;
        }
        EXPECT_EQ(r.oldestOwed, c.oldestOwed);
    }
}

struct BillingCase {
    const char* name;
    std::map<int, QVariant> before;
    BillAmounts payment;
    BillAmounts cleared;
    QDate oldestOwed;
    std::optional<RenewalBilling> renewal;
    std::map<int, QVariant> expected;
};

TEST(BillingAfterPayment, Cases)
{
    const std::map<int, QVariant> billing = {{B::IntDue, 100.0},   {B::PrinDue, 200.0},
                                             {B::LtFeeDue, 20.0},  {B::OtherDue, 5.0},
                                             {B::EscroDue, 0.0},   {B::SchdBal, 5000.0},
                                             {B::NextDue, QDate(2024, 5, 1)}, {B::LastDue, QDate(2024, 3, 1)},
                                             {B::MatyDate, QDate(2030, 1, 1)}};
    const BillingCase cases[] = {
        {"worked example: dues down by 60 and 150, LastDue the oldest bill owed",
         {}, {60, 150, 0, 0, 0}, {}, QDate(2024, 4, 1), {},
         {{B::IntDue, 40.0}, {B::PrinDue, 50.0}, {B::LtFeeDue, 20.0}, {B::LastDue, QDate(2024, 4, 1)}}},
        {"cleared amounts leave their dues, with a payment of that part or without; dues never below 0",
         {}, {98, 400, 0, 0, 0}, {2, 0, 3, 0, 0}, {}, {},
         {{B::IntDue, 0.0}, {B::PrinDue, 0.0}, {B::LtFeeDue, 17.0}, {B::LastDue, QDate(2024, 5, 1)}}},
        {"a negative part leaves its due",
         {}, {10, 0, -20, 0, 0}, {}, QDate(2024, 4, 1), {},
         {{B::IntDue, 90.0}, {B::LtFeeDue, 20.0}, {B::LastDue, QDate(2024, 4, 1)}}},
        {"at maturity with an older bill still owed: LastDue is that bill",
         {{B::SchdBal, 0.0}, {B::MatyDate, QDate(2024, 5, 1)}}, {10, 0, 0, 0, 0}, {}, QDate(2024, 4, 1), {},
         {{B::IntDue, 90.0}, {B::LastDue, QDate(2024, 4, 1)}}},
        {"paid off at maturity: LastDue is the next due, the maturity date",
         {{B::SchdBal, 0.0}, {B::MatyDate, QDate(2024, 5, 1)}}, {100, 200, 0, 0, 0}, {}, {}, {},
         {{B::IntDue, 0.0}, {B::PrinDue, 0.0}, {B::LastDue, QDate(2024, 5, 1)}}},
        // Bill interest 0.50 and principal 100.00, a principal payment of
        // 100.00: the bill is paid, its 0.50 cleared from IntDue as well.
        {"what is cleared from a part the payment had nothing for leaves its due",
         {{B::IntDue, 0.5}, {B::PrinDue, 100.0}}, {0, 100, 0, 0, 0}, {0.5, 0, 0, 0, 0}, {}, {},
         {{B::IntDue, 0.0}, {B::PrinDue, 0.0}, {B::LastDue, QDate(2024, 5, 1)}}},
        {"a renewal sets NextDue, LastDue and SchdBal from its fields",
         {}, {10, 0, 0, 0, 0}, {}, QDate(2024, 4, 1), RenewalBilling{"06/01/2024", "06/01/2024", "4,500.00"},
         {{B::IntDue, 90.0}, {B::NextDue, QDate(2024, 6, 1)}, {B::LastDue, QDate(2024, 6, 1)}, {B::SchdBal, 4500.0}}},
    };
    for (const BillingCase& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList row(B::Count);
        std::map<int, QVariant> start = billing;
        for (const auto& [col, v] : c.before)
            start[col] = v;
        for (const auto& [col, v] : start)
            row[col] = v;
        const QVariantList after = BillingAfterPayment(row, c.payment, c.cleared, c.oldestOwed, c.renewal);
        std::map<int, QVariant> expected = start;
        for (const auto& [col, v] : c.expected)
            expected[col] = v;
        for (const auto& [col, v] : expected) {
            if (v.typeId() == QMetaType::QDate) {
                EXPECT_EQ(rt::DateValue(after[col]), v.toDate()) << "column " << col;
            } else {
                EXPECT_NEAR(engine::AmountValue(after[col]), v.toDouble(), 1e-9) << "column " << col;
            }
        }
    }
}

TEST(BillChooser, LinesCountALateFeeOnceItIsOwed)
{
    struct Case {
        const char* name;
        OutstandingBill bill;
        QString line;
    } cases[] = {
        {"fee dated today counts", Bill(QDate(2024, 3, 1), {50, 100, 5, 0, 10}, kToday),
         "03/01/2024\t50.00\t100.00\t5.00\t0.00\t10.00\t165.00"},
        {"fee dated tomorrow is shown, not counted", Bill(QDate(2024, 3, 1), {50, 100, 5, 0, 10}, kToday.addDays(1)),
         "03/01/2024\t50.00\t100.00\t5.00\t0.00\t10.00\t160.00"},
        {"fee without a date is not counted", Bill(QDate(2024, 4, 1), {1234.5, 0, 5, 2.25, 0}),
         "04/01/2024\t1234.50\t0.00\t5.00\t2.25\t0.00\t1236.75"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooserLine(c.bill, kToday), c.line);
    }
    EXPECT_EQ(ChooserHeader(), " Due date                    Int Due         Prin Due      Lt Fee Due        Other Due    "
                               "Escrow Due         Total Bill");
}

TEST(BillChooser, HandOverAndSums)
{
    EXPECT_EQ(ChosenBillsText({0, 2, 3}), "|0;2;3");
    EXPECT_EQ(ChosenBillsText({}), "");
    EXPECT_EQ(ReadChosenBills("|0;2;3"), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(ReadChosenBills("|7"), (std::vector<int>{7}));
    EXPECT_TRUE(ReadChosenBills("").empty());
    EXPECT_TRUE(ReadChosenBills("|").empty());
    EXPECT_EQ(ReadChosenBills("|2.6;1"), (std::vector<int>{1, 3}));

    const QStringList lines = {"03/01/2024\t50.00\t100.00\t5.00\t0.00\t10.00\t160.00",
                               "04/01/2024\t1234.50\t100.00\t0.00\t2.25\t10.00\t1346.75"};
    const ChosenSums s = SumChosenLines(lines);
    const BillAmounts parts{1284.50, 200, 5, 2.25, 20};
    for (int k = 0; k < PartCount; ++k)
        EXPECT_DOUBLE_EQ(s.parts[k], parts[k]) << k;
    EXPECT_DOUBLE_EQ(s.total, 1506.75);
    EXPECT_EQ(s.lastDateText, "04/01/2024");
    EXPECT_DOUBLE_EQ(ChosenLinesTotal(lines), 1506.75);
    EXPECT_EQ(BillPostDescription(s.lastDateText), "Pymt rec'd: 4/1/24 bill");
    EXPECT_EQ(BillPostDescription("not a date"), "");
    EXPECT_EQ(BillPostDescription(SumChosenLines({}).lastDateText), "");
}

TEST(AutoPostSplit, Cases)
{
    // The interest this transaction accrues, falling as more principal is paid.
    const auto accrual = [](double principalPaid) { return 49.32 - principalPaid * 0.0002; };
    struct Case {
        const char* name;
        double total, unpaid;
        bool payAccrual;
        double interest, principal;
    } cases[] = {
        {"500.00 on 120.00 unpaid", 500, 120, false, 120, 380},
        {"below the unpaid interest: all to interest", 100, 120, false, 100, 0},
        {"exactly the unpaid interest", 120, 120, false, 120, 0},
        {"nothing paid", 0, 120, false, 0, 0},
        {"a negative total (a credit)", -50, 120, false, 0, 0},
        // Round one: 120.00 + 49.32 leaves 330.68 principal; round two accrues
        // 49.32 - 0.07 = 49.25, so interest 169.25 and principal 330.75.
        {"with the current accrual, two rounds", 500, 120, true, 169.25, 330.75},
        {"with the current accrual, below it", 150, 120, true, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaymentSplit s =
            SplitTotalPayment(c.total, c.unpaid, 49.32, c.payAccrual ? std::function<double(double)>(accrual) : nullptr);
        EXPECT_DOUBLE_EQ(s.interest, c.interest);
        EXPECT_DOUBLE_EQ(s.principal, c.principal);
    }
}

} // namespace
