// The due-date rules: each case is a billing setup, the day it is computed
// on, and the Next Payment Due it must give.
#include "corvane/engine/DueDates.h"

#include <gtest/gtest.h>

namespace {

using engine::DueDateInput;
using engine::DueKind;

// Each code is the number of periods in a year. NextDueAfter takes a list index instead, so these
// constants do not fit its table.
constexpr int kAnnual = 1, kSemiAnnual = 2, kMonthly = 12, kQuarterly = 4, kSemiMonthly = 24, kWeekly = 52,
              kBiWeekly = 26;

struct DueCase
{
    const char* name;
    int freq;
    // Its meaning depends on the frequency: the day of the month for monthly and longer periods,
    // the first day of the pair for semi-monthly (5 is the 5th and 20th), and a weekday for the
    // weekly kinds, with Monday as 2 and Friday as 6.
    int due;
    bool dayMode;
    // Outside day mode the estimate starts from this date, except that the weekly kinds start from
    // today when the opening is already past.
    QDate opened;
    QDate nextDue; // day mode: the date being re-aligned
    QDate today;
    bool populating;
    // Null for no maturity. Otherwise a later due date is cut back to it: 04/01/2026 becomes
    // 03/20/2026.
    QDate maturity;
    QDate expected;
};

const QDate kEarly(2020, 1, 1); // a "today" before every date below

// In day mode the date is moved to its due day and not a period on: 04/10/2026 with due day 31
// becomes 04/30. For a Monday due day, Wednesday 03/18 goes back to 03/16, but Thursday 03/19 goes
// on to 03/23, although the Monday before is one day nearer.
const DueCase kCases[] = {
    // Monthly month ends: April has no 31st, May has.
    {"Due31InAprilGivesApril30", kMonthly, 31, true, QDate(2025, 12, 10), QDate(2026, 4, 10), kEarly, false, {},
     QDate(2026, 4, 30)},
    {"Due31FromApril30GivesMay31", kMonthly, 31, false, QDate(2026, 4, 30), {}, kEarly, false, {}, QDate(2026, 5, 31)},
    {"Due30FromJanuaryLeapYear", kMonthly, 30, false, QDate(2024, 1, 15), {}, kEarly, false, {}, QDate(2024, 2, 29)},
    {"Due31FromJanuaryCommonYear", kMonthly, 31, false, QDate(2026, 1, 15), {}, kEarly, false, {},
     QDate(2026, 2, 28)},
    {"QuarterlyTakesNoFebruaryRule", kQuarterly, 31, false, QDate(2025, 11, 30), {}, kEarly, false, {},
     QDate(2026, 2, 28)},
    {"MonthlyPastDateMovesPastTodayOnTheDueDay", kMonthly, 5, false, QDate(2020, 1, 5), {}, QDate(2026, 3, 16),
     false, {}, QDate(2026, 4, 5)},
    {"MonthlyPastDateDueDay15NotTheSixteenth", kMonthly, 15, false, QDate(2025, 1, 15), {}, QDate(2026, 3, 16),
     false, {}, QDate(2026, 4, 15)},
    {"MonthlyEstimateTakesTheDueDay", kMonthly, 15, false, QDate(2026, 3, 10), {}, kEarly, false, {},
     QDate(2026, 4, 15)},
    {"MonthlyPastDay31InAprilIsItsLastDay", kMonthly, 31, false, QDate(2025, 1, 31), {}, QDate(2026, 3, 31), false,
     {}, QDate(2026, 4, 30)},
    {"AnnualDay29FromCommonFebruary", kAnnual, 29, false, QDate(2025, 2, 28), {}, kEarly, false, {},
     QDate(2026, 2, 28)},
    {"AnnualDay29IntoLeapFebruary", kAnnual, 29, false, QDate(2023, 2, 28), {}, kEarly, false, {},
     QDate(2024, 2, 29)},
    // Re-aligned from a February date, a due day 29-31 clamps to February's
    // end: it never rolls into March.
    {"QuarterlyDay30RealignedInCommonFebruary", kQuarterly, 30, true, QDate(2025, 11, 30), QDate(2026, 2, 10), kEarly,
     false, {}, QDate(2026, 2, 28)},
    {"SemiAnnualDay31RealignedInLeapFebruary", kSemiAnnual, 31, true, QDate(2023, 8, 31), QDate(2024, 2, 3), kEarly,
     false, {}, QDate(2024, 2, 29)},
    {"AnnualDay29RealignedInCommonFebruary", kAnnual, 29, true, QDate(2025, 2, 1), QDate(2026, 2, 3), kEarly, false,
     {}, QDate(2026, 2, 28)},
    {"MonthlyPastDateWhileFillingTakesDueDay", kMonthly, 5, false, QDate(2020, 1, 5), {}, QDate(2026, 3, 16), true,
     {}, QDate(2026, 4, 5)},
    {"DayModeKeepsPastDate", kMonthly, 5, true, QDate(2020, 1, 5), QDate(2021, 6, 9), QDate(2026, 3, 16), false, {},
     QDate(2021, 6, 5)},
    {"MaturityCutsTheDate", kMonthly, 1, false, QDate(2026, 3, 1), {}, kEarly, false, QDate(2026, 3, 20),
     QDate(2026, 3, 20)},
    // Semi-monthly pairs.
    {"FifthAndTwentiethFromMarch25", kSemiMonthly, 5, false, QDate(2026, 3, 25), {}, kEarly, false, {},
     QDate(2026, 4, 20)},
    {"ThirtiethInFebruaryIsMonthEnd", kSemiMonthly, 15, false, QDate(2026, 2, 5), {}, kEarly, false, {},
     QDate(2026, 2, 28)},
    {"ThirtiethInFebruaryLeapYear", kSemiMonthly, 15, false, QDate(2024, 2, 5), {}, kEarly, false, {},
     QDate(2024, 2, 29)},
    {"LateFebruaryBaseFifteenthAndThirtieth", kSemiMonthly, 15, false, QDate(2026, 2, 20), {}, kEarly, false, {},
     QDate(2026, 2, 28)},
    {"LateFebruaryBaseOtherPairSnapsOnly", kSemiMonthly, 1, false, QDate(2026, 2, 20), {}, kEarly, false, {},
     QDate(2026, 3, 15)},
    {"NeverBeforeTheOpeningDate", kSemiMonthly, 1, false, QDate(2026, 7, 16), {}, kEarly, false, {},
     QDate(2026, 8, 1)},
    {"PastDateEndsOnFirstPairDayAfterToday", kSemiMonthly, 1, false, QDate(2020, 1, 1), {}, QDate(2026, 3, 16),
     false, {}, QDate(2026, 4, 1)},
    // Weekly kinds: a Monday due day.
    {"WeeklyDayModeFromWednesday", kWeekly, 2, true, QDate(2020, 1, 1), QDate(2026, 3, 18), kEarly, false, {},
     QDate(2026, 3, 16)},
    {"WeeklyDayModeFromSaturday", kWeekly, 2, true, QDate(2020, 1, 1), QDate(2026, 3, 21), kEarly, false, {},
     QDate(2026, 3, 23)},
    {"WeeklyDayModeFromThursday", kWeekly, 2, true, QDate(2020, 1, 1), QDate(2026, 3, 19), kEarly, false, {},
     QDate(2026, 3, 23)},
    // Not in day mode the first due weekday after today, or after an opening
    // date still ahead; never counted from an opening long past.
    {"WeeklyFromAFutureOpeningStartsAfterIt", kWeekly, 2, false, QDate(2026, 3, 19), {}, kEarly, false, {},
     QDate(2026, 3, 23)},
    {"BiWeeklyForAnOldAccountStartsAfterToday", kBiWeekly, 6, false, QDate(2024, 1, 15), {}, QDate(2026, 3, 16),
     false, {}, QDate(2026, 3, 20)},
    {"WeeklyOldAccountOnItsOwnWeekday", kWeekly, 2, false, QDate(2024, 1, 15), {}, QDate(2026, 3, 16), false, {},
     QDate(2026, 3, 23)},
    {"BiWeeklyDayModeStartsFromNextDueNotOpening", kBiWeekly, 6, true, QDate(2010, 1, 4), QDate(2026, 3, 18),
     QDate(2026, 3, 16), false, {}, QDate(2026, 3, 20)},
    {"WeeklyPastDateStartsAtTheFirstDueWeekdayAfterToday", kWeekly, 2, false, QDate(2020, 1, 1), {},
     QDate(2026, 3, 18), false, {}, QDate(2026, 3, 23)},
};

// An empty fixture, needed only to tie the case type to TEST_P.
class DueDates : public ::testing::TestWithParam<DueCase>
{
};

TEST_P(DueDates, GivesTheNextPaymentDue)
{
    const DueCase& c = GetParam();
    DueDateInput in;
    in.freqCode = c.freq;
    in.dueCode = c.due;
    in.dayMode = c.dayMode;
    in.opened = c.opened;
    in.nextDue = c.nextDue;
    in.today = c.today;
    in.populating = c.populating;
    in.maturity = c.maturity;
    // An optional result, so it is asserted to hold a value before it is dereferenced.
    const auto s = engine::EstimateDueDate(in);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->candidate, c.expected);
}

