/*
 * Carries a loan renewal from the opening of its window to the single write that saves it. Start
 * reads the account, billing row and bills into the session and hands out copies with the next due
 * date and the final bill. Prepare validates the entry through Check, reads the account and
 * billing row again, and builds a request from two parts: a payment worked out by
 * TransactionController and a copy of the billing terms with the entered values laid over it. Save
 * passes both to the engine together, then either brings the session up to date or puts the
 * refusal into the window's own words.
 */
#include "corvane/session/RenewalController.h"

#include "corvane/engine/Chain.h"
#include "corvane/records/Tables.h"
#include "corvane/session/BillingController.h"
#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"

using namespace Qt::Literals::StringLiterals;

namespace session {

namespace {

Refusal NotRenewed(const QString& box)
{
    return {box, u"The entry in \""_s + box +
                     u"\" is not valid and nothing was saved.\n\nCorrect it (or type it again) and renew once more."_s};
}

Refusal AccountGone()
{
    // The empty box name means that no single entry is to blame.
    return {QString(), u"The account of this renewal is no longer in the file: nothing was saved."_s};
}

} // namespace

QString RenewalDescription(const QDate& oldMaturity)
{
    const QString start = u"LOAN RENEWAL: "_s + rt::Format(oldMaturity, u"m/d/yy");
    // TranDescr holds 30 characters: a maturity such as 12/31/08 makes 31,
    // which the file refuses, and no such loan could be renewed.
    const QString text = start + u" maturity"_s;
    // The start takes 14 characters plus the date. 6/30/05 gives 21, and " maturity" makes exactly
    // 30; 12/31/08 gives 22, which would make 31, so " matur." is used and the text ends at 29.
    return text.size() <= 30 ? text : start + u" matur."_s;
}

RenewalController::RenewalController(AccountSession& session, dao::Database& db) : session_(session), db_(db) {}

std::optional<RenewalStart> RenewalController::Start(const QDate& today)
{
    // This comes first because the account is dereferenced on the next line.
    if (!session_.ReadAccountAgain(db_))
        return std::nullopt;
    const QString acct = session_.account->acctNum;
    session_.billing = CrvnBas::tables::ReadBilling(db_, acct);
    session_.bills = CrvnBas::tables::ReadBills(db_, acct);
    if (!session_.billing)
        return std::nullopt;
    // The final bill is looked up with the maturity and bills just read, so all parts of the
    // answer come from the same reading.
    return RenewalStart{*session_.account, *session_.billing, session_.bills,
                        NextRegularDue(TermsOf(*session_.billing), session_.account->noteDate, today),
                        engine::FinalBillOf(db_, acct, session_.billing->matyDate, session_.bills)};
}

// Works in two passes: first every box must hold a value, then the effective date and Next Due
// must also be real dates. An empty Next Due holds an invalid date, so it passes the first round
// and is reported only after a later box without a value, such as the scheduled balance. An empty
// new maturity or last due date is accepted.
std::optional<Refusal> RenewalController::Check(const RenewalEntry& entry)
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
    for (const Entered<Cents>* e : {&entry.schdBal, &entry.perPymt, &entry.insEscro, &entry.taxEscro, &entry.othEscro})
        if (!e->value)
            return NotRenewed(e->box);
    // The renewal posts on its effective date and bills again from Next Due.
    for (const Entered<QDate>* e : {&entry.effective, &entry.nextDue})
        if (!e->value->isValid())
            return NotRenewed(e->box);
    return std::nullopt;
}

