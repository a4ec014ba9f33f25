#include "corvane/session/RateController.h"

#include "corvane/engine/Accrual.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/FloatRate.h"
#include "corvane/engine/WriteService.h"

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"

namespace CrvnBas {

Link RateLink(RateStepKind kind, const Account& account, double baseRate, const QDate& tranDate,
              const QDateTime& postDate)
{
    Link link = engine::NewLink(account, tranDate, postDate);
    const double spread = account.rateIndx;
    // Without a recorded base rate the account's indexed rate is its current
    // one: a fixed rate never becomes the spread over "no rate" (-99).
    const bool noBase = !(baseRate > 0);
    link.tranRate =
        kind == RateStepKind::ToFixed && noBase ? account.currRate : engine::FloatingRate(baseRate, spread);
    if (kind == RateStepKind::NewBaseRate) {
        link.tranDescr = kRateChangeDescr;
        link.floating = true;
        link.floatIndx = spread;
        link.noFloat = false;
    } else {
        link.tranDescr = kToFixedDescr;
        link.floating = false;
        link.floatIndx = 0.0;
        link.noFloat = true;
    }
    return link;
}

RateStep RerateAccount(dao::Database& db, const Account& account, RateStepKind kind, double baseRate,
                       const QDate& tranDate, int& postYear, const QDate& stampDay)
{
    RateStep step;
    engine::LinkPosting posting;
    posting.acctNum = account.acctNum;
    posting.link = RateLink(kind, account, baseRate, tranDate, rt::Now());
    posting.postYear = postYear;
    posting.stampDay = stampDay;
    if (kind == RateStepKind::ToFixed)
        posting.floating = false;
    step.tranRate = posting.link.tranRate;

    // The link, the account and the stamps move together: a failure leaves all as they were.
    if (!db.IsOpen()) {
        step.outcome = RateStep::TranFailed;
        step.error = dao::errNoCurrentRecord;
        step.errorText = dao::Error::Of(step.error).Description();
        return step;
    }
    const engine::WriteOutcome out = engine::PostLink(db, posting);
    if (!out.written) {
        step.error = out.error;
        switch (out.stage) {
        case engine::WriteStage::Accrual:
            step.outcome = RateStep::AccrualFailed;
            step.errorText = engine::AccrualErrorText(int16_t(out.error));
            break;
        case engine::WriteStage::Read:
        case engine::WriteStage::Link:
            step.outcome = RateStep::TranFailed;
            step.errorText = out.description;
            break;
        default:
            step.outcome = RateStep::CustFailed;
            step.errorText = out.description;
            break;
        }
        return step;
    }
    step.link = out.links.front();
    step.days = step.link.daysAccr;
    step.interest = step.link.intAccr.Value();
    step.account = out.account;
    if (out.postYear != 0)
        postYear = out.postYear;
    return step;
}

} // namespace CrvnBas

namespace session {

RateController::RateController(AccountSession& session, dao::Database& db) : session_(session), db_(db) {}

RateStep RateController::Rerate(const Account& account, RateStepKind kind, double baseRate, const QDate& tranDate,
                                const QDate& today)
{
    return CrvnBas::RerateAccount(db_, account, kind, baseRate, tranDate, session_.CurrPostYr, today);
}

RateStep RateController::FixRateOnly(const Account& account, double baseRate, const QDate& today,
                                     const QDateTime& now)
{
    RateStep step;
    const Link link = CrvnBas::RateLink(RateStepKind::ToFixed, account, baseRate, today, now);
    const engine::WriteOutcome out =
        engine::FixRate(db_, {account.acctNum, link.tranRate, session_.CurrPostYr, today});
    if (!out.written) {
        step.outcome = RateStep::CustFailed;
        step.error = out.error;
        step.errorText = out.description;
    } else if (out.postYear != 0) {
        session_.CurrPostYr = out.postYear;
    }
    return step;
}

} // namespace session
