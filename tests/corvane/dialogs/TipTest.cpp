// The tip of the day: reading the tips file, the order after the random first
// tip, the start-up option and a missing file.
#include "corvane/dialogs/frmTip.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/settings/Inifiles.h"
#include "support/KeyWalk.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::ModalScript;
using testing_support::TempDir;

namespace {

// Gives each test its own folder with an ini whose start-up option is on, and a fixed seed so that
// the random first tip is repeatable. The tips file is left to the tests, because one of them
// needs it absent.
struct Tips : ::testing::Test {
    TempDir dir;
    QString ini;
    void SetUp() override
    {
        ini = dir.write("Corvane.ini", "[DEFS]\ndstod=1\n");
        frmTip::SeedRandom(20261214u);
    }
    // The seed belongs to the class, not to a window, so it would otherwise carry over into later
    // tests.
    void TearDown() override { frmTip::SeedRandom(std::nullopt); }
    void WriteTips(const QByteArray& bytes) { dir.write("TIPOFDAY.TXT", bytes); }
};

} // namespace

TEST_F(Tips, AfterTheRandomFirstTipNextTipWalksInOrderAndWraps)
{
    WriteTips("one\r\ntwo\r\nthree\r\nfour\r\n");
    frmTip tip(nullptr, dir.path(), ini);
    ASSERT_TRUE(tip.TipsLoaded());
    ASSERT_EQ(tip.Tips, QStringList({"one", "two", "three", "four"}));
    // CurrentTip counts from 1 while the list counts from 0, hence the "- 1" wherever a tip's text
    // is looked up.
    const int first = tip.CurrentTip;
    ASSERT_GE(first, 1);
    ASSERT_LE(first, 4);
    EXPECT_EQ(tip.lblTipText->text(), tip.Tips[first - 1]);
    // Five steps over four tips pass the end at least once, whichever tip came first.
    for (int k = 1; k <= 5; ++k) {
        emit tip.cmdNextTip->Click();
        // Shift to a zero base, step, wrap, shift back. With first = 3 and k = 2 this is (3 - 1 +
        // 2) % 4 + 1 = 1, the tip after the fourth.
        const int expected = (first - 1 + k) % 4 + 1;
        EXPECT_EQ(tip.CurrentTip, expected);
        EXPECT_EQ(tip.lblTipText->text(), tip.Tips[expected - 1]);
    }
    // The same seed picks the same first tip.
    frmTip again(nullptr, dir.path(), ini);
    // SeedRandom is not called between the two windows, so the second is expected to start from
    // the seed afresh instead of drawing the next number.
    EXPECT_EQ(again.CurrentTip, first);
}

// Comparing the whole set catches an error at either end of the range: a pick of 0 or 4 would add
// a member, and a line never picked would leave one out.
TEST_F(Tips, FirstPickCoversEveryLine)
{
    WriteTips("a\nb\nc\n");
    QSet<int> seen;
    for (quint32 seed = 1; seed <= 60; ++seed) {
        frmTip::SeedRandom(seed);
        frmTip tip(nullptr, dir.path(), ini);
        seen.insert(tip.CurrentTip);
    }
    EXPECT_EQ(seen, (QSet<int>{1, 2, 3}));
}

// A last line without a line break still counts, and a single tip is followed by itself. A blank
// line in the middle is kept as an empty tip, but the final line break adds none.
TEST_F(Tips, OneLineAndBlankLines)
{
    WriteTips("only tip");
    frmTip one(nullptr, dir.path(), ini);
    EXPECT_EQ(one.lblTipText->text(), QStringLiteral("only tip"));
    emit one.cmdNextTip->Click();
    EXPECT_EQ(one.lblTipText->text(), QStringLiteral("only tip"));

    WriteTips("first\n\nthird\n");
    frmTip blanks(nullptr, dir.path(), ini);
    ASSERT_EQ(blanks.Tips, QStringList({"first", "", "third"}));
    // The first tip is random, so the test walks round to tip 1 to know that the blank one comes
    // next. The wrap makes the loop end.
    while (blanks.CurrentTip != 1)
        blanks.NextTip();
    blanks.NextTip();
    EXPECT_EQ(blanks.lblTipText->text(), QString());
}

