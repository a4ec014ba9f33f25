// Edit > Delete selected account: the account with all its rows in every
// table, one write of the engine, with the wait window's progress bar.
#include "corvane/accounts/AccountDelete.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/engine/AccountDeletion.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountsController.h"
#include "corvane/session/ChangedText.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

const QString kCrLf = u"\r\n"_s;

// The table a failed deletion was working on, by the label its message names it.
QString TableOf(engine::WriteStage stage)
{
    switch (stage) {
    case engine::WriteStage::Link:
        return u"Transactions"_s;
    case engine::WriteStage::Billing:
        return u"Billing Info"_s;
    case engine::WriteStage::Bill:
    case engine::WriteStage::History:
    case engine::WriteStage::Printed:
        return u"Bills Outstanding"_s;
    case engine::WriteStage::Stats:
        return u"Stats"_s;
    default:
        return u"master Account/Customer"_s;
    }
}

QString FailureText(const engine::WriteOutcome& out)
{
    return u"An error has occurred while deleting records from the "_s + TableOf(out.stage) + u" table:"_s + kCrLf +
           u"Error #"_s + QString::number(out.error) + u" - "_s + out.description + kCrLf + kCrLf +
           u"(Note: no records were deleted - the file is as it was before.)"_s + kCrLf + kCrLf +
           u" Please investigate the error shown above."_s;
}

} // namespace

namespace accounts {

bool mnuEditCustDelete_Click(DeleteHost& host, QWidget* window, dao::Database& db, session::AccountSession& session,
                             const dao::DataControl& accounts)
{
    TraceGuard trace(*window, "!Sub mnuEditCustDelete_Click");
    if (!host.Ready()) {
        forms::Beep();
        return false;
    }
    const dao::Recordset& list = accounts.GetRecordset();
    if (!list.IsOpen() || list.RecordCount() == 0) {
        forms::MsgBox(u"No records in file!"_s, forms::vbInformation, u"Unable to Proceed"_s);
        host.FocusAccountList();
        return false;
    }
    // The account shown, as the session holds it (deletion is a view-mode
    // command): what the question names is what Yes deletes, or nothing.
    std::optional<session::AccountDeletionEntry> shown;
    try {
        shown = session::AccountsController::DeletionEntry(db, session);
    } catch (const dao::Error& e) {
        // Its transactions could not be read: nothing is asked, nothing deleted.
        engine::WriteOutcome failed;
        failed.stage = engine::WriteStage::Link;
        failed.error = int(e.Number());
        failed.description = e.Description();
        forms::Beep();
        forms::MsgBox(FailureText(failed), forms::vbCritical, u"Record deletion(s) not completed..."_s);
        return false;
    }
    if (!shown || shown->row.isNew()) {
        // Another program deleted the account shown: nothing is asked about
        // it, nor about another one.
        forms::MsgBox(session::AccountDeletedText(shown ? shown->acctNum : session.CurAcctNum,
                                                  u"there is nothing left to delete"_s, session::ChooseAnotherLine()),
                      forms::vbExclamation, u"Record deletion(s) not completed..."_s);
        host.ShowAccountAsItStands(shown ? shown->acctNum : session.CurAcctNum.trimmed());
        return false;
    }
    const QString acct = shown->acctNum;
    QString name = session.account ? session.account->acctName.trimmed() : QString();
    const int answer = forms::MsgBox(
        u"You have chosen to delete all records for:"_s + kCrLf + acct + u" - "_s + name + kCrLf + kCrLf +
            u"This action CANNOT be undone!"_s + kCrLf + kCrLf + u">>> If this customer has paid interest in"_s + kCrLf +
            u"the CURRENT year you should record"_s + kCrLf + u"this figure for future reference <<<"_s + kCrLf + kCrLf +
            u"Do you want to continue?"_s,
        forms::vbYesNo | forms::vbDefaultButton2 | forms::vbQuestion, u"Please confirm action..."_s);
    if (answer != forms::vbYes) {
        host.FocusAccountList();
        return false;
    }

    if (host.ShownTab() != 0) {
        host.ShowTab(0);
        window->update();
    }
    // Clean-up on every way out: wait window gone, pointer back, window enabled.
    struct CleanUp {
        QWidget& w;
        ~CleanUp()
        {
            HoldIt::Unload();
            w.setEnabled(true);
            w.raise();
            w.activateWindow();
        }
    } cleanUp{*window};
    window->setEnabled(false);
    HoldIt& wait = HoldIt::Form();
    wait.SetMessage(kCrLf + u"Deleting records for "_s + acct + u" - "_s + DoubleAmpersands(name) + u"..."_s);
    wait.StartBar();
    wait.ShowOn(window);
    forms::WaitCursor pointer;

    // The account with every row it has and the stamps: one write of the engine.
    const engine::AccountDeleted result = session::AccountsController::DeleteAccount(
        db, session, *shown, rt::Today(), [&wait](int done, int total) {
            wait.SetPercent(int(std::lround(100.0 * done / double(total))));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    if (!result.written) {
        wait.hide();
        if (result.stage == engine::WriteStage::Changed) {
            // Another program changed the account while it was asked about:
            // nothing was deleted, and the tabs show it as it stands now.
            forms::MsgBox(result.description, forms::vbExclamation, u"Record deletion(s) not completed..."_s);
            // The list, the session and every tab on the account asked about
            // (the list may have moved while the question was up).
            host.ShowAccountAsItStands(acct);
        } else if (result.stage == engine::WriteStage::Read && result.error == dao::errNoCurrentRecord) {
            forms::MsgBox(u"Unable to locate the Account/Customer record in file."_s, forms::vbExclamation,
                          u"Delete failed..."_s);
        } else if (result.stage == engine::WriteStage::Account && result.error == 0) {
            forms::MsgBox(u"Unable to delete the master Account/Customer record for account #"_s + acct +
                              u".  Please investigate ... "_s +
                              u"is the current file marked read only (Read attribute on)?"_s,
                          forms::vbCritical, u"Procedure incomplete..."_s);
        } else {
            forms::Beep();
            forms::MsgBox(FailureText(result), forms::vbCritical, u"Record deletion(s) not completed..."_s);
        }
        return false;
    }

    host.ReadFileStats();
    wait.hide();
    window->raise();
    forms::MsgBox(rt::Format(double(result.deleted), u"########0") +
                      (result.deleted == 1 ? u" record"_s : u" records"_s) +
                      u" deleted.  "_s,
                  forms::vbInformation, u"Procedure Status..."_s);

    // The lists read the file again; the first account left is shown.
    host.ReloadAccounts();
    if (host.ShownTab() != 0)
        host.ShowTab(0);
    else
        host.FocusAccountList();
    return true;
}

} // namespace accounts
