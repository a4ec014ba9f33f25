#include "corvane/session/BillingController.h"

#include "corvane/records/Tables.h"

namespace session {

namespace {

engine::DueDateInput InputOf(const BillingTermsEntry& terms, const QDate& opened, bool dayMode, const QDate& today,
                             bool populating)
{
    engine::DueDateInput in;
    in.freqCode = engine::FreqCode(terms.freqIndex);
    in.dueCode = terms.dueCode;
    in.dayMode = dayMode;
    in.nextDue = terms.nextDue.value.value_or(QDate());
    in.opened = opened;
    in.maturity = terms.maturity.value.value_or(QDate());
    in.today = today;
    in.populating = populating;
    return in;
}

} // namespace

std::optional<engine::DueDateState> EstimateNextDue(const BillingTermsEntry& terms, const QDate& opened, bool dayMode,
                                                    const QDate& today, bool populating)
{
    return engine::EstimateDueDate(InputOf(terms, opened, dayMode, today, populating));
}

std::optional<engine::DueDateState> AdvanceNextDue(const BillingTermsEntry& terms, const engine::DueDateState& from,
                                                   const QDate& today)
{
    return engine::AdvanceDueDate(from, InputOf(terms, QDate(), true, today, false));
}

QDate NextRegularDue(const BillingTermsEntry& terms, const QDate& opened, const QDate& today)
{
    const QDate next = terms.nextDue.value.value_or(QDate());
    if (!next.isValid())
        return {};
    BillingTermsEntry open = terms;
    open.maturity = {};
    if (next.day() == terms.dueCode)
        return next;
    const std::optional<engine::DueDateState> s = EstimateNextDue(open, opened, true, today, false);
    if (!s)
        return next;
    // Re-aligned within its month the date can fall on or before the due date
    // already reached (the 15th before the 30th): the next regular due date
    // is then one period on.
    if (s->candidate <= next)
        if (const auto after = AdvanceNextDue(open, *s, today))
            return after->candidate;
    return s->candidate;
}

BillingTermsEntry TermsOf(const CrvnBas::BillingRow& billing)
{
    BillingTermsEntry t;
    t.freqIndex = billing.billFreq;
    t.dueCode = billing.dueDate;
    t.nextDue = {billing.nextDue.isValid() ? std::optional(billing.nextDue) : std::nullopt, QString()};
    t.maturity = {billing.matyDate.isValid() ? std::optional(billing.matyDate) : std::nullopt, QString()};
    return t;
}

BillingController::BillingController(AccountSession& session, dao::Database& db) : session_(session), db_(db) {}

std::optional<engine::DueDateState> BillingController::NextDue(const BillingTermsEntry& terms, bool dayMode,
                                                               const QDate& today, bool populating) const
{
    QDate opened = terms.opened;
    if (!terms.newAccount && session_.account)
        opened = session_.account->noteDate;
    return EstimateNextDue(terms, opened, dayMode, today, populating);
}

PaymentCalcStart BillingController::CalcStart(const std::optional<CrvnBas::Account>& typed)
{
    const std::optional<CrvnBas::Account>& account = typed ? typed : session_.ReadAccountAgain(db_);
    if (!account)
        return {};
    return {account->currBal, account->currRate, account->intBasis};
}

LateFeeQuote BillingController::QuoteLateFee(const CrvnBas::Bill& bill, const engine::LateFeeOptions& options)
{
    LateFeeQuote q;
    if (session_.ReadAccountAgain(db_))
        session_.billing = CrvnBas::tables::ReadBilling(db_, session_.account->acctNum);
    if (session_.account && !session_.account->activeAC) {
        q.answer = LateFeeQuote::Answer::Inactive;
        return q;
    }
    if (!session_.billing || !session_.billing->chgLtFees) {
        q.answer = LateFeeQuote::Answer::FeesOff;
        return q;
    }
    q.fee = options.amount;
    if (options.percent)
        q.fee = engine::LateFeeOnBase(options,
                                      (options.onPrin ? bill.billPrin.Value() : 0.0) +
                                          (options.onInt ? bill.billInt.Value() : 0.0),
                                      engine::FeeRounding::Unrounded);
    q.when = bill.ltFeeDate.isValid() ? bill.ltFeeDate
             : bill.billDate.isValid() ? engine::LateFeeDate(bill.billDate, options.pastDueDays)
                                       : QDate();
    if (!q.when.isValid())
        q.answer = LateFeeQuote::Answer::NoDate;
    return q;
}

} // namespace session
