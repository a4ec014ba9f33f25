// The payoff quote as a computation: each basis, the 30/360 months and odd
// days around month ends and February, dates before the last accrual, a zero
// rate, no accrual date, an inactive account and the escrow preference.
#include "corvane/engine/Payoff.h"

#include "platform/runtime/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct PayoffCase {
    const char* name;
    int basis; // 0 365/365, 1 365/360, 2 360/360
    double bal, rate;
    const char* lastUpdt; // "" for none
    const char* payoff;
    double unpdInt, otherDue, lfDue, escroBal;
    bool minusEscrow, active;
    double perDiem, interest, total;
};

// Most 360/360 rows are on 12,000.00 at 12 % (a month 120.00, a day 4.00).
const PayoffCase kPayoffCases[] = {
    // name                       basis bal    rate  last          payoff        unpd  other lf   escrow minus active perDiem interest total
    {"b365_ten_days",               0, 10000, 7.3, "01/10/2026", "01/20/2026", 0,    0,    0,   0,    false, true,  2.00,   20.00,  10020.00},
    {"b365_same_day_is_base",       0, 10000, 7.3, "01/10/2026", "01/10/2026", 12.5, 3,    5,   0,    false, true,  2.00,    0.00,  10020.50},
    {"b365_before_last_accrual",    0, 10000, 7.3, "01/10/2026", "01/05/2026", 12.5, 0,    0,   0,    false, true,  2.00,  -10.00,  10002.50},
    {"b365_half_cent_rounds_up",    0,  1825, 0.9, "01/10/2026", "01/11/2026", 0,    0,    0,   0,    false, true,  0.05,    0.05,   1825.05},
    // Back to an earlier date: minus the forward quote as rounded (0.045 a
    // day gives 0.05 forward, so -0.05 back, never the -0.04 that rounding
    // -0.045 itself gives), as a back-dated accrual is.
    {"b365_back_half_cent",         0,  1825, 0.9, "01/11/2026", "01/10/2026", 0,    0,    0,   0,    false, true,  0.05,   -0.05,   1824.95},
    {"e360_back_half_cent",         1,  1620, 1,   "03/11/2026", "03/10/2026", 0,    0,    0,   0,    false, true,  0.05,   -0.05,   1619.95},
    // 03/10 to 04/11 forward: a month (1.35) and a day (0.045), 1.395 -> 1.40.
    {"m360_back_month_and_half_cent",2, 1350, 1.2, "04/11/2023", "03/10/2023", 0,    0,    0,   0,    false, true,  0.05,   -1.40,   1348.60},
    // 36,020.00 at 9 % over 360 is 9.005 a day: the per diem and every sum of
    // days come out exact, and their halves round up once (3 days 27.015,
    // a month and a day 279.155), back as minus the forward figure.
    {"e360_exact_half_cents",       1, 36020, 9,   "03/01/2026", "03/04/2026", 0,    0,    0,   0,    false, true,  9.01,   27.02,  36047.02},
    {"e360_exact_half_cents_back",  1, 36020, 9,   "03/04/2026", "03/01/2026", 0,    0,    0,   0,    false, true,  9.01,  -27.02,  35992.98},
    {"m360_exact_half_cents",       2, 36020, 9,   "01/15/2023", "02/16/2023", 0,    0,    0,   0,    false, true,  9.01,  279.16,  36299.16},
    {"e360_thirty_days",            1, 12000, 12,  "01/01/2026", "01/31/2026", 0,    0,    0,   0,    false, true,  4.00,  120.00,  12120.00},
    {"e360_before_last_accrual",    1, 12000, 12,  "03/20/2026", "03/10/2026", 0,    0,    0,   0,    false, true,  4.00,  -40.00,  11960.00},
    {"m360_one_month",              2, 12000, 12,  "01/15/2023", "02/15/2023", 0,    0,    0,   0,    false, true,  4.00,  120.00,  12120.00},
    {"m360_two_months_five_days",   2, 12000, 12,  "01/15/2023", "03/20/2023", 0,    0,    0,   0,    false, true,  4.00,  260.00,  12260.00},
    {"m360_31st_to_1st",            2, 12000, 12,  "01/31/2023", "02/01/2023", 0,    0,    0,   0,    false, true,  4.00,    4.00,  12004.00},
    {"m360_to_the_31st",            2, 12000, 12,  "03/15/2023", "03/31/2023", 0,    0,    0,   0,    false, true,  4.00,   60.00,  12060.00},
    {"m360_30th_to_31st_is_nothing",2, 12000, 12,  "03/30/2023", "03/31/2023", 0,    0,    0,   0,    false, true,  4.00,    0.00,  12000.00},
    {"m360_across_31st",            2, 12000, 12,  "03/15/2023", "04/10/2023", 0,    0,    0,   0,    false, true,  4.00,  100.00,  12100.00},
    {"m360_cut_back_day_carries",   2, 12000, 12,  "01/31/2023", "03/31/2023", 0,    0,    0,   0,    false, true,  4.00,  248.00,  12248.00},
    {"m360_february_end_plain",     2, 12000, 12,  "02/10/2023", "03/01/2023", 0,    0,    0,   0,    false, true,  4.00,   84.00,  12084.00},
    {"m360_february_end_leap",      2, 12000, 12,  "02/10/2024", "03/01/2024", 0,    0,    0,   0,    false, true,  4.00,   84.00,  12084.00},
    {"m360_from_february_end",      2, 12000, 12,  "02/28/2023", "03/01/2023", 0,    0,    0,   0,    false, true,  4.00,    4.00,  12004.00},
    {"m360_february_to_march_15",   2, 12000, 12,  "02/15/2023", "03/15/2023", 0,    0,    0,   0,    false, true,  4.00,  120.00,  12120.00},
    {"m360_before_last_accrual",    2, 12000, 12,  "03/20/2023", "03/10/2023", 0,    0,    0,   0,    false, true,  4.00,  -40.00,  11960.00},
    {"zero_rate_is_base",           0, 10000, 0,   "01/10/2026", "03/20/2026", 12.5, 0,    0,   0,    false, true,  0.00,    0.00,  10012.50},
    {"no_accrual_date_is_base",     2, 10000, 7.3, "",           "03/20/2026", 12.5, 0,    0,   0,    false, true,  0.00,    0.00,  10012.50},
    {"credit_balance_earns_nothing",0, -3650, 10,  "01/10/2026", "01/20/2026", 0,    0,    0,   0,    false, true, -1.00,    0.00,  -3650.00},
    {"inactive_is_base",            0, 10000, 7.3, "01/10/2026", "03/20/2026", 12.5, 3,    5,   0,    false, false, 2.00,    0.00,  10020.50},
    {"minus_escrow",                0, 10000, 7.3, "01/10/2026", "01/20/2026", 0,    0,    0,   250,  true,  true,  2.00,   20.00,   9770.00},
    {"minus_overdrawn_escrow",      0, 10000, 7.3, "01/10/2026", "01/20/2026", 0,    0,    0,  -40,   true,  true,  2.00,   20.00,  10060.00},
    {"escrow_kept_without_pref",    0, 10000, 7.3, "01/10/2026", "01/20/2026", 0,    0,    0,   250,  false, true,  2.00,   20.00,  10020.00},
};

