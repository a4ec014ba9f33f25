/*
 * Builds five account reports (trial balance, two account listings, billing summary, interest
 * paid), each as a working file of text cells plus a ReportData that tells the caller its code,
 * row count and display flags. A report settles its order, builds its SQL, and hands both to
 * Begin, which opens the recordset and then the file; one pass over the rows then formats cells
 * and adds up totals. Grouped reports compare neighbouring rows, so the query must sort by the
 * column that is grouped. A report without rows returns before the file is opened, with `empty`
 * set. Small helpers shared by the reports keep matching, marking and formatting alike.
 */
#include "corvane/reports/AccountReports.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"

#include <QHash>
#include <QSet>

namespace reports {

using namespace Qt::StringLiterals;

// Reduces a sort item's caption to the order word the reports compare, from its last seven
// characters. "Account Name" leaves "nt name" and gives "name"; "Account Number" leaves " number",
// trimmed, and gives "numb"; "Branch" and "Officer" come back in lower case.
QString OrderWordFromSort(const QString& sortItem)
{
    const QString word = sortItem.right(7).trimmed().toLower();
    if (word == u"nt name"_s)
        return u"name"_s;
    if (word == u"number"_s)
        return u"numb"_s;
    return word;
}

namespace {

// An account number as rows of every table are matched: trimmed, any case.
QString Key(const QVariant& v)
{
    // Both sides of a set or hash lookup must pass through here: "a-12 " in one table and "A-12"
    // in another then meet as the same account.
    return v.toString().trimmed().toUpper();
}

// Plain digits without thousands separators, two decimals; an empty column reads as 0 and gives
// "0.00".
QString Amount(const QVariant& v)
{
    return rt::Format(v.toDouble(), u"########0.00");
}

using rt::Standard;

// A date column as "mm/dd/yy"; `none` when it holds no valid date.
QString ShortDate(const QVariant& v, const QString& none)
{
    // Callers choose the text for a missing date to suit their column: the trial balance passes "
    // /  /  ", the billing summary an empty string or "(none)".
    const QDate d = rt::TypedDate(v);
    return d.isValid() ? rt::Format(d, u"mm/dd/yy") : none;
}

// Only a missing branch changes the form: officer "JS" alone gives "/ JS", while branch "MAIN"
// without an officer gives "MAIN / ".
QString BranchOfficer(const QString& branch, const QString& officer)
{
    return branch.isEmpty() ? u"/ "_s + officer : branch + u" / "_s + officer;
}

// Text keys sort as they group: without regard to case ("MAIN" and "main"
// are one branch). A text column of any book sorts so, whatever its schema.
const QString kNoCase = u" COLLATE NOCASE"_s;

// Group breaks are decided here, so the comparison has to ignore case just as the kNoCase sort
// does; a stricter one would split a group wherever the spelling changes.
bool SameKey(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sort, code suffix and grouping of the account reports by order word.
struct Order
{
    // Text placed after ORDER BY; it may name several columns.
    QString sort;
    // Completes the report's code: "TRIAL" and "NAM" make "TRIALNAM".
    QString suffix;
    Grouping grouping = Grouping::None;
    QString where{}; // custom only
    // Values for the placeholders in `where`; they must reach Begin together with the SQL built
    // from it.
    QVariantList params{};
};

// A customized report's pages name its criteria and its sort.
void NameSelection(ReportData& out, const CustomSelection& custom)
{
    out.customCriteria = custom.criteria;
    out.customSort = custom.sortItem;
}

// The order of an account report; "custom" only where `custom` is given.
Order AccountOrder(dao::Database& db, QString& order, const CustomSelection* custom, const char* nameSuffix,
                   const char* numbSuffix, const char* branchSuffix, const char* officerSuffix)
{
    // Without a selection, "custom" falls through to the name order at the end.
    if (order == u"custom"_s && custom != nullptr) {
        const CustomSelection& c = *custom;
        // A column name goes into the SQL as text, since it can't be bound as a value, so it is
        // first matched against the table's own fields; an unknown name throws.
        const QString column = CheckedColumn(db, u"LNCUST"_s, c.sortColumn);
        // The name breaks ties: sorting by BrOffice gives "BrOffice COLLATE NOCASE, AcctName".
        // Columns that begin with "Acct" take no second key. The test is case-sensitive and relies
        // on CheckedColumn returning the table's own spelling.
        Order o{column + kNoCase + (column.startsWith(u"Acct"_s) ? QString() : u", AcctName"_s), u"CUSTOM"_s};
        const QString word = OrderWordFromSort(c.sortItem);
        // Grouping follows the caption, while the sort follows `sortColumn`. The two must name the
        // same thing: a "Branch" caption over another column would break groups at scattered rows.
        o.grouping = word == u"branch"_s ? Grouping::Branch : word == u"officer"_s ? Grouping::Officer : Grouping::None;
        o.where = c.where;
        o.params = c.params;
        return o;
    }
    if (order == u"numb"_s)
        return {u"AcctNum"_s, QString::fromLatin1(numbSuffix)};
    if (order == u"branch"_s)
        return {u"BrOffice"_s + kNoCase + u", AcctName"_s, QString::fromLatin1(branchSuffix), Grouping::Branch};
    if (order == u"officer"_s)
        return {u"Officer"_s + kNoCase + u", AcctName"_s, QString::fromLatin1(officerSuffix), Grouping::Officer};
    // Any unrecognised word ends up here, and `order` is rewritten so that the caller learns which
    // order the report really has.
    order = u"name"_s;
    return {u"AcctName"_s, QString::fromLatin1(nameSuffix)};
}

// A custom `where` takes precedence and `filter` is then ignored; no caller supplies both, because
// the floating listing, the one with a filter, asks for its order without a selection.
QString AccountQuery(const Order& o, const QString& filter = QString())
{
    QString sql = u"Select * FROM LNCUST "_s;
    if (!o.where.isEmpty())
        sql = u"Select * FROM LNCUST Where ("_s + o.where + u") "_s;
    else if (!filter.isEmpty())
        sql += u"WHERE "_s + filter + u' ';
    return sql + u"ORDER BY "_s + o.sort + u';';
}

// Column positions of LNCUST, looked up once per report.
struct CustCols
{
    // Needs an open recordset that selects every column named here, hence it is built after Begin
    // has succeeded. Positions come from names, so the table's column order doesn't matter.
    explicit CustCols(const dao::Recordset& rs)
        : num(rs.FieldIndex(u"AcctNum"_s)), name(rs.FieldIndex(u"AcctName"_s)), officer(rs.FieldIndex(u"Officer"_s)),
          origAmt(rs.FieldIndex(u"OrigAmt"_s)), currBal(rs.FieldIndex(u"CurrBal"_s)),
          currRate(rs.FieldIndex(u"CurrRate"_s)), lastPayDt(rs.FieldIndex(u"LastPayDt"_s)),
          lastUpdt(rs.FieldIndex(u"LastUpdt"_s)), unpdInt(rs.FieldIndex(u"UnpdInt"_s)),
          intPdYtd(rs.FieldIndex(u"IntPdYTD"_s)), otherDue(rs.FieldIndex(u"OtherDue"_s)),
          rateIndx(rs.FieldIndex(u"RateIndx"_s)), lfDue(rs.FieldIndex(u"LFDue"_s)), lfPdYtd(rs.FieldIndex(u"LFPdYTD"_s)),
          floating(rs.FieldIndex(u"Floating"_s)), branch(rs.FieldIndex(u"BrOffice"_s)),
          secured(rs.FieldIndex(u"Secured"_s)), active(rs.FieldIndex(u"ActiveAC"_s)),
          escroBal(rs.FieldIndex(u"EscroBal"_s))
    {
    }
    int num, name, officer, origAmt, currBal, currRate, lastPayDt, lastUpdt, unpdInt, intPdYtd, otherDue, rateIndx,
        lfDue, lfPdYtd, floating, branch, secured, active, escroBal;
};

QString Trimmed(const dao::Recordset& rs, int col)
{
    return rs.Value(col).toString().trimmed();
}

// An account whose ActiveAC is empty reads as false and is marked inactive. The mark becomes part
// of the text, so it uses up room where a caller shortens the name.
QString MarkedName(const dao::Recordset& rs, const CustCols& c)
{
    const bool active = rs.Value(c.active).toBool();
    return (active ? QString() : kInactiveMark) + Trimmed(rs, c.name);
}

// For the trial balance, 1 gives "···[1 acct]···" and 12 gives "···[12 accts]···"; for the
// listings, 1 gives "[.... 1 acct ....]".
QString CountText(int count, bool trial)
{
    if (trial)
        return u"\u00b7\u00b7\u00b7[%1%2\u00b7\u00b7\u00b7"_s.arg(count).arg(count == 1 ? u" acct]"_s : u" accts]"_s);
    return u"[.... %1%2"_s.arg(count).arg(count == 1 ? u" acct ....]"_s : u" accts....]"_s);
}

// The money columns of the trial balance, summed in cents.
struct TrialSums
{
    Cents orig, bal, interest, other, escrow;
    void Clear()
    {
        orig.Clear();
        bal.Clear();
        interest.Clear();
        other.Clear();
        escrow.Clear();
    }
    // Eleven cells in the order of an account's row, so that each sum stands under its column: the
    // label under the name, and blanks under number, rate, both dates and branch/officer. The
    // subtotal later puts its count in the last one, index 10.
    QStringList Cells(const QString& label) const
    {
        auto f = [](const Cents& c) { return rt::Format(c.Value(), u"########0.00"); };
        return {u" "_s, label, f(orig), f(bal), u" "_s, f(interest), f(other), f(escrow), u" "_s, u" "_s, u" "_s};
    }
};

// Runs the report's query into `rs` and counts its rows into `out`; when
// there are rows, opens the working file. False (`out.empty`) for none.
bool Begin(dao::Database& db, const QString& sql, ReportData& out, dao::Recordset& rs, WorkFileWriter& file,
           const QString& path, int fields, const QVariantList& params = {})
{
    // The recordset is left on its first row, which callers read at once for the first group key.
    rs = db.OpenRecordset(sql, params);
    out.rows = rs.EOF_() ? 0 : int(rs.RecordCount());
    out.empty = out.rows == 0;
    // Returning before Open means that an empty report leaves whatever is at `path` untouched.
    if (out.empty)
        return false;
    // Failure to open is an exception, not false, so callers can take false to mean "no rows" and
    // return `out` as it is.
    if (!file.Open(path, fields))
        throw std::runtime_error(file.Error().toStdString());
    return true;
}

} // namespace

// Adds each row to the group's and the grand sums and writes it; a change of key first closes the
// previous group with its subtotal. `order` comes back as the order actually used.
ReportData WriteTrialBalance(dao::Database& db, QString& order, const QString& path,
                             const CustomSelection& custom, const ProgressFn& progress)
{
    const Order o = AccountOrder(db, order, &custom, "NAM", "NUM", "BRN", "OFF");
    ReportData out{u"TRIAL"_s + o.suffix};
    if (order == u"custom"_s)
        NameSelection(out, custom);
    dao::Recordset rs;
    WorkFileWriter file;
    if (!Begin(db, AccountQuery(o), out, rs, file, path, kTrialFields, o.params))
        return out;
    const CustCols c(rs);
    Progress bar(out.rows);

    const QString dashes15(15, u'-'), dashes14(14, u'-');
    // Dashes sit above the amount columns only: cells 2 and 3, then 5 to 7, skipping the rate in
    // cell 4.
    const QStringList separator{u" "_s, u" "_s, dashes15, dashes15, u" "_s, dashes14, dashes14, dashes14};
    const bool grouping = o.grouping != Grouping::None;
    const QString unknown = o.grouping == Grouping::Branch ? u"(unknown Branch)"_s : u"(unknown Officer)"_s;
    // Starting from the first row's own key keeps the loop from writing a subtotal before any row.
    // Without grouping the key is read but has no effect.
    QString key = Trimmed(rs, o.grouping == Grouping::Branch ? c.branch : c.officer);
    int groupCount = 0;
    TrialSums group, grand;
    bool anyEscrow = false;
    // Works on the current `key`, `group` and `groupCount` by reference, so it must run before
    // they are reset for the next group.
    auto subtotal = [&] {
        file.Write(separator);
        QStringList cells = group.Cells(u"* Subtotal for "_s + (key.isEmpty() ? unknown : key) + u':');
        cells[10] = CountText(groupCount, true);
        file.Write(cells);
    };

    for (; !rs.EOF_(); rs.MoveNext()) {
        const QString rowKey = Trimmed(rs, o.grouping == Grouping::Branch ? c.branch : c.officer);
        if (grouping && !SameKey(rowKey, key)) {
            subtotal();
            file.Blank();
            file.Blank();
            group.Clear();
            // The row in hand already belongs to the new group, so counting starts at 1. With
            // branches MAIN, main, WEST, the third row writes a subtotal for 2 accounts and leaves
            // the count at 1 for WEST.
            groupCount = 1;
            key = rowKey; // a group is named as its first row spells it
        } else if (grouping) {
            ++groupCount;
        }

        const double orig = rs.Value(c.origAmt).toDouble(), bal = rs.Value(c.currBal).toDouble();
        const double interest = rs.Value(c.unpdInt).toDouble();
        // Late fees due have no column of their own here; they are shown and totalled within the
        // other dues.
        const double other = rs.Value(c.otherDue).toDouble() + rs.Value(c.lfDue).toDouble();
        const double escrow = rs.Value(c.escroBal).toDouble();
        for (TrialSums* s : {&group, &grand}) {
            s->orig.Add(orig);
            s->bal.Add(bal);
            s->interest.Add(interest);
            s->other.Add(other);
            s->escrow.Add(escrow);
        }
        // One account with an escrow balance of at least a cent either way keeps the escrow
        // column; a residue such as 0.004 rounds to 0 and doesn't count.
        anyEscrow = anyEscrow || rt::RoundCents(escrow) != 0;
        file.Write({(rs.Value(c.secured).toBool() ? kSecuredMark : kUnsecuredMark) + Trimmed(rs, c.num),
                    MarkedName(rs, c), Amount(orig), Amount(bal),
                    (rs.Value(c.floating).toBool() ? u"* "_s : QString())
                        + rt::Format(rs.Value(c.currRate).toDouble(), u"#0.0000"),
                    Amount(interest), Amount(other), Amount(escrow), ShortDate(rs.Value(c.lastPayDt), u"  /  /  "_s),
                    ShortDate(rs.Value(c.lastUpdt), u"  /  /  "_s),
                    BranchOfficer(Trimmed(rs, c.branch), Trimmed(rs, c.officer))});
        // The bar advances even when no callback is given; `progress` may be empty.
        const int percent = bar.Advance();
        if (progress)
            progress(percent);
    }
    // The last group has no following row to trigger its subtotal. Begin guarantees at least one
    // row, so the group is never empty.
    if (grouping)
        subtotal();
    file.Write(grand.Cells(kTrialTotals));
    file.Close();
    out.hideEscro = !anyEscrow;
    return out;
}

namespace {

// The rows of the two account listings with their group count lines.
template <class LineFn>
void WriteListing(dao::Recordset& rs, const CustCols& c, Grouping grouping, WorkFileWriter& file, Progress& bar,
                  const ProgressFn& progress, LineFn line)
{
    // Unlike the trial balance, this looks ahead: after a row is written it moves on and compares
    // the next row's key, so the count line falls straight after the group's last row. `line` must
    // build its cells from the current row without moving the recordset.
    const bool counting = grouping != Grouping::None;
    const int keyCol = grouping == Grouping::Branch ? c.branch : c.officer;
    auto countLine = [&](int count) {
        file.Write({u" "_s, u" "_s, u" "_s, u" "_s, u" "_s, CountText(count, false)});
    };
    int count = 0;
    while (!rs.EOF_()) {
        if (counting)
            ++count;
        file.Write(line());
        const int percent = bar.Advance();
        if (progress)
            progress(percent);
        // Has to be read before MoveNext, which replaces the row it belongs to.
        const QString key = counting ? Trimmed(rs, keyCol) : QString();
        rs.MoveNext();
        if (counting && !rs.EOF_() && !SameKey(Trimmed(rs, keyCol), key)) {
            countLine(count);
            file.Blank();
            count = 0;
        }
    }
    // Closes the last group, which the loop skips because there is no next row to compare; no
    // blank line follows it.
    if (counting)
        countLine(count);
}

// Reads the billed numbers once, so that the listing needs a set lookup per row instead of a query
// per account.
QSet<QString> BilledAccounts(dao::Database& db)
{
    QSet<QString> billed;
    dao::Recordset rs = db.OpenRecordset(u"Select AcctNum FROM BILLING;"_s);
    for (; !rs.EOF_(); rs.MoveNext())
        billed.insert(Key(rs.Value(0)));
    return billed;
}

} // namespace

ReportData WriteAccountsListing(dao::Database& db, QString& order, const QString& path,
                                const CustomSelection& custom, const ProgressFn& progress)
{
    const Order o = AccountOrder(db, order, &custom, "NM", "NUM", "BR", "OFF");
    ReportData out{u"LIST"_s + o.suffix};
    if (order == u"custom"_s)
        NameSelection(out, custom);
    dao::Recordset rs;
    WorkFileWriter file;
    if (!Begin(db, AccountQuery(o), out, rs, file, path, kListFields, o.params))
        return out;
    const CustCols c(rs);
    const QSet<QString> billed = BilledAccounts(db);
    // The first two columns swap so that the sorted one leads, also for a custom sort whose
    // caption ends in "Number".
    const bool numberFirst =
        order == u"numb"_s || (order == u"custom"_s && OrderWordFromSort(custom.sortItem) == u"numb"_s);
    Progress bar(out.rows);
    WriteListing(rs, c, o.grouping, file, bar, progress, [&] {
        const QString name = MarkedName(rs, c), num = Trimmed(rs, c.num);
        return QStringList{numberFirst ? num : name, numberFirst ? name : num,
                           billed.contains(Key(rs.Value(c.num))) ? u"Yes"_s : u"No"_s,
                           rs.Value(c.secured).toBool() ? u"Yes"_s : u"No"_s, Standard(rs.Value(c.currBal).toDouble()),
                           BranchOfficer(Trimmed(rs, c.branch), Trimmed(rs, c.officer))};
    });
    file.Close();
    return out;
}

// Takes a selection only to share the other listings' signature and ignores it: "custom" becomes
// "name" before the order is looked up, and the caller sees that change in `order`.
ReportData WriteFloatingListing(dao::Database& db, QString& order, const QString& path,
                                const CustomSelection&, const ProgressFn& progress)
{
    if (order == u"custom"_s)
        order = u"name"_s;
    const Order o = AccountOrder(db, order, nullptr, "NM", "NUM", "BR", "OFF");
    ReportData out{u"LISTF"_s + o.suffix};
    dao::Recordset rs;
    WorkFileWriter file;
    if (!Begin(db, AccountQuery(o, u"Floating = True"_s), out, rs, file, path, kListFields))
        return out;
    const CustCols c(rs);
    const bool numberFirst = order == u"numb"_s;
    Progress bar(out.rows);
    WriteListing(rs, c, o.grouping, file, bar, progress, [&] {
        // The inactive mark is added before the cut, so it counts towards the 22 characters.
        const QString name = LeftChars(MarkedName(rs, c), 22), num = Trimmed(rs, c.num);
        // Zero and above get an explicit plus, as this is an offset: 0.25 shows as "+0.2500" and 0
        // as "+0.0000". A negative index brings its own minus sign.
        const double index = rs.Value(c.rateIndx).toDouble();
        return QStringList{numberFirst ? num : name, numberFirst ? name : num,
                           rt::Format(rs.Value(c.currRate).toDouble(), u"##0.0000"),
                           (index >= 0 ? u"+"_s : QString()) + rt::Format(index, u"#0.0000"),
                           Standard(rs.Value(c.currBal).toDouble()),
                           BranchOfficer(Trimmed(rs, c.branch), Trimmed(rs, c.officer))};
    });
    file.Close();
    return out;
}

QString PaymentsPerYear(int billFreq)
{
    static const char* const perYear[] = {"1", "26", "12", "4", "2", "24", "52"};
    return billFreq >= 0 && billFreq < 7 ? QString::fromLatin1(perYear[billFreq]) : u"???"_s;
}

// What a due code means depends on the frequency: for 5 it picks a pair of days, for 1 and 6 a
// weekday counted from Monday as 0, otherwise it is the day of the month. So (5, 1) gives "5/20",
// (6, 4) gives "Fri" and (2, 22) gives "22nd".
QString DueDayText(int billFreq, int dueCode)
{
    if (billFreq == 5) {
        static const char* const pairs[] = {"1/15", "5/20", "10/25", "15/30"};
        return dueCode >= 0 && dueCode < 4 ? QString::fromLatin1(pairs[dueCode]) : u"???"_s;
    }
    if (billFreq == 1 || billFreq == 6) {
        static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        return dueCode >= 0 && dueCode < 6 ? QString::fromLatin1(days[dueCode]) : u"???"_s;
    }
    if (dueCode < 1 || dueCode > 31)
        return u"???"_s;
    const int last = dueCode % 10;
    // 10 to 20 are taken first so that 11, 12 and 13 get "th" rather than the ending of their last
    // digit; 21 then gives "21st" and 23 gives "23rd".
    const QString suffix = dueCode >= 10 && dueCode <= 20 ? u"th"_s
        : last == 1                                        ? u"st"_s
        : last == 2                                        ? u"nd"_s
        : last == 3                                        ? u"rd"_s
                                                           : u"th"_s;
    return QString::number(dueCode) + suffix;
}

// Lists billing rows by name, or by the selection when `variant` is "custom"; `sel` is otherwise
// ignored. It has neither groups nor totals, and `lateFeesOn` only decides whether the late-fee
// column shows the row's setting or "n/a".
ReportData WriteBillingSummary(dao::Database& db, const QString& variant, bool lateFeesOn,
                               const QString& path, const CustomSelection& sel, const ProgressFn& progress)
{
    const bool custom = variant == u"custom"_s;
    ReportData out{custom ? u"BINFCUSTOM"_s : u"BINF"_s};
    QString sql = u"Select * FROM BILLING ORDER BY AcctName;"_s;
    if (custom) {
        NameSelection(out, sel);
        const QString column = CheckedColumn(db, u"BILLING"_s, sel.sortColumn);
        sql = u"Select * FROM BILLING Where ("_s + sel.where + u") ORDER BY "_s + column
            + (column.startsWith(u"Acct"_s) ? QString() : u", AcctName"_s) + u';';
    }
    dao::Recordset rs;
    WorkFileWriter file;
    if (!Begin(db, sql, out, rs, file, path, kInfoFields, custom ? sel.params : QVariantList()))
        return out;
    // Activity is taken from LNCUST, not from the billing row, so the inactive numbers are
    // collected once up front. A billing row with no matching account gets no mark.
    QSet<QString> inactive;
    {
        dao::Recordset cust = db.OpenRecordset(u"Select AcctNum FROM LNCUST WHERE ActiveAC = False;"_s);
        for (; !cust.EOF_(); cust.MoveNext())
            inactive.insert(Key(cust.Value(0)));
    }
    auto col = [&](const char* name) { return rs.FieldIndex(QString::fromLatin1(name)); };
    const int num = col("AcctNum"), name = col("AcctName"), billName = col("BillName"), freq = col("BillFreq"),
              due = col("DueDate"), maty = col("MatyDate"), intOnly = col("IntOnly"), amt = col("BillAmt"),
              inclInt = col("InclInt"), next = col("NextDue"), last = col("LastDue"), schd = col("SchdBal"),
              chgLt = col("ChgLtFees"), escro = col("TotEscro");
    Progress bar(out.rows);
    bool anyEscrow = false;
    auto yesNo = [](bool b) { return b ? u"Yes"_s : u"No"_s; };
    for (; !rs.EOF_(); rs.MoveNext()) {
        const int f = rs.Value(freq).toInt();
        const double totEscro = rs.Value(escro).toDouble();
        anyEscrow = anyEscrow || rt::RoundCents(totEscro) != 0;
        file.Write({Trimmed(rs, num),
                    (inactive.contains(Key(rs.Value(num))) ? kInactiveMark : QString()) + Trimmed(rs, name),
                    Trimmed(rs, billName), PaymentsPerYear(f), DueDayText(f, rs.Value(due).toInt()),
                    yesNo(rs.Value(intOnly).toBool()), Amount(rs.Value(amt)), yesNo(rs.Value(inclInt).toBool()),
                    yesNo(totEscro > 0), lateFeesOn ? yesNo(rs.Value(chgLt).toBool()) : u"n/a"_s,
                    ShortDate(rs.Value(next), QString()), ShortDate(rs.Value(last), QString()),
                    ShortDate(rs.Value(maty), u"(none)"_s), Amount(rs.Value(schd))});
        const int percent = bar.Advance();
        if (progress)
            progress(percent);
    }
    file.Close();
    out.hideEscro = !anyEscrow;
    return out;
}

// Lists the accounts whose interest was last updated in the year of `yearEnd`, with a totals row
// at the end. Any order but "numb" becomes "name", and `order` is changed to say so. `closing`
// widens the selection; `lateFeeAsInt` adds late fees paid to the interest.
ReportData WriteInterestPaid(dao::Database& db, QString& order, const QDate& yearEnd, bool closing, bool lateFeeAsInt,
                             const QString& path, const ProgressFn& progress)
{
    const QString year = QString::number(yearEnd.year()).rightJustified(4, u'0');
    const bool byNumber = order == u"numb"_s;
    if (!byNumber)
        order = u"name"_s;
    // The year travels inside the report's code after a semicolon, padded to four digits.
    ReportData out{(byNumber ? u"INTYNUM;"_s : u"INTYNAM;"_s) + year};
    const QString first = u"01/01/"_s + year;
    // Before the next 1 January rather than up to 31 December, so that an accrual
    // stamped with a time of day on the last day still counts.
    const QString next = u"01/01/"_s + QString::number(yearEnd.year() + 1).rightJustified(4, u'0');
    QString where = u"(LastUpdt >= #"_s + first + u"# And LastUpdt < #"_s + next + u"#)"_s;
    // At year end the accruals may already have moved into the new year:
    // interest or late fees paid this year still belong on this report.
    if (closing)
        where += u" OR IntPdYTD <> 0 OR LFPdYTD <> 0"_s;
    dao::Recordset rs;
    WorkFileWriter file;
    const QString sql = u"Select * FROM LNCUST WHERE "_s + where + u" ORDER BY "_s
        + (byNumber ? u"AcctNum"_s : u"AcctName"_s) + u';';
    if (!Begin(db, sql, out, rs, file, path, kIntYtdFields))
        return out;
    struct Contact {
        QString addr1, addr2, city, taxId;
    };
    // Read whole before the loop to save a query per account. Should two contact rows share a
    // number, the one read later replaces the earlier.
    QHash<QString, Contact> contacts;
    {
        dao::Recordset ct = db.OpenRecordset(u"Select AcctNum, Addr1, Addr2, CityStZip, TaxID FROM CONTACT;"_s);
        for (; !ct.EOF_(); ct.MoveNext())
            contacts.insert(Key(ct.Value(0)), {Trimmed(ct, 1), Trimmed(ct, 2), Trimmed(ct, 3), Trimmed(ct, 4)});
    }
    const CustCols c(rs);
    Progress bar(out.rows);
    Cents balances, paid;
    auto orBlank = [](const QString& s) { return s.isEmpty() ? u" "_s : s; };
    for (; !rs.EOF_(); rs.MoveNext()) {
        const auto it = contacts.constFind(Key(rs.Value(c.num)));
        // An account without a contact row is still listed, with blank address cells and
        // "(unknown)" for its tax number.
        const Contact ct = it == contacts.cend() ? Contact{} : *it;
        const double bal = rs.Value(c.currBal).toDouble();
        double interest = rt::RoundCents(rs.Value(c.intPdYtd).toDouble());
        // Each part is rounded before adding, so the sum agrees with the separate amounts in
        // cents: 10.004 and 2.004 give 12.00, where rounding only their raw sum of 12.008 would
        // give 12.01. The outer rounding removes what binary addition leaves behind.
        if (lateFeeAsInt)
            interest = rt::RoundCents(interest + rt::RoundCents(rs.Value(c.lfPdYtd).toDouble()));
        balances.Add(bal);
        // The total takes the same rounded figure that the row shows, so the printed column adds
        // up to it.
        paid.Add(interest);
        file.Write({Trimmed(rs, c.num), MarkedName(rs, c), orBlank(ct.addr1), orBlank(ct.addr2), orBlank(ct.city),
                    ct.taxId.isEmpty() ? u"(unknown)"_s : ct.taxId, Standard(bal), Standard(interest)});
        const int percent = bar.Advance();
        if (progress)
            progress(percent);
    }
    file.Write({u" "_s, u"**  TOTALS  (%1 records):"_s.arg(out.rows), u" "_s, u" "_s, u" "_s, u" "_s,
                Standard(balances.Value()), Standard(paid.Value())});
    file.Close();
    return out;
}

// Counts a surrogate pair as one character and never cuts through it: with a count of 2, "a"
// followed by an emoji keeps three code units. A text shorter than `count` comes back whole.
QString LeftChars(const QString& text, int count)
{
    qsizetype at = 0;
    for (int n = 0; n < count && at < text.size(); ++n)
        at += text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
    return text.left(at);
}

// Finds `column` among the table's fields, trimmed and in any case, and returns the table's own
// spelling: "acctname " gives "AcctName". Callers put the result into SQL and test how it begins,
// so they must use it and not their input. No match throws, so a report with a bad sort column
// stops before its query runs.
QString CheckedColumn(dao::Database& db, const QString& table, const QString& column)
{
    for (const dao::FieldInfo& f : db.Fields(table))
        if (f.name.compare(column.trimmed(), Qt::CaseInsensitive) == 0)
            return f.name;
    throw dao::Error(3265, u"Item not found in this collection."_s);
}

} // namespace reports
