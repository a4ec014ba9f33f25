// Reports > Print bills > "Reprint &last bills generated" and "Reprint &old
// bills...": bills shown again from the last run's print file or rebuilt
// from the bill history, without changing any record.
#include "corvane/billing/BillRuns.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/billing/ShowBills.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/settings/Prefs.h"

#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QFile>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace {

// The preview of a reprint file with the wait window's "Setting report
// parameters ...", the report font capped at 10 points while it is open.
void PreviewReprint(QWidget* owner, const QString& fileName, int count)
{
    // The wait window is set up before it is shown and stays until the preview returns. The
    // callers unload it again, even when no preview ran, so Unload has to stand being called with
    // no window up.
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(u"Setting report parameters ...\r\n"_s);
    wait.StartBar(u"- - -"_s);
    wait.ShowOn(owner);
    billing::PreviewBillsFile(owner, fileName, count);
    HoldIt::Unload();
}

} // namespace

namespace billing {

// Starts from the print file on disk and runs no query of its own, unlike the reprint of old
// bills, which starts from BILLHIST.
void BillRuns::mnuReptBillsLast_Click()
{
    TraceGuard trace(frame_.window, "!Sub mnuReptBillsLast_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    // The same name and folders that BillRunOptionsFromPrefs gives the bill run; the two must
    // change together or the file is not found.
    const QString name = NewBillsFileName(Book().DataFileName);
    const QString path = BillsFilePath(name, App.DataDir, App.AppDir);
    // Two empty cases are kept apart: no value is reported as a missing file and ends here, while
    // a count of 0 gets its own message below.
    const std::optional<int> count = ReadBillsCount(path);
    if (!count) {
        forms::MsgBox(u"Unable to locate the 'Bills printed' file ("_s + name +
                          u") for the currently open data file.\r\n\r\nIf this file has been moved to another location "
                          "it will need to be moved back to the '"_s +
                          App.DataDir +
                          u"' folder before you can access it with the Reprint last bills generated... option."_s,
                      forms::vbExclamation, u"File not found..."_s);
        return;
    }
    QWidget& main = frame_.window;
    forms::SetTag(frame_.billsMenu, QString());
    // Nothing returns between here and setEnabled(true); an early return added in between would
    // leave the main window disabled.
    main.setEnabled(false);
    if (*count > 0)
        PreviewReprint(&main, name, *count);
    else
        forms::MsgBox(u"There are no bills in the file to re-print."_s, forms::vbInformation,
                      u"No file input found!"_s);
    HoldIt::Unload();
    forms::SetTag(frame_.billsMenu, QString());
    main.setEnabled(true);
    main.raise();
    main.activateWindow();
}

// Hands the whole history to ShowBills, previews kOldBillsFile when the window reports bills
// written, then deletes that file.
void BillRuns::mnuReptBillsOld_Click()
{
    TraceGuard trace(frame_.window, "!Sub mnuReptBillsOld_Click");
    // Besides the tests of the other reprint, history keeping must be switched on, even if
    // BILLHIST still holds older rows.
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || Book().DataFileName.isEmpty() ||
        !Prefs.KeepBillHist) {
        forms::Beep();
        return;
    }
    namespace H = col::BILLHIST;
    std::vector<QVariantList> rows;
    try {
        // The rows are copied out, so the recordset is closed before the window opens. A failure
        // can simply return, as the main window is not disabled yet.
        dao::Recordset rs = frame_.db.OpenRecordset(u"Select * FROM BILLHIST ORDER BY BillDate;"_s);
        for (; !rs.EOF_(); rs.MoveNext()) {
            rows.push_back(dao::RowOf(rs, H::Count));
        }
    } catch (const dao::Error& e) {
        forms::MsgBox(u"Error opening the Bill History table.\r\n#"_s + QString::number(e.Number()) + u" - "_s +
                          e.Description(),
                      forms::vbExclamation, u"Unable to open file..."_s);
        return;
    }
    if (rows.empty()) {
        forms::Beep();
        forms::MsgBox(u"There are no old Bills in file to print."_s, forms::vbInformation, u"Unable to proceed..."_s);
        return;
    }

    // Taken before the dialog opens, so that the list can be put back on the same row afterwards.
    const QVariant bookmark = host_.ListPosition();
    Book().CustBookmark = bookmark;
    QWidget& main = frame_.window;
    main.setEnabled(false);
    forms::SetTag(frame_.billsMenu, QString());
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(u"Reading the Bill History file ...\r\n"_s);
    wait.StartBar(u"0%"_s);
    wait.ShowOn(&main);

    bool cancelled = false;
    int written = 0;
    {
        // The rows are moved, so the local vector must not be relied on after this. The block
        // destroys the window before the preview starts, which is why its result and count are
        // copied out.
        ShowBills window(main, frame_.toolTips, frame_.db, std::move(rows));
        forms::ShowModal(window);
        // Either sign is enough: the CANCEL tag, or a result other than Accepted.
        cancelled = forms::Tag(&window) == u"CANCEL"_s || window.result() != QDialog::Accepted;
        written = window.Written;
    }
    HoldIt::Unload();
    main.raise();
    // Accepting with 0 bills written shows no preview, yet the list is still put back below.
    if (!cancelled && written > 0)
        PreviewReprint(&main, kOldBillsFile, written);

    HoldIt::Unload();
    forms::SetTag(frame_.billsMenu, QString());
    main.setUpdatesEnabled(true);
    // Without a valid saved position the session's current account number is used. After a cancel
    // the list is left alone.
    if (!cancelled)
        host_.ReturnListTo(bookmark.isValid() ? bookmark : QVariant(frame_.session.CurAcctNum));
    // Done after a cancel too, and must follow the preview of the file. QFile::remove just returns
    // false when there is none.
    QFile::remove(BillsFilePath(kOldBillsFile, App.DataDir, App.AppDir));
    main.setEnabled(true);
    main.raise();
    main.activateWindow();
}

} // namespace billing
