#pragma once
// The accrual as the windows and runs call it: the engine's ComputeAccrual
// with its failure shown in a message box when asked, or dates given as typed
// text. The caller passes the account's basis and its year's days
// (DaysInYearFor), never a value a window left behind.

#include "corvane/engine/Accrual.h"

#include <QDate>
#include <QString>
#include <cstdint>

namespace CrvnBas {

// The routine as callers use it. Returns the interest; `daysOut` receives the
// day count and `errOut` the error number on failure (then the result is 0 and
// `daysOut` 0, and with `showErrors` a message box says so). When both rates
// are 0 it returns 0 and leaves both outputs as they were. `errOut` is never
// cleared on success: callers set both outputs to 0 first.
double AccrueInterest(const QDate& prevDate, const QDate& tranDate, double principal, double principalPaid,
                      double oldRate, double newRate, int intBasis, int daysInYear, bool showErrors,
                      int32_t& daysOut, int16_t& errOut);

// As above with the dates as typed text ("mm/dd/yyyy", with or without a
// time); a text that is no date fails with error 13.
double AccrueInterest(const QString& prevDate, const QString& tranDate, double principal, double principalPaid,
                      double oldRate, double newRate, int intBasis, int daysInYear, bool showErrors,
                      int32_t& daysOut, int16_t& errOut);

} // namespace CrvnBas
