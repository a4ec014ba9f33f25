// The periodic payment: worked figures for every frequency and method, the
// one-cent adds, the rounding of terms and counts, the checks and their
// messages, and agreement with the textbook annuity formula.
#include "corvane/dialogs/PaymentCalc.h"

#include "platform/forms/Modal.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PaymentCalc;

namespace {

// One row of the worked table. Amount, rate and term are texts as a user would type them, so the
// parsing in Compute is exercised along with the arithmetic.
struct Case {
    const char* name;
    const char* amount;
    const char* rate;
    // May be -1, for no frequency chosen, which the last row uses and which must count as monthly.
    int frequency;
    int method;
    // Weekly and bi-weekly rows give their term in weeks alone and leave years and months at "0";
    // the other rows do the reverse.
    const char* years;
    const char* months;
    const char* weeks;
    double payment;
    // Number of payments, not the length of the term: 520 weeks paid bi-weekly are 260, and 9
    // months paid quarterly are 3.
    long periods;
};

// Where a rule starts at a limit, rows stand on both sides of it (779 and 780 weeks, 13.3 and
// 13.31 %), so shifting the limit by one step fails a row. The zero-rate rows can be checked by
// hand: 1,200.00 over 12 payments is 100.00, and 1000 over 3 is 333.33 after rounding to the cent.
const Case kCases[] = {
    // 100,000.00 at 8 % monthly over 30 years.
    {"monthly_360", "100,000.00", "8", Monthly, Equal30DayMonths, "30", "0", "0", 733.76, 360},
    {"monthly_365_factor_5_3", "100,000.00", "8", Monthly, ExactDays365, "30", "0", "0", 734.03, 360},
    {"monthly_365_360", "100,000.00", "8", Monthly, ExactDays360, "30", "0", "0", 741.53, 360},
    // Weekly 365/365 adds a cent from fifteen years (780 weeks) on.
    {"weekly_780_weeks_adds_cent", "100000", "8", Weekly, ExactDays365, "0", "0", "780", 219.95, 780},
    {"weekly_779_weeks_no_cent", "100000", "8", Weekly, ExactDays365, "0", "0", "779", 220.09, 779},
    {"weekly_365_360", "100000", "8", Weekly, ExactDays360, "0", "0", "780", 221.72, 780},
    {"weekly_1560_weeks_1560_payments", "100000", "8", Weekly, ExactDays360, "0", "0", "1560", 171.02, 1560},
    // Bi-weekly 365/365 adds a cent above 13.3 %.
    {"biweekly_13_31_adds_cent", "100000", "13.31", BiWeekly, ExactDays365, "0", "0", "520", 695.57, 260},
    {"biweekly_13_3_no_cent", "100000", "13.3", BiWeekly, ExactDays365, "0", "0", "520", 695.29, 260},
    {"biweekly_1560_weeks_365", "100000", "8", BiWeekly, ExactDays365, "0", "0", "1560", 337.78, 780},
    {"biweekly_1560_weeks_365_360", "100000", "8", BiWeekly, ExactDays360, "0", "0", "1560", 342.10, 780},
    // Three years or less: annual and quarterly 365/365 are the plain annuity,
    // semi-annual takes its special base values.
    {"annual_3y_365_plain", "10000", "10", Annual, ExactDays365, "3", "0", "0", 4021.15, 3},
    {"annual_3y_360", "10000", "10", Annual, Equal30DayMonths, "3", "0", "0", 4021.15, 3},
    {"quarterly_3y_365_plain", "10000", "10", Quarterly, ExactDays365, "3", "0", "0", 974.87, 12},
    {"quarterly_3y_360", "10000", "10", Quarterly, Equal30DayMonths, "3", "0", "0", 974.87, 12},
    {"semiannual_1y_365", "10000", "10", SemiAnnual, ExactDays365, "1", "0", "0", 5378.59, 2},
    {"semiannual_2y_365", "10000", "10", SemiAnnual, ExactDays365, "2", "0", "0", 2820.17, 4},
    {"semiannual_3y_365", "10000", "10", SemiAnnual, ExactDays365, "3", "0", "0", 1970.21, 6},
    {"semiannual_3y_360", "10000", "10", SemiAnnual, Equal30DayMonths, "3", "0", "0", 1970.17, 6},
    {"annual_10y_365_table", "50000", "7", Annual, ExactDays365, "10", "0", "0", 7119.94, 10},
    // 7 months quarterly: 2 payments, but 7/3 periods in the 365/365 exponent.
    {"quarterly_7_months_360", "10000", "10", Quarterly, Equal30DayMonths, "0", "7", "0", 5188.27, 2},
    {"quarterly_6_months_360", "10000", "10", Quarterly, Equal30DayMonths, "0", "6", "0", 5188.27, 2},
    {"quarterly_7_months_365_360", "10000", "10", Quarterly, ExactDays360, "0", "7", "0", 5190.90, 2},
    {"quarterly_7_months_365_fraction", "10000", "10", Quarterly, ExactDays365, "0", "7", "0", 4465.27, 2},
    // Counts round halves to the even neighbour: 1.5 and 2.5 years annual are both 2 payments.
    {"annual_18_months_two_payments", "10000", "10", Annual, Equal30DayMonths, "0", "18", "0", 5761.90, 2},
    {"annual_30_months_two_payments", "10000", "10", Annual, Equal30DayMonths, "0", "30", "0", 5761.90, 2},
    {"semimonthly_twice_the_months", "50000", "7", SemiMonthly, Equal30DayMonths, "10", "0", "0", 289.98, 240},
    // Limits are accepted.
    {"600_months_accepted", "100000", "8", Monthly, Equal30DayMonths, "50", "0", "0", 679.27, 600},
    {"2600_weeks_accepted", "100000", "8", Weekly, ExactDays365, "0", "0", "2600", 156.32, 2600},
    // Zero rate divides evenly.
    {"zero_rate_even", "1,200.00", "0", Monthly, Equal30DayMonths, "1", "0", "0", 100.00, 12},
    {"zero_rate_thirds", "1000", "0", Quarterly, Equal30DayMonths, "0", "9", "0", 333.33, 3},
    {"zero_rate_weekly", "1040", "0", Weekly, ExactDays365, "0", "0", "104", 10.00, 104},
    // A trailing "%" and blanks around the rate are allowed; no frequency is monthly.
    {"rate_with_percent", " 100,000.00 ", " 8% ", -1, Equal30DayMonths, "30", "0", "0", 733.76, 360},
};

// Adds nothing to the base; TEST_P needs a named class to tie the test body to its rows.
class PaymentTable : public testing::TestWithParam<Case> {};

TEST_P(PaymentTable, GivesTheWorkedPayment)
{
    const Case& c = GetParam();
    // Input takes the term before frequency and method, while Case lists it after them. The
    // neighbouring members share types, so two swapped arguments would still compile and only show
    // up as wrong figures.
    const Result r = Compute({QString::fromLatin1(c.amount), QString::fromLatin1(c.rate), QString::fromLatin1(c.years),
                              QString::fromLatin1(c.months), QString::fromLatin1(c.weeks), c.frequency, c.method});
    // Stops at a refused entry, since its payment would say nothing; the problem is printed as its
    // number.
    ASSERT_TRUE(r.Ok()) << int(r.problem);
    // Allows only a few units in the last binary place, so Compute has to return the payment
    // already rounded to the cent: an unrounded 733.7646 fails against 733.76.
    EXPECT_DOUBLE_EQ(r.payment, c.payment);
    EXPECT_EQ(r.periods, c.periods);
    EXPECT_TRUE(std::isfinite(r.payment));
}

// The lambda turns the row's name into the end of the test name, as in
// Calc/PaymentTable.GivesTheWorkedPayment/monthly_360. GoogleTest accepts only letters, digits and
// underscores there, and a repeated name is an error, so new rows must keep to both rules.
INSTANTIATE_TEST_SUITE_P(Calc, PaymentTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The 360/360 payment is the textbook annuity A i / (1 - (1 + i)^-n), to the cent.
TEST(PaymentCalc, Method360AgreesWithTheAnnuityFormula)
{
    // No more than two decimals: the amount is handed over as text with two, and a third would
    // make Compute and the formula work on different loans.
    const double amounts[] = {1000, 25000.5, 100000, 347250.75, 1999999.99};
    // Zero must stay out, because the formula becomes 0 / 0 there; the table covers that rate
    // instead. Each rate also fits the six significant digits that QString::number writes by
    // default.
    const double rates[] = {0.5, 3.25, 6, 8, 12.875, 24};
    // Each term holds a whole number of payments, for example 84 months semi-annually are 14. A
    // broken term such as 18 months annually would leave n at 1.5 here while Compute rounds its
    // count to 2, and the two would disagree.
    const struct { int freq; int months; } terms[] = {
        {Monthly, 12}, {Monthly, 60}, {Monthly, 180}, {Monthly, 360}, {Monthly, 600},
        {Quarterly, 120}, {Annual, 240}, {SemiAnnual, 84}, {SemiMonthly, 36}};
    for (double a : amounts)
        for (double rate : rates)
            for (const auto& t : terms) {
                const int p = PaymentsPerYear(t.freq);
                // Rate per payment as a fraction: 8 % monthly is 0.08 / 12, about 0.006667. Long
                // double keeps the reference figure's own error well below the cent being
                // compared.
                const long double i = (long double)rate / 100 / p;
                const long double n = (long double)t.months * p / 12;
                const long double exact = a * i / (1 - std::pow(1 + i, -n));
                // Rounds half a cent upwards: 733.7646 becomes 73376.46 cents, then 73376.96 with
                // the half added, and floor leaves 733.76.
                const double cents = double(std::floor(exact * 100 + 0.5L) / 100);
                // The term is split into years and months as the dialog's fields expect; the terms
                // above are all full years, so the months text is "0" throughout.
                const Result r = Compute({QString::number(a, 'f', 2), QString::number(rate), QString::number(t.months / 12),
                                          QString::number(t.months % 12), QStringLiteral("0"), t.freq, Equal30DayMonths});
                ASSERT_TRUE(r.Ok());
                // The tolerance is a tenth of a cent: binary noise passes, a payment one cent off
                // does not.
                EXPECT_NEAR(r.payment, cents, 0.001) << a << " at " << rate << "% over " << t.months << " months, freq "
                                                     << t.freq;
            }
}

// Checks the factor directly, so a wrong entry shows up here by itself and not only as a payment
// that is a few cents out.
TEST(PaymentCalc, CorrectionFactor)
{
    struct F { int p; int years; double rate; double factor; };
    // Products keep the base value and its multiplier visible: semi-annual at 3 years is 0.0941 *
    // 1.965, about 0.1849, the same as at 0 years, while 1 and 2 years have bases of their own.
    // Annual at 3 years and quarterly at 2 give 0, and so do 24 and 3 payments a year. Monthly
    // climbs from 2 to 5.35 and is the same at 37 and 50 years.
    const F cases[] = {
        {12, 0, 8, 2},   {12, 3, 8, 2},     {12, 4, 8, 3},      {12, 10, 8, 4},  {12, 15, 8, 5}, {12, 20, 8, 5.1},
        {12, 26, 8, 5.2}, {12, 30, 8, 5.3}, {12, 37, 8, 5.35},  {12, 50, 8, 5.35},
        {26, 520, 8, -67.5}, {52, 9999, 8, -135},
        {1, 3, 10, 0},   {4, 2, 10, 0},     {2, 0, 10, 0.0941 * 1.965}, {2, 1, 10, 1.05 * 1.965},
        {2, 2, 10, 0.1282 * 1.965}, {2, 3, 10, 0.0941 * 1.965},
        {1, 4, 10, 0.181}, {1, 24, 5, 0.4085 * 2}, {4, 30, 10, 0.417 * 1.479}, {2, 50, 10, 0.4279 * 1.965},
        {1, 42, 10, 0.426},
        {24, 10, 8, 0}, {3, 10, 8, 0},
    };
    for (const F& f : cases)
        EXPECT_NEAR(Get365Factor(f.p, f.years, f.rate), f.factor, 1e-12) << f.p << " " << f.years << " " << f.rate;
}

// The checks come in order and name their field; nothing is ever inf or NaN.
TEST(PaymentCalc, RefusedEntries)
{
    // One refused entry with the result and the message it must lead to.
    struct Bad {
        const char* name;
        Input in;
        Problem problem;
        // Nonzero only in the rows whose message ends in an [Err #...] line: 13 for an unreadable
        // entry, 11 for a division by zero.
        int errorNumber;
        // A fragment that the message must contain, whereas the title below has to match in full.
        const char* text;
        const char* title;
        Field focus;
    };
    // Takes frequency and method ahead of the term, like the rows of kCases, and puts them in the
    // order Input wants.
    auto in = [](const char* amount, const char* rate, int freq, int method, const char* y, const char* m,
                 const char* w) {
        return Input{QString::fromLatin1(amount), QString::fromLatin1(rate), QString::fromLatin1(y),
                     QString::fromLatin1(m), QString::fromLatin1(w), freq, method};
    };
    // The last four rows have a term that rounds to no payments: 5 months annually are 5/12, and
    // one week bi-weekly is 0.5, which goes to the even neighbour 0. They are refused even at a
    // zero rate, where the amount would be divided by that count. In no_weeks the 5 years do not
    // help, as a weekly loan reads its term from the weeks.
    const Bad cases[] = {
        {"weekly_needs_exact_days", in("1000", "8", Weekly, Equal30DayMonths, "0", "0", "52"), Problem::NeedsExactDays, 0,
         "Bi-weekly and Weekly payment schedules REQUIRE", "Conflicting Options...", Field::Frequency},
        {"biweekly_needs_exact_days", in("1000", "8", BiWeekly, Equal30DayMonths, "0", "0", "52"),
         Problem::NeedsExactDays, 0, "'Exact Days' now?", "Conflicting Options...", Field::Frequency},
        {"semimonthly_needs_360", in("1000", "8", SemiMonthly, ExactDays365, "1", "0", "0"), Problem::NeedsThirtyDays, 0,
         "'Equal 30 Day Months' now?", "Conflicting Options...", Field::Frequency},
        {"semimonthly_365_360_needs_360", in("1000", "8", SemiMonthly, ExactDays360, "1", "0", "0"),
         Problem::NeedsThirtyDays, 0, "Semi-monthly payment schedules REQUIRE", "Conflicting Options...",
         Field::Frequency},
        {"zero_amount", in("0.00", "8", Monthly, 0, "1", "0", "0"), Problem::Amount, 0,
         "You MUST furnish a valid Loan Amount before calculating a payment.", "Unable to proceed...", Field::Amount},
        {"unreadable_amount", in("12x", "8", Monthly, 0, "1", "0", "0"), Problem::UnreadableEntry, 13,
         "You MUST enter values before calculating ... only the Periodic Payment field can have a 0 (zero) value."
         "\r\n\r\n[Err #13: Type mismatch]",
         "Error encountered...", Field::None},
        {"no_term", in("1000", "8", Monthly, 0, "0", "0", "0"), Problem::Term, 0,
         "You MUST furnish a valid Loan Term before calculating a payment.", "Unable to proceed...", Field::Years},
        {"no_weeks", in("1000", "8", Weekly, 1, "5", "0", "0"), Problem::Term, 0, "valid Loan Term",
         "Unable to proceed...", Field::Weeks},
        {"601_months", in("1000", "8", Monthly, 0, "50", "1", "0"), Problem::TermTooLong, 0,
         "Maximum term is 50 years (or 600 months)!", "ERROR", Field::Years},
        {"2601_weeks", in("1000", "8", Weekly, 1, "0", "0", "2601"), Problem::TermTooLong, 0,
         "Maximum term is 50 years (or 2600 weeks)!", "ERROR", Field::Weeks},
        {"negative_rate", in("1000", "-1", Monthly, 0, "1", "0", "0"), Problem::Rate, 0,
         "You MUST furnish a valid Rate before calculating a payment.", "Unable to proceed...", Field::Rate},
        // Less than one payment in the term: a message, never an infinite payment.
        {"annual_5_months_no_payment", in("1000", "8", Annual, 0, "0", "5", "0"), Problem::CalculationFailed, 11,
         "Error encountered in calculation phase ... please check your entries.\r\n\r\n[Err #11: Division by zero]",
         "Error encountered...", Field::Years},
        {"annual_5_months_365", in("1000", "8", Annual, ExactDays365, "0", "5", "0"), Problem::CalculationFailed, 11,
         "[Err #11: Division by zero]", "Error encountered...", Field::Years},
        {"annual_5_months_zero_rate", in("1000", "0", Annual, 0, "0", "5", "0"), Problem::CalculationFailed, 11,
         "[Err #11: Division by zero]", "Error encountered...", Field::Years},
        {"biweekly_one_week", in("1000", "0", BiWeekly, 1, "0", "0", "1"), Problem::CalculationFailed, 11,
         "[Err #11: Division by zero]", "Error encountered...", Field::Weeks},
    };
    for (const Bad& b : cases) {
        // Puts the row's name into each failure below, which would otherwise not tell which entry
        // went wrong.
        SCOPED_TRACE(b.name);
        const Result r = Compute(b.in);
        EXPECT_EQ(r.problem, b.problem);
        EXPECT_EQ(r.errorNumber, b.errorNumber);
        // An exact zero also rules out inf and NaN, since neither compares equal to it.
        EXPECT_EQ(r.payment, 0.0);
        EXPECT_TRUE(r.paymentText.isEmpty());
        // The frequency is needed besides the result because the same problem reads differently: a
        // term that is too long names 600 months and focuses the years when monthly, but 2600
        // weeks and the weeks field when weekly.
        const Message m = MessageFor(r, b.in.frequency);
        EXPECT_TRUE(m.text.contains(QString::fromLatin1(b.text))) << m.text.toStdString();
        EXPECT_EQ(m.title, QString::fromLatin1(b.title));
        EXPECT_EQ(m.focus, b.focus);
    }
}

TEST(PaymentCalc, MessagesBeepAndIconsAsTheyWarn)
{
    // Filled in by hand with nothing but the problem, so the messages are tested apart from
    // Compute; the same object is reused for each one.
    Result r;
    r.problem = Problem::TermTooLong;
    EXPECT_TRUE(MessageFor(r, Monthly).beep);
    EXPECT_EQ(MessageFor(r, Monthly).style, forms::vbExclamation);
    r.problem = Problem::Term;
    EXPECT_FALSE(MessageFor(r, Monthly).beep);
    EXPECT_EQ(MessageFor(r, Monthly).style, forms::vbInformation);
    r.problem = Problem::NeedsExactDays;
    // This message asks a question, so the style combines the Yes/No buttons with the question
    // icon; comparing the whole value also catches a stray flag.
    EXPECT_EQ(MessageFor(r, Weekly).style, forms::vbYesNo | forms::vbQuestion);
}

// The fields come back normalised, except after a zero-rate payment.
TEST(PaymentCalc, NormalisedTexts)
{
    struct N {
        Input in;
        // Texts expected back in the fields; an empty one means that field gets no normalised
        // text.
        const char *amount, *rate, *years, *months, *weeks;
    };
    // Years and months are recast as one term: 30 months and 2.5 years both come back as 2 and 6.
    // Weeks are rounded, 104.4 to 104, and rates get four decimals, 6.123456 to 6.1235. Monthly
    // rows leave the weeks empty, the weekly row leaves years and months empty, and the zero-rate
    // row leaves all five empty.
    const N cases[] = {
        {{"100000", "8.125%", "0", "30", "0", Monthly, 0}, "100,000.00", "8.1250", "2", "6", ""},
        {{"5000", "6", "0", "5", "0", Monthly, 0}, "5,000.00", "6.0000", "0", "5", ""},
        {{"5000", "6.123456", "2.5", "0", "0", Monthly, 0}, "5,000.00", "6.1235", "2", "6", ""},
        {{"5000", "6", "0", "0", "104.4", Weekly, 1}, "5,000.00", "6.0000", "", "", "104"},
        {{"5000", "0", "0", "30", "0", Monthly, 0}, "", "", "", "", ""},
    };
    for (const N& n : cases) {
        const Result r = Compute(n.in);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(r.amountText, QString::fromLatin1(n.amount));
        EXPECT_EQ(r.rateText, QString::fromLatin1(n.rate));
        EXPECT_EQ(r.yearsText, QString::fromLatin1(n.years));
        EXPECT_EQ(r.monthsText, QString::fromLatin1(n.months));
        EXPECT_EQ(r.weeksText, QString::fromLatin1(n.weeks));
    }
}

// The basis number and the method are separate codings, so callers holding a basis have to convert
// it. The last check fixes the fallback to 12 payments a year when no frequency is chosen, which
// the rate_with_percent row relies on for its 360 periods.
TEST(PaymentCalc, BasisMapsToMethod)
{
    EXPECT_EQ(MethodForBasis(0), ExactDays365);
    EXPECT_EQ(MethodForBasis(1), ExactDays360);
    EXPECT_EQ(MethodForBasis(2), Equal30DayMonths);
    EXPECT_EQ(PaymentsPerYear(-1), 12);
}

} // namespace
