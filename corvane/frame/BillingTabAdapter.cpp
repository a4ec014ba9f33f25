// What the billing tabs ask of the main window (billing::TabHost), answered
// from the window's members, and the making of the two billing tabs; the
// frame's part of the billing state (the bills tab and its menus) and the
// reload of the account shown.
#include "corvane/frame/Corvane.h"
#include "corvane/frame/TabPainter.h"

#include "corvane/accounts/AccountTabs.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/billing/TabHost.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include <QScopeGuard>
#include "platform/dao/DataControl.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

long RowsOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

// Whether the control has any row, without counting them all.
bool HasRows(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() && rs.CountUpTo(1) > 0;
}

class BillingTabAdapter : public QObject, public billing::TabHost
{
public:
    explicit BillingTabAdapter(Corvane& w) : QObject(&w), w_(w) {}

    bool HasFile() const override { return !Book().DataFileName.isEmpty(); }
    bool HasAccounts() const override { return HasRows(w_.dcCust); }
    void ReadFileStats() override { CrvnBas::ReadFileStats(); }
    bool Enabled() const override { return w_.isEnabled(); }
    int RecMode() const override { return Book().RecMode; }
    void MarkBillingChanged(bool changed) override { Book().BInfChanged = changed; }
    bool Populating() const override { return w_.Populating; }
    void SetPopulating(bool populating) override { w_.Populating = populating; }
    bool Opening() const override { return forms::Tag(w_.mnuFileOpen) == u"opening"_s; }
    bool LoadingAccount() const override { return w_.LoadingAccount; }
    bool FollowingOtherWriters() const override { return w_.FollowingOtherWriters(); }

    int CurrentTab() const override { return w_.CurTab; }
    void ShowTab(int tab) override
    {
        w_.vsIndexTab1->setCurrentIndex(tab);
        w_.CurTab = tab;
    }
    bool TabEnabled(int tab) const override { return w_.vsIndexTab1->isTabEnabled(tab); }
    void EnableTab(int tab, bool enabled) override { w_.vsIndexTab1->setTabEnabled(tab, enabled); }
    void CloseBillingTabs() override
    {
        for (int tab : {accounts::TabBillInfo, accounts::TabBillsOut})
            w_.vsIndexTab1->setTabEnabled(tab, false);
        if (w_.vsIndexTab1->currentIndex() >= accounts::TabBillInfo)
            ShowTab(accounts::TabInfo);
    }
    void CloseTabsQuietly(std::initializer_list<int> tabs, int instead) override
    {
        const QSignalBlocker block(w_.vsIndexTab1);
        for (int tab : tabs)
            w_.vsIndexTab1->setTabEnabled(tab, false);
        if (std::ranges::find(tabs, w_.vsIndexTab1->currentIndex()) != tabs.end()) {
            w_.vsIndexTab1->setCurrentIndex(instead);
            w_.CurTab = instead;
        }
    }
    void ShowBillsState(long bills) override { w_.Painter().ShowBillsState(bills); }
    void PaintAllTabs() override { w_.Painter().PaintAllTabs(); }
    QString BillingText(int col) const override { return w_.BillInfo().txtBInfo(col)->text(); }
    bool ChargesLateFees() const override { return w_.BillInfo().chkChgLtFees->checkState() == Qt::Checked; }
    bool EscrowAccount() const override
    {
        const std::optional<Account>& account = w_.Session().account;
        return account && account->escrowAC;
    }
    QString ContactLine(int line) const override { return w_.AccountTab().txtContact(line)->text(); }
    void ShowContact(const ContactDraft& written) override
    {
        // The account tab's next save keeps what the billing setup wrote.
        w_.AccountTab().Contact() = written;
        for (int c = 1; c < col::CONTACT::Count; ++c)
            w_.AccountTab().txtContact(c)->setText(written.Working()[c].toString());
    }
    void RequeryContact() override
    {
        try {
            w_.dcContact->GetRecordset().Requery();
        } catch (const dao::Error&) {
        }
    }
    void MarkTabStale(int tab) override { w_.Painter().MarkTabStale(tab); }
    billing::SummaryBoxes Summaries() override
    {
        billing::SummaryBoxes boxes;
        for (int i = 0; i < int(boxes.billed.size()); ++i)
            boxes.billed[i] = w_.TranTabs().lblTBills.at(i);
        boxes.billDue = w_.AccountTab().vseCBillDue;
        boxes.prinDue = w_.AccountTab().txtCustPrinDue;
        boxes.intDue = w_.AccountTab().txtCustIntDue;
        boxes.escrowDue = w_.AccountTab().txtCustEscrowDue;
        return boxes;
    }
    void ShowBillingState(bool hasRow) override { w_.Modes().ShowBillingState(hasRow); }
    void DisableBillingDelete() override { w_.mnuEditBillDelete->setEnabled(false); }
    void FollowBillingList(const QString& acct, bool noMatch) override
    {
        // A find on the billing records moves the account list itself once it
        // ends: not while it stays on its target's account or found nothing.
        const bool searchKeepsList =
            w_.List().Srch.SearchingBills && (noMatch || SameAcctNum(acct, forms::Tag(w_.List().lblSortSrch[2])));
        if (!searchKeepsList)
            w_.dcCust->GetRecordset().FindFirst(u"AcctNum = ?"_s, {acct.trimmed()});
    }

