// File > Remember window position/size > Print Preview window position/size
// as a user uses it: ticked, the preview opens maximized while nothing is
// kept; shown and resized, its place and size are kept per user; the next
// preview opens there, not maximized; the tick is there after a restart; and
// removing it brings the maximized preview back. Run on the offscreen
// platform and, where the tools are there, on a real display with a window
// manager that maximizes and frames the window.
#include "FrameFixture.h"

#include "corvane/preview/PrntPrevu.h"
#include "platform/forms/OnScreen.h"
#include "support/RealDisplay.h"

#include <QScreen>
#include <QWindow>

#include <functional>

using namespace frame_test;

namespace {

class PreviewPlaceTest : public FrameTest
{
protected:
    void OpenBook()
    {
        OpenWithMenu(MakeDataFile("Book.mdb", {{"A-1", "Able"}, {"B-2", "Baker"}}));
        WaitForBookCheck();
    }

    // Reports > Accounts listing by number; `act` runs on the shown preview,
    // which is then closed with its Close button.
    void ShowListing(const std::function<void(preview::PrntPrevu&)>& act)
    {
        ModalScript script;
        script.Dialog("PrntPrevu", [&](QDialog& d) {
            auto& w = static_cast<preview::PrntPrevu&>(d);
            Settle(w);
            act(w);
            QTest::mouseClick(w.cmdAction[3], Qt::LeftButton);
        });
        W().mnuReptListNum->trigger();
    }

    void TickPreviewItem()
    {
        ModalScript script;
        script.MsgBox("For your information...", Contains("Your Print Preview window postition and size settings"),
                      forms::vbOK);
        W().mnuFileWinposPPrvu->trigger();
        ASSERT_TRUE(W().mnuFileWinposPPrvu->isChecked());
    }

    // The window as the window system left it: on a real display the manager
    // maximizes and frames it some time after it is shown.
    static void Settle(QWidget& w)
    {
        if (!testing_support::OnRealDisplay()) {
            QTest::qWait(20);
            return;
        }
        QRect last;
        testing_support::WaitFor([&] {
            QTest::qWait(300);
            return std::exchange(last, w.frameGeometry()) == w.frameGeometry();
        });
    }

    // The user puts the window at `frameTopLeft` with the inside `size`.
    static void MoveAndResize(QWidget& w, const QPoint& frameTopLeft, const QSize& size)
    {
        if (!testing_support::OnRealDisplay()) {
            w.showNormal();
            forms::MoveFrame(&w, frameTopLeft);
            w.resize(size);
            QTest::qWait(20);
            return;
        }
        // Out of the maximized state by a double click on the title bar, as
        // the window manager takes it; then moved and sized as a drag of its
        // frame would.
        const QString id = QString::number(w.winId());
        const QRect frame = forms::FrameGeometry(&w);
        const QPoint title(frame.center().x(), frame.top() + forms::FrameMargins(&w).top() / 2);
        ASSERT_TRUE(testing_support::XdoTool({"mousemove", QString::number(title.x()), QString::number(title.y())}));
        ASSERT_TRUE(testing_support::XdoTool({"click", "--repeat", "2", "--delay", "100", "1"}));
        Settle(w);
        ASSERT_FALSE(w.isMaximized()) << "the title bar's double click left the window maximized";
        ASSERT_TRUE(testing_support::XdoTool({"windowmove", id, QString::number(frameTopLeft.x()),
                                              QString::number(frameTopLeft.y())}));
        Settle(w);
        ASSERT_TRUE(testing_support::XdoTool(
            {"windowsize", id, QString::number(size.width()), QString::number(size.height())}));
        Settle(w);
    }

    void Run()
    {
        Start();
        W().show();
        OpenBook();
        EXPECT_FALSE(W().mnuFileWinposPPrvu->isChecked());
        TickPreviewItem();

        // Nothing kept yet: maximized, as by default.
        QSize userSize;
        QPoint userAt;
        ShowListing([&](preview::PrntPrevu& w) {
            EXPECT_TRUE(w.isMaximized()) << "nothing kept: the preview opens maximized";
            const QSize screen = w.screen()->availableGeometry().size();
            MoveAndResize(w, QPoint(40, 30), QSize(screen.width() * 2 / 3, screen.height() - 120));
            EXPECT_FALSE(w.isMaximized());
            userSize = w.size();
            userAt = forms::FrameTopLeft(&w);
        });
        EXPECT_EQ(userAt, QPoint(40, 30));
        ASSERT_EQ(Reg("WinposPrvu"), "1") << "the resized preview kept nothing";
        EXPECT_EQ(QSize(Reg("PrvuWidth").toInt(), Reg("PrvuHeight").toInt()), userSize * forms::kTwipsPerPixel);
        EXPECT_EQ(QPoint(Reg("PrvuLeft").toInt(), Reg("PrvuTop").toInt()), userAt * forms::kTwipsPerPixel);

        const auto expectKeptPlace = [&](const char* when) {
            SCOPED_TRACE(when);
            ShowListing([&](preview::PrntPrevu& w) {
                EXPECT_FALSE(w.isMaximized());
                EXPECT_EQ(w.size(), userSize);
                EXPECT_EQ(forms::FrameTopLeft(&w), userAt);
            });
        };
        expectKeptPlace("the next preview");

        // A restart keeps the tick, and the preview its place.
        Stop();
        Start();
        W().show();
        EXPECT_TRUE(W().mnuFileWinposPPrvu->isChecked()) << "the tick is gone after a restart";
        OpenBook();
        expectKeptPlace("after a restart");

        // Removing the tick: maximized again.
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Contains("will be restored then next time"), forms::vbOK);
            W().mnuFileWinposPPrvu->trigger();
        }
        EXPECT_FALSE(W().mnuFileWinposPPrvu->isChecked());
        EXPECT_EQ(Reg("WinposPrvu"), "0");
        ShowListing([&](preview::PrntPrevu& w) { EXPECT_TRUE(w.isMaximized()); });
        EXPECT_EQ(Reg("WinposPrvu"), "0") << "an unticked preview keeps nothing";
    }
};

} // namespace

TEST_F(PreviewPlaceTest, TheTickedPreviewKeepsItsPlaceAndSizePerUser)
{
    Run();
}

TEST_F(PreviewPlaceTest, OnARealDisplayTheTickedPreviewKeepsItsPlaceAndSize)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.PreviewPlaceKept starts";
    Run();
}

TEST(RealDisplay, PreviewPlaceKept)
{
    testing_support::RunOnRealDisplay("PreviewPlaceTest.OnARealDisplayTheTickedPreviewKeepsItsPlaceAndSize");
}
