// The life of the program: entry, splash window, the main window's load step,
// the close questions, the unload step and the last step.
#include "corvane/app/AppPaths.h"
#include "corvane/app/AppState.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Inifiles.h"
#include "corvane/frame/MenuStatus.h"
#include "corvane/settings/Prefs.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/app/Splash.h"
#include "corvane/app/Trace.h"
#include "corvane/settings/WindowPos.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Error.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Instance.h"
#include "platform/forms/MenuHelp.h"
#include "platform/forms/Modal.h"
#include "platform/forms/OnScreen.h"
#include "platform/print/Printers.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSessionManager>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

// The hook is a child of the menu bar, which may take it down first.
namespace {
QPointer<forms::MenuHelpHook> g_menuHook;

void RemoveMenuHook()
{
    // The pointer turns null by itself when the menu bar has already destroyed the hook, and
    // deleting null does nothing, so this works in either order and when called again.
    delete g_menuHook.data();
}
} // namespace

namespace CrvnBas {

// Yes and Cancel both give false, because nothing is saved here: the user goes back to the entries
// and saves them there. EditChanged stays set after No, so a caller that goes on has to clear it
// or the next call asks again.
bool DropUnsavedEntries()
{
    if (!Book().EditChanged)
        return true;
    return forms::MsgBox(u"You have not saved your current entries.  Do you want to do so now?"_s,
                         forms::vbQuestion | forms::vbYesNoCancel, u"CAUTION"_s) == forms::vbNo;
}

int RunCorvane(int argc, char** argv)
{
    Main(argc, argv, [] {
        auto* main = new Corvane;
        // Closing the window has to delete it: its destroyed signal, connected below, is what ends
        // the event loop.
        main->setAttribute(Qt::WA_DeleteOnClose);
        // The program ends with its main window, also when that window was
        // hidden before it unloaded (the backup launch hides it first), which
        // the last-window rule of the toolkit does not count.
        QObject::connect(main, &QObject::destroyed, qApp, &QCoreApplication::quit);
        main->Form_Load();
    });
    // A refused copy has unloaded its windows (they are hidden, not gone) and
    // must not wait in the event loop for a window that never comes.
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool anyShown = std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
    if (App.AppClosing || !anyShown)
        return 0;
    return QApplication::exec();
}

} // namespace CrvnBas

void Corvane::ShowHelpContext(int context)
{
    if (HelpViewer())
        HelpViewer()(context);
}

void Corvane::ReadWindowPosition()
{
    // The stored place is in twips and is turned into pixels for the frame; SaveWindowPosition
    // converts the other way, so the two must keep the same unit. Without a usable place the
    // window is centred.
    const WindowPos::MainPlace place = WindowPos::ReadMainPlace(WindowPos::ScreenWorkAreas());
    mnuFileWinposMain->setChecked(place.rememberMain);
    mnuFileWinposPPrvu->setChecked(place.rememberPreview);
    WindowPos::SetPreviewTicked(place.rememberPreview);
    if (place.centre)
        CenterForm(this);
    else
        forms::PlaceFrame(this, QPoint(forms::ScreenTwipsToPixels(place.topLeft.x()),
                                       forms::ScreenTwipsToPixels(place.topLeft.y())));
}

void Corvane::SaveWindowPosition()
{
    // The place of the frame, title bar included, as the restore puts it back.
    const QPoint at = forms::FrameTopLeft(this);
    WindowPos::SaveMainPlace(mnuFileWinposMain->isChecked(),
                             QPoint(forms::PixelsToScreenTwips(at.x()), forms::PixelsToScreenTwips(at.y())));
}

