#pragma once
// The one write service for an account's money: each call reads the
// account's rows through the table readers, applies the link effect of the
// money rules and writes the links, the account and (where the call touches
// them) the billing row and bills in one database transaction (a savepoint
// when the caller holds one, as a run's commit group does), or writes nothing
// and says why. Everything it needs is passed in: no window, settings or open
// book. The caller shows the answer and, after a failed write, may ask Retry
// (call again) or Cancel.

#include "corvane/engine/Recalc.h"
#include "corvane/records/Records.h"

#include <QString>
#include <optional>
#include <vector>

namespace dao {
class Database;
}

namespace engine {

// Where a write stopped.
enum class WriteStage { None, Read, Accrual, Link, Delete, Account, Bill, History, Billing, Commit };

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
};

// A bill run's step for one account: the accrual link up to the bill's
// interest date (when the account accrues; written as the run worked it out),
// which takes effect on the account as any link does and makes that date the
// account's latest activity; the new bill; the billing row's due dates and
// dues after it.
struct BillStep
{
    QString acctNum;
    std::optional<Link> link;
    Bill bill;
    BillingRow billing;
};
WriteOutcome PostBill(dao::Database& db, const BillStep& request);

// Deletes link `index` of the account's chain (posting order): its effect
// out of the account (RemoveLink: the dates as a replay of the links left
// gives them), its successors re-chained and recalculated.
struct LinkDeletion
{
    QString acctNum;
    int index = 0;
    int postYear = 0;                 // the posting year, 0 for none
    std::optional<double> baseRate;   // the base rate in force, when one is recorded
};
WriteOutcome DeleteLink(dao::Database& db, const LinkDeletion& request);

// Posts a new link at the end of the account's chain: it starts from the
// account's state as the file holds it, accrues on the account's basis and
// takes effect on the account as every posting does (PostToAccount). The
// runs' accrual-only links (end of day, month, quarter and year), the rate
// change, the switch to fixed rates and the assessed late fee post through
// here.
struct LinkPosting
{
    QString acctNum;
    Link link;                     // its date, amounts, description, rate and spread
    int postYear = 0;              // the posting year, 0 for none
    std::optional<bool> floating;  // the account's floating flag after the link, when it changes
    std::optional<bool> active;    // the account's active flag after the link, when it changes
    // The link accrues from the account's accrual date; a reinstatement does
    // not (no interest runs while an account is inactive).
    bool accrue = true;
};
WriteOutcome PostLink(dao::Database& db, const LinkPosting& request);

// The late-fee assessment's charge on the account's outstanding bill of
// `billDate`: the bill takes the fee and its date; with `keepHistory` the
// bill's history row does too (a new row when it has none); the fee's link
// (LtFeePymt the fee negated) is posted as PostLink posts; the billing row's
// late fees due grow by the fee.
struct LateFeeCharge
{
    QString acctNum;
    QDate billDate;
    QDate feeDate;
    Cents fee;
    Link link;                 // the fee's link: its date, amounts, description, rate and spread
    int postYear = 0;          // the posting year, 0 for none
    bool keepHistory = false;
    bool clearPrevFee = false; // the history row's previous fee is cleared (the bill run's pass)
};
WriteOutcome ChargeLateFee(dao::Database& db, const LateFeeCharge& request);

// An account that takes no link (an inactive one) leaves floating: its rate
// becomes `rate`, its spread 0.
WriteOutcome FixRate(dao::Database& db, const QString& acctNum, double rate);

} // namespace engine
