// Save of every tab: the tab's save routine, its result, the follow-up writes
// a save implies, and the return to view mode. Saves are atomic: a failed
// save leaves the window in its mode with the entries as typed.
#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"
#include "corvane/frame/TabPainter.h"

#include "corvane/dialogs/NamedControls.h"
#include "corvane/billing/WizBillGrid.h"
#include "corvane/engine/LateFeeRule.h"

#include "corvane/app/Trace.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/frame/DataFiles.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/session/BillingController.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace accounts;
using namespace tabparts;

namespace {

long RowsOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

const QString kNotAvailable =
    u"Saving this kind of record is not available in this version of the program.\n\n"
    u"Nothing was saved; your entries are still on the screen."_s;

// A saved position: the new account's number right after an add, otherwise
// a bookmark of the list.
bool MoveToPosition(dao::Recordset& rs, const QVariant& position)
{
    if (position.typeId() == QMetaType::QByteArray && !position.toByteArray().isEmpty()) {
        rs.SetBookmark(position.toByteArray());
        return true;
    }
    if (position.typeId() == QMetaType::QString && !position.toString().isEmpty())
        return rs.FindFirst(u"AcctNum = ?"_s, {position.toString()});
    return false;
}

} // namespace

void RecordModes::ReturnListTo(const QVariant& position)
{
    const int before = w_.RepositionCount;
    try {
        dao::Recordset& rs = w_.dcCust->GetRecordset();
        if (!MoveToPosition(rs, position) && RowsOf(w_.dcCust) > 0)
            rs.MoveFirst();
    } catch (const dao::Error&) {
        try {
            w_.dcCust->GetRecordset().MoveFirst();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("ReturnListTo"), e);
        }
    }
    // A move onto the row already current raises no event; the account is
    // loaded all the same.
    if (w_.RepositionCount == before && RowsOf(w_.dcCust) > 0)
        w_.dcCust_Reposition();
}

void RecordModes::ShowAccountAsItStands(const QString& acctNum)
{
    forms::SetTag(&w_, u"REPOP"_s);
    if (w_.Files().Chk4Records())
        ReturnListTo(acctNum);
    w_.List().dbgListing->setFocus();
    forms::SetTag(&w_, QString());
}

int RecordModes::SaveRecord(int index)
{
    TraceGuard trace("Corvane!Sub cmdEditSave_Click(Save)", index);
    const bool adding = Book().RecMode == RecModeAdd;
    const int action = adding ? saveAdd : saveEdit;
    int result = SaveResult::Saved;

    if (adding) {
        w_.AccountTab().cmdWizard->setVisible(false);
        ShowNamed(&w_, u"cmdWizardB"_s, false);
    }
    switch (index) {
    case TabInfo:
    case TabStatus: {
        namespace C = col::LNCUST;
        if (adding && w_.AccountTab().txtCust(C::CurrBal)->text() != w_.AccountTab().txtCust(C::OrigAmt)->text()) {
            const int answer = forms::MsgBox(
                u"The Original Amount and Current Balance fields SHOULD "
                u"be the same when adding a new account to the system.\r\n\r\n"
                u"Initial discrepancies between these two fields "
                u"could result in subsequent Transaction Reports, etc. "
                u"being out-of-balance with your Account record's "
                u"Current Balance field.\r\n\r\n"
                u"Do you want to correct the entries?"_s,
                forms::vbYesNo | forms::vbQuestion, u"Warning..."_s);
            if (answer == forms::vbYes) {
                if (index == TabStatus) {
                    w_.vsIndexTab1->setCurrentIndex(TabInfo);
                    w_.CurTab = TabInfo;
                }
                w_.AccountTab().txtCust(C::OrigAmt)->setFocus();
                return index;
            }
        }
        // The account, its money, its contact and its name on its billing
        // row are one write: they stand or fall together.
        w_.AccountTab().SaveCust(action, result);
        if (result == SaveResult::Refused)
            return index; // the refused box has the focus
        if (result != SaveResult::Saved) {
            if (adding && index == TabStatus) {
                w_.vsIndexTab1->setCurrentIndex(TabInfo);
                w_.CurTab = TabInfo;
            }
            if (!adding && w_.CurTab != TabInfo)
                w_.AccountTab().chkAcctActive->setFocus();
            else
                w_.AccountTab().txtCust(C::AcctName)->setFocus();
            return index;
        }
        if (adding)
            w_.Session().CurAcctNum = NormalAcctNum(w_.AccountTab().Cust().Working()[C::AcctNum]);
        break;
    }
    case TabTranDetail:
        w_.TranTabs().SaveTran(action, result);
        if (result != SaveResult::Saved && !(result == SaveResult::Recalculated && !adding)) {
            if (result == SaveResult::NotAvailable)
                forms::MsgBox(kNotAvailable, forms::vbExclamation, u"Data was not saved..."_s);
            if (result != SaveResult::Refused)
                FocusNamed(&w_, u"txtTran1"_s);
            return index;
        }
        break;
    case TabBillInfo:
    case TabBillsOut:
        if (index == TabBillInfo && adding) {
            w_.BillInfo().SaveBInfWithWizard(result);
        } else if (index == TabBillInfo) {
            w_.BillInfo().SaveBInf(action, result);
        } else {
            w_.BillsOut().SaveBOut(action, result);
        }
        if (result != SaveResult::Saved) {
            if (result == SaveResult::NotAvailable)
                forms::MsgBox(kNotAvailable, forms::vbExclamation, u"Data was not saved..."_s);
            // A refused entry has the focus in its box already.
            if (result != SaveResult::Refused)
                FocusNamed(&w_, index == TabBillInfo ? u"txtBInfo2"_s : u"txtBOut1"_s);
            return index;
        }
        break;
    default:
        return index;
    }
    SaveFollowUps(index, result, adding);
    return index;
}

