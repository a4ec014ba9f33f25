/*
 * Checks how the places of the main and preview windows are saved, read back and switched on or
 * off through per-user settings. The fixture points those settings at a temporary folder, and its
 * tests put values there with Set or the WindowPos save calls, then look at them raw through Get
 * or as judged by the read calls. The screens are handed to the read calls as a list in twips, so
 * those results do not depend on the machine running the tests. The menu tests also script the
 * message boxes and their answers, while the last test alone asks for the real screen.
 */
#include "corvane/settings/WindowPos.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Layout.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QSettings>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <map>

using testing_support::Exact;
using testing_support::ModalScript;
using testing_support::TempDir;

namespace {

// One 1920 x 1080 screen, in twips.
const QList<QRect> kScreen = {QRect(0, 0, 28800, 16200)};

// Per-user settings kept in a temporary folder for each test.
class WindowPosTest : public ::testing::Test
{
protected:
    // The path has to be set before a test touches a setting, because QSettings does not move
    // objects that already exist. The folder is there by now, since members are constructed before
    // SetUp runs.
    void SetUp() override { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); }

    // Only the keys given are written and the others keep their values, so a caller that needs a
    // clean start must delete the section first.
    void Set(const std::map<QString, QString>& values)
    {
        for (const auto& [key, value] : values)
            forms::SaveSetting("Corvane", "Settings", key, value);
    }
    QString Get(const char* key) { return forms::GetSetting("Corvane", "Settings", key, "<none>"); }

    TempDir dir;
};

} // namespace

