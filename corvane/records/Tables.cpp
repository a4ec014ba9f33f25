#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/dao/Field.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace CrvnBas::tables {

namespace {

namespace C = col::LNCUST;
namespace T = col::LNTRAN;
namespace B = col::BILLING;
namespace O = col::BILLSOUT;
namespace H = col::BILLHIST;

// The table's columns first, the row's id after them.
std::vector<QVariantList> Rows(dao::Database& db, const QString& sql, const QVariantList& params, int count,
                               std::vector<long long>* ids = nullptr)
{
    std::vector<QVariantList> rows = db.ReadRows(sql, params);
    for (QVariantList& row : rows) {
        if (ids)
            ids->push_back(row.value(count).toLongLong());
        row.resize(count);
    }
    return rows;
}

QVariant DateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

QString Assignments(const QStringList& names)
{
    return names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?");
}

QString Marks(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The columns one writer sets in a table, with its statements: a run writes
// the same columns for every row, so the texts are built once and the
// columns' types looked up once for each schema of the book.
class Columns
{
public:
    Columns(QString table, QStringList names)
        : table_(std::move(table)), names_(std::move(names)),
          insert_(QStringLiteral("INSERT INTO ") + table_ + QStringLiteral(" (") + names_.join(QStringLiteral(", ")) +
                  QStringLiteral(") VALUES (") + Marks(names_.size()) + QStringLiteral(")")),
          byId_(Update(QStringLiteral("rowid = ?"))), byAccount_(Update(QStringLiteral("AcctNum = ?")))
    {
    }

    const QString& Insert() const { return insert_; }
    // The updates of the row of one id, and of an account's row; the id or
    // the account number follows the columns' values.
    const QString& UpdateById() const { return byId_; }
    const QString& UpdateByAccount() const { return byAccount_; }

    // `values` converted by the types of the named columns (as the record
    // writers convert them), a column the table lacks taking its value as
    // it is; `extra` values follow as they are.
    QVariantList Params(dao::Database& db, const QVariantList& values, const QVariantList& extra = {}) const
    {
        const quint64 version = db.SchemaVersion();
        std::lock_guard lock(mutex_);
        const std::vector<std::optional<dao::FieldInfo>>& fields = FieldsFor(db, version);
        QVariantList params;
        params.reserve(values.size() + extra.size());
        for (qsizetype i = 0; i < values.size(); ++i) {
            const auto& f = fields[size_t(i)];
            params << (f ? dao::ToStorage(*f, values[i]) : values[i]);
        }
        params << extra;
        return params;
    }

private:
    QString Update(const QString& where) const
    {
        return QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + Assignments(names_) +
               QStringLiteral(" WHERE ") + where;
    }

    // The named columns for the book's schema `version`; with mutex_ held.
    const std::vector<std::optional<dao::FieldInfo>>& FieldsFor(dao::Database& db, quint64 version) const
    {
        if (version != version_) {
            const dao::FieldInfos all = db.Fields(table_);
            fields_.clear();
            for (const QString& name : names_) {
                const auto f = std::find_if(all.begin(), all.end(), [&](const dao::FieldInfo& info) {
                    return info.name.compare(name, Qt::CaseInsensitive) == 0;
                });
                fields_.push_back(f == all.end() ? std::nullopt : std::optional<dao::FieldInfo>(*f));
            }
            version_ = version;
        }
        return fields_;
    }

    const QString table_;
    const QStringList names_;
    const QString insert_;
    const QString byId_;
    const QString byAccount_;
    mutable std::mutex mutex_;
    mutable quint64 version_ = 0;
    mutable std::vector<std::optional<dao::FieldInfo>> fields_;
};

// Adds a row (id 0; the new id is returned) or rewrites the row of `id`.
long long WriteRow(dao::Database& db, const Columns& columns, const QVariantList& values, long long id)
{
    if (id == 0) {
        db.Execute(columns.Insert(), columns.Params(db, values));
        return db.LastInsertId();
    }
    db.Execute(columns.UpdateById(), columns.Params(db, values, {id}));
    return id;
}

// Rewrites the account's row of a table that holds one row an account.
void WriteByAccount(dao::Database& db, const Columns& columns, const QVariantList& values, const QString& acctNum)
{
    db.Execute(columns.UpdateByAccount(), columns.Params(db, values, {acctNum}));
}

// The account's one row of a table that holds one row an account. The
// query's text is built once: the data layer knows a text it met before by
// its address.
template <typename Record>
std::optional<Record> OneRow(dao::Database& db, const QString& query, const QString& acctNum, int count)
{
    const auto rows = Rows(db, query, {acctNum.trimmed()}, count);
    if (rows.empty())
        return std::nullopt;
    return Record::FromRow(rows.front());
}

} // namespace

std::optional<Account> ReadAccount(dao::Database& db, const QString& acctNum)
{
    return OneRow<Account>(db, QStringLiteral("SELECT *, rowid FROM LNCUST WHERE AcctNum = ?"), acctNum, C::Count);
}

namespace {

const QStringList& AccountNames()
{
    static const QStringList names{"CurrBal",   "CurrRate", "RateIndx", "Floating", "LastPayDt", "LastTranDt",
                                   "LastUpdt",  "UnpdInt",  "IntPdLf",  "IntPdYTD", "OtherDue",  "OtherPdLf",
                                   "LFDue",     "LFPdYTD",  "LFPdLf",   "EscroBal", "ActiveAC"};
    return names;
}

QVariantList AccountValues(const Account& a)
{
    return {a.currBal.Value(),   a.currRate,          a.rateIndx,           a.floating,
            DateOrNull(a.lastPayDt), DateOrNull(a.lastTranDt), DateOrNull(a.lastUpdt),
            a.unpdInt.Value(),   a.intPdLf.Value(),   a.intPdYTD.Value(),   a.otherDue.Value(),
            a.otherPdLf.Value(), a.lfDue.Value(),     a.lfPdYTD.Value(),    a.lfPdLf.Value(),
            a.escroBal.Value(),  a.activeAC};
}

// The writer of the columns of `names` whose bits are set in `mask` (bit i
// for names[i]); a run changes the same few columns on every row. `names` is
// a list that lives as long as the program; one table may have several.
const Columns& ChangedColumns(const QString& table, const QStringList& names, quint32 mask)
{
    static std::mutex mutex;
    static std::map<std::tuple<QString, const QStringList*, quint32>, std::unique_ptr<Columns>> writers;
    std::lock_guard lock(mutex);
    std::unique_ptr<Columns>& w = writers[{table, &names, mask}];
    if (!w) {
        QStringList chosen;
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (mask & (1u << i))
                chosen << names[i];
        }
        w = std::make_unique<Columns>(table, chosen);
    }
    return *w;
}

// The writer of the columns of `names` to write with `values`: all of them,
// or with `before` only those that differ from it (`values` then keeps only
// theirs); null when none differs. A column written with the value it holds
// still rewrites its index entries, for every row of a run.
const Columns* ChangedOf(const QString& table, const QStringList& names, QVariantList& values,
                         const QVariantList* before)
{
    quint32 mask = (1u << values.size()) - 1;
    if (before) {
        QVariantList changed;
        mask = 0;
        for (qsizetype i = 0; i < values.size(); ++i) {
            if (values[i] != (*before)[i]) {
                mask |= 1u << i;
                changed << values[i];
            }
        }
        if (mask == 0)
            return nullptr;
        values = std::move(changed);
    }
    return &ChangedColumns(table, names, mask);
}

// Rewrites the account's row of a table that holds one row an account, as
// ChangedOf chooses its columns.
void WriteChangedByAccount(dao::Database& db, const QString& table, const QStringList& names, QVariantList values,
                           const QVariantList* before, const QString& acctNum)
{
    if (const Columns* columns = ChangedOf(table, names, values, before))
        WriteByAccount(db, *columns, values, acctNum);
}

} // namespace

