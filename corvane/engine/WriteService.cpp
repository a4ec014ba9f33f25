#include "corvane/engine/WriteService.h"

#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/Posting.h"
#include "corvane/engine/WriteParts.h"
#include "corvane/records/Tables.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"

#include <QStringList>

#include <algorithm>

namespace engine {

// The steps every write shares; the renewal and the account deletion, in
// files of their own, use them through WriteParts.h.
namespace write {

WriteOutcome Failed(WriteStage stage, const dao::Error& e, int link, const QDate& date)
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

WriteOutcome Written(const Account& account, std::vector<Link> links)
{
    WriteOutcome out;
    out.written = true;
    out.account = account;
    out.links = std::move(links);
    return out;
}

// The place in `chain` of the link `id` names; none when it is none of them
// (another program deleted it since it was read).
std::optional<int> LinkIndexOf(const std::vector<Link>& chain, long long id)
{
    const auto it = std::find_if(chain.begin(), chain.end(), [id](const Link& t) { return t.id == id; });
    if (id == 0 || it == chain.end())
        return std::nullopt;
    return int(it - chain.begin());
}

// Bill `id` of the account as the file holds it, while the grace rule still
// finds it chargeable (past its grace days, no fee nor fee date yet, still
// owing): none when another program paid or charged it since the caller
// read it, or it has gone.
std::optional<Bill> ChargeableBill(dao::Database& db, const QString& acctNum, long long id, int pastDueDays,
                                   const QDate& today)
{
    for (const Bill& b : CrvnBas::tables::ReadBills(db, acctNum)) {
        if (b.id != id)
            continue;
        QVariantList row(CrvnBas::col::BILLSOUT::Count);
        b.IntoRow(row);
        if (!LateFeeChargeable(row, pastDueDays, today))
            return std::nullopt;
        return b;
    }
    return std::nullopt;
}

// Nothing written, and nothing wrong: the row the write was for no longer
// asks for it.
WriteOutcome LeftAlone()
{
    return WriteOutcome{};
}

// Nothing written: a row the caller read changed since where the write
// would change it too.
WriteOutcome ChangedSince(const Account& account)
{
    WriteOutcome out;
    out.stage = WriteStage::Changed;
    out.account = account;
    return out;
}

// The first of the bills a payment was filled from (`asRead`) that the file
// no longer holds as it was read: gone, or another amount or late-fee date.
std::optional<Bill> ChosenBillChanged(dao::Database& db, const QString& acctNum, const std::vector<Bill>& asRead)
{
    if (asRead.empty())
        return std::nullopt;
    const std::vector<Bill> bills = CrvnBas::tables::ReadBills(db, acctNum);
    for (const Bill& read : asRead) {
        const auto it = std::find_if(bills.begin(), bills.end(), [&](const Bill& b) { return b.id == read.id; });
        if (it == bills.end() || DueOf(*it) != DueOf(read) || it->ltFeeDate != read.ltFeeDate)
            return read;
    }
    return std::nullopt;
}

// What the user entered (`entered`, over the row as the tab read it,
// `asRead`) put over the row as the file holds it (`stored`): each column
// the user changed takes the entered value, every other keeps the file's.
// None when a column the user changed was changed in the file too, to a
// value other than the user's (the first such column in `clash`).
template <typename R>
std::optional<R> EnteredOver(const R& stored, const R& asRead, const R& entered, int count, int& clash)
{
    QVariantList file(count), read(count), typed(count);
    stored.IntoRow(file);
    asRead.IntoRow(read);
    entered.IntoRow(typed);
    clash = -1;
    for (int c = 0; c < count; ++c) {
        if (typed[c] == read[c])
            continue;
        if (ChangedByBoth(file[c], read[c], typed[c])) {
            clash = c;
            return std::nullopt;
        }
        file[c] = typed[c];
    }
    R merged = R::FromRow(file);
    return merged;
}

// Nothing written: link `index` of the chain (`stored`, as the file holds
// it) changed since the caller read it (in `column`, which the caller
// changed too), or the chain did around it.
WriteOutcome LinkChangedSince(const Account& account, int index, const Link& stored, int column = -1)
{
    WriteOutcome out = ChangedSince(account);
    out.failedLink = index;
    out.failedDate = stored.tranDate;
    out.changedColumn = column;
    return out;
}

// Nothing written: the row the caller read (the link of `date`, the bill,
// the billing row) is no longer in the file.
WriteOutcome GoneSince(const Account& account, const QDate& date = QDate())
{
    WriteOutcome out = ChangedSince(account);
    out.rowGone = true;
    out.failedDate = date;
    return out;
}

// The columns of a link that a user edits (its date, amounts, description,
// rate, posting moment and floating terms): `entered`'s; the others `base`'s.
Link LinkEntered(Link base, const Link& entered)
{
    base.tranDate = entered.tranDate;
    base.intPymt = entered.intPymt;
    base.prinPymt = entered.prinPymt;
    base.ltFeePymt = entered.ltFeePymt;
    base.otherPymt = entered.otherPymt;
    base.escroPmt = entered.escroPmt;
    base.tranDescr = entered.tranDescr;
    base.tranRate = entered.tranRate;
    base.postDate = entered.postDate;
    base.floating = entered.floating;
    base.floatIndx = entered.floatIndx;
    base.noFloat = entered.noFloat;
    return base;
}

// A link's edit (`entered`, over the link as the tab read it, `asRead`) put
// over the link as the file holds it (`stored`), as EnteredOver puts any
// row's. Another writer's change to the link's own amounts, dates or rate
// terms changes what the user's edit was made to: none then, as when it
// changed a column the user changed. The state the link starts from and its
// accrual are the chain's, taken as the file holds them.
// Whether the link as the file holds it (`stored`) still has the amounts,
// dates and rate terms it had when read (`asRead`).
bool SameOwnColumns(const Link& stored, const Link& asRead)
{
    namespace T = CrvnBas::col::LNTRAN;
    QVariantList file(T::Count), read(T::Count);
    stored.IntoRow(file);
    asRead.IntoRow(read);
    for (int c : {T::TranDate, T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::TranRate, T::EscroPmt,
                  T::PostDate, T::Floating, T::FloatIndx, T::NoFloat})
        if (file[c] != read[c])
            return false;
    return true;
}

// None when it cannot stand: `clash` is the column both changed, or -1 when
// another writer changed the link's own columns, not one the user changed.
std::optional<Link> EditOverStored(const Link& stored, const Link& asRead, const Link& entered, int& clash)
{
    namespace T = CrvnBas::col::LNTRAN;
    std::optional<Link> merged = EnteredOver(stored, asRead, LinkEntered(asRead, entered), T::Count, clash);
    if (!merged || !SameOwnColumns(stored, asRead))
        return std::nullopt;
    merged->id = stored.id;
    return merged;
}

// Whether `read` (a row's account number as read) names another account than
// `acctNum`; a row read without one names none.
bool OfAnotherAccount(const QString& read, const QString& acctNum)
{
    return !read.trimmed().isEmpty() && read.trimmed().compare(acctNum.trimmed(), Qt::CaseInsensitive) != 0;
}

// A request whose row id and row as read disagree is malformed: a rewrite
// names the row it read, of the account written, a new row names no stored
// row.
template <typename R>
void ExpectSameRow(const AsRead<R>& read, long long id, const QString& acctNum)
{
    if (read.isNew() != (id == 0) ||
        (!read.isNew() && (read.row().id != id || OfAnotherAccount(read.row().acctNum, acctNum))))
        throw dao::Error::Of(dao::errNoCurrentRecord);
}

bool SameState(const ChainState& a, const ChainState& b)
{
    return a.lastUpdt == b.lastUpdt && a.unpdInt == b.unpdInt && a.rate == b.rate && a.principal == b.principal &&
           a.escrow == b.escrow;
}

// A new link's posting moment: `moment` to the second (as the file keeps
// it), or `latest` (the latest the account's links hold) when that is later,
// so that the link comes after every link of the account (of two links
// stamped in one second the later written comes later).
QDateTime PostedAfter(const QDateTime& latest, const QDateTime& moment)
{
    QDateTime at = moment;
    if (at.isValid())
        at = QDateTime(at.date(), QTime(at.time().hour(), at.time().minute(), at.time().second()));
    if (latest.isValid() && (!at.isValid() || latest > at))
        at = latest;
    return at;
}

QDateTime PostedAfter(const std::vector<Link>& chain, const QDateTime& moment)
{
    QDateTime latest;
    for (const Link& t : chain)
        if (t.postDate.isValid() && (!latest.isValid() || t.postDate > latest))
            latest = t.postDate;
    return PostedAfter(latest, moment);
}

// The account's money as `change` leaves it, the columns it names written
// (none: nothing is), in one transaction.
WriteOutcome WriteMoney(dao::Database& db, const QString& acctNum,
                        const std::function<std::vector<int>(Account&)>& change)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        Account account = ReadAccountOf(db, acctNum);
        const std::vector<int> columns = change(account);
        stage = WriteStage::Account;
        CrvnBas::tables::WriteAccountMoney(db, account, columns);
        stage = WriteStage::Commit;
        tx.Commit();
        return Written(account);
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

// The posting year of a file that has none, as a save's first write sets it:
// STATS CurrYear takes the date CustTabl was last stamped, else `linkDate`;
// 0 when neither is a date.
int TakePostingYear(dao::Database& db, const QDate& linkDate)
{
    namespace S = CrvnBas::col::STATS;
    const std::vector<QVariantList> rows = db.ReadRows(QStringLiteral("SELECT * FROM STATS"));
    const QDate stamped = rows.empty() ? QDate() : rows.front().value(S::CustTabl).toDate();
    const QDate year = stamped.isValid() ? stamped : linkDate;
    if (!year.isValid())
        return 0;
    db.Execute(QStringLiteral("UPDATE STATS SET CurrYear = ?"), {year});
    return year.year();
}

// The posting year a write works in: the file's, or, for a stamped write in
// a file without one, the year its first stamp takes from `date`.
int PostingYearOf(dao::Database& db, int postYear, const QDate& stampDay, const QDate& date, WriteStage& stage)
{
    if (postYear != 0 || !stampDay.isValid())
        return postYear;
    const WriteStage before = stage;
    stage = WriteStage::Stats;
    postYear = TakePostingYear(db, date);
    stage = before;
    return postYear;
}

// Stamps `day` into the STATS `columns` of the tables a save wrote. A row
// that holds the day in each of them already is not written: a run stamps
// the same day for every account, and rewriting the row each time would cost
// as much as the account's own writes.
void StampColumns(dao::Database& db, const QDate& day, const QStringList& columns)
{
    QStringList set, differs;
    for (const QString& column : columns) {
        set << column + QStringLiteral(" = ?");
        differs << column + QStringLiteral(" IS NOT ?");
    }
    db.Execute(QStringLiteral("UPDATE STATS SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                   differs.join(QStringLiteral(" OR ")),
               QVariantList(2 * columns.size(), QVariant(day)));
}

// The stamps of the links' and accounts' tables (`links`), the bills' and
// the billing rows'.
void StampTables(dao::Database& db, const QDate& day, bool bills, bool billing, bool links = true)
{
    QStringList columns;
    if (links)
        columns << QStringLiteral("TranTabl") << QStringLiteral("CustTabl");
    if (bills)
        columns << QStringLiteral("BoutTabl");
    if (billing)
        columns << QStringLiteral("BillTabl");
    StampColumns(db, day, columns);
}

// Stamps `day` (when valid) into STATS BoutTabl (`bills`) and BillTabl
// (`billing`), as a bill's or billing row's write stamps them, then commits
// `tx`, `stage` following: a file without a posting year (`postYear` 0) takes
// one as every stamp gives it. The posting year after the stamps.
int StampBillingAndCommit(dao::Database& db, dao::Transaction& tx, WriteStage& stage, const QDate& day,
                          int postYear, bool bills, bool billing)
{
    stage = WriteStage::Stats;
    if (day.isValid() && (bills || billing)) {
        if (postYear == 0)
            postYear = TakePostingYear(db, QDate());
        StampTables(db, day, bills, billing, false);
    }
    stage = WriteStage::Commit;
    tx.Commit();
    return postYear;
}

} // namespace write

using namespace write;

NewLinkEffect ChainNewLink(const Account& account, Link link, int postYear, bool accrue)
{
    link.acctNum = account.acctNum;
    SetPredecessor(link, AccountState(account));
    if (accrue) {
        const Accrual accrual = AccrueLink(link, account.intBasis);
        if (accrual.error != 0)
            return {link, account, accrual.error};
        link.daysAccr = accrual.days;
        link.intAccr = Cents::Of(accrual.interest);
    } else {
        link.daysAccr = 0;
        link.intAccr = Cents();
    }
    return {link, AfterNewLink(account, link, postYear), 0};
}

// A link rewritten at its place in the chain: its predecessor state is the
// stored link's; its accrual is worked out again when its date, principal
// paid or rate changed, or when it became or ceased to be a rate from the
// day after (RateFromTheDayAfter), else kept as stored. Nothing is written.
struct EditedLink
{
    Link link;
    int accrualError = 0;
};
EditedLink ChainEditedLink(const Link& stored, Link link, int intBasis)
{
    link.id = stored.id;
    SetPredecessor(link, ChainOf(stored));
    if (link.tranDate == stored.tranDate && link.prinPymt == stored.prinPymt && link.tranRate == stored.tranRate &&
        RateFromTheDayAfter(link) == RateFromTheDayAfter(stored)) {
        link.daysAccr = stored.daysAccr;
        link.intAccr = stored.intAccr;
        return {link, 0};
    }
    const Accrual accrual = AccrueLink(link, intBasis);
    if (accrual.error != 0)
        return {link, accrual.error};
    link.daysAccr = accrual.days;
    link.intAccr = Cents::Of(accrual.interest);
    return {link, 0};
}

namespace {

// Adds `note` to the notes of account `acctNum` and sets the account's notes
// flag, together in a savepoint of the caller's transaction. A write the file
// refuses undoes both and is answered with its error; `account` then keeps
// its flag. A transaction the engine undid itself (a disk error) throws.
int AddAccountNote(dao::Database& db, const QString& acctNum, const AccountNote& note, Account& account)
{
    try {
        dao::Transaction both(db);
        db.Execute(QStringLiteral("INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES (?, ?, ?)"),
                   {CrvnBas::NormalAcctNum(acctNum), note.date, note.memo});
        if (!account.notes)
            db.Execute(QStringLiteral("UPDATE LNCUST SET Notes = 1 WHERE AcctNum = ?"), {acctNum});
        both.Commit();
        account.notes = true;
        return 0;
    } catch (const dao::Error& e) {
        if (db.TransactionUndone())
            throw;
        return int(e.Number());
    }
}

} // namespace

WriteOutcome PostLink(dao::Database& db, const LinkPosting& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        const bool readInTransaction = request.current && db.TransactionDepth() > 0;
        dao::Transaction tx(db);
        const Account stored = readInTransaction ? *request.current : ReadAccountOf(db, request.acctNum);
        // An account the file holds inactive (another program may have placed
        // it so since the caller read it) takes no link but its reinstatement.
        // A reinstatement of an account the file holds active is refused too.
        if (request.active == true ? stored.activeAC : !stored.activeAC)
            return ChangedSince(stored);
        const int postYear = PostingYearOf(db, request.postYear, request.stampDay, request.link.tranDate, stage);
        NewLinkEffect effect = ChainNewLink(stored, request.link, postYear, request.accrue);
        if (effect.accrualError != 0)
            return AccrualFailed(effect.accrualError, -1, effect.link.tranDate);
        Account& after = effect.account;
        if (request.floating)
            after.floating = *request.floating;
        if (request.active)
            after.activeAC = *request.active;
        // Stamped after every link the file holds, whatever the caller's
        // clock said (another program may have posted since it read).
        effect.link.postDate = PostedAfter(CrvnBas::tables::LatestPostDate(db, stored.acctNum), effect.link.postDate);
        stage = WriteStage::Link;
        effect.link.id = CrvnBas::tables::WriteLink(db, effect.link);
        stage = WriteStage::Account;
        CrvnBas::tables::WriteAccount(db, after, &stored);
        const int noteError = request.note ? AddAccountNote(db, stored.acctNum, *request.note, after) : 0;
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            StampTables(db, request.stampDay, false, false);
        }
        stage = WriteStage::Commit;
        tx.Commit();
        WriteOutcome out = Written(after, {effect.link});
        out.postYear = postYear;
        out.noteError = noteError;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e, -1, request.link.tranDate);
    }
}

