// The File menu's data-file commands: New, Open, Close, the recent-files
// list and the file statistics; the menu connections of every file command.
#include "corvane/app/AppState.h"
#include "corvane/app/Splash.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/DataFileMaint.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/frmFileStats.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Inifiles.h"
#include "corvane/settings/Prefs.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Maintenance.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/dao/Error.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

// The second pattern lets the user pick a file with another ending, so Open and New both check the
// last three letters of the name themselves.
const QString kFileFilter = u"Corvane Files (*.mdb);;All Files (*.*)"_s;


// Only the marks are cleared; the typed entries themselves go when ClearTabs empties the tabs.
void ClearChangeFlags()
{
    Book().EditChanged = false;
    Book().TranChanged = false;
    Book().BInfChanged = false;
}

// The result has no "/" at its end: "/data/books/a.mdb" gives "/data/books". A bare file name
// falls back to the program folder, which does end in "/".
QString FolderOf(const QString& path)
{
    const int slash = path.lastIndexOf(u'/');
    return slash < 0 ? App.AppDir : path.left(slash);
}

// Without a "/" lastIndexOf gives -1, so the cut starts at 0 and the whole text comes back.
QString NameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Why a chosen file that FileExists refuses cannot be opened: missing, or
// there but empty. The path as it is: on this system its letter case matters.
QString UnopenableText(const QString& path)
{
    if (QFileInfo(path).isFile())
        return u"The file '"_s + path + u"' is empty (0 bytes): it holds no Corvane data."_s;
    return u"Cannot find '"_s + path + u"'"_s;
}

} // namespace

namespace CrvnBas {

// Keeps the first folder and as many last parts as fit in 25 characters.
// "/home/books/accounts/customers/year/main.mdb" has 44 characters: the tail from "/customers" has
// 24 and fits, the one from "/accounts" has 33 and does not, so the menu shows
// "/home/.../customers/year/main.mdb". Paths of up to 40 characters are shown whole.
QString RecentFileDisplay(const QString& path)
{
    constexpr int kWhole = 40;
    constexpr int kTail = 25;
    if (path.size() <= kWhole)
        return path;
    const int last = path.lastIndexOf(u'/');
    // When the file name alone is longer than the tail allows, nothing can be left out without
    // cutting the name, so the path stays whole.
    if (last < 0 || path.size() - last > kTail)
        return path;
    // The longest tail that begins at a "/" and fits.
    int start = last;
    for (int i = last - 1; i > 0; --i) {
        if (path[i] == u'/') {
            if (path.size() - i > kTail)
                break;
            start = i;
        }
    }
    // A tail that reaches back to the first folder leaves nothing out.
    const int firstEnd = path.indexOf(u'/', 1);
    if (firstEnd < 0 || start <= firstEnd)
        return path;
    return path.left(firstEnd) + u"/..."_s + path.mid(start);
}

bool PackDatabase(const QString& path, DataFileMaint::PackedSizes* sizes)
{
    return DataFileMaint::PackDatabase(path, sizes);
}

bool RepairDatabaseX(const QString& path, int& status)
{
    DataFileMaint::RepairOptions options;
    options.failedCode = -1;
    options.logLine = TraceLogLine; // writes only while tracing is on
    // The layout a damaged schema is rebuilt from: the template File > New copies.
    options.schemaTemplate = App.AppDir + u"Blank5.cvn"_s;
    return DataFileMaint::RepairDatabaseX(path, status, options);
}

} // namespace CrvnBas

DataFiles::DataFiles(Corvane& w, BookWatch& watch) : w_(w), watch_(watch)
{
    forms::OnClick(w_.mnuFileNew, this, &DataFiles::mnuFileNew_Click);
    forms::OnClick(w_.mnuFileOpen, this, &DataFiles::mnuFileOpen_Click);
    forms::OnClick(w_.mnuFileClose, this, &DataFiles::mnuFileClose_Click);
    // The list entries are items 1 to 4, and the lambda copies i so that each item reports its own
    // number. Item 5 is not a file; LoadMRU shows it only together with entries.
    for (int i = 1; i <= 4; ++i)
        forms::OnClick(w_.mnuFileMRU[i], [this, i] { mnuFileMRU_Click(i); });
    forms::OnClick(w_.mnuUtilFileStat, this, &DataFiles::mnuUtilFileStat_Click);
    ConnectDBUtilHandlers();
}

// Changes only the look of the window. The file name, the caption and the menus stay with the
// caller, since some callers show an error text in the caption instead.
void DataFiles::ShowNoFile()
{
    w_.List().dbgListing->hide();
    w_.vsIndexTab1->setEnabled(false);
    w_.pnlSortSrch->setEnabled(false);
    w_.SetStatusText(Corvane::BannerLine());
}