std::variant<Refusal, RenewalRequest> RenewalController::Prepare(const RenewalEntry& entry, const QDateTime& now)
{
    // Must stay ahead of the rest: the entry's values are dereferenced below without another test.
    // A refusal here also leaves the session as it was.
    if (std::optional<Refusal> refused = Check(entry))
        return *refused;
    if (!session_.ReadAccountAgain(db_))
        return AccountGone();
    const Account account = *session_.account;
    session_.billing = CrvnBas::tables::ReadBilling(db_, account.acctNum);
    if (!session_.billing)
        return AccountGone();
    // The terms are entered over the row as the window read it; the write
    // puts them over the row as it stands then.
    const BillingRow billing = entry.billingAsRead.isNew() ? *session_.billing : entry.billingAsRead.row();

    const Link started = engine::NewLink(account, *entry.effective.value, now);
    PaymentEntry p{CrvnBas::AsRead<Link>::NewRow()};
    p.tranDate = entry.effective;
    p.intPymt = entry.intPymt;
    p.prinPymt = entry.prinPymt;
    p.ltFeePymt = entry.ltFeePymt;
    p.otherPymt = entry.otherPymt;
    // Escrow is paid and billed only on an escrow account, as its record says.
    const auto escrow = [&](const Entered<Cents>& e) { return account.escrowAC ? *e.value : Cents(); };
    // On an account without escrow the entered amount is replaced by an empty Cents, while the box
    // name is kept with it.
    p.escroPmt = {escrow(entry.escroPmt), entry.escroPmt.box};
    // The rate and floating terms come from the new link, not from a box of the window, hence the
    // empty box names.
    p.tranRate = {started.tranRate, QString()};
    p.tranDescr = RenewalDescription(billing.matyDate);
    p.postDate = started.postDate;
    p.floating = started.floating;
    p.floatIndx = {started.floatIndx, QString()};
    p.noFloat = started.noFloat;
    p.chosenBills = entry.chosenAsRead;
    // Next Due and the scheduled balance go into the payment here and into the billing terms
    // below, both from the same entry, so the two halves of the write agree.
    p.renewal = engine::RenewalDues{*entry.nextDue.value, *entry.lastDue.value, *entry.schdBal.value};

    TransactionController transactions(session_, db_);
    std::variant<Refusal, engine::LinkSave> prepared = transactions.Prepare(p, now);
    if (const auto* refused = std::get_if<Refusal>(&prepared))
        return *refused;

    // The old maturity is passed on its own because the terms get the new one just below.
    // `billing` is copied in whole, so columns the renewal does not set keep the values it had,
    // and the row as the window read it travels along with them.
    RenewalRequest request{std::get<engine::LinkSave>(std::move(prepared)), p,
                           engine::LoanRenewal{account.acctNum, billing.matyDate, entry.billingAsRead, billing}};
    BillingRow& b = request.renewal.terms;
    b.matyDate = *entry.newMaturity.value;
    b.perPymt = *entry.perPymt.value;
    b.insEscro = escrow(entry.insEscro);
    b.taxEscro = escrow(entry.taxEscro);
    b.othEscro = escrow(entry.othEscro);
    // The order matters: the total needs the three escrows already filtered, and the billed amount
    // needs the total. A payment of 500 with escrows of 40, 60 and 0 gives a total of 100 and
    // bills 600; without an escrow account the same entry bills 500.
    b.totEscro = b.insEscro + b.taxEscro + b.othEscro;
    b.billAmt = b.perPymt + b.totEscro;
    b.nextDue = *entry.nextDue.value;
    b.schdBal = *entry.schdBal.value;
    b.intOnly = entry.intOnly;
    b.inclInt = entry.inclInt;
    b.chgLtFees = entry.chgLtFees;
    return request;
}

// The name the renewal window gives the box of BILLING column `column`.
static QString RenewalBoxOf(const QString& column)
{
    static const std::pair<const char*, const char*> boxes[] = {
        {"MatyDate", "Existing Maturity Date"},
        {"NextDue", "Next Pymt. Due"},
        {"SchdBal", "Scheduled Prin Bal"},
        {"PerPymt", "Periodic pymt"},
        {"InsEscro", "Insur. escrow"},
        {"TaxEscro", "Tax escrow"},
        {"OthEscro", "Other escrow"},
        {"IntOnly", "Bill Interest ONLY"},
        {"InclInt", "Billed Amt includes interest"},
        {"ChgLtFees", "Charge Late Fees for delinquent payments"},
    };
    for (const auto& [c, box] : boxes)
        if (column == QLatin1String(c))
            return QString::fromLatin1(box);
    // A column without an entry in the table, such as TotEscro, is shown under its own name.
    return column;
}

engine::WriteOutcome RenewalController::Save(const RenewalRequest& request)
{
    engine::WriteOutcome out = engine::RenewLoan(db_, request.payment, request.renewal);
    if (out.written)
        session_.TakeWrite(db_, request.payment.acctNum, out);
    // With no bill and no failed link named, the change lies in the billing row, and `description`
    // then holds the column's name. It is translated to a box name while the new text is being
    // built, before the assignment replaces it.
    if (out.stage == engine::WriteStage::Changed && !out.bill && out.failedLink < 0) {
        out.description = u"The Billing Information of acct. "_s + request.payment.acctNum.trimmed() +
                          u" was changed by another user or program since the renewal window read it, in \""_s +
                          RenewalBoxOf(out.description) +
                          u"\", which this renewal changes too: nothing was saved.\n\nRenew again to start from "
                          u"the Billing Information as it stands now."_s;
        // The reload lets the next attempt start from current rows. A read error is swallowed so
        // that the caller still receives the refusal.
        try {
            session_.LoadAccount(db_, request.payment.acctNum);
        } catch (const dao::Error&) {
            // The session then holds no account: the tabs show none.
        }
        return out;
    }
    // Written outcomes pass through here too, along with the failures not handled above.
    SayChosenBillChanged(out, session_, db_, request.payment.acctNum);
    return out;
}

} // namespace session
