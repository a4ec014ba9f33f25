#include "corvane/engine/Accrual.h"

#include "corvane/engine/ExactInterest.h"

#include "platform/runtime/Cents.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Run-time error numbers and texts the failure message shows.
constexpr int16_t kOverflow = 6;
constexpr int16_t kDivisionByZero = 11;
constexpr int16_t kTypeMismatch = 13;

Accrual Failed(int16_t number)
{
    Accrual a;
    a.error = number;
    return a;
}

// The largest interest a link carries is the largest amount the books hold.
constexpr double kLargestInterest = rt::Cents::kLargest;

// Finishes a computed amount: a result past what the books can hold in cents
// is the overflow the caller must hear about, never a wrapped or infinite
// amount in the books.
Accrual Finish(double interest, int64_t days)
{
    if (!std::isfinite(interest) || days > std::numeric_limits<int32_t>::max() ||
        days < std::numeric_limits<int32_t>::min())
        return Failed(kOverflow);
    const double rounded = rt::RoundCents(interest);
    if (!std::isfinite(rounded) || std::abs(rounded) > kLargestInterest)
        return Failed(kOverflow);
    Accrual a;
    a.interest = rounded == 0.0 ? 0.0 : rounded; // no "-0.00" in the books
    a.days = static_cast<int32_t>(days);
    return a;
}

// The same for a sum worked out in whole cents (ExactInterest): none is an
// overflow.
Accrual FinishCents(std::optional<int64_t> cents, int64_t days)
{
    if (!cents || days > std::numeric_limits<int32_t>::max() || days < std::numeric_limits<int32_t>::min())
        return Failed(kOverflow);
    const double interest = double(*cents) / 100.0;
    if (std::abs(interest) > kLargestInterest)
        return Failed(kOverflow);
    Accrual a;
    a.interest = interest == 0.0 ? 0.0 : interest;
    a.days = static_cast<int32_t>(days);
    return a;
}

// An accrual's inputs in whole numbers: the principal and what is left after
// the payment in cents, the rates in ten-thousandths. None when an amount has
// parts of a cent or a rate more than four decimals: the formula then runs in
// doubles.
struct ExactInputs {
    int64_t principal, left, oldRate, newRate;
};
std::optional<ExactInputs> ExactInputsOf(double principal, double paid, double oldRate, double newRate)
{
    const auto p = ExactCents(principal);
    const auto d = ExactCents(paid);
    const auto o = ExactRate(oldRate);
    const auto n = ExactRate(newRate);
    if (!p || !d || !o || !n)
        return std::nullopt;
    return ExactInputs{*p, *p - *d, *o, *n};
}

Accrual ExactDays(const QDate& prev, const QDate& tran, double principal, double paid, double oldRate,
                  double newRate, int daysInYear)
{
    if (daysInYear == 0)
        return Failed(kDivisionByZero);
    const int64_t days = prev.daysTo(tran);
    if (const auto x = ExactInputsOf(principal, paid, oldRate, newRate); x && daysInYear > 0) {
        ExactInterest sum(daysInYear);
        sum.Add(x->principal, x->oldRate, days - 1);
        sum.Add(x->left, x->newRate, 1);
        return FinishCents(sum.RoundedCents(), days);
    }
    const double f = daysInYear;
    // The last day always stands apart; without a payment or a rate change the
    // two terms add up to days x principal x rate.
    const double interest = principal * oldRate * static_cast<double>(days - 1) / (100.0 * f) +
                            (principal - paid) * newRate / (100.0 * f);
    return Finish(interest, days);
}

