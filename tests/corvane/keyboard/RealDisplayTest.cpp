// The click on Save after the rate question, and a matured loan's renewal
// started by keys, on a real display: the run on the offscreen platform
// starts an X server with a window manager and runs the same test there,
// where the mouse and keys are moved by xdotool and the question is a real
// message box answered by a real click.
#include "KeyboardFixture.h"

#include "support/RealDisplay.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/dialogs/frmPrefs.h"
#include "platform/help/HelpWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

using namespace keyboard_test;

namespace {

using accounts::TabInfo;

// The first message box that comes up is read and answered by a real click on
// its button `answer`.
class AnswerByMouse
{
public:
    explicit AnswerByMouse(QMessageBox::StandardButton answer)
    {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (answered_ || !box || !box->isVisible() || !box->isActiveWindow())
                return;
            QAbstractButton* button = box->button(answer);
            if (!button)
                return;
            answered_ = true;
            title_ = box->windowTitle();
            text_ = box->text();
            testing_support::RealClick(button, false);
        });
        timer_.start();
    }
    bool answered() const { return answered_; }
    QString title() const { return title_; }
    QString text() const { return text_; }

private:
    QTimer timer_;
    bool answered_ = false;
    QString title_, text_;
};

// The window at the screen's top-left corner, in front and active, as the
// real keys and clicks of a test need it.
bool InFrontAtTopLeft(QWidget& w)
{
    w.move(0, 0);
    w.raise();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// The real dialogs answer while this lives.
class RealQuestions
{
public:
    RealQuestions() : previous_(forms::SetModalHandler(nullptr)) {}
    ~RealQuestions() { forms::SetModalHandler(previous_); }

private:
    forms::ModalHandler* previous_;
};

// Sample account F100 (6 %), Account Info, Edit by a click, the current rate
// retyped 7.25, then one click on Save: the rate's question comes up during
// the press; Yes lets the focus go on, and the same click saves.
TEST_F(KeyboardTest, OnARealDisplayTheClickOnSaveGoesOnAfterTheRateQuestion)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.SaveClickAfterAQuestion starts";
    RealQuestions real;
    OpenBook();
    ASSERT_TRUE(InFrontAtTopLeft(W()));
    SelectAccount("F100");
    ShowTabAsUser(TabInfo);
    QTest::qWait(300);
    testing_support::RealClick(W().cmdEditSave[TabInfo]);
    ASSERT_TRUE(testing_support::WaitFor([&] { return Mode() == RecModeEdit; }));
    QLineEdit* rate = W().AccountTab().txtCust(C::CurrRate);
    testing_support::RealClick(rate);
    ASSERT_TRUE(testing_support::WaitFor([&] { return rate->hasFocus(); }));
    testing_support::XdoTool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"});
    testing_support::XdoTool({"type", "--delay", "30", "7.25"});
    ASSERT_TRUE(testing_support::WaitFor([&] { return rate->text() == "7.25"; })) << rate->text().toStdString();

    AnswerByMouse yes(QMessageBox::Yes);
    testing_support::RealClick(W().cmdEditSave[TabInfo], false);
    testing_support::WaitFor([&] { return yes.answered() && Mode() == RecModeView; }, 8000);
    QTest::qWait(300);
    EXPECT_TRUE(yes.answered()) << "no question came up";
    EXPECT_EQ(yes.title(), "Important note...");
    EXPECT_TRUE(yes.text().contains("Changing the Current Rate")) << yes.text().toStdString();
    EXPECT_EQ(Mode(), RecModeView) << "the click on Save was lost";
    EXPECT_DOUBLE_EQ(AccountRow("F100")[C::CurrRate].toDouble(), 7.25);
}

