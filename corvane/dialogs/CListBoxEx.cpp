/*
 * Serves a QListWidget with tab-separated columns. setCtrl installs a Delegate on the list, and
 * that delegate holds the stops, item height and extent, so the setters write to it and ask the
 * list for a new layout. Delegate::Layout is where columns get their positions, on top of
 * StopPixels: painting, size hints and ColumnRects all go through it. ListHeadings reads the same
 * stops and text start at paint time to place its captions. Without a list the operations do
 * nothing or give an empty, zero or -1 result.
 */
#include "corvane/dialogs/CListBoxEx.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <cstdlib>

namespace {

// The list font's average character width, measured over the alphabet as the
// dialog-unit rule measures it.
double AverageCharWidth(const QFontMetrics& fm)
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return fm.horizontalAdvance(alphabet) / 52.0;
}

} // namespace

// Draws an item's text in tab-separated columns and carries the height and
// extent the list was given.
class CListBoxEx::Delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    std::vector<int> stops;  // dialog units, as given
    int height = 0;          // 0: the font's own
    int extent = 0;          // 0: the items' own

    QList<int> StopPixels(const QFont& font, int upTo) const
    {
        // With an average character of 6 pixels a unit is 1.5 pixels, so a stop at 40 units falls
        // at 60.
        const double unit = AverageCharWidth(QFontMetrics(font)) / 4.0;
        QList<int> px;
        if (stops.size() >= 2) {
            for (int s : stops)
                px.append(int(std::lround(s * unit)));
            return px;
        }
        const int every = stops.empty() ? 32 : std::abs(stops.front());
        // A lone stop of 0, or one that rounds to 0 pixels, still advances by 1; a step of 0 would
        // never end the loop below.
        const int step = std::max(1, int(std::lround(every * unit)));
        const bool right = !stops.empty() && stops.front() < 0;
        // Runs one step beyond upTo so that the last stop lies past it: step 48 and upTo 100 give
        // 48, 96 and 144.
        for (int x = step; x <= upTo + step; x += step)
            px.append(right ? -x : x);
        return px;
    }

    // Lays the columns out: for each segment its left edge.
    QList<int> Layout(const QStringList& parts, const QFontMetrics& fm, const QFont& font) const
    {
        int total = 0;
        for (const QString& p : parts)
            total += fm.horizontalAdvance(p) + fm.averageCharWidth();
        const QList<int> px = StopPixels(font, total + 1);
        QList<int> lefts;
        int end = 0;
        for (int i = 0; i < parts.size(); ++i) {
            const int w = fm.horizontalAdvance(parts[i]);
            int left = end;
            if (i > 0) {
                // The next stop beyond what is written; past the last stop a
                // tab is one blank. A right-aligned column too wide for its
                // room still keeps a blank after the one before: texts never
                // run together.
                const int blank = fm.horizontalAdvance(QLatin1Char(' '));
                left = end + blank;
                // The comparison is strict, so a stop where the previous text ends exactly is
                // skipped. With text ending at 30, a stop of 48 puts a left-aligned column at 48;
                // a stop of -100 puts one 20 wide at 80, ending at 100.
                for (int s : px) {
                    if (std::abs(s) > end) {
                        left = s < 0 ? std::max(end + blank, -s - w) : s;
                        break;
                    }
                }
            }
            lefts.append(left);
            end = left + w;
        }
        return lefts;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text emptied the style draws only the rest of the item, such as background and
        // selection; the columns are drawn over it below, since the style would not place them at
        // the stops.
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        const QStringList parts = text.split(QLatin1Char('\t'));
        const QFontMetrics fm(opt.font);
        const QList<int> lefts = Layout(parts, fm, opt.font);
        p->save();
        p->setFont(opt.font);
        // The Normal group is named outright, so the text colour does not change when the window
        // is inactive.
        p->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                             : QPalette::Text));
        p->setClipRect(opt.rect);
        const int baseline = r.top() + (r.height() - fm.height()) / 2 + fm.ascent();
        for (int i = 0; i < parts.size(); ++i)
            p->drawText(r.left() + lefts[i], baseline, parts[i]);
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QStringList parts = index.data().toString().split(QLatin1Char('\t'));
        const QFontMetrics fm(option.font);
        const QList<int> lefts = Layout(parts, fm, option.font);
        // split gives at least one part even for empty text, so back() has an element to return.
        s.setWidth(std::max(s.width(), lefts.back() + fm.horizontalAdvance(parts.back()) + 8));
        if (extent > 0)
            s.setWidth(std::max(s.width(), extent));
        if (height > 0)
            s.setHeight(height);
        return s;
    }
};

