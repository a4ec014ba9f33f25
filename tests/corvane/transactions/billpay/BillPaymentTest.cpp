// The pure steps of paying bills as the windows show them: the chooser's
// lines, the chosen-bills hand-over and Bill Post's sums (the Autopost split
// is tested with the engine). Each table holds its worked figures.
#include "corvane/records/RecordBuffers.h"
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

TEST(BillChooser, LinesCountALateFeeOnceItIsOwedAndEscrowOnAnEscrowAccount)
{
    struct Case {
        const char* name;
        OutstandingBill bill;
        bool escrowAccount;
        QString line;
    } cases[] = {
        {"fee dated today counts", Bill(QDate(2024, 3, 1), {50, 100, 5, 0, 10}, kToday), true,
         "03/01/2024\t50.00\t100.00\t5.00\t0.00\t10.00\t165.00"},
        {"fee dated tomorrow is shown, not counted", Bill(QDate(2024, 3, 1), {50, 100, 5, 0, 10}, kToday.addDays(1)),
         true, "03/01/2024\t50.00\t100.00\t5.00\t0.00\t10.00\t160.00"},
        {"fee without a date is not counted", Bill(QDate(2024, 4, 1), {1234.5, 0, 5, 2.25, 0}), true,
         "04/01/2024\t1234.50\t0.00\t5.00\t2.25\t0.00\t1236.75"},
        {"escrow of an account without escrow is shown, not counted",
         Bill(QDate(2024, 3, 1), {50, 100, 5, 0, 10}, kToday), false,
         "03/01/2024\t50.00\t100.00\t5.00\t0.00\t10.00\t155.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooserLine(c.bill, kToday, c.escrowAccount), c.line);
    }
    EXPECT_EQ(ChooserHeader(), " Due date                    Int Due         Prin Due      Lt Fee Due        Other Due    "
                               "Escrow Due         Total Bill");
}

// The chosen bills (by id) summed from the bills themselves, each part as
// much as a payment takes of it on 04/15: the April bill's late fee is not
// yet owed, and escrow counts only on an escrow account. The total is the
// sum of the parts.
TEST(BillChooser, ChosenBillsSums)
{
    const QDate today(2024, 4, 15);
    const std::vector<OutstandingBill> bills = {
        {QDate(2024, 3, 1), {50.00, 100.00, 5.00, 0.00, 10.00}, QDate(2024, 3, 11), 21},
        {QDate(2024, 4, 1), {1234.50, 100.00, 7.50, 2.25, 10.00}, QDate(2024, 5, 1), 22},
        {QDate(2024, 5, 1), {0.10, 0.20, 0.00, 0.00, 0.00}, QDate(), 23},
    };
    struct Case {
        const char* name;
        std::vector<long long> ids;
        bool escrowAccount;
        BillAmounts parts;
        double total;
    } cases[] = {
        {"two bills", {21, 22}, true, {1284.50, 200.00, 5.00, 2.25, 20.00}, 1511.75},
        {"two bills, no escrow account", {21, 22}, false, {1284.50, 200.00, 5.00, 2.25, 0.00}, 1491.75},
        {"one", {22}, true, {1234.50, 100.00, 0.00, 2.25, 10.00}, 1346.75},
        {"none", {}, true, {0, 0, 0, 0, 0}, 0},
        {"ids of none of the bills count nothing", {21, 7, -1}, true, {50.00, 100.00, 5.00, 0.00, 10.00}, 165.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BillAmounts parts = ChosenBillsParts(bills, c.ids, today, c.escrowAccount);
        for (int k = 0; k < PartCount; ++k)
            EXPECT_DOUBLE_EQ(parts[k], c.parts[k]) << k;
        EXPECT_DOUBLE_EQ(ChosenBillsTotal(bills, c.ids, today, c.escrowAccount), c.total);
    }
    EXPECT_EQ(BillPostDescription(QDate(2024, 4, 1)), "Pymt rec'd: 4/1/24 bill");
    EXPECT_EQ(BillPostDescription(QDate()), "");
}

} // namespace
