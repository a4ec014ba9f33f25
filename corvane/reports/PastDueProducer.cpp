// The past-due report from the Reports menu, the customized report and the
// year-end closing: the run guard, the messages and the preview around the
// writer of PastDueReport.h.
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/CustomCriteria.h"
#include "corvane/reports/PastDueReport.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;
using namespace CrvnBas;
using reports::ReportsMenu;

namespace {

// MayStart and PastDueInit dereference Book().Data.db without a test of their own, so the last
// condition must stay part of this check.
bool MayRun()
{
    return App.OpenFlags[OpenFlag::Ready] && Book().RecMode == RecModeView &&
           !Book().DataFileName.isEmpty() && Book().Data.db;
}

const QString kUnable = u"Unable to proceed..."_s;

// The default style and title serve the two outcomes that use it, NoAccounts and NoBilling; the
// beep comes first because the message box holds the code until it is answered.
void Refuse(const QString& text, int style = forms::vbInformation, const QString& title = kUnable)
{
    forms::Beep();
    forms::MsgBox(text, style, title);
}

// The guard of both past-due menu items: beeps when no report may run, says
// so when the file holds no account.
bool MayStart(reports::ReportHost& host)
{
    if (!MayRun()) {
        forms::Beep();
        return false;
    }
    bool none = false;
    try {
        dao::Recordset rs = Book().Data.db->OpenRecordset(u"Select Count(*) FROM LNCUST;"_s);
        // Count(*) gives one row even for an empty table, so the value decides; the EOF test
        // stands first so that no value is read without a row.
        none = rs.EOF_() || rs.Value(0).toLongLong() == 0;
    } catch (const dao::Error& e) {
        reports::ReportFailed(e.Description());
        return false;
    }
    if (none) {
        forms::MsgBox(u"No Customer records in file!"_s, forms::vbInformation, u"Unable to Proceed"_s);
        host.FocusAccountList();
        return false;
    }
    return true;
}

} // namespace