// A matured loan's Bills Due panel on a real display, by real keys: Tab
// reaches the panel and Space on it asks about the renewal, answered No by a
// real click.
TEST_F(KeyboardTest, OnARealDisplayTheMaturedPanelStartsTheRenewalByKeys)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.MaturedPanelByKeys starts";
    RealQuestions real;
    OpenBook();
    {
        dao::Database db = dao::Database::Open(db_path_);
        db.Execute("UPDATE BILLING SET NextDue = '2026-03-01', MatyDate = '2026-03-01' WHERE AcctNum = 'H300'");
        db.Close();
    }
    ASSERT_TRUE(InFrontAtTopLeft(W()));
    SelectAccount("F100");
    SelectAccount("H300");
    ShowTabAsUser(TabInfo);
    QLabel* panel = W().AccountTab().vseCBillDue;
    ASSERT_TRUE(panel->text().endsWith("(MATURED)")) << panel->text().toStdString();
    W().List().dbgListing->setFocus();
    QTest::qWait(300);
    for (int i = 0; i < 80 && !panel->hasFocus(); ++i) {
        testing_support::XdoTool({"key", "--clearmodifiers", "Tab"});
        QTest::qWait(60);
    }
    ASSERT_TRUE(panel->hasFocus()) << "Tab never reached the Bills Due panel";
    AnswerByMouse no(QMessageBox::No);
    testing_support::XdoTool({"key", "--clearmodifiers", "space"});
    testing_support::WaitFor([&] { return no.answered(); }, 8000);
    EXPECT_TRUE(no.answered()) << "Space on the panel asked nothing";
    EXPECT_EQ(no.title(), "Please confirm action...");
    EXPECT_TRUE(no.text().contains("Do you want to renew this loan")) << no.text().toStdString();
}

// A date button reached by real Tab keys: the date typed short is read on the
// way to it, and a real Space opens the date picker.
TEST_F(KeyboardTest, OnARealDisplayTabReachesTheDateButtonAndSpaceOpensThePicker)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.DateButtonByKeys starts";
    RealQuestions real;
    OpenBook();
    ASSERT_TRUE(InFrontAtTopLeft(W()));
    SelectAccount("H300");
    ShowTabAsUser(accounts::TabBillInfo);
    W().Modes().cmdEditSave_Click(accounts::TabBillInfo);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    QLineEdit* box = W().BillInfo().txtBInfo(CrvnBas::col::BILLING::NextDue);
    QWidget* button = W().AccountTab().cmdCalndr.at(7);
    box->setFocus();
    box->selectAll();
    QTest::qWait(200);
    testing_support::XdoTool({"type", "--delay", "40", "3/1/26"});
    QTest::qWait(200);
    testing_support::XdoTool({"key", "--clearmodifiers", "Tab"});
    testing_support::WaitFor([&] { return button->hasFocus(); }, 4000);
    ASSERT_TRUE(button->hasFocus()) << "Tab from Next Due did not reach its date button";
    EXPECT_EQ(box->text(), "03/01/2026");
    bool opened = false;
    QTimer closer;
    closer.setInterval(50);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* picker = qobject_cast<frmCalendar*>(QApplication::activeModalWidget())) {
            opened = true;
            picker->cmdCalAction_Click(1);
        }
    });
    closer.start();
    testing_support::XdoTool({"key", "--clearmodifiers", "space"});
    testing_support::WaitFor([&] { return opened; }, 8000);
    EXPECT_TRUE(opened) << "Space on the date button opened no picker";
    EXPECT_EQ(box->text(), "03/01/2026");
}

