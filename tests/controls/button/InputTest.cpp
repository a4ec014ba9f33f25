// Mouse, keys, access keys, default button, check-box behaviour and hover.
#include "ButtonHost.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <gtest/gtest.h>

using button_test::Host;

namespace {

// Every test starts with one shown button, "&Go", and the pointer parked away from it, so that no
// hover is left over from the test before.
class ButtonInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        btn = host.Add(styledButton::GlossyRounded, "&Go");
        host.Show();
        // Comes after Show(), since the global position depends on where the window has been
        // placed.
        QCursor::setPos(host.window->mapToGlobal(QPoint(300, 190)));
    }
    // Moves the pointer as the system would, then tells the widget.
    void MoveTo(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton)
    {
        // The pointer has to be moved too: the button's hover timer goes by where the pointer is,
        // not by the last event, and would otherwise end the hover again. `held` names the buttons
        // still down during a drag.
        QCursor::setPos(w->mapToGlobal(p));
        QMouseEvent e(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    Host host;
    styledButton* btn = nullptr;
};

} // namespace

TEST_F(ButtonInput, LeftClickInsideClicksOnceAndOutsideNot)
{
    QSignalSpy clicks(btn, &styledButton::Click);
    int downs = 0;
    // The arguments are references, so a handler can change what the button goes on to do; this
    // one just counts.
    QObject::connect(btn, &styledButton::MouseDown, [&downs](short&, short&, float&, float&) { ++downs; });
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(btn->LastState(), styledButton::Down);
    EXPECT_EQ(downs, 1);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    EXPECT_EQ(clicks.count(), 1);

    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(20, 10));
    // The button comes up although the release is outside, but without a click.
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(200, 10)); // let go elsewhere
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    EXPECT_EQ(clicks.count(), 1);

    // A cut corner of the rounded style counts as outside.
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(1, 0)); // (0, 0) would mean the centre
    EXPECT_EQ(clicks.count(), 1);
}

// Two ways for a press to come to nothing: the wrong button, and a handler that turns the left
// button into another one. In both the button never shows Down and the release does not click.
TEST_F(ButtonInput, RightButtonAndCancelledPressDoNotClick)
{
    QSignalSpy clicks(btn, &styledButton::Click);
    QTest::mousePress(btn, Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    QTest::mouseRelease(btn, Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 0);

    // A MouseDown handler that changes Button to 2 cancels the press.
    auto c = QObject::connect(btn, &styledButton::MouseDown, [](short& b, short&, float&, float&) { b = 2; });
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 0);
    // Stops the handler from cancelling presses that might be added below.
    QObject::disconnect(c);
}

// The press before the double click already counts as the second press, so the double click adds
// none: two presses in all. The release after it does not click, which leaves the one click of the
// first release.
TEST_F(ButtonInput, DoubleClickIsOneClickAndTwoPresses)
{
    QSignalSpy clicks(btn, &styledButton::Click);
    int downs = 0;
    QObject::connect(btn, &styledButton::MouseDown, [&downs](short&, short&, float&, float&) { ++downs; });
    // What Qt delivers for a double click: press, release, press, double click, release.
    const QPointF p(20, 10);
    // `held` is the state after the event, so it is empty for a release although the button that
    // caused it is still the left one.
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, p, btn->mapToGlobal(p), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(btn, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(btn->LastState(), styledButton::Down);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(btn->LastState(), styledButton::Up);

    // A double click without the press before it still presses the button.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(btn->LastState(), styledButton::Down);
    // Ends a press that began with a double click, so again there is no click and the count stays
    // at 1.
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 1);

    send(QEvent::MouseButtonPress, Qt::LeftButton); // the next click counts again
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(clicks.count(), 2);
}