void WriteAccount(dao::Database& db, const Account& a, const Account* stored)
{
    const QVariantList before = stored ? AccountValues(*stored) : QVariantList();
    WriteChangedByAccount(db, QStringLiteral("LNCUST"), AccountNames(), AccountValues(a), stored ? &before : nullptr,
                          a.acctNum);
}

void WriteAccountMoney(dao::Database& db, const Account& a, const std::vector<int>& columns)
{
    QVariantList row(C::Count);
    a.IntoRow(row);
    const dao::FieldInfos fields = db.Fields(QStringLiteral("LNCUST"));
    QStringList names;
    QVariantList values;
    for (int c : columns) {
        if (!IsAccountMoneyColumn(c) || c >= int(fields.size()))
            throw dao::Error::Of(dao::errNoSuchField);
        names << fields[size_t(c)].name;
        values << row[c];
    }
    if (names.isEmpty())
        return;
    WriteByAccount(db, Columns(QStringLiteral("LNCUST"), names), values, a.acctNum);
}

namespace {

// The names of `table`'s columns at `columns` (positions in the book's schema).
QStringList NamesAt(dao::Database& db, const QString& table, const std::vector<int>& columns)
{
    const dao::FieldInfos fields = db.Fields(table);
    QStringList names;
    for (int c : columns) {
        if (c < 0 || c >= int(fields.size()))
            throw dao::Error::Of(dao::errNoSuchField);
        names << fields[size_t(c)].name;
    }
    return names;
}

std::vector<int> AllColumns(int count)
{
    std::vector<int> all(size_t(count), 0);
    for (int c = 0; c < count; ++c)
        all[size_t(c)] = c;
    return all;
}

std::optional<QVariantList> WholeRow(dao::Database& db, const QString& table, int count, const QString& acctNum)
{
    const auto rows =
        Rows(db, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE AcctNum = ?"), {acctNum.trimmed()},
             count);
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

void AddWholeRow(dao::Database& db, const QString& table, int count, const QVariantList& row)
{
    const Columns columns(table, NamesAt(db, table, AllColumns(count)));
    db.Execute(columns.Insert(), columns.Params(db, row.mid(0, count)));
}

void WriteColumnsOf(dao::Database& db, const QString& table, const QString& acctNum, const std::vector<int>& at,
                    const QVariantList& row)
{
    if (at.empty())
        return;
    QVariantList values;
    for (int c : at) {
        if (c == 0) // the account's number names the row: it is never rewritten
            throw dao::Error::Of(dao::errNoSuchField);
        values << row.value(c);
    }
    const Columns columns(table, NamesAt(db, table, at));
    WriteByAccount(db, columns, values, acctNum.trimmed());
}

} // namespace

std::optional<QVariantList> ReadAccountRow(dao::Database& db, const QString& acctNum)
{
    return WholeRow(db, QStringLiteral("LNCUST"), C::Count, acctNum);
}

void AddAccountRow(dao::Database& db, const QVariantList& row)
{
    AddWholeRow(db, QStringLiteral("LNCUST"), C::Count, row);
}

void WriteAccountColumns(dao::Database& db, const QString& acctNum, const std::vector<int>& columns,
                         const QVariantList& row)
{
    WriteColumnsOf(db, QStringLiteral("LNCUST"), acctNum, columns, row);
}

std::optional<QVariantList> ReadContactRow(dao::Database& db, const QString& acctNum)
{
    return WholeRow(db, QStringLiteral("CONTACT"), col::CONTACT::Count, acctNum);
}

void AddContactRow(dao::Database& db, const QVariantList& row)
{
    AddWholeRow(db, QStringLiteral("CONTACT"), col::CONTACT::Count, row);
}

void WriteContactColumns(dao::Database& db, const QString& acctNum, const std::vector<int>& columns,
                         const QVariantList& row)
{
    WriteColumnsOf(db, QStringLiteral("CONTACT"), acctNum, columns, row);
}

QString ChainOrder()
{
    return QStringLiteral("PostDate, rowid");
}

namespace {

const QStringList& LinkNames()
{
    static const QStringList names{"TranDate", "IntPymt",  "PrinPymt", "LtFeePymt", "OtherPymt", "TranDescr", "TranRate",
                                   "DaysAccr", "IntAccr",  "AcctNum",  "LastUpdt",  "UnpdInt",   "OldRate",   "OldPrin",
                                   "PostDate", "Floating", "FloatIndx", "NoFloat",  "EscroPmt",  "OldEscro"};
    return names;
}

QVariantList LinkValues(const Link& t)
{
    return {DateOrNull(t.tranDate), t.intPymt.Value(), t.prinPymt.Value(), t.ltFeePymt.Value(),
            t.otherPymt.Value(), t.tranDescr, t.tranRate, t.daysAccr, t.intAccr.Value(),
            NormalAcctNum(t.acctNum), DateOrNull(t.lastUpdt), t.unpdInt.Value(), t.oldRate,
            t.oldPrin.Value(), t.postDate.isValid() ? QVariant(t.postDate) : QVariant(), t.floating,
            t.floatIndx, t.noFloat, t.escroPmt.Value(), t.oldEscro.Value()};
}

} // namespace

std::vector<Link> ReadChain(dao::Database& db, const QString& acctNum)
{
    // The posting moment is read as stored (the unary plus keeps the column's
    // type off it): the data layer would make a local date and time of every
    // one, which asks the C library for the time zone each time. Its other
    // forms are converted as the column converts them.
    static const QString query = QStringLiteral("SELECT ") + LinkNames().join(QStringLiteral(", ")).replace(
                                     QStringLiteral("PostDate"), QStringLiteral("+PostDate")) +
                                 QStringLiteral(", rowid FROM LNTRAN WHERE AcctNum = ? ORDER BY ") + ChainOrder();
    static const dao::FieldInfo moment = dao::ParseDeclaredType(QStringLiteral("PostDate"), QStringLiteral("DATETIME"));
    std::vector<long long> ids;
    std::vector<QVariantList> rows = Rows(db, query, {acctNum.trimmed()}, T::Count, &ids);
    std::vector<Link> links;
    links.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        QVariant& posted = rows[i][T::PostDate];
        if (posted.typeId() != QMetaType::QString)
            posted = dao::FromStorage(moment, posted);
        links.push_back(Link::FromRow(rows[i]));
        links.back().id = ids[i];
    }
    return links;
}

