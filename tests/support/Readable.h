#pragma once
// Checks that a window can be read on this platform's fonts: no control is
// narrower (or a wrapped text lower) than the text it shows, and the window
// fits the smallest screen the program is used on. Tests can also save what a
// window looks like, to be looked at.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QImage;
class QWidget;

namespace testing_support {

// The smallest screen every window must fit.
constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// The controls of `window` in sight whose text does not fit them (labels, push
// and command buttons, check boxes, options, group boxes, text boxes, drop-down
// lists with every item they offer, grids: each column as wide as its heading
// and the values in sight and whole within the grid without scrolling),
// each as "name 'text': needs N px, has M", and the command buttons that
// show neither a caption nor a picture, and a window narrower than its title
// needs (forms::TitleRoom); empty when every text fits. The
// window is shown and laid out first.
QStringList CutTexts(QWidget* window);

// Empty when `window` fits the screen above, else what exceeds it.
QString TooLarge(const QWidget* window);

// Both of the above for `window`, named `what` in the failures.
QStringList Unreadable(QWidget* window, const QString& what);

// Saves `window` as "<name>.png" in the folder CORVANE_SHOTS names; nothing
// when it is not set.
void Shoot(QWidget* window, const QString& name);

// The runs of dark ink across `drawn`, left and right pixel of each, reading
// left to right: marks closer than `gap` pixels belong to one run.
QList<QPair<int, int>> InkRuns(const QImage& drawn, int gap);

} // namespace testing_support
