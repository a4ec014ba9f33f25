#include "corvane/engine/WriteService.h"

#include "corvane/engine/Chain.h"
#include "corvane/engine/Posting.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

namespace engine {

namespace {

WriteOutcome Failed(WriteStage stage, const dao::Error& e, int link = -1, const QDate& date = QDate())
{
    WriteOutcome out;
    out.stage = stage;
    out.error = int(e.Number());
    out.description = e.Description();
    out.failedLink = link;
    out.failedDate = date;
    return out;
}

WriteOutcome AccrualFailed(int error, int link, const QDate& date)
{
    WriteOutcome out;
    out.stage = WriteStage::Accrual;
    out.error = error;
    out.failedLink = link;
    out.failedDate = date;
    return out;
}

Account ReadAccountOf(dao::Database& db, const QString& acctNum)
{
    std::optional<Account> found = CrvnBas::tables::ReadAccount(db, acctNum);
    if (!found)
        throw dao::Error::Of(dao::errNoCurrentRecord);
    return *found;
}

// The account after a new link at the end of its chain: the link's effect as
// every posting applies it.
Account AfterNewLink(const Account& account, const Link& link, int postYear)
{
    Posting posting;
    posting.account = account;
    posting.link = link;
    const AccountTerms terms = TermsOf(account, postYear);
    posting.escrowAccount = terms.escrowAccount;
    posting.floatingAccount = terms.floatingAccount;
    posting.postYear = terms.postYear;
    return PostToAccount(posting);
}

WriteOutcome Written(const Account& account, std::vector<Link> links = {})
{
    WriteOutcome out;
    out.written = true;
    out.account = account;
    out.links = std::move(links);
    return out;
}

} // namespace

WriteOutcome PostLink(dao::Database& db, const LinkPosting& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const Account account = ReadAccountOf(db, request.acctNum);
        Link link = request.link;
        link.acctNum = account.acctNum;
        SetPredecessor(link, AccountState(account));
        if (request.accrue) {
            const Accrual accrual = AccrueLink(link, account.intBasis);
            if (accrual.error != 0)
                return AccrualFailed(accrual.error, -1, link.tranDate);
            link.daysAccr = accrual.days;
            link.intAccr = Cents::Of(accrual.interest);
        } else {
            link.daysAccr = 0;
            link.intAccr = Cents();
        }
        Account after = AfterNewLink(account, link, request.postYear);
        if (request.floating)
            after.floating = *request.floating;
        if (request.active)
            after.activeAC = *request.active;
        stage = WriteStage::Link;
        link.id = CrvnBas::tables::WriteLink(db, link);
        stage = WriteStage::Account;
        CrvnBas::tables::WriteAccount(db, after);
        stage = WriteStage::Commit;
        tx.Commit();
        return Written(after, {link});
    } catch (const dao::Error& e) {
        return Failed(stage, e, -1, request.link.tranDate);
    }
}

WriteOutcome PostBill(dao::Database& db, const BillStep& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        WriteOutcome out;
        if (request.link) {
            Account account = AfterNewLink(ReadAccountOf(db, request.acctNum), *request.link, 0);
            const QDate billed = request.link->tranDate;
            if (billed.isValid() && (!account.lastTranDt.isValid() || account.lastTranDt < billed))
                account.lastTranDt = billed;
            stage = WriteStage::Link;
            Link link = *request.link;
            link.id = CrvnBas::tables::WriteLink(db, link);
            stage = WriteStage::Account;
            CrvnBas::tables::WriteAccount(db, account);
            out.account = account;
            out.links = {link};
        }
        stage = WriteStage::Bill;
        CrvnBas::tables::WriteBill(db, request.bill);
        stage = WriteStage::Billing;
        CrvnBas::tables::WriteBilling(db, request.billing);
        stage = WriteStage::Commit;
        tx.Commit();
        out.written = true;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

WriteOutcome FixRate(dao::Database& db, const QString& acctNum, double rate)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        Account account = ReadAccountOf(db, acctNum);
        account.currRate = rate;
        account.rateIndx = 0;
        account.floating = false;
        stage = WriteStage::Account;
        CrvnBas::tables::WriteAccount(db, account);
        stage = WriteStage::Commit;
        tx.Commit();
        return Written(account);
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

WriteOutcome DeleteLink(dao::Database& db, const LinkDeletion& request)
{
    WriteStage stage = WriteStage::Read;
    int at = -1;
    QDate atDate;
    try {
        dao::Transaction tx(db);
        const std::optional<Account> found = ReadAccountOf(db, request.acctNum);
        std::vector<Link> links = CrvnBas::tables::ReadChain(db, request.acctNum);
        if (request.index < 0 || request.index >= int(links.size()))
            throw dao::Error::Of(dao::errNoCurrentRecord);
        AccountTerms terms = TermsOf(*found, request.postYear);
        terms.baseRate = request.baseRate;
        const int index = request.index;
        const Link deleted = links[size_t(index)];
        Account account = RemoveLink(*found, links, index, terms);

        std::vector<Link> rewritten;
        if (index + 1 < int(links.size())) {
            // The successor starts from the deleted link's predecessor state.
            ChainRecalc in;
            in.links = links;
            in.from = index + 1;
            in.first = links[size_t(index) + 1];
            SetPredecessor(in.first, ChainOf(deleted));
            in.account = account;
            in.escrowAccount = terms.escrowAccount;
            in.floatingAccount = terms.floatingAccount;
            in.postYear = terms.postYear;
            in.intBasis = found->intBasis;
            ChainRecalcResult r = Recalculate(in);
            if (r.error != 0)
                return AccrualFailed(r.error, r.failedLink, links[size_t(r.failedLink)].tranDate);
            account = r.account;
            rewritten = std::move(r.links);
        }

        stage = WriteStage::Delete;
        at = index;
        atDate = deleted.tranDate;
        CrvnBas::tables::DeleteLink(db, deleted.id);
        stage = WriteStage::Link;
        for (size_t k = 0; k < rewritten.size(); ++k) {
            at = index + 1 + int(k);
            atDate = rewritten[k].tranDate;
            CrvnBas::tables::WriteLink(db, rewritten[k]);
        }
        stage = WriteStage::Account;
        at = -1;
        atDate = QDate();
        CrvnBas::tables::WriteAccount(db, account);
        stage = WriteStage::Commit;
        tx.Commit();

        links.erase(links.begin() + index);
        for (size_t k = 0; k < rewritten.size(); ++k)
            links[size_t(index) + k] = rewritten[k];
        return Written(account, std::move(links));
    } catch (const dao::Error& e) {
        return Failed(stage, e, at, atDate);
    }
}

} // namespace engine
