/*
 * Feeds literal inputs to the field helpers and compares both the returned value and what is left
 * in the caller's string, line edit or error number. The date tests pin the clock before calling
 * anything, because a missing year and a two-digit year are both resolved from the current date.
 * CheckDateEntry hands its outcome back as a value, while FormatDateEntry rewrites its arguments
 * and speaks to the user, so its test scripts the message box before the call. The remaining tests
 * cover stepping a date by key, selecting text, doubling ampersands and recognising a usable file.
 */
#include "corvane/dialogs/FieldHelpers.h"

#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using CrvnBas::CheckDateEntry;
using testing_support::Exact;

// One entry and its full outcome. A row can be refused and still be rewritten: "1/5/6" becomes
// "1/5/6/2026" and then fails with 13.
struct EntryCase
{
    const char* typed;
    // Sets the shape of the result: 0 gives month/day/year, 1 gives month/year and 2 gives the
    // year alone. A refused entry gives xx/xx/xxxx in all three.
    int mode;
    const char* result;
    const char* rewritten; // the entry afterwards; nullptr when unchanged
    int errNo;
};

// Rows checked with the clock at June 15, 2026 (window 1976..2075).
const EntryCase kEntries2026[] = {
    // Full date
    {"1/5", 0, "01/05/2026", "1/5/2026", 0},
    {"1/5/", 0, "01/05/2026", "1/5/2026", 0},
    {"12/", 0, "12/01/2026", "12/2026", 0},
    {"1/5/26", 0, "01/05/2026", nullptr, 0},
    {"1/5/80", 0, "01/05/1980", nullptr, 0},
    {"1/5/76", 0, "01/05/1976", nullptr, 0},
    {"1/5/75", 0, "01/05/2075", nullptr, 0},
    {"01/05/1975", 0, "01/05/1975", nullptr, 0},
    {"1-5-26", 0, "01/05/2026", nullptr, 0},
    {"1.5.26", 0, "01/05/2026", nullptr, 0},
    {"1 5 26", 0, "01/05/2026", nullptr, 0},
    {"2/5/26", 0, "02/05/2026", "2/5/2026", 0},   // an entry starting with 2 gains its century
    {"02/05/75", 0, "02/05/2075", "02/05/2075", 0},
    {"2/29/2024", 0, "02/29/2024", nullptr, 0},
    {"Jan 5, 2026", 0, "01/05/2026", nullptr, 0},
    {"13/45/2026", 0, "xx/xx/xxxx", nullptr, 13},
    {"1/5/6", 0, "xx/xx/xxxx", "1/5/6/2026", 13},
    {"2/29/2025", 0, "xx/xx/xxxx", nullptr, 13},
    {"12345", 0, "xx/xx/xxxx", nullptr, 13},
    {"", 0, "xx/xx/xxxx", nullptr, 13},
    // Month and year
    {"12/26", 1, "12/2026", nullptr, 0},
    {"1/26", 1, "01/2026", nullptr, 0},
    {"3/2026", 1, "03/2026", nullptr, 0},
    {"3/80", 1, "03/1980", nullptr, 0},
    {"3-75", 1, "03/2075", nullptr, 0},
    {"12/5/26", 1, "12/2026", nullptr, 0},
    {"13/2026", 1, "xx/xx/xxxx", nullptr, 13},
    {"abc", 1, "xx/xx/xxxx", nullptr, 13},
    // Year
    {"26", 2, "2026", nullptr, 0},
    {"90", 2, "1990", nullptr, 0},
    {"75", 2, "2075", nullptr, 0},
    {"6", 2, "2006", nullptr, 0},
    {"2026", 2, "2026", nullptr, 0},
    {"1950", 2, "1950", nullptr, 0}, // a four-digit year keeps its century
    {"1/5/26", 2, "2026", nullptr, 0},
    {"abc", 2, "xx/xx/xxxx", nullptr, 13},
};

// The rows hold only while the clock stands in 2026: "1/5" takes its year from it, and "1/5/76"
// and "1/5/75" fall on the two ends of its window, 1976 and 2075.
TEST(FieldHelpersDateEntry, Rows2026)
{
    rt::ClockOverride clock(QDate(2026, 6, 15));
    for (const auto& c : kEntries2026) {
        const QString typed = QString::fromUtf8(c.typed);
        const auto entry = CheckDateEntry(typed, c.mode);
        // The mode is part of the message because the same text occurs under two modes: "1/5/26"
        // is a full date in mode 0 and just 2026 in mode 2.
        EXPECT_EQ(entry.result, QString::fromUtf8(c.result)) << c.typed << " mode " << c.mode;
        EXPECT_EQ(entry.text, c.rewritten ? QString::fromUtf8(c.rewritten) : typed) << c.typed;
        EXPECT_EQ(entry.errNo, c.errNo) << c.typed;
    }
}

// The window runs from 50 years before the current year to 49 after it, so each two-digit year
// fits exactly one century. The inner blocks end one clock override before the next begins.
TEST(FieldHelpersDateEntry, WindowFollowsTheCurrentYear)
{
    {
        rt::ClockOverride clock(QDate(2080, 3, 1)); // window 2030..2129
        // 2020 lies before the window's start at 2030, so 20 moves on a century to 2120, while 30
        // on the next line is the first year inside.
        EXPECT_EQ(CheckDateEntry("1/5/20", 0).result, "01/05/2120");
        EXPECT_EQ(CheckDateEntry("1/5/30", 0).result, "01/05/2030");
        EXPECT_EQ(CheckDateEntry("1/5", 0).result, "01/05/2080");
        EXPECT_EQ(CheckDateEntry("29", 2).result, "2129");
        // 2/29/2100 does not exist: refused rather than moved to March.
        EXPECT_EQ(CheckDateEntry("2/29/00", 0).errNo, 13);
    }
    {
        // Here the window straddles 2000: 25 and 39 fit as 2025 and 2039, but 2045 would be past
        // the end, so 45 becomes 1945.
        rt::ClockOverride clock(QDate(1990, 3, 1)); // window 1940..2039
        EXPECT_EQ(CheckDateEntry("1/5/25", 0).result, "01/05/2025");
        EXPECT_EQ(CheckDateEntry("1/5/45", 0).result, "01/05/1945");
        EXPECT_EQ(CheckDateEntry("1/5/39", 0).result, "01/05/2039");
    }
}

