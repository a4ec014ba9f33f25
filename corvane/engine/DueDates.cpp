#include "corvane/engine/DueDates.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

int PeriodMonths(int freqCode)
{
    return freqCode > 0 && freqCode <= 12 ? 12 / freqCode : 1;
}

QDate Clamped(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return first.isValid() ? QDate(year, month, std::min(day, first.daysInMonth())) : QDate();
}

// Semi-monthly: d1 when the day is at most d1, else d2 (the month's last day
// for a "30th" in February).
QDate SnapToPair(const QDate& c, int d1, int d2)
{
    return Clamped(c.year(), c.month(), c.day() <= d1 ? d1 : d2);
}

// The first pair day after `t` (or on it, when `orOn`).
QDate NextPairDay(const QDate& t, int d1, int d2, bool orOn)
{
    for (int m = 0; m < 2; ++m) {
        const QDate month = QDate(t.year(), t.month(), 1).addMonths(m);
        for (int d : {d1, d2}) {
            const QDate c = Clamped(month.year(), month.month(), d);
            if (c > t || (orOn && c == t))
                return c;
        }
    }
    return QDate();
}

void AlignSemiMonthly(DueDateState& s, const DueDateInput& in, const QDate& original)
{
    const auto [d1, d2] = SemiMonthlyPair(s.dueCode);
    // From a base late in February the "15th & 30th" pair falls on its last day.
    const auto february = [&] { return !in.dayMode && d1 == 15 && s.base.month() == 2 && s.base.day() >= 14; };
    if (february()) {
        s.candidate = rt::MonthEnd(QDate(s.base.year(), 2, 1));
    } else {
        const QDate snapped = SnapToPair(s.candidate, d1, d2);
        // Snapping back never lands before the opening date.
        s.candidate = !in.dayMode && original.isValid() && snapped < original
                          ? NextPairDay(s.candidate, d1, d2, true)
                          : snapped;
    }
    if (!in.dayMode && s.candidate < in.today) {
        s.base = in.today;
        s.candidate = february() ? rt::MonthEnd(in.today) : NextPairDay(in.today, d1, d2, false);
    }
}

void AlignWeekday(DueDateState& s, bool dayMode)
{
    if (rt::Weekday(s.candidate) == s.dueCode)
        return;
    if (!dayMode) {
        for (int i = 0; i < 7 && rt::Weekday(s.candidate) != s.dueCode; ++i)
            s.candidate = s.candidate.addDays(1);
        return;
    }
    for (int offset : {-2, -1, 1, 2, 3, 4, 5}) {
        if (rt::Weekday(s.candidate.addDays(offset)) == s.dueCode) {
            s.candidate = s.candidate.addDays(offset);
            return;
        }
    }
}

void AlignWeekly(DueDateState& s, const DueDateInput& in)
{
    if (in.dayMode) {
        AlignWeekday(s, true);
        return;
    }
    // The first due weekday after today, or after an opening date still
    // ahead: never a date counted from an opening long past.
    s.base = in.opened.isValid() && in.opened > in.today ? in.opened : in.today;
    s.candidate = s.base.addDays(1);
    AlignWeekday(s, false);
}

void AlignMonthly(DueDateState& s, const DueDateInput& in)
{
    const int months = PeriodMonths(in.freqCode);
    // Each pass moves a past date at least one period past today, so two
    // passes end it; the bound only guards against a date that cannot move.
    for (int pass = 0; pass < 24; ++pass) {
        if (s.dueCode > 28 && s.base.month() + months == 2) {
            s.candidate = rt::MonthEnd(QDate(s.base.year(), 2, 1));
            s.dueCode = s.candidate.day();
        } else if (s.candidate.day() == 1 && s.dueCode == 31) {
            s.candidate = s.candidate.addDays(-1);
        } else {
            // Always on the due day; a month without it ends on its last day.
            s.candidate = Clamped(s.candidate.year(), s.candidate.month(), s.dueCode);
        }
        if (in.dayMode || !s.candidate.isValid() || s.candidate >= in.today)
            return;
        s.candidate = AddPeriod(in.freqCode, in.today);
        s.base = in.today;
        s.dueCode = in.dueCode;
    }
}

