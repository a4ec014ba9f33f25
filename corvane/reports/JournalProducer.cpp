// The posting journal from the Reports menu: the parameters dialog, the run
// guard, the messages and the preview around the writer of PostingJournal.h.
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/PostingJournal.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/session/AccountSession.h"
#include "corvane/reports/frmPostType.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace CrvnBas;
using reports::ReportsMenu;

namespace {

// The menu actions' common start: the guards and a file that holds any
// transaction at all.
bool JournalMayStart()
{
    if (!reports::ReportMayRun())
        return false;
    try {
        // Counts the whole table, whatever the account or date, so a journal that passes here can
        // still turn out empty in PostPrint.
        dao::Recordset rs = Book().Data.db->OpenRecordset(u"Select Count(*) FROM LNTRAN;"_s);
        if (!rs.EOF_() && rs.Value(0).toLongLong() > 0)
            return true;
    } catch (const dao::Error& e) {
        // Returns after the failure message, so a file that could not be read is not also reported
        // as having no transactions.
        reports::ReportFailed(e.Description());
        return false;
    }
    forms::MsgBox(u"There are no Transaction records in file."_s, forms::vbInformation, u"Nothing to report..."_s);
    return false;
}

} // namespace

void ReportsMenu::mnuReptPostToday_Click()
{
    CrvnBas::TraceGuard trace("Corvane!Sub mnuReptPostToday_Click");
    if (!JournalMayStart())
        return;
    forms::SetTag(items_.mnuReptBills, QString());
    const QDate today = rt::Today();
    const QString code = reports::JournalCode(u"PA"_s, u"DY"_s, today, today);
    // Both dates are read back out of the code, so the text of an empty result names the same
    // range that the journal was asked for.
    PostPrint(code, reports::JournalFrom(code).toString(u"MM/dd/yyyy"_s), reports::JournalTo(code).toString(u"MM/dd/yyyy"_s));
    forms::SetTag(items_.mnuReptBills, QString());
    Main().raise();
    Main().setFocus();
}

void ReportsMenu::mnuReptPostDefine_Click()
{
    CrvnBas::TraceGuard trace("Corvane!Sub mnuReptPostDefine_Click");
    if (!JournalMayStart())
        return;
    forms::SetTag(items_.mnuReptBills, QString());
    QString code;
    {
        // The tag has to be read before the block ends, because the dialog is destroyed there; the
        // report then starts without it.
        PostType dialog(&Main());
        forms::ShowModal(dialog);
        code = forms::Tag(&dialog);
    }
    Main().raise();
    Main().repaint();
    // The code carries its own dates: ten characters from index 5 and the last ten, the width of
    // MM/dd/yyyy. An empty tag counts as a cancelled dialog.
    if (!code.isEmpty() && code != u"CANCEL"_s)
        PostPrint(code, code.mid(5, 10), code.right(10));
    forms::SetTag(items_.mnuReptBills, QString());
    Main().raise();
    Main().setFocus();
}

// Writes the journal's work file for the code and opens the preview on it. The selection comes
// from the code alone; the two date texts serve the trace and the message for an empty result.
void ReportsMenu::PostPrint(const QString& code, const QString& from, const QString& to)
{
    CrvnBas::TraceGuard trace(
        [&] { return u"Corvane!Sub PostPrint("_s + code + u", "_s + from + u", "_s + to + u')'; });
    if (!reports::ReportMayRun())
        return;
    // ComposePost builds its path from kJournalFile by itself, so writer and layout must keep to
    // the same name.
    const QString path = reports::WorkFilePath(QString::fromLatin1(reports::kJournalFile));
    reports::ReportRun run(window_);
    run.SetWorkFile(path);
    reports::ShowWait(&Main(), u"Finding requested transactions ..."_s);
    reports::ReportData data;
    try {
        // The writer calls back with its progress; at 0 percent the wait window's text changes
        // from finding to preparing, provided that window is loaded.
        data = reports::WritePostingJournal(*Book().Data.db, code, session_.CurAcctNum, path, [](int percent) {
            if (HoldIt::IsLoaded() && percent == 0)
                HoldIt::Form().SetMessage(u"\r\nPreparing Posting Journal..."_s);
            reports::ShowProgress(percent);
        });
    } catch (const dao::Error& e) {
        reports::ReportFailed(e.Description());
        return;
    } catch (const std::exception& e) {
        // Takes failures other than dao::Error; their text is read in the local 8-bit encoding.
        reports::ReportFailed(QString::fromLocal8Bit(e.what()));
        return;
    }
    // The wait window is unloaded before the message box opens, and no preview follows.
    if (data.empty) {
        forms::Beep();
        HoldIt::Unload();
        forms::MsgBox(reports::NoJournalText(code, from, to), forms::vbExclamation, u"Cancelling Report ..."_s);
        return;
    }
    // Filled in for journals of all accounts too; the layout prints number and name only for codes
    // that begin with PC.
    data.acctNum = session_.CurAcctNum;
    data.acctName = session_.CurAcctName;
    data.account = session_.account;
    // Four characters, such as PADY, are as much of the code as ComposePost looks at.
    run.Show(data, code.left(4));
}

void ReportsMenu::ConnectJournalHandlers()
{
    forms::OnClick(items_.mnuReptPostToday, [this] { mnuReptPostToday_Click(); });
    forms::OnClick(items_.mnuReptPostDefine, [this] { mnuReptPostDefine_Click(); });
}
