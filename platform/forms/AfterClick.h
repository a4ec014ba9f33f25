#pragma once
// Work that waits for the click in progress to end.

#include <functional>

class QObject;

namespace forms {

// Runs `f` now, or, while a mouse button is down (the press of a click has
// just moved the focus), once that click has ended: a question asked from a
// LostFocus handler then does not take the click's release away from the
// control pressed, which would stay half pressed and never be clicked.
// `f` is dropped when `context` goes first.
void AfterClick(QObject* context, std::function<void()> f);

} // namespace forms
