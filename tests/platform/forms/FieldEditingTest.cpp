/*
 * Drives a small data-entry form by keyboard, mouse and focus changes to check its editing
 * conventions: Enter moves on, Esc restores, keys are filtered by the kind of field, and help and
 * refusals appear in the status line. The FieldEditing object looks after the fields, while
 * GuardLostFocus decides, each time a field is left, whether the form's own check may run. The two
 * lists gotFocus and checked record what the form was told, and tests clear them just before the
 * step that matters. One-shot flags in EditFlags are shared by all fields of the form. Later tests
 * work without this form, on a plain window, on tool tips and on a flag alone.
 */
#include "platform/forms/ControlArray.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"

#include <QApplication>
#include <QWindow>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace testing_support;
using forms::FieldKind;

namespace {

// A small data-entry form: a name, an amount, a rate, a date and a memo field
// in one control array, OK and Cancel buttons, a panel and a status line; the
// lost-focus check of each field logs what it checked.
class SmallForm : public QWidget
{
public:
    // The values are indexes into both the tags and the control array, so their order must match
    // the list of tags in the constructor.
    enum { kName, kAmount, kRate, kDate, kMemo };

    SmallForm() : txtCust("txtCust"), fields(this)
    {
        auto* lay = new QVBoxLayout(this);
        // The help is what follows the first bar. The amount's tag has no bar and is help as a
        // whole, and the memo's is empty; both cases are tested.
        const QString tags[] = {"Name|Enter the borrower's name", "Enter the original amount",
                                "Rate|Enter the rate", "Date|Enter the note date", ""};
        for (int i = 0; i < 5; ++i) {
            auto* e = new QLineEdit(this);
            forms::SetTag(e, tags[i]);
            lay->addWidget(e);
            txtCust.Set(i, e);
        }
        cmdOK = new QPushButton("&OK", this);
        cmdCancel = new QPushButton("&Cancel", this);
        pnlTools = new QFrame(this);
        // A plain frame accepts no focus, so without this the panel could never take it away from
        // a field.
        pnlTools->setFocusPolicy(Qt::StrongFocus);
        forms::MarkPanel(pnlTools);
        pnlStatus = new QLabel(this);
        forms::SetTag(cmdOK, "Save your entries");
        for (QWidget* w : std::initializer_list<QWidget*>{cmdOK, cmdCancel, pnlTools, pnlStatus})
            lay->addWidget(w);

        fields.SetStatusSink([this](const QString& t) { pnlStatus->setText(t); });
        // The whole form is attached first; the three calls after it then set a kind for the
        // fields that are not plain text. Name and memo get none.
        fields.AttachAll(this);
        fields.Attach(txtCust(kAmount), FieldKind::Number);
        fields.Attach(txtCust(kRate), FieldKind::SignedNumber);
        fields.Attach(txtCust(kDate), FieldKind::Date);
        forms::OnGotFocus(txtCust, this, &SmallForm::txtCust_GotFocus);
        forms::OnLostFocus(txtCust, this, &SmallForm::txtCust_LostFocus);
    }

    void txtCust_GotFocus(int Index) { gotFocus << Index; }

    void txtCust_LostFocus(int Index)
    {
        // With any verdict but Check the method leaves before logging, so the checked list holds
        // only checks that really ran.
        if (forms::GuardLostFocus(flags, txtCust(Index)) != forms::LostFocusVerdict::Check)
            return;
        checked << Index;
        // The amount must not be empty: say so and put the focus back.
        if (Index == kAmount && txtCust(kAmount)->text().isEmpty()) {
            // Set before the focus is moved back: that move makes the next field lose the focus in
            // its turn, and its guard must find the flag and skip the check.
            flags.FieldChanged = true;
            forms::MsgBox("Please check/correct your entry before leaving this field.", forms::vbExclamation,
                          "Invalid Entry");
            txtCust(kAmount)->setFocus();
        }
    }