// The names in kCases become part of the test names, so they must be unique and made of letters,
// digits and underscores. The other tables run in loops and can use phrases.
INSTANTIATE_TEST_SUITE_P(Cases, DueDates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The state returned by one call is handed to the next. February gives the 28th, but the step
// after it gives 03/30, because the day comes from dueCode and not from the shortened date.
TEST(DueDateAdvance, EachStepIsOnePeriodAndKeepsTheDueDayAfterFebruary)
{
    DueDateInput in;
    in.freqCode = kMonthly;
    in.dueCode = 30;
    in.opened = QDate(2026, 1, 10);
    in.today = kEarly;
    auto s = engine::EstimateDueDate(in);
    ASSERT_TRUE(s);
    // Asserted because the advances below start from this date; if it were wrong, their results
    // would say nothing.
    ASSERT_EQ(s->candidate, QDate(2026, 2, 28));
    s = engine::AdvanceDueDate(*s, in);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->candidate, QDate(2026, 3, 30));
    s = engine::AdvanceDueDate(*s, in);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->candidate, QDate(2026, 4, 30));
    // A maturity date holds every advance.
    in.maturity = QDate(2026, 5, 10);
    // A month on from 04/30 would be 05/30, past the maturity of 05/10, so the date stops there
    // and cutToMaturity records it.
    s = engine::AdvanceDueDate(*s, in);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->candidate, QDate(2026, 5, 10));
    EXPECT_TRUE(s->cutToMaturity);
}