WriteOutcome ChargeLateFee(dao::Database& db, const LateFeeCharge& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const bool asRead = request.read && db.DataVersion() == request.read->at;
        const Account account = asRead ? request.read->account : ReadAccountOf(db, request.acctNum);
        std::optional<BillingRow> billing =
            asRead ? std::optional(request.read->billing) : CrvnBas::tables::ReadBilling(db, request.acctNum);
        if (!billing)
            throw dao::Error::Of(dao::errNoCurrentRecord);
        // An inactive account takes no fee, whenever it became inactive.
        if (!account.activeAC)
            return LeftAlone();
        // The rule decides on the bill as it stands now, not as the pass read it.
        const std::optional<Bill> bill =
            ChargeableBill(db, request.acctNum, request.billId, request.rule.pastDueDays, request.today);
        if (!bill)
            return LeftAlone();
        const Cents fee = Cents::Of(
            LateFee(request.rule, bill->billInt.Value(), bill->billPrin.Value(), FeeRounding::Cents));
        if (fee <= Cents())
            return LeftAlone();
        const QDate feeDate = LateFeeDate(bill->billDate, request.rule.pastDueDays);
        // The fee's link runs at the account's rate and floating terms as
        // they stand, not as the pass read them.
        Link link = NewLink(account, feeDate, request.link.postDate);
        link.tranDescr = request.link.tranDescr;
        if (!link.floating)
            link.floatIndx = 0.0;
        link.ltFeePymt = Cents() - fee;
        const int postYear = PostingYearOf(db, request.postYear, request.stampDay, feeDate, stage);
        NewLinkEffect effect = ChainNewLink(account, link, postYear, true);
        if (effect.accrualError != 0)
            return AccrualFailed(effect.accrualError, -1, effect.link.tranDate);

        stage = WriteStage::Bill;
        Bill charged = *bill;
        charged.ltFeeDate = feeDate;
        charged.ltFeeAmt = fee;
        CrvnBas::tables::WriteBill(db, charged);
        if (request.keepHistory) {
            stage = WriteStage::History;
            CrvnBas::tables::WriteHistoryFee(db, charged, account.acctName, request.clearPrevFee);
        }
        stage = WriteStage::Link;
        effect.link.id = CrvnBas::tables::WriteLink(db, effect.link);
        stage = WriteStage::Account;
        CrvnBas::tables::WriteAccount(db, effect.account, &account);
        stage = WriteStage::Billing;
        const BillingRow storedBilling = *billing;
        billing->ltFeeDue = billing->ltFeeDue + fee;
        CrvnBas::tables::WriteBilling(db, *billing, &storedBilling);
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            StampTables(db, request.stampDay, true, true);
        }
        stage = WriteStage::Commit;
        tx.Commit();
        WriteOutcome out = Written(effect.account, {effect.link});
        out.billing = billing;
        out.bill = charged;
        out.postYear = postYear;
        return out;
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
        if (request.billingAsRead.isNew())
            throw dao::Error::Of(dao::errNoCurrentRecord);
        const std::optional<BillingRow> before = request.billingAsRead.optional();
        if (request.link) {
            // The caller's read while no other connection has written since.
            const Account stored = request.account && db.DataVersion() == request.readAt
                                       ? *request.account
                                       : ReadAccountOf(db, request.acctNum);
            Account account = AfterNewLink(stored, *request.link, 0);
            const QDate billed = request.link->tranDate;
            if (billed.isValid() && (!account.lastTranDt.isValid() || account.lastTranDt < billed))
                account.lastTranDt = billed;
            stage = WriteStage::Link;
            Link link = *request.link;
            link.id = CrvnBas::tables::WriteLink(db, link);
            stage = WriteStage::Account;
            CrvnBas::tables::WriteAccount(db, account, &stored);
            out.account = account;
            out.links = {link};
        }
        stage = WriteStage::Bill;
        Bill bill = request.bill;
        bill.id = CrvnBas::tables::WriteBill(db, bill);
        const QDate due = request.due.isValid() ? request.due : bill.billDate;
        const QString name = request.matured
                                 ? before->acctName.leftJustified(20, QLatin1Char(' '), true) + QStringLiteral(" [M]")
                                 : before->acctName;
        stage = WriteStage::Printed;
        CrvnBas::tables::AddBillRunRow(db, true, bill, due, name, *before);
        if (request.keepHistory) {
            stage = WriteStage::History;
            CrvnBas::tables::AddBillRunRow(db, false, bill, due, name, *before);
        }
        stage = WriteStage::Billing;
        CrvnBas::tables::WriteBilling(db, request.billing, &*before);
        int postYear = request.postYear;
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            StampTables(db, request.stampDay, true, true, request.link.has_value());
            if (postYear == 0)
                postYear = TakePostingYear(db, request.stampDay);
        }
        stage = WriteStage::Commit;
        tx.Commit();
        out.written = true;
        out.bill = bill;
        out.billing = request.billing;
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