// F1 in Preferences on a real display: the help comes up in front of
// Preferences, which stays open, and takes a real click and real keys there.
TEST_F(KeyboardTest, OnARealDisplayHelpFromPreferencesComesInFrontAndTakesInput)
{
    if (!testing_support::OnRealDisplay())
        GTEST_SKIP() << "runs on the real display that RealDisplay.HelpOverPreferences starts";
    RealQuestions real;
    // The program folder's help topics.
    ASSERT_TRUE(QFile::link(testing_support::BuildAppDir() + "/help", app_.file("help")));
    OpenBook();
    ASSERT_TRUE(InFrontAtTopLeft(W()));

    struct Seen {
        bool asked = false;
        bool helpActive = false;
        int topic = 0;
        int clickedTopic = 0;
        int topicAfterClick = 0;
        QString typed;
        int topicAfterKeys = 0;
        bool prefsOpen = false;
    } seen;
    QTimer driver;
    driver.setInterval(50);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* prefs = qobject_cast<frmPrefs*>(QApplication::activeModalWidget());
        if (seen.asked || prefs == nullptr || !prefs->isVisible() || !prefs->isActiveWindow())
            return;
        seen.asked = true;
        driver.stop();
        const auto close = qScopeGuard([prefs] { prefs->close(); });
        testing_support::XdoTool({"key", "--clearmodifiers", "F1"});
        help::HelpWindow* help = nullptr;
        seen.helpActive = testing_support::WaitFor([&] {
            help = help::HelpWindow::Existing();
            return help != nullptr && help->isVisible() && help->isActiveWindow();
        });
        // Keys and clicks meant for the help must not land in Preferences.
        if (!seen.helpActive)
            return;
        seen.topic = help->CurrentContext();
        // Over the middle of Preferences, where a click reaches whichever
        // of the two is in front.
        help->move(prefs->geometry().center() - QPoint(help->width() / 2, help->height() / 2));
        QTest::qWait(400);
        QListWidget* list = help->ContentsList();
        QListWidgetItem* other = list->item(list->item(0)->data(Qt::UserRole).toInt() == seen.topic ? 1 : 0);
        seen.clickedTopic = other->data(Qt::UserRole).toInt();
        const QPoint at = list->viewport()->mapToGlobal(list->visualItemRect(other).center());
        testing_support::XdoTool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        testing_support::WaitFor([&] { return help->CurrentContext() == seen.clickedTopic; }, 3000);
        seen.topicAfterClick = help->CurrentContext();
        // The index by its access key, a keyword typed, Enter.
        testing_support::XdoTool({"key", "--clearmodifiers", "alt+n"});
        testing_support::WaitFor([&] { return help->IndexFilter()->hasFocus(); }, 3000);
        testing_support::XdoTool({"type", "--delay", "40", "preferences"});
        testing_support::XdoTool({"key", "--clearmodifiers", "Return"});
        testing_support::WaitFor([&] { return help->CurrentContext() == 310; }, 3000);
        seen.typed = help->IndexFilter()->text();
        seen.topicAfterKeys = help->CurrentContext();
        seen.prefsOpen = prefs->isVisible();
    });
    driver.start();
    W().mnuEditPrefs->trigger();
    const auto helpGoes = qScopeGuard([] { delete help::HelpWindow::Existing(); });
    ASSERT_TRUE(seen.asked) << "Preferences never came up";
    EXPECT_TRUE(seen.helpActive) << "the help window did not come up in front";
    EXPECT_EQ(seen.topic, 310);
    EXPECT_EQ(seen.topicAfterClick, seen.clickedTopic) << "the click did not reach the help window";
    EXPECT_EQ(seen.typed, "preferences") << "the keys did not reach the help window";
    EXPECT_EQ(seen.topicAfterKeys, 310);
    EXPECT_TRUE(seen.prefsOpen);
}

} // namespace

// The test `name` of this program, run again on an X server of its own by
// the offscreen run.
static void RunOnRealDisplay(const char* name)
{
    if (testing_support::OnRealDisplay())
        GTEST_SKIP() << "this is the run on the real display";
    const QStringList missing = testing_support::MissingDisplayTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "needs " << missing.join(", ").toStdString();
    testing_support::RealDisplay display;
    ASSERT_TRUE(display.Problem().isEmpty()) << display.Problem().toStdString();
    QString output;
    EXPECT_TRUE(display.RunTest(QString::fromLatin1(name), &output)) << output.toStdString();
}

TEST(RealDisplay, MaturedPanelByKeys)
{
    RunOnRealDisplay("KeyboardTest.OnARealDisplayTheMaturedPanelStartsTheRenewalByKeys");
}

TEST(RealDisplay, DateButtonByKeys)
{
    RunOnRealDisplay("KeyboardTest.OnARealDisplayTabReachesTheDateButtonAndSpaceOpensThePicker");
}

TEST(RealDisplay, SaveClickAfterAQuestion)
{
    RunOnRealDisplay("KeyboardTest.OnARealDisplayTheClickOnSaveGoesOnAfterTheRateQuestion");
}

TEST(RealDisplay, HelpOverPreferences)
{
    RunOnRealDisplay("KeyboardTest.OnARealDisplayHelpFromPreferencesComesInFrontAndTakesInput");
}