// Each Yes to "Inconsistent dates..." moves one period to the next scheduled
// date: frequency code, due code, from, to.
struct AdvanceCase
{
    const char* name;
    int freq;
    int due;
    QDate from;
    QDate to;
};
// From 01/03 with the pair 5th and 20th, the next pair day is only two days off, so the step goes
// to 01/20. Quarterly from 03/02 with due day 30 gets to June and then to its due day, 06/30, not
// 06/02.
const AdvanceCase kAdvances[] = {
    {"SemiMonthlyFirstAndFifteenthFromFebruary15", kSemiMonthly, 1, QDate(2026, 2, 15), QDate(2026, 3, 1)},
    {"SemiMonthlyFifteenthAndThirtiethFromFebruaryEnd", kSemiMonthly, 15, QDate(2026, 2, 28), QDate(2026, 3, 15)},
    {"SemiMonthlyFifteenthAndThirtiethToLeapFebruaryEnd", kSemiMonthly, 15, QDate(2024, 2, 15), QDate(2024, 2, 29)},
    {"SemiMonthlyTenthAndTwentyFifthIntoNextMonth", kSemiMonthly, 10, QDate(2026, 1, 25), QDate(2026, 2, 10)},
    // Off the pair: a whole period on, never a second bill two days later.
    {"SemiMonthlyOffThePairGoesAPeriodOn", kSemiMonthly, 5, QDate(2026, 1, 3), QDate(2026, 1, 20)},
    {"QuarterlyOffItsDayComesBackToIt", kQuarterly, 30, QDate(2026, 3, 2), QDate(2026, 6, 30)},
    {"MonthlyDay31FromLeapFebruary", kMonthly, 31, QDate(2024, 2, 29), QDate(2024, 3, 31)},
    {"SemiAnnualDay31IntoFebruary", kSemiAnnual, 31, QDate(2025, 8, 31), QDate(2026, 2, 28)},
    {"WeeklyAcrossTheMonthEnd", kWeekly, 5, QDate(2026, 1, 29), QDate(2026, 2, 5)},
    {"BiWeeklyAcrossLeapFebruary", kBiWeekly, 5, QDate(2024, 2, 22), QDate(2024, 3, 7)},
};

