// The transaction report and statement of account from the Reports menu:
// the kind chosen in TranType, the run guard, the messages and the preview
// around the writer of TranReport.h. The transaction list of the main window
// is never moved, so it stays on the row it showed.
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/reports/TranReport.h"
#include "corvane/reports/TranType.h"
#include "corvane/session/AccountsController.h"
#include "corvane/settings/Prefs.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;
using namespace CrvnBas;
using reports::ReportsMenu;

namespace {

// Whether the selected account `acctNum` has any transaction; nullopt after
// a failure the caller has been told of.
std::optional<bool> HasTransactions(const QString& acctNum)
{
    // Both sides are trimmed, so padding on the stored or the selected number does not prevent a
    // match. A failed query gives nullopt and not false, which keeps the caller from saying there
    // are no transactions when it could not look.
    try {
        dao::Recordset rs = Book().Data.db->OpenRecordset(u"Select Count(*) FROM LNTRAN WHERE trim(AcctNum) = ?;"_s,
                                                          {acctNum.trimmed()});
        return !rs.EOF_() && rs.Value(0).toLongLong() > 0;
    } catch (const dao::Error& e) {
        reports::ReportFailed(e.Description());
        return std::nullopt;
    }
}

} // namespace

// Runs the report from check to preview. Early exits come before the ReportRun guard is made, so
// they leave the main window untouched; after that, each outcome ends by leaving the guard's
// block.
void ReportsMenu::mnuReptListTran_Click()
{
    CrvnBas::TraceGuard trace("Corvane!Sub mnuReptListTran_Click");
    // This check must come first, since HasTransactions and the writer both dereference
    // Book().Data.db.
    if (!reports::ReportMayRun())
        return;
    const std::optional<bool> any = HasTransactions(session_.CurAcctNum);
    if (!any)
        return;
    if (!*any) {
        forms::MsgBox(u"There are no Transactions in file for this customer."_s, forms::vbInformation,
                      u"Nothing to report"_s);
        return;
    }
    // Emptied before the dialog opens, so a "PRTD" mark from an earlier report is gone even if the
    // user cancels.
    forms::SetTag(items_.mnuReptBills, QString());
    QString code;
    {
        // The dialog lives in a block of its own and is destroyed before the run starts, so its
        // answer is copied out of the Tag first.
        TranType dialog(session_.CurAcctNum, session_.CurAcctName, &Main());
        forms::ShowModal(dialog);
        code = forms::Tag(&dialog).trimmed();
    }
    Main().raise();
    Main().repaint();
    if (!code.isEmpty() && code != u"CANCEL"_s) {
        const bool statement = code.startsWith(u"STMT"_s);
        const QString path = reports::WorkFilePath(QString::fromLatin1(reports::kTranFile));
        // The guard lasts to the end of this block, which keeps the window disabled and the
        // working file in place through the messages and the preview.
        reports::ReportRun run(window_);
        run.SetWorkFile(path);
        reports::ShowWait(&Main(), u"Finding transactions for Acct. Number "_s + session_.CurAcctNum.trimmed() + u" ..."_s);
        // The payoff on the date the account tab's payoff box took (today when
        // it took none), quoted from the account's record, for a loan with a
        // balance.
        const session::AccountsController accounts(session_);
        const QDate payoffAsOf = host_.PayoffAsOf();
        const QDate payoffDate = payoffAsOf.isValid() ? payoffAsOf : rt::Today();
        std::optional<reports::PayoffQuoteText> payoff;
        // A statement never asks for the payoff line. For a listing, payoff stays empty when
        // ListingPayoff gives nothing.
        if (!statement)
            if (const auto line = accounts.ListingPayoff(payoffDate, Prefs.PayoffMinusEscrow))
                payoff = reports::PayoffQuoteText{rt::Format(line->date, u"m/d/yyyy"),
                                                  engine::PayoffCaption(line->quote.total)};
        reports::ReportData data;
        try {
            data = reports::WriteTranReport(*Book().Data.db, code, session_.CurAcctNum, payoff, path,
                                            [statement](int percent) {
                                                // A report of 0 percent switches the wait text from
                                                // finding to preparing; later values just move the
                                                // bar.
                                                if (HoldIt::IsLoaded() && percent == 0)
                                                    HoldIt::Form().SetMessage(
                                                        statement ? u"\r\nPreparing Statement of Account..."_s
                                                                  : u"\r\nPreparing Transaction Listing ..."_s);
                                                reports::ShowProgress(percent);
                                            });
        } catch (const dao::Error& e) {
            reports::ReportFailed(e.Description());
            // Setting empty and clearing the code skips both branches below, so a failure shows
            // one message and no preview.
            data.empty = true;
            code.clear();
        } catch (const std::exception& e) {
            reports::ReportFailed(QString::fromLocal8Bit(e.what()));
            data.empty = true;
            code.clear();
        }
        if (data.empty && !code.isEmpty()) {
            forms::Beep();
            // The wait window is closed before the message box opens, as the guard would not close
            // it until the user had answered.
            HoldIt::Unload();
            forms::MsgBox(statement ? reports::NoStatementText(session_.CurAcctNum, code)
                                    : u"There are no Transactions in file for this customer."_s,
                          forms::vbExclamation, u"Cancelling Report ..."_s);
        } else if (!data.empty) {
            // Asked for both kinds of report, unlike the payoff line above. Without a quote the
            // caption is an empty string.
            const auto quote = accounts.Payoff(payoffDate, Prefs.PayoffMinusEscrow);
            data.perDiemCaption = quote ? engine::PerDiemCaption(quote->perDiem) : QString();
            data.account = session_.account;
            // The first four characters name the kind: "STMT;from;to" is passed as "STMT", and
            // "ALLT" stays whole.
            run.Show(data, code.left(4));
        }
    }
    // Cleared again so that a mark set while the preview was open does not outlast this handler.
    forms::SetTag(items_.mnuReptBills, QString());
    Main().raise();
    // This has to follow the guard's block, because a disabled window cannot take the focus.
    Main().setFocus();
}

void ReportsMenu::ConnectTranReportHandlers()
{
    // The handler captures this, so the menu object must live as long as the item can be clicked.
    forms::OnClick(items_.mnuReptListTran, [this] { mnuReptListTran_Click(); });
}
