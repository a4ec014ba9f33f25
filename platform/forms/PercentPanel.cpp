/*
 * Draws a sunken gauge whose caption changes colour where the bar passes under it. The setters
 * store a value and schedule a repaint with update(), and paintEvent draws from that stored state
 * alone. A loop that keeps the event loop waiting calls Refresh after the setters.
 */
#include "platform/forms/PercentPanel.h"

#include <QPainter>
#include <algorithm>

namespace forms {

PercentPanel::PercentPanel(QWidget* parent) : QWidget(parent), floodColor_(0, 0, 128)
{
    // Qt no longer clears the background, so paintEvent must cover the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PercentPanel::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void PercentPanel::setFloodPercent(int percent)
{
    // Held to range before the comparison, so 130 on a full bar repaints nothing.
    percent = std::clamp(percent, 0, 100);
    if (percent == percent_)
        return;
    percent_ = percent;
    update();
}

void PercentPanel::setFloodColor(const QColor& color)
{
    floodColor_ = color;
    update();
}

void PercentPanel::setFloodColor(unsigned bgr)
{
    // Red is the low byte: 0x0000FF gives (255, 0, 0).
    setFloodColor(QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
}

void PercentPanel::Refresh()
{
    if (isVisible())
        repaint();
}

QSize PercentPanel::sizeHint() const
{
    return {120, fontMetrics().height() + 6};
}

void PercentPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, palette().color(QPalette::Window));

    // A sunken edge, then the bar inside it.
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(all.topLeft(), all.topRight());
    p.drawLine(all.topLeft(), all.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(all.bottomLeft(), all.bottomRight());
    p.drawLine(all.topRight(), all.bottomRight());

    const QRect inner = all.adjusted(2, 2, -2, -2);
    p.fillRect(inner, Qt::white);
    // Rounds down: 33 percent of 116 pixels fills 38.
    const int filled = inner.width() * percent_ / 100;
    const QRect bar(inner.left(), inner.top(), filled, inner.height());
    p.fillRect(bar, floodColor_);

    if (caption_.isEmpty())
        return;
    // The caption reads dark over the empty part and light over the bar.
    p.setFont(font());
    p.setPen(Qt::black);
    // Both passes centre the text in the same rectangle; only the clip differs, so a letter across
    // the bar's end is split cleanly.
    p.setClipRect(inner.adjusted(filled, 0, 0, 0));
    p.drawText(inner, Qt::AlignCenter, caption_);
    p.setPen(Qt::white);
    p.setClipRect(bar);
    p.drawText(inner, Qt::AlignCenter, caption_);
}

} // namespace forms
