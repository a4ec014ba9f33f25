/*
 * Packs a posting journal's scope, date kind and period into one text code, and writes the
 * transactions such a code selects into a working file with a totals row. JournalCode builds the
 * code, and the other functions take it apart by fixed character positions, so its layout can only
 * be changed in all of them together.
 */
#include "corvane/reports/PostingJournal.h"
#include "corvane/engine/Chain.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"

namespace reports {

using namespace Qt::StringLiterals;

namespace {

// Always ten characters for four-digit years, which the fixed positions in the code depend on.
const QString kDateForm = u"MM/dd/yyyy"_s;

QString Text(const QDate& d) { return d.toString(kDateForm); }

} // namespace

// Scope and kind must have two characters each. "PC", "MO", March 1 and March 15, 2024 give
// "PCMO;03/01/2024;03/15/2024", with the first date at position 5 and the second in the last ten
// characters.
QString JournalCode(const QString& scope, const QString& kind, const QDate& from, const QDate& to)
{
    return scope + kind + u';' + Text(from) + u';' + Text(to);
}

// Both readers give an invalid date when the code does not hold one at its place.
QDate JournalFrom(const QString& code) { return QDate::fromString(code.mid(5, 10), kDateForm); }
QDate JournalTo(const QString& code) { return QDate::fromString(code.right(10), kDateForm); }

// The period runs from the first of the month to today, not to the month's end.
QString JournalMonthCode(bool currentOnly, const QDate& today)
{
    return JournalCode(currentOnly ? u"PC"_s : u"PA"_s, u"MO"_s, QDate(today.year(), today.month(), 1), today);
}

QString JournalYearCode(bool currentOnly, const QDate& today)
{
    return JournalCode(currentOnly ? u"PC"_s : u"PA"_s, u"YR"_s, QDate(today.year(), 1, 1), today);
}

// Only "PADY" names a single date and leaves `to` unused; other codes name both ends of the
// period.
QString NoJournalText(const QString& code, const QString& from, const QString& to)
{
    return u"No Transactions found with "_s + (code.mid(2, 2) == u"ED"_s ? u"an Effective Date "_s : u"a Posting Date "_s)
           + (code.left(4) == u"PADY"_s ? u"of "_s + from : u"between "_s + from + u" and "_s + to) + u'!';
}

// Returns with data.empty set when nothing matches, before the working file is opened. A file that
// cannot be opened ends in a std::runtime_error.
ReportData WritePostingJournal(dao::Database& db, const QString& code, const QString& acctNum, const QString& path,
                               const ProgressFn& progress)
{
    ReportData data;
    data.code = code;
    const QDate from = JournalFrom(code), to = JournalTo(code);
    const bool effective = code.mid(2, 2) == u"ED"_s;
    QString sql = u"SELECT * FROM LNTRAN WHERE "_s;
    QVariantList params;
    if (effective) {
        sql += u"TranDate >= ? AND TranDate <= ?"_s;
        params << from.toString(Qt::ISODate) << to.toString(Qt::ISODate);
    } else {
        // A posting date carries its time: the whole of both days.
        sql += u"PostDate >= ? AND PostDate <= ?"_s;
        // With a bare date as the upper bound, a posting on the last day at 14:20 would sort after
        // it and be lost.
        params << from.toString(Qt::ISODate) + u" 00:00:00"_s << to.toString(Qt::ISODate) + u" 23:59:59"_s;
    }
    // Only "PC" codes limit the journal to one account; otherwise acctNum is ignored. The value is
    // added last because its "?" comes last.
    if (code.startsWith(u"PC"_s)) {
        sql += u" AND trim(AcctNum) = ?"_s;
        params << acctNum.trimmed();
    }
    sql += u" ORDER BY "_s + engine::ChainOrder() + u";"_s;
    dao::Recordset rs = db.OpenRecordset(sql, params);
    if (rs.EOF_()) {
        data.empty = true;
        return data;
    }
    data.rows = int(rs.RecordCount()); // the engine counts: no walk to the last row
    if (progress)
        progress(0); // rows found: the writing starts

    WorkFileWriter out;
    if (!out.Open(path, kJournalFields))
        throw std::runtime_error(out.Error().toStdString());
    Progress bar(data.rows);
    Cents intAccr, intPymt, prinPymt, ltFee, other, escrow;
    bool anyEscrow = false;
    // Formats an amount and adds it to its column's sum in one step, so it must be called once per
    // column and record. The escrow column is recognized by the address of its sum.
    auto amount = [&](const char* name, Cents& sum) {
        const double v = rs.Fields(QString::fromLatin1(name)).Value().toDouble();
        sum.Add(v);
        if (&sum == &escrow && rt::RoundCents(v) != 0)
            anyEscrow = true;
        return rt::Format(v, u"Standard");
    };
    auto date = [&](const char* name) {
        const QVariant v = rs.Fields(QString::fromLatin1(name)).Value();
        // A null gives an empty cell; a value that does not convert to a date is read as date and
        // time and cut to its day.
        return v.isNull() ? QString() : rt::Format(v.toDate().isValid() ? v.toDate() : v.toDateTime().date(), u"mm/dd/yy");
    };
    for (; !rs.EOF_(); rs.MoveNext()) {
        const bool floating = rs.Fields(u"Floating"_s).Value().toBool();
        QStringList line{date("PostDate"),
                         date("TranDate"),
                         rs.Fields(u"AcctNum"_s).Value().toString().trimmed(),
                         rs.Fields(u"TranDescr"_s).Value().toString().trimmed(),
                         (floating ? u"* "_s : QString())
                             + rt::Format(rs.Fields(u"TranRate"_s).Value().toDouble(), u"##0.0000"),
                         rt::Format(rs.Fields(u"DaysAccr"_s).Value().toDouble(), u"####0")};
        // The order of these six columns must match the list of sums in the totals row.
        line << amount("IntAccr", intAccr) << amount("IntPymt", intPymt) << amount("PrinPymt", prinPymt)
             << amount("LtFeePymt", ltFee) << amount("OtherPymt", other) << amount("EscroPmt", escrow);
        out.Write(line);
        const int percent = bar.Advance();
        if (progress)
            progress(percent);
    }
    const QString blank = u" "_s;
    // The label stands in the description column, and the two blanks after it cover rate and days,
    // so the sums land under their amounts.
    QStringList totals{blank, blank, blank, kJournalTotals + u"  ("_s + QString::number(data.rows) + u" records):"_s,
                       blank, blank};
    for (const Cents* c : {&intAccr, &intPymt, &prinPymt, &ltFee, &other, &escrow})
        totals << rt::Format(c->Value(), u"Standard");
    out.Write(totals);
    out.Close();
    // Payments and refunds that cancel out are still escrow the report shows.
    data.hideEscro = !anyEscrow;
    return data;
}

} // namespace reports
