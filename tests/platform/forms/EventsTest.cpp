/*
 * Checks how widget events reach plain handler methods, and what those handlers can change.
 * LogForm hooks one handler per event and writes each call to a log, and the fixture shows and
 * activates the form and empties that log, so a test compares only what it caused itself. Handlers
 * that take a reference steer the event: a key set to 0 is dropped, and Cancel set to true keeps
 * the focus. Separate tests cover forms being destroyed, menu actions, the key code table and
 * exceptions that leave a handler.
 */
#include "platform/forms/ControlArray.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "support/ModalScript.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A form whose handlers log what they were called with.
class LogForm : public QWidget
{
public:
    LogForm() : cmdNewCan("cmdNewCan")
    {
        auto* lay = new QVBoxLayout(this);
        // A braced list is evaluated from left to right, so the controls are created, and thus
        // tabbed through, in the order in which they are laid out.
        for (QWidget* w : std::initializer_list<QWidget*>{txtA = new QLineEdit(this), txtB = new QLineEdit(this),
                                                          chk = new QCheckBox("chk", this),
                                                          opt = new QRadioButton("opt", this),
                                                          cbo = new QComboBox(this)})
            lay->addWidget(w);
        // Filled before the handler is hooked up, because the first item added to an empty combo
        // box becomes the current one, which is a change of value.
        cbo->addItems({"Annual", "Monthly"});
        // Indexes 0 and 3 leave a gap, so a handler that were given a position instead of the
        // index would show 1 for the second button.
        for (int i : {0, 3}) {
            auto* b = new QPushButton(QString("Button %1").arg(i), this);
            lay->addWidget(b);
            cmdNewCan.Set(i, b);
        }
        forms::OnClick(cmdNewCan, this, &LogForm::cmdNewCan_Click);
        forms::OnClick(chk, this, &LogForm::chk_Click);
        forms::OnClick(opt, this, &LogForm::opt_Click);
        forms::OnClick(cbo, this, &LogForm::cbo_Click);
        forms::OnChange(txtA, this, &LogForm::txtA_Change);
        forms::OnGotFocus(txtA, this, &LogForm::txtA_GotFocus);
        forms::OnLostFocus(txtA, this, &LogForm::txtA_LostFocus);
        forms::OnKeyPress(txtA, this, &LogForm::txtA_KeyPress);
        forms::OnKeyDown(txtA, this, &LogForm::txtA_KeyDown);
        forms::OnValidate(txtB, this, &LogForm::txtB_Validate);
    }

    void cmdNewCan_Click(int Index) { log << QString("cmdNewCan_Click(%1)").arg(Index); }
    void chk_Click() { log << "chk_Click"; }
    void opt_Click() { log << "opt_Click"; }
    void cbo_Click() { log << "cbo_Click"; }
    void txtA_Change() { log << "txtA_Change"; }
    void txtA_GotFocus() { log << "txtA_GotFocus"; }
    void txtA_LostFocus()
    {
        // By the time this handler runs the focus has already moved, so the active control is the
        // one that received it, or null if there is none.
        QWidget* to = forms::ActiveControl();
        log << QString("txtA_LostFocus to %1").arg(to == txtB ? "txtB" : to ? to->metaObject()->className() : "none");
    }
    // Upper-cases letters and drops digits.
    void txtA_KeyPress(int& KeyAscii)
    {
        // The key is passed by reference and what is left in it gets typed: 'a' is 97 and becomes
        // 65, 'A'. A digit becomes 0, which drops the key, so "ab1c2" ends up as "ABC".
        if (KeyAscii >= 'a' && KeyAscii <= 'z')
            KeyAscii -= 32;
        else if (KeyAscii >= '0' && KeyAscii <= '9')
            KeyAscii = 0;
    }
    // F2 is taken by the form.
    void txtA_KeyDown(int& KeyCode, int Shift)
    {
        log << QString("KeyDown %1 %2").arg(KeyCode).arg(Shift);
        if (KeyCode == forms::key::F2)
            KeyCode = 0;
    }
    void txtB_Validate(bool& Cancel)
    {
        log << "txtB_Validate";
        // An empty txtB refuses to let the focus go; a test releases it by putting a text in.
        Cancel = txtB->text().isEmpty();
    }

    forms::ControlArray<QPushButton> cmdNewCan;
    QLineEdit *txtA, *txtB;
    QCheckBox* chk;
    QRadioButton* opt;
    QComboBox* cbo;
    QStringList log;
};

