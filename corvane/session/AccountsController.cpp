#include "corvane/session/AccountsController.h"

#include "corvane/engine/Accrual.h"
#include "platform/dao/Database.h"

using namespace Qt::Literals::StringLiterals;

namespace session {

AccountsController::AccountsController(const AccountSession& session) : session_(session) {}

AccountsController::AccountsController(AccountSession& session) : session_(session), writable_(&session) {}

engine::PayoffQuote AccountsController::Payoff(const Account& account, const QDate& payoffDate, bool minusEscrow)
{
    engine::PayoffInputs in;
    in.currBal = account.currBal.Value();
    in.currRate = account.currRate;
    in.unpdInt = account.unpdInt.Value();
    in.otherDue = account.otherDue.Value();
    in.lfDue = account.lfDue.Value();
    in.escroBal = account.escroBal.Value();
    if (account.lastUpdt.isValid())
        in.lastUpdt = account.lastUpdt;
    in.active = account.activeAC;
    in.minusEscrow = minusEscrow;
    in.daysInYear = engine::DaysInYearFor(account.intBasis);
    in.basis360 = account.intBasis == engine::Basis360_360;
    in.payoffDate = payoffDate;
    return engine::ComputePayoff(in);
}

std::optional<engine::PayoffQuote> AccountsController::Payoff(const QDate& payoffDate, bool minusEscrow) const
{
    if (!session_.account)
        return std::nullopt;
    return Payoff(*session_.account, payoffDate, minusEscrow);
}

std::optional<PayoffLine> AccountsController::ListingPayoff(const QDate& payoffDate, bool minusEscrow) const
{
    if (!session_.account || session_.account->currBal <= Cents())
        return std::nullopt;
    const engine::PayoffQuote quote = Payoff(*session_.account, payoffDate, minusEscrow);
    return PayoffLine{quote.shownDate.value_or(payoffDate), quote};
}

EscrowShown AccountsController::Escrow(const std::optional<Account>& account,
                                       const std::optional<BillingRow>& billing, bool on)
{
    EscrowShown shown;
    if (on) {
        shown.escroBal = account ? account->escroBal : Cents();
        if (billing) {
            shown.escroDue = billing->escroDue;
            shown.totEscro = billing->insEscro + billing->taxEscro + billing->othEscro;
        }
    }
    if (billing)
        shown.billAmt = billing->perPymt + shown.totEscro;
    return shown;
}

std::optional<QDate> AccountsController::RateLinkDate(dao::Database& db, const Account& shown, const Account& typed)
{
    // The file as it stands, as the save reads it: a list's read left part
    // way would keep this connection on the file as it stood when that read
    // began.
    if (db.TransactionDepth() == 0)
        db.EndReads();
    const std::optional<Account> file = CrvnBas::tables::ReadAccount(db, shown.acctNum);
    if (!file)
        return std::nullopt;
    return engine::RateLinkDate(*file, shown, typed);
}

namespace {

// The account tab's money typed over the account shown: a rate changed here
// is posted as a link of its own, so that the chain holds it.
engine::AccountCorrection Correction(const Account& shown, const Account& typed, int postYear, const QDateTime& now)
{
    engine::AccountCorrection request;
    request.shown = shown;
    request.typed = typed;
    request.rateDescr = kAccountRateDescr;
    request.postDate = now;
    request.postYear = postYear;
    request.stampDay = now.date();
    return request;
}

// A save refused because another program changed a field the user changed too
// names the account and the way on.
void NameTheChangedAccount(engine::WriteOutcome& out, const QString& acctNum)
{
    if (out.stage == engine::WriteStage::Changed)
        out.description = u"The account "_s + acctNum.trimmed() +
                          u" was changed by another user or program since it was shown, in a field you changed "
                          u"too: nothing was saved.\n\nCancel to see it as it stands now, then make your changes "
                          u"again."_s;
}

} // namespace

engine::WriteOutcome AccountsController::SaveMoney(dao::Database& db, const Account& shown, const Account& typed,
                                                  int postYear, const QDateTime& now)
{
    engine::WriteOutcome out = engine::CorrectAccount(db, Correction(shown, typed, postYear, now));
    NameTheChangedAccount(out, shown.acctNum);
    return out;
}

std::variant<Refusal, engine::AccountSaved> AccountsController::Save(dao::Database& db, const AccountEntry& entry,
                                                                   bool adding, const QDateTime& now)
{
    // The boxes in the order the tabs show them: the first that holds no
    // value is the one named, and nothing is written.
    for (const AccountBox& b : entry.boxes)
        if (!b.entered.value)
            return NotAccepted(b.entered);
    if (!adding && !entry.rowRead)
        return Refusal{QString(), QStringLiteral("The account shown is no longer in the file: nothing was saved.")};

    engine::AccountSave request;
    request.add = adding;
    request.row = entry.rowRead.value_or(QVariantList(CrvnBas::col::LNCUST::Count));
    request.row.resize(CrvnBas::col::LNCUST::Count);
    if (adding)
        request.row[CrvnBas::col::LNCUST::Notes] = false;
    for (const AccountBox& b : entry.boxes)
        request.row[b.column] = *b.entered.value;
    request.row[CrvnBas::col::LNCUST::AcctNum] =
        request.row[CrvnBas::col::LNCUST::AcctNum].toString().trimmed().toUpper();
    request.contact = entry.contact;
    if (entry.rowRead)
        request.rowRead = *entry.rowRead;
    request.contactRead = entry.contactRead;
    // The money as SaveMoney saves it: the engine takes `shown` and `typed`
    // from the rows.
    request.money = Correction(Account(), Account(), session_.CurrPostYr, now);
    request.stampDay = now.date();

    engine::AccountSaved out = engine::SaveAccount(db, request);
    NameTheChangedAccount(out, request.row[CrvnBas::col::LNCUST::AcctNum].toString());
    if (out.written && writable_ != nullptr)
        writable_->TakeWrite(db, out.account.acctNum.trimmed(), out);
    if (out.stage == engine::WriteStage::Changed && writable_ != nullptr && !adding) {
        // The tabs show the account as it stands once the user cancels.
        try {
            writable_->LoadAccount(db, request.row[CrvnBas::col::LNCUST::AcctNum].toString());
        } catch (const dao::Error&) {
            // The session then holds no account: Cancel shows the rows as read.
        }
    }
    return out;
}

engine::WriteOutcome AccountsController::Reactivate(dao::Database& db, const QString& acctNum, const Link& link,
                                                   const QDate& effective, int postYear, const QDate& today)
{
    engine::LinkPosting posting;
    posting.acctNum = acctNum;
    posting.link = link;
    posting.postYear = postYear;
    posting.active = true;
    posting.accrue = false;
    posting.stampDay = today;
    posting.note = engine::AccountNote{effective, QStringLiteral("Account reinstated to an ACTIVE status this date.")};
    return engine::PostLink(db, posting);
}

EscrowShown AccountsController::Escrow(bool on) const
{
    return Escrow(session_.account, session_.billing, on);
}

engine::WriteOutcome AccountsController::DeleteAccount(dao::Database& db, AccountSession& session,
                                                      const QString& acctNum, const QDate& stampDay,
                                                      std::function<void(int done, int total)> progress)
{
    engine::AccountDeletion request;
    request.acctNum = acctNum;
    request.postYear = session.CurrPostYr;
    request.stampDay = stampDay;
    request.progress = std::move(progress);
    const engine::WriteOutcome result = engine::DeleteAccount(db, request);
    if (result.written)
        session.CurrPostYr = result.postYear;
    return result;
}

} // namespace session
