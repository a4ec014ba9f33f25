/*
 * Carries out the commands of the Help menu, the Help buttons and the start-up tip. Contents and
 * Index share ShowFromFile, which tells the user about a missing help file or a failure, while
 * topics opened by number fail silently. The tip and about windows are local objects shown
 * modally, so they are gone when their functions return.
 */
#include "corvane/dialogs/HelpMenu.h"

#include "corvane/settings/Inifiles.h"
#include "corvane/dialogs/frmAbout.h"
#include "corvane/dialogs/frmTip.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/help/Help.h"
#include "platform/runtime/Runtime.h"

#include <QFileInfo>
#include <QWidget>

namespace HelpMenu {
namespace {

void ShowFromFile(const QString& helpFile, const QString& caption, int command, const char* what)
{
    if (helpFile.isEmpty()) {
        forms::MsgBox(QStringLiteral("Unable to display Help %1. There is no Help associated with this project.")
                          .arg(QString::fromLatin1(what)),
                      forms::vbInformation, caption);
        return;
    }
    // ShowHelp answers with the text of the problem, and an empty string means the help came up.
    const QString problem = help::ShowHelp(helpFile, command);
    if (!problem.isEmpty())
        forms::MsgBox(problem, forms::vbInformation, QStringLiteral("Problem displaying Help..."));
}

void ToFront(QWidget* w)
{
    if (!w)
        return;
    w->raise();
    w->activateWindow();
}

} // namespace

QString ProgramHelpFile()
{
    const QString folder = help::HelpFolder();
    // The path is handed on only when the folder exists, so callers can take an empty string as
    // "no help".
    return QFileInfo(folder).isDir() ? folder : QString();
}

void ShowHelpContents(const QString& helpFile, const QString& caption)
{
    ShowFromFile(helpFile, caption, help::DisplayContents, "Contents");
}

void ShowHelpIndex(const QString& helpFile, const QString& caption)
{
    ShowFromFile(helpFile, caption, help::DisplayIndex, "Index");
}

void ShowHelpContext(const QString& helpFile, int context)
{
    if (!helpFile.isEmpty())
        help::ShowHelp(helpFile, help::DisplayContext, context);
}

void ShowHelpContext(int context) { ShowHelpContext(ProgramHelpFile(), context); }

void WhatsThisMode() { help::EnterWhatsThisMode(); }

void SetWhatsThis(QWidget* w, int context)
{
    help::UseWhatsThisKey();
    help::SetWhatsThis(w, context);
}

void ShowTipOfTheDay(QWidget* owner, const QString& appDir, const QString& iniPath)
{
    frmTip tip(owner, appDir, iniPath);
    // The tip window has to be built before it can say whether it has tips; without them it is
    // destroyed unshown.
    if (tip.TipsLoaded())
        forms::ShowModal(tip);
}

bool ShowTipsAtStartup(const QString& iniPath)
{
    // The setting is read as a number: 0 switches the tip off, any other number switches it on.
    return rt::Val(INIFILES::ReadIniKey(QStringLiteral("DEFS"), QStringLiteral("dstod"), iniPath)) != 0;
}

void OpenMakerWebPage(QWidget*)
{
    const QString address = QString::fromLatin1(kMakerWebAddress);
    if (!forms::ShellOpen(address))
        forms::MsgBox(QStringLiteral("Unable to open browser or find page...\r\n\r\nPlease point your browser to: ") +
                          address,
                      forms::vbInformation, QStringLiteral("Please note..."));
}

void ShowAbout(QWidget* owner)
{
    {
        // The inner block destroys the about box before the owner is raised and activated, so the
        // two do not compete for the front.
        frmAbout about(owner);
        forms::ShowModal(about);
    }
    ToFront(owner ? owner->window() : nullptr);
}

} // namespace HelpMenu
