#pragma once
// Serial numbers (days since 12/30/1899 = 0, the time of day as the
// fraction) read as dates where the number may lie beyond every date: a
// value handed to a query function, a number shown in a date format.

#include <QDateTime>

namespace rt {

// To the second; throws std::overflow_error, as the runtime's other
// conversions out of range do, beyond the days 1/1/100 to 12/31/9999.
QDateTime SerialToDateTime(double serial);

} // namespace rt
