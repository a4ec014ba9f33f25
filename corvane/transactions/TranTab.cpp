// The transaction tabs: loading the detail tab from the current row, from the
// saved copy or as a new transaction (PopTran), the transaction list's moves,
// the grid, the detail button and the Edit menu's transaction items.
#include "corvane/transactions/TranTabs.h"

#include "corvane/billing/BillingFields.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"
#include "corvane/dialogs/TabStrip.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/engine/Chain.h"
#include "corvane/session/TranController.h"
#include "corvane/transactions/ChainAnswers.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/RowId.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;

namespace {

// Both branches of ShowTranCommon that show the rate panel use this text, for a link that floats
// and for a fixed one whose panel stays on view.
const QString kFloatingCaption = u"Transaction Rate floating with Base Index +/- :"_s;

// A recordset that is not open counts as 0 rows, so callers handle it as an empty list.
long RowsOf(const dao::DataControl* dc)
{
    const dao::Recordset& rs = dc->GetRecordset();
    return rs.IsOpen() ? rs.RecordCount() : 0;
}

// A value with no valid date gives an empty text, so the box stays blank instead of showing a
// made-up date.
QString DateText(const QVariant& v)
{
    const QDate d = rt::DateValue(v);
    return d.isValid() ? rt::Format(d, u"mm/dd/yyyy") : QString();
}

// Null and empty stay blank, while a stored zero shows as 0.00. The totals use engine::AmountValue
// on the draft instead of reading these texts back.
QString AmountText(const QVariant& v)
{
    return v.isNull() || v.toString().isEmpty() ? QString() : rt::Format(v.toDouble(), u"Standard");
}

} // namespace

QString transactions::SpreadText(double spread)
{
    return (spread >= 0 ? u"+"_s : QString()) + rt::Format(spread, u"##0.00##");
}

// CalcAccr takes the interest basis from this account too, so the accrual preview and the status
// box work from the same record.
const Account& TranTabs::ShownAccount() const
{
    return billing::CurrentAccount(Session());
}

