// Edit > Billing Information (add, edit, delete) and the Billing Info tab's
// delete button. Deleting removes the account's billing row with all its
// outstanding bills in one database transaction: all of them or none.
#include "corvane/billing/BillInfoTab.h"

#include "corvane/app/Start.h"
#include "corvane/billing/BillingFields.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/TabHost.h"
#include "corvane/dialogs/TabStrip.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/BillingController.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;

namespace {

// Adding and editing from the menu end in the tab's own button handlers by way of RunTabButton,
// while deleting runs here from its checks to its closing message. The delete path refuses a wrong
// mode or a disabled tab, repaints the tabs so that the draft stands on the current account, and
// takes a snapshot of the setup before it asks the user. DeleteBilling gets that snapshot and can
// turn the write down as changed. The main window is disabled during the write, and both the
// failed and the successful outcome enable it again.
const QString kUnableTitle = u"Unable to proceed..."_s;

} // namespace

// Add and Edit from the menu: the tab's own New or Edit, when its button is
// enabled; otherwise a beep and the tab shown before comes back.
void BillInfoTab::RunTabButton(bool add)
{
    constexpr int tab = tabstrip::TabBillInfo;
    // All of this is tested before any tab is switched, so a command refused here leaves the user
    // on the tab they were on.
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || !host_.Enabled() ||
        !host_.TabEnabled(tab)) {
        forms::Beep();
        return;
    }
    // Kept because the button is looked at only after the billing tab is in front; if it turns out
    // to be disabled, this is the tab to go back to.
    const int before = host_.CurrentTab();
    if (before != tab)
        host_.ShowTab(tab);
    // The host's buttons serve two purposes each, New or Cancel and Edit or Save. View mode was
    // required above, so here they act as New and Edit.
    if ((add ? host_.NewButton(tab) : host_.SaveButton(tab))->Enabled()) {
        if (add)
            host_.NewOrCancel(tab);
        else
            host_.EditOrSave(tab);
        return;
    }
    forms::Beep();
    host_.ShowTab(before);
}

void BillInfoTab::mnuEditBillAdd_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditBillAdd_Click");
    RunTabButton(true);
}

void BillInfoTab::mnuEditBillEdit_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditBillEdit_Click");
    RunTabButton(false);
}

