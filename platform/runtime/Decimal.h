#pragma once
// Internals shared by the runtime sources. Decimal view of a double, used by
// the rounding and the number formats.
// Doubles such as 1.005 or 2.675 are held slightly below their decimal value;
// reading them back at 15 significant digits (all a double holds reliably)
// gives the decimal the user typed, and halves then round as on paper.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <string>

namespace rt::detail {

enum class Half {
    Up,           // toward +infinity: floor(x + 0.5)
    AwayFromZero, // 2.5 -> 3, -2.5 -> -3
    Even,         // 2.5 -> 2, 3.5 -> 4
};

// |x| rounded to `places` decimals, split into its integer and fraction digits.
struct Fixed
{
    bool negative = false; // sign of x (also when the digits rounded to zero)
    std::string intDigits; // no leading zeros; "0" when the integer part is zero
    std::string fracDigits; // exactly `places` digits
    bool isZero() const;
};

// x must be finite; places in 0..30.
Fixed ToFixed(double x, int places, Half mode);

// The nearest double to a Fixed value (negative zero comes back as 0).
double ToDouble(const Fixed& f);

// Shared between the number and the date formats: a number shown in a date
// format reads as a serial day.
QString FormatDateTimeImpl(const QDate& d, const QTime& t, QStringView format, bool hasTime);
bool IsDateFormat(QStringView format);

} // namespace rt::detail
