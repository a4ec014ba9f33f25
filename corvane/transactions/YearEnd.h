#pragma once
// The end-of-year closeout without any window: the texts it shows, the year
// the options window offers, and the clearing of the year-to-date fields.
// The options window (YrEndEOP) and the menu handler on the main window
// (CorvaneYearEnd.cpp) read the user's answers, apply these and show them.

#include "platform/dao/Error.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace dao {
class Database;
}

namespace CrvnBas {

// Title of the run's own messages.
inline const QString kYearEndTitle = QStringLiteral("End of Year Update");

// What the options window hands to the run.
struct YearEndOptions
{
    int year = 0;             // the posting year closed
    bool bills = false;       // generate the bills due by December 31 first
    bool zero = true;         // clear IntPdYTD and LFPdYTD of every account
    bool trial = true;        // trial balance ...
    QString trialOrder = QStringLiteral("name"); // "name", "numb", "branch", "officer"
    bool interest = true;     // interest paid year-to-date ...
    QString interestOrder = QStringLiteral("name"); // "name", "numb"
    bool pastDue = false;     // past-due report ...
    int pastDueType = 0;      // 0 age, 1 name, 2 number, 3 branch, 4 officer

    // "12/31/" and the year: the run date of the accruals.
    QString ClosingDate() const { return QStringLiteral("12/31/") + QString::number(year); }
};

// The latest last-accrual date (LNCUST LastUpdt) that holds a date, over
// every account; invalid when no account has one. Errors of the engine pass.
QDate LatestAccrualDate(dao::Database& db);

// The year the options window proposes: the posting year when one is
// recorded, else the year of the latest last-accrual date, 1980 at least.
int YearToClose(int currPostYr, const QDate& latestAccrual);

// The options window's messages.
QString NotThePostingYear(int postYear);     // a year typed that is not the posting year
QString NoZeroingQuestion();                 // Okay with the zeroing option off
QString NoInterestReportQuestion();          // zeroing on, the interest report off

// The run's messages.
QString AccrualsFailedMessage(bool billsDone);
QString YearEndReminder(int newYear);
// After the bill run: `count` bills, printed or not, and whether the
// bills-printed report follows (then the box asks OK or Cancel);
// `reprintItem` names the menu item that prints them later.
QString BillsCompletedMessage(int count, bool printed, bool reportWanted, const QString& reprintItem);
// The clearing could not be committed: nothing was cleared and `year` stays.
QString ZeroingFailedMessage(const dao::Error& e, int year);
// STATS CurrYear could not be written (also the posting-year command's text).
QString CurrYearWriteFailedMessage(const dao::Error& e);

// Sets IntPdYTD and LFPdYTD to 0 on every LNCUST row, inactive accounts
// included, in the order of `sortColumn` (an LNCUST column; another name
// leaves the table's order), each account through the engine's write service
// (ClearYearToDate). All rows change in one database transaction, and
// `alsoCommit` (when given) runs inside it before the commit, so what it
// writes stands or falls with the clearing. `progress` gets the share done
// (0..100) as it changes. Returns the engine's error after a failure or an
// error from `alsoCommit`; nothing is then changed.
std::optional<dao::Error> ZeroYearToDate(dao::Database& db, const QString& sortColumn,
                                         const std::function<void(int)>& progress,
                                         const std::function<std::optional<dao::Error>()>& alsoCommit = {});

} // namespace CrvnBas
