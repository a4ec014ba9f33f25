// Caption and picture layout, focus rectangles, regions and access keys.
#include "controls/button/ButtonGeometry.h"
#include "controls/button/styledButton.h"

#include <gtest/gtest.h>

using namespace button;

namespace {

// A caption block of 30 x 13 whatever the start rectangle.
QSize FixedText(const Rect&) { return QSize(30, 13); }

} // namespace

// The caption is measured at a start corner, then moved to centre the whole. For PicLeft the block
// (17,1)-(47,14) moves by (100-47)/2 = 26 and (40-14)/2 = 13. The picture is then set beside it
// with a gap of 4, 43-16-4 = 23, or above or below it with a gap of 2, 22-16-2 = 4 for PicTop.
TEST(ButtonLayout, CaptionAndPictureForEachPosition)
{
    // A Rect holds edges, not a size: {43, 14, 73, 27} is 30 wide and 13 high.
    struct Case {
        int position;
        Rect caption;
        QPoint picture;
    };
    // W 100, H 40, picture 16 x 16.
    const Case cases[] = {
        // left: start (17,1); r = 47, b = 14; moved by (26, 13)
        {PicLeft, {43, 14, 73, 27}, {23, 12}},
        // right: start (1,1); r = 31, b = 14; moved by ((100-31-16-4)/2 = 24, 13)
        {PicRight, {25, 14, 55, 27}, {59, 12}},
        // top: start (1,17); r = 31, b = 30; moved by (34, 5)
        {PicTop, {35, 22, 65, 35}, {42, 4}},
        // bottom: start (1,1); r = 31, b = 14; moved by (34, (40-14-16-4)/2 = 3)
        {PicBottom, {35, 4, 65, 17}, {42, 19}},
        // behind: start (1,1); moved by (34, 13); picture centred
        {PicBehind, {35, 14, 65, 27}, {42, 12}},
    };
    for (const Case& c : cases) {
        LayoutInput in;
        in.W = 100, in.H = 40, in.pictureWidth = 16, in.pictureHeight = 16;
        in.position = c.position;
        in.hasPicture = true;
        in.blankCaption = false;
        const Layout out = CalcLayout(in, FixedText);
        EXPECT_EQ(out.caption, c.caption) << "position " << c.position;
        // The pressed caption sits one pixel right and down of the normal one.
        EXPECT_EQ(out.captionDown, c.caption.Moved(1, 1)) << "position " << c.position;
        EXPECT_EQ(out.picture, c.picture) << "position " << c.position;
        EXPECT_EQ(out.captionWidth, 30);
        EXPECT_EQ(out.captionHeight, 13);
    }
}

// The room for the text is the button less 1 pixel at the left and top and 2 at the right and
// bottom. The picture's 16 pixels come off the side it stands on: PicRight ends at 98-16 = 82,
// PicTop starts at 1+16 = 17. PicBehind takes nothing off.
TEST(ButtonLayout, StartRectangleHandedToTheMeasure)
{
    const std::pair<int, Rect> cases[] = {
        {PicLeft, {17, 1, 98, 38}}, {PicRight, {1, 1, 82, 38}}, {PicTop, {1, 17, 98, 38}},
        {PicBottom, {1, 1, 98, 22}}, {PicBehind, {1, 1, 98, 38}},
    };
    for (const auto& [position, start] : cases) {
        LayoutInput in;
        in.W = 100, in.H = 40, in.pictureWidth = 16, in.pictureHeight = 16, in.position = position;
        Rect seen;
        // Records the rectangle it is given. The size it returns does not matter, since the
        // resulting layout is not looked at.
        CalcLayout(in, [&seen](const Rect& r) {
            seen = r;
            return QSize(0, 0);
        });
        EXPECT_EQ(seen, start) << "position " << position;
    }
}