WriteOutcome MoveNextDue(dao::Database& db, const NextDueStep& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        if (request.billingAsRead.isNew())
            throw dao::Error::Of(dao::errNoCurrentRecord);
        const BillingRow& before = request.billingAsRead.row();
        BillingRow billing = before;
        billing.nextDue = request.nextDue;
        stage = WriteStage::Billing;
        CrvnBas::tables::WriteBilling(db, billing, &before);
        const int postYear = StampBillingAndCommit(db, tx, stage, request.stampDay, request.postYear, false, true);
        WriteOutcome out;
        out.written = true;
        out.billing = billing;
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

WriteOutcome DateLateFee(dao::Database& db, const LateFeeDating& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const std::optional<Bill> bill =
            ChargeableBill(db, request.acctNum, request.billId, request.rule.pastDueDays, request.today);
        if (!bill || LateFee(request.rule, bill->billInt.Value(), bill->billPrin.Value(), FeeRounding::Cents) > 0)
            return LeftAlone();
        Bill dated = *bill;
        dated.ltFeeDate = LateFeeDate(bill->billDate, request.rule.pastDueDays);
        stage = WriteStage::Bill;
        CrvnBas::tables::WriteBill(db, dated);
        const int postYear = StampBillingAndCommit(db, tx, stage, request.stampDay, request.postYear, true, false);
        WriteOutcome out;
        out.written = true;
        out.bill = dated;
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

WriteOutcome OpenAccount(dao::Database& db, const Account& opening)
{
    return WriteMoney(db, opening.acctNum, [&](Account& account) {
        const QString name = account.acctName;
        account = opening;
        account.acctName = name;
        std::vector<int> all;
        for (int c = 0; c < CrvnBas::col::LNCUST::Count; ++c)
            if (CrvnBas::IsAccountMoneyColumn(c))
                all.push_back(c);
        return all;
    });
}

WriteOutcome CorrectAccount(dao::Database& db, const Account& shown, const Account& typed)
{
    bool changedSince = false;
    WriteOutcome out = WriteMoney(db, typed.acctNum, [&](Account& account) {
        QVariantList before(CrvnBas::col::LNCUST::Count), after(CrvnBas::col::LNCUST::Count),
            file(CrvnBas::col::LNCUST::Count);
        shown.IntoRow(before);
        typed.IntoRow(after);
        account.IntoRow(file);
        for (int c = 0; c < CrvnBas::col::LNCUST::Count; ++c) {
            // Another program changed a column the user changed, to another value: nothing is written.
            if (CrvnBas::IsAccountMoneyColumn(c) && ChangedByBoth(file[c], before[c], after[c])) {
                changedSince = true;
                return std::vector<int>{};
            }
        }
        std::vector<int> changed;
        account = CorrectedAccount(account, shown, typed, &changed);
        return changed;
    });
    return changedSince ? ChangedSince(out.account) : out;
}

Account CorrectedAccount(const Account& file, const Account& shown, const Account& typed, std::vector<int>* changed)
{
    QVariantList before(CrvnBas::col::LNCUST::Count), after(CrvnBas::col::LNCUST::Count),
        row(CrvnBas::col::LNCUST::Count);
    shown.IntoRow(before);
    typed.IntoRow(after);
    file.IntoRow(row);
    for (int c = 0; c < CrvnBas::col::LNCUST::Count; ++c) {
        if (CrvnBas::IsAccountMoneyColumn(c) && before[c] != after[c]) {
            row[c] = after[c];
            if (changed)
                changed->push_back(c);
        }
    }
    Account corrected = Account::FromRow(row);
    corrected.acctName = file.acctName;
    return corrected;
}

QDate RateLinkDate(const Account& file, const Account& shown, const Account& typed)
{
    return AccountState(CorrectedAccount(file, shown, typed)).lastUpdt;
}

WriteOutcome CorrectAccount(dao::Database& db, const AccountCorrection& request)
{
    if (request.shown.isNew())
        return Failed(WriteStage::Read, dao::Error::Of(dao::errNoCurrentRecord));
    const Account& shown = request.shown.row();
    const Account& typed = request.typed;
    try {
        dao::Transaction tx(db);
        // Every other value as typed; the rate and spread stay as the file
        // holds them until the rate's link sets them.
        Account others = typed;
        others.currRate = shown.currRate;
        if (typed.floating)
            others.rateIndx = shown.rateIndx;
        WriteOutcome out = CorrectAccount(db, shown, others);
        if (!out.written)
            return out;
        const Account& file = out.account;
        const double rate = typed.currRate != shown.currRate ? typed.currRate : file.currRate;
        const double spread = typed.rateIndx != shown.rateIndx ? typed.rateIndx : file.rateIndx;
        // A rate or spread the user changed that another program changed too.
        if (ChangedByBoth(file.currRate, shown.currRate, rate) ||
            (file.floating && ChangedByBoth(file.rateIndx, shown.rateIndx, spread)))
            return ChangedSince(file);
        if (rate != file.currRate || (file.floating && spread != file.rateIndx)) {
            LinkPosting posting;
            posting.acctNum = file.acctNum;
            posting.link = NewLink(file, AccountState(file).lastUpdt, request.postDate);
            posting.link.tranRate = rate;
            posting.link.tranDescr = request.rateDescr;
            posting.link.floatIndx = file.floating ? spread : 0.0;
            posting.postYear = request.postYear;
            posting.stampDay = request.stampDay;
            out = PostLink(db, posting);
            if (!out.written)
                return out;
        }
        tx.Commit();
        return out;
    } catch (const dao::Error& e) {
        return Failed(WriteStage::Commit, e);
    }
}

WriteOutcome ClearYearToDate(dao::Database& db, const QString& acctNum)
{
    return WriteMoney(db, acctNum, [](Account& account) {
        account.intPdYTD = Cents();
        account.lfPdYTD = Cents();
        return std::vector<int>{CrvnBas::col::LNCUST::IntPdYTD, CrvnBas::col::LNCUST::LFPdYTD};
    });
}


WriteOutcome FixRate(dao::Database& db, const RateFix& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const Account stored = ReadAccountOf(db, request.acctNum);
        Account account = stored;
        account.currRate = request.rate;
        account.rateIndx = 0;
        account.floating = false;
        stage = WriteStage::Account;
        CrvnBas::tables::WriteAccount(db, account, &stored);
        int postYear = request.postYear;
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            StampColumns(db, request.stampDay, {QStringLiteral("CustTabl")});
            if (postYear == 0)
                postYear = TakePostingYear(db, request.stampDay);
        }
        stage = WriteStage::Commit;
        tx.Commit();
        WriteOutcome out = Written(account);
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

WriteOutcome DeletePaidBills(dao::Database& db, const PaidBillsDeletion& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        std::vector<Bill> paid = CrvnBas::tables::ReadAllBills(db);
        std::erase_if(paid, [](const Bill& b) {
            return b.billInt != Cents() || b.billPrin != Cents() || b.billOther != Cents() || b.ltFeeAmt != Cents() ||
                   b.billEscr != Cents();
        });
        const int total = int(paid.size());
        stage = WriteStage::Delete;
        int deleted = 0;
        for (const Bill& bill : paid) {
            CrvnBas::tables::DeleteBill(db, bill.id);
            ++deleted;
            if (request.progress)
                request.progress(deleted, total);
        }
        const int postYear =
            StampBillingAndCommit(db, tx, stage, request.stampDay, request.postYear, deleted > 0, false);
        WriteOutcome out;
        out.written = true;
        out.deleted = deleted;
        out.postYear = postYear;
        return out;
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
        ExpectSameRow(request.asRead, request.id, request.acctNum);
        const std::optional<int> found_at = LinkIndexOf(links, request.id);
        if (!found_at)
            return GoneSince(*found, request.asRead.row().tranDate);
        const int index = *found_at;
        // The link the user confirmed, or nothing: its description too,
        // which a deletion would drop with it.
        const Link& stored = links[size_t(index)];
        if (!SameOwnColumns(stored, request.asRead.row()))
            return LinkChangedSince(*found, index, stored);
        if (stored.tranDescr != request.asRead.row().tranDescr)
            return LinkChangedSince(*found, index, stored, CrvnBas::col::LNTRAN::TranDescr);
        const int postYear = PostingYearOf(db, request.postYear, request.stampDay, request.stampDay, stage);
        AccountTerms terms = TermsOf(*found, postYear);
        terms.baseRate = request.baseRate;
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
            CrvnBas::tables::WriteLink(db, rewritten[k], &links[size_t(at)]);
        }
        stage = WriteStage::Account;
        at = -1;
        atDate = QDate();
        CrvnBas::tables::WriteAccount(db, account);
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            StampTables(db, request.stampDay, false, false);
        }
        stage = WriteStage::Commit;
        tx.Commit();

        links.erase(links.begin() + index);
        for (size_t k = 0; k < rewritten.size(); ++k)
            links[size_t(index) + k] = rewritten[k];
        const bool successor = index < int(links.size());
        WriteOutcome out = Written(account, std::move(links));
        out.postYear = postYear;
        out.saved = successor ? index : -1;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e, at, atDate);
    }
}

