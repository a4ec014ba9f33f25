// The 30/360 count that the accrual and the payoff quote share, and an
// accrual back to an earlier date against the forward one on every basis.
#include "corvane/engine/Accrual.h"
#include "corvane/engine/Payoff.h"

#include <gtest/gtest.h>

namespace {

using engine::Count30360;

struct CountCase
{
    const char* name;
    QDate from;
    QDate to;
    bool lastDayApart;
    int64_t months;
    int64_t oddDays;
    bool anniversary;
};

const CountCase kCounts[] = {
    {"two whole months", QDate(2023, 1, 15), QDate(2023, 3, 15), false, 2, 0, true},
    // A payment on the anniversary: the last month is counted as 30 odd days
    // (February's end standing for the 30th), the last of them apart.
    {"payment on the anniversary", QDate(2023, 1, 15), QDate(2023, 3, 15), true, 1, 30, false},
    {"end of February is the 30th", QDate(2023, 2, 10), QDate(2023, 2, 28), false, 0, 20, false},
    {"end of a leap February", QDate(2024, 2, 10), QDate(2024, 2, 29), false, 0, 20, false},
    {"the 31st does not count", QDate(2023, 3, 10), QDate(2023, 3, 31), false, 0, 20, false},
    {"from the 31st itself", QDate(2023, 3, 31), QDate(2023, 4, 10), false, 0, 10, false},
    {"the cut-back day carries on", QDate(2023, 1, 31), QDate(2023, 3, 31), false, 2, 2, false},
    {"a month and odd days", QDate(2023, 4, 5), QDate(2023, 5, 20), false, 1, 15, false},
    {"backwards", QDate(2023, 3, 20), QDate(2023, 3, 10), false, 0, -10, false},
    // Back over a 31st: minus the forward 15 days, not the 16 calendar days.
    {"backwards over a 31st", QDate(2027, 1, 1), QDate(2026, 12, 16), false, 0, -15, false},
    {"backwards over months", QDate(2026, 12, 16), QDate(2026, 10, 11), false, -2, -5, false},
    {"backwards to an anniversary", QDate(2023, 3, 15), QDate(2023, 1, 15), false, -2, 0, true},
};

TEST(Count30360, MonthsAndOddDays)
{
    for (const CountCase& c : kCounts) {
        const engine::Count360 got = Count30360(c.from, c.to, c.lastDayApart);
        EXPECT_EQ(got.months, c.months) << c.name;
        EXPECT_EQ(got.oddDays, c.oddDays) << c.name;
        EXPECT_EQ(got.anniversary, c.anniversary) << c.name;
    }
}

// Accruals forward over a period (figures by hand), and the same period
// accrued backwards, which must come to minus the forward accrual.
struct BackCase
{
    const char* name;
    int basis;
    QDate earlier;
    QDate later;
    double principal;
    double rate;
    double forward; // the forward accrual's interest
    int32_t days;   // and its day count
};

const BackCase kBack[] = {
    // 340,000.00 at 7 %: 66.1111 a day, 1,983.33 a month.
    {"360: over December 31st", engine::Basis360_360, QDate(2026, 12, 16), QDate(2027, 1, 1), 340000, 7, 991.67, 15},
    {"360: two months and five days", engine::Basis360_360, QDate(2026, 10, 11), QDate(2026, 12, 16), 340000, 7,
     4297.22, 5},
    // 12,000.00 at 12 %: 4.00 a day, 120.00 a month.
    {"360: into a plain February's end", engine::Basis360_360, QDate(2023, 2, 15), QDate(2023, 3, 10), 12000, 12,
     100.00, 25},
    {"360: from January 31st over a leap February", engine::Basis360_360, QDate(2024, 1, 31), QDate(2024, 3, 1),
     12000, 12, 120.00, 30},
    {"360: an inner February not padded", engine::Basis360_360, QDate(2023, 1, 30), QDate(2023, 3, 1), 12000, 12,
     116.00, 29},
    {"360: on an anniversary", engine::Basis360_360, QDate(2023, 1, 15), QDate(2023, 3, 15), 12000, 12, 240.00, 2},
    // 9,000.00 at 9 % over 360: 2.25 a day; January 25th to March 5th of a leap year is 40 days.
    {"365/360: over a leap February", engine::Basis365_360, QDate(2024, 1, 25), QDate(2024, 3, 5), 9000, 9, 90.00,
     40},
    // 0.125 forward rounds to 0.13; back it must be -0.13, not -0.12.
    {"365/360: a half cent", engine::Basis365_360, QDate(2023, 5, 1), QDate(2023, 5, 2), 4500, 1, 0.13, 1},
    // 36,500.00 at 10 %: 10.00 a day; December 20th to March 1st of a leap year is 72 days.
    {"365/365: over the year end and February", engine::Basis365_365, QDate(2023, 12, 20), QDate(2024, 3, 1), 36500,
     10, 720.00, 72},
    {"365/365: over a plain February", engine::Basis365_365, QDate(2023, 1, 31), QDate(2023, 3, 1), 36500, 10,
     290.00, 29},
};

TEST(BackDatedAccrual, IsMinusTheForwardAccrual)
{
    for (const BackCase& c : kBack) {
        SCOPED_TRACE(c.name);
        const int divisor = engine::DaysInYearFor(c.basis);
        const engine::Accrual forward =
            engine::ComputeAccrual(c.earlier, c.later, c.principal, 0, c.rate, c.rate, c.basis, divisor);
        EXPECT_DOUBLE_EQ(forward.interest, c.forward);
        EXPECT_EQ(forward.days, c.days);
        const engine::Accrual back =
            engine::ComputeAccrual(c.later, c.earlier, c.principal, 0, c.rate, c.rate, c.basis, divisor);
        EXPECT_EQ(back.error, 0);
        EXPECT_DOUBLE_EQ(back.interest, -c.forward);
        EXPECT_EQ(back.days, -c.days);
        // The payoff's count over the same dates, back and forth, nets to nothing too.
        if (c.basis == engine::Basis360_360) {
            EXPECT_NEAR(engine::Interest30360(c.principal, c.rate, c.later, c.earlier) +
                            engine::Interest30360(c.principal, c.rate, c.earlier, c.later),
                        0.0, 1e-6);
        }
    }
}

} // namespace
