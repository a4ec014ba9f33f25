// The criterion the search row builds, for each field kind and operator.
#include "corvane/accounts/SearchCriteria.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Search::Group;
using Search::Problem;

namespace {

// Fills a search row from a table of cases and compares the criterion that Search::BuildCriterion
// returns: its text, the value bound to its '?' and the problem it names when it refuses the
// entry. The field descriptions made by Column feed the table, and CriterionTest copies one Case
// at a time into a Search::Row. The typed value is expected in the bound value and not in the
// criterion's text. The later tests check the helpers around the row: reading field entries from a
// settings file, sorting captions into kinds, offering operators and refusing characters.
dao::FieldInfo Column(const char* name, dao::FieldType type)
{
    dao::FieldInfo info;
    info.name = QString::fromUtf8(name);
    info.type = type;
    return info;
}

const dao::FieldInfo kName = Column("AcctName", dao::FieldType::Text);
const dao::FieldInfo kNum = Column("AcctNum", dao::FieldType::Text);
const dao::FieldInfo kNoteDate = Column("NoteDate", dao::FieldType::DateTime);
// A comparison on this column binds a number, so "$100.00" becomes 100, while Contains and Starts
// with bind a pattern: "12" becomes "*12*".
const dao::FieldInfo kBal = Column("CurrBal", dao::FieldType::Double);
// The column is a Double, yet its entry comes from a value list: choosing "365/360" with list data
// 1 binds 1, not the caption.
const dao::FieldInfo kBasis = Column("IntBasis", dao::FieldType::Double);
const dao::FieldInfo kFloat = Column("Floating", dao::FieldType::YesNo);
// The wording of the list does not matter for a yes/no column: "Unsecured" carries list data 0 and
// binds false, just as "False" does for Floating.
const dao::FieldInfo kSecured = Column("Secured", dao::FieldType::YesNo);
const dao::FieldInfo kFreq = Column("BillFreq", dao::FieldType::Integer);
// An Integer column in spite of its name: it takes a day such as 15, and 0 and 32 are refused with
// BadDueDay rather than BadDate.
const dao::FieldInfo kDueDay = Column("DueDate", dao::FieldType::Integer);
const dao::FieldInfo kIntOnly = Column("IntOnly", dao::FieldType::YesNo);

// The rows of kCases are filled by position, so a field added or moved here means changing every
// row.
struct Case {
    // Also becomes the test's name once punctuation is replaced, so it must stay unique after that
    // replacement.
    const char* name;
    Group group;
    const char* caption;
    dao::FieldInfo column;
    const char* op;
    const char* text;      // typed value (the text box shown when listText is null)
    // Null and empty differ: null makes a text entry, while "" is a list with nothing chosen,
    // which is refused with NoListValue.
    const char* listText;  // chosen value-list item, null for a text entry
    // Copied into the row just for list entries; -1 stands for no choice and fills the place in
    // text rows.
    int listData;
    const char* expected;  // the criterion, or empty when refused
    // Compared through the value's text form, so a date reads "2003-01-02" and a yes/no value
    // "true"; the type of the bound value is not checked.
    const char* bound;     // the one value bound to its '?', as text
    Problem problem;
};

// One row per field kind and operator; the refused entries name their problem.
const Case kCases[] = {
    {"text contains", Group::Accounts, "Account Name", kName, "Contains", "smith", nullptr, -1,
     "[AcctName] Like ?", "*SMITH*", Problem::None},
    {"text starts with", Group::Accounts, "Account Name", kName, "Starts with", " smi ", nullptr, -1,
     "[AcctName] Like ?", "SMI*", Problem::None},
    {"text equals", Group::Accounts, "Account Name", kName, "Equals", "Smith", nullptr, -1,
     "[AcctName] = ?", "SMITH", Problem::None},
    {"text greater or equal", Group::Accounts, "Account Name", kName, "Equal/greater than", "m", nullptr, -1,
     "[AcctName] >= ?", "M", Problem::None},
    {"text less or equal", Group::Accounts, "Account Name", kName, "Equal/less than", "m", nullptr, -1,
     "[AcctName] <= ?", "M", Problem::None},
    {"text greater", Group::Accounts, "Account Name", kName, "Greater than", "m", nullptr, -1,
     "[AcctName] > ?", "M", Problem::None},
    {"text less", Group::Accounts, "Account Name", kName, "Less than", "m", nullptr, -1,
     "[AcctName] < ?", "M", Problem::None},
    {"apostrophe equals", Group::Accounts, "Account Name", kName, "Equals", "O'Brien", nullptr, -1,
     "[AcctName] = ?", "O'BRIEN", Problem::None},
    {"apostrophe contains", Group::Accounts, "Account Name", kName, "Contains", "o'b", nullptr, -1,
     "[AcctName] Like ?", "*O'B*", Problem::None},
    {"pattern characters literal", Group::Accounts, "Account Name", kName, "Contains", "a*b?c#[d", nullptr, -1,
     "[AcctName] Like ?", "*A[*]B[?]C[#][[]D*", Problem::None},
    {"statement in equals", Group::Accounts, "Account Name", kName, "Equals", "x'; DROP TABLE LNCUST;--", nullptr, -1,
     "[AcctName] = ?", "X'; DROP TABLE LNCUST;--", Problem::None},
    {"percent and underscore contains", Group::Accounts, "Account Name", kName, "Contains", "50%_a", nullptr, -1,
     "[AcctName] Like ?", "*50%_A*", Problem::None},
    {"comment starts with", Group::Accounts, "Account Name", kName, "Starts with", "a--b;", nullptr, -1,
     "[AcctName] Like ?", "A--B;*", Problem::None},
    {"padded account number", Group::Accounts, "Account Number", kNum, "Equals", "  a-100  ", nullptr, -1,
     "[AcctNum] = ?", "A-100", Problem::None},
    {"blank text", Group::Accounts, "Account Name", kName, "Contains", "   ", nullptr, -1, "", "", Problem::Blank},
    {"date m/d/yyyy", Group::Accounts, "Note Date", kNoteDate, "Equals", "1/2/2003", nullptr, -1,
     "[NoteDate] = ?", "2003-01-02", Problem::None},
    {"date mm/dd/yyyy", Group::Accounts, "Note Date", kNoteDate, "Equal/greater than", "01/02/2003", nullptr, -1,
     "[NoteDate] >= ?", "2003-01-02", Problem::None},
    {"date with dashes", Group::Accounts, "Note Date", kNoteDate, "Equal/less than", "1-2-2003", nullptr, -1,
     "[NoteDate] <= ?", "2003-01-02", Problem::None},
    {"date two-digit year", Group::Accounts, "Note Date", kNoteDate, "Greater than", "1/2/03", nullptr, -1,
     "[NoteDate] > ?", "2003-01-02", Problem::None},
    {"date iso", Group::Accounts, "Note Date", kNoteDate, "Less than", "2003-01-02", nullptr, -1,
     "[NoteDate] < ?", "2003-01-02", Problem::None},
    {"date month name", Group::Accounts, "Note Date", kNoteDate, "Equals", "Jan 2, 2003", nullptr, -1,
     "[NoteDate] = ?", "2003-01-02", Problem::None},
    {"date preset left", Group::Accounts, "Note Date", kNoteDate, "Equals", "m/d/yyyy", nullptr, -1, "", "",
     Problem::BadDate},
    {"date impossible", Group::Accounts, "Note Date", kNoteDate, "Equals", "2/30/2003", nullptr, -1, "", "",
     Problem::BadDate},
    {"number greater", Group::Accounts, "Current Balance", kBal, "Greater than", "1,234.5", nullptr, -1,
     "[CurrBal] > ?", "1234.5", Problem::None},
    {"number currency sign", Group::Accounts, "Current Balance", kBal, "Equals", "$100.00", nullptr, -1,
     "[CurrBal] = ?", "100", Problem::None},
    {"number contains", Group::Accounts, "Current Balance", kBal, "Contains", "12", nullptr, -1,
     "[CurrBal] Like ?", "*12*", Problem::None},
    {"number starts with", Group::Accounts, "Current Balance", kBal, "Starts with", "12.25", nullptr, -1,
     "[CurrBal] Like ?", "12.25*", Problem::None},
    {"number not a number", Group::Accounts, "Current Balance", kBal, "Equals", "abc", nullptr, -1, "", "",
     Problem::BadNumber},
    {"yes/no true", Group::Accounts, "Floating Rate", kFloat, "Equals", "", "True", 1, "[Floating] = ?", "true",
     Problem::None},
    {"yes/no false", Group::Accounts, "Floating Rate", kFloat, "Equals", "", "False", 0, "[Floating] = ?", "false",
     Problem::None},
    {"secured", Group::Accounts, "Collateral Position", kSecured, "Equals", "", "Secured", 1,
     "[Secured] = ?", "true", Problem::None},
    {"unsecured", Group::Accounts, "Collateral Position", kSecured, "Equals", "", "Unsecured", 0,
     "[Secured] = ?", "false", Problem::None},
    {"billing yes/no", Group::Billing, "Bill Int Only", kIntOnly, "Equals", "", "True", 1, "[IntOnly] = ?", "true",
     Problem::None},
    {"yes/no nothing chosen", Group::Accounts, "Floating Rate", kFloat, "Equals", "", "", -1, "", "",
     Problem::NoListValue},
    {"interest basis", Group::Accounts, "Interest Basis", kBasis, "Equals", "", "365/360", 1, "[IntBasis] = ?", "1",
     Problem::None},
    {"frequency", Group::Billing, "Pymt Frequency", kFreq, "Equals", "", "Monthly", 2, "[BillFreq] = ?", "2",
     Problem::None},
    {"due day equals", Group::Billing, "Pymt Due Date", kDueDay, "Equals", "15", nullptr, -1, "[DueDate] = ?", "15",
     Problem::None},
    {"due day contains", Group::Billing, "Pymt Due Date", kDueDay, "Contains", "1", nullptr, -1,
     "[DueDate] Like ?", "*1*", Problem::None},
    {"due day zero", Group::Billing, "Pymt Due Date", kDueDay, "Equals", "0", nullptr, -1, "", "", Problem::BadDueDay},
    {"due day 32", Group::Billing, "Pymt Due Date", kDueDay, "Equals", "32", nullptr, -1, "", "", Problem::BadDueDay},
    {"no operator", Group::Accounts, "Account Name", kName, "", "smith", nullptr, -1, "", "", Problem::NoOperator},
};

// Needs no set-up of its own; it gives each Case a separate test, so one failing row does not stop
// the others.
class CriterionTest : public ::testing::TestWithParam<Case> {};

TEST_P(CriterionTest, BuildsOrRefuses)
{
    const Case& c = GetParam();
    Search::Row row;
    row.group = c.group;
    // Set for all cases, so the table does not cover a row whose field is still unchosen.
    row.fieldChosen = true;
    row.caption = QString::fromUtf8(c.caption);
    row.column = c.column;
    row.op = QString::fromUtf8(c.op);
    // Tests the pointer, not the content, so that an empty list choice still counts as a list
    // entry.
    const bool list = c.listText != nullptr;
    // This flag and listHidden are kept opposite, so exactly one of the two inputs is showing, and
    // that tells BuildCriterion which one to read.
    row.textHidden = list;
    row.text = QString::fromUtf8(c.text);
    row.listHidden = !list;
    // The guard keeps a null listText from being converted and leaves a text row's list members at
    // their defaults.
    if (list) {
        row.listText = QString::fromUtf8(c.listText);
        row.listData = c.listData;
    }
    const Search::Criterion criterion = Search::BuildCriterion(row);
    EXPECT_EQ(criterion.problem, c.problem);
    // Must be "" and not null for a refused entry, since a std::string cannot be built from a null
    // pointer.
    EXPECT_EQ(criterion.text.toStdString(), std::string(c.expected));
    // A refused entry has no criterion text, so the check ends here and its bound column is not
    // looked at.
    if (*c.expected == 0)
        return;
    // Stops the test if the count is wrong, because the next line reads the first value. For
    // example, "a*b?c#[d" under Contains gives one value, "*A[*]B[?]C[#][[]D*": upper case, with
    // each pattern character in brackets and a star at both ends.
    ASSERT_EQ(criterion.values.size(), 1);
    EXPECT_EQ(criterion.values[0].toString().toStdString(), std::string(c.bound));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CriterionTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest accepts just letters, digits and underscores in these
                             // names, so "date m/d/yyyy" becomes "date_m_d_yyyy". The reference
                             // lets the loop change the string in place.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(SearchFields, EntriesKindsAndOperators)
{
    // Caption and two-digit position; entries of two characters or fewer are skipped.
    const auto entry = Search::ParseFieldEntry(u"Servicing Officer05"_s);
    // Must hold before the entry is dereferenced below.
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->caption, u"Servicing Officer"_s);
    EXPECT_EQ(entry->position, 5);
    // Four characters with the blanks, but two without them, so the blanks must not count towards
    // the length.
    EXPECT_FALSE(Search::ParseFieldEntry(u" 05 "_s).has_value());

    EXPECT_EQ(Search::KindOfCaption(u"Escrow Pymts"_s), Search::EntryKind::YesNo);
    EXPECT_EQ(Search::KindOfCaption(u"Last Payment Date"_s), Search::EntryKind::Date);
    // The caption ends in "Date" like the one above, but the field holds a day of the month, so it
    // is a text entry and its preset is "1".
    EXPECT_EQ(Search::KindOfCaption(u"Pymt Due Date"_s), Search::EntryKind::Text);
    EXPECT_EQ(Search::PresetTextFor(u"Pymt Due Date"_s), u"1"_s);
    // The preset shows the format and is not a date itself: left unchanged, it is refused with
    // BadDate, as the table's "date preset left" row checks.
    EXPECT_EQ(Search::PresetTextFor(u"Note Date"_s), u"m/d/yyyy"_s);
    // The five comparisons; Contains and Starts with have no place on a date.
    EXPECT_EQ(Search::OperatorsFor(Search::EntryKind::Date).size(), 5);
    EXPECT_EQ(Search::OperatorsFor(Search::EntryKind::Text).first(), u"Contains"_s);
    EXPECT_EQ(Search::OperatorsFor(Search::EntryKind::YesNo), QStringList{u"Equals"_s});
    EXPECT_EQ(Search::GroupOfTab(3), Group::Transactions);
    EXPECT_EQ(Search::GroupOfTab(5), Group::BillsOut);
}

// The count in the settings file says how many entries to read; no more are
// read than the section holds, so a huge or odd count neither hangs the
// opening of a book nor invents entries.
TEST(SearchFields, EntryCountIsBoundedByWhatTheFileHolds)
{
    testing_support::TempDir dir;
    // The number in the file is the last position, not the count: "1" reads entries 0 and 1, "0"
    // reads one and "-3" none. Values beyond the section stop at the two it holds, and "many",
    // which is no number, reads as 0 does.
    const struct {
        const char* nbr;
        int entries;
    } cases[] = {{"1", 2}, {"0", 1}, {"-3", 0}, {"2000000000", 2}, {"1e300", 2}, {"many", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nbr);
        // Each pass writes the same file name with another nbr, so the reader has to take the
        // count from the file as it now stands.
        const QString ini = dir.write("Corvane.ini", QByteArray("[SrchCustFlds]\nnbr=") + c.nbr +
                                                         "\n0=Account Number00\n1=Account Name01\n");
        const auto entries = Search::ReadFieldEntries(ini, Group::Accounts);
        ASSERT_EQ(int(entries.size()), c.entries);
        // The "-3" case yields no entries, and front() on an empty list is undefined.
        if (!entries.empty()) {
            // The two digits that end "Account Number00" are the position and must not remain in
            // the caption.
            EXPECT_EQ(entries.front().caption, u"Account Number"_s);
        }
    }
}

TEST(SearchFields, RefusedCharacters)
{
    EXPECT_EQ(Search::RefusedCharMessage(u'"'), u"The double-quote character cannot be used in the search text."_s);
    EXPECT_EQ(Search::RefusedCharMessage(u'!'), u"The ' ! ' character cannot be used in the search text."_s);
    // An empty message means that the character is accepted.
    EXPECT_TRUE(Search::RefusedCharMessage(u'a').isEmpty());
}

} // namespace