// Action 1 loads the list's current row, 2 goes back to the saved copy and 0 starts a new
// transaction. Each fills the working draft and the boxes together, then ShowTranCommon sets what
// depends on the mode and the account. Any other action beeps and still runs ShowTranCommon.
void TranTabs::PopTran(int action)
{
    TraceGuard trace("Corvane!Sub PopTran", action);
    // Another entry or row is shown: the bills chosen for the last entry go with it.
    ChosenBills.clear();
    const int mode = Book().RecMode;
    // With no row to show and no entry being added, the draft and the boxes are left as they are
    // and the user is moved off the detail tab.
    if (RowsOf(dcTran) == 0 && mode != RecModeAdd) {
        host_.EnableTab(tabstrip::TabTranDetail, false);
        host_.ShowTab(tabstrip::TabInfo);
        return;
    }
    // This is a reference, so the assignments below write straight into the draft. The size check
    // comes first because the columns are reached by index.
    QVariantList& t = draft_.Working();
    if (t.size() < T::Count)
        draft_.Size();
    const auto showRow = [this, &t] {
        txtTran(T::TranDate)->setText(DateText(t[T::TranDate]));
        for (int c : kTranAmountBoxes)
            txtTran(c)->setText(AmountText(t[c]));
        txtTran(T::TranDescr)->setText(t[T::TranDescr].toString().trimmed());
        txtTran(T::TranRate)->setText(t[T::TranRate].isNull() ? QString() : rt::Format(t[T::TranRate].toDouble(), u"##0.0000"));
        lblTran(T::DaysAccr)->setText(t[T::DaysAccr].isNull() ? QString() : QString::number(t[T::DaysAccr].toInt()));
        lblTran(T::IntAccr)->setText(AmountText(t[T::IntAccr]));
        lblTran(T::LastUpdt)->setText(DateText(t[T::LastUpdt]));
        lblTran(T::UnpdInt)->setText(AmountText(t[T::UnpdInt]));
        lblTran(T::OldPrin)->setText(AmountText(t[T::OldPrin]));
        txtTran(T::PostDate)->setText(DateText(t[T::PostDate]));
        txtFloatRt->setText(t[T::FloatIndx].isNull() ? QString() : SpreadText(t[T::FloatIndx].toDouble()));
        // An empty escrow box becomes 0.00 in the draft as well as on screen. On a load this
        // happens before the saved copy is taken, so the filled-in zero does not count as a change
        // by the user.
        if (txtTran(T::EscroPmt)->text().isEmpty()) {
            txtTran(T::EscroPmt)->setText(u"0.00"_s);
            t[T::EscroPmt] = 0.0;
        }
        // The same sum as in CalcAccr: an old principal of 10,000.00 less a principal payment of
        // 250.00 shows 9,750.00.
        lblNewPrin->setText(rt::Format(
            engine::AmountValue(t[T::OldPrin]) - engine::AmountValue(t[T::PrinPymt]), u"Standard"));
    };
    // Populating is put back to its former value, not simply cleared, because dcTran_Reposition
    // calls PopTran with the flag already set and still needs it afterwards.
    const auto showNoFloat = [this, &t] {
        const bool wasPopulating = host_.Populating();
        host_.SetPopulating(true);
        const int state = t[T::NoFloat].toInt();
        chkNoFloat->setCheckState(state == NoFloatChecked ? Qt::Checked
                                  : state == NoFloatGreyed ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
        host_.SetPopulating(wasPopulating);
    };

    switch (action) {
    case 1: {
        dao::Recordset& rs = dcTran->GetRecordset();
        // Both are cleared before the row is read, so a list standing before its first or after
        // its last row leaves no earlier link remembered.
        shownId_.reset();
        besideGone_.reset();
        if (rs.IsOpen() && !rs.EOF_() && !rs.BOF()) {
            for (int c = 0; c < T::Count; ++c)
                t[c] = rs.Value(c);
            // Remembered so that StandOnShownLink can bring the list back to this link after it
            // has moved elsewhere.
            shownId_ = transactions::ShownLinkId(dcTran);
        }
        // The box's state while the row is on screen: a stored "fixed" ticks it;
        // a transaction of a fixed-rate account has it greyed.
        t[T::NoFloat] = t[T::NoFloat].toBool()       ? NoFloatChecked
                        : t[T::Floating].toBool()    ? NoFloatUnchecked
                        : ShownAccount().floating    ? NoFloatUnchecked
                                                     : NoFloatGreyed;
        showRow();
        showNoFloat();
        // Taken last, so the saved copy holds the three-state NoFloat value and the escrow zero
        // too. TakeTranField compares against this copy to decide whether the entry has changed.
        draft_.CopyWorkingToSaved();
        break;
    }
    // The recordset is not read and shownId_ is kept, so the tab still stands for the same link
    // after the entries are dropped.
    case 2:
        draft_.CopySavedToWorking();
        showRow();
        showNoFloat();
        break;
    case 0: {
        // A new transaction has no row yet, so StandOnShownLink must find no link here and return
        // false.
        shownId_.reset();
        besideGone_.reset();
        // The new link starts from the account as the file holds it now.
        const QDate today = rt::Today();
        const QDateTime now = rt::Now();
        std::optional<Link> fresh;
        try {
            fresh = session::TransactionController(Session(), Db()).NewTransaction(today, now);
        } catch (const dao::Error&) {
            // Unreadable now: the account as loaded.
        }
        const Link link = fresh ? *fresh : engine::NewLink(ShownAccount(), today, now);
        t[T::TranDate] = today;
        txtTran(T::TranDate)->setText(rt::Format(today, u"mm/dd/yyyy"));
        // The draft keeps the time of posting as well, while the box below shows the date alone.
        t[T::PostDate] = rt::Format(now, u"mm/dd/yyyy hh:nn:ss");
        txtTran(T::PostDate)->setText(rt::Format(today, u"mm/dd/yyyy"));
        for (int c : kTranAmountBoxes) {
            t[c] = 0.0;
            txtTran(c)->setText(u"0.00"_s);
        }
        t[T::TranDescr] = QString();
        txtTran(T::TranDescr)->clear();
        t[T::TranRate] = link.tranRate;
        txtTran(T::TranRate)->setText(rt::Format(link.tranRate, u"##0.0000"));
        // The new link floats as the account does (its record, not the option shown).
        t[T::Floating] = link.floating;
        const bool wasPopulating = host_.Populating();
        host_.SetPopulating(true);
        if (link.floating) {
            t[T::FloatIndx] = link.floatIndx;
            txtFloatRt->setText(SpreadText(link.floatIndx));
            chkNoFloat->setCheckState(Qt::Unchecked);
            chkNoFloat->show();
            t[T::NoFloat] = NoFloatUnchecked;
        } else {
            t[T::FloatIndx] = 0.0;
            txtFloatRt->setText(u"0.0000"_s);
            chkNoFloat->setCheckState(Qt::PartiallyChecked);
            // ShowTranCommon runs after this and shows the box again if the account as loaded
            // floats, even though the link just built does not.
            chkNoFloat->hide();
            t[T::NoFloat] = NoFloatGreyed;
        }
        host_.SetPopulating(wasPopulating);
        t[T::AcctNum] = link.acctNum;
        t[T::DaysAccr] = 0;
        lblTran(T::DaysAccr)->setText(u"0"_s);
        t[T::IntAccr] = 0.0;
        lblTran(T::IntAccr)->setText(u"0.00"_s);
        // A missing date is stored as a null value, which DateText shows as blank.
        t[T::LastUpdt] = link.lastUpdt.isValid() ? QVariant(link.lastUpdt) : QVariant();
        lblTran(T::LastUpdt)->setText(DateText(t[T::LastUpdt]));
        t[T::UnpdInt] = link.unpdInt.Value();
        lblTran(T::UnpdInt)->setText(rt::Format(link.unpdInt.Value(), u"Standard"));
        t[T::OldPrin] = link.oldPrin.Value();
        lblTran(T::OldPrin)->setText(rt::Format(link.oldPrin.Value(), u"Standard"));
        lblNewPrin->setText(rt::Format(link.oldPrin.Value(), u"Standard"));
        // The old rate and old escrow are not written to a box here, but the draft needs them:
        // CalcAccr reads the old rate from it.
        t[T::OldRate] = link.oldRate;
        t[T::OldEscro] = link.oldEscro.Value();
        // The starting values become the saved copy, so a box left as it was filled compares equal
        // and does not mark the entry as changed.
        draft_.CopyWorkingToSaved();
        chkNoBillPymt->hide();
        chkNoBillPymt->setChecked(false);
        break;
    }
    default:
        forms::Beep();
        break;
    }
    ShowTranCommon(action);
}

// Puts the list on the link the detail tab shows and tells whether it stands there. The answer is
// false when no link is remembered or its row can't be reached.
bool TranTabs::StandOnShownLink()
{
    if (!shownId_)
        return false;
    dao::Recordset& rs = dcTran->GetRecordset();
    if (transactions::ShownLinkId(dcTran) == shownId_)
        return true;
    const bool wasPopulating = host_.Populating();
    // While this is set dcTran_Reposition returns at once; otherwise the move could load a row
    // over the draft.
    host_.SetPopulating(true);
    bool found = false;
    try {
        if (rs.IsOpen()) {
            rs.SetBookmark(dao::BookmarkOfRowId(*shownId_));
            found = true;
        }
    } catch (const dao::Error&) {
        // Deleted since, or not this account's: the caller says so.
    }
    host_.SetPopulating(wasPopulating);
    return found;
}

// The common end of every PopTran action. It paints from the account and the working draft; the
// action matters just for the rate panel of a link that does not float.
void TranTabs::ShowTranCommon(int action)
{
    const int mode = Book().RecMode;
    const QVariantList& t = draft_.Working();

    // ---- Status box, total, receipt button, day-count caption ------------------------------
    // The account's record as loaded and as every posting since left it.
    const Account current = ShownAccount();
    lblCurrUpdt->setText(current.lastUpdt.isValid() ? rt::Format(current.lastUpdt, u"mm/dd/yyyy") : QString());
    lblCurrBal->setText(rt::Format(current.currBal.Value(), u"Standard"));
    lblCurrInt->setText(rt::Format(current.unpdInt.Value(), u"Standard"));
    lblCurrAtty->setText(rt::Format((current.otherDue + current.lfDue).Value(), u"Standard"));
    lblEscrowBal->setText(current.escrowAC ? rt::Format(current.escroBal.Value(), u"Standard") : u"n/a"_s);
    double total = 0;
    for (int c : kTranAmountBoxes)
        total += engine::AmountValue(t.value(c));
    lblTotTrAmt->setText(u"Total amount of payments = "_s + rt::Format(total, u"Standard"));
    // A receipt is offered for a posted row being viewed whose payments add up to more than zero,
    // not during an add or edit.
    cmdPrtRecpt->setVisible(mode == RecModeView && total > 0);
    const QString days = current.intBasis == engine::Basis360_360 ? u"30-day Days Accrued:"_s
                                                                                 : u"Exact Days Accrued:"_s;
    forms::SetTag(lblTran(T::DaysAccr), days);
    if (auto* caption = fraPrevInfo->findChild<QLabel*>(u"lblTranCaption7"_s))
        caption->setText(days);

    // ---- Rate panel ------------------------------------------------------------------------
    const bool floating = t.value(T::Floating).toBool();
    const bool fixedMarked = t.value(T::NoFloat).toInt() == NoFloatChecked;
    lblFloatRt(1)->setText(Prefs.BaseRateText);
    ShowRateField(floating);
    if (floating) {
        lblFloatRt(2)->setText(kFloatingCaption);
        lblFloatRt(2)->setEnabled(true);
        txtFloatRt->setEnabled(true);
        chkNoFloat->show();
        vseFloatRt->show();
    } else {
        // A link that does not float keeps the panel in two cases: a new entry on a floating
        // account, or a loaded link marked fixed. In the second the caption is greyed as well. In
        // both the spread box is locked but the check box stays in view.
        if ((action == 0 && current.floating) || ((action == 1 || action == 2) && fixedMarked)) {
            lblFloatRt(2)->setText(kFloatingCaption);
            lblFloatRt(2)->setEnabled(!fixedMarked);
            txtFloatRt->setEnabled(false);
            chkNoFloat->show();
            vseFloatRt->show();
        } else {
            vseFloatRt->hide();
        }
    }

    // ---- Buttons and boxes that follow the mode ------------------------------------------------
    if (styledButton* cal = cmdCalndr5)
        cal->setEnabled(mode != RecModeView);
    cmdDelTran->setVisible(mode == RecModeEdit);
    // Hidden and unticked on every load. ShowPaymentTotal offers it again once an add has a total
    // above zero and bills are outstanding.
    chkNoBillPymt->hide();
    chkNoBillPymt->setChecked(false);
    // Without an escrow account the box is disabled, and txtTran_GotFocus tabs past a disabled
    // box.
    txtTran(T::EscroPmt)->setEnabled(current.escrowAC);
    // The account's number and name from its record, not from the account tab.
    for (QLineEdit* number : {txtCust0(2), txtCust0(3)})
        number->setText(current.acctNum.trimmed());
    for (QLineEdit* name : {txtCust1(2), txtCust1(3)})
        name->setText(current.acctName.trimmed());
    dbgTranCaption->setText(host_.GridCaption());
}

// The text is kept by the host as well, since ShowTranCommon writes it to the grid again. One row
// reads "1 transaction", while none reads "0 transactions".
void TranTabs::ShowListCaption()
{
    const long n = RowsOf(dcTran);
    host_.SetGridCaption(rt::Format(double(n), u"######0") + (n == 1 ? u" transaction "_s : u" transactions "_s) +
                         u"for Acct. "_s + Session().CurAcctNum.trimmed() + u" - "_s + Session().CurAcctName);
    dbgTranCaption->setText(host_.GridCaption());
}

// Follows the list's moves in view mode. In add or edit mode it must do nothing, as loading a row
// would overwrite the entry in the draft.
void TranTabs::dcTran_Reposition()
{
    if (host_.Populating() || host_.Opening() || host_.LoadingAccount() || Book().RecMode != RecModeView || !host_.Enabled())
        return;
    dao::Recordset& rs = dcTran->GetRecordset();
    if (!rs.IsOpen() || rs.RecordCount() == 0) {
        host_.EnableTab(tabstrip::TabTranDetail, false);
        return;
    }
    try {
        // Beyond either end there is no row to load, so it beeps, steps back to the nearest row
        // and leaves before PopTran.
        if (rs.EOF_()) {
            forms::Beep();
            rs.MoveLast();
            return;
        }
        if (rs.BOF()) {
            forms::Beep();
            rs.MoveFirst();
            return;
        }
        // AbsolutePosition counts from 0, so the first of 12 rows reads "1 of 12".
        dcTran->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
    } catch (const dao::Error&) {
        return;
    }
    host_.EnableTab(tabstrip::TabTranDetail, true);
    host_.SetPopulating(true);
    PopTran(1);
    // Clearing it outright is right here because the test at the top has already left if it was
    // set. It must be off before the focus moves below, or txtTran_GotFocus would return without
    // passing the focus on in view mode.
    host_.SetPopulating(false);

    // Read after PopTran, which can itself switch to another tab.
    const int shown = host_.ShownTab();
    if (shown == tabstrip::TabTranDetail && host_.TabEnabled(tabstrip::TabTranDetail)) {
        txtTran(T::TranDate)->setFocus();
    } else if (shown == tabstrip::TabTranList || (shown == tabstrip::TabTranDetail)) {
        // The detail tab is showing but disabled, so the list takes its place before the grid gets
        // the focus.
        if (shown == tabstrip::TabTranDetail) {
            host_.ShowTab(tabstrip::TabTranList);
        }
        dbgTran->setFocus();
    }
}

// In view mode the data control must not write the row back. In the other modes the save flag is
// left as it came.
void TranTabs::dcTran_Validate(int&, bool& save)
{
    if (Book().RecMode == RecModeView)
        save = false;
}

void TranTabs::dbgTran_GotFocus()
{
    if (Book().RecMode == RecModeView)
        host_.SetStatusText(u"Use scrollbar or Up/Down | [Ctrl-] PageUp/PageDown keys to scroll thru the Transactions listing"_s);
    host_.SetFocusCtl(dbgTran);
}

void TranTabs::dbgTran_DblClick()
{
    if (host_.Populating() || host_.Opening())
        return;
    host_.SelectTab(tabstrip::TabTranDetail);
}

// Moves the current cell to the clicked column in the same row, or in row 0 if there was none.
// NoUpdate keeps the move from selecting anything.
void TranTabs::dbgTran_HeadClick(int colIndex)
{
    dbgTran->clearSelection();
    const QModelIndex current = dbgTran->currentIndex();
    dbgTran->selectionModel()->setCurrentIndex(dbgTran->model()->index(current.isValid() ? current.row() : 0, colIndex),
                                               QItemSelectionModel::NoUpdate);
}

void TranTabs::cmd2TranDetail_Click()
{
    if (host_.Populating() || host_.Opening())
        return;
    if (host_.TabEnabled(tabstrip::TabTranDetail))
        host_.SelectTab(tabstrip::TabTranDetail);
    else
        forms::Beep();
}

void TranTabs::cmdDelTran_GotFocus()
{
    if (cmdDelTran->isVisible())
        host_.SetStatusText(forms::TagHelpText(forms::Tag(cmdDelTran)));
}

void TranTabs::mnuEditTranAdd_Click()
{
    TraceGuard trace(*detailTab_->window(), "!Sub mnuEditTranAdd_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || !host_.Enabled()) {
        forms::Beep();
        return;
    }
    if (host_.AccountRows() == 0) {
        forms::MsgBox(u"You must set up a Customer account before you can add Transaction records."_s,
                      forms::vbInformation, u"Please note..."_s);
        return;
    }
    // The detail tab is disabled while the account has no transactions, so it must be enabled
    // before the first one can be added. Populating keeps the focus handlers quiet during the
    // switch.
    if (host_.CurrentTab() != tabstrip::TabTranDetail) {
        host_.EnableTab(tabstrip::TabTranDetail, true);
        host_.SetPopulating(true);
        host_.ShowTab(tabstrip::TabTranDetail);
        host_.SetPopulating(false);
    }
    host_.NewOrCancel(tabstrip::TabTranDetail);
}

void TranTabs::mnuEditTranEdit_Click()
{
    TraceGuard trace(*detailTab_->window(), "!Sub mnuEditTranEdit_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || Book().RecMode != RecModeView || !host_.Enabled() ||
        Session().LinkCount() == 0) {
        forms::Beep();
        return;
    }
    host_.ShowTab(tabstrip::TabTranDetail);
    // Edit opens the link the tab shows: the list is put on it.
    StandOnShownLink();
    host_.EditOrSave(tabstrip::TabTranDetail);
}

// Edit mode runs the delete button's own handler. In view or add mode nothing is deleted and a
// message explains the way there.
void TranTabs::mnuEditTranDelete_Click()
{
    TraceGuard trace(*detailTab_->window(), "!Sub mnuEditTranDelete_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || !host_.Enabled() ||
        !host_.TabEnabled(tabstrip::TabTranDetail)) {
        forms::Beep();
        return;
    }
    if (Book().RecMode == RecModeEdit) {
        cmdDelTran_Click();
        return;
    }
    forms::MsgBox(u"You must be in 'Edit' mode before you can delete an existing Transaction... \n\n"
                  u"Please select the Transaction record you'd like to delete and click the Edit button."_s,
                  forms::vbInformation, u"Please note..."_s);
}
