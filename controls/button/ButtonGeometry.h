#pragma once
// Layout of the caption and picture, the focus rectangle, the window region
// and the access key: the parts of the button that depend on numbers only.

#include <QChar>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <functional>

namespace button {

// left, top, right, bottom; right and bottom lie outside the rectangle.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    bool operator==(const Rect&) const = default;
};

enum PicturePositionValue : int { PicLeft = 0, PicRight = 1, PicTop = 2, PicBottom = 3, PicBehind = 4 };

struct LayoutInput {
    int W = 0, H = 0;
    int pictureWidth = 0, pictureHeight = 0;
    int position = PicLeft;
    bool hasPicture = false;   // PictureNormal or PictureOver is set
    bool blankCaption = true;  // the caption is empty after trimming spaces
    Rect previousCaption;      // start for an unknown position
    QPoint previousPicture;    // kept for an unknown position
};

struct Layout {
    Rect caption;
    Rect captionDown;
    int captionWidth = 0, captionHeight = 0;
    int captionRoom = 0; // the width the caption was measured in
    QPoint picture;
};

// The size of the word-wrapped caption's text block when laid out from `start`.
using MeasureCaption = std::function<QSize(const Rect& start)>;

Layout CalcLayout(const LayoutInput& in, const MeasureCaption& measure);

// The rectangle a caption laid out at `at` is drawn in: as wide as the room it
// was measured in, on the same centre. Drawing it in its measured width alone
// leaves no slack, and the painter (which shapes an underlined access key apart
// from its neighbours, losing their kerning) can then find it a hair too wide
// and wrap a caption that was measured on one line.
Rect CaptionTextRect(const Rect& at, int room);

// The rectangle of the focus mark for a style.
Rect FocusRectFor(int buttonType, int W, int H);

// The window region for a style; an empty region means the full rectangle.
QRegion MakeRegion(int buttonType, int W, int H);

// The access key a caption marks with "&" ("&&" is a literal ampersand),
// in lower case; a null QChar when it marks none.
QChar AccessKeyOf(const QString& caption);
// The caption as shown without its access key: the "&" that marks the key
// taken out, literal ampersands kept.
QString WithoutAccessMark(const QString& caption);

} // namespace button