// Shift counts 1 and Control 2, so both together give 3. The two coordinates differ, 20 and 11, so
// that swapping them would be noticed.
TEST_F(ButtonInput, MouseEventsCarryButtonShiftAndPosition)
{
    short button = 0, shift = 0;
    float x = 0, y = 0;
    QObject::connect(btn, &styledButton::MouseUp, [&](short& b, short& s, float& px, float& py) {
        button = b, shift = s, x = px, y = py;
    });
    QTest::mousePress(btn, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(20, 11));
    QTest::mouseRelease(btn, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(20, 11));
    EXPECT_EQ(button, 1);
    EXPECT_EQ(shift, 3);
    EXPECT_EQ(x, 20.0f);
    EXPECT_EQ(y, 11.0f);
}

// The press lasts as long as the mouse button is held: leaving shows Up, coming back shows Down
// again without a new press.
TEST_F(ButtonInput, DraggingOutAndBackShowsUpThenDown)
{
    QTest::mousePress(btn, Qt::LeftButton, {}, QPoint(20, 10));
    MoveTo(btn, QPoint(200, 100), Qt::LeftButton);
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    MoveTo(btn, QPoint(30, 10), Qt::LeftButton);
    EXPECT_EQ(btn->LastState(), styledButton::Down);
    EXPECT_FALSE(btn->IsOver()); // hot only during that drawing
    QTest::mouseRelease(btn, Qt::LeftButton, {}, QPoint(30, 10));
}

// The click comes when Space is released, not when it goes down, while KeyPress is sent once for
// the whole stroke.
TEST_F(ButtonInput, SpaceClicksAndAKeyDownHandlerCanCancel)
{
    QSignalSpy clicks(btn, &styledButton::Click);
    int presses = 0;
    QObject::connect(btn, &styledButton::KeyPress, [&presses](short&) { ++presses; });
    btn->setFocus();
    QTest::keyPress(btn, Qt::Key_Space);
    EXPECT_EQ(btn->LastState(), styledButton::Down);
    QTest::keyRelease(btn, Qt::Key_Space);
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(presses, 1);

    // `code` is a reference. Setting it to 0 takes the key away from the button, so the stroke
    // does not click and the count stays at 1.
    auto c = QObject::connect(btn, &styledButton::KeyDown, [](short& code, short&) { code = 0; });
    QTest::keyClick(btn, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    QObject::disconnect(c);

    // Enter presses a focused button, as Space does.
    QTest::keyClick(btn, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
    // Return and the keypad's Enter are different keys in Qt, so both are tried.
    QTest::keyClick(btn, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 3);
}

// A form's KeyDown handler compares the button's codes with the ones every
// other control hands it: keypad digits and punctuation included.
TEST_F(ButtonInput, KeyDownAndKeyUpCarryTheFormsKeyCodes)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        short code;
    };
    // Key_7 stands here twice, 55 from the main row and 103 from the keypad: the key alone does
    // not settle the code, its modifier has to be looked at too.
    const Case cases[] = {
        {Qt::Key_G, Qt::NoModifier, 71},           {Qt::Key_7, Qt::NoModifier, 55},
        {Qt::Key_7, Qt::KeypadModifier, 103},      {Qt::Key_F4, Qt::NoModifier, 115},
        {Qt::Key_Escape, Qt::NoModifier, 27},      {Qt::Key_Delete, Qt::NoModifier, 46},
        {Qt::Key_Pause, Qt::NoModifier, 19},       {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Comma, Qt::NoModifier, 188},      {Qt::Key_F2, Qt::ShiftModifier, 113},
    };
    // -1 means that nothing has arrived yet; the loop puts it back before each key, so a signal
    // that fails to come cannot pass on the last key's value.
    short down = -1, downShift = -1, up = -1;
    // Keeps the last code, where KeyUp keeps the first. With Shift+F2 the Shift key goes down
    // first and comes up last, so both end up with the 113 of F2.
    QObject::connect(btn, &styledButton::KeyDown, [&](short& code, short& shift) { down = code, downShift = shift; });
    // A key with Shift comes up before Shift does.
    QObject::connect(btn, &styledButton::KeyUp, [&up](short& code, short&) {
        if (up == -1)
            up = code;
    });
    btn->setFocus();
    for (const Case& c : cases) {
        down = downShift = up = -1;
        QTest::keyClick(btn, c.key, c.mods);
        EXPECT_EQ(down, c.code) << c.key;
        EXPECT_EQ(up, c.code) << c.key;
        EXPECT_EQ(downShift, (c.mods & Qt::ShiftModifier) ? 1 : 0) << c.key;
    }
}

