/*
 * Adapts the engine's accrual result to a plain return value with two output parameters. Text
 * dates are parsed first and passed to the date overload, which runs the engine's calculation and
 * hands its result to one shared reporting step. No state is kept between calls.
 */
#include "corvane/transactions/AccrueInterest.h"

#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <optional>

namespace CrvnBas {

namespace {

// A return of 0.0 may mean zero rates, a failure or a true zero; only errOut, cleared by the
// caller beforehand, tells a failure apart.
double Report(const engine::Accrual& a, bool showErrors, int32_t& daysOut, int16_t& errOut)
{
    if (a.zeroRates)
        return 0.0;
    if (a.error != 0) {
        errOut = a.error;
        daysOut = 0;
        // Both outputs are set by now, so a silent call gets the same values.
        if (showErrors)
            forms::MsgBox(QStringLiteral("[") + QString::number(a.error) + QStringLiteral(" - ") +
                              engine::AccrualErrorText(a.error) +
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
    return Report(engine::ComputeAccrual(prevDate, tranDate, principal, principalPaid, oldRate, newRate,
                                         intBasis, daysInYear),
                  showErrors, daysOut, errOut);
}

double AccrueInterest(const QString& prevDate, const QString& tranDate, double principal, double principalPaid,
                      double oldRate, double newRate, int intBasis, int daysInYear, bool showErrors,
                      int32_t& daysOut, int16_t& errOut)
{
    // Tested before parsing, so with rates 0 and 0 even unreadable date text returns 0 without an
    // error.
    if (oldRate + newRate == 0.0)
        return 0.0;
    // A text that is no date reaches the routine as an invalid date: its type-mismatch failure.
    const QDate prev = rt::ParseDate(prevDate).value_or(QDate());
    const QDate tran = rt::ParseDate(tranDate).value_or(QDate());
    return AccrueInterest(prev, tran, principal, principalPaid, oldRate, newRate, intBasis, daysInYear, showErrors,
                          daysOut, errOut);
}

} // namespace CrvnBas
