#pragma once
// The floating-rate runs' writes: one account's step of the move to a new
// base rate ("RATE CHANGE FOR NEW BASE RATE") and of the change to a fixed
// rate when the option is switched off ("ACCR INT & CHG TO FIXED RATE"), each
// in one call of the engine's write service. The runs read the account list
// and say what failed; what is written is worked out here.

#include "corvane/session/AccountSession.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace dao {
class Database;
}

namespace CrvnBas {

inline const QString kRateChangeDescr = QStringLiteral("RATE CHANGE FOR NEW BASE RATE");
// "ACCR INT & CHANGE TO FIXED RATE" has 31 characters and TranDescr holds 30:
// written so, every conversion would fail as a field too small (3163).
inline const QString kToFixedDescr = QStringLiteral("ACCR INT & CHG TO FIXED RATE");


enum class RateStepKind {
    NewBaseRate, // floating on: the account follows the new base rate
    ToFixed,     // the option goes off: the account keeps its indexed rate, fixed
};

struct RateStep
{
    // LeftAlone: the account as the file holds it takes no step (another
    // program placed it inactive, took it off floating or moved it already
    // since the run read it); nothing is written and nothing is wrong.
    enum Outcome { Done, AccrualFailed, TranFailed, CustFailed, LeftAlone } outcome = Done;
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

// The step for `account` as the run read it, worked out on the account as
// the file holds it inside the step's transaction: the accrual on the
// account's own basis and day divisor, the link, the account and the STATS
// stamps of TranTabl and CustTabl (dated `stampDay`) in one call of the
// engine's write service. `postYear` is the posting year, 0 for none: a file without one
// takes one with the stamps, and `postYear` comes back as it. On any failure
// nothing is written.
RateStep RerateAccount(dao::Database& db, const Account& account, RateStepKind kind, double baseRate,
                       const QDate& tranDate, int& postYear, const QDate& stampDay);

} // namespace CrvnBas

namespace session {

using CrvnBas::RateStep;
using CrvnBas::RateStepKind;

class RateController
{
public:
    RateController(AccountSession& session, dao::Database& db);

    // RerateAccount for `account` with the session's posting year, the
    // tables stamped `today`; a file without a posting year gives the
    // session the one the step took.
    RateStep Rerate(const Account& account, RateStepKind kind, double baseRate, const QDate& tranDate,
                    const QDate& today);

    // An account that takes no link (an inactive one) leaves floating: its
    // rate becomes its indexed rate over `baseRate` as the change to a fixed
    // rate on `today` would make it (no accrual link), stamped `today`; a
    // file without a posting year gives the session the one it took. A
    // failure is CustFailed with the engine's error; nothing is written.
    // It works from the account as the file holds it at the write (its
    // spread): one taken off floating since is LeftAlone, one reinstated
    // since takes the move to a fixed rate with its link (Rerate).
    RateStep FixRateOnly(const Account& account, double baseRate, const QDate& today, const QDateTime& now);

private:
    AccountSession& session_;
    dao::Database& db_;
};

} // namespace session
