#include "corvane/engine/Payoff.h"

#include "corvane/engine/Accrual.h"
#include "corvane/engine/ExactInterest.h"
#include "platform/runtime/Cents.h"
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

namespace {

// The quote's interest days from `from` to `to` (not before it) over a year
// of `yearDays`: calendar days, or on 360/360 thirty a month and the odd days.
int64_t QuoteDays(const PayoffInputs& in, const QDate& from, const QDate& to)
{
    if (!in.basis360)
        return from.daysTo(to);
    const Count360 count = Count30360(from, to, false);
    return 30 * count.months + count.oddDays;
}

// The per diem and the forward interest in whole cents, each rounded half up
// once from the exact product of the balance's cents and the rate's
// ten-thousandths; none when the balance or rate has more decimals than that
// or the figures pass what the arithmetic holds.
struct ExactQuote {
    int64_t perDiem = 0;
    int64_t interest = 0;
    bool credit = false; // a credit balance: no interest
};
std::optional<ExactQuote> QuoteExactly(const PayoffInputs& in, int64_t days)
{
    const auto balance = ExactCents(in.currBal);
    const auto rate = ExactRate(in.currRate);
    if (!balance || !rate)
        return std::nullopt;
    const int64_t yearDays = in.basis360 ? 360 : in.daysInYear;
    ExactInterest day(in.daysInYear);
    day.Add(*balance, *rate, 1);
    ExactInterest forward(yearDays);
    forward.Add(*balance, *rate, days);
    const auto perDiem = day.RoundedCents();
    const auto interest = forward.RoundedCents();
    if (!perDiem || !interest)
        return std::nullopt;
    return ExactQuote{*perDiem, *interest, *balance < 0};
}

} // namespace

PayoffQuote ComputePayoff(const PayoffInputs& in)
{
    PayoffQuote q;
    rt::Cents base = rt::Cents::Of(in.currBal) + rt::Cents::Of(in.unpdInt) + rt::Cents::Of(in.otherDue) +
                     rt::Cents::Of(in.lfDue);
    if (in.minusEscrow)
        base -= rt::Cents::Of(in.escroBal);
    q.base = base.Value();

    if (in.lastUpdt && in.lastUpdt->isValid() && in.currRate > 0 && in.daysInYear > 0 && in.payoffDate.isValid()) {
        // Back to an earlier date the interest is minus the forward quote's
        // between the same dates, rounded as that one is, so that it agrees
        // with a back-dated accrual to the cent.
        const bool back = in.payoffDate < *in.lastUpdt;
        const QDate& from = back ? in.payoffDate : *in.lastUpdt;
        const QDate& to = back ? *in.lastUpdt : in.payoffDate;
        double forward = 0;
        if (const auto exact = QuoteExactly(in, QuoteDays(in, from, to))) {
            q.perDiem = double(exact->perDiem) / 100.0;
            // A credit balance earns the borrower nothing.
            forward = exact->credit ? 0.0 : double(exact->interest) / 100.0;
        } else {
            const double perDiem = in.currBal * in.currRate / 100.0 / in.daysInYear;
            q.perDiem = rt::RoundCents(perDiem);
            if (perDiem > 0)
                forward = rt::RoundCents(in.basis360 ? Interest30360(in.currBal, in.currRate, from, to)
                                                     : double(from.daysTo(to)) * perDiem);
        }
        q.interest = back ? -forward : forward;
    }
    if (!in.active) {
        q.interest = 0;
        if (in.lastUpdt && in.lastUpdt->isValid())
            q.shownDate = in.lastUpdt;
    }
    q.total = (base + rt::Cents::Of(q.interest)).Value();
    if (q.interest == 0.0)
        q.interest = 0.0; // no "-0.00"
    if (q.perDiem == 0.0)
        q.perDiem = 0.0;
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
