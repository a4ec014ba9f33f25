// The 30/360 count that the accrual and the payoff quote share.
#include "corvane/engine/Accrual.h"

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

} // namespace
