// Reports > Print bills > "Print past &due notices...": the optional
// late-fee pass, then one notice for every active account whose oldest
// unpaid bill is overdue, previewed from "~pstdue.tmp", which is deleted at
// the end.
#include "corvane/frame/Corvane.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillRunWindow.h"
#include "corvane/billing/LateFeeAssessment.h"
#include "corvane/billing/LateFeePrefs.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QFile>
#include <QMenu>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace {

const QString kNoBills = u"No outstanding bills currently in file."_s;
const QString kAborted = u"Procedure aborted..."_s;

// Progress callback for both the late-fee pass and the search for past due bills. One of 3 gives
// 33; a total of 0 leaves the bar as it is and avoids dividing by zero.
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

// Optional fee pass, notices file, preview and clean-up follow one another, each step depending on
// the one before. A stop or a file that cannot be created skips the later steps but still reaches
// the common end.
void Corvane::mnuReptBillsPD_Click()
{
    TraceGuard trace(*this, "!Sub mnuReptBillsPD_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || !isEnabled() ||
        Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    const QString path = billing::BillsFilePath(billing::kPastDueFile, App.DataDir, App.AppDir);
    const QVariant bookmark = billing::ListBookmark(dcCust);

    // Turns true only on a Yes. With late fees off the question is skipped and the notices are
    // made without charging anything.
    bool assess = false;
    const bool haveBills = billing::TableRows(db_, u"BILLSOUT"_s) > 0;
    if (!haveBills) {
        forms::MsgBox(kNoBills, forms::vbInformation, kAborted);
    } else if (Prefs.LateFeesOn) {
        const int answer = forms::MsgBox(
            u"You can optionally calculate/assess any Late Fees that may now be due on delinquent Bills before the "
            "Past Due Notices are printed ... the notices would then include any new Late Fees that hadn't already "
            "been posted to the records.\r\n\r\nWould you like me to calculate these amounts and post them to the "
            "respective records?"_s,
            forms::vbYesNoCancel | forms::vbQuestion, u"Print Past Due Notices"_s);
        // Nothing has been locked or written yet, so Cancel can leave without the clean-up at the
        // end.
        if (answer == forms::vbCancel)
            return;
        assess = answer == forms::vbYes;
    }

    if (haveBills) {
        Book().CustBookmark = bookmark;
        // Locked by hand and not by a scope object: the calls at the end of the method undo it, so
        // no return may be added in between.
        setEnabled(false);
        forms::SetTag(mnuReptBills, QString());
        forms::WaitCursor cursor;
        setUpdatesEnabled(false);
        Session().CurAcctNum = Session().CurAcctNum.trimmed();

        // Set when the late-fee pass stops, so that no notices are made after a pass that may have
        // charged only some of the accounts.
        bool stopped = false;
        if (assess) {
            HoldIt& wait = HoldIt::Form();
            wait.SetMessage(u"\r\nSearching Bills Outstanding and assessing Late Fees due...\r\nDO NOT INTERRUPT!"_s);
            wait.StartBar(u"0%"_s);
            wait.ShowOn(this);
            billing::LateFeePass pass;
            // Under PastDue, AssessLateFees passes over billing rows with ChgLtFees off, and those
            // whose interest and principal due add up to zero or less: 25.00 interest with -25.00
            // principal is not charged.
            pass.run = billing::LateFeeRun::PastDue;
            pass.rule = billing::LateFeeOptionsFromPrefs();
            pass.keepHistory = Prefs.KeepBillHist;
            pass.today = rt::Today();
            pass.now = rt::Now();
            // The charged callback is left unset, so this pass writes no late-fee notices of its
            // own. It has to finish before WritePastDueNotices runs if the new fees are to appear
            // there.
            pass.progress = ShowPercent;
            const billing::LateFeeResult result = billing::AssessLateFees(pass);
            if (result.stop) {
                HoldIt::Unload();
                forms::MsgBox(result.stop->text, result.stop->icon, result.stop->title);
                stopped = true;
            }
        }

        if (!stopped) {
            // Comes after the late-fee pass, which walks the same BILLING table and so has nothing
            // to charge when it is empty.
            if (billing::TableRows(db_, u"BILLING"_s) == 0) {
                HoldIt::Unload();
                forms::MsgBox(u"No Billing Info records currently in file."_s, forms::vbInformation, kAborted);
            } else {
                // After a late-fee pass this is the same wait window again, so it needs its new
                // text and its bar set back to 0%.
                HoldIt& wait = HoldIt::Form();
                wait.SetMessage(u"\r\nSearching for past due Bills...\r\nDO NOT INTERRUPT!"_s);
                wait.StartBar(u"0%"_s);
                wait.ShowOn(this);
                billing::BillsPrintWriter notices;
                int n = 0;
                if (!notices.Create(path)) {
                    HoldIt::Unload();
                    forms::MsgBox(u"Unable to create the notices file "_s + path + u"\r\n\r\n"_s + notices.ErrorText(),
                                  forms::vbExclamation, u"File Write Error..."_s);
                } else {
                    billing::BillRunOptions o = billing::BillRunOptionsFromPrefs(rt::Today());
                    try {
                        n = billing::WritePastDueNotices(
                            db_, notices, o,
                            [](const QString& title, const QString& text) {
                                // The callback gets the title first, while MsgBox takes the text
                                // first.
                                forms::MsgBox(text, forms::vbCritical, title);
                            },
                            ShowPercent);
                    } catch (const dao::Error& e) {
                        forms::MsgBox(u"[Err #"_s + QString::number(e.Number()) + u" - "_s + e.Description() +
                                          u"]"_s,
                                      forms::vbCritical, u"File error ... aborting procedure"_s);
                    }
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
                        // Returns only once the notices are printed or the user has declined, so
                        // the file is not removed below while a preview still needs it.
                        PreviewBillsNotices(billing::kPastDueFile, n, NotPrintedQuestion(n));
                    }
                }
            }
        }
    }

    // The end, in every case after the bills were counted.
    ReadFileStats();
    QFile::remove(path);
    HoldIt::Unload();
    setUpdatesEnabled(true);
    forms::SetTag(mnuReptBills, QString());
    forms::SetTag(this, u"REPOP"_s);
    // An error leaving this point would skip the lines below and keep the main window disabled, so
    // a failed refresh is dropped and the list is still put back.
    try {
        if (dcBillInfo && dcBillInfo->GetRecordset().IsOpen())
            dcBillInfo->Refresh();
    } catch (const dao::Error&) {
    }
    // The bookmark dates from before the run; without one, the account number trimmed above finds
    // the place.
    ReturnListTo(bookmark.isValid() ? bookmark : QVariant(Session().CurAcctNum));
    forms::SetTag(this, QString());
    // Comes after ReturnListTo, so a window locked by the run takes no clicks while the list is
    // being moved.
    setEnabled(true);
    activateWindow();
}
