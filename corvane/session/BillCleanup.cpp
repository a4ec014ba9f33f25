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
    if (out.written && out.postYear != 0)
        session.CurrPostYr = out.postYear;
    return out;
}

} // namespace session
