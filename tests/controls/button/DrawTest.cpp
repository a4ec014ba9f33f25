// Pixel probes of drawn looks against the colours the styles are made of.
#include "ButtonHost.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace button;
using button_test::Host;
using button_test::PixelAt;

namespace {

// A fixed-grey button with no caption, so probes meet no text.
class ButtonDraw : public ::testing::Test {
protected:
    styledButton* Make(int style, int w = 75, int h = 23)
    {
        auto* b = host.Add(style, "", 10, 10, w, h);
        b->setColorScheme(styledButton::FixedGrey);
        return b;
    }
    void SetUp() override { host.Show(); }
    Host host;
};

constexpr Rgb kSheen = MakeRgb(240, 240, 240); // 0xC0C0C0 + 48

} // namespace

TEST_F(ButtonDraw, GlossyRoundedUpLooks)
{
    auto* b = Make(styledButton::GlossyRounded);
    const int H = 23, W = 75;
    // The gradient row 5 is Sheen - r(125/23) = Sheen - 5, blue-scaled.
    EXPECT_EQ(PixelAt(*b, 10, 5), MakeRgb(235, 235, 234));
    EXPECT_EQ(PixelAt(*b, 10, 15), ShiftColor(kSheen, -RoundRatioHalfEven(25 * 15, H), true, false));
    EXPECT_EQ(PixelAt(*b, 0, 5), MakeRgb(0, 60, 115));   // frame
    EXPECT_EQ(PixelAt(*b, 1, 1), MakeRgb(16, 77, 123));  // inner corners
    EXPECT_EQ(PixelAt(*b, W - 2, H - 2), MakeRgb(16, 77, 123));
    // Plain trim: bottom line Sheen-48 (b), top line Sheen+16.
    EXPECT_EQ(PixelAt(*b, 10, H - 2), MakeRgb(192, 192, 180));
    EXPECT_EQ(PixelAt(*b, 10, 1), MakeRgb(255, 255, 255));
    EXPECT_FALSE(b->mask().contains(QPoint(0, 0)));

    b->setFocus(); // focused: the cool trim
    EXPECT_EQ(PixelAt(*b, 10, 1), MakeRgb(206, 231, 255));
    EXPECT_EQ(PixelAt(*b, 10, H - 2), MakeRgb(107, 130, 239));
    EXPECT_EQ(PixelAt(*b, 2, 10), MakeRgb(181, 209, 240));

    b->setShowFocusRect(false); // no focus look without the focus mark
    EXPECT_EQ(PixelAt(*b, 10, 1), MakeRgb(255, 255, 255));
}

TEST_F(ButtonDraw, GlossyRoundedHotDownAndDisabled)
{
    auto* b = Make(styledButton::GlossyRounded);
    const int H = 23;
    QCursor::setPos(b->mapToGlobal(QPoint(30, 10)));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 10), b->mapToGlobal(QPointF(30, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    ASSERT_TRUE(b->IsOver());
    EXPECT_EQ(PixelAt(*b, 10, 1), MakeRgb(255, 243, 206)); // warm top
    EXPECT_EQ(PixelAt(*b, 10, H - 2), MakeRgb(231, 150, 0));
    EXPECT_EQ(PixelAt(*b, 1, 10), MakeRgb(255, 178, 49)); // warm frame

    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 10));
    // Down: B = Sheen-32 (b) = (208,208,200); row 5 is i = 18: B - r(450/23) = B - 20 (b).
    EXPECT_EQ(PixelAt(*b, 10, 5), MakeRgb(188, 188, 180));
    EXPECT_EQ(PixelAt(*b, 10, 1), ShiftColor(MakeRgb(208, 208, 200), -32, true, false));
    EXPECT_EQ(PixelAt(*b, 0, 5), MakeRgb(0, 60, 115));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(30, 10));

    b->setEnabled(false);
    EXPECT_EQ(PixelAt(*b, 10, 5), MakeRgb(216, 216, 210)); // Sheen-24 (b)
    EXPECT_EQ(PixelAt(*b, 0, 5), MakeRgb(156, 156, 135));  // Sheen-84 (b)
    EXPECT_EQ(PixelAt(*b, 1, 1), MakeRgb(168, 168, 150));  // Sheen-72 (b)
}

