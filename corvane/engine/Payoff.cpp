#include "corvane/engine/Payoff.h"

#include "corvane/engine/Accrual.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace engine {

double Interest30360(double balance, double rate, const QDate& from, const QDate& to)
{
    const Count360 count = Count30360(from, to, false);
    const double monthly = balance * rate / 100.0 / 12.0;
    const double daily = balance * rate / 100.0 / 360.0;
    return double(count.months) * monthly + double(count.oddDays) * daily;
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
            // Back to an earlier date the interest is minus the forward
            // quote's between the same dates, rounded as that one is, so
            // that it agrees with a back-dated accrual to the cent.
            const bool back = in.payoffDate < *in.lastUpdt;
            const QDate& from = back ? in.payoffDate : *in.lastUpdt;
            const QDate& to = back ? *in.lastUpdt : in.payoffDate;
            const double forward = in.basis360 ? Interest30360(in.currBal, in.currRate, from, to)
                                               : double(from.daysTo(to)) * perDiem;
            q.interest = back ? -rt::RoundCents(forward) : rt::RoundCents(forward);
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

} // namespace engine
