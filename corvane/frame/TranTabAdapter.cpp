// What the transaction tabs ask of the main window (transactions::TranTabHost),
// answered from the window's members, and the making of the tabs.
#include "corvane/frame/Corvane.h"
#include "corvane/frame/TabPainter.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/dialogs/TabStrip.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/transactions/TranTabHost.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;

// Holds no state of its own: each call reads or writes the window's live members, so the
// transaction tabs and the rest of the frame work on the same flags, bookmark and caption.
class TranTabAdapter : public QObject, public transactions::TranTabHost
{
public:
    // The window is the QObject parent and deletes the adapter, so nothing else should.
    explicit TranTabAdapter(Corvane& w) : QObject(&w), w_(w) {}

    bool Enabled() const override { return w_.isEnabled(); }
    bool Populating() const override { return w_.Populating; }
    void SetPopulating(bool populating) override { w_.Populating = populating; }
    bool Opening() const override { return forms::Tag(w_.mnuFileOpen) == u"opening"_s; }
    bool LoadingAccount() const override { return w_.LoadingAccount; }
    // A list that is not open counts as 0, so callers cannot tell it from an empty one.
    long AccountRows() const override
    {
        const dao::Recordset& rs = w_.dcCust->GetRecordset();
        return rs.IsOpen() ? rs.RecordCount() : 0;
    }

    // The button's presence is tested before it is read; without button 0 the answer is false.
    bool AccountShowsFixedRate() const override
    {
        return w_.AccountTab().optRtType.Exists(0) && w_.AccountTab().optRtType(0)->isChecked();
    }

    int CurrentTab() const override { return w_.CurTab; }
    // Moves the tab widget and CurTab together. The widget goes first, so a handler run by the
    // index change still finds the old CurTab unless it sets it itself.
    void ShowTab(int tab) override
    {
        w_.vsIndexTab1->setCurrentIndex(tab);
        w_.CurTab = tab;
    }
    // Leaves CurTab alone, so CurrentTab and ShownTab may differ after this call.
    void SelectTab(int tab) override { w_.vsIndexTab1->setCurrentIndex(tab); }
    int ShownTab() const override { return w_.vsIndexTab1->currentIndex(); }
    bool TabEnabled(int tab) const override { return w_.vsIndexTab1->isTabEnabled(tab); }
    void EnableTab(int tab, bool enabled) override { w_.vsIndexTab1->setTabEnabled(tab, enabled); }

    void NewOrCancel(int tab) override { w_.Modes().cmdNewCan_Click(tab); }
    void EditOrSave(int tab) override { w_.Modes().cmdEditSave_Click(tab); }
    // First half of a pair with EndViewAfterDelete, which alone of the two clears SkipLostFocus.
    // With RecMode back at view, TabPainter::Changed no longer takes the tab in sight for one
    // being saved, so changes the session tells from here on mark the transaction tabs stale too.
    void BeginViewAfterDelete() override
    {
        Book().RecMode = RecModeView;
        Book().EditChanged = false;
        w_.SkipLostFocus = true;
        w_.Modes().EnableTabsForView();
    }
    // With linksLeft 0 both Edit buttons and the menu entry go off; with 1 or more they stay
    // usable. SkipLostFocus is cleared last, so focus moves made by the closing steps still run
    // under it.
    void EndViewAfterDelete(long linksLeft) override
    {
        w_.Modes().SetDataControlsLocked(false, true, false);
        w_.Modes().ShowModeOnTab(tabstrip::TabTranDetail, RecModeView);
        w_.cmdEditSave[tabstrip::TabTranList]->setEnabled(linksLeft > 0);
        w_.cmdEditSave[tabstrip::TabTranDetail]->setEnabled(linksLeft > 0);
        w_.mnuEditTranEdit->setEnabled(linksLeft > 0);
        ReadFileStats();
        w_.Modes().ClosingSteps(tabstrip::TabTranDetail, true);
        w_.SkipLostFocus = false;
    }
    // Hands out the window's own bookmark by reference: what is written here is where
    // RebindTranList places the list after a save.
    QByteArray& TranBookmark() override { return w_.TranBookmark; }
    void RereadAccountList() override { w_.RereadAccountList(); }
    QWidget* BillsDuePanel() override { return w_.AccountTab().vseCBillDue; }
    // Reads and clears in one step, so one setting of SkipEvent skips one event; a second call
    // gives false until it is set again.
    bool TakeSkipEvent() override
    {
        const bool skip = w_.SkipEvent;
        w_.SkipEvent = false;
        return skip;
    }
    QString GridCaption() const override { return w_.Painter().TranGridCaption; }
    // Only stores the text. BindTranList puts it on the label, and ShowLinkCount overwrites it at
    // the next count.
    void SetGridCaption(const QString& caption) override { w_.Painter().TranGridCaption = caption; }

    void SetStatusText(const QString& text) override { w_.SetStatusText(text); }
    QWidget* FocusCtl() const override { return w_.Modes().FocusCtl; }
    void SetFocusCtl(QWidget* control) override { w_.Modes().FocusCtl = control; }
    void FocusAccountList() override { w_.List().dbgListing->setFocus(); }
    bool EnterNext(QWidget* from) override { return w_.Modes().EnterNext(from); }
    bool SkipLostFocus() const override { return w_.SkipLostFocus; }
    void SetSkipLostFocus(bool skip) override { w_.SkipLostFocus = skip; }
    bool FieldRuleRuns(QWidget* field, bool wizardSkips, bool helpSkips) override
    {
        return w_.AccountTab().FieldRuleRuns(field, wizardSkips, helpSkips);
    }
    // A negative index means the control is not in the array of date buttons.
    bool IsDateButton(const QWidget* control) const override { return w_.AccountTab().cmdCalndr.IndexOf(control) >= 0; }
    void ShowFunctionKeys(bool shown) override { w_.lblFKeys->setVisible(shown); }
    void ShowWait(const QString& message) override { w_.ShowWait(message); }
    void HideWait() override { w_.HideWait(); }

private:
    Corvane& w_;
};

// The adapter must exist before the tabs, which take it by reference, and the data controls before
// both, since their pointers are dereferenced here.
void Corvane::BuildTranTabs()
{
    tranHost_ = new TranTabAdapter(*this);
    tranTabs_ = new transactions::TranTabs(vseMain[tabstrip::TabTranList], vseMain[tabstrip::TabTranDetail],
                                           *tranHost_, Session(), db_, *dcTran, *dcBillInfo, *dcBillOut);
    // The window lists the tabs' account copies and date button with those of the other tabs.
    for (int i : {tabstrip::TabTranList, tabstrip::TabTranDetail}) {
        // Each copy is filed under its own tab's number, the index it is later looked up by.
        AccountTab().txtCust0.Set(i, tranTabs_->txtCust0(i));
        AccountTab().txtCust1.Set(i, tranTabs_->txtCust1(i));
    }
    // SaveFollowUps counts on this number: calendars(5, 5) disables cmdCalndr5 after a transaction
    // is saved.
    AccountTab().AddDateButton(5, tranTabs_->cmdCalndr5, tranTabs_->txtTran(col::LNTRAN::TranDate));
    forms::OnClick(mnuEditTranAdd, tranTabs_, &transactions::TranTabs::mnuEditTranAdd_Click);
    forms::OnClick(mnuEditTranEdit, tranTabs_, &transactions::TranTabs::mnuEditTranEdit_Click);
    forms::OnClick(mnuEditTranDelete, tranTabs_, &transactions::TranTabs::mnuEditTranDelete_Click);
}
