// Colour arithmetic and the working colours of each scheme.
#include "ButtonHost.h"
#include "controls/button/ButtonColors.h"

#include <gtest/gtest.h>

using namespace button;
using button_test::Host;

// The shift is added to each channel and clamped to 0..255. The soft flag halves the shift first,
// dropping the fraction toward zero, and blueScaled stretches the shift of blue alone. No row sets
// both flags.
TEST(ButtonColors, ShiftColorTable)
{
    struct Case {
        Rgb in;
        int n;
        bool blueScaled, soft;
        Rgb out;
    };
    const Case cases[] = {
        {MakeRgb(100, 150, 200), 0, false, false, MakeRgb(100, 150, 200)},
        {MakeRgb(100, 150, 200), 40, false, false, MakeRgb(140, 190, 240)},
        {MakeRgb(100, 150, 200), 80, false, false, MakeRgb(180, 230, 255)},   // clamped high
        {MakeRgb(100, 150, 200), -120, false, false, MakeRgb(0, 30, 80)},    // clamped low
        {MakeRgb(240, 240, 240), -48, true, false, MakeRgb(192, 192, 180)},  // blue by -48*240/192
        {MakeRgb(240, 240, 240), -5, true, false, MakeRgb(235, 235, 234)},   // -6.25 drops to -6
        {MakeRgb(239, 239, 239), 48, true, false, MakeRgb(255, 255, 255)},
        {MakeRgb(100, 150, 200), 40, false, true, MakeRgb(120, 170, 220)},   // soft halves
        {MakeRgb(100, 150, 200), -25, false, true, MakeRgb(88, 138, 188)},   // -25/2 drops to -12
        {MakeRgb(100, 150, 200), 1, false, true, MakeRgb(100, 150, 200)},    // halved to nothing
        {MakeRgb(200, 200, 200), -192, false, true, MakeRgb(104, 104, 104)}, // dark shadow, soft
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftColor(c.in, c.n, c.blueScaled, c.soft), c.out)
            << std::hex << c.in << " by " << std::dec << c.n << " b=" << c.blueScaled << " soft=" << c.soft;
}

