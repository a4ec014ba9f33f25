// Tools > Database utilities (Compact, Repair) and Tools > Backup/Restore: the
// picker, the close hand-shake for the open file, the run under the wait
// window, the reopening, and the hand-over to Vaultry.
#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/DataFileMaint.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/dialogs/frmDBUtil.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"

#include "platform/dao/Error.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

void DataFiles::ConnectDBUtilHandlers()
{
    forms::OnClick(w_.mnuUtilDBUtilPack, this, &DataFiles::mnuUtilDBUtilPack_Click);
    forms::OnClick(w_.mnuUtilDBUtilRepair, this, &DataFiles::mnuUtilDBUtilRepair_Click);
    forms::OnClick(w_.mnuUtilBackup, this, &DataFiles::mnuUtilBackup_Click);
}

void DataFiles::mnuUtilDBUtilPack_Click()
{
    TraceGuard trace(w_, "!Sub mnuUtilDBUtilPack_Click");
    RunDBUtil(true);
}

void DataFiles::mnuUtilDBUtilRepair_Click()
{
    TraceGuard trace(w_, "!Sub mnuUtilDBUtilRepair_Click");
    RunDBUtil(false);
}

bool DataFiles::CloseForDBUtil(const QString& path)
{
    const QString kept = Book().DataFileName;
    Book().DataFileName.clear();
    for (QLabel* l : w_.vseBillsPrtd)
        l->clear();
    forms::SetTag(w_.mnuUtilDBUtil, u"WORKING"_s);
    mnuFileClose_Click();
    QApplication::processEvents();
    const QString answer = forms::Tag(w_.mnuUtilDBUtil);
    if (answer == u"0"_s)
        return true;
    forms::SetTag(w_.mnuUtilDBUtil, QString());
    if (answer == u"-99"_s) {
        // The user kept the unsaved entries: the file stays open and loaded.
        Book().DataFileName = kept;
        return false;
    }
    // A close that never answered ("WORKING") counts as failed like an error.
    bool isNumber = false;
    long number = answer.toLong(&isNumber);
    if (!isNumber || number <= 0)
        number = long(dao::errGeneral);
    forms::MsgBox(u"Unable to close the currently opened file:\n"_s + path +
                      u"\n\nThis procedure requires EXCLUSIVE use of the file ... please investigate the error shown "
                      u"and try again.\nError #"_s +
                      QString::number(number) + u" - "_s + dao::Error::Message(number),
                  forms::vbExclamation, u"Aborting procedure..."_s);
    return false;
}

void DataFiles::RunDBUtil(bool compact)
{
    QString path;
    {
        // Compact shows the picker over the main window; Repair without owner.
        frmDBUtil picker(compact ? &w_ : nullptr);
        picker.lblAction->setText(compact ? u"COMPACT"_s : u"REPAIR"_s);
        forms::ShowModal(picker);
        w_.raise();
        path = forms::Tag(&picker);
    }
    if (path == u"CANCEL"_s || path.trimmed().isEmpty()) {
        w_.update();
        return;
    }

    bool reopen = false;
    const bool wasOpen = frmDBUtil::IsOpenDataFile(path);
    if (!wasOpen || CloseForDBUtil(path)) {
        // The name of the open file is kept only for a file closed here, to reopen it.
        reopen = wasOpen;
        if (reopen)
            Book().DataFileName = path;
        const QString verb = compact ? u"Compacting"_s : u"Repairing"_s;
        DataFileMaint::PackedSizes sizes;
        bool ok = false;
        int result = 0;
        QString report;
        {
            HoldIt::Guard unload;
            w_.ShowWait(verb + u" the data file:\n"_s + path + u"\n\nDO NOT INTERRUPT!"_s);
            forms::WaitCursor hourglass;
            if (compact) {
                ok = CrvnBas::PackDatabase(path, &sizes);
            } else {
                // As the other repairs of the program, with what it lost kept
                // for the closing message.
                ok = DataFileMaint::RepairDatabaseX(path, result,
                                                    {.failedCode = -1,
                                                     .logLine = TraceLogLine,
                                                     .schemaTemplate = App.AppDir + u"Blank5.cvn"_s,
                                                     .report = &report});
            }
        }
        const QString reopening = reopen ? u"\n\nThe file will now be reopened for your use."_s : QString();
        if (ok && compact) {
            forms::MsgBox(DataFileMaint::ProcessedText(path, sizes.before, sizes.after, u"    "_s) + reopening,
                          forms::vbInformation, u"COMPACT complete!"_s);
        } else if (ok) {
            forms::MsgBox(DataFileMaint::RepairedText(path, report) + reopening,
                          report.isEmpty() ? forms::vbInformation : forms::vbExclamation, u"REPAIR complete!"_s);
        } else {
            if (result == -99) {
                forms::MsgBox(u"The file --- "_s + path + u"\nwas successfully repaired "_s +
                                  u"but the subsequent 'Compact file' procedure failed."_s + u"\n\n"_s +
                                  u"You may need to run this procedure again if the file fails to open "_s +
                                  u"properly within the Corvane application."_s,
                              forms::vbInformation, u"Errors were reported..."_s);
            }
            // A file that could not be processed stays closed.
            if (reopen)
                Book().DataFileName.clear();
            reopen = false;
        }
    }
    forms::SetTag(w_.mnuUtilDBUtil, QString());
    if (reopen && !Book().DataFileName.isEmpty())
        ReopenAfterDBUtil();
    SetMenus();
}

