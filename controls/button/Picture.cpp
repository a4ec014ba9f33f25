/*
 * Builds bitmap or icon pictures from images and composes them pixel by pixel onto a target. The
 * factories all end in Make, which fixes the pixel format. BlitPicture flattens the picture into a
 * w x h buffer, clips it to the target, then masks and recolours each pixel.
 */
#include "controls/button/Picture.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace button {

Picture Picture::Make(Kind kind, const QImage& image)
{
    Picture p;
    // A null image gives the default picture, so a set kind always comes with pixels.
    if (!image.isNull()) {
        p.kind_ = kind;
        p.image_ = image.convertToFormat(kind == Bitmap ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    }
    return p;
}

Picture Picture::FromBitmap(const QImage& image) { return Make(Bitmap, image); }
Picture Picture::FromIcon(const QImage& image) { return Make(Icon, image); }

Picture Picture::FromImage(const QImage& image)
{
    return image.hasAlphaChannel() ? FromIcon(image) : FromBitmap(image);
}

Picture Picture::Load(const QString& path) { return FromImage(QImage(path)); }

int GreyOf(Rgb c)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double g = std::nearbyint(0.3 * Red(c));
    // The second rounding can change the result: for (2, 1, 0) red's 0.6 becomes 1 and 1.59 gives
    // 2, where rounding 1.19 once would give 1.
    const double grey = std::nearbyint(g + 0.59 * Green(c) + 0.11 * Blue(c));
    return std::clamp(int(grey), 0, 255);
}

namespace {

// The source as a w x h buffer: a bitmap's own pixels, an icon drawn over
// the mask colour; what the picture does not cover takes the mask colour.
QImage SourceBuffer(const Picture& picture, int w, int h, Rgb mask)
{
    QImage src(w, h, QImage::Format_RGB32);
    src.fill(ToQColor(mask));
    QPainter p(&src);
    if (picture.kind() == Picture::Bitmap)
        p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, picture.image());
    return src;
}

} // namespace

void BlitPicture(QImage& target, int x, int y, int w, int h, const Picture& picture, const BlitMode& mode)
{
    if (w == 0 || h == 0 || !picture.IsSet())
        return;
    if (w < 0)
        w = picture.Width();
    if (h < 0)
        h = picture.Height();
    if (w <= 0 || h <= 0)
        return;
    const QImage src = SourceBuffer(picture, w, h, mode.mask);
    // Clipping keeps both indexes in range: x = -3 with w = 10 writes columns 0 to 6 from source
    // columns 3 to 9.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(target.width(), x + w), y1 = std::min(target.height(), y + h);
    for (int ty = y0; ty < y1; ++ty) {
        const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(ty - y));
        QRgb* d = reinterpret_cast<QRgb*>(target.scanLine(ty));
        for (int tx = x0; tx < x1; ++tx) {
            const Rgb sp = FromArgb(s[tx - x]);
            // Only an exact match is skipped; a half-transparent icon pixel is already mixed with
            // the mask colour and is usually drawn.
            if (mode.useMask && sp == mode.mask)
                continue;
            // A tint overrides greyscale and blend, and greyscale overrides blend.
            if (mode.tint < 0) {
                if (mode.greyscale) {
                    const int g = GreyOf(sp);
                    d[tx] = qRgb(g, g, g);
                } else if (mode.blend) {
                    const QRgb dp = d[tx];
                    // Source 240 over target 30 gives (30 + 480) / 3 = 170.
                    d[tx] = qRgb((qRed(dp) + 2 * Red(sp)) / 3, (qGreen(dp) + 2 * Green(sp)) / 3,
                                 (qBlue(dp) + 2 * Blue(sp)) / 3);
                } else {
                    d[tx] = ToArgb(sp);
                }
            } else if (!mode.darkOnly || IsDark(sp)) {
                d[tx] = ToArgb(Rgb(mode.tint));
            }
        }
    }
}

} // namespace button