std::optional<DueDateState> Finish(DueDateState s, const DueDateInput& in, const QDate& original)
{
    if (!s.candidate.isValid())
        return std::nullopt;
    switch (KindOf(in.freqCode)) {
    case DueKind::SemiMonthly:
        AlignSemiMonthly(s, in, original);
        break;
    case DueKind::Weekly:
        AlignWeekly(s, in);
        break;
    case DueKind::Monthly:
        AlignMonthly(s, in);
        break;
    }
    if (!s.candidate.isValid())
        return std::nullopt;
    s.cutToMaturity = false;
    if (in.maturity.isValid() && in.maturity < s.candidate) {
        s.candidate = in.maturity;
        s.cutToMaturity = true;
    }
    return s;
}

} // namespace

int FreqCode(int index)
{
    if (index < 0 || index >= int(std::size(kFrequencies)))
        return 12;
    return kFrequencies[index].code;
}

DueKind KindOf(int freqCode)
{
    if (freqCode == 24)
        return DueKind::SemiMonthly;
    if (freqCode == 26 || freqCode == 52)
        return DueKind::Weekly;
    return DueKind::Monthly;
}

QString DayOrdinal(int day)
{
    QString suffix = QStringLiteral("th");
    if (day < 10 || day > 20) {
        switch (day % 10) {
        case 1:
            suffix = QStringLiteral("st");
            break;
        case 2:
            suffix = QStringLiteral("nd");
            break;
        case 3:
            suffix = QStringLiteral("rd");
            break;
        default:
            break;
        }
    }
    return QString::number(day) + suffix;
}

std::vector<DueItem> DueDayItems(DueKind kind)
{
    std::vector<DueItem> items;
    switch (kind) {
    case DueKind::Monthly:
        for (int d = 1; d <= 31; ++d)
            items.push_back({DayOrdinal(d), d});
        break;
    case DueKind::Weekly: {
        const char* days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        for (int i = 0; i < 6; ++i)
            items.push_back({QString::fromLatin1(days[i]), i + 2});
        break;
    }
    case DueKind::SemiMonthly:
        for (int code : {1, 5, 10, 15}) {
            const auto [d1, d2] = SemiMonthlyPair(code);
            items.push_back({DayOrdinal(d1) + QStringLiteral(" & ") + DayOrdinal(d2), code});
        }
        break;
    }
    return items;
}

std::pair<int, int> SemiMonthlyPair(int code)
{
    switch (code) {
    case 5:
        return {5, 20};
    case 10:
        return {10, 25};
    case 15:
        return {15, 30};
    default:
        return {1, 15};
    }
}

QDate AddPeriod(int freqCode, const QDate& d, int n)
{
    if (!d.isValid())
        return QDate();
    try {
        if (freqCode == 24)
            return rt::DateAdd(rt::Interval::Day, 15L * n, d);
        if (freqCode == 26)
            return rt::DateAdd(rt::Interval::Week, 2L * n, d);
        if (freqCode == 52)
            return rt::DateAdd(rt::Interval::Week, n, d);
        return rt::DateAdd(rt::Interval::Month, long(PeriodMonths(freqCode)) * n, d);
    } catch (const std::out_of_range&) {
        return QDate();
    }
}

std::optional<DueDateState> EstimateDueDate(const DueDateInput& in)
{
    DueDateState s;
    s.dueCode = in.dueCode;
    s.base = in.opened.isValid() ? in.opened : in.today;
    if (!in.dayMode) {
        s.candidate = AddPeriod(in.freqCode, s.base);
        return Finish(s, in, in.opened);
    }
    if (!in.nextDue.isValid())
        return std::nullopt;
    s.candidate = in.nextDue;
    // The February rules look at the month before the date being re-aligned.
    s.base = AddPeriod(in.freqCode, in.nextDue, -1);
    // Weekly kinds re-align the Next Payment Due itself (as semi-monthly
    // does), never a date counted from the opening date.
    // A due day the month lacks clamps to its end: never into the next month.
    if (KindOf(in.freqCode) == DueKind::Monthly && s.candidate.day() != s.dueCode)
        s.candidate = Clamped(s.candidate.year(), s.candidate.month(), s.dueCode);
    return Finish(s, in, in.opened);
}