QDateTime LatestPostDate(dao::Database& db, const QString& acctNum)
{
    // Moments are ISO text, which sorts as it reads, and the account's index
    // is ordered by them: its last and first entries answer in one step
    // each. Another program may have stored a moment as a number (a serial
    // day), which sorts before every text: when the first entry is one (or
    // the last is no moment), the account's moments are read and compared
    // one by one, as ReadChain reads them. A book made before the index held the moment reads the same
    // rows by account and stays right, only slower.
    static const QString ends = QStringLiteral("SELECT (SELECT max(PostDate) FROM LNTRAN WHERE AcctNum = ?), "
                                               "(SELECT min(PostDate) FROM LNTRAN WHERE AcctNum = ?)");
    const QString acct = acctNum.trimmed();
    const std::vector<QVariantList> found = db.ReadRows(ends, {acct, acct});
    if (found.empty())
        return {};
    const QVariant& last = found.front().value(0);
    const QVariant& first = found.front().value(1);
    if (first.isNull())
        return {};
    if (last.typeId() == QMetaType::QString && first.typeId() == QMetaType::QString) {
        // A text that is no moment sorts anywhere: then the rows decide.
        const QDateTime at = PostingMoment(last);
        if (at.isValid())
            return at;
    }

    static const QString query = QStringLiteral("SELECT +PostDate FROM LNTRAN WHERE AcctNum = ?");
    static const dao::FieldInfo moment = dao::ParseDeclaredType(QStringLiteral("PostDate"), QStringLiteral("DATETIME"));
    QDateTime latest;
    for (const QVariantList& row : db.ReadRows(query, {acct})) {
        QVariant posted = row.value(0);
        if (posted.typeId() != QMetaType::QString)
            posted = dao::FromStorage(moment, posted);
        const QDateTime at = PostingMoment(posted);
        if (at.isValid() && (!latest.isValid() || at > latest))
            latest = at;
    }
    return latest;
}

