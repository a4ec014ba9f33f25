#pragma once
// Control events bound to handlers the way forms name them: Click, Change,
// GotFocus, LostFocus, KeyDown, KeyPress and Validate.
//
//   forms::OnClick(cmdOK, this, &frmX::cmdOK_Click);
//   forms::OnKeyPress(txtCust, this, &frmX::txtCust_KeyPress);   // a control array
//
// Key handlers receive the key by reference: set it to 0 to drop the key, or to
// another character code to type that one instead. A LostFocus handler can ask
// ActiveControl() which control receives the focus. Focus that leaves for a
// message box, a menu or another application is not a lost focus: the control
// keeps it and gets it back without events. A text box whose GotFocus selects
// its whole text keeps it selected when a mouse click brought the focus, as
// when Tab did.

#include "platform/forms/ControlArray.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <type_traits>
#include <vector>

class QAction;
class QKeyEvent;
class QWidget;

namespace forms {

// Key codes as the handlers compare them (the Windows virtual-key numbers).
namespace key {
constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Escape = 27, Space = 32,
              PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40,
              Insert = 45, Delete = 46, Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111,
              F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120, F10 = 121,
              F11 = 122, F12 = 123;
}
// Shift-state bits handed to KeyDown handlers.
constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// The key code of a key event (letters upper case A=65, digits 48..57, keypad
// digits 96..105), 0 for keys without one.
int KeyCodeOf(const QKeyEvent* e);
// The character code a key types (Enter 13, Esc 27, Backspace 8, Ctrl+letter
// 1..26), 0 for keys that type nothing (arrows, F keys, Tab).
int KeyAsciiOf(const QKeyEvent* e);
int ShiftOf(Qt::KeyboardModifiers mods);

// The events of one control, with their handlers. One per control, made on
// first use; it lives as long as the control.
class ControlEvents : public QObject
{
    Q_OBJECT
public:
    static ControlEvents* Of(QWidget* control);
    QWidget* control() const { return control_; }

    void OnClick(std::function<void()> h);
    void OnChange(std::function<void()> h);
    void OnGotFocus(std::function<void()> h);
    void OnLostFocus(std::function<void()> h);
    void OnKeyDown(std::function<void(int& KeyCode, int Shift)> h);
    void OnKeyPress(std::function<void(int& KeyAscii)> h);
    void OnValidate(std::function<void(bool& Cancel)> h);

    // Runs the GotFocus handlers again, as after Esc puts a field's text back.
    void RaiseGotFocus();
    // Types `keyAscii` into the control as if it were pressed, past the handlers.
    void TypeKey(int keyAscii);