// The order matters: the program folder comes first because other paths are built from it, then
// the settings path, which LoadPrefs reads, then the preferences, which decide whether the last
// file is loaded. Populating stays true and the Ready flag false until the file is in and the tabs
// are set.
void Corvane::Form_Load()
{
    TraceGuard trace(*this, "!Sub Form_Load");
    Populating = true;
    frmSplash::SetNextWindow(this);
    // The folder is kept with a "/" at its end because names are joined straight onto it:
    // "/opt/corvane" becomes "/opt/corvane/", and the help folder is then "/opt/corvane/help". A
    // folder that was set earlier is taken as it stands.
    if (App.AppDir.isEmpty()) {
        App.AppDir = AppPaths::ProgramDir();
        if (!App.AppDir.endsWith(u'/'))
            App.AppDir += u'/';
    }
    QDir::setCurrent(App.AppDir);

    TraceLogLine(u"* Hook routine ... *"_s);
    g_menuHook = new forms::MenuHelpHook(menuBar(), &MenuStatus::TextForCaption,
                                                       [this](const QString& text) { SetStatusText(text); });

    // The help topics live in the program folder's "help" folder.
    App.HelpFile = App.AppDir + u"help"_s;
    App.HelpPopFile = App.AppDir + u"CVN5pops.hlp"_s;
    forms::WaitCursor wait;

    vsListLeftCaption->setText(u"\u00b7 NO FILE CURRENTLY LOADED \u00b7\nSelect the File | Open file...\n"
                               u"menu option to load an existing\nCorvane data file."_s);
    App.IniPath = AppPaths::SettingsPath(App.AppDir);

    TraceLogLine(u"* ProgDir = "_s + App.AppDir + u" *"_s);
    App.RegAppName = u"Corvane"_s;
    TraceLogLine(u"* Get winpos... *"_s);
    ReadWindowPosition();

    TraceLogLine(u"* Mainload-block00... *"_s);
    TraceLogLine(u"* Mainload-block01... *"_s);
    TraceLogLine(u"* Mainload-block02... *"_s);
    App.AppClosing = false;
    setWindowTitle(u"Corvane"_s);
    TraceLogLine(u"* Mainload-block03... *"_s);

    if (forms::PrevInstance(u"Corvane"_s)) {
        QApplication::restoreOverrideCursor();
        forms::MsgBox(u"Corvane is already running.  Please click Corvane in your desktop's task bar or window list "
                      u"to switch to it -OR- open your desktop's system monitor where you can end the copy already "
                      u"active."_s,
                      forms::vbExclamation, u"PROGRAM CURRENTLY LOADED!"_s);
        // RunCorvane reads this flag after the load step and returns without entering the event
        // loop. The unload step is called directly, so the close questions of Form_QueryUnload are
        // not put for a copy that has loaded nothing.
        App.AppClosing = true;
        frmSplash::UnloadAll();
        bool cancel = false;
        Form_Unload(cancel);
        return;
    }

    forms::SetTag(this, u"START"_s);
    TraceLogLine(u"* Mainload-block04... *"_s);
    frmSplash::SetStatus(u"Loading program defaults ... please wait"_s);

    LoadPrefs();

    QStringList keys;
    // Row 0 of the key texts belongs to F2 and row 7 to F9, hence n - 2.
    for (int n = 2; n <= 9; ++n)
        keys << u"F%1=%2"_s.arg(n).arg(Prefs.FKeyText[n - 2][0]);
    lblFKeys->setText(keys.join(u"  "_s));

    // The preference serves twice, as the choice of sort field and as the row of the sort box: 1
    // is by account number, anything else by name. SortIndex is read back from the box so that it
    // agrees with what the box shows.
    Book().MainSortField = Prefs.SortPref == 1 ? u"AcctNum"_s : u"AcctName"_s;
    List().cboSort->setCurrentIndex(Prefs.SortPref);
    App.SortIndex = List().cboSort->currentIndex();

    // While this is false, Exit and Open go ahead without asking about unsaved entries.
    App.OpenFlags[OpenFlag::Ready] = false;
    SetMenus();
    forms::SetTag(this, QString());
    Book().RecMode = 0;
    forms::SetTag(vsListLeft, u"0"_s);
    CurTab = 0;
    List().ListGridRow = 0;
    for (QLabel* l : lblRecMode)
        l->setText(Modes().ModeBanner[RecModeView]);
    QApplication::processEvents();
    TraceLogLine(u"* Mainload-block05... *"_s);

    // This must come before any file is loaded: ClearTabs later puts back the look noted here, and
    // it would otherwise bring back the boxes of a book.
    Files().NoteTheLookWithoutAFile();
    // A true result does not mean that a file is waiting, since it also covers auto-load being off
    // and a failure already reported. That is why the file name is tested separately below.
    const bool lastFileMissing = !Files().AutoLoadLastFile();
    if (!lastFileMissing)
        TraceLogLine(u"* Mainload-block06... *"_s);
    if (Book().DataFileName.trimmed().isEmpty()) {
        pnlTbarCaption->setText(u"File loaded: (none)"_s);
        Files().ShowNoFile();
    } else {
        try {
            Files().LoadIntoWindow(true);
        } catch (const dao::Error& e) {
            // The last file is opened as File > Open opens it, and fails alike.
            Files().ReportFailedOpen(e, u"Error During File Open"_s, u"File loaded:  (error during file open)"_s);
            ReadFileStats();
        }
    }

    TraceLogLine(u"* Mainload-block07... *"_s);
    SetMenus();
    ResetToolTips();
    vsIndexTab1->setCurrentIndex(0);
    CurTab = 0;
    List().dbgListing->setFocus();

    TraceLogLine(u"* Mainload-block08... *"_s);
    frmSplash::UnloadAll();

    forms::SetTag(mnuFileOpen, QString());
    // Only now do the commands count the window as ready, and the menus are set once more because
    // they were last set with the flag off.
    App.OpenFlags[OpenFlag::Ready] = true;
    SetMenus();
    QDir::setCurrent(App.AppDir);
    Populating = false;

    if (!isVisible()) {
        show();
        activateWindow();
        QApplication::processEvents();
    }

    OfferTipOfTheDay();

    forms::SetTag(this, QString());
    // This waits until the window is visible, and is left out when no file was loaded or the load
    // failed and cleared the name.
    if (!Book().DataFileName.isEmpty())
        Files().Chk4Records();
    for (styledButton* b : findChildren<styledButton*>())
        b->Refresh();
}

