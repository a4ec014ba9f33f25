/*
 * Places a button's caption and picture, shapes its window region and finds its access key, all
 * from plain numbers and strings without drawing. CalcLayout picks a starting rectangle, has the
 * caller's callback measure the caption in it, centres the result and then sets the picture
 * against the moved caption. The room it reports is what CaptionTextRect later needs to widen the
 * caption for drawing. The two access key functions share one search, so the key reported and the
 * mark removed always agree.
 */
#include "controls/button/ButtonGeometry.h"

namespace button {

Layout CalcLayout(const LayoutInput& in, const MeasureCaption& measure)
{
    const int W = in.W, H = in.H, pw = in.pictureWidth, ph = in.pictureHeight;
    Rect r;
    switch (in.position) {
    // Right and bottom are exclusive. With W = 100 and a 16-pixel picture the caption starts as 17
    // to 98, leaving 81 pixels to wrap in.
    case PicLeft: r = {pw + 1, 1, W - 2, H - 2}; break;
    case PicRight: r = {1, 1, W - pw - 2, H - 2}; break;
    case PicTop: r = {1, ph + 1, W - 2, H - 2}; break;
    case PicBottom: r = {1, 1, W - 2, H - ph - 2}; break;
    case PicBehind: r = {1, 1, W - 2, H - 2}; break;
    default: r = in.previousCaption; break;
    }
    const QSize text = measure(r);
    // Must be read before the next line shrinks the rectangle to the measured text.
    const int room = r.Width();
    r.right = r.left + text.width();
    r.bottom = r.top + text.height();

    Layout out;
    out.captionWidth = text.width();
    out.captionHeight = text.height();
    out.captionRoom = room;
    switch (in.position) {
    // Half the space beyond the right edge is added to the left. With W = 100, a 16-pixel picture
    // and text 40 wide, 17 to 57 moves by 21 to 38 to 78, and the picture then starts at 18.
    case PicLeft:
    case PicTop:
    case PicBehind: r = r.Moved((W - r.right) / 2, (H - r.bottom) / 2); break;
    // The picture and its 4-pixel gap are set aside first: 1 to 41 moves by 19 to 20 to 60, and
    // the picture takes 64 to 80.
    case PicRight: r = r.Moved((W - r.right - pw - 4) / 2, (H - r.bottom) / 2); break;
    case PicBottom: r = r.Moved((W - r.right) / 2, (H - r.bottom - ph - 4) / 2); break;
    default: break;
    }
    out.caption = r;
    out.captionDown = r.Moved(1, 1);

    out.picture = in.previousPicture;
    if (in.hasPicture) {
        // Without visible text there is nothing to stand beside, so the picture is centred
        // whatever the position says.
        if (in.blankCaption || in.position == PicBehind) {
            out.picture = QPoint((W - pw) / 2, (H - ph) / 2);
        } else {
            switch (in.position) {
            case PicLeft: out.picture = QPoint(r.left - pw - 4, (H - ph) / 2); break;
            case PicRight: out.picture = QPoint(r.right + 4, (H - ph) / 2); break;
            case PicTop: out.picture = QPoint((W - pw) / 2, r.top - ph - 2); break;
            case PicBottom: out.picture = QPoint((W - pw) / 2, r.bottom + 2); break;
            default: break;
            }
        }
    }
    return out;
}

Rect CaptionTextRect(const Rect& at, int room)
{
    const int extra = room - at.Width();
    if (extra <= 0)
        return at;
    // An odd surplus puts its extra pixel on the right: 5 becomes 2 on the left and 3 on the
    // right, so the width equals the room exactly.
    return {at.left - extra / 2, at.top, at.right + (extra - extra / 2), at.bottom};
}

Rect FocusRectFor(int buttonType, int W, int H)
{
    if (buttonType >= 7 && buttonType <= 13)
        return {3, 3, W - 3, H - 3};
    if (buttonType == 14)
        return {6, 6, W - 4, H - 4};
    return {4, 4, W - 4, H - 4};
}

QRegion MakeRegion(int buttonType, int W, int H)
{
    if (W <= 0 || H <= 0)
        return QRegion();
    QRegion region(0, 0, W, H);
    // Removes one pixel from the region; the corner shapes below are built from such single cuts.
    auto cut = [&region](int x, int y) { region -= QRegion(x, y, 1, 1); };
    switch (buttonType) {
    case 1:
    case 14:
        cut(0, 0), cut(W - 1, 0), cut(0, H - 1), cut(W - 1, H - 1);
        break;
    case 5:
        cut(0, H - 1), cut(W - 1, 0);
        break;
    case 3:
    case 4:
        cut(0, 0), cut(1, 0), cut(0, 1);
        cut(W - 2, 0), cut(W - 1, 0), cut(W - 1, 1);
        cut(0, H - 1), cut(1, H - 1), cut(0, H - 2);
        cut(W - 2, H - 1), cut(W - 1, H - 1), cut(W - 1, H - 2);
        break;
    case 13:
        region = QRegion(0, 0, W, H, QRegion::Ellipse);
        break;
    default:
        break;
    }
    return region;
}

namespace {

// Where the "&" that marks the access key stands, or -1.
int AccessMarkAt(const QString& caption)
{
    const int n = int(caption.size());
    if (n < 2)
        return -1;
    const int p = int(caption.indexOf(u'&'));
    if (p < 0 || p == n - 1)
        return -1;
    if (caption[p + 1] != u'&')
        return p;
    // The first "&" was half of a literal pair, so the search resumes after both. In "A&&B&C" the
    // pair is at 1 and 2, and the mark is found at 4.
    const int q = int(caption.indexOf(u'&', p + 2));
    if (q < 0 || q == n - 1 || caption[q + 1] == u'&')
        return -1;
    return q;
}

} // namespace

QChar AccessKeyOf(const QString& caption)
{
    const int at = AccessMarkAt(caption);
    return at < 0 ? QChar() : caption[at + 1].toLower();
}

QString WithoutAccessMark(const QString& caption)
{
    const int at = AccessMarkAt(caption);
    return at < 0 ? caption : QString(caption).remove(at, 1);
}

} // namespace button
