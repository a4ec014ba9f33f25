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
    bool add = false;
    // LNCUST and CONTACT as the user left the tabs, by column position.
    QVariantList row;
    QVariantList contact;
    // An edit: the rows as the tabs read them. Only the columns the user
    // changed from them are written, over the rows as the file holds them.
    QVariantList rowRead;
    QVariantList contactRead;
    // An edit's money and rate, as CorrectAccount takes them (its `shown` and
    // `typed` are the accounts of rowRead and row).
    AccountCorrection money;
    // The day stamped into STATS CustTabl; a file without a posting year
    // takes this day's year (the answer's postYear).
    QDate stampDay;
};

// What the save wrote: as CorrectAccount answers (a new account's row as
// added), the billing row when its name was written, the posting year; and
// whether a new account's contact entries gave way to a contact row the file
// already held for its number (it is kept as it was).
struct AccountSaved : WriteOutcome
{
    bool contactKept = false;
};

// Writes `request`: a new account is refused with the engine's duplicate-key
// error when the file holds its number, an edit with no-current-record when
// the file no longer holds it. A failure writes nothing and names its stage.
AccountSaved SaveAccount(dao::Database& db, const AccountSave& request);

} // namespace engine
