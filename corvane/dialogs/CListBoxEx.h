#pragma once
// CListBoxEx: the list-box operations the windows need beyond the list's own:
// tab stops in dialog units (a negative stop right-aligns its column at that
// place), item height, horizontal extent, visible items, the item under a
// point, selecting a range, searching and reading the selection.

#include <QLabel>
#include <QList>
#include <QRect>
#include <QPointer>
#include <QString>
#include <vector>

#include <QListWidget>

class CListBoxEx
{
public:
    // The list served; set before any other member is used.
    QListWidget* ctrl() const { return ctrl_; }
    void setCtrl(QListWidget* list);

    // Tab stops in dialog units (a quarter of the list font's average
    // character width). No stops: every 32 units; one stop n: every |n| units.
    void SetTabStops(const std::vector<int>& tabStops);
    // The stops in pixels (negative: right-aligned), as the list draws them.
    QList<int> TabStopPixels() const;
    // Pixels to one dialog unit in the list's font.
    double DialogUnit() const;
    // Where an item's text starts, in viewport pixels from the item's left edge.
    int TextLeft() const;
    // Where the list draws each tab-separated column of item `row`, in viewport
    // pixels; empty for a row it does not hold.
    QList<QRect> ColumnRects(int row) const;

    int itemHeight() const;
    void setItemHeight(int newHeight); // the low 16 bits count

    // The width in pixels the list scrolls over sideways (0: the items' own).
    int HorizontalExtent() const;
    void setHorizontalExtent(int newWidth);

    // Whole items the list's client area shows.
    int VisibleItems() const;

    // Low 16 bits: the item nearest the point (client pixels); high 16 bits: 1
    // when the point lies outside the client area. 0xFFFF as the item when the
    // list is empty.
    int ItemFromPoint(int x, int y) const;

    // Selects (true) or clears items firstItem..lastItem of a multi-selection
    // list; a negative lastItem means the last item and is handed back. -1 when
    // the list allows one selection only, else 0.
    int SelItemRange(bool newState, int firstItem, int& lastItem);

    // The first item after startIndex (-1: from the top), wrapping round,
    // whose text starts with `search` (or equals it when ExactMatch), case
    // ignored; -1 when none.
    int FindString(const QString& search, int startIndex = -1, bool ExactMatch = false) const;

    // The selected rows in order into `Result` and their count; with none
    // selected, 0 and `Result` left as it was.
    int GetSelectedItems(std::vector<int>& Result) const;

private:
    class Delegate;
    Delegate* delegate() const;
    QPointer<QListWidget> ctrl_;
};

// The headings over a CListBoxEx's columns: the caption's headings (parts
// two or more blanks apart) each placed as its column is, from where the
// list's item text starts: the first at the start, one at a left-aligned
// stop starting there, one at a right-aligned stop ending there. Measured
// from the list itself, so headings and figures stay in line whatever the
// fonts. Before it follows a list it shows its caption as a label does.
class ListHeadings : public QLabel
{
    Q_OBJECT
public:
    explicit ListHeadings(const QString& caption, QWidget* parent = nullptr);
    void Follow(const CListBoxEx* list);
    QStringList Headings() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const CListBoxEx* list_ = nullptr;
};
