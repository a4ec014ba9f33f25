/*
 * Shows pages of a composed document on a canvas inside a scroll area, with a status line and a
 * zoom chooser below. Changes of document, page, zoom or view size lead to Relayout, which turns
 * page sizes in twips into pixel rectangles; the canvas then paints from those rectangles and
 * finds clicked pages with them. Keys, wheel and chooser go through the same setters the program
 * calls, and ZoomChanged is emitted only on those user paths. The document is borrowed, so it has
 * to stay alive while it is shown.
 */
#include "platform/print/preview/Preview.h"

#include "platform/print/Document.h"
#include "platform/print/Render.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace print {

namespace {
constexpr int kGap = 12;      // pixels around and between pages
constexpr int kThumbsPerRow = 4;

// The zoom chooser's items: a mode, or a percent of the real size (mode 0).
struct ZoomItem {
    const char* text;
    int mode;
    double percent;
};
// The chooser is filled in this order and its index is used to look up this table again, so items
// may be added or moved here without other changes.
constexpr ZoomItem kZoomItems[] = {
    {"Whole Page", Preview::zmWholePage, 0}, {"Page Width", Preview::zmPageWidth, 0},
    {"Two Pages", Preview::zmTwoPages, 0},   {"Thumbnails", Preview::zmThumbnails, 0},
    {"Stretched", Preview::zmStretch, 0},    {"50%", Preview::zmPercent, 50},
    {"75%", Preview::zmPercent, 75},         {"100%", Preview::zmPercent, 100},
    {"150%", Preview::zmPercent, 150},       {"200%", Preview::zmPercent, 200},
};
} // namespace

// Paints the pages the preview laid out.
class PreviewCanvas : public QWidget
{
public:
    explicit PreviewCanvas(Preview* owner) : QWidget(owner), owner_(owner)
    {
        // Qt then doesn't clear the background, so paintEvent has to fill the whole exposed area
        // itself, even when there is no document.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    struct Slot {
        int page;
        QRectF rect; // on the canvas
    };
    // Rebuilt by Relayout, in canvas pixels; painting and mouse clicks both read it.
    QList<Slot> places;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        p.fillRect(e->rect(), QColor(128, 128, 128));
        const Document* doc = owner_->doc_;
        if (!doc)
            return;
        for (const Slot& s : places) {
            if (!s.rect.intersects(e->rect()))
                continue;
            const Page& page = doc->PageAt(s.page);
            p.fillRect(s.rect.translated(3, 3), QColor(64, 64, 64)); // shadow
            // RenderPage scales by width; a stretched page is drawn at the
            // width's scale and then pulled to the slot's height.
            const double sx = s.rect.width() / page.width;
            const double sy = s.rect.height() / page.height;
            p.save();
            p.translate(s.rect.topLeft());
            // A page of 12240 by 15840 twips in a slot of 612 by 990 pixels has sx 0.05 and sy
            // 0.0625. It is drawn 792 high, and the factor 1.25 pulls that to 990. Outside the
            // stretched mode both scales agree and the factor is 1.
            p.scale(1.0, sy / sx);
            RenderPage(page, p, QRectF(0, 0, s.rect.width(), page.height * sx));
            p.restore();
            if (owner_->mode_ == Preview::zmThumbnails && s.page == owner_->page_) {
                p.setPen(QPen(QColor(0, 0, 160), 2));
                p.drawRect(s.rect.adjusted(-2, -2, 2, 2));
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        for (const Slot& s : places) {
            if (s.rect.contains(e->position())) {
                owner_->SetPreviewPage(s.page);
                // SetPreviewPage may have rebuilt the list being walked here, so the loop must end
                // at once.
                break;
            }
        }
    }

private:
    Preview* owner_;
};

Preview::Preview(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::StyledPanel);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignCenter);
    canvas_ = new PreviewCanvas(this);
    scroll_->setWidget(canvas_);
    // Relayout sets the canvas size itself; a resizable widget would be fitted to the viewport
    // instead.
    scroll_->setWidgetResizable(false);
    // Wheel and resize events arrive at the viewport, not at this widget, so eventFilter picks
    // them up there.
    scroll_->viewport()->installEventFilter(this);
    scroll_->setFocusProxy(this);
    layout->addWidget(scroll_, 1);
    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(2);
    statusLabel_ = new QLabel(this);
    statusLabel_->setFrameShape(QFrame::StyledPanel);
    statusLabel_->setContentsMargins(4, 1, 4, 1);
    foot->addWidget(statusLabel_, 1);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cboZoom"));
    zoomBox_->setToolTip(tr("Zoom"));
    zoomBox_->setFocusPolicy(Qt::NoFocus); // the keys stay with the pages
    zoomBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const ZoomItem& item : kZoomItems)
        zoomBox_->addItem(tr(item.text));
    // The activated signal comes only from the user's choice, so ShowZoomChoice can set the index
    // without starting another zoom change.
    connect(zoomBox_, &QComboBox::activated, this, &Preview::ZoomPicked);
    foot->addWidget(zoomBox_);
    layout->addLayout(foot);
    UpdateStatus();
}

