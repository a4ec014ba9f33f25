// Reports > Print bills > "Print &new bills...": the Print Bills window, the
// run with its alignment mask and late-fee pass, the preview of the new bills
// and the closing message.
#include "corvane/billing/BillRuns.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/preview/ReportRequest.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"
#include "corvane/settings/Prefs.h"

#include "platform/dao/Database.h"
#include "platform/forms/HeldWindow.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MenuHelp.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMenu>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace {

// Takes the user from the menu command to a previewed batch of bills and a closing message. The
// click handler opens the Print Bills window modally and hands it the BillRuns object; the window
// brings back a BillRunOutcome. RunBillRun does the work in a fixed order: late fees, alignment
// mask, the bill run under a wait window, then the main window's lists read again. The handler
// then previews the file the run wrote. Whether it was printed travels through the Tag of the
// bills menu, which must be cleared before each preview.
const QString kCalculating = u"Calculating and printing bills ...\r\nDO NOT INTERRUPT!\r\n\r\nUpdating account number "_s;

} // namespace

namespace billing {

// A table that cannot be read counts as 0 rows, so callers treat it like an empty one.
long TableRows(dao::Database& db, const QString& table)
{
    try {
        dao::Recordset rs = db.OpenRecordset(u"Select Count(*) FROM "_s + table);
        return rs.EOF_() ? 0 : rs.Value(0).toLongLong();
    } catch (const dao::Error&) {
        return 0;
    }
}

// `count` is the number of slots in the file, not of bills: 3 bills with duplicates are 6. Returns
// true only when the preview reports that it printed.
bool PreviewBillsFile(QWidget* owner, const QString& fileName, int count)
{
    preview::ReportRequest request;
    request.code = fileName;
    request.rowCount = count;
    request.variant = u"BILLP"_s;
    const float fontSize = Prefs.RptFontSize;
    // Bills are previewed at size 10 when the preference is 12 or more: 14 becomes 10, while 11
    // stays 11. The preference is shared by the program, so the user's size is put back as soon as
    // the preview returns.
    if (Prefs.RptFontSize >= 12)
        Prefs.RptFontSize = 10;
    const preview::ReportResult result = preview::ShowReport(request, owner);
    Prefs.RptFontSize = fontSize;
    return result.printed;
}

BillRuns::BillRuns(BillRunHost& host, const BillRunFrame& frame) : host_(host), frame_(frame) {}

// False only on Cancel. Yes and No both let the run go on; Yes shows the mask first.
bool BillRuns::PrintMask()
{
    const int answer = forms::MsgBox(
        u"Check page alignment for continuous form printers...\r\n\r\nChoose:  YES to print the 'mask',\r\n\tNO to "
        "begin printing your bills, or\r\n\tCANCEL to exit the Print Bills routine."_s,
        forms::vbYesNoCancel | forms::vbQuestion, u"READY TO PRINT"_s);
    if (answer == forms::vbCancel)
        return false;
    if (answer != forms::vbYes)
        return true;
    forms::MsgBox(u"The 'mask' for one page will be displayed on the Print Preview screen...\r\nYou can print this "
                  "mask as many times as necessary to align the top of form for your printer.\r\n\r\nClick the CLOSE "
                  "button on that screen to exit the Print Preview and begin calculating the new bills."_s,
                  forms::vbInformation, u"For your information..."_s);
    // The result is dropped and the bills menu's Tag is not touched, so a printed mask does not
    // count as printed bills.
    PreviewBillsFile(&frame_.window, kMaskFile, 3);
    return true;
}

BillRunOutcome BillRuns::RunBillRun(const BillRunChoices& choices)
{
    TraceGuard trace(frame_.window, "!Sub RunBillRun");
    billing::BillRunOutcome out;
    out.fileName = billing::NewBillsFileName(Book().DataFileName);
    // Late fees go first because a bill's total takes in the unpaid ones. The pass runs only when
    // both the window's choice and the preference are on, and only the answer "CRITICAL" stops the
    // run here.
    if (choices.assessLateFees && Prefs.LateFeesOn && AssessLtFees(QString()) == u"CRITICAL"_s) {
        forms::MsgBox(u"You should verify that your Customer, Transaction, Billing Info, and Outstanding Bills are "
                      "not out-of-balance after this error...\r\n\r\nYou may need to make MANUAL entries for "
                      "incomplete transactions."_s,
                      forms::vbInformation, u"Critical error encountered..."_s);
        out.cancelled = out.critical = true;
        return out;
    }
    if (choices.printMask) {
        if (choices.status)
            choices.status(u"Preparing to print alignment mask..."_s);
        if (!PrintMask()) {
            out.cancelled = true;
            return out;
        }
        // Puts back the text that the mask step replaced in the window's panel.
        if (choices.status)
            choices.status(kCalculating);
    }

    // Taken before the run, because the lists are read again afterwards and lose their place.
    const QVariant bookmark = host_.ListPosition();
    Book().CustBookmark = bookmark;
    BillRunOptions options = BillRunOptionsFromPrefs(choices.through, frame_.session.CurrPostYr);
    // The through-date and the duplicates come from the window; the other options are the
    // preferences'.
    options.duplicates = choices.duplicates;
    {
        forms::WaitCursor cursor;
        forms::HeldWindow held(frame_.window);
        HoldIt& wait = HoldIt::Form();
        wait.SetMessage(kCalculating);
        wait.StartBar(u"0%"_s);
        wait.ShowOn(&frame_.window);

        billing::BillRunHooks hooks;
        // No real percentage is -1, so the first call always draws, even at 0%.
        int lastPercent = -1;
        hooks.progress = [&](long done, long total, const QString& acct) {
            if (!HoldIt::IsLoaded())
                return;
            // An empty table gives 100 instead of a division by zero. With 1000 rows, 4 done
            // rounds to 0% and 5 done to 1%, so the wait window, account number included, is
            // redrawn only about every tenth row.
            const int percent = total > 0 ? int(std::lround(100.0 * double(done) / double(total))) : 100;
            if (percent != lastPercent) {
                lastPercent = percent;
                HoldIt::Form().SetMessage(kCalculating + acct);
                HoldIt::Form().SetPercent(percent);
                // Lets the wait window repaint while clicks and keys stay queued, so the user
                // cannot start another command in the middle of the run.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        };
        // Builds a hook that only informs. The icon is captured by value because the inner
        // function is called after this one has returned.
        auto say = [](int icon) {
            return [icon](const QString& title, const QString& text) {
                forms::Beep();
                forms::MsgBox(text, icon, title);
            };
        };
        hooks.missingAccount = say(forms::vbExclamation);
        hooks.interestError = say(forms::vbExclamation);
        // The failure brings its own icon, and the buttons are added here. Any answer but Retry
        // returns false, which stops the run.
        hooks.retry = [](const billing::BillWriteFailure& f) {
            forms::Beep();
            return forms::MsgBox(f.text, f.icon | forms::vbRetryCancel, f.title) == forms::vbRetry;
        };
        try {
            // If this throws, out.run keeps its defaults: nothing made and no error text. The
            // clean-up below still runs.
            out.run = RunBills(frame_.db, options, hooks);
        } catch (const dao::Error& e) {
            forms::MsgBox(u"Unable to read the billing records.\r\n\r\n[Err #"_s + QString::number(e.Number()) +
                              u" - "_s + e.Description() + u"]"_s,
                          forms::vbCritical, u"File error ... aborting procedure"_s);
        }
        HoldIt::Unload();
        // A failed print file does not undo the bills, which are committed by then, so the message
        // points to the reprint instead of a new run.
        if (!out.run.error.isEmpty())
            forms::MsgBox(u"Unable to write the bills file "_s + options.printPath + u"\r\n\r\n"_s + out.run.error +
                              u"\r\n\r\nThe bills generated are saved: select '"_s +
                              forms::MenuPath(frame_.reprintOld) + u"' to print them."_s,
                          forms::vbExclamation, u"File Write Error..."_s);
        held.Release();
    }
    // The run wrote around the window's controls: they read again, and the
    // account shown is loaded again.
    host_.RereadLists(false);
    host_.ReadFileStats();
    // Comes after the lists are read again. Without a bookmark the session's account number
    // serves, which ReturnListTo also accepts.
    host_.ReturnListTo(bookmark.isValid() ? bookmark : QVariant(frame_.session.CurAcctNum));
    return out;
}

bool BillRuns::PreviewNewBills(const QString& fileName, int count)
{
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(u"Preparing new bills for printing...\r\nDO NOT INTERRUPT!"_s);
    wait.StartBar(u"0%"_s);
    wait.ShowOn(&frame_.window);
    const bool printed = PreviewBillsFile(&frame_.window, fileName, count);
    HoldIt::Unload();
    // Sets the Tag only on success and never clears it, so the caller must empty it beforehand.
    if (printed)
        forms::SetTag(frame_.billsMenu, u"PRTD"_s);
    return printed;
}

void BillRuns::mnuReptBillsNew_Click()
{
    TraceGuard trace(frame_.window, "!Sub mnuReptBillsNew_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    // Customers are checked first, so a book with neither table filled reports the missing
    // customers.
    const QString noRecords = TableRows(frame_.db, u"LNCUST"_s) == 0    ? u"No Customer records in file!"_s
                              : TableRows(frame_.db, u"BILLING"_s) == 0 ? u"No Billing Info records in file!"_s
                                                                        : QString();
    if (!noRecords.isEmpty()) {
        forms::MsgBox(noRecords, forms::vbInformation, u"Unable to Proceed"_s);
        host_.FocusList();
        return;
    }

    QWidget& main = frame_.window;
    forms::HeldWindow held(main);
    // This Tag can hold a year end's closing date, which the window would take as its
    // through-date; a run from this menu must not start from it.
    forms::SetTag(frame_.yearEnd, QString());
    forms::SetTag(frame_.billsMenu, QString());
    int made = 0;
    bool wantReport = false;
    BillRunOutcome outcome;
    {
        PrntBills window(*this);
        forms::ShowModal(window);
        // An empty Tag counts as a cancel, just like "CANCEL". A finished run that made nothing
        // still passes and gets the closing message.
        if (forms::Tag(&window) != u"CANCEL"_s && window.Outcome.run.made >= 0 && !forms::Tag(&window).isEmpty()) {
            // Copied out, like the report check box, because the window is destroyed at the end of
            // this block.
            outcome = window.Outcome;
            made = outcome.run.made;
            wantReport = window.chkPrtRept->isChecked();
        } else {
            host_.SetPopulating(false);
            forms::SetTag(&main, QString());
            held.Release();
            main.setUpdatesEnabled(true);
            main.raise();
            return;
        }
    }
    // Cleared again after the window closes, so that "PRTD" below can only come from this preview.
    forms::SetTag(frame_.billsMenu, QString());
    if (made > 0)
        PreviewNewBills(outcome.fileName, outcome.run.slotCount);

    const bool printed = forms::Tag(frame_.billsMenu) == u"PRTD"_s;
    // Bills and notices are counted apart: only bills are posted, and a run
    // of notices alone made no bill.
    const int bills = made > 0 ? outcome.run.bills : 0;
    const int notices = made > 0 ? outcome.run.notices : 0;
    const auto count = [](int n, const QString& one, const QString& many) {
        return QString::number(n) + u' ' + (n == 1 ? one : many);
    };
    // 2 bills and 1 notice read "2 bills and 1 past due notice"; 3 notices alone read "3 past due
    // notices"; an empty run reads "0 bills".
    QString what = count(bills, u"bill"_s, u"bills"_s);
    if (notices > 0)
        what = bills > 0 ? what + u" and "_s + count(notices, u"past due notice"_s, u"past due notices"_s)
                         : count(notices, u"past due notice"_s, u"past due notices"_s);
    QString word;
    if (printed)
        word = u"printed."_s;
    else if (made == 0)
        word = u"generated ... no NEW bills due for the requested period."_s;
    else
        word = (bills > 0 ? u"generated (and posted)"_s : u"generated"_s) +
               u" but NOT output to the printer ... select '"_s + forms::MenuPath(frame_.reprintLast) +
               u"' from the menu bar to print these "_s + (bills > 0 ? u"bills"_s : u"notices"_s) + u" later."_s;
    // The state is already held in `printed`; clearing the Tag keeps it from reaching a later run.
    forms::SetTag(frame_.billsMenu, QString());
    QString message = what + u' ' + word + u"\r\n\r\n"_s;
    // The report is offered only when something was made and its box was ticked. Otherwise the
    // message has just an OK button and its answer is not used.
    const bool askReport = made > 0 && wantReport;
    if (askReport)
        message += u"Insert STANDARD paper in printer (if necessary) for the 'BILLS PRINTED' report, and click OK "
                   "to start."_s;
    else
        message += u"Remember to replace standard paper in the printer (if necessary)."_s;
    const int answer = forms::MsgBox(message, (askReport ? forms::vbOKCancel : forms::vbOKOnly) | forms::vbInformation,
                                     u"Bills Completed"_s);
    main.setUpdatesEnabled(true);
    if (askReport && answer == forms::vbOK)
        host_.ReportLastBills();
    held.Release();
    main.raise();
    main.activateWindow();
}

} // namespace billing
