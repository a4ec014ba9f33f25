// The two runs of late-fee assessment: Edit > Calculate/assess Late Fees with
// its notices and their preview, and the pass the bill run makes before it
// generates bills.
#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/billing/LateFeeAssessment.h"
#include "corvane/billing/LateFeePrefs.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/preview/ReportRequest.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/PeriodRunScope.h"

#include "platform/dao/DataControl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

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
    explicit LateFeeScope(Corvane& w) : w_(w)
    {
        // Qt keeps override cursors on a stack, so this push needs exactly one restore. A copied
        // scope would restore twice, which the deleted copy operations rule out.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        w_.setEnabled(false);
        w_.setUpdatesEnabled(false);
        HoldWindowGrids(w_, true);
    }
    ~LateFeeScope()
    {
        // The wait window goes first, while the main window is still locked. Some paths unload it
        // earlier, before a message, so this call can come with none up.
        HoldIt::Unload();
        HoldWindowGrids(w_, false);
        w_.setUpdatesEnabled(true);
        w_.setEnabled(true);
        QGuiApplication::restoreOverrideCursor();
    }
    LateFeeScope(const LateFeeScope&) = delete;
    LateFeeScope& operator=(const LateFeeScope&) = delete;

private:
    Corvane& w_;
};

// A read that fails counts as no bills: the menu run then reports that there are none, and the
// bill run skips its pass.
long OutstandingBills(dao::Database& db)
{
    try {
        dao::Recordset rs = db.OpenRecordset(u"Select Count(*) FROM BILLSOUT"_s);
        return rs.EOF_() ? 0 : rs.Value(0).toLongLong();
    } catch (const dao::Error&) {
        return 0;
    }
}

QString NotPrintedQuestion(int count)
{
    return QString::number(count) + (count == 1 ? u" Late Fee notice "_s : u" Late Fee notices "_s) +
           u"generated but NOT output to the printer ... if you DO want these notices printed you must do so "
           "NOW, before this 'print data' is erased.\n\n"
           "Do you want to print the Late Fee Notices before exiting this procedure?"_s;
}

// The day is taken once, so a pass that runs past midnight still judges its bills by one date. The
// charged and progress callbacks stay unset; AssessLateFees tests them before each call, so a
// caller sets only those it needs.
billing::LateFeePass PassFromPrefs(billing::LateFeeRun run)
{
    billing::LateFeePass pass;
    pass.run = run;
    pass.rule = billing::LateFeeOptionsFromPrefs();
    pass.keepHistory = Prefs.KeepBillHist;
    pass.today = rt::Today();
    pass.now = rt::Now();
    return pass;
}

} // namespace

// The question is asked while the window still works. LateFeeScope then locks it while the fees
// are charged and the notices previewed. The list is moved only after that scope has closed, with
// the window enabled and the grids following their controls again.
void Corvane::mnuEditLateFees_Click()
{
    TraceGuard trace(*this, "!Sub mnuEditLateFees_Click");
    if (!Prefs.LateFeesOn || !App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView ||
        !isEnabled()) {
        forms::Beep();
        return;
    }
    // Stays invalid when the list is closed, has no current record or cannot be read; ReturnListTo
    // then gets the current account number instead.
    QVariant bookmark;
    try {
        const dao::Recordset& rs = dcCust->GetRecordset();
        if (rs.IsOpen() && !rs.BOF() && !rs.EOF_())
            bookmark = QVariant(rs.GetBookmark());
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("mnuEditLateFees_Click"), e);
    }
    const int answer =
        forms::MsgBox(u"This procedure will calculate and post Late Fees due on currently outstanding bills. \n\n"
                      "Do you want to print Past Due/Late Fee notices for the accounts affected?"_s,
                      forms::vbQuestion | forms::vbYesNoCancel, u"Calculate Late Fees"_s);
    if (answer == forms::vbCancel) {
        activateWindow();
        return;
    }
    const bool wantNotices = answer == forms::vbYes;
    const QString path = billing::BillsFilePath(billing::kLateFeeFile, App.DataDir, App.AppDir);
    bool metBills = false;
    {
        LateFeeScope scope(*this);
        const long total = OutstandingBills(db_);
        if (total == 0) {
            forms::MsgBox(u"No outstanding bills currently in file."_s, forms::vbInformation,
                          u"Procedure aborted..."_s);
        } else {
            metBills = true;
            HoldIt& wait = HoldIt::Form();
            wait.SetMessage(kSearching + u"DO NOT INTERRUPT PROCEDURE!"_s);
            wait.StartBar(u"0%"_s);
            wait.ShowOn(this);

            // From here on notices.IsOpen() decides, not wantNotices: the writer stays closed both
            // when the user declined and when Create failed, and the fees are charged in either
            // case.
            billing::BillsPrintWriter notices;
            if (wantNotices && !notices.Create(path))
                forms::MsgBox(u"Unable to create the late fee notices file "_s + path + u"\n\n"_s +
                                  notices.ErrorText() + u"\n\nThe late fees will be assessed without notices."_s,
                              forms::vbExclamation, u"Please note..."_s);

            // The Menu run is the strictest about missing accounts: a billing row without its
            // customer record stops the pass even if its ChgLtFees is off, where the other runs
            // skip such a row.
            billing::LateFeePass pass = PassFromPrefs(billing::LateFeeRun::Menu);
            const std::array<QString, 4> lender{Prefs.LenderName, Prefs.LenderAddr1, Prefs.LenderAddr2,
                                                Prefs.LenderAddr3};
            // The lambda holds pass, lender and notices by reference, so the pass must run within
            // this block. AssessLateFees calls it once for each fee charged, before that account's
            // step is closed with groups.Done().
            if (notices.IsOpen())
                pass.charged = [&](const billing::ChargedFee& fee) {
                    billing::WriteLateFeeNotice(notices, {lender, pass.today, Prefs.UseLoanNumber, Prefs.DupBills, fee});
                };
            // Rounds to the nearest whole percent: 37 of 150 bills is 24.67 and shows as 25.
            pass.progress = [](long done, long all) {
                if (HoldIt::IsLoaded() && all > 0)
                    HoldIt::Form().SetPercent(int(std::lround(100.0 * double(done) / double(all))));
            };
            const billing::LateFeeResult result = billing::AssessLateFees(pass);
            // The last progress call can fall short of 100, since bills whose account has no
            // billing row are in the total but not in the done count.
            if (HoldIt::IsLoaded())
                HoldIt::Form().SetPercent(100);

            // A stop does not undo the whole run: accounts in groups already committed keep their
            // fees. The notices written so far are closed here but not previewed.
            if (result.stop) {
                notices.Finish();
                HoldIt::Unload();
                forms::MsgBox(result.stop->text, result.stop->icon, result.stop->title);
            } else if (notices.IsOpen()) {
                // Taken from the writer and not from result.charged, because with DupBills on
                // WriteLateFeeNotice lays out two copies for one fee.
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
                    PreviewBillsNotices(billing::kLateFeeFile, count, NotPrintedQuestion(count));
                }
            } else if (result.charged == 0) {
                // A run without notices that charged nothing says so too.
                HoldIt::Unload();
                forms::MsgBox(kNoFeesAssessed, forms::vbInformation, u"Calculate Late Fees"_s);
            }
        }
    }

    if (metBills)
        ReadFileStats();
    QFile::remove(path);
    forms::SetTag(this, u"REPOP"_s);
    ReturnListTo(bookmark.isValid() ? bookmark : QVariant(Session().CurAcctNum));
    forms::SetTag(this, QString());
    raise();
    activateWindow();
}

