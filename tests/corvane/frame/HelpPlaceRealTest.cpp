// The help window's place on a real display of 1280 by 1024 pixels, where a
// window manager frames it and places it over the main window: opened by
// Help > Contents and by F1 from wherever the main window stands, the whole
// frame of the help window, title bar included, stands on the screen. The
// run on the offscreen platform starts an X server with openbox and runs the
// same test there.
#include "FrameFixture.h"

#include "platform/forms/OnScreen.h"
#include "platform/help/HelpWindow.h"
#include "support/RealDisplay.h"

#include <QScopeGuard>
#include <QTimer>
#include <QScreen>
#include <QWindow>

using namespace frame_test;

namespace {

class HelpPlaceTest : public FrameTest
{
protected:
    // The window's frame as the X server has it once it has settled.
    static QRect Settled(QWidget& w)
    {
        EXPECT_TRUE(testing_support::WaitFor([&] { return !forms::FrameMargins(&w).isNull(); }))
            << "the window manager framed nothing";
        QRect last;
        testing_support::WaitFor([&] {
            QTest::qWait(300);
            const QRect now = forms::FrameGeometry(&w);
            return std::exchange(last, now) == now;
        });
        return last;
    }
};

TEST_F(HelpPlaceTest, OnARealDisplayTheHelpWindowOpensInsideTheScreen)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.HelpWindowInsideTheScreen starts";
    ASSERT_TRUE(QFile::link(testing_support::BuildAppDir() + "/help", app_.file("help")));
    struct Case {
        const char* name;
        QPoint mainAt; // the main window's frame, from the screen's top-left
        bool byKey;
    };
    const Case cases[] = {
        {"centred, from the menu", QPoint(-1, -1), false},
        {"at the top-left, by F1", QPoint(0, 0), true},
        {"low on the screen, from the menu", QPoint(0, 400), false},
        {"low and right, by F1", QPoint(500, 400), true},
    };
    const auto check = [](help::HelpWindow* shown, const char* name) {
        SCOPED_TRACE(name);
        const QRect frame = Settled(*shown);
        const QRect area = shown->screen()->availableGeometry();
        EXPECT_EQ(shown->screen()->geometry().size(), QSize(1280, 1024));
        EXPECT_GT(forms::FrameMargins(shown).top(), 0) << "no title bar";
        EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height() << " on " << area.width() << "x" << area.height();
    };
    // From Preferences, by F1: the help stands over the dialog.
    {
        Start();
        W().show();
        Settled(W());
        forms::ModalHandler* scripted = forms::SetModalHandler(nullptr);
        bool seen = false;
        QTimer driver;
        driver.setInterval(50);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* prefs = QApplication::activeModalWidget();
            if (seen || prefs == nullptr || !prefs->isVisible() || !prefs->isActiveWindow())
                return;
            seen = true;
            driver.stop();
            testing_support::XdoTool({"key", "--clearmodifiers", "F1"});
            help::HelpWindow* shown = nullptr;
            if (testing_support::WaitFor([&] {
                    shown = help::HelpWindow::Existing();
                    return shown != nullptr && shown->isVisible();
                }))
                check(shown, "from Preferences, by F1");
            else
                ADD_FAILURE() << "no help window";
            prefs->close();
        });
        driver.start();
        W().mnuEditPrefs->trigger();
        forms::SetModalHandler(scripted);
        delete help::HelpWindow::Existing();
        EXPECT_TRUE(seen);
        Stop();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        W().show();
        Settled(W());
        if (c.mainAt.x() >= 0) {
            forms::MoveFrame(&W(), c.mainAt);
            Settled(W());
        }
        W().raise();
        W().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
        const auto helpGoes = qScopeGuard([] { delete help::HelpWindow::Existing(); });
        if (c.byKey)
            ASSERT_TRUE(testing_support::XdoTool({"key", "--clearmodifiers", "F1"}));
        else
            W().mnuHelpContents->trigger();
        help::HelpWindow* shown = nullptr;
        ASSERT_TRUE(testing_support::WaitFor([&] {
            shown = help::HelpWindow::Existing();
            return shown != nullptr && shown->isVisible();
        })) << "no help window";
        check(shown, c.name);
        Stop();
    }
}

} // namespace

TEST(RealDisplay, HelpWindowInsideTheScreen)
{
    testing_support::RunOnRealDisplay("HelpPlaceTest.OnARealDisplayTheHelpWindowOpensInsideTheScreen");
}
