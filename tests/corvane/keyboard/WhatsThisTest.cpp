// What's This help in the main window as a user asks for it (Help > What's
// This? by its keys, the toolbar's button, Shift+F1): the next click on a
// control shows the pop-up text of the window or tab it stands on, and does
// nothing else.
#include "KeyboardFixture.h"

#include "platform/help/Help.h"

#include <QMenu>
#include <QToolButton>
#include <QWhatsThis>
#include <QWindow>

using namespace keyboard_test;

namespace {

using accounts::TabInfo;
using accounts::TabStatus;
using accounts::TabTranList;

// The pop-up What's This shows, when one is up.
QWidget* WhatsThisPopup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QLatin1String(w->metaObject()->className()) == QLatin1String("QWhatsThat"))
            return w;
    return nullptr;
}

// The text a What's This click on `w` shows: its own, or that of the nearest
// control around it that has one.
QString WhatsThisOf(const QWidget* w)
{
    for (; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->whatsThis().isEmpty())
            return w->whatsThis();
    return {};
}

// A press and release at the middle of `w`, sent as the window system sends
// them to its window.
void ClickWhereItStands(QWidget* w)
{
    QWidget* window = w->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, w->mapTo(window, w->rect().center()));
    QCoreApplication::processEvents();
}

class WhatsThisTest : public KeyboardTest
{
protected:
    void SetUp() override
    {
        KeyboardTest::SetUp();
        help::SetHelpFolder(testing_support::BuildAppDir() + "/help");
    }
    void TearDown() override
    {
        QWhatsThis::hideText();
        if (QWhatsThis::inWhatsThisMode())
            QWhatsThis::leaveWhatsThisMode();
        help::SetHelpFolder(QString());
        KeyboardTest::TearDown();
    }
    static QString Topic(int context) { return help::WhatsThisText(help::HelpFolder(), context); }
};

// Each way into the mode, then a click on a control that would otherwise act:
// the pop-up comes up with the text of the control's tab or window, and the
// control does nothing.
TEST_F(WhatsThisTest, TheClickAfterEnteringTheModeShowsThePopUpAndNothingElse)
{
    OpenBook();
    SelectAccount("F100");
    struct Case {
        const char* how;
        int tab;
        std::function<void(Corvane&)> enter;
        std::function<QWidget*(Corvane&)> target;
        int topic;
    };
    const Case cases[] = {
        {"Help > What's This? by its keys", TabInfo,
         [](Corvane& w) {
             w.List().dbgListing->setFocus();
             Press(Qt::Key_H, Qt::AltModifier);
             QCoreApplication::processEvents();
             ASSERT_EQ(QApplication::activePopupWidget(), w.mnuHelp);
             Press(Qt::Key_W, Qt::NoModifier, w.mnuHelp);
             QCoreApplication::processEvents();
         },
         [](Corvane& w) -> QWidget* { return w.cmdEditSave[TabInfo]; }, 130},
        {"the toolbar's What's This button", TabStatus, [](Corvane& w) { ClickWhereItStands(w.btnTBar[5]); },
         [](Corvane& w) -> QWidget* { return w.cmdEditSave[TabStatus]; }, 130},
        {"Shift+F1", TabTranList,
         [](Corvane& w) {
             w.List().dbgListing->setFocus();
             Press(Qt::Key_F1, Qt::ShiftModifier);
         },
         [](Corvane& w) -> QWidget* { return w.cmdNewCan[TabTranList]; }, 200},
        {"Shift+F1, then the account list", TabInfo,
         [](Corvane& w) {
             w.List().dbgListing->setFocus();
             Press(Qt::Key_F1, Qt::ShiftModifier);
         },
         [](Corvane& w) -> QWidget* { return w.List().dbgListing->viewport(); }, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ShowTabAsUser(c.tab);
        std::vector<int> helpShown;
        HelpViewer() = [&helpShown](int context) { helpShown.push_back(context); };
        c.enter(W());
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode()) << "not in What's This mode";
        EXPECT_TRUE(helpShown.empty()) << "the help window opened instead";
        const QString account = W().Session().CurAcctNum;
        QWidget* target = c.target(W());
        ClickWhereItStands(target);
        QWidget* popup = WhatsThisPopup();
        EXPECT_NE(popup, nullptr) << "no pop-up came up";
        EXPECT_FALSE(Topic(c.topic).isEmpty());
        EXPECT_EQ(WhatsThisOf(target), Topic(c.topic));
        EXPECT_EQ(Mode(), RecModeView) << "the click did its normal job";
        EXPECT_EQ(W().Session().CurAcctNum, account);
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        QWhatsThis::hideText();
        QCoreApplication::processEvents();
    }
    // Out of the mode, the next click does its job again.
    ShowTabAsUser(TabInfo);
    ClickWhereItStands(W().cmdEditSave[TabInfo]);
    EXPECT_EQ(Mode(), RecModeEdit);
    W().Modes().cmdNewCan_Click(TabInfo);
    EXPECT_EQ(Mode(), RecModeView);
}

// F1 without Shift still opens the help topic of the tab.
TEST_F(WhatsThisTest, F1AloneStillOpensTheTopic)
{
    OpenBook();
    SelectAccount("F100");
    ShowTabAsUser(TabTranList);
    std::vector<int> helpShown;
    HelpViewer() = [&helpShown](int context) { helpShown.push_back(context); };
    W().List().dbgListing->setFocus();
    Press(Qt::Key_F1);
    EXPECT_EQ(helpShown, std::vector<int>{200});
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
}

} // namespace
