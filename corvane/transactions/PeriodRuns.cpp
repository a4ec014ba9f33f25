// End of Period > End of day, month and quarter: the guards, the run date,
// the account pass every period run shares (the year end too, its accounts
// committed in groups), the quarter's trial-balance question and the closing
// messages.
#include "corvane/transactions/PeriodRuns.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/Accrual.h"
#include "corvane/transactions/Accruals.h"
#include "corvane/records/GroupedCommits.h"
#include "corvane/transactions/PeriodRunScope.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QElapsedTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace transactions {

namespace {

namespace C = col::LNCUST;

// The wait window is repainted at most this often: a run over a large book
// would otherwise spend its time drawing account numbers nobody can read.
constexpr qint64 kProgressEveryMs = 50;

// The month or quarter date the user confirms; empty after Cancel or an empty
// answer. A refused entry is asked again with itself as the default.
QString AskRunDate(PeriodRun run)
{
    const PeriodRunInfo& info = InfoFor(run);
    QString shown = rt::Format(ProposedRunDate(run, rt::Today()), u"mm/dd/yyyy");
    for (;;) {
        const QString answer = forms::InputBox(info.prompt, info.title, shown).trimmed();
        if (answer.isEmpty())
            return {};
        shown = answer;
        // A refused date is told once, by the run's own message.
        const DateEntry entry = CheckDateEntry(answer, DateEntryFull);
        const QString date = entry.result;
        const QString refusal =
            entry.errNo != 0 ? answer + u" is not a valid date!  Please try again."_s : RunDateRefusal(run, date);
        if (refusal.isEmpty())
            return date;
        forms::MsgBox(refusal, forms::vbExclamation, u"Invalid Input"_s);
    }
}

} // namespace

void PeriodRuns::RunPeriodClose(PeriodRun run)
{
    if (!MayRunOverAccounts(host_))
        return;
    const PeriodRunInfo& info = InfoFor(run);
    const QString runDate =
        run == PeriodRun::Day ? rt::Format(rt::Today(), u"mm/dd/yyyy") : AskRunDate(run);
    PeriodRunScope scope(host_);
    if (runDate.isEmpty()) {
        scope.End(false);
        return;
    }

    const QString lead = u"\r\n"_s + info.progress + u"\r\n"_s;
    scope.Begin(lead);
    if (run == PeriodRun::Quarter)
        forms::SetTag(host_.Window(), QString());
    const AccountPassResult pass = AccrualPass(info.tag, runDate, lead, false);

    if (run == PeriodRun::Quarter) {
        scope.HideWait();
        scope.Hourglass(false);
        if (!pass.failed) {
            scope.LockRedraw(false);
            if (forms::MsgBox(TrialBalanceQuestion(), forms::vbQuestion | forms::vbYesNo, info.title) ==
                forms::vbYes) {
                scope.ShowProgress(u"\r\nPreparing Trial Balance ..."_s);
                scope.SelectRemembered();
                host_.TrialPrint(Book().MainSortField == u"AcctNum"_s ? u"numb"_s : u"name"_s);
            }
        }
    }
    scope.End(pass.processed > 0);

    if (!pass.failed) {
        const QString closing = ClosingMessage(run, pass.processed);
        if (!closing.isEmpty())
            forms::MsgBox(closing, forms::vbInformation, info.title);
    }
}

void PeriodRuns::mnuEOPDay_Click()
{
    TraceGuard trace("Corvane!Sub mnuEOPDay_Click");
    RunPeriodClose(PeriodRun::Day);
}

void PeriodRuns::mnuEOPMonth_Click()
{
    TraceGuard trace("Corvane!Sub mnuEOPMonth_Click");
    RunPeriodClose(PeriodRun::Month);
}

void PeriodRuns::mnuEOPQtr_Click()
{
    TraceGuard trace("Corvane!Sub mnuEOPQtr_Click");
    RunPeriodClose(PeriodRun::Quarter);
}

PeriodRuns::AccountPassResult PeriodRuns::AccrualPass(const QString& tag, const QString& runDate, const QString& lead,
                                                      bool showEveryAccount)
{
    AccountPassResult result;
    dao::Recordset& rs = host_.AccountList();
    if (!rs.IsOpen() || rs.RecordCount() == 0)
        return result;
    dao::Database& db = host_.Db();
    const int postYear = host_.Session().CurrPostYr;
    const QDate day = rt::DateValue(runDate);
    const bool waiting = HoldIt::IsLoaded();
    QElapsedTimer sinceShown;

    // The line always names the account at hand (a failure's message box
    // shows it); it is painted at once only now and then.
    auto show = [&](const Account& account) {
        if (!waiting)
            return;
        const QString line = lead + account.acctNum.trimmed() + u" - "_s + account.acctName.trimmed();
        HoldIt& wait = HoldIt::Form();
        if (sinceShown.isValid() && sinceShown.elapsed() < kProgressEveryMs) {
            wait.lblMsgline->setText(QString(line).replace(u"\r\n"_s, u"\n"_s));
            return;
        }
        wait.SetMessage(line);
        sinceShown.start();
    };

    // Accounts are committed in groups; a group the engine could not keep is
    // reported, and the run counts as failed (a rerun completes it).
    GroupedCommits groups(&db);
    auto groupLost = [&] {
        result.failed = true;
        if (groups.LostAccounts() > 0)
            forms::MsgBox(groups.LostText(), forms::vbExclamation, u"Please note..."_s);
    };
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        // The account is read inside its group, so that its write goes on
        // from that one read instead of reading the account again.
        groups.Open();
        // An account already accrued to the run date has nothing to add; a
        // date that cannot be read does not skip it.
        const QDate last = rt::DateValue(rs.Value(C::LastUpdt));
        if (last.isValid() && last == day)
            continue;
        const Account account = Account::FromRow(dao::RowOf(rs, C::Count));
        if (showEveryAccount)
            show(account);
        if (!account.activeAC)
            continue;
        if (!showEveryAccount)
            show(account);
        const engine::WriteOutcome out = PostAccrual(db, account, tag, day, postYear, groups.InGroup());
        if (!out.written) {
            result.failed = true;
            ReportAccrualFailure(out, account.acctNum.trimmed(), account.acctName.trimmed());
        }
        if (!groups.Done())
            groupLost();
        ++result.processed;
    }
    if (!groups.Finish())
        groupLost();
    return result;
}

} // namespace transactions