// Does nothing while no file is named. An engine error is passed on to the caller, so calls belong
// inside a try that ends in ReportFailedOpen.
void DataFiles::ReadBaseRateAndOffer(const QString& fileName, bool emptyRateIsZero)
{
    if (Book().DataFileName.isEmpty())
        return;
    w_.CheckBook();
    ReadBaseRate(emptyRateIsZero);
    OfferSampleSettings(fileName);
    // A file opened with floating rates off has no base rate.
    if (!Prefs.FloatRateOn)
        ClearBaseRate();
}

// Loads the book named in DataFileName and switches the listing, tabs and search panel to match
// the result. A load that gives false clears the name and shows the no-file look here; one that
// throws leaves the name set, because ReportFailedOpen still needs it.
bool DataFiles::LoadIntoWindow(bool progStart)
{
    const bool wasPopulating = w_.Populating;
    w_.Populating = true;
    // Puts back the earlier value, also when the load throws, instead of plain false: Form_Load
    // calls this while its own Populating is on and needs it to stay on.
    const auto quiet = qScopeGuard([this, wasPopulating] { w_.Populating = wasPopulating; });
    const bool loaded = LoadDataFiles(progStart);
    if (loaded) {
        w_.List().dbgListing->show();
        w_.vsIndexTab1->setEnabled(true);
        w_.pnlSortSrch->setEnabled(true);
    } else {
        Book().DataFileName.clear();
        RebindListing();
        ShowNoFile();
    }
    return loaded;
}

// Ends each failed open in the same state: no name, database closed, listing rebound, the no-file
// look and the caller's caption. Only damage in a named file leads to the repair question; other
// errors are just told.
void DataFiles::ReportFailedOpen(const dao::Error& e, const QString& title, const QString& toolbar)
{
    // The wait window goes first so that it does not stand in front of the question or message.
    w_.HideWait();
    // A read deep in the engine does not know the file's name: the message gives it.
    const QString path = Book().DataFileName;
    if (e.IsDamaged() && !path.isEmpty()) {
        // Found damaged by a read while its full check still runs: the
        // repair is offered as the check would offer it.
        const int answer = forms::MsgBox(RepairOfferText(path), forms::vbQuestion | forms::vbYesNo, u"Error"_s);
        Book().DataFileName.clear();
        // The file must be let go before the repair, which works on it in place.
        CloseDatabase();
        RebindListing();
        ShowNoFile();
        w_.pnlTbarCaption->setText(toolbar);
        int status = 0;
        // The name comes back only when the repair has fully succeeded; after No, or a repair or
        // compaction that failed, the window stays without a file.
        if (answer == forms::vbYes && RepairDatabaseX(path, status)) {
            Book().DataFileName = path;
            ReopenAfterDBUtil();
        }
        return;
    }
    forms::MsgBox(ErrorReportText(e), forms::vbOKOnly, title);
    Book().DataFileName.clear();
    CloseDatabase();
    RebindListing();
    ShowNoFile();
    w_.pnlTbarCaption->setText(toolbar);
}

void DataFiles::ClearBaseRate()
{
    // A rate of -99 with an empty text is the state without a base rate, kept apart from a rate of
    // 0.
    Prefs.BaseRate = -99;
    Prefs.BaseRateText.clear();
}

// The part of closing that Open and the recent-files command share. Tabs, listing, caption and
// menus are still the caller's to reset. The list is saved first because SaveMRU reads
// DataFileName and does nothing once it is empty.
void DataFiles::ReleaseOpenFile()
{
    SaveMRU();
    Book().DataFileName.clear();
    w_.raise();
    for (QLabel* l : w_.vseBillsPrtd)
        l->clear();
    CloseDatabase();
    ClearBaseRate();
}

// Empties the four tabs and puts back the look noted at start-up.
void DataFiles::ClearTabs()
{
    if (w_.vsIndexTab1->currentIndex() != 0)
        w_.vsIndexTab1->setCurrentIndex(0);
    // The records are emptied; the boxes show what they showed before any
    // file was open, not a new record's zeros and ticks.
    w_.AccountTab().PopCust(0);
    w_.TranTabs().PopTran(0);
    w_.BillInfo().PopBillInfo(0);
    w_.BillsOut().PopBillOut(0);
    // Comes after the four calls above, since they fill the boxes and would overwrite the look
    // that is put back here.
    noFile_.PutBack();
    // Tabs are enabled one by one so that none stays off from the last book; whether the tab
    // control as a whole can be used is switched by ShowNoFile and LoadIntoWindow.
    for (int tab = 0; tab < Corvane::kTabCount; ++tab)
        w_.vsIndexTab1->setTabEnabled(tab, true);
}

