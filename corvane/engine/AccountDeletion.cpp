#include "corvane/engine/WriteService.h"

#include "corvane/engine/WriteParts.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QStringList>

#include <algorithm>

namespace engine {

using namespace write;

namespace {

// How the file (`account`, `links`) differs from what a deletion was asked
// about: a link first (it says most), then the account's first column that
// differs. None when they are the same.
AccountDeleted ChangedSinceShown(const AccountDeletion& request, const Account& account,
                                 const std::vector<Link>& links)
{
    AccountDeleted out;
    const auto changed = [&](ChangedSinceAsked change, const QDate& date, int column = -1) {
        out.stage = WriteStage::Changed;
        out.account = account;
        out.change = change;
        out.failedDate = date;
        out.column = column;
        return out;
    };
    const auto byId = [](const std::vector<Link>& chain, long long id) {
        return std::find_if(chain.begin(), chain.end(), [id](const Link& t) { return t.id == id; });
    };
    const std::vector<Link> none;
    const std::vector<Link>& shown = request.links.isNew() ? none : request.links.row();
    for (const Link& read : shown) {
        const auto it = byId(links, read.id);
        if (it == links.end())
            return changed(ChangedSinceAsked::DeletedLink, read.tranDate);
        if (!(*it == read))
            return changed(ChangedSinceAsked::EditedLink, it->tranDate);
    }
    for (const Link& link : links)
        if (byId(shown, link.id) == shown.end())
            return changed(ChangedSinceAsked::NewLink, link.tranDate);
    if (request.account.isNew())
        return changed(ChangedSinceAsked::Account, QDate());
    QVariantList file(CrvnBas::col::LNCUST::Count), read(CrvnBas::col::LNCUST::Count);
    account.IntoRow(file);
    request.account.row().IntoRow(read);
    // The number names the account on both sides, padded or not; the notes
    // flag marks rows the deletion takes whatever they are.
    for (int c = 0; c < CrvnBas::col::LNCUST::Count; ++c)
        if (c != CrvnBas::col::LNCUST::AcctNum && c != CrvnBas::col::LNCUST::Notes && file[c] != read[c])
            return changed(ChangedSinceAsked::Account, QDate(), c);
    return out;
}

} // namespace

AccountDeleted DeleteAccount(dao::Database& db, const AccountDeletion& request)
{
    namespace tables = CrvnBas::tables;
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const Account account = ReadAccountOf(db, request.acctNum);
        const QString& acct = account.acctNum;
        const std::vector<Link> links = tables::ReadChain(db, acct);
        if (AccountDeleted changed = ChangedSinceShown(request, account, links); changed.stage == WriteStage::Changed)
            return changed;
        const std::vector<Bill> bills = tables::ReadBills(db, acct);
        const int total = int(links.size() + bills.size()) + 2;
        int done = 0;
        const auto step = [&] {
            ++done;
            if (request.progress)
                request.progress(done, total);
        };
        int deleted = 0;
        stage = WriteStage::Link;
        for (const Link& link : links) {
            tables::DeleteLink(db, link.id);
            ++deleted;
            step();
        }
        // Every billing row of the account (an older padded copy too).
        stage = WriteStage::Billing;
        const long billing = tables::DeleteRowsOf(db, QStringLiteral("BILLING"), acct);
        deleted += int(billing);
        step();
        // The bills go whatever the billing rows say, so that none is left
        // without its account.
        stage = WriteStage::Bill;
        for (const Bill& bill : bills) {
            tables::DeleteBill(db, bill.id);
            ++deleted;
            step();
        }
        stage = WriteStage::History;
        deleted += int(tables::DeleteRowsOf(db, QStringLiteral("BILLHIST"), acct));
        stage = WriteStage::Printed;
        deleted += int(tables::DeleteRowsOf(db, QStringLiteral("BILLPRTD"), acct));
        stage = WriteStage::Account;
        deleted += int(tables::DeleteRowsOf(db, QStringLiteral("Notes"), acct));
        tables::DeleteRowsOf(db, QStringLiteral("CONTACT"), acct);
        const long accounts = tables::DeleteRowsOf(db, QStringLiteral("LNCUST"), acct);
        // A row the file keeps without an error (a rule of the file's own)
        // leaves the account as it was: no error number, nothing written.
        if (accounts == 0 || tables::ReadAccount(db, acct)) {
            tx.Rollback();
            AccountDeleted out;
            out.stage = WriteStage::Account;
            out.account = account;
            return out;
        }
        deleted += int(accounts);
        step();
        int postYear = request.postYear;
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            QStringList columns{QStringLiteral("CustTabl")};
            if (!links.empty())
                columns << QStringLiteral("TranTabl");
            if (billing > 0)
                columns << QStringLiteral("BillTabl");
            if (!bills.empty())
                columns << QStringLiteral("BoutTabl");
            StampColumns(db, request.stampDay, columns);
            if (postYear == 0)
                postYear = TakePostingYear(db, request.stampDay);
        }
        stage = WriteStage::Commit;
        tx.Commit();
        AccountDeleted out;
        static_cast<WriteOutcome&>(out) = Written(account);
        out.deleted = deleted;
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        AccountDeleted out;
        static_cast<WriteOutcome&>(out) = Failed(stage, e);
        return out;
    }
}

} // namespace engine
