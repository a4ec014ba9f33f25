#pragma once
// Drawing primitives of the styled button on its RGB32 surface, with the
// pixel rules the styles are written for: rectangles exclude their right and
// bottom edges and a line does not draw its end point.

#include "controls/button/ButtonColors.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

namespace button {

class Canvas {
public:
    explicit Canvas(QImage& surface) : img_(surface) {}

    int W() const { return img_.width(); }
    int H() const { return img_.height(); }

    void Pixel(int x, int y, Rgb c);
    void Fill(int x, int y, int w, int h, Rgb c);
    void Frame(int x, int y, int w, int h, Rgb c);
    void Line(int x1, int y1, int x2, int y2, Rgb c);
    // The pixels one step inside each corner.
    void InnerCorners(Rgb c);
    // The two-ring 3D edge of the whole surface, inset by k (0 or 1).
    void Bevel(Rgb c1, Rgb c2, Rgb c3, Rgb c4, int k, bool single = false);
    // An ellipse in (x, y)-(x + w, y + h) with a 2-pixel outline.
    void Ellipse(int x, int y, int w, int h, Rgb outline, Rgb fill);
    // The dotted focus rectangle.
    void FocusMark(const QRect& r, Rgb c);
    // Word-wrapped text centred in r, "&" marking the underlined access key.
    void Text(const QRect& r, const QString& text, const QFont& font, Rgb c);
    void Image(int x, int y, const QImage& image);

private:
    QImage& img_;
};

// The text-drawing flags shared by measuring and drawing a caption.
int CaptionFlags();

} // namespace button