WriteOutcome SaveLink(dao::Database& db, const LinkSave& request)
{
    WriteStage stage = WriteStage::Read;
    int at = -1;
    try {
        dao::Transaction tx(db);
        ExpectSameRow(request.asRead, request.link.id, request.acctNum);
        const Account account = ReadAccountOf(db, request.acctNum);
        if (request.payBills && request.link.id == 0) {
            if (const std::optional<Bill> changed =
                    ChosenBillChanged(db, request.acctNum, request.payBills->chosen)) {
                WriteOutcome out = ChangedSince(account);
                out.bill = changed;
                return out;
            }
        }
        std::vector<Link> chain = CrvnBas::tables::ReadChain(db, request.acctNum);
        const int postYear = PostingYearOf(db, request.postYear, request.stampDay, request.link.tranDate, stage);
        Posting posting;
        posting.account = account;
        const bool rewrite = request.link.id != 0;
        if (rewrite) {
            const std::optional<int> found = LinkIndexOf(chain, request.link.id);
            if (!found)
                return GoneSince(account, request.asRead.row().tranDate);
            const int index = *found;
            at = index;
            posting.edit = true;
            posting.stored = chain[size_t(index)];
            posting.latest = index == int(chain.size()) - 1;
            int clash = -1;
            const std::optional<Link> merged =
                EditOverStored(posting.stored, request.asRead.row(), request.link, clash);
            if (!merged)
                return LinkChangedSince(account, index, posting.stored, clash);
            const EditedLink edited = ChainEditedLink(posting.stored, *merged, account.intBasis);
            if (edited.accrualError != 0)
                return AccrualFailed(edited.accrualError, index, edited.link.tranDate);
            // Saved alone, a link that is no longer the last would leave its
            // successors chained from what it was.
            if (request.asLatest && !posting.latest &&
                !SameState(StateAfter(edited.link), StateAfter(posting.stored)))
                return LinkChangedSince(account, index, posting.stored);
            posting.link = edited.link;
            posting.link.acctNum = account.acctNum;
        } else {
            // A new link starts from the account as read here, whatever its
            // predecessor columns and accrual said, and comes after every
            // link the file holds.
            Link link = request.link;
            link.postDate = PostedAfter(chain, link.postDate);
            const NewLinkEffect effect = ChainNewLink(account, link, postYear, true);
            if (effect.accrualError != 0)
                return AccrualFailed(effect.accrualError, -1, effect.link.tranDate);
            posting.link = effect.link;
            posting.link.id = 0;
        }
        const AccountTerms terms = TermsOf(account, postYear);
        posting.escrowAccount = terms.escrowAccount;
        posting.floatingAccount = terms.floatingAccount;
        posting.postYear = terms.postYear;
        const Account after = PostToAccount(posting);

        stage = WriteStage::Link;
        const long long id = CrvnBas::tables::WriteLink(db, posting.link);
        stage = WriteStage::Account;
        CrvnBas::tables::WriteAccount(db, after);
        std::optional<BillingRow> billing;
        bool billsPaid = false;
        if (request.payBills && !rewrite) {
            stage = WriteStage::Read;
            const std::vector<Bill> bills = CrvnBas::tables::ReadBills(db, request.acctNum);
            const std::optional<BillingRow> stored = CrvnBas::tables::ReadBilling(db, request.acctNum);
            const BillPaymentEffect paid = PayBills(posting.link, account, bills, stored, *request.payBills);
            stage = WriteStage::Bill;
            for (const Bill& bill : paid.paidDown)
                CrvnBas::tables::WriteBill(db, bill);
            for (long long billId : paid.paidOff)
                CrvnBas::tables::DeleteBill(db, billId);
            billsPaid = !paid.paidDown.empty() || !paid.paidOff.empty();
            billing = paid.billing;
            stage = WriteStage::Billing;
            if (billing)
                CrvnBas::tables::WriteBilling(db, *billing, &*stored);
        }
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            StampTables(db, request.stampDay, billsPaid,
                        billing.has_value());
        }
        stage = WriteStage::Read;
        chain = CrvnBas::tables::ReadChain(db, request.acctNum);
        stage = WriteStage::Commit;
        tx.Commit();
        WriteOutcome out = Written(after, std::move(chain));
        out.postYear = postYear;
        out.billing = billing;
        out.billsPaid = billsPaid;
        const auto it = std::find_if(out.links.begin(), out.links.end(), [id](const Link& t) { return t.id == id; });
        out.saved = it == out.links.end() ? -1 : int(it - out.links.begin());
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e, at, request.link.tranDate);
    }
}

