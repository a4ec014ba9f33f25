#pragma once
// The life cycle of an account: its reinstatement to active status. The rules
// are here, free of the window; the account tabs' procedure (Inactivation.cpp)
// asks the questions and shows the results. An account's deletion is the
// engine's (DeleteAccount in WriteService.h).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace accounts {

// ---- Reactivation -----------------------------------------------------------------

// ReactivateAcct's error for an account that is already active (nothing written).
inline constexpr int kAlreadyActive = -99;
// ReactivateAcct: another program deleted the account since it was read;
// said, nothing written.
inline constexpr int kAccountGone = -97;
// ReactivateAcct's error for a date the account cannot be reinstated on.
inline constexpr int kDateRefused = -98;

// The reinstatement link of the account `cust` (an LNCUST row): dated
// `effective`, stamped `now`, no amounts, no days and no interest accrued, the
// account's rate, floating flag and spread, and its state as predecessor. The
// account's LastUpdt then jumps to `effective`, so the inactive days accrue
// nothing.
QVariantList ReinstatementRow(const QVariantList& cust, const QDate& effective, const QDateTime& now);

// Why `effective` cannot reinstate `cust`, or an empty text when it can. A date
// before the last accrual would move the accrual date back, and the next
// accrual would charge days already accrued a second time.
QString ReactivationRefusal(const QVariantList& cust, const QDate& effective);

} // namespace accounts
