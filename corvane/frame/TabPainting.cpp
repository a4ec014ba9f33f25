// The account-selected sequence (the account list's Reposition) and the
// painting of the tabs when shown.
#include "corvane/frame/Corvane.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/billing/TabHost.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/dialogs/NamedControls.h"

#include "corvane/app/Trace.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/frame/TabPainter.h"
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
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace accounts;

namespace {

bool Opening(const Corvane& w)
{
    return forms::Tag(w.mnuFileOpen) == u"opening"_s;
}

} // namespace

// The record modes' handlers, the account-selected sequence on every move of
// the account list, and the wizard button.
void Corvane::ConnectAccountHandlers()
{
    Modes().ConnectAccountHandlers();
    connect(dcCust, &dao::DataControl::Reposition, this,
            forms::Guarded(u"dcCust_Reposition"_s, [this] { dcCust_Reposition(); }));
    connect(dcCust, &dao::DataControl::Followed, this, forms::Guarded(u"FollowOtherWriters"_s, [this] {
                followPending_ = true;
                FollowOtherWriters();
            }));
    forms::Events(AccountTab().cmdWizard)->OnClick([this] { cmdWizard_Click(); });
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
    CustDraft& cust = AccountTab().Cust();
    const QVariantList shownWorking = cust.Working(), shownSaved = cust.Saved();
    // The sequence paints the tabs itself, and a refused account none.
    const TabPainter::Loading loading(Painter());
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
        Painter().AccountLoaded();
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
        cust.Working() = shownWorking;
        cust.Saved() = shownSaved;
        Session().CurAcctNum = shownNum;
        Session().CurAcctName = shownName;
        if (Session().account && !SameAcctNum(Session().account->acctNum, shownNum))
            Session().ForgetAccount();
        throw; // the handler's guard tells the user; the window goes on
    }
    LoadingAccount = false;

    // The user's move ends on the list; following another program moves
    // no focus.
    if (following_)
        return;
    if (CurTab <= TabStatus)
        List().dbgListing->setFocus();
    else if (CurTab != TabTranDetail)
        FocusTabControl(this, CurTab);
}

void Corvane::FollowOtherWriters()
{
    if (!followPending_ || following_)
        return;
    // In edit or add mode the entries stand over the rows as read; the save
    // works from the file, and the return to view mode asks again.
    if (Book().RecMode != RecModeView || Book().DataFileName.isEmpty())
        return;
    const bool busy = Populating || Opening(*this) || !isEnabled() || QApplication::activeModalWidget() != nullptr ||
                      HoldIt::IsLoaded();
    if (busy) {
        if (!std::exchange(followRetry_, true))
            QTimer::singleShot(100, this, forms::Guarded(u"FollowOtherWriters"_s, [this] {
                                   followRetry_ = false;
                                   FollowOtherWriters();
                               }));
        return;
    }
    followPending_ = false;
    dao::Recordset& rs = dcCust->GetRecordset();
    if (!rs.IsOpen())
        return;
    following_ = true;
    const auto done = qScopeGuard([this] { following_ = false; });
    if (rs.CountUpTo(1) == 0) {
        // The last account went: the window shows the empty book.
        AccountTab().PopCust(0);
        Files().ShowEmptyFile();
        return;
    }
    // Between its ends without a position: the account shown is gone. The
    // list steps onto the account now at its place, or the last one.
    if (Modes().ListedAccountGone()) {
        Populating = true;
        const auto populated = qScopeGuard([this] { Populating = false; });
        rs.MoveNext();
        if (rs.EOF_())
            rs.MoveLast();
    }
    dcCust_Reposition();
}

// ---- Tabs painted when shown ----------------------------------------------------------------

TabPainter::TabPainter(Corvane& w)
    : w_(w), listening_(w.Session().Subscribe([this](session::Changes changes) {
          // What the session tells never stops the write or load that told it.
          forms::Guard(QStringLiteral("PaintTab"), [&] { Changed(changes); });
      }))
{
}