    // The field-editing conventions hook in here: around the GotFocus handlers,
    // and after the KeyPress handlers for the keys they let through.
    struct Conventions {
        std::function<void()> beforeGotFocus;
        std::function<void()> afterGotFocus;
        std::function<void(int& KeyAscii)> keyPress;
    };
    void SetConventions(Conventions c) { conventions_ = std::move(c); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void FireClick();
    void FireChange();
    void FireRadioToggled(bool on);

private:
    explicit ControlEvents(QWidget* control);
    void ConnectClick();
    void ConnectChange();
    bool HandleKey(QKeyEvent* e);
    // Keys reach the box through rules: its handlers, conventions or entry kind.
    bool HasKeyRules() const;
    bool Dying() const;
    bool Closing() const;

    QWidget* control_;
    const QMetaObject* controlClass_ = nullptr;
    QPointer<QWidget> window_;
    const QMetaObject* windowClass_ = nullptr;
    bool clickConnected_ = false;
    bool changeConnected_ = false;
    bool retyping_ = false;
    bool hasFocus_ = false;
    bool away_ = false; // focus left for another window or a popup; it comes back without events
    // A click gave the focus and the focus step selected the whole text: the
    // press of that click (and its drag and release) must not undo it.
    bool keepSelection_ = false;
    bool swallowingClick_ = false;
    std::vector<std::function<void()>> click_, change_, gotFocus_, lostFocus_;
    std::vector<std::function<void(int&, int)>> keyDown_;
    std::vector<std::function<void(int&)>> keyPress_;
    std::vector<std::function<void(bool&)>> validate_;
    Conventions conventions_;
};

inline ControlEvents* Events(QWidget* control) { return ControlEvents::Of(control); }

// Puts the focus back into `control` without GotFocus or LostFocus events: the
// focus counts as never having left (a refused Validate, a lost-focus guard).
void RestoreFocus(QWidget* control);

// A window that sees every key before its controls: `h` runs for each key
// pressed in `form` or any of its controls; setting KeyCode to 0 consumes it.
void SetKeyPreview(QWidget* form, std::function<void(int& KeyCode, int Shift)> h);

// A menu item's Click.
void OnClick(QAction* item, std::function<void()> h);

// ---- What escapes a handler ---------------------------------------------------
// Every handler bound here runs guarded: an exception that escapes it would end
// the program inside Qt's event loop; instead it goes to the host's trace hook,
// the user is told in a message box (through the modal seam) and the program
// carries on.
using UnhandledErrorHook = std::function<void(const QString& where, const QString& what)>;
// The host's hook (its trace); none set writes to the Qt log only.
void SetUnhandledErrorHook(UnhandledErrorHook hook);
// Runs `h` guarded; false when something escaped it. `where` names the handler.
bool Guard(const QString& where, const std::function<void()>& h);
// `h` wrapped in Guard, for signals connected by hand (QAction::triggered).
std::function<void()> Guarded(QString where, std::function<void()> h);
// The message the user sees.
QString UnhandledErrorMessage(const QString& where, const QString& what);

// ---- Binding to member functions ------------------------------------------------
// One control: handler(); a control array: handler(int Index, ...).

namespace detail {
template <class... A, class Obj, class M>
void Bind(void (ControlEvents::*on)(std::function<void(A...)>), QWidget* w, Obj* obj, M m)
{
    (Events(w)->*on)([obj, m](A... a) { std::invoke(m, obj, a...); });
}
template <class T, class... A, class Obj, class M>
void Bind(void (ControlEvents::*on)(std::function<void(A...)>), ControlArray<T>& array, Obj* obj, M m)
{
    array.Bind([on, obj, m](T* w, int index) {
        (Events(w)->*on)([obj, m, index](A... a) { std::invoke(m, obj, index, a...); });
    });
}
} // namespace detail

// `controls` is a widget or a ControlArray of widgets.
template <class C, class Obj, class M>
void OnClick(C&& controls, Obj* obj, M m) { detail::Bind(&ControlEvents::OnClick, controls, obj, m); }
template <class C, class Obj, class M>
void OnChange(C&& controls, Obj* obj, M m) { detail::Bind(&ControlEvents::OnChange, controls, obj, m); }
template <class C, class Obj, class M>
void OnGotFocus(C&& controls, Obj* obj, M m) { detail::Bind(&ControlEvents::OnGotFocus, controls, obj, m); }
template <class C, class Obj, class M>
void OnLostFocus(C&& controls, Obj* obj, M m) { detail::Bind(&ControlEvents::OnLostFocus, controls, obj, m); }
template <class C, class Obj, class M>
void OnKeyDown(C&& controls, Obj* obj, M m) { detail::Bind(&ControlEvents::OnKeyDown, controls, obj, m); }
template <class C, class Obj, class M>
void OnKeyPress(C&& controls, Obj* obj, M m) { detail::Bind(&ControlEvents::OnKeyPress, controls, obj, m); }
template <class C, class Obj, class M>
void OnValidate(C&& controls, Obj* obj, M m) { detail::Bind(&ControlEvents::OnValidate, controls, obj, m); }

// Menu items (one, or an array of them): handler() or handler(int Index).
template <class Obj, class M>
void OnClick(QAction* item, Obj* obj, M m)
{
    OnClick(item, std::function<void()>([obj, m] { std::invoke(m, obj); }));
}
template <class Obj, class M>
void OnClick(ControlArray<QAction>& items, Obj* obj, M m)
{
    items.Bind([obj, m](QAction* item, int index) {
        OnClick(item, std::function<void()>([obj, m, index] { std::invoke(m, obj, index); }));
    });
}

} // namespace forms