void Corvane::OfferTipOfTheDay()
{
    QString show = INIFILES::ReadIniKey(u"DEFS"_s, u"dstod"_s, App.IniPath).trimmed();
    // A missing or blank key counts as "show the tip" and is written back as 1, so the settings
    // file holds a value from then on. With any number other than 1 no tip is offered.
    if (show.isEmpty()) {
        show = u"1"_s;
        INIFILES::WriteIniKey(u"DEFS"_s, u"dstod"_s, show, App.IniPath);
    }
    if (rt::Val(show) == 1 && TipOfTheDay())
        TipOfTheDay()(this);
}

// Holds the routine that shows the tip. It is returned by reference so that other code can assign
// it once, and until that happens it is empty and OfferTipOfTheDay passes over it.
std::function<void(QWidget*)>& Corvane::TipOfTheDay()
{
    static std::function<void(QWidget*)> tip;
    return tip;
}

void Corvane::mnuFileExit_Click()
{
    TraceGuard trace(*this, "!Sub mnuFileExit_Click");
    if (App.OpenFlags[OpenFlag::Ready] && !DropUnsavedEntries())
        return;
    // The record mode and the change flags are cleared first so that close(), which runs
    // Form_QueryUnload and Form_Unload, does not put the same question a second time.
    Book().RecMode = 0;
    forms::SetTag(vsListLeft, u"0"_s);
    Book().EditChanged = false;
    Book().TranChanged = false;
    Book().BInfChanged = false;
    // The recent-files list takes its entry from DataFileName, so it is saved before the name is
    // cleared. With the name empty, Form_Unload does not save the list again.
    Files().SaveMRU();
    Book().DataFileName.clear();
    close();
}