QSize Preview::sizeHint() const
{
    return {640, 800};
}

void Preview::SetDocument(const Document* doc)
{
    doc_ = doc;
    // The page number survives a new composition where it can: page 9 becomes 5 when only five
    // pages remain, and 0 becomes 1 once there are pages. PageChanged is not emitted here.
    page_ = doc_ && doc_->PageCount() > 0 ? std::clamp(page_, 1, doc_->PageCount()) : 0;
    Relayout();
}

void Preview::Refresh()
{
    SetDocument(doc_);
}

int Preview::PageCount() const
{
    return doc_ ? doc_->PageCount() : 0;
}

void Preview::SetPreviewPage(int page)
{
    const int n = PageCount();
    // Zero pages are handled apart because std::clamp needs its lower bound not to exceed the
    // upper one.
    const int wanted = n == 0 ? 0 : std::clamp(page, 1, n);
    if (wanted == page_)
        return;
    page_ = wanted;
    Relayout();
    scroll_->verticalScrollBar()->setValue(0);
    emit PageChanged(page_);
}

void Preview::SetZoomMode(int mode)
{
    if (mode < zmPercent || mode > zmStretch || mode == mode_)
        return;
    mode_ = mode;
    Relayout();
}

void Preview::SetZoomPercent(double percent)
{
    percent_ = std::clamp(percent, 10.0, 500.0);
    mode_ = zmPercent;
    Relayout();
}

QSizeF Preview::ViewSize() const
{
    // This size doesn't depend on whether the scroll bars are showing, and room for the vertical
    // one is always set aside. Otherwise a fitted page could bring up a bar, shrink the view and
    // be fitted again. The floor of 50 keeps the scales positive in a tiny window.
    const QSize v = scroll_->maximumViewportSize();
    return QSizeF(std::max(50, v.width() - 2 * kGap - scroll_->verticalScrollBar()->sizeHint().width()),
                  std::max(50, v.height() - 2 * kGap));
}

double Preview::ScaleFor(int mode) const
{
    if (!doc_ || page_ == 0)
        return logicalDpiX() / 1440.0;
    // The size alone: a long document's page is not read for it.
    const QSizeF p = doc_->PageSize(page_);
    const QSizeF view = ViewSize();
    switch (mode) {
    case zmPercent:
        return percent_ / 100.0 * logicalDpiX() / 1440.0;
    case zmThumbnails:
        // Four thumbnails have three gaps between them: a view 636 wide leaves 600, so 150 pixels
        // each. The previewed page sets the scale for all the pages, so differing sizes keep their
        // proportions.
        return (view.width() - (kThumbsPerRow - 1) * kGap) / kThumbsPerRow / p.width();
    case zmTwoPages:
        return std::min((view.width() - kGap) / 2 / p.width(), view.height() / p.height());
    case zmPageWidth:
        return view.width() / p.width();
    case zmWholePage:
    // Stretching has no single scale. This value serves the percent reported by ZoomPercent, while
    // Relayout takes the slot straight from the view.
    case zmStretch:
    default:
        return std::min(view.width() / p.width(), view.height() / p.height());
    }
}

double Preview::ZoomPercent() const
{
    if (mode_ == zmPercent)
        return percent_;
    // Reverses the percent formula in ScaleFor: 0.05 pixels per twip at 96 dpi is 75 percent.
    return ScaleFor(mode_) * 1440.0 / logicalDpiX() * 100.0;
}

void Preview::Relayout()
{
    auto* canvas = static_cast<PreviewCanvas*>(canvas_);
    canvas->places.clear();
    QSizeF total(0, 0);
    if (doc_ && page_ > 0) {
        const double s = ScaleFor(mode_);
        auto sizeOf = [&](int page) { return doc_->PageSize(page) * s; };
        if (mode_ == zmThumbnails) {
            double x = kGap, y = kGap, rowHeight = 0;
            for (int i = 1; i <= doc_->PageCount(); ++i) {
                const QSizeF sz = sizeOf(i);
                // A new row begins before pages 5, 9 and so on, below the tallest page of the row
                // just ended.
                if ((i - 1) % kThumbsPerRow == 0 && i > 1) {
                    x = kGap;
                    y += rowHeight + kGap;
                    rowHeight = 0;
                }
                canvas->places.append({i, QRectF(QPointF(x, y), sz)});
                x += sz.width() + kGap;
                rowHeight = std::max(rowHeight, sz.height());
                // x already includes the gap after the page, so the total has its right margin.
                total = total.expandedTo(QSizeF(x, y + rowHeight + kGap));
            }
        } else if (mode_ == zmStretch) {
            const QSizeF view = ViewSize();
            canvas->places.append({page_, QRectF(QPointF(kGap, kGap), view)});
            total = view + QSizeF(2 * kGap, 2 * kGap);
        } else {
            // The last page stands alone when no page follows it.
            const int last = mode_ == zmTwoPages ? std::min(page_ + 1, doc_->PageCount()) : page_;
            double x = kGap;
            for (int i = page_; i <= last; ++i) {
                const QSizeF sz = sizeOf(i);
                canvas->places.append({i, QRectF(QPointF(x, kGap), sz)});
                x += sz.width() + kGap;
                total = total.expandedTo(QSizeF(x, sz.height() + 2 * kGap));
            }
        }
    }
    canvas->resize(std::max(1, int(std::ceil(total.width()))), std::max(1, int(std::ceil(total.height()))));
    // A resize to the same size paints nothing, yet the pages in the slots may have changed.
    canvas->update();
    UpdateStatus();
}