    forms::ControlArray<QLineEdit> txtCust;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QFrame* pnlTools;
    QLabel* pnlStatus;
    forms::FieldEditing fields;
    // One set of flags for all five fields, because the field that raises a flag is not the one
    // whose guard uses it up.
    forms::EditFlags flags;
    QList<int> gotFocus, checked;
};

class FieldEditingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The form opens with the focus on OK, so that each test's first
        // field gets its focus events.
        form.cmdOK->setFocus();
        // A filled amount keeps the form from raising its message box in tests that merely pass
        // through this field.
        field(SmallForm::kAmount)->setText("1.00");
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        // Showing and activating the form may already have caused focus events, which are no part
        // of any test.
        form.gotFocus.clear();
        form.checked.clear();
    }
    QLineEdit* field(int i) { return form.txtCust(i); }

    SmallForm form;
};

TEST_F(FieldEditingTest, EnterMovesToTheNextFieldAndTypesNothing)
{
    field(SmallForm::kName)->setText("SMITH");
    Focus(field(SmallForm::kName));
    Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), field(SmallForm::kAmount));
    EXPECT_EQ(field(SmallForm::kName)->text(), "SMITH");
    Press(Qt::Key_Enter); // the keypad's Enter as well
    EXPECT_EQ(QApplication::focusWidget(), field(SmallForm::kRate));
}

TEST_F(FieldEditingTest, EscRestoresTheTextTheFieldHadWhenItGotTheFocus)
{
    field(SmallForm::kName)->setText("  SMITH ");
    Focus(field(SmallForm::kName));
    // The text is remembered without its outer spaces, so Esc brings back "SMITH" and not "  SMITH
    // ".
    EXPECT_EQ(form.fields.OldFieldText(), "SMITH");
    // Getting the focus selected the whole text, so the typed name replaces it without any
    // deleting.
    QTest::keyClicks(field(SmallForm::kName), "JONES");
    EXPECT_EQ(field(SmallForm::kName)->text(), "JONES");
    form.gotFocus.clear();

    Press(Qt::Key_Escape);
    EXPECT_EQ(field(SmallForm::kName)->text(), "SMITH");
    EXPECT_EQ(field(SmallForm::kName)->selectedText(), "SMITH");
    EXPECT_EQ(form.gotFocus, QList<int>{SmallForm::kName}); // the focus step ran again
    EXPECT_EQ(QApplication::focusWidget(), field(SmallForm::kName));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FieldEditingTest, TypedKeysAreFilteredByTheFieldsKind)
{
    // The beeps are the number of refused keys. A key that is changed into another, such as a
    // double quote into an apostrophe, is not refused and makes no sound.
    struct Case {
        int field;
        QString before;
        bool selectAll;
        QString typed;
        QString after;
        int beeps;
    };
    // In "12a3.4.5" the letter and the second point are refused, which leaves "123.45" and 2
    // beeps. With "1.5" in the box a point is refused at the end, but accepted when all is
    // selected, because the old point is about to be replaced.
    const Case cases[] = {
        {SmallForm::kName, "", false, "O\"BRIEN", "O'BRIEN", 0},
        {SmallForm::kMemo, "", false, "say \"hi\"", "say 'hi'", 0},
        {SmallForm::kAmount, "", false, "12a3.4.5", "123.45", 2},
        {SmallForm::kAmount, "1.5", false, ".", "1.5", 1},
        {SmallForm::kAmount, "1.5", true, ".75", ".75", 0},
        {SmallForm::kAmount, "", false, "-5\"", "5", 2},
        {SmallForm::kRate, "", false, "-7.25%", "-7.25", 1},
        {SmallForm::kRate, "", false, "+1", "+1", 0},
        // A sign only in front of a text that holds none.
        {SmallForm::kRate, "", false, "7.5-", "7.5", 1},
        {SmallForm::kRate, "", false, "1-2", "12", 1},
        {SmallForm::kRate, "", false, "5+", "5", 1},
        {SmallForm::kRate, "", false, "+-5", "+5", 1},
        {SmallForm::kRate, "-1.5", true, "-", "-", 0},
        {SmallForm::kDate, "", false, "1\"5", "1'5", 0},
    };
    for (const Case& c : cases) {
        QLineEdit* e = field(c.field);
        e->setText(c.before);
        Focus(e);
        // Set explicitly in both branches: when two cases in a row use the same field it already
        // has the focus, and focusing it again selects nothing.
        if (c.selectAll)
            e->selectAll();
        else
            e->end(false);
        // The counter runs on through the whole program, so only the difference is compared.
        const int beeps = forms::BeepCount();
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(e->text(), c.after) << c.typed.toStdString();
        EXPECT_EQ(forms::BeepCount() - beeps, c.beeps) << c.typed.toStdString();
    }
}

