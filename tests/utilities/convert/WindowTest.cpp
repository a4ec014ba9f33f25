// The window's smaller services: its data folder from the settings file, the
// gauge's notification, Enter in the path boxes, help and Cancel.
#include "ConvertFixture.h"

#include "platform/forms/PercentPanel.h"
#include "platform/help/Help.h"

#include <QApplication>
#include <QFileInfo>

namespace convert_test {
namespace {

class WindowTest : public ConvertFixture
{
};

TEST_F(WindowTest, DataFolderComesFromTheSettingsFile)
{
    EXPECT_EQ(w->DataFolder, app + "/Data"); // no settings file
    const struct {
        const char* ini;
        QString expected;
    } cases[] = {
        {"[DEFS]\nddir=\n", app + "/Data"},
        {"[defs]\nDDIR=  /srv/books/  \n", "/srv/books"},
        {"[Comp]\ncname=X\n", app + "/Data"},
    };
    for (const auto& c : cases) {
        dir.write("app/Corvane.ini", c.ini);
        convert::Convert other(app);
        EXPECT_EQ(other.DataFolder, c.expected) << c.ini;
    }
}

TEST_F(WindowTest, GaugeAnswersOnlyNegativeNotifications)
{
    const struct {
        short value;
        int percent;
        const char* caption;
    } cases[] = {{-57, 57, "57%"}, {-250, 100, "100%"}, {12, 100, "100%"}, {0, 100, "100%"}, {-3, 3, "3%"}};
    for (const auto& c : cases) {
        w->vseGaugeStat->RaiseNotify(c.value);
        EXPECT_EQ(w->vseGaugeStat->FloodPercent(), c.percent) << c.value;
        EXPECT_EQ(w->vseGaugeStat->Caption(), c.caption) << c.value;
    }
}

TEST_F(WindowTest, EnterMovesOnAndFocusShowsTheStatusText)
{
    testing_support::Focus(w->txtFilePath(0));
    EXPECT_EQ(w->pnlStatus->text(), "Enter the v4 file path & name to be converted");
    testing_support::Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFilePath(1));
    EXPECT_EQ(w->pnlStatus->text(), "Enter the v5 file path & name to be created");
    testing_support::Press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->chkCnvtMemo);
    EXPECT_EQ(w->pnlStatus->text(), "Save a memo of acct. conversion (recommended)");
    testing_support::Focus(w->cmdCancel);
    EXPECT_EQ(w->pnlStatus->text(), "Click to cancel procedure and exit this program");
}

TEST_F(WindowTest, HelpOpensTheConversionTopicOrSaysWhatIsMissing)
{
    {
        ModalScript script;
        script.MsgBox("Corvane", "The help topics were not found in " + app + "/help.", forms::vbOK);
        testing_support::Click(w->cmdHelp);
    }
    // With the program's own topics the conversion topic opens, without a box.
    help::SetHelpFolder(testing_support::BuildAppDir() + "/help");
    ModalScript none;
    testing_support::Click(w->cmdHelp);
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown = shown || (top != w.get() && top->isVisible());
    EXPECT_TRUE(shown);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w.get())
            top->close();
}

TEST_F(WindowTest, CancelBeforeAnyConversionClosesWithoutALog)
{
    ModalScript none;
    testing_support::Click(w->cmdCancel);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(QFileInfo::exists(app + "/CONVERT.LOG"));
}

} // namespace
} // namespace convert_test
