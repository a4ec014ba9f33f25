#pragma once
// The accounts controller: what the account tabs show of the current
// account's money, worked out from its records (the payoff quote, the escrow
// terms shown when the escrow switch changes) rather than from what other
// tabs' boxes show. The window shows what it answers.

#include "corvane/engine/AccountDeletion.h"
#include "corvane/engine/AccountSave.h"
#include "corvane/engine/Payoff.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/TranController.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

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

// One box of the account tabs as its rule read it: the LNCUST column it
// shows and its value (none while its text is refused), named as the box.
struct AccountBox
{
    int column = 0;
    Entered<QVariant> entered;
};

// The account tabs as the user entered them: every box, the rate type, basis
// and the switches among them, in the order the tabs show them; the contact
// boxes (CONTACT by column position, the number first) and their names. The
// rows as the tabs read them go with it: an edit writes only what the user
// changed from them; a new account (`rowRead` a new row) adds its rows, and
// an account shown without a contact row has `contactRead` a new row.
struct AccountEntry
{
    std::vector<AccountBox> boxes;
    QVariantList contact;
    QStringList contactBoxes;
    CrvnBas::AsRead<QVariantList> rowRead;
    CrvnBas::AsRead<QVariantList> contactRead;
    // False for a save of the account row alone (the notes flag): the
    // contact row is left as the file holds it, or without one.
    bool contactToo = true;
};

// The account a deletion asks about, as the question shows it: its number;
// its account, chain of links, billing row and outstanding bills as the
// session holds them (the tabs show those); and its whole LNCUST row, its
// contact row and its notes as the file held them when the question was
// asked.
struct AccountDeletionEntry
{
    QString acctNum;
    CrvnBas::AsRead<Account> account;
    CrvnBas::AsRead<QVariantList> row;
    CrvnBas::AsRead<std::vector<Link>> links;
    CrvnBas::AsRead<BillingRow> billing;
    CrvnBas::AsRead<std::vector<Bill>> bills;
    CrvnBas::AsRead<QVariantList> contact;
    CrvnBas::AsRead<std::vector<engine::AccountNoteRow>> notes;
};

class AccountsController
{
public:
    explicit AccountsController(const AccountSession& session);
    // A controller that may change the session: its saves tell it what they wrote.
    explicit AccountsController(AccountSession& session);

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
    // `postYear`. A value the user changed that another program changed too
    // since the account was shown is refused (stage Changed), naming the
    // account in the answer's description.
    static engine::WriteOutcome SaveMoney(dao::Database& db, const Account& shown, const Account& typed,
                                          int postYear, const QDateTime& now);

    // What a deletion of the session's current account asks about (see
    // AccountDeletionEntry): taken before the question. None without a
    // current account. Throws dao::Error (the rows the session does not hold
    // read from the file).
    static std::optional<AccountDeletionEntry> DeletionEntry(dao::Database& db, AccountSession& session);

    // The deletion of the account of `entry` with every row it has, in one
    // write of the engine (engine::DeleteAccount), the tables stamped
    // `stampDay` in the session's posting year; `progress` hears the steps.
    // Once written, the session takes the posting year the file holds after
    // it. When any part of the account (its row, links, billing row, bills,
    // contact or notes) changed in the file since the entry was taken,
    // nothing is deleted (stage Changed): the answer's description says what
    // changed, and the session holds the account as the file does now.
    static engine::AccountDeleted DeleteAccount(dao::Database& db, AccountSession& session,
                                                const AccountDeletionEntry& entry, const QDate& stampDay,
                                                std::function<void(int done, int total)> progress = {});

    // The account tabs' Save of `entry` as one write of the engine
    // (engine::SaveAccount): refused, naming the first box in the tabs'
    // order that holds no value, before anything is written; a rate changed
    // as SaveMoney posts it; the tables stamped with the day of `now`. A
    // field the user changed that another program changed too since the
    // tabs read it refuses the save (stage Changed), the answer's
    // description naming the field and the account; so does an account
    // deleted since (`accountGone`). Once written, the
    // session holds the account's rows as the file does, and the posting
    // year the write used; refused because another writer changed the
    // account, the session holds the account as it stands now.
    std::variant<Refusal, engine::AccountSaved> Save(dao::Database& db, const AccountEntry& entry,
                                                     const QDateTime& now);

    // The engine's request of that save, for a write that takes it with
    // more in one transaction (the inactivation): the refusal naming the
    // first box that holds no value, or the request, its rate link in
    // posting year `postYear` stamped `now`.
    static std::variant<Refusal, engine::AccountSave> SaveRequest(const AccountEntry& entry, int postYear,
                                                                  const QDateTime& now);
    // A refusal of that request (stage Changed) worded as Save words it:
    // the field both changed, or the account of `acctNum` deleted.
    static void NameRefusal(engine::AccountSaved& out, const AccountEntry& entry, const QString& acctNum);

    // The reinstatement of the inactive account `acctNum` to active status
    // by its reinstatement link `link` dated `effective`: the link (no
    // accrual), the account active again, the note that records it and the
    // tables stamped `today`, in one write.
    static engine::WriteOutcome Reactivate(dao::Database& db, const QString& acctNum, const Link& link,
                                           const QDate& effective, int postYear, const QDate& today);

private:
    const AccountSession& session_;
    AccountSession* writable_ = nullptr;
};

} // namespace session
