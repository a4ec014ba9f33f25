#pragma once
// Colour arithmetic of the styled button. Colours are held the way they are
// stored: 32-bit values with red in the low byte (0x00BBGGRR); a stored value
// with the top bit set names a system colour by the index in its low byte.

#include <QColor>
#include <QtGlobal>

namespace button {

using OleColor = quint32; // as stored: RGB or a system colour reference
using Rgb = quint32;      // 0x00BBGGRR

constexpr Rgb MakeRgb(int r, int g, int b)
{
    return Rgb(r & 0xFF) | (Rgb(g & 0xFF) << 8) | (Rgb(b & 0xFF) << 16);
}
constexpr int Red(Rgb c) { return int(c & 0xFF); }
constexpr int Green(Rgb c) { return int((c >> 8) & 0xFF); }
constexpr int Blue(Rgb c) { return int((c >> 16) & 0xFF); }

inline QColor ToQColor(Rgb c) { return QColor(Red(c), Green(c), Blue(c)); }
inline Rgb FromQColor(const QColor& c) { return MakeRgb(c.red(), c.green(), c.blue()); }
// QImage pixel (0xAARRGGBB) to and from our order.
inline Rgb FromArgb(QRgb p) { return MakeRgb(qRed(p), qGreen(p), qBlue(p)); }
inline QRgb ToArgb(Rgb c) { return qRgb(Red(c), Green(c), Blue(c)); }

// Windows system colour indices used by the button's schemes.
enum SystemColorIndex : int {
    SysHighlight = 13,
    SysButtonFace = 15,
    SysButtonShadow = 16,
    SysButtonText = 18,
    SysButtonHighlight = 20,
    Sys3DDarkShadow = 21,
    Sys3DLight = 22,
};
constexpr OleColor SystemColorRef(int index) { return 0x80000000u | OleColor(index & 0xFF); }

// The system colour of a Windows colour index, taken from the application's
// palette (the desktop's colour settings on this platform). The 3D light lies
// between the button face and the button highlight. Unknown indices give black.
Rgb SystemColor(int index);

// A stored colour as RGB: system references through SystemColor, others as is.
Rgb TranslateColor(OleColor c);

// Every channel moved by n (blue by n*B/192 when blueScaled), clamped to
// 0..255; soft halves n first.
Rgb ShiftColor(Rgb c, int n, bool blueScaled, bool soft);

// Each channel x becomes a + x*(255-a)/255, at most 255.
Rgb BlendWithWhite(Rgb c, int a);

// num/den rounded to the nearest whole number, halves to even (den > 0).
int RoundRatioHalfEven(int num, int den);

} // namespace button
