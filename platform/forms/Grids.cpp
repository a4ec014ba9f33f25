#include "platform/forms/Layout.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace forms {
namespace {

constexpr const char* kKeeperName = "forms_GridColumnKeeper";

bool WrapsHeadings(const QHeaderView* h) { return (h->defaultAlignment().toInt() & Qt::TextWordWrap) != 0; }

// The width of a heading on at most two lines, broken at the blank that makes
// its wider line the narrowest (as word wrap then breaks it).
int TwoLineWidth(const QFontMetrics& fm, const QString& text)
{
    int best = fm.horizontalAdvance(text);
    for (int i = text.indexOf(QLatin1Char(' ')); i >= 0; i = text.indexOf(QLatin1Char(' '), i + 1))
        best = std::min(best, std::max(fm.horizontalAdvance(text.left(i)), fm.horizontalAdvance(text.mid(i + 1))));
    return best;
}

// Sizes the columns of one grid to what they show. Columns only grow while the
// grid shows the same rows (scrolling down does not make them jump back);
// new rows (a reset, another model) measure afresh.
class GridColumnKeeper : public QObject
{
public:
    explicit GridColumnKeeper(QTableView* view) : QObject(view), view_(view)
    {
        setObjectName(QString::fromLatin1(kKeeperName));
        connect(view->horizontalHeader(), &QHeaderView::sectionCountChanged, this, [this] {
            needs_.clear();
            Later();
        });
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Later(); });
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        Watch();
    }

    // The sum of the widths the shown columns need with their headings on
    // one line (after a Fit).
    int Needed() const
    {
        const QHeaderView* h = view_->horizontalHeader();
        int total = 0;
        for (int c = 0; c < h->count(); ++c) {
            if (h->isSectionHidden(c))
                continue;
            const bool measured = c < int(needs_.size()) && needs_[size_t(c)] > 0;
            total += std::max(measured ? std::max(needs_[size_t(c)], h->sectionSizeHint(c)) : h->sectionSize(c),
                              Least(c));
        }
        return total;
    }

    void SetGivesWay(int c)
    {
        givesWay_ = c;
        Later(true);
    }

    // Keeps room in column `c` for `text` before any row is there.
    void SetLeast(int c, const QString& text)
    {
        if (int(least_.size()) <= c)
            least_.resize(size_t(c) + 1);
        least_[size_t(c)] = text;
        Later(true);
    }

    void Fit()
    {
        pending_ = false;
        Watch();
        QHeaderView* h = view_->horizontalHeader();
        if (view_->model() == nullptr || h->count() == 0)
            return;
        // The form's wish that the grid be filled is taken over here, so that
        // filling never makes a column narrower than its contents.
        if (h->stretchLastSection()) {
            fillLast_ = true;
            h->setStretchLastSection(false);
        }
        const int n = h->count();
        if (int(needs_.size()) != n)
            needs_.assign(size_t(n), 0);
        std::vector<int> shown;
        int total = 0;
        for (int c = 0; c < n; ++c) {
            if (h->isSectionHidden(c))
                continue;
            if (h->sectionResizeMode(c) == QHeaderView::Stretch) {
                share_ = true;
                h->setSectionResizeMode(c, QHeaderView::Interactive);
            } else if (h->sectionResizeMode(c) != QHeaderView::Interactive) {
                continue; // a width the form fixed
            }
            int& need = needs_[size_t(c)];
            need = std::max({need, static_cast<QAbstractItemView*>(view_)->sizeHintForColumn(c), Least(c)});
            total += std::max(need, h->sectionSizeHint(c));
            shown.push_back(c);
        }
        if (shown.empty())
            return;
        const int room = view_->viewport()->width();
        // A grid short of room puts its headings on two lines, where that
        // leaves a column only as wide as its values, before it scrolls sideways.
        const bool wrap = !h->isHidden() && total > room;
        WrapHeadings(wrap);
        std::vector<int> widths;
        total = 0;
        for (const int c : shown) {
            widths.push_back(std::max(needs_[size_t(c)], HeadingNeeds(c, wrap)));
            total += widths.back();
        }
        if (share_ && total < room) {
            // As alike as their contents allow: the columns that need more
            // than an equal part take it, the others share what is left.
            std::vector<bool> wide(shown.size(), false);
            int left = room, rest = int(shown.size());
            for (bool changed = true; changed && rest > 0;) {
                changed = false;
                for (size_t i = 0; i < shown.size(); ++i)
                    if (!wide[i] && widths[i] > left / rest) {
                        wide[i] = true;
                        left -= widths[i];
                        --rest;
                        changed = true;
                    }
            }
            int given = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                if (!wide[i]) {
                    widths[i] = left / rest;
                    given += widths[i];
                }
            // The pixels the division leaves go to the last column that shares.
            for (size_t i = shown.size(); i-- > 0;)
                if (!wide[i]) {
                    widths[i] += left - given;
                    break;
                }
        } else if (fillLast_ && total < room) {
            widths.back() += room - total;
        } else if (total > room && givesWay_ >= 0) {
            // Short of room: the column that gives way narrows (its values
            // cut short) down to its heading, so that the others stay whole
            // in sight rather than the grid scrolling them away.
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i] == givesWay_) {
                    const int least = std::max(HeadingNeeds(shown[i], wrap), 1);
                    widths[i] -= std::min(total - room, std::max(0, widths[i] - least));
                }
        }
        for (size_t i = 0; i < shown.size(); ++i)
            if (h->sectionSize(shown[i]) != widths[i])
                h->resizeSection(shown[i], widths[i]);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            if (o == view_)
                Fit();
            break;
        case QEvent::Resize:
            // Once the view has settled its scroll bars.
            if (o == view_->viewport())
                Later(true);
            break;
        case QEvent::Paint:
            // Another model set since the last look.
            if (o == view_->viewport() && view_->model() != model_)
                Fit();
            break;
        default: break;
        }
        return false;
    }

