/*
 * Reads one account's LNTRAN rows in a single forward pass and turns them into lines of a
 * ten-field working file. The code string decides the shape: its dates have a fixed width, so the
 * period can be cut out by position, and its STMT prefix switches on the date filter and a shorter
 * opening line. The first row supplies the balances brought forward, so that line is written
 * before the cursor moves. Sums are gathered during the pass and written after it.
 */
#include "corvane/reports/TranReport.h"

#include "corvane/engine/Chain.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"

namespace reports {

using namespace Qt::StringLiterals;
using engine::AmountValue;
using rt::DateValue;

namespace {

const QString kDateForm = u"MM/dd/yyyy"_s;

// An invalid date becomes an empty text, so a row without a usable date still gets its line.
QString Short(const QDate& d)
{
    return d.isValid() ? rt::Format(d, u"mm/dd/yy") : QString();
}

using rt::Standard;

QString Fixed(double v)
{
    return rt::Format(v, u"########0.00");
}

} // namespace

QString StatementCode(const QDate& from, const QDate& to)
{
    // March 2024 gives "STMT;03/01/2024;03/31/2024": the prefix takes 5 characters and each date
    // 10, which the readers below count on.
    return u"STMT;"_s + from.toString(kDateForm) + u';' + to.toString(kDateForm);
}

QDate StatementFrom(const QString& code)
{
    // A code without a period, such as "ALLT", yields an invalid date here.
    return QDate::fromString(code.mid(5, 10), kDateForm);
}

QDate StatementTo(const QString& code)
{
    return QDate::fromString(code.right(10), kDateForm);
}

QString NoStatementText(const QString& acctNum, const QString& code)
{
    return u"No transactions found for Loan Number "_s + acctNum + u" between "_s + code.mid(5, 10) + u" and "_s
           + code.right(10) + u'!';
}

ReportData WriteTranReport(dao::Database& db, const QString& code, const QString& acctNum,
                           const std::optional<PayoffQuoteText>& payoff, const QString& path,
                           const ProgressFn& progress)
{
    ReportData data;
    data.code = code;
    const bool statement = code.startsWith(u"STMT"_s);
    QString sql = u"SELECT * FROM LNTRAN WHERE trim(AcctNum) = ?"_s;
    QVariantList params{acctNum.trimmed()};
    if (statement) {
        // Both ends of the period are included.
        sql += u" AND TranDate >= ? AND TranDate <= ?"_s;
        params << StatementFrom(code).toString(Qt::ISODate) << StatementTo(code).toString(Qt::ISODate);
    }
    // The order also decides which row comes first, and so which balances are brought forward.
    sql += u" ORDER BY "_s + engine::ChainOrder() + u";"_s;
    dao::Recordset rs = db.OpenRecordset(sql, params);
    // Returns before the writer is opened, so a file already at `path` stays untouched.
    if (rs.EOF_()) {
        data.empty = true;
        return data;
    }
    data.rows = int(rs.RecordCount()); // the engine counts: no walk to the last row
    if (progress)
        progress(0); // rows found: the writing starts

    const int tranDate = rs.FieldIndex(u"TranDate"_s), descr = rs.FieldIndex(u"TranDescr"_s),
              rate = rs.FieldIndex(u"TranRate"_s), days = rs.FieldIndex(u"DaysAccr"_s),
              intAccr = rs.FieldIndex(u"IntAccr"_s), intPymt = rs.FieldIndex(u"IntPymt"_s),
              fee = rs.FieldIndex(u"LtFeePymt"_s), other = rs.FieldIndex(u"OtherPymt"_s),
              escro = rs.FieldIndex(u"EscroPmt"_s), prin = rs.FieldIndex(u"PrinPymt"_s),
              oldPrin = rs.FieldIndex(u"OldPrin"_s), lastUpdt = rs.FieldIndex(u"LastUpdt"_s),
              unpdInt = rs.FieldIndex(u"UnpdInt"_s);
    // Each amount is rounded to cents before it is shown or added, so the totals agree with the
    // printed lines.
    auto amount = [&](int field) { return rt::RoundCents(AmountValue(rs.Value(field))); };

    WorkFileWriter out;
    if (!out.Open(path, kTranFields))
        throw std::runtime_error(out.Error().toStdString());
    const QString blank = u" "_s;
    // The balances the first posted transaction carries from before it.
    if (statement)
        out.Write({Short(StatementFrom(code)), u"Principal balance brought forward..."_s, blank, blank, blank, blank,
                   blank, blank, blank, Standard(amount(oldPrin))});
    else
        out.Write({Short(rt::DateValue(rs.Value(lastUpdt))), u"Balances brought forward..."_s, blank, blank,
                   Standard(amount(unpdInt)), blank, blank, blank, blank, Standard(amount(oldPrin))});

    Progress bar(data.rows);
    Cents sumInt, sumFees, sumEscrow, sumPrin;
    bool anyEscrow = false;
    for (; !rs.EOF_(); rs.MoveNext()) {
        const double feeOther = rt::RoundCents(amount(fee) + amount(other));
        const double escrow = amount(escro), principal = amount(prin);
        // Each row's own principal before it, less its payment: a statement
        // leaves out rows posted between its own, whose payments the chain
        // already holds.
        const double balance = rt::RoundCents(amount(oldPrin) - principal);
        out.Write({Short(rt::DateValue(rs.Value(tranDate))), rs.Value(descr).toString(),
                   rt::Format(AmountValue(rs.Value(rate)), u"##0.0000"),
                   rt::Format(AmountValue(rs.Value(days)), u"####0"), Standard(amount(intAccr)),
                   Standard(amount(intPymt)), Standard(feeOther), Standard(escrow), Standard(principal),
                   Standard(balance)});
        sumInt.Add(amount(intPymt));
        sumFees.Add(feeOther);
        sumEscrow.Add(escrow);
        sumPrin.Add(principal);
        // Tested row by row, not on the total: payments of 50.00 and -50.00 sum to zero but still
        // keep the column shown.
        anyEscrow = anyEscrow || escrow != 0;
        // With 3 rows the percents are 33, 67 and 100.
        const int percent = bar.Advance();
        if (progress)
            progress(percent);
    }
    out.Write({blank, kTranTotals, blank, blank, blank, Fixed(sumInt.Value()), Fixed(sumFees.Value()),
               Fixed(sumEscrow.Value()), Fixed(sumPrin.Value()), blank});
    // The payoff amount goes in the ninth field, under the principal payments. A statement ignores
    // `payoff` even when one is passed.
    if (!statement && payoff)
        out.Write({blank, kTranPayoff + u' ' + payoff->date, blank, blank, blank, blank, blank, blank, payoff->amount,
                   blank});
    // Closed explicitly because the writer's destructor drops a failed flush silently, while Close
    // throws it.
    out.Close();
    data.hideEscro = !anyEscrow;
    return data;
}

} // namespace reports
