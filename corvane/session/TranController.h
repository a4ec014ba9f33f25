#pragma once
// The transactions controller: what the transaction detail tab hands over
// when the user saves (a payment entry of the values its boxes accepted), the
// link and the request for the engine's write service worked out from it and
// from the current account, and the write itself. The window shows what it
// answers: a refusal names the box to correct.

#include "corvane/engine/Chain.h"
#include "corvane/engine/PaymentSplit.h"
#include "corvane/engine/WriteService.h"
#include "corvane/session/AccountSession.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace dao {
class Database;
}

namespace session {

using CrvnBas::Cents;

// A box's value: the one its rule accepted, or none while the box holds a
// text its rule refused or has not checked yet. `box` is the box's caption,
// which names it to the user; `why` what its rule found wrong, when it says.
template <typename T>
struct Entered
{
    std::optional<T> value;
    QString box;
    QString why = {};
};

// A transaction as the user entered it on the detail tab.
struct PaymentEntry
{
    // The link as the tab read it (an edit: its id names it; the save writes
    // what the user changed from it), or a new row (a new link).
    explicit PaymentEntry(CrvnBas::AsRead<CrvnBas::Link> read) : asRead(std::move(read)) {}
    CrvnBas::AsRead<CrvnBas::Link> asRead;
    Entered<QDate> tranDate;
    Entered<Cents> intPymt;
    Entered<Cents> prinPymt;
    Entered<Cents> ltFeePymt;
    Entered<Cents> otherPymt;
    Entered<Cents> escroPmt;
    Entered<double> tranRate;
    QString tranDescr;
    QDateTime postDate;      // the link's posting moment; invalid: now
    bool floating = false;   // the link's rate floats with the base rate
    // Its spread: the spread box's while that box is open, else the link's.
    Entered<double> floatIndx{0.0, QString()};
    bool noFloat = false;    // "Use FIXED rate for this Transaction"
    // The payment's bills: the bills chosen to be paid first, in the bills
    // tab's order, as they stood when the payment was filled from them (Bill
    // Post); none: oldest first. The save is refused, naming the bill, when
    // one of them has changed or gone since. `noBillPayment`: the payment
    // goes to no bill.
    std::vector<CrvnBas::Bill> chosenBills;
    bool noBillPayment = false;
    // A renewal's payment sets the billing row's Next Due, oldest due and
    // scheduled balance.
    std::optional<engine::RenewalDues> renewal;
};

// The payment's amounts (interest, principal, late fee, other, escrow) as
// their boxes accepted them, summed: Autopost's starting total. A box that
// holds no value adds nothing.
Cents AmountsEntered(const PaymentEntry& entry);

// What Bill Post fills the payment with: the bills of `bills` whose ids are
// `chosen` (an id of none of them counts nothing), each as much as a payment
// takes of it (engine::PayableOf: a late fee once it is owed, escrow only on
// an escrow account), summed by part; their total, the sum of the parts; and
// the date of the last of them.
struct ChosenBillsSum
{
    Cents intPymt;
    Cents prinPymt;
    Cents ltFeePymt;
    Cents otherPymt;
    Cents escroPmt;
    Cents total;
    QDate lastBillDate;
};
ChosenBillsSum SumChosenBills(const std::vector<CrvnBas::Bill>& bills, const std::vector<long long>& chosen,
                              const QDate& today, bool escrowAccount);

// An action the controller will not take: the box that stops it and what the
// user reads.
struct Refusal
{
    QString box;
    QString message;
};
// Why a box that takes no amount below 0 (a due, a bill's amount, a billed
// amount) refuses one: it would ask a bill for more than is owed or make a
// bill that still owes look paid. Follows "is refused: ".
inline const QString kBelowZeroWhy =
    QStringLiteral("amounts due cannot be less than 0.00 ... please enter 0.00 or more (a transaction credits "
                   "the account)");
// The save that would use `box`, whose rule did not accept its text, is refused naming it
// and, when the rule said, `why`.
Refusal NotAccepted(const QString& box, const QString& why = QString());
template <typename T>
Refusal NotAccepted(const Entered<T>& entered)
{
    return NotAccepted(entered.box, entered.why);
}
// What the user reads when a write of link edits was refused (stage
// Changed) because the link of `out` changed in the file since the tab
// showed it: the link named by its date and account, with the field both
// changed (by the detail tab's caption for its box) or its deletion, else
// the link or the chain after it changed.
QString LinkChangedText(const engine::WriteOutcome& out, const QString& acctNum);

// The book's settings for a payment's pass over the bills.
struct BillSettings
{
    Cents clearBelow;       // a bill left with less is paid
    bool deletePaid = false;
    QDate today;
};

// What paying the bills will do, as worked out before the write from the
// bills and billing row the file holds: `negativeAmounts` to be said before
// the write, `note` once the posting stands.
struct BillPaymentPlan
{
    bool negativeAmounts = false;
    QString note;
};

// A payment's write refused because a bill it was filled from changed in the
// file since (stage Changed, with that bill): the answer's description says
// so, naming the bill, and `session` reads the account's rows again.
void SayChosenBillChanged(engine::WriteOutcome& out, AccountSession& session, dao::Database& db,
                          const QString& acctNum);

class TransactionController
{
public:
    TransactionController(AccountSession& session, dao::Database& db);

