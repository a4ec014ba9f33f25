// Binding a data file to the main window: the load and its validation, the
// statistics read, the empty-file check, the base-rate read and the
// sample-file offer.
#include "corvane/app/AppState.h"
#include "corvane/app/BookCheck.h"
#include "corvane/frame/BookWatch.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/TabPainter.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/RecordModes.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Inifiles.h"
#include "corvane/settings/Prefs.h"
#include "corvane/records/LayoutVersion.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/dao/Error.h"
#include "platform/dao/FileSystem.h"
#include "platform/dao/Maintenance.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTableView>

#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

const QString kNone = u"(none)"_s;

// The posting year held by STATS CurrYear: 0 for no date or 1/1/1980.
int PostingYear(const QVariant& value)
{
    if (value.isNull())
        return 0;
    QDate d = value.toDate();
    if (!d.isValid()) {
        const auto parsed = rt::ParseDate(value.toString());
        if (!parsed)
            return 0;
        d = *parsed;
    }
    if (rt::Format(d, u"m/d/yyyy") == u"1/1/1980"_s)
        return 0;
    return d.year();
}

// A STATS bill-run date as shown in the status line.
QString BillDateText(const QVariant& value)
{
    if (value.isNull())
        return u"N/A"_s;
    QDate d = value.toDate();
    if (!d.isValid()) {
        const auto parsed = rt::ParseDate(value.toString());
        if (!parsed)
            return u"N/A"_s;
        d = *parsed;
    }
    const QString text = rt::Format(d, u"m/d/yy");
    return text == u"1/1/80"_s ? u"N/A"_s : text;
}

void SetPastDueLook(QLabel* label, bool pastDue)
{
    label->setAutoFillBackground(pastDue);
    label->setStyleSheet(pastDue ? u"background-color: #ff0000; color: #ffffff;"_s : QString());
}

void Unbind(dao::DataControl* dc)
{
    dc->Close();
    dc->SetEnabled(false);
    dc->SetRecordSource(QString());
    dc->SetDatabaseName(QString());
}

} // namespace

