/*
 * Reworks an account's chain of transactions in memory after a link was edited or removed, and the
 * account's totals with it. Recalculate walks on from the changed link, hands the closing state of
 * one link to the next, and swaps the stored effect of a link on the totals for its new one.
 * RemoveLink takes a single link's effect out and steps the account back if that link was the
 * last. Both work on copies and return them, so saving is up to the caller.
 */
#include "corvane/transactions/Recalc.h"

#include "corvane/records/RecordBuffers.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace CrvnBas {

namespace {

namespace T = col::LNTRAN;
namespace C = col::LNCUST;

double At(const QVariantList& row, int column)
{
    return column < row.size() ? AmountValue(row[column]) : 0.0;
}

// The running totals a link moves; `sign` +1 adds its effect, -1 takes it out.
void Apply(QVariantList& a, const QVariantList& t, double sign, int postYear)
{
    // Rounds to cents at each step. A link with 45 accrued, 40 interest paid and 60 principal paid
    // raises unpaid interest by 5 and lowers the balance by 60; the same link with sign -1 undoes
    // both.
    const auto add = [&](int column, double amount) { a[column] = rt::RoundCents(At(a, column) + sign * amount); };
    add(C::UnpdInt, At(t, T::IntAccr) - At(t, T::IntPymt));
    add(C::CurrBal, -At(t, T::PrinPymt));
    add(C::LFDue, -At(t, T::LtFeePymt));
    add(C::OtherDue, -At(t, T::OtherPymt));
    add(C::IntPdLf, At(t, T::IntPymt));
    add(C::LFPdLf, At(t, T::LtFeePymt));
    add(C::OtherPdLf, At(t, T::OtherPymt));
    add(C::EscroBal, At(t, T::EscroPmt));
    // Year-to-date totals move only for links dated in the posting year: with postYear 2024, a
    // 2023 link leaves them alone.
    if (DateValue(t.value(T::TranDate)).year() == postYear) {
        add(C::IntPdYTD, At(t, T::IntPymt));
        add(C::LFPdYTD, At(t, T::LtFeePymt));
    }
}

void MoveForward(QVariantList& a, int column, const QDate& date)
{
    const QDate now = DateValue(a[column]);
    if (date.isValid() && (!now.isValid() || now < date))
        a[column] = date;
}

} // namespace

RecalcResult Recalculate(const RecalcInput& in)
{
    RecalcResult r;
    QVariantList a = in.account;
    // Totals are written by column index, so a short row has to be widened first.
    a.resize(std::max<qsizetype>(a.size(), C::Count));
    ChainState state;
    for (int i = in.from; i < int(in.links.size()); ++i) {
        const QVariantList& stored = in.links[i];
        // The first link arrives already edited and keeps its own starting values; stored remains
        // the old version, needed below to take its effect out.
        QVariantList t = i == in.from ? in.first : stored;
        if (i > in.from) {
            SetPredecessor(t, state);
            // A newSpread of -99 means the spread is unchanged. Otherwise the old spread is
            // swapped out of the rate: 8.5 with spread 2 and a new spread of 2.5 becomes 9.0.
            if (in.newSpread != -99 && t.value(T::Floating).toBool() && !t.value(T::NoFloat).toBool() &&
                At(t, T::FloatIndx) != in.newSpread) {
                t[T::TranRate] = At(t, T::TranRate) - At(t, T::FloatIndx) + in.newSpread;
                t[T::FloatIndx] = in.newSpread;
            }
        }
        const Accrual accrual = AccrueLink(t, in.intBasis, in.daysInYear);
        if (accrual.error != 0) {
            // The account is not filled in on this way out and the links stop short, so callers
            // must look at error first.
            r.error = accrual.error;
            r.failedLink = i;
            return r;
        }
        t[T::DaysAccr] = accrual.days;
        t[T::IntAccr] = accrual.interest;
        const QDate date = DateValue(t.value(T::TranDate));
        if (in.afterDelete && i > in.from && date.isValid()) {
            const QDate updated = DateValue(a[C::LastUpdt]);
            if (!updated.isValid() || date.year() > updated.year()) {
                // A new year starts here: its year-to-date totals hold this link's
                // payments alone once its stored effect is replaced below.
                a[C::LastUpdt] = date;
                if (date.year() == in.postYear) {
                    // With 100 of stored interest the total is set to 100, the first Apply below
                    // brings it to 0, and the second adds the new amount.
                    a[C::IntPdYTD] = At(stored, T::IntPymt);
                    a[C::LFPdYTD] = At(stored, T::LtFeePymt);
                }
            }
        }
        Apply(a, stored, -1, in.postYear);
        Apply(a, t, +1, in.postYear);
        const double paid[] = {At(t, T::IntPymt), At(t, T::PrinPymt), At(t, T::LtFeePymt), At(t, T::OtherPymt)};
        const double sum = paid[0] + paid[1] + paid[2] + paid[3];
        // A negative sum, such as a correction of -50, moves the last transaction date but not the
        // last payment date.
        if (sum > 0)
            MoveForward(a, C::LastPayDt, date);
        if (sum != 0)
            MoveForward(a, C::LastTranDt, date);
        state = StateAfter(t);
        r.links.push_back(t);
    }
    if (!r.links.empty()) {
        const QVariantList& last = r.links.back();
        // The closing state of the chain overrides what Apply summed up for these fields.
        a[C::CurrBal] = state.principal;
        a[C::UnpdInt] = state.unpdInt;
        a[C::CurrRate] = state.rate;
        a[C::LastUpdt] = state.lastUpdt;
        if (in.floatingAccount)
            a[C::RateIndx] = At(last, T::FloatIndx);
    }
    r.account = a;
    return r;
}

} // namespace CrvnBas

