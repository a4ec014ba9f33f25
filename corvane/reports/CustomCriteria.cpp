/*
 * Turns criteria rows into a condition text with "?" marks, the values for those marks and a
 * sentence the user can read. A row's caption and the report family pick the table, its position
 * picks the column there, and the column's type decides whether the typed text is compared as
 * text, date or number, or matched as a pattern. The three results grow together once a row is
 * complete, so marks and values stay in step. A row without an operator or value ends the work and
 * keeps the rows before it; a text that does not parse sets the error instead.
 */
#include "corvane/reports/CustomCriteria.h"

#include "platform/dao/Database.h"
#include "platform/dao/Dialect.h"
#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"

namespace reports {

using namespace Qt::StringLiterals;

namespace {

// The condition's operator text by the operator's caption.
QString OperatorText(const QString& caption)
{
    if (caption == u"Contains"_s || caption == u"Starts with"_s)
        return u"LIKE "_s;
    if (caption == u"Equals"_s)
        return u" = "_s;
    if (caption == u"Equal/greater than"_s)
        return u" >= "_s;
    if (caption == u"Equal/less than"_s)
        return u" <= "_s;
    if (caption == u"Greater than"_s)
        return u" > "_s;
    if (caption == u"Less than"_s)
        return u" < "_s;
    // An empty or unknown caption gives an empty text, which BuildCustomCriteria takes as the end
    // of the usable rows.
    return QString();
}

bool IsPattern(const QString& op)
{
    return op == u"Contains"_s || op == u"Starts with"_s;
}

// The Like pattern of a typed text: its wildcard characters match only
// themselves; "Contains" is open at both ends, "Starts with" at the end.
QString Pattern(const QString& op, const QString& text)
{
    return dao::LikePattern(text, op == u"Contains"_s ? u"*" : u"", u"*");
}

// Compared by exact caption: if one of these changed in the dialog but not here, its position
// would be looked up among the columns of BILLING.
const QStringList kPastDueAccountCaptions = {u"Branch/Office/Dept"_s, u"Servicing Officer"_s,
                                             u"Collateral Position"_s, u"Last Payment Date"_s};

} // namespace

QString CriteriaTable(const QString& family, const QString& caption)
{
    if (family == kFamilyInfo)
        return u"BILLING"_s;
    if (family == kFamilyPastDue)
        return kPastDueAccountCaptions.contains(caption) ? u"LNCUST"_s : u"BILLING"_s;
    return u"LNCUST"_s;
}

CustomCriteria BuildCustomCriteria(dao::Database& db, const QString& family, const QList<CriteriaRow>& rows)
{
    CustomCriteria out;
    for (int r = 0; r < rows.size(); ++r) {
        const CriteriaRow& row = rows[r];
        const QString table = CriteriaTable(family, row.caption);
        const dao::FieldInfos fields = db.Fields(table);
        // Checked before the position is used as an index. The default of -1 throws as well, so a
        // row without a chosen field must not be in the list.
        if (row.position < 0 || row.position >= int(fields.size()))
            throw dao::Error(3265, u"Item not found in this collection."_s);
        const dao::FieldInfo& field = fields[size_t(row.position)];
        // The first row gets no connective, whatever its flag says. Rows are not grouped by
        // parentheses, so AND binds tighter than OR: (a) OR (b) AND (c) holds when a holds, or
        // when b and c both do.
        const QString connective = r == 0 ? QString() : row.orConnective ? u" OR "_s : u" AND "_s;
        const QString opText = OperatorText(row.op);
        if (opText.isEmpty())
            break;
        QString readable = connective + row.caption + u' ' + row.op + u' ';
        // The past-due report reads both tables of an account, so its
        // columns say which table they belong to.
        const QString qualifier = family == kFamilyPastDue ? u"["_s + table + u"]."_s : QString();
        const QString column = qualifier + u"["_s + field.name + u']';
        QString condition;
        QVariant value;
        if (row.fromChooser) {
            if (row.choice < 0)
                break;
            // The codes the columns hold: the frequency index, the interest
            // basis code, the due day, or the yes/no of the second choice.
            if (row.position == 6 && table == u"BILLING"_s)
                value = row.choice;
            else if (row.position == 10 && table == u"LNCUST"_s)
                value = row.choice;
            else if (row.position == 7 && table == u"BILLING"_s)
                value = row.choice + 1;
            else
                value = row.choice == 1;
            // By the cases above, index 14 on the BILLING column at position 7 binds 15, while a
            // column outside the three cases binds true for index 1 and false for another index.
            condition = u"("_s + column + u' ' + opText + u"?)"_s;
            readable += row.choiceCaption;
        } else {
            const QString typed = row.typed.trimmed();
            if (typed.isEmpty())
                break;
            const bool text = field.type == dao::FieldType::Text || field.type == dao::FieldType::Memo;
            const bool date = field.type == dao::FieldType::DateTime;
            QString tested = column;
            if (text) {
                value = IsPattern(row.op) ? QVariant(Pattern(row.op, typed)) : QVariant(typed);
            } else if (date && IsPattern(row.op)) {
                // A date matched as the text it prints as.
                tested = u"Format("_s + column + u", 'mm/dd/yyyy')"_s;
                // Typing 03 with "Starts with" gives the pattern 03*, which finds March dates of
                // any year; the typed text need not be a whole date.
                value = Pattern(row.op, typed);
            } else if (date) {
                const auto d = rt::ParseDate(typed);
                if (!d) {
                    // The line number counts from 1. Conditions of earlier rows are still in the
                    // result, so a caller has to look at the error before it uses them.
                    out.error =
                        u"'%1' in selection criteria line #%2 is not a valid date."_s.arg(typed).arg(r + 1);
                    return out;
                }
                value = *d;
            } else if (IsPattern(row.op)) {
                // A number matched as the text it prints as.
                tested = u"CStr("_s + column + u')';
                // Typing 5 with "Starts with" finds 5, 50 and 512, since digits are compared and
                // not amounts.
                value = Pattern(row.op, typed);
            } else {
                const auto n = rt::ParseNumber(typed);
                if (!n) {
                    out.error =
                        u"'%1' in selection criteria line #%2 is not a valid number."_s.arg(typed).arg(r + 1);
                    return out;
                }
                value = *n;
            }
            condition = u"("_s + tested + u' ' + opText + u"?)"_s;
            readable += u'\'' + typed + u'\'';
        }
        out.where += connective + condition;
        out.params << value;
        out.readable += readable;
    }
    out.where = out.where.trimmed();
    return out;
}

} // namespace reports
