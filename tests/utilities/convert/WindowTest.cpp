// The window's smaller services: its data folder from the settings file, the
// gauge's notification, Enter in the path boxes, help and Cancel.
#include "ConvertFixture.h"

#include "platform/forms/Modal.h"
#include "platform/forms/PercentPanel.h"
#include "platform/help/Help.h"

#include <QApplication>
#include <QFileInfo>

namespace convert_test {
namespace {

// Adds nothing of its own: it gives these tests their suite name, while the window and the folders
// they use come from the base fixture.
class WindowTest : public ConvertFixture
{
};

// Section and key names match in either case, blanks around the value are dropped, and an empty or
// missing ddir gives the Data folder under the program folder.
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
        // The folder is settled while the window is constructed, so each version of the settings
        // file needs a new window.
        convert::Convert other(app);
        EXPECT_EQ(other.DataFolder, c.expected) << c.ini;
    }
}

TEST_F(WindowTest, GaugeAnswersOnlyNegativeNotifications)
{
    // The order of the rows matters, because the gauge keeps its state between them. -250 is
    // capped at 100, then 12 and 0 are ignored and still show that 100, and -3 moves the gauge
    // again.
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

// The status text follows the focus, whether Enter moved it or the control was focused directly.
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
        // The inner block ends this script before the second half installs its own. This half has
        // to come first, while the help folder still has no topics.
        ModalScript script;
        script.MsgBox("Corvane", "The help topics were not found in " + app + "/help.", forms::vbOK);
        testing_support::Click(w->cmdHelp);
    }
    // With the program's own topics the conversion topic opens, without a box.
    help::SetHelpFolder(testing_support::BuildAppDir() + "/help");
    // No answers are scripted, since no message box is expected this time.
    ModalScript none;
    testing_support::Click(w->cmdHelp);
    // The help window's class does not matter here: a visible top-level widget other than the main
    // window counts as help shown.
    bool shown = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        shown = shown || (top != w.get() && top->isVisible());
    EXPECT_TRUE(shown);
    // Closes the help window so that it does not stay open after the test.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != w.get())
            top->close();
}

// Answers the file dialogs with the given paths in turn and keeps the folder
// each one started in.
class FileDialogs : public forms::ModalHandler
{
public:
    // `previous_` is declared last, so the answers are already in place when the object registers
    // itself as the handler. The destructor puts the former handler back, so handlers have to end
    // in the reverse order of their creation.
    explicit FileDialogs(QStringList answers) : answers_(std::move(answers)), previous_(forms::SetModalHandler(this)) {}
    ~FileDialogs() override { forms::SetModalHandler(previous_); }
    forms::ModalAnswer Answer(forms::ModalRequest& request) override
    {
        EXPECT_EQ(request.kind, forms::ModalKind::OpenFile) << request.text.toStdString();
        started << request.defaultText;
        // An empty answer, or none left, returns 0 with no path, which stands for a cancelled
        // dialog.
        const QString path = answers_.isEmpty() ? QString() : answers_.takeFirst();
        return {path.isEmpty() ? 0 : 1, path};
    }
    QStringList started;

private:
    QStringList answers_;
    forms::ModalHandler* previous_;
};

// A path typed after a browse choice wins, and the next browse starts in its
// folder.
TEST_F(WindowTest, TheBrowseListFollowsATypedPath)
{
    // The folders have to exist before the small files are written into them.
    QDir().mkpath(Data("a"));
    QDir().mkpath(Data("b"));
    const QString chosen = SmallFile("a/One.mdb").path();
    const QString typed = SmallFile("b/Two.mdb").path();
    // The second dialog is cancelled, as just its starting folder is of interest.
    FileDialogs dialogs({chosen, QString()});
    testing_support::Click(w->cmdBrowse(0));
    EXPECT_EQ(w->OldFile, chosen);
    testing_support::TypeInto(w->txtFilePath(0), typed);
    // Moves the focus out of the box after typing, before OldFile is compared with the typed path.
    testing_support::Focus(w->txtFilePath(1));
    EXPECT_EQ(w->OldFile, typed);
    testing_support::Click(w->cmdBrowse(0));
    // Stops the test here if a dialog is missing, because the next line reads the second entry.
    ASSERT_EQ(dialogs.started.size(), 2);
    EXPECT_EQ(dialogs.started[1], Data("b"));
}

// No message box is scripted: with nothing converted yet, Cancel closes the window without a
// question and leaves no CONVERT.LOG.
TEST_F(WindowTest, CancelBeforeAnyConversionClosesWithoutALog)
{
    ModalScript none;
    testing_support::Click(w->cmdCancel);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(QFileInfo::exists(app + "/CONVERT.LOG"));
}

} // namespace
} // namespace convert_test
