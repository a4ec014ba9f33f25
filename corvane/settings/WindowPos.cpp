/*
 * Keeps the places of the main and preview windows in the per-user settings and decides at read
 * time whether a stored place can still be used. The read functions turn stored texts into
 * numbers, test the rectangle against the screens' work areas, and otherwise return a result that
 * means centred or maximized. The save functions write the place with its tick. The toggle
 * functions run the menu dialogs and return the new tick, which the caller must keep, since the
 * tick in memory is separate from the stored one.
 */
#include "corvane/settings/WindowPos.h"

#include "corvane/settings/Prefs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

namespace WindowPos {
namespace {

// The title strip that must stay reachable, and how much of it.
constexpr int kTitleStrip = 30 * forms::kTwipsPerPixel;
// At 15 twips a pixel this is 1500 twips, and the strip above is 450 high.
constexpr int kMinVisibleWidth = 100 * forms::kTwipsPerPixel;

QString Get(const char* key)
{
    return forms::GetSetting(kRegAppName, kSection, key);
}

void Save(const char* key, const QString& value)
{
    forms::SaveSetting(kRegAppName, kSection, key, value);
}

void Save(const char* key, int value)
{
    Save(key, QString::number(value));
}

std::optional<int> Number(const char* key)
{
    const auto n = rt::ParseNumber(Get(key));
    // With both edge and size held to 1e9, a right or bottom edge reaches at most 2e9, which still
    // fits the int arithmetic of QRect.
    if (!n || *n < -1e9 || *n > 1e9)
        return std::nullopt;
    return int(std::lround(*n));
}

bool Tick(const char* key)
{
    // A missing or unreadable tick counts as off, so a fresh user gets the default places.
    return CrvnBas::YesNoValue(Get(key)).value_or(false);
}

} // namespace

QList<QRect> ScreenWorkAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect px = screen->availableGeometry();
        // Position and size are converted separately because QRect's right() is left + width - 1;
        // converting that edge would lose part of the last pixel.
        areas.append(QRect(forms::PixelsToScreenTwips(px.left()), forms::PixelsToScreenTwips(px.top()),
                           forms::PixelsToScreenTwips(px.width()), forms::PixelsToScreenTwips(px.height())));
    }
    return areas;
}

bool IsOnScreen(const QRect& rect, const QList<QRect>& workAreas)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return false;
    const QRect strip(rect.left(), rect.top(), rect.width(), std::min(kTitleStrip, rect.height()));
    // A window narrower than the limit must show its full width, as it could never reach 1500
    // twips.
    const int wanted = std::min(kMinVisibleWidth, rect.width());
    // Each screen is judged alone: a strip with 1000 twips on each of two screens fails. An empty
    // list of areas gives false.
    for (const QRect& area : workAreas) {
        const QRect seen = strip.intersected(area);
        if (seen.width() >= wanted && seen.height() > 0)
            return true;
    }
    return false;
}

MainPlace ReadMainPlace(const QList<QRect>& workAreas)
{
    MainPlace place;
    place.rememberMain = Tick("WinposMain");
    // Both ticks are read before the first return, so the preview's tick is right even when the
    // main window's place is not remembered.
    place.rememberPreview = Tick("WinposPrvu");
    if (!place.rememberMain)
        return place;
    const auto left = Number("MainLeft");
    const auto top = Number("MainTop");
    if (!left || !top)
        return place;
    // Edges are raised to 0 before the screen test, so a stored left of -3000 is tested and used
    // as 0.
    const QPoint topLeft(std::max(*left, 0), std::max(*top, 0));
    // The test uses the fixed size; the stored MainWidth and MainHeight are not read back.
    if (IsOnScreen(QRect(topLeft, QSize(kMainWidth, kMainHeight)), workAreas)) {
        place.centre = false;
        place.topLeft = topLeft;
    }
    return place;
}

void SaveMainPlace(bool remember, const QPoint& topLeft)
{
    Save("WinposMain", remember ? QStringLiteral("-1") : QStringLiteral("0"));
    Save("MainLeft", topLeft.x());
    Save("MainTop", topLeft.y());
    Save("MainWidth", kMainWidth);
    Save("MainHeight", kMainHeight);
}