int TabPainter::RecordOf(int tab)
{
    switch (tab) {
    case TabStatus:
        return TabInfo;
    case TabTranDetail:
        return TabTranList;
    default:
        return tab;
    }
}

void TabPainter::Changed(session::Changes changes)
{
    if (loading_ > 0)
        return;
    using session::Part;
    // In Edit or Add mode the tab in sight is being saved: it and the tab
    // over the same record show what the save wrote, and the save's own
    // steps bring them back to view mode.
    const int saving = Book().RecMode != RecModeView ? RecordOf(w_.vsIndexTab1->currentIndex()) : -1;
    if (changes.Has(Part::Account) && saving != TabInfo) {
        // The account tabs' record and boxes serve every tab (the copies,
        // the rate type and escrow flag the other tabs read): painted at once.
        MarkTabStale(TabInfo);
        MarkTabStale(TabStatus);
        PaintTab(TabInfo);
    }
    // The counts open their tabs in view mode; while a record is worked on
    // (a refused save reloads the rows) the tabs its mode closed stay closed
    // until Save or Cancel brings the view back.
    const auto keepingClosed = [&](int tab, const auto& show) {
        const bool open = w_.vsIndexTab1->isTabEnabled(tab);
        show();
        if (saving >= 0 && !open)
            w_.vsIndexTab1->tabBar()->setTabEnabled(tab, false);
    };
    if (changes.Has(Part::Links) && saving != TabTranList) {
        keepingClosed(TabTranDetail, [this] { ShowLinkCount(); });
        MarkTabStale(TabTranList);
        MarkTabStale(TabTranDetail);
    }
    if (changes.Has(Part::Billing) && saving != TabBillInfo) {
        w_.BillInfo().ShowBillingOfSession();
        MarkTabStale(TabBillInfo);
    } else if (changes.Has(Part::Account) && saving != TabBillInfo) {
        // Billing Info shows the account's last payment date and balance
        // beside its terms: a write to the account alone changes them too.
        MarkTabStale(TabBillInfo);
    }
    if (changes.Has(Part::Bills) && saving != TabBillsOut) {
        keepingClosed(TabBillsOut, [this] { ShowBillsState(long(w_.Session().bills.size())); });
        MarkTabStale(TabBillsOut);
    }
}

void TabPainter::AccountLoaded()
{
    ++AccountLoads;
    for (int tab : {TabInfo, TabStatus})
        TabPaintedFor[tab] = AccountLoads;
    // What the frame shows of the transactions and bills comes from the
    // session's rows; their lists are read when their tabs are shown.
    w_.BillInfo().ShowBillingOfSession();
    ShowLinkCount();
    ShowBillsState(long(w_.Session().bills.size()));
    PaintTab(w_.vsIndexTab1->currentIndex());
}

void TabPainter::ShowLinkCount()
{
    const long links = w_.Session().LinkCount();
    TranGridCaption = rt::Format(double(links), u"######0") +
                      (links == 1 ? u" transaction "_s : u" transactions "_s) + u"for Acct. "_s +
                      w_.Session().CurAcctNum.trimmed() + u" - "_s + w_.Session().CurAcctName;
    w_.mnuEditTranEdit->setEnabled(links > 0);
    w_.cmdEditSave[TabTranList]->setEnabled(links > 0);
    w_.cmdEditSave[TabTranDetail]->setEnabled(links > 0);
    w_.vsIndexTab1->setTabEnabled(TabTranDetail, links > 0);
    if (links == 0 && w_.CurTab == TabTranDetail) {
        w_.vsIndexTab1->setCurrentIndex(TabTranList);
        w_.CurTab = TabTranList;
    }
}

