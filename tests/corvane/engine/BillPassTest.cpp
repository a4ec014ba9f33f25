// A payment's pass over the bills and the billing row after it, and the
// split of one total into interest and principal, in cents.
// Each table holds its worked figures; amounts are written as the screens show
// them and counted in cents.
#include "corvane/engine/BillPass.h"
#include "corvane/engine/PaymentSplit.h"
#include "corvane/records/RecordBuffers.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace engine;
namespace B = CrvnBas::col::BILLING;

// Fixed so that no result depends on the clock. It lies two years after the bills of 2024, so a
// late fee dated 03/11/2024 is already owed on it, while one dated five days later, 03/21/2026, is
// not.
const QDate kToday(2026, 3, 16);

using Amounts = std::array<double, PartCount>;

// Given and expected figures both pass through here, so the tests compare whole cents, and a
// figure such as 49.80 is not compared as a double. The order is interest, principal, late fee,
// other, escrow.
PartAmounts Parts(const Amounts& a)
{
    PartAmounts p;
    for (int k = 0; k < PartCount; ++k)
        p[size_t(k)] = Cents::Of(a[size_t(k)]);
    return p;
}

// A bill as the table gives it: its date, amounts and late-fee date.
struct Due
{
    QDate date;
    Amounts due{};
    QDate feeDate;
};

// Without a feeDate the bill gets a null date even when it has a late fee. The pass keeps such a
// fee as it stands, so the cases that expect a fee to be paid give a date.
Due Owed(const QDate& date, Amounts due, const QDate& feeDate = {})
{
    return {date, due, feeDate};
}

// Bills take ids that do not follow their positions, so a pass that mixed
// the two is caught.
long long IdOf(size_t position)
{
    // Positions 0, 1 and 2 give the ids 40, 33 and 26, which fall while the positions rise. The
    // cast keeps the arithmetic signed, so position 6 would give -2 and not a wrapped unsigned
    // number.
    return 40 - 7 * (long long)position;
}

// The amounts go in through SetDue and the tests read them back with DueOf, so the order of the
// five parts rests on those two calls and not on field names here.
Bill AsBill(const Due& d, size_t position)
{
    Bill b;
    b.id = IdOf(position);
    b.acctNum = QStringLiteral("B1");
    b.billDate = d.date;
    b.ltFeeDate = d.feeDate;
    SetDue(b, Parts(d.due));
    return b;
}

// Columns left out of the map stay null variants. The starting row and the expected row are both
// built here, so both go through FromRow before they are compared. A column number must be below
// B::Count, the size of the list.
BillingRow Row(const std::map<int, QVariant>& columns)
{
    QVariantList row(B::Count);
    for (const auto& [col, v] : columns)
        row[col] = v;
    return BillingRow::FromRow(row);
}

// The cases fill this by position, so a field moved or inserted would shift every value after it.
// Trailing fields that a case omits take the defaults given here, which is why the early-payment
// fields, needed by few cases, come last.
struct PassCase {
    const char* name;
    std::vector<Due> bills;
    Amounts payment;
    // Positions in bills; the test turns them into ids, since the pass is handed ids. The payment
    // goes to these bills first and what is left goes to the others, oldest first.
    std::vector<int> chosen = {};
    // Zero means no tolerance: even 0.01 left keeps a bill owed. With 5.00, a bill that the
    // payment reaches and leaves at 4.99 is cleared, but a bill of 3.00 that it does not reach
    // stays owed.
    double clearBelow = 0;
    bool deletePaid = false;
    // After the pass: every bill's amounts, the positions rewritten and deleted.
    std::vector<Amounts> after;
    // Positions, not ids. A paid bill is listed here when paid bills are kept and in deleted when
    // they are not. A bill paid in part is listed here either way, and a bill not reached is in
    // neither list.
    std::vector<int> rewritten;
    std::vector<int> deleted;
    // What was written off and not paid, by part: 48.00 paid on interest of 50.00 under a
    // tolerance of 5.00 puts 2.00 here.
    Amounts cleared = {};
    // What remains of the payment, by part, after the bills: 150.00 of interest on two bills of
    // 50.00 leaves 50.00 here.
    Amounts unapplied = {};
    // Null when no bill is owed any more. A bill whose only amount left is a late fee not yet due
    // still counts as owed, so the case with the fee dated later expects 03/01.
    QDate oldestOwed = {};
    // The early-payment question: asked (with this interest left) and the answer.
    double askedInterest = -1;
    bool answer = false;
    QDate effective = QDate(2024, 4, 15);
    // The default of 10.00 takes the accrual and the interest left past 1.00, so cases that leave
    // it alone are not asked. The cases that are asked use -0.50, which with 0.20 left comes to
    // -0.30.
    double intAccr = 10;
};

