#include "corvane/session/BillCleanup.h"

#include "corvane/session/AccountSession.h"

namespace session {

engine::WriteOutcome DeletePaidBills(AccountSession& session, dao::Database& db, const QDate& today,
                                     const std::function<void(int deleted, int total)>& progress)
{
    engine::PaidBillsDeletion request;
    request.postYear = session.CurrPostYr;
    request.stampDay = today;
    request.progress = progress;
    const engine::WriteOutcome out = engine::DeletePaidBills(db, request);
    if (!out.written)
        return out;
    if (out.postYear != 0)
        session.CurrPostYr = out.postYear;
    if (session.account) {
        // The write answers for no account: what the session holds stands in
        // for the rows it cannot read again.
        engine::WriteOutcome held = out;
        held.account = *session.account;
        held.billing = session.billing;
        session.TakeWrite(db, held.account.acctNum, held);
    }
    return out;
}

} // namespace session
