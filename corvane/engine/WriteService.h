#pragma once
// The one write service for an account's money: each call reads the
// account's rows through the table readers, applies the link effect of the
// money rules and writes the links, the account and (where the call touches
// them) the billing row and bills in one database transaction (a savepoint
// when the caller holds one, as a run's commit group does), or writes nothing
// and says why. Everything it needs is passed in: no window, settings or open
// book. The caller shows the answer and, after a failed write, may ask Retry
// (call again) or Cancel.

#include "corvane/engine/BillPass.h"
#include "corvane/engine/LateFeeRule.h"
#include "corvane/engine/Recalc.h"
#include "corvane/records/AsRead.h"
#include "corvane/records/Records.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace dao {
class Database;
}

namespace engine {

using CrvnBas::AsRead;

// Where a write stopped. `Changed`: a row the caller read changed in the
// file since, where the write would change it too (no error number); the
// caller names the row and reads it again.
enum class WriteStage { None, Read, Accrual, Link, Delete, Account, Bill, History, Printed, Billing, Stats, Commit,
                        Changed };

struct WriteOutcome
{
    bool written = false;
    WriteStage stage = WriteStage::None;
    int error = 0;        // the engine's error number, or the accrual's (stage Accrual)
    QString description;  // the engine's text of the error
    int failedLink = -1;  // the chain index of the link the stage failed on
    QDate failedDate;     // that link's date
    Account account;      // the account as written
    std::vector<Link> links; // the chain as written, in posting order
    std::optional<BillingRow> billing; // the billing row as written, when the call wrote it
    std::optional<Bill> bill;          // the bill as written, when the call wrote it
    bool billsPaid = false;            // SaveLink: bills were rewritten or deleted
    int saved = -1;          // SaveLink: the saved link's index in `links`; DeleteLink: its successor's
    int postYear = 0;        // SaveLink, DeleteLink, RecalcLinks: the posting year the write used (0: none)
    int deleted = 0;         // DeleteBilling, DeletePaidBills, DeleteAccount: the rows deleted
    int noteError = 0;       // PostLink: the error of a note the file refused (left out with its flag)
    // Stage Changed, of the row the write names (the link's, the bill's or
    // the billing row's, as read): the column another writer changed since
    // and the caller changed too (-1: none, the row changed otherwise), or
    // the row itself gone from the file since it was read.
    int changedColumn = -1;
    bool rowGone = false;
    // The account itself is gone from the file since it was read (rowGone
    // too): said as the account's deletion, whatever row the write named.
    bool accountGone = false;
};

// Whether a value the user changed (`read` to `typed`) was changed in the
// file too (`file`), to a value other than the user's: the user's change was
// made to what is no longer there. Every write of what a user changed over a
// row read earlier asks this, per value; `same` says when two values are the
// same entry.
template <typename V, typename Same = std::equal_to<>>
bool ChangedByBoth(const V& file, const V& read, const V& typed, Same same = {})
{
    return !same(typed, read) && !same(file, read) && !same(file, typed);
}

// A new link at the end of the account's chain: its predecessor state the
// account's (AccountState), accrued on the account's basis unless `accrue` is
// off; `account` as the link leaves it. Nothing is written.
struct NewLinkEffect
{
    Link link;
    Account account;
    int accrualError = 0; // the accrual's error number, 0 when it succeeded
};
NewLinkEffect ChainNewLink(const Account& account, Link link, int postYear, bool accrue);

// A bill run's step for one account, written whole or not at all: the
// accrual link up to the bill's interest date (when the account accrues;
// written as the run worked it out), which takes effect on the account as any
// link does and makes that date the account's latest activity; the new bill;
// the bill's row among the last run's bills (BILLPRTD) and, with
// `keepHistory`, in the bill history (BILLHIST); the billing row's due dates
// and dues after it; the STATS stamps.
//
// A run that read the account before its first write may hand that read in
// (`account`, with Database::DataVersion() taken before it): the step then
// takes the account as read while no other connection has written to the file
// since, instead of reading it again; else it reads it. The caller must not
// have changed the account itself since it read it. That read only spares
// the step a read: it is never merged with. The billing row as the run read
// it (`billingAsRead`) is: only the columns the bill changes from it are
// written, so that a column another program wrote since keeps its value. A
// bill is made only from a billing row the run read: a new row is refused
// (stage Read, the engine's no-current-record error). Inside a run's commit
// group the step is a savepoint, so a failed step leaves the group as it was
// before it.
struct BillStep
{
    explicit BillStep(AsRead<BillingRow> read) : billingAsRead(std::move(read)) {}
    AsRead<BillingRow> billingAsRead;
    QString acctNum;
    std::optional<Link> link;
    Bill bill;
    BillingRow billing;
    std::optional<Account> account;
    quint64 readAt = 0; // the DataVersion() before `account` was read
    // The bill's rows in BILLPRTD and BILLHIST: its amounts, dated the due
    // date billed (`due`; invalid: the bill's date, which for a matured
    // loan's final bill is the day its interest runs to), named as the
    // billing row (padded to 20 characters and marked " [M]" for that final
    // bill, `matured`), beside the dues the billing row held before the bill;
    // no late fee yet.
    bool keepHistory = false;
    QDate due;
    bool matured = false;
    int postYear = 0; // the posting year, 0 for none
    // The day stamped into STATS as the date BoutTabl and BillTabl (and, when
    // the step has a link, TranTabl and CustTabl) last changed, in the step's
    // transaction; a stamp the row holds already is not written again. A
    // file without a posting year (postYear 0) takes one after the stamps:
    // the date CustTabl holds then (the answer's `postYear`).
    QDate stampDay;
};
// The answer's account and links are the ones written (none without a link),
// its bill and billing row the ones written.
WriteOutcome PostBill(dao::Database& db, const BillStep& request);

// A bill run's step for an overdue account it finds nothing to bill: the
// billing row's Next Due moves on to `nextDue` (the period's step the bill
// would have taken), so that the row is not found due with nothing to bill
// run after run. Only that column is written, over the row as the file holds
// it, from the row as the run read it (`billingAsRead`; a new row is refused
// as PostBill refuses it), with the STATS stamp of BillTabl (`stampDay`) and
// a posting year as PostBill takes one, in one transaction (a savepoint
// inside a run's group). The answer's billing row is the one written.
struct NextDueStep
{
    explicit NextDueStep(AsRead<BillingRow> read) : billingAsRead(std::move(read)) {}
    AsRead<BillingRow> billingAsRead;
    QDate nextDue;
    int postYear = 0; // the posting year, 0 for none
    QDate stampDay;
};
WriteOutcome MoveNextDue(dao::Database& db, const NextDueStep& request);

// Writes name the rows they change by what they are (a link's or a bill's
// id), never by their place in a list read earlier: another program may have
// added or deleted rows since. A link, bill or billing row the caller read
// that the file no longer holds is a refusal (stage Changed, `rowGone`),
// nothing written. A request that names a row it did not read (a new row
// with an id, a row as read without one or with another id) is malformed:
// stage Read, the engine's no-current-record error.

// Deletes link `id` of the account's chain (posting order): its effect
// out of the account (RemoveLink: the dates as a replay of the links left
// gives them), its successors re-chained and recalculated. The account and
// the chain are read inside the transaction; the link, the rewritten
// successors, the account and the STATS stamps are written in it, or nothing
// is. A file without a posting year (postYear 0) takes one with the stamps,
// as SaveLink's does (the answer's `postYear`).
//
// The deletion removes the link the user confirmed (`asRead`, the link as
// the tab showed it): when another program changed since any of its dates,
// amounts, rate terms or description, nothing is deleted (stage Changed;
// `failedLink` and `failedDate` name the link as it stands), nor when it
// was deleted since (`rowGone`). Its predecessor state and accrual are the
// chain's and may have moved with an earlier link. A new row names no link
// to delete and is malformed.
struct LinkDeletion
{
    explicit LinkDeletion(AsRead<Link> read) : asRead(std::move(read)) {}
    AsRead<Link> asRead;
    QString acctNum;
    long long id = 0;
    int postYear = 0;                 // the posting year, 0 for none
    std::optional<double> baseRate;   // the base rate in force, when one is recorded
    // The day stamped into STATS TranTabl and CustTabl; invalid: no stamps.
    QDate stampDay;
};
WriteOutcome DeleteLink(dao::Database& db, const LinkDeletion& request);

// A note of the account's notes (Notes: the account, its date and memo).
struct AccountNote
{
    QDate date;
    QString memo;
};

// Posts a new link at the end of the account's chain: it starts from the
// account's state as the file holds it, accrues on the account's basis and
// takes effect on the account as every posting does (PostToAccount). The
// runs' accrual-only links (end of day, month, quarter and year), the rate
// change, the switch to fixed rates, the assessed late fee, the inactivation
// and the reinstatement post through here.
//
// A posting with a `note` adds it to the account's notes and sets the
// account's notes flag (that column alone), in the posting's transaction.
// The note and its flag go together: a note or flag the file refuses leaves
// both as they were and the posting stands (the answer's noteError; its
// account's flag as the file holds it); a disk error that undoes the
// transaction fails the whole posting.
struct LinkPosting
{
    QString acctNum;
    Link link;                     // its date, amounts, description, rate, spread and posting moment
                                   // (written after every link the file holds, when that is later)
    int postYear = 0;              // the posting year, 0 for none
    std::optional<bool> floating;  // the account's floating flag after the link, when it changes
    std::optional<bool> active;    // the account's active flag after the link, when it changes
    // The link accrues from the account's accrual date; a reinstatement does
    // not (no interest runs while an account is inactive).
    bool accrue = true;
    // The account as the caller read it inside the transaction the posting
    // joins (a run reads each account once); without it, or outside a
    // transaction, the posting reads the account itself.
    std::optional<Account> current;
    // The day stamped into STATS as the date TranTabl and CustTabl last
    // changed, in the posting's transaction; invalid: no stamps. A file
    // without a posting year (postYear 0) takes one with them, as SaveLink's
    // does (the answer's `postYear`), and the link counts in it.
    QDate stampDay;
    std::optional<AccountNote> note;
};
WriteOutcome PostLink(dao::Database& db, const LinkPosting& request);

// The late-fee assessment's charge on the account's outstanding bill `billId`:
// the rule decides again on the bill as read inside the transaction, so a
// bill paid or charged by another program since the pass read it is left
// alone (nothing is written: the answer is not written, stage None, no
// error), as is one whose fee comes to 0 or that has gone. Otherwise the
// bill takes the fee the rule gives on it (rounded to cents) and its
// late-fee date; with `keepHistory` the bill's history row does too (a new
// row when it has none); the fee's link (dated the late-fee date, LtFeePymt
// the fee negated) is posted as PostLink posts; the billing row's late fees
// due grow by the fee.
struct LateFeeCharge
{
    QString acctNum;
    long long billId = 0;
    LateFeeOptions rule;       // the late-fee rule and its grace days
    QDate today;               // the day the rule is asked on
    Link link;                 // the fee's link: its description, rate, spread and posting moment
    int postYear = 0;          // the posting year, 0 for none
    bool keepHistory = false;
    bool clearPrevFee = false; // the history row's previous fee is cleared (the bill run's pass)
    // The charge is a run's: no entry read what it writes, and it decides
    // again on the rows as they stand. A run that read the account and its
    // billing row before its first write may hand them in, as its own writes
    // since have left them, with the Database::DataVersion() taken before it
    // read them, only to spare the charge a read: the charge takes them while
    // no other connection has written to the file since, else it reads them.
    // They are never merged with.
    struct RunRead
    {
        Account account;
        BillingRow billing;
        quint64 at = 0;
    };
    std::optional<RunRead> read;
    // The day stamped into STATS as the date BoutTabl, TranTabl, CustTabl and
    // BillTabl last changed, in the charge's transaction; invalid: no stamps.
    // A file without a posting year (postYear 0) takes one with them, as
    // SaveLink's does (the answer's `postYear`), and the fee's link counts in
    // it.
    QDate stampDay;
};
// The answer's account, billing row, bill (its fee and date) and links are
// the rows as written.
WriteOutcome ChargeLateFee(dao::Database& db, const LateFeeCharge& request);

// A new account's opening money (the account row, just added with its other
// columns by the account writer inside the caller's transaction): every money
// column (IsAccountMoneyColumn) takes `opening`'s value.
WriteOutcome OpenAccount(dao::Database& db, const Account& opening);

// Money values a user typed over an account shown as `shown`: each money
// column where `typed` differs from `shown` takes the typed value; the others
// stay as the file holds them (a posting since the account was shown is kept).
WriteOutcome CorrectAccount(dao::Database& db, const Account& shown, const Account& typed);
// The account that correction writes over `file` (the account as the file
// holds it); `changed`, when given, hears the columns typed over it.
Account CorrectedAccount(const Account& file, const Account& shown, const Account& typed,
                         std::vector<int>* changed = nullptr);
// The date the account tab's rate link (below) takes when the save of
// `typed` over `shown` writes over `file`: the last accrual date as that
// save leaves it (AccountState), the date a rate warning names.
QDate RateLinkDate(const Account& file, const Account& shown, const Account& typed);

// The account tab's save of the money values a user typed over the account
// shown as `shown`, as CorrectAccount takes them, save for the rate: a
// Current Rate (or, on a floating account, a spread) that the save asks for
// and that differs from the account's as the file holds it is not written
// into the account but posted as a link of its own (PostLink), so that the
// chain holds the change and every recalculation and deletion keeps it: no
// amounts, dated the account's last accrual date (AccountState), its rate the
// new one, its floating terms the account's after the save, described
// `rateDescr` (kAccountRateDescr) and stamped `postDate`; the days through
// that date stay at the old rate and the new one applies from the day after
// (RateFromTheDayAfter), so the link accrues nothing, posted or recalculated;
// it sets CurrRate and RateIndx as every last link does,
// with the STATS stamps of TranTabl and CustTabl (`stampDay`; invalid: none).
// The correction and the link are one transaction (a savepoint inside the
// caller's). The answer's account is the account as written, its links the
// rate's link when one was posted, its postYear the one the stamps gave.
// The terms of that link and of the stamps.
struct RateLinkTerms
{
    QString rateDescr;
    QDateTime postDate;
    int postYear = 0; // the posting year, 0 for none
    QDate stampDay;
};
// The account as the tab read it is a required part: a correction is always
// of an account read (a new row is refused with no-current-record).
struct AccountCorrection : RateLinkTerms
{
    AccountCorrection(AsRead<Account> read, Account typedOver, RateLinkTerms terms)
        : RateLinkTerms(std::move(terms)), shown(std::move(read)), typed(std::move(typedOver))
    {
    }
    AsRead<Account> shown;
    Account typed;
};
WriteOutcome CorrectAccount(dao::Database& db, const AccountCorrection& request);

// The renewal's billing step, after its posting: the old loan's final bill
// (FinalBill of the old maturity: the bill the bill run recorded as the
// maturity bill, whatever its date) leaves the outstanding bills, every other
// bill stays, and the billing row takes the renewal's terms with its dues
// re-summed from the bills left (DuesFromBills, and the escrow due the
// escrow of the bills left: EscrowOfBills). The terms are the row as the
// renewal window read it (`asRead`) with what the user entered and the
// renewal sets (maturity, billed amounts, escrows, options, Next Due,
// scheduled balance) in `terms`: only the columns where `terms` differs from
// `asRead` are put over the row as the file holds it, so a column another
// program wrote since keeps its value; the billed amount and the total escrow
// follow from the payment and escrows that result. When a column the renewal
// changes was changed in the file too (ChangedByBoth), nothing is written:
// stage Changed, the answer's description the column's name. The answer's
// `deleted` is how many bills left.
struct LoanRenewal
{
    QString acctNum;
    QDate oldMaturity;
    CrvnBas::AsRead<BillingRow> asRead;
    BillingRow terms;
};
WriteOutcome Renew(dao::Database& db, const LoanRenewal& request);

// The id of the final bill (FinalBill) among `bills` (the account's, by bill
// date) for `maturity`, by what the bill run recorded in the file; none when
// there is none.
std::optional<long long> FinalBillOf(dao::Database& db, const QString& acctNum, const QDate& maturity,
                                     const std::vector<Bill>& bills);

// The whole renewal as one write: `payment` saved as SaveLink saves a new link
// (its pass over the bills, with the renewal's Next Due, oldest due and
// scheduled balance, when `payment.payBills` says how it pays them), then
// `renewal` as Renew takes it on the rows the payment left, and the STATS
// stamps of every table written (TranTabl, CustTabl, BoutTabl when a bill was
// rewritten or deleted, BillTabl) with the payment's `stampDay`, in one
// transaction: all of it is written, or nothing is. The terms are checked
// against the billing row as it stands before the payment writes into it: a
// column changed by both stops it all (stage Changed, as Renew says it). A file without a posting
// year takes one as SaveLink's save does (the answer's `postYear`). The answer
// is SaveLink's (the account, the chain and the saved link as written) with
// the billing row as the renewal wrote it; a failure names its stage.
struct LinkSave;
WriteOutcome RenewLoan(dao::Database& db, const LinkSave& payment, const LoanRenewal& renewal);

// The year end's step for one account: the paid-this-year totals (IntPdYTD,
// LFPdYTD) start again from 0.
WriteOutcome ClearYearToDate(dao::Database& db, const QString& acctNum);

// The notices' pass over a past-due bill whose late fee comes to 0: bill
// `billId`, while the grace rule still finds it chargeable and its fee still
// comes to 0 as read inside the transaction (else it is left alone, as
// ChargeLateFee leaves it: a bill another writer changed since is charged by
// a later pass, not dated without its fee), is dated its late-fee date, so that no later pass charges it; nothing else changes but
// the STATS stamp of BoutTabl (dated `stampDay`; invalid: none), in the same
// transaction. A file without a posting year takes one with the stamp (the
// date CustTabl was last stamped; the answer's `postYear`).
struct LateFeeDating
{
    QString acctNum;
    long long billId = 0;
    LateFeeOptions rule;  // the late-fee rule and its grace days
    QDate today;          // the day the rule is asked on
    int postYear = 0;     // the posting year, 0 for none
    QDate stampDay;
};
WriteOutcome DateLateFee(dao::Database& db, const LateFeeDating& request);

// An account that takes no link (an inactive one) leaves floating: its rate
// becomes `rate`, its spread 0, with the STATS stamp of CustTabl (dated
// `stampDay`; invalid: none) in the same transaction. A file without a
// posting year takes one after the stamp: the date CustTabl holds then (the
// answer's `postYear`).
struct RateFix
{
    QString acctNum;
    double rate = 0;
    int postYear = 0; // the posting year, 0 for none
    QDate stampDay;
};
WriteOutcome FixRate(dao::Database& db, const RateFix& request);

// The clean-up of the paid outstanding bills of every account: each bill
// whose amounts are all 0 (interest, principal, other, late fee and escrow)
// leaves the file, with the STATS stamp of BoutTabl (dated `stampDay`;
// invalid: none) when one did, in one transaction: all of them go or none.
// `progress` (when set) hears how many of the paid bills are deleted; the
// answer's `deleted` is how many were. A file without a posting year takes
// one with the stamp (the date CustTabl was last stamped).
struct PaidBillsDeletion
{
    int postYear = 0; // the posting year, 0 for none
    QDate stampDay;
    std::function<void(int deleted, int total)> progress;
};
WriteOutcome DeletePaidBills(dao::Database& db, const PaidBillsDeletion& request);

// The deletion of an account with every row it has: AccountDeletion.h.

// A link saved from the transaction window: a new link at the end of the
// chain (the link's id 0), or the chain's link of that id rewritten.
// The link gives its date, amounts, description, rate, posting date and
// floating terms; its predecessor columns and accrual are the engine's: a new
// link starts from the account as read inside the transaction and accrues on
// its basis (as PostLink does), a rewritten one keeps the stored link's
// predecessor state and accrues again when its date, principal paid or rate
// changed. A new link is stamped (PostDate) in the write: the link's
// posting moment, or the latest the file holds for the account when that is
// later, so it comes after every link of the chain (of two links stamped in
// one second the one written later comes later). The account is read from the file and takes the link's effect
// (PostToAccount: for a rewritten link its stored effect is replaced, and only
// the last link of the chain sets the rate). A new link with `payBills` pays
// the account's bills as read inside the transaction (PayBills): the bills it
// reached are rewritten, the ones it paid off deleted and the billing row, as
// the file holds it then, takes its dues and due dates after the payment;
// when a bill the payment was filled from (`payBills.chosen`) has
// changed or gone since, nothing is written: stage Changed, the answer's bill
// that bill as it was read. The answer's links are the whole chain as
// written, `saved` the saved link's place in it, its billing row the one
// written.
struct LinkSave
{
    // The link as the tab read it: a new row for a new link. A rewrite
    // writes what the user changed (its date, amounts, description, rate,
    // posting date and floating terms where `link` differs from it) over
    // the link as the file holds it, as SaveBilling does. Nothing is written
    // (stage Changed; `failedLink` and `failedDate` name the link as it
    // stands) when another program changed since a column the user changed
    // too (`changedColumn`), or any of the link's own amounts, dates or rate
    // terms (its description, predecessor state and accrual are taken as
    // the file holds them), or deleted the link (`rowGone`, `failedDate` its
    // date as read).
    explicit LinkSave(AsRead<Link> read) : asRead(std::move(read)) {}
    AsRead<Link> asRead;
    QString acctNum;
    Link link;                         // its id names the link rewritten; 0: a new link
    int postYear = 0;                  // the posting year, 0 for none
    // The day stamped into STATS as the date each table written last changed
    // (TranTabl and CustTabl; BoutTabl when bills were written, BillTabl
    // when the billing row was); invalid: no stamps.
    QDate stampDay;
    std::optional<BillPayment> payBills;
    // The rewrite was worked out with the link as the chain's last (no later
    // link to recalculate): when the file holds a later link now and the
    // rewrite changes what the link leaves to it (StateAfter), nothing is
    // written (stage Changed).
    bool asLatest = false;
};
// The whole save is one transaction: the link, the account, the bills, the
// billing row and the STATS stamps. A file without a posting year (postYear
// 0) takes one with it: the date CustTabl was last stamped when it has one,
// else the link's date, is written as STATS CurrYear and its year is the
// posting year of the link (the answer's `postYear`).
WriteOutcome SaveLink(dao::Database& db, const LinkSave& request);

// The billing tab's save of an account's billing row: added (`asRead` a new
// row; an account that has one already is refused with the engine's
// duplicate-key error) or rewritten with `row`: its terms, mailing lines, dates and
// dues as entered, and what the tab's rules derive from them, with the account
// as read inside the transaction: an account that is no escrow account bills
// no escrow (insurance, tax, other and their total 0), the total escrow is the
// sum of the three and the billed amount the periodic payment and it; an
// interest-only loan keeps no scheduled balance; a book that charges no late
// fees charges none on the row. The row and the STATS stamp of BillTabl are
// one transaction; a file without a posting year takes one as every stamp
// gives it (the date CustTabl was last stamped). The answer's billing row is
// the row written, its account the one read.
//
// A rewrite with the row as the tab read it (`asRead`) writes only what the
// user changed: each column where `row` differs from it takes `row`'s value
// over the row as the file holds it, and the rules derive the rest from
// that; a column another program wrote since keeps its value. When a column
// the user changed was changed in the file too (to another value), nothing
// is written: stage Changed, `changedColumn` that column; when the row was
// deleted since, stage Changed and `rowGone`.
struct BillingSave
{
    explicit BillingSave(AsRead<BillingRow> read) : asRead(std::move(read)) {}
    AsRead<BillingRow> asRead;
    BillingRow row;
    bool lateFeesOn = true; // the book charges late fees at all
    int postYear = 0;       // the posting year, 0 for none
    QDate stampDay;         // the day stamped into STATS BillTabl; invalid: no stamp
};
WriteOutcome SaveBilling(dao::Database& db, const BillingSave& request);

// The bills tab's save of one bill: added (`bill.id` 0) or rewritten (by id;
// a bill deleted since it was read is refused, stage Changed and
// `rowGone`), with the account and its billing row as read
// inside the transaction: an account that is no escrow account bills no
// escrow, and a bill of an account whose billing row charges no late fees
// (or that has none) carries no late fee and no fee date. With `rederive`
// the billing row takes its dues again from the account's bills as written
// (DuesAfterBillEdit, the escrow summed on an escrow account); only the
// columns that changed are written. The bill, the billing row and the STATS
// stamps (BoutTabl, and BillTabl when the row was written) are one
// transaction; a file without a posting year takes one as every stamp gives
// it (the date CustTabl was last stamped). The answer's bill is the bill
// written, its billing row the row written (none without `rederive`). A
// rewrite carries the bill as the tab read it (`asRead`) and writes what the
// user changed over the bill as the file holds it, as SaveBilling does (a
// column both changed: stage Changed, `changedColumn`); a new bill carries
// a new row.
struct BillSave
{
    explicit BillSave(AsRead<Bill> read) : asRead(std::move(read)) {}
    AsRead<Bill> asRead;
    Bill bill;
    bool rederive = false;
    int postYear = 0; // the posting year, 0 for none
    QDate stampDay;   // the day stamped into STATS; invalid: no stamps
};
WriteOutcome SaveBill(dao::Database& db, const BillSave& request);

// The bills tab's deletion of the bill the user confirmed (`asRead`: as the
// tab showed it; a new row is malformed, a bill deleted since is refused as
// SaveBill refuses it): the bill leaves the file and the
// account's billing row, when it has one, takes its dues again from the
// bills left (DuesAfterBillEdit, every bill's escrow summed). A bill the
// file holds otherwise than as it was shown (another writer paid, charged or
// edited it since) is not deleted: the answer's stage is Changed. Stamps and
// answer as SaveBill's.
struct BillDeletion
{
    explicit BillDeletion(AsRead<Bill> read) : asRead(std::move(read)) {}
    AsRead<Bill> asRead;
    QString acctNum;
    int postYear = 0;
    QDate stampDay;
};
WriteOutcome DeleteBill(dao::Database& db, const BillDeletion& request);

// The deletion of an account's billing setup: every bill of the account and
// its billing row leave the file (an account without a billing row is
// refused with the engine's no-current-record error), with the STATS stamps
// of BoutTabl (when a bill was deleted) and BillTabl as SaveBill stamps
// them, in one transaction. `progress` (when set) hears how many of the rows
// (the bills, then the billing row) are deleted; the answer's `deleted` is
// how many were.
//
// It deletes the setup as the user confirmed it: `billing` and `bills` are
// the billing row and its bills as the question showed them. When the file
// holds them otherwise now (a bill added, changed or deleted since, or the
// billing row changed, added or deleted), nothing is deleted: stage Changed,
// `change` saying what changed and `failedDate` naming the bill by its date.
struct BillingDeletion
{
    QString acctNum;
    CrvnBas::AsRead<BillingRow> billing;
    CrvnBas::AsRead<std::vector<Bill>> bills;
    int postYear = 0;
    QDate stampDay;
    std::function<void(int deleted, int total)> progress;
};
// What changed in the billing setup since its deletion was asked.
enum class BillingChangedSinceAsked { None, NewBill, EditedBill, DeletedBill, Billing };
struct BillingDeleted : WriteOutcome
{
    BillingChangedSinceAsked change = BillingChangedSinceAsked::None;
};
BillingDeleted DeleteBilling(dao::Database& db, const BillingDeletion& request);

// An account's new name carried into its billing row: the row, when the
// account has one whose name differs from `name` (trimmed, without regard to
// case), takes `name`, with the STATS stamp of BillTabl as SaveBilling
// stamps it; otherwise nothing is written and the answer holds no billing
// row. Inside the caller's transaction (the account's save) it is a
// savepoint, so the account and its billing name stand or fall together.
struct BillingName
{
    QString acctNum;
    QString name;
    int postYear = 0;
    QDate stampDay;
};
WriteOutcome NameBilling(dao::Database& db, const BillingName& request);

// Recalculates the links after one: the chain's link of `first.id` takes its edited
// values from `first` (its date, amounts, description, rate, posting date and
// floating terms) and starts from the predecessor state the stored link
// carries, as the file holds it (the accrual date the account's note date
// when it has none): `first`'s predecessor columns and accrual are not read.
// Every link from it to the end is re-chained and re-accrued on the
// account's basis (Recalculate); the links, the account and the STATS stamps
// are written together, or nothing is.
// The link as the tab read it (`asRead`): the edited values are put over
// the link as the file holds it, or refused, as SaveLink's rewrite does
// (a link deleted since too); a new row names no link to recalculate from
// and is malformed.
// `progress` (when set) hears how many of the rewritten links are written.
// The answer's links are the rewritten ones.
struct LinksRecalc
{
    explicit LinksRecalc(AsRead<Link> read) : asRead(std::move(read)) {}
    AsRead<Link> asRead;
    QString acctNum;
    Link first; // its id names the link
    double newSpread = -99; // a new spread for the later floating links, -99 for none
    int postYear = 0;       // the posting year the links are recalculated in, 0 for none
    // The day stamped into STATS as the date TranTabl and CustTabl last
    // changed; invalid: no stamps. A file without a posting year (postYear 0)
    // takes one with the stamps: the date CustTabl was stamped before, else
    // this day, is written as STATS CurrYear and its year is the answer's
    // `postYear` (the links are recalculated without one, as asked).
    QDate stampDay;
    std::function<void(int written, int total)> progress;
};
WriteOutcome RecalcLinks(dao::Database& db, const LinksRecalc& request);

} // namespace engine