void ReportsMenu::mnuReptPDType_Click(int Index)
{
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Sub mnuReptPDType_Click("_s + QString::number(Index) + u')'; });
    if (!MayStart(host_))
        return;
    // PastDueInit sets this tag to the report's title before the preview and leaves it set, so it
    // is cleared on both sides of the call.
    forms::SetTag(items_.mnuReptBills, QString());
    PastDueInit(Index);
    forms::SetTag(items_.mnuReptBills, QString());
    Main().setFocus();
}

// Runs one report from guard to preview. It asks MayRun again itself, so a call that did not pass
// MayStart still stops before the database is used. The selection matters only for the customized
// type; for the other types WritePastDue ignores it.
void ReportsMenu::PastDueInit(int type, const reports::CustomSelection& selection)
{
    CrvnBas::TraceGuard trace([&] { return u"Corvane!Sub PastDueInit("_s + QString::number(type) + u')'; });
    if (!MayRun()) {
        forms::Beep();
        return;
    }
    const bool custom = type == reports::kPastDueCustom;
    // At year end the closing run holds the main window disabled and keeps it so.
    const bool yearEnd = forms::Tag(items_.mnuEOPYear) == u"PD-EOY"_s;
    // Both states are read before the ReportRun exists and put back after it is gone, so they are
    // the caller's states and not those of the run.
    const bool wasEnabled = Main().isEnabled(), wasUpdating = Main().updatesEnabled();
    {
        const QString path = reports::WorkFilePath(QString::fromLatin1(reports::kPastDueFile));
        reports::ReportRun run(window_);
        // The run and the writer must get the same path, or the preview would look for a file that
        // WritePastDue did not write.
        run.SetWorkFile(path);
        reports::ShowWait(&Main(), u"Searching for Past Due accounts..."_s);
        reports::PastDueResult result;
        try {
            // The conditions keep their values as bound parameters all the way to the queries.
            result = reports::WritePastDue(*Book().Data.db, type, rt::Today(), Book().MainSortField,
                                           {selection.where, selection.sortColumn, selection.params}, path,
                                           reports::ShowProgress);
            if (custom) {
                // The writer sets only the code and the title of a customized report; the wording
                // of its criteria and sort choice is known here and is added before the preview.
                result.data.customCriteria = selection.criteria;
                result.data.customSort = selection.sortItem;
            }
        } catch (const dao::Error& e) {
            forms::MsgBox(u"Error reading the Customer and Billing Info tables.\r\n#"_s + QString::number(e.Number())
                              + u" - "_s + e.Description(),
                          forms::vbExclamation, u"Unable to open file for Past Due report..."_s);
            return;
        } catch (const std::exception& e) {
            // Also takes the std::runtime_error that WritePastDue throws when the working file
            // cannot be opened.
            reports::ReportFailed(QString::fromLocal8Bit(e.what()));
            return;
        }
        // One message for each skipped record, shown before the outcome. The list is filled for
        // customized reports only, so the standard types pass straight through.
        for (const QString& orphan : result.orphans)
            forms::MsgBox(u"Master Customer record not found for Billing Info acct. #"_s + orphan
                              + u"... skipping this account."_s,
                          forms::vbInformation, u"Record not found"_s);
        using R = reports::PastDueResult;
        // Only Written leads to a preview. NonePastDue has a file too, but one without account
        // rows, so a message takes its place.
        switch (result.outcome) {
        case R::NoAccounts:
            Refuse(custom ? u"No Customer records match your selection criteria."_s
                          : u"There are no Customer accounts in file."_s);
            break;
        case R::NoBilling:
            Refuse(custom ? u"No Billing Info records match your selection criteria."_s
                          : u"There are no Billing Info records in file."_s);
            break;
        case R::NoPairs:
            forms::MsgBox(u"No matching Customer records found for any of the Billing Info records ... aborting "
                          "procedure."_s,
                          forms::vbCritical, kUnable);
            break;
        case R::NonePastDue:
            forms::MsgBox(u"CONGRATULATIONS!\r\n\r\n"_s
                              + (custom ? u"There were no past due accounts found that match your current records "
                                          "selection criteria."_s
                                        : u"There were no past due accounts found in this file."_s),
                          forms::vbInformation, u"Past Due Report"_s);
            break;
        case R::Written: {
            forms::SetTag(items_.mnuReptBills, result.data.title);
            const float saved = Prefs.RptFontSize;
            // The cap goes into the shared preference because the preview is not passed a size: 12
            // becomes 10, while 8 stays 8. The saved value must go back after Show, or the cap
            // would stay for whatever reads the preference next.
            Prefs.RptFontSize = std::min(saved, 10.0f);
            run.Show(result.data, result.data.code);
            Prefs.RptFontSize = saved;
            break;
        }
        }
    }
    // This stands outside the inner block on purpose: the ReportRun has been destroyed by now, so
    // these calls have the last word on the window's state.
    if (yearEnd) {
        Main().setEnabled(wasEnabled);
        Main().setUpdatesEnabled(wasUpdating);
    }
}

void ReportsMenu::mnuReptPDCustomize_Click()
{
    // The guard goes along as a function and the printing as a member pointer, which leads back to
    // PastDueInit through PastDueCustomPrint.
    RunCustomized("Corvane!Sub mnuReptPDCustomize_Click", reports::kFamilyPastDue, QString(),
                  &ReportsMenu::PastDueCustomPrint, [this] { return MayStart(host_); });
}

void ReportsMenu::PastDueCustomPrint(const QString&, const reports::CustomSelection& custom)
{
    // The fixed type 99 is what makes the writer read the selection; the text argument is not
    // needed.
    PastDueInit(reports::kPastDueCustom, custom);
}

void ReportsMenu::ConnectPastDueHandlers()
{
    forms::OnClick(items_.mnuReptPDCustomize, [this] { mnuReptPDCustomize_Click(); });
    // The menu index is the report type: item 3 runs type 3, by branch. Empty slots are skipped,
    // and i is captured by value so each handler keeps its own number.
    for (int i = 0; i < int(items_.mnuReptPDType.size()); ++i)
        if (items_.mnuReptPDType[i])
            forms::OnClick(items_.mnuReptPDType[i], [this, i] { mnuReptPDType_Click(i); });
}
