// Serial days and calendar arithmetic.
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Serial.h"

#include <cmath>
#include <stdexcept>

namespace rt {

namespace {
// Serial 0 is therefore this day, 1 is 12/31/1899, and earlier dates are negative.
constexpr qint64 kSerialBase = 2415019; // Julian day of 12/30/1899

const QDate& MinDate()
{
    static const QDate d(100, 1, 1);
    return d;
}
const QDate& MaxDate()
{
    static const QDate d(9999, 12, 31);
    return d;
}

// Passes a date through unchanged or throws, so callers can wrap their result in it.
QDate Checked(const QDate& d)
{
    if (!d.isValid() || d < MinDate() || d > MaxDate())
        throw std::out_of_range("date out of range");
    return d;
}

// Floor division, so that negative months roll back into earlier years.
long FloorDiv(long a, long b)
{
    long q = a / b;
    // C++ division cuts toward zero: -1 / 12 gives 0 with remainder -1, and the step down makes it
    // -1.
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

long DateToSerial(const QDate& d) { return static_cast<long>(d.toJulianDay() - kSerialBase); }

// The inverse of DateToSerial. It checks no range; SerialToDateTime does so before calling it.
QDate SerialToDate(long serial) { return QDate::fromJulianDay(kSerialBase + serial); }

QDateTime SerialToDateTime(double serial)
{
    // Compared before any conversion: a float converted to an integer it does
    // not fit is undefined.
    if (!(serial >= DateToSerial(MinDate()) && serial < DateToSerial(MaxDate()) + 1))
        throw std::overflow_error("Overflow");
    // floor keeps the fraction from 0 up to 1 for negative serials too. A serial of 2.5 is day 2
    // plus 43200 seconds.
    const double day = std::floor(serial);
    return QDateTime(SerialToDate(static_cast<long>(day)), QTime(0, 0)).addSecs(std::lround((serial - day) * 86400.0));
}

// Throws out_of_range when the start or the result lies outside the supported dates. Each interval
// first bounds n, so the multiplications below stay small; those bounds span more than the whole
// calendar range and turn away no reachable date.
QDate DateAdd(Interval interval, long n, const QDate& d)
{
    Checked(d);
    // Work from the month count so that a huge n cannot overflow Qt's int.
    auto addMonths = [&](long months) {
        const long total = static_cast<long>(d.year()) * 12 + (d.month() - 1) + months;
        const long y = FloorDiv(total, 12);
        if (y < MinDate().year() || y > MaxDate().year())
            throw std::out_of_range("date out of range");
        // March 2024 less 3 months: total is 24287, y is 2023, and the remainder 11 makes m 12,
        // December.
        const int m = static_cast<int>(total - y * 12) + 1;
        const QDate first(static_cast<int>(y), m, 1);
        // The day is held to the length of the target month: January 31, 2024 plus one month is
        // February 29.
        return QDate(first.year(), m, std::min(d.day(), first.daysInMonth()));
    };
    switch (interval) {
    case Interval::Day:
        if (n > 4000000 || n < -4000000)
            throw std::out_of_range("date out of range");
        return Checked(d.addDays(n));
    case Interval::Week:
        if (n > 600000 || n < -600000)
            throw std::out_of_range("date out of range");
        return Checked(d.addDays(n * 7));
    case Interval::Month:
        if (n > 200000 || n < -200000)
            throw std::out_of_range("date out of range");
        return addMonths(n);
    case Interval::Quarter:
        if (n > 70000 || n < -70000)
            throw std::out_of_range("date out of range");
        return addMonths(n * 3);
    case Interval::Year:
        if (n > 20000 || n < -20000)
            throw std::out_of_range("date out of range");
        return addMonths(n * 12);
    }
    return d;
}

// Counts from a to b, negative when b is earlier. Weeks are full weeks, 13 days giving 1. Months,
// quarters and years count calendar boundaries crossed, so December 31 to January 1 is one of
// each.
long DateDiff(Interval interval, const QDate& a, const QDate& b)
{
    switch (interval) {
    case Interval::Day:
        return static_cast<long>(a.daysTo(b));
    case Interval::Week:
        return static_cast<long>(a.daysTo(b) / 7);
    case Interval::Month:
        return (b.year() * 12L + b.month()) - (a.year() * 12L + a.month());
    case Interval::Quarter:
        return (b.year() * 4L + (b.month() - 1) / 3) - (a.year() * 4L + (a.month() - 1) / 3);
    case Interval::Year:
        return static_cast<long>(b.year()) - a.year();
    }
    return 0;
}

// Qt's Monday 1 to Sunday 7 becomes Sunday 1 to Saturday 7, the numbering the "w" and "ww" formats
// count on.
int Weekday(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

QDate DateSerial(int year, int month, int day)
{
    const long total = static_cast<long>(year) * 12 + (static_cast<long>(month) - 1);
    const long y = FloorDiv(total, 12);
    // One year of slack at each end, because the day can still bring the date back: year 10000,
    // month 1, day 0 is 12/31/9999. Checked decides on the final date.
    if (y < MinDate().year() - 1 || y > MaxDate().year() + 1)
        throw std::out_of_range("date out of range");
    const int m = static_cast<int>(total - y * 12) + 1;
    // Day 0 is the last day of the previous month, day 32 spills into the next.
    const QDate first(static_cast<int>(y), m, 1);
    return Checked(first.addDays(static_cast<qint64>(day) - 1));
}

QDate MonthEnd(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

} // namespace rt