namespace CrvnBas {

QString OpenFailureText(const QString& path, const dao::Error& e)
{
    // %1 is the file.
    static const std::pair<long, const char*> reasons[] = {
        {dao::errFileNotFound, "The data file %1 could not be found.\n\nIt may have been moved, renamed or deleted; "
                               "use the File | Open menu option to locate it."},
        {dao::errCannotOpen, "The data file %1 could not be opened: you may not have permission to read and change "
                             "it.\n\nCheck the file's permissions and try again."},
        {dao::errNotADatabase, "The file %1 is not a Corvane data file: its format is not recognized."},
        {dao::errDamaged, "The data file %1 is damaged."},
        {dao::errFileInUse, "The data file %1 is in use by another user or program.\n\nClose it there and try again."},
        {dao::errDiskError, "A disk or network error occurred while opening %1.\n\nCheck the drive or the network "
                            "connection and try again."},
        {dao::errDiskFull, "The disk that holds %1 is full.\n\nMake room on it and try again."},
    };
    QString text = u"Unable to open the data file %1."_s;
    for (const auto& [number, reason] : reasons)
        if (number == e.Number())
            text = QString::fromUtf8(reason);
    text = text.arg(path);
    if (e.IsDamaged())
        text += DamageFoundText(path);
    // A file that cannot be opened: told by what stands in the way, which
    // the user's permissions often are not.
    if (e.Number() == dao::errCannotOpen) {
        if (const QString stray = dao::StraySideFile(path); !stray.isEmpty())
            text = u"The data file %1 could not be opened: %2, the name where the database engine keeps the "
                   u"file's log, is taken by a link or a stray file.\n\nRemove it (nothing is in it that belongs "
                   u"to the data file) and try again."_s.arg(path, stray);
        else if (dao::FileSystemOf(path).readOnly)
            text = u"The data file %1 could not be opened for changes: it lies on a read-only file system.\n\n"
                   u"Copy it to a folder that takes changes, or have the drive mounted for writing, and try again."_s
                       .arg(path);
    }
    return text + u"\n\n[Error #"_s + QString::number(e.Number()) + u" - "_s + e.Description() + u"]"_s;
}

QString ErrorReportText(const dao::Error& e)
{
    return e.Description() + u"\n\n[Error #"_s + QString::number(e.Number()) + u"]"_s;
}

QString DamageFoundText(const QString& path)
{
    // The engine's full check reads the whole book: seconds for a large one.
    forms::WaitCursor hourglass;
    const QStringList found = dao::DescribeDamage(path, BookCheck::kProblemLines);
    return found.isEmpty() ? QString() : u" The check found:\n\n"_s + found.join(u'\n');
}

QString RepairOfferText(const QString& path)
{
    // The engine's own error may not know the file's name: the message gives it.
    const dao::Error damaged = dao::Error::Of(dao::errDamaged, path);
    return u"Unable to open "_s + path + u"...\n#"_s + QString::number(damaged.Number()) + u": "_s +
           damaged.Description() + DamageFoundText(path) + u"\n\nDo you want me to try to repair the file?"_s;
}

namespace {
// A repaired book being loaded again by ReadFileStats.
bool reloadingAfterRepair = false;
} // namespace

bool ReadFileStats()
{
    Corvane* w = Corvane::Instance();
    if (w == nullptr)
        return false;
    if (Book().DataFileName.isEmpty()) {
        for (QLabel* l : w->vseBillsPrtd)
            l->clear();
        Book().CurrPostYr = 0;
        SetPastDueLook(w->vseBillsPrtd[1], false);
        Unbind(w->dcDates);
        w->SetStatusText(Corvane::BannerLine());
        return false;
    }

    w->CheckBook();
    try {
        // Read on the window's own connection to the book when it has one
        // (after every save): opening a second one costs more than the read.
        std::vector<QVariantList> rows;
        if (w->Db().IsOpen() && w->Db().Name() == Book().DataFileName) {
            rows = w->Db().ReadRows(u"SELECT * FROM STATS"_s);
        } else {
            dao::Database book = dao::Database::Open(Book().DataFileName, dao::OpenOptions{false, true});
            rows = book.ReadRows(u"SELECT * FROM STATS"_s);
            book.Close();
        }
        const bool hasRow = !rows.empty();
        const QVariantList stats = hasRow ? rows.front() : QVariantList();
        for (int i = 0; i < 2; ++i)
            w->vseBillsPrtd[i]->setText(hasRow ? BillDateText(stats.value(4 + i)) : u"N/A"_s);
        const auto thru = rt::ParseDate(w->vseBillsPrtd[1]->text());
        SetPastDueLook(w->vseBillsPrtd[1], thru && *thru < rt::Today());
        Book().CurrPostYr = hasRow ? PostingYear(stats.value(6)) : 0;
        Unbind(w->dcDates);
        return true;
    } catch (const dao::Error& e) {
        Unbind(w->dcDates);
        // Closes the file and keeps running: nothing else is read from it.
        // Also when the file was open already: the window must not go on showing it.
        const auto closeBook = [w] {
            Book().DataFileName.clear();
            w->Files().CloseDatabase();
            w->pnlTbarCaption->setText(u"File loaded: (none)"_s);
            w->Files().ShowNoFile();
            SetMenus();
            return false;
        };
        // A disk that fails, or is full, lets nothing more be read.
        if (e.Number() == dao::errDiskError || e.Number() == dao::errDiskFull) {
            forms::MsgBox(u"Error opening "_s + Book().DataFileName + u".\n#"_s +
                              QString::number(e.Number()) + u" - "_s + e.Description(),
                          forms::vbExclamation, u"Unable to open file..."_s);
            return closeBook();
        }
        // Only a damaged file is offered the repair: it mends nothing else.
        if (!e.IsDamaged()) {
            forms::MsgBox(OpenFailureText(Book().DataFileName, e), forms::vbExclamation,
                          u"Unable to open file..."_s);
            Book().DataFileName.clear();
            return false;
        }
        // Still damaged once repaired: not offered again, and closed.
        if (reloadingAfterRepair) {
            forms::MsgBox(OpenFailureText(Book().DataFileName, e), forms::vbExclamation,
                          u"Unable to open file..."_s);
            return closeBook();
        }
        // A read deep in the engine does not know the file's name: the question gives it.
        const int answer = forms::MsgBox(RepairOfferText(Book().DataFileName),
                                         forms::vbQuestion | forms::vbYesNo, u"Error"_s);
        if (answer != forms::vbYes)
            return closeBook();
        // The repair needs the file to itself: the check beside the window lets go too.
        w->Files().CloseDatabase();
        int status = 0;
        if (!RepairDatabaseX(Book().DataFileName, status))
            return closeBook();
        // Whatever the window had read went with its connections: the
        // repaired book is loaded again whole, or closed.
        reloadingAfterRepair = true;
        const auto reloaded = qScopeGuard([] { reloadingAfterRepair = false; });
        w->Files().ReopenAfterDBUtil();
        return !Book().DataFileName.isEmpty();
    }
}

} // namespace CrvnBas

