#pragma once
// Walks a window with Tab as a user does and checks the walk against what the
// screen shows: top to bottom, left to right within a row, every control a
// user acts on reached.

#include <QChar>
#include <QString>
#include <QStringList>
#include <map>
#include <functional>
#include <vector>

class QWidget;

namespace testing_support {

// The window made active, so its first stop takes the focus as the first Tab
// into it gives it.
void StartWalk(QWidget& window);

// The controls the focus stands on after each Tab from where it is now (the
// window shown and active), starting where the first Tab lands, until the
// focus comes back to a control it stood on (the walk's first when it goes
// round) or `limit` presses. A failure names a Tab that left the focus where
// it was (beyond a window's only stop), or a walk that went round without its first control.
std::vector<QWidget*> TabWalkFrom(QWidget* window, int limit = 120);

// Failures, named by `where`, for each step of the walk (taken round, from its
// last control back to its first) that goes up the screen or left within a
// row, beyond the one step that starts the round again.
void ExpectScreenOrder(const std::vector<QWidget*>& walk, const QString& where);

// Failures, named by `where`, for each control of `window` a user acts on
// (shown, enabled, reached by Tab, no part of another control, no read-only
// box or text; a group of options by its chosen one) that the walk does not reach, other than those
// `passed` names (controls that take no focus in the window's present state).
void ExpectWalkReaches(const std::vector<QWidget*>& walk, QWidget* window, const QString& where,
                       const std::function<bool(const QWidget*)>& passed = {});

// Each letter an access key answers to in the window as it stands, with what
// shows it: a menu of the menu bar, a button, a check box or option, a label
// that leads to a box, a frame's title, a tab of a tab strip; only what is
// shown and enabled counts.
std::map<QChar, QStringList> AccessKeysShown(QWidget& window);

// Failures, named by `where`, for each letter shown by more than one target:
// one letter, one control.
void ExpectAccessKeysOwnedOnce(QWidget* window, const QString& where);

// The walk from the focused control, checked both ways and for the window's
// access keys; the walk is returned.
std::vector<QWidget*> CheckTabWalk(QWidget* window, const QString& where,
                                   const std::function<bool(const QWidget*)>& passed = {});

// The names of the walk's controls, for a failure message.
QString WalkNames(const std::vector<QWidget*>& walk);

} // namespace testing_support