// With no text to stand beside, the picture is centred on the button: (100-16)/2 = 42 and
// (40-10)/2 = 15, at whichever of the four sides it was placed.
TEST(ButtonLayout, BlankCaptionCentresThePictureAndUnknownPositionKeepsIt)
{
    LayoutInput in;
    in.W = 100, in.H = 40, in.pictureWidth = 16, in.pictureHeight = 10;
    in.hasPicture = true;
    in.blankCaption = true;
    for (int position : {PicLeft, PicRight, PicTop, PicBottom})
        EXPECT_EQ(CalcLayout(in, FixedText).picture, QPoint(42, 15)) << position;

    // An unknown position starts from the previous caption rectangle and keeps the picture.
    in.position = 9;
    in.blankCaption = false;
    // The caption keeps the previous left top corner and takes the measured size, 5+30 = 35 and
    // 6+13 = 19. It is not centred, unlike with the known positions.
    in.previousCaption = {5, 6, 50, 20};
    in.previousPicture = QPoint(7, 8);
    const Layout out = CalcLayout(in, FixedText);
    EXPECT_EQ(out.caption, (Rect{5, 6, 35, 19}));
    EXPECT_EQ(out.picture, QPoint(7, 8));

    // Without any picture the origin is not touched.
    in.position = PicLeft;
    // `in` is reused, so the previous picture origin (7,8) is still set and must come back
    // unchanged even for a known position.
    in.hasPicture = false;
    EXPECT_EQ(CalcLayout(in, FixedText).picture, QPoint(7, 8));
}

// Wrapped text drawn in a narrower rectangle than it was measured in could break its lines
// elsewhere. So the caption rectangle is widened to the measuring room, about its middle, before
// drawing: 43-25 = 18 and 73+26 = 99.
TEST(ButtonLayout, CaptionIsDrawnInTheWidthItWasMeasuredIn)
{
    LayoutInput in;
    in.W = 100, in.H = 40, in.pictureWidth = 16, in.pictureHeight = 16, in.position = PicLeft, in.hasPicture = true;
    in.blankCaption = false;
    const Layout out = CalcLayout(in, FixedText);
    EXPECT_EQ(out.captionRoom, 81); // start (17,1)-(98,38)
    struct Case {
        Rect at;
        int room;
        Rect drawn;
    };
    const Case cases[] = {
        {{43, 14, 73, 27}, 81, {18, 14, 99, 27}}, // 51 more: 25 left, 26 right
        {{44, 15, 74, 28}, 81, {19, 15, 100, 28}}, // the pressed look moves with it
        {{43, 14, 73, 27}, 30, {43, 14, 73, 27}}, // no room to spare
        {{43, 14, 73, 27}, 20, {43, 14, 73, 27}}, // a word wider than the room is not squeezed
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionTextRect(c.at, c.room), c.drawn) << c.room;
}

// The rectangles are given as edges. Styles 1 and 3 keep 4 pixels from every side, 75-4 = 71 and
// 23-4 = 19, and so does an unknown style; 7 to 13 keep 3. Style 14 is uneven, with 6 at the left
// and top but 4 at the right and bottom.
TEST(ButtonGeometry, FocusRectangles)
{
    EXPECT_EQ(FocusRectFor(3, 75, 23), (Rect{4, 4, 71, 19}));
    EXPECT_EQ(FocusRectFor(1, 75, 23), (Rect{4, 4, 71, 19}));
    for (int style = 7; style <= 13; ++style)
        EXPECT_EQ(FocusRectFor(style, 75, 23), (Rect{3, 3, 72, 20})) << style;
    EXPECT_EQ(FocusRectFor(14, 75, 23), (Rect{6, 6, 71, 19}));
    EXPECT_EQ(FocusRectFor(99, 75, 23), (Rect{4, 4, 71, 19}));
}

