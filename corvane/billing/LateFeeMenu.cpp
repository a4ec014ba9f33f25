// The two runs of late-fee assessment: Edit > Calculate/assess Late Fees with
// its notices and their preview, and the pass the bill run makes before it
// generates bills.
#include "corvane/billing/BillRuns.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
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
#include <QGuiApplication>
#include <QMenu>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace CrvnBas;

namespace {

const QString kSearching = u"\r\nSearching Bills Outstanding and assessing Late Fees due...\r\n"_s;
const QString kNoFeesAssessed = u"There were no Late Fees assessed against existing Outstanding Bills."_s;

// The main window locked while a run goes, and given back on every way out:
// the wait window closed, the grids following their controls
// again, the window enabled and redrawn, the normal pointer.
class LateFeeScope
{
public:
    // Each step here is undone by the destructor in the opposite order, the pointer set first and
    // restored last. A step added to one needs its counterpart in the other.
    LateFeeScope(billing::BillRunHost& host, QWidget& w) : host_(host), w_(w)
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        held_.emplace(w_);
        w_.setUpdatesEnabled(false);
        host_.HoldGrids(true);
    }
    ~LateFeeScope()
    {
        HoldIt::Unload();
        host_.HoldGrids(false);
        w_.setUpdatesEnabled(true);
        held_.reset();
        QGuiApplication::restoreOverrideCursor();
    }
    // A copy would run the destructor twice and pop an override pointer that belongs to other
    // code.
    LateFeeScope(const LateFeeScope&) = delete;
    LateFeeScope& operator=(const LateFeeScope&) = delete;

private:
    billing::BillRunHost& host_;
    QWidget& w_;
    // Optional so that the destructor body can end the hold at its own place in the order, before
    // the pointer is restored; a plain member would end only after the body.
    std::optional<forms::HeldWindow> held_;
};

// The number counts slots in the print file, not fees: with duplicates on, one fee fills two slots
// and the text reads "2 Late Fee notices".
QString NotPrintedQuestion(int count)
{
    return QString::number(count) + (count == 1 ? u" Late Fee notice "_s : u" Late Fee notices "_s) +
           u"generated but NOT output to the printer ... if you DO want these notices printed you must do so "
           "NOW, before this 'print data' is erased.\n\n"
           "Do you want to print the Late Fee Notices before exiting this procedure?"_s;
}

// Reads the date once, so a pass that runs past midnight keeps one date for its bills. The charged
// and progress callbacks stay empty; a caller that wants them sets them afterwards.
billing::LateFeePass PassFromPrefs(billing::LateFeeRun run)
{
    billing::LateFeePass pass;
    pass.run = run;
    pass.rule = billing::LateFeeOptionsFromPrefs();
    pass.keepHistory = Prefs.KeepBillHist;
    pass.today = rt::Today();
    return pass;
}

} // namespace

