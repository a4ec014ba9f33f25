// The record modes' handlers connected: the tabs' New/Cancel and Edit/Save
// buttons, the account data controls' Validate events and the Edit menu's
// account items.
#include "corvane/frame/Corvane.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/RecordModes.h"

#include "corvane/accounts/AccountDelete.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/OpenBook.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"

#include <QAction>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace accounts;

// To be called once, after the buttons and menus exist: a second call would connect the GotFocus
// and Validate handlers again and run them twice. The lambdas hold this object's address, so it
// has to live as long as the controls can fire.
void RecordModes::ConnectAccountHandlers()
{
    for (int i = 0; i < Corvane::kTabCount; ++i) {
        forms::Events(w_.cmdNewCan[i])->OnClick([this, i] { cmdNewCan_Click(i); });
        forms::Events(w_.cmdEditSave[i])->OnClick([this, i] { cmdEditSave_Click(i); });
        QObject::connect(w_.cmdNewCan[i], &styledButton::GotFocus, &w_, [this, i] { cmdNewCan_GotFocus(i); });
        QObject::connect(w_.cmdEditSave[i], &styledButton::GotFocus, &w_, [this, i] { cmdEditSave_GotFocus(i); });
    }
    // The handlers answer by writing to the control's own save flag through the reference, which
    // works only while they are called directly, not queued.
    QObject::connect(w_.dcCust, &dao::DataControl::Validate, &w_, [this](int& a, bool& s) { dcCust_Validate(a, s); });
    QObject::connect(w_.dcContact, &dao::DataControl::Validate, &w_,
                     [this](int& a, bool& s) { dcContact_Validate(a, s); });
    forms::OnClick(w_.mnuEditCustAdd, this, &RecordModes::mnuEditCustAdd_Click);
    forms::OnClick(w_.mnuEditCustEdit, this, &RecordModes::mnuEditCustEdit_Click);
    forms::OnClick(w_.mnuEditCustDelete, this, &RecordModes::mnuEditCustDelete_Click);
    for (int i = 0; i < Corvane::kTabCount; ++i) {
        forms::SetTag(w_.cmdAcctNotes[i], u"|View or Edit notes and comments for this account"_s);
        forms::Events(w_.cmdAcctNotes[i])->OnClick([this, i] { w_.AccountTab().cmdAcctNotes_Click(i); });
    }
}

// Merely moving through the accounts must not write the record, so view mode clears the flag. In
// edit and add mode it stays as the data control set it.
void RecordModes::dcCust_Validate(int&, bool& save)
{
    if (Book().RecMode == RecModeView)
        save = false;
}

void RecordModes::dcContact_Validate(int&, bool& save)
{
    if (Book().RecMode == RecModeView)
        save = false;
}

void RecordModes::mnuEditCustAdd_Click()
{
    TraceGuard trace(w_, "!Sub mnuEditCustAdd_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || !w_.isEnabled()) {
        forms::Beep();
        return;
    }
    // cmdNewCan_Click goes by CurTab as well as by its argument. Left at TabTranList, CurTab would
    // turn the new account into a new transaction, and for an inactive account any tab from there
    // on would be refused.
    if (w_.CurTab != TabInfo) {
        w_.vsIndexTab1->setCurrentIndex(TabInfo);
        w_.CurTab = TabInfo;
    }
    cmdNewCan_Click(TabInfo);
}

void RecordModes::mnuEditCustEdit_Click()
{
    TraceGuard trace(w_, "!mnuEditCustEdit_Click");
    const dao::Recordset& rs = w_.dcCust->GetRecordset();
    // The order matters: the record count is asked only of a recordset already known to be open.
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || !w_.isEnabled() || !rs.IsOpen() ||
        rs.RecordCount() < 1) {
        forms::Beep();
        return;
    }
    // The first two tabs both belong to the account, so an edit begun on TabStatus stays there;
    // from TabBillInfo, for example, it moves to TabInfo.
    if (w_.CurTab >= TabTranList) {
        w_.vsIndexTab1->setCurrentIndex(TabInfo);
        w_.CurTab = TabInfo;
    }
    // The mode was found to be view above, so this call begins an edit and does not save one.
    cmdEditSave_Click(w_.CurTab);
}

void RecordModes::mnuEditCustDelete_Click()
{
    // What the deletion asks of the window; a class of this member, so that
    // it may move the list to its first account as the window does.
    class Host : public accounts::DeleteHost
    {
    public:
        Host(Corvane& w, RecordModes& modes) : w_(w), modes_(modes) {}
        bool Ready() const override
        {
            return App.OpenFlags[OpenFlag::Ready] && Book().RecMode == RecModeView && !Book().DataFileName.isEmpty() &&
                   w_.isEnabled();
        }
        int ShownTab() const override { return w_.vsIndexTab1->currentIndex(); }
        void ShowTab(int tab) override
        {
            w_.vsIndexTab1->setCurrentIndex(tab);
            w_.CurTab = tab;
        }
        void FocusAccountList() override { w_.List().dbgListing->setFocus(); }
        // The CrvnBas qualifier is needed: the bare name would find this member again and recurse
        // without end.
        void ReadFileStats() override { CrvnBas::ReadFileStats(); }
        void ShowAccountAsItStands(const QString& acctNum) override { modes_.ShowAccountAsItStands(acctNum); }
        void ReloadAccounts() override
        {
            try {
                w_.dcContact->Refresh();
                w_.BillInfo().RefreshBillingList();
                // While the window is disabled, Ready and the account menu handlers refuse to
                // start anything on the half-loaded list.
                w_.setEnabled(false);
                w_.dcCust->SetRecordSource(u"Select * FROM LNCUST ORDER BY "_s + Book().MainSortField + u";"_s);
                // Populating is raised only around the refresh and has to be down again before the
                // list is positioned below.
                w_.Populating = true;
                w_.dcCust->Refresh();
                w_.Populating = false;
                w_.setEnabled(true);
                if (w_.dcCust->GetRecordset().RecordCount() > 0) {
                    modes_.ReturnListTo(QVariant());
                } else {
                    w_.AccountTab().PopCust(0);
                    w_.Files().Chk4Records();
                }
            } catch (const dao::Error&) {
                // The error may come from any call above, so both the flag and the window are put
                // back whether or not they had been changed; otherwise the window could stay
                // disabled.
                w_.Populating = false;
                w_.setEnabled(true);
            }
        }

    private:
        Corvane& w_;
        RecordModes& modes_;
    } host(w_, *this);
    // The host lives on the stack and serves this one call only. The accounts qualifier picks the
    // free function over the member of the same name.
    accounts::mnuEditCustDelete_Click(host, &w_, w_.Db(), w_.Session(), *w_.dcCust);
}
