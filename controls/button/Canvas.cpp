/*
 * Draws on an image borrowed from the caller, which must outlive the canvas and hold 32-bit
 * pixels, since rows are written as QRgb values. Lines, frames, bevels and focus dots all end in
 * Pixel or Fill, which clip to the surface, so callers may pass coordinates outside it. Ellipses,
 * text and images go through a QPainter that lives for one call, so no painter is still active
 * when pixels are next written directly.
 */
#include "controls/button/Canvas.h"

#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace button {

int CaptionFlags() { return Qt::TextWordWrap | Qt::TextShowMnemonic; }

void Canvas::Pixel(int x, int y, Rgb c)
{
    if (x >= 0 && y >= 0 && x < img_.width() && y < img_.height())
        reinterpret_cast<QRgb*>(img_.scanLine(y))[x] = ToArgb(c);
}

void Canvas::Fill(int x, int y, int w, int h, Rgb c)
{
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(img_.width(), x + w), y1 = std::min(img_.height(), y + h);
    const QRgb p = ToArgb(c);
    for (int yy = y0; yy < y1; ++yy) {
        QRgb* row = reinterpret_cast<QRgb*>(img_.scanLine(yy));
        // A rectangle wholly off the right side, or one of negative width, gives x1 below x0; the
        // max turns that into an empty range instead of a backward one.
        std::fill(row + x0, row + std::max(x0, x1), p);
    }
}

void Canvas::Frame(int x, int y, int w, int h, Rgb c)
{
    if (w <= 0 || h <= 0)
        return;
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
}

void Canvas::InnerCorners(Rgb c)
{
    const int w = W(), h = H();
    Pixel(1, 1, c), Pixel(1, h - 2, c), Pixel(w - 2, 1, c), Pixel(w - 2, h - 2, c);
}

void Canvas::Line(int x1, int y1, int x2, int y2, Rgb c)
{
    // Bresenham, stopping before the end point.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // dy is held negative, so err balances both axes. From (0,0) to (3,1) err starts at 2 and the
    // pixels drawn are (0,0), (1,0) and (2,1). Equal end points draw nothing.
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        Pixel(x, y, c);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::Bevel(Rgb c1, Rgb c2, Rgb c3, Rgb c4, int k, bool single)
{
    const int b = H() - 1 - k, r = W() - 1 - k;
    Line(k, b, k, k, c1);
    Line(k, k, r, k, c1);
    Line(r, k, r, b, c2);
    // The end point is not drawn, so stopping at k - 1 includes column k. Drawn last, this line
    // gives the bottom left corner c2 over the c1 laid there first.
    Line(r, b, k - 1, b, c2);
    if (single)
        return;
    Line(k + 1, b - 1, k + 1, k + 1, c3);
    Line(k + 1, k + 1, r - 1, k + 1, c3);
    Line(r - 1, k + 1, r - 1, b - 1, c4);
    Line(r - 1, b - 1, k, b - 1, c4);
}

void Canvas::Ellipse(int x, int y, int w, int h, Rgb outline, Rgb fill)
{
    // The outline takes 2 pixels from each dimension, so nothing would be left for the path.
    if (w <= 2 || h <= 2)
        return;
    QPainter p(&img_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(ToQColor(fill));
    p.setPen(QPen(ToQColor(outline), 2));
    // A 2-pixel pen straddles the path: keep its outer edge on the rectangle.
    p.drawEllipse(QRectF(x + 1, y + 1, w - 2, h - 2));
}

void Canvas::FocusMark(const QRect& r, Rgb c)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const int x0 = r.left(), y0 = r.top(), x1 = x0 + r.width() - 1, y1 = y0 + r.height() - 1;
    auto dot = [&](int x, int y) {
        // Parity is counted from the rectangle's own corner, so the pattern moves with it, and
        // corners visited by both loops get the same answer.
        if (((x - x0) + (y - y0)) % 2 == 0)
            Pixel(x, y, c);
    };
    for (int x = x0; x <= x1; ++x)
        dot(x, y0), dot(x, y1);
    for (int y = y0; y <= y1; ++y)
        dot(x0, y), dot(x1, y);
}

void Canvas::Text(const QRect& r, const QString& text, const QFont& font, Rgb c)
{
    if (text.isEmpty())
        return;
    QPainter p(&img_);
    p.setFont(font);
    p.setPen(ToQColor(c));
    p.drawText(r, Qt::AlignCenter | CaptionFlags(), text);
}

void Canvas::Image(int x, int y, const QImage& image)
{
    QPainter p(&img_);
    // Source mode replaces the surface pixels instead of blending, so transparent parts of the
    // image do not let the old surface show through.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(x, y, image);
}

} // namespace button
