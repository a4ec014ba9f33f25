// The rules of the period runs and the posting year without a window: which
// run dates pass, what the runs propose, which posting years are accepted.
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/transactions/PeriodClose.h"

#include "platform/runtime/Runtime.h"
#include "support/PrintQString.h"

#include <gtest/gtest.h>

using namespace CrvnBas;

namespace {

// One typed date for one run. The text has to parse as a full date, since the test asserts that
// before it looks at the refusal.
struct RunDateCase
{
    const char* name;
    PeriodRun run;
    const char* typed;
    const char* refusal; // empty: accepted as the run date
};

// Typed dates go through the date-entry rules first, as the input box does.
const RunDateCase kRunDates[] = {
    {"MonthEndOfShortFebruary", PeriodRun::Month, "2/28/2023", ""},
    {"LeapYearFebruary28IsNoMonthEnd", PeriodRun::Month, "2/28/2024",
     "02/28/2024 is not the last day of the month!  Please try again."},
    {"LeapDayIsMonthEnd", PeriodRun::Month, "2/29/2024", ""},
    {"MonthTakesAnyMonthEnd", PeriodRun::Month, "4/30/2024", ""},
    {"QuarterRefusesOtherMonths", PeriodRun::Quarter, "4/30/2024",
     "04/30/2024 is not the end of a calendar quarter!  Please try again."},
    {"QuarterMonthButNotItsLastDay", PeriodRun::Quarter, "6/29/2024",
     "06/29/2024 is not the last day of the month!  Please try again."},
    {"QuarterEnd", PeriodRun::Quarter, "9/30/2024", ""},
    {"YearEndIsAQuarterEnd", PeriodRun::Quarter, "12/31/24", ""},
};

TEST(PeriodRules, RunDates)
{
    rt::ClockOverride clock(QDate(2024, 11, 5));
    for (const RunDateCase& c : kRunDates) {
        SCOPED_TRACE(c.name);
        const DateEntry entry = CheckDateEntry(QString::fromUtf8(c.typed), DateEntryFull);
        ASSERT_EQ(entry.errNo, 0);
        // The refusal quotes the parsed date, not the typed text: 4/30/2024 comes back as
        // 04/30/2024. For accepted dates the texts are compared as QString, where null and empty
        // are equal.
        EXPECT_EQ(RunDateRefusal(c.run, entry.result), QString::fromUtf8(c.refusal));
    }
}

// What a run should propose when started on `today`. The day run has no field, because its
// proposal is `today` itself.
struct ProposalCase
{
    QDate today;
    QDate month;
    QDate quarter;
};

TEST(PeriodRules, ProposedDatesFollowToday)
{
    // The proposal is the end of the period that holds today, with today included: 6/30 proposes
    // itself for both runs, while one day later the month end is 7/31 and the quarter end 9/30.
    // The two February years differ by the leap day.
    const ProposalCase cases[] = {
        {QDate(2024, 2, 10), QDate(2024, 2, 29), QDate(2024, 3, 31)},
        {QDate(2023, 2, 1), QDate(2023, 2, 28), QDate(2023, 3, 31)},
        {QDate(2024, 6, 30), QDate(2024, 6, 30), QDate(2024, 6, 30)},
        {QDate(2024, 7, 1), QDate(2024, 7, 31), QDate(2024, 9, 30)},
        {QDate(2024, 11, 5), QDate(2024, 11, 30), QDate(2024, 12, 31)},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ProposedRunDate(PeriodRun::Day, c.today), c.today);
        EXPECT_EQ(ProposedRunDate(PeriodRun::Month, c.today), c.month);
        EXPECT_EQ(ProposedRunDate(PeriodRun::Quarter, c.today), c.quarter);
    }
}

TEST(PeriodRules, ClosingMessages)
{
    const QString backup = "Update complete!\r\n\r\nNow would be a good time to back up this file.";
    // With 0 the day run still has its message, while the month and quarter runs give an empty
    // text.
    EXPECT_EQ(ClosingMessage(PeriodRun::Day, 0), "Update complete!");
    EXPECT_EQ(ClosingMessage(PeriodRun::Month, 0), QString());
    EXPECT_EQ(ClosingMessage(PeriodRun::Month, 3), backup);
    EXPECT_EQ(ClosingMessage(PeriodRun::Quarter, 0), QString());
    EXPECT_EQ(ClosingMessage(PeriodRun::Quarter, 1),
              backup + "\r\n(After making your backup you might want to use 'Tools | Database utilities | Compact "
                       "a data file' to possibly reduce the size of this file.)");
}

struct YearCase
{
    const char* typed;
    int accepted; // 0: refused
};

TEST(PeriodRules, PostingYearEntries)
{
    // Posting year 2024: the bound is 2025.
    const YearCase cases[] = {
        {"2025", 2025}, {"2024", 2024}, {"1981", 1981}, {"2026", 0},  {"1980", 0},
        {"24", 0},      {"02024", 0},   {" 2025", 0},   {"2025 ", 0}, {"20a5", 0},
        {"-202", 0},    {"", 0},
    };
    for (const YearCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Four digits, taken as typed: 02024 has a digit too many, blanks are not trimmed, and
        // -202 has four characters but only three digits. The rows place the limits at 1981 and at
        // the bound itself, 2025.
        EXPECT_EQ(AcceptPostingYear(QString::fromUtf8(c.typed), 2025), c.accepted);
    }
    EXPECT_EQ(PostingYearRefusal(2025), "Please enter a FOUR digit year between 1980 and 2025.");
}

TEST(PeriodRules, PostingYearOffer)
{
    // A year that neither the file nor the accrual date holds, so an offer of 2026 can only come
    // from today's date.
    const QDate today(2026, 3, 2);
    // On file: that year, and one more.
    EXPECT_EQ(OfferPostingYear(2024, QDate(2025, 12, 31), today).offered, 2024);
    EXPECT_EQ(OfferPostingYear(2024, QDate(2025, 12, 31), today).upperBound, 2025);
    // None on file: the year of the latest accrual, else the current year.
    EXPECT_EQ(OfferPostingYear(0, QDate(2023, 6, 30), today).offered, 2023);
    // The bound is one past the offered year here too: 2023 + 1 = 2024, not today's year.
    EXPECT_EQ(OfferPostingYear(0, QDate(2023, 6, 30), today).upperBound, 2024);
    // A null date stands for no accrual at all.
    EXPECT_EQ(OfferPostingYear(0, QDate(), today).offered, 2026);
}

} // namespace
