/*
 * Reads the printed and the outstanding bills from the data file into plain lists, and sums them
 * up in short queries. The producers call the Summarize functions first, to learn whether there is
 * anything to report and whether the escrow column can go; the composers then call the Read
 * functions for the rows. Each function opens its own recordset and keeps nothing between calls,
 * and errors of the data file pass through to the caller.
 */
#include "corvane/reports/BillsReports.h"

#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/Chain.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"

#include <QHash>

namespace reports {

using namespace Qt::StringLiterals;
using engine::AmountValue;
using rt::DateValue;

namespace {

// The outstanding bills' query and its bound values.
dao::Recordset OpenBillsOut(dao::Database& db, bool allAccounts, const QString& acctNum)
{
    // The rowid settles ties, so several bills of one account with the same date come out in the
    // same order on each run.
    if (allAccounts)
        return db.OpenRecordset(u"Select * FROM BILLSOUT ORDER BY AcctNum, BillDate, rowid;"_s);
    // Both sides are trimmed, so blanks around the stored or the given number do not matter; the
    // number is bound, never made part of the SQL text.
    return db.OpenRecordset(u"Select * FROM BILLSOUT WHERE trim(AcctNum) = ? ORDER BY BillDate, rowid;"_s,
                            {acctNum.trimmed()});
}

} // namespace

double PrintedBill::Total() const
{
    // Includes what was still owed before this bill: 100 interest, 50 principal, 25 previous
    // interest and a previous late fee of 5 make 180.
    Cents sum;
    for (double v : {billInt, billPrin, billOther, prevInt, prevPrin, prevOther, prevLtFee, billEscr, prevEscr})
        sum.Add(v);
    return sum.Value();
}

double OutstandingBill::Total() const
{
    // An outstanding bill has no previous amounts, so its five own amounts are the whole total.
    Cents sum;
    for (double v : {billInt, billPrin, billOther, billEscr, ltFeeAmt})
        sum.Add(v);
    return sum.Value();
}

QString NoBillsOutText(const QString& acctNum)
{
    return u"There are no Outstanding Bills in file for account no. "_s + acctNum.trimmed() + u'.';
}

QList<PrintedBill> ReadBillsPrinted(dao::Database& db)
{
    QList<PrintedBill> bills;
    dao::Recordset rs = db.OpenRecordset(u"Select * FROM BILLPRTD ORDER BY rowid;"_s);
    // Positions are looked up by name once, before the loop, because `Select *` promises no column
    // order.
    const int num = rs.FieldIndex(u"AcctNum"_s), name = rs.FieldIndex(u"AcctName"_s),
              date = rs.FieldIndex(u"BillDate"_s), bInt = rs.FieldIndex(u"BillInt"_s),
              bPrin = rs.FieldIndex(u"BillPrin"_s), bOther = rs.FieldIndex(u"BillOther"_s),
              bEscr = rs.FieldIndex(u"BillEscr"_s), pInt = rs.FieldIndex(u"PrevInt"_s),
              pPrin = rs.FieldIndex(u"PrevPrin"_s), pOther = rs.FieldIndex(u"PrevOther"_s),
              pEscr = rs.FieldIndex(u"PrevEscr"_s), pFee = rs.FieldIndex(u"PrevLtFee"_s);
    for (; !rs.EOF_(); rs.MoveNext()) {
        PrintedBill b;
        b.acctNum = rs.Value(num).toString().trimmed();
        b.acctName = rs.Value(name).toString().trimmed();
        // The composers test this date with isValid and print an empty cell when it is not valid.
        b.billDate = rt::DateValue(rs.Value(date));
        b.billInt = engine::BillAmount(rs.Value(bInt));
        b.billPrin = engine::BillAmount(rs.Value(bPrin));
        b.billOther = engine::BillAmount(rs.Value(bOther));
        b.billEscr = engine::BillAmount(rs.Value(bEscr));
        b.prevInt = engine::BillAmount(rs.Value(pInt));
        b.prevPrin = engine::BillAmount(rs.Value(pPrin));
        b.prevOther = engine::BillAmount(rs.Value(pOther));
        b.prevEscr = engine::BillAmount(rs.Value(pEscr));
        b.prevLtFee = engine::BillAmount(rs.Value(pFee));
        bills << b;
    }
    return bills;
}

QList<OutstandingBill> ReadBillsOut(dao::Database& db, bool allAccounts, const QString& acctNum)
{
    // The accounts' names and states, for the all-accounts list.
    struct Account
    {
        QString name;
        bool active = true;
    };
    // Stays empty for a single account, where the names are not needed.
    QHash<QString, Account> accounts;
    if (allAccounts) {
        // The values are read by position below, so the order of these three columns must stay as
        // it is.
        dao::Recordset rs = db.OpenRecordset(u"Select AcctNum, AcctName, ActiveAC FROM LNCUST;"_s);
        // Keys are trimmed and upper-cased: " ab12 " is stored as "AB12". Should two records give
        // the same key, the later one replaces the earlier.
        for (; !rs.EOF_(); rs.MoveNext())
            accounts.insert(rs.Value(0).toString().trimmed().toUpper(),
                            {rs.Value(1).toString().trimmed(), rs.Value(2).toBool()});
    }
    QList<OutstandingBill> bills;
    dao::Recordset rs = OpenBillsOut(db, allAccounts, acctNum);
    const int num = rs.FieldIndex(u"AcctNum"_s), date = rs.FieldIndex(u"BillDate"_s),
              bInt = rs.FieldIndex(u"BillInt"_s), bPrin = rs.FieldIndex(u"BillPrin"_s),
              bOther = rs.FieldIndex(u"BillOther"_s), bEscr = rs.FieldIndex(u"BillEscr"_s),
              fee = rs.FieldIndex(u"LtFeeAmt"_s);
    for (; !rs.EOF_(); rs.MoveNext()) {
        OutstandingBill b;
        b.acctNum = rs.Value(num).toString().trimmed();
        if (allAccounts) {
            // Folded the same way as the keys above; changing one without the other would make
            // bills lose their accounts.
            const auto it = accounts.constFind(b.acctNum.toUpper());
            // A bill without an account record is still returned, with this flag off, and
            // ComposeBillsOut decides to report and skip it.
            b.found = it != accounts.cend();
            if (b.found) {
                b.acctName = it->name;
                b.active = it->active;
            }
        }
        b.billDate = rt::DateValue(rs.Value(date));
        b.billInt = engine::BillAmount(rs.Value(bInt));
        b.billPrin = engine::BillAmount(rs.Value(bPrin));
        b.billOther = engine::BillAmount(rs.Value(bOther));
        b.billEscr = engine::BillAmount(rs.Value(bEscr));
        b.ltFeeAmt = engine::BillAmount(rs.Value(fee));
        bills << b;
    }
    return bills;
}

BillsSummary SummarizeBillsPrinted(dao::Database& db)
{
    BillsSummary s;
    // Amounts are rounded to cents before the test, so 0.004 counts as zero and 0.01 does not, and
    // a Null amount counts as 0. An aggregate query without grouping gives one row even for an
    // empty table, which is why there is no end-of-file test.
    dao::Recordset rs = db.OpenRecordset(
        u"Select Count(*), Sum(CASE WHEN round(coalesce(BillEscr, 0), 2) <> 0 OR round(coalesce(PrevEscr, 0), 2) <> 0 "
        "THEN 1 ELSE 0 END) FROM BILLPRTD;"_s);
    s.rows = int(rs.Value(0).toLongLong());
    // For an empty table the sum is Null, which reads as 0 and hides the column.
    s.hideEscro = rs.Value(1).toLongLong() == 0;
    return s;
}

BillsSummary SummarizeBillsOut(dao::Database& db, bool allAccounts, const QString& acctNum)
{
    BillsSummary s;
    const QString sql = u"Select Count(*), Sum(CASE WHEN round(coalesce(BillEscr, 0), 2) <> 0 THEN 1 ELSE 0 END) "
                        "FROM BILLSOUT"_s;
    // The filter is the one OpenBillsOut uses; they must stay alike, or the count would belong to
    // other bills than the rows.
    dao::Recordset rs = allAccounts ? db.OpenRecordset(sql + u';')
                                    : db.OpenRecordset(sql + u" WHERE trim(AcctNum) = ?;"_s, {acctNum.trimmed()});
    // Counts bills of unknown accounts too, though the list of all accounts leaves them out.
    s.rows = int(rs.Value(0).toLongLong());
    s.hideEscro = rs.Value(1).toLongLong() == 0;
    return s;
}

QDate BillsPrintedOn(dao::Database& db)
{
    dao::Recordset rs = db.OpenRecordset(u"Select BillPrtd FROM STATS;"_s);
    // Only the first row is used; with no row the date is null and the report prints no date.
    return rs.EOF_() ? QDate() : rt::DateValue(rs.Value(0));
}

} // namespace reports