// A refused key is heard and said: the beep, and what the box takes in the
// status line.
TEST_F(FieldEditingTest, RefusedKeyIsShownInTheStatusLine)
{
    struct Case {
        int field;
        QString typed;
        QString status;
    };
    const Case cases[] = {
        {SmallForm::kAmount, "x", "Only digits and one decimal point can be typed here"},
        {SmallForm::kRate, "-", "Only digits, one decimal point and a sign in front can be typed here"},
    };
    for (const Case& c : cases) {
        QLineEdit* e = field(c.field);
        e->setText("1");
        Focus(e);
        // With the caret behind the "1" the rate field refuses a minus that it would take in
        // front.
        e->end(false);
        const int beeps = forms::BeepCount();
        QTest::keyClicks(e, c.typed);
        EXPECT_EQ(forms::BeepCount(), beeps + 1) << c.typed.toStdString();
        EXPECT_EQ(form.pnlStatus->text(), c.status) << c.typed.toStdString();
    }
}

// A click that brings the focus into a field selects its whole text as Tab
// does, so what is typed replaces it; a click into the field that already has
// the focus places the caret as usual.
TEST_F(FieldEditingTest, ClickIntoAFieldSelectsItsWholeTextAsTabDoes)
{
    QLineEdit* amount = field(SmallForm::kAmount);
    amount->setText("0.00");
    QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), amount);
    EXPECT_EQ(amount->selectedText(), "0.00");
    QTest::keyClicks(amount, "568.31");
    EXPECT_EQ(amount->text(), "568.31");

    // The field has the focus by now, so this click near the left edge only sets the caret, before
    // the first character.
    QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(2, amount->height() / 2));
    EXPECT_FALSE(amount->hasSelectedText());
    EXPECT_EQ(amount->cursorPosition(), 0);
}

// A double-click that brings the focus into a field selects its whole text,
// as its first click does, wherever it lands: not the group of digits under
// the pointer, which what is typed would then join.
TEST_F(FieldEditingTest, DoubleClickIntoAFieldSelectsItsWholeText)
{
    QLineEdit* amount = field(SmallForm::kAmount);
    // Left edge, middle and right edge, since the result must not depend on which characters lie
    // under the pointer.
    for (const QPoint at : {QPoint(3, amount->height() / 2), amount->rect().center(),
                            QPoint(amount->width() - 3, amount->height() / 2)}) {
        SCOPED_TRACE(at.x());
        // Takes the focus away before each round; otherwise only the first double-click would be
        // one that brings it in.
        Focus(field(SmallForm::kName));
        amount->setText("12,000.00");
        // As the window system sends it: press, release, press, double-click, release.
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, amount->mapTo(&form, at));
        ASSERT_EQ(QApplication::focusWidget(), amount);
        EXPECT_EQ(amount->selectedText(), "12,000.00");
        QTest::keyClicks(amount, "12000");
        EXPECT_EQ(amount->text(), "12000");
    }
}

// A double-click in a number box that has the focus selects the whole
// number too: a number is one value, not words; a text box keeps the word.
TEST_F(FieldEditingTest, DoubleClickInANumberBoxSelectsTheWholeNumber)
{
    // Here the box already has the focus. The points and commas that would split a number do not
    // count in the number kinds, while the name field selects just "ANN".
    struct Case {
        int field;
        const char* text;
        const char* selected;
    } cases[] = {
        {SmallForm::kAmount, "12,000.00", "12,000.00"},
        {SmallForm::kRate, "+1.2500", "+1.2500"},
        {SmallForm::kName, "ANN BELL", "ANN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit* box = field(c.field);
        Focus(box);
        // Set after the focus, so nothing is selected beforehand and the selection can come only
        // from the double-click.
        box->setText(QString::fromLatin1(c.text));
        box->setCursorPosition(0);
        const QPoint at(4, box->height() / 2);
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, box->mapTo(&form, at));
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->selectedText(), QString::fromLatin1(c.selected));
        if (c.field == SmallForm::kAmount) {
            QTest::keyClicks(box, "5000");
            EXPECT_EQ(box->text(), "5000");
        }
    }
}