void CListBoxEx::setCtrl(QListWidget* list)
{
    ctrl_ = list;
    // A list that already carries this delegate keeps it, with its stops, height and extent. A new
    // one is parented to the list, which deletes it, as a view does not own its delegate.
    if (list && !dynamic_cast<Delegate*>(list->itemDelegate())) {
        list->setItemDelegate(new Delegate(list));
        list->setUniformItemSizes(false);
    }
}

CListBoxEx::Delegate* CListBoxEx::delegate() const
{
    // ctrl_ is a QPointer and turns null when the list is destroyed; the cast gives null when
    // another delegate has since been installed.
    return ctrl_ ? dynamic_cast<Delegate*>(ctrl_->itemDelegate()) : nullptr;
}

void CListBoxEx::SetTabStops(const std::vector<int>& tabStops)
{
    if (Delegate* d = delegate()) {
        d->stops = tabStops;
        ctrl_->doItemsLayout();
        ctrl_->viewport()->update();
    }
}

QList<int> CListBoxEx::TabStopPixels() const
{
    Delegate* d = delegate();
    return d ? d->StopPixels(ctrl_->font(), ctrl_->viewport()->width()) : QList<int>();
}

double CListBoxEx::DialogUnit() const
{
    return ctrl_ ? AverageCharWidth(QFontMetrics(ctrl_->font())) / 4.0 : 0.0;
}

int CListBoxEx::TextLeft() const
{
    if (!ctrl_)
        return 0;
    // Asks the style where text begins in a made-up item, with the font and viewport width of the
    // real ones; the rectangle starting at 0 makes the result an offset.
    QStyleOptionViewItem opt;
    opt.initFrom(ctrl_->viewport());
    opt.font = ctrl_->font();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("0");
    opt.rect = QRect(0, 0, ctrl_->viewport()->width(), itemHeight());
    opt.widget = ctrl_;
    return ctrl_->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, ctrl_).left();
}

QList<QRect> CListBoxEx::ColumnRects(int row) const
{
    QList<QRect> rects;
    Delegate* d = delegate();
    if (!d || row < 0 || row >= ctrl_->count())
        return rects;
    const QRect item = ctrl_->visualItemRect(ctrl_->item(row));
    const QStringList parts = ctrl_->item(row)->text().split(QLatin1Char('\t'));
    const QFontMetrics fm(ctrl_->font());
    const QList<int> lefts = d->Layout(parts, fm, ctrl_->font());
    const int origin = item.left() + TextLeft();
    for (int i = 0; i < parts.size(); ++i)
        rects.append(QRect(origin + lefts[i], item.top(), fm.horizontalAdvance(parts[i]), item.height()));
    return rects;
}

int CListBoxEx::itemHeight() const
{
    if (!ctrl_)
        return -1;
    if (Delegate* d = delegate(); d && d->height > 0)
        return d->height;
    if (ctrl_->count() > 0)
        return ctrl_->sizeHintForRow(0);
    return ctrl_->fontMetrics().height();
}

void CListBoxEx::setItemHeight(int newHeight)
{
    if (Delegate* d = delegate()) {
        d->height = newHeight & 0xFFFF;
        ctrl_->doItemsLayout();
        ctrl_->viewport()->update();
    }
}

int CListBoxEx::HorizontalExtent() const
{
    Delegate* d = delegate();
    return d ? d->extent : 0;
}

void CListBoxEx::setHorizontalExtent(int newWidth)
{
    if (Delegate* d = delegate()) {
        d->extent = std::max(0, newWidth);
        ctrl_->doItemsLayout();
    }
}

int CListBoxEx::VisibleItems() const
{
    const int h = itemHeight();
    return ctrl_ && h > 0 ? ctrl_->viewport()->height() / h : 0;
}

