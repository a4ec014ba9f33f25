#pragma once
// How forms look on this platform: the scale of the twips layout, text boxes,
// captions shown by labels, and where windows open.
//
// Forms are laid out in twips, 15 a pixel at 96 dpi for the font the layouts
// were drawn for, whose letters average 6 pixels wide in lines 13 pixels high.
// This platform's fonts are larger, so here a twip stands for more pixels:
// TwipsToPixels and PixelsToTwips (Forms.h) go through the layout scale, the
// ratio of the font in use to that reference (as dialog units do), so every
// window grows in proportion and keeps its layout.

#include <QString>
#include <utility>
#include <vector>

class QFont;
class QFrame;
class QLabel;
class QTableView;
class QWidget;

namespace forms {

// ---- Layout scale -------------------------------------------------------------
// The scale `font` asks for: the larger of its average letter width and its
// line height over the reference's (6 and 13 pixels), never below 1.
double FontScale(const QFont& font);
// The scale in force: FontScale of the application's font, measured on first
// use (1 without an application). SetLayoutScale fixes it; 0 measures again.
double LayoutScale();
void SetLayoutScale(double scale);

// ---- Text boxes ---------------------------------------------------------------
// Every one-line text box of the application keeps two rules, without any set-up
// by the form: it holds no control characters (a pasted line break or tab
// becomes one space), and a value set by code shows from its start (the caret
// at 0), so a long value shows its beginning rather than its end. What the user
// types keeps the caret where the typing puts it.
QString TextBoxValue(const QString& text);

// ---- Grids --------------------------------------------------------------------
// Every grid (table view) of the application sizes its columns to what they
// show, without any set-up by the form: each column at least as wide as its
// heading and the widest value of the rows shown, measured again as rows come,
// change or scroll into view. A form asks for the grid to be filled as Qt
// lets it (the last section stretched, or every section stretched): the room
// left over then goes to the last column or to all alike, never taking a
// column below its contents. Columns the form gave a fixed width keep it.
void KeepGridColumns(QTableView* view);
// Keeps room in `column` for a value as wide as `text` whatever rows the grid
// shows, none included: a grid whose values are known only to be at most so
// wide takes its width before its rows come.
void KeepColumnRoomFor(QTableView* view, int column, const QString& text);
// Where the window cannot give `view` the room its columns need, `column`
// gives way: it narrows, its values cut short, so that the other columns (an
// account number beside a name) show whole without scrolling sideways.
void LetColumnGiveWay(QTableView* view, int column);
// Sizes `view`'s columns now (a grid measured before the next paint).
void FitGridColumns(QTableView* view);
// The width `view` needs to show every column whole without scrolling
// sideways: its columns as FitGridColumns measures them, the row headings,
// the frame and, where the rows overflow, the vertical scroll bar.
int GridWidthNeeded(QTableView* view);
// The width `view` needs to show its column headings on one line, before any
// row is read: the headings, the row headings, the frame and room for the
// vertical scroll bar.
int GridHeadingsWidthNeeded(const QTableView* view);
// A row under a grid that holds a label under each of some of its columns (a
// totals line): each label spans its column's width, aligned as the label
// says, and follows the column as it is sized or scrolled. Put the row under
// the grid in the form's layout.
QFrame* NewColumnFooter(QTableView* view, const std::vector<std::pair<int, QLabel*>>& cells, QWidget* parent);

// ---- Captions -----------------------------------------------------------------
// Captions are written as buttons take them: "&x" marks the mnemonic x and
// "&&" stands for one ampersand. A label has no mnemonic and shows its text as
// it is, so a caption given to a label goes through LabelText ("P&&I" and
// "P&I" both show "P&I").
QString LabelText(const QString& caption);

// ---- Windows ------------------------------------------------------------------
// Puts a top-level window at the middle of the screen it is on (the primary
// screen when none), within the screen's free area.
void CentreOnScreen(QWidget* w);
// Paints a window that was just shown while the caller goes on working without
// returning to the event loop (a wait window over a long run): waits briefly
// for the window system to put it on the screen, then paints `w` at once.
// Meanwhile the other windows' pending layouts and paints wait: they are done
// at the event loop's next turn after the caller's run, not before it.
void PaintNow(QWidget* w);

} // namespace forms