long CountLinks(dao::Database& db, const QString& acctNum)
{
    const auto rows = db.ReadRows(QStringLiteral("SELECT count(*) FROM LNTRAN WHERE AcctNum = ?"), {acctNum.trimmed()});
    return rows.empty() ? 0 : long(rows.front().value(0).toLongLong());
}

long CountLinksAfter(dao::Database& db, const QString& acctNum, long long id)
{
    const auto rows = db.ReadRows(QStringLiteral("SELECT rowid FROM LNTRAN WHERE AcctNum = ? ORDER BY ") + ChainOrder(),
                                  {acctNum.trimmed()});
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].value(0).toLongLong() == id)
            return long(rows.size() - i - 1);
    return -1;
}

long long WriteLink(dao::Database& db, const Link& t, const Link* stored)
{
    static const Columns columns(QStringLiteral("LNTRAN"), LinkNames());
    if (t.id == 0 || !stored)
        return WriteRow(db, columns, LinkValues(t), t.id);
    QVariantList values = LinkValues(t);
    const QVariantList before = LinkValues(*stored);
    if (const Columns* changed = ChangedOf(QStringLiteral("LNTRAN"), LinkNames(), values, &before))
        WriteRow(db, *changed, values, t.id);
    return t.id;
}

void DeleteLink(dao::Database& db, long long id)
{
    db.Execute(QStringLiteral("DELETE FROM LNTRAN WHERE rowid = ?"), {id});
}