// Gives each test a fresh form that is shown and active, with the focus on a button, so that
// neither text box has had a focus event yet.
class EventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without this the window would give the focus to the first control in tab order, txtA,
        // and a later Focus(txtA) would change nothing and log nothing.
        form.cmdNewCan(0)->setFocus();
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.log.clear();
    }
    LogForm form;
};

TEST_F(EventsTest, ControlArrayHandlersGetTheElementIndex)
{
    Click(form.cmdNewCan(3));
    Click(form.cmdNewCan(0));
    EXPECT_EQ(form.log, QStringList({"cmdNewCan_Click(3)", "cmdNewCan_Click(0)"}));

    // An element added later answers to the same handler.
    auto* b5 = new QPushButton("Button 5", &form);
    // A child added to a parent that is already visible stays hidden until it is shown.
    b5->show();
    form.cmdNewCan.Set(5, b5);
    form.log.clear();
    Click(b5);
    EXPECT_EQ(form.log, QStringList({"cmdNewCan_Click(5)"}));
    // The index can be asked for both ways: from the widget alone, or from the array that holds
    // it.
    EXPECT_EQ(forms::ControlIndex(b5), 5);
    EXPECT_EQ(form.cmdNewCan.IndexOf(b5), 5);
}

TEST(ControlArrayTest, IndexesMayHaveGaps)
{
    forms::ControlArray<QLineEdit> txtCust("txtCust");
    QLineEdit a, b;
    txtCust.Set(2, &a);
    txtCust.Set(29, &b);
    // Count tells how many elements exist, not how far the indexes span: 2 elements between the
    // bounds 2 and 29.
    EXPECT_EQ(txtCust.Count(), 2);
    EXPECT_EQ(txtCust.LBound(), 2);
    EXPECT_EQ(txtCust.UBound(), 29);
    EXPECT_EQ(txtCust(29), &b);
    EXPECT_TRUE(txtCust.Exists(2));
    EXPECT_FALSE(txtCust.Exists(3));
    // For an index in a gap, at() returns null while the call operator throws, so only at() suits
    // probing.
    EXPECT_EQ(txtCust.at(3), nullptr);
    EXPECT_THROW(txtCust(3), std::out_of_range);
    // Set also names the control after the array, and the index is not part of that name.
    EXPECT_EQ(a.objectName(), "txtCust");
}

TEST_F(EventsTest, ValueControlsClickWhenTheirValueChangesAlsoFromCode)
{
    form.chk->setChecked(true);
    form.opt->setChecked(true);
    form.opt->setChecked(false); // going off is no click
    form.cbo->setCurrentIndex(1);
    form.txtA->setText("x");
    // Four controls were changed from code with no mouse involved, and each logs once; the option
    // button's second change, to off, adds nothing.
    EXPECT_EQ(form.log, QStringList({"chk_Click", "opt_Click", "cbo_Click", "txtA_Change"}));
}

TEST_F(EventsTest, KeyPressHandlerChangesOrDropsTheKey)
{
    Focus(form.txtA);
    QTest::keyClicks(form.txtA, "ab1c2");
    EXPECT_EQ(form.txtA->text(), "ABC");
}

TEST_F(EventsTest, KeyDownSeesKeyCodesAndShiftAndCanConsume)
{
    Focus(form.txtA);
    // Drops the txtA_GotFocus entry, so that only keys are compared below.
    form.log.clear();
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    Press(Qt::Key_A, Qt::ShiftModifier);
    // The modifier keys come down first, as keys of their own.
    EXPECT_EQ(form.log.join(", "), "KeyDown 17 2, KeyDown 34 2, KeyDown 16 1, KeyDown 65 1, txtA_Change");
    EXPECT_EQ(form.txtA->text(), "A");
    form.log.clear();
    Press(Qt::Key_F2);
    // The handler logs the code, 113, before it sets it to 0, so a consumed key still shows up
    // here once.
    EXPECT_EQ(form.log, QStringList({"KeyDown 113 0"}));
}

TEST_F(EventsTest, KeyPreviewSeesKeysBeforeTheControl)
{
    QStringList order;
    // The form's preview shares the key code with the control by reference. F1 (112) is left alone
    // and arrives at both; F3 (114) is set to 0 by the form, so txtA never hears of it.
    forms::SetKeyPreview(&form, [&](int& KeyCode, int) {
        order << QString("form %1").arg(KeyCode);
        if (KeyCode == forms::key::F3)
            KeyCode = 0;
    });
    forms::Events(form.txtA)->OnKeyDown([&](int& KeyCode, int) { order << QString("txtA %1").arg(KeyCode); });
    Focus(form.txtA);
    Press(Qt::Key_F1);
    Press(Qt::Key_F3);
    EXPECT_EQ(order, QStringList({"form 112", "txtA 112", "form 114"}));
}

