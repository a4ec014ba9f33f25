// What the account tabs ask of the main window (accounts::AccountTabHost),
// answered from the window's members, and the making of the account tabs.
#include "corvane/frame/Corvane.h"

#include "corvane/accounts/AccountTabHost.h"
#include "corvane/billing/BillingText.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/RunAdapters.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

// Answers the account tabs from the window's live members and holds just a reference to the window
// plus the accrual adapter. It is not a QObject and has no Qt parent, so its lifetime rests with
// whoever holds the pointer from MakeAccountTabHost.
class AccountTabAdapter final : public accounts::AccountTabHost
{
public:
    explicit AccountTabAdapter(Corvane& w) : w_(w), accruals_(w) {}

    bool Populating() const override { return w_.Populating; }
    void SetPopulating(bool populating) override { w_.Populating = populating; }
    bool Opening() const override { return forms::Tag(w_.mnuFileOpen) == u"opening"_s; }
    QWidget* Window() override { return &w_; }
    // Compares by identity with two toolbar buttons, so a child widget or another control with the
    // same role does not count.
    bool IsHelpButton(const QWidget* control) const override
    {
        return control == w_.btnTBar[5] || control == w_.btnTBar[6];
    }

    int CurrentTab() const override { return w_.CurTab; }
    // Sets both the visible tab and CurTab, in that order: slots that run during setCurrentIndex
    // still see the old CurTab. SelectTab moves just the widget and does not write CurTab itself.
    void ShowTab(int tab) override
    {
        w_.vsIndexTab1->setCurrentIndex(tab);
        w_.CurTab = tab;
    }
    void SelectTab(int tab) override { w_.vsIndexTab1->setCurrentIndex(tab); }
    int ShownTab() const override { return w_.vsIndexTab1->currentIndex(); }
    dao::DataControl& AccountList() override { return *w_.dcCust; }
    void FocusAccountList() override { w_.List().dbgListing->setFocus(); }

    void SetStatusText(const QString& text) override { w_.SetStatusText(text); }
    void SetFocusCtl(QWidget* control) override { w_.Modes().FocusCtl = control; }
    QWidget* FocusCtl() const override { return w_.Modes().FocusCtl; }
    void RememberEntry(const QString& text) override { w_.Modes().OldFieldText = text; }
    void ShowInactive(bool inactive) override { w_.lblInactive->setVisible(inactive); }
    std::span<styledButton* const> NotesButtons() override { return w_.cmdAcctNotes; }
    reports::ReportWindow NotesReportWindow() override { return {&w_, w_.lblStyle, w_.lblPnum, w_.lblHideEscro}; }
    bool ToolTipsShown() const override { return w_.mnuHelpTips->isChecked(); }
    // Touches the buttons of the Account Info tab alone; those of the other tabs keep their state.
    void EnableAccountButtons() override
    {
        w_.cmdEditSave[accounts::TabInfo]->setEnabled(true);
        w_.cmdNewCan[accounts::TabInfo]->setEnabled(true);
    }
    // Spreads the escrow state over three tabs: transactions, billing information and outstanding
    // bills. The flag decides just which fields are enabled; the balance and both totals are
    // written whether it is on or off.
    void ShowEscrowSwitch(bool on, const QString& balance, double totEscro, double billAmt) override
    {
        transactions::TranTabs& tran = w_.TranTabs();
        tran.txtTran(col::LNTRAN::EscroPmt)->setEnabled(on);
        tran.lblEscrowBal->setEnabled(on);
        tran.lblEscrowBal->setText(balance);
        billing::BillInfoTab& info = w_.BillInfo();
        // Both ends are included, so every column numbered from InsEscro to EscroDue is switched.
        // A column inserted between them in the enumeration would be switched too.
        for (int c = col::BILLING::InsEscro; c <= col::BILLING::EscroDue; ++c)
            info.txtBInfo(c)->setEnabled(on);
        w_.BillsOut().txtBOut(col::BILLSOUT::BillEscr)->setEnabled(on);
        info.txtBInfo(col::BILLING::TotEscro)->setText(billing::Standard(totEscro));
        info.txtBInfo(col::BILLING::BillAmt)->setText(billing::Standard(billAmt));
    }
    CrvnBas::BillingDraft& BillingTabDraft() override { return w_.BillInfo().Draft(); }

