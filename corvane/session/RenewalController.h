#pragma once
// The renewal controller: what the renewal window starts from (the current
// account, its billing terms and bills, as the session's records hold them,
// with the next regular due date worked out from the terms), and what the
// user's renewal entry makes of them: the renewal's payment, which pays bills
// as any payment does, and the billing terms written after it.

#include "corvane/engine/BillPass.h"
#include "corvane/engine/WriteService.h"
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
};

// The renewal as the user entered it. A date box left empty holds an
// invalid date; a box whose rule refused its text holds no value.
struct RenewalEntry
{
    Entered<QDate> effective;
    Entered<Cents> intPymt, prinPymt, ltFeePymt, otherPymt, escroPmt;
    Entered<QDate> newMaturity;   // invalid: the loan has no maturity any more
    Entered<QDate> nextDue, lastDue;
    Entered<Cents> schdBal, billAmt, perPymt, insEscro, taxEscro, othEscro, totEscro;
    bool intOnly = false, inclInt = false, chgLtFees = false;
    std::vector<int> chosenBills; // positions in the bills' order; none: oldest first
};

class RenewalController
{
public:
    RenewalController(AccountSession& session, dao::Database& db);

    // The current account's rows read again, and its next regular due date. None without an account or billing row.
    // Throws dao::Error.
    std::optional<RenewalStart> Start(const QDate& today);

    // The renewal's payment, stamped `now`: a new transaction of the current
    // account dated the effective date, described by the old maturity, its
    // rate and floating terms the account's, escrow only on an escrow
    // account; it pays the chosen bills and sets the billing row's Next Due,
    // oldest due and scheduled balance. Refused naming the first box without
    // a value.
    std::variant<Refusal, PaymentEntry> Payment(const RenewalEntry& entry, const QDateTime& now) const;

    // The billing step after the payment, from the billing row the session
    // holds then: the old maturity's bills leave, the row takes the entry's
    // terms (maturity, amounts, options, Next Due, scheduled balance).
    engine::LoanRenewal Terms(const RenewalEntry& entry, const QDate& oldMaturity) const;

private:
    AccountSession& session_;
    dao::Database& db_;
};

} // namespace session
