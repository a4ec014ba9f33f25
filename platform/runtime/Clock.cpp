// The clock seam: the system clock unless a test has fixed it.
#include "platform/runtime/Runtime.h"

#include <limits>
#include <optional>

namespace rt {

namespace {
std::optional<QDateTime>& Fixed()
{
    static std::optional<QDateTime> fixed;
    return fixed;
}

// The system's local time to the second. Each look-up of the local time
// checks the system's time-zone file, and a run asks for it several times per
// account: it is looked up once per second of system time. A zone changes its
// offset only on a whole second, so the time kept is the local time of every
// instant of its second.
QDateTime SystemNow()
{
    thread_local qint64 second = std::numeric_limits<qint64>::min();
    thread_local QDateTime local;
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    if (s != second) {
        local = QDateTime::fromMSecsSinceEpoch(s * 1000);
        second = s;
    }
    return local;
}

} // namespace

QDate Today()
{
    const auto& fixed = Fixed();
    return fixed ? fixed->date() : SystemNow().date();
}

QDateTime Now()
{
    const auto& fixed = Fixed();
    return fixed ? *fixed : SystemNow();
}

void SetClock(const QDateTime& fixed) { Fixed() = fixed; }

void ResetClock() { Fixed().reset(); }

std::optional<QDateTime> FixedClock() { return Fixed(); }

} // namespace rt