    transactions::AccrualHost& Accruals() override { return accruals_; }
    void EnableTabsForView() override { w_.Modes().EnableTabsForView(); }
    // Puts the two account tabs into view mode. The data controls are unlocked first, then each
    // tab gets its view mode and its notes button, and SetMenus comes last, after the mode and the
    // list tag have been set.
    void ShowAccountTabsInView() override
    {
        w_.Modes().SetDataControlsLocked(false, false, false);
        for (int tab : {accounts::TabInfo, accounts::TabStatus}) {
            w_.Modes().ShowModeOnTab(tab, RecModeView);
            w_.cmdAcctNotes[tab]->setEnabled(true);
        }
        forms::SetTag(w_.vsListLeft, u"0"_s);
        SetMenus();
    }
    void ReloadAccount(const QString& acctNum) override { w_.Modes().ShowAccountAsItStands(acctNum); }
    // Rereads the transactions and shows the last row in the recordset's own order. A closed
    // recordset is left alone, and an empty one is requeried but gets neither a new caption nor a
    // PopTran call. Data errors are traced under the name ReactivateAcct and do not reach the
    // caller.
    void ShowNewestTransaction() override
    {
        try {
            dao::Recordset& tran = w_.dcTran->GetRecordset();
            if (tran.IsOpen()) {
                const bool wasPopulating = w_.Populating;
                w_.Populating = true;
                tran.Requery();
                if (tran.RecordCount() > 0) {
                    tran.MoveLast();
                    // AbsolutePosition counts from zero, hence the added one: on the last of 12
                    // rows it is 11, and the caption reads "12 of 12".
                    w_.dcTran->SetCaption(u"%1 of %2"_s.arg(tran.AbsolutePosition() + 1).arg(tran.RecordCount()));
                    w_.TranTabs().PopTran(1);
                }
                w_.Populating = wasPopulating;
            }
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("ReactivateAcct"), e);
        }
    }

private:
    Corvane& w_;
    // Declared after the window reference and built from the same window; Accruals hands it out by
    // reference, so that reference is good only while this adapter lives.
    AccrualAdapter accruals_;
};

// Makes a fresh host on each call and passes ownership to the caller. The host refers back to this
// window and must not be used after the window is gone.
std::unique_ptr<accounts::AccountTabHost> Corvane::MakeAccountTabHost()
{
    return std::make_unique<AccountTabAdapter>(*this);
}

// Needs account_ and the tab pages in vseMain to exist already. The two field containers are
// looked up by object name, so renaming them in the form makes findChild return null here.
void Corvane::BuildAccountTabs()
{
    account_->Build(vseMain[accounts::TabInfo]->findChild<QWidget*>(u"vseMainFields0"_s),
                    vseMain[accounts::TabStatus]->findChild<QWidget*>(u"vseMainFields1"_s), this);

    // ---- Buttons as the form design has them ------------------------------------------------
    const std::array<QString, kTabCount> newTags = {
        u"Add a new Account/Customer to the file"_s,      u"Add a new Account/Customer to the file"_s,
        u"Add a new Transaction for this Account"_s,      u"Add a new Transaction for this Account"_s,
        u"Add Billing instructions for this Account"_s,   u"Add a new Outstanding Bill for this Account"_s};
    // The tag texts are matched to tabs by position, so their order must follow the tab numbers:
    // indexes 0 and 1 share the account text, 2 and 3 the transaction text, 4 is billing and 5
    // outstanding bills. With a larger kTabCount the extra entries would be empty strings.
    for (int i = 0; i < kTabCount; ++i) {
        lblRecMode[i]->setStyleSheet(u"color: #008000; font-weight: bold; padding: 2px;"_s);
        forms::SetTag(cmdEditSave[i], u"Edit the displayed record"_s);
        forms::SetTag(cmdNewCan[i], newTags[i]);
    }

    dcCust->SetCaption(u"Customers"_s);
    dcContact->SetCaption(u"Contact Data"_s);

    // Connected last, so the captions and tags set above are in place before any of these handlers
    // can run.
    ConnectAccountHandlers();
}