namespace CrvnBas {

ChainState ChainOf(const QVariantList& link)
{
    // This is the state before the link, read from its Old fields, not the state it leaves behind.
    ChainState s;
    s.lastUpdt = DateValue(link.value(col::LNTRAN::LastUpdt));
    s.unpdInt = AmountValue(link.value(col::LNTRAN::UnpdInt));
    s.rate = AmountValue(link.value(col::LNTRAN::OldRate));
    s.principal = AmountValue(link.value(col::LNTRAN::OldPrin));
    s.escrow = AmountValue(link.value(col::LNTRAN::OldEscro));
    return s;
}

QVariantList RemoveLink(const QVariantList& account, const std::vector<QVariantList>& links, int index,
                        bool floatingAccount, int postYear)
{
    namespace T = col::LNTRAN;
    namespace C = col::LNCUST;
    QVariantList a = account;
    a.resize(std::max<qsizetype>(a.size(), C::Count));
    // The index must lie within links; it is not checked here.
    const QVariantList& d = links[index];
    Apply(a, d, -1, postYear);
    // Paid totals stop at zero: 20 less a removed payment of 25 gives 0.
    for (int c : {C::IntPdLf, C::IntPdYTD, C::LFPdLf, C::LFPdYTD, C::OtherPdLf})
        a[c] = std::max(At(a, c), 0.0);
    const bool last = index == int(links.size()) - 1;
    if (last) {
        const ChainState before = ChainOf(d);
        a[C::CurrBal] = before.principal;
        a[C::UnpdInt] = before.unpdInt;
        a[C::CurrRate] = before.rate;
        a[C::LastUpdt] = before.lastUpdt;
        if (floatingAccount && index > 0)
            a[C::RateIndx] = At(links[index - 1], T::FloatIndx);
    }
    const QDate date = DateValue(d.value(T::TranDate));
    // With no other link to look back to, both dates fall back to the removed link's own LastUpdt.
    if (links.size() == 1) {
        a[C::LastPayDt] = d.value(T::LastUpdt);
        a[C::LastTranDt] = d.value(T::LastUpdt);
        return a;
    }
    const double amounts[] = {At(d, T::IntPymt), At(d, T::PrinPymt), At(d, T::LtFeePymt), At(d, T::OtherPymt),
                              At(d, T::EscroPmt)};
    const bool moved = std::ranges::any_of(amounts, [](double x) { return x != 0; });
    if (date.isValid() && date == DateValue(a[C::LastPayDt]) && moved) {
        bool wantPayment = std::ranges::any_of(amounts, [](double x) { return x > 0; });
        bool wantMoney = true;
        // Walks back to the nearest earlier links that can supply the dates. If the sums going
        // back are -20 on May 3 and 150 on April 1, the last transaction becomes May 3 and the
        // last payment April 1.
        for (int i = index - 1; i >= 0 && (wantPayment || wantMoney); --i) {
            const QVariantList& t = links[i];
            const double s = At(t, T::IntPymt) + At(t, T::PrinPymt) + At(t, T::LtFeePymt) + At(t, T::OtherPymt) +
                             At(t, T::EscroPmt);
            if (wantPayment && s > 0) {
                a[C::LastPayDt] = t.value(T::TranDate);
                if (wantMoney)
                    a[C::LastTranDt] = t.value(T::TranDate);
                wantPayment = wantMoney = false;
            } else if (wantMoney && s != 0) {
                a[C::LastTranDt] = t.value(T::TranDate);
                wantMoney = false;
            }
        }
        // Where no earlier link qualifies, the note's date stands in.
        if (wantPayment)
            a[C::LastPayDt] = a[C::NoteDate];
        if (wantMoney)
            a[C::LastTranDt] = a[C::NoteDate];
    }
    return a;
}

} // namespace CrvnBas