TEST_F(WindowPosTest, MainPlaceAtStartUp)
{
    struct Case {
        const char* name;
        std::map<QString, QString> values;
        // The tick and the centring are separate results: with "place missing" the tick still
        // reads as true although the window is centred.
        bool rememberMain, rememberPreview, centre;
        QPoint topLeft;
    } cases[] = {
        {"nothing saved", {}, false, false, true, {}},
        {"remembered", {{"WinposMain", "-1"}, {"MainLeft", "1500"}, {"MainTop", "750"}}, true, false, false,
         {1500, 750}},
        {"negative edges become 0", {{"WinposMain", "True"}, {"MainLeft", "-300"}, {"MainTop", "-15"}}, true, false,
         false, {0, 0}},
        {"not ticked: centred", {{"WinposMain", "0"}, {"MainLeft", "1500"}, {"MainTop", "750"}}, false, false, true,
         {}},
        {"malformed tick", {{"WinposMain", "sometimes"}, {"MainLeft", "1500"}, {"MainTop", "750"}}, false, false,
         true, {}},
        {"place missing", {{"WinposMain", "-1"}, {"MainTop", "750"}}, true, false, true, {}},
        {"place not a number", {{"WinposMain", "-1"}, {"MainLeft", "left"}, {"MainTop", "750"}}, true, false, true,
         {}},
        {"off every screen", {{"WinposMain", "-1"}, {"MainLeft", "60000"}, {"MainTop", "750"}}, true, false, true,
         {}},
        {"below every screen", {{"WinposMain", "-1"}, {"MainLeft", "0"}, {"MainTop", "16500"}}, true, false, true, {}},
        {"preview tick", {{"WinposPrvu", "1"}}, false, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one store. Without this, the MainLeft of 1500 left by "malformed tick"
        // would complete the place that "place missing" needs to be incomplete.
        forms::DeleteSetting("Corvane", "Settings");
        Set(c.values);
        const WindowPos::MainPlace place = WindowPos::ReadMainPlace(kScreen);
        EXPECT_EQ(place.rememberMain, c.rememberMain);
        EXPECT_EQ(place.rememberPreview, c.rememberPreview);
        EXPECT_EQ(place.centre, c.centre);
        // A centred window has no saved corner to compare, so topLeft counts only in the rows that
        // are not centred.
        if (!c.centre) {
            EXPECT_EQ(place.topLeft, c.topLeft);
        }
    }
}

TEST_F(WindowPosTest, MainPlaceSavedAndReadBack)
{
    WindowPos::SaveMainPlace(true, QPoint(4500, 1200));
    EXPECT_EQ(Get("WinposMain"), "-1");
    EXPECT_EQ(Get("MainLeft"), "4500");
    EXPECT_EQ(Get("MainTop"), "1200");
    // Only a corner was passed in, yet a size is stored with it: 11970 x 8970 twips, which is 798
    // x 598 pixels at 15 twips each.
    EXPECT_EQ(Get("MainWidth"), "11970");
    EXPECT_EQ(Get("MainHeight"), "8970");
    const auto place = WindowPos::ReadMainPlace(kScreen);
    EXPECT_FALSE(place.centre);
    EXPECT_EQ(place.topLeft, QPoint(4500, 1200));

    // A second screen to the right makes a place there reachable.
    WindowPos::SaveMainPlace(true, QPoint(30000, 0));
    // The single screen ends at 28800, so a left edge of 30000 is beyond it. The added screen
    // covers 28800 to 57600 and takes it in.
    EXPECT_TRUE(WindowPos::ReadMainPlace(kScreen).centre);
    EXPECT_FALSE(WindowPos::ReadMainPlace({kScreen[0], QRect(28800, 0, 28800, 16200)}).centre);

    // The point (10, 20) lies on the screen, so the centring checked below can come only from the
    // cleared tick.
    WindowPos::SaveMainPlace(false, QPoint(10, 20));
    EXPECT_EQ(Get("WinposMain"), "0");
    EXPECT_TRUE(WindowPos::ReadMainPlace(kScreen).centre);
}

TEST_F(WindowPosTest, PreviewPlace)
{
    EXPECT_FALSE(WindowPos::ReadPreviewPlace(kScreen).remembered);
    WindowPos::SavePreviewPlace(QRect(1500, 600, 12000, 9000));
    // The preview tick is stored as "1" where the main window's is stored as "-1".
    EXPECT_EQ(Get("WinposPrvu"), "1");
    auto place = WindowPos::ReadPreviewPlace(kScreen);
    EXPECT_TRUE(place.remembered);
    EXPECT_EQ(place.rect, QRect(1500, 600, 12000, 9000));

    // The right edge is at -20000 + 12000 = -8000, so no part of the window reaches the screen.
    WindowPos::SavePreviewPlace(QRect(-20000, 600, 12000, 9000)); // off to the left
    EXPECT_FALSE(WindowPos::ReadPreviewPlace(kScreen).remembered);
    WindowPos::SavePreviewPlace(QRect(0, 0, 0, 9000)); // no width
    EXPECT_FALSE(WindowPos::ReadPreviewPlace(kScreen).remembered);
    // This goes over what the last save left. Left and width are given usable numbers so that the
    // unreadable height is the reason for refusal.
    Set({{"PrvuLeft", "0"}, {"PrvuWidth", "9000"}, {"PrvuHeight", "x"}});
    EXPECT_FALSE(WindowPos::ReadPreviewPlace(kScreen).remembered);
}

TEST_F(WindowPosTest, MainMenuItem)
{
    // Counts the calls to the callback, to show that the window is centred on OK and not on
    // Cancel.
    int centred = 0;
    const auto centre = [&] {
        ++centred;
        // The corner that centres the window on the test screen: (28800 - 11970) / 2 = 8415 and
        // (16200 - 8970) / 2 = 3615.
        return QPoint(8415, 3615);
    };
    {
        ModalScript script;
        script.MsgBox("For your information...",
                      Exact("Your main window postition setting will be saved when you exit the program and "
                            "restored at next startup.\n\nTo revert to the program's default window position "
                            "(centered on your screen) click this menu option again to remove the checkmark.\n\n"
                            "(Note: A 'minimized' window's settings will not be saved when you exit the program.)"),
                      forms::vbOK);
        // The argument is the tick before the click and the result is the tick after it.
        EXPECT_TRUE(WindowPos::ToggleMainWinpos(false, centre));
        EXPECT_EQ(Get("WinposMain"), "<none>"); // the unload step writes it
    }
    const QString confirm = "The 'default' window position (centered on screen) will be restored ...\n\nPlease "
                            "click the OK button if you want to proceed with this action.";
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(confirm), forms::vbCancel);
        // Cancel keeps the tick, so the result stays true, the window is not moved and nothing is
        // written.
        EXPECT_TRUE(WindowPos::ToggleMainWinpos(true, centre));
        EXPECT_EQ(centred, 0);
        EXPECT_EQ(Get("WinposMain"), "<none>");
    }
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(confirm), forms::vbOK);
        EXPECT_FALSE(WindowPos::ToggleMainWinpos(true, centre));
        EXPECT_EQ(script.asked().at(0).style, forms::vbOKCancel | forms::vbQuestion);
    }
    // OK centres once, and the corner the callback returned is saved along with the cleared tick.
    EXPECT_EQ(centred, 1);
    EXPECT_EQ(Get("WinposMain"), "0");
    EXPECT_EQ(Get("MainLeft"), "8415");
    EXPECT_EQ(Get("MainTop"), "3615");
    EXPECT_EQ(Get("MainWidth"), "11970");
    EXPECT_EQ(Get("MainHeight"), "8970");
}