std::optional<DueDateState> AdvanceDueDate(const DueDateState& from, const DueDateInput& in)
{
    DueDateState s;
    s.base = from.candidate;
    s.dueCode = in.dueCode;
    s.candidate = NextDueDate(in.freqCode, in.dueCode, from.candidate);
    if (!s.candidate.isValid())
        return std::nullopt;
    if (in.maturity.isValid() && in.maturity < s.candidate) {
        s.candidate = in.maturity;
        s.cutToMaturity = true;
    }
    return s;
}

QDate NextDueDate(int freqCode, int dueCode, const QDate& due)
{
    if (!due.isValid())
        return due;
    switch (KindOf(freqCode)) {
    case DueKind::Weekly:
        return due.addDays(freqCode == 26 ? 14 : 7);
    case DueKind::SemiMonthly: {
        // One period on from the day of the pair the date counts as (the first
        // when it is at most d1), then the first pair day on or after it; a
        // date off the pair never gets a second bill days after the first.
        const auto [d1, d2] = SemiMonthlyPair(dueCode);
        QDate next;
        if (due.day() <= d1) {
            // February's end stands in for a 30th.
            const QDate later = due.addDays(15);
            next = d2 == 30 && due.month() == 2 ? rt::MonthEnd(due) : Clamped(later.year(), later.month(), d2);
        } else {
            QDate later = due.addDays(15);
            while (later.month() == due.month() && later.year() == due.year())
                later = later.addDays(1);
            next = Clamped(later.year(), later.month(), d1);
        }
        return NextPairDay(next, d1, d2, true);
    }
    case DueKind::Monthly:
        break;
    }
    // One period on, then the first due day on or after it (a month without
    // the due day ends on its last day): a date on the due day stays on it,
    // one off it goes to the due day after a whole period.
    const QDate next = AddPeriod(freqCode, due);
    if (!next.isValid())
        return next;
    const QDate onDay = Clamped(next.year(), next.month(), dueCode);
    if (onDay >= next)
        return onDay;
    const QDate month = next.addMonths(1);
    return Clamped(month.year(), month.month(), dueCode);
}

QDate NextDueAfter(int freqIndex, int dueCode, const QDate& due)
{
    return NextDueDate(FreqCode(freqIndex), dueCode, due);
}

QDate OnDueDay(const QDate& d, int dueDay)
{
    return d.isValid() ? Clamped(d.year(), d.month(), dueDay) : QDate();
}

int DueDayIndex(DueKind kind, bool keepStored, int storedCode, const QDate& opened)
{
    switch (kind) {
    case DueKind::SemiMonthly: {
        const int codes[] = {1, 5, 10, 15};
        for (int i = 1; i < 4; ++i)
            if (keepStored && codes[i] == storedCode)
                return i;
        return 0;
    }
    case DueKind::Weekly:
        return keepStored && storedCode >= 2 && storedCode <= 7 ? storedCode - 2 : 0;
    case DueKind::Monthly:
        break;
    }
    if (keepStored)
        return storedCode >= 1 && storedCode <= 31 ? storedCode - 1 : 0;
    return opened.isValid() ? opened.day() - 1 : 0;
}

int MatchingDueIndex(DueKind kind, int day, const QDate& nextDue)
{
    switch (kind) {
    case DueKind::SemiMonthly:
        if (day == 1 || day == 15)
            return 0;
        if (day == 5 || day == 20)
            return 1;
        if (day == 10 || day == 25)
            return 2;
        return 3;
    case DueKind::Weekly: {
        const int wd = nextDue.isValid() ? rt::Weekday(nextDue) : 2;
        return wd <= 1 ? 0 : wd - 2;
    }
    case DueKind::Monthly:
        break;
    }
    return std::clamp(day, 1, 31) - 1;
}

int DueCodeOfDate(DueKind kind, const QDate& d, bool fifteenthPair)
{
    switch (kind) {
    case DueKind::Weekly:
        return rt::Weekday(d);
    case DueKind::SemiMonthly:
        switch (d.day()) {
        case 15:
            return fifteenthPair ? 15 : 1;
        case 20:
            return 5;
        case 25:
            return 10;
        case 30:
            return 15;
        default:
            return d.day();
        }
    case DueKind::Monthly:
        break;
    }
    return d.day();
}

} // namespace engine
