#pragma once
// The deletion of an account with every row it has, as the user confirmed it.

#include "corvane/engine/WriteService.h"

#include <QVariant>
#include <QVariantList>

namespace engine {

// A note of an account as the Notes table holds it, named by its row.
struct AccountNoteRow
{
    long long id = 0;
    QVariant date;
    QString memo;
    friend bool operator==(const AccountNoteRow&, const AccountNoteRow&) = default;
};
// The notes of account `acctNum` (trimmed, without regard to case) in the
// order they were written. Throws dao::Error.
std::vector<AccountNoteRow> ReadNotesOf(dao::Database& db, const QString& acctNum);

// The deletion of an account (refused with the engine's no-current-record
// error when the file has no account of `acctNum`) with every row it has:
// its links, billing row, outstanding bills, bill history, last run's bills,
// notes, contact and the account row, and the STATS stamps: CustTabl, and
// TranTabl, BillTabl and BoutTabl when the deletion took a row of their
// tables, dated `stampDay` (invalid: none). All in one transaction: the
// account goes whole or stays whole. A file without a posting year takes one
// after the stamps: the date CustTabl holds then (the answer's `postYear`).
//
// It deletes the account as the user confirmed it. The request carries every
// part of it as the question showed it: the account as the tabs held it
// (`account`), its whole LNCUST row (`row`), its chain of links, its billing
// row, its outstanding bills, its contact row and its notes (a new row: the
// account had none, or was not shown). When the file holds any of them
// otherwise now (a row added, changed or deleted since), nothing is deleted:
// stage Changed, the answer saying which part changed and how. The notes flag
// is not weighed: the notes themselves are.
//
// `progress` (when set) hears the steps done of all: one a link, one for the
// billing row (whether the account has one or not), one a bill, one for the
// account row; the history, the last run's bills and the notes are deleted
// without a step. The answer's `deleted` counts every row deleted but the
// contact; its `account` is the account as it was.
struct AccountDeletion
{
    QString acctNum;
    AsRead<Account> account;
    AsRead<QVariantList> row;
    AsRead<std::vector<Link>> links;
    AsRead<BillingRow> billing;
    AsRead<std::vector<Bill>> bills;
    AsRead<QVariantList> contact;
    AsRead<std::vector<AccountNoteRow>> notes;
    int postYear = 0; // the posting year, 0 for none
    QDate stampDay;
    std::function<void(int done, int total)> progress;
};

// The part of the account that changed since the deletion was asked, and how.
enum class DeletionPart { None, Account, Link, Billing, Bill, Contact, Note };
enum class RowChange { None, Added, Edited, Deleted };

struct AccountDeleted : WriteOutcome
{
    DeletionPart part = DeletionPart::None;
    RowChange change = RowChange::None;
    // A link, bill or note is named by its date (`failedDate`); the
    // account's row by the first LNCUST column that differs (-1: no account
    // was shown).
    int column = -1;
};
AccountDeleted DeleteAccount(dao::Database& db, const AccountDeletion& request);

} // namespace engine
