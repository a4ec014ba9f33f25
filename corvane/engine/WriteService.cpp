#include "corvane/engine/WriteService.h"

#include "corvane/engine/Chain.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

namespace CrvnBas {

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

} // namespace

WriteOutcome DeleteLink(dao::Database& db, const LinkDeletion& request)
{
    WriteStage stage = WriteStage::Read;
    int at = -1;
    QDate atDate;
    try {
        dao::Transaction tx(db);
        const std::optional<Account> found = tables::ReadAccount(db, request.acctNum);
        std::vector<Link> links = tables::ReadChain(db, request.acctNum);
        if (!found || request.index < 0 || request.index >= int(links.size()))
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
            if (r.error != 0) {
                WriteOutcome out;
                out.stage = WriteStage::Accrual;
                out.error = r.error;
                out.failedLink = r.failedLink;
                out.failedDate = links[size_t(r.failedLink)].tranDate;
                return out;
            }
            account = r.account;
            rewritten = std::move(r.links);
        }

        stage = WriteStage::Delete;
        at = index;
        atDate = deleted.tranDate;
        tables::DeleteLink(db, deleted.id);
        stage = WriteStage::Link;
        for (size_t k = 0; k < rewritten.size(); ++k) {
            at = index + 1 + int(k);
            atDate = rewritten[k].tranDate;
            tables::WriteLink(db, rewritten[k]);
        }
        stage = WriteStage::Account;
        at = -1;
        atDate = QDate();
        tables::WriteAccount(db, account);
        stage = WriteStage::Commit;
        tx.Commit();

        WriteOutcome out;
        out.written = true;
        out.account = account;
        links.erase(links.begin() + index);
        for (size_t k = 0; k < rewritten.size(); ++k)
            links[size_t(index) + k] = rewritten[k];
        out.links = std::move(links);
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e, at, atDate);
    }
}

} // namespace CrvnBas
