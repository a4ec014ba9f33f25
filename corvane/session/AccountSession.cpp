#include "corvane/session/AccountSession.h"

#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

namespace session {

void AccountSession::LoadAccount(dao::Database& db, const QString& acctNum)
{
    ForgetAccount();
    account = CrvnBas::tables::ReadAccount(db, acctNum);
    if (!account)
        return;
    billing = CrvnBas::tables::ReadBilling(db, acctNum);
    bills = CrvnBas::tables::ReadBills(db, acctNum);
    links = CrvnBas::tables::ReadChain(db, acctNum);
}

const std::optional<Account>& AccountSession::ReadAccountAgain(dao::Database& db)
{
    const QString number = account ? account->acctNum : CurAcctNum;
    account = CrvnBas::tables::ReadAccount(db, number.trimmed());
    return account;
}

void AccountSession::ForgetAccount()
{
    account.reset();
    billing.reset();
    bills.clear();
    links.clear();
}

void AccountSession::TakeWrite(dao::Database& db, const QString& acctNum, const engine::WriteOutcome& out)
{
    if (out.postYear != 0)
        CurrPostYr = out.postYear;
    try {
        LoadAccount(db, acctNum);
    } catch (const dao::Error&) {
        // Written: the session shows the account as the write left it.
        account = out.account;
        if (!out.links.empty())
            links = out.links;
        if (out.billing)
            billing = out.billing;
    }
}

} // namespace session