void DataFiles::ReadBaseRate(bool emptyRateIsZero)
{
    // A connection of its own, which writes nothing to a book not yet
    // checked: the switch to WAL waits for the check, as the window's does.
    const dao::Database held = w_.dcFltRate->GetDatabase();
    if (!held.IsOpen() || held.Name() != Book().DataFileName) {
        dao::OpenOptions options;
        options.walAtOpen = false;
        w_.dcFltRate->SetDatabase(dao::Database::Open(Book().DataFileName, options));
    }
    w_.dcFltRate->SetRecordSource(u"Select * FROM FRIndex ORDER BY EffDate;"_s);
    w_.dcFltRate->SetEnabled(true);
    w_.dcFltRate->Refresh();
    dao::Recordset& rs = w_.dcFltRate->GetRecordset();
    ClearBaseRate();
    if (rs.BOF() && rs.EOF_())
        return;
    rs.MoveLast();
    const QVariant rate = rs.Value(1);
    if (rate.isNull() && !emptyRateIsZero)
        throw dao::Error(94, u"Invalid use of Null"_s);
    const double value = rate.isNull() ? 0.0 : rate.toDouble();
    if (value > 0) {
        Prefs.BaseRate = value;
        Prefs.BaseRateText = rt::Format(value, u"##0.0000");
    }
}

void DataFiles::OfferSampleSettings(const QString& fileName)
{
    if (fileName.toUpper() != u"SAMPLE.MDB"_s || (Prefs.FloatRateOn && Prefs.LateFeesOn))
        return;
    const bool floatOff = !Prefs.FloatRateOn;
    const bool feesOff = !Prefs.LateFeesOn;
    QString phrase;
    if (floatOff)
        phrase = u"'Floating Rate' "_s;
    if (!feesOff)
        phrase += u"option "_s;
    else
        phrase += phrase.isEmpty() ? u"'Late Fees' option "_s : u" and 'Late Fees' options "_s;

    forms::Beep();
    const int answer = forms::MsgBox(
        u"You do not currently have the "_s + phrase + u"enabled in your Program Preferences.\n\n"_s +
            u"The Sample file will be loaded but you will receive error messages until you change your settings to "
            u"enable this option.  (Use the Edit | Preferences... menu option to do this.)\n\n"
            u"IF you want me to modify your program Preferences and 'enable' the necessary option(s) please click the "
            u"YES button (recommended) ... otherwise click the NO button to continue loading the file with your current "
            u"settings intact."_s,
        forms::vbQuestion | forms::vbYesNo, u"Please note..."_s);
    if (answer != forms::vbYes)
        return;
    if (floatOff) {
        Prefs.FloatRateOn = true;
        INIFILES::WriteIniKey(u"DEFS"_s, u"drtindx"_s, u"True"_s, App.IniPath);
    }
    if (feesOff) {
        // A flat 5.00 on principal: the plain rule a newcomer can check by
        // hand. The fees already in the sample's history stay as they were.
        Prefs.LateFeesOn = true;
        Prefs.LateFeeAmt = 5;
        Prefs.LateFeePct = false;
        Prefs.LateFeeOnPrin = true;
        Prefs.LateFeeOnInt = false;
        Prefs.LateFeeMinOn = false;
        Prefs.LateFeeMinAmt = 0;
        Prefs.LateFeeAsInt = false;
        for (const profile::Entry& e : LateFeeSettings(Prefs))
            INIFILES::WriteIniKey(e.section, e.key, e.value, App.IniPath);
    }
    forms::MsgBox(u"Your program Preferences have been modified to allow error-free navigation of the Sample file's "
                  u"accounts...\n\nOnce you no longer need to work with the Sample file you can review/modify these "
                  u"'defaults' as needed by selecting 'Edit | Preferences...' from the main menu."_s,
                  forms::vbInformation, u"Preferences updated!"_s);
}

