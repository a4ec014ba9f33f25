// The clock seam: the system clock unless a test has fixed it.
#include "platform/runtime/Runtime.h"

#include <algorithm>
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
    if (fixed)
        return fixed->date();
    // Each look-up of the local date checks the system's time zone file, and
    // a run asks for the date several times per account: the day found is
    // kept for a second at most, never past its midnight.
    struct Kept
    {
        QDate day;
        qint64 from = 0, until = 0; // system time in ms, [from, until)
    };
    thread_local Kept kept;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now < kept.from || now >= kept.until) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(now);
        kept.day = local.date();
        kept.from = now;
        kept.until = std::min(now + 1000, QDateTime(kept.day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch());
    }
    return kept.day;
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
