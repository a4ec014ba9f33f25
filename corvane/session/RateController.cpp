#include "corvane/session/RateController.h"

#include "corvane/engine/Accrual.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/FloatRate.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"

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

namespace {

// Whether `stored`, the account as the file holds it, still takes the step:
// an account another program took off floating since the run read it is
// left alone, and so, for the move to a new base rate, is one it placed
// inactive or moved already to the base rate of `tranDate`.
bool TakesStep(dao::Database& db, const Account& stored, RateStepKind kind, const QDate& tranDate)
{
    if (!stored.floating)
        return false;
    if (kind != RateStepKind::NewBaseRate)
        return true;
    if (!stored.activeAC)
        return false;
    return db.ReadRows(QStringLiteral("SELECT 1 FROM LNTRAN WHERE AcctNum = ? AND TranDate = ? AND TranDescr = ?"),
                       {stored.acctNum.trimmed(), tranDate, kRateChangeDescr})
        .empty();
}

} // namespace

RateStep RerateAccount(dao::Database& db, const Account& account, RateStepKind kind, double baseRate,
                       const QDate& tranDate, int& postYear, const QDate& stampDay)
{
    RateStep step;
    // The link, the account and the stamps move together: a failure leaves all as they were.
    if (!db.IsOpen()) {
        step.outcome = RateStep::TranFailed;
        step.error = dao::errNoCurrentRecord;
        step.errorText = dao::Error::Of(step.error).Description();
        return step;
    }
    engine::WriteOutcome out;
    try {
        // The step works from the account as the file holds it inside its
        // transaction (another program may have written it since the run
        // read it): its spread, floating terms and state.
        dao::Transaction tx(db);
        const std::optional<Account> stored = tables::ReadAccount(db, account.acctNum);
        if (!stored)
            throw dao::Error::Of(dao::errNoCurrentRecord);
        if (!TakesStep(db, *stored, kind, tranDate)) {
            step.outcome = RateStep::LeftAlone;
            return step;
        }
        engine::LinkPosting posting;
        posting.acctNum = stored->acctNum;
        posting.link = RateLink(kind, *stored, baseRate, tranDate, rt::Now());
        posting.postYear = postYear;
        posting.stampDay = stampDay;
        posting.current = *stored;
        if (kind == RateStepKind::ToFixed)
            posting.floating = false;
        step.tranRate = posting.link.tranRate;
        out = engine::PostLink(db, posting);
        if (out.written)
            tx.Commit();
    } catch (const dao::Error& e) {
        out = engine::WriteOutcome{};
        out.stage = engine::WriteStage::Read;
        out.error = int(e.Number());
        out.description = e.Description();
    }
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
    engine::WriteOutcome out;
    bool reinstated = false;
    try {
        // The fixed rate comes from the account as the file holds it inside
        // the write's transaction: another program may have changed its
        // spread, taken it off floating or reinstated it since the run read it.
        dao::Transaction tx(db_);
        const std::optional<Account> stored = CrvnBas::tables::ReadAccount(db_, account.acctNum);
        if (!stored)
            throw dao::Error::Of(dao::errNoCurrentRecord);
        if (!stored->floating) {
            step.outcome = RateStep::LeftAlone;
            return step;
        }
        reinstated = stored->activeAC;
        if (!reinstated) {
            const Link link = CrvnBas::RateLink(RateStepKind::ToFixed, *stored, baseRate, today, now);
            step.tranRate = link.tranRate;
            out = engine::FixRate(db_, {stored->acctNum, link.tranRate, session_.CurrPostYr, today});
            if (out.written)
                tx.Commit();
        }
    } catch (const dao::Error& e) {
        out = engine::WriteOutcome{};
        out.error = int(e.Number());
        out.description = e.Description();
    }
    // An account active again takes the move to a fixed rate with its link,
    // as every active account does.
    if (reinstated)
        return Rerate(account, RateStepKind::ToFixed, baseRate, today, today);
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