TEST_F(WindowPosTest, PreviewMenuItem)
{
    {
        ModalScript script;
        script.MsgBox("For your information...",
                      Exact("Your Print Preview window postition and size settings will be saved the next time you "
                            "display and re-size that window.\n\nTo revert to the Print Preview's default window "
                            "size (maximized on your screen) click this menu option again to remove the "
                            "checkmark.(Note: A 'minimized' Print Preview window's settings will not be saved.)"),
                      forms::vbOK);
        EXPECT_TRUE(WindowPos::TogglePreviewWinpos(false, QSize(28800, 16200)));
    }
    // Gives the Cancel and OK steps below a remembered place to keep or to overwrite.
    WindowPos::SavePreviewPlace(QRect(1500, 600, 12000, 9000));
    const QString confirm = "The 'default' Print Preview window position and size will be restored then next time "
                            "it is displayed...\n\nPlease click the OK button if you want to confirm this action.";
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(confirm), forms::vbCancel);
        EXPECT_TRUE(WindowPos::TogglePreviewWinpos(true, QSize(28800, 16200)));
        EXPECT_EQ(Get("WinposPrvu"), "1");
    }
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(confirm), forms::vbOK);
        EXPECT_FALSE(WindowPos::TogglePreviewWinpos(true, QSize(28800, 16200)));
    }
    // The reset stores the size passed in, placed at 0, 0, instead of deleting the keys.
    EXPECT_EQ(Get("WinposPrvu"), "0");
    EXPECT_EQ(Get("PrvuLeft"), "0");
    EXPECT_EQ(Get("PrvuTop"), "0");
    EXPECT_EQ(Get("PrvuWidth"), "28800");
    EXPECT_EQ(Get("PrvuHeight"), "16200");
    // The stored rectangle fills the screen and would be usable, so it is the "0" tick that makes
    // the place not remembered.
    EXPECT_FALSE(WindowPos::ReadPreviewPlace(kScreen).remembered);
}

// Places are the screen's, 15 twips a pixel, whatever scale the layout has.
TEST(WindowPosScreens, WorkAreasAreInTwipsOfTheScreen)
{
    forms::SetLayoutScale(1.5);
    const QList<QRect> areas = WindowPos::ScreenWorkAreas();
    // Set back before the first ASSERT, which leaves the test when it fails and would otherwise
    // let the 1.5 scale reach later tests.
    forms::SetLayoutScale(0);
    ASSERT_FALSE(areas.isEmpty()); // the offscreen platform has one screen
    const QRect px = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GT(px.width(), 0);
    // A work area 800 pixels wide must give 800 x 15 = 12000 twips. If the layout scale were
    // applied as well it would give 18000.
    EXPECT_EQ(areas[0], QRect(px.left() * 15, px.top() * 15, px.width() * 15, px.height() * 15));
}
