/*
 * Draws composed pages, measured in twips, through any QPainter, and runs a print job page by
 * page. RenderPage sets the painter up so that one unit is one twip and then draws the items with
 * their own coordinates. PrintDocument checks the range, gives the printer each page's paper
 * layout before that page starts, and calls RenderPage with a target as wide as the full sheet.
 */
#include "platform/print/Render.h"

#include "platform/print/Document.h"
#include "platform/print/Metrics.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace print {

void RenderPage(const Page& page, QPainter& painter, const QRectF& target)
{
    // The width is a divisor below, so an empty page draws nothing, not even the white sheet.
    if (page.width <= 0 || page.height <= 0)
        return;
    painter.save();
    // Filled before the transform, because the target is in the caller's coordinates.
    painter.fillRect(target, Qt::white);
    painter.translate(target.topLeft());
    // The same scale serves both directions, so the target's height affects only the white sheet.
    // A page 12240 twips wide on a target of 816 units gives 1/15.
    const double scale = target.width() / page.width; // device units per twip
    painter.scale(scale, scale);
    painter.setClipRect(QRectF(0, 0, page.width, page.height));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A font of p points spans p * dpi / 72 units before the scale; QtFont
    // picks p so that after the scale it spans the font's size in twips.
    const double deviceDpi = painter.device()->logicalDpiY();
    // Items are painted in list order, later ones over earlier ones.
    for (const DrawItem& item : page.items) {
        switch (item.kind) {
        case DrawItem::Text: {
            painter.setFont(Metrics::QtFont(item.font, deviceDpi));
            painter.setPen(item.color);
            painter.drawText(QPointF(item.rect.left(), item.baseline), item.text);
            break;
        }
        case DrawItem::Line:
            // Pen widths are scaled too: 20 twips come out as 1 point.
            painter.setPen(QPen(item.color, item.penWidth));
            painter.drawLine(item.p1, item.p2);
            break;
        case DrawItem::Fill:
            painter.fillRect(item.rect, item.color);
            break;
        case DrawItem::Frame:
            painter.setPen(QPen(item.color, item.penWidth));
            // Keeps a brush the caller had set from filling the frame.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        }
    }
    painter.restore();
}

bool PrintDocument(const Document& doc, QPrinter& printer, PageRange range)
{
    const int count = doc.PageCount();
    int first = range.first, last = range.last;
    // An empty document turns 0 and 0 into 1 to 0 and is refused by the test below.
    if (first == 0 && last == 0) {
        first = 1;
        last = count;
    }
    if (count == 0 || first < 1 || last > count || first > last)
        return false;
    auto layoutFor = [](const Page& p) {
        const QSizeF points(p.width / 20.0, p.height / 20.0);
        const bool landscape = points.width() > points.height();
        // QPageLayout wants the upright size plus an orientation. A page of 15840 x 12240 twips is
        // 792 x 612 points, passed as 612 x 792 and landscape; the fuzzy match lets slightly
        // rounded sizes find their standard paper.
        const QPageSize size(landscape ? points.transposed() : points, QPageSize::Point, QString(),
                             QPageSize::FuzzyOrientationMatch);
        return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    };
    // The spooler lists the job under the report's title.
    if (!doc.Title().isEmpty())
        printer.setDocName(doc.Title());
    printer.setFullPage(true);
    // The first page's layout has to be set before the painter opens the job.
    printer.setPageLayout(layoutFor(doc.PageAt(first)));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = first; i <= last; ++i) {
        const Page& page = doc.PageAt(i);
        if (i > first) {
            // A new layout takes effect with the next page, so it is set before newPage.
            printer.setPageLayout(layoutFor(page));
            printer.newPage();
        }
        const QRectF full = printer.pageLayout().fullRectPixels(printer.resolution());
        // The height follows the page's proportions: 5100 pixels across for 12240 x 15840 twips
        // gives 6600 down.
        RenderPage(page, painter, QRectF(0, 0, full.width(), full.width() * page.height / page.width));
    }
    return painter.end();
}

} // namespace print
