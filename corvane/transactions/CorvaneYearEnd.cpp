// End of Period > End of year: the options window, the year-end accruals, the
// chosen reports, the clearing of the year-to-date fields and the next
// posting year.
#include "corvane/frame/Corvane.h"

#include "corvane/app/Trace.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/transactions/Accruals.h"
#include "corvane/transactions/PeriodRunScope.h"
#include "corvane/transactions/YearEnd.h"
#include "corvane/transactions/YrEndEOP.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MenuHelp.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

// The bills due by December 31: the bill run's window takes the closing date
// as its through-date; the new bills are previewed and the count said. A
// cancelled bill run only skips the bills.
void YearEndBills(Corvane& w, PeriodRunScope& scope, const YearEndOptions& o)
{
    auto clearHandOver = [&] {
        w.lblPnum->clear();
        w.lblStyle->clear();
        forms::SetTag(&w, QString());
    };
    forms::SetTag(w.mnuEOPYear, o.ClosingDate());
    struct Made
    {
        billing::BillRunOutcome run;
        bool wantReport = false;
    };
    std::optional<Made> made;
    {
        PrntBills window(w.BillRuns());
        forms::SetTag(&window, u"EOY"_s);
        forms::ShowModal(window);
        forms::SetTag(w.mnuEOPYear, QString());
        const QString answer = forms::Tag(&window);
        if (answer != u"CANCEL"_s && !answer.isEmpty())
            made = Made{window.Outcome, window.chkPrtRept->isChecked()};
    }
    if (!made) {
        clearHandOver();
        return;
    }
    const int count = made->run.run.made;
    const bool wantReport = made->wantReport;
    scope.LockRedraw(false);
    w.raise();
    forms::SetTag(w.mnuReptBills, QString());
    if (count > 0)
        w.BillRuns().PreviewNewBills(made->run.fileName, made->run.run.slotCount);
    HoldIt::Unload();
    const bool printed = forms::Tag(w.mnuReptBills) == u"PRTD"_s;
    forms::SetTag(w.mnuReptBills, QString());
    const bool askReport = wantReport && count > 0;
    const int answer = forms::MsgBox(BillsCompletedMessage(count, printed, wantReport, forms::MenuPath(w.mnuReptBillsLast)),
                                     forms::vbInformation | (askReport ? forms::vbOKCancel : forms::vbOKOnly),
                                     u"Bills Completed"_s);
    scope.Hourglass(true);
    scope.LockRedraw(true);
    w.setEnabled(false);
    clearHandOver();
    if (askReport && answer == forms::vbOK)
        w.ReportLastBills();
}

// The reports chosen in the options window, in their order. The main window
// stays held between them: each report lets it go when it ends.
void YearEndReports(Corvane& w, PeriodRunScope& scope, const YearEndOptions& o)
{
    auto release = [&] {
        scope.LockRedraw(false);
        w.raise();
        w.setEnabled(false);
    };
    auto clearTags = [&] {
        forms::SetTag(w.mnuEOPYear, QString());
        forms::SetTag(w.mnuReptBills, QString());
    };
    if (o.trial) {
        scope.ShowProgress(u"\r\nPreparing Trial Balance ..."_s);
        scope.SelectRemembered();
        w.TrialPrint(o.trialOrder.isEmpty() ? u"name"_s : o.trialOrder);
        release();
    }
    clearTags();
    if (o.interest) {
        scope.ShowProgress(u"\r\nPreparing 'Interest Paid Year-to-Date' report ..."_s);
        scope.LockRedraw(true);
        // "-1": the fields are cleared next, so the report insists on paper.
        forms::SetTag(w.mnuEOPYear, o.zero ? u"-1"_s : u"0"_s);
        w.IntYtdPrint(o.interestOrder.isEmpty() ? u"name"_s : o.interestOrder, o.ClosingDate(), 1);
        release();
    }
    clearTags();
    if (o.pastDue) {
        scope.LockRedraw(true);
        forms::SetTag(w.mnuEOPYear, u"PD-EOY"_s);
        w.PastDueInit(o.pastDueType);
        forms::SetTag(w.mnuEOPYear, QString());
        release();
    }
}

} // namespace

void Corvane::mnuEOPYear_Click()
{
    TraceGuard trace(*this, "!Sub mnuEOPYear_Click");
    if (!MayRunOverAccounts(*this))
        return;
    forms::SetTag(this, QString());
    PeriodRunScope scope(*this);
    scope.Hold();

    const int yearBefore = Session().CurrPostYr;
    YearEndOptions o;
    bool okay = false;
    {
        YrEndEOP window(db_, this);
        forms::ShowModal(window);
        okay = forms::Tag(&window) == u"OKAY"_s;
        if (okay)
            o = window.Options();
    }
    if (!okay) {
        // Nothing is written, not even the year the window proposed.
        Session().CurrPostYr = yearBefore;
        forms::SetTag(mnuEOPYear, QString());
        forms::SetTag(mnuReptBills, QString());
        scope.End(false);
        return;
    }
    forms::SetTag(mnuEOPYear, QString());
    if (o.bills)
        YearEndBills(*this, scope, o);

    // The accruals to December 31: each account's step is committed on its own.
    const QString lead = u"*Processing End-of-Year Interest Accruals*\r\nUpdating loan number: \r\n"_s;
    scope.Begin(lead);
    const AccountPassResult pass = AccrualPass(kAccrEOY, o.ClosingDate(), lead, true);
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
        YearEndReports(*this, scope, o);
        forms::SetTag(mnuEOPYear, QString());
        forms::SetTag(mnuReptBills, QString());
        fileYear = o.year + 1;
        if (o.zero) {
            scope.LockRedraw(true);
            scope.ShowProgress(u"\r\nClearing Interest Paid & Late Fees Paid Year-to-Date fields ..."_s);
            const std::optional<dao::Error> failed =
                ZeroYearToDate(db_, Book().MainSortField, reports::ShowProgress, [&] { return WriteCurrYear(fileYear); });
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
    forms::SetTag(mnuEOPYear, QString());
    forms::SetTag(mnuReptBills, QString());

    // The posting year in memory follows the file: it moves only once STATS holds it.
    if (!yearWritten) {
        if (const std::optional<dao::Error> failed = WriteCurrYear(fileYear)) {
            forms::MsgBox(CurrYearWriteFailedMessage(*failed), forms::vbExclamation, u"Error Updating File"_s);
            Session().CurrPostYr = o.year;
            return;
        }
    }
    Session().CurrPostYr = fileYear;
    if (fileYear > o.year && pass.processed > 0)
        forms::MsgBox(YearEndReminder(fileYear), forms::vbInformation, u"Reminder..."_s);
}
