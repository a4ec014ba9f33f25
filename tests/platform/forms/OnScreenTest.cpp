// A window kept whole on the screen: the frame's place within the available
// area, and windows placed or sized beyond it when they are shown.
#include "platform/forms/OnScreen.h"

#include "support/RealDisplay.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(OnScreen, FrameWithinMovesTheLeastWayIn)
{
    const QRect area(0, 0, 1024, 768);
    struct Case {
        const char* name;
        QRect frame;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside stays", {100, 50, 800, 600}, {100, 50}},
        {"title bar above the top", {0, -20, 1024, 763}, {0, 0}},
        {"beyond the lower right", {300, 400, 987, 763}, {37, 5}},
        {"left of the screen", {-40, 10, 500, 400}, {0, 10}},
        {"wider than the screen", {200, 0, 1100, 700}, {0, 0}},
        {"taller than the screen", {10, 300, 600, 900}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect r = forms::FrameWithin(c.frame, area);
        EXPECT_EQ(r.topLeft(), c.expected);
        EXPECT_EQ(r.size(), c.frame.size());
    }
    // An area that does not start at the origin (a panel at the top or left).
    EXPECT_EQ(forms::FrameWithin({0, 0, 400, 300}, {64, 32, 960, 736}).topLeft(), QPoint(64, 32));
}

// Shown beyond the screen, a placed window comes back whole; one larger than
// the screen that may be sized is made to fit it.
TEST(OnScreen, ShownWindowsComeBackWholeOnTheScreen)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget placed;
    placed.resize(400, 300);
    forms::PlaceFrame(&placed, area.bottomRight() - QPoint(100, 100));
    placed.show();
    ASSERT_TRUE(testing_support::WaitFor([&] { return area.contains(forms::FrameGeometry(&placed)); }));
    EXPECT_EQ(forms::FrameGeometry(&placed).bottomRight(), area.bottomRight());
    EXPECT_EQ(placed.size(), QSize(400, 300));

    QWidget large;
    large.setMinimumSize(200, 100);
    large.resize(area.width() + 300, area.height() + 200);
    forms::KeepOnScreen(&large, true);
    large.move(area.topLeft() + QPoint(50, 60));
    large.show();
    ASSERT_TRUE(testing_support::WaitFor([&] { return area.contains(forms::FrameGeometry(&large)); }));
    EXPECT_EQ(forms::FrameGeometry(&large), area);
}

} // namespace
