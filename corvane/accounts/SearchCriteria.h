#pragma once
// The search row's rules without any window: which fields a tab group offers
// (from the settings file), which value entry and operators a field gets, and
// the find criterion built from what the user chose. Every typed value enters
// the criterion as a bound value (a Like pattern with its wildcard characters
// bracketed), so an apostrophe or a pattern character in it is taken literally.

#include "platform/dao/Field.h"
#include "platform/profile/Profile.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace Search {

// The four search groups of the six tabs.
enum class Group { Accounts, Transactions, Billing, BillsOut };
Group GroupOfTab(int tab);
QString GroupCaption(Group group); // "Search Customers:" ...
QString GroupSection(Group group); // "SrchCustFlds" ...

// One entry of a group's section: "Officer05" offers column 5 as "Officer".
struct FieldEntry
{
    QString caption;
    int position = 0;
};
// Entries trimmed to two characters or fewer are skipped.
std::optional<FieldEntry> ParseFieldEntry(const QString& entry);
// Keys "0" .. nbr of the section, in key order; none when the file is missing.
std::vector<FieldEntry> ReadFieldEntries(const QString& iniPath, Group group);
// The same from the settings as read.
std::vector<FieldEntry> ReadFieldEntries(const profile::IniFile& ini, Group group);

// The value entry a caption gets.
enum class EntryKind { None, YesNo, Frequency, Basis, Date, Text };
EntryKind KindOfCaption(const QString& caption);
// The value list of a list kind, for the yes/no kind by caption.
QStringList ValueListFor(EntryKind kind, const QString& caption, const QStringList& frequencies);
// The preset text of a text entry: "1", "m/d/yyyy" or empty.
QString PresetTextFor(const QString& caption);
QStringList OperatorsFor(EntryKind kind);
// The operator list before any field was chosen.
QStringList AllOperators();

// What the search row holds when a find starts.
struct Row
{
    Group group = Group::Accounts;
    bool fieldChosen = false;
    QString caption;
    dao::FieldInfo column; // the column at the chosen position of the searched recordset
    QString op;            // the operator's text; empty when none is chosen
    bool textHidden = false;
    QString text;
    bool listHidden = true;
    QString listText; // the chosen value-list item, empty when none
    int listData = -1; // the code that item carries
};

enum class Problem {
    None,
    NoField,      // beep, focus to the field list
    NoOperator,   // beep, focus to the operator list
    NoListValue,  // beep
    BadDueDay,    // "Invalid Due Date..."
    Blank,        // "Missing search paramater..."
    BadDate,      // "Unrecognized Date", the text emptied
    BadNumber,    // "Unrecognized criteria"
};

struct Criterion
{
    QString text; // "[Column] op ?", when problem is None
    Problem problem = Problem::None;
    QVariantList values; // bound to the '?' of text
};

Criterion BuildCriterion(const Row& row);

// The message a problem shows (empty for the ones that only beep), its title
// and its icon style.
struct Message
{
    QString text;
    QString title;
    int style = 0;
    bool beep = false;
};
Message MessageFor(Problem problem, const QString& typedText);

// The message of a key the value box refuses; empty when the key is allowed.
QString RefusedCharMessage(QChar c);

// "No records found ..." or "No more records found ..." after Find Next.
QString NotFoundMessage(bool findNext);

} // namespace Search
