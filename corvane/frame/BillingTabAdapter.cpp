// What the billing tabs ask of the main window (billing::TabHost), answered
// from the window's members, and the making of the "Bills Outstanding" tab.
#include "corvane/frame/Corvane.h"

#include "corvane/accounts/AccountTabs.h"
#include "corvane/billing/BillingFields.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/billing/TabHost.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

namespace {

long RowsOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

class BillingTabAdapter : public QObject, public billing::TabHost
{
public:
    explicit BillingTabAdapter(Corvane& w) : QObject(&w), w_(w) {}

    bool HasFile() const override { return !Book().DataFileName.isEmpty(); }
    bool Enabled() const override { return w_.isEnabled(); }
    int RecMode() const override { return Book().RecMode; }
    void MarkBillingChanged(bool changed) override { Book().BInfChanged = changed; }
    bool Populating() const override { return w_.Populating; }
    void SetPopulating(bool populating) override { w_.Populating = populating; }
    bool Opening() const override { return forms::Tag(w_.mnuFileOpen) == u"opening"_s; }
    bool LoadingAccount() const override { return w_.LoadingAccount; }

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
    void ShowBillsState(long bills) override { w_.ShowBillsState(bills); }
    void PaintAllTabs() override { w_.PaintAllTabs(); }
    QString BillingText(int col) const override { return w_.txtBInfo(col)->text(); }
    bool ChargesLateFees() const override { return w_.chkChgLtFees->checkState() == Qt::Checked; }
    bool EscrowAccount() const override { return CustRec.Working()[col::LNCUST::EscrowAC].toBool(); }

    styledButton* NewButton() override { return w_.cmdNewCan[accounts::TabBillsOut]; }
    styledButton* SaveButton() override { return w_.cmdEditSave[accounts::TabBillsOut]; }
    void NewOrCancel() override { w_.cmdNewCan_Click(accounts::TabBillsOut); }
    void EditOrSave() override { w_.cmdEditSave_Click(accounts::TabBillsOut); }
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
        for (dao::DataControl* dc : {w_.dcCust, w_.dcContact, w_.dcTran, w_.dcBillInfo, w_.dcBillOut})
            dc->SetEnabled(true);
        w_.dbgListing->setEnabled(true);
        w_.lblRecMode[tab]->setText(w_.ModeBanner[RecModeView]);
        w_.lblRecMode[tab]->setStyleSheet(u"color: #008000; font-weight: bold; padding: 2px;"_s);
        w_.cmdEditSave[tab]->setCaption(u"&Edit"_s);
        forms::SetTag(w_.cmdEditSave[tab], u"Edit the displayed record"_s);
        w_.cmdNewCan[tab]->setCaption(u"&New"_s);
        forms::SetTag(w_.cmdNewCan[tab], u"Add a new Outstanding Bill for this Account"_s);
    }
    void ReloadAfterDelete() override
    {
        forms::SetTag(w_.vsListLeft, u"0"_s);
        w_.ReloadAccountShown();
        w_.ResetToolTips();
        ReadFileStats();
        SetMenus();
    }
    void ReloadAccountShown() override { w_.ReloadAccountShown(); }

    void SetStatusText(const QString& text) override { w_.SetStatusText(text); }
    QWidget* FocusCtl() const override { return w_.FocusCtl; }
    void SetFocusCtl(QWidget* control) override { w_.FocusCtl = control; }
    void FocusAccountList() override { w_.dbgListing->setFocus(); }
    bool EnterNext(QWidget* from) override { return w_.EnterNext(from); }
    bool LeaveCheckRuns(QWidget* field, std::initializer_list<const QWidget*> skipFor, bool dateField) override
    {
        return billing::LeaveCheckRuns(w_, field, skipFor, dateField);
    }
    void FieldRefused() override { w_.FieldChanged = false; }
    void SkipNextLostFocus() override { w_.SkipLostFocus = true; }
    void RememberEntry(const QString& text) override { w_.BillOldText = text; }

private:
    Corvane& w_;
};

} // namespace

void Corvane::BuildBillsOutTab()
{
    QWidget* page5 = vseMain[accounts::TabBillsOut]->findChild<QWidget*>(u"vseMainFields5"_s);
    billingHost_ = new BillingTabAdapter(*this);
    billsOut_ = new billing::BillsOutTab(page5, *billingHost_, Session(), db_, *dcBillOut);
    // The window lists the tab's account name and date button with those of the other tabs.
    txtCust1.Set(5, billsOut_->txtAcctName);
    cmdCalndr.Set(9, billsOut_->cmdCalndr9);
    forms::OnClick(mnuEditOutAdd, billsOut_, &billing::BillsOutTab::mnuEditOutAdd_Click);
    forms::OnClick(mnuEditOutEdit, billsOut_, &billing::BillsOutTab::mnuEditOutEdit_Click);
    forms::OnClick(mnuEditOutDelete, billsOut_, &billing::BillsOutTab::mnuEditOutDelete_Click);
}
