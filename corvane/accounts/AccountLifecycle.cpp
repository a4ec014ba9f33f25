/*
 * Builds the transaction row that returns an account to active status, and the message that
 * refuses a date too early for it; both work only from the values passed in.
 */
#include "corvane/accounts/AccountLifecycle.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"

#include "platform/runtime/Runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace accounts {

namespace T = CrvnBas::col::LNTRAN;

QVariantList ReinstatementRow(const QVariantList& cust, const QDate& effective, const QDateTime& now)
{
    QVariantList tran = engine::NewLink(cust, effective, now);
    tran[T::TranDescr] = u"*REINSTATED TO ACTIVE STATUS*"_s;
    return tran;
}

QString ReactivationRefusal(const QVariantList& cust, const QDate& effective)
{
    const QDate accrued = engine::AccountState(cust).lastUpdt;
    // The accrual date itself is allowed: accrued through 03/10, 03/10 passes and 03/09 is
    // refused. An invalid date also returns the empty text, so that result does not prove the date
    // valid.
    if (!accrued.isValid() || !effective.isValid() || effective >= accrued)
        return QString();
    return u"Interest on this Account has already been accrued through "_s + rt::Format(accrued, u"mm/dd/yyyy") +
           u", so it cannot be reinstated to an ACTIVE status on an earlier date."_s + u"\r\n\r\n"_s +
           u"Please enter an effective date on or after "_s + rt::Format(accrued, u"mm/dd/yyyy") + u"."_s;
}

} // namespace accounts
