// Interest accrual on the three bases: worked figures, splits, back-dated and
// same-day periods, leap years, rounding halves and the failure paths.
#include "corvane/transactions/AccrueInterest.h"

#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace CrvnBas;
using testing_support::Exact;
using testing_support::ModalScript;

namespace {

struct Case {
    const char* name;
    int basis;
    const char* prev;
    const char* tran;
    double principal;
    double paid;
    double oldRate;
    double newRate;
    double interest;
    int32_t days;
};

// 360/360 figures are on 12,000.00 at 12 % (one month = 120.00, one day = 4.00)
// unless the row says otherwise.
const Case kCases[] = {
    // 360/360: whole months and odd days with the month-end rules.
    {"m360_two_months_five_days", 2, "01/15/2023", "03/20/2023", 12000, 0, 12, 12, 260.00, 5},
    {"m360_on_anniversary_counts_months", 2, "01/15/2023", "03/15/2023", 12000, 0, 12, 12, 240.00, 2},
    {"m360_31st_does_not_count", 2, "03/15/2023", "04/10/2023", 12000, 0, 12, 12, 100.00, 25},
    {"m360_february_counts_thirty", 2, "02/15/2023", "03/10/2023", 12000, 0, 12, 12, 100.00, 25},
    {"m360_leap_february_counts_thirty", 2, "02/15/2024", "03/10/2024", 12000, 0, 12, 12, 100.00, 25},
    {"m360_inner_february_not_padded", 2, "01/30/2023", "03/01/2023", 12000, 0, 12, 12, 116.00, 29},
    {"m360_one_month_from_15th", 2, "01/15/2023", "02/15/2023", 12000, 0, 12, 12, 120.00, 1},
    // The cut-back day carries on: 1/31 -> 2/28 -> 3/28, then three odd days less the 31st.
    {"m360_carried_cut_back_day", 2, "01/31/2023", "03/31/2023", 12000, 0, 12, 12, 248.00, 2},
    {"m360_back_dated", 2, "03/20/2023", "03/10/2023", 12000, 0, 12, 12, -40.00, -10},
    // Back over a 31st: minus the forward 15 days (the 31st does not count),
    // 340,000.00 x 7 % / 360 x 15 = 991.67, not 16 days.
    {"m360_back_over_the_31st", 2, "01/01/2027", "12/16/2026", 340000, 0, 7, 7, -991.67, -15},
    // Back over whole months: minus two months and five days.
    {"m360_back_over_months", 2, "03/20/2023", "01/15/2023", 12000, 0, 12, 12, -260.00, -5},
    {"m360_same_day", 2, "03/10/2023", "03/10/2023", 12000, 0, 12, 12, 0.00, 0},
    // Split day: old rate on the old principal, last day at the new terms.
    {"m360_rate_change", 2, "03/01/2023", "03/11/2023", 12000, 0, 12, 6, 38.00, 10},
    {"m360_paid_on_anniversary", 2, "01/15/2023", "03/15/2023", 12000, 1000, 12, 12, 239.67, 30},
    // Paid the day after an anniversary: the split day accrues on what is left.
    {"m360_paid_day_after_anniversary", 2, "01/15/2023", "03/16/2023", 12000, 1000, 12, 12, 243.67, 1},
    {"m360_paid_after_odd_days", 2, "01/15/2023", "03/20/2023", 12000, 1000, 12, 12, 259.67, 5},

    // 365/360: actual days over 360.
    {"e360_thirty_days", 1, "01/01/2023", "01/31/2023", 10000, 0, 9, 9, 75.00, 30},
    {"e360_across_31st", 1, "03/15/2023", "04/10/2023", 12000, 0, 12, 12, 104.00, 26},
    {"e360_half_cent_up", 1, "05/01/2023", "05/02/2023", 4500, 0, 1, 1, 0.13, 1},
    {"e360_negative_half_cent_up", 1, "05/01/2023", "05/01/2023", 4500, 4500, 1, 1, -0.12, 0},
    // A day back is minus the day forward (0.125 forward is 0.13).
    {"e360_back_a_half_cent_day", 1, "05/02/2023", "05/01/2023", 4500, 0, 1, 1, -0.13, -1},

    // 365/365: actual days over 365.
    {"e365_rate_change_splits_last_day", 0, "03/01/2023", "03/11/2023", 10000, 0, 8, 10, 22.47, 10},
    {"e365_principal_paid", 0, "03/01/2023", "03/11/2023", 10000, 5000, 8, 8, 20.82, 10},
    {"e365_same_day_no_payment", 0, "03/01/2023", "03/01/2023", 10000, 0, 8, 8, 0.00, 0},
    {"e365_same_day_payment_is_negative", 0, "03/01/2023", "03/01/2023", 10000, 1000, 8, 8, -0.22, 0},
    // A rate changed on the day of the last accrual prices that day again at
    // the new rate: -10,000 x 8 % / 365 + 10,000 x 10 % / 365 = 0.55, and
    // on 360/360 -12,000 x 12 % / 360 + 12,000 x 12.5 % / 360 = 0.17; so the
    // day ends at the rate in force after it, whether or not an accrual was
    // posted on it first.
    {"e365_same_day_rate_change_reprices_the_day", 0, "03/01/2023", "03/01/2023", 10000, 0, 8, 10, 0.55, 0},
    {"m360_same_day_rate_change_reprices_the_day", 2, "03/10/2023", "03/10/2023", 12000, 0, 12, 12.5, 0.17, 0},
    // A principal payment dated the last accrual date whose figure is exactly
    // minus half a cent: -paid x rate / 100 / F, rounded half up to -0.02,
    // never pushed to -0.03 by the residue of the two large products the
    // formula subtracts (79,900.00 and 79,750.00 at 6 %: -150 x 6 / 100 / 360
    // = -0.025; 100.00 at 9 % over 360 = -0.025 on 20,000.00 and 36,000.00).
    {"e360_same_day_payment_exact_half_cent", 1, "12/10/2026", "12/10/2026", 79900, 150, 6, 6, -0.02, 0},
    {"e360_same_day_100_at_9_on_20000", 1, "12/10/2026", "12/10/2026", 20000, 100, 9, 9, -0.02, 0},
    {"m360_same_day_100_at_9_on_36000", 2, "12/10/2026", "12/10/2026", 36000, 100, 9, 9, -0.02, 0},
    {"e365_back_dated", 0, "03/11/2023", "03/01/2023", 10000, 0, 8, 8, -21.92, -10},
    {"e365_leap_february", 0, "02/01/2024", "03/01/2024", 36500, 0, 10, 10, 290.00, 29},
    {"e365_plain_february", 0, "02/01/2023", "03/01/2023", 36500, 0, 10, 10, 280.00, 28},
    {"e365_full_leap_year", 0, "01/01/2024", "01/01/2025", 10000, 0, 5, 5, 501.37, 366},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AccrualTable : public ::testing::TestWithParam<Case> {};

TEST_P(AccrualTable, InterestAndDays)
{
    const Case& c = GetParam();
    int32_t days = 0;
    int16_t err = 0;
    const double got =
        AccrueInterest(QString::fromLatin1(c.prev), QString::fromLatin1(c.tran), c.principal, c.paid,
                       c.oldRate, c.newRate, c.basis, engine::DaysInYearFor(c.basis), true, days, err);
    EXPECT_DOUBLE_EQ(got, c.interest);
    EXPECT_EQ(days, c.days);
    EXPECT_EQ(err, 0);
}

INSTANTIATE_TEST_SUITE_P(Bases, AccrualTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Accrual, ZeroRatesLeaveOutputsAlone)
{
    for (int basis : {0, 1, 2}) {
        int32_t days = 77;
        int16_t err = 5;
        // Even unreadable dates are not looked at.
        EXPECT_EQ(AccrueInterest(QStringLiteral("bad"), QStringLiteral("01/31/2023"), 1000, 0, 0, 0, basis, 365, true,
                                 days, err),
                  0.0);
        EXPECT_EQ(days, 77);
        EXPECT_EQ(err, 5);
    }
}

TEST(Accrual, SuccessKeepsCallersErrorNumber)
{
    int32_t days = 0;
    int16_t err = 42;
    AccrueInterest(QDate(2023, 1, 1), QDate(2023, 1, 31), 10000, 0, 9, 9, engine::Basis365_360, 360, false,
                   days, err);
    EXPECT_EQ(days, 30);
    EXPECT_EQ(err, 42);
}

TEST(Accrual, DateTextWithTimeReadsAsItsDay)
{
    int32_t days = 0;
    int16_t err = 0;
    EXPECT_DOUBLE_EQ(AccrueInterest(QStringLiteral("01/01/2023 18:30:00"), QStringLiteral("01/31/2023"),
                                    10000, 0, 9, 9, engine::Basis365_360, 360, false, days, err),
                     75.00);
    EXPECT_EQ(days, 30);
}

// The exact-day formula worked by hand in whole numbers: principal and
// payment in cents, rates in ten-thousandths of a percent. The interest in
// cents is [P x old x (days - 1) + (P - paid) x new] / (10^6 x F), rounded
// half up: floor(x + 1/2).
int64_t ModelCents(int64_t principal, int64_t paid, int64_t oldRate, int64_t newRate, int64_t days, int64_t f)
{
    const __int128 num = __int128(principal) * oldRate * (days - 1) + __int128(principal - paid) * newRate;
    const __int128 den = __int128(2000000) * f;
    const __int128 twice = 2 * num + den / 2;
    __int128 q = twice / den;
    if (twice % den != 0 && twice < 0)
        --q;
    return int64_t(q);
}

double Accrued(int basis, const QDate& prev, const QDate& tran, int64_t principal, int64_t paid, int64_t oldRate,
               int64_t newRate)
{
    const engine::Accrual a = engine::ComputeAccrual(prev, tran, double(principal) / 100, double(paid) / 100,
                                                     double(oldRate) / 10000, double(newRate) / 10000, basis,
                                                     engine::DaysInYearFor(basis));
    EXPECT_EQ(a.error, 0);
    return a.interest;
}

// Same-day principal payments on large balances whose figure is exactly
// minus k and a half cents: paid x rate = (2k + 1) x 10^6 x F / 2 (in cents
// and ten-thousandths), so the payment is an odd number of `unit` cents. Each
// rounds half up to -k cents, on every basis that counts the day.
TEST(Accrual, SameDayHalfCentsRoundUpWhateverTheBalance)
{
    struct Rate {
        int basis;
        int64_t rate; // ten-thousandths of a percent
        int64_t unit; // cents of payment a whole half cent of interest takes
    };
    const Rate rates[] = {
        {engine::Basis365_360, 90000, 2000}, {engine::Basis365_360, 60000, 3000}, {engine::Basis365_360, 72000, 2500},
        {engine::Basis365_360, 62500, 2880}, {engine::Basis360_360, 90000, 2000}, {engine::Basis360_360, 75000, 2400},
        {engine::Basis365_365, 25000, 7300}, {engine::Basis365_365, 73000, 2500}, {engine::Basis365_365, 62500, 2920},
    };
    std::mt19937_64 random(20261210);
    const QDate day(2026, 12, 10);
    for (const Rate& r : rates) {
        for (int i = 0; i < 2000; ++i) {
            const int64_t k = int64_t(random() % 200);
            const int64_t paid = (2 * k + 1) * r.unit;
            const int64_t principal = paid + int64_t(random() % 100000000000LL); // up to a billion
            SCOPED_TRACE(testing::Message() << "basis " << r.basis << " rate " << r.rate << " principal "
                                            << principal << " paid " << paid);
            ASSERT_EQ(Accrued(r.basis, day, day, principal, paid, r.rate, r.rate), -double(k) / 100);
        }
    }
}

// Periods of up to 400 days on the exact-day bases, with payments, rate
// changes and amounts of every size, against the whole-number model.
TEST(Accrual, ExactDaysAgreeWithTheWholeNumberModel)
{
    std::mt19937_64 random(740105);
    const QDate prev(2026, 3, 1);
    for (int i = 0; i < 20000; ++i) {
        const int basis = int(random() % 2);
        const int64_t days = int64_t(random() % 401);
        const int64_t principal = int64_t(random() % 100000000000LL);
        const int64_t paid = random() % 3 == 0 ? 0 : int64_t(random() % uint64_t(principal + 1));
        const int64_t oldRate = int64_t(random() % 250000) + 1;
        const int64_t newRate = random() % 4 == 0 ? int64_t(random() % 250000) + 1 : oldRate;
        SCOPED_TRACE(testing::Message() << "basis " << basis << " days " << days << " principal " << principal
                                        << " paid " << paid << " rates " << oldRate << " " << newRate);
        const int64_t want = ModelCents(principal, paid, oldRate, newRate, days, engine::DaysInYearFor(basis));
        ASSERT_EQ(Accrued(basis, prev, prev.addDays(days), principal, paid, oldRate, newRate), double(want) / 100);
    }
}

struct Failure {
    const char* name;
    const char* prev;
    double principal;
    int basis;
    int divisor;
    int16_t error;
    const char* text;
};

const Failure kFailures[] = {
    {"unreadable_date", "xx/xx/xxxx", 1000, 0, 365, 13, "[13 - Type mismatch]"},
    {"zero_divisor", "01/01/2023", 1000, 1, 0, 11, "[11 - Division by zero]"},
    {"overflow", "01/01/2023", std::numeric_limits<double>::max(), 2, 360, 6, "[6 - Overflow]"},
    // Finite, but past what the books hold in whole cents.
    {"past_what_cents_hold", "01/01/2023", 1e16, 0, 365, 6, "[6 - Overflow]"},
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class AccrualFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(AccrualFailure, ReportsAndAccruesNothing)
{
    const Failure& f = GetParam();
    {
        ModalScript script;
        script.MsgBox("Error encountered",
                      Exact(QString::fromLatin1(f.text) + "\n\nNo interest accrued ... please investigate error."),
                      forms::vbOK);
        int32_t days = 9;
        int16_t err = 0;
        EXPECT_EQ(AccrueInterest(QString::fromLatin1(f.prev), QStringLiteral("12/31/2024"), f.principal, 0, 10, 10,
                                 f.basis, f.divisor, true, days, err),
                  0.0);
        EXPECT_EQ(days, 0);
        EXPECT_EQ(err, f.error);
        ASSERT_FALSE(script.asked().empty());
        EXPECT_EQ(script.asked().front().style & forms::vbCritical, forms::vbCritical);
    }
    // Without messages the same failure is silent.
    ModalScript silent;
    int32_t days = 9;
    int16_t err = 0;
    AccrueInterest(QString::fromLatin1(f.prev), QStringLiteral("12/31/2024"), f.principal, 0, 10, 10, f.basis,
                   f.divisor, false, days, err);
    EXPECT_EQ(err, f.error);
    EXPECT_EQ(days, 0);
}

INSTANTIATE_TEST_SUITE_P(Errors, AccrualFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