// Shared by the late-fee and past-due runs. It shows the finished file until it is printed or the
// user answers No; a Yes previews the same file again without charging or writing anything anew.
// Removing the file is left to the caller.
void Corvane::PreviewBillsNotices(const QString& fileName, int count, const QString& notPrintedQuestion)
{
    preview::ReportRequest request;
    request.code = fileName;
    request.rowCount = count;
    request.variant = u"BILLP"_s;
    for (;;) {
        HoldIt& wait = HoldIt::Form();
        wait.SetMessage(u"\r\nSetting report parameters ..."_s);
        wait.StartBar(u"- - -"_s);
        wait.ShowOn(this);
        // While the preview runs, a font size of 12 or more becomes 10, but 11 stays 11; the
        // user's own size is put back afterwards.
        const float fontSize = Prefs.RptFontSize;
        if (Prefs.RptFontSize >= 12)
            Prefs.RptFontSize = 10;
        const preview::ReportResult result = preview::ShowReport(request, this);
        Prefs.RptFontSize = fontSize;
        HoldIt::Unload();
        raise();
        if (result.printed) {
            forms::SetTag(mnuReptBills, u"PRTD"_s);
            break;
        }
        // Both callers turned redrawing off, so it is turned on here to let the window paint
        // behind the question.
        setUpdatesEnabled(true);
        if (forms::MsgBox(notPrintedQuestion, forms::vbExclamation | forms::vbYesNo, u"Please note..."_s) !=
            forms::vbYes)
            break;
        forms::SetTag(mnuReptBills, QString());
    }
    forms::SetTag(mnuReptBills, QString());
}

// Hands the caller's tag back unchanged unless the pass stopped, when "CRITICAL" takes its place.
// With late fees off it leaves at once and the list is not touched.
QString Corvane::AssessLtFees(const QString& tag)
{
    if (!Prefs.LateFeesOn)
        return tag;
    QString result = tag;
    {
        LateFeeScope scope(*this);
        if (OutstandingBills(db_) > 0) {
            // No callbacks are set, so this run writes no notices and reports no progress. It is
            // also the one kind of run for which ChargeBill sets clearPrevFee.
            const billing::LateFeeResult pass = billing::AssessLateFees(PassFromPrefs(billing::LateFeeRun::BillRun));
            if (pass.stop) {
                forms::MsgBox(pass.stop->text, pass.stop->icon, pass.stop->title);
                result = u"CRITICAL"_s;
            }
        }
    }
    ReadFileStats();
    forms::SetTag(this, u"REPOP"_s);
    ReturnListTo(QVariant(Session().CurAcctNum));
    forms::SetTag(this, QString());
    raise();
    return result;
}