TEST_F(ButtonDraw, BevelStylesEdges)
{
    // Probes on the top edge, the bottom edge and the inner ring of the up look.
    struct Case {
        int style;
        QPoint p;
        Rgb colour;
    };
    const Rgb hi = 0xFFFFFF, sh = 0x808080, ds = 0, li = 0xDFDFDF, face = 0xC0C0C0;
    const Case cases[] = {
        {styledButton::FramedBevel, {10, 0}, ds},  {styledButton::FramedBevel, {10, 1}, hi},
        {styledButton::FramedBevel, {10, 21}, sh}, {styledButton::Standard3D, {10, 0}, hi},
        {styledButton::Standard3D, {10, 22}, ds},  {styledButton::Standard3D, {10, 1}, li},
        {styledButton::Standard3D, {10, 21}, sh},  {styledButton::Standard3D, {74, 10}, ds},
        {styledButton::LightBevel, {10, 0}, MakeRgb(231, 231, 231)},
        {styledButton::ThinBevel, {10, 0}, hi},    {styledButton::ThinBevel, {10, 22}, sh},
        {styledButton::ThinBevel, {10, 1}, face},  {styledButton::FlatHot, {10, 0}, face},
        {styledButton::FlatHot3D, {10, 0}, face},  {styledButton::Bare, {0, 0}, face},
        {styledButton::AccentHot, {0, 0}, face},   {styledButton::RoundedPanel, {10, 0}, ds},
        {styledButton::RoundedPanel, {10, 2}, hi}, {styledButton::RoundedPanel, {10, 10}, li},
        {styledButton::RoundedPanel, {10, 21}, sh}, {styledButton::FlatFramed, {10, 0}, MakeRgb(102, 102, 102)},
        {styledButton::FlatFramed, {10, 1}, hi},   {styledButton::FlatFramed, {10, 10}, MakeRgb(204, 204, 204)},
        {styledButton::GradientFace, {10, 0}, MakeRgb(78, 78, 78)},
        {styledButton::GradientFace, {10, 1}, MakeRgb(183, 183, 183)},
        {styledButton::GradientFace, {10, 2}, hi},
        {styledButton::GradientFace, {10, 10}, ShiftColor(hi, -RoundRatioHalfEven(580, 23), false, false)},
        {99, {10, 0}, face},
    };
    for (const Case& c : cases) {
        auto* b = Make(c.style);
        EXPECT_EQ(PixelAt(*b, c.p.x(), c.p.y()), c.colour)
            << "style " << c.style << " at (" << c.p.x() << "," << c.p.y() << ")";
        delete b;
    }
}

TEST_F(ButtonDraw, DownLooksOfTheBevelStyles)
{
    struct Case {
        int style;
        QPoint p;
        Rgb colour;
        bool focusRect = true;
    };
    const Rgb hi = 0xFFFFFF, sh = 0x808080, ds = 0;
    // The click focuses the button, so style 2 shows its default down look
    // (two frames) unless it draws no focus mark (a sunken bevel).
    const Case cases[] = {
        {styledButton::FramedBevel, {10, 1}, sh},  {styledButton::FramedBevel, {10, 21}, hi},
        {styledButton::Standard3D, {10, 0}, ds},   {styledButton::Standard3D, {10, 1}, sh},
        {styledButton::Standard3D, {10, 22}, ds},  {styledButton::Standard3D, {10, 21}, sh},
        {styledButton::Standard3D, {10, 0}, ds, false}, {styledButton::Standard3D, {10, 1}, sh, false},
        {styledButton::Standard3D, {10, 22}, hi, false}, {styledButton::ThinBevel, {10, 0}, sh},
        {styledButton::FlatHot, {10, 22}, hi},     {styledButton::FlatHot3D, {10, 0}, ds},
        {styledButton::AccentHot, {10, 0}, MakeRgb(0, 0, 128)},
        {styledButton::Oval, {37, 11}, MakeRgb(160, 160, 160)},
        {styledButton::GradientFace, {10, 10}, MakeRgb(183, 183, 183)},
        {styledButton::GradientFace, {10, 21}, hi},
    };
    for (const Case& c : cases) {
        auto* b = Make(c.style);
        b->setShowFocusRect(c.focusRect);
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(37, 11));
        EXPECT_EQ(PixelAt(*b, c.p.x(), c.p.y()), c.colour)
            << "style " << c.style << " at (" << c.p.x() << "," << c.p.y() << ") focus mark " << c.focusRect;
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(37, 11));
        delete b;
    }
}

