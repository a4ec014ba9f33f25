#pragma once
// A window kept whole on its screen, frame and title bar included. Before a
// window is shown its frame is not known: the window manager adds it when the
// window reaches the screen, and a place given earlier places the inside of
// the window, so that a window placed at the top of the screen has its title
// bar above it. The keeper waits until the window is framed, then moves the
// frame to the place asked for (if any) and into the screen's available area.
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace forms {

// The frame the window manager put around a shown window; none where it has
// not framed it (yet), or where there is no window manager.
QMargins FrameMargins(const QWidget* window);
// The window's place and size with its frame (its inside where it has none).
QRect FrameGeometry(const QWidget* window);
// Moves the window so that its frame's top-left stands at `frameTopLeft`.
void MoveFrame(QWidget* window, const QPoint& frameTopLeft);

// Where `frame` stands whole within `available`, moved the least way: a frame
// wider or taller than the area starts at the area's left or top edge.
QRect FrameWithin(const QRect& frame, const QRect& available);

// Keeps `window`'s frame within the available area of its screen each time it
// is shown. With `fitSize`, a window larger than that area is first made
// smaller, down to its minimum size.
void KeepOnScreen(QWidget* window, bool fitSize = false);

// The window's frame (title bar included) is to stand at `frameTopLeft`, kept
// on the screen as KeepOnScreen keeps it. Until the window is framed, its
// inside stands there.
void PlaceFrame(QWidget* window, const QPoint& frameTopLeft);

// The top-left of the window's frame as it stands (of its inside where there
// is no frame).
QPoint FrameTopLeft(const QWidget* window);

} // namespace forms
