/*
 * Carries an account's balances from one transaction to the next as a ChainState and checks stored
 * rows against the same arithmetic. NewLink copies the account's current state into a link's
 * predecessor columns. Once the caller has filled in amounts, AccrueLink works out the interest
 * from those columns, and StateAfter gives the state to hand to SetAccountState or to the next
 * link's SetPredecessor. The accrual must be stored in the link before StateAfter runs, because
 * unpaid interest includes IntAccr. CheckChain replays these steps over existing rows and only
 * reports differences.
 */
#include "corvane/engine/Chain.h"

#include "corvane/records/RecordBuffers.h"
#include "platform/runtime/Runtime.h"

#include <cmath>

namespace engine {

namespace T = CrvnBas::col::LNTRAN;
namespace C = CrvnBas::col::LNCUST;

double AmountValue(const QVariant& v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

double AmountAt(const QVariantList& row, int column)
{
    return column < row.size() ? AmountValue(row[column]) : 0.0;
}

namespace {

// Yields null for a column beyond the row's end, where AmountAt yields 0, so a fault can show that
// nothing was stored.
QVariant Get(const QVariantList& row, int column)
{
    return column < row.size() ? row[column] : QVariant();
}

void Put(QVariantList& row, int column, const QVariant& value)
{
    // Grows a short row just far enough to hold the column; the cells in between become null.
    if (row.size() <= column)
        row.resize(column + 1);
    row[column] = value;
}

} // namespace

ChainState AccountState(const Account& cust)
{
    ChainState s;
    // An account that has never accrued starts its first period at the note date; if that is
    // invalid too, the state's date stays invalid.
    s.lastUpdt = cust.lastUpdt.isValid() ? cust.lastUpdt : cust.noteDate;
    s.unpdInt = cust.unpdInt;
    s.rate = cust.currRate;
    s.principal = cust.currBal;
    s.escrow = cust.escroBal;
    return s;
}

ChainState AccountState(const QVariantList& cust)
{
    return AccountState(Account::FromRow(cust));
}

ChainState StateAfter(const Link& t)
{
    ChainState s;
    s.lastUpdt = t.tranDate;
    // With 10.00 unpaid, 5.00 accrued and 12.00 of interest paid, 3.00 carries forward.
    s.unpdInt = t.unpdInt + t.intAccr - t.intPymt;
    s.rate = t.tranRate;
    s.principal = t.oldPrin - t.prinPymt;
    s.escrow = t.oldEscro + t.escroPmt;
    return s;
}

ChainState StateAfter(const QVariantList& tran)
{
    return StateAfter(Link::FromRow(tran));
}

void SetPredecessor(Link& t, const ChainState& s)
{
    t.lastUpdt = s.lastUpdt;
    t.unpdInt = s.unpdInt;
    t.oldRate = s.rate;
    t.oldPrin = s.principal;
    t.oldEscro = s.escrow;
}

void SetPredecessor(QVariantList& tran, const ChainState& s)
{
    // An unknown date is stored as a null cell, not as a variant holding an invalid date.
    Put(tran, T::LastUpdt, s.lastUpdt.isValid() ? QVariant(s.lastUpdt) : QVariant());
    Put(tran, T::UnpdInt, s.unpdInt.Value());
    Put(tran, T::OldRate, s.rate);
    Put(tran, T::OldPrin, s.principal.Value());
    Put(tran, T::OldEscro, s.escrow.Value());
}

void SetAccountState(Account& cust, const ChainState& s)
{
    // A state without a date leaves the account's own accrual date in place, while the balances
    // and rate are still overwritten.
    if (s.lastUpdt.isValid())
        cust.lastUpdt = s.lastUpdt;
    cust.unpdInt = s.unpdInt;
    cust.currRate = s.rate;
    cust.currBal = s.principal;
    cust.escroBal = s.escrow;
}

void SetAccountState(QVariantList& cust, const ChainState& s)
{
    if (s.lastUpdt.isValid())
        Put(cust, C::LastUpdt, s.lastUpdt);
    Put(cust, C::UnpdInt, s.unpdInt.Value());
    Put(cust, C::CurrRate, s.rate);
    Put(cust, C::CurrBal, s.principal.Value());
    Put(cust, C::EscroBal, s.escrow.Value());
}

Link NewLink(const Account& cust, const QDate& tranDate, const QDateTime& postDate)
{
    Link t;
    t.tranDate = tranDate;
    t.tranRate = cust.currRate;
    t.acctNum = cust.acctNum;
    // Stamped to the second, as the file keeps a PostDate.
    const QTime at = postDate.time();
    t.postDate = QDateTime(postDate.date(), QTime(at.hour(), at.minute(), at.second()));
    t.floating = cust.floating;
    t.floatIndx = cust.rateIndx;
    SetPredecessor(t, AccountState(cust));
    return t;
}

QVariantList NewLink(const QVariantList& cust, const QVariant& tranDate, const QDateTime& postDate)
{
    // Sized to the full column count first, because the indexed writes below do not grow the row
    // as Put does.
    QVariantList tran(T::Count);
    tran[T::TranDate] = tranDate;
    // Amounts start as explicit zeros, so an unfilled link stores 0 in these columns, not null.
    for (int c : {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::EscroPmt, T::IntAccr})
        tran[c] = 0.0;
    tran[T::DaysAccr] = 0;
    tran[T::TranDescr] = QString();
    tran[T::TranRate] = AmountAt(cust, C::CurrRate);
    tran[T::AcctNum] = CrvnBas::NormalAcctNum(Get(cust, C::AcctNum));
    tran[T::PostDate] = rt::Format(postDate, u"mm/dd/yyyy hh:nn:ss");
    tran[T::Floating] = Get(cust, C::Floating).toBool();
    tran[T::FloatIndx] = AmountAt(cust, C::RateIndx);
    tran[T::NoFloat] = false;
    // Until amounts are entered, StateAfter of this row gives back the account's balances and
    // rate, with only the date moved to TranDate.
    SetPredecessor(tran, AccountState(cust));
    return tran;
}

bool RateFromTheDayAfter(const Link& t)
{
    // A default Cents is the zero that the payment columns are compared with. The validity test on
    // tranDate matters because two invalid QDates compare equal, so a link with neither date would
    // otherwise match.
    const Cents none;
    return t.tranDescr.trimmed() == kAccountRateDescr && t.intPymt == none && t.prinPymt == none &&
           t.ltFeePymt == none && t.otherPymt == none && t.escroPmt == none && t.tranDate.isValid() &&
           t.tranDate == t.lastUpdt;
}

bool RateFromTheDayAfter(const QVariantList& tran)
{
    // Works on a copy padded with nulls to the full column count, so a short row converts at full
    // width and the caller's row stays untouched.
    QVariantList row = tran;
    if (row.size() < T::Count)
        row.resize(T::Count);
    return RateFromTheDayAfter(Link::FromRow(row));
}

Accrual AccrueLink(const Link& t, int intBasis)
{
    // Passing the old rate twice leaves no rate change inside the period: a qualifying link going
    // from 6.0 to 7.0 is accrued with 6.0 and 6.0. Its TranRate still reaches the next link
    // through StateAfter.
    const double newRate = RateFromTheDayAfter(t) ? t.oldRate : t.tranRate;
    return ComputeAccrual(t.lastUpdt, t.tranDate, t.oldPrin.Value(), t.prinPymt.Value(), t.oldRate, newRate,
                          intBasis, DaysInYearFor(intBasis));
}

Accrual AccrueLink(const QVariantList& tran, int intBasis, int daysInYear)
{
    const double oldRate = AmountAt(tran, T::OldRate);
    const double newRate = RateFromTheDayAfter(tran) ? oldRate : AmountAt(tran, T::TranRate);
    return ComputeAccrual(DateValue(Get(tran, T::LastUpdt)), DateValue(Get(tran, T::TranDate)), AmountAt(tran, T::OldPrin),
                          AmountAt(tran, T::PrinPymt), oldRate, newRate, intBasis, daysInYear);
}

namespace {

bool SameAmount(double a, double b)
{
    // Exact equality on doubles would report rounding noise: 100.00 and 100.004 agree, 100.00 and
    // 100.01 do not.
    return std::fabs(a - b) < 0.005;
}

struct Checker {
    std::vector<ChainFault>& faults;

    void Date(int link, int column, const QDate& expected, const QVariant& found)
    {
        // Two missing dates compare equal and raise no fault; a date on one side only does.
        if (DateValue(found) != expected)
            faults.push_back({link, column, expected.isValid() ? QVariant(expected) : QVariant(), found});
    }
    void Amount(int link, int column, double expected, const QVariant& found)
    {
        if (!SameAmount(expected, AmountValue(found)))
            faults.push_back({link, column, expected, found});
    }
};

} // namespace

std::vector<ChainFault> CheckChain(const std::vector<QVariantList>& links, const QVariantList& cust,
                                   bool checkAccruals, int intBasis, int daysInYear)
{
    std::vector<ChainFault> faults;
    Checker check{faults};
    for (size_t i = 0; i < links.size(); ++i) {
        const QVariantList& link = links[i];
        const int n = int(i);
        // The first link has no predecessor here, so its opening values are taken as given.
        if (i > 0) {
            // The expected state comes from the previous row as stored, not as recomputed, so a
            // wrong IntAccr is not reported again in every later link.
            const ChainState s = StateAfter(links[i - 1]);
            check.Date(n, T::LastUpdt, s.lastUpdt, Get(link, T::LastUpdt));
            check.Amount(n, T::UnpdInt, s.unpdInt.Value(), Get(link, T::UnpdInt));
            check.Amount(n, T::OldRate, s.rate, Get(link, T::OldRate));
            check.Amount(n, T::OldPrin, s.principal.Value(), Get(link, T::OldPrin));
            check.Amount(n, T::OldEscro, s.escrow.Value(), Get(link, T::OldEscro));
        }
        if (checkAccruals) {
            // Days must match exactly, while interest gets the half-cent tolerance.
            const Accrual a = AccrueLink(link, intBasis, daysInYear);
            if (a.error == 0) {
                if (Get(link, T::DaysAccr).toInt() != a.days)
                    faults.push_back({n, T::DaysAccr, a.days, Get(link, T::DaysAccr)});
                check.Amount(n, T::IntAccr, a.interest, Get(link, T::IntAccr));
            } else {
                // When the accrual cannot be computed there is nothing to compare with, so the
                // fault carries a null expected value and DaysAccr is not checked.
                faults.push_back({n, T::IntAccr, QVariant(), Get(link, T::IntAccr)});
            }
        }
    }
    if (!links.empty()) {
        const ChainState s = StateAfter(links.back());
        // The account's date is compared as stored, without the NoteDate fallback that
        // AccountState applies.
        check.Date(-1, C::LastUpdt, s.lastUpdt, Get(cust, C::LastUpdt));
        check.Amount(-1, C::UnpdInt, s.unpdInt.Value(), Get(cust, C::UnpdInt));
        check.Amount(-1, C::CurrRate, s.rate, Get(cust, C::CurrRate));
        check.Amount(-1, C::CurrBal, s.principal.Value(), Get(cust, C::CurrBal));
        check.Amount(-1, C::EscroBal, s.escrow.Value(), Get(cust, C::EscroBal));
    }
    return faults;
}

} // namespace engine
