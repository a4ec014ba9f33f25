// The amounts one bill asks for, from the billing row, the account and the
// interest unpaid after the bill's accrual.
#include "corvane/engine/BillAmounts.h"

#include "corvane/records/RecordBuffers.h"

#include <gtest/gtest.h>

namespace {

namespace B = CrvnBas::col::BILLING;
namespace C = CrvnBas::col::LNCUST;

const QDate kDue(2024, 5, 1);

struct BillCase
{
    const char* name;
    // The account.
    double currBal, custOther;
    bool escrowAccount;
    // The billing row.
    double schdBal, intDue, prinDue, billedOther, perPymt, totEscro;
    bool intOnly, inclInt;
    QDate maturity;
    // The run.
    double unpaidInt;
    bool billOtherDue;
    // The bill.
    double interest, principal, other, escrow, newSchdBal;
};

const BillCase kBills[] = {
    {"payment includes interest", 10000, 0, false, 10000, 0, 0, 0, 500, 0, false, true, {}, 60.25, false,
     60.25, 439.75, 0, 0, 9560.25},
    {"interest billed before is not billed again", 10000, 0, false, 10000, 50, 0, 0, 500, 0, false, false, {}, 60.25,
     false, 10.25, 500, 0, 0, 9500},
    {"interest only", 8000, 0, false, 9000, 0, 0, 0, 0, 0, true, false, {}, 40, false, 40, 0, 0, 0, 8000},
    {"principal only up to what is not billed", 600, 0, false, 600, 0, 400, 0, 500, 0, false, false, {}, 5, false,
     5, 200, 0, 0, 400},
    {"more interest billed than is unpaid bills none", 10000, 0, false, 10000, 80, 0, 0, 100, 0, false, false, {}, 60,
     false, 0, 100, 0, 0, 9900},
    {"other dues and escrow", 10000, 35, true, 10000, 0, 0, 10, 100, 120.5, false, false, {}, 0, true, 0, 100, 25,
     120.5, 9900},
    {"escrow only on an escrow account", 10000, 35, false, 10000, 0, 0, 10, 100, 120.5, false, false, {}, 0, false, 0,
     100, 0, 0, 9900},
    {"the maturity bill takes the rest", 3000, 20, false, 1000, 0, 500, 5, 100, 0, false, false, kDue, 12, false, 12,
     2500, 15, 0, 0},
};

TEST(ComputeBill, Amounts)
{
    for (const BillCase& c : kBills) {
        QVariantList cust(C::Count);
        cust[C::CurrBal] = c.currBal;
        cust[C::OtherDue] = c.custOther;
        cust[C::EscrowAC] = c.escrowAccount;
        QVariantList billing(B::Count);
        billing[B::SchdBal] = c.schdBal;
        billing[B::IntDue] = c.intDue;
        billing[B::PrinDue] = c.prinDue;
        billing[B::OtherDue] = c.billedOther;
        billing[B::PerPymt] = c.perPymt;
        billing[B::TotEscro] = c.totEscro;
        billing[B::IntOnly] = c.intOnly;
        billing[B::InclInt] = c.inclInt;
        if (c.maturity.isValid())
            billing[B::MatyDate] = c.maturity;
        const engine::BillFigures f = engine::ComputeBill(billing, cust, c.unpaidInt, kDue, c.billOtherDue);
        EXPECT_DOUBLE_EQ(f.currentInt, c.interest) << c.name;
        EXPECT_DOUBLE_EQ(f.currentPrin, c.principal) << c.name;
        EXPECT_DOUBLE_EQ(f.currentOther, c.other) << c.name;
        EXPECT_DOUBLE_EQ(f.currentEscrow, c.escrow) << c.name;
        EXPECT_DOUBLE_EQ(f.newSchdBal, c.newSchdBal) << c.name;
    }
}

// Past due: something owed and the oldest due date plus the grace days come.
TEST(IsPastDue, OwedAndGraceDaysPassed)
{
    QVariantList billing(B::Count);
    billing[B::LastDue] = QDate(2024, 4, 1);
    billing[B::IntDue] = 0.0;
    EXPECT_FALSE(engine::IsPastDue(billing, 10, QDate(2024, 5, 1))) << "nothing owed";
    billing[B::EscroDue] = 12.5;
    EXPECT_DOUBLE_EQ(engine::PastDueTotal(billing), 12.5);
    EXPECT_FALSE(engine::IsPastDue(billing, 10, QDate(2024, 4, 10))) << "within the grace days";
    EXPECT_TRUE(engine::IsPastDue(billing, 10, QDate(2024, 4, 11)));
    billing[B::LastDue] = QVariant();
    EXPECT_FALSE(engine::IsPastDue(billing, 10, QDate(2024, 5, 1))) << "no due date";
}

} // namespace
