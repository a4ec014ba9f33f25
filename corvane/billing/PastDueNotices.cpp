// Reports > Print bills > "Print past &due notices...": the optional
// late-fee pass, then one notice for every active account whose oldest
// unpaid bill is overdue, previewed from "~pstdue.tmp", which is deleted at
// the end.
#include "corvane/billing/BillRuns.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillRun.h"
#include "corvane/billing/LateFeeAssessment.h"
#include "corvane/billing/LateFeePrefs.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"
#include "corvane/settings/Prefs.h"

#include "platform/dao/Database.h"
#include "platform/forms/HeldWindow.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <optional>
#include <QFile>
#include <QMenu>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace {

const QString kNoBills = u"No outstanding bills currently in file."_s;
const QString kAborted = u"Procedure aborted..."_s;

// Serves as the progress callback of both the late-fee pass and the notice writer. It does nothing
// once the wait window is closed, and a total of 0 does not reach the division; 1 of 8 is 12.5,
// which lround takes up to 13.
void ShowPercent(long done, long total)
{
    if (HoldIt::IsLoaded() && total > 0)
        HoldIt::Form().SetPercent(int(std::lround(100.0 * double(done) / double(total))));
}

QString NotPrintedQuestion(int n)
{
    return QString::number(n) + (n == 1 ? u" Past Due notice "_s : u" Past Due notices "_s) +
           u"generated but NOT output to the printer...\r\nIf you DO want these notices printed you must do so NOW, "
           "before this 'print data' is erased.\r\n\r\nDo you want to print the Past Due Notices before exiting this "
           "procedure?"_s;
}

} // namespace

