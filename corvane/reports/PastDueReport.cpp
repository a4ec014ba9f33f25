/*
 * Joins the LNCUST and BILLING tables in memory and writes the accounts that are past due into a
 * working file of twelve columns. WritePastDue loads both sides, pairs them by a normalized
 * account number and walks the pairs once, adding each listed account to a running subtotal and to
 * the grand total. Headings and subtotals are written when the bucket or group changes from one
 * pair to the next, so they depend on the ORDER BY of the queries: sorting and grouping must be
 * changed together. The small helpers supply the titles, labels and cell texts.
 */
#include "corvane/reports/PastDueReport.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace reports {

using namespace Qt::StringLiterals;

// The tests run from the oldest bucket down, so each needs only its lower bound: 89 fails the
// first, passes the second and gives 2. Zero and negative days would fall into bucket 4.
int PastDueBucket(int daysLate)
{
    // A loan 90 days late belongs with the oldest, as its label says.
    if (daysLate >= 90)
        return 1;
    if (daysLate >= 60)
        return 2;
    if (daysLate >= 30)
        return 3;
    return 4;
}

namespace {

// In bucket order: bucket 1 is element 0, so the functions below index with bucket - 1.
const char* const kBucketNames[] = {"90+ days", "60-89 days", "30-59 days", "under 30 days"};
const QString kDots = u"..............."_s;

} // namespace

// The bucket must be 1 to 4, as the array is read without a check. Bucket 4 gets its own
// capitalized text because the name opens the heading here, while in the totals label it follows
// other words.
QString PastDueBucketHeading(int bucket)
{
    QString name = QString::fromLatin1(kBucketNames[bucket - 1]);
    if (bucket == 4)
        name = u"Under 30 days"_s;
    return name + u"     "_s + kDots;
}

// Takes 1 to 4 only. WritePastDue starts with bucket 0, so it must not ask for a label before a
// first heading has been written.
QString PastDueBucketTotals(int bucket)
{
    return u"          Totals: "_s + QString::fromLatin1(kBucketNames[bucket - 1]);
}

