#include "controls/button/ButtonColors.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>

namespace button {

namespace {

struct SystemRole {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The nearest palette role of each Windows system colour.
constexpr SystemRole kSystemRoles[] = {
    {0, QPalette::Active, QPalette::Button},           // scroll bar
    {1, QPalette::Active, QPalette::Window},           // desktop
    {2, QPalette::Active, QPalette::Highlight},        // active caption
    {3, QPalette::Inactive, QPalette::Mid},            // inactive caption
    {4, QPalette::Active, QPalette::Window},           // menu
    {5, QPalette::Active, QPalette::Base},             // window
    {6, QPalette::Active, QPalette::Shadow},           // window frame
    {7, QPalette::Active, QPalette::WindowText},       // menu text
    {8, QPalette::Active, QPalette::Text},             // window text
    {9, QPalette::Active, QPalette::HighlightedText},  // caption text
    {10, QPalette::Active, QPalette::Button},          // active border
    {11, QPalette::Active, QPalette::Button},          // inactive border
    {12, QPalette::Active, QPalette::Dark},            // application workspace
    {13, QPalette::Active, QPalette::Highlight},       // selection
    {14, QPalette::Active, QPalette::HighlightedText}, // selected text
    {15, QPalette::Active, QPalette::Button},          // button face
    {16, QPalette::Active, QPalette::Dark},            // button shadow
    {17, QPalette::Disabled, QPalette::Text},          // grey text
    {18, QPalette::Active, QPalette::ButtonText},      // button text
    {19, QPalette::Disabled, QPalette::WindowText},    // inactive caption text
    {20, QPalette::Active, QPalette::Light},           // button highlight
    {21, QPalette::Active, QPalette::Shadow},          // 3D dark shadow
    // 22, 3D light: see ThreeDLight
    {23, QPalette::Active, QPalette::ToolTipText},     // tool tip text
    {24, QPalette::Active, QPalette::ToolTipBase},     // tool tip face
    {26, QPalette::Active, QPalette::Link},            // hot-tracked item
    {27, QPalette::Active, QPalette::Highlight},       // caption gradient
    {28, QPalette::Inactive, QPalette::Mid},           // inactive caption gradient
    {29, QPalette::Active, QPalette::Highlight},       // menu highlight
    {30, QPalette::Active, QPalette::Window},          // menu bar
};

int ClampChannel(int x) { return std::clamp(x, 0, 255); }

// The 3D light edge lies between the button face and the button highlight.
// Palettes disagree on Midlight (some derive it from Mid, darker than the
// face), so it is taken only where it lies between the two, else halfway.
Rgb ThreeDLight(const QPalette& pal)
{
    const Rgb face = FromQColor(pal.color(QPalette::Active, QPalette::Button));
    const Rgb high = FromQColor(pal.color(QPalette::Active, QPalette::Light));
    const Rgb mid = FromQColor(pal.color(QPalette::Active, QPalette::Midlight));
    auto between = [](int x, int a, int b) { return std::min(a, b) <= x && x <= std::max(a, b); };
    if (between(Red(mid), Red(face), Red(high)) && between(Green(mid), Green(face), Green(high)) &&
        between(Blue(mid), Blue(face), Blue(high)))
        return mid;
    return MakeRgb((Red(face) + Red(high)) / 2, (Green(face) + Green(high)) / 2, (Blue(face) + Blue(high)) / 2);
}

} // namespace

Rgb SystemColor(int index)
{
    const QPalette pal = QGuiApplication::palette();
    if (index == Sys3DLight)
        return ThreeDLight(pal);
    for (const SystemRole& r : kSystemRoles)
        if (r.index == index)
            return FromQColor(pal.color(r.group, r.role));
    return 0;
}

Rgb TranslateColor(OleColor c)
{
    if (c & 0x80000000u)
        return SystemColor(int(c & 0xFF));
    return c & 0x00FFFFFFu;
}

Rgb ShiftColor(Rgb c, int n, bool blueScaled, bool soft)
{
    if (soft)
        n /= 2;
    if (n == 0)
        return c;
    const int b = Blue(c);
    return MakeRgb(ClampChannel(Red(c) + n), ClampChannel(Green(c) + n),
                   ClampChannel(b + (blueScaled ? n * b / 192 : n)));
}

Rgb BlendWithWhite(Rgb c, int a)
{
    auto ch = [a](int x) { return std::min(255, a + x * (255 - a) / 255); };
    return MakeRgb(ch(Red(c)), ch(Green(c)), ch(Blue(c)));
}

int RoundRatioHalfEven(int num, int den)
{
    int q = num / den;
    int rem = num % den;
    if (rem < 0) {
        rem += den;
        --q;
    }
    if (2 * rem > den || (2 * rem == den && (q & 1)))
        ++q;
    return q;
}

} // namespace button
