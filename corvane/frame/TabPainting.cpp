// The account-selected sequence (the account list's Reposition) and the
// painting of the tabs when shown.
#include "corvane/frame/Corvane.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/dialogs/NamedControls.h"

#include "corvane/app/Trace.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Chain.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace accounts;

namespace {

bool Opening(const Corvane& w)
{
    return forms::Tag(w.mnuFileOpen) == u"opening"_s;
}

} // namespace

// The record modes' handlers, then the account-selected sequence on every
// move of the account list.
void Corvane::ConnectAccountHandlers()
{
    Modes().ConnectAccountHandlers();
    connect(dcCust, &dao::DataControl::Reposition, this, forms::Guarded(u"dcCust_Reposition"_s, [this] { dcCust_Reposition(); }));
    ConnectLifecycleHandlers();
}

void Corvane::dcCust_Reposition()
{
    const bool repop = forms::Tag(this) == u"REPOP"_s;
    if (!repop && (Populating || Opening(*this) || Book().RecMode != RecModeView || !isEnabled()))
        return;
    dao::Recordset& rs = dcCust->GetRecordset();
    if (!rs.IsOpen() || (rs.BOF() && rs.EOF_()))
        return;
    forms::WaitCursor wait;
    const QString shownNum = Session().CurAcctNum;
    const QString shownName = Session().CurAcctName;
    const QVariantList shownWorking = CustRec.Working(), shownSaved = CustRec.Saved();
    try {
        if (rs.EOF_()) {
            if (!repop)
                forms::Beep();
            rs.MoveLast();
            return;
        }
        if (rs.BOF()) {
            if (!repop)
                forms::Beep();
            rs.MoveFirst();
            return;
        }
        ++RepositionCount;
        Session().CurAcctNum = rs.Value(0).toString();
        Session().CurAcctName = rs.Value(u"AcctName"_s).toString();
        dcCust->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));

        Populating = true;
        AccountTab().PopCust(1);
        mnuEditCustEdit->setEnabled(true);
        mnuEditTranAdd->setEnabled(true);
        Populating = false;
        LoadingAccount = true;
        AccountLoaded();
        if (CurTab == TabBillsOut && !vsIndexTab1->isTabEnabled(TabBillsOut)) {
            vsIndexTab1->setCurrentIndex(TabBillInfo);
            CurTab = TabBillInfo;
        }
    } catch (const dao::Error& e) {
        Populating = false;
        LoadingAccount = false;
        TraceLogLine(u"* Err "_s + QString::number(e.Number()) + u" loading account "_s + Session().CurAcctNum + u" *"_s);
        // An account whose rows cannot be read is not taken up: the window
        // stays with the account it shows, and nothing is computed from the
        // rows refused.
        CustRec.Working() = shownWorking;
        CustRec.Saved() = shownSaved;
        Session().CurAcctNum = shownNum;
        Session().CurAcctName = shownName;
        if (Session().account && !SameAcctNum(Session().account->acctNum, shownNum))
            Session().ForgetAccount();
        throw; // the handler's guard tells the user; the window goes on
    }
    LoadingAccount = false;

    if (CurTab <= TabStatus)
        List().dbgListing->setFocus();
    else if (CurTab != TabTranDetail)
        FocusTabControl(this, CurTab);
}

// ---- Tabs painted when shown ----------------------------------------------------------------

void Corvane::AccountLoaded()
{
    ++AccountLoads;
    for (int tab : {TabInfo, TabStatus})
        TabPaintedFor[tab] = AccountLoads;
    // What the frame shows of the transactions and bills comes from the
    // session's rows; their lists are read when their tabs are shown.
    BillInfo().ShowBillingOfSession();
    const long links = Session().LinkCount();
    TranGridCaption = rt::Format(double(links), u"######0") +
                      (links == 1 ? u" transaction "_s : u" transactions "_s) + u"for Acct. "_s +
                      Session().CurAcctNum.trimmed() + u" - "_s + Session().CurAcctName;
    mnuEditTranEdit->setEnabled(links > 0);
    cmdEditSave[TabTranList]->setEnabled(links > 0);
    cmdEditSave[TabTranDetail]->setEnabled(links > 0);
    vsIndexTab1->setTabEnabled(TabTranDetail, links > 0);
    if (links == 0 && CurTab == TabTranDetail) {
        vsIndexTab1->setCurrentIndex(TabTranList);
        CurTab = TabTranList;
    }
    ShowBillsState(long(Session().bills.size()));
    PaintTab(vsIndexTab1->currentIndex());
}

void Corvane::PaintTab(int tab)
{
    if (tab == TabTranList || tab == TabTranDetail)
        AccountTab().ShowAccountCopies(tab);
    if (tab < 0 || tab >= kTabCount || TabPaintedFor[tab] == AccountLoads || Book().DataFileName.isEmpty())
        return;
    // Marked first: a tab that moves to another while painting is not painted twice.
    TabPaintedFor[tab] = AccountLoads;
    const bool wasPopulating = Populating;
    const bool wasLoading = LoadingAccount;
    Populating = true;
    LoadingAccount = true;
    const auto restore = qScopeGuard([&] {
        Populating = wasPopulating;
        LoadingAccount = wasLoading;
    });
    switch (tab) {
    case TabTranList:
        BindTranList();
        break;
    case TabTranDetail: {
        PaintTab(TabTranList);
        const dao::Recordset& tran = dcTran->GetRecordset();
        if (tran.IsOpen() && tran.RecordCount() > 0)
            TranTabs().PopTran(1);
        break;
    }
    case TabBillInfo:
        BillInfo().ShowBillingRow();
        // Its summaries name the bills as the frame counts them.
        ShowBillsState(long(Session().bills.size()));
        break;
    case TabBillsOut:
        // The bills take the account's late-fee option from the billing tab.
        PaintTab(TabBillInfo);
        BillsOut().ShowBillsOut();
        break;
    default:
        AccountTab().PopCust(1);
        break;
    }
}

void Corvane::MarkTabStale(int tab)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    // No count of loads is negative: the tab is painted at its next showing.
    TabPaintedFor[tab] = -1;
    if (tab == vsIndexTab1->currentIndex())
        PaintTab(tab);
}

void Corvane::PaintAllTabs()
{
    for (int tab = 0; tab < kTabCount; ++tab)
        PaintTab(tab);
}

void Corvane::BindTranList()
{
    dcTran->SetRecordSource(u"Select * FROM LNTRAN WHERE AcctNum = ? ORDER BY "_s + engine::ChainOrder() + u";"_s,
                            {Session().CurAcctNum.trimmed()});
    dcTran->Refresh();
    dao::Recordset& tran = dcTran->GetRecordset();
    const long n = tran.RecordCount();
    long position = 0;
    if (n > 0) {
        tran.MoveLast();
        if (!Prefs.ScrollToLast)
            tran.MoveFirst();
        position = tran.AbsolutePosition() + 1;
    }
    dcTran->SetCaption(u"%1 of %2"_s.arg(position).arg(n));
    // Shown whether or not the control's caption changed: the list names
    // this account, never the one before.
    TranTabs().dbgTranCaption->setText(TranGridCaption);
}