    styledButton* NewButton(int tab) override { return w_.cmdNewCan[tab]; }
    styledButton* SaveButton(int tab) override { return w_.cmdEditSave[tab]; }
    void NewOrCancel(int tab) override { w_.Modes().cmdNewCan_Click(tab); }
    void EditOrSave(int tab) override { w_.Modes().cmdEditSave_Click(tab); }
    void ReturnToView(bool billsLeft) override
    {
        constexpr int tab = accounts::TabBillsOut;
        Book().RecMode = RecModeView;
        Book().EditChanged = false;
        if (!billsLeft)
            ShowTab(accounts::TabBillInfo);
        for (int t = 0; t < Corvane::kTabCount; ++t)
            w_.vsIndexTab1->setTabEnabled(t, true);
        w_.vsIndexTab1->setTabEnabled(accounts::TabTranDetail, RowsOf(w_.dcTran) > 0);
        w_.vsIndexTab1->setTabEnabled(tab, billsLeft);
        w_.Modes().SetDataControlsLocked(false, true, false);
        w_.Modes().ShowModeOnTab(tab, RecModeView);
    }
    void ReloadAfterDelete() override
    {
        forms::SetTag(w_.vsListLeft, u"0"_s);
        w_.ResetToolTips();
        ReadFileStats();
        SetMenus();
    }
    void ReloadAccountShown() override { w_.ReloadAccountShown(); }

    void SetStatusText(const QString& text) override { w_.SetStatusText(text); }
    bool TipsShown() const override { return w_.mnuHelpTips->isChecked(); }
    void ShowHelp(int context) override { w_.ShowHelpContext(context); }
    QWidget* FocusCtl() const override { return w_.Modes().FocusCtl; }
    void SetFocusCtl(QWidget* control) override { w_.Modes().FocusCtl = control; }
    void FocusAccountList() override { w_.List().dbgListing->setFocus(); }
    bool EnterNext(QWidget* from) override { return w_.Modes().EnterNext(from); }
    // Not while the window is filled, not in view mode, not once after a
    // refusal put the focus back or a Cancel; not when the focus went to a
    // Cancel button, to one of `skipFor` or to another window. A date field
    // whose focus a press took to a date button is checked when the picker is
    // done; Tab onto the button checks it on the way.
    bool LeaveCheckRuns(QWidget* field, std::initializer_list<const QWidget*> skipFor, bool dateField) override
    {
        if (w_.Populating || Book().RecMode == RecModeView)
            return false;
        QWidget* to = forms::ActiveControl();
        if (dateField && to != nullptr && to->objectName().startsWith(u"cmdCalndr"_s) && !forms::Tabbing())
            return false;
        forms::EditFlags flags{w_.SkipLostFocus, w_.FieldChanged, w_.SkipEvent};
        const auto verdict = forms::GuardLostFocus(flags, field, skipFor);
        w_.SkipLostFocus = flags.SkipLostFocus;
        w_.FieldChanged = flags.FieldChanged;
        w_.SkipEvent = flags.SkipEvent;
        return verdict == forms::LostFocusVerdict::Check;
    }
    void FieldRefused() override { w_.FieldChanged = false; }
    void MarkFieldChanged() override { w_.FieldChanged = true; }
    void SkipNextLostFocus() override { w_.SkipLostFocus = true; }
    void RememberEntry(const QString& text) override { w_.BillInfo().BillOldText = text; }

private:
    Corvane& w_;
};

} // namespace

