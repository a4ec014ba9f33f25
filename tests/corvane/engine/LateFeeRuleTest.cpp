// The late-fee rule with the worked figures of the billing staff's examples.
#include "corvane/engine/LateFeeRule.h"
#include "corvane/records/RecordBuffers.h"

#include <gtest/gtest.h>

namespace {

using engine::FeeRounding;
using engine::LateFeeOptions;

// One row of the fee table: the options and the two parts of the bill go in, and the same fee is
// asked for twice, once in cents and once unrounded.
struct FeeCase
{
    const char* name;
    LateFeeOptions options;
    double billInt;
    double billPrin;
    double cents;     // as stored and printed
    // Checked to within 1e-9, so 1.85175 cannot pass as the stored 1.85.
    double unrounded; // as the reprints show it
};

LateFeeOptions Percent(double pct, bool onPrin, bool onInt, bool minOn = false, double minimum = 0)
{
    LateFeeOptions o;
    o.percent = true;
    o.amount = pct;
    o.onPrin = onPrin;
    o.onInt = onInt;
    o.minimumOn = minOn;
    o.minimum = minimum;
    return o;
}

// The percent switch is left at its default, so the flat rows hold only while that default means a
// fixed amount.
LateFeeOptions Flat(double amount)
{
    LateFeeOptions o;
    o.amount = amount;
    return o;
}

// The percentage is taken on the ticked parts together: 5 % of 100.00 + 300.00 is 20.00. The
// minimum lifts 4 % of 100.00 from 4.00 to 10.00, but a base of zero or less expects 0.00 even
// with the minimum on. The half-cent row is there because the double nearest 1.005 lies just below
// it, so rounding the bare double would give 1.00.
const FeeCase kFees[] = {
    {"FlatWhateverTheBill", Flat(25.00), 0.00, 0.00, 25.00, 25.00},
    {"FlatIgnoresAmounts", Flat(25.00), 100.00, 300.00, 25.00, 25.00},
    {"PercentOfBoth", Percent(5.0, true, true), 100.00, 300.00, 20.00, 20.00},
    {"PercentOfPrincipalOnly", Percent(5.0, true, false), 100.00, 300.00, 15.00, 15.00},
    {"PercentOfInterestOnly", Percent(5.0, false, true), 100.00, 300.00, 5.00, 5.00},
    {"PercentRoundedToCentsWhenStored", Percent(1.5, true, false), 0.00, 123.45, 1.85, 1.85175},
    {"HalfCentRoundsUp", Percent(1.0, true, false), 0.00, 100.50, 1.01, 1.005},
    {"MinimumLiftsSmallFee", Percent(4.0, true, false, true, 10.00), 0.00, 100.00, 10.00, 10.00},
    {"MinimumLeavesLargerFee", Percent(5.0, true, true, true, 10.00), 100.00, 300.00, 20.00, 20.00},
    {"NoBaseNoMinimumNeitherTicked", Percent(4.0, false, false, true, 10.00), 100.00, 300.00, 0.00, 0.00},
    {"NoBaseNoMinimumZeroAmounts", Percent(4.0, true, true, true, 10.00), 0.00, 0.00, 0.00, 0.00},
    {"NegativeBaseGivesZero", Percent(5.0, true, true, true, 10.00), -50.00, -100.00, 0.00, 0.00},
};

class LateFeeRule : public ::testing::TestWithParam<FeeCase>
{
};

TEST_P(LateFeeRule, GivesTheFee)
{
    const FeeCase& c = GetParam();
    EXPECT_DOUBLE_EQ(engine::LateFee(c.options, c.billInt, c.billPrin, FeeRounding::Cents), c.cents);
    EXPECT_NEAR(engine::LateFee(c.options, c.billInt, c.billPrin, FeeRounding::Unrounded), c.unrounded, 1e-9);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LateFeeRule, ::testing::ValuesIn(kFees),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LateFeeRuleDates, GraceDaysDecideTheFirstChargeableDay)
{
    const QDate billDate(2007, 6, 1);
    // June 1 plus 10 days is June 11, the first day a fee may be charged; June 10 is still in
    // grace.
    EXPECT_EQ(engine::LateFeeDate(billDate, 10), QDate(2007, 6, 11));
    EXPECT_FALSE(engine::PastGrace(billDate, 10, QDate(2007, 6, 10)));
    EXPECT_TRUE(engine::PastGrace(billDate, 10, QDate(2007, 6, 11)));
    // Without a bill date the grace days never count as past.
    EXPECT_FALSE(engine::PastGrace(QDate(), 10, QDate(2007, 6, 11)));
}

// Which bills the late-fee run charges: a bill due 06/01/2007 with 10 grace
// days, looked at on the day given.
TEST(LateFeeRuleDates, ChargeableBills)
{
    namespace O = CrvnBas::col::BILLSOUT;
    struct Case
    {
        const char* name;
        double billInt, billPrin, other, escrow, fee;
        QDate today;
        bool chargeable;
        QDate feeDate = QDate(); // LtFeeDate: set once the bill had its fee
    };
    // In the negative-part row -50 and 50 add up to 0 and the bill is still chargeable, so the
    // parts may not be netted before the check.
    const Case cases[] = {
        {"within the grace days", 10, 100, 0, 0, 0, QDate(2007, 6, 10), false},
        {"on its late-fee date", 10, 100, 0, 0, 0, QDate(2007, 6, 11), true},
        {"long after", 10, 100, 0, 0, 0, QDate(2007, 7, 1), true},
        {"one fee per bill", 10, 100, 0, 0, 25, QDate(2007, 7, 1), false},
        {"paid and kept: nothing owed", 0, 0, 0, 0, 0, QDate(2007, 7, 1), false},
        {"only escrow owed", 0, 0, 0, 35, 0, QDate(2007, 7, 1), true},
        {"only other owed", 0, 0, 12.5, 0, 0, QDate(2007, 7, 1), true},
        {"a negative part does not hide what is owed", -50, 50, 0, 0, 0, QDate(2007, 7, 1), true},
        // The fee charged on 06/11 and paid since: LtFeeAmt is back to 0, the date stays.
        {"fee paid, date kept", 10, 100, 0, 0, 0, QDate(2007, 7, 1), false, QDate(2007, 6, 11)},
    };
    for (const Case& c : cases) {
        QVariantList bill(O::Count);
        bill[O::BillDate] = QDate(2007, 6, 1);
        bill[O::BillInt] = c.billInt;
        bill[O::BillPrin] = c.billPrin;
        bill[O::BillOther] = c.other;
        bill[O::BillEscr] = c.escrow;
        bill[O::LtFeeAmt] = c.fee;
        // Rows without a fee date leave the column an empty QVariant instead of one holding an
        // invalid QDate.
        if (c.feeDate.isValid())
            bill[O::LtFeeDate] = c.feeDate;
        EXPECT_EQ(engine::LateFeeChargeable(bill, 10, c.today), c.chargeable) << c.name;
    }
}

} // namespace
