#pragma once
// Floating rates: the checks of a new base rate, and one account's step of the
// two runs over floating-rate accounts, the move to a new base rate ("RATE
// CHANGE FOR NEW BASE RATE") and the change to a fixed rate when the option
// is switched off ("ACCR INT & CHG TO FIXED RATE").

#include "corvane/records/Records.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>

namespace dao {
class Database;
}

namespace CrvnBas {

inline const QString kRateChangeDescr = QStringLiteral("RATE CHANGE FOR NEW BASE RATE");
// "ACCR INT & CHANGE TO FIXED RATE" has 31 characters and TranDescr holds 30:
// written so, every conversion would fail as a field too small (3163).
inline const QString kToFixedDescr = QStringLiteral("ACCR INT & CHG TO FIXED RATE");

// ---- A new base rate ---------------------------------------------------------------
enum class BaseRateField { Rate, Date };
struct BaseRateRefusal
{
    QString text;        // the message, title "Unable to proceed..."
    BaseRateField field; // the box that gets the focus
};
// The checks of a new base rate against the last row of the index (none when
// `lastDate` is invalid: the first rate of an empty index). `date` is the
// date box's date, invalid when it holds none.
std::optional<BaseRateRefusal> CheckNewBaseRate(double rate, const QDate& date, std::optional<double> lastRate,
                                                const QDate& lastDate);

// ---- A run interrupted ------------------------------------------------------------
// The move to a new base rate commits its accounts in groups after the rate
// itself is stored, so a run cut short leaves accounts behind. Running the same
// change again (the same rate and date as the last row of the index) moves
// those accounts only.

// The accounts (trimmed, upper case) whose chain holds the link of the move
// to the base rate in force from `effective`.
QSet<QString> MovedToBaseRate(dao::Database& db, const QDate& effective);
// Whether the floating account `account` still waits for the move to
// `baseRate` from `effective`: it has no link of that move and its rate is
// not already the spread over that base rate.
bool AwaitsBaseRate(const Account& account, double baseRate, const QSet<QString>& moved);
// The active floating accounts of the book that still wait for that move.
int AccountsAwaitingBaseRate(dao::Database& db, double baseRate, const QDate& effective);

// ---- One account of a run -----------------------------------------------------------
enum class RateStepKind {
    NewBaseRate, // floating on: the account follows the new base rate
    ToFixed,     // the option goes off: the account keeps its indexed rate, fixed
};

struct RateStep
{
    enum Outcome { Done, AccrualFailed, TranFailed, CustFailed } outcome = Done;
    int error = 0;
    QString errorText;
    double tranRate = 0;
    double interest = 0;
    int days = 0;
    // Done: the link and the account as written.
    Link link;
    Account account;
};

// The link of `account` for the step, dated `tranDate` and stamped
// `postDate`, without its accrual: the account's spread over `baseRate` as
// its rate (rounded to four places).
Link RateLink(RateStepKind kind, const Account& account, double baseRate, const QDate& tranDate,
              const QDateTime& postDate);

// The step for `account` as the run read it: the accrual on the account's
// own basis and day divisor, the link, the account and the STATS stamps of
// TranTabl and CustTabl (dated `stampDay`) in one call of the engine's write
// service. `postYear` is the posting year, 0 for none: a file without one
// takes one with the stamps, and `postYear` comes back as it. On any failure
// nothing is written.
RateStep RerateAccount(dao::Database& db, const Account& account, RateStepKind kind, double baseRate,
                       const QDate& tranDate, int& postYear, const QDate& stampDay);

// The message of a failed step for the account, empty for Done.
QString RateStepMessage(const RateStep& step, const QString& acctNum, const QString& acctName);

} // namespace CrvnBas