void Corvane::BuildBillingTabs()
{
    billingHost_ = new BillingTabAdapter(*this);
    QWidget* page5 = vseMain[accounts::TabBillsOut]->findChild<QWidget*>(u"vseMainFields5"_s);
    billsOut_ = new billing::BillsOutTab(page5, *billingHost_, Session(), db_, *dcBillOut);
    // The window lists the tab's account name and date button with those of the other tabs.
    AccountTab().txtCust1.Set(5, billsOut_->txtAcctName);
    AccountTab().AddDateButton(9, billsOut_->cmdCalndr9, billsOut_->txtBOut(col::BILLSOUT::BillDate));
    forms::OnClick(mnuEditOutAdd, billsOut_, &billing::BillsOutTab::mnuEditOutAdd_Click);
    forms::OnClick(mnuEditOutEdit, billsOut_, &billing::BillsOutTab::mnuEditOutEdit_Click);
    forms::OnClick(mnuEditOutDelete, billsOut_, &billing::BillsOutTab::mnuEditOutDelete_Click);

    QWidget* page4 = vseMain[accounts::TabBillInfo]->findChild<QWidget*>(u"vseMainFields4"_s);
    billInfo_ = new billing::BillInfoTab(page4, *billingHost_, Session(), db_, *dcBillInfo, *billsOut_);
    const std::array<int, 3> dateCols = {col::BILLING::MatyDate, col::BILLING::NextDue, col::BILLING::LastDue};
    for (int i = 0; i < int(billInfo_->cmdCalndrB.size()); ++i)
        AccountTab().AddDateButton(6 + i, billInfo_->cmdCalndrB[i], billInfo_->txtBInfo(dateCols[i]));
    // The delete and wizard buttons stand in the tab's row of buttons.
    if (auto* buttons = qobject_cast<QBoxLayout*>(
            cmdNewCan[accounts::TabBillInfo]->parentWidget()->layout()->itemAt(2)->layout())) {
        buttons->insertWidget(3, billInfo_->cmdDelBInfo);
        buttons->insertWidget(4, billInfo_->cmdWizardB);
    }
    forms::OnClick(mnuEditBillAdd, billInfo_, &billing::BillInfoTab::mnuEditBillAdd_Click);
    forms::OnClick(mnuEditBillEdit, billInfo_, &billing::BillInfoTab::mnuEditBillEdit_Click);
    forms::OnClick(mnuEditBillDelete, billInfo_, &billing::BillInfoTab::mnuEditBillDelete_Click);
}

// The account list reads its rows again and goes back to the row it was on
// (else to the account by number, else to the first account); false when it
// lists no account. Its moves load no account: the session is left as it is.
bool Corvane::RereadAccountList()
{
    const bool wasPopulating = Populating;
    Populating = true;
    const auto restore = qScopeGuard([&] { Populating = wasPopulating; });
    dao::Recordset& rs = dcCust->GetRecordset();
    QByteArray mark;
    try {
        mark = rs.GetBookmark();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("RereadAccountList"), e);
    }
    const QString acct = Session().CurAcctNum;
    try {
        dcCust->Refresh();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("RereadAccountList"), e);
    }
    if (!rs.IsOpen() || rs.RecordCount() == 0)
        return false;
    try {
        bool placed = false;
        if (!mark.isEmpty()) {
            try {
                rs.SetBookmark(mark);
                placed = true;
            } catch (const dao::Error& e) {
                CrvnBas::TraceCaught(QStringLiteral("RereadAccountList"), e);
            }
        }
        if (!placed && !rs.FindFirst(u"AcctNum = ?"_s, {acct.trimmed()}))
            rs.MoveFirst();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("RereadAccountList"), e);
    }
    return true;
}

// The account shown is loaded again through the list ("REPOP").
void Corvane::ReloadAccountShown()
{
    if (!RereadAccountList()) {
        AccountTab().PopCust(0);
        Files().Chk4Records();
        return;
    }
    forms::SetTag(this, u"REPOP"_s);
    dcCust_Reposition();
    forms::SetTag(this, QString());
}

