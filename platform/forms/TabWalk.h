#pragma once
// The Tab order of every window, worked out from what the screen shows, and
// the keys that belong to the window system rather than to a form.

#include <vector>

class QKeyEvent;
class QObject;
class QWidget;

namespace forms {

// The Tab order of every window is its screen order: top to bottom, and left
// to right within a row (controls share a row when the middle of each lies
// within the other's height). Tab and Shift+Tab go by it in every window of
// the application, without set-up by the form; a text area that types Tab
// and a grid's cell editor keep the key.
// A column of the walk: a container whose stops Tab walks together, top to
// bottom, before the controls right of it (a form of two columns of boxes,
// whose rows do not line up); it takes its place in the screen order as one
// control.
void SetWalkColumn(QWidget* container);
bool IsWalkColumn(const QWidget* w);
// A Tab stop: shown, enabled, reached by Tab (its focus policy), no part of
// a compound control, no panel (a button on a panel that has a help text for
// the status line, such as a date button, is one), and of a group of options
// the chosen one.
bool IsTabStop(const QWidget* w);
// The Tab stops of `window` in screen order.
std::vector<QWidget*> TabWalk(QWidget* window);
// Moves the focus from `from` to the next (or previous) stop, round the
// window. A stop whose GotFocus hands the focus back (a control that takes no
// focus in the window's present state) is passed over; one that hands it on
// ahead leads the way; where `from` refuses to be left, the focus stays.
void FocusNextInWalk(QWidget* from, bool forward = true);
// Enter's move from `from` (a field): the next stop as Tab goes, passing
// over the buttons on panels, so Enter goes from entry to entry (and on to
// the window's command buttons) and leaves a date button beside its box to
// Tab and the mouse. Where `from` keeps Tab for itself (a grid's cell editor)
// or a popup is up, Enter goes on as a Tab pressed there.
void FocusNextOnEnter(QWidget* from);
// True while FocusNextInWalk or FocusNextOnEnter moves the focus: a field
// left by Tab or Enter is checked even when the focus lands on a Cancel
// button or a date button.
bool Tabbing();
// Keys that belong to the window system, never to a form's key handler (a
// window's key preview passes them by): Tab and Shift+Tab walk the controls;
// Alt, Alt+key and F10 are the menu bar's and the access keys'; and every key
// sent to `receiver` when it is a menu bar or a menu (an open menu hands Left
// and Right to its menu bar, which moves to the next menu).
bool IsWindowSystemKey(const QKeyEvent* e, const QObject* receiver = nullptr);
// Keys a focused command button keeps for itself in every mode, never a
// window's key preview's nor the menu bar's: Space, Enter, and Alt with its
// own access key, press it. Enter goes to the window's default button only
// where no other command button has the focus.
bool IsButtonKey(const QKeyEvent* e, const QObject* receiver);

} // namespace forms
