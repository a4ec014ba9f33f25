#include "corvane/engine/WizBillDueDates.h"

#include "corvane/engine/DueDates.h"

namespace engine {

std::optional<QDate> EstimateNextDue(const DueEstimateInput& in)
{
    DueDateInput base;
    base.freqCode = FreqCode(in.freqIndex);
    base.dueCode = in.dueCode;
    base.dayMode = in.dayMode;
    base.nextDue = in.nextDue;
    base.opened = in.opened;
    base.today = in.today;
    base.populating = true;
    const bool monthly = KindOf(base.freqCode) == DueKind::Monthly;
    if (!monthly || in.dayMode) {
        base.maturity = in.maturity;
        const auto s = EstimateDueDate(base);
        if (!s || !s->candidate.isValid())
            return std::nullopt;
        return s->candidate;
    }
    // The estimate from the note date (today for an account without one),
    // kept where it falls; the wizard's own rule moves it out of the past.
    if (!base.opened.isValid())
        base.opened = in.today;
    base.today = QDate(100, 1, 1);
    const auto s = EstimateDueDate(base);
    if (!s || !s->candidate.isValid())
        return std::nullopt;
    QDate d = s->candidate;
    if (d < in.today) {
        if (in.today.day() <= in.dueCode)
            d = OnDueDay(in.today, in.dueCode);
        else
            d = OnDueDay(AddPeriod(base.freqCode, in.today), in.dueCode);
    }
    if (!d.isValid())
        return std::nullopt;
    if (in.maturity.isValid() && in.maturity < d)
        d = in.maturity;
    return d;
}

} // namespace engine