void DataFiles::NoteTheLookWithoutAFile()
{
    noFile_.Take(w_.vsIndexTab1);
}

void DataFiles::RebindListing()
{
    w_.List().Rebind();
}

// Gives the chosen path, or empty text when the user cancels, which both callers take as the end
// of the command. A default folder that is gone is reported for New and keeps its setting; for
// Open the setting in memory is replaced by the program folder. Either way the dialog starts in
// the program folder.
QString DataFiles::ChooseDataFile(bool forNew)
{
    QString start = App.AppDir;
    const QString dir = Prefs.DefDataDir.trimmed();
    if (!dir.isEmpty()) {
        if (QFileInfo(dir).isDir()) {
            start = dir;
        } else if (forNew) {
            forms::MsgBox(u"Path not found: "_s + dir + u"\n[#76]"_s, forms::vbInformation,
                          u"Error accessing default path..."_s);
        } else {
            // Open falls back to the program folder without a word.
            Prefs.DefDataDir = App.AppDir;
        }
    }
    // New asks its own question about an existing file ("File Already Exists").
    // Both start in the folder with the books' pattern in the file name box
    // (a file name after the folder is what the dialog shows there).
    const QString startAt = QDir(start).filePath(u"*.mdb"_s);
    return forNew ? forms::GetSaveFileName(u"Create New File"_s, startAt, kFileFilter, false)
                  : forms::GetOpenFileName(u"Open"_s, startAt, kFileFilter);
}

// Also works as a step of another command, which sets the tag of mnuUtilDBUtil to "WORKING" first
// and reads the answer from it: "-99" when the user kept the unsaved entries, "0" when the file is
// closed, otherwise the number of the error. In that mode a failed close shows no message here, as
// the calling command gives its own.
void DataFiles::mnuFileClose_Click()
{
    const bool working = forms::Tag(w_.mnuUtilDBUtil) == u"WORKING"_s;
    TraceGuard trace([this] {
        return w_.objectName() + u"!Sub mnuFileClose_Click <"_s + forms::Tag(w_.mnuUtilDBUtil) + u">"_s;
    });
    if (!DropUnsavedEntries()) {
        if (working)
            forms::SetTag(w_.mnuUtilDBUtil, u"-99"_s);
        return;
    }
    Book().RecMode = 0;
    forms::SetTag(w_.vsListLeft, u"0"_s);
    ClearChangeFlags();
    // Kept for the failure message, since the name is cleared before the database is closed.
    const QString closing = Book().DataFileName;

    // The controls let go of the file before the menus are set, so that the
    // menus see no accounts; the database itself closes last.
    const auto unbind = [](dao::DataControl* dc) {
        // An error is traced and goes no further, so one control that fails to close does not keep
        // the others bound to the file.
        try {
            dc->Close();
            dc->SetRecordSource(QString());
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("mnuFileClose_Click"), e);
        }
    };
    ClearTabs();
    unbind(w_.dcCust);
    w_.pnlTbarCaption->setText(u"File loaded: (none)"_s);
    RebindListing();
    w_.dcCust->SetCaption(u"(n/a)"_s);
    ShowNoFile();
    for (dao::DataControl* dc : {w_.dcContact, w_.dcTran, w_.dcBillInfo, w_.dcBillOut, w_.dcFltRate})
        unbind(dc);
    ClearBaseRate();

    // When New runs this, it has already cleared the name, so nothing is recorded here and New
    // saves the list itself once the close has succeeded.
    SaveMRU();
    Book().DataFileName.clear();
    w_.SetStatusText(Corvane::BannerLine());
    SetMenus();
    ReadFileStats();

    long failure = 0;
    QString description;
    // The error is held back and not shown at once, so that the listing is rebound whether or not
    // the close succeeded.
    try {
        CloseDatabase();
    } catch (const dao::Error& e) {
        failure = e.Number();
        description = e.Description();
    }
    RebindListing();
    if (working) {
        forms::SetTag(w_.mnuUtilDBUtil, QString::number(failure));
    } else if (failure != 0) {
        forms::MsgBox(u"Unable to close the currently opened file:\n"_s + closing +
                          u"\n\nPlease investigate the error shown and try again.\nError #"_s +
                          QString::number(failure) + u" - "_s + description,
                      forms::vbExclamation, u"Aborting procedure..."_s);
    }
}

