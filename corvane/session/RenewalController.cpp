#include "corvane/session/RenewalController.h"

#include "corvane/engine/Chain.h"
#include "corvane/records/Tables.h"
#include "corvane/session/BillingController.h"
#include "platform/runtime/Runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace session {

namespace {

Refusal NotRenewed(const QString& box)
{
    return {box, u"The entry in \""_s + box +
                     u"\" is not valid and nothing was saved.\n\nCorrect it (or type it again) and renew once more."_s};
}

QDate DateOf(const Entered<QDate>& e)
{
    return e.value.value_or(QDate());
}

} // namespace

QString RenewalDescription(const QDate& oldMaturity)
{
    const QString start = u"LOAN RENEWAL: "_s + rt::Format(oldMaturity, u"m/d/yy");
    // TranDescr holds 30 characters: a maturity such as 12/31/08 makes 31,
    // which the file refuses, and no such loan could be renewed.
    const QString text = start + u" maturity"_s;
    return text.size() <= 30 ? text : start + u" matur."_s;
}

RenewalController::RenewalController(AccountSession& session, dao::Database& db) : session_(session), db_(db) {}

std::optional<RenewalStart> RenewalController::Start(const QDate& today)
{
    if (!session_.ReadAccountAgain(db_))
        return std::nullopt;
    const QString acct = session_.account->acctNum;
    session_.billing = CrvnBas::tables::ReadBilling(db_, acct);
    session_.bills = CrvnBas::tables::ReadBills(db_, acct);
    if (!session_.billing)
        return std::nullopt;
    return RenewalStart{*session_.account, *session_.billing, session_.bills,
                        NextRegularDue(TermsOf(*session_.billing), session_.account->noteDate, today)};
}

std::variant<Refusal, PaymentEntry> RenewalController::Payment(const RenewalEntry& entry, const QDateTime& now) const
{
    // The boxes in the order the window shows them.
    for (const Entered<QDate>* e : {&entry.newMaturity, &entry.effective})
        if (!e->value)
            return NotRenewed(e->box);
    for (const Entered<Cents>* e :
         {&entry.intPymt, &entry.prinPymt, &entry.otherPymt, &entry.ltFeePymt, &entry.escroPmt})
        if (!e->value)
            return NotRenewed(e->box);
    for (const Entered<QDate>* e : {&entry.nextDue, &entry.lastDue})
        if (!e->value)
            return NotRenewed(e->box);
    if (!entry.schdBal.value)
        return NotRenewed(entry.schdBal.box);
    if (!entry.effective.value->isValid())
        return NotRenewed(entry.effective.box);
    if (!session_.account || !session_.billing)
        return Refusal{QString(), u"The account of this renewal is no longer in the file: nothing was saved."_s};

    const Account& account = *session_.account;
    const Link started = engine::NewLink(account, *entry.effective.value, now);
    PaymentEntry p;
    p.tranDate = entry.effective;
    p.intPymt = entry.intPymt;
    p.prinPymt = entry.prinPymt;
    p.ltFeePymt = entry.ltFeePymt;
    p.otherPymt = entry.otherPymt;
    // Escrow is paid only on an escrow account, as its record says.
    p.escroPmt = {account.escrowAC ? *entry.escroPmt.value : Cents(), entry.escroPmt.box};
    p.tranRate = {started.tranRate, QString()};
    p.tranDescr = RenewalDescription(session_.billing->matyDate);
    p.postDate = started.postDate;
    p.floating = started.floating;
    p.floatIndx = {started.floatIndx, QString()};
    p.noFloat = started.noFloat;
    p.chosenBills = entry.chosenBills;
    p.renewal = engine::RenewalDues{DateOf(entry.nextDue), DateOf(entry.lastDue), *entry.schdBal.value};
    return p;
}

engine::LoanRenewal RenewalController::Terms(const RenewalEntry& entry, const QDate& oldMaturity) const
{
    engine::LoanRenewal renewal;
    renewal.acctNum = session_.account ? session_.account->acctNum : session_.CurAcctNum.trimmed();
    renewal.oldMaturity = oldMaturity;
    BillingRow b = session_.billing.value_or(BillingRow());
    const auto amount = [](const Entered<Cents>& e) { return e.value.value_or(Cents()); };
    b.matyDate = DateOf(entry.newMaturity);
    b.billAmt = amount(entry.billAmt);
    b.perPymt = amount(entry.perPymt);
    b.insEscro = amount(entry.insEscro);
    b.taxEscro = amount(entry.taxEscro);
    b.othEscro = amount(entry.othEscro);
    b.totEscro = amount(entry.totEscro);
    b.nextDue = DateOf(entry.nextDue);
    b.schdBal = amount(entry.schdBal);
    b.intOnly = entry.intOnly;
    b.inclInt = entry.inclInt;
    b.chgLtFees = entry.chgLtFees;
    renewal.terms = b;
    return renewal;
}

} // namespace session
