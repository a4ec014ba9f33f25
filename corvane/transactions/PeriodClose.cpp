/*
 * Turns a kind of run, a date or a typed answer into the labels, dates and refusals that the
 * period commands show. A run takes its texts from InfoFor, proposes a date, has the entry checked
 * by RunDateRefusal, where an empty text means accepted, and finishes with ClosingMessage. For the
 * posting year, OfferPostingYear yields an upper bound that belongs in both AcceptPostingYear and
 * PostingYearRefusal, so that the message names the limit actually applied. Nothing is remembered
 * between calls: each result depends on the arguments alone.
 */
#include "corvane/transactions/PeriodClose.h"

#include "corvane/transactions/Accruals.h"

#include "platform/runtime/Runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace CrvnBas {

namespace {

// Shared by the month and quarter prompts, which differ only in the words put before it.
const QString kDatePromptTail =
    u"interest will be accrued/updated through this date for\r\nall accounts in file.\r\n\r\n"
    u"(Use mm/dd/yy or mm/dd/yyyy format)"_s;

const QString kBackupHint = u"Update complete!\r\n\r\nNow would be a good time to back up this file."_s;

} // namespace

// The three records are built on the first call and live until the program ends, so callers may
// keep the reference. Quarter leaves the switch and is returned below it, which gives every path a
// result; the other switches here follow the same pattern.
const PeriodRunInfo& InfoFor(PeriodRun run)
{
    static const PeriodRunInfo day{kAccrEOD, u"Updating account number: "_s, u"End of Day Update"_s, QString()};
    static const PeriodRunInfo month{kAccrEOM, u"Updating account number: "_s, u"End of Month Update"_s,
                                     u"Enter month-end date ... "_s + kDatePromptTail};
    static const PeriodRunInfo quarter{kAccrEOQ, u"Updating loan number: "_s, u"End of Quarter Update"_s,
                                       u"Enter quarter-end date ... "_s + kDatePromptTail};
    switch (run) {
    case PeriodRun::Day:
        return day;
    case PeriodRun::Month:
        return month;
    case PeriodRun::Quarter:
        break;
    }
    return quarter;
}

QDate ProposedRunDate(PeriodRun run, const QDate& today)
{
    switch (run) {
    case PeriodRun::Day:
        return today;
    case PeriodRun::Month:
        return rt::MonthEnd(today);
    case PeriodRun::Quarter:
        break;
    }
    // Whole-number division finds the quarter, and times three gives its last month. For May, (5 -
    // 1) / 3 is 1, plus 1 is 2, times 3 is 6, so June 30 is proposed; December gives 12.
    const int lastMonth = ((today.month() - 1) / 3 + 1) * 3;
    return rt::MonthEnd(QDate(today.year(), lastMonth, 1));
}

// The order decides which message the user sees: first an unreadable date, then a month that ends
// no quarter, then a day that is not the month's last. For a quarter run, 05/31 fails on its month
// and 06/29 on its day.
QString RunDateRefusal(PeriodRun run, const QString& normalised)
{
    const std::optional<QDate> day = rt::ParseDate(normalised);
    if (!day)
        return normalised + u" is not a valid date!  Please try again."_s;
    if (run == PeriodRun::Quarter && day->month() % 3 != 0)
        return normalised + u" is not the end of a calendar quarter!  Please try again."_s;
    // A date ends its month exactly when the following day is the 1st, which needs no table of
    // month lengths and covers leap years: 02/28/2023 passes, 02/28/2024 does not.
    if (day->addDays(1).day() != 1)
        return normalised + u" is not the last day of the month!  Please try again."_s;
    return {};
}

// The day run reports completion whatever the count, while the other two stay silent when no
// account was processed. Callers must treat an empty text as no message.
QString ClosingMessage(PeriodRun run, int processed)
{
    switch (run) {
    case PeriodRun::Day:
        return u"Update complete!"_s;
    case PeriodRun::Month:
        return processed > 0 ? kBackupHint : QString();
    case PeriodRun::Quarter:
        break;
    }
    if (processed <= 0)
        return {};
    return kBackupHint +
           u"\r\n(After making your backup you might want to use 'Tools | Database utilities "
           u"| Compact a data file' to possibly reduce the size of this file.)"_s;
}

QString TrialBalanceQuestion()
{
    return u"Accruals updated!\r\n\r\nDo you want to print a quarter-end Trial Balance?"_s;
}

QString PostingYearRefusal(int upperBound)
{
    return u"Please enter a FOUR digit year between 1980 and "_s + QString::number(upperBound) + u"."_s;
}

// Zero can stand for a refusal because no accepted year is that low.
int AcceptPostingYear(const QString& answer, int upperBound)
{
    if (answer.size() != 4)
        return 0;
    // Only the plain digits 0 to 9 pass. Without this test toInt would also take entries such as
    // "+199", which has four characters too.
    for (const QChar c : answer) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    const int year = answer.toInt();
    // The lower limit is itself refused and the upper one accepted: with a bound of 2025, 1981 and
    // 2025 pass while 1980 and 2026 give 0.
    return year > kFirstPostingYear && year <= upperBound ? year : 0;
}

PostingYearOffer OfferPostingYear(int currPostYr, const QDate& latestAccrual, const QDate& today)
{
    int offered = currPostYr;
    // A negative year on file counts as none, like 0. With no year on file and a latest accrual in
    // 2023, the result is 2023 with a bound of 2024.
    if (offered <= 0)
        offered = latestAccrual.isValid() ? latestAccrual.year() : today.year();
    return {offered, offered + 1};
}

QString PostingYearCaution()
{
    return u"The 'current posting year' is automatically maintained by the "
           u"program and determines which Effective Dates entered with "
           u"Transactions records will update the 'Interest Paid - Year "
           u"to Date' and 'Late Fees Paid - Year to Date' fields in the "
           u"master Account record.\r\n\r\n"
           u"Please be aware that changing the existing Current Posting "
           u"Year will NOT automatically zero out the Year to Date fields "
           u"NOR update any interest accruals for your Accounts.  (You "
           u"must use the 'End of Period | End of year' menu option to "
           u"accomplish this.)  if the 'Last Interest Accrual Dates' "
           u"in the current file fall in a different year than the new "
           u"Current Posting Year entered you should MANUALLY zero out "
           u"all Interest Paid- and Late Fees Paid- Year to Date fields!\r\n\r\n"
           u"This procedure is offered only as a convenience to correct "
           u"an erroneous Current Posting Year due to file corruption "
           u"or an input mistake ... you are cautioned not to continue "
           u"unless you're sure this action is absolutely necessary.\r\n\r\n"
           u"Click OK to continue or Cancel to exit..."_s;
}

QString PostingYearPrompt(int recorded)
{
    // A file without a posting year says so instead of showing a year 0.
    const QString year = recorded > 0 ? QString::number(recorded) : u"(none)"_s;
    return u"The version 5 edition stores the 'Current Posting Year' with EACH data file to properly track the "
           u"Interest Paid - Year to Date and Late Fees Paid - Year to Date amounts. Any Transactions "
           u"with an Effective Date other than the current posting year will not update the "
           u"respective year to date fields in the master Account records.\r\n\r\n"
           u"The existing Current Posting Year recorded in this file is "_s +
           year +
           u" ... enter the FOUR DIGIT year below that you want to use with this file.\r\n\r\n"
           u"Click OK to accept the new entry or Cancel to abort this change."_s;
}

} // namespace CrvnBas
