// The status panel with its percent bar and the tab strip.
#include "platform/forms/IndexTab.h"
#include "platform/forms/PercentPanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using forms::IndexTab;
using forms::PercentPanel;

// A percent set out of range is pulled to the nearest end rather than refused: 130 reads back as
// 100 and -5 as 0.
TEST(PercentPanel, CaptionOverABarHeldToItsRange)
{
    PercentPanel panel;
    panel.resize(204, 20);
    panel.setCaption(QStringLiteral("- - - -"));
    for (auto [in, held] : {std::pair{0, 0}, {37, 37}, {100, 100}, {130, 100}, {-5, 0}}) {
        panel.setFloodPercent(in);
        EXPECT_EQ(panel.FloodPercent(), held) << in;
    }
    // The caption reads light where the bar is filled and dark beyond it.
    panel.setFloodPercent(50);
    panel.setCaption(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    // At 50 percent of 204 pixels the bar ends near x = 102, so column 95 lies on the filled part
    // and column 108 just beyond it. The long run of W's puts letter strokes in both columns.
    const QImage img = panel.grab().toImage();
    bool lightOnBar = false, darkOnEmpty = false;
    for (int y = 2; y < 18; ++y) {
        lightOnBar = lightOnBar || QColor(img.pixel(95, y)).lightness() > 200;
        darkOnEmpty = darkOnEmpty || QColor(img.pixel(108, y)).lightness() < 60;
    }
    EXPECT_TRUE(lightOnBar);
    EXPECT_TRUE(darkOnEmpty);
    QSignalSpy notify(&panel, &PercentPanel::Notify);
    panel.RaiseNotify(-3);
    ASSERT_EQ(notify.count(), 1);
    EXPECT_EQ(notify[0][0].value<short>(), -3);
    panel.Refresh(); // hidden: nothing to paint, and no error
}

TEST(IndexTab, ClickOnlyWhenTheUserChoosesATab)
{
    QWidget window;
    auto* tabs = new IndexTab(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 200);
    tabs->resize(300, 150);
    tabs->SetCaptions({QStringLiteral("Backup"), QStringLiteral("Restore")});
    auto* field = new QLabel(QStringLiteral("on page 2"), tabs->TabPage(1));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(tabs->Captions(), QStringList({"Backup", "Restore"}));
    EXPECT_EQ(tabs->CurrTab(), 0);

    QSignalSpy clicks(tabs, &IndexTab::Click);
    // A tab chosen by code changes the page without a Click. Index 5 lies past the two tabs and
    // leaves tab 1 current.
    tabs->SetCurrTab(1);
    tabs->SetCurrTab(5); // ignored
    EXPECT_EQ(tabs->CurrTab(), 1);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(clicks.count(), 0);

    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(tabs->CurrTab(), 0);
    EXPECT_FALSE(field->isVisible());
    EXPECT_EQ(clicks.count(), 1);

    other->setFocus();
    // The spies start after the line edit has the focus, so they count just the one trip to the
    // tab bar and back. The focus goes to the inner bar, yet the IndexTab itself reports it.
    QSignalSpy got(tabs, &IndexTab::GotFocus), lost(tabs, &IndexTab::LostFocus);
    bar->setFocus();
    other->setFocus();
    EXPECT_EQ(got.count(), 1);
    EXPECT_EQ(lost.count(), 1);

    // Fewer captions drop the pages of the tabs that went.
    tabs->SetCaptions({QStringLiteral("Only")});
    EXPECT_EQ(tabs->count(), 1);
    // Still the one click made by the mouse: dropping tabs raises no Click.
    EXPECT_EQ(clicks.count(), 1);
}