TEST_F(ButtonDraw, FocusMarkAndDefaultLook)
{
    auto* b = Make(styledButton::ThinBevel);
    const int dotX = 3 + 4, dotY = 3; // focus rectangle of style 7 starts at (3, 3)
    EXPECT_EQ(PixelAt(*b, dotX, dotY), 0xC0C0C0u);
    b->setFocus();
    EXPECT_EQ(PixelAt(*b, dotX, dotY), 0u);
    EXPECT_EQ(PixelAt(*b, dotX + 1, dotY), 0xC0C0C0u); // dotted

    b->clearFocus(); // a focused button would take the default look
    auto* d = Make(styledButton::Standard3D);
    d->move(100, 10);
    d->setDefault(true);
    EXPECT_EQ(PixelAt(*d, 10, 0), 0u);        // the black frame of the default button
    EXPECT_EQ(PixelAt(*d, 10, 1), 0xFFFFFFu); // bevel inset by one
}

TEST_F(ButtonDraw, FocusedCommandButtonTakesTheDefaultLook)
{
    // Style 2 marks only the button shown as default; a focused one is shown so.
    auto* d = Make(styledButton::Standard3D);
    d->setDefault(true);
    auto* b = Make(styledButton::Standard3D);
    b->move(100, 10);
    const int dotX = 4 + 4, dotY = 4; // focus rectangle of style 2 starts at (4, 4)
    EXPECT_EQ(PixelAt(*b, 10, 0), 0xFFFFFFu) << "plain bevel";
    EXPECT_EQ(PixelAt(*b, dotX, dotY), 0xC0C0C0u);

    b->setFocus();
    EXPECT_TRUE(b->IsDefaultShown());
    EXPECT_EQ(PixelAt(*b, 10, 0), 0u) << "the default frame";
    EXPECT_EQ(PixelAt(*b, 10, 1), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(*b, dotX, dotY), 0u) << "the focus mark";
    EXPECT_EQ(PixelAt(*b, dotX + 1, dotY), 0xC0C0C0u);
    EXPECT_FALSE(d->IsDefaultShown()) << "the form's default gives the look up meanwhile";
    EXPECT_EQ(PixelAt(*d, 10, 0), 0xFFFFFFu);

    d->setFocus(); // back to the default button
    EXPECT_FALSE(b->IsDefaultShown());
    EXPECT_EQ(PixelAt(*b, 10, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(*b, dotX, dotY), 0xC0C0C0u);
    EXPECT_EQ(PixelAt(*d, 10, 0), 0u);
    EXPECT_EQ(PixelAt(*d, dotX, dotY), 0u);
}

TEST_F(ButtonDraw, CustomHotColoursComeFromBackOver)
{
    auto* b = Make(styledButton::ThinBevel);
    b->setBackColor(MakeRgb(100, 100, 100));
    b->setBackOver(MakeRgb(50, 150, 200));
    b->setColorScheme(styledButton::CustomColors);
    EXPECT_EQ(PixelAt(*b, 10, 10), MakeRgb(100, 100, 100));
    QCursor::setPos(b->mapToGlobal(QPoint(30, 10)));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 10), b->mapToGlobal(QPointF(30, 10)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    EXPECT_EQ(PixelAt(*b, 10, 10), MakeRgb(50, 150, 200));
    EXPECT_EQ(PixelAt(*b, 10, 0), MakeRgb(97, 197, 247)); // highlight of the hover face
    EXPECT_EQ(b->BackColor(), MakeRgb(100, 100, 100));
    EXPECT_EQ(b->FaceColor(), MakeRgb(100, 100, 100));
}

TEST_F(ButtonDraw, NothingIsDrawnBeforeTheFirstSizeOrWhileRefreshIsOff)
{
    styledButton fresh;
    EXPECT_TRUE(fresh.Surface().isNull());
    fresh.setCaption("x");
    EXPECT_EQ(fresh.LastState(), 0);

    auto* b = Make(styledButton::ThinBevel);
    b->DisableRefresh();
    const QImage before = b->Surface();
    b->setColorScheme(styledButton::CustomColors);
    EXPECT_EQ(b->Surface(), before);
    b->Refresh();
    EXPECT_NE(b->Surface(), before);
}

TEST_F(ButtonDraw, TransparentStyleShowsTheContainerUnderIt)
{
    QPalette pal = host.window->palette();
    pal.setColor(QPalette::Window, QColor(1, 200, 3));
    host.window->setPalette(pal);
    host.window->setAutoFillBackground(true);
    auto* b = Make(styledButton::Transparent);
    b->Refresh();
    EXPECT_EQ(PixelAt(*b, 37, 11), MakeRgb(1, 200, 3));
    EXPECT_EQ(b->height(), 23); // the capture gives the height back

    // Style 11 chosen later captures too, as long as drawing is on.
    auto* c = Make(styledButton::ThinBevel);
    c->move(100, 10);
    c->setButtonType(styledButton::Transparent);
    EXPECT_EQ(PixelAt(*c, 37, 11), MakeRgb(1, 200, 3));
}

TEST_F(ButtonDraw, GradientFaceDefaultCaptionIsBoldWithoutChangingTheFont)
{
    auto* b = host.Add(styledButton::GradientFace, "&Save", 10, 10, 90, 25);
    b->setColorScheme(styledButton::FixedGrey);
    const QImage plain = b->Surface();
    const button::Layout layout = b->CurrentLayout();
    b->setDefault(true);
    ASSERT_TRUE(b->IsDefaultShown());
    EXPECT_NE(b->Surface(), plain);
    EXPECT_FALSE(b->FontBold());
    EXPECT_EQ(b->CurrentLayout().caption, layout.caption);
    b->setDefault(false);
    EXPECT_EQ(b->Surface(), plain);
}

// The painter can find a caption a pixel wider than its measure (an underlined
// access key loses the kerning with its neighbour): the caption must still be
// drawn on the one line it was laid out on, as wide as it was measured, not
// wrapped into two short lines cut at the top and bottom of its rectangle.
TEST_F(ButtonDraw, CaptionIsDrawnOnTheLineItWasLaidOutOn)
{
    const int W = 130, H = 40;
    for (const char* caption : {"&Font setup...", "P&rinter setup...", "&AV &To", "Reset &Defaults"}) {
        auto* b = host.Add(styledButton::Standard3D, QString::fromLatin1(caption), 10, 10, W, H);
        b->setColorScheme(styledButton::FixedGrey);
        b->setShowFocusRect(false);
        const Rect laid = b->CurrentLayout().caption;
        ASSERT_LT(laid.Height(), (H - 8) / 2) << caption; // one line
        int left = W, right = -1;
        for (int y = 3; y < H - 3; ++y)
            for (int x = 3; x < W - 3; ++x)
                if (PixelAt(*b, x, y) != MakeRgb(192, 192, 192))
                    left = std::min(left, x), right = std::max(right, x);
        // A glyph's side bearings leave a pixel or two blank at either end.
        EXPECT_GE(right + 1 - left, laid.Width() - 4) << caption << ": ink " << left << ".." << right;
        delete b;
    }
}

TEST_F(ButtonDraw, ContainerSchemeFollowsTheContainersPalette)
{
    auto* b = Make(styledButton::ThinBevel);
    b->setColorScheme(styledButton::ContainerColors);
    QPalette pal = host.window->palette();
    pal.setColor(QPalette::Window, QColor(90, 80, 70));
    host.window->setPalette(pal);
    EXPECT_EQ(b->FaceColor(), MakeRgb(90, 80, 70));
    EXPECT_EQ(PixelAt(*b, 37, 11), MakeRgb(90, 80, 70));
}

TEST_F(ButtonDraw, SoftBevelHalvesTheGradientSteps)
{
    auto* b = Make(styledButton::GlossyRounded);
    b->setSoftBevel(true);
    // Sheen = Face + 24 = 216; row 5 steps by -5/2 = -2, blue-scaled.
    EXPECT_EQ(b->SheenColor(), MakeRgb(216, 216, 216));
    EXPECT_EQ(PixelAt(*b, 10, 5), MakeRgb(214, 214, 214));
    // Row 15 steps by -r(375/23) / 2 = -8, blue by -8*216/192 = -9.
    EXPECT_EQ(PixelAt(*b, 10, 15), MakeRgb(208, 208, 207));
}