// The second argument is the weight of white: a channel c becomes w + c*(255-w)/255, so black
// turns into w itself and white stays white for any w.
TEST(ButtonColors, BlendWithWhiteAndRounding)
{
    EXPECT_EQ(BlendWithWhite(MakeRgb(0, 0, 0), 176), MakeRgb(176, 176, 176));
    EXPECT_EQ(BlendWithWhite(MakeRgb(255, 255, 255), 176), MakeRgb(255, 255, 255));
    // 128 + 51*127/255 = 128 + 25.4 -> 153; 128 + 153*127/255 = 128 + 76.2 -> 204
    EXPECT_EQ(BlendWithWhite(MakeRgb(51, 153, 255), 128), MakeRgb(153, 204, 255));

    struct Case {
        int num, den, out;
    };
    // Exact halves go to the even neighbour: 12.5 gives 12 but 37.5 gives 38, and 2.5 gives 2 but
    // 3.5 gives 4. Other ratios round to the nearest, as 174/23 = 7.57 to 8.
    const Case cases[] = {{25, 23, 1}, {125, 23, 5}, {450, 23, 20}, {25, 2, 12}, {75, 2, 38},
                          {50, 20, 2}, {70, 20, 4}, {0, 7, 0},     {58 * 3, 23, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundRatioHalfEven(c.num, c.den), c.out) << c.num << "/" << c.den;
}

TEST(ButtonColors, TranslateColorReadsSystemColoursFromThePalette)
{
    const QPalette pal = QGuiApplication::palette();
    // The top bit marks a system colour and the low bits pick which one; without that bit the
    // value passes through as a plain colour. Naming the Active group keeps the expected value
    // independent of which window has the focus.
    EXPECT_EQ(TranslateColor(0x8000000F), FromQColor(pal.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(TranslateColor(0x80000012), FromQColor(pal.color(QPalette::Active, QPalette::ButtonText)));
    EXPECT_EQ(TranslateColor(0x8000000D), FromQColor(pal.color(QPalette::Active, QPalette::Highlight)));
    EXPECT_EQ(TranslateColor(0x00123456), 0x123456u);
    EXPECT_EQ(TranslateColor(0x800000FE), 0u); // unknown index
}

TEST(ButtonColors, FixedGreyScheme)
{
    // The window is never shown in these tests: the working colours are read from the button
    // without any drawing on screen.
    Host host;
    auto* b = host.Add(2, "x");
    b->setColorScheme(3);
    EXPECT_EQ(b->FaceColor(), 0xC0C0C0u);
    EXPECT_EQ(b->FaceOverColor(), 0xC0C0C0u);
    EXPECT_EQ(b->ShadowColor(), 0x808080u);
    EXPECT_EQ(b->LightColor(), 0xDFDFDFu);
    EXPECT_EQ(b->DarkShadowColor(), 0u);
    EXPECT_EQ(b->HighlightColor(), 0xFFFFFFu);
    EXPECT_EQ(b->TextColor(), 0u);
    // Values are 0x00BBGGRR, so this accent is a dark blue, not a dark red.
    EXPECT_EQ(b->AccentColor(), 0x800000u);
    EXPECT_EQ(b->AccentLightColor(), MakeRgb(173, 173, 209));
    EXPECT_EQ(b->SheenColor(), MakeRgb(240, 240, 240));
    b->setButtonType(3);
    b->Refresh(); // the sheen of style 3 is blue-scaled
    // Blue scaling changes nothing on this face: the shift of 48 becomes 48*192/192 = 48 for blue,
    // so all channels still reach 240.
    EXPECT_EQ(b->SheenColor(), MakeRgb(240, 240, 240));
}

TEST(ButtonColors, CustomSchemeDerivesEdgesFromTheFace)
{
    Host host;
    auto* b = host.Add(2, "x");
    b->setBackColor(MakeRgb(100, 120, 140));
    b->setForeColor(MakeRgb(1, 2, 3));
    b->setForeOver(MakeRgb(4, 5, 6));
    b->setColorScheme(2);
    EXPECT_EQ(b->FaceColor(), MakeRgb(100, 120, 140));
    EXPECT_EQ(b->TextColor(), MakeRgb(1, 2, 3));
    EXPECT_EQ(b->TextOverColor(), MakeRgb(4, 5, 6));
    // The edges are fixed shifts of the face: shadow -64, light +31, highlight +47, dark shadow
    // -192, accent -128, sheen +48. The accent keeps only blue above zero, 140-128 = 12, as red
    // and green clamp.
    EXPECT_EQ(b->ShadowColor(), MakeRgb(36, 56, 76));
    EXPECT_EQ(b->LightColor(), MakeRgb(131, 151, 171));
    EXPECT_EQ(b->HighlightColor(), MakeRgb(147, 167, 187));
    EXPECT_EQ(b->DarkShadowColor(), MakeRgb(0, 0, 0));
    EXPECT_EQ(b->AccentColor(), MakeRgb(0, 0, 12));
    EXPECT_EQ(b->AccentLightColor(), b->FaceColor());
    EXPECT_EQ(b->SheenColor(), MakeRgb(148, 168, 188));

    b->setSoftBevel(true); // every shift halved, the -192 too
    // The shadow shift is now -32, so red is 100-32 = 68; the dark shadow shift is -96, so red is
    // 4 where the full shift clamped it to 0.
    EXPECT_EQ(b->ShadowColor(), MakeRgb(68, 88, 108));
    EXPECT_EQ(b->DarkShadowColor(), MakeRgb(4, 24, 44));
}

TEST(ButtonColors, SystemAndContainerSchemes)
{
    Host host;
    // Only the window's palette is changed, starting from a copy so that its other roles stay. The
    // application's palette is untouched, which lets the checks tell container colours from system
    // colours.
    QPalette pal = host.window->palette();
    pal.setColor(QPalette::Window, QColor(10, 20, 30));
    pal.setColor(QPalette::WindowText, QColor(200, 210, 220));
    host.window->setPalette(pal);
    auto* b = host.Add(2, "x");
    b->setColorScheme(1);
    EXPECT_EQ(b->FaceColor(), SystemColor(SysButtonFace));
    EXPECT_EQ(b->ShadowColor(), SystemColor(SysButtonShadow));
    EXPECT_EQ(b->LightColor(), SystemColor(Sys3DLight));
    EXPECT_EQ(b->DarkShadowColor(), SystemColor(Sys3DDarkShadow));
    EXPECT_EQ(b->HighlightColor(), SystemColor(SysButtonHighlight));
    EXPECT_EQ(b->TextColor(), SystemColor(SysButtonText));
    EXPECT_EQ(b->AccentColor(), SystemColor(SysHighlight));
    EXPECT_EQ(b->AccentLightColor(), BlendWithWhite(SystemColor(SysHighlight), 176));

    b->setColorScheme(4);
    EXPECT_EQ(b->FaceColor(), MakeRgb(10, 20, 30));
    EXPECT_EQ(b->TextColor(), MakeRgb(200, 210, 220));
    // The edges derive from the container's face: 10, 20 and 30 less 64 all clamp to 0, and the
    // highlight adds 47. The accent still comes from the system highlight.
    EXPECT_EQ(b->ShadowColor(), MakeRgb(0, 0, 0));
    EXPECT_EQ(b->HighlightColor(), MakeRgb(57, 67, 77));
    EXPECT_EQ(b->AccentLightColor(), BlendWithWhite(SystemColor(SysHighlight), 176));

    // The button arrives here from scheme 4, so a scheme number that was merely ignored would
    // leave the face at (10, 20, 30) and fail.
    b->setColorScheme(7); // unknown schemes take the system colours
    EXPECT_EQ(b->FaceColor(), SystemColor(SysButtonFace));
}

namespace {

// Every channel of `a` at least that of `b`, one of them above.
bool Lighter(Rgb a, Rgb b)
{
    // This is only a partial order: of (200, 100, 0) and (100, 200, 0) neither is lighter. With no
    // channel below, a != b means at least one is above.
    return Red(a) >= Red(b) && Green(a) >= Green(b) && Blue(a) >= Blue(b) && a != b;
}

// Sets the application's palette for one test and puts the old one back.
class PaletteScope
{
public:
    // The old palette is saved in the initializer, before the body replaces it.
    explicit PaletteScope(const QPalette& pal) : saved_(QGuiApplication::palette()) { QGuiApplication::setPalette(pal); }
    ~PaletteScope() { QGuiApplication::setPalette(saved_); }

private:
    QPalette saved_;
};

// The arguments are QRgb, red in the high byte, unlike the Rgb of the expected values: 0xd4d0c8 is
// red 212, green 208, blue 200. Roles not named here keep the application's colours.
QPalette Desktop(QRgb button, QRgb light, QRgb midlight, QRgb dark, QRgb shadow)
{
    QPalette pal = QGuiApplication::palette();
    pal.setColor(QPalette::Button, QColor::fromRgb(button));
    pal.setColor(QPalette::Light, QColor::fromRgb(light));
    pal.setColor(QPalette::Midlight, QColor::fromRgb(midlight));
    pal.setColor(QPalette::Dark, QColor::fromRgb(dark));
    pal.setColor(QPalette::Shadow, QColor::fromRgb(shadow));
    return pal;
}

} // namespace

TEST(ButtonColors, SystemSchemeEdgesKeepTheirOrder)
{
    // Dark shadow, shadow, face, light, highlight: each lighter than the one
    // before, whatever the desktop's palette makes of its midlight.
    struct Case {
        const char* name;
        QPalette palette;
        Rgb light; // expected light edge, 0 where only the order is checked
    };
    // A midlight strictly between face and highlight is used as it is; otherwise the light edge is
    // their midpoint with the half dropped. For the second row red is (212+255)/2 = 233, for the
    // last (192+224)/2 = 208. The palettes are all built before any scope replaces the
    // application's.
    const Case cases[] = {
        {"the application's palette", QGuiApplication::palette(), 0},
        {"midlight darker than the face", Desktop(0xd4d0c8, 0xffffff, 0xa0a0a0, 0x808080, 0x404040),
         MakeRgb(233, 231, 227)}, // halfway between face and highlight
        {"midlight between face and highlight", Desktop(0xc0c0c0, 0xffffff, 0xdfdfdf, 0x808080, 0x000000),
         MakeRgb(223, 223, 223)},
        {"midlight lighter than the highlight", Desktop(0xc0c0c0, 0xe0e0e0, 0xf0f0f0, 0x808080, 0x000000),
         MakeRgb(208, 208, 208)},
    };
    for (const Case& c : cases) {
        // Declared before the host, so the button is created under this palette and destroyed
        // before the old one returns.
        PaletteScope scope(c.palette);
        Host host;
        auto* b = host.Add(styledButton::Standard3D, "x");
        b->setColorScheme(styledButton::SystemColors);
        const Rgb order[] = {b->DarkShadowColor(), b->ShadowColor(), b->FaceColor(), b->LightColor(),
                             b->HighlightColor()};
        for (int i = 1; i < 5; ++i) {
            EXPECT_TRUE(Lighter(order[i], order[i - 1]))
                << c.name << ": edge " << i << " " << std::hex << order[i] << " after " << order[i - 1];
        }
        // Zero can stand for "not checked" because a light edge lighter than its face is never
        // black.
        if (c.light) {
            EXPECT_EQ(b->LightColor(), c.light) << c.name;
        }
    }
}
