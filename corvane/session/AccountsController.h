#pragma once
// The accounts controller: what the account tabs show of the current
// account's money, worked out from its records (the payoff quote, the escrow
// terms shown when the escrow switch changes) rather than from what other
// tabs' boxes show. The window shows what it answers.

#include "corvane/engine/Payoff.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/AccountSession.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace dao {
class Database;
}

namespace session {

using CrvnBas::Cents;

// The description of the link that carries a rate saved on the account tab:
// the engine's, whose accrual rule knows it.
using engine::kAccountRateDescr;

// The payoff line of a report: the date quoted and the amount, as the account
// tab's payoff panel shows them.
struct PayoffLine
{
    QDate date;
    engine::PayoffQuote quote;
};

// The escrow terms the account and billing tabs show while the escrow switch
// is `on`: the account's escrow balance and the billing row's escrow due as
// the file holds them, the total escrow billed (insurance, tax and other
// escrow) and the bill amount (the periodic payment plus that total). An
// account without escrow shows none and bills no escrow.
struct EscrowShown
{
    std::optional<Cents> escroBal;
    std::optional<Cents> escroDue;
    Cents totEscro;
    Cents billAmt;
};

class AccountsController
{
public:
    explicit AccountsController(const AccountSession& session);

    // The quote for `account` on `payoffDate`: every input (balance, rate,
    // unpaid interest, dues, escrow, accrual date, active flag and the
    // interest basis, which sets both the year's days and the 30/360 count)
    // is the record's. `minusEscrow`: the escrow balance is taken off.
    static engine::PayoffQuote Payoff(const Account& account, const QDate& payoffDate, bool minusEscrow);

    // The quote for the current account as the session holds it; none
    // without a current account.
    std::optional<engine::PayoffQuote> Payoff(const QDate& payoffDate, bool minusEscrow) const;

    // The payoff line a transaction listing prints: only for an account with
    // a balance above 0. The date quoted is `payoffDate`, or the account's
    // last accrual for an inactive account.
    std::optional<PayoffLine> ListingPayoff(const QDate& payoffDate, bool minusEscrow) const;

    // What the tabs show when the escrow switch of `account` is set to `on`
    // (see EscrowShown), with its billing row `billing` (none: nothing is
    // billed). A new account, not yet in the file, has neither.
    static EscrowShown Escrow(const std::optional<Account>& account, const std::optional<BillingRow>& billing,
                              bool on);
    // The same for the current account as the session holds it.
    EscrowShown Escrow(bool on) const;

    // The last accrual date the rate link of a save of `typed` over `shown`
    // would take, with the account as the file holds it now
    // (engine::RateLinkDate): the date the rate warnings name. None when
    // the account is not in the file. Throws dao::Error.
    static std::optional<QDate> RateLinkDate(dao::Database& db, const Account& shown, const Account& typed);

    // The account tab's save of the money values `typed` over the account
    // shown as `shown` (engine::CorrectAccount), inside the caller's
    // transaction: a Current Rate or spread that differs from the account's
    // is posted as a link of its own (kAccountRateDescr) dated the account's
    // last accrual date (accruing nothing: the new rate applies from the day
    // after), stamped `now`, the tables stamped with its day, in posting year
    // `postYear`.
    static engine::WriteOutcome SaveMoney(dao::Database& db, const Account& shown, const Account& typed,
                                          int postYear, const QDateTime& now);

    // The deletion of account `acctNum` with every row it has, in one write
    // of the engine (engine::DeleteAccount), the tables stamped `stampDay` in
    // the session's posting year; `progress` hears the steps. Once written,
    // the session takes the posting year the file holds after it.
    static engine::WriteOutcome DeleteAccount(dao::Database& db, AccountSession& session, const QString& acctNum,
                                              const QDate& stampDay,
                                              std::function<void(int done, int total)> progress = {});

    // The account tab's Save of the money values `typed`, inside the caller's
    // transaction: a new account (`adding`) is opened (engine::OpenAccount),
    // an existing one shown as `shown` saved as SaveMoney saves it.
    static engine::WriteOutcome SaveAccount(dao::Database& db, bool adding, const Account& shown,
                                            const Account& typed, int postYear, const QDateTime& now);

    // The reinstatement of the inactive account `acctNum` to active status
    // by its reinstatement link `link` dated `effective`: the link (no
    // accrual), the account active again, the note that records it and the
    // tables stamped `today`, in one write.
    static engine::WriteOutcome Reactivate(dao::Database& db, const QString& acctNum, const Link& link,
                                           const QDate& effective, int postYear, const QDate& today);

private:
    const AccountSession& session_;
};

} // namespace session
