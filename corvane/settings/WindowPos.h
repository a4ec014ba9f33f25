#pragma once
// Window positions kept in the per-user settings (application "Corvane",
// section "Settings"): the main window's place and the preview window's place
// and size, all in twips of the screen (15 a pixel, forms::PixelsToScreenTwips),
// with the ticks of File > Remember window position/size. A remembered place
// that lies off every screen (a monitor that was unplugged) is not used.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

namespace WindowPos {

inline constexpr const char* kRegAppName = "Corvane";
inline constexpr const char* kSection = "Settings";
// The main window's fixed outer size, twips of its layout (stored for the
// record; the window itself grows with the layout scale).
inline constexpr int kMainWidth = 11970;
inline constexpr int kMainHeight = 8970;

// The available area (screen less panels) of every screen, in twips.
QList<QRect> ScreenWorkAreas();

// Whether a window at `rect` (twips) can be reached: enough of its title strip
// lies on one of the work areas.
bool IsOnScreen(const QRect& rect, const QList<QRect>& workAreas);

// ---- Main window --------------------------------------------------------------------
struct MainPlace {
    bool rememberMain = false;    // tick of "Main window position"
    bool rememberPreview = false; // tick of "Print Preview window position/size"
    bool centre = true;           // no usable remembered place: centre the window
    QPoint topLeft;               // twips, when !centre
};

// The start-up read: a missing or malformed tick reads as unticked; with the
// main tick, the remembered place (negative edges become 0) unless it is
// missing, not a number or off every screen.
MainPlace ReadMainPlace(const QList<QRect>& workAreas);

// The unload step: the tick ("-1" or "0"), the place and the fixed size.
void SaveMainPlace(bool remember, const QPoint& topLeft);

// ---- Preview window -----------------------------------------------------------------
// The tick of File > Remember window position/size > Print Preview window
// position/size as the main window shows it: the preview opens at its stored
// place and stores it again only while the tick is set.
bool PreviewTicked();
void SetPreviewTicked(bool ticked);

struct PreviewPlace {
    bool remembered = false; // false: the preview opens maximized
    QRect rect;              // twips
};

// The place the preview opens at: remembered only while its tick ("1" after a
// save) is set and the saved rectangle is whole and on a screen.
PreviewPlace ReadPreviewPlace(const QList<QRect>& workAreas);
// Saves the preview's place and size after a resize while its item is ticked.
void SavePreviewPlace(const QRect& rect);
// Saves a maximized preview: the place 0,0 and the size of the screen
// (twips), which opens it maximized again.
void SavePreviewMaximized(const QSize& screen);

// ---- The two menu items ---------------------------------------------------------------
// File > Remember window position/size > Main window position. Takes the
// item's tick and gives the new one. Ticking only says what will happen; removing
// the tick asks for confirmation and then runs `centreWindow` (which centres
// the main window and gives its new top-left in twips) and saves that place.
bool ToggleMainWinpos(bool ticked, const std::function<QPoint()>& centreWindow);

// File > Remember window position/size > Print Preview window position/size.
// Removing the tick, once confirmed, saves the default: place 0,0 and the size
// of the screen (twips).
bool TogglePreviewWinpos(bool ticked, const QSize& screen);

} // namespace WindowPos
