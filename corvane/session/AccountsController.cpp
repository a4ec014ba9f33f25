#include "corvane/session/AccountsController.h"

#include "corvane/engine/Accrual.h"
#include "platform/dao/Database.h"

namespace session {

AccountsController::AccountsController(const AccountSession& session) : session_(session) {}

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
    // Read inside a transaction, as the save reads it: the file as it stands,
    // not the rows an open list of this connection still reads from.
    dao::Transaction read(db);
    const std::optional<Account> file = CrvnBas::tables::ReadAccount(db, shown.acctNum);
    read.Commit();
    if (!file)
        return std::nullopt;
    return engine::RateLinkDate(*file, shown, typed);
}

engine::WriteOutcome AccountsController::SaveMoney(dao::Database& db, const Account& shown, const Account& typed,
                                                  int postYear, const QDateTime& now)
{
    engine::AccountCorrection request;
    request.shown = shown;
    request.typed = typed;
    request.rateDescr = kAccountRateDescr;
    request.postDate = now;
    request.postYear = postYear;
    request.stampDay = now.date();
    return engine::CorrectAccount(db, request);
}

engine::WriteOutcome AccountsController::SaveAccount(dao::Database& db, bool adding, const Account& shown,
                                                    const Account& typed, int postYear, const QDateTime& now)
{
    // A rate changed here is posted as a link of its own, so that the chain holds it.
    return adding ? engine::OpenAccount(db, typed) : SaveMoney(db, shown, typed, postYear, now);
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
