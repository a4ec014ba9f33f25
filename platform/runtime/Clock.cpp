// The clock seam: the system clock unless a test has fixed it.
#include "platform/runtime/Runtime.h"

#include <optional>

namespace rt {

namespace {
std::optional<QDateTime>& FixedClock()
{
    static std::optional<QDateTime> fixed;
    return fixed;
}
} // namespace

QDate Today()
{
    const auto& fixed = FixedClock();
    return fixed ? fixed->date() : QDate::currentDate();
}

QDateTime Now()
{
    const auto& fixed = FixedClock();
    return fixed ? *fixed : QDateTime::currentDateTime();
}

void SetClock(const QDateTime& fixed) { FixedClock() = fixed; }

void ResetClock() { FixedClock().reset(); }

} // namespace rt