void DataFiles::mnuFileOpen_Click()
{
    TraceGuard trace(w_, "!Sub mnuFileOpen_Click");
    // Before the window is ready no question is put, and the command goes straight on.
    if (App.OpenFlags[OpenFlag::Ready] && !DropUnsavedEntries())
        return;
    ClearChangeFlags();
    if (!Book().DataFileName.isEmpty()) {
        ReleaseOpenFile();
        ClearTabs();
        RebindListing();
        // The earlier file is closed now, whatever the dialog brings.
        w_.pnlTbarCaption->setText(u"File loaded: (none)"_s);
        ShowNoFile();
    }
    Book().DataFileName.clear();
    w_.SetStatusText(Corvane::BannerLine());
    SetMenus();
    ReadFileStats();

    // Declared outside the try so that the catch can end the wait cursor before its message. It is
    // filled only after the dialog has given a usable file, so the dialog itself has the normal
    // cursor.
    std::unique_ptr<forms::WaitCursor> busy;
    try {
        // Only a wrong file type brings the dialog up again. A cancel, a missing or empty file,
        // and a finished load each leave the loop.
        for (;;) {
            const QString chosen = ChooseDataFile(false);
            if (chosen.isEmpty())
                break;
            Book().DataFileName = chosen;
            // Upper-casing the ending first makes "BOOK.MDB" and "book.mdb" count alike.
            if (Book().DataFileName.right(3).toUpper() != u"MDB"_s) {
                forms::MsgBox(u"The selected file - "_s + NameOf(Book().DataFileName) +
                                  u" - is not a Corvane (.mdb) file.  Please try again."_s,
                              forms::vbExclamation, u"Invalid File Type"_s);
                Book().DataFileName.clear();
                continue;
            }
            if (!FileExists(Book().DataFileName)) {
                forms::MsgBox(UnopenableText(Book().DataFileName), forms::vbExclamation, u"UNABLE TO OPEN FILE"_s);
                Book().DataFileName.clear();
                RebindListing();
                ShowNoFile();
                break;
            }
            App.DataDir = FolderOf(Book().DataFileName);
            const QString name = NameOf(Book().DataFileName);
            busy = std::make_unique<forms::WaitCursor>();
            w_.ShowWait(u"\n\n...Loading Data..."_s);
            // The tag stands for as long as the file is being loaded and is cleared at the end of
            // the method, on the failure path too.
            forms::SetTag(w_.mnuFileOpen, u"opening"_s);
            ReadBaseRateAndOffer(name, false);
            // The result needs no test here: a load that gives false has already cleared the name
            // and shown the no-file look.
            LoadIntoWindow();
            ReadFileStats();
            break;
        }
    } catch (const dao::Error& e) {
        busy.reset();
        ReportFailedOpen(e, u"Error During File Open"_s, u"File loaded:  (error during file open)"_s);
    }
    w_.HideWait();
    SetMenus();
    forms::SetTag(w_.mnuFileOpen, QString());
}