// Each refusal returns before the window is disabled or anything is written, so up to the Yes
// answer this command can be left without cleaning up.
void BillInfoTab::mnuEditBillDelete_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditBillDelete_Click");
    if (Book().RecMode != RecModeView || Book().DataFileName.isEmpty() || !App.OpenFlags[OpenFlag::Ready]) {
        forms::Beep();
        return;
    }
    if (!host_.TabEnabled(tabstrip::TabBillInfo)) {
        forms::Beep();
        host_.DisableBillingDelete();
        return;
    }
    // The delete takes the billing and bills lists' rows: placed on the account first.
    host_.PaintAllTabs();
    // The number and name are taken as copies, so the messages after the write do not depend on
    // the session's record, which the deletion may have changed by then.
    const Account& account = CurrentAccount(session_);
    const QString acct = account.acctNum;
    QString name = account.acctName;
    // The second test is not redundant: with no account loaded the current account is a blank one,
    // and a blank draft number could then count as the same.
    if (!SameAcctNum(draft_.Working()[col::BILLING::AcctNum], acct) ||
        draft_.Working()[col::BILLING::AcctNum].toString().trimmed().isEmpty()) {
        forms::MsgBox(u"There are no Billing records to delete for account "_s + acct + u"."_s, forms::vbInformation,
                      kUnableTitle);
        return;
    }
    // Tested after the check for billing rows, so an inactive account without any gets the shorter
    // message that there is nothing to delete.
    if (!account.activeAC) {
        forms::MsgBox(u"The selected Account is currently in an INACTIVE status... "_s +
                          u"no sub-components of this Account can be edited or deleted while inactive, "_s +
                          u"but you CAN delete the entire Account/Customer record "_s +
                          u"by selecting 'Edit | Account records | Delete selected account' from the menu bar."_s +
                          u"\r\n\r\n"_s + u"You can also re-activate this Account by by clicking the Edit button "_s +
                          u"on either the 'Account Info' or 'Account Status' tabs "_s +
                          u"(which will also permit interest accruals, "_s +
                          u"Transaction postings, Bill generation, etc.)."_s,
                      forms::vbExclamation, u"Unable to proceed with Deletion"_s);
        return;
    }
    // The setup as the question shows it: what Yes deletes, or nothing.
    const session::BillingDeletionEntry shown = session::BillingController(session_, db_).DeletionEntry();
    if (forms::MsgBox(u"Are you sure you want to delete the Billing "_s + u"\r\n"_s +
                          u"Instructions and ALL Outstanding Bills for:"_s + u"\r\n"_s + acct + u" - "_s + name +
                          u"\r\n\r\n"_s + u"(This action CANNOT be undone!)"_s,
                      forms::vbYesNo | forms::vbQuestion, u"Please confirm action"_s) != forms::vbYes)
        return;

    DoubleAmpersands(name);
    QWidget* window = page_->window();
    window->setEnabled(false);
    {
        // The guard covers leaving the block by an exception. On the ordinary ways out
        // HoldIt::Unload runs earlier, so that the wait window is gone before a message box opens.
        HoldIt::Guard closeWait;
        forms::WaitCursor wait;
        HoldIt& hold = HoldIt::Form();
        hold.SetMessage(u"\r\nDeleting Billing records for "_s + acct.trimmed() + u" - "_s + name + u"..."_s);
        hold.StartBar(u"0%"_s);
        hold.ShowOn(window);

        // The bills, the billing row and the stamps are one write, of the
        // account's rows as the file holds them.
        const engine::WriteOutcome out = session::BillingController(session_, db_)
                                               .DeleteBilling(shown, rt::Today(), [&hold](int deleted, int total) {
                                                   // The cast keeps the division from truncating to 0:
                                                   // 1 of 3 gives 33.3 and shows 33. An exact half goes
                                                   // to the even number, so 1 of 8, or 12.5, shows 12.
                                                   hold.SetPercent(int(
                                                       rt::RoundHalfEven(double(deleted) / total * 100.0)));
                                               });
        const bool ok = out.written;
        if (!ok) {
            HoldIt::Unload();
            if (out.stage == engine::WriteStage::Changed) {
                // A refusal, not an error: the tabs show the setup as it stands.
                forms::MsgBox(out.description, forms::vbExclamation, u"Billing records not deleted"_s);
                host_.PaintAllTabs();
            } else {
                forms::MsgBox(u"Unable to complete this procedure due to the error encountered."_s +
                                  u"\r\n\r\nError #"_s + QString::number(out.error) + u" - "_s + out.description,
                              forms::vbCritical, u"Please note"_s);
            }
            // Whichever way the write failed, the figures and the list are read again, so that the
            // tabs follow what the file holds now.
            host_.ReadFileStats();
            // A failing refresh is only traced: the user has already been told of the failed
            // deletion, and the window still has to be enabled below.
            try {
                RefreshBillingList();
            } catch (const dao::Error& e) {
                CrvnBas::TraceCaught(QStringLiteral("mnuEditBillDelete_Click"), e);
            }
            Check4Bills(1, acct, true);
            window->setEnabled(true);
            window->activateWindow();
            return;
        }
        const long deleted = out.deleted;
        hold.SetPercent(100);
        txtBInfo(col::BILLING::AcctNum)->setText(kNoRecord);
        // The deletion is already written at this point, so an error in refreshing the list must
        // not be reported as a failed delete.
        try {
            RefreshBillingList();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("mnuEditBillDelete_Click"), e);
        }
        // Enabled before the focus is moved, because a widget in a disabled window cannot take the
        // focus.
        window->setEnabled(true);
        host_.ShowTab(tabstrip::TabInfo);
        host_.FocusAccountList();
        host_.ReadFileStats();
        // The billing and bills tabs follow the session's announcement of the deletion.
        HoldIt::Unload();
        forms::MsgBox(u"The Billing instructions and all outstanding bills (if applicable) for "_s + u"\r\n"_s +
                          acct.trimmed() + u" - "_s + name + u" have been deleted from your file."_s + u"\r\n\r\n"_s +
                          u"[ Status: "_s + rt::Format(double(deleted), u"########0") +
                          (deleted < 2 ? u" record"_s : u" records"_s) + u" deleted. ]"_s,
                      forms::vbInformation, u"Operation successful..."_s);
    }
}

// This button deletes nothing itself. While editing it explains the way through the menu; in any
// other mode it hides itself.
void BillInfoTab::cmdDelBInfo_Click()
{
    TraceGuard trace("Corvane!Sub cmdDelBInfo_Click");
    if (Book().RecMode != RecModeEdit) {
        cmdDelBInfo->setVisible(false);
        // A hidden button cannot keep the focus, so it goes back to the control the host
        // remembers, if there is one.
        if (QWidget* focus = host_.FocusCtl())
            focus->setFocus();
        return;
    }
    forms::MsgBox(u"To delete a Billing Info record (and all of its related "_s +
                      u"Bills Outstanding records) click the 'Cancel' button "_s +
                      u"to return to View mode and then select the 'Edit | "_s +
                      u"Billing Information | Delete all billing records for "_s + u"this customer' option from the main menu."_s,
                  forms::vbInformation, u"Information..."_s);
    // During an edit the New button is the Cancel button the message speaks of, so the focus is
    // put on the next step.
    host_.NewButton(tabstrip::TabBillInfo)->setFocus();
}
