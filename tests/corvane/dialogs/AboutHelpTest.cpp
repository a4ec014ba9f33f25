// The about box, the system information window and the Help menu's actions.
#include "corvane/dialogs/HelpMenu.h"
#include "corvane/dialogs/frmAbout.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "platform/help/Help.h"
#include "platform/help/HelpWindow.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::Exact;
using testing_support::ModalScript;

// Drives the about box, the system information window and the Help menu's functions and checks the
// texts, shapes and pages they bring up. A ModalScript answers the dialogs and message boxes; it
// has to be filled before the call that opens them, in the order they appear. Attempts to start a
// browser are caught by a handler set through forms::SetShellOpenHandler, and help pages appear in
// one window reached through HelpWindow::Existing. Both outlast a single call, so the tests using
// them clear them at their end.
TEST(About, VersionWithoutLeadingZeros)
{
    struct Case { const char* given; const char* shown; };
    // Each part is read as a number and a part not given counts as 0: "05.01.0012" becomes 5.1.12,
    // "5.2" gains a third part, and the empty string gives 0.0.0.
    const Case cases[] = {{"5.0.0", "Version 5.0.0"}, {"05.01.0012", "Version 5.1.12"}, {"5.2", "Version 5.2.0"}, {"", "Version 0.0.0"}};
    for (const Case& c : cases)
        EXPECT_EQ(frmAbout::VersionText(QString::fromLatin1(c.given)), QString::fromLatin1(c.shown));
    frmAbout about(nullptr, QStringLiteral("5.0.3"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("Version 5.0.3"));
}

TEST(About, CornersAreRounded)
{
    frmAbout about(nullptr, QStringLiteral("5.0.0"));
    about.show();
    QCoreApplication::processEvents();
    const QRegion mask = about.mask();
    // Without a mask QWidget returns an empty region, which contains no point, so the corner
    // checks below would pass on a plain rectangular window too.
    ASSERT_FALSE(mask.isEmpty());
    const QRect r = about.rect();
    for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        EXPECT_FALSE(mask.contains(corner));
    EXPECT_TRUE(mask.contains(r.center()));
    // The middle of the top edge, one pixel down, still belongs to the window: the corners are
    // cut, not a whole border strip.
    EXPECT_TRUE(mask.contains(QPoint(r.center().x(), 1)));
}

TEST(About, SystemInfoShowsVersionsAndTheProgramFolder)
{
    const QStringList lines = frmSysInfo::InfoLines();
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("Qt version\t") + qVersion()));
    EXPECT_TRUE(all.contains(QStringLiteral("SQLite version\t3.")));
    EXPECT_TRUE(all.contains(QStringLiteral("Program folder\t")));

    ModalScript script;
    script.Dialog(QStringLiteral("About Corvane"), [](QDialog& d) {
        auto& about = static_cast<frmAbout&>(d);
        // Opens the second window while this handler is still running; the script's next entry
        // accepts it, and then the OK below closes the about box.
        emit about.cmdSysInfo->Click();
        emit about.cmdOK->Click();
    });
    script.Dialog(QStringLiteral("System Information"), [](QDialog& d) {
        EXPECT_GE(d.findChildren<QLabel*>().size(), 12);
        d.accept();
    });
    HelpMenu::ShowAbout(nullptr);
}

TEST(About, WebPageFailureNamesTheAddress)
{
    QStringList opened;
    bool works = false;
    // The handler holds references to the two locals above, so it must be taken out again before
    // they go out of scope.
    forms::SetShellOpenHandler([&](const QString& target, const QStringList&) {
        opened << target;
        return works;
    });
    {
        // The script lives in this block alone: its one message box belongs to the failing
        // attempt, and the successful one further down has none to answer.
        ModalScript script;
        script.MsgBox(QStringLiteral("Please note..."),
                      Exact(QStringLiteral("Unable to open browser or find page...\r\n\r\nPlease point your browser to: ") +
                            HelpMenu::kMakerWebAddress),
                      forms::vbOK);
        frmAbout about(nullptr, QStringLiteral("5.0.0"));
        about.cmdWebSite->click();
    }
    works = true;
    HelpMenu::OpenMakerWebPage(nullptr); // no message when the browser starts
    forms::SetShellOpenHandler({});
    EXPECT_EQ(opened, QStringList({HelpMenu::kMakerWebAddress, HelpMenu::kMakerWebAddress}));
}

TEST(HelpMenuActions, NoHelpFileSaysSo)
{
    ModalScript script;
    script.MsgBox(QStringLiteral("Corvane - Loans"),
                  Exact(QStringLiteral("Unable to display Help Contents. There is no Help associated with this project.")),
                  forms::vbOK)
        .MsgBox(QStringLiteral("Corvane - Loans"),
                Exact(QStringLiteral("Unable to display Help Index. There is no Help associated with this project.")),
                forms::vbOK);
    // An empty folder name means that there is no help at all; the second argument returns as the
    // title of the message box.
    HelpMenu::ShowHelpContents(QString(), QStringLiteral("Corvane - Loans"));
    HelpMenu::ShowHelpIndex(QString(), QStringLiteral("Corvane - Loans"));
    HelpMenu::ShowHelpContext(QString(), 120); // topics say nothing
}

TEST(HelpMenuActions, AMissingHelpFolderIsAProblem)
{
    testing_support::TempDir dir;
    ModalScript script;
    script.MsgBox(QStringLiteral("Problem displaying Help..."),
                  "The help topics were not found in " + dir.file("nothing-here") + ".", forms::vbOK);
    // A folder that is named but absent is told apart from an empty name: the message has its own
    // title and gives the path.
    HelpMenu::ShowHelpContents(dir.file("nothing-here"), QStringLiteral("Corvane"));
}

TEST(HelpMenuActions, TopicsOpenInTheHelpWindow)
{
    const QString folder = testing_support::BuildAppDir() + QStringLiteral("/help");
    for (int topic : {HelpMenu::kTopicOverview, HelpMenu::kTopicMainMenu, HelpMenu::kTopicMainData,
                      HelpMenu::kTopicSampleFile, HelpMenu::kTopicFAQs}) {
        HelpMenu::ShowHelpContext(folder, topic);
        ASSERT_NE(help::HelpWindow::Existing(), nullptr);
        EXPECT_EQ(help::HelpWindow::Existing()->CurrentContext(), topic);
    }
    // The window from the loop is still open here, and asking for the index brings its second tab
    // (number 1) to the front.
    HelpMenu::ShowHelpIndex(folder, QStringLiteral("Corvane"));
    EXPECT_EQ(help::HelpWindow::Existing()->Tabs()->currentIndex(), 1);
    delete help::HelpWindow::Existing();
}