std::optional<BillingRow> ReadBilling(dao::Database& db, const QString& acctNum)
{
    return OneRow<BillingRow>(db, QStringLiteral("SELECT *, rowid FROM BILLING WHERE AcctNum = ?"), acctNum, B::Count);
}

namespace {

const QStringList& BillingNames()
{
    static const QStringList names{"NextDue", "LastDue",  "SchdBal",  "IntDue",
                                   "PrinDue", "OtherDue", "LtFeeDue", "EscroDue"};
    return names;
}

QVariantList BillingValues(const BillingRow& b)
{
    return {DateOrNull(b.nextDue), DateOrNull(b.lastDue), b.schdBal.Value(),  b.intDue.Value(),
            b.prinDue.Value(),     b.otherDue.Value(),    b.ltFeeDue.Value(), b.escroDue.Value()};
}

} // namespace

void WriteBilling(dao::Database& db, const BillingRow& b, const BillingRow* stored)
{
    const QVariantList before = stored ? BillingValues(*stored) : QVariantList();
    WriteChangedByAccount(db, QStringLiteral("BILLING"), BillingNames(), BillingValues(b), stored ? &before : nullptr,
                          b.acctNum);
}

void WriteBillingTerms(dao::Database& db, const BillingRow& b)
{
    static const QStringList names{"MatyDate", "IntOnly",  "BillAmt",  "InclInt",  "NextDue",  "LastDue",
                                   "SchdBal",  "IntDue",   "PrinDue",  "OtherDue", "LtFeeDue", "ChgLtFees",
                                   "PerPymt",  "InsEscro", "TaxEscro", "OthEscro", "TotEscro", "EscroDue"};
    const QVariantList values{DateOrNull(b.matyDate), b.intOnly,           b.billAmt.Value(),  b.inclInt,
                              DateOrNull(b.nextDue),  DateOrNull(b.lastDue), b.schdBal.Value(), b.intDue.Value(),
                              b.prinDue.Value(),      b.otherDue.Value(),  b.ltFeeDue.Value(), b.chgLtFees,
                              b.perPymt.Value(),      b.insEscro.Value(),  b.taxEscro.Value(), b.othEscro.Value(),
                              b.totEscro.Value(),     b.escroDue.Value()};
    static const Columns columns(QStringLiteral("BILLING"), names);
    WriteByAccount(db, columns, values, b.acctNum);
}

