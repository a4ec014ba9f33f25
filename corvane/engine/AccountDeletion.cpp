#include "corvane/engine/AccountDeletion.h"

#include "corvane/engine/WriteParts.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QStringList>

#include <algorithm>

namespace engine {

using namespace write;

namespace {

// The first difference between rows as the question showed them (`shown`)
// and as the file holds them, matched by id: a row changed or gone, then a
// row added; `date` names it.
template <class Row, class DateOf>
RowChange RowsChanged(const std::vector<Row>& file, const std::vector<Row>& shown, DateOf dateOf, QDate& date)
{
    const auto byId = [](const std::vector<Row>& rows, long long id) {
        return std::find_if(rows.begin(), rows.end(), [id](const Row& r) { return r.id == id; });
    };
    for (const Row& read : shown) {
        const auto it = byId(file, read.id);
        if (it == file.end()) {
            date = dateOf(read);
            return RowChange::Deleted;
        }
        if (!(*it == read)) {
            date = dateOf(*it);
            return RowChange::Edited;
        }
    }
    for (const Row& now : file)
        if (byId(shown, now.id) == shown.end()) {
            date = dateOf(now);
            return RowChange::Added;
        }
    return RowChange::None;
}

template <class Row>
const std::vector<Row>& Shown(const AsRead<std::vector<Row>>& read)
{
    static const std::vector<Row> none;
    return read.isNew() ? none : read.row();
}

// How one row the question showed (none: the account had none) stands in
// the file now (none: it has none), weighing the columns from `first` on.
RowChange RowChanged(const std::optional<QVariantList>& file, const AsRead<QVariantList>& shown, int first)
{
    if (!file)
        return shown.isNew() ? RowChange::None : RowChange::Deleted;
    if (shown.isNew())
        return RowChange::Added;
    return file->mid(first) == shown.row().mid(first) ? RowChange::None : RowChange::Edited;
}

// The first LNCUST column other than the number and the notes flag (the
// number names the account on both sides, padded or not; the notes are
// weighed themselves) where `file` differs from `read`; -1 when none does.
int FirstOtherColumn(const QVariantList& file, const QVariantList& read)
{
    namespace L = CrvnBas::col::LNCUST;
    for (int c = 0; c < L::Count; ++c)
        if (c != L::AcctNum && c != L::Notes && file.value(c) != read.value(c))
            return c;
    return -1;
}

// How the file differs from what the deletion was asked about: a link first
// (it says most), then a bill, the billing row, the account's row, its
// contact and its notes. None when it is the same.
AccountDeleted ChangedSinceShown(dao::Database& db, const AccountDeletion& request, const Account& account,
                                 const std::vector<Link>& links, const std::vector<Bill>& bills)
{
    namespace tables = CrvnBas::tables;
    AccountDeleted out;
    out.account = account;
    const auto changed = [&](DeletionPart part, RowChange change) {
        out.stage = WriteStage::Changed;
        out.part = part;
        out.change = change;
        return out;
    };
    if (RowChange c = RowsChanged(links, Shown(request.links), [](const Link& l) { return l.tranDate; },
                                  out.failedDate);
        c != RowChange::None)
        return changed(DeletionPart::Link, c);
    if (RowChange c = RowsChanged(bills, Shown(request.bills), [](const Bill& b) { return b.billDate; },
                                  out.failedDate);
        c != RowChange::None)
        return changed(DeletionPart::Bill, c);
    const std::optional<BillingRow> billing = tables::ReadBilling(db, account.acctNum);
    if (billing != request.billing.optional()) {
        const RowChange c = !billing ? RowChange::Deleted : request.billing.isNew() ? RowChange::Added
                                                                                    : RowChange::Edited;
        return changed(DeletionPart::Billing, c);
    }
    if (request.account.isNew() || request.row.isNew())
        return changed(DeletionPart::Account, RowChange::Edited);
    QVariantList typed(CrvnBas::col::LNCUST::Count), read(CrvnBas::col::LNCUST::Count);
    account.IntoRow(typed);
    request.account.row().IntoRow(read);
    out.column = FirstOtherColumn(typed, read);
    if (out.column < 0) {
        const std::optional<QVariantList> row = tables::ReadAccountRow(db, account.acctNum);
        out.column = row ? FirstOtherColumn(*row, request.row.row()) : -1;
    }
    if (out.column >= 0)
        return changed(DeletionPart::Account, RowChange::Edited);
    if (RowChange c = RowChanged(tables::ReadContactRow(db, account.acctNum), request.contact, 1);
        c != RowChange::None)
        return changed(DeletionPart::Contact, c);
    if (RowChange c = RowsChanged(ReadNotesOf(db, account.acctNum), Shown(request.notes),
                                  [](const AccountNoteRow& n) { return n.date.toDate(); }, out.failedDate);
        c != RowChange::None)
        return changed(DeletionPart::Note, c);
    return AccountDeleted();
}

} // namespace

std::vector<AccountNoteRow> ReadNotesOf(dao::Database& db, const QString& acctNum)
{
    std::vector<AccountNoteRow> notes;
    for (const QVariantList& r : db.ReadRows(QStringLiteral("SELECT rowid, [Date], Memo FROM Notes WHERE AcctNum = ? "
                                                            "ORDER BY rowid"),
                                             {acctNum.trimmed()}))
        notes.push_back({r.value(0).toLongLong(), r.value(1), r.value(2).toString()});
    return notes;
}

AccountDeleted DeleteAccount(dao::Database& db, const AccountDeletion& request)
{
    namespace tables = CrvnBas::tables;
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const Account account = ReadAccountOf(db, request.acctNum);
        const QString& acct = account.acctNum;
        const std::vector<Link> links = tables::ReadChain(db, acct);
        const std::vector<Bill> bills = tables::ReadBills(db, acct);
        if (AccountDeleted changed = ChangedSinceShown(db, request, account, links, bills);
            changed.stage == WriteStage::Changed)
            return changed;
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
