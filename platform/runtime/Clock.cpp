// The clock seam: the system clock unless a test has fixed it.
#include "platform/runtime/Runtime.h"

#include <optional>

namespace rt {

namespace {
std::optional<QDateTime>& Fixed()
{
    static std::optional<QDateTime> fixed;
    return fixed;
}
} // namespace

QDate Today()
{
    const auto& fixed = Fixed();
    return fixed ? fixed->date() : QDate::currentDate();
}

QDateTime Now()
{
    const auto& fixed = Fixed();
    return fixed ? *fixed : QDateTime::currentDateTime();
}

void SetClock(const QDateTime& fixed) { Fixed() = fixed; }

void ResetClock() { Fixed().reset(); }

std::optional<QDateTime> FixedClock() { return Fixed(); }

} // namespace rt
