#pragma once
// The level periodic payment that repays a loan amount at an annual rate over
// a term: seven payment frequencies, three interest-accrual methods. The
// computation reads the calculator's field texts and returns either the
// payment with the normalised texts to show, or the problem to report; the
// window (frmCalcPymt) shows it.

#include <QString>

namespace PaymentCalc {

// Frequency option indexes, in the order of the billing frequency list.
enum Frequency : int { Annual = 0, BiWeekly = 1, Monthly = 2, Quarterly = 3, SemiAnnual = 4, SemiMonthly = 5, Weekly = 6 };
inline constexpr int kFrequencyCount = 7;

// Interest-accrual methods.
enum Method : int {
    Equal30DayMonths = 0, // 360/360: ordinary annuity at R / P a period
    ExactDays365 = 1,     // 365/365: annuity at a corrected periodic rate
    ExactDays360 = 2,     // 365/360: ordinary annuity at R x 365 / 360 / P
};

// Payments a year of a frequency index; no selection (-1) counts as monthly.
int PaymentsPerYear(int frequency);
bool IsWeekly(int frequency); // weekly or bi-weekly: the term is in weeks

// The method an account's interest basis (LNCUST IntBasis: 0 365/365,
// 1 365/360, 2 360/360) calls for.
int MethodForBasis(int intBasis);

// The correction factor of the 365/365 method for `paymentsPerYear`, whole
// `years` of term and the annual rate in percent: fitted tables for monthly,
// annual, semi-annual and quarterly schedules, a rate-driven figure for weekly
// and bi-weekly ones, 0 for any other schedule.
double Get365Factor(int paymentsPerYear, int years, double ratePercent);

// The entries as the window holds them.
struct Input {
    QString amount;  // currency amount ("100,000.00")
    QString rate;    // annual rate in percent, a trailing "%" allowed
    QString years;   // term fields; years and months count for every schedule but weekly and bi-weekly,
    QString months;  // weeks for those two
    QString weeks;
    int frequency = Monthly; // -1: none selected (monthly)
    int method = Equal30DayMonths;
};

// What went wrong, in the order the entries are checked.
enum class Problem {
    None,
    NeedsExactDays,     // weekly or bi-weekly with 360/360: ask to switch to method 1
    NeedsThirtyDays,    // semi-monthly with an exact-days method: ask to switch to method 0
    Amount,             // amount 0 or less
    Term,               // term below one month or one week
    TermTooLong,        // above 600 months or 2600 weeks
    Rate,               // negative rate
    UnreadableEntry,    // an entry that cannot be read at all (the amount)
    CalculationFailed,  // no finite payment: fewer than one payment in the term, or an overflow
};

// The field a problem sends the focus to.
enum class Field { None, Amount, Rate, Years, Weeks, Frequency };

struct Result {
    Problem problem = Problem::None;
    double payment = 0.0; // rounded to cents
    long periods = 0;     // n, the payments in the term (whole)
    double amount = 0.0;  // the amount and rate taken (also when a later check fails)
    double rate = 0.0;
    int errorNumber = 0;  // UnreadableEntry and CalculationFailed: 13 type mismatch, 11 division by zero, 6 overflow
    // Texts to put back into the fields on success; empty when the field stays
    // as typed (the zero-rate case leaves the amount, rate and term alone).
    QString amountText, rateText, yearsText, monthsText, weeksText;
    QString paymentText; // "Standard"
    QString trimmedRate; // the rate text trimmed, without its "%" (written back once the rate is read)

    bool Ok() const { return problem == Problem::None; }
};

// The computation: checks, payments, number of payments, formula, rounding.
Result Compute(const Input& in);

// How a problem is told: the message, its box style and title, whether a beep
// goes before it, and the field that gets the focus afterwards. The two
// method conflicts are Yes/No questions (Yes: switch the method).
struct Message {
    QString text;
    QString title;
    int style = 0;
    bool beep = false;
    Field focus = Field::None;
};
Message MessageFor(const Result& result, int frequency);

} // namespace PaymentCalc
