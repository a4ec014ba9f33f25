#pragma once
// A window with a fixed border: its title bar shows the caption and, when
// asked, a close button, never a minimize or maximize button; and the window
// keeps its size. A window manager offers to resize or maximize a window only
// while its least and greatest sizes differ, so the size held fixed rules out
// both, whatever buttons a manager draws of its own accord.

class QWidget;

namespace forms {

enum class TitleBar { CaptionOnly, WithClose };

// Gives `window`, built and not yet shown, a fixed border of its kind (a
// dialog, a tool window or a window, as its flags say). A window given a
// fixed size keeps it; otherwise with a layout the window keeps the size its
// layout asks for, following its contents, and without one the size it has.
void FixedBorder(QWidget* window, TitleBar bar = TitleBar::CaptionOnly);

} // namespace forms