TEST_F(EventsTest, LostFocusKnowsWhereTheFocusWent)
{
    Focus(form.txtA);
    Focus(form.txtB);
    EXPECT_EQ(form.log, QStringList({"txtA_GotFocus", "txtA_LostFocus to txtB"}));
}

// A form whose lost-focus handler reads its own members.
class DyingForm : public QWidget
{
public:
    DyingForm()
    {
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(txtA = new QLineEdit(this));
        lay->addWidget(txtB = new QLineEdit(this));
        lay->addWidget(cbo = new QComboBox(this));
        cbo->addItems({"a", "b"});
        forms::OnLostFocus(txtA, this, &DyingForm::txtA_LostFocus);
        // The same handler also serves a change and a click, as the test asks only whether any
        // handler runs, not which one.
        forms::OnChange(txtB, this, &DyingForm::txtA_LostFocus);
        forms::OnClick(cbo, this, &DyingForm::txtA_LostFocus);
    }
    // This body runs before ~QWidget deletes the child controls, so a handler set off by their
    // removal would log "after destructor".
    ~DyingForm() override { alive = false; }
    void txtA_LostFocus() { calls << (alive ? "alive" : "after destructor"); }

    QLineEdit *txtA, *txtB;
    QComboBox* cbo;
    bool alive = true;
    // Static, so that the log can still be read after the form is gone.
    static inline QStringList calls;
};

TEST(LostFocusTest, NoHandlerRunsForAFormOrControlOnItsWayOut)
{
    DyingForm::calls.clear();
    auto* form = new DyingForm;
    Focus(form->txtA);
    // The focused field loses the focus in the course of this deletion, and that must not reach
    // the handler.
    delete form;
    EXPECT_TRUE(DyingForm::calls.isEmpty());

    form = new DyingForm;
    Focus(form->txtA);
    delete form->txtA; // a control removed while it has the focus
    EXPECT_TRUE(DyingForm::calls.isEmpty());
    // Replaces the pointer to the deleted control, so that the member does not dangle.
    form->txtA = new QLineEdit(form);
    delete form;

    form = new DyingForm;
    Focus(form->txtA);
    // Hiding a window takes the focus from its field, yet the user has not moved to another
    // control, so this counts as no lost focus.
    form->hide();
    EXPECT_TRUE(DyingForm::calls.isEmpty());
    delete form;
}

TEST_F(EventsTest, ValidateCancelKeepsTheFocusWithoutFocusEvents)
{
    Focus(form.txtB);
    form.log.clear();
    // txtB is still empty, so its handler sets Cancel, the focus stays there and txtA logs
    // nothing.
    Focus(form.txtA);
    EXPECT_EQ(QApplication::focusWidget(), form.txtB);
    EXPECT_EQ(form.log, QStringList({"txtB_Validate"})); // txtA neither got nor lost the focus
    form.txtB->setText("ok");
    form.log.clear();
    Focus(form.txtA);
    EXPECT_EQ(QApplication::focusWidget(), form.txtA);
    EXPECT_EQ(form.log, QStringList({"txtB_Validate", "txtA_GotFocus"}));
}

TEST(MenuClickTest, MenuItemsAndTheirArraysClick)
{
    // A plain struct and not a QObject, so handlers can live in any class.
    struct Menu {
        QStringList log;
        void mnuFileExit_Click() { log << "exit"; }
        void mnuFileMRU_Click(int Index) { log << QString("mru %1").arg(Index); }
    } menu;
    QAction exit("E&xit"), mru1("&1 a.mdb"), mru2("&2 b.mdb");
    forms::ControlArray<QAction> mnuFileMRU;
    mnuFileMRU.Set(1, &mru1);
    mnuFileMRU.Set(2, &mru2);
    forms::OnClick(&exit, &menu, &Menu::mnuFileExit_Click);
    forms::OnClick(mnuFileMRU, &menu, &Menu::mnuFileMRU_Click);
    mru2.trigger();
    // The actions are triggered in a different order from the one they were hooked up in; the log
    // must follow the triggers.
    exit.trigger();
    EXPECT_EQ(menu.log, QStringList({"mru 2", "exit"}));
}