void DataFiles::ReopenAfterDBUtil()
{
    forms::WaitCursor hourglass;
    Book().EditChanged = false;
    if (!ReadFileStats()) {
        Book().DataFileName.clear();
        return;
    }
    // The latest rate is the one of the latest EffDate, whatever order the rows were written in.
    try {
        if (Prefs.FloatRateOn)
            ReadBaseRate(true);
        else
            ClearBaseRate();
    } catch (const dao::Error&) {
        ClearBaseRate();
    }
    // A repaired book can still lack what the window needs (a table the
    // repair could not save): it is closed with the reason, and not offered
    // for repair again.
    const QString path = Book().DataFileName;
    try {
        LoadIntoWindow();
    } catch (const dao::Error& e) {
        Book().DataFileName.clear();
        CloseDatabase();
        RebindListing();
        ShowNoFile();
        forms::MsgBox(OpenFailureText(path, e), forms::vbExclamation, u"Unable to open file..."_s);
    }
}

void DataFiles::mnuUtilBackup_Click()
{
    TraceGuard trace(w_, "!Sub mnuUtilBackup_Click");
    const QString program = App.AppDir + u"Vaultry"_s;
    if (!FileExists(program)) {
        forms::MsgBox(u"The Backup/Restore utility program - "_s + program + u" - was not found."_s, forms::vbCritical,
                      u"Aborting procedure..."_s);
        return;
    }
    if (Book().EditChanged) {
        const int answer = forms::MsgBox(u"You have not saved your current entries.  Do you want to do so now?"_s,
                                         forms::vbQuestion | forms::vbYesNo, u"CAUTION"_s);
        if (answer == forms::vbYes)
            return;
        Book().EditChanged = false;
        Book().RecMode = RecModeView;
    }
    const int answer = forms::MsgBox(
        u"To insure the availability and integrity of any data files to be "_s +
            u"backed up (or restored) Ferrowind and any open data files should be closed "_s +
            u"before running the Backup/Restore utility program."_s + u"\n\n"_s +
            u"Do you want to close Corvane and start the Backup/Restore utility now?"_s,
        forms::vbQuestion | forms::vbYesNo, u"Important notice..."_s);
    if (answer != forms::vbYes)
        return;
    w_.hide();
    if (forms::ShellOpen(program)) {
        Book().EditChanged = false;
        // Nothing is left unsaved, so an add or edit without changes may not hold
        // the close up: Corvane would stay hidden beside the utility.
        Book().RecMode = RecModeView;
        App.AppClosing = true;
        w_.close();
        return;
    }
    w_.show();
    w_.setEnabled(true);
    forms::MsgBox(u"There was a problem starting the Backup/Restore utility program..."_s + u"\n\n"_s +
                      u"Please click the 'Backup - Restore Utility 5' icon in the Corvane Start menu group."_s,
                  forms::vbInformation, u"Error encountered..."_s);
}
