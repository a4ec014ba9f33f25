// A book without an account offers nothing that needs one: after File > New,
// after the last account is deleted, and after a new account is begun and
// cancelled there, only Account Info stays open, every button that works on
// an account (the tabs' New and Edit, the toolbar's new transaction and
// reports) is disabled, a toolbar button whose target is disabled beeps, and
// no caption names an account that is gone.
#include "FrameFixture.h"

#include "corvane/frame/TabPainter.h"

#include <QTabBar>
#include <QToolButton>

using namespace frame_test;

namespace {

class EmptyBookTest : public FrameTest
{
protected:
    void NewEmptyBook()
    {
        ModalScript script;
        script.SaveFile("Create New File", data_.file("Empty.mdb"))
            .MsgBox("No records in file", kNoRecords, forms::vbOK);
        W().mnuFileNew->trigger();
        ASSERT_EQ(Book().DataFileName, data_.file("Empty.mdb"));
    }

    // What a book without an account leaves open, and nothing more.
    void ExpectNothingNeedsAnAccount(const char* where)
    {
        SCOPED_TRACE(where);
        EXPECT_EQ(Book().RecMode, RecModeView);
        // The two account tabs stay open, the others close.
        EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(0));
        EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(1)) << "Account Status";
        for (int tab = 2; tab < Corvane::kTabCount; ++tab)
            EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(tab)) << "tab " << tab;
        // The list says the file is empty, where the user sees it.
        const auto* caption = W().findChild<QLabel*>("dcCustCaption");
        ASSERT_NE(caption, nullptr) << "the list shows no caption";
        EXPECT_TRUE(caption->isVisible());
        EXPECT_EQ(caption->text(), "(file is empty)");
        for (int tab = 0; tab < Corvane::kTabCount; ++tab)
            EXPECT_FALSE(W().cmdEditSave[tab]->isEnabled()) << "Edit of tab " << tab;
        for (int tab = 2; tab < Corvane::kTabCount; ++tab)
            EXPECT_FALSE(W().cmdNewCan[tab]->isEnabled()) << "New of tab " << tab;
        EXPECT_TRUE(W().cmdNewCan[0]->isEnabled()) << "a new account can be added";
        EXPECT_TRUE(W().btnTBar[2]->isEnabled()) << "the toolbar's new account";
        EXPECT_FALSE(W().btnTBar[3]->isEnabled()) << "the toolbar's new transaction";
        EXPECT_FALSE(W().btnTBar[4]->isEnabled()) << "the toolbar's reports";
        EXPECT_EQ(W().Session().CurAcctNum, "(none)");
        EXPECT_FALSE(W().Session().account.has_value());
        EXPECT_FALSE(W().Painter().TranGridCaption.contains("A1"));
    }

    // The toolbar's buttons as their clicks reach them: a disabled one does
    // nothing; one whose target is disabled beeps and leaves the window as it was.
    void ExpectToolbarRefuses()
    {
        for (int i : {3, 4}) {
            SCOPED_TRACE(i);
            ModalScript nothing;
            QTest::mouseClick(W().btnTBar[i], Qt::LeftButton);
            const int beeps = forms::BeepCount();
            W().btnTBar_Click(i);
            EXPECT_EQ(forms::BeepCount(), beeps + 1);
            EXPECT_EQ(Book().RecMode, RecModeView);
            EXPECT_EQ(W().vsIndexTab1->currentIndex(), 0);
        }
    }
};

} // namespace

TEST_F(EmptyBookTest, ANewEmptyBookOffersNothingThatNeedsAnAccount)
{
    Start();
    W().show();
    NewEmptyBook();
    ExpectNothingNeedsAnAccount("File > New");
    ExpectToolbarRefuses();

    // Account Status opens at a click on its tab, empty, and leaves nothing open
    // that needs an account.
    {
        ModalScript nothing;
        QTabBar* bar = W().vsIndexTab1->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), 1);
        EXPECT_FALSE(W().cmdEditSave[1]->isEnabled());
        EXPECT_EQ(W().Session().CurAcctNum, "(none)");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    }

    // A new account begun by the tab's New and by the toolbar, and cancelled:
    // view mode opens only what the empty book allows.
    for (QWidget* start : std::initializer_list<QWidget*>{W().cmdNewCan[0], W().btnTBar[2]}) {
        SCOPED_TRACE(start->objectName().toStdString());
        QTest::mouseClick(start, Qt::LeftButton);
        ASSERT_EQ(Book().RecMode, RecModeAdd);
        EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(1)) << "the new account's status";
        EXPECT_TRUE(W().cmdEditSave[0]->isEnabled()) << "its Save";
        QTest::mouseClick(W().cmdNewCan[0], Qt::LeftButton);
        ExpectNothingNeedsAnAccount("after Cancel");
    }
}

TEST_F(EmptyBookTest, DeletingTheLastAccountLeavesNothingThatNeedsIt)
{
    const QString path = MakeDataFile("One.mdb", {{"A1", "ABLE"}});
    Start();
    W().show();
    OpenWithMenu(path);
    ASSERT_EQ(W().Session().CurAcctNum, "A1");
    ASSERT_TRUE(W().cmdNewCan[2]->isEnabled());
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Contains("A1 - ABLE"), forms::vbYes)
            .MsgBox("Procedure Status...", Exact("1 record deleted.  "), forms::vbOK)
            .MsgBox("No records in file", kNoRecords, forms::vbOK);
        W().mnuEditCustDelete->trigger();
    }
    ExpectNothingNeedsAnAccount("after the deletion");
    ExpectToolbarRefuses();
}
