#pragma once
// A payment's pass over the account's outstanding bills and the billing row
// after it, in whole cents. The same rule decides before the write (so the
// window can say what will happen and ask its question) and inside the write
// service's transaction, on the bills and billing row read there.

#include "corvane/records/Records.h"

#include <QDate>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace engine {

using CrvnBas::Account;
using CrvnBas::Bill;
using CrvnBas::BillingRow;
using CrvnBas::Cents;
using CrvnBas::Link;

// The five parts of a payment and of a bill, in the order the payment boxes,
// the bill chooser's columns and the billing dues list them.
enum BillPart : int { PartInterest, PartPrincipal, PartLateFee, PartOther, PartEscrow, PartCount };
using PartAmounts = std::array<Cents, PartCount>;

// A bill's amounts (the late fee is LtFeeAmt whatever its date), and back.
PartAmounts DueOf(const Bill& bill);
void SetDue(Bill& bill, const PartAmounts& due);

// What a payment chosen for `bill` takes of it on `today`, the one figure
// that Bill Post fills, shows and posts: its amounts, the late fee only once
// it is owed (dated on or before `today`), the escrow only on an escrow
// account (the pass applies no escrow to any other).
PartAmounts PayableOf(const Bill& bill, const QDate& today, bool escrowAccount);

// What a link pays towards bills: its five amounts, escrow only when the
// account is an escrow account.
PartAmounts PaymentOf(const Link& link, bool escrowAccount);

bool AnyNegative(const PartAmounts& a);
bool AnyPositive(const PartAmounts& a);
Cents Sum(const PartAmounts& a);

// The early-payment question: a bill paid before its due date whose only
// amount left is interest that this payment's (negative) accrual explains.
struct EarlyPayment
{
    long long billId = 0;
    QDate billDate;
    Cents intAccr;       // the payment's accrual
    Cents interestLeft;  // the interest still owed on the bill
};

struct BillPassInput
{
    PartAmounts payment{};           // negative parts are not applied
    std::vector<Bill> bills;         // by bill date, then id
    std::vector<long long> chosen;   // ids of bills to pay first, in the bills' order; empty: oldest first
    Cents clearBelow;                // a bill left with less is paid (0: only when nothing is left)
    bool deletePaid = false;
    QDate today;
    QDate effective;                 // the payment's date
    Cents intAccr;                   // the payment's accrual
    std::function<bool(const EarlyPayment&)> clearEarlyInterest; // true: clear it; null: never
};

struct BillPassResult
{
    std::vector<Bill> bills;       // every bill after the pass
    std::vector<int> rewritten;    // positions the payment reached that stay, ascending
    std::vector<int> deleted;      // positions paid and to be deleted, ascending
    PartAmounts cleared{};         // remainders written off
    PartAmounts unapplied{};       // payment left after the bills
    QDate oldestOwed;              // the oldest bill left with an amount above 0; invalid when none
};

// The payment goes to the chosen bills, then (with money left) to every bill
// oldest first. A bill the payment reaches is paid down part by part; a late
// fee not yet owed (dated after today) takes only a late-fee payment and is
// otherwise kept; a bill left below the tolerance is paid and its remainder
// cleared. Bills the payment does not reach stay exactly as stored.
BillPassResult ApplyPaymentToBills(const BillPassInput& in);

// The oldest bill that still owes (an amount above 0); invalid for none.
QDate OldestOwed(const std::vector<Bill>& bills);

// What a renewal sets in the billing row with its payment.
struct RenewalDues
{
    QDate nextDue;
    QDate lastDue;
    Cents schdBal;
    friend bool operator==(const RenewalDues&, const RenewalDues&) = default;
};

// The billing row after the payment: each due falls by its positive payment
// part and by what the pass cleared of that part, never below 0; LastDue is
// the oldest bill still owed, else Next Due; a renewal sets Next Due, LastDue
// and the scheduled balance.
BillingRow BillingAfterPayment(BillingRow billing, const PartAmounts& payment, const PartAmounts& cleared,
                               const QDate& oldestOwed, const std::optional<RenewalDues>& renewal = std::nullopt);

// How a new link pays the account's bills: the choice and the book's
// settings, and the answers given before the write.
struct BillPayment
{
    // The bills to pay first, in the bills' order, as they stood when the
    // payment was filled from them (Bill Post): which bills and what they
    // held are one value. A payment whose chosen bill has changed or gone
    // since pays nothing (the write is refused naming the bill). None:
    // oldest first.
    std::vector<Bill> chosen;
    Cents clearBelow;
    bool deletePaid = false;
    QDate today;
    std::set<long long> earlyInterestCleared; // bills whose early interest the user cleared
    std::optional<RenewalDues> renewal;
};

// The whole decision for one payment over the bills and billing row given.
struct BillPaymentEffect
{
    bool negativeAmounts = false; // a negative part that the bills do not take (bills exist)
    bool noBills = false;         // a payment, and no outstanding bill
    bool noBilling = false;       // the account has no billing row to take it
    std::vector<Bill> paidDown;   // bills reached that stay, as they are to be stored
    std::vector<long long> paidOff; // ids of bills to delete
    std::optional<BillingRow> billing; // the billing row after the payment; none when it is not touched
};

// Nothing happens without a positive part; `ask` (null: no) hears the
// early-payment question, else the answers in `terms` decide.
BillPaymentEffect PayBills(const Link& link, const Account& account, const std::vector<Bill>& bills,
                           const std::optional<BillingRow>& billing, const BillPayment& terms,
                           const std::function<bool(const EarlyPayment&)>& ask = nullptr);

} // namespace engine
