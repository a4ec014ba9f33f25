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
    if (account)
        LoadRowsOf(db, acctNum);
}

void AccountSession::LoadAccount(dao::Database& db, const Account& read)
{
    ForgetAccount();
    account = read;
    LoadRowsOf(db, read.acctNum.trimmed());
}

void AccountSession::LoadRowsOf(dao::Database& db, const QString& acctNum)
{
    billing = CrvnBas::tables::ReadBilling(db, acctNum);
    bills = CrvnBas::tables::ReadBills(db, acctNum);
    linkCount_ = CrvnBas::tables::CountLinks(db, acctNum);
    linksOf_ = acctNum;
}

const std::vector<Link>& AccountSession::Links(dao::Database& db)
{
    if (!links_) {
        std::vector<Link> read;
        if (account)
            read = CrvnBas::tables::ReadChain(db, linksOf_);
        links_ = std::move(read);
        linkCount_ = long(links_->size());
    }
    return *links_;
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
    links_.reset();
    linksOf_.clear();
    linkCount_ = 0;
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
        linksOf_ = acctNum;
        if (!out.links.empty()) {
            links_ = out.links;
            linkCount_ = long(out.links.size());
        }
        if (out.billing)
            billing = out.billing;
    }
}

} // namespace session