// Works in three stages: close the loaded book through mnuFileClose_Click, reset the window to the
// no-file state, then ask for a name and copy the blank template to it. A refusal or failure in
// the first stage ends the command before any file is touched.
void DataFiles::mnuFileNew_Click()
{
    TraceGuard trace(w_, "!Sub mnuFileNew_Click");
    if (!DropUnsavedEntries())
        return;
    if (!Book().DataFileName.isEmpty()) {
        const int answer = forms::MsgBox(u"The currently loaded file...\n"_s + Book().DataFileName +
                                             u"\n...must be closed before creating a new data file.\n\n"
                                             u"Select OK to close this file and continue with this operation."_s,
                                         forms::vbExclamation | forms::vbOKCancel, u"File must be closed..."_s);
        if (answer != forms::vbOK)
            return;
        const QString kept = Book().DataFileName;
        // Cleared before the close so that the close does not put the book into the recent files;
        // that is done further down, once the close is known to have worked.
        Book().DataFileName.clear();
        w_.raise();
        // Tells mnuFileClose_Click to answer through this tag. The answer is read before the tag
        // is emptied, and the tag must be emptied, or a later Close from the menu would also
        // answer silently.
        forms::SetTag(w_.mnuUtilDBUtil, u"WORKING"_s);
        mnuFileClose_Click();
        const QString answerTag = forms::Tag(w_.mnuUtilDBUtil);
        forms::SetTag(w_.mnuUtilDBUtil, QString());
        // The user kept the unsaved entries, so the book is still open and gets its name back.
        if (answerTag == u"-99"_s) {
            Book().DataFileName = kept;
            return;
        }
        // Only "0" means closed. A close that never answered ("WORKING") or
        // answered anything else counts as failed: nothing may replace the file.
        bool isNumber = false;
        long number = answerTag.toLong(&isNumber);
        // The number is only for the message: "3349" stays 3349, while "WORKING" does not parse
        // and becomes the general error.
        if (answerTag != u"0"_s && (!isNumber || number == 0))
            number = long(dao::errGeneral);
        if (answerTag != u"0"_s) {
            forms::MsgBox(u"Unable to close the currently opened file:\n"_s + kept +
                              u"\n\nPlease investigate the error shown and try again (or manually close the file).\n"
                              u"Error #"_s +
                              QString::number(number) + u" - "_s + dao::Error::Message(number),
                          forms::vbExclamation, u"Aborting procedure..."_s);
            return;
        }
        // The book New closed goes to the head of the recent files, as a book
        // closed by Open or Close does.
        Book().DataFileName = kept;
        SaveMRU();
        Book().DataFileName.clear();
        for (QLabel* l : w_.vseBillsPrtd)
            l->clear();
    }

    {
        // The block ends the wait cursor before the file dialog comes up. Populating is on only
        // while the tabs and the listing are emptied.
        forms::WaitCursor busy;
        w_.Populating = true;
        ClearChangeFlags();
        Book().DataFileName.clear();
        SetMenus();
        ReadFileStats();
        for (QLabel* l : w_.vseBillsPrtd)
            l->clear();
        ClearTabs();
        CloseDatabase();
        RebindListing();
        w_.Populating = false;
    }

    try {
        // Refusing the change of extension asks for a name again; every other outcome leaves the
        // loop.
        for (;;) {
            QString chosen = ChooseDataFile(true);
            if (chosen.isEmpty())
                break;
            QString name = NameOf(chosen);
            // Keeps its final "/", so that folder and name can be joined directly after the name
            // has been changed.
            const QString folder = chosen.left(chosen.size() - name.size());
            // "books" and "books." both become "books.mdb" without a question.
            if (!name.contains(u'.'))
                name += u".mdb"_s;
            else if (name.endsWith(u'.'))
                name += u"mdb"_s;
            if (name.right(3).toUpper() != u"MDB"_s) {
                const int answer = forms::MsgBox(u"The new filename - "_s + name +
                                                     u" - MUST use the '.mdb' extension.\n\nDo you want me to change the "
                                                     u"extension and continue with the new file creation?"_s,
                                                 forms::vbQuestion | forms::vbYesNo, u"Invalid File Extension"_s);
                if (answer != forms::vbYes) {
                    Book().DataFileName.clear();
                    continue;
                }
                // Only the part after the last dot is replaced: "books.2.txt" becomes
                // "books.2.mdb".
                name = name.left(name.lastIndexOf(u'.') + 1) + u"mdb"_s;
            }
            Book().DataFileName = folder + name;

            // FileExists also refuses an empty file, so a file of 0 bytes is replaced without this
            // question.
            if (FileExists(Book().DataFileName)) {
                const int answer = forms::MsgBox(u"The file '"_s + Book().DataFileName +
                                                     u"' already exists.\n\nDo you want to delete the existing file of "
                                                     u"the same name?"_s,
                                                 forms::vbQuestion | forms::vbYesNo, u"File Already Exists"_s);
                if (answer != forms::vbYes) {
                    Book().DataFileName.clear();
                    ShowNoFile();
                    break;
                }
                // A book that another window or program has open is not ours to
                // delete: its lock says so, and is held while it goes.
                dao::BookLock replaced;
                QString refused;
                try {
                    replaced = dao::ReserveForReplacement(Book().DataFileName);
                } catch (const dao::Error& e) {
                    // Only a book in use stops the replacement here. Other errors of the engine
                    // pass, since a file need not be a readable book to be deleted.
                    if (e.Number() == dao::errFileInUse)
                        refused = e.Description();
                }
                QFile existing(Book().DataFileName);
                // A file that is already gone when remove() fails is no obstacle, so only one that
                // still exists counts as refused.
                if (refused.isEmpty() && !existing.remove() && existing.exists())
                    refused = existing.errorString();
                if (!refused.isEmpty()) {
                    forms::MsgBox(refused + u": 70\n\nPlease investigate and try again."_s, forms::vbOKOnly,
                                  u"Unable to delete existing file..."_s);
                    Book().DataFileName.clear();
                    ShowNoFile();
                    break;
                }
            }

            // Lives inside the try, so an error thrown from here on ends the wait cursor before
            // the catch shows its message.
            forms::WaitCursor busy;
            w_.ShowWait(u"\n\n...Creating and loading file..."_s);
            w_.Populating = true;
            const QString blank = App.AppDir + u"Blank5.cvn"_s;
            // A zero-byte file of that name counts as absent; the log of a book
            // that was there must not be replayed into the new one.
            dao::Database::Remove(Book().DataFileName);
            // QFile::copy does not overwrite, so it depends on the removal just before; anything
            // left under that name makes it fail.
            if (!QFile::copy(blank, Book().DataFileName)) {
                // Tells apart the two causes the user can act on: a template that is missing, or a
                // target that cannot be written.
                const bool noTemplate = !QFileInfo::exists(blank);
                forms::MsgBox(u"Unable to create the new file:\n"_s + Book().DataFileName + u"\n\nError #"_s +
                                  (noTemplate ? u"53 - File not found"_s : u"75 - Path/File access error"_s) +
                                  u"\n\nInvestigate error and try again. (Note: The file named 'Blank5.cvn' must be present "
                                  u"in your Corvane folder and the folder selected for your new file must not be marked as "
                                  u"'Read Only.')"_s,
                              forms::vbCritical, u"Error creating file..."_s);
                Book().DataFileName.clear();
                w_.Populating = false;
                break;
            }
            // The copy takes over the permissions of the template, so a read-only template would
            // give a book that cannot be written.
            QFile::setPermissions(Book().DataFileName, QFile::permissions(Book().DataFileName) | QFileDevice::WriteOwner);
            ReadFileStats();
            forms::SetTag(w_.mnuFileOpen, u"opening"_s);
            App.DataDir = FolderOf(Book().DataFileName);
            LoadIntoWindow();
            w_.Populating = false;
            break;
        }
    } catch (const dao::Error& e) {
        w_.Populating = false;
        ReportFailedOpen(e, u"Error creating new file"_s, u"File loaded:  (error during file creation)"_s);
        forms::SetTag(w_.mnuFileOpen, QString());
        ReadFileStats();
    }
    w_.HideWait();
    ReadFileStats();
    SetMenus();
    forms::SetTag(w_.mnuFileOpen, QString());
}

