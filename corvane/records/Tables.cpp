#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QStringList>

#include <algorithm>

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
    std::vector<QVariantList> rows;
    dao::Recordset rs = db.OpenRecordset(sql, params);
    for (; !rs.EOF_(); rs.MoveNext()) {
        QVariantList row = dao::RowOf(rs, count);
        if (ids)
            ids->push_back(rs.Value(count).toLongLong());
        rows.push_back(std::move(row));
    }
    return rows;
}

QVariant DateOrNull(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

// Runs `sql` with `values` converted by the types of `table`'s columns named
// in `names` (as the record writers convert them); `extra` values follow as
// they are.
void Execute(dao::Database& db, const QString& sql, const QString& table, const QStringList& names,
             const QVariantList& values, const QVariantList& extra = {})
{
    const dao::FieldInfos fields = db.Fields(table);
    QVariantList params;
    params.reserve(values.size() + extra.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto f = std::find_if(fields.begin(), fields.end(), [&](const dao::FieldInfo& info) {
            return info.name.compare(names[i], Qt::CaseInsensitive) == 0;
        });
        params << (f == fields.end() ? values[i] : dao::ToStorage(*f, values[i]));
    }
    params << extra;
    db.Execute(sql, params);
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

// Adds a row (id 0; the new id is returned) or rewrites the row of `id`.
long long WriteRow(dao::Database& db, const QString& table, const QStringList& names, const QVariantList& values,
                   long long id)
{
    if (id == 0) {
        Execute(db, QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + Marks(names.size()) + QStringLiteral(")"),
                table, names, values);
        return db.LastInsertId();
    }
    Execute(db, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + Assignments(names) +
                    QStringLiteral(" WHERE rowid = ?"),
            table, names, values, {id});
    return id;
}

// The account's one row of a table that holds one row an account.
template <typename Record>
std::optional<Record> OneRow(dao::Database& db, const QString& table, const QString& acctNum, int count)
{
    const auto rows = Rows(db, QStringLiteral("SELECT *, rowid FROM ") + table + QStringLiteral(" WHERE AcctNum = ?"),
                           {acctNum.trimmed()}, count);
    if (rows.empty())
        return std::nullopt;
    return Record::FromRow(rows.front());
}

} // namespace

std::optional<Account> ReadAccount(dao::Database& db, const QString& acctNum)
{
    return OneRow<Account>(db, QStringLiteral("LNCUST"), acctNum, C::Count);
}

void WriteAccount(dao::Database& db, const Account& a)
{
    static const QStringList names{"CurrBal",   "CurrRate", "RateIndx", "Floating", "LastPayDt", "LastTranDt",
                                   "LastUpdt",  "UnpdInt",  "IntPdLf",  "IntPdYTD", "OtherDue",  "OtherPdLf",
                                   "LFDue",     "LFPdYTD",  "LFPdLf",   "EscroBal", "ActiveAC"};
    const QVariantList values{a.currBal.Value(),   a.currRate,          a.rateIndx,           a.floating,
                              DateOrNull(a.lastPayDt), DateOrNull(a.lastTranDt), DateOrNull(a.lastUpdt),
                              a.unpdInt.Value(),   a.intPdLf.Value(),   a.intPdYTD.Value(),   a.otherDue.Value(),
                              a.otherPdLf.Value(), a.lfDue.Value(),     a.lfPdYTD.Value(),    a.lfPdLf.Value(),
                              a.escroBal.Value(),  a.activeAC};
    Execute(db, QStringLiteral("UPDATE LNCUST SET ") + Assignments(names) + QStringLiteral(" WHERE AcctNum = ?"),
            QStringLiteral("LNCUST"), names, values, {a.acctNum});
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
    Execute(db, QStringLiteral("UPDATE LNCUST SET ") + Assignments(names) + QStringLiteral(" WHERE AcctNum = ?"),
            QStringLiteral("LNCUST"), names, values, {a.acctNum});
}

QString ChainOrder()
{
    return QStringLiteral("PostDate, rowid");
}

std::vector<Link> ReadChain(dao::Database& db, const QString& acctNum)
{
    std::vector<long long> ids;
    const auto rows = Rows(db, QStringLiteral("SELECT *, rowid FROM LNTRAN WHERE AcctNum = ? ORDER BY ") + ChainOrder(),
                           {acctNum.trimmed()}, T::Count, &ids);
    std::vector<Link> links;
    links.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        links.push_back(Link::FromRow(rows[i]));
        links.back().id = ids[i];
    }
    return links;
}

long long WriteLink(dao::Database& db, const Link& t)
{
    static const QStringList names{"TranDate", "IntPymt",  "PrinPymt", "LtFeePymt", "OtherPymt", "TranDescr", "TranRate",
                                   "DaysAccr", "IntAccr",  "AcctNum",  "LastUpdt",  "UnpdInt",   "OldRate",   "OldPrin",
                                   "PostDate", "Floating", "FloatIndx", "NoFloat",  "EscroPmt",  "OldEscro"};
    const QVariantList values{DateOrNull(t.tranDate), t.intPymt.Value(), t.prinPymt.Value(), t.ltFeePymt.Value(),
                              t.otherPymt.Value(), t.tranDescr, t.tranRate, t.daysAccr, t.intAccr.Value(),
                              NormalAcctNum(t.acctNum), DateOrNull(t.lastUpdt), t.unpdInt.Value(), t.oldRate,
                              t.oldPrin.Value(), t.postDate.isValid() ? QVariant(t.postDate) : QVariant(), t.floating,
                              t.floatIndx, t.noFloat, t.escroPmt.Value(), t.oldEscro.Value()};
    return WriteRow(db, QStringLiteral("LNTRAN"), names, values, t.id);
}

