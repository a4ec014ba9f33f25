/*
 * Turns a filled-in search row into an SQL condition with a bound value, and supplies the field
 * lists, operators, presets and messages around it. A tab number picks a group, and the group
 * picks the ini section its field entries are read from. A field's caption then decides the kind
 * of entry, and with it the value list and the operators. BuildCriterion checks the row and
 * returns either a condition or a Problem, which MessageFor turns into text. Captions and
 * operators are compared as exact text, so a changed spelling changes how a field is treated.
 */
#include "corvane/accounts/SearchCriteria.h"

#include "corvane/settings/Inifiles.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace Search {

namespace {

// Unlike KindOfCaption this asks for the group as well: "Bill Int Only" is a yes/no field under
// Billing, but under Accounts BuildCriterion would go by its column type.
bool IsYesNoCaption(Group group, const QString& caption)
{
    if (group == Group::Accounts)
        return caption == u"Floating Rate"_s || caption == u"Active Account"_s || caption == u"Escrow Pymts"_s ||
               caption == u"Collateral Position"_s;
    if (group == Group::Billing)
        return caption == u"Bill Int Only"_s || caption == u"Includes Interest"_s || caption == u"Charge Late Fees"_s;
    return false;
}

bool IsNumber(dao::FieldType type)
{
    return type == dao::FieldType::Double || type == dao::FieldType::Integer;
}

// 1234.5 rather than 1234.5000 or 1.2345e+03.
QString PlainNumber(double value)
{
    QString text = QString::number(value, 'f', 4);
    while (text.endsWith(u'0'))
        text.chop(1);
    // The point ends the loop above, so zeros of the whole part stay: 100 goes from 100.0000 to
    // "100." and then "100".
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// A number or a text compared as the operator asks: Like patterns for
// "Contains" and "Starts with" (the typed characters taken literally),
// otherwise the number or the text itself. The value is bound, never pasted.
QVariant ValueFor(const QString& op, const QString& value, bool number)
{
    if (op == u"Contains"_s)
        return dao::LikePattern(value, u"*", u"*");
    if (op == u"Starts with"_s)
        return dao::LikePattern(value, {}, u"*");
    // The number flag matters only here; the two Like cases above match a number by its digits as
    // text.
    return number ? QVariant(value.toDouble()) : QVariant(value);
}

QString SqlOperator(const QString& op)
{
    if (op == u"Contains"_s || op == u"Starts with"_s)
        return u" Like "_s;
    if (op == u"Equal/greater than"_s)
        return u" >= "_s;
    if (op == u"Equal/less than"_s)
        return u" <= "_s;
    if (op == u"Greater than"_s)
        return u" > "_s;
    if (op == u"Less than"_s)
        return u" < "_s;
    // "Equals" ends here, and so does an operator text that matches none of the above.
    return u" = "_s;
}

} // namespace

Group GroupOfTab(int tab)
{
    // Tabs 2 and 3 share one group; a tab outside 2 to 5 searches the accounts.
    switch (tab) {
    case 2:
    case 3:
        return Group::Transactions;
    case 4:
        return Group::Billing;
    case 5:
        return Group::BillsOut;
    default:
        return Group::Accounts;
    }
}

namespace {

struct GroupTexts
{
    Group group;
    const char16_t* caption;
    const char16_t* section;
};
constexpr GroupTexts kGroups[] = {
    {Group::Accounts, u"Search Customers:", u"SrchCustFlds"},
    {Group::Transactions, u"Search Transactions:", u"SrchTranFlds"},
    {Group::Billing, u"Search Billing Info:", u"SrchBInfoFlds"},
    {Group::BillsOut, u"Search Bills Out:", u"SrchBOutFlds"},
};

const GroupTexts& TextsOf(Group group)
{
    for (const GroupTexts& t : kGroups) {
        if (t.group == group)
            return t;
    }
    // A group without a row in the table gets the first row's texts, so Accounts has to stay first
    // and a new group needs its own row.
    return kGroups[0];
}

} // namespace

QString GroupCaption(Group group)
{
    return QString::fromUtf16(TextsOf(group).caption);
}

QString GroupSection(Group group)
{
    return QString::fromUtf16(TextsOf(group).section);
}

std::optional<FieldEntry> ParseFieldEntry(const QString& entry)
{
    if (entry.trimmed().size() <= 2)
        return std::nullopt;
    // The last two characters hold the number and the rest is the text: "Loan Date 8" splits into
    // "Loan Date" and 8. An entry of two characters or fewer has no text left and is refused
    // above.
    return FieldEntry{entry.left(entry.size() - 2), int(rt::Val(entry.right(2)))};
}

std::vector<FieldEntry> ReadFieldEntries(const QString& iniPath, Group group)
{
    if (!QFileInfo(iniPath).isFile())
        return {};
    // One read of the file for the whole list: it is read again whenever a
    // book is opened or the tab changes.
    return ReadFieldEntries(profile::IniFile::Load(iniPath), group);
}

std::vector<FieldEntry> ReadFieldEntries(const profile::IniFile& ini, Group group)
{
    std::vector<FieldEntry> entries;
    const QString section = GroupSection(group);
    const auto read = [&](const QString& key) { return ini.value(section, key).left(profile::kMaxValueLength); };
    // The count is only a number in the file: no more entries are read than
    // the section holds keys, whatever it says.
    const double said = rt::Val(read(u"nbr"_s));
    const int held = int(ini.keys(section).size());
    // The count is the last index, not the number of entries: "nbr" of 2 reads keys 0, 1 and 2.
    // The comparison is made on the double, so a huge count is never converted to int. An empty
    // section gives -1 and the loop reads nothing.
    const int last = said < held ? int(said) : held - 1;
    for (int i = 0; i <= last; ++i) {
        // Entries that don't parse are skipped, so a position in the result need not match the key
        // in the file.
        if (auto entry = ParseFieldEntry(read(QString::number(i))))
            entries.push_back(*entry);
    }
    return entries;
}

EntryKind KindOfCaption(const QString& caption)
{
    if (caption == u"Floating Rate"_s || caption == u"Active Account"_s || caption == u"Escrow Pymts"_s ||
        caption == u"Collateral Position"_s || caption == u"Bill Int Only"_s || caption == u"Includes Interest"_s ||
        caption == u"Charge Late Fees"_s)
        return EntryKind::YesNo;
    if (caption == u"Interest Basis"_s)
        return EntryKind::Basis;
    if (caption == u"Pymt Frequency"_s)
        return EntryKind::Frequency;
    // "Pymt Due Date" ends in "Date" but holds a day of the month, so it stays a text entry and
    // keeps the full set of operators.
    if (caption != u"Pymt Due Date"_s && caption.endsWith(u"Date"_s))
        return EntryKind::Date;
    return EntryKind::Text;
}

QStringList ValueListFor(EntryKind kind, const QString& caption, const QStringList& frequencies)
{
    // BuildCriterion reads a yes/no choice back by its text, so these words must match the ones it
    // compares. A basis or a billing frequency is read by the item's number in listData instead.
    switch (kind) {
    case EntryKind::YesNo:
        if (caption == u"Collateral Position"_s)
            return {u"Unsecured"_s, u"Secured"_s};
        return {u"False"_s, u"True"_s};
    case EntryKind::Basis:
        return {u"365/365"_s, u"365/360"_s, u"360/360"_s};
    case EntryKind::Frequency:
        return frequencies;
    default:
        return {};
    }
}

QString PresetTextFor(const QString& caption)
{
    // The preset is a day that BuildCriterion's range check accepts.
    if (caption == u"Pymt Due Date"_s)
        return u"1"_s;
    if (KindOfCaption(caption) == EntryKind::Date)
        return u"m/d/yyyy"_s;
    return QString();
}

QStringList AllOperators()
{
    return {u"Contains"_s,       u"Equals"_s,    u"Equal/greater than"_s, u"Equal/less than"_s,
            u"Greater than"_s,   u"Less than"_s, u"Starts with"_s};
}

QStringList OperatorsFor(EntryKind kind)
{
    switch (kind) {
    case EntryKind::YesNo:
    case EntryKind::Basis:
    case EntryKind::Frequency:
        return {u"Equals"_s};
    case EntryKind::Date:
        // BuildCriterion binds a date as it is and builds no pattern from it, so the two Like
        // operators are not offered.
        return {u"Equals"_s, u"Equal/greater than"_s, u"Equal/less than"_s, u"Greater than"_s, u"Less than"_s};
    default:
        return AllOperators();
    }
}

// The first failed check decides the Problem, and a failed row carries neither condition nor
// value. Captions with a rule of their own are tried before the column type, so a new special case
// belongs ahead of the general branch.
Criterion BuildCriterion(const Row& row)
{
    if (row.op.isEmpty())
        return {{}, Problem::NoOperator, {}};
    // Find First can be enabled by typing before any field was chosen.
    if (!row.fieldChosen || row.column.name.isEmpty())
        return {{}, Problem::NoField, {}};

    QString op = SqlOperator(row.op);
    QVariant value;
    if (IsYesNoCaption(row.group, row.caption)) {
        if (row.listHidden || row.listText.isEmpty())
            return {{}, Problem::NoListValue, {}};
        const QString item = row.listText.trimmed().toUpper();
        // Any other item counts as false: "Secured" gives true for an account, "Unsecured" gives
        // false.
        value = item == u"TRUE"_s || (row.group == Group::Accounts && item == u"SECURED"_s);
        // A yes/no value is compared for equality, whatever operator the row carries.
        op = u" = "_s;
    } else if (row.group == Group::Billing && row.caption == u"Pymt Frequency"_s) {
        if (row.listHidden || row.listData < 0)
            return {{}, Problem::NoListValue, {}};
        value = row.listData;
    } else if (row.group == Group::Billing && row.caption == u"Pymt Due Date"_s) {
        const auto day = rt::ParseNumber(row.text.trimmed());
        // Both ends count: 1 and 31 pass, 0 and 32 are refused.
        if (!day || *day < 1 || *day > 31)
            return {{}, Problem::BadDueDay, {}};
        value = ValueFor(row.op, PlainNumber(*day), true);
    } else {
        const QString typed = row.text.trimmed().toUpper();
        // A hidden text box may be empty, because an interest basis takes its value from the list.
        if (!row.textHidden && typed.isEmpty())
            return {{}, Problem::Blank, {}};
        if (row.column.type == dao::FieldType::DateTime) {
            const auto date = rt::ParseDate(typed);
            if (!date)
                return {{}, Problem::BadDate, {}};
            value = *date;
        } else if (IsNumber(row.column.type)) {
            if (row.group == Group::Accounts && row.caption == u"Interest Basis"_s) {
                if (row.listHidden || row.listData < 0)
                    return {{}, Problem::NoListValue, {}};
                value = row.listData;
            } else {
                const auto number = rt::ParseCurrency(typed);
                if (!number)
                    return {{}, Problem::BadNumber, {}};
                value = ValueFor(row.op, PlainNumber(*number), true);
            }
        } else {
            value = ValueFor(row.op, typed, false);
        }
    }
    // Column Balance with "Greater than" and 1250.50 gives "[Balance] > ?" and the bound number
    // 1250.5. The name goes into the text itself, so it must come from the column and not from
    // what was typed.
    return {u"["_s + row.column.name + u"]"_s + op + u"?"_s, Problem::None, {value}};
}

Message MessageFor(Problem problem, const QString& typedText)
{
    switch (problem) {
    case Problem::BadDueDay:
        return {u"Due dates include numbers from 1 to 31 only."_s, u"Invalid Due Date..."_s, forms::vbExclamation,
                false};
    case Problem::Blank:
        return {u"Please complete your search criteria."_s, u"Missing search paramater..."_s, forms::vbInformation,
                true};
    case Problem::BadDate:
        return {u"Invalid date or format: "_s + typedText + u"...\nPlease use 'm/d/yyyy' format to search dates."_s,
                u"Unrecognized Date"_s, forms::vbExclamation, true};
    case Problem::BadNumber:
        return {u"The number you entered is not valid ... use the format '999999[.9999]' and try again."_s,
                u"Unrecognized criteria"_s, forms::vbExclamation, true};
    case Problem::None:
        return {};
    default:
        // Problems without a case of their own, such as NoOperator or NoListValue, return empty
        // texts.
        return {QString(), QString(), 0, true};
    }
}

QString RefusedCharMessage(QChar c)
{
    switch (c.unicode()) {
    case u'\'':
        return u"The single quote (or apostrophe) character cannot be used in the search text."_s;
    case u'"':
        return u"The double-quote character cannot be used in the search text."_s;
    case u'*':
    case u'?':
    case u'#':
    case u'[':
    case u']':
    case u'!':
        return u"The ' %1 ' character cannot be used in the search text."_s.arg(c);
    // An empty result means the character is accepted, so the caller tests for that.
    default:
        return QString();
    }
}

QString NotFoundMessage(bool findNext)
{
    return u"No "_s + (findNext ? u"more "_s : QString()) + u"records found matching your current search criteria."_s;
}

} // namespace Search