// Rebuilds the list and its menu items from the settings file. The items are hidden first, so that
// a shorter list leaves none of the old ones behind. Without a settings file the list is empty and
// auto-load is switched off, as there is no last file to load.
void DataFiles::LoadMRU()
{
    TraceGuard trace(w_, "!Sub LoadMRU");
    for (QAction* a : w_.mnuFileMRU)
        a->setVisible(false);
    if (!FileExists(App.IniPath)) {
        App.RecentFiles.fill(QString());
        Prefs.AutoLoad = false;
        return;
    }
    std::array<QString, 4> read;
    for (int i = 0; i < 4; ++i)
        read[i] = INIFILES::ReadIniKey(u"Files"_s, u"recf%1"_s.arg(i + 1), App.IniPath).trimmed();
    App.RecentFiles.fill(QString());
    int n = 0;
    // Closes gaps: when only recf1 and recf3 are filled, they take places 0 and 1, and the menu
    // numbers them 1 and 2. Place 0 is therefore empty only when the whole list is.
    for (const QString& path : read) {
        if (!path.isEmpty())
            App.RecentFiles[n++] = path;
    }
    for (int i = 0; i < n; ++i) {
        QString shown = RecentFileDisplay(App.RecentFiles[i]);
        shown.replace(u"&"_s, u"&&"_s); // show "&" in a path as itself
        w_.mnuFileMRU[i + 1]->setText(u"&%1 "_s.arg(i + 1) + shown);
        w_.mnuFileMRU[i + 1]->setVisible(true);
    }
    w_.mnuFileMRU[5]->setVisible(n > 0);
}

// Moves the open file to the head and drops the fifth. From A, B, C, D, saving C gives C, A, B, D,
// and saving a new E gives E, A, B, C. An empty name, or one already at the head, changes and
// writes nothing.
void DataFiles::SaveMRU()
{
    TraceGuard trace(w_, "!Sub SaveMRU");
    const QString name = Book().DataFileName.trimmed();
    if (name.isEmpty() || name == App.RecentFiles[0])
        return;
    // An earlier entry of the same name is taken out first, so that a file is not listed twice.
    // The comparison is exact, letter case included.
    for (int i = 1; i < 4; ++i) {
        if (App.RecentFiles[i] == name) {
            for (int j = i; j < 3; ++j)
                App.RecentFiles[j] = App.RecentFiles[j + 1];
            App.RecentFiles[3].clear();
            break;
        }
    }
    for (int i = 3; i > 0; --i)
        App.RecentFiles[i] = App.RecentFiles[i - 1];
    App.RecentFiles[0] = name;
    for (int i = 0; i < 4; ++i) {
        // A result of 0 means the key was not written; the first failure ends the save, so the
        // user gets one message and not four.
        if (INIFILES::WriteIniKey(u"Files"_s, u"recf%1"_s.arg(i + 1), App.RecentFiles[i], App.IniPath) == 0) {
            forms::MsgBox(u"Can't write to Corvane.ini file...\n#75: Path/File access error"_s, forms::vbExclamation,
                          u"Error ... please investigate"_s);
            return;
        }
    }
    // Reads back what was written, which also brings the menu texts up to date.
    LoadMRU();
}

