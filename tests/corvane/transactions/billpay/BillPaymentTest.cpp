// The pure steps of paying bills as the windows show them: the chooser's
// lines, the chosen-bills hand-over, Bill Post's sums and the Autopost split.
// Each table holds its worked figures.
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/PaymentSplit.h"
#include "corvane/transactions/BillPayment.h"
#include "corvane/engine/Chain.h"

#include <gtest/gtest.h>

namespace {

using namespace transactions;

const QDate kToday(2026, 3, 16);

OutstandingBill Bill(const QDate& date, BillAmounts due, const QDate& feeDate = {})
{
    return {date, due, feeDate};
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
    const auto accrual = [](rt::Cents principalPaid) { return rt::Cents::Of(49.32 - principalPaid.Value() * 0.0002); };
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
        const engine::PaymentSplit s =
            engine::SplitPayment(rt::Cents::Of(c.total), rt::Cents::Of(c.unpaid), rt::Cents::Of(49.32),
                                 c.payAccrual ? std::function<rt::Cents(rt::Cents)>(accrual) : nullptr);
        EXPECT_EQ(s.interest, rt::Cents::Of(c.interest));
        EXPECT_EQ(s.principal, rt::Cents::Of(c.principal));
    }
}

} // namespace
