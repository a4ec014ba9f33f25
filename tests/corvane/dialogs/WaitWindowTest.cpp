// The wait window: its message line, the percent bar and its unloading.
#include "corvane/dialogs/HoldIt.h"

#include "platform/forms/PercentPanel.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(WaitWindow, BarCaptionFollowsThePercentage)
{
    HoldIt::Guard unload;
    HoldIt& w = HoldIt::Form();
    EXPECT_FALSE(w.vsElastic1->isVisibleTo(&w)); // hidden until a caller shows it
    w.StartBar(QStringLiteral("- - -"));
    EXPECT_TRUE(w.vsElastic1->isVisibleTo(&w));
    EXPECT_EQ(w.vsElastic1->FloodPercent(), 0);
    EXPECT_EQ(w.vsElastic1->Caption(), QStringLiteral("- - -"));

    struct Case { int percent; int shown; const char* caption; };
    const Case cases[] = {{0, 0, "0%"}, {7, 7, "7%"}, {100, 100, "100%"}, {130, 100, "100%"}, {-5, 0, "0%"}};
    for (const Case& c : cases) {
        w.SetPercent(c.percent);
        EXPECT_EQ(w.vsElastic1->FloodPercent(), c.shown);
        EXPECT_EQ(w.vsElastic1->Caption(), QString::fromLatin1(c.caption));
    }
    w.HideBar();
    EXPECT_FALSE(w.vsElastic1->isVisibleTo(&w));
}

TEST(WaitWindow, ShowsOverItsOwnerAndUnloadsWithTheGuard)
{
    QWidget owner;
    owner.setGeometry(50, 50, 600, 400);
    owner.show();
    {
        HoldIt::Guard unload;
        HoldIt& w = HoldIt::Form();
        w.SetMessage(QStringLiteral("\r\nDeleting records for A1 - Smith && Co..."));
        EXPECT_EQ(w.Message(), QStringLiteral("\nDeleting records for A1 - Smith && Co..."));
        w.ShowOn(&owner);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Please Wait ..."));
        EXPECT_EQ(w.parentWidget(), &owner);
        EXPECT_LE(std::abs(w.geometry().center().x() - owner.frameGeometry().center().x()), 2);
        EXPECT_TRUE(HoldIt::IsLoaded());
    }
    EXPECT_FALSE(HoldIt::IsLoaded());
    EXPECT_FALSE(HoldIt::Form().vsElastic1->isVisibleTo(&HoldIt::Form())); // a fresh window next time
    HoldIt::Unload();
}

TEST(WaitWindow, PanelFillsItsShareInTheChosenColour)
{
    forms::PercentPanel panel;
    panel.resize(204, 20);
    panel.setFloodColor(255u); // red, as colour numbers give it
    panel.setFloodPercent(50);
    const QImage img = panel.grab().toImage();
    EXPECT_EQ(QColor(img.pixel(20, 3)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(180, 3)), QColor(Qt::white));
}