namespace {

// Every BILLING column, in the row's order.
const QStringList& AllBillingNames()
{
    static const QStringList names{
        "AcctNum",  "AcctName", "BillName", "Addr1",    "Addr2",   "CityStZip", "BillFreq", "DueDate",  "MatyDate",
        "IntOnly",  "BillAmt",  "InclInt",  "NextDue",  "LastDue", "SchdBal",   "IntDue",   "PrinDue",  "OtherDue",
        "LtFeeDue", "ChgLtFees", "PerPymt", "InsEscro", "TaxEscro", "OthEscro", "TotEscro", "EscroDue"};
    return names;
}

} // namespace

void WriteBillingColumns(dao::Database& db, const BillingRow& b, const BillingRow& stored)
{
    QVariantList values(B::Count), before(B::Count);
    b.IntoRow(values);
    stored.IntoRow(before);
    WriteChangedByAccount(db, QStringLiteral("BILLING"), AllBillingNames(), values, &before, b.acctNum);
}

void WriteBillingRow(dao::Database& db, const BillingRow& b, bool add)
{
    static const Columns columns(QStringLiteral("BILLING"), AllBillingNames());
    QVariantList values(B::Count);
    b.IntoRow(values);
    if (add)
        db.Execute(columns.Insert(), columns.Params(db, values));
    else
        WriteByAccount(db, columns, values, b.acctNum);
}

void WriteBillingName(dao::Database& db, const QString& acctNum, const QString& name)
{
    static const Columns columns(QStringLiteral("BILLING"), {"AcctName"});
    WriteByAccount(db, columns, {name}, acctNum);
}

void DeleteBilling(dao::Database& db, const QString& acctNum)
{
    db.Execute(QStringLiteral("DELETE FROM BILLING WHERE AcctNum = ?"), {acctNum});
}

namespace {

// The bills a query of BILLSOUT ("SELECT *, rowid ...") reads, each with its id.
std::vector<Bill> BillsOf(dao::Database& db, const QString& sql, const QVariantList& params)
{
    std::vector<long long> ids;
    const auto rows = Rows(db, sql, params, O::Count, &ids);
    std::vector<Bill> bills;
    bills.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        bills.push_back(Bill::FromRow(rows[i]));
        bills.back().id = ids[i];
    }
    return bills;
}

} // namespace

std::vector<Bill> ReadBills(dao::Database& db, const QString& acctNum)
{
    return BillsOf(db, QStringLiteral("SELECT *, rowid FROM BILLSOUT WHERE AcctNum = ? ORDER BY BillDate, rowid"),
                   {acctNum.trimmed()});
}

std::vector<Bill> ReadAllBills(dao::Database& db)
{
    return BillsOf(db, QStringLiteral("SELECT *, rowid FROM BILLSOUT ORDER BY AcctNum, BillDate, rowid"), {});
}