void DeleteLink(dao::Database& db, long long id)
{
    db.Execute(QStringLiteral("DELETE FROM LNTRAN WHERE rowid = ?"), {id});
}

std::optional<BillingRow> ReadBilling(dao::Database& db, const QString& acctNum)
{
    return OneRow<BillingRow>(db, QStringLiteral("BILLING"), acctNum, B::Count);
}

void WriteBilling(dao::Database& db, const BillingRow& b)
{
    static const QStringList names{"NextDue", "LastDue",  "SchdBal",  "IntDue",
                                   "PrinDue", "OtherDue", "LtFeeDue", "EscroDue"};
    const QVariantList values{DateOrNull(b.nextDue), DateOrNull(b.lastDue), b.schdBal.Value(),  b.intDue.Value(),
                              b.prinDue.Value(),     b.otherDue.Value(),    b.ltFeeDue.Value(), b.escroDue.Value()};
    Execute(db, QStringLiteral("UPDATE BILLING SET ") + Assignments(names) + QStringLiteral(" WHERE AcctNum = ?"),
            QStringLiteral("BILLING"), names, values, {b.acctNum});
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
    Execute(db, QStringLiteral("UPDATE BILLING SET ") + Assignments(names) + QStringLiteral(" WHERE AcctNum = ?"),
            QStringLiteral("BILLING"), names, values, {b.acctNum});
}

std::vector<Bill> ReadBills(dao::Database& db, const QString& acctNum)
{
    std::vector<long long> ids;
    const auto rows = Rows(db, QStringLiteral("SELECT *, rowid FROM BILLSOUT WHERE AcctNum = ? ORDER BY BillDate, rowid"),
                           {acctNum.trimmed()}, O::Count, &ids);
    std::vector<Bill> bills;
    for (size_t i = 0; i < rows.size(); ++i) {
        bills.push_back(Bill::FromRow(rows[i]));
        bills.back().id = ids[i];
    }
    return bills;
}

long long WriteBill(dao::Database& db, const Bill& b)
{
    static const QStringList names{"AcctNum",   "BillDate", "BillInt",  "BillPrin",
                                   "BillOther", "LtFeeDate", "LtFeeAmt", "BillEscr"};
    const QVariantList values{NormalAcctNum(b.acctNum), DateOrNull(b.billDate), b.billInt.Value(),
                              b.billPrin.Value(),       b.billOther.Value(),    DateOrNull(b.ltFeeDate),
                              b.ltFeeAmt.Value(),       b.billEscr.Value()};
    return WriteRow(db, QStringLiteral("BILLSOUT"), names, values, b.id);
}

void WriteHistoryFee(dao::Database& db, const Bill& b, const QString& acctName, bool clearPrevFee)
{
    // Found through the account's index: every bill of a run shares its date,
    // so the date's index would read the whole run's history for each fee
    // (the unary plus keeps the engine off it).
    std::vector<long long> ids;
    Rows(db, QStringLiteral("SELECT *, rowid FROM BILLHIST WHERE AcctNum = ? AND +BillDate = ?"),
         {NormalAcctNum(b.acctNum), b.billDate.toString(Qt::ISODate)}, H::Count, &ids);
    const QString table = QStringLiteral("BILLHIST");
    if (!ids.empty()) {
        QStringList names{"LtFeeDate", "LtFeeAmt"};
        QVariantList values{DateOrNull(b.ltFeeDate), b.ltFeeAmt.Value()};
        if (clearPrevFee) {
            names << QStringLiteral("PrevLtFee");
            values << 0.0;
        }
        WriteRow(db, table, names, values, ids.front());
        return;
    }
    static const QStringList names{"AcctNum",   "AcctName",  "BillDate", "BillInt",   "BillPrin",
                                   "BillOther", "PrevInt",   "PrevPrin", "PrevOther", "LtFeeDate",
                                   "LtFeeAmt",  "PrevLtFee", "BillEscr", "PrevEscr"};
    const QVariantList values{NormalAcctNum(b.acctNum), acctName,   DateOrNull(b.billDate), b.billInt.Value(),
                              b.billPrin.Value(),       b.billOther.Value(), 0.0,          0.0,
                              0.0,                      DateOrNull(b.ltFeeDate), b.ltFeeAmt.Value(), 0.0,
                              b.billEscr.Value(),       0.0};
    WriteRow(db, table, names, values, 0);
}

void DeleteBill(dao::Database& db, long long id)
{
    db.Execute(QStringLiteral("DELETE FROM BILLSOUT WHERE rowid = ?"), {id});
}

} // namespace CrvnBas::tables