TEST(KeyCodeTest, KeysMapToTheirCodes)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        int code, ascii;
    };
    // The code stands for the key and the ascii value for the character it types. Keypad 5 is 101
    // but types 53, while Ctrl+C types 3, which is 67 - 64. Tab and Alt+X give 0, so no key press
    // is reported for them, although they have key codes.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", 13, 13},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, 27},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", 8, 8},
        {Qt::Key_Tab, Qt::NoModifier, "\t", 9, 0},
        {Qt::Key_A, Qt::NoModifier, "a", 65, 97},
        {Qt::Key_C, Qt::ControlModifier, "", 67, 3},
        {Qt::Key_5, Qt::KeypadModifier, "5", 101, 53},
        {Qt::Key_Plus, Qt::KeypadModifier, "+", 107, 43},
        {Qt::Key_Minus, Qt::NoModifier, "-", 189, 45},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, "\"", 0, 34},
        {Qt::Key_F12, Qt::NoModifier, "", 123, 0},
        {Qt::Key_X, Qt::AltModifier, "x", 88, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        EXPECT_EQ(forms::KeyCodeOf(&e), c.code) << c.key;
        EXPECT_EQ(forms::KeyAsciiOf(&e), c.ascii) << c.key;
    }
}

} // namespace

// Covers four ways for an exception to leave a handler: a button, a text change, a menu action and
// a function wrapped by hand. Each one is passed to the hook and told in a message box, and the
// caller goes on as if the handler had returned.
TEST(UnhandledErrorTest, WhatEscapesAHandlerIsTracedToldAndTheProgramCarriesOn)
{
    QStringList traced;
    // The hook holds a reference to the local list, so it has to be removed before this test ends.
    forms::SetUnhandledErrorHook([&](const QString& where, const QString& what) { traced << where + ": " + what; });
    QWidget form;
    auto* cmdGo = new QPushButton("Go", &form);
    // The object names matter: the place reported is the control's name plus the event, such as
    // "cmdGo_Click".
    cmdGo->setObjectName("cmdGo");
    auto* txtAmt = new QLineEdit(&form);
    txtAmt->setObjectName("txtAmt");
    auto* lay = new QVBoxLayout(&form);
    lay->addWidget(cmdGo);
    lay->addWidget(txtAmt);
    form.show();
    int clicks = 0;
    forms::Events(cmdGo)->OnClick([&] {
        // Throws on the first click only, so that the second one can show the handler still
        // connected and working.
        if (++clicks == 1)
            throw std::runtime_error("Error 3022 - duplicate");
    });
    // An int carries no message and is no std::exception, so the text told is the general "An
    // unknown error."
    forms::Events(txtAmt)->OnChange([] { throw 42; });
    QAction mnuFileClose("&Close");
    mnuFileClose.setObjectName("mnuFileClose");
    forms::OnClick(&mnuFileClose, std::function<void()>([] { throw std::logic_error("no file"); }));
    bool guardedRan = false;
    // Guarded only wraps the function and returns it; nothing runs until handByHand is called,
    // where the name given here is what gets reported.
    const auto handByHand = forms::Guarded("mnuFileOpen_Click", [&] {
        guardedRan = true;
        throw std::runtime_error("cannot open");
    });

    {
        // The expected boxes are listed in the order in which the four errors are raised below.
        ModalScript script;
        script.MsgBox(QCoreApplication::applicationName(),
                      Exact(forms::UnhandledErrorMessage("cmdGo_Click", "Error 3022 - duplicate")), forms::vbOK)
            .MsgBox(QCoreApplication::applicationName(),
                    forms::UnhandledErrorMessage("txtAmt_Change", "An unknown error."), forms::vbOK)
            .MsgBox(QCoreApplication::applicationName(), forms::UnhandledErrorMessage("mnuFileClose_Click", "no file"),
                    forms::vbOK)
            .MsgBox(QCoreApplication::applicationName(),
                    forms::UnhandledErrorMessage("mnuFileOpen_Click", "cannot open"), forms::vbOK);
        QTest::mouseClick(cmdGo, Qt::LeftButton);
        txtAmt->setText("1");
        mnuFileClose.trigger();
        handByHand();
    }
    // Shows that the last message came from the body itself and not from a call that never reached
    // it.
    EXPECT_TRUE(guardedRan);
    EXPECT_EQ(traced, QStringList({"cmdGo_Click: Error 3022 - duplicate", "txtAmt_Change: An unknown error.",
                                   "mnuFileClose_Click: no file", "mnuFileOpen_Click: cannot open"}));
    // The program carries on: the next click runs its handler normally.
    QTest::mouseClick(cmdGo, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // Still four entries, as the second click threw nothing.
    EXPECT_EQ(traced.size(), 4);
    // An empty hook takes out the one above, whose captured list is about to go out of scope.
    forms::SetUnhandledErrorHook({});
}
