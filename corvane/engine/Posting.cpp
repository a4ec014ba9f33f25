#include "corvane/engine/Posting.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace CrvnBas {

namespace {

namespace T = col::LNTRAN;
namespace C = col::LNCUST;

void Widen(QVariantList& account)
{
    account.resize(std::max<qsizetype>(account.size(), C::Count));
}

// A date column that only moves forward.
void MoveForward(QVariantList& account, int column, const QDate& date)
{
    const QDate now = DateValue(account[column]);
    if (date.isValid() && (!now.isValid() || now < date))
        account[column] = date;
}

} // namespace

void ApplyLink(QVariantList& a, const QVariantList& t, int sign, int postYear, bool escrowAccount)
{
    Widen(a);
    const auto add = [&](int column, double amount) {
        a[column] = rt::RoundCents(AmountAt(a, column) + sign * amount);
    };
    add(C::UnpdInt, AmountAt(t, T::IntAccr) - AmountAt(t, T::IntPymt));
    add(C::CurrBal, -AmountAt(t, T::PrinPymt));
    add(C::LFDue, -AmountAt(t, T::LtFeePymt));
    add(C::OtherDue, -AmountAt(t, T::OtherPymt));
    add(C::IntPdLf, AmountAt(t, T::IntPymt));
    add(C::LFPdLf, AmountAt(t, T::LtFeePymt));
    add(C::OtherPdLf, AmountAt(t, T::OtherPymt));
    if (escrowAccount)
        add(C::EscroBal, AmountAt(t, T::EscroPmt));
    const QDate date = DateValue(t.value(T::TranDate));
    if (date.isValid() && date.year() == postYear) {
        add(C::IntPdYTD, AmountAt(t, T::IntPymt));
        add(C::LFPdYTD, AmountAt(t, T::LtFeePymt));
    }
}

void MarkLinkDates(QVariantList& a, const QVariantList& t, bool escrowAccount)
{
    Widen(a);
    const double amounts[] = {AmountAt(t, T::IntPymt), AmountAt(t, T::PrinPymt), AmountAt(t, T::LtFeePymt),
                              AmountAt(t, T::OtherPymt), escrowAccount ? AmountAt(t, T::EscroPmt) : 0.0};
    const QDate date = DateValue(t.value(T::TranDate));
    if (std::ranges::any_of(amounts, [](double x) { return x > 0; }))
        MoveForward(a, C::LastPayDt, date);
    if (std::ranges::any_of(amounts, [](double x) { return x != 0; }))
        MoveForward(a, C::LastTranDt, date);
}

void TakeLinkRate(QVariantList& a, const QVariantList& t, bool floatingAccount)
{
    Widen(a);
    a[C::CurrRate] = AmountAt(t, T::TranRate);
    if (floatingAccount)
        a[C::RateIndx] = AmountAt(t, T::FloatIndx);
}

QVariantList PostToAccount(const PostingInput& in)
{
    QVariantList a = in.account;
    Widen(a);
    if (in.edit)
        ApplyLink(a, in.stored, -1, in.postYear, in.escrowAccount);
    ApplyLink(a, in.link, +1, in.postYear, in.escrowAccount);
    if (!in.edit)
        a[C::LastUpdt] = DateValue(in.link.value(T::TranDate));
    if (in.latest)
        TakeLinkRate(a, in.link, in.floatingAccount);
    MarkLinkDates(a, in.link, in.escrowAccount);
    return a;
}

} // namespace CrvnBas