class PayoffTest : public testing::TestWithParam<PayoffCase> {};

TEST_P(PayoffTest, Quote)
{
    const PayoffCase& c = GetParam();
    PayoffInputs in;
    in.currBal = c.bal;
    in.currRate = c.rate;
    in.unpdInt = c.unpdInt;
    in.otherDue = c.otherDue;
    in.lfDue = c.lfDue;
    in.escroBal = c.escroBal;
    in.lastUpdt = rt::ParseDate(QString::fromLatin1(c.lastUpdt));
    in.active = c.active;
    in.minusEscrow = c.minusEscrow;
    in.daysInYear = c.basis == 0 ? 365 : 360;
    in.basis360 = c.basis == 2;
    in.payoffDate = *rt::ParseDate(QString::fromLatin1(c.payoff));

    const PayoffQuote q = ComputePayoff(in);
    EXPECT_DOUBLE_EQ(q.perDiem, c.perDiem);
    EXPECT_DOUBLE_EQ(q.interest, c.interest);
    EXPECT_DOUBLE_EQ(q.total, c.total);
    // Only an inactive account moves the payoff date to its last accrual.
    EXPECT_EQ(q.shownDate.has_value(), !c.active);
    if (!c.active) {
        EXPECT_EQ(q.shownDate, in.lastUpdt);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PayoffTest, testing::ValuesIn(kPayoffCases),
                         [](const testing::TestParamInfo<PayoffCase>& info) { return std::string(info.param.name); });

TEST(PayoffCaptions, CurrencyTexts)
{
    EXPECT_EQ(PayoffCaption(10020.5), "$10,020.50");
    EXPECT_EQ(PerDiemCaption(2), QString::fromUtf8("\u2014[ Interest PerDiem = $2.00 ]\u2014"));
    EXPECT_EQ(PerDiemCaption(0), QString::fromUtf8("\u2014[ Interest PerDiem = $0.00 ]\u2014"));
}

} // namespace