// The return to view mode after a save that stands.
void RecordModes::SaveFollowUps(int index, int result, bool adding)
{
    forms::WaitCursor wait;
    Book().RecMode = RecModeView;
    EnableTabsForView();
    const auto calendars = [this](int from, int to) {
        for (int i = from; i <= to; ++i)
            if (QWidget* b = Named(&w_, u"cmdCalndr%1"_s.arg(i)))
                EnableNamed(&w_, b->objectName(), false);
    };
    switch (index) {
    case TabInfo:
    case TabStatus:
        SetDataControlsLocked(false, false, false);
        for (int tab : {0, 1})
            ShowModeOnTab(tab, RecModeView);
        calendars(1, 4);
        if (!adding) {
            if (Book().BInfChanged) {
                w_.BillInfo().PopBillInfo(1);
                Book().BInfChanged = false;
            }
            if (!w_.Files().Chk4Records()) {
                if (w_.CurTab == TabStatus) {
                    w_.vsIndexTab1->setCurrentIndex(TabInfo);
                    w_.CurTab = TabInfo;
                }
                w_.cmdNewCan[0]->setFocus();
            } else {
                // The account's save writes past the list: the list is placed
                // on the account by its number, and reads its row again.
                ReturnListTo(QVariant(w_.Session().CurAcctNum));
                w_.List().dbgListing->setFocus();
            }
            break;
        }
        w_.setEnabled(false);
        try {
            w_.dcCust->SetRecordSource(u"Select * FROM LNCUST ORDER BY "_s + Book().MainSortField + u";"_s);
            w_.Populating = true;
            w_.dcCust->Refresh();
            try {
                w_.dcCust->GetRecordset().MoveLast();
            } catch (const dao::Error& e) {
                CrvnBas::TraceCaught(QStringLiteral("SaveFollowUps"), e);
            }
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("SaveFollowUps"), e);
        }
        w_.setEnabled(true);
        w_.Populating = false;
        ReturnListTo(w_.Session().CurAcctNum);
        if (RowsOf(w_.dcCust) > 0) {
            const dao::Recordset& rs = w_.dcCust->GetRecordset();
            w_.dcCust->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
        }
        Book().CustBookmark = QVariant();
        w_.List().dbgListing->setFocus();
        break;
    case TabTranDetail: {
        SetDataControlsLocked(false, true, false);
        ShowModeOnTab(TabTranDetail, RecModeView);
        ShowNamed(&w_, u"lblBillsWarning"_s, false);
        calendars(5, 5);
        ShowNamed(&w_, u"cmdPost"_s, false);
        ShowNamed(&w_, u"cmdBT"_s, false);
        // The billing row and bills a posting paid are repainted from the
        // session's announcement of the write.
        if (adding)
            w_.TranTabs().ChosenBills.clear();
        w_.RebindTranList();
        FocusNamed(&w_, u"txtCust0_3"_s);
        break;
    }
    case TabBillInfo:
        SetDataControlsLocked(false, true, false);
        calendars(6, 8);
        ShowModeOnTab(TabBillInfo, RecModeView, adding);
        if (adding) {
            for (const QString& name : {u"cmdWizardB"_s, u"vseBills2"_s})
                if (QWidget* w = Named(&w_, name))
                    forms::SetTag(w, QString());
            w_.Populating = true;
        }
        w_.BillInfo().ShowSavedBilling();
        w_.Populating = false;
        FocusNamed(&w_, u"txtBInfo0"_s);
        break;
    case TabBillsOut:
        SetDataControlsLocked(false, true, true);
        ShowModeOnTab(TabBillsOut, RecModeView);
        calendars(9, 9);
        w_.BillInfo().Check4Bills(2, w_.Session().CurAcctNum, false);
        FocusNamed(&w_, u"dbgBOut"_s);
        break;
    default:
        break;
    }
    Book().EditChanged = false;
    ReadFileStats();
    ClosingSteps(index, true);
}

// After a transaction was saved: the list on the link saved (the save left
// its bookmark; else the last row), the grid caption and the Edit buttons
// follow the rows the list holds now (another program may have added some),
// and the saved link is shown.
void Corvane::RebindTranList()
{
    dao::Recordset& rs = dcTran->GetRecordset();
    const long n = RowsOf(dcTran);
    try {
        try {
            rs.SetBookmark(TranBookmark);
        } catch (const dao::Error&) {
            if (n > 0)
                rs.MoveLast();
        }
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("RebindTranList"), e);
    }
    TranTabs().ShowListCaption();
    TranTabs().PopTran(1);
    cmdEditSave[TabTranDetail]->setEnabled(n > 0);
    cmdEditSave[TabTranList]->setEnabled(n > 0);
    mnuEditTranEdit->setEnabled(n > 0);
    cmdNewCan[TabTranDetail]->setEnabled(true);
}

