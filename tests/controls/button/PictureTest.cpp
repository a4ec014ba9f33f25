// Pictures: composition rules, the picture in each look and the effects.
#include "ButtonHost.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace button;
using button_test::Host;
using button_test::PixelAt;

namespace {

// Checks pictures at two levels. The first tests call BlitPicture on a four-pixel row and compare
// each result with the rules for masking, tinting, greying and blending. The later ones put a
// small one-colour picture on a real button, bring it into a look such as hot, pressed or
// disabled, and probe single pixels relative to the picture's origin. That origin is kept in the
// fixture by Make, so probes refer to the button made last.
constexpr Rgb kMask = 0xC0C0C0;
// The three channels differ, so a blend that swaps or skips a channel gives a wrong number.
constexpr Rgb kTarget = MakeRgb(10, 20, 30);

// One row: mask colour, black, grey 128 (dark), 128/128/129 (not dark).
Picture Strip()
{
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, ToArgb(kMask));
    img.setPixel(1, 0, qRgb(0, 0, 0));
    img.setPixel(2, 0, qRgb(128, 128, 128));
    img.setPixel(3, 0, qRgb(128, 128, 129));
    return Picture::FromBitmap(img);
}

// Draws onto a freshly filled row, so no case sees another's pixels. Width and height of -1 stand
// for the picture's own size: a two-pixel picture leaves the last two pixels alone.
std::vector<Rgb> Blit(const BlitMode& mode, const Picture& pic = Strip(), int x = 0)
{
    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(ToQColor(kTarget));
    BlitPicture(target, x, 0, -1, -1, pic, mode);
    std::vector<Rgb> out;
    for (int i = 0; i < 4; ++i)
        out.push_back(FromArgb(target.pixel(i, 0)));
    return out;
}

} // namespace