void TabPainter::PaintTab(int tab)
{
    if (tab == TabTranList || tab == TabTranDetail)
        w_.AccountTab().ShowAccountCopies(tab);
    if (tab < 0 || tab >= kTabCount || TabPaintedFor[tab] == AccountLoads || Book().DataFileName.isEmpty())
        return;
    // Marked first: a tab that moves to another while painting is not painted twice.
    TabPaintedFor[tab] = AccountLoads;
    const bool wasPopulating = w_.Populating;
    const bool wasLoading = w_.LoadingAccount;
    w_.Populating = true;
    w_.LoadingAccount = true;
    const auto restore = qScopeGuard([&] {
        w_.Populating = wasPopulating;
        w_.LoadingAccount = wasLoading;
    });
    switch (tab) {
    case TabTranList:
        BindTranList();
        break;
    case TabTranDetail: {
        PaintTab(TabTranList);
        const dao::Recordset& tran = w_.dcTran->GetRecordset();
        if (tran.IsOpen() && tran.RecordCount() > 0)
            w_.TranTabs().PopTran(1);
        break;
    }
    case TabBillInfo:
        w_.BillInfo().ShowBillingRow();
        // Its summaries name the bills as the frame counts them.
        ShowBillsState(long(w_.Session().bills.size()));
        break;
    case TabBillsOut:
        // The bills take the account's late-fee option from the billing tab.
        PaintTab(TabBillInfo);
        w_.BillsOut().ShowBillsOut();
        break;
    default:
        // The two account tabs show one record: both are painted.
        TabPaintedFor[TabInfo] = TabPaintedFor[TabStatus] = AccountLoads;
        w_.AccountTab().ShowAccountOfSession();
        break;
    }
}

void TabPainter::MarkTabStale(int tab)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    // No count of loads is negative: the tab is painted at its next showing.
    TabPaintedFor[tab] = -1;
    if (tab == w_.vsIndexTab1->currentIndex())
        PaintTab(tab);
}

void TabPainter::PaintAllTabs()
{
    for (int tab = 0; tab < kTabCount; ++tab)
        PaintTab(tab);
}

void TabPainter::BindTranList()
{
    dao::DataControl* dcTran = w_.dcTran;
    dcTran->SetRecordSource(u"Select * FROM LNTRAN WHERE AcctNum = ? ORDER BY "_s + engine::ChainOrder() + u";"_s,
                            {w_.Session().CurAcctNum.trimmed()});
    // Following other programs the list stays on the link it shows.
    bool kept = false;
    if (w_.FollowingOtherWriters())
        kept = dcTran->RefreshKeepingRow();
    else
        dcTran->Refresh();
    dao::Recordset& tran = dcTran->GetRecordset();
    const long n = tran.RecordCount();
    long position = 0;
    if (n > 0) {
        if (!kept) {
            tran.MoveLast();
            if (!Prefs.ScrollToLast)
                tran.MoveFirst();
        }
        position = tran.AbsolutePosition() + 1;
    }
    dcTran->SetCaption(u"%1 of %2"_s.arg(position).arg(n));
    // Shown whether or not the control's caption changed: the list names
    // this account, never the one before.
    w_.TranTabs().dbgTranCaption->setText(TranGridCaption);
}

void TabPainter::ShowBillsState(long bills)
{
    w_.cmdNewCan[TabBillsOut]->setEnabled(true);
    w_.mnuEditOutEdit->setEnabled(bills > 0);
    w_.mnuEditOutAdd->setEnabled(w_.mnuEditBillEdit->isEnabled());
    w_.cmdEditSave[TabBillsOut]->setEnabled(bills > 0);
    if (bills == 0) {
        w_.billingHost_->CloseTabsQuietly({TabBillsOut}, TabBillInfo);
        return;
    }
    w_.vsIndexTab1->setTabEnabled(TabBillsOut, true);
    w_.BillInfo().ShowBillsDuePanel(bills == 1 ? u"Bill Due: "_s : u"Bills Due: "_s);
}