private:
    // The width a cell holding column `c`'s widest value takes, as the view
    // measures its cells: the text and the item's margins, and the grid line.
    int Least(int c) const
    {
        if (c >= int(least_.size()) || least_[size_t(c)].isEmpty())
            return 0;
        const QStyle* style = view_->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1;
        // The text's natural width rounded up, as the view's text layout gives it.
        const int text = int(std::ceil(QFontMetricsF(view_->font()).horizontalAdvance(least_[size_t(c)])));
        return text + 2 * margin + (view_->showGrid() ? 1 : 0);
    }

    // The width column `c`'s heading takes, on one line or on two.
    int HeadingNeeds(int c, bool twoLines) const
    {
        QHeaderView* h = view_->horizontalHeader();
        const int oneLine = h->sectionSizeHint(c);
        if (!twoLines)
            return oneLine;
        const QString text = view_->model()->headerData(c, Qt::Horizontal).toString();
        const QFontMetrics fm(h->font());
        return oneLine - fm.horizontalAdvance(text) + TwoLineWidth(fm, text);
    }

    // Headings on two lines: the header grows to hold them and draws them
    // wrapped, whole; on one line it is as the form made it.
    void WrapHeadings(bool on)
    {
        QHeaderView* h = view_->horizontalHeader();
        if (on == WrapsHeadings(h))
            return;
        if (on) {
            elide_ = h->textElideMode();
            h->setTextElideMode(Qt::ElideNone);
            h->setDefaultAlignment(Qt::Alignment::fromInt(h->defaultAlignment().toInt() | Qt::TextWordWrap));
            const QFontMetrics fm(h->font());
            const int oneLine = h->sizeHint().height();
            h->setMinimumHeight(oneLine + fm.lineSpacing());
        } else {
            h->setTextElideMode(elide_);
            h->setDefaultAlignment(Qt::Alignment::fromInt(h->defaultAlignment().toInt() & ~Qt::TextWordWrap));
            h->setMinimumHeight(0);
        }
    }

    // Follows the grid's current model.
    void Watch()
    {
        QAbstractItemModel* m = view_->model();
        if (m == model_)
            return;
        if (model_)
            disconnect(model_, nullptr, this, nullptr);
        model_ = m;
        needs_.clear();
        if (m == nullptr)
            return;
        connect(m, &QAbstractItemModel::modelReset, this, [this] {
            needs_.clear();
            Later();
        });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { Later(); });
        connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { Later(); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this] { Later(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { Later(); });
        connect(m, &QAbstractItemModel::headerDataChanged, this, [this] { Later(); });
    }

    // Measured once the model's change is done and the view has taken it.
    void Later(bool hiddenToo = false)
    {
        if (pending_ || (!hiddenToo && !view_->isVisible()))
            return;
        pending_ = true;
        QMetaObject::invokeMethod(this, [this] { Fit(); }, Qt::QueuedConnection);
    }

    QTableView* view_;
    QPointer<QAbstractItemModel> model_;
    std::vector<int> needs_; // the widest each column has needed, pixels
    std::vector<QString> least_; // what each column keeps room for without rows
    bool fillLast_ = false;
    bool share_ = false;
    int givesWay_ = -1; // the column that narrows when the grid is short of room
    bool pending_ = false;
    Qt::TextElideMode elide_ = Qt::ElideRight;
};

