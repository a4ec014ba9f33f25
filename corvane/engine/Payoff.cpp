#include "corvane/engine/Payoff.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace accounts {

namespace {

// The odd days from `from` to `to` (signed), with the month-end rules: the
// 31st of `from`'s month does not count, and reaching the end of February
// counts as reaching the 30th.
long OddDays(const QDate& from, const QDate& to)
{
    long odd = from.daysTo(to);
    const QDate monthLast(from.year(), from.month(), from.daysInMonth());
    if (from.daysInMonth() == 31 && to >= monthLast && from != monthLast) {
        if ((odd == 1 || odd == -1) && to == monthLast)
            odd = 0;
        else if (odd > -1)
            odd = std::max(odd - 1, 0L);
        else
            odd += 1;
    }
    if (from.month() == 2 && from != monthLast && to >= monthLast) {
        const long pad = QDate::isLeapYear(from.year()) ? 1 : 2;
        odd += odd > -1 ? pad : -pad;
    }
    return odd;
}

} // namespace

double Interest30360(double balance, double rate, const QDate& from, const QDate& to)
{
    const double monthly = balance * rate / 100.0 / 12.0;
    const double daily = balance * rate / 100.0 / 360.0;
    const long days = from.daysTo(to);
    long months = 0;
    if (days >= from.daysInMonth())
        months = rt::DateDiff(rt::Interval::Month, from, to);
    if (months < 1)
        return double(OddDays(from, to)) * daily;

    double interest = 0;
    QDate d = from;
    for (long k = 0; k < months; ++k) {
        interest += monthly;
        // The day cut back at a short month's end carries on: 1/31, 2/28, 3/28.
        d = rt::DateAdd(rt::Interval::Month, 1, d);
        if (to <= d)
            return interest;
        if (d.daysTo(to) < d.daysInMonth())
            return interest + double(OddDays(d, to)) * daily;
    }
    return interest;
}

PayoffQuote ComputePayoff(const PayoffInputs& in)
{
    PayoffQuote q;
    q.base = in.currBal + in.unpdInt + in.otherDue + in.lfDue;
    if (in.minusEscrow)
        q.base -= in.escroBal;

    if (in.lastUpdt && in.lastUpdt->isValid() && in.currRate > 0 && in.daysInYear > 0 && in.payoffDate.isValid()) {
        const double perDiem = in.currBal * in.currRate / 100.0 / in.daysInYear;
        q.perDiem = rt::RoundCents(perDiem);
        // A credit balance earns the borrower nothing.
        if (perDiem > 0 && in.payoffDate != *in.lastUpdt) {
            const double interest = in.basis360 ? Interest30360(in.currBal, in.currRate, *in.lastUpdt, in.payoffDate)
                                                : double(in.lastUpdt->daysTo(in.payoffDate)) * perDiem;
            q.interest = rt::RoundCents(interest);
        }
    }
    if (!in.active) {
        q.interest = 0;
        if (in.lastUpdt && in.lastUpdt->isValid())
            q.shownDate = in.lastUpdt;
    }
    q.total = rt::RoundCents(q.base + q.interest);
    if (q.interest == 0.0)
        q.interest = 0.0; // no "-0.00"
    return q;
}

QString PayoffCaption(double total)
{
    return rt::Format(total, u"Currency");
}

QString PerDiemCaption(double perDiem)
{
    return u"\u2014[ Interest PerDiem = "_s + rt::Format(perDiem, u"Currency") + u" ]\u2014"_s;
}

} // namespace accounts