// Opens the file listed at place index - 1. Like Open it closes the current book first, so when
// the chosen file turns out to be missing or empty, the window is left without a file.
void DataFiles::mnuFileMRU_Click(int index)
{
    TraceGuard trace([this, index] { return w_.objectName() + u"!Sub mnuFileMRU_Click(%1)"_s.arg(index); });
    // A copy is needed, because SaveMRU reorders the list before the path is used.
    const QString path = App.RecentFiles[index - 1];
    if (path == Book().DataFileName && App.OpenFlags[OpenFlag::Ready]) {
        forms::MsgBox(u"That file is currently open."_s, forms::vbInformation, u"Information..."_s);
        return;
    }
    if (!DropUnsavedEntries())
        return;
    std::optional<forms::WaitCursor> busy(std::in_place);
    ClearChangeFlags();
    const bool wasOpen = !Book().DataFileName.isEmpty();
    // The earlier book goes to the head of the list first, then the chosen one ahead of it. With
    // no book open the name is still empty at SaveMRU and the list keeps its order; the chosen
    // file then moves up when it is closed.
    if (wasOpen) {
        ReleaseOpenFile();
        Book().DataFileName = path;
    }
    forms::SetTag(w_.mnuFileOpen, u"opening"_s);
    SaveMRU();
    Book().DataFileName.clear();
    ClearTabs();
    w_.SetStatusText(Corvane::BannerLine());
    SetMenus();
    ReadFileStats();

    if (!FileExists(path)) {
        // Ends the wait cursor before the message.
        busy.reset();
        forms::MsgBox(UnopenableText(path), forms::vbExclamation, u"Unable to Open File"_s);
        Book().DataFileName.clear();
        forms::SetTag(w_.mnuFileOpen, QString());
        w_.pnlTbarCaption->setText(u"File loaded: (none)"_s);
        ShowNoFile();
        return;
    }

    try {
        w_.ShowWait(u"\n\n...Loading Data..."_s);
        Book().DataFileName = path;
        App.DataDir = FolderOf(path);
        ReadFileStats();
        // This path asks for an empty base rate to count as zero, whereas Open and the auto-load
        // pass false.
        ReadBaseRateAndOffer(NameOf(path), true);
        if (LoadIntoWindow())
            w_.pnlTbarCaption->setText(u"File loaded:  "_s + Book().DataFileName);
        else
            w_.pnlTbarCaption->setText(u"File loaded:  (none)"_s);
    } catch (const dao::Error& e) {
        busy.reset();
        ReportFailedOpen(e, u"Error During File Open"_s, u"File loaded:  (error during file open)"_s);
    }
    w_.Populating = false;
    w_.HideWait();
    forms::SetTag(w_.mnuFileOpen, QString());
    SetMenus();
}

