#pragma once
// Accrual-only transactions: a link of the transaction chain with no amounts
// that brings an account's accrued interest up to a date, written by the
// end-of-day, month, quarter and year runs and by the inactivation of an
// account.

#include "corvane/engine/WriteService.h"
#include "corvane/session/AccountsController.h"

#include <QDate>
#include <QString>

namespace dao {
class Database;
}
namespace session {
class AccountSession;
}

namespace CrvnBas {

struct CustDraft;
struct ContactDraft;

// The account tabs' entry of the account they edit, over the rows as they
// read them, handed to a write that takes the edits in progress with it; and
// their drafts, which take the account as written.
struct AccountEdits
{
    session::AccountEntry entry;
    CustDraft& cust;
    ContactDraft& contact;
};

// UpdtAccruals' `error` when the account's edits were refused beside another
// writer (a field both changed, or the account deleted since): said, and
// nothing written.
inline constexpr int kRefusedBesideAnother = -32767;

// The kinds of accrual-only transaction.
inline const QString kAccrEOD = QStringLiteral("(EOD)");
inline const QString kAccrEOM = QStringLiteral("(EOM)");
inline const QString kAccrEOQ = QStringLiteral("(EOQ)");
inline const QString kAccrEOY = QStringLiteral("(EOY)");
inline const QString kAccrInactive = QStringLiteral("INACTIVE");

// Writes the accrual-only transaction of the session's current account, as
// the file holds it, dated `effectiveDate`, through the engine's write
// service (the link and the account's new LastUpdt and UnpdInt) in one
// database transaction.
// With "INACTIVE" the same write marks the account inactive, adds the note
// that records it with the account's notes flag, and stamps the tables; a
// note the file refuses is left out with its flag (traced), the rest stands.
// With `edits` the account's edits the account tabs hold (an account edited
// when it is placed inactive) are written first in the same transaction, as
// the account's Save writes them (AccountsController::SaveRequest, then
// engine::SaveAccount): each value the user changed over the rows as the file
// holds them; a value another writer changed too, or the account deleted
// since, refuses the whole write naming it (`error` kRefusedBesideAnother,
// the session then holds the account as it stands). The money and the
// active status are the posting's: the accrual runs at the rate the file
// holds, and money typed in the tabs is not written. The drafts then take the account as written and stand saved.
// An account the file no longer holds is that refusal too, with or without
// edits.
//
// The accrual uses the account's IntBasis and the year's days of that basis.
// Each failure is reported in its own message; then nothing is written, the
// drafts are left as they were and `error` holds the number. Returns true when
// the rows were written. RecMode is the same afterwards; `shown` takes the
// account as written. Showing the inactivation's row on the transaction tab is
// the main window's part, once this has returned true.
bool UpdtAccruals(session::AccountSession& shown, const QString& which, const QString& effectiveDate, int& error,
                 const AccountEdits* edits = nullptr);

// The accrual-only transaction of `account` dated `day` (with "INACTIVE" its
// note and stamps), as UpdtAccruals writes it, without the tabs' drafts: a
// run over the accounts keeps none.
// `postYear` is the posting year (0 for none).
// With `readInTransaction` the caller read `account` inside the transaction
// it still holds, and the account is not read again. Nothing is reported.
engine::WriteOutcome PostAccrual(dao::Database& db, const Account& account, const QString& which, const QDate& day,
                                 int postYear, bool readInTransaction);

// The message of a failed PostAccrual, as UpdtAccruals shows it.
void ReportAccrualFailure(const engine::WriteOutcome& out, const QString& acct, const QString& name);

} // namespace CrvnBas