namespace {

// The billing row as the tab's rules leave what was entered on it.
BillingRow DerivedBilling(BillingRow row, bool escrowAccount, bool lateFeesOn)
{
    if (!escrowAccount)
        row.insEscro = row.taxEscro = row.othEscro = Cents();
    row.totEscro = row.insEscro + row.taxEscro + row.othEscro;
    row.billAmt = row.perPymt + row.totEscro;
    if (row.intOnly)
        row.schdBal = Cents();
    if (!lateFeesOn)
        row.chgLtFees = false;
    return row;
}

} // namespace

WriteOutcome SaveBilling(dao::Database& db, const BillingSave& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const Account account = ReadAccountOf(db, request.row.acctNum);
        const std::optional<BillingRow> stored = CrvnBas::tables::ReadBilling(db, account.acctNum);
        const bool add = request.asRead.isNew();
        // A rewrite names the account's row it read: a row of none, or of
        // another account, is malformed.
        if (!add && request.asRead.row().acctNum.trimmed().compare(account.acctNum.trimmed(),
                                                                     Qt::CaseInsensitive) != 0)
            throw dao::Error::Of(dao::errNoCurrentRecord);
        if (!add && !stored)
            return GoneSince(account);
        // Another writer gave the account its billing row since the entry
        // began: the entry was made over none, so it is refused, not added twice.
        if (add && stored)
            return ChangedSince(account);
        BillingRow row = DerivedBilling(request.row, account.escrowAC, request.lateFeesOn);
        if (!add) {
            int clash = -1;
            const std::optional<BillingRow> merged =
                EnteredOver(*stored, request.asRead.row(), row, CrvnBas::col::BILLING::Count, clash);
            if (!merged) {
                // A total the rules derive clashes with the value it follows:
                // the refusal names a box the user typed in when one clashes.
                BillingRow typed = row;
                typed.billAmt = request.asRead.row().billAmt;
                typed.totEscro = request.asRead.row().totEscro;
                int typedClash = -1;
                if (!EnteredOver(*stored, request.asRead.row(), typed, CrvnBas::col::BILLING::Count, typedClash))
                    clash = typedClash;
                WriteOutcome out = ChangedSince(account);
                out.changedColumn = clash;
                return out;
            }
            row = DerivedBilling(*merged, account.escrowAC, request.lateFeesOn);
        }
        row.acctNum = account.acctNum;
        // A new row takes the account's name as the file holds it now.
        if (add)
            row.acctName = account.acctName;
        stage = WriteStage::Billing;
        CrvnBas::tables::WriteBillingRow(db, row, add);
        const int postYear = StampBillingAndCommit(db, tx, stage, request.stampDay, request.postYear, false, true);
        WriteOutcome out = Written(account);
        out.billing = row;
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

namespace {

// The bill a call names among the account's bills; none when it is none of
// them (another program deleted it since it was read).
std::optional<Bill> BillOfId(const std::vector<Bill>& bills, long long id)
{
    const auto it = std::find_if(bills.begin(), bills.end(), [id](const Bill& b) { return b.id == id; });
    if (id == 0 || it == bills.end())
        return std::nullopt;
    return *it;
}

// The billing row after the account's bills were changed by hand, written
// (only its changed columns) when the account has one.
std::optional<BillingRow> RederiveBilling(dao::Database& db, const QString& acctNum, bool sumEscrow)
{
    const std::optional<BillingRow> stored = CrvnBas::tables::ReadBilling(db, acctNum);
    if (!stored)
        return std::nullopt;
    const BillingRow derived = DuesAfterBillEdit(*stored, CrvnBas::tables::ReadBills(db, acctNum), sumEscrow);
    CrvnBas::tables::WriteBilling(db, derived, &*stored);
    return derived;
}

} // namespace

namespace {

// What a change of one of the account's bills did: the bill written or
// deleted, and whether (and how) the billing row takes its dues again;
// `changedSince`: nothing was written, the bill changed since it was read
// (in `column`, which the caller changed too; -1: otherwise), or is `gone`.
struct BillChange
{
    Bill bill;
    bool rederive = false;
    bool sumEscrow = false;
    bool changedSince = false;
    int column = -1;
    bool gone = false;
};

// One bill's change (`change` writes it, reading the account as read here
// and moving `stage` on), the billing row derived from the bills after it
// and the stamps, in one transaction.
WriteOutcome ChangeBill(dao::Database& db, const QString& acctNum, int postYear, const QDate& stampDay,
                        const std::function<BillChange(const Account&, WriteStage&)>& change)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const Account account = ReadAccountOf(db, acctNum);
        const BillChange done = change(account, stage);
        if (done.changedSince) {
            WriteOutcome out = ChangedSince(account);
            out.changedColumn = done.column;
            out.rowGone = done.gone;
            out.failedDate = done.bill.billDate;
            return out;
        }
        std::optional<BillingRow> derived;
        if (done.rederive) {
            stage = WriteStage::Billing;
            derived = RederiveBilling(db, account.acctNum, done.sumEscrow);
        }
        postYear = StampBillingAndCommit(db, tx, stage, stampDay, postYear, true, derived.has_value());
        WriteOutcome out = Written(account);
        out.bill = done.bill;
        out.billing = derived;
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

} // namespace

WriteOutcome SaveBill(dao::Database& db, const BillSave& request)
{
    return ChangeBill(db, request.bill.acctNum, request.postYear, request.stampDay,
                      [&](const Account& account, WriteStage& stage) {
                          const std::optional<BillingRow> billing =
                              CrvnBas::tables::ReadBilling(db, account.acctNum);
                          Bill bill = request.bill;
                          ExpectSameRow(request.asRead, bill.id, account.acctNum);
                          if (bill.id != 0) {
                              const std::optional<Bill> found =
                                  BillOfId(CrvnBas::tables::ReadBills(db, account.acctNum), bill.id);
                              if (!found)
                                  return BillChange{request.asRead.row(), false, false, true, -1, true};
                              const Bill& stored = *found;
                              int clash = -1;
                              const std::optional<Bill> merged = EnteredOver(
                                  stored, request.asRead.row(), bill, CrvnBas::col::BILLSOUT::Count, clash);
                              if (!merged)
                                  return BillChange{stored, false, false, true, clash};
                              bill = *merged;
                              bill.id = stored.id;
                          }
                          bill.acctNum = account.acctNum;
                          if (!billing || !billing->chgLtFees) {
                              bill.ltFeeDate = QDate();
                              bill.ltFeeAmt = Cents();
                          }
                          if (!account.escrowAC)
                              bill.billEscr = Cents();
                          stage = WriteStage::Bill;
                          bill.id = CrvnBas::tables::WriteBill(db, bill);
                          return BillChange{bill, request.rederive, account.escrowAC};
                      });
}

WriteOutcome DeleteBill(dao::Database& db, const BillDeletion& request)
{
    return ChangeBill(db, request.acctNum, request.postYear, request.stampDay,
                      [&](const Account& account, WriteStage& stage) {
                          if (request.asRead.isNew())
                              throw dao::Error::Of(dao::errNoCurrentRecord);
                          ExpectSameRow(request.asRead, request.asRead.row().id, account.acctNum);
                          const std::optional<Bill> found =
                              BillOfId(CrvnBas::tables::ReadBills(db, account.acctNum), request.asRead.row().id);
                          if (!found)
                              return BillChange{request.asRead.row(), false, false, true, -1, true};
                          const Bill& deleted = *found;
                          // The bill goes as the user confirmed it, or not at all.
                          if (deleted != request.asRead.row())
                              return BillChange{deleted, false, false, true};
                          stage = WriteStage::Delete;
                          CrvnBas::tables::DeleteBill(db, deleted.id);
                          // A deletion sums every bill's escrow, whatever the account's flag.
                          return BillChange{deleted, true, true};
                      });
}

namespace {

// The first difference between the bills as the deletion's question showed
// them and as the file holds them, matched by id: a bill added, changed or
// gone (its date in `date`).
BillingChangedSinceAsked BillsChanged(const std::vector<Bill>& file, const std::vector<Bill>& shown, QDate& date)
{
    for (const Bill& now : file) {
        const auto read =
            std::find_if(shown.begin(), shown.end(), [&](const Bill& b) { return b.id == now.id; });
        date = now.billDate;
        if (read == shown.end())
            return BillingChangedSinceAsked::NewBill;
        if (*read != now)
            return BillingChangedSinceAsked::EditedBill;
    }
    for (const Bill& read : shown)
        if (std::none_of(file.begin(), file.end(), [&](const Bill& b) { return b.id == read.id; })) {
            date = read.billDate;
            return BillingChangedSinceAsked::DeletedBill;
        }
    date = QDate();
    return BillingChangedSinceAsked::None;
}

} // namespace

BillingDeleted DeleteBilling(dao::Database& db, const BillingDeletion& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        const std::optional<BillingRow> billing = CrvnBas::tables::ReadBilling(db, request.acctNum);
        if (!billing && request.billing.isNew())
            throw dao::Error::Of(dao::errNoCurrentRecord);
        const std::vector<Bill> bills = CrvnBas::tables::ReadBills(db, request.acctNum);
        // The setup goes as the user confirmed it, or not at all. A bill's
        // change is named before the billing row's, whose dues follow it.
        BillingDeleted refused;
        refused.stage = WriteStage::Changed;
        refused.change = BillsChanged(bills, request.bills.isNew() ? std::vector<Bill>() : request.bills.row(),
                                      refused.failedDate);
        if (refused.change == BillingChangedSinceAsked::None && billing != request.billing.optional())
            refused.change = BillingChangedSinceAsked::Billing;
        if (refused.change != BillingChangedSinceAsked::None)
            return refused;
        const int total = int(bills.size()) + 1;
        int deleted = 0;
        const auto done = [&] {
            ++deleted;
            if (request.progress)
                request.progress(deleted, total);
        };
        stage = WriteStage::Delete;
        for (const Bill& bill : bills) {
            CrvnBas::tables::DeleteBill(db, bill.id);
            done();
        }
        stage = WriteStage::Billing;
        CrvnBas::tables::DeleteBilling(db, billing->acctNum);
        done();
        const int postYear =
            StampBillingAndCommit(db, tx, stage, request.stampDay, request.postYear, !bills.empty(), true);
        BillingDeleted out;
        out.written = true;
        out.postYear = postYear;
        out.deleted = deleted;
        return out;
    } catch (const dao::Error& e) {
        BillingDeleted out;
        static_cast<WriteOutcome&>(out) = Failed(stage, e);
        return out;
    }
}

