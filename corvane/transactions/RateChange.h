#pragma once
// Floating rates: the checks of a new base rate, the accounts a rate change
// still waits for, and the message of a failed step of the two runs over
// floating-rate accounts (the step itself is the session's RateController).

#include "corvane/records/Records.h"
#include "corvane/session/RateController.h"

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

// The message of a failed step for the account, empty for Done.
QString RateStepMessage(const RateStep& step, const QString& acctNum, const QString& acctName);

} // namespace CrvnBas
