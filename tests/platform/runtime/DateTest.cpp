/*
 * Checks how the runtime reads, converts, adds and compares dates, mostly by running tables of
 * inputs and expected results through it. The tests share a fixture that fixes the runtime's
 * clock, because text without a year takes the year from that clock. Three failures are kept
 * apart: text that is no date gives an empty result, a serial number out of range throws
 * std::overflow_error, and date arithmetic that leaves the years 100 to 9999 throws
 * std::out_of_range.
 */
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Serial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

using rt::Interval;

// GoogleTest builds a new fixture object for each test, so a test that changes the clock doesn't
// hand its change on to the next one.
class RuntimeDates : public ::testing::Test
{
protected:
    // A bare date fixes the time at noon, as ClockSeam checks. Parse needs this year: "1/5" gives
    // January 5, 2026 only while the clock stands in 2026.
    rt::ClockOverride clock{QDate(2026, 6, 15)};
};

TEST_F(RuntimeDates, ClockSeam)
{
    EXPECT_EQ(rt::Today(), QDate(2026, 6, 15));
    EXPECT_EQ(rt::Now(), QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
    {
        // Overrides nest: this one hides the fixture's until the block ends.
        rt::ClockOverride inner(QDateTime(QDate(2030, 1, 2), QTime(8, 30)));
        EXPECT_EQ(rt::Now().time(), QTime(8, 30));
    }
    // The inner guard hands back the clock it found.
    EXPECT_EQ(rt::Today(), QDate(2026, 6, 15));
    // Takes effect although the fixture's override is still alive, so from here to the SetClock
    // below the test runs on real time.
    rt::ResetClock();
    EXPECT_FALSE(rt::FixedClock().has_value());
    const QDate before = QDate::currentDate();
    // Read between two calls of the system clock, so a midnight that passes during the test can't
    // fail it.
    const QDate today = rt::Today(); // the system clock again
    EXPECT_TRUE(before <= today && today <= QDate::currentDate());
    // The system's local time, to the second.
    const QDateTime from = QDateTime::currentDateTime();
    const QDateTime now = rt::Now();
    const QDateTime until = QDateTime::currentDateTime();
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(now.time().msec(), 0);
    // Now() cuts the milliseconds, so it may lie before `from`. With `from` at 10:00:05.700, now
    // can be 10:00:05.000; the lower bound therefore drops its milliseconds too.
    EXPECT_LE(from.addMSecs(-from.time().msec()), now);
    EXPECT_LE(now, until);
    rt::SetClock(QDateTime(QDate(2026, 6, 15), QTime(12, 0)));
}

// Numeric dates are read month first. Years of one or two digits up to 29 fall in the 2000s and 30
// starts the 1900s, so "1/5/29" is 2029 and "1/5/30" is 1930. Two numbers are month and day if the
// month has such a day, otherwise month and year, which gives the first of that month.
TEST_F(RuntimeDates, Parse)
{
    const struct
    {
        const char* text;
        QDate date;
    } cases[] = {
        {"1/5/2026", QDate(2026, 1, 5)},
        {"01/05/2026", QDate(2026, 1, 5)},
        {"1-5-2026", QDate(2026, 1, 5)},
        {"1.5.2026", QDate(2026, 1, 5)},
        {"1 5 2026", QDate(2026, 1, 5)},
        {"1/5/26", QDate(2026, 1, 5)},
        {"1/5/29", QDate(2029, 1, 5)},
        {"1/5/30", QDate(1930, 1, 5)},
        {"1/5/6", QDate(2006, 1, 5)},
        {"1/5", QDate(2026, 1, 5)},     // this year
        {"12/2026", QDate(2026, 12, 1)}, // month and year
        {"2/30", QDate(1930, 2, 1)},    // 30 cannot be a day of February
        {"2024-02-29", QDate(2024, 2, 29)},
        {"Jan 5, 2026", QDate(2026, 1, 5)},
        {"5 January 2026", QDate(2026, 1, 5)},
        {"Monday, January 5, 2026", QDate(2026, 1, 5)},
        {"March 2026", QDate(2026, 3, 1)},
        {"Sep 3", QDate(2026, 9, 3)},
        {"1/5/2026 10:30:00", QDate(2026, 1, 5)},
        {"  3/1/2024  ", QDate(2024, 3, 1)},
    };
    for (const auto& c : cases) {
        const auto d = rt::ParseDate(QString::fromUtf8(c.text));
        // Stops the test on an empty result, since the next line dereferences it.
        ASSERT_TRUE(d.has_value()) << c.text;
        EXPECT_EQ(*d, c.date) << c.text;
        EXPECT_TRUE(rt::IsDate(QString::fromUtf8(c.text))) << c.text;
    }
    // Nothing is repaired or read in part. "13/5/2026" isn't turned into day and month, a lone "5"
    // isn't a day, colons don't separate a date, and a wrong time such as 25:00 makes the whole
    // text fail although its date is good.
    for (const char* bad : {"", "5", "13/45/2026", "13/5/2026", "2/29/2025", "1/5/6/2026", "0/1/2026", "1/0/2026",
                            "abc", "1/5/99999", "1/5/0050", "Foo 5, 2026", "1:5:2026", "1/5/2026 25:00",
                            "1/5/2026 10:61", "1/5/2026 13:00 PM"}) {
        EXPECT_FALSE(rt::IsDate(QString::fromUtf8(bad))) << bad;
    }
}

TEST_F(RuntimeDates, ParseDateTime)
{
    EXPECT_EQ(rt::ParseDateTime(u"03/05/2026 14:07:09"), QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
    EXPECT_EQ(rt::ParseDateTime(u"3/5/2026 2:07 PM"), QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    // Twelve o'clock am is hour 0, the start of the day, not noon.
    EXPECT_EQ(rt::ParseDateTime(u"3/5/2026 12:00 am"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(rt::ParseDateTime(u"2026-03-05T08:00:00"), QDateTime(QDate(2026, 3, 5), QTime(8, 0)));
    // Text without a time means midnight, not a failure.
    EXPECT_EQ(rt::ParseDateTime(u"3/5/2026"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    // An hour past 12 contradicts the PM mark, so the whole text is refused.
    EXPECT_FALSE(rt::ParseDateTime(u"3/5/2026 14:07 PM").has_value());

    const auto parts = rt::ParseDateTimeParts(u"2026-03-05 14:07:09");
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->date, QDate(2026, 3, 5));
    EXPECT_EQ(parts->time, QTime(14, 7, 9));
}

// The readers of a date from a field or a box: typed values as they are,
// text as ParseDate reads it; TypedDate reads no text.
TEST_F(RuntimeDates, DateOfAValue)
{
    const QDate day(2026, 3, 5);
    const struct
    {
        QVariant value;
        // `typed` is what TypedDate gives; it differs from `date` only in the rows whose text
        // holds a date. An invalid QDate stands for no date. The number 5 gives none either: these
        // readers don't take numbers as serial days.
        QDate date, typed;
    } cases[] = {
        {QVariant(), {}, {}},
        {QVariant(day), day, day},
        {QVariant(QDate()), {}, {}},
        {QVariant(QDateTime(day, QTime(14, 7))), day, day},
        {QVariant(QStringLiteral("2026-03-05")), day, {}},
        {QVariant(QStringLiteral(" 3/5/2026 2:07 PM ")), day, {}},
        {QVariant(QStringLiteral("Mar 5, 2026")), day, {}},
        {QVariant(QStringLiteral("2/30/2026")), {}, {}},
        {QVariant(QStringLiteral("soon")), {}, {}},
        {QVariant(QString()), {}, {}},
        {QVariant(5), {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::DateValue(c.value), c.date) << c.value.toString().toStdString();
        // DateIn reports a missing date as nullopt where DateValue returns an invalid QDate.
        EXPECT_EQ(rt::DateIn(c.value), c.date.isValid() ? std::optional(c.date) : std::nullopt)
            << c.value.toString().toStdString();
        EXPECT_EQ(rt::TypedDate(c.value), c.typed) << c.value.toString().toStdString();
    }
}

TEST_F(RuntimeDates, Serials)
{
    // Day 0 is December 30, 1899, so January 1, 1900 is day 2, and earlier dates count below zero.
    EXPECT_EQ(rt::DateToSerial(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(rt::DateToSerial(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(rt::DateToSerial(QDate(2026, 3, 5)), 46086);
    EXPECT_EQ(rt::SerialToDate(-1), QDate(1899, 12, 29));
    EXPECT_EQ(rt::SerialToDate(46086), QDate(2026, 3, 5));

    // With the time of day as the fraction; beyond the dates the runtime's
    // overflow, never a conversion of a float too large for the day count.
    EXPECT_EQ(rt::SerialToDateTime(46086.5), QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    // The first day of the range, January 1, 100; one day less is refused below.
    EXPECT_EQ(rt::SerialToDateTime(-657434), QDateTime(QDate(100, 1, 1), QTime(0, 0)));
    // The last day counts up to its end: 2958465.5 is noon of December 31, 9999, and only 2958466
    // is beyond it.
    EXPECT_EQ(rt::SerialToDateTime(2958465.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    for (const double out : {-657435.0, 2958466.0, 1e300, -1e300}) {
        EXPECT_THROW(rt::SerialToDateTime(out), std::overflow_error) << out;
        EXPECT_THROW(rt::Format(out, u"mm/dd/yyyy"), std::overflow_error) << out;
    }
    // NaN compares false with both bounds, so a check that only asks whether the value is below or
    // above them would let it through.
    EXPECT_THROW(rt::SerialToDateTime(NAN), std::overflow_error);
    EXPECT_THROW(rt::SerialToDateTime(INFINITY), std::overflow_error);
    EXPECT_EQ(rt::Format(46086.5, u"mm/dd/yyyy hh:nn"), "03/05/2026 12:00");
}

TEST_F(RuntimeDates, Add)
{
    // Months, quarters and years keep the day of the month where they can and otherwise take the
    // last day of the month they reach. November 30 plus a quarter would be February 30, 2027, so
    // it becomes February 28. The cut works for negative counts too: March 31 less one month is
    // February 28.
    const struct
    {
        Interval interval;
        long n;
        QDate from, to;
    } cases[] = {
        {Interval::Day, 1, QDate(2024, 2, 28), QDate(2024, 2, 29)},
        {Interval::Day, -1, QDate(2024, 3, 1), QDate(2024, 2, 29)},
        {Interval::Week, 2, QDate(2026, 12, 25), QDate(2027, 1, 8)},
        {Interval::Month, 1, QDate(2026, 1, 31), QDate(2026, 2, 28)},
        {Interval::Month, 1, QDate(2024, 1, 31), QDate(2024, 2, 29)},
        {Interval::Month, -1, QDate(2026, 3, 31), QDate(2026, 2, 28)},
        {Interval::Month, 13, QDate(2026, 5, 31), QDate(2027, 6, 30)},
        {Interval::Month, -13, QDate(2026, 1, 15), QDate(2024, 12, 15)},
        {Interval::Quarter, 1, QDate(2026, 11, 30), QDate(2027, 2, 28)},
        {Interval::Year, 1, QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {Interval::Year, -4, QDate(2028, 2, 29), QDate(2024, 2, 29)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::DateAdd(c.interval, c.n, c.from), c.to) << c.from.toString().toStdString() << " + " << c.n;
    // The results must stay within January 1, 100 and December 31, 9999. Leaving either end
    // throws, as does a huge count; none of them gives an invalid date.
    EXPECT_THROW(rt::DateAdd(Interval::Year, 1, QDate(9999, 6, 1)), std::out_of_range);
    EXPECT_THROW(rt::DateAdd(Interval::Day, -1, QDate(100, 1, 1)), std::out_of_range);
    EXPECT_THROW(rt::DateAdd(Interval::Month, 2000000000L, QDate(2026, 1, 1)), std::out_of_range);
}

TEST_F(RuntimeDates, DiffAndWeekday)
{
    // One day apart, yet across the end of a month, a quarter and a year: those intervals count
    // the boundaries crossed, not the time that passed, so each gives 1.
    const QDate a(2025, 12, 31), b(2026, 1, 1);
    EXPECT_EQ(rt::DateDiff(Interval::Day, a, b), 1);
    EXPECT_EQ(rt::DateDiff(Interval::Month, a, b), 1);
    EXPECT_EQ(rt::DateDiff(Interval::Quarter, a, b), 1);
    EXPECT_EQ(rt::DateDiff(Interval::Year, a, b), 1);
    EXPECT_EQ(rt::DateDiff(Interval::Day, b, a), -1);
    // Weeks are whole spans of seven days, cut toward zero: 13 days make 1 week, and -13 days make
    // -1, not -2. Counting Sundays would give 2 here, for January 4 and 11.
    EXPECT_EQ(rt::DateDiff(Interval::Week, QDate(2026, 1, 1), QDate(2026, 1, 14)), 1);
    EXPECT_EQ(rt::DateDiff(Interval::Week, QDate(2026, 1, 14), QDate(2026, 1, 1)), -1);
    EXPECT_EQ(rt::DateDiff(Interval::Month, QDate(2026, 1, 31), QDate(2026, 3, 1)), 2);

    // Numbers run from Sunday 1 to Saturday 7, unlike QDate::dayOfWeek, which starts with Monday
    // as 1.
    EXPECT_EQ(rt::Weekday(QDate(2026, 3, 1)), 1); // Sunday
    EXPECT_EQ(rt::Weekday(QDate(2026, 3, 2)), 2);
    EXPECT_EQ(rt::Weekday(QDate(2026, 3, 7)), 7); // Saturday
}

TEST_F(RuntimeDates, SerialFromParts)
{
    // Months and days outside their range carry over into the neighbouring ones. Month 25 of 2026
    // is two years and one month on, January 2028; day 0 is the last day of the month before, and
    // day -1 the one before that, so February -1 is January 30.
    const struct
    {
        int y, m, d;
        QDate date;
    } cases[] = {
        {2026, 13, 1, QDate(2027, 1, 1)},  {2026, 0, 1, QDate(2025, 12, 1)}, {2026, 3, 0, QDate(2026, 2, 28)},
        {2024, 3, 0, QDate(2024, 2, 29)},  {2026, 1, 32, QDate(2026, 2, 1)}, {2026, -1, 15, QDate(2025, 11, 15)},
        {2026, 25, 1, QDate(2028, 1, 1)},  {2026, 2, -1, QDate(2026, 1, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::DateSerial(c.y, c.m, c.d), c.date) << c.y << "/" << c.m << "/" << c.d;
    EXPECT_THROW(rt::DateSerial(10000, 1, 1), std::out_of_range);
    // A year of 99 is taken literally and lies below the range; the century rule of ParseDate
    // doesn't apply here.
    EXPECT_THROW(rt::DateSerial(99, 12, 31), std::out_of_range);
    EXPECT_EQ(rt::MonthEnd(QDate(2024, 2, 10)), QDate(2024, 2, 29));
    EXPECT_EQ(rt::MonthEnd(QDate(2026, 12, 1)), QDate(2026, 12, 31));
}

} // namespace