TEST(DueDateAdvance, EachYesMovesOnePeriodToTheNextScheduledDate)
{
    for (const AdvanceCase& c : kAdvances) {
        SCOPED_TRACE(c.name);
        DueDateInput in;
        in.freqCode = c.freq;
        in.dueCode = c.due;
        in.today = kEarly;
        // Only the candidate is set, and opened stays null in the input: an advance works from the
        // date in the state, not from the opening date.
        engine::DueDateState from;
        from.candidate = c.from;
        const auto s = engine::AdvanceDueDate(from, in);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->candidate, c.to);
    }
}

TEST(DueDayLists, ItemsAndMatchingDays)
{
    const auto monthly = engine::DueDayItems(DueKind::Monthly);
    // The sizes are asserted before the lists are indexed. Index and day differ by one, so item 30
    // is the 31st.
    ASSERT_EQ(monthly.size(), 31u);
    EXPECT_EQ(monthly[0].text, "1st");
    EXPECT_EQ(monthly[1].text, "2nd");
    // 11 and 13 take "th" although they end in 1 and 3, while 22 and 31 follow their last digit.
    EXPECT_EQ(monthly[10].text, "11th");
    EXPECT_EQ(monthly[12].text, "13th");
    EXPECT_EQ(monthly[21].text, "22nd");
    EXPECT_EQ(monthly[30].text, "31st");
    const auto semi = engine::DueDayItems(DueKind::SemiMonthly);
    ASSERT_EQ(semi.size(), 4u);
    EXPECT_EQ(semi[3].text, "15th & 30th");
    EXPECT_EQ(semi[3].code, 15);
    const auto weekly = engine::DueDayItems(DueKind::Weekly);
    // Six days, Monday first; Sunday has no item of its own.
    ASSERT_EQ(weekly.size(), 6u);
    EXPECT_EQ(weekly[0].text, "Monday");
    EXPECT_EQ(weekly[0].code, 2);

    // Either day of a pair finds its item: 20 gives index 1, the 5th and 20th. Day 31 falls to the
    // last pair, the 15th and 30th.
    EXPECT_EQ(engine::MatchingDueIndex(DueKind::SemiMonthly, 31, {}), 3);
    EXPECT_EQ(engine::MatchingDueIndex(DueKind::SemiMonthly, 20, {}), 1);
    EXPECT_EQ(engine::MatchingDueIndex(DueKind::SemiMonthly, 1, {}), 0);
    EXPECT_EQ(engine::MatchingDueIndex(DueKind::Monthly, 31, {}), 30);
    // With a due code of 0 the weekday is taken from the date. Sunday is not in the list and gives
    // index 0, Monday.
    EXPECT_EQ(engine::MatchingDueIndex(DueKind::Weekly, 0, QDate(2026, 3, 15)), 0); // a Sunday
    EXPECT_EQ(engine::MatchingDueIndex(DueKind::Weekly, 0, QDate(2026, 3, 19)), 3); // a Thursday

    // The 15th belongs to two pairs, and the flag decides between them: true gives the 15th and
    // 30th, false the 1st and 15th. The 20th is in one pair only, so its code is 5.
    EXPECT_EQ(engine::DueCodeOfDate(DueKind::SemiMonthly, QDate(2026, 3, 15), true), 15);
    EXPECT_EQ(engine::DueCodeOfDate(DueKind::SemiMonthly, QDate(2026, 3, 15), false), 1);
    EXPECT_EQ(engine::DueCodeOfDate(DueKind::SemiMonthly, QDate(2026, 3, 20), false), 5);
}