// 360/360: whole months at a twelfth of a year's interest, then the odd days
// over 360. A payment or rate change accrues its last day apart, at the new
// rate on the principal left.
Accrual ThirtyDays(const QDate& prev, const QDate& tran, double principal, double paid, double oldRate,
                   double newRate)
{
    const int s = (paid == 0.0 && newRate == oldRate) ? 0 : 1;
    const Count360 count = Count30360(prev, tran, s == 1);
    if (const auto x = ExactInputsOf(principal, paid, oldRate, newRate)) {
        // A month is thirty days of the 360.
        ExactInterest sum(360);
        sum.Add(x->principal, x->oldRate, 30 * count.months);
        if (count.anniversary)
            return FinishCents(sum.RoundedCents(), count.months);
        sum.Add(x->principal, x->oldRate, count.oddDays - s);
        if (s == 1)
            sum.Add(x->left, x->newRate, 1);
        return FinishCents(sum.RoundedCents(), count.oddDays);
    }
    const double months = double(count.months) * (principal * oldRate / 100.0 / 12.0);
    if (count.anniversary)
        return Finish(months, count.months); // ends on an anniversary: the count is in months
    double interest = months + principal * (oldRate / 100.0) * static_cast<double>(count.oddDays - s) / 360.0;
    if (s == 1)
        interest += (principal - paid) * (newRate / 100.0) / 360.0;
    return Finish(interest, count.oddDays);
}

} // namespace

Count360 Count30360(const QDate& from, const QDate& to, bool lastDayApart)
{
    if (to < from) {
        // Backwards: minus the forward count between the same dates, so that
        // going back and forward again counts nothing.
        Count360 back = Count30360(to, from, false);
        back.months = -back.months;
        back.oddDays = -back.oddDays;
        back.anniversary = back.anniversary && !lastDayApart;
        return back;
    }
    Count360 c;
    const int s = lastDayApart ? 1 : 0;
    const QDate end = to.addDays(-s);
    QDate cursor = from;
    if (from.daysTo(to) - s >= from.daysInMonth()) {
        const int64_t n = 12LL * (to.year() - from.year()) + (to.month() - from.month());
        for (int64_t k = 1; k <= n; ++k) {
            ++c.months;
            // The cut-back day carries on: 1/31 -> 2/28 -> 3/28.
            cursor = cursor.addMonths(1);
            if (cursor >= end) {
                if (s == 0) {
                    c.anniversary = true;
                    return c;
                }
                // The day after an anniversary is split off: it still
                // counts, among the odd days below.
                break;
            }
            if (cursor.daysTo(end) < cursor.daysInMonth())
                break;
        }
    }

    int64_t d = cursor.daysTo(to);
    const int monthLength = cursor.daysInMonth();
    const QDate monthLast(cursor.year(), cursor.month(), monthLength);
    if (monthLength == 31 && to >= monthLast && cursor != monthLast)
        d = std::max<int64_t>(d - 1, 0);
    else if (cursor.month() == 2 && cursor != monthLast && to >= monthLast)
        d += (monthLength == 28) ? 2 : 1;
    c.oddDays = d;
    return c;
}

int DaysInYearFor(int intBasis)
{
    return intBasis == Basis365_365 ? 365 : 360;
}

double EffectiveRate(double rate, int intBasis)
{
    if (!(rate > 0))
        return 0.0;
    return intBasis == Basis365_360 ? rate * 365.0 / 360.0 : rate;
}

QString AccrualErrorText(int16_t number)
{
    switch (number) {
    case kOverflow: return QStringLiteral("Overflow");
    case kDivisionByZero: return QStringLiteral("Division by zero");
    case kTypeMismatch: return QStringLiteral("Type mismatch");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

Accrual ComputeAccrual(const QDate& prevDate, const QDate& tranDate, double principal, double principalPaid,
                       double oldRate, double newRate, int intBasis, int daysInYear)
{
    if (oldRate + newRate == 0.0) {
        Accrual a;
        a.zeroRates = true;
        return a;
    }
    if (!prevDate.isValid() || !tranDate.isValid())
        return Failed(kTypeMismatch);
    if (tranDate < prevDate && principalPaid == 0.0 && newRate == oldRate) {
        // A back-dated accrual is minus the forward one over the same dates
        // (its day count and its rounded interest), so that accruing back and
        // forward again at the same principal and rate nets to nothing.
        Accrual back = ComputeAccrual(tranDate, prevDate, principal, 0.0, oldRate, oldRate, intBasis, daysInYear);
        if (back.error == 0) {
            back.interest = back.interest == 0.0 ? 0.0 : -back.interest;
            back.days = -back.days;
        }
        return back;
    }
    if (intBasis == Basis360_360)
        return ThirtyDays(prevDate, tranDate, principal, principalPaid, oldRate, newRate);
    return ExactDays(prevDate, tranDate, principal, principalPaid, oldRate, newRate, daysInYear);
}

} // namespace engine
