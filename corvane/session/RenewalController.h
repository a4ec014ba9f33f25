#pragma once
// The renewal controller: what the renewal window starts from (the current
// account, its billing terms and bills, as the session's records hold them,
// with the next regular due date worked out from the terms), and the one
// write the user's renewal entry makes of them: the renewal's payment, which
// pays bills as any payment does, and the billing terms written after it.

#include "corvane/engine/BillPass.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/AsRead.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/TranController.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace dao {
class Database;
}

namespace session {

// "LOAN RENEWAL: 6/30/05 maturity" for an old maturity of 30 June 2005.
QString RenewalDescription(const QDate& oldMaturity);

// What the renewal window shows when it opens.
struct RenewalStart
{
    Account account;
    BillingRow billing;       // as the file holds it
    std::vector<Bill> bills;  // by bill date, as the bills tab lists them
    QDate nextDue;            // the next regular due date (NextRegularDue)
    // The old loan's final bill among `bills`, the one the renewal drops
    // (engine::FinalBillOf); none when the run made none.
    std::optional<long long> finalBill;
};

// The renewal as the user entered it, each box as its rule read it: a date
// box left empty holds an invalid date; a box whose rule refused its text
// holds no value. The billed amount and the total escrow are not entered:
// the renewal works them out from the payment and the escrows. The billing
// row as the window read it is a required part: the renewal writes what the
// user entered over the row as it stands, and refuses a column changed by
// both.
struct RenewalEntry
{
    explicit RenewalEntry(CrvnBas::AsRead<BillingRow> billingRead) : billingAsRead(std::move(billingRead)) {}
    CrvnBas::AsRead<BillingRow> billingAsRead;
    Entered<QDate> newMaturity;   // invalid: the loan has no maturity any more
    Entered<QDate> effective;
    Entered<Cents> intPymt, prinPymt, otherPymt, ltFeePymt, escroPmt;
    Entered<QDate> nextDue, lastDue;
    Entered<Cents> schdBal, perPymt, insEscro, taxEscro, othEscro;
    bool intOnly = false, inclInt = false, chgLtFees = false;
    std::vector<long long> chosenBills; // the chosen bills' ids; none: oldest first
    std::vector<Bill> chosenAsRead;     // those bills as the window read them (PaymentEntry::chosenAsRead)
};

// The renewal's one write (engine::RenewLoan) as Prepare works it out: the
// payment's link, the payment as the transaction tab's entry would give it
// (what its pass over the bills reads) and the billing step.
struct RenewalRequest
{
    engine::LinkSave payment;
    PaymentEntry paid;
    engine::LoanRenewal renewal;
};

class RenewalController
{
public:
    RenewalController(AccountSession& session, dao::Database& db);

    // The current account's rows read again, and its next regular due date. None without an account or billing row.
    // Throws dao::Error.
    std::optional<RenewalStart> Start(const QDate& today);

    // Why `entry` cannot be renewed: the first of its boxes, in the order the
    // window shows them, that holds no value, or an effective date or Next
    // Due that is empty; none when it can.
    static std::optional<Refusal> Check(const RenewalEntry& entry);

    // The renewal's write, stamped `now`, from the account and billing row as
    // the file holds them now (the session takes them). The payment: a new
    // link of the current account dated the effective date, described by the
    // old maturity, its rate and floating terms the account's, escrow only on
    // an escrow account; it pays the chosen bills (or the oldest first) and
    // sets the billing row's Next Due, oldest due and scheduled balance; the
    // caller plans its pass over the bills as any payment's, with the
    // questions the window asks (TransactionController::PlanBillPayment on
    // `paid`). The billing step: the old loan's final bill leaves
    // (engine::FinalBill, whatever day it was made on) and the row takes the entry's maturity, payment, escrows (none on an
    // account that is no escrow account) with their total and the billed
    // amount, options, Next Due and scheduled balance. Refused as Check
    // refuses, or when the account or its billing row is no longer in the
    // file (an empty box name). Throws dao::Error from the reads.
    std::variant<Refusal, RenewalRequest> Prepare(const RenewalEntry& entry, const QDateTime& now);

    // Writes `request` (RenewLoan: all of it or nothing). Once written, the
    // session holds the account's rows as the file does and the posting year
    // a first stamp set; a failed write leaves the session's posting year.
    // Refused because another writer changed a billing field the renewal
    // changes too (stage Changed), the answer's description says so naming
    // the field as the window shows it, and the session holds the rows as
    // they stand.
    engine::WriteOutcome Save(const RenewalRequest& request);

private:
    AccountSession& session_;
    dao::Database& db_;
};

} // namespace session