namespace {

// The type a customized report works as, by its sort column.
int CustomType(const QString& sortColumn)
{
    const QString c = sortColumn.trimmed();
    // No sort column means the aged report, type 0. The comparisons below ignore case, so
    // "acctname" gives type 1 as "AcctName" does.
    if (c.isEmpty())
        return 0;
    if (c.compare(u"AcctName"_s, Qt::CaseInsensitive) == 0)
        return 1;
    if (c.compare(u"AcctNum"_s, Qt::CaseInsensitive) == 0)
        return 2;
    if (c.compare(u"BrOffice"_s, Qt::CaseInsensitive) == 0)
        return 3;
    return 4;
}

// The form in which account numbers are compared: " ab12 " and "AB12" both become "AB12". The maps
// and each lookup in them must go through it, or pairs would be missed.
QString Key(const QVariant& v)
{
    return v.toString().trimmed().toUpper();
}

// A missing date becomes an empty cell instead of being formatted.
QString Short(const QDate& d)
{
    return d.isValid() ? rt::Format(d, u"mm/dd/yy") : QString();
}

using rt::Standard;

struct Account
{
    // The group holds the branch in mode 3 and the officer in the other modes; only the grouped
    // reports use it.
    QString num, name, group;
    double currBal = 0;
    bool secured = false, active = true;
};

struct Billing
{
    QString num;
    int freq = 0;
    QDate maty, next, last;
    // The five due amounts are rounded to cents when loaded, while schdBal stays as read and is
    // rounded where Name tests it.
    double schdBal = 0, intDue = 0, prinDue = 0, otherDue = 0, lfDue = 0, escroDue = 0;
};

// The seven sums of a bucket, a group or the report, in cents.
struct Sums
{
    Cents pastDue, interest, principal, other, lateFee, escrow, balance;
    int count = 0;
    // The past-due sum is passed in because the caller has already computed it for its test and
    // the row. The count also tells whether a subtotal is due at all.
    void Add(double pd, const Billing& b, double bal)
    {
        pastDue.Add(pd);
        interest.Add(b.intDue);
        principal.Add(b.prinDue);
        other.Add(b.otherDue);
        lateFee.Add(b.lfDue);
        escrow.Add(b.escroDue);
        balance.Add(bal);
        ++count;
    }
    // Twelve cells in the order of the account rows, with escrow before the late fee although the
    // members stand the other way round. The label takes the name column, and the blanks fall
    // under the number, the dates and the payment frequency.
    QStringList Line(const QString& label) const
    {
        return {u" "_s,
                label,
                u" "_s,
                Standard(pastDue.Value()),
                Standard(interest.Value()),
                Standard(principal.Value()),
                Standard(other.Value()),
                Standard(escrow.Value()),
                Standard(lateFee.Value()),
                u" "_s,
                u" "_s,
                Standard(balance.Value())};
    }
};

// Dashes stand only above the seven columns that Sums::Line fills with amounts.
const QStringList kRule{u" "_s,          u" "_s,          u" "_s,          u"------------"_s,
                        u"------------"_s, u"------------"_s, u"------------"_s, u"------------"_s,
                        u"------------"_s, u" "_s,          u" "_s,          u"------------"_s};

QString Name(const Account& a, const Billing& b)
{
    // The whole name: its column keeps it on one line (report layouts shrink
    // a long one to fit), so no characters are cut here.
    QString name = (a.active ? QString() : kInactiveMark) + a.name.trimmed();
    // The mark needs a next due date equal to the maturity date and a scheduled balance that is
    // zero to the cent: 0.004 rounds to 0 and counts as zero, 0.01 does not.
    if (b.maty.isValid() && qRound64(b.schdBal * 100) == 0 && b.next == b.maty)
        name += u" [M]"_s;
    return name;
}

QString PerYear(int freq)
{
    const QString n = PaymentsPerYear(freq);
    return n == u"???"_s ? u"0"_s : n;
}

} // namespace

// A customized type is first turned into one of the plain types, so a sort by "BrOffice" gets the
// title of type 3. Numbers outside 1 to 4 get the aged title, in line with the mode WritePastDue
// falls back to.
QString PastDueTitle(int type, const QString& customSortColumn)
{
    if (type == kPastDueCustom)
        type = CustomType(customSortColumn);
    switch (type) {
    case 1:
        return u"Past Due Accounts sorted by Account Name"_s;
    case 2:
        return u"Past Due Accounts sorted by Account Number"_s;
    case 3:
        return u"Past Due Accounts grouped by Servicing Branch"_s;
    case 4:
        return u"Past Due Accounts grouped by Servicing Officer"_s;
    default:
        return u"Past Due Accounts (Aged)"_s;
    }
}

