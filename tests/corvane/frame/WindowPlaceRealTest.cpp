// The main window's place on a real display of 1024 by 768 pixels, where a
// window manager frames the window: the run on the offscreen platform starts
// an X server with openbox and runs the same test there.
#include "FrameFixture.h"

#include "support/RealDisplay.h"
#include "platform/forms/OnScreen.h"

#include <QScreen>
#include <QWindow>

using namespace frame_test;

namespace {

class WindowPlaceTest : public FrameTest
{
protected:
    // The window's frame as the X server has it, once the window manager has
    // framed the window and the window has settled.
    QRect FrameOnScreen()
    {
        QWindow* handle = W().windowHandle();
        EXPECT_NE(handle, nullptr);
        if (handle == nullptr)
            return {};
        EXPECT_TRUE(testing_support::WaitFor([&] { return !handle->frameMargins().isNull(); }))
            << "the window manager framed nothing";
        // The keeper's turns and the window manager's answer to its move.
        QRect last;
        testing_support::WaitFor([&] {
            QTest::qWait(300);
            const QRect now = handle->frameGeometry();
            return std::exchange(last, now) == now;
        });
        return last;
    }
    void MoveFrameBack(const QPoint& frameTopLeft)
    {
        forms::MoveFrame(&W(), frameTopLeft);
        FrameOnScreen();
    }
};

// Remembered places, in twips: the top-left corner, the inside at the top
// (as a window placed there saved itself), the place centring left, and a
// place from a larger screen that this screen cannot hold the window at. Each
// time the whole frame, title bar included, lies on the screen, and the place
// saved at exit brings the window back to the same place.
TEST_F(WindowPlaceTest, OnARealDisplayTheWholeFrameStandsOnALowScreen)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.MainWindowPlaceOnALowScreen starts";
    struct Case {
        const char* name;
        const char* remember;
        const char* left;
        const char* top;
    };
    const Case cases[] = {
        {"top-left corner", "-1", "0", "0"},
        {"inside at the top", "-1", "0", "225"},
        {"centred", "0", "0", "0"},
        {"from a larger screen", "-1", "4500", "6000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetReg("WinposMain", QString::fromLatin1(c.remember));
        SetReg("MainLeft", QString::fromLatin1(c.left));
        SetReg("MainTop", QString::fromLatin1(c.top));
        Start();
        const QRect area = W().screen()->availableGeometry();
        ASSERT_EQ(area.size(), QSize(1024, 768));
        const QRect frame = FrameOnScreen();
        const QMargins margins = W().windowHandle()->frameMargins();
        EXPECT_GT(margins.top(), 0) << "no title bar";
        EXPECT_TRUE(area.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                          << "x" << frame.height();
        // The title bar takes the pointer: a drag on it moves the window.
        const QPoint grip(frame.center().x(), frame.top() + margins.top() / 2);
        // (In steps, past the resistance of the screen's lower edge.)
        auto to = [&](int down) {
            return QStringList{"mousemove", QString::number(grip.x()), QString::number(grip.y() + down)};
        };
        for (const QStringList& step : {to(0), QStringList{"mousedown", "1"}, to(20), to(60), to(100),
                                        QStringList{"mouseup", "1"}}) {
            ASSERT_TRUE(testing_support::XdoTool(step));
            QTest::qWait(100);
        }
        EXPECT_EQ(FrameOnScreen().top(), frame.top() + 100) << "the title bar did not take the drag";
        MoveFrameBack(frame.topLeft());

        W().mnuFileWinposMain->setChecked(true);
        Stop();
        EXPECT_EQ(Reg("MainTop"), QString::number(frame.top() * 15));
        Start();
        // Back at the same place; a window that grows in the room it finds
        // there moves left by as much.
        const QRect again = FrameOnScreen();
        EXPECT_EQ(again.top(), frame.top()) << "the saved place did not bring the window back";
        EXPECT_LE(std::abs(again.left() - frame.left()), std::abs(again.width() - frame.width()));
        EXPECT_TRUE(area.contains(again));
        Stop();
    }
}

} // namespace

TEST(RealDisplay, MainWindowPlaceOnALowScreen)
{
    if (testing_support::OnRealDisplay())
        GTEST_SKIP() << "this is the run on the real display";
    const QStringList missing = testing_support::MissingDisplayTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(", ").toStdString();
    testing_support::RealDisplay display(1024, 768);
    ASSERT_TRUE(display.Problem().isEmpty()) << display.Problem().toStdString();
    QString output;
    EXPECT_TRUE(display.RunTest("WindowPlaceTest.OnARealDisplayTheWholeFrameStandsOnALowScreen", &output))
        << output.toStdString();
}