bool DataFiles::LoadDataFiles(bool progStart)
{
    TraceGuard trace([this] { return w_.objectName() + u"!Func LoadDataFiles : "_s + Book().DataFileName; });
    if (Book().DataFileName.trimmed().isEmpty()) {
        w_.pnlTbarCaption->setText(u"File loaded: (none)"_s);
        return false;
    }
    if (!FileExists(Book().DataFileName)) {
        forms::MsgBox(u"Unable to locate the data file: "_s + Book().DataFileName +
                          u"\n\nUse the File | Open menu option to locate this file manually."_s,
                      forms::vbInformation, u"File not found..."_s);
        w_.pnlTbarCaption->setText(u"File loaded: (none)"_s);
        return false;
    }
    w_.CheckBook();
    forms::SetTag(w_.mnuFileOpen, u"opening"_s);

    Book().MainSortField = Prefs.SortPref == 1 ? u"AcctNum"_s : u"AcctName"_s;
    {
        const QSignalBlocker block(w_.List().cboSort);
        w_.List().cboSort->setCurrentIndex(Prefs.SortPref);
    }
    App.SortIndex = Prefs.SortPref;

    // Open the file once; every data control of the window shares it. Each
    // reason it cannot be opened is told in its own words; only a damaged file
    // is offered the repair, which nothing else mends.
    int columns = 0;
    bool openFailed = false;
    for (bool repaired = false;;) {
        try {
            // Not a byte is written before the book has passed its check:
            // the switch to WAL waits for it (BookWatch::TakeWritesWhenPassed).
            dao::OpenOptions options;
            options.walAtOpen = false;
            w_.Db() = dao::Database::Open(Book().DataFileName, options);
            // Nothing is written before the book has passed its check.
            w_.Db().SetWriteGate([this] { watch_.GuardWrites(); });
            for (dao::DataControl* dc : {w_.dcCust, w_.dcContact, w_.dcTran, w_.dcBillInfo, w_.dcBillOut})
                dc->SetDatabase(w_.Db());
            // The record writers save through these controls.
            MainData& data = MainWindowData();
            data.db = &w_.Db();
            data.dcCust = w_.dcCust;
            data.dcContact = w_.dcContact;
            data.dcTran = w_.dcTran;
            data.dcBillInfo = w_.dcBillInfo;
            data.dcBillOut = w_.dcBillOut;
            data.dcDates = w_.dcDates;
            w_.dcCust->SetRecordSource(u"Select * FROM LNCUST ORDER BY "_s + Book().MainSortField + u";"_s);
            w_.dcCust->SetEnabled(true);
            w_.dcCust->Refresh();
            // The record count comes from the engine; no walk to the last row.
            columns = w_.dcCust->GetRecordset().FieldCount();
        } catch (const dao::Error& e) {
            const QString path = Book().DataFileName;
            TraceLogLine(u"* Err "_s + QString::number(e.Number()) + u" opening file: "_s + path + u" *"_s);
            // A database without the account table: some other file.
            if (e.Number() == dao::errNoSuchObject)
                break;
            w_.dcCust->Close();
            w_.dcCust->SetRecordSource(QString());
            w_.dcCust->SetCaption(u"(n/a)"_s);
            if (e.IsDamaged() && !repaired) {
                const int answer = forms::MsgBox(OpenFailureText(path, e) +
                                                     u"\n\nDo you want me to try to repair the file?"_s,
                                                 forms::vbQuestion | forms::vbYesNo, u"File load error..."_s);
                int status = 0;
                if (answer == forms::vbYes) {
                    CloseDatabase();
                    if (RepairDatabaseX(path, status)) {
                        repaired = true;
                        continue;
                    }
                }
            } else {
                forms::MsgBox(OpenFailureText(path, e), forms::vbExclamation, u"File load error..."_s);
            }
            openFailed = true;
        }
        break;
    }
    // A file refused before anything was read from it leaves no file open.
    const auto refused = [this] {
        AbandonLoad();
        w_.pnlTbarCaption->setText(u"File loaded: (none)"_s);
        forms::SetTag(w_.mnuFileOpen, QString());
        ReadFileStats();
        SetMenus();
        return false;
    };
    if (openFailed)
        return refused();

    if (columns != 31) {
        w_.dcCust->Close();
        w_.dcCust->SetRecordSource(QString());
        w_.dcCust->SetCaption(u"(n/a)"_s);
        forms::MsgBox(u"The file being opened does not appear to be a valid Corvane v5 data file. (It does not contain the "
                      u"required number of fields in the 'master' Account table.)\n\nIf you're sure that this file "
                      u"is/was a version 5 file you can try running the Corvane Database Utilities program or, if that "
                      u"fails to repair the file, restore the last v5 backup of this file."_s,
                      forms::vbExclamation, u"File load error..."_s);
        return refused();
    }
    // A later version's book may hold what this version does not keep up
    // (tables, rules of its own): it is not worked in here.
    int layout = 0;
    try {
        layout = w_.Db().UserVersion();
    } catch (const dao::Error& e) {
        TraceLogLine(u"* Err "_s + QString::number(e.Number()) + u" reading the layout version *"_s);
    }
    if (layout > kLayoutVersion) {
        w_.dcCust->Close();
        w_.dcCust->SetRecordSource(QString());
        w_.dcCust->SetCaption(u"(n/a)"_s);
        forms::MsgBox(u"The file being opened comes from a later version of Corvane: its data layout is version "_s +
                          QString::number(layout) + u", and this version of Corvane knows layouts up to version "_s +
                          QString::number(kLayoutVersion) +
                          u".\n\nOpen it with the version of Corvane that made it: this version could leave what "
                          u"the later version keeps in it out of date."_s,
                      forms::vbExclamation, u"File load error..."_s);
        return refused();
    }

    bool result = false;
    bool hasAccounts = false;
    try {
        dao::Recordset& cust = w_.dcCust->GetRecordset();
        hasAccounts = !(cust.BOF() && cust.EOF_());
        if (hasAccounts) {
            w_.Session().CurAcctNum = cust.Value(0).toString().trimmed();
            w_.Session().CurAcctName = cust.Value(1).toString();
            // The count of a large list is taken once the first screen is up.
            w_.dcCust->SetPositionCaption();
        } else {
            w_.Session().CurAcctNum = kNone;
            w_.Session().CurAcctName = kNone;
            w_.dcCust->SetCaption(u"(file is empty)"_s);
        }
        if (!hasAccounts && !progStart && forms::Tag(w_.mnuFileOpen) == u"opening"_s) {
            // What the wait box asked for is done: it does not stay behind the message.
            w_.HideWait();
            forms::MsgBox(u"The current file is empty...\n\nClick the 'New' button to add a customer Account to your "
                          u"file \nor select the 'File | Close file' menu option to close this file."_s,
                          forms::vbInformation, u"No records in file"_s);
            w_.cmdNewCan[0]->setFocus();
        }

        if (hasAccounts) {
            try {
                // One value read plainly: no recordset over the table for it.
                const auto stats = w_.Db().ReadRows(u"SELECT CurrYear FROM STATS"_s);
                w_.Session().CurrPostYr = stats.empty() ? 0 : PostingYear(stats.front().value(0));
            } catch (const dao::Error& e) {
                // The statistics read has already set the year.
                TraceLogLine(u"* STATS: Err "_s + QString::number(e.Number()) + u" reading the posting year *"_s);
            }
        } else {
            w_.Session().CurrPostYr = 0;
        }

        w_.List().dbgListing->show();
        w_.List().dbgListingModel->Attach(w_.List().dbgListing);
        w_.vsIndexTab1->setEnabled(true);

        // The account's contact row itself is read by the account's tab, and
        // the contact list opened by the save that writes through it; a book
        // without the table is refused here, from the schema the open read.
        if (!w_.Db().HasTable(u"CONTACT"_s))
            throw dao::Error::Of(dao::errNoSuchObject, u"CONTACT"_s);
        w_.dcContact->SetRecordSource(u"Select * FROM CONTACT ORDER BY AcctNum;"_s);
        w_.dcContact->SetEnabled(true);

        // The load paints the tabs itself, once the account is in the session.
        const TabPainter::Loading loading(w_.Painter());
        w_.AccountTab().PopCust(hasAccounts ? 1 : 0);
        if (!hasAccounts)
            w_.Session().ForgetAccount();
        w_.List().PopSrchVals(0);

        // The transaction and bills lists are pointed at the account, and the
        // billing list placed on its row, when their tabs are shown.
        w_.dcTran->SetEnabled(true);
        w_.dcBillOut->SetEnabled(true);

        w_.mnuRept->setTitle(u"&Reports/Bills"_s);

        // The billing list is bound when its tab is shown or code needs it.
        w_.dcBillInfo->SetEnabled(true);
        w_.Painter().AccountLoaded();

        w_.pnlTbarCaption->setText(u"File loaded:  "_s + Book().DataFileName);
        w_.List().dbgListing->show();
        w_.vsIndexTab1->setEnabled(true);
        w_.pnlSortSrch->setEnabled(true);
        result = true;

        if (!hasAccounts)
            ShowEmptyFile();
        else
            w_.Modes().ShowAccountControls(); // a book shown empty before
    } catch (const dao::Error& e) {
        // A failure while binding the working tables ends the load; the
        // command that called it reports it in its own words. Only the
        // start-up load of an empty file reports it here.
        if (!progStart || hasAccounts) {
            forms::SetTag(w_.mnuFileOpen, QString());
            throw;
        }
        TraceLogLine(u"* Err "_s + QString::number(e.Number()) + u" loading file: "_s + Book().DataFileName + u" *"_s);
        forms::MsgBox(u"Error encountered while opening file: "_s + Book().DataFileName + u"\n\nError #"_s +
                          QString::number(e.Number()) + u" - "_s + e.Description() +
                          u"\n\nPlease investigate and try again."_s,
                      forms::vbExclamation, u"File error..."_s);
        w_.vsIndexTab1->setCurrentIndex(0);
        w_.pnlTbarCaption->setText(u"File loaded:  (error during file open)"_s);
        w_.dcCust->SetCaption(u"(n/a)"_s);
        AbandonLoad();
        ReadFileStats();
        SetMenus();
        result = false;
    }
    forms::SetTag(w_.mnuFileOpen, QString());
    // A book whose check has passed already (unchanged since the last one).
    if (result)
        watch_.TakeWritesWhenPassed();
    return result;
}

