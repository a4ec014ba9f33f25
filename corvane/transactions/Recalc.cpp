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
    const auto add = [&](int column, double amount) { a[column] = rt::RoundCents(At(a, column) + sign * amount); };
    add(C::UnpdInt, At(t, T::IntAccr) - At(t, T::IntPymt));
    add(C::CurrBal, -At(t, T::PrinPymt));
    add(C::LFDue, -At(t, T::LtFeePymt));
    add(C::OtherDue, -At(t, T::OtherPymt));
    add(C::IntPdLf, At(t, T::IntPymt));
    add(C::LFPdLf, At(t, T::LtFeePymt));
    add(C::OtherPdLf, At(t, T::OtherPymt));
    add(C::EscroBal, At(t, T::EscroPmt));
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
    a.resize(std::max<qsizetype>(a.size(), C::Count));
    ChainState state;
    for (int i = in.from; i < int(in.links.size()); ++i) {
        const QVariantList& stored = in.links[i];
        QVariantList t = i == in.from ? in.first : stored;
        if (i > in.from) {
            SetPredecessor(t, state);
            if (in.newSpread != -99 && t.value(T::Floating).toBool() && !t.value(T::NoFloat).toBool() &&
                At(t, T::FloatIndx) != in.newSpread) {
                t[T::TranRate] = At(t, T::TranRate) - At(t, T::FloatIndx) + in.newSpread;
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
        Apply(a, stored, -1, in.postYear);
        Apply(a, t, +1, in.postYear);
        const double paid[] = {At(t, T::IntPymt), At(t, T::PrinPymt), At(t, T::LtFeePymt), At(t, T::OtherPymt)};
        const double sum = paid[0] + paid[1] + paid[2] + paid[3];
        const QDate date = DateValue(t.value(T::TranDate));
        if (sum > 0)
            MoveForward(a, C::LastPayDt, date);
        if (sum != 0)
            MoveForward(a, C::LastTranDt, date);
        state = StateAfter(t);
        r.links.push_back(t);
    }
    if (!r.links.empty()) {
        const QVariantList& last = r.links.back();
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