TEST(BillPass, Cases)
{
    const QDate mar(2024, 3, 1), apr(2024, 4, 1), may(2024, 5, 1);
    const QDate later = kToday.addDays(5);
    // In the worked example interest and principal run through the bills separately: 03/01 takes
    // 50.00 and 100.00, and the 10.00 and 50.00 left bring 04/01 from 50/100 down to 40/50. In the
    // case of two late fees, 15.00 of the 20.00 pays the dated fee and 5.00 stays unapplied,
    // because the fee without a date is not paid.
    const PassCase cases[] = {
        {"worked example, paid bills kept: 03/01 paid, 04/01 left 40/50, LastDue 04/01",
         {Owed(mar, {50, 100, 0, 0, 0}), Owed(apr, {50, 100, 0, 0, 0})}, {60, 150, 0, 0, 0}, {}, 0, false,
         {{0, 0, 0, 0, 0}, {40, 50, 0, 0, 0}}, {0, 1}, {}, {}, {}, apr},
        {"worked example, paid bills deleted",
         {Owed(mar, {50, 100, 0, 0, 0}), Owed(apr, {50, 100, 0, 0, 0})}, {60, 150, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}, {40, 50, 0, 0, 0}}, {1}, {0}, {}, {}, apr},
        {"tolerance 5.00: 48/100 on 50/100 clears the 2.00 left",
         {Owed(mar, {50, 100, 0, 0, 0})}, {48, 100, 0, 0, 0}, {}, 5.00, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {2, 0, 0, 0, 0}, {}, {}},
        {"tolerance 5.00: a bill left with 4.99 is paid",
         {Owed(mar, {50, 100, 0, 0, 0})}, {45.01, 100, 0, 0, 0}, {}, 5.00, false,
         {{0, 0, 0, 0, 0}}, {0}, {}, {4.99, 0, 0, 0, 0}, {}, {}},
        {"without tolerance 2.00 left stays owed",
         {Owed(mar, {50, 100, 0, 0, 0})}, {48, 100, 0, 0, 0}, {}, 0, true,
         {{2, 0, 0, 0, 0}}, {0}, {}, {}, {}, mar},
        {"a bill paid to the cent is paid",
         {Owed(mar, {50, 100.01, 0, 0, 0})}, {50, 100.01, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {}, {}, {}},
        {"one cent left is owed without a tolerance",
         {Owed(mar, {50, 0.01, 0, 0, 0})}, {50, 0, 0, 0, 0}, {}, 0, true,
         {{0, 0.01, 0, 0, 0}}, {0}, {}, {}, {}, mar},
        {"a payment larger than every bill leaves the rest unapplied",
         {Owed(mar, {50, 100, 0, 0, 0}), Owed(apr, {50, 100, 0, 0, 0})}, {150, 250, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, {}, {0, 1}, {}, {50, 50, 0, 0, 0}, {}},
        {"a chosen later bill is paid first; the rest goes oldest first; 04/01 not reached stays",
         {Owed(mar, {50, 100, 0, 0, 0}), Owed(apr, {50, 100, 0, 0, 0}), Owed(may, {50, 100, 0, 0, 0})},
         {60, 100, 0, 0, 0}, {2}, 0, false,
         {{40, 100, 0, 0, 0}, {50, 100, 0, 0, 0}, {0, 0, 0, 0, 0}}, {0, 2}, {}, {}, {}, mar},
        {"chosen |0;2 pays those two and nothing else when the money is used up",
         {Owed(mar, {50, 100, 0, 0, 0}), Owed(apr, {50, 100, 0, 0, 0}), Owed(may, {50, 100, 0, 0, 0})},
         {100, 200, 0, 0, 0}, {0, 2}, 0, true,
         {{0, 0, 0, 0, 0}, {50, 100, 0, 0, 0}, {0, 0, 0, 0, 0}}, {}, {0, 2}, {}, {}, apr},
        {"a late fee dated after today is kept when a payment without a late-fee part passes",
         {Owed(mar, {50, 100, 25, 0, 0}, later)}, {50, 100, 0, 0, 0}, {}, 0, true,
         {{0, 0, 25, 0, 0}}, {0}, {}, {}, {}, mar},
        {"a late-fee payment is applied to a fee whatever its date",
         {Owed(mar, {50, 100, 25, 0, 0}, later)}, {50, 100, 25, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {}, {}, {}},
        {"a late fee owed is paid down with the rest; a fee without a date is kept",
         {Owed(mar, {10, 0, 15, 0, 0}, QDate(2024, 3, 11)), Owed(apr, {10, 0, 15, 0, 0})}, {20, 0, 20, 0, 0}, {}, 0,
         false, {{0, 0, 0, 0, 0}, {0, 0, 15, 0, 0}}, {0, 1}, {}, {}, {0, 0, 5, 0, 0}, apr},
        {"bills the payment does not reach stay as stored, under the tolerance included",
         {Owed(mar, {50, 0, 0, 0, 0}), Owed(apr, {3, 0, 0, 0, 0}), Owed(may, {0, 0, 9, 0, 0}, later)},
         {50, 0, 0, 0, 0}, {}, 5.00, true,
         {{0, 0, 0, 0, 0}, {3, 0, 0, 0, 0}, {0, 0, 9, 0, 0}}, {}, {0}, {}, {}, apr},
        {"negative parts are not applied",
         {Owed(mar, {50, 100, 10, 0, 0}, QDate(2024, 3, 11))}, {0, 100, -10, 0, 0}, {}, 0, false,
         {{50, 0, 10, 0, 0}}, {0}, {}, {}, {}, mar},
        {"early payment: Yes clears the interest left",
         {Owed(may, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0, 0, 0, 0, 0}}, {}, {0}, {0.20, 0, 0, 0, 0}, {}, {}, 0.20, true, QDate(2024, 4, 20), -0.50},
        {"early payment: No keeps it owed",
         {Owed(may, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0.20, 0, 0, 0, 0}}, {0}, {}, {}, {}, may, 0.20, false, QDate(2024, 4, 20), -0.50},
        {"early payment: not asked when the accrual and the rest exceed 1.00",
         {Owed(may, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0.20, 0, 0, 0, 0}}, {0}, {}, {}, {}, may, -1, false, QDate(2024, 4, 20), 0.90},
        {"early payment: not asked for a payment after the due date",
         {Owed(mar, {50, 100, 0, 0, 0})}, {49.80, 100, 0, 0, 0}, {}, 0, true,
         {{0.20, 0, 0, 0, 0}}, {0}, {}, {}, {}, mar, -1, false, QDate(2024, 4, 20), -0.50},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        BillPassInput in;
        for (size_t i = 0; i < c.bills.size(); ++i)
            in.bills.push_back(AsBill(c.bills[i], i));
        in.payment = Parts(c.payment);
        // The pass looks for chosen bills by id, so position 2 goes in as 26. Passing the position
        // itself would name no bill of the case.
        for (int p : c.chosen)
            in.chosen.push_back(IdOf(size_t(p)));
        in.clearBelow = Cents::Of(c.clearBelow);
        in.deletePaid = c.deletePaid;
        in.today = kToday;
        in.effective = c.effective;
        in.intAccr = Cents::Of(c.intAccr);
        int asked = 0;
        // Gives the case's Yes or No when the pass asks about a small rest of interest. It refers
        // to asked and c, so it must not be called after this turn of the loop. The bill asked
        // about is the one at position 0, the only bill in the cases that expect the question.
        in.clearEarlyInterest = [&](const EarlyPayment& e) {
            ++asked;
            EXPECT_EQ(e.interestLeft, Cents::Of(c.askedInterest));
            EXPECT_EQ(e.intAccr, Cents::Of(c.intAccr));
            EXPECT_EQ(e.billId, IdOf(0));
            return c.answer;
        };
        const BillPassResult r = ApplyPaymentToBills(in);
        // An askedInterest of 0.20 calls for exactly one question and the default of -1 for none.
        // The count is needed because the checks inside the callback say nothing when it is not
        // called.
        EXPECT_EQ(asked, c.askedInterest >= 0 ? 1 : 0);
        // Deleted bills are expected to stay in r.bills with zero amounts, so positions keep their
        // meaning and the sizes match. The assert ends the test before the loop could read past a
        // shorter list.
        ASSERT_EQ(r.bills.size(), c.after.size());
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(DueOf(r.bills[i]), Parts(c.after[i])) << "bill " << i;
            // A chosen bill is paid out of turn, but the result must still follow the order of the
            // input: ids 40, 33, 26.
            EXPECT_EQ(r.bills[i].id, IdOf(i));
        }
        // Order counts in these two comparisons. With position 2 chosen and paid first, the list
        // expected is still {0, 2}.
        EXPECT_EQ(r.rewritten, c.rewritten);
        EXPECT_EQ(r.deleted, c.deleted);
        EXPECT_EQ(r.cleared, Parts(c.cleared));
        EXPECT_EQ(r.unapplied, Parts(c.unapplied));
        // Two null dates compare equal, so a case that leaves oldestOwed empty requires that no
        // date comes back.
        EXPECT_EQ(r.oldestOwed, c.oldestOwed);
    }
}

// before names only the columns that differ from the common starting row, and expected only those
// checked for a new value after the payment.
struct BillingCase {
    const char* name;
    std::map<int, QVariant> before;
    Amounts payment;
    Amounts cleared;
    QDate oldestOwed;
    // Empty when the payment is no renewal. When set, its dates and balance win over the oldest
    // bill owed: that case passes 04/01, yet LastDue becomes 06/01.
    std::optional<RenewalDues> renewal;
    std::map<int, QVariant> expected;
};

TEST(BillingAfterPayment, Cases)
{
    // LastDue starts at 03/01, apart from both the oldest bill used in the cases, 04/01, and
    // NextDue, 05/01, so the result shows which of the two it was taken from.
    const std::map<int, QVariant> billing = {{B::IntDue, 100.0},   {B::PrinDue, 200.0},
                                             {B::LtFeeDue, 20.0},  {B::OtherDue, 5.0},
                                             {B::EscroDue, 0.0},   {B::SchdBal, 5000.0},
                                             {B::NextDue, QDate(2024, 5, 1)}, {B::LastDue, QDate(2024, 3, 1)},
                                             {B::MatyDate, QDate(2030, 1, 1)}};
    // The second case traced: interest 100.00 less 98.00 paid and 2.00 cleared is 0; principal
    // 200.00 less 400.00 stops at 0; the late fee of 20.00 less 3.00 cleared is 17.00, though
    // nothing was paid on it. No bill is owed, so LastDue takes NextDue, 05/01.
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
         {}, {10, 0, 0, 0, 0}, {}, QDate(2024, 4, 1), RenewalDues{QDate(2024, 6, 1), QDate(2024, 6, 1), Cents::Of(4500)},
         {{B::IntDue, 90.0}, {B::NextDue, QDate(2024, 6, 1)}, {B::LastDue, QDate(2024, 6, 1)}, {B::SchdBal, 4500.0}}},
    };
    for (const BillingCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<int, QVariant> start = billing;
        for (const auto& [col, v] : c.before)
            start[col] = v;
        const BillingRow after =
            BillingAfterPayment(Row(start), Parts(c.payment), Parts(c.cleared), c.oldestOwed, c.renewal);
        // Starts from the row this case began with, its own changes included, so whatever expected
        // does not name must come through the payment as it was.
        std::map<int, QVariant> expected = start;
        for (const auto& [col, v] : c.expected)
            expected[col] = v;
        // Comparing whole rows also catches a change in a field the case does not name, such as
        // OtherDue.
        EXPECT_EQ(after, Row(expected));
    }
}

