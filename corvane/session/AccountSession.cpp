#include "corvane/session/AccountSession.h"

#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"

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

} // namespace session
