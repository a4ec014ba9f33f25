#pragma once
// Accrual-only transactions: a link of the transaction chain with no amounts
// that brings an account's accrued interest up to a date, written by the
// end-of-day, month, quarter and year runs and by the inactivation of an
// account.

#include <QString>

namespace CrvnBas {

// The kinds of accrual-only transaction.
inline const QString kAccrEOD = QStringLiteral("(EOD)");
inline const QString kAccrEOM = QStringLiteral("(EOM)");
inline const QString kAccrEOQ = QStringLiteral("(EOQ)");
inline const QString kAccrEOY = QStringLiteral("(EOY)");
inline const QString kAccrInactive = QStringLiteral("INACTIVE");

// Writes the accrual-only transaction of the account in CustRec's working
// copy, dated `effectiveDate`, through the engine's write service (the link
// and the account's new LastUpdt and UnpdInt) in one database transaction.
// With "INACTIVE" the account is also marked inactive, its Notes flag set
// (through the account data control, which must stand on the account), and a
// note added.
//
// The accrual uses the account's IntBasis and the year's days of that basis;
// CustRec and TranRec take the rows as written. Each failure is reported in its own
// message; then nothing is written, CustRec is left as it was and `error`
// holds the number. Returns true when the rows were written. RecMode is the
// same afterwards. Showing the inactivation's row on the transaction tab is
// the main window's part, once this has returned true.
//
// A run that read CustRec's working copy inside the transaction it still
// holds says so with `readInTransaction`: the account is then not read again.
bool UpdtAccruals(const QString& which, const QString& effectiveDate, int& error, bool readInTransaction = false);

} // namespace CrvnBas
