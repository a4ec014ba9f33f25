// Tools > Delete Billing records: the paid outstanding bills of every
// account (one write of the engine), and the bill history up to a date the
// user enters. Each run's deletions are one database transaction, and every
// way out closes the wait window, unlocks and enables the main window and
// shows the account again.
#include "corvane/billing/BillRuns.h"

#include "corvane/billing/BillingText.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/BillCleanup.h"
#include "corvane/settings/Prefs.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/HeldWindow.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <optional>
#include <QAction>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;

namespace {

const QString kReminder = u"(Reminder:  If you are low on available disk space you can "_s +
                          u"always run the 'Tools | Database utilities | Compact a data file...' "_s +
                          u"menu option to recover wasted space in your files.)"_s;

// The run's frame: the window locked while it runs, and put back on every
// way out (wait window closed, labels cleared, window enabled, the account
// shown again).
class RunScope
{
public:
    // Painting is switched off before the window is held. The optional lets the hold begin at this
    // point and end at a chosen step of the destructor.
    RunScope(BillRunHost& host, QWidget& w) : host_(host), w_(w)
    {
        w_.setUpdatesEnabled(false);
        held_.emplace(w_);
    }
    ~RunScope()
    {
        // Also covers the ways out on which the method has not closed the wait window itself, such
        // as an exception in mid-run.
        HoldIt::Unload();
        host_.ClearHandOver();
        w_.setUpdatesEnabled(true);
        w_.raise();
        // Reset by hand because members are destroyed only after this body: the hold has to end
        // before the window is activated.
        held_.reset();
        w_.activateWindow();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    BillRunHost& host_;
    QWidget& w_;
    std::optional<forms::HeldWindow> held_;
};

// Sets the bar to the rounded share of `done` in `total`: 1 of 3 shows 33 and 2 of 3 shows 67. A
// count above the total stays at 100, and a total of 0 shows 100 without dividing by it.
void ShowProgress(HoldIt& hold, long done, long total)
{
    const long i = std::min(done, total);
    hold.SetPercent(total > 0 ? int(rt::RoundHalfEven(100.0 / total * i)) : 100);
}

} // namespace

namespace billing {

// Deletes the paid outstanding bills of every account after one confirmation. The deletion itself
// runs in the session layer; this method supplies the progress callback and turns the outcome into
// one of three messages: not written, nothing found, or the number deleted.
void BillRuns::mnuUtilDelbPaid_Click()
{
    TraceGuard trace("Corvane!Sub mnuUtilDelbPaid_Click");
    // Runs only with a data file open and ready and the book in view mode; otherwise it beeps and
    // changes nothing.
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    {
        // The inner block ends the scope, and so restores the window, while the trace guard is
        // still alive. The question and the result messages are all shown inside it.
        RunScope scope(host_, frame_.window);
        if (TableRows(frame_.db, u"BILLSOUT"_s) == 0) {
            forms::Beep();
            forms::MsgBox(u"There are no Outstanding Bills in file."_s, forms::vbInformation, u"Unable to proceed..."_s);
        } else if (forms::MsgBox(u"Delete ALL Bills Outstanding records that have been paid in full?"_s +
                                     u"\r\n\r\n"_s +
                                     u"(NOTE: Deleted records CANNOT be 'recovered' [or restored] later!)"_s,
                                 forms::vbYesNo | forms::vbQuestion, u"Please Confirm Action"_s) == forms::vbYes) {
            // The callback below holds this form by reference, so the form may be unloaded only
            // after the deletion has returned.
            HoldIt& hold = HoldIt::Form();
            hold.SetMessage(u"\r\nDeleting paid out bills ...\r\n\r\nDO NOT INTERRUPT!"_s);
            hold.StartBar(u"0%"_s);
            hold.ShowOn(&frame_.window);
            forms::WaitCursor wait;
            // The paid bills of every account and the stamp: one write of the engine.
            const engine::WriteOutcome out =
                session::DeletePaidBills(frame_.session, frame_.db, rt::Today(),
                                         [&hold](int done, int total) { ShowProgress(hold, done, total); });
            // The wait window goes before a result message comes up.
            HoldIt::Unload();
            // This count means something only if the write succeeded, so `written` is tested first
            // and a count of 0 then means that no bill was paid in full.
            const long deleted = out.deleted;
            if (!out.written)
                forms::MsgBox(u"No bills were deleted."_s + u"\r\n\r\nError #"_s + QString::number(out.error) +
                                  u" - "_s + out.description,
                              forms::vbExclamation, u"Unable to proceed..."_s);
            else if (deleted == 0)
                forms::MsgBox(u"No paid-out Bills found in current file."_s, forms::vbInformation, u"Status..."_s);
            else
                forms::MsgBox(QString::number(deleted) + u" paid Outstanding Bill"_s +
                                  (deleted == 1 ? u" record"_s : u" records"_s) + u" were deleted."_s + kReminder,
                              forms::vbInformation, u"Status..."_s);
        }
    }
}

// Deletes history bills up to and including a date the user enters. It uses the shared scratch
// data control twice, first over the whole table to find the date range for the prompt and then
// over the matching rows, which it deletes one by one in a transaction. Whatever way it ends after
// opening the control, `closeDates` has to run.
void BillRuns::mnuUtilDelbHistory_Click()
{
    TraceGuard trace("Corvane!Sub mnuUtilDelbHistory_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    // With bill history switched off in the preferences there is nothing to offer, so the menu
    // action is disabled as well.
    if (!Prefs.KeepBillHist) {
        forms::Beep();
        frame_.deleteHistory->setEnabled(false);
        return;
    }
    long deleted = 0;
    dao::DataControl* dcDates = frame_.scratch;
    // Closes the scratch control and clears its query. A database error while closing is only
    // traced, so the query is still cleared and the helper can run after a failure too.
    const auto closeDates = [dcDates] {
        try {
            dcDates->Close();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("mnuUtilDelbHistory_Click"), e);
        }
        dcDates->SetRecordSource(QString());
    };
    try {
        // The control may still be open from an earlier use, so it is closed before it gets this
        // database and query.
        dcDates->Close();
        dcDates->SetDatabase(frame_.db);
        dcDates->SetRecordSource(u"Select * FROM BILLHIST ORDER BY BillDate;"_s);
        dcDates->Refresh();
        dao::Recordset& rs = dcDates->GetRecordset();
        const long n = rs.RecordCount();
        // Leaving on an empty table also keeps the row index n - 1 below from becoming -1.
        if (n == 0) {
            forms::Beep();
            forms::MsgBox(u"There are no old Bills in the History table."_s, forms::vbInformation,
                          u"Unable to proceed..."_s);
            closeDates();
            return;
        }
        // The query sorts by bill date, so the first row holds the oldest date and the last row
        // the latest.
        const QDate oldest = rt::DateValue(rs.PeekValue(0, col::BILLHIST::BillDate));
        const QDate latest = rt::DateValue(rs.PeekValue(n - 1, col::BILLHIST::BillDate));
        // Proposes a year ago today, but no earlier than the oldest bill. On 10 March 2024 with an
        // oldest bill of 1 August 2023, 10 March 2023 would match nothing, so 1 August 2023 is
        // proposed.
        QDate proposed = rt::Today().addYears(-1);
        if (oldest.isValid() && proposed < oldest)
            proposed = oldest;
        QString answer = DateText(proposed);
        QString date;
        // Asks until the date is valid or the user gives up. A refused answer stays in `answer`
        // and is offered again for correction.
        for (;;) {
            answer = forms::InputBox(
                u"Enter the Billing date (mm/dd/yy[yy]) THRU WHICH you want to delete all old Bills in the History "
                u"table."_s +
                    u"\r\n\r\n\t"_s + u"Oldest bill in table:  "_s + DateText(oldest) + u"\r\n\t"_s +
                    u"Latest bill in table:  "_s + DateText(latest) + u"\r\n\r\n"_s +
                    u"(Bills matching your date criteria will be PERMANENTLY deleted and cannot be recovered or "
                    u"restored later!  You should have a current file backup before continuing.)"_s +
                    u"\r\n"_s,
                u"Delete Bill History Records"_s, answer);
            // An empty or blank answer ends the whole operation; nothing has been changed yet.
            if (answer.trimmed().isEmpty()) {
                closeDates();
                return;
            }
            answer = answer.trimmed();
            // A refused date is told once, by the message below.
            const DateEntry checked = CheckDateEntry(answer, DateEntryFull);
            // The checked form of the entry, not the raw answer, is what the confirmation shows
            // and the query uses.
            date = checked.result;
            if (checked.errNo == 0)
                break;
            forms::MsgBox(answer + u" is not a valid date!  Please try again."_s, forms::vbExclamation,
                          u"Invalid Input"_s);
        }
        if (forms::MsgBox(u"ALL Bills in your Bill History file with Bill Dates equal or prior to "_s + date +
                              u" will be permanently deleted ... okay to continue?"_s,
                          forms::vbOKCancel | forms::vbQuestion, u"Please confirm action..."_s) != forms::vbOK) {
            closeDates();
            return;
        }
        // Opened only after the confirmation, so the window is not locked during the prompts. It
        // belongs to the try block, so an exception restores the window before the handler below
        // shows its message.
        RunScope scope(host_, frame_.window);
        const QDate through = rt::DateValue(date);
        // The date is bound as a parameter in ISO form, such as 2023-03-10, so its display format
        // plays no part in the comparison. Bills dated on that very day are included.
        dcDates->SetRecordSource(u"Select * FROM BILLHIST WHERE BillDate <= ? ORDER BY BillDate;"_s,
                                 {through.toString(Qt::ISODate)});
        dcDates->Refresh();
        // Counted after the second Refresh, so it covers just the rows to delete and serves as
        // both the loop limit and the progress total.
        const long m = rs.RecordCount();
        if (m == 0) {
            forms::Beep();
            forms::MsgBox(u"There are no old Bills in the History table with Bill Dates less than or equal to "_s +
                              date + u"."_s,
                          forms::vbInformation, u"Unable to proceed..."_s);
        } else {
            HoldIt& hold = HoldIt::Form();
            hold.SetMessage(u"\r\nDeleting old Bill History records ...\r\n\r\nDO NOT INTERRUPT!"_s);
            hold.StartBar(u"0%"_s);
            hold.ShowOn(&frame_.window);
            forms::WaitCursor wait;
            // One transaction around all the deletions: either every matching bill goes or none
            // does.
            frame_.db.BeginTrans();
            try {
                rs.MoveFirst();
                for (long i = 0; i < m; ++i) {
                    // Each round deletes the row that is now first, so the loop does not depend on
                    // where the cursor stands after a deletion.
                    rs.MoveFirst();
                    rs.Delete();
                    ++deleted;
                    ShowProgress(hold, deleted, m);
                }
                // The commit is inside the try, so a failing commit is rolled back and reported
                // like a failing deletion.
                frame_.db.CommitTrans();
            } catch (const dao::Error& e) {
                frame_.db.Rollback();
                // The rows counted so far are back after the rollback; with 0 the success message
                // below is skipped.
                deleted = 0;
                HoldIt::Unload();
                forms::MsgBox(u"No history records were deleted."_s + u"\r\n\r\nError #"_s +
                                  QString::number(e.Number()) + u" - "_s + e.Description(),
                              forms::vbExclamation, u"Unable to proceed..."_s);
            }
            HoldIt::Unload();
            if (deleted > 0)
                forms::MsgBox(QString::number(deleted) + (deleted == 1 ? u" record"_s : u" records"_s) +
                                  u" were deleted from the Bill History file."_s + u"\r\n\r\n"_s + kReminder,
                              forms::vbInformation, u"Status..."_s);
        }
    } catch (const dao::Error& e) {
        // Reached for database errors outside the deletion loop, such as a failing Refresh or
        // BeginTrans.
        forms::MsgBox(u"Error opening the Bill History table."_s + u"\r\n"_s + u"#"_s + QString::number(e.Number()) +
                          u" - "_s + e.Description(),
                      forms::vbExclamation, u"Unable to open file..."_s);
    }
    // Serves both the normal end and the handler above; the early returns inside the try call it
    // themselves.
    closeDates();
}

} // namespace billing
