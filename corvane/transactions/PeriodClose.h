#pragma once
// The end-of-day, month and quarter runs and the posting year: the rules
// without any window, so that each can be checked on its own. The menu
// handlers on the main window (PeriodClose.cpp, PostingYear.cpp) read the
// user's answers, apply these and show the messages.

#include <QDate>
#include <QString>

namespace CrvnBas {

// ---- The three accrual runs ------------------------------------------------------

enum class PeriodRun { Day, Month, Quarter };

// What tells the runs apart.
struct PeriodRunInfo
{
    QString tag;      // handed to UpdtAccruals: "(EOD)", "(EOM)", "(EOQ)"
    QString progress; // the progress line's word before the account
    QString title;    // title of every message box of the run
    QString prompt;   // the input box's prompt (empty for the day run)
};
const PeriodRunInfo& InfoFor(PeriodRun run);

// The date the month and quarter runs propose: the last day of `today`'s
// month, or of its calendar quarter. The day run's date is today.
QDate ProposedRunDate(PeriodRun run, const QDate& today);

// Checks a normalised "mm/dd/yyyy" entry of the month or quarter run.
// Returns the refusal's text ("... is not the end of a calendar quarter!
// Please try again.", "... is not the last day of the month!  Please try
// again."), or an empty text when the date may be the run date.
QString RunDateRefusal(PeriodRun run, const QString& normalised);

// The closing message of a run that met no failure, or an empty text when
// none is shown (month and quarter runs that processed no account).
QString ClosingMessage(PeriodRun run, int processed);

// The quarter run's question before the trial balance.
QString TrialBalanceQuestion();

// ---- Posting year ----------------------------------------------------------------

// The lowest year refused and the message for every refused entry.
inline constexpr int kFirstPostingYear = 1980;
QString PostingYearRefusal(int upperBound);

// An entry of the posting-year box, untrimmed: exactly four characters that
// read as a whole number above 1980 and not above `upperBound`. Returns the
// year, or 0 when refused.
int AcceptPostingYear(const QString& answer, int upperBound);

// The posting year the command offers and the bound of what it accepts.
// With a posting year on file the offer is that year; without one it is the
// year of the latest accrual date (`latestAccrual`), or the current year when
// no account has one. The upper bound is the offer + 1.
struct PostingYearOffer
{
    int offered = 0;
    int upperBound = 0;
};
PostingYearOffer OfferPostingYear(int currPostYr, const QDate& latestAccrual, const QDate& today);

// The caution box's text and the input box's prompt (`recorded` is the year
// on file, 0 for none).
QString PostingYearCaution();
QString PostingYearPrompt(int recorded);

} // namespace CrvnBas
