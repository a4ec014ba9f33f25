#pragma once
// One reader and one writer per table for the typed records: the engine's
// write service reads an account's rows and writes them back here, each
// value converted by its column's type. The writers change only the columns
// the money rules own (amounts, their dates and the rate), so a window that
// holds the account's other fields never loses them. All throw dao::Error.

#include "corvane/records/Records.h"

#include <optional>
#include <vector>

namespace dao {
class Database;
}

namespace CrvnBas::tables {

// LNCUST: the account of `acctNum` (trimmed, without regard to case).
std::optional<Account> ReadAccount(dao::Database& db, const QString& acctNum);
// Writes the account's money and its terms of accrual: CurrBal, CurrRate,
// RateIndx, Floating, LastPayDt, LastTranDt, LastUpdt, UnpdInt, the paid
// totals, the dues, EscroBal and ActiveAC. Given the account as the file
// holds it (`stored`, read in the same transaction), only the columns that
// differ from it are written.
void WriteAccount(dao::Database& db, const Account& a, const Account* stored = nullptr);
// Writes the account's money columns at `columns` (LNCUST positions, each an
// IsAccountMoneyColumn): the opening values of a new account, corrections
// typed over them, the year end's clearing. The others stay as they are.
void WriteAccountMoney(dao::Database& db, const Account& a, const std::vector<int>& columns);

// LNCUST and CONTACT as the account tabs save them, each row by column
// position: the account's whole row as the file holds it; a new account's
// row with every column (the file refuses a second row of the number with
// the engine's duplicate-key error); the account's columns at `columns`
// (LNCUST positions, none of them its number) rewritten from `row`.
std::optional<QVariantList> ReadAccountRow(dao::Database& db, const QString& acctNum);
void AddAccountRow(dao::Database& db, const QVariantList& row);
void WriteAccountColumns(dao::Database& db, const QString& acctNum, const std::vector<int>& columns,
                         const QVariantList& row);
// The account's contact row; a new one added, or the columns at `columns`
// rewritten from `row`.
std::optional<QVariantList> ReadContactRow(dao::Database& db, const QString& acctNum);
void AddContactRow(dao::Database& db, const QVariantList& row);
void WriteContactColumns(dao::Database& db, const QString& acctNum, const std::vector<int>& columns,
                         const QVariantList& row);

// The order of an account's links for every query that reads them (the
// transaction list, recalculation, deletion, escrow list, journal,
// statement): posting order, then the row's id, because the late-fee and bill
// runs stamp many links with one moment. "... ORDER BY " + ChainOrder().
QString ChainOrder();

// LNTRAN: the account's links in chain order, each with its id.
std::vector<Link> ReadChain(dao::Database& db, const QString& acctNum);
// The latest posting moment among the account's links, as ReadChain reads
// them; none when it has no link.
QDateTime LatestPostDate(dao::Database& db, const QString& acctNum);
// How many links the account has, counted on the account's index without
// reading them.
long CountLinks(dao::Database& db, const QString& acctNum);
// How many links of the account come after link `id` in chain order, read
// from the ids alone; -1 when `id` is none of the account's links.
long CountLinksAfter(dao::Database& db, const QString& acctNum, long long id);
// Adds (id 0; the new id is returned) or rewrites (by id) a link. Given the
// link as the file holds it (`stored`, read in the same transaction), a
// rewrite writes only the columns that differ from it: a recalculation
// changes a few columns of every later link, none of them indexed.
long long WriteLink(dao::Database& db, const Link& t, const Link* stored = nullptr);
void DeleteLink(dao::Database& db, long long id);

// BILLING: the account's billing row, and its due dates and dues written back
// (given the row as the file holds it, read in the same transaction, only
// those that differ from it).
std::optional<BillingRow> ReadBilling(dao::Database& db, const QString& acctNum);
void WriteBilling(dao::Database& db, const BillingRow& b, const BillingRow* stored = nullptr);
// The columns of `b` that differ from `stored` (the row as the file holds
// it), and no other.
void WriteBillingColumns(dao::Database& db, const BillingRow& b, const BillingRow& stored);
// The same with the terms a renewal sets: the maturity, the billed amounts and
// escrows, the options, and the due dates and dues.
void WriteBillingTerms(dao::Database& db, const BillingRow& b);
// The whole row as the billing tab saves it, every column `b` holds: a new
// row (`add`; the file refuses a second row of the account with the engine's
// duplicate-key error) or the account's row rewritten.
void WriteBillingRow(dao::Database& db, const BillingRow& b, bool add);
// The account's name on its billing row.
void WriteBillingName(dao::Database& db, const QString& acctNum, const QString& name);
// Deletes the account's billing row.
void DeleteBilling(dao::Database& db, const QString& acctNum);

// BILLSOUT: the account's outstanding bills by bill date (then the row's id, as
// the bills tab lists them), each with its id;
// a bill added (id 0; the new id is returned) or rewritten (by id).
std::vector<Bill> ReadBills(dao::Database& db, const QString& acctNum);
long long WriteBill(dao::Database& db, const Bill& b);
// Every outstanding bill of the file, by account, then as ReadBills orders them.
std::vector<Bill> ReadAllBills(dao::Database& db);
// A bill paid off leaves the table.
void DeleteBill(dao::Database& db, long long id);

// BILLHIST: the late fee of bill `b` written into the history row of the same
// account and bill date (its previous fee cleared with `clearPrevFee`), or a
// new history row of the bill, named `acctName`, when there is none.
void WriteHistoryFee(dao::Database& db, const Bill& b, const QString& acctName, bool clearPrevFee);
// BILLPRTD (`lastRun`) or else BILLHIST: a new row of a bill the bill run
// made: bill `b` dated `due`, named `acctName`, beside the dues of the
// billing row before it (`before`); no late fee yet.
void AddBillRunRow(dao::Database& db, bool lastRun, const Bill& b, const QDate& due, const QString& acctName,
                   const BillingRow& before);

// Every row of `table` that belongs to the account (an account's rows in
// BILLHIST, BILLPRTD, Notes, CONTACT or LNCUST); the number deleted.
long DeleteRowsOf(dao::Database& db, const QString& table, const QString& acctNum);

} // namespace CrvnBas::tables