namespace {
// Starts unticked and changes only through SetPreviewTicked. ReadMainPlace returns the stored tick
// without setting this one.
bool previewTicked = false;
} // namespace

bool PreviewTicked()
{
    return previewTicked;
}

void SetPreviewTicked(bool ticked)
{
    previewTicked = ticked;
}

PreviewPlace ReadPreviewPlace(const QList<QRect>& workAreas)
{
    PreviewPlace place;
    if (!Tick("WinposPrvu"))
        return place;
    const auto left = Number("PrvuLeft");
    const auto top = Number("PrvuTop");
    const auto width = Number("PrvuWidth");
    const auto height = Number("PrvuHeight");
    // One missing or malformed number discards the whole rectangle. Negative edges are kept here,
    // unlike the main window's, so a place on a screen left of the origin still works.
    if (!left || !top || !width || !height)
        return place;
    const QRect rect(*left, *top, *width, *height);
    if (IsOnScreen(rect, workAreas)) {
        place.remembered = true;
        place.rect = rect;
    }
    return place;
}

void SavePreviewPlace(const QRect& rect)
{
    // Saving also turns the stored tick on, so this must not be called while the item is unticked.
    Save("WinposPrvu", QStringLiteral("1"));
    Save("PrvuLeft", rect.left());
    Save("PrvuTop", rect.top());
    Save("PrvuWidth", rect.width());
    Save("PrvuHeight", rect.height());
}

void SavePreviewMaximized(const QSize& screen)
{
    SavePreviewPlace(QRect(QPoint(0, 0), screen));
}

namespace {

// A remember-position item: ticking it only explains; removing the tick asks
// first and then puts the default back with `reset`. Gives the new tick.
bool ToggleRemember(bool ticked, const QString& explain, const QString& confirm, const std::function<void()>& reset)
{
    // Ticking stores nothing yet; the stored tick changes when the place is next saved.
    if (!ticked) {
        forms::MsgBox(explain, forms::vbInformation, "For your information...");
        return true;
    }
    // Anything but OK keeps the tick and leaves the settings untouched.
    if (forms::MsgBox(confirm, forms::vbOKCancel | forms::vbQuestion, "Please confirm action...") != forms::vbOK)
        return true;
    reset();
    return false;
}

} // namespace

bool ToggleMainWinpos(bool ticked, const std::function<QPoint()>& centreWindow)
{
    // The window is centred only after OK, when the reset runs, and the position it then reports
    // is saved with the tick off.
    return ToggleRemember(
        ticked,
        "Your main window postition setting will be saved when you exit the program and restored at next "
        "startup.\n\nTo revert to the program's default window position (centered on your screen) click this menu "
        "option again to remove the checkmark.\n\n(Note: A 'minimized' window's settings will not be saved when "
        "you exit the program.)",
        "The 'default' window position (centered on screen) will be restored ...\n\nPlease click the OK button if "
        "you want to proceed with this action.",
        [&] { SaveMainPlace(false, centreWindow()); });
}

bool TogglePreviewWinpos(bool ticked, const QSize& screen)
{
    return ToggleRemember(
        ticked,
        "Your Print Preview window postition and size settings will be saved the next time you display and "
        "re-size that window.\n\nTo revert to the Print Preview's default window size (maximized on your screen) "
        "click this menu option again to remove the checkmark.(Note: A 'minimized' Print Preview window's settings "
        "will not be saved.)",
        "The 'default' Print Preview window position and size will be restored then next time it is "
        "displayed...\n\nPlease click the OK button if you want to confirm this action.",
        [&] {
            // The keys are written one by one because SavePreviewPlace would set the tick to "1"
            // again. The tick in memory is not changed here.
            Save("WinposPrvu", QStringLiteral("0"));
            Save("PrvuLeft", 0);
            Save("PrvuTop", 0);
            Save("PrvuWidth", screen.width());
            Save("PrvuHeight", screen.height());
        });
}

} // namespace WindowPos