// Losing the focus calls off the pressed Space at once: the button is Up before the key is
// released. The release then goes to a button that never saw the press, and `btn` must not click
// for it.
TEST_F(ButtonInput, SpaceReleasedAfterTheFocusLeftDoesNotClick)
{
    auto* other = host.Add(3, "Other", 100, 10);
    QSignalSpy clicks(btn, &styledButton::Click);
    btn->setFocus();
    QTest::keyPress(btn, Qt::Key_Space);
    other->setFocus();
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    QTest::keyRelease(other, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
}

// The key is sent to the window, not to the button, so it has to be found through the caption's
// access key. Using it also gives the button the focus.
TEST_F(ButtonInput, AccessKeyClicksUnlessDisabled)
{
    QSignalSpy clicks(btn, &styledButton::Click);
    QTest::keyClick(host.window.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(btn->hasFocus());

    btn->setCaption("E&xit"); // the key follows the caption
    // The old key must be given up when the caption changes, so Alt+G adds nothing and just Alt+X
    // brings the count to 2.
    QTest::keyClick(host.window.get(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(host.window.get(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 2);

    // Once disabled, neither the access key nor the mouse adds a click.
    btn->setEnabled(false);
    QTest::keyClick(host.window.get(), Qt::Key_X, Qt::AltModifier);
    QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(btn->isEnabled());
}

// The value is read inside the Click handler, which is where a form would read it. It must be the
// new one by then: true at the first click, false at the second.
TEST_F(ButtonInput, CheckBoxBehaviourTogglesBeforeClick)
{
    btn->setCheckBoxBehaviour(true);
    std::vector<bool> seen;
    QObject::connect(btn, &styledButton::Click, [&] { seen.push_back(btn->Value()); });
    QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(btn->Value());
    EXPECT_EQ(btn->LastState(), styledButton::Down); // stays pressed
    QTest::mouseClick(btn, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(btn->Value());
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// Without check-box behaviour the value is kept but not shown, so the drawing stays the same pixel
// for pixel. Turning the behaviour on later shows the value already set, without setting it again.
TEST_F(ButtonInput, ValueShowsDownOnlyWithCheckBoxBehaviour)
{
    const QImage up = btn->Surface();
    btn->setValue(true);
    EXPECT_EQ(btn->LastState(), styledButton::Up);
    EXPECT_EQ(btn->Surface(), up);
    btn->setCheckBoxBehaviour(true);
    EXPECT_EQ(btn->LastState(), styledButton::Down);
}

// Left and Up go to the button before, Right and Down to the one after. The keys go to the middle
// button, so a wrong direction ends on a different one. It gets the focus back before each key
// because the last one moved it away.
TEST_F(ButtonInput, ArrowKeysMoveTheFocus)
{
    auto* second = host.Add(3, "Two", 90, 10);
    auto* third = host.Add(3, "Three", 170, 10);
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Left);
    EXPECT_TRUE(btn->hasFocus());
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Up);
    EXPECT_TRUE(btn->hasFocus());
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Right);
    EXPECT_TRUE(third->hasFocus());
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Down);
    EXPECT_TRUE(third->hasFocus());

    // A KeyDown handler that clears the code keeps the focus where it is.
    QObject::connect(second, &styledButton::KeyDown, [](short& code, short&) { code = 0; });
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Right);
    EXPECT_TRUE(second->hasFocus());
}

// Enter in a line edit goes to the default button, which also shows the default look then. While
// another button has the focus, that look goes and Enter clicks the other one instead.
TEST_F(ButtonInput, DefaultButtonTakesEnterOutsideOtherButtons)
{
    auto* edit = new QLineEdit(host.window.get());
    edit->setGeometry(10, 60, 100, 20);
    edit->show();
    auto* other = host.Add(3, "Other", 100, 10);
    btn->setDefault(true);
    QSignalSpy clicks(btn, &styledButton::Click);
    QSignalSpy otherClicks(other, &styledButton::Click);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(btn->IsDefaultShown());

    // Another button with the focus takes Enter itself.
    other->setFocus();
    EXPECT_FALSE(btn->IsDefaultShown());
    QTest::keyClick(other, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(otherClicks.count(), 1);

    // With the default taken off, Enter in the edit has no button to go to and the count stays at
    // 1.
    btn->setDefault(false);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 1);
}

// MouseOver is sent when the hover starts and is not repeated for moves within the button.
TEST_F(ButtonInput, HoverStartsAndTheTimerEndsIt)
{
    QSignalSpy overs(btn, &styledButton::MouseOver);
    QSignalSpy outs(btn, &styledButton::MouseOut);
    MoveTo(btn, QPoint(30, 10));
    EXPECT_TRUE(btn->IsOver());
    EXPECT_EQ(overs.count(), 1);
    MoveTo(btn, QPoint(31, 10)); // already hot: nothing more
    EXPECT_EQ(overs.count(), 1);
    // Gives the hover timer time to run while the pointer is still over the button; it must not
    // end the hover then.
    QTest::qWait(20);
    EXPECT_TRUE(btn->IsOver());
    EXPECT_EQ(outs.count(), 0);

    // The test moves the pointer without sending the button an event, so the button has to find
    // out by itself. wait() runs the event loop for up to 500 ms and returns as soon as MouseOut
    // comes.
    QCursor::setPos(host.window->mapToGlobal(QPoint(300, 190)));
    EXPECT_TRUE(outs.wait(500));
    EXPECT_FALSE(btn->IsOver());
    EXPECT_EQ(outs.count(), 1);
}

// The next button is hot at once, while the first is told nothing by the test and stops a little
// later, so both can be hot for a moment. The first one's end must not take the hover from the
// second.
TEST_F(ButtonInput, HoverMovesFromOneButtonToTheNext)
{
    auto* next = host.Add(3, "Next", 90, 10);
    QSignalSpy outs(btn, &styledButton::MouseOut);
    MoveTo(btn, QPoint(30, 10));
    MoveTo(next, QPoint(30, 10));
    EXPECT_TRUE(next->IsOver());
    EXPECT_TRUE(outs.wait(500));
    EXPECT_FALSE(btn->IsOver());
    EXPECT_TRUE(next->IsOver());
}

TEST_F(ButtonInput, EnabledFollowsTheWidgetButNotItsContainer)
{
    // QWidget::setEnabled is not virtual, so a call through this pointer goes straight to the
    // widget. The button must still follow it, in Enabled() and in what it draws.
    QWidget* asWidget = btn;
    asWidget->setEnabled(false); // through the plain widget interface
    EXPECT_FALSE(btn->Enabled());
    const QImage disabled = btn->Surface();
    asWidget->setEnabled(true);
    EXPECT_TRUE(btn->Enabled());
    EXPECT_NE(btn->Surface(), disabled);

    // isEnabled() is also false when a parent is disabled; Enabled() tells just what was set on
    // the button itself, so the two differ here.
    host.window->setEnabled(false); // the form is disabled, the button keeps its own state
    EXPECT_TRUE(btn->Enabled());
    EXPECT_FALSE(btn->isEnabled());
    host.window->setEnabled(true);
    EXPECT_TRUE(btn->isEnabled());
}

// The button reports Escape to its KeyDown handler and then lets it through to the dialog, which
// closes on it as rejected. A button that swallowed the key would leave the dialog open.
TEST(ButtonKeys, KeysTheButtonDoesNotUseReachTheForm)
{
    QDialog dialog;
    auto* b = new styledButton(&dialog);
    b->setGeometry(10, 10, 75, 23);
    dialog.show();
    dialog.activateWindow();
    // The dialog must be active before setFocus(), or the button would not really have the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    b->setFocus();
    short seen = 0;
    QObject::connect(b, &styledButton::KeyDown, [&seen](short& code, short&) { seen = code; });
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_EQ(seen, 27);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