long long WriteBill(dao::Database& db, const Bill& b)
{
    static const QStringList names{"BillDate", "BillInt",   "BillPrin", "BillOther",
                                   "LtFeeDate", "LtFeeAmt", "BillEscr", "AcctNum"};
    QVariantList values{DateOrNull(b.billDate),  b.billInt.Value(),  b.billPrin.Value(), b.billOther.Value(),
                        DateOrNull(b.ltFeeDate), b.ltFeeAmt.Value(), b.billEscr.Value()};
    // A bill stays with its account as the row holds its number: an older
    // row padded with blanks keeps them. A new bill takes the number as
    // numbers are written.
    static const Columns changed(QStringLiteral("BILLSOUT"), names.mid(0, names.size() - 1));
    if (b.id != 0)
        return WriteRow(db, changed, values, b.id);
    static const Columns added(QStringLiteral("BILLSOUT"), names);
    values << NormalAcctNum(b.acctNum);
    return WriteRow(db, added, values, 0);
}

namespace {

// The columns of a bill's row in BILLHIST and BILLPRTD, in order.
const QStringList& BillRowNames()
{
    static const QStringList names{"AcctNum",   "AcctName", "BillDate", "BillInt",   "BillPrin",
                                   "BillOther", "PrevInt",  "PrevPrin", "PrevOther", "LtFeeDate",
                                   "LtFeeAmt",  "PrevLtFee", "BillEscr", "PrevEscr"};
    return names;
}

} // namespace

void WriteHistoryFee(dao::Database& db, const Bill& b, const QString& acctName, bool clearPrevFee)
{
    // Found through the account's index: every bill of a run shares its date,
    // so the date's index would read the whole run's history for each fee
    // (the unary plus keeps the engine off it).
    std::vector<long long> ids;
    for (const QVariantList& row : db.ReadRows(QStringLiteral("SELECT rowid FROM BILLHIST WHERE AcctNum = ? AND +BillDate = ?"),
                                               {NormalAcctNum(b.acctNum), b.billDate.toString(Qt::ISODate)}))
        ids.push_back(row.value(0).toLongLong());
    const QString table = QStringLiteral("BILLHIST");
    if (!ids.empty()) {
        static const Columns fee(table, {"LtFeeDate", "LtFeeAmt"});
        static const Columns feeCleared(table, {"LtFeeDate", "LtFeeAmt", "PrevLtFee"});
        QVariantList values{DateOrNull(b.ltFeeDate), b.ltFeeAmt.Value()};
        if (clearPrevFee)
            values << 0.0;
        WriteRow(db, clearPrevFee ? feeCleared : fee, values, ids.front());
        return;
    }
    static const Columns columns(table, BillRowNames());
    const QVariantList values{NormalAcctNum(b.acctNum), acctName,   DateOrNull(b.billDate), b.billInt.Value(),
                              b.billPrin.Value(),       b.billOther.Value(), 0.0,          0.0,
                              0.0,                      DateOrNull(b.ltFeeDate), b.ltFeeAmt.Value(), 0.0,
                              b.billEscr.Value(),       0.0};
    WriteRow(db, columns, values, 0);
}

void AddBillRunRow(dao::Database& db, bool lastRun, const Bill& b, const QDate& due, const QString& acctName,
                   const BillingRow& before)
{
    static const Columns printed(QStringLiteral("BILLPRTD"), BillRowNames());
    static const Columns history(QStringLiteral("BILLHIST"), BillRowNames());
    const QVariantList values{NormalAcctNum(b.acctNum), acctName,          DateOrNull(due),
                              b.billInt.Value(),        b.billPrin.Value(), b.billOther.Value(),
                              before.intDue.Value(),    before.prinDue.Value(), before.otherDue.Value(),
                              QVariant(),               0.0,               before.ltFeeDue.Value(),
                              b.billEscr.Value(),       before.escroDue.Value()};
    WriteRow(db, lastRun ? printed : history, values, 0);
}

long DeleteRowsOf(dao::Database& db, const QString& table, const QString& acctNum)
{
    return db.Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE AcctNum = ?"),
                      {acctNum.trimmed()});
}

void DeleteBill(dao::Database& db, long long id)
{
    db.Execute(QStringLiteral("DELETE FROM BILLSOUT WHERE rowid = ?"), {id});
}

} // namespace CrvnBas::tables