// A payment's parts each pay their own due, on the bill and on the billing
// row: a bill of interest 20.00, principal 40.00, a late fee of 6.00 owed
// since 03/11/2024, other 8.00 and escrow 10.00, paid 11.00, 22.00, 3.00,
// 4.00 and 5.00, keeps 9.00, 18.00, 3.00, 4.00 and 5.00, and the billing
// row's dues fall alike. An account without escrow applies no escrow.
TEST(PayBills, EachPartOfAPaymentPaysItsOwnDue)
{
    const QDate mar(2024, 3, 1);
    Link link;
    link.tranDate = QDate(2024, 3, 20);
    link.intPymt = Cents::Of(11);
    link.prinPymt = Cents::Of(22);
    link.ltFeePymt = Cents::Of(3);
    link.otherPymt = Cents::Of(4);
    link.escroPmt = Cents::Of(5);
    const Bill bill = AsBill(Owed(mar, {20, 40, 6, 8, 10}, QDate(2024, 3, 11)), 0);
    // The row starts with the same five dues as the bill, so one list of amounts left can check
    // both.
    const BillingRow billing = Row({{B::NextDue, QDate(2024, 4, 1)}, {B::LastDue, mar}, {B::IntDue, 20.0},
                                    {B::PrinDue, 40.0}, {B::LtFeeDue, 6.0}, {B::OtherDue, 8.0}, {B::EscroDue, 10.0}});
    struct Case {
        const char* name;
        bool escrowAccount;
        Amounts left; // interest, principal, late fee, other, escrow
    } cases[] = {
        {"an escrow account", true, {9, 18, 3, 4, 5}},
        {"an account without escrow", false, {9, 18, 3, 4, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        // The only difference between the two cases. The link carries 5.00 of escrow in both;
        // without an escrow account the 10.00 due must stay whole on the bill and on the row.
        account.escrowAC = c.escrowAccount;
        BillPayment terms;
        terms.today = kToday;
        const BillPaymentEffect paid = PayBills(link, account, {bill}, billing, terms);
        // The bill is paid only in part, so it is expected in paidDown. Its size is asserted
        // before element 0 is read.
        ASSERT_EQ(paid.paidDown.size(), 1u);
        EXPECT_EQ(DueOf(paid.paidDown[0]), Parts(c.left));
        // The billing row may be absent from the result, so it is tested before it is
        // dereferenced.
        ASSERT_TRUE(paid.billing);
        // Listed in the same part order as Parts, since the amounts are matched by index.
        const PartAmounts dues{paid.billing->intDue, paid.billing->prinDue, paid.billing->ltFeeDue,
                               paid.billing->otherDue, paid.billing->escroDue};
        EXPECT_EQ(dues, Parts(c.left));
    }
}

// One total split into interest and principal (Autopost): the interest due
// first (with the link's own accrual when it is paid), the rest to principal.
TEST(SplitPayment, InterestFirstThenPrincipal)
{
    // The interest this transaction accrues, falling as more principal is paid.
    const auto accrual = [](Cents principalPaid) { return Cents::Of(49.32 - principalPaid.Value() * 0.0002); };
    struct Case {
        const char* name;
        double total, unpaid;
        // Whether this transaction's own interest is paid along with the unpaid interest. With it,
        // 150.00 is less than 120.00 + 49.32 = 169.32, so nothing reaches principal.
        bool payAccrual;
        double interest, principal;
    } cases[] = {
        {"500.00 on 120.00 unpaid", 500, 120, false, 120, 380},
        {"below the unpaid interest: all to interest", 100, 120, false, 100, 0},
        {"exactly the unpaid interest", 120, 120, false, 120, 0},
        {"no interest due: all to principal", 75, 0, false, 0, 75},
        {"nothing paid", 0, 120, false, 0, 0},
        {"a negative total (a credit)", -50, 120, false, 0, 0},
        // Round one: 120.00 + 49.32 leaves 330.68 principal; round two accrues
        // 49.32 - 0.07 = 49.25, so interest 169.25 and principal 330.75.
        {"with the current accrual, two rounds", 500, 120, true, 169.25, 330.75},
        {"with the current accrual, below it", 150, 120, true, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The std::function is spelled out because both arms of the conditional need one common
        // type; nullptr then becomes an empty function, and the split counts only the unpaid
        // interest. The 49.32 is what accrual gives when no principal is paid.
        const PaymentSplit s = SplitPayment(Cents::Of(c.total), Cents::Of(c.unpaid), Cents::Of(49.32),
                                            c.payAccrual ? std::function<Cents(Cents)>(accrual) : nullptr);
        // With a positive total the two figures add up to it, as 169.25 + 330.75 = 500.00. A
        // negative total gives zero for both.
        EXPECT_EQ(s.interest, Cents::Of(c.interest));
        EXPECT_EQ(s.principal, Cents::Of(c.principal));
    }
}

} // namespace
