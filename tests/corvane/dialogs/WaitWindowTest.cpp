// The wait window: its message line, the percent bar and its unloading.
#include "corvane/dialogs/HoldIt.h"

#include "platform/forms/Modal.h"
#include "platform/forms/PercentPanel.h"

#include <QScreen>
#include <QTest>
#include <vector>
#include <gtest/gtest.h>

namespace {

// The pixels of the message line as the window system holds them now: what
// was painted into the window, without giving the event loop a turn.
int InkedPixels(HoldIt& w)
{
    const QImage shown = w.screen()->grabWindow(w.winId()).toImage();
    const QRect line = w.lblMsgline->geometry();
    int inked = 0;
    for (int y = line.top(); y <= line.bottom() && y < shown.height(); ++y)
        for (int x = line.left(); x <= line.right() && x < shown.width(); ++x)
            if (qGray(shown.pixel(x, y)) < 128)
                ++inked;
    return inked;
}

// The wait window with `message`, shown over an owner window on the screen.
class ShownWaitWindow
{
public:
    explicit ShownWaitWindow(const QString& message)
    {
        owner_.setGeometry(50, 50, 600, 400);
        owner_.show();
        exposed_ = QTest::qWaitForWindowExposed(&owner_);
        HoldIt::Form().SetMessage(message);
        HoldIt::Form().ShowOn(&owner_);
    }
    bool Exposed() const { return exposed_; }
    HoldIt& Window() { return HoldIt::Form(); }

private:
    QWidget owner_;
    HoldIt::Guard unload_; // unloads the window before its owner goes
    bool exposed_ = false;
};

} // namespace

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

// A run shows the window and goes straight to work, giving the event loop no
// turn until it ends: the message must be on the screen when ShowOn returns,
// and a new message when SetMessage returns.
TEST(WaitWindow, MessageIsPaintedBeforeTheWorkRuns)
{
    ShownWaitWindow shown(QStringLiteral("\r\nProcessing selection criteria ..."));
    ASSERT_TRUE(shown.Exposed());
    HoldIt& w = shown.Window();
    const int first = InkedPixels(w);
    EXPECT_GT(first, 50) << "the message line is blank";

    w.SetMessage(QStringLiteral("\r\nWriting bills for account A-1000 of 5,000 WWWWWWWWWWWW"));
    EXPECT_GT(InkedPixels(w), first + 50) << "the longer message is not painted yet";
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

// A run moves the bar in a burst without giving the event loop a turn: the
// bar is drawn now and then on the way, and always at its end.
TEST(WaitWindow, ABurstOfPercentsEndsWithTheFullBarOnTheScreen)
{
    ShownWaitWindow shown(QStringLiteral("\r\nAssessing late fees ..."));
    ASSERT_TRUE(shown.Exposed());
    HoldIt& w = shown.Window();
    w.StartBar(QStringLiteral("0%"));
    // The bar's right end, as the window system holds it now.
    auto rightEnd = [&] {
        const QImage shown = w.screen()->grabWindow(w.winId()).toImage();
        const QRect bar = w.vsElastic1->geometry();
        return QColor(shown.pixel(bar.right() - 3, bar.top() + 3));
    };
    const QColor empty = rightEnd();
    for (int percent = 1; percent <= 100; ++percent)
        w.SetPercent(percent);
    EXPECT_NE(rightEnd(), empty) << "the full bar is not painted";
}

namespace {

// Whether the wait window was on the screen while each question was asked.
class SeesTheWaitWindow : public forms::ModalHandler
{
public:
    forms::ModalAnswer Answer(forms::ModalRequest&) override
    {
        shownDuringQuestion.push_back(HoldIt::IsLoaded() && HoldIt::Form().isVisible());
        return {forms::vbOK, {}};
    }
    std::vector<bool> shownDuringQuestion;
};

} // namespace

// A question asked while the wait window is up does not stand over it: the
// wait window steps aside until the answer, then shows again with its text.
TEST(WaitWindow, StepsAsideWhileAQuestionIsUp)
{
    ShownWaitWindow shown(QStringLiteral("Assessing late fees ..."));
    ASSERT_TRUE(shown.Exposed());
    ASSERT_TRUE(shown.Window().isVisible());
    SeesTheWaitWindow answers;
    forms::ModalHandler* previous = forms::SetModalHandler(&answers);
    forms::MsgBox(QStringLiteral("3 Late Fees assessed."), forms::vbInformation, QStringLiteral("Late Fees"));
    forms::SetModalHandler(previous);
    ASSERT_EQ(answers.shownDuringQuestion.size(), 1u);
    EXPECT_FALSE(answers.shownDuringQuestion[0]) << "the question stood over the wait window";
    EXPECT_TRUE(shown.Window().isVisible());
    EXPECT_EQ(shown.Window().Message(), QStringLiteral("Assessing late fees ..."));
}
