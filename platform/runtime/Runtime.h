#pragma once
// Text, number and date functions with fixed US-English rules, the clock seam
// and the cents rounding that every amount goes through.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace rt {

// ---- Clock seam -------------------------------------------------------------
// Today() and Now() read the system clock unless a test has fixed them; Now()
// is the local time to the second.
QDate Today();
QDateTime Now();
void SetClock(const QDateTime& fixed); // every later call returns `fixed`
void ResetClock();                     // back to the system clock
// The time the clock is fixed at, or nothing while it follows the system.
std::optional<QDateTime> FixedClock();

// Fixes the clock for the lifetime of the guard (tests); guards nest, each
// putting back the clock it found.
class ClockOverride
{
public:
    explicit ClockOverride(const QDateTime& fixed) : previous_(FixedClock()) { SetClock(fixed); }
    explicit ClockOverride(const QDate& day) : ClockOverride(QDateTime(day, QTime(12, 0))) {}
    ~ClockOverride()
    {
        if (previous_)
            SetClock(*previous_);
        else
            ResetClock();
    }
    ClockOverride(const ClockOverride&) = delete;
    ClockOverride& operator=(const ClockOverride&) = delete;

private:
    std::optional<QDateTime> previous_;
};

// ---- Rounding ---------------------------------------------------------------
// floor(x*100 + 0.5)/100, computed on the decimal value so 1.005 -> 1.01,
// 2.675 -> 2.68, -0.125 -> -0.12.
double RoundCents(double x);
// Half-up rounding to `digits` decimals by the same rule.
double RoundHalfUp(double x, int digits);
// Banker's rounding (half to even) to `digits` decimals; used where whole
// numbers are rounded that way (integer conversion).
double RoundHalfEven(double x, int digits = 0);
// x's decimal value (its 15 significant digits, as the rounding reads it)
// times 10^places (0 to 6), when that is a whole number below 10^15: the
// whole cents of an amount (places 2), the ten-thousandths of a rate (4).
// None for a value with more decimals, or too large to count so.
std::optional<long long> ScaledExactly(double x, int places);
// Integer conversion with half-to-even rounding; throws std::overflow_error
// outside the 32-bit range.
long CLng(double x);

// ---- Formatting -------------------------------------------------------------
// Number formats: "Standard" (1,234.50), "Fixed" (1234.50), "Currency"
// ($1,234.50, negatives in parentheses), "Percent", and picture formats made of
// 0 # , . % and literals ("##0.0000", "#0.0000", "##0.00##", "######0", "##0\%",
// "#,##0.00"), with ';' sections for negative and zero values. Digits round
// half away from zero on the decimal value; a negative value that rounds to
// zero shows no sign. A number in a date format is a serial day.
QString Format(double value, QStringView format);
// Date formats: "mm/dd/yyyy", "m/d/yyyy", "m/d/yy", "mm/dd/yy", "mm/yyyy",
// "yyyy", "mmmm yyyy", "mmm d, yyyy", "dddd", "hh:nn:ss", "h:nn AM/PM",
// "Short Date", "Long Date" and the like: d dd ddd dddd m mm mmm mmmm yy yyyy
// h hh n nn s ss AM/PM am/pm; `m` after h means minutes as well.
QString Format(const QDate& value, QStringView format);
QString Format(const QDateTime& value, QStringView format);
// Formats a typed value: a number or a date as above, text as itself, null as "".
QString Format(const QVariant& value, QStringView format);
// An amount as the windows and reports show money: the "Standard" format.
QString Standard(double amount);

// ---- Parsing ----------------------------------------------------------------
// Leading number of a text: leading blanks skipped, stops at the first
// character that cannot continue a number ("12abc" -> 12, "abc" -> 0,
// "1,5" -> 1, "1 2" -> 1, "&H1F" -> 31).
double Val(QStringView text);
// True when the whole text (trimmed) reads as a number, with an optional sign,
// "$", thousands separators, decimals, exponent or parentheses for negatives.
bool IsNumeric(QStringView text);
// The number such a text holds ("$1,234.5678" -> 1234.5678); nothing when the
// text is not numeric. An empty text is not numeric.
std::optional<double> ParseNumber(QStringView text);
// A typed currency amount: ParseNumber rounded half up to four decimals;
// nothing beyond the currency range (about +-922 trillion).
std::optional<double> ParseCurrency(QStringView text);
// Dates typed as month/day/year with any separator below the digit zero
// ("/", "-", ".", blank), two- or four-digit years, month names
// ("Jan 5, 2026"; a weekday name is ignored), and ISO "yyyy-mm-dd". Two parts
// read as month and day of this year when the second can be that day, else as
// month and year ("12/2026" -> 12/1/2026). Two-digit years use the 30/70 rule
// of the platform parser (00..29 -> 2000s, 30..99 -> 1900s). An impossible
// date is refused, never rolled or swapped into another one.
std::optional<QDate> ParseDate(QStringView text);
// As ParseDate with an optional time "hh:nn[:ss] [AM|PM]".
std::optional<QDateTime> ParseDateTime(QStringView text);
// The same as a date and a time of day, without building a QDateTime (whose
// local-time work costs microseconds): for code that converts many values.
struct DateTimeParts
{
    QDate date;
    QTime time;
};
std::optional<DateTimeParts> ParseDateTimeParts(QStringView text);
bool IsDate(QStringView text);
// The date a value holds: a date, the day of a date-time, or the text of any
// other value as ParseDate reads it; nothing for null and for an invalid date.
std::optional<QDate> DateIn(const QVariant& value);
// DateIn as a date, invalid where it gives nothing.
QDate DateValue(const QVariant& value);
// The date a typed value holds (a date, the day of a date-time) without
// reading any text: invalid for every other value.
QDate TypedDate(const QVariant& value);

// ---- Date arithmetic --------------------------------------------------------
// Serial day numbers count from 12/30/1899 = 0.
long DateToSerial(const QDate& d);
QDate SerialToDate(long serial);

enum class Interval { Day, Week, Month, Quarter, Year };
// Adds n intervals; months, quarters and years clamp to the end of a shorter
// month (1/31 + 1 month = 2/28 or 2/29); throws std::out_of_range when the
// result lies outside 1/1/100 .. 12/31/9999.
QDate DateAdd(Interval interval, long n, const QDate& d);
// b - a counted in whole intervals as the platform counts them: days; weeks
// as days/7 truncated; months as (year*12+month) differences; years as year
// differences.
long DateDiff(Interval interval, const QDate& a, const QDate& b);
// Day of week with Sunday = 1 .. Saturday = 7.
int Weekday(const QDate& d);
// Builds a date from parts that may roll over (month 13 -> January of the next
// year, day 0 -> last day of the previous month); throws std::out_of_range
// when the result lies outside 1/1/100 .. 12/31/9999.
QDate DateSerial(int year, int month, int day);
// Last day of the date's month.
QDate MonthEnd(const QDate& d);

// ---- Text -------------------------------------------------------------------
// Text decoding for files that may come from the old system: UTF-8 when the
// bytes are valid UTF-8, else Windows-1252.
QString DecodeLegacyText(const QByteArray& bytes);

} // namespace rt
