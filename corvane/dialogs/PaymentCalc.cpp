/*
 * Works out a level loan payment from typed field texts and words the box for a failed try.
 * Compute checks method against schedule, then amount, term, rate and period count, and leaves
 * through Fail at the first problem. It then divides plainly for a zero rate, or uses an annuity,
 * whose periodic rate Get365Factor corrects for 365/365. MessageFor needs the Result and the same
 * frequency, which decides between the week and year fields. Nothing is kept between calls.
 */
#include "corvane/dialogs/PaymentCalc.h"

#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/engine/Accrual.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <array>
#include <cmath>

namespace PaymentCalc {

namespace {

constexpr int kOverflow = 6;
constexpr int kDivisionByZero = 11;
constexpr int kTypeMismatch = 13;

constexpr int kMaxMonths = 600;
constexpr int kMaxWeeks = 2600;

// Base values of the annual, semi-annual and quarterly 365/365 factor for
// terms of 4 to 50 whole years.
constexpr std::array<double, 47> kBase = {
    0.181,  0.245,  0.266,  0.27,   0.31,   0.331,  0.339,  0.343,  0.359,  0.368,  0.374,  0.376,
    0.384,  0.389,  0.392,  0.394,  0.399,  0.402,  0.404,  0.405,  0.4085, 0.41,   0.412,  0.412,
    0.415,  0.416,  0.417,  0.4175, 0.419,  0.42,   0.421,  0.4215, 0.422,  0.423,  0.424,  0.4245,
    0.4247, 0.4249, 0.426,  0.4265, 0.4267, 0.4269, 0.4271, 0.4273, 0.4275, 0.4277, 0.4279};

// Steps by whole years of term, so 25 years gives 5.2 and 40 gives 5.35. The rate plays no part
// here, so the monthly correction in Compute grows with the rate.
double MonthlyFactor(int years)
{
    if (years <= 3) return 2;
    if (years == 4) return 3;
    if (years <= 10) return 4;
    if (years <= 15) return 5;
    if (years <= 20) return 5.1;
    if (years <= 26) return 5.2;
    if (years <= 36) return 5.3;
    return 5.35;
}

// Terms under four years have a base only for semi-annual payments; the 0 elsewhere makes
// Get365Factor return 0. The table starts at four years, so 10 years reads index 6, 0.339, and
// terms past 50 years use the last entry.
double BaseValue(int paymentsPerYear, int years)
{
    if (years <= 3) {
        if (paymentsPerYear != 2)
            return 0;
        switch (years) {
        case 1: return 1.05;
        case 2: return 0.1282;
        default: return 0.0941;
        }
    }
    return kBase[std::min<size_t>(size_t(years - 4), kBase.size() - 1)];
}

// Works on a copy, so the amount, rate, periods and rate text found before the failure stay in the
// result while the payment is wiped.
Result Fail(Result r, Problem p, int number = 0)
{
    r.problem = p;
    r.errorNumber = number;
    r.payment = 0;
    r.paymentText.clear();
    return r;
}

// A whole number of the kind the term and the count of payments are: halves to
// the even neighbour; out-of-range values stay as they are for the range checks.
double Whole(double x) { return std::isfinite(x) ? rt::RoundHalfEven(x, 0) : x; }

QString Crlf2() { return QStringLiteral("\r\n\r\n"); }

} // namespace

int PaymentsPerYear(int frequency)
{
    // The order must follow the Frequency enum, whose values index this table: BiWeekly is 1 and
    // gives 26.
    static constexpr std::array<int, kFrequencyCount> kPerYear = {1, 26, 12, 4, 2, 24, 52};
    return frequency >= 0 && frequency < kFrequencyCount ? kPerYear[size_t(frequency)] : 12;
}

bool IsWeekly(int frequency) { return frequency == Weekly || frequency == BiWeekly; }

// Basis codes and Method values number the same methods differently (basis 0 is method 1), so a
// cast would pick the wrong one. Unknown codes fall to equal 30-day months.
int MethodForBasis(int intBasis)
{
    switch (intBasis) {
    case engine::Basis365_365:
        return ExactDays365;
    case engine::Basis365_360:
        return ExactDays360;
    default: return Equal30DayMonths;
    }
}

// A result of 0 leaves Compute with the plain periodic rate. Quarterly over 10 years at 8 percent:
// 0.339 x 1.479 / 8 x 10 is about 0.627. Bi-weekly at 9 percent: -54 / 0.9 is -60.
double Get365Factor(int paymentsPerYear, int years, double ratePercent)
{
    CrvnBas::TraceGuard trace("frmCalcPymt!Func Get365Factor", paymentsPerYear, years, ratePercent);
    switch (paymentsPerYear) {
    case 12:
        return MonthlyFactor(years);
    case 26:
        return ratePercent == 0 ? 0 : -54 / (ratePercent / 10);
    case 52:
        return ratePercent == 0 ? 0 : -108 / (ratePercent / 10);
    case 1:
    case 2:
    case 4: {
        double b = BaseValue(paymentsPerYear, years);
        if (paymentsPerYear == 2)
            b *= 1.965;
        else if (paymentsPerYear == 4)
            b *= 1.479;
        return b > 0 && ratePercent != 0 ? b / ratePercent * 10 : 0;
    }
    default:
        return 0;
    }
}

Result Compute(const Input& in)
{
    Result r;
    const int freq = in.frequency;
    const int p = PaymentsPerYear(freq);
    const bool weekly = IsWeekly(freq);

    if (weekly && in.method == Equal30DayMonths)
        return Fail(r, Problem::NeedsExactDays);
    if (freq == SemiMonthly && in.method != Equal30DayMonths)
        return Fail(r, Problem::NeedsThirtyDays);

    // The amount box is read as every amount box is (the one reader); an
    // empty one holds no entry to calculate from.
    const CrvnBas::AmountReading amount = CrvnBas::ReadAmount(in.amount);
    if (!amount.value || in.amount.trimmed().isEmpty())
        return Fail(r, Problem::UnreadableEntry, kTypeMismatch);
    r.amount = rt::RoundHalfUp(*amount.value, 4);
    if (r.amount <= 0)
        return Fail(r, Problem::Amount);

    double months = 0, weeks = 0, n = 0;
    if (!weekly) {
        months = Whole(12 * rt::Val(in.years) + rt::Val(in.months));
        // Written as a negated test so that a NaN, which fails every ordered comparison, is
        // refused too.
        if (!(months >= 1))
            return Fail(r, Problem::Term);
        if (months > kMaxMonths)
            return Fail(r, Problem::TermTooLong);
        // 12 / p is the months in one period. Seven months quarterly is 7 / 3 = 2.333, so 2
        // payments; six months annually is 0.5, which rounds to 0 and fails further down with
        // error 11.
        n = Whole(months / (12.0 / p));
    } else {
        weeks = Whole(rt::Val(in.weeks));
        if (!(weeks >= 1))
            return Fail(r, Problem::Term);
        if (weeks > kMaxWeeks)
            return Fail(r, Problem::TermTooLong);
        // Halves go to the even count: 5 weeks bi-weekly make 2 payments, 7 weeks make 4.
        n = freq == Weekly ? weeks : Whole(weeks / 2);
    }
    r.periods = long(n);

    QString rateText = in.rate.trimmed();
    if (rateText.endsWith(QLatin1Char('%')))
        rateText.chop(1);
    r.trimmedRate = rateText;
    const double rate = rt::Val(rateText);
    r.rate = rate;
    if (rate < 0)
        return Fail(r, Problem::Rate);

    // A term shorter than one payment period leaves nothing to divide by.
    if (n < 1)
        return Fail(r, Problem::CalculationFailed, kDivisionByZero);

    double payment = 0;
    if (rate == 0) {
        payment = r.amount / n;
    } else {
        const double annual = in.method == ExactDays360 ? rate * 365 / 360 : rate;
        const double i = annual / p / 100;
        if (in.method == ExactDays365) {
            // For the two weekly schedules this holds weeks, which Get365Factor ignores for 26 and
            // 52 payments a year.
            const int years = weekly ? int(weeks) : int(std::floor(months / 12));
            const double f = Get365Factor(p, years, rate);
            // For weekly and bi-weekly terms f is a constant over the rate, so the rate cancels
            // out of the correction and ic is about 0.28 percent below i for both.
            const double ic = i + i * (rate / 100 / 365 * 5 / p) * f;
            if (freq == Weekly) {
                payment = r.amount * ic / (1 - std::pow(1 + ic, -weeks));
                if (weeks >= 15 * 52) // fifteen years or more
                    payment += 0.01;
            } else if (freq == BiWeekly) {
                // The exponent is not rounded: 5 weeks discount over 2.5 periods though r.periods
                // says 2.
                payment = r.amount * ic / (1 - std::pow(1 + ic, -weeks / 2));
                if (rate > 13.3)
                    payment += 0.01;
            } else {
                // The exponent keeps its fraction here (7 months quarterly: 2.333 periods).
                payment = r.amount * ic / (1 - std::pow(1 + ic, -(months / (12.0 / p))));
            }
        } else {
            // Ordinary annuity over whole periods: 12000 at 6 percent for 12 months gives i =
            // 0.005 and a payment of 1032.80.
            payment = r.amount * i / (1 - std::pow(1 + i, -n));
        }
    }
    // A rate so small that 1 + i rounds to 1 makes the divisor 0 and the payment infinite; that is
    // caught here and reported as an overflow.
    if (!std::isfinite(payment))
        return Fail(r, Problem::CalculationFailed, kOverflow);
    r.payment = rt::RoundCents(payment);
    if (!std::isfinite(r.payment))
        return Fail(r, Problem::CalculationFailed, kOverflow);
    r.paymentText = rt::Format(r.payment, u"Standard");
    if (rate == 0)
        return r; // the entries stay as typed

    r.amountText = rt::Format(r.amount, u"Standard");
    if (weekly) {
        r.weeksText = rt::Format(weeks, u"###0");
    } else {
        // Carries months over 11 into years: an entry of 30 months comes back as 2 years and 6
        // months.
        const long m = long(months);
        r.yearsText = m < 12 ? QStringLiteral("0") : QString::number(m / 12);
        r.monthsText = rt::Format(double(m < 12 ? m : m % 12), u"#0");
    }
    r.rateText = rt::Format(rt::RoundHalfUp(rate, 4), u"##0.0000");
    return r;
}

Message MessageFor(const Result& result, int frequency)
{
    const bool weekly = IsWeekly(frequency);
    const QString unable = QStringLiteral("Unable to proceed...");
    // Shared by the two problems that carry an error number. Division by zero means the term
    // rounded to no payment at all, so the focus goes to the term field; other numbers name no
    // field.
    auto runTime = [&](const QString& context) {
        return Message{context + Crlf2() + QStringLiteral("[Err #") + QString::number(result.errorNumber) +
                           QStringLiteral(": ") + engine::AccrualErrorText(int16_t(result.errorNumber)) +
                           QLatin1Char(']'),
                       QStringLiteral("Error encountered..."), forms::vbCritical, true,
                       result.errorNumber == kDivisionByZero ? (weekly ? Field::Weeks : Field::Years)
                                                             : Field::None};
    };
    switch (result.problem) {
    case Problem::None:
        return {};
    case Problem::NeedsExactDays:
        return {QStringLiteral("Bi-weekly and Weekly payment schedules REQUIRE that interest be calculated using exact "
                               "number of days.") +
                    Crlf2() + QStringLiteral("Do you want to reset the calculation method to 'Exact Days' now?"),
                QStringLiteral("Conflicting Options..."), forms::vbYesNo | forms::vbQuestion, true, Field::Frequency};
    case Problem::NeedsThirtyDays:
        return {QStringLiteral("Semi-monthly payment schedules REQUIRE that interest be calculated using 360/360 "
                               "interest calculations (equal 30 day months).") +
                    Crlf2() + QStringLiteral("Do you want to reset the calculation method to 'Equal 30 Day Months' now?"),
                QStringLiteral("Conflicting Options..."), forms::vbYesNo | forms::vbQuestion, true, Field::Frequency};
    case Problem::Amount:
        return {QStringLiteral("You MUST furnish a valid Loan Amount before calculating a payment."), unable,
                forms::vbInformation, false, Field::Amount};
    case Problem::Term:
        return {QStringLiteral("You MUST furnish a valid Loan Term before calculating a payment."), unable,
                forms::vbInformation, false, weekly ? Field::Weeks : Field::Years};
    case Problem::TermTooLong:
        return {weekly ? QStringLiteral("Maximum term is 50 years (or 2600 weeks)!")
                       : QStringLiteral("Maximum term is 50 years (or 600 months)!"),
                QStringLiteral("ERROR"), forms::vbExclamation, true, weekly ? Field::Weeks : Field::Years};
    case Problem::Rate:
        return {QStringLiteral("You MUST furnish a valid Rate before calculating a payment."), unable,
                forms::vbInformation, false, Field::Rate};
    case Problem::UnreadableEntry:
        return runTime(QStringLiteral("You MUST enter values before calculating ... only the Periodic Payment field "
                                      "can have a 0 (zero) value."));
    case Problem::CalculationFailed:
        return runTime(QStringLiteral("Error encountered in calculation phase ... please check your entries."));
    }
    return {};
}

} // namespace PaymentCalc