namespace billing {

// Asks first, then locks the window, charges, and offers the notices for preview. The lock, the
// notices writer and the wait window live in the inner block; rereading the figures and returning
// to the list row come after it, when the window is usable again.
void BillRuns::mnuEditLateFees_Click()
{
    TraceGuard trace(frame_.window, "!Sub mnuEditLateFees_Click");
    QWidget& main = frame_.window;
    if (!Prefs.LateFeesOn || !App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView ||
        !main.isEnabled()) {
        forms::Beep();
        return;
    }
    const QVariant bookmark = host_.ListPosition(u"mnuEditLateFees_Click"_s);
    const int answer =
        forms::MsgBox(u"This procedure will calculate and post Late Fees due on currently outstanding bills. \n\n"
                      "Do you want to print Past Due/Late Fee notices for the accounts affected?"_s,
                      forms::vbQuestion | forms::vbYesNoCancel, u"Calculate Late Fees"_s);
    if (answer == forms::vbCancel) {
        main.activateWindow();
        return;
    }
    const bool wantNotices = answer == forms::vbYes;
    const QString path = BillsFilePath(kLateFeeFile, App.DataDir, App.AppDir);
    // Stays false when there are no outstanding bills; the file figures are then not reread, as
    // nothing was charged.
    bool metBills = false;
    {
        LateFeeScope scope(host_, main);
        const long total = TableRows(frame_.db, u"BILLSOUT"_s);
        if (total == 0) {
            forms::MsgBox(u"No outstanding bills currently in file."_s, forms::vbInformation,
                          u"Procedure aborted..."_s);
        } else {
            metBills = true;
            HoldIt& wait = HoldIt::Form();
            wait.SetMessage(kSearching + u"DO NOT INTERRUPT PROCEDURE!"_s);
            wait.StartBar(u"0%"_s);
            wait.ShowOn(&main);

            BillsPrintWriter notices;
            // A file that can't be created does not stop the charges. The writer stays closed, so
            // no callback is set below and the run ends like one without notices.
            if (wantNotices && !notices.Create(path))
                forms::MsgBox(u"Unable to create the late fee notices file "_s + path + u"\n\n"_s +
                                  notices.ErrorText() + u"\n\nThe late fees will be assessed without notices."_s,
                              forms::vbExclamation, u"Please note..."_s);

            LateFeePass pass = PassFromPrefs(LateFeeRun::Menu);
            const std::array<QString, 4> lender{Prefs.LenderName, Prefs.LenderAddr1, Prefs.LenderAddr2,
                                                Prefs.LenderAddr3};
            // The pass calls this after a bill's rows are committed, so a notice is written only
            // for a fee already on file. The lambda holds references to locals of this block,
            // which outlive the call.
            if (notices.IsOpen())
                pass.charged = [&](const ChargedFee& fee) {
                    WriteLateFeeNotice(notices, {lender, pass.today, Prefs.UseLoanNumber, Prefs.DupBills, fee});
                };
            pass.progress = [](long done, long all) {
                // The test for a positive total guards the division: 37 of 150 bills gives 24.67,
                // shown as 25.
                if (HoldIt::IsLoaded() && all > 0)
                    HoldIt::Form().SetPercent(int(std::lround(100.0 * double(done) / double(all))));
            };
            const LateFeeResult result = AssessLateFees(frame_.db, frame_.session, pass);
            if (HoldIt::IsLoaded())
                HoldIt::Form().SetPercent(100);

            if (result.stop) {
                notices.Finish();
                HoldIt::Unload();
                forms::MsgBox(result.stop->text, result.stop->icon, result.stop->title);
            } else if (notices.IsOpen()) {
                // The slot count is taken before the file is finished and then serves for Finish,
                // for the empty case, and for the preview with its question.
                const int count = notices.Slots();
                if (!notices.Finish(count)) {
                    HoldIt::Unload();
                    forms::MsgBox(u"Unable to write the late fee notices file "_s + path + u"\n\n"_s +
                                      notices.ErrorText(),
                                  forms::vbExclamation, u"Please note..."_s);
                } else if (count == 0) {
                    HoldIt::Unload();
                    forms::MsgBox(kNoFeesAssessed, forms::vbInformation, u"Nothing to print..."_s);
                } else {
                    PreviewBillsNotices(&main, frame_.billsMenu, kLateFeeFile, count, NotPrintedQuestion(count));
                }
            } else if (result.charged == 0) {
                // A run without notices that charged nothing says so too.
                HoldIt::Unload();
                forms::MsgBox(kNoFeesAssessed, forms::vbInformation, u"Calculate Late Fees"_s);
            }
        }
    }

    if (metBills)
        host_.ReadFileStats();
    QFile::remove(path);
    host_.ReturnListTo(bookmark.isValid() ? bookmark : QVariant(frame_.session.CurAcctNum));
    main.raise();
    main.activateWindow();
}

// Shows the preview until the notices are printed or the user declines. Yes to the question opens
// the same file again, so the caller must delete it only after this returns.
void PreviewBillsNotices(QWidget* owner, QMenu* billsMenu, const QString& fileName, int count,
                         const QString& notPrintedQuestion)
{
    for (;;) {
        HoldIt& wait = HoldIt::Form();
        wait.SetMessage(u"\r\nSetting report parameters ..."_s);
        wait.StartBar(u"- - -"_s);
        wait.ShowOn(owner);
        const bool printed = PreviewBillsFile(owner, fileName, count);
        HoldIt::Unload();
        owner->raise();
        if (printed) {
            forms::SetTag(billsMenu, u"PRTD"_s);
            break;
        }
        // Callers come here with drawing of their window turned off; it is turned on so that the
        // window behind the question is repainted.
        owner->setUpdatesEnabled(true);
        if (forms::MsgBox(notPrintedQuestion, forms::vbExclamation | forms::vbYesNo, u"Please note..."_s) !=
            forms::vbYes)
            break;
        forms::SetTag(billsMenu, QString());
    }
    forms::SetTag(billsMenu, QString());
}

// The tag passes through unchanged when late fees are off, no bill is outstanding or the pass ends
// normally; a stop replaces it with "CRITICAL", which is how the caller learns of it.
QString BillRuns::AssessLtFees(const QString& tag)
{
    if (!Prefs.LateFeesOn)
        return tag;
    QString result = tag;
    {
        LateFeeScope scope(host_, frame_.window);
        if (TableRows(frame_.db, u"BILLSOUT"_s) > 0) {
            const LateFeeResult pass = AssessLateFees(frame_.db, frame_.session, PassFromPrefs(LateFeeRun::BillRun));
            if (pass.stop) {
                forms::MsgBox(pass.stop->text, pass.stop->icon, pass.stop->title);
                result = u"CRITICAL"_s;
            }
        }
    }
    host_.ReadFileStats();
    host_.ReturnListTo(QVariant(frame_.session.CurAcctNum));
    frame_.window.raise();
    return result;
}

} // namespace billing
