/*
 * Works out, without touching storage, how one payment pays down an account's bills and what the
 * billing row holds afterwards. PayBills is the entry: it turns the link into five part amounts,
 * lets ApplyPaymentToBills spend them over copies of the bills, then gives the cleared remainders
 * and the oldest date still owed to BillingAfterPayment. Each part pays only its own kind, so
 * spare interest money never reduces principal. The bills must come in date order, since both the
 * spending and the oldest date owed rely on it.
 */
#include "corvane/engine/BillPass.h"

#include <algorithm>

namespace engine {

namespace {

constexpr Cents kZero;
constexpr Cents kCent = Cents::FromCount(1);

} // namespace

// The order here must follow BillPart, because the rest of the pass reaches the amounts by that
// index; SetDue is the exact reverse.
PartAmounts DueOf(const Bill& bill)
{
    return {bill.billInt, bill.billPrin, bill.ltFeeAmt, bill.billOther, bill.billEscr};
}

PartAmounts PayableOf(const Bill& bill, const QDate& today, bool escrowAccount)
{
    PartAmounts payable = DueOf(bill);
    // A fee dated today is already payable; one without a valid date is not.
    if (!bill.ltFeeDate.isValid() || bill.ltFeeDate > today)
        payable[PartLateFee] = Cents();
    if (!escrowAccount)
        payable[PartEscrow] = Cents();
    return payable;
}

void SetDue(Bill& bill, const PartAmounts& due)
{
    bill.billInt = due[PartInterest];
    bill.billPrin = due[PartPrincipal];
    bill.ltFeeAmt = due[PartLateFee];
    bill.billOther = due[PartOther];
    bill.billEscr = due[PartEscrow];
}

PartAmounts PaymentOf(const Link& link, bool escrowAccount)
{
    return {link.intPymt, link.prinPymt, link.ltFeePymt, link.otherPymt, escrowAccount ? link.escroPmt : kZero};
}

bool AnyNegative(const PartAmounts& a)
{
    return std::ranges::any_of(a, [](Cents x) { return x < kZero; });
}

bool AnyPositive(const PartAmounts& a)
{
    return std::ranges::any_of(a, [](Cents x) { return x > kZero; });
}

Cents Sum(const PartAmounts& a)
{
    Cents s;
    for (Cents x : a)
        s += x;
    return s;
}

BillPassResult ApplyPaymentToBills(const BillPassInput& in)
{
    BillPassResult out;
    out.bills = in.bills;
    const size_t n = out.bills.size();
    std::vector<bool> reached(n, false);
    std::vector<bool> removed(n, false);
    PartAmounts r{};
    // Negative parts start as zero, so what is left in r never goes below zero and a negative part
    // cannot raise a bill.
    for (int k = 0; k < PartCount; ++k)
        r[k] = in.payment[k] > kZero ? in.payment[k] : kZero;

    // One bill met by what is left of the payment.
    const auto visit = [&](size_t i, bool lastChosen) {
        if (removed[i] || !AnyPositive(r))
            return; // not reached: the bill stays as stored
        // Reached means met while any part still had money, so a bill can be listed as rewritten
        // although its amounts did not change.
        reached[i] = true;
        Bill& bill = out.bills[i];
        const PartAmounts due = DueOf(bill);
        // A late fee not yet owed takes only a late-fee payment; otherwise it stays as it is.
        const bool feeCounts =
            bill.ltFeeDate.isValid() && (r[PartLateFee] > kZero || bill.ltFeeDate <= in.today);
        PartAmounts left = due;
        Cents total;
        for (int k = 0; k < PartCount; ++k) {
            if (k == PartLateFee && !feeCounts)
                continue;
            // With 30.00 due and 50.00 to spend, rest is -20.00: the part is paid and 20.00
            // carries on to the next bill. With 50.00 due and 30.00 to spend, 20.00 stays owed and
            // that part of the payment is used up.
            if (r[k] > kZero) {
                const Cents rest = due[k] - r[k];
                if (rest < kZero) {
                    r[k] = -rest;
                    left[k] = kZero;
                } else {
                    r[k] = kZero;
                    left[k] = rest;
                }
            }
            total += left[k];
        }
        // The limit is strict: with clearBelow at 1.00, 0.60 interest and 0.30 principal left are
        // written off, while exactly 1.00 stays. A late fee that does not count is neither in the
        // total nor cleared, so it survives on the bill.
        if (total < kCent || (in.clearBelow > kZero && total < in.clearBelow)) {
            for (int k = 0; k < PartCount; ++k) {
                if (k == PartLateFee && !feeCounts)
                    continue;
                if (left[k] > kZero)
                    out.cleared[k] += left[k];
                left[k] = kZero;
            }
        }
        const Cents others = left[PartPrincipal] + left[PartLateFee] + left[PartOther] + left[PartEscrow];
        // The callback stands last so that it is asked only when everything else holds. With an
        // accrual of -12.40 and 13.10 interest left the sum is 0.70, within the 1.00 allowed;
        // 13.41 left gives 1.01 and no question. A late fee not yet owed counts in others and also
        // prevents it.
        if (lastChosen && left[PartInterest] > kZero && others <= kZero && in.effective.isValid() &&
            bill.billDate.isValid() && in.effective < bill.billDate &&
            in.intAccr + left[PartInterest] <= Cents::FromCount(100) && in.clearEarlyInterest &&
            in.clearEarlyInterest({bill.id, bill.billDate, in.intAccr, left[PartInterest]})) {
            out.cleared[PartInterest] += left[PartInterest];
            left[PartInterest] = kZero;
        }
        SetDue(bill, left);
        // Without deletePaid a fully paid bill stays in the list with zero amounts.
        if (in.deletePaid && std::ranges::all_of(left, [](Cents x) { return x == kZero; }))
            removed[i] = true;
    };

    // The chosen bills first, in the bills' order; the last of them may ask.
    std::vector<size_t> chosen;
    for (size_t i = 0; i < n; ++i)
        if (std::ranges::find(in.chosen, out.bills[i].id) != in.chosen.end())
            chosen.push_back(i);
    // Only the last chosen bill may raise the early-interest question here; the sweep below allows
    // it for every bill it meets.
    for (size_t i : chosen)
        visit(i, i == chosen.back());
    // Oldest first: all the payment without a choice, what is left after it.
    for (size_t i = 0; i < n; ++i)
        visit(i, true);

    // The paid bills are left out only here. out.bills keeps its full length, so the positions in
    // deleted and rewritten also index the caller's own list.
    std::vector<Bill> kept;
    for (size_t i = 0; i < n; ++i) {
        if (removed[i]) {
            out.deleted.push_back(int(i));
        } else {
            if (reached[i])
                out.rewritten.push_back(int(i));
            kept.push_back(out.bills[i]);
        }
    }
    out.oldestOwed = OldestOwed(kept);
    out.unapplied = r;
    return out;
}

QDate OldestOwed(const std::vector<Bill>& bills)
{
    for (const Bill& bill : bills)
        if (AnyPositive(DueOf(bill)))
            return bill.billDate;
    return {};
}

BillingRow BillingAfterPayment(BillingRow billing, const PartAmounts& payment, const PartAmounts& cleared,
                               const QDate& oldestOwed, const std::optional<RenewalDues>& renewal)
{
    // Listed in BillPart order, so that index k means the same part in dues, payment and cleared.
    Cents* dues[PartCount] = {&billing.intDue, &billing.prinDue, &billing.ltFeeDue, &billing.otherDue,
                              &billing.escroDue};
    for (int k = 0; k < PartCount; ++k) {
        // What the bills no longer hold leaves the dues too: the payment's own
        // part and what was cleared, also from a part the payment had nothing for.
        const Cents paid = (payment[k] > kZero ? payment[k] : kZero) + cleared[k];
        if (paid <= kZero)
            continue;
        const Cents due = *dues[k] - paid;
        *dues[k] = due < kZero ? kZero : due;
    }
    // The oldest bill that still owes; none owing: the next due date (which a
    // loan paid off at maturity holds as its maturity date).
    billing.lastDue = oldestOwed.isValid() ? oldestOwed : billing.nextDue;
    // Comes last because it replaces the LastDue just set from the bills.
    if (renewal) {
        billing.nextDue = renewal->nextDue;
        billing.lastDue = renewal->lastDue;
        billing.schdBal = renewal->schdBal;
    }
    return billing;
}

BillPaymentEffect PayBills(const Link& link, const Account& account, const std::vector<Bill>& bills,
                           const std::optional<BillingRow>& billing, const BillPayment& terms,
                           const std::function<bool(const EarlyPayment&)>& ask)
{
    BillPaymentEffect effect;
    // Escrow counts on an escrow account, as the file says.
    const PartAmounts payment = PaymentOf(link, account.escrowAC);
    BillPassResult pass;
    if (bills.empty()) {
        // Without bills the net sum decides, so +10.00 and -10.00 do nothing; with bills, one
        // positive part is enough. A positive sum still lowers the dues below, with nothing
        // cleared and LastDue falling back to Next Due.
        if (Sum(payment) <= kZero)
            return effect;
        effect.noBills = true;
    } else {
        // Set before the early return, so the caller learns of a negative part even when nothing
        // is paid.
        effect.negativeAmounts = AnyNegative(payment);
        if (!AnyPositive(payment))
            return effect;
        BillPassInput in;
        in.payment = payment;
        in.bills = bills;
        // Only the ids are passed on; the amounts held in terms.chosen are not compared here.
        for (const Bill& chosen : terms.chosen)
            in.chosen.push_back(chosen.id);
        in.clearBelow = terms.clearBelow;
        in.deletePaid = terms.deletePaid;
        in.today = terms.today;
        in.effective = link.tranDate;
        in.intAccr = link.intAccr;
        in.clearEarlyInterest = ask ? ask : [&terms](const EarlyPayment& e) {
            return terms.earlyInterestCleared.contains(e.billId);
        };
        pass = ApplyPaymentToBills(in);
        for (int position : pass.rewritten)
            effect.paidDown.push_back(pass.bills[size_t(position)]);
        for (int position : pass.deleted)
            effect.paidOff.push_back(bills[size_t(position)].id);
    }
    // The bill changes gathered above are still returned when there is no billing row.
    if (!billing) {
        effect.noBilling = true;
        return effect;
    }
    effect.billing = BillingAfterPayment(*billing, payment, pass.cleared, pass.oldestOwed, terms.renewal);
    return effect;
}

} // namespace engine