TEST(FieldHelpersDateEntry, RejectionBeepsAndSays)
{
    rt::ClockOverride clock(QDate(2026, 6, 15));
    testing_support::ModalScript script;
    script.MsgBox("Date Input Error...",
                  Exact("Invalid date or date format ... please try again.\n\n[13]"), forms::vbOK);
    // The beep count keeps running across calls, so the test compares against this starting value.
    const int beeps = forms::BeepCount();
    QString text = "13/45/2026";
    int errNo = 0;
    EXPECT_EQ(CrvnBas::FormatDateEntry(text, 0, errNo), "xx/xx/xxxx");
    EXPECT_EQ(errNo, 13);
    EXPECT_EQ(text, "13/45/2026");
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    script.Verify();
    // Stops the test here if the count is wrong, since the next line indexes the first question.
    ASSERT_EQ(script.asked().size(), 1u);
    // The style combines several flags, so the icon is masked out before comparing.
    EXPECT_EQ(script.asked()[0].style & forms::vbInformation, forms::vbInformation);

    // An accepted entry says nothing and leaves errNo as the caller set it.
    text = "1/5";
    // A value that is neither 0 nor 13, so that a write of either code would show.
    errNo = -7;
    EXPECT_EQ(CrvnBas::FormatDateEntry(text, 0, errNo), "01/05/2026");
    EXPECT_EQ(text, "1/5/2026");
    EXPECT_EQ(errNo, -7);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
}

// Text that is no date counts as today, so "junk" with 107 gives June 16. Codes 107 and 109 step
// like '+' and '-'. Another key steps nothing but still fills an empty field with today's date,
// and the last day of 9999 stays put instead of overflowing.
TEST(FieldHelpersKey2Date, StepsAndSelects)
{
    rt::ClockOverride clock(QDate(2026, 6, 15));
    const struct
    {
        const char* before;
        int key;
        const char* after;
    } cases[] = {
        {"", '+', "06/16/2026"},
        {"junk", 107, "06/16/2026"},
        {"", '-', "06/14/2026"},
        {"03/01/2024", '-', "02/29/2024"},
        {"3/1/24", 109, "02/29/2024"},
        {"12/31/2026", '+', "01/01/2027"},
        {"03/01/2024", 'x', "03/01/2024"},
        {"", 'x', "06/15/2026"},
        {"12/31/9999", '+', "12/31/9999"},
    };
    for (const auto& c : cases) {
        QLineEdit field;
        field.setText(QString::fromUtf8(c.before));
        CrvnBas::Key2DateStep(field, c.key);
        EXPECT_EQ(field.text(), QString::fromUtf8(c.after)) << c.before << " key " << c.key;
        // The whole text is selected after each key, including 'x', which moves no date.
        EXPECT_EQ(field.selectedText(), field.text()) << c.before;
    }
}

// SelectAllText takes no argument and finds its field through the keyboard focus, so the second
// field is there to prove that it stays alone.
TEST(FieldHelpersSelectAll, WorksOnTheFocusedTextField)
{
    QWidget form;
    // Created on the form, the layout hands the line edits to it as children, so they are
    // destroyed with the form and need no delete.
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit("Smith & Jones");
    auto* other = new QLineEdit("untouched");
    layout->addWidget(name);
    layout->addWidget(other);
    testing_support::Focus(name);
    // Clears any selection that gaining focus may have made, so that what is seen below comes from
    // the call.
    name->deselect();
    other->deselect();
    CrvnBas::SelectAllText();
    EXPECT_EQ(name->selectedText(), "Smith & Jones");
    EXPECT_EQ(other->selectedText(), "");

    name->clear();
    CrvnBas::SelectAllText(); // an empty field: nothing to select, no harm
    EXPECT_EQ(name->cursorPosition(), 0);
}

// Only an ampersand directly followed by a space is doubled. In "a&& b" the first is followed by
// another ampersand and stays single, the second is doubled, giving three. One at the very end of
// the text is left as it is.
TEST(FieldHelpersText, DoubleAmpersands)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"Smith & Jones", "Smith && Jones"},
        {"AT&T", "AT&T"},
        {"A & B & C", "A && B && C"},
        {"a&& b", "a&&& b"},
        {"Plain name", "Plain name"},
        {"&", "&"},
        {"& ", "&& "},
        {"", ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.in);
        EXPECT_EQ(CrvnBas::DoubleAmpersands(text), QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in; // changed in place as well
    }
}

// Existing is not enough: a file of zero bytes and a folder both count as missing, as does a blank
// name.
TEST(FieldHelpersFiles, FileExists)
{
    testing_support::TempDir dir;
    EXPECT_FALSE(CrvnBas::FileExists(""));
    EXPECT_FALSE(CrvnBas::FileExists("   "));
    EXPECT_FALSE(CrvnBas::FileExists(dir.file("missing.mdb")));
    EXPECT_FALSE(CrvnBas::FileExists(dir.write("empty.mdb", QByteArray())));
    EXPECT_FALSE(CrvnBas::FileExists(dir.path()));
    EXPECT_TRUE(CrvnBas::FileExists(dir.write("Corvane.ini", "[Comp]\n")));
}

} // namespace