// Works in four steps: accounts, billing records, pairs, file. The first three return early when
// they come up empty, and the file is opened only after them, so NoAccounts, NoBilling and NoPairs
// leave the path untouched.
PastDueResult WritePastDue(dao::Database& db, int type, const QDate& today, const QString& mainSortField,
                           const PastDueCustom& custom, const QString& path, const ProgressFn& progress)
{
    const bool customized = type == kPastDueCustom;
    // Always 0 to 4, which the orders table below relies on as its index: type 7 becomes 0, and
    // type 99 sorted by "Officer" becomes 4.
    const int mode = customized ? CustomType(custom.sortColumn) : (type < 0 || type > 4 ? 0 : type);
    // A column name cannot be a bound parameter and goes into the SQL as text, so it passes
    // through CheckedColumn first.
    const QString main = CheckedColumn(db, u"LNCUST"_s, mainSortField);
    PastDueResult out;
    out.data.code = customized ? u"PSTDUECUSTOM"_s : u"PSTDUE"_s;
    out.data.title = PastDueTitle(type, custom.sortColumn);

    // The criteria hold for an account's two rows together, so each side
    // keeps the rows whose pair meets them as the user joined them (a row
    // without its partner is tested with the partner's columns empty).
    const bool selecting = customized && !custom.where.trimmed().isEmpty();
    auto selected = [&](const char* table, const char* other) {
        const QString t = QString::fromLatin1(table), o = QString::fromLatin1(other);
        // The rowid list keeps a row once, however many partner rows meet the criteria; a plain
        // join would repeat it.
        return u"Where rowid IN (Select "_s + t + u".rowid FROM "_s + t + u" LEFT JOIN "_s + o + u" ON "_s + t
            + u".AcctNum = "_s + o + u".AcctNum Where ("_s + custom.where + u")) "_s;
    };
    // Each of the two queries holds the criteria text once, so the same values fit both. Without
    // criteria there is no "?" to bind and the list must be empty.
    const QVariantList params = selecting ? custom.params : QVariantList();

    // The account side.
    QString accountSql = u"Select * FROM LNCUST "_s;
    if (selecting)
        accountSql += selected("LNCUST", "BILLING");
    if (customized && mode != 0) {
        const QString column = CheckedColumn(db, u"LNCUST"_s, custom.sortColumn);
        // Text keys sort as they group: without regard to case.
        accountSql += u"ORDER BY "_s + column + u" COLLATE NOCASE"_s
            + (column.startsWith(u"Acct"_s) ? QString() : u","_s + main) + u';';
    } else {
        // Elements 3 and 4 end in a comma because the main sort field follows them; 1 and 2 stand
        // alone, and the empty element 0 leaves just the main field. Mode 3 with AcctName as main
        // field gives "ORDER BY BrOffice COLLATE NOCASE,AcctName;".
        static const char* const orders[] = {"", "AcctName", "AcctNum", "BrOffice COLLATE NOCASE,",
                                             "Officer COLLATE NOCASE,"};
        const QString order = QString::fromLatin1(orders[mode]);
        accountSql += u"ORDER BY "_s + (mode == 1 || mode == 2 ? order : order + main) + u';';
    }
    std::vector<Account> accounts;
    // Holds positions, not pointers, because the vector may move its elements while it grows.
    QHash<QString, int> accountAt;
    {
        dao::Recordset rs = db.OpenRecordset(accountSql, params);
        const int num = rs.FieldIndex(u"AcctNum"_s), name = rs.FieldIndex(u"AcctName"_s),
                  officer = rs.FieldIndex(u"Officer"_s), bal = rs.FieldIndex(u"CurrBal"_s),
                  branch = rs.FieldIndex(u"BrOffice"_s), secured = rs.FieldIndex(u"Secured"_s),
                  active = rs.FieldIndex(u"ActiveAC"_s);
        for (; !rs.EOF_(); rs.MoveNext()) {
            Account a{rs.Value(num).toString().trimmed(), rs.Value(name).toString(),
                      rs.Value(mode == 3 ? branch : officer).toString().trimmed(), rs.Value(bal).toDouble(),
                      rs.Value(secured).toBool(), rs.Value(active).toBool()};
            // Must come before push_back: the size at this moment is the position the account is
            // about to take.
            accountAt.insert(Key(a.num), int(accounts.size()));
            accounts.push_back(a);
        }
    }
    out.accounts = int(accounts.size());
    if (accounts.empty()) {
        out.outcome = PastDueResult::NoAccounts;
        return out;
    }

    // The billing side.
    QString billingSql = u"Select * FROM BILLING "_s;
    // A billing record without any account is kept, to be reported.
    if (selecting)
        billingSql += selected("BILLING", "LNCUST")
            + u"OR NOT EXISTS (Select 1 FROM LNCUST Where LNCUST.AcctNum = BILLING.AcctNum) "_s;
    // The aged report writes a heading whenever the bucket changes, so it needs the oldest due
    // dates first; then the buckets run from 1 towards 4 and each heading comes once.
    if (mode == 0)
        billingSql += u"ORDER BY LastDue,"_s + main + u';';
    else if (mode == 1)
        billingSql += u"ORDER BY AcctName;"_s;
    else if (mode == 2)
        billingSql += u"ORDER BY AcctNum;"_s;
    else
        billingSql += u"ORDER BY "_s + main + u';';
    std::vector<Billing> bills;
    QHash<QString, int> billAt;
    {
        dao::Recordset rs = db.OpenRecordset(billingSql, params);
        const int num = rs.FieldIndex(u"AcctNum"_s), freq = rs.FieldIndex(u"BillFreq"_s),
                  maty = rs.FieldIndex(u"MatyDate"_s), next = rs.FieldIndex(u"NextDue"_s),
                  last = rs.FieldIndex(u"LastDue"_s), schd = rs.FieldIndex(u"SchdBal"_s),
                  intDue = rs.FieldIndex(u"IntDue"_s), prinDue = rs.FieldIndex(u"PrinDue"_s),
                  otherDue = rs.FieldIndex(u"OtherDue"_s), lfDue = rs.FieldIndex(u"LtFeeDue"_s),
                  escroDue = rs.FieldIndex(u"EscroDue"_s);
        for (; !rs.EOF_(); rs.MoveNext()) {
            // Rounding the parts here makes the printed amounts the same ones that are added up in
            // the sums.
            Billing b{rs.Value(num).toString().trimmed(),
                      rs.Value(freq).toInt(),
                      rt::TypedDate(rs.Value(maty)),
                      rt::TypedDate(rs.Value(next)),
                      rt::TypedDate(rs.Value(last)),
                      rs.Value(schd).toDouble(),
                      rt::RoundCents(rs.Value(intDue).toDouble()),
                      rt::RoundCents(rs.Value(prinDue).toDouble()),
                      rt::RoundCents(rs.Value(otherDue).toDouble()),
                      rt::RoundCents(rs.Value(lfDue).toDouble()),
                      rt::RoundCents(rs.Value(escroDue).toDouble())};
            billAt.insert(Key(b.num), int(bills.size()));
            bills.push_back(b);
        }
    }
    if (bills.empty()) {
        out.outcome = PastDueResult::NoBilling;
        return out;
    }

    // The pairs in the report's order: grouped reports walk the accounts,
    // the others the billing records.
    std::vector<std::pair<const Account*, const Billing*>> pairs;
    const bool grouped = mode == 3 || mode == 4;
    if (grouped) {
        // The pairs point into accounts and bills, so neither vector may grow from here on. An
        // account without a billing record is simply left out.
        for (const Account& a : accounts)
            if (const auto it = billAt.constFind(Key(a.num)); it != billAt.cend())
                pairs.emplace_back(&a, &bills[*it]);
    } else {
        // A customized report's criteria may leave an account out: its
        // billing record is passed over quietly. Only a billing record
        // without any account is reported.
        QSet<QString> inFile;
        // The accounts vector holds only what the criteria selected, so telling an unselected
        // account from a missing one takes the numbers of the whole table.
        if (customized) {
            dao::Recordset all = db.OpenRecordset(u"Select AcctNum FROM LNCUST;"_s);
            for (; !all.EOF_(); all.MoveNext())
                inFile.insert(Key(all.Value(0)));
        }
        // The loop variable has to be a reference: its address goes into the pair and must be that
        // of the vector's element.
        for (const Billing& b : bills) {
            if (const auto it = accountAt.constFind(Key(b.num)); it != accountAt.cend())
                pairs.emplace_back(&accounts[*it], &b);
            else if (customized && !inFile.contains(Key(b.num)))
                out.orphans << b.num;
        }
    }
    if (pairs.empty()) {
        out.outcome = PastDueResult::NoPairs;
        return out;
    }

    WorkFileWriter file;
    if (!file.Open(path, kPastDueFields))
        throw std::runtime_error(file.Error().toStdString());
    Progress bar(int(bills.size()));
    // The first is the subtotal of the open bucket or group and is reset at each change; the
    // second runs through to the end.
    Sums part, total;
    // Zero means that no bucket is open yet, so the first heading is written without totals before
    // it.
    int bucket = 0;
    // Starting with the first pair's group keeps that pair from counting as a change; pairs is
    // known not to be empty here.
    QString group = grouped ? pairs.front().first->group : QString();
    auto unknown = [mode] { return mode == 3 ? u"(unknown branch)"_s : u"(unknown officer)"_s; };
    bool anyEscrow = false;
    for (const auto& [a, b] : pairs) {
        // Ignores case as the ORDER BY does; otherwise "North" and "north", sorted side by side,
        // would break into separate groups. The check precedes the past-due test, so the old group
        // is closed even if this account is not listed.
        if (grouped && a->group.compare(group, Qt::CaseInsensitive) != 0) {
            // A group with no past-due account gets no totals lines.
            if (part.count > 0) {
                file.Write(kRule);
                file.Write(part.Line(u"* Totals for "_s + (group.isEmpty() ? unknown() : group)));
                file.Blank();
                file.Blank();
            }
            part = {};
            group = a->group;
        }
        const double pastDue = rt::RoundCents(b->intDue + b->prinDue + b->otherDue + b->lfDue + b->escroDue);
        // Something must be owed and the oldest unpaid due date must lie before today: a payment
        // due today is not listed, one due yesterday is one day late and falls into bucket 4.
        if (pastDue > 0 && b->last.isValid() && b->last < today) {
            if (mode == 0) {
                const int now = PastDueBucket(int(b->last.daysTo(today)));
                // With bucket 2 open, an account 45 days late gives 3: the rule, the 60-89 totals
                // and a blank line are written, then the 30-59 heading.
                if (now != bucket) {
                    if (bucket != 0) {
                        if (part.count > 0) {
                            file.Write(kRule);
                            file.Write(part.Line(PastDueBucketTotals(bucket)));
                        }
                        file.Blank();
                    }
                    file.Write({kDots, PastDueBucketHeading(now), "", "", "", "", "", "", "", "", "", ""});
                    part = {};
                    bucket = now;
                }
            }
            // The cell order has to match Sums::Line and kRule, or totals would stand under the
            // wrong columns.
            file.Write({(a->secured ? kSecuredMark : kUnsecuredMark) + a->num, Name(*a, *b), Short(b->last),
                        Standard(pastDue), Standard(b->intDue), Standard(b->prinDue), Standard(b->otherDue),
                        Standard(b->escroDue), Standard(b->lfDue), PerYear(b->freq), Short(b->next),
                        Standard(a->currBal)});
            part.Add(pastDue, *b, a->currBal);
            total.Add(pastDue, *b, a->currBal);
            // Looks at each row and not at the sum, so escrow amounts of 50 and -50 still keep the
            // column visible.
            anyEscrow = anyEscrow || qRound64(b->escroDue * 100) != 0;
        }
        const int percent = bar.Advance();
        if (progress)
            progress(percent);
    }
    // The last bucket or group has no following pair to close it, so its totals are written here.
    // Reports by name or number have only the grand total.
    if (mode == 0 || grouped) {
        if (part.count > 0) {
            file.Write(kRule);
            // The count above zero means an account was listed, so in mode 0 a bucket has been
            // opened and its number is valid.
            file.Write(part.Line(mode == 0 ? PastDueBucketTotals(bucket)
                                           : u"* Totals for "_s + (group.isEmpty() ? unknown() : group)));
        }
    }
    file.Blank();
    // Written even when nothing was listed, then with "(0 accts)" and zero sums.
    file.Write(total.Line(u"**  TOTALS ("_s + QString::number(total.count)
                          + (total.count == 1 ? u" acct):"_s : u" accts):"_s)));
    file.Close();
    out.data.rows = total.count;
    out.data.hideEscro = !anyEscrow;
    out.outcome = total.count > 0 ? PastDueResult::Written : PastDueResult::NonePastDue;
    out.data.empty = total.count == 0;
    return out;
}

} // namespace reports