WriteOutcome NameBilling(dao::Database& db, const BillingName& request)
{
    WriteStage stage = WriteStage::Read;
    try {
        dao::Transaction tx(db);
        std::optional<BillingRow> billing = CrvnBas::tables::ReadBilling(db, request.acctNum);
        int postYear = request.postYear;
        const bool renamed =
            billing && billing->acctName.trimmed().compare(request.name.trimmed(), Qt::CaseInsensitive) != 0;
        if (renamed) {
            billing->acctName = request.name;
            stage = WriteStage::Billing;
            CrvnBas::tables::WriteBillingName(db, billing->acctNum, request.name);
        }
        postYear = StampBillingAndCommit(db, tx, stage, request.stampDay, postYear, false, renamed);
        WriteOutcome out;
        out.written = true;
        if (renamed)
            out.billing = billing;
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e);
    }
}

WriteOutcome RecalcLinks(dao::Database& db, const LinksRecalc& request)
{
    WriteStage stage = WriteStage::Read;
    int at = -1;
    QDate atDate;
    try {
        dao::Transaction tx(db);
        const Account account = ReadAccountOf(db, request.acctNum);
        ChainRecalc in;
        in.links = CrvnBas::tables::ReadChain(db, request.acctNum);
        const std::vector<Link>& links = in.links;
        ExpectSameRow(request.asRead, request.first.id, request.acctNum);
        const std::optional<int> found = LinkIndexOf(links, request.first.id);
        if (!found)
            return GoneSince(account, request.asRead.row().tranDate);
        const int from = *found;
        const AccountTerms terms = TermsOf(account, request.postYear);
        in.from = from;
        // The edited link's own values; the state it starts from is the
        // stored link's, whatever the request's copy says.
        int clash = -1;
        const std::optional<Link> merged =
            EditOverStored(links[size_t(from)], request.asRead.row(), request.first, clash);
        if (!merged)
            return LinkChangedSince(account, from, links[size_t(from)], clash);
        in.first = *merged;
        SetPredecessor(in.first, ChainOf(links[size_t(from)]));
        in.first.acctNum = account.acctNum;
        if (!in.first.lastUpdt.isValid())
            in.first.lastUpdt = account.noteDate;
        in.account = account;
        in.newSpread = request.newSpread;
        in.escrowAccount = terms.escrowAccount;
        in.floatingAccount = terms.floatingAccount;
        in.postYear = terms.postYear;
        in.intBasis = account.intBasis;
        ChainRecalcResult r = Recalculate(in);
        if (r.error != 0)
            return AccrualFailed(r.error, r.failedLink, links[size_t(r.failedLink)].tranDate);

        stage = WriteStage::Link;
        const int total = int(r.links.size());
        for (int k = 0; k < total; ++k) {
            at = from + k;
            atDate = r.links[size_t(k)].tranDate;
            CrvnBas::tables::WriteLink(db, r.links[size_t(k)], &links[size_t(at)]);
            if (request.progress)
                request.progress(k + 1, total);
        }
        stage = WriteStage::Account;
        at = -1;
        atDate = QDate();
        CrvnBas::tables::WriteAccount(db, r.account);
        int postYear = request.postYear;
        if (request.stampDay.isValid()) {
            stage = WriteStage::Stats;
            if (postYear == 0)
                postYear = TakePostingYear(db, request.stampDay);
            StampTables(db, request.stampDay, false, false);
        }
        stage = WriteStage::Commit;
        tx.Commit();
        WriteOutcome out = Written(r.account, std::move(r.links));
        out.postYear = postYear;
        return out;
    } catch (const dao::Error& e) {
        return Failed(stage, e, at, atDate);
    }
}

} // namespace engine