void DataFiles::ShowEmptyFile()
{
    // Nothing that needs an account stays open, and none is current.
    w_.Modes().ShowAccountControls();
    w_.dcCust->SetCaption(u"(file is empty)"_s);
    w_.AccountTab().ShowEmptyPayoff();
    // Without an account the account's commands close as without a book.
    SetMenus();
}

bool DataFiles::Chk4Records()
{
    TraceGuard trace(w_, "!Func Chk4Records");
    if (Book().DataFileName.isEmpty())
        return false;
    const dao::Recordset& cust = w_.dcCust->GetRecordset();
    if (cust.IsOpen() && cust.CountUpTo(1) > 0) {
        for (int tab : {0, 1, 2, 4})
            w_.vsIndexTab1->setTabEnabled(tab, true);
        w_.vsIndexTab1->setTabEnabled(3, w_.Session().LinkCount() > 0);
        w_.Modes().ShowAccountControls();
        return true;
    }
    ShowEmptyFile();
    if (w_.Populating && forms::Tag(w_.mnuFileOpen) != u"opening"_s) {
        w_.update();
    } else {
        w_.HideWait();
        forms::MsgBox(u"The current file is empty...\n\nClick the 'New' button to add a customer Account to your file "
                      u"\nor select the 'File | Close file' menu option to close this file."_s,
                      forms::vbInformation, u"No records in file"_s);
        w_.cmdNewCan[0]->setFocus();
    }
    return false;
}

void DataFiles::AbandonLoad()
{
    w_.Session().CurAcctNum = kNone;
    w_.Session().CurAcctName = kNone;
    w_.Session().ForgetAccount();
    Book().DataFileName.clear();
    CloseDatabase();
    ShowNoFile();
}

void DataFiles::CloseDatabase()
{
    for (dao::DataControl* dc :
         {w_.dcCust, w_.dcContact, w_.dcTran, w_.dcBillInfo, w_.dcBillOut, w_.dcFltRate, w_.dcDates}) {
        dc->Close();
        dc->SetRecordSource(QString());
    }
    if (w_.Db().IsOpen())
        w_.Db().Close();
    w_.Db() = dao::Database();
    // A check still running has no book left to refuse.
    watch_.Forget();
    // Nothing of the closed file stays in sight.
    w_.Painter().TranGridCaption.clear();
    w_.TranTabs().dbgTranCaption->clear();
    MainWindowData() = MainData{};
}