TEST(ButtonPictureBlit, PixelRules)
{
    // Passed as an int in the mode, where -1 means no tint and the picture keeps its own colours.
    const Rgb tint = MakeRgb(1, 2, 3);
    struct Case {
        const char* name;
        BlitMode mode;
        std::vector<Rgb> out;
    };
    // The mode reads: mask colour, masking on, tint, dark pixels only, grey, blend. A blend is two
    // parts picture to one part target, rounded down: grey 128 over 10, 20, 30 gives 266/3 = 88,
    // 276/3 = 92 and 286/3 = 95. With "dark only" the last pixel, 128/128/129, is left out as just
    // too light.
    const Case cases[] = {
        {"own pixels", {kMask, true, -1, false, false, false}, {kTarget, 0, 0x808080, MakeRgb(128, 128, 129)}},
        {"mask off", {kMask, false, -1, false, false, false}, {kMask, 0, 0x808080, MakeRgb(128, 128, 129)}},
        {"grey", {kMask, true, -1, false, true, false}, {kTarget, 0, 0x808080, 0x808080}},
        {"blend", {kMask, true, -1, false, false, true},
         {kTarget, MakeRgb(3, 6, 10), MakeRgb(88, 92, 95), MakeRgb(88, 92, 96)}},
        {"silhouette", {kMask, true, int(tint), false, false, false}, {kTarget, tint, tint, tint}},
        {"dark only", {kMask, true, int(tint), true, false, false}, {kTarget, tint, tint, kTarget}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Blit(c.mode), c.out) << c.name;
}

TEST(ButtonPictureBlit, GreyRoundsHalvesToEven)
{
    EXPECT_EQ(GreyOf(MakeRgb(5, 0, 0)), 2);  // 1.5 -> 2
    EXPECT_EQ(GreyOf(MakeRgb(15, 0, 0)), 4); // 4.5 -> 4
    // White comes out as 254, so greying is not exact for every grey, though 128 stays 128.
    EXPECT_EQ(GreyOf(MakeRgb(255, 255, 255)), 254);
    // 76.5 is another half that goes to the even side; this 76 is the 0x4C expected of a greyed
    // red picture further down.
    EXPECT_EQ(GreyOf(MakeRgb(255, 0, 0)), 76);
    EXPECT_TRUE(IsDark(MakeRgb(128, 128, 128)));
    EXPECT_FALSE(IsDark(MakeRgb(128, 128, 129)));
}

TEST(ButtonPictureBlit, IconsSmallPicturesAndEdges)
{
    // An icon's transparent pixels take the mask colour: left out with masking, shown without.
    QImage icon(2, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(1, 0, qRgba(255, 0, 0, 255));
    const Picture pic = Picture::FromImage(icon);
    // The checks below rest on an image with an alpha channel being taken as an icon, so the test
    // stops here if it is not.
    ASSERT_EQ(pic.kind(), Picture::Icon);
    EXPECT_EQ(Blit({kMask, true, -1, false, false, false}, pic),
              (std::vector<Rgb>{kTarget, MakeRgb(255, 0, 0), kTarget, kTarget}));
    EXPECT_EQ(Blit({kMask, false, -1, false, false, false}, pic),
              (std::vector<Rgb>{kMask, MakeRgb(255, 0, 0), kTarget, kTarget}));

    // An area larger than the picture: the rest is mask colour, so transparent.
    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(ToQColor(kTarget));
    BlitPicture(target, 0, 0, 4, 1, pic, {kMask, true, -1, false, false, false});
    EXPECT_EQ(FromArgb(target.pixel(3, 0)), kTarget);

    // Partly outside the target: only the pixels inside change.
    EXPECT_EQ(Blit({kMask, true, -1, false, false, false}, Strip(), -2),
              (std::vector<Rgb>{0x808080, MakeRgb(128, 128, 129), kTarget, kTarget}));
    // Only the strip's first pixel lands inside, at x = 3, and it has the mask colour, so nothing
    // changes.
    EXPECT_EQ(Blit({kMask, true, -1, false, false, false}, Strip(), 3),
              (std::vector<Rgb>{kTarget, kTarget, kTarget, kTarget}));
}

namespace {

// A fixed-grey button without caption holding a 4 x 4 picture of one colour.
class ButtonPicture : public ::testing::Test {
protected:
    void SetUp() override { host.Show(); }
    // The caption is empty so that the picture is centred, and the origin is read only after the
    // picture is set, since the layout depends on it. Each call overwrites X and Y, so finish
    // probing one button before making the next.
    styledButton* Make(int style, QColor colour = QColor(255, 0, 0))
    {
        auto* b = host.Add(style, "", 10, 10, 40, 20);
        b->setColorScheme(styledButton::FixedGrey);
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(colour);
        b->setPictureNormal(Picture::FromBitmap(img));
        X = b->CurrentLayout().picture.x();
        Y = b->CurrentLayout().picture.y();
        return b;
    }
    // Moves the real pointer and also sends the move event directly; sendEvent handles it before
    // returning, so the pixels can be checked without running the event loop.
    void Hover(styledButton* b)
    {
        QCursor::setPos(b->mapToGlobal(QPoint(5, 5)));
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
    }
    Host host;
    int X = 0, Y = 0;
};

constexpr Rgb kRed = MakeRgb(255, 0, 0);
constexpr Rgb kFace = 0xC0C0C0;

} // namespace

TEST_F(ButtonPicture, PlacedInTheCentreWithoutCaption)
{
    auto* b = Make(styledButton::ThinBevel);
    // (40 - 4) / 2 = 18 across and (20 - 4) / 2 = 8 down.
    EXPECT_EQ(QPoint(X, Y), QPoint(18, 8));
    EXPECT_EQ(PixelAt(*b, X, Y), kRed);
    EXPECT_EQ(PixelAt(*b, X + 3, Y + 3), kRed);
    EXPECT_EQ(PixelAt(*b, X + 4, Y + 4), kFace);
}

TEST_F(ButtonPicture, LooksOfThePicture)
{
    struct Case {
        const char* name;
        int style;
        int look; // 0 up, 1 hot, 2 down, 3 disabled
        bool grey;
        std::vector<std::pair<QPoint, Rgb>> probes; // offsets from the picture's origin
    };
    // Offsets show where the picture went. Unmoved it covers 0 to 3, so the face at 0 with red at
    // 4 means it moved by one. Lifted it covers -1 to 2, which leaves its shadow visible at 3 and
    // 4. The faded red is the blend with the face: (2 * 255 + 192) / 3 = 234 and 192 / 3 = 64. An
    // embossed picture is a grey silhouette over a white one a pixel further down and right, while
    // style 6 has no white one.
    const Case cases[] = {
        {"up", 7, 0, false, {{{0, 0}, kRed}}},
        {"up grey", 7, 0, true, {{{0, 0}, 0x4C4C4C}}},
        {"hot grey shows colour", 7, 1, true, {{{0, 0}, kRed}}},
        {"faded style 9", 9, 0, false, {{{0, 0}, MakeRgb(234, 64, 64)}}},
        {"lifted style 9", 9, 1, false, {{{-1, -1}, kRed}, {{3, 3}, 0x808080}, {{4, 4}, 0x808080}}},
        {"down moves", 7, 2, false, {{{0, 0}, kFace}, {{4, 4}, kRed}}},
        {"down stays style 5", 5, 2, false, {{{0, 0}, kRed}, {{4, 4}, MakeRgb(144, 144, 144)}}},
        {"disabled embossed", 7, 3, false, {{{0, 0}, 0x808080}, {{4, 4}, 0xFFFFFF}}},
        {"disabled style 6", 6, 3, false, {{{0, 0}, 0x808080}, {{4, 4}, kFace}}},
        {"disabled style 9", 9, 3, false, {{{0, 0}, MakeRgb(141, 141, 141)}}},
        {"disabled style 3 grey", 3, 3, false, {{{1, 1}, 0x4C4C4C}}},
    };
    for (const Case& c : cases) {
        auto* b = Make(c.style);
        b->setUseGreyscale(c.grey);
        if (c.look == 1)
            Hover(b);
        else if (c.look == 2)
            QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        else if (c.look == 3)
            b->setEnabled(false);
        for (const auto& [p, colour] : c.probes)
            EXPECT_EQ(PixelAt(*b, X + p.x(), Y + p.y()), colour)
                << c.name << " at +(" << p.x() << "," << p.y() << ")";
        // Releases before the button is deleted, so that no press is left open for the next case.
        if (c.look == 2)
            QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
        // Every case uses the same rectangle, so the old button is removed before the next is
        // placed there.
        delete b;
    }
}

TEST_F(ButtonPicture, LightPictureVanishesWhenDisabled)
{
    // A disabled picture in this style is drawn from its dark pixels only, and 200 grey has none,
    // so the surface must equal that of a button with no picture.
    auto* b = Make(styledButton::ThinBevel, QColor(200, 200, 200));
    b->setEnabled(false);
    const QImage with = b->Surface();
    b->setPictureNormal(Picture());
    b->Refresh();
    EXPECT_EQ(with, b->Surface());
}

TEST_F(ButtonPicture, SpecialEffectSilhouettes)
{
    struct Case {
        int effect;
        Rgb belowRight, aboveLeft;
    };
    // 40 below and above the face's 192.
    const Rgb darker = MakeRgb(152, 152, 152), lighter = MakeRgb(232, 232, 232);
    // The silhouettes lie one pixel outside the picture, so the corners just beyond it show them.
    // Effect 3 has only the lower one, effects 1 and 2 have both with the shades exchanged, and
    // effect 0 has none.
    const Case cases[] = {
        {3, darker, kFace}, {1, darker, lighter}, {2, lighter, darker}, {0, kFace, kFace},
    };
    for (const Case& c : cases) {
        auto* b = Make(styledButton::ThinBevel);
        b->setSpecialEffect(c.effect);
        EXPECT_EQ(PixelAt(*b, X + 4, Y + 4), c.belowRight) << "effect " << c.effect;
        EXPECT_EQ(PixelAt(*b, X - 1, Y - 1), c.aboveLeft) << "effect " << c.effect;
        EXPECT_EQ(PixelAt(*b, X, Y), kRed);
        delete b;
    }
}

TEST_F(ButtonPicture, HoverPictureOnlyWithANormalOneAndOnlyWhenHot)
{
    auto* b = host.Add(styledButton::ThinBevel, "", 10, 10, 40, 20);
    b->setColorScheme(styledButton::FixedGrey);
    const QImage plain = b->Surface();
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    b->setPictureOver(Picture::FromBitmap(blue));
    Hover(b);
    // This also relies on the style painting nothing of its own when hot.
    EXPECT_EQ(b->Surface(), plain); // a hover picture alone is never drawn

    auto* c = Make(styledButton::ThinBevel);
    c->setPictureOver(Picture::FromBitmap(blue));
    EXPECT_EQ(PixelAt(*c, X, Y), kRed); // not hot: no change
    Hover(c);
    EXPECT_EQ(PixelAt(*c, X, Y), MakeRgb(0, 0, 255));
}

TEST_F(ButtonPicture, CaptionBehindThePictureIsDrawnOverIt)
{
    // Style 10 draws no caption ...
    auto* a = host.Add(styledButton::Bare, "", 10, 40, 40, 20);
    const QImage blank = a->Surface();
    a->setCaption("WWWW");
    EXPECT_EQ(a->Surface(), blank);
    // ... except over a picture behind it.
    auto* b = Make(styledButton::Bare);
    // The position is set before the reference image is taken, so the caption is the only
    // difference between the two surfaces.
    b->setPicturePosition(PicBehind);
    const QImage noCaption = b->Surface();
    b->setCaption("WWWW");
    // Only a difference is asked for, because the exact glyph pixels depend on the font and its
    // rendering.
    EXPECT_NE(b->Surface(), noCaption);
}
