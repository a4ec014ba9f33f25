#pragma once
// Pictures shown on a styled button and their pixel composition.

#include "controls/button/ButtonColors.h"

#include <QImage>
#include <QMetaType>
#include <QString>

namespace button {

// A picture as a property holds it: a bitmap (every pixel counts, the mask
// colour marks what is transparent) or an icon (its own transparency, shown
// over the mask colour when composed).
class Picture {
public:
    enum Kind { None, Bitmap, Icon };

    Picture() = default;
    static Picture FromBitmap(const QImage& image);
    static Picture FromIcon(const QImage& image);
    // An image with an alpha channel is an icon, any other a bitmap.
    static Picture FromImage(const QImage& image);
    // Loads a picture file; a file that does not load gives no picture.
    static Picture Load(const QString& path);

    Kind kind() const { return kind_; }
    bool IsSet() const { return kind_ != None; }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    const QImage& image() const { return image_; }

    bool operator==(const Picture& o) const { return kind_ == o.kind_ && image_ == o.image_; }

private:
    static Picture Make(Kind kind, const QImage& image);
    Kind kind_ = None;
    QImage image_;
};

// The ways BlitPicture treats the source pixels.
struct BlitMode {
    Rgb mask = 0;            // pixels of this colour stay transparent ...
    bool useMask = true;     // ... when this is set
    int tint = -1;           // below 0: the picture's own pixels; else a one-colour silhouette
    bool darkOnly = false;   // silhouette only where R+G+B <= 384
    bool greyscale = false;  // own pixels in grey
    bool blend = false;      // own pixels faded two thirds towards the target
};

// Composes `picture` onto `target` (RGB32) in the w x h area at (x, y); a
// negative w or h stands for the picture's own size. Pixels outside the
// target are left out; a picture smaller than the area leaves the rest
// transparent when masking is on.
void BlitPicture(QImage& target, int x, int y, int w, int h, const Picture& picture, const BlitMode& mode);

// The grey of one pixel: g = round(0.3 R), grey = round(g + 0.59 G + 0.11 B),
// halves to even.
int GreyOf(Rgb c);

// Pixels whose channels add up to at most 384 count as dark.
inline bool IsDark(Rgb c) { return Red(c) + Green(c) + Blue(c) <= 384; }

} // namespace button

Q_DECLARE_METATYPE(button::Picture)
