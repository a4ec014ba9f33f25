#pragma once
// The account tabs' save as one write: the account's row (its money through
// CorrectAccount, a rate through its own link), its name on its billing row,
// its contact row and the STATS stamp, in one database transaction, from the
// rows as the file holds them when it writes.

#include "corvane/engine/WriteService.h"

#include <QVariantList>

namespace engine {

struct AccountSave
{
    // LNCUST and CONTACT as the user left the tabs, by column position.
    QVariantList row;
    QVariantList contact;
    // The rows as the tabs read them; a new row says so. An account read is
    // an edit: each column the user changed from it is written over the row
    // as the file holds it, and every other column keeps the file's value;
    // when another writer changed a column the user changed too, to another
    // value (ChangedByBoth), nothing is written. A new account row adds the
    // account. A contact row read is treated alike; without one the edit
    // adds the account's contact row, or, when another writer added one
    // since, puts the user's entries over it as over a row read empty.
    CrvnBas::AsRead<QVariantList> rowRead;
    CrvnBas::AsRead<QVariantList> contactRead;
    // The terms of an edit's rate link, as CorrectAccount takes them (its
    // `shown` and `typed` are the accounts of rowRead and row).
    RateLinkTerms money;
    // The day stamped into STATS CustTabl; a file without a posting year
    // takes this day's year (the answer's postYear).
    QDate stampDay;
    // False: an edit of the account row alone; the contact row is none of
    // it (`contact` and `contactRead` are not looked at).
    bool contactToo = true;
};

// What the save wrote: as CorrectAccount answers (a new account's row as
// added), the billing row when its name was written, the posting year; and
// whether a new account's contact entries gave way to a contact row the file
// already held for its number (it is kept as it was). An edit refused
// because another writer changed since a column the user changed (stage
// Changed) names it: `column` of LNCUST, or of CONTACT with `inContact`; a
// contact row read that has gone since, while the user changed its
// entries, is `inContact` with no column (-1).
struct AccountSaved : WriteOutcome
{
    bool contactKept = false;
    int column = -1;
    bool inContact = false;
};

// Writes `request`: a new account is refused (stage Changed, `column` its
// number, `account` the row that holds it) when the file holds its number; an
// edit of an account the file no longer holds is refused too (stage Changed,
// `rowGone`, `inContact` false), and one whose `row` names another account
// than `rowRead` fails with no-current-record. A failure or refusal writes
// nothing and names its stage.
AccountSaved SaveAccount(dao::Database& db, const AccountSave& request);

} // namespace engine