// Builds the text from counts and dates that are read separately, so that a part that fails is
// marked in its own place and the rest is still shown. The failures are traced, not raised.
QString DataFiles::FileStatisticsText()
{
    // A table that cannot be read says so; a count of 0 would be a plain lie.
    const QString unreadable = u"(cannot be read)"_s;
    std::optional<dao::Database> db;
    try {
        // The book already open in the window is used when there is one; otherwise the file is
        // opened for this text. When that fails db stays empty, and the counts and dates all read
        // as unreadable.
        db = w_.Db().IsOpen() ? w_.Db() : dao::Database::Open(Book().DataFileName, dao::OpenOptions{false, true});
    } catch (const dao::Error& e) {
        TraceLogLine(u"* File statistics: Err "_s + QString::number(e.Number()) + u" opening "_s +
                     Book().DataFileName + u" *"_s);
    }
    const auto count = [&](const QString& table) -> QString {
        try {
            if (!db)
                return unreadable;
            dao::Recordset rs = db->OpenRecordset(u"SELECT COUNT(*) FROM "_s + table);
            return QString::number(rs.Value(0).toLongLong());
        } catch (const dao::Error& e) {
            TraceLogLine(u"* File statistics: Err "_s + QString::number(e.Number()) + u" reading "_s + table + u" *"_s);
            return unreadable;
        }
    };
    std::array<QVariant, 4> stamps{};
    bool stampsRead = false;
    try {
        if (db) {
            dao::Recordset stats = db->OpenRecordset(u"STATS"_s);
            // An empty STATS table still counts as read: its dates come out as "(none)", while a
            // table that fails to open gives "(cannot be read)".
            if (!(stats.BOF() && stats.EOF_())) {
                stats.MoveLast();
                // The first four columns are taken by position and must stay in the order of the
                // rows below, as row i shows stamp i.
                for (int i = 0; i < 4; ++i)
                    stamps[i] = stats.Value(i);
            }
            stampsRead = true;
        }
    } catch (const dao::Error& e) {
        TraceLogLine(u"* File statistics: Err "_s + QString::number(e.Number()) + u" reading STATS *"_s);
    }
    // The date 01/01/1980 is shown as "(none)", just like a value that is no date at all.
    const auto dateText = [&](const QVariant& v) {
        if (!stampsRead)
            return unreadable;
        const QDate d = v.toDate();
        if (!d.isValid())
            return u"(none)"_s;
        const QString text = rt::Format(d, u"mm/dd/yyyy");
        return text == u"01/01/1980"_s ? u"(none)"_s : text;
    };

    QString text = u"Total records in each table:\tLast modified:\n"_s + QString(32, u'-') + u'\t' +
                   QString(16, u'-') + u'\n';
    const std::array<std::pair<QString, QString>, 4> rows = {{{u"   Customers:"_s, u"LNCUST"_s},
                                                              {u"   Transactions:"_s, u"LNTRAN"_s},
                                                              {u"   Billing Info:"_s, u"BILLING"_s},
                                                              {u"   Bills Outstanding:"_s, u"BILLSOUT"_s}}};
    for (int i = 0; i < 4; ++i)
        text += rows[i].first + u'\t' + count(rows[i].second) + u'\t' + dateText(stamps[i]) + u'\n';
    if (Prefs.KeepBillHist)
        text += u"   Bill History:\t"_s + count(u"BILLHIST"_s) + u"\t\n"_s;
    text += QString(35, u'_') + u"\n\n"_s;
    text += u"\u00b7  Bills last printed "_s + w_.vseBillsPrtd[0]->text() + u" thru "_s + w_.vseBillsPrtd[1]->text() +
            u"  \u00b7"_s;
    if (w_.Session().CurrPostYr > 0)
        text += u'\n' + QString(35, u'_') + u"\n\nCurrent 'posting year' (for YTD fields) : "_s +
                QString::number(w_.Session().CurrPostYr);
    return text;
}

void DataFiles::mnuUtilFileStat_Click()
{
    TraceGuard trace(w_, "!Sub mnuUtilFileStat_Click");
    if (Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    frmFileStats stats(u"Statistics for "_s + Book().DataFileName, FileStatisticsText(), &w_);
    forms::ShowModal(stats);
    w_.activateWindow();
}

// Names the last file and reads its statistics and base rate; the records are loaded afterwards by
// Form_Load. False is given only when that file is missing or empty. True also covers auto-load
// being off, an empty list and a failed read, so the caller has to look at DataFileName to see
// whether there is a file to load.
bool DataFiles::AutoLoadLastFile()
{
    if (!Prefs.AutoLoad || App.RecentFiles[0].trimmed().isEmpty())
        return true;
    frmSplash::SetStatus(u"Loading last file used ... please wait"_s);
    TraceLogLine(u"  - Loading last file used... *"_s);
    forms::WaitCursor busy;
    Book().DataFileName = App.RecentFiles[0];
    if (!FileExists(Book().DataFileName)) {
        // An empty file is there: told as what it is, not as missing.
        const QFileInfo last(Book().DataFileName);
        forms::MsgBox(last.isFile() && last.size() == 0
                          ? u"The last file used is empty (it holds 0 bytes), so there is nothing in it to load:\n"_s +
                                Book().DataFileName +
                                u"\n\nIt may have been cut short when it was written or copied. Restore it from "
                                u"a backup, or use the File | Open menu option to open another file."_s
                          : u"Unable to locate last file used:\n"_s + Book().DataFileName,
                      forms::vbInformation, u"File auto-load failed"_s);
        Book().DataFileName.clear();
        w_.SetStatusText(Corvane::BannerLine());
        return false;
    }
    App.DataDir = FolderOf(Book().DataFileName);
    // Statistics that cannot be read end the auto-load: the name is dropped and the data folder
    // goes back to the program folder, so that Form_Load goes on as without a file.
    if (!ReadFileStats()) {
        Book().DataFileName.clear();
        App.DataDir = App.AppDir;
        w_.SetStatusText(Corvane::BannerLine());
        return true;
    }
    try {
        ReadBaseRateAndOffer(NameOf(Book().DataFileName), false);
    } catch (const dao::Error& e) {
        // This clears the name unless a repair succeeds, so after a failure Form_Load normally
        // finds no file to load.
        ReportFailedOpen(e, u"Error During File Open"_s, u"File loaded:  (error during file open)"_s);
    }
    return true;
}