// A box's length limit holds for typing only: a longer text set by code is
// shown whole, and keys that would pass the limit are refused.
TEST_F(FieldEditingTest, TypedLengthLimitsTypingNotLoading)
{
    QLineEdit* name = field(SmallForm::kName);
    forms::SetTypedLength(name, 9);
    // Ten characters against a limit of 9: QLineEdit's own maximum length would have cut the text
    // off here.
    name->setText("Pymt Rec'd");
    EXPECT_EQ(name->text(), "Pymt Rec'd");
    Focus(name);
    name->end(false);
    const int beeps = forms::BeepCount();
    QTest::keyClicks(name, "x");
    EXPECT_EQ(name->text(), "Pymt Rec'd");
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(form.pnlStatus->text(), "At most 9 characters can be typed here");

    name->selectAll();
    // The first key replaces the selected text, so the limit is counted afresh: "A" to "I" make
    // nine and "J" is refused.
    QTest::keyClicks(name, "ABCDEFGHIJ");
    EXPECT_EQ(name->text(), "ABCDEFGHI");
}

// A box of a window without a status line and without the conventions: its
// own key rules and its length limit still refuse aloud, the reason in a tool
// tip under the box.
TEST(RefusedKeyTest, AWindowWithoutAStatusLineSaysItBesideTheField)
{
    QWidget window;
    auto* lay = new QVBoxLayout(&window);
    auto* count = new QLineEdit(&window);
    auto* code = new QLineEdit(&window);
    lay->addWidget(count);
    lay->addWidget(code);
    // The filter is hooked up by hand, as no FieldEditing looks after this window. It gets the box
    // as well as the key.
    forms::Events(count)->OnKeyPress([count](int& key) { forms::FilterDigitKey(count, key); });
    forms::SetTypedLength(code, 3);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        QLineEdit* box;
        QString typed, after, said;
    };
    const Case cases[] = {
        {count, "1x2", "12", "Only digits can be typed here"},
        {code, "ABCD", "ABC", "At most 3 characters can be typed here"},
    };
    for (const Case& c : cases) {
        Focus(c.box);
        // Clears the tip left by the case before, which could otherwise be taken for the answer to
        // this one.
        QToolTip::hideText();
        const int beeps = forms::BeepCount();
        QTest::keyClicks(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.after) << c.typed.toStdString();
        EXPECT_EQ(forms::BeepCount(), beeps + 1) << c.typed.toStdString();
        EXPECT_EQ(QToolTip::text(), c.said) << c.typed.toStdString();
    }
    // Tool tips belong to the application and not to the window, so the last one would remain for
    // the next test.
    QToolTip::hideText();
}

TEST_F(FieldEditingTest, BackspaceAndTheEditingKeysPassInNumberBoxes)
{
    QLineEdit* e = field(SmallForm::kAmount);
    e->setText("123");
    Focus(e);
    e->end(false);
    const int beeps = forms::BeepCount();
    Press(Qt::Key_Backspace);
    EXPECT_EQ(e->text(), "12");
    // Ctrl+A, Backspace and Delete are no typed characters for the number filter, so none of them
    // beeps.
    Press(Qt::Key_A, Qt::ControlModifier); // select all
    Press(Qt::Key_Delete);
    EXPECT_EQ(e->text(), "");
    EXPECT_EQ(forms::BeepCount(), beeps);
}

