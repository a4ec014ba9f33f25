#pragma once
// Work that waits for the click in progress to end.

#include <functional>

class QObject;
class QWidget;

namespace forms {

// Runs `f` now, or, while a mouse button is down (the press of a click has
// just moved the focus), once that click has ended: a question asked from a
// LostFocus handler then does not take the click's release away from the
// control pressed, which would stay half pressed and never be clicked.
// `f` is dropped when `context` goes first.
void AfterClick(QObject* context, std::function<void()> f);

// The press of a click reached `pressed` while a question took its release
// (a box left by that press asked, and let the focus go on): the click goes
// on once the mouse button is up. The control events do this for every box
// whose LostFocus or Validate handlers ask.
void CarryClickOn(QWidget* pressed);

} // namespace forms