// Neither high byte is valid UTF-8 where it stands, so reading the file as UTF-8 would lose both
// the accented letter and the dash.
TEST_F(Tips, OldTipsFilesAreReadAsWindows1252)
{
    WriteTips("Caf\xE9 tip \x96 one\r\n");
    frmTip tip(nullptr, dir.path(), ini);
    EXPECT_EQ(tip.Tips.value(0), QStringLiteral("Caf\u00E9 tip \u2013 one"));
}

TEST_F(Tips, ShowTipsAtStartupWritesItsKeyAtOnce)
{
    WriteTips("one\n");
    frmTip tip(nullptr, dir.path(), ini);
    tip.show();
    EXPECT_TRUE(tip.chkLoadTipsAtStartup->isChecked());
    // Clicks near the left edge at half height, where the box itself is drawn; the widget may be
    // wider than the area that reacts to clicks.
    QTest::mouseClick(tip.chkLoadTipsAtStartup, Qt::LeftButton, {}, QPoint(6, tip.chkLoadTipsAtStartup->height() / 2));
    EXPECT_FALSE(tip.chkLoadTipsAtStartup->isChecked());
    // Read while the window is still open, which shows that the click does the saving and not the
    // closing.
    EXPECT_EQ(INIFILES::ReadIniKey("DEFS", "dstod", ini), QStringLiteral("0"));
    EXPECT_FALSE(HelpMenu::ShowTipsAtStartup(ini));
    QTest::mouseClick(tip.chkLoadTipsAtStartup, Qt::LeftButton, {}, QPoint(6, tip.chkLoadTipsAtStartup->height() / 2));
    EXPECT_EQ(INIFILES::ReadIniKey("DEFS", "dstod", ini), QStringLiteral("1"));
    EXPECT_TRUE(HelpMenu::ShowTipsAtStartup(ini));
}

// No tips file is written here. TipsLoading stays set after the failed load, and a click on the
// option in that state leaves the 1 in the ini untouched.
TEST_F(Tips, MissingTipsFileKeepsTheWindowHiddenAndTheOptionUnsaved)
{
    frmTip tip(nullptr, dir.path(), ini);
    EXPECT_FALSE(tip.TipsLoaded());
    EXPECT_FALSE(tip.isVisible());
    EXPECT_TRUE(tip.TipsLoading);
    tip.chkLoadTipsAtStartup->click();
    EXPECT_EQ(INIFILES::ReadIniKey("DEFS", "dstod", ini), QStringLiteral("1"));
    EXPECT_FALSE(tip.LoadTips(QString()));
}

TEST(TipOfTheDay, ShowsTheInstalledTipsAndNothingWithoutThem)
{
    const QString appDir = testing_support::BuildAppDir();
    ASSERT_FALSE(appDir.isEmpty());
    // The ini lives in a folder of its own, apart from the installed tips, so the test does not
    // touch the settings of the build.
    TempDir settings;
    const QString ini = settings.write("Corvane.ini", "[DEFS]\ndstod=1\n");
    {
        ModalScript script;
        QString shown;
        script.Dialog(QStringLiteral("Tip of the Day"), [&](QDialog& d) {
            auto& tip = static_cast<frmTip&>(d);
            shown = tip.lblTipText->text();
            EXPECT_GE(tip.Tips.size(), 10);
            for (const QString& line : tip.Tips)
                EXPECT_FALSE(line.trimmed().isEmpty()) << "blank line in the installed tips file";
            // Closes the modal window; ShowTipOfTheDay does not return before that.
            emit tip.cmdOK->Click();
        });
        HelpMenu::ShowTipOfTheDay(nullptr, appDir, ini);
        // The text is filled in only by the callback, so this also proves that the window came up.
        EXPECT_FALSE(shown.isEmpty());
    }
    // No tips file: no window at all (the script allows no question).
    TempDir empty;
    ModalScript none;
    HelpMenu::ShowTipOfTheDay(nullptr, empty.path(), ini);
}

// Tab walks the window in screen order, every button and the start-up option reached.
TEST_F(Tips, TheWindowWalksInScreenOrder)
{
    WriteTips("one\r\ntwo\r\n");
    frmTip tip(nullptr, dir.path(), ini);
    tip.show();
    testing_support::StartWalk(tip);
    testing_support::CheckTabWalk(&tip, "Tip of the day");
}
