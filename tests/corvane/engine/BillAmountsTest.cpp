// The amounts one bill asks for, from the billing row, the account and the
// interest unpaid after the bill's accrual.
#include "corvane/engine/BillAmounts.h"

#include "corvane/records/RecordBuffers.h"

#include <gtest/gtest.h>

namespace {

namespace B = CrvnBas::col::BILLING;
namespace C = CrvnBas::col::LNCUST;

// Passed as the due date for every row of kBills; the last row also uses it as the maturity date,
// which is what makes that one the maturity bill.
const QDate kDue(2024, 5, 1);

// The rows of kBills fill these fields by position, so a field added or moved here shifts the
// values after it in each row. Inputs come first, the five expected figures last.
struct BillCase
{
    const char* name;
    // The account.
    double currBal, custOther;
    bool escrowAccount;
    // The billing row.
    double schdBal, intDue, prinDue, billedOther, perPymt, totEscro;
    bool intOnly, inclInt;
    // Left as {} the date is invalid and the row's MatyDate stays null.
    QDate maturity;
    // The run.
    double unpaidInt;
    // Needed for other dues on an ordinary bill; the maturity row bills 20 - 5 = 15 with it false.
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
        // Columns not set below stay null, so a case depends on nothing but the values in its row.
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
        // Both rows are QVariantList, so swapping billing and cust would still compile.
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
    // 05/01 is well past the grace days, so only the missing debt can make this false.
    EXPECT_FALSE(engine::IsPastDue(billing, 10, QDate(2024, 5, 1))) << "nothing owed";
    // Escrow alone counts as owed; the due columns never set here are null and add nothing to the
    // total.
    billing[B::EscroDue] = 12.5;
    EXPECT_DOUBLE_EQ(engine::PastDueTotal(billing), 12.5);
    EXPECT_FALSE(engine::IsPastDue(billing, 10, QDate(2024, 4, 10))) << "within the grace days";
    // 04/01 plus 10 days is 04/11, and that day itself already counts as past due.
    EXPECT_TRUE(engine::IsPastDue(billing, 10, QDate(2024, 4, 11)));
    // The 12.50 is still owed, so the null date alone decides.
    billing[B::LastDue] = QVariant();
    EXPECT_FALSE(engine::IsPastDue(billing, 10, QDate(2024, 5, 1))) << "no due date";
}

// Dues after bills were changed by hand. Billing row before: scheduled
// balance 9,000.00 with 600.00 principal due (9,600.00 together), next due
// 06/01/2024. Bills: 04/01 paid off (kept in the file), 05/01 owing 40.00
// interest, 250.00 principal, 5.00 other, 15.00 fee, 30.00 escrow.
TEST(DuesAfterBillEdit, WorkedTable)
{
    using rt::Cents;
    const auto c = [](double v) { return Cents::Of(v); };
    CrvnBas::BillingRow before;
    before.schdBal = c(9000);
    before.prinDue = c(600);
    // The 99 here and the 77 of escrow match no bill, so a result that kept either would show up
    // below.
    before.intDue = c(99);
    before.escroDue = c(77);
    before.nextDue = QDate(2024, 6, 1);
    // Its amounts stay zero. Being older than the owing bill, it would give a last due date of
    // 04/01 if paid bills counted.
    CrvnBas::Bill paid;
    paid.billDate = QDate(2024, 4, 1);
    CrvnBas::Bill owing;
    owing.billDate = QDate(2024, 5, 1);
    owing.billInt = c(40);
    owing.billPrin = c(250);
    owing.billOther = c(5);
    owing.ltFeeAmt = c(15);
    owing.billEscr = c(30);

    struct Case
    {
        const char* name;
        std::vector<CrvnBas::Bill> bills;
        bool sumEscrow;
        double schdBal, interest, principal, other, fee, escrow;
        QDate lastDue;
    };
    const Case cases[] = {
        {"the oldest bill owing sets the last due date", {paid, owing}, true, 9350, 40, 250, 5, 15, 30,
         QDate(2024, 5, 1)},
        {"escrow not summed is 0", {paid, owing}, false, 9350, 40, 250, 5, 15, 0, QDate(2024, 5, 1)},
        {"every bill paid: the next due date", {paid}, true, 9600, 0, 0, 0, 0, 0, QDate(2024, 6, 1)},
        {"no bill left keeps the whole scheduled balance", {}, true, 9600, 0, 0, 0, 0, 0, QDate(2024, 6, 1)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The scheduled balance is the 9,600.00 together less the principal still on bills: 9600 -
        // 250 = 9350.
        const CrvnBas::BillingRow after = engine::DuesAfterBillEdit(before, k.bills, k.sumEscrow);
        EXPECT_EQ(after.schdBal, c(k.schdBal));
        EXPECT_EQ(after.intDue, c(k.interest));
        EXPECT_EQ(after.prinDue, c(k.principal));
        EXPECT_EQ(after.otherDue, c(k.other));
        EXPECT_EQ(after.ltFeeDue, c(k.fee));
        EXPECT_EQ(after.escroDue, c(k.escrow));
        EXPECT_EQ(after.lastDue, k.lastDue);
        EXPECT_EQ(after.nextDue, before.nextDue);
    }

    // Bills asking for more principal than was scheduled leave no negative balance.
    CrvnBas::Bill large = owing;
    // 9600 - 12000 would be -2400; the result stops at zero.
    large.billPrin = c(12000);
    EXPECT_EQ(engine::DuesAfterBillEdit(before, {large}, true).schdBal, Cents());
}

} // namespace
