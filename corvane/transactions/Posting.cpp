/*
 * Works out an account's row after a transaction link is added or edited, without touching the
 * database. PostToAccount copies the row, takes the stored link's amounts out and puts the new
 * link's in, then settles the rate, the dates and the paid totals. The caller gets the changed
 * copy back; its input stays as it was.
 */
#include "corvane/transactions/Posting.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/transactions/Chain.h"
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

// A date column that only moves forward.
void MoveForward(QVariantList& cust, int column, const QDate& date)
{
    const QDate now = DateValue(cust[column]);
    if (!now.isValid() || now < date)
        cust[column] = date;
}

} // namespace

QVariantList PostToAccount(const PostingInput& in)
{
    QVariantList a = in.account;
    // A short row is padded first, because the writes below index their columns directly.
    a.resize(std::max<qsizetype>(a.size(), C::Count));
    const QVariantList& t = in.link;
    const QVariantList none(T::Count);
    // An add takes its old amounts from a blank row, so one set of formulas serves add and edit.
    const QVariantList& t0 = in.edit ? in.stored : none;
    const auto was = [&](int c) { return At(t0, c); };
    const auto now = [&](int c) { return At(t, c); };

    // With 10.00 unpaid, a link stored as 50.00 accrued and 40.00 paid, then edited to 45.00 paid,
    // gives 10 + 40 - 50 + 50 - 45 = 5.00.
    a[C::UnpdInt] = rt::RoundCents(At(a, C::UnpdInt) + was(T::IntPymt) - was(T::IntAccr) + now(T::IntAccr) - now(T::IntPymt));
    a[C::CurrBal] = rt::RoundCents(At(a, C::CurrBal) + was(T::PrinPymt) - now(T::PrinPymt));
    a[C::LFDue] = rt::RoundCents(At(a, C::LFDue) + was(T::LtFeePymt) - now(T::LtFeePymt));
    a[C::OtherDue] = rt::RoundCents(At(a, C::OtherDue) + was(T::OtherPymt) - now(T::OtherPymt));
    const double escrow = in.escrowAccount ? now(T::EscroPmt) : 0.0;

    const QDate date = DateValue(t.value(T::TranDate));
    if (!in.edit)
        a[C::LastUpdt] = date;
    if (in.latest) {
        a[C::CurrRate] = now(T::TranRate);
        if (in.floatingAccount)
            a[C::RateIndx] = now(T::FloatIndx);
    }
    const double amounts[] = {now(T::IntPymt), now(T::PrinPymt), now(T::LtFeePymt), now(T::OtherPymt), escrow};
    if (date.isValid()) {
        if (std::ranges::any_of(amounts, [](double x) { return x > 0; }))
            MoveForward(a, C::LastPayDt, date);
        // A negative amount moves LastTranDt but not LastPayDt.
        if (std::ranges::any_of(amounts, [](double x) { return x != 0; }))
            MoveForward(a, C::LastTranDt, date);
    }

    // A postYear of 0 matches no link, since QDate has no year 0.
    const bool inPostYear = date.isValid() && date.year() == in.postYear;
    const auto replace = [&](int column, int tranColumn, bool floor) {
        if (was(tranColumn) == 0 && now(tranColumn) == 0)
            return;
        // A total of 30.00 with 50.00 taken out and 10.00 put in comes to -10.00, which the floor
        // turns into 0.
        const double v = rt::RoundCents(At(a, column) - was(tranColumn) + now(tranColumn));
        a[column] = floor ? std::max(v, 0.0) : v;
    };
    replace(C::IntPdLf, T::IntPymt, true);
    if (inPostYear)
        replace(C::IntPdYTD, T::IntPymt, true);
    replace(C::LFPdLf, T::LtFeePymt, true);
    if (inPostYear)
        replace(C::LFPdYTD, T::LtFeePymt, true);
    replace(C::OtherPdLf, T::OtherPymt, true);
    if (was(T::EscroPmt) != 0 || escrow != 0)
        a[C::EscroBal] = rt::RoundCents(At(a, C::EscroBal) - was(T::EscroPmt) + escrow);
    return a;
}

} // namespace CrvnBas