    // A new transaction dated `today`, stamped `now`: the account read again
    // (the session takes it) and the link it starts (NewLink: its rate,
    // floating terms and predecessor state). None when the current account
    // is not in the file. Throws dao::Error.
    std::optional<CrvnBas::Link> NewTransaction(const QDate& today, const QDateTime& now);

    // The write service's request for saving `entry`: a new link (the entry
    // read a new row) chained from the account as the file holds it now, with
    // its accrual, or the chain's link the entry read rewritten, carrying
    // that link as read. Refused, naming the box, when a box the link needs
    // holds no value; without a current account there is nothing to save (an
    // empty box name). The posting year is the session's; the tables written
    // are stamped with the day of `now`. Throws dao::Error from the account's
    // read.
    std::variant<Refusal, engine::LinkSave> Prepare(const PaymentEntry& entry, const QDateTime& now);

    // Writes `request` (SaveLink: the whole save in one transaction) and,
    // once written, reads the account's rows into the session again; a file
    // that had no posting year gives the session the one the save took; a
    // save refused for a chosen bill that changed is said (SayChosenBillChanged),
    // one refused for the link itself too (LinkChangedText).
    // A new link is stamped `now`, the moment of the write (the write puts it
    // after every link the file holds then).
    engine::WriteOutcome Save(engine::LinkSave request, const QDateTime& now);

    // How many links the file holds now after link `linkId` of the current
    // account's chain (posting order): the links an edit of it moves; -1
    // when it is none of the account's links. Throws dao::Error.
    long LinksAfter(long long linkId);

    // Deletes the link of the current account's chain the user confirmed
    // (`shown`, the link as the tab read it, its id naming it) with the
    // engine's DeleteLink: the account and chain as the file holds them, the
    // posting year the session's, the STATS stamps of `today` and `baseRate`
    // (the base rate in force, when one is recorded) for a floating account,
    // all in one write; refused (stage Changed) when another program changed
    // the link since, or deleted it (said in its description: what is left to delete). Once written, or
    // refused so, the session reads the account's rows again. Without a current account nothing is written
    // (stage Read, error 3021).
    engine::WriteOutcome Delete(const CrvnBas::Link& shown, const QDate& today, std::optional<double> baseRate);

    // The write service's request for recalculating the current account's
    // chain from the link the tab read (`asRead`, its id naming it) with its
    // edited values `edited` (its date, amounts, description, rate, posting
    // date and floating terms) to the end, the later floating links taking
    // `newSpread` (-99: none); the posting year the session's, the tables
    // stamped `today`. None without a current account.
    std::optional<engine::LinksRecalc> PrepareRecalc(const CrvnBas::AsRead<CrvnBas::Link>& asRead,
                                                     const CrvnBas::Link& edited, double newSpread,
                                                     const QDate& today);
    // Writes `request` (RecalcLinks: all of it or nothing); once written the
    // session takes the write; a refusal is said (LinkChangedText).
    engine::WriteOutcome Recalc(const engine::LinksRecalc& request);

    // Where a payment's link starts (Autopost's interest due and the date it
    // runs through): for a new link (no `linkId`) the account as the file
    // holds it now (the session takes it), for the chain's link `linkId` its
    // stored predecessor state. None without such an account or link.
    // Throws dao::Error from the account's read.
    std::optional<engine::ChainState> PaymentStart(std::optional<long long> linkId);

    // Autopost: `total` split into the interest due from PaymentStart and
    // principal (engine::SplitPayment). With `payCurrentAccrual` the interest
    // due includes the link's own accrual, worked out on the account's basis
    // from the entry's date, rate and principal paid, then again for the
    // principal the split leaves; a positive total is then refused, naming
    // the box, while one of those boxes holds no value. Throws dao::Error.
    std::variant<Refusal, engine::PaymentSplit> SplitPayment(const PaymentEntry& entry,
                                                             std::optional<long long> linkId,
                                                             Cents total, bool payCurrentAccrual);

    // The current account's outstanding bills as the file holds them now, in
    // the bills tab's order (a bill's position is its index there); the
    // session takes them. None without a current account. Throws dao::Error.
    std::vector<CrvnBas::Bill> OutstandingBills();
    // Whether escrow counts in the current account's payments (it is an
    // escrow account), as the session last read it.
    bool EscrowAccount() const;

    // How new payment `request` (Prepare's) pays the account's bills, unless
    // the entry says it pays none: the chosen bills by their ids, the early-payment question
    // is asked of `clearEarlyInterest` (null: cleared never) and its answers
    // kept, so that the write repeats the same pass on the rows it reads.
    // Throws dao::Error from the reads.
    BillPaymentPlan PlanBillPayment(engine::LinkSave& request, const PaymentEntry& entry, const BillSettings& settings,
                                    const std::function<bool(const engine::EarlyPayment&)>& clearEarlyInterest);

private:
    AccountSession& session_;
    dao::Database& db_;
};

} // namespace session
