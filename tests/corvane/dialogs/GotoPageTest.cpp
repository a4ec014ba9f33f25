// The Go To Page dialog: what it lets into the page box, its bounds and its
// answers.
#include "corvane/dialogs/GotoPage.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "support/ModalScript.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::Exact;
using testing_support::ModalScript;

namespace {

// A 12-page dialog on screen with the page box focused, ready for simulated keys. Each test builds
// its own, so no typed text carries over.
struct ShownGotoPage {
    GotoPage dlg{12};
    ShownGotoPage()
    {
        dlg.show();
        // A widget receives the focus only in an active window, so activation comes before
        // setFocus, and the events are processed before the first key is sent.
        QApplication::setActiveWindow(&dlg);
        dlg.ThisInput->setFocus();
        QCoreApplication::processEvents();
    }
};

} // namespace

// Each refused character beeps once and leaves the text alone, so "1a2.-x" ends as "12." with
// three beeps. Backspace must pass the same filter, or typing could not be corrected.
TEST(GotoPage, OnlyDigitsAndThePointGoIn)
{
    ShownGotoPage s;
    const int beeps = forms::BeepCount();
    QTest::keyClicks(s.dlg.ThisInput, QStringLiteral("1a2.-x"));
    EXPECT_EQ(s.dlg.ThisInput->text(), QStringLiteral("12."));
    EXPECT_EQ(forms::BeepCount() - beeps, 3); // a, -, x
    QTest::keyClick(s.dlg.ThisInput, Qt::Key_Backspace);
    EXPECT_EQ(s.dlg.ThisInput->text(), QStringLiteral("12"));
}

TEST(GotoPage, AccessKeysTypeNothing)
{
    ShownGotoPage s;
    QTest::keyClicks(s.dlg.ThisInput, QStringLiteral("3"));
    QTest::keyClick(s.dlg.ThisInput, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(s.dlg.ThisInput->text(), QStringLiteral("3"));
    EXPECT_TRUE(s.dlg.isVisible());

    // A key with Alt held that reaches the box is dropped, and the letter of
    // an access key that follows it is dropped quietly.
    int code = 'X';
    // The handlers take the key by reference, and setting it to 0 drops it. KeyDown also raises
    // AltDown, which lets the next KeyPress drop its letter without a beep. That KeyPress lowers
    // the flag again, so the second 'o' is refused aloud.
    s.dlg.ThisInput_KeyDown(code, forms::kAltMask);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(s.dlg.AltDown);
    const int beeps = forms::BeepCount();
    int ascii = 'o';
    s.dlg.ThisInput_KeyPress(ascii);
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(forms::BeepCount(), beeps);
    EXPECT_FALSE(s.dlg.AltDown);
    ascii = 'o';
    s.dlg.ThisInput_KeyPress(ascii); // without Alt before it: refused with a beep
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);

    // Alt+C is the Cancel button's key.
    QTest::keyClick(s.dlg.ThisInput, Qt::Key_C, Qt::AltModifier);
    // Lets the effects of the access key finish before the window is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.dlg.isVisible());
    EXPECT_EQ(s.dlg.ThisInput->text(), QString());
}

// Covers one below the range, one above it and an empty box. The limits themselves, 1 and 12, are
// accepted in the Ask test.
TEST(GotoPage, PagesOutsideTheDocumentAreRefused)
{
    for (const char* typed : {"0", "13", ""}) {
        SCOPED_TRACE(typed);
        ShownGotoPage s;
        QTest::keyClicks(s.dlg.ThisInput, QString::fromLatin1(typed));
        ModalScript script;
        script.MsgBox(QStringLiteral("Sorry!"), Exact(QStringLiteral("You must enter a value between 1 and 12")), forms::vbOK);
        // Taken after typing, so the difference holds just the beep made by Enter.
        const int beeps = forms::BeepCount();
        QTest::keyClick(s.dlg.ThisInput, Qt::Key_Return);
        script.Verify();
        EXPECT_EQ(script.asked().at(0).style & forms::vbExclamation, forms::vbExclamation);
        EXPECT_EQ(forms::BeepCount() - beeps, 1);
        EXPECT_TRUE(s.dlg.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), s.dlg.ThisInput);
        // The refused number stands selected: the next one typed replaces it.
        EXPECT_EQ(s.dlg.ThisInput->selectedText(), s.dlg.ThisInput->text());
        QTest::keyClicks(s.dlg.ThisInput, QStringLiteral("5"));
        EXPECT_EQ(s.dlg.ThisInput->text(), QStringLiteral("5"));
    }
}

TEST(GotoPage, AskGivesThePageOrNothing)
{
    // A page of 0 means that the dialog was cancelled; it cannot be mistaken for an answer because
    // pages start at 1.
    struct Case { const char* name; std::function<void(GotoPage&)> act; int page; };
    const Case cases[] = {
        {"OK button", [](GotoPage& d) { QTest::keyClicks(d.ThisInput, "12"); emit d.GoButton->Click(); }, 12},
        {"Enter", [](GotoPage& d) { QTest::keyClicks(d.ThisInput, "1"); QTest::keyClick(d.ThisInput, Qt::Key_Return); }, 1},
        {"Cancel", [](GotoPage& d) { QTest::keyClicks(d.ThisInput, "5"); emit d.StopButton->Click(); }, 0},
        {"Esc", [](GotoPage& d) { QTest::keyClicks(d.ThisInput, "5"); QTest::keyClick(d.ThisInput, Qt::Key_Escape); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        QString left;
        // Ask blocks until the dialog closes, so the script is set up first and runs this callback
        // while the dialog is open. The box is read in here too, before Ask returns.
        script.Dialog(QStringLiteral("Go To Page"), [&](QDialog& d) {
            auto& g = static_cast<GotoPage&>(d);
            g.ThisInput->setFocus();
            c.act(g);
            left = g.ThisInput->text();
        });
        EXPECT_EQ(GotoPage::Ask(12, nullptr), c.page);
        EXPECT_EQ(left, c.page ? QString::number(c.page) : QString()); // Cancel empties the box
        // Null means that no override cursor is left in force once Ask has returned, whichever way
        // the dialog closed.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}