// Next due dates: frequency list index, due-day code, from, to.
struct NextDueCase
{
    const char* name;
    // An index into the frequency list: 0 annual, 1 bi-weekly, 2 monthly, 3 quarterly, 4
    // semi-annual, 5 semi-monthly, 6 weekly. It is not the number of periods in a year used in the
    // tables above.
    int freq;
    int due;
    QDate from;
    QDate to;
};
// Off the due day the two steps show in the result: from 07/24/2019 a month on is 08/24, and the
// first 1st from there is 09/01. From 11/20/2024 a quarter on is 02/20/2025, and due day 31 then
// means February's last day, the 28th.
const NextDueCase kNextDue[] = {
    {"day 31 from January", 2, 31, QDate(2007, 1, 31), QDate(2007, 2, 28)},
    {"day 31 from February", 2, 31, QDate(2007, 2, 28), QDate(2007, 3, 31)},
    {"day 31 from March", 2, 31, QDate(2007, 3, 31), QDate(2007, 4, 30)},
    {"day 31 from April", 2, 31, QDate(2007, 4, 30), QDate(2007, 5, 31)},
    {"day 30 from February", 2, 30, QDate(2007, 2, 28), QDate(2007, 3, 30)},
    {"day 15", 2, 15, QDate(2007, 6, 15), QDate(2007, 7, 15)},
    {"quarterly day 30 from November", 3, 30, QDate(2006, 11, 30), QDate(2007, 2, 28)},
    {"quarterly day 30 from February", 3, 30, QDate(2007, 2, 28), QDate(2007, 5, 30)},
    {"annual day 31 into a leap February", 0, 31, QDate(2007, 2, 28), QDate(2008, 2, 29)},
    {"semi-annual", 4, 10, QDate(2007, 3, 10), QDate(2007, 9, 10)},
    {"semi-monthly 15th & 30th in February", 5, 15, QDate(2008, 2, 15), QDate(2008, 2, 29)},
    {"semi-monthly 15th & 30th after February", 5, 15, QDate(2008, 2, 29), QDate(2008, 3, 15)},
    {"semi-monthly 15th & 30th in March", 5, 15, QDate(2008, 3, 15), QDate(2008, 3, 30)},
    {"semi-monthly 1st & 15th", 5, 1, QDate(2008, 1, 15), QDate(2008, 2, 1)},
    {"bi-weekly", 1, 3, QDate(2008, 1, 15), QDate(2008, 1, 29)},
    {"weekly", 6, 3, QDate(2008, 1, 15), QDate(2008, 1, 22)},
    {"quarterly day 30 off its day comes back to it", 3, 30, QDate(2007, 3, 2), QDate(2007, 6, 30)},
    {"annual day 29 from a leap February", 0, 29, QDate(2008, 2, 29), QDate(2009, 2, 28)},
    {"semi-annual day 31 into February", 4, 31, QDate(2006, 8, 31), QDate(2007, 2, 28)},
    {"semi-monthly 1st & 15th from February 15", 5, 1, QDate(2007, 2, 15), QDate(2007, 3, 1)},
    {"semi-monthly 15th & 30th from a common February end", 5, 15, QDate(2007, 2, 28), QDate(2007, 3, 15)},
    // Off the due day (a Next Due typed or converted so): one period on, then
    // forward to the first due day (pair day) on or after it.
    {"monthly day 1 from the 24th", 2, 1, QDate(2019, 7, 24), QDate(2019, 9, 1)},
    {"monthly day 31 from the 23rd of January", 2, 31, QDate(2025, 1, 23), QDate(2025, 2, 28)},
    {"monthly day 15 from the 10th", 2, 15, QDate(2025, 3, 10), QDate(2025, 4, 15)},
    {"quarterly day 1 from the 24th", 3, 1, QDate(2019, 7, 24), QDate(2019, 11, 1)},
    {"quarterly day 31 from November 20th into February", 3, 31, QDate(2024, 11, 20), QDate(2025, 2, 28)},
    {"semi-monthly 10th & 25th from the 20th", 5, 10, QDate(2024, 12, 20), QDate(2025, 1, 10)},
    {"semi-monthly 10th & 25th from the 5th", 5, 10, QDate(2025, 3, 5), QDate(2025, 3, 25)},
    {"semi-monthly 15th & 30th from February 10th", 5, 15, QDate(2025, 2, 10), QDate(2025, 2, 28)},
    {"semi-monthly 1st & 15th from the 31st", 5, 1, QDate(2025, 1, 31), QDate(2025, 2, 1)},
};

TEST(NextDueAfter, AdvancesOnePeriodKeepingTheDueDay)
{
    // The case name is added to the message because a failure inside the loop would not otherwise
    // say which row it came from. EXPECT lets the remaining rows run.
    for (const NextDueCase& c : kNextDue)
        EXPECT_EQ(engine::NextDueAfter(c.freq, c.due, c.from), c.to) << c.name;
}

} // namespace
