/*
 * Checks a new base rate, finds the floating accounts a rate change has not reached and words the
 * message of a failed step. Which accounts still wait is worked out from the book itself: links
 * with the change's date and description name the accounts already moved, and an account's own
 * rate decides for the rest. Nothing here writes to the database.
 */
#include "corvane/transactions/RateChange.h"

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/FloatRate.h"

#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace CrvnBas {

namespace C = col::LNCUST;

// The checks run in order and the first one that fails is returned with the box to correct;
// nullopt means the entry is accepted.
std::optional<BaseRateRefusal> CheckNewBaseRate(double rate, const QDate& date, std::optional<double> lastRate,
                                                const QDate& lastDate)
{
    const QString again = QStringLiteral("\n\nPlease enter a NEW rate or click 'Cancel' to exit this window.");
    // The negated test refuses NaN too, which a plain "rate <= 0" would let through.
    if (!(rate > 0))
        return BaseRateRefusal{QStringLiteral("The Base Rate must be greater than zero.") + again, BaseRateField::Rate};
    if (!date.isValid())
        return BaseRateRefusal{QStringLiteral("You MUST enter an effective date for this new Base Rate."),
                               BaseRateField::Date};
    // With no earlier rate there is nothing to compare against, so lastDate is not read.
    if (!lastRate)
        return std::nullopt;
    // Rates are kept to four places: compare what the boxes show.
    if (rt::RoundHalfUp(rate, 4) == rt::RoundHalfUp(*lastRate, 4))
        return BaseRateRefusal{QStringLiteral("The new Base Rate you entered is the same as the current Base Rate.") +
                                   again,
                               BaseRateField::Rate};
    const QString tail = QStringLiteral("for the current Base Rate that is now in effect.\n\n"
                                        "Please enter a different date or click 'Cancel' to exit this window.");
    if (date < lastDate)
        return BaseRateRefusal{
            QStringLiteral("The Effective Date for the new Base Rate is PRIOR to the date recorded ") + tail,
            BaseRateField::Date};
    // Two changes on one day could not be told apart later: MovedToBaseRate finds a move by its
    // date and description alone, so accounts moved by the first would also count as moved by the
    // second.
    if (date == lastDate)
        return BaseRateRefusal{
            QStringLiteral("The Effective Date for the new Base Rate is EQUAL to the date recorded ") + tail,
            BaseRateField::Date};
    return std::nullopt;
}

QSet<QString> MovedToBaseRate(dao::Database& db, const QDate& effective)
{
    QSet<QString> moved;
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select AcctNum FROM LNTRAN WHERE TranDate = ? AND TranDescr = ?"),
                                         {effective, kRateChangeDescr});
    for (; !rs.EOF_(); rs.MoveNext())
        moved.insert(NormalAcctNum(rs.Value(0)));
    return moved;
}

bool AwaitsBaseRate(const Account& account, double baseRate, const QSet<QString>& moved)
{
    // The link is tested before the rate, so an account that was moved and has since been given
    // another rate is not counted as waiting. The lookup is by exact text, so acctNum must be in
    // the form NormalAcctNum gives.
    if (moved.contains(account.acctNum))
        return false;
    const double rate = engine::FloatingRate(baseRate, account.rateIndx);
    // An account without the link but already at the new rate has nothing to wait for.
    return rt::RoundHalfUp(account.currRate, 4) != rate;
}

int AccountsAwaitingBaseRate(dao::Database& db, double baseRate, const QDate& effective)
{
    // The set is read once, ahead of the loop, so each account costs a lookup instead of a query
    // of its own.
    const QSet<QString> moved = MovedToBaseRate(db, effective);
    // The query alone keeps out inactive and non-floating accounts; AwaitsBaseRate does not test
    // for them.
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select * FROM LNCUST WHERE Floating = True AND ActiveAC = True"));
    int waiting = 0;
    for (; !rs.EOF_(); rs.MoveNext()) {
        if (AwaitsBaseRate(Account::FromRow(dao::RowOf(rs, C::Count)), baseRate, moved))
            ++waiting;
    }
    return waiting;
}

QString RateStepMessage(const RateStep& step, const QString& acctNum, const QString& acctName)
{
    const QString acct = acctNum.trimmed();
    switch (step.outcome) {
    case RateStep::Done:
    // An account left alone is no failure, so it gives no message either.
    case RateStep::LeftAlone:
        return QString();
    case RateStep::AccrualFailed:
        return QStringLiteral("Unable to update interest accrual for account ") + acct +
               QStringLiteral("...manual adjustments to this Customer account may be required.\n\n[Error #") +
               QString::number(step.error) + QStringLiteral(" - ") + step.errorText +
               QStringLiteral("\n\nClick OK to continue.");
    case RateStep::TranFailed:
    case RateStep::CustFailed:
        return (step.outcome == RateStep::TranFailed ? QStringLiteral("Unable to save a new Transaction record for")
                                                     : QStringLiteral("Unable to save the updated Customer record for")) +
               QStringLiteral("\n") + acct + QStringLiteral(" - ") + acctName.trimmed() +
               // The link and the account were written in one transaction,
               // rolled back whole: there is nothing to mend by hand.
               QStringLiteral("\n\nNothing was saved: the account is as it was before.");
    }
    // Reached only when outcome holds none of the values listed above.
    return QString();
}

} // namespace CrvnBas