TEST_F(FieldEditingTest, PlusAndMinusStepADateField)
{
    // Fixes today's date, which is what a step starts from when the field is empty or holds no
    // date.
    rt::ClockOverride clock(QDate(2026, 3, 15));
    struct Case {
        QString before;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString after;
    };
    // Plus and minus move by one day across the ends of months and years: the day before
    // 03/01/2024 is 02/29 in a leap year. An empty field steps from 03/15/2026 to 03/16. The
    // result is written with two-digit months and days, even if "1/5/2026" was not.
    const Case cases[] = {
        {"03/01/2024", Qt::Key_Minus, Qt::NoModifier, "02/29/2024"},
        {"12/31/2025", Qt::Key_Plus, Qt::NoModifier, "01/01/2026"},
        {"1/5/2026", Qt::Key_Plus, Qt::KeypadModifier, "01/06/2026"},
        {"", Qt::Key_Plus, Qt::NoModifier, "03/16/2026"},
        {"not a date", Qt::Key_Minus, Qt::NoModifier, "03/14/2026"},
    };
    QLineEdit* e = field(SmallForm::kDate);
    for (const Case& c : cases) {
        e->setText(c.before);
        Focus(e);
        Press(c.key, c.mods);
        EXPECT_EQ(e->text(), c.after) << c.before.toStdString();
        // The new date stays selected, so typing a different one replaces it.
        EXPECT_EQ(e->selectedText(), c.after);
    }
}

TEST_F(FieldEditingTest, StatusLineShowsTheHelpPartOfTheTag)
{
    struct Case {
        QWidget* control;
        QString status;
    };
    const Case cases[] = {
        {field(SmallForm::kName), "Enter the borrower's name"},
        {field(SmallForm::kAmount), "Enter the original amount"},
        {form.cmdOK, "Save your entries"},
        {field(SmallForm::kMemo), ""},
    };
    for (const Case& c : cases) {
        // A leftover text shows that a control with an empty tag clears the line and does not just
        // leave it alone.
        form.pnlStatus->setText("stale");
        Focus(c.control);
        EXPECT_EQ(form.pnlStatus->text(), c.status);
    }
    // Only the first bar divides the tag; later ones belong to the help.
    EXPECT_EQ(forms::TagHelpText("a|b|c"), "b|c");
}

TEST_F(FieldEditingTest, LostFocusCheckRunsForAnOrdinaryFieldAndIsSkippedForCancel)
{
    field(SmallForm::kName)->setText("SMITH");
    Focus(field(SmallForm::kName));
    Press(Qt::Key_Tab);
    EXPECT_EQ(form.checked, QList<int>{SmallForm::kName});

    Focus(field(SmallForm::kRate));
    // Moving here from the amount field has logged that field's check, which is not what is
    // tested.
    form.checked.clear();
    Click(form.cmdCancel);
    EXPECT_EQ(QApplication::focusWidget(), form.cmdCancel);
    EXPECT_TRUE(form.checked.isEmpty());

    // The same field left for OK is checked.
    Focus(field(SmallForm::kRate));
    form.checked.clear();
    Click(form.cmdOK);
    EXPECT_EQ(form.checked, QList<int>{SmallForm::kRate});
}

TEST_F(FieldEditingTest, SkipLostFocusSkipsOneCheckOnly)
{
    Focus(field(SmallForm::kName));
    // Raised just before the Tab; the guard that skips the check also lowers it, so the following
    // field is checked again.
    form.flags.SkipLostFocus = true;
    Press(Qt::Key_Tab);
    EXPECT_TRUE(form.checked.isEmpty());
    EXPECT_FALSE(form.flags.SkipLostFocus);
    // The amount must not be empty, or leaving it would open the message box.
    field(SmallForm::kAmount)->setText("1.00");
    Press(Qt::Key_Tab);
    EXPECT_EQ(form.checked, QList<int>{SmallForm::kAmount});
}

TEST_F(FieldEditingTest, RefusedEntryPutsTheFocusBackAndTheNextFieldIsNotChecked)
{
    ModalScript script;
    script.MsgBox("Invalid Entry", "Please check/correct your entry before leaving this field.", forms::vbOK);
    // Emptied while another control has the focus, so the lost-focus check first sees the empty
    // amount at the Tab below.
    field(SmallForm::kAmount)->clear();
    Focus(field(SmallForm::kAmount));
    Press(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field(SmallForm::kAmount));
    // The rate field held the focus for a moment: its check was not run and
    // the one-shot flag is spent.
    EXPECT_EQ(form.checked, QList<int>{SmallForm::kAmount});
    // Were the flag still up, the next field the user really leaves would go unchecked.
    EXPECT_FALSE(form.flags.FieldChanged);
}