// On 20 x 10 the last pixel is (19,9). The `in` points lie mostly right next to the cut ones, so a
// cut that is too large fails as well as one that is too small. Style 5 loses just two opposite
// corners, style 2 none.
TEST(ButtonGeometry, RegionsCutTheStylesCorners)
{
    const int W = 20, H = 10;
    struct Case {
        int style;
        std::vector<QPoint> out;
        std::vector<QPoint> in;
    };
    const Case cases[] = {
        {1, {{0, 0}, {19, 0}, {0, 9}, {19, 9}}, {{1, 0}, {0, 1}, {18, 9}}},
        {14, {{0, 0}, {19, 0}, {0, 9}, {19, 9}}, {{1, 0}, {0, 1}}},
        {5, {{0, 9}, {19, 0}}, {{0, 0}, {19, 9}}},
        {3, {{0, 0}, {1, 0}, {0, 1}, {18, 0}, {19, 0}, {19, 1}, {0, 9}, {1, 9}, {0, 8}, {18, 9}, {19, 9}, {19, 8}},
         {{2, 0}, {0, 2}, {1, 1}, {18, 1}, {17, 9}, {19, 7}}},
        {4, {{0, 0}, {1, 0}, {0, 1}, {19, 8}}, {{2, 0}, {1, 1}}},
        {2, {}, {{0, 0}, {19, 0}, {0, 9}, {19, 9}}},
        {13, {{0, 0}, {19, 0}, {0, 9}, {19, 9}}, {{10, 5}, {10, 0}, {1, 5}}},
    };
    for (const Case& c : cases) {
        const QRegion r = MakeRegion(c.style, W, H);
        for (QPoint p : c.out)
            EXPECT_FALSE(r.contains(p)) << "style " << c.style << " (" << p.x() << "," << p.y() << ")";
        for (QPoint p : c.in)
            EXPECT_TRUE(r.contains(p)) << "style " << c.style << " (" << p.x() << "," << p.y() << ")";
    }
}

// A doubled ampersand is a literal one and is skipped as a pair, so "&&&x" still marks x. A lone
// ampersand at the end marks nothing. Keys come back in lower case, and a null QChar means no key.
// No caption here marks two keys, so which of them would win is left open.
TEST(ButtonGeometry, AccessKeysFromCaptions)
{
    const std::pair<const char*, QChar> cases[] = {
        {"&Go", u'g'},          {"E&xit", u'x'},      {"&&", QChar()},     {"Save && Close", QChar()},
        {"A&&B &Next", u'n'},   {"Tail&", QChar()},   {"&", QChar()},      {"", QChar()},
        {"No key", QChar()},    {"&&&x", u'x'},       {"a&&b&&", QChar()}, {"&&x&&y", QChar()},
        {"&Next >", u'n'},      {"&1 File", u'1'},
    };
    for (const auto& [caption, key] : cases)
        EXPECT_EQ(AccessKeyOf(QString::fromUtf8(caption)), key) << caption;
}

// An empty button falls back to 75 x 23. Otherwise 16 is added to the width and 8 to the height,
// plus a gap of 4 beside the picture or 2 below it. The caption has to be wider than the 40 pixel
// picture, or the PicTop width would not be the text's.
TEST(ButtonGeometry, SizeHintFitsCaptionAndPicture)
{
    styledButton b;
    EXPECT_EQ(b.sizeHint(), QSize(75, 23));
    b.setCaption("A &much longer caption than usual");
    // Measured with TextShowMnemonic, so the ampersand adds no width.
    const QSize text = b.fontMetrics().size(Qt::TextShowMnemonic, b.Caption());
    EXPECT_EQ(b.sizeHint().width(), text.width() + 16);
    QImage img(40, 40, QImage::Format_RGB32);
    b.setPictureNormal(Picture::FromBitmap(img));
    EXPECT_EQ(b.sizeHint(), QSize(text.width() + 40 + 4 + 16, 48));
    b.setPicturePosition(PicTop);
    EXPECT_EQ(b.sizeHint(), QSize(text.width() + 16, text.height() + 40 + 2 + 8));
}
