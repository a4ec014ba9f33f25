#include "corvane/transactions/Accrual.h"

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace CrvnBas {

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

// Finishes a computed amount: a result that left the range of doubles is the
// overflow the caller must hear about, never a silent infinity in the books.
Accrual Finish(double interest, int64_t days)
{
    if (!std::isfinite(interest) || days > std::numeric_limits<int32_t>::max() ||
        days < std::numeric_limits<int32_t>::min())
        return Failed(kOverflow);
    const double rounded = rt::RoundCents(interest);
    if (!std::isfinite(rounded))
        return Failed(kOverflow);
    Accrual a;
    a.interest = rounded == 0.0 ? 0.0 : rounded; // no "-0.00" in the books
    a.days = static_cast<int32_t>(days);
    return a;
}

Accrual ExactDays(const QDate& prev, const QDate& tran, double principal, double paid, double oldRate,
                  double newRate, int daysInYear)
{
    if (daysInYear == 0)
        return Failed(kDivisionByZero);
    const int64_t days = prev.daysTo(tran);
    const double f = daysInYear;
    // The last day always stands apart; without a payment or a rate change the
    // two terms add up to days x principal x rate.
    const double interest = principal * oldRate * static_cast<double>(days - 1) / (100.0 * f) +
                            (principal - paid) * newRate / (100.0 * f);
    return Finish(interest, days);
}

// 360/360: whole months at a twelfth of a year's interest, then the odd days
// over 360 with the month-end rules (the 31st does not count, February counts
// as 30 days).
Accrual ThirtyDays(const QDate& prev, const QDate& tran, double principal, double paid, double oldRate,
                   double newRate)
{
    const int s = (paid == 0.0 && newRate == oldRate) ? 0 : 1;
    const int64_t span = prev.daysTo(tran);
    const QDate end = tran.addDays(-s);

    double months = 0.0;
    QDate cursor = prev;
    if (span - s >= prev.daysInMonth()) {
        const double monthly = principal * oldRate / 100.0 / 12.0;
        const int64_t n = 12LL * (tran.year() - prev.year()) + (tran.month() - prev.month());
        for (int64_t k = 1; k <= n; ++k) {
            months += monthly;
            // The cut-back day carries on: 1/31 -> 2/28 -> 3/28.
            cursor = cursor.addMonths(1);
            if (cursor >= end) {
                if (s == 0)
                    return Finish(months, n); // ends on an anniversary: the count is in months
                // A payment or rate change the day after an anniversary: the
                // split day still accrues, through the odd days below.
                break;
            }
            if (cursor.daysTo(end) < cursor.daysInMonth())
                break;
        }
    }

    int64_t d = cursor.daysTo(tran);
    const int monthLength = cursor.daysInMonth();
    const QDate monthLast(cursor.year(), cursor.month(), monthLength);
    if (monthLength == 31 && tran >= monthLast && cursor != monthLast)
        d = std::max<int64_t>(d - 1, 0);
    else if (cursor.month() == 2 && cursor != monthLast && tran >= monthLast)
        d += (monthLength == 28) ? 2 : 1;

    double interest = months + principal * (oldRate / 100.0) * static_cast<double>(d - s) / 360.0;
    if (s == 1)
        interest += (principal - paid) * (newRate / 100.0) / 360.0;
    return Finish(interest, d);
}

} // namespace

int DaysInYearFor(int intBasis)
{
    return intBasis == Basis365_365 ? 365 : 360;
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
    if (intBasis == Basis360_360)
        return ThirtyDays(prevDate, tranDate, principal, principalPaid, oldRate, newRate);
    return ExactDays(prevDate, tranDate, principal, principalPaid, oldRate, newRate, daysInYear);
}

namespace {

double Report(const Accrual& a, bool showErrors, int32_t& daysOut, int16_t& errOut)
{
    if (a.zeroRates)
        return 0.0;
    if (a.error != 0) {
        errOut = a.error;
        daysOut = 0;
        if (showErrors)
            forms::MsgBox(QStringLiteral("[") + QString::number(a.error) + QStringLiteral(" - ") + AccrualErrorText(a.error) +
                              QStringLiteral("]\n\nNo interest accrued ... please investigate error."),
                          forms::vbCritical, QStringLiteral("Error encountered"));
        return 0.0;
    }
    daysOut = a.days;
    return a.interest;
}

} // namespace

double AccrueInterest(const QDate& prevDate, const QDate& tranDate, double principal, double principalPaid,
                      double oldRate, double newRate, int intBasis, int daysInYear, bool showErrors,
                      int32_t& daysOut, int16_t& errOut)
{
    return Report(ComputeAccrual(prevDate, tranDate, principal, principalPaid, oldRate, newRate, intBasis, daysInYear),
                  showErrors, daysOut, errOut);
}

double AccrueInterest(const QDate& prevDate, const QDate& tranDate, double principal, double principalPaid,
                      double oldRate, double newRate, bool showErrors, int32_t& daysOut, int16_t& errOut)
{
    const int basis = CustRec.Working().value(col::LNCUST::IntBasis).toInt();
    return AccrueInterest(prevDate, tranDate, principal, principalPaid, oldRate, newRate, basis, Book().DaysInYear, showErrors,
                          daysOut, errOut);
}

double AccrueInterest(const QString& prevDate, const QString& tranDate, double principal, double principalPaid,
                      double oldRate, double newRate, int intBasis, int daysInYear, bool showErrors,
                      int32_t& daysOut, int16_t& errOut)
{
    if (oldRate + newRate == 0.0)
        return 0.0;
    const auto prev = rt::ParseDate(prevDate);
    const auto tran = rt::ParseDate(tranDate);
    if (!prev || !tran)
        return Report(Failed(kTypeMismatch), showErrors, daysOut, errOut);
    return AccrueInterest(*prev, *tran, principal, principalPaid, oldRate, newRate, intBasis, daysInYear, showErrors,
                          daysOut, errOut);
}

} // namespace CrvnBas
