// End of Period > End of year: the options window, the year-end accruals, the
// chosen reports, the clearing of the year-to-date fields and the next
// posting year.
#include "corvane/transactions/PeriodRuns.h"

#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"
#include "corvane/transactions/Accruals.h"
#include "corvane/transactions/PeriodRunScope.h"
#include "corvane/transactions/YearEnd.h"
#include "corvane/transactions/YrEndEOP.h"

#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace transactions {

namespace {

// The wait window's bar at `percent`, while it is shown.
void WaitBarAt(int percent)
{
    if (HoldIt::IsLoaded())
        HoldIt::Form().SetPercent(percent);
}

// The bills due by December 31: the bill run's window takes the closing date
// as its through-date; the new bills are previewed and the count said. A
// cancelled bill run only skips the bills.
void YearEndBills(YearEndHost& host, PeriodRunScope& scope, const YearEndOptions& o)
{
    const std::optional<YearEndBillRun> made = host.YearEndBills(o.ClosingDate());
    if (!made) {
        host.ClearBillsHandOver();
        return;
    }
    const int count = made->made;
    const bool wantReport = made->wantReport;
    QWidget& w = *host.Window();
    scope.LockRedraw(false);
    w.raise();
    const bool printed = host.PreviewNewBills(*made);
    HoldIt::Unload();
    const bool askReport = wantReport && count > 0;
    const int answer = forms::MsgBox(BillsCompletedMessage(count, printed, wantReport, host.LastBillsMenuPath()),
                                     forms::vbInformation | (askReport ? forms::vbOKCancel : forms::vbOKOnly),
                                     u"Bills Completed"_s);
    scope.Hourglass(true);
    scope.LockRedraw(true);
    w.setEnabled(false);
    host.ClearBillsHandOver();
    if (askReport && answer == forms::vbOK)
        host.ReportLastBills();
}

// The reports chosen in the options window, in their order. The main window
// stays held between them: each report lets it go when it ends.
void YearEndReports(YearEndHost& host, PeriodRunScope& scope, const YearEndOptions& o)
{
    QWidget& w = *host.Window();
    auto release = [&] {
        scope.LockRedraw(false);
        w.raise();
        w.setEnabled(false);
    };
    if (o.trial) {
        scope.ShowProgress(u"\r\nPreparing Trial Balance ..."_s);
        scope.SelectRemembered();
        host.TrialPrint(o.trialOrder.isEmpty() ? u"name"_s : o.trialOrder);
        release();
    }
    host.ClearRunTags(true);
    if (o.interest) {
        scope.ShowProgress(u"\r\nPreparing 'Interest Paid Year-to-Date' report ..."_s);
        scope.LockRedraw(true);
        host.InterestPaidReport(o.interestOrder.isEmpty() ? u"name"_s : o.interestOrder, o.ClosingDate(), o.zero);
        release();
    }
    host.ClearRunTags(true);
    if (o.pastDue) {
        scope.LockRedraw(true);
        host.PastDueNotices(o.pastDueType);
        release();
    }
}

} // namespace

void YearEndRun::mnuEOPYear_Click()
{
    TraceGuard trace("Corvane!Sub mnuEOPYear_Click");
    PeriodRuns runs(host_);
    session::AccountSession& session = host_.Session();
    if (!MayRunOverAccounts(host_))
        return;
    forms::SetTag(host_.Window(), QString());
    PeriodRunScope scope(host_);
    scope.Hold();

    const int yearBefore = session.CurrPostYr;
    YearEndOptions o;
    bool okay = false;
    {
        YrEndEOP window(host_.Db(), host_.Window());
        forms::ShowModal(window);
        okay = forms::Tag(&window) == u"OKAY"_s;
        if (okay)
            o = window.Options();
    }
    if (!okay) {
        // Nothing is written, not even the year the window proposed.
        session.CurrPostYr = yearBefore;
        host_.ClearRunTags(true);
        scope.End(false);
        return;
    }
    host_.ClearRunTags(false);
    if (o.bills)
        YearEndBills(host_, scope, o);

    // The accruals to December 31: each account's step is committed on its own.
    const QString lead = u"*Processing End-of-Year Interest Accruals*\r\nUpdating loan number: \r\n"_s;
    scope.Begin(lead);
    const PeriodRuns::AccountPassResult pass = runs.AccrualPass(kAccrEOY, o.ClosingDate(), lead, true);
    scope.HideWait();
    scope.Hourglass(false);

    // The year on file afterwards: the next one only when the whole closeout
    // went through. With the zeroing it is written in the same database
    // transaction, so a file never holds cleared fields under the old year.
    int fileYear = o.year;
    bool yearWritten = false;
    if (pass.failed) {
        forms::MsgBox(AccrualsFailedMessage(o.bills), forms::vbCritical, kYearEndTitle);
    } else {
        YearEndReports(host_, scope, o);
        host_.ClearRunTags(true);
        fileYear = o.year + 1;
        if (o.zero) {
            scope.LockRedraw(true);
            scope.ShowProgress(u"\r\nClearing Interest Paid & Late Fees Paid Year-to-Date fields ..."_s);
            const std::optional<dao::Error> failed =
                ZeroYearToDate(host_.Db(), Book().MainSortField, WaitBarAt, [&] { return runs.WriteCurrYear(fileYear); });
            HoldIt::Unload();
            scope.LockRedraw(false);
            if (failed) {
                forms::MsgBox(ZeroingFailedMessage(*failed, o.year), forms::vbCritical, kYearEndTitle);
                fileYear = o.year;
            } else {
                yearWritten = true;
            }
        }
    }

    scope.End(pass.processed > 0);
    host_.ClearRunTags(true);

    // The posting year in memory follows the file: it moves only once STATS holds it.
    if (!yearWritten) {
        if (const std::optional<dao::Error> failed = runs.WriteCurrYear(fileYear)) {
            forms::MsgBox(CurrYearWriteFailedMessage(*failed), forms::vbExclamation, u"Error Updating File"_s);
            session.CurrPostYr = o.year;
            return;
        }
    }
    session.CurrPostYr = fileYear;
    if (fileYear > o.year && pass.processed > 0)
        forms::MsgBox(YearEndReminder(fileYear), forms::vbInformation, u"Reminder..."_s);
}

} // namespace transactions