TEST_F(FieldEditingTest, FocusGoingToAPanelIsPutBack)
{
    Focus(field(SmallForm::kName));
    form.gotFocus.clear();
    form.pnlTools->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), field(SmallForm::kName));
    EXPECT_TRUE(form.checked.isEmpty());
    EXPECT_TRUE(form.gotFocus.isEmpty()); // the focus never counted as gone
    // A real move afterwards is still noticed, and the name is checked exactly once.
    Press(Qt::Key_Tab);
    EXPECT_EQ(form.checked, QList<int>{SmallForm::kName});
}

TEST_F(FieldEditingTest, GuardPutsTheFocusBackWhenItWentToAnotherWindow)
{
    Focus(field(SmallForm::kName));
    // Without a parent it is a window of its own, so the focus leaves the form altogether.
    QLineEdit other;
    Focus(&other);
    forms::EditFlags flags;
    EXPECT_EQ(forms::GuardLostFocus(flags, field(SmallForm::kName)), forms::LostFocusVerdict::Refocused);
    // Asks the form for its own focus child, which holds even while another window is the active
    // one.
    EXPECT_EQ(form.focusWidget(), field(SmallForm::kName));
}

TEST_F(FieldEditingTest, GuardSkipsForTheButtonsItIsTold)
{
    QPushButton* wizard = form.cmdOK;
    Focus(wizard);
    forms::EditFlags flags;
    // The guard looks at where the focus is now and not at which field lost it. It is on OK, which
    // is no reason to skip unless the caller lists the button.
    EXPECT_EQ(forms::GuardLostFocus(flags, field(SmallForm::kName)), forms::LostFocusVerdict::Check);
    EXPECT_EQ(forms::GuardLostFocus(flags, field(SmallForm::kName), {wizard}), forms::LostFocusVerdict::Skip);
    // The caption alone turns the same button into one that skips the check, as Cancel does.
    form.cmdOK->setText("&Close");
    EXPECT_EQ(forms::GuardLostFocus(flags, field(SmallForm::kName)), forms::LostFocusVerdict::Skip);
}

TEST_F(FieldEditingTest, MessageBoxesAndWindowSwitchesAreNotFocusChanges)
{
    ModalScript script;
    script.MsgBox("T", "hello", forms::vbOK);
    Focus(field(SmallForm::kName));
    form.gotFocus.clear();
    // A second window takes the activation and gives it back, which Qt reports as focus leaving
    // and entering the field; neither may run the form's handlers.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    forms::MsgBox("hello", forms::vbOKOnly, "T");
    EXPECT_TRUE(form.checked.isEmpty());
    EXPECT_TRUE(form.gotFocus.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), field(SmallForm::kName));
}

TEST(TagToolTipsTest, ToolTipsFollowTheSwitch)
{
    QPushButton save("&Save"), help("&Help");
    forms::SetTag(&save, "Save your current entries");
    forms::SetTag(&help, "XGet help");
    forms::TagToolTips tips;
    tips.Add(&save);
    // This button supplies its own text function, which drops the first character of the tag and
    // adds the spaces itself. Without one the tag's text is put between spaces.
    tips.Add(&help, [](const QWidget* w) { return " " + forms::Tag(w).mid(1) + " "; });
    // Adding a control shows nothing yet; the tips appear only when the switch is turned on, and
    // turning it off empties them.
    EXPECT_EQ(save.toolTip(), "");
    tips.SetOn(true);
    EXPECT_EQ(save.toolTip(), " Save your current entries ");
    EXPECT_EQ(help.toolTip(), " Get help ");
    tips.SetOn(false);
    EXPECT_EQ(save.toolTip(), "");
    EXPECT_EQ(help.toolTip(), "");
}

TEST(SkipEventTest, TheFlagSkipsOneEvent)
{
    forms::EditFlags flags;
    flags.SkipEvent = true;
    // Asking also lowers the flag, so the second call finds it down. Call it once per event and
    // keep the answer.
    EXPECT_TRUE(flags.TakeSkipEvent());
    EXPECT_FALSE(flags.TakeSkipEvent());
}

} // namespace