void Preview::SetStatusText(const QString& text)
{
    status_ = text;
    UpdateStatus();
}

QString Preview::StatusLine() const
{
    return statusLabel_->text();
}

void Preview::ZoomPicked(int index)
{
    if (index < 0 || index >= int(std::size(kZoomItems)))
        return;
    const ZoomItem& item = kZoomItems[index];
    if (item.mode == zmPercent)
        SetZoomPercent(item.percent);
    else
        SetZoomMode(item.mode);
    emit ZoomChanged();
}

// The chooser shows the zoom in force: its item, or the percent where no
// item has it.
void Preview::ShowZoomChoice()
{
    int shown = -1;
    for (int i = 0; i < int(std::size(kZoomItems)) && shown < 0; ++i) {
        const ZoomItem& item = kZoomItems[i];
        // The tolerance lets 100 percent match again after zooming in and out has left a rounding
        // error.
        if (item.mode == mode_ && (mode_ != zmPercent || std::abs(item.percent - percent_) < 0.005))
            shown = i;
    }
    zoomBox_->setPlaceholderText(QString::number(std::round(percent_)) + u'%');
    // With index -1 the box shows the placeholder, here the rounded percent.
    zoomBox_->setCurrentIndex(shown);
}

void Preview::UpdateStatus()
{
    ShowZoomChoice();
    QString line = status_;
    if (page_ > 0) {
        const QString pages = tr("Page %1 of %2").arg(page_).arg(PageCount());
        line = line.isEmpty() ? pages : line + QStringLiteral("    ") + pages;
    }
    statusLabel_->setText(line);
}

void Preview::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        // SetPreviewPage holds the result to the document: from page 4 of 5, two pages on gives 5.
        SetPreviewPage(page_ + (mode_ == zmTwoPages ? 2 : 1));
        return;
    case Qt::Key_PageUp:
        SetPreviewPage(page_ - (mode_ == zmTwoPages ? 2 : 1));
        return;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) {
            SetPreviewPage(1);
            return;
        }
        break;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) {
            SetPreviewPage(PageCount());
            return;
        }
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Starts from the percent now in force, also in a fitted mode: a whole page shown at 75
        // percent goes to 93.75 in percent mode.
        SetZoomPercent(ZoomPercent() * 1.25);
        emit ZoomChanged();
        return;
    case Qt::Key_Minus:
        SetZoomPercent(ZoomPercent() / 1.25);
        emit ZoomChanged();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(e);
}

void Preview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A fixed percent doesn't depend on the view's size, so its layout stays valid.
    if (mode_ != zmPercent)
        Relayout();
}

bool Preview::WheelTurnsPage(int delta)
{
    // The wheel scrolls the page; at the page's end it turns it, in every
    // view of one or two pages (a whole page has no scrolling: each notch
    // turns). One notch is 120; a finer wheel adds its steps up to one.
    if (doc_ == nullptr || mode_ == zmThumbnails || delta == 0)
        return false;
    QScrollBar* bar = scroll_->verticalScrollBar();
    const bool forward = delta < 0;
    // Without scrolling, minimum and maximum are equal and both directions count as at the end.
    const bool atEnd = forward ? bar->value() >= bar->maximum() : bar->value() <= bar->minimum();
    const int step = mode_ == zmTwoPages ? 2 : 1;
    const int next = page_ + (forward ? step : -step);
    if (!atEnd || next < 1 || next > PageCount()) {
        wheelTurn_ = 0;
        return false;
    }
    // Steps gathered in the other direction don't count towards this turn.
    if ((wheelTurn_ < 0) != forward)
        wheelTurn_ = 0;
    wheelTurn_ += delta;
    // Four steps of -30 make one turn. The earlier ones are reported as used, so the scroll area
    // doesn't get them.
    if (std::abs(wheelTurn_) < 120)
        return true;
    wheelTurn_ = 0;
    SetPreviewPage(next);
    // Must follow SetPreviewPage, which scrolls to the top.
    if (!forward)
        bar->setValue(bar->maximum()); // back to the end of the page before
    return true;
}

bool Preview::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == scroll_->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        if (w->modifiers() & Qt::ControlModifier) {
            SetZoomPercent(ZoomPercent() * (w->angleDelta().y() > 0 ? 1.25 : 0.8));
            emit ZoomChanged();
            return true;
        }
        if (WheelTurnsPage(w->angleDelta().y()))
            return true;
    }
    // The viewport can change size while this widget keeps its own, as when a scroll bar appears,
    // so resizeEvent alone isn't enough.
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize && mode_ != zmPercent)
        Relayout();
    return QWidget::eventFilter(watched, e);
}

} // namespace print
