#include "corvane/engine/Recalc.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Posting.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace CrvnBas {

namespace {

namespace T = col::LNTRAN;
namespace C = col::LNCUST;

} // namespace

RecalcResult Recalculate(const RecalcInput& in)
{
    RecalcResult r;
    QVariantList a = in.account;
    a.resize(std::max<qsizetype>(a.size(), C::Count));
    ChainState state;
    for (int i = in.from; i < int(in.links.size()); ++i) {
        const QVariantList& stored = in.links[i];
        QVariantList t = i == in.from ? in.first : stored;
        if (i > in.from) {
            SetPredecessor(t, state);
            if (in.newSpread != -99 && t.value(T::Floating).toBool() && !t.value(T::NoFloat).toBool() &&
                AmountAt(t, T::FloatIndx) != in.newSpread) {
                t[T::TranRate] = AmountAt(t, T::TranRate) - AmountAt(t, T::FloatIndx) + in.newSpread;
                t[T::FloatIndx] = in.newSpread;
            }
        }
        const Accrual accrual = AccrueLink(t, in.intBasis, in.daysInYear);
        if (accrual.error != 0) {
            r.error = accrual.error;
            r.failedLink = i;
            return r;
        }
        t[T::DaysAccr] = accrual.days;
        t[T::IntAccr] = accrual.interest;
        ApplyLink(a, stored, -1, in.postYear, in.escrowAccount);
        ApplyLink(a, t, +1, in.postYear, in.escrowAccount);
        MarkLinkDates(a, t, in.escrowAccount);
        state = StateAfter(t);
        r.links.push_back(t);
    }
    if (!r.links.empty()) {
        a[C::CurrBal] = state.principal;
        a[C::UnpdInt] = state.unpdInt;
        a[C::LastUpdt] = state.lastUpdt;
        TakeLinkRate(a, r.links.back(), in.floatingAccount);
    }
    r.account = a;
    return r;
}

AccountTerms TermsOf(const QVariantList& account, int postYear)
{
    AccountTerms t;
    t.postYear = postYear;
    t.escrowAccount = account.value(C::EscrowAC).toBool();
    t.floatingAccount = account.value(C::Floating).toBool();
    return t;
}

ChainState ChainOf(const QVariantList& link)
{
    ChainState s;
    s.lastUpdt = DateValue(link.value(T::LastUpdt));
    s.unpdInt = AmountValue(link.value(T::UnpdInt));
    s.rate = AmountValue(link.value(T::OldRate));
    s.principal = AmountValue(link.value(T::OldPrin));
    s.escrow = AmountValue(link.value(T::OldEscro));
    return s;
}

QVariantList RemoveLink(const QVariantList& account, const std::vector<QVariantList>& links, int index,
                        const AccountTerms& terms)
{
    QVariantList a = account;
    a.resize(std::max<qsizetype>(a.size(), C::Count));
    const QVariantList& d = links[index];
    ApplyLink(a, d, -1, terms.postYear, terms.escrowAccount);
    const bool last = index == int(links.size()) - 1;
    if (last) {
        const ChainState before = ChainOf(d);
        a[C::CurrBal] = before.principal;
        a[C::UnpdInt] = before.unpdInt;
        a[C::LastUpdt] = before.lastUpdt;
        a[C::CurrRate] = before.rate;
        if (terms.floatingAccount && index > 0) {
            a[C::RateIndx] = AmountAt(links[index - 1], T::FloatIndx);
        } else if (terms.floatingAccount) {
            // No link is left to carry the spread: it is what makes the rate
            // the account goes back to out of the base rate in force.
            std::optional<double> base = terms.baseRate;
            if (!base && d.value(T::Floating).toBool() && !d.value(T::NoFloat).toBool())
                base = AmountAt(d, T::TranRate) - AmountAt(d, T::FloatIndx);
            if (base)
                a[C::RateIndx] = rt::RoundHalfUp(before.rate - *base, 4);
        }
    }
    const QDate date = DateValue(d.value(T::TranDate));
    if (links.size() == 1) {
        a[C::LastPayDt] = d.value(T::LastUpdt);
        a[C::LastTranDt] = d.value(T::LastUpdt);
        return a;
    }
    const double amounts[] = {AmountAt(d, T::IntPymt), AmountAt(d, T::PrinPymt), AmountAt(d, T::LtFeePymt),
                              AmountAt(d, T::OtherPymt), AmountAt(d, T::EscroPmt)};
    const bool moved = std::ranges::any_of(amounts, [](double x) { return x != 0; });
    if (date.isValid() && date == DateValue(a[C::LastPayDt]) && moved) {
        bool wantPayment = std::ranges::any_of(amounts, [](double x) { return x > 0; });
        bool wantMoney = true;
        for (int i = index - 1; i >= 0 && (wantPayment || wantMoney); --i) {
            const QVariantList& t = links[i];
            const double s = AmountAt(t, T::IntPymt) + AmountAt(t, T::PrinPymt) + AmountAt(t, T::LtFeePymt) +
                             AmountAt(t, T::OtherPymt) + AmountAt(t, T::EscroPmt);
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
        if (wantPayment)
            a[C::LastPayDt] = a[C::NoteDate];
        if (wantMoney)
            a[C::LastTranDt] = a[C::NoteDate];
    }
    return a;
}

} // namespace CrvnBas