int CListBoxEx::ItemFromPoint(int x, int y) const
{
    if (!ctrl_)
        return -1;
    // The point arrives as two 16-bit halves.
    const QPoint pt(qint16(x & 0xFFFF), qint16(y & 0xFFFF));
    // The qint16 casts restore the sign, so 0xFFFF is -1 and lies outside the viewport.
    const bool outside = !ctrl_->viewport()->rect().contains(pt);
    int item = 0xFFFF;
    if (ctrl_->count() > 0) {
        QModelIndex idx = ctrl_->indexAt(pt);
        if (idx.isValid()) {
            item = idx.row();
        } else {
            // The nearest item: the last one below the items, the first above them.
            const QRect last = ctrl_->visualItemRect(ctrl_->item(ctrl_->count() - 1));
            item = pt.y() >= last.top() ? ctrl_->count() - 1 : ctrl_->indexAt(QPoint(0, 0)).row();
            // An invalid index has row -1, which would otherwise be masked to 0xFFFF, the answer
            // for an empty list.
            if (item < 0)
                item = 0;
        }
    }
    return (outside ? 0x10000 : 0) | (item & 0xFFFF);
}

int CListBoxEx::SelItemRange(bool newState, int firstItem, int& lastItem)
{
    if (!ctrl_)
        return -1;
    // Resolved before the mode is checked, so the caller gets the last row back even when the list
    // allows one selection only.
    if (lastItem < 0)
        lastItem = ctrl_->count() - 1;
    const auto mode = ctrl_->selectionMode();
    if (mode != QAbstractItemView::MultiSelection && mode != QAbstractItemView::ExtendedSelection)
        return -1;
    // The ends may come in either order and are cut to the rows that exist: 5 and 2 cover rows 2
    // to 5, and in an empty list the loop does not run.
    const int from = std::max(0, std::min(firstItem, lastItem));
    const int to = std::min(ctrl_->count() - 1, std::max(firstItem, lastItem));
    for (int i = from; i <= to; ++i)
        ctrl_->item(i)->setSelected(newState);
    return 0;
}

int CListBoxEx::FindString(const QString& search, int startIndex, bool ExactMatch) const
{
    if (!ctrl_)
        return -1;
    const int n = ctrl_->count();
    if (n == 0)
        return -1;
    const int start = (startIndex < 0 || startIndex >= n) ? -1 : startIndex;
    for (int k = 1; k <= n; ++k) {
        // With 5 rows and startIndex 3 the order is 4, 0, 1, 2, 3, so the start row is tried last;
        // a start of -1 begins at row 0.
        const int i = (start + k) % n;
        const QString text = ctrl_->item(i)->text();
        const bool hit = ExactMatch ? text.compare(search, Qt::CaseInsensitive) == 0
                                    : text.startsWith(search, Qt::CaseInsensitive);
        if (hit)
            return i;
    }
    return -1;
}

int CListBoxEx::GetSelectedItems(std::vector<int>& Result) const
{
    if (!ctrl_)
        return 0;
    // Collected apart so that Result stays untouched when no row is selected; going by row number
    // gives ascending order.
    std::vector<int> rows;
    for (int i = 0; i < ctrl_->count(); ++i)
        if (ctrl_->item(i)->isSelected())
            rows.push_back(i);
    if (rows.empty())
        return 0;
    Result = std::move(rows);
    return int(Result.size());
}

ListHeadings::ListHeadings(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void ListHeadings::Follow(const CListBoxEx* list)
{
    // Only the pointer is kept: the followed object must outlive this label or be replaced through
    // another Follow.
    list_ = list;
    update();
}

QStringList ListHeadings::Headings() const
{
    static const QRegularExpression apart(QStringLiteral("\\s{2,}"));
    return text().trimmed().split(apart, Qt::SkipEmptyParts);
}

void ListHeadings::paintEvent(QPaintEvent* e)
{
    const QListWidget* list = list_ ? list_->ctrl() : nullptr;
    if (list == nullptr) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    // Where the list's item text starts, in this label's coordinates.
    const int origin = list->viewport()->mapTo(window(), QPoint(list_->TextLeft(), 0)).x() - mapTo(window(), QPoint()).x();
    // The mapping above goes through window() for both widgets, so the list must lie in the same
    // window as this label. Stops are read afresh at each paint.
    const QList<int> stops = list_->TabStopPixels();
    const QStringList headings = Headings();
    const int baseline = (height() - fm.height()) / 2 + fm.ascent();
    for (qsizetype i = 0; i < headings.size(); ++i) {
        int x = 0;
        if (i > 0 && i - 1 < stops.size()) {
            const int stop = stops[i - 1];
            // A stop of -100 and a heading 30 wide give 70, so the heading ends at 100.
            x = stop >= 0 ? stop : -stop - fm.horizontalAdvance(headings[i]);
        }
        p.drawText(origin + x, baseline, headings[i]);
    }
}