// The labels of a row under a grid, kept under their columns.
class ColumnFooter : public QFrame
{
public:
    ColumnFooter(QTableView* view, const std::vector<std::pair<int, QLabel*>>& cells, QWidget* parent)
        : QFrame(parent), view_(view), cells_(cells)
    {
        int height = 0;
        for (const auto& [column, label] : cells_) {
            label->setParent(this);
            height = std::max(height, label->sizeHint().height());
        }
        setFixedHeight(height);
        QHeaderView* h = view->horizontalHeader();
        connect(h, &QHeaderView::sectionResized, this, [this] { Place(); });
        connect(h, &QHeaderView::sectionMoved, this, [this] { Place(); });
        connect(h, &QHeaderView::geometriesChanged, this, [this] { Place(); });
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Place(); });
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::Show)
            Place();
        return false;
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QFrame::resizeEvent(e);
        Place();
    }
    void showEvent(QShowEvent* e) override
    {
        QFrame::showEvent(e);
        Place();
    }

private:
    void Place()
    {
        if (!view_)
            return;
        const QWidget* viewport = view_->viewport();
        const int origin = mapFromGlobal(viewport->mapToGlobal(QPoint(0, 0))).x();
        for (const auto& [column, label] : cells_) {
            const int left = origin + view_->columnViewportPosition(column);
            const int width = view_->isColumnHidden(column) ? 0 : view_->columnWidth(column);
            // A column scrolled out of the grid's sight takes its label with it.
            const int shownLeft = std::max(left, origin);
            const int shownRight = std::min(left + width, origin + viewport->width());
            label->setGeometry(shownLeft, 0, std::max(0, shownRight - shownLeft), height());
        }
    }

    QPointer<QTableView> view_;
    std::vector<std::pair<int, QLabel*>> cells_;
};

} // namespace

QFrame* NewColumnFooter(QTableView* view, const std::vector<std::pair<int, QLabel*>>& cells, QWidget* parent)
{
    return new ColumnFooter(view, cells, parent);
}

void KeepGridColumns(QTableView* view)
{
    if (view->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly) == nullptr)
        new GridColumnKeeper(view);
}

void LetColumnGiveWay(QTableView* view, int column)
{
    KeepGridColumns(view);
    if (QObject* k = view->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly))
        static_cast<GridColumnKeeper*>(k)->SetGivesWay(column);
}

void KeepColumnRoomFor(QTableView* view, int column, const QString& text)
{
    KeepGridColumns(view);
    if (QObject* k = view->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly))
        static_cast<GridColumnKeeper*>(k)->SetLeast(column, text);
}

void FitGridColumns(QTableView* view)
{
    KeepGridColumns(view);
    if (QObject* k = view->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly))
        static_cast<GridColumnKeeper*>(k)->Fit();
}

namespace {
// What a grid takes beside its columns: the row headings, the frame and, with
// `bar`, the vertical scroll bar.
int GridChromeWidth(const QTableView* view, bool bar)
{
    const QHeaderView* rows = view->verticalHeader();
    return (rows->isHidden() ? 0 : rows->sizeHint().width()) + 2 * view->frameWidth()
           + (bar ? view->verticalScrollBar()->sizeHint().width() : 0);
}
} // namespace

int GridWidthNeeded(QTableView* view)
{
    FitGridColumns(view);
    const auto* keeper = static_cast<const GridColumnKeeper*>(
        view->findChild<QObject*>(QString::fromLatin1(kKeeperName), Qt::FindDirectChildrenOnly));
    // Room for the vertical scroll bar only where the rows overflow.
    const bool overflows = view->model() != nullptr && view->model()->rowCount() > 0
                           && view->verticalHeader()->length() > view->viewport()->height();
    return keeper->Needed() + GridChromeWidth(view, overflows || view->verticalScrollBar()->isVisible());
}

int GridHeadingsWidthNeeded(const QTableView* view)
{
    const QHeaderView* h = view->horizontalHeader();
    int need = GridChromeWidth(view, true);
    for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
            need += h->sectionSizeHint(c);
    return need;
}

} // namespace forms
