#pragma once
// Late-fee assessment: one pass over the billed accounts that charges every
// outstanding bill whose late-fee date has come and that has no fee yet. For
// each such bill the fee goes into the bill, the account's billed late fees,
// the bill history and a "CHARGE LATE FEE DUE" transaction with its accrual;
// those rows of one bill are written in one database transaction, so a
// failure leaves that bill as it was. Accounts are committed in groups (see
// GroupedCommits): a crash loses at most the last group, each of its accounts
// wholly, and a rerun charges what it lost. The pass returns what it did; the
// window that runs it shows the messages and the notices.
//
// Also the late-fee notice, one slot of the bills print file "~ltfee.tmp".

#include "corvane/billing/BillsPrintFile.h"
#include "corvane/engine/LateFeeRule.h"
#include "corvane/records/Records.h"
#include "platform/runtime/Runtime.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

namespace dao {
class Database;
}
namespace session {
struct AccountSession;
}

namespace billing {

inline const QString kLateFeeDescr = QStringLiteral("CHARGE LATE FEE DUE");
inline const QString kAbortTitle = QStringLiteral("File error ... aborting procedure");
inline const QString kCalcAbortTitle = QStringLiteral("Calculation error ... aborting procedure");

enum class LateFeeRun {
    BillRun, // inside the bill run: accounts that are not charged are not looked up
    Menu,    // Edit > Calculate/assess Late Fees: every billed account must exist
    PastDue, // before the past-due notices: as Menu, and only rows that owe interest or principal; a bill
             // whose fee is 0 takes its late-fee date alone
};

// One fee charged, as its notice shows it.
struct ChargedFee
{
    CrvnBas::BillingRow billing; // the billing row after the fee (ltFeeDue holds it and earlier ones)
    CrvnBas::Account account;    // the account after the charge
    QDate billDate;
    QDate feeDate;
    double fee = 0;
};

struct LateFeePass
{
    LateFeeRun run = LateFeeRun::Menu;
    engine::LateFeeOptions rule;
    bool keepHistory = true; // BILLHIST takes the fee, also when it is empty
    QDate today;
    // Read for each fee's PostDate as its link is written, so that it comes
    // after any link another program posted while the pass went on.
    std::function<QDateTime()> clock = &rt::Now;
    std::function<void(const ChargedFee&)> charged;    // after each bill's rows are committed
    std::function<void(long done, long total)> progress; // bills looked at, of all outstanding bills
};

// A stop of the pass: the message, its title and icon (forms::vbCritical or
// vbExclamation). Fees committed before it stay.
struct LateFeeStop
{
    QString title;
    QString text;
    int icon = 0;
};

struct LateFeeResult
{
    long bills = 0;  // outstanding bills in the file
    int charged = 0; // fees charged
    std::optional<LateFeeStop> stop;
};

// The pass over the BILLING rows of `db` in the account list's order, with
// their accounts and outstanding bills, read through recordsets of its own
// before its first write as typed records; each charge is one call of the
// engine's write service, which hands back the rows as written for the next
// bill of the account and the notice. The charges take the session's posting
// year, and the session takes the one a first stamp sets. The main window's
// controls and the tabs' drafts are left as they are. Inactive accounts are
// never charged. Nothing is done when `db` is not open.
LateFeeResult AssessLateFees(dao::Database& db, session::AccountSession& session, const LateFeePass& pass);

// The transaction of a fee: dated the late-fee date, LtFeePymt the fee
// negated, the account's rate and floating state, the predecessor columns
// from the account; no accrual yet.
CrvnBas::Link LateFeeLink(const CrvnBas::Account& cust, double fee, const QDate& feeDate, const QDateTime& postDate);

// ---- The notice ------------------------------------------------------------------
struct LateFeeNotice
{
    std::array<QString, 4> lender; // LenderName, LenderAddr1..3
    QDate printed;                 // today
    bool useLoanNumber = false;
    bool duplicates = false;       // two copies, the duplicate first
    ChargedFee fee;
};

// Writes the notice's one or two slots.
void WriteLateFeeNotice(BillsPrintWriter& w, const LateFeeNotice& n);

} // namespace billing