namespace billing {

// After the opening checks and the late-fee question, each outcome but Cancel runs down to the
// same closing steps, so a new failure branch should fall through to them and not return.
void BillRuns::mnuReptBillsPD_Click()
{
    TraceGuard trace(frame_.window, "!Sub mnuReptBillsPD_Click");
    QWidget& main = frame_.window;
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || !main.isEnabled() ||
        Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    const QString path = BillsFilePath(kPastDueFile, App.DataDir, App.AppDir);
    // Taken before any message or charge, while the list still stands on the user's row.
    const QVariant bookmark = host_.ListPosition();
    // Empty until there are bills and the user has not cancelled; the messages before that leave
    // the main window unlocked.
    std::optional<forms::HeldWindow> held;

    bool assess = false;
    const bool haveBills = TableRows(frame_.db, u"BILLSOUT"_s) > 0;
    if (!haveBills) {
        forms::MsgBox(kNoBills, forms::vbInformation, kAborted);
    } else if (Prefs.LateFeesOn) {
        const int answer = forms::MsgBox(
            u"You can optionally calculate/assess any Late Fees that may now be due on delinquent Bills before the "
            "Past Due Notices are printed ... the notices would then include any new Late Fees that hadn't already "
            "been posted to the records.\r\n\r\nWould you like me to calculate these amounts and post them to the "
            "respective records?"_s,
            forms::vbYesNoCancel | forms::vbQuestion, u"Print Past Due Notices"_s);
        // Nothing is locked or written yet, so Cancel may skip the closing steps.
        if (answer == forms::vbCancel)
            return;
        assess = answer == forms::vbYes;
    }

    if (haveBills) {
        Book().CustBookmark = bookmark;
        held.emplace(main);
        forms::SetTag(frame_.billsMenu, QString());
        forms::WaitCursor cursor;
        main.setUpdatesEnabled(false);
        frame_.session.CurAcctNum = frame_.session.CurAcctNum.trimmed();

        // Set when the late-fee pass stops; the notices are then left out, but the closing steps
        // still run. Fees committed before the stop stay in the file, so the figures and lists
        // need rereading.
        bool stopped = false;
        if (assess) {
            HoldIt& wait = HoldIt::Form();
            wait.SetMessage(u"\r\nSearching Bills Outstanding and assessing Late Fees due...\r\nDO NOT INTERRUPT!"_s);
            wait.StartBar(u"0%"_s);
            wait.ShowOn(&main);
            LateFeePass pass;
            pass.run = LateFeeRun::PastDue;
            pass.rule = LateFeeOptionsFromPrefs();
            pass.keepHistory = Prefs.KeepBillHist;
            pass.today = rt::Today();
            // The charged callback stays empty: no separate late-fee notices are written here,
            // only the past-due ones.
            pass.progress = ShowPercent;
            const LateFeeResult result = AssessLateFees(frame_.db, frame_.session, pass);
            if (result.stop) {
                HoldIt::Unload();
                forms::MsgBox(result.stop->text, result.stop->icon, result.stop->title);
                stopped = true;
            }
        }

        if (!stopped) {
            if (TableRows(frame_.db, u"BILLING"_s) == 0) {
                HoldIt::Unload();
                forms::MsgBox(u"No Billing Info records currently in file."_s, forms::vbInformation, kAborted);
            } else {
                // After a late-fee pass its wait window is still up; it is given the new message
                // and its bar starts again at 0%.
                HoldIt& wait = HoldIt::Form();
                wait.SetMessage(u"\r\nSearching for past due Bills...\r\nDO NOT INTERRUPT!"_s);
                wait.StartBar(u"0%"_s);
                wait.ShowOn(&main);
                BillsPrintWriter notices;
                int n = 0;
                if (!notices.Create(path)) {
                    HoldIt::Unload();
                    forms::MsgBox(u"Unable to create the notices file "_s + path + u"\r\n\r\n"_s + notices.ErrorText(),
                                  forms::vbExclamation, u"File Write Error..."_s);
                } else {
                    // Must be built after the late-fee pass, because the pass can set the
                    // session's posting year, which these options take.
                    BillRunOptions o = BillRunOptionsFromPrefs(rt::Today(), frame_.session.CurrPostYr);
                    // If the writer throws, n keeps its 0, so no preview opens. Only dao::Error is
                    // caught here.
                    try {
                        n = WritePastDueNotices(
                            frame_.db, notices, o,
                            [](const QString& title, const QString& text) {
                                forms::MsgBox(text, forms::vbCritical, title);
                            },
                            ShowPercent);
                    } catch (const dao::Error& e) {
                        forms::MsgBox(u"[Err #"_s + QString::number(e.Number()) + u" - "_s + e.Description() +
                                          u"]"_s,
                                      forms::vbCritical, u"File error ... aborting procedure"_s);
                    }
                    // The file is finished before the preview reads it, and after a database error
                    // as well.
                    const bool finished = notices.Finish(n);
                    HoldIt::Unload();
                    if (!finished) {
                        forms::MsgBox(u"Unable to write the notices file "_s + path + u"\r\n\r\n"_s +
                                          notices.ErrorText(),
                                      forms::vbExclamation, u"File Write Error..."_s);
                    } else if (n == 0) {
                        forms::MsgBox(assess ? u"There were no Late Fees assessed against existing Outstanding "
                                               "Bills."_s
                                             : u"Congratulations! There were no past due Bills at this time."_s,
                                      forms::vbInformation, u"Nothing to print..."_s);
                    } else {
                        // Returns only when the user has printed or declined, so the deletion
                        // below can't take the file from under the preview.
                        PreviewBillsNotices(&main, frame_.billsMenu, kPastDueFile, n, NotPrintedQuestion(n));
                    }
                }
            }
        }
    }

    // The end, in every case after the bills were counted.
    host_.ReadFileStats();
    // Runs also when no file was made; QFile::remove then returns false and nothing else happens.
    QFile::remove(path);
    HoldIt::Unload();
    // Drawing comes back before the lists are reread, and the list row is chosen last, once the
    // lists have been read again.
    main.setUpdatesEnabled(true);
    forms::SetTag(frame_.billsMenu, QString());
    host_.RereadLists(true);
    host_.ReturnListTo(bookmark.isValid() ? bookmark : QVariant(frame_.session.CurAcctNum));
    // Ends the hold before the window is activated; without a hold this does nothing.
    held.reset();
    main.activateWindow();
}

} // namespace billing