void Corvane::closeEvent(QCloseEvent* event)
{
    // After Form_Unload has run, a further close is accepted at once: the questions are not asked
    // again and the shutdown does not run twice.
    if (unloaded_) {
        event->accept();
        return;
    }
    bool cancel = false;
    Form_QueryUnload(cancel, closeReason_);
    if (!cancel)
        Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

// Three cases: changed input is asked about; with nothing changed and no record being added or
// edited, the close goes on; a record in hand but untouched still stops it, and the user must Save
// or Cancel first. Record mode 2 is worded as adding, any other non-zero mode as editing.
void Corvane::Form_QueryUnload(bool& cancel, int unloadMode)
{
    const QString windowsLine =
        unloadMode == vbAppWindows ? u"Windows is attempting to close the Corvane program...\n\n"_s : QString();
    // A typed entry not yet left counts as unsaved input too.
    if (Book().EditChanged || (Book().RecMode != 0 && Modes().EntriesChanged(CurTab))) {
        const int answer =
            forms::MsgBox(windowsLine + u"You have not saved your current input.  Do you want to do so now?"_s,
                          forms::vbQuestion | forms::vbYesNoCancel, u"CAUTION"_s);
        if (answer == forms::vbNo) {
            // Clearing the flag keeps DropUnsavedEntries, which Form_Unload calls next, from
            // asking again.
            Book().EditChanged = false;
            return;
        }
        // Yes stops the close just as Cancel does: the saving is left to the user, in the window
        // that stays open.
        cancel = true;
    } else if (Book().RecMode == 0) {
        return;
    } else {
        forms::MsgBox(windowsLine + u"You are in the process of "_s +
                          (Book().RecMode == 2 ? u"adding a new record"_s : u"editing a record"_s) +
                          u".  Please Save (or Cancel) your entries before exiting the program."_s,
                      forms::vbExclamation, u"CAUTION"_s);
        cancel = true;
    }
    raise();
    activateWindow();
}

void Corvane::Form_Unload(bool& cancel)
{
    TraceGuard trace(*this, "!Sub Form_Unload");
    Populating = true;
    TraceLogLine(u"* Starting the shutdown routines ... *"_s);
    // Asked here as well because this step can be called without Form_QueryUnload before it, as
    // Form_Load does. A cancel must leave everything as it was, so it comes before the first
    // teardown.
    if (!DropUnsavedEntries()) {
        cancel = true;
        Populating = false;
        return;
    }
    Book().RecMode = 0;
    forms::SetTag(vsListLeft, u"0"_s);

    TraceLogLine(u"* Unhook routine... *"_s);
    RemoveMenuHook();
    // A minimized window has no useful place to restore, so the place saved earlier is kept.
    if (!isMinimized()) {
        TraceLogLine(u"* Winpos routine... *"_s);
        SaveWindowPosition();
    }
    App.AppClosing = true;
    App.OpenFlags[OpenFlag::Ready] = false;
    if (!Book().DataFileName.isEmpty()) {
        Files().SaveMRU();
        Book().DataFileName.clear();
    }
    for (dao::DataControl* dc : {dcCust, dcContact, dcTran, dcBillInfo, dcBillOut}) {
        if (!dc->RecordSource().isEmpty()) {
            dc->Close();
            dc->SetRecordSource(QString());
            dc->SetDatabaseName(QString());
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // This window is left out because closing it here would enter closeEvent again while
        // unloaded_ is still false, and start a second unload inside this one.
        if (w != this && w->isVisible())
            w->close();
    }
    hide();
    QApplication::processEvents();
    unloaded_ = true;
    // The book goes with the window: nothing may keep its data controls.
    book_ = OpenBook{};
    session_.ForgetAccount();
    session_.CurAcctNum.clear();
    session_.CurAcctName.clear();
    // The book's owner is withdrawn only when it is this window's own book; an owner set by
    // something else stays.
    if (&Book() == &book_)
        SetBookOwner(nullptr);
    TraceLogLine(u"* Corvane5_Unload: Call Shutdown routine ... *"_s);
    ShutDown();
    // An unload called directly has no close event whose end would delete the window, so it is
    // scheduled here. It must be deferred, because this method still runs on the object.
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
}
