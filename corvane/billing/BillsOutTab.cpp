// The "Bills Outstanding" tab: one bill in txtBOut, all in the grid; its
// entry checks, the save with the re-derivation of the billing totals (one
// database transaction), the deletion of a bill, the late fee of the bill
// shown and the Edit menu's bill items. The controls and their events are
// built in BillsOutTabLayout.cpp.
#include "corvane/billing/BillsOutTab.h"

#include "corvane/dialogs/TabStrip.h"
#include "corvane/app/Start.h"
#include "corvane/billing/TabHost.h"
#include "corvane/session/BillingController.h"

#include "corvane/billing/BillingFields.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/LateFeePrefs.h"
#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/LateFeeRule.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/NotWritten.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/RowId.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Cents.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTableView>

#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;

namespace {

namespace O = col::BILLSOUT;
namespace B = col::BILLING;

const QString kButtonFace = forms::kButtonFaceBox;
const QString kNote = u"Please note..."_s;

bool IsAmountField(int i)
{
    return i == O::BillInt || i == O::BillPrin || i == O::BillOther || i == O::LtFeeAmt || i == O::BillEscr;
}

// The late-fee refusals: the preferences' switch first, then the account's box.
QString LateFeesOffText(bool withDots)
{
    if (!Prefs.LateFeesOn)
        return (withDots ? u"Late fees are not currently enabled in your default settings..."_s
                         : u"Late fees are not currently enabled in your default settings ..."_s) +
               u"\r\n\r\nEdit your program Preferences to change this setting."_s;
    return (withDots ? u"Late Fees are not enabled for this account..."_s
                     : u"Late fees are not currently enabled for this account ..."_s) +
           u"\r\n\r\nEdit the Billing Info tab to change this setting."_s;
}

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

// The account's bills summed in cents, in the order of the grid's amount
// columns (the totals stand under them): interest, principal, other, escrow,
// late fees; empty values count nothing.
std::array<rt::Cents, 5> BillSums(const dao::Recordset& bills)
{
    std::array<rt::Cents, 5> sums{};
    const std::array<int, 5> cols = {O::BillInt, O::BillPrin, O::BillOther, O::BillEscr, O::LtFeeAmt};
    try {
        const long n = bills.IsOpen() ? bills.RecordCount() : 0;
        for (long i = 0; i < n; ++i) {
            for (int k = 0; k < 5; ++k) {
                const QVariant v = bills.PeekValue(i, cols[k]);
                if (!v.isNull())
                    sums[k].Add(v.toDouble());
            }
        }
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("BillSums"), e);
    }
    return sums;
}

} // namespace

BillsOutTab::BillsOutTab(QWidget* page, TabHost& host, session::AccountSession& session, dao::Database& db,
                         dao::DataControl& bills)
    : QObject(page), host_(host), session_(session), db_(db), dcBillOut_(bills)
{
    Build(page);
    Connect();
}

void BillsOutTab::ShowBillsOut()
{
    const QString acct = session_.CurAcctNum;
    bool kept = false;
    try {
        // The chooser and the posting name bills by their place in this order.
        dcBillOut_.SetRecordSource(u"Select * FROM BILLSOUT WHERE AcctNum = ? ORDER BY BillDate, rowid;"_s,
                                   {acct.trimmed()});
        // Following other programs the list stays on the bill it shows.
        if (host_.FollowingOtherWriters())
            kept = dcBillOut_.RefreshKeepingRow();
        else
            dcBillOut_.Refresh();
    } catch (const dao::Error&) {
        return;
    }
    dao::Recordset& bills = dcBillOut_.GetRecordset();
    const long n = RowsOf(&dcBillOut_);
    const QString tail = u"Outstanding for Acct. "_s + acct.trimmed() + u" - "_s + session_.CurAcctName.trimmed();
    if (n == 0) {
        // No bill left (the last one paid and deleted, here or by another
        // program): no bill's figures stay in the totals.
        ClearTotals();
        dbgBOutCaption->setText(u"0 Bills "_s + tail);
        host_.ShowBillsState(0);
        return;
    }
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    try {
        if (!kept) {
            bills.MoveLast();
            bills.MoveFirst();
        }
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("Check4Bills"), e);
    }
    host_.EnableTab(5, true);
    dcBillOut_.SetCaption(u"%1 of %2"_s.arg(kept ? bills.AbsolutePosition() + 1 : 1).arg(n));
    dbgBOutCaption->setText(rt::Format(double(n), u"######0") + (n == 1 ? u" Bill "_s : u" Bills "_s) + tail);
    // The sums are read without moving the bills, so they are shown on every
    // load, the file's opening included.
    ShowTotals(BillSums(bills));
    PopBillOut(1);
    host_.SetPopulating(wasPopulating);
    host_.ShowBillsState(n);
    cmdDelBOut->setEnabled(host_.RecMode() == RecModeEdit);
}

void BillsOutTab::BillsOutTabShown()
{
    // The totals are the bills' as the list holds them now: a bill paid and
    // deleted since they were shown counts nothing.
    if (HasRows(&dcBillOut_))
        ShowTotals(BillSums(dcBillOut_.GetRecordset()));
    else
        ClearTotals();
}

void BillsOutTab::ShowTotals(const std::array<rt::Cents, 5>& sums)
{
    for (int k = 0; k < 5; ++k)
        lblOutTot[k + 1]->setText(Standard(sums[k].Value()) + u" "_s);
}

void BillsOutTab::ClearTotals()
{
    for (int i = 1; i <= 5; ++i)
        lblOutTot[i]->setText(u"0.00 "_s);
}

void BillsOutTab::PopBillOut(int mode)
{
    if (!host_.HasFile()) {
        host_.CloseBillingTabs();
        return;
    }
    QVariantList& w = draft_.Working();
    const int recMode = host_.RecMode();
    shownId_.reset();
    if (mode == 1) {
        const dao::Recordset& rs = dcBillOut_.GetRecordset();
        try {
            for (int c = 0; c < O::Count; ++c)
                w[c] = rs.Value(c);
            shownId_ = dao::RowIdOf(rs);
        } catch (const dao::Error&) {
            return;
        }
        for (int c = 0; c < O::Count; ++c) {
            const QVariant& v = w[c];
            if (v.isNull() || v.toString().isEmpty()) {
                w[c] = QString();
                txtBOut(c)->setText(QString());
            } else if (c == O::BillDate || c == O::LtFeeDate) {
                txtBOut(c)->setText(DateText(rt::DateValue(v)));
            } else if (IsAmountField(c)) {
                txtBOut(c)->setText(Standard(v.toDouble()));
            } else {
                txtBOut(c)->setText(v.toString().trimmed());
            }
        }
    } else {
        for (int c = 0; c < O::Count; ++c)
            w[c] = QVariant();
        w[O::AcctNum] = session_.CurAcctNum;
        txtBOut(O::AcctNum)->setText(session_.CurAcctNum);
        txtBOut(O::BillDate)->clear();
        for (int c : {O::BillInt, O::BillPrin, O::BillOther, O::LtFeeAmt, O::BillEscr}) {
            txtBOut(c)->setText(u"0.00"_s);
            w[c] = 0.0;
        }
        txtBOut(O::LtFeeDate)->clear();
        txtTotBill->setText(u"0.00"_s);
    }
    // Without the account's late-fee box the fee boxes are locked, but still
    // show the fee the bill holds: Save reads them, and a fee is dropped only
    // by the engine, for a billing row that charges none.
    const bool fees = host_.ChargesLateFees();
    ShowFeeBoxes(fees);
    if (mode == 1 && rt::Cents::Of(w[O::LtFeeAmt].toDouble()) != rt::Cents()) {
        cmdCalcLtFee->setEnabled(false);
        lblLF2TotDue->setEnabled(true);
        if (!rt::DateValue(txtBOut(O::LtFeeDate)->text()).isValid())
            txtBOut(O::LtFeeDate)->setText(u"(unknown)"_s);
    } else {
        cmdCalcLtFee->setEnabled(fees);
        lblLF2TotDue->setEnabled(false);
    }
    if (mode == 1) {
        if (txtBOut(O::BillEscr)->text().isEmpty()) {
            txtBOut(O::BillEscr)->setText(u"0.00"_s);
            w[O::BillEscr] = 0.0;
        }
        rt::Cents total;
        for (int c : {O::BillInt, O::BillPrin, O::BillOther, O::LtFeeAmt, O::BillEscr})
            total.Add(w[c].toDouble());
        txtTotBill->setText(Standard(total.Value()));
    }
    draft_.CopyWorkingToSaved();
    host_.SaveButton(tabstrip::TabBillsOut)->setEnabled(mode == 1 || recMode != RecModeView);
    cmdCalndr9->setEnabled(recMode != RecModeView);
    cmdDelBOut->setEnabled(recMode == RecModeEdit);
    const long n = RowsOf(&dcBillOut_);
    dbgBOutCaption->setText(rt::Format(double(n), u"######0") + (n == 1 ? u" Bill "_s : u" Bills "_s) +
                            u"Outstanding for Acct. "_s + session_.CurAcctNum.trimmed() + u" - "_s +
                            session_.CurAcctName.trimmed());
    txtAcctName->setText(host_.BillingText(B::AcctName));
    txtBOut(O::BillEscr)->setEnabled(host_.EscrowAccount());
}

void BillsOutTab::ShowFeeBoxes(bool fees)
{
    for (int c : {O::LtFeeDate, O::LtFeeAmt}) {
        txtBOut(c)->setEnabled(fees);
        txtBOut(c)->setStyleSheet(fees && host_.RecMode() == RecModeAdd ? forms::kWhiteBox : kButtonFace);
    }
}

void BillsOutTab::FollowLateFeeBox(bool on)
{
    ShowFeeBoxes(on);
    cmdCalcLtFee->setEnabled(on);
}

void BillsOutTab::CalcBill()
{
    TraceGuard trace("Corvane!Sub CalcBill");
    // Painted from the boxes as the one reader reads them; while a box's
    // text is refused (its leave check and the save say so) the total stands.
    std::vector<int> boxes = {O::BillInt, O::BillPrin, O::BillOther, O::LtFeeAmt};
    if (host_.EscrowAccount())
        boxes.push_back(O::BillEscr);
    rt::Cents total;
    for (int c : boxes) {
        const std::optional<double> v = AmountIn(txtBOut(c), AmountSign::NotNegative);
        if (!v)
            return;
        total.Add(*v);
    }
    txtTotBill->setText(Standard(total.Value()));
}

void BillsOutTab::txtBOut_GotFocus(int index)
{
    if (host_.Populating())
        return;
    QLineEdit* box = txtBOut(index);
    if (host_.RecMode() == RecModeView) {
        if (host_.CurrentTab() >= 2) {
            dbgBOut->setFocus();
            host_.SetStatusText(
                u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Bills Outstanding records"_s);
        } else {
            host_.FocusAccountList();
            host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Account records"_s);
        }
        return;
    }
    if (!box->isEnabled()) {
        host_.SetStatusText(QString());
        FocusNext(box);
        return;
    }
    if (index == O::BillEscr && !host_.EscrowAccount()) {
        box->setText(u"0.00"_s);
        box->setEnabled(false);
        box->setStyleSheet(kButtonFace);
        FocusNext(box);
        return;
    }
    if (index == O::LtFeeDate || index == O::LtFeeAmt) {
        if (!Prefs.LateFeesOn || !host_.ChargesLateFees()) {
            forms::MsgBox(LateFeesOffText(false), forms::vbInformation, kNote);
            for (int c : {O::LtFeeDate, O::LtFeeAmt}) {
                txtBOut(c)->setEnabled(false);
                txtBOut(c)->setStyleSheet(kButtonFace);
            }
            FocusNext(box);
            return;
        }
        box->setStyleSheet(host_.RecMode() == RecModeAdd ? forms::kWhiteBox : kButtonFace);
        if (index == O::LtFeeAmt) {
            if (const auto v = AmountIn(box))
                box->setText(Standard(*v));
        } else {
            box->setText(box->text().trimmed());
        }
    } else if (IsAmountField(index)) {
        if (const auto v = AmountIn(box))
            box->setText(rt::Format(*v, u"Fixed"));
    } else {
        box->setText(box->text().trimmed());
    }
    host_.RememberEntry(box->text().trimmed());
    forms::SelectAllText(box);
    host_.SetFocusCtl(box);
}

void BillsOutTab::txtBOut_KeyPress(int index, int& keyAscii)
{
    if (keyAscii != 13 || host_.RecMode() == RecModeView)
        return;
    const int mode = host_.RecMode();
    keyAscii = 0;
    if ((index == O::LtFeeAmt && mode == RecModeAdd) || (index == O::BillEscr && mode == RecModeEdit))
        host_.SaveButton(tabstrip::TabBillsOut)->setFocus();
    else
        host_.EnterNext(txtBOut(index));
}

void BillsOutTab::txtBOut_LostFocus(int index)
{
    TraceGuard trace("Corvane!Sub txtBOut_LostFocus", index);
    if (host_.Populating() || host_.RecMode() == RecModeView)
        return;
    QLineEdit* box = txtBOut(index);
    if (!host_.LeaveCheckRuns(box, {cmdCalcLtFee}, index == O::BillDate || index == O::LtFeeDate)) {
        // A Tab onto the late-fee button skips the box's other checks, but
        // it still leaves the box: an amount the one reader refuses is said
        // there, naming the box.
        if (IsAmountField(index) && forms::Tabbing() && forms::ActiveControl() == cmdCalcLtFee &&
            !host_.Populating() && host_.RecMode() != RecModeView &&
            !ReadAmountOrSay(box, AmountSign::NotNegative).value) {
            host_.FieldRefused();
            forms::RestoreFocus(box);
        }
        return;
    }
    const auto refuse = [this, box] {
        host_.FieldRefused();
        forms::RestoreFocus(box);
    };
    const bool fees = host_.ChargesLateFees();
    QVariantList& w = draft_.Working();
    const QVariantList& saved = draft_.Saved();

    if (index == O::BillDate && box->text().trimmed().isEmpty()) {
        forms::Beep();
        forms::MsgBox(u"Missing date in 'Bill Due Date' field. Use format 'm/d/yy[yy]'."_s, forms::vbExclamation,
                      u"REQUIRED FIELD"_s);
        refuse();
        return;
    }
    if (index == O::LtFeeDate && !fees && rt::DateValue(box->text()).isValid()) {
        forms::MsgBox(LateFeesOffText(true), forms::vbExclamation, u"Illegal entry..."_s);
        box->clear();
    }
    if (index == O::BillDate || index == O::LtFeeDate) {
        if (!NormaliseDateField(box)) {
            refuse();
            return;
        }
        const QDate now = rt::DateValue(box->text());
        if (!now.isValid() || now != rt::DateValue(saved[index]))
            host_.MarkBillingChanged(true);
        w[index] = box->text();
        return;
    }
    if (index == O::LtFeeAmt && !fees && AmountIn(box).value_or(0) > 0) {
        forms::MsgBox(LateFeesOffText(true), forms::vbExclamation, u"Illegal entry..."_s);
        box->setText(u"0.00"_s);
    }
    if (index == O::BillEscr && !host_.EscrowAccount() && AmountIn(box).value_or(0) > 0) {
        forms::MsgBox(u"Escrow payments are currently not enabled for this account...\r\n\r\n"
                      u"Edit the Account Status tab to change this setting."_s,
                      forms::vbExclamation, u"Illegal entry..."_s);
        box->setText(u"0.00"_s);
        if (saved[index].toDouble() != 0)
            host_.MarkBillingChanged(true);
        return;
    }
    if (!IsAmountField(index))
        return;
    // A bill's amounts: none below 0, which would make a bill that still owes look paid.
    const AmountReading read = ReadAmountOrSay(box, AmountSign::NotNegative);
    if (!read.value) {
        refuse();
        return;
    }
    const double v = rt::RoundHalfUp(*read.value, 4);
    box->setText(Standard(v));
    CalcBill();
    if (v != saved[index].toDouble())
        host_.MarkBillingChanged(true);
    w[index] = v;
}

namespace {

// The bill the tab shows, as its boxes' rules read them, over the bill as
// the tab read it (`asRead`) or a new one.
session::BillEntry BillEntered(const BillsOutTab& w, AsRead<Bill> asRead)
{
    session::BillEntry e{std::move(asRead)};
    e.billDate = DateEntered(w.txtBOut(O::BillDate));
    e.billInt = EnteredAmount(w.txtBOut(O::BillInt), AmountSign::NotNegative);
    e.billPrin = EnteredAmount(w.txtBOut(O::BillPrin), AmountSign::NotNegative);
    e.billOther = EnteredAmount(w.txtBOut(O::BillOther), AmountSign::NotNegative);
    // A fee recorded without its date shows "(unknown)": it has none.
    const QLineEdit* feeDate = w.txtBOut(O::LtFeeDate);
    e.ltFeeDate = feeDate->text().trimmed() == u"(unknown)"_s
                      ? session::Entered<QDate>{QDate(), forms::FieldName(feeDate)}
                      : DateEntered(feeDate);
    e.ltFeeAmt = EnteredAmount(w.txtBOut(O::LtFeeAmt), AmountSign::NotNegative);
    e.billEscr = EnteredAmount(w.txtBOut(O::BillEscr), AmountSign::NotNegative);
    return e;
}

// The write failed: what the user reads, and whether Retry is offered (a
// billing row that could not take its dues).
bool AskRetry(const engine::WriteOutcome& out)
{
    if (out.stage != engine::WriteStage::Billing)
        return false;
    return forms::MsgBox(
               u"Update to Billing Information record not saved!  Investigate error shown below and click "
               u"Retry or make necessary manual edits to this Billing Info record."_s +
                   u"\r\n\r\nError #"_s + QString::number(out.error) + u" - "_s + out.description,
               forms::vbRetryCancel | forms::vbExclamation, u"Error saving update..."_s) == forms::vbRetry;
}

} // namespace

void BillsOutTab::SaveBOut(int action, int& result)
{
    TraceGuard trace("Corvane!Sub SaveBOut", action, result);
    long long id = 0;
    if (action != saveAdd) {
        // The bill the tab read, by its id: the list's row may be another
        // one, or none, once another program deleted that bill; the write
        // then says the bill is gone.
        id = shownId_.value_or(0);
        if (id == 0) {
            // No bill was read into the tab.
            ShowNotSaved(dao::errNoCurrentRecord, dao::Error::Message(dao::errNoCurrentRecord));
            result = dao::errNoCurrentRecord;
            return;
        }
    }
    session::BillingController billing(session_, db_);
    // An edit writes what the user changed from the bill the tab read.
    Bill shown = Bill::FromRow(draft_.Saved());
    shown.id = id;
    session::BillEntry entry = BillEntered(*this, id != 0 ? AsRead<Bill>::Of(shown) : AsRead<Bill>::NewRow());
    if (const std::optional<session::BillingRefusal> refused = billing.CheckBill(entry)) {
        forms::MsgBox(refused->message, forms::vbExclamation, refused->title);
        for (int c = 0; c < O::Count; ++c) {
            if (forms::FieldName(txtBOut(c)) == refused->box) {
                host_.SkipNextLostFocus();
                txtBOut(c)->setFocus();
                break;
            }
        }
        result = tabstrip::SaveResult::Refused; // the focus stays in the box named
        return;
    }
    const int answer = forms::MsgBox(u"Would you like me to update the Billing Info record "_s +
                                         u"with the updated Bills Outstanding data?"_s + u"\r\n\r\n"_s +
                                         u"(You should click 'No' if you've already included "_s +
                                         u"this information in the Billing Info record.)"_s,
                                     forms::vbYesNo | forms::vbQuestion, u"Update Info Record?"_s);
    // The bill, the billing totals derived from it and the stamps are one write.
    for (;;) {
        const auto saved = billing.SaveBill(entry, answer == forms::vbYes, rt::Today());
        if (const auto* refusal = std::get_if<session::BillingRefusal>(&saved)) {
            forms::MsgBox(refusal->message, forms::vbExclamation, refusal->title);
            result = tabstrip::SaveResult::Refused;
            return;
        }
        const engine::WriteOutcome& out = std::get<engine::WriteOutcome>(saved);
        if (out.written)
            break;
        if (AskRetry(out))
            continue;
        if (out.stage == engine::WriteStage::Billing)
            forms::MsgBox(u"Nothing was saved; your entries are still on the screen."_s, forms::vbInformation,
                          u"Data was not saved..."_s);
        else
            ShowNotWritten(out);
        result = out.error != 0 ? out.error : -1;
        return;
    }
    host_.MarkBillingChanged(false);
    result = 0;
}

void BillsOutTab::cmdDelBOut_Click()
{
    TraceGuard trace("Corvane!Sub cmdDelBOut_Click");
    const auto back = [this] {
        if (host_.FocusCtl() != nullptr)
            host_.FocusCtl()->setFocus();
    };
    if (host_.RecMode() != RecModeEdit) {
        cmdDelBOut->setEnabled(false);
        back();
        return;
    }
    if (forms::MsgBox(u"The currently displayed Bill will be deleted ..."_s + u"\r\n\r\n"_s +
                          u"THIS ACTION CANNOT BE UNDONE!"_s + u"\r\n\r\n"_s +
                          u"It is recommended that you NOT delete an unpaid Outstanding Bill unless it is absolutely "
                          u"necessary."_s +
                          u"The corresponding Billing Information record will be adjusted to reflect any changes to "
                          u"the fields affected by this deletion.  "_s +
                          u"To be safe you should have a CURRENT backup of your file before proceeding."_s +
                          u"\r\n\r\n"_s + u"Select OK to continue with this record deletion."_s,
                      forms::vbOKCancel | forms::vbDefaultButton2 | forms::vbExclamation,
                      u"Please confirm action..."_s) != forms::vbOK) {
        back();
        return;
    }
    // The bill, the billing totals derived from the bills left and the
    // stamps are one write.
    // The bill the tab read, by its id, whatever row the list stands on.
    const long long id = shownId_.value_or(0);
    bool refused = false;
    for (;;) {
        engine::WriteOutcome out;
        if (id != 0) {
            out = session::BillingController(session_, db_).DeleteBill(id, rt::Today());
        } else {
            // The bill shown is no longer in the file as the list showed it.
            out.error = dao::errNoCurrentRecord;
            out.description = dao::Error::Message(dao::errNoCurrentRecord);
        }
        if (out.written)
            break;
        if (out.stage == engine::WriteStage::Changed) {
            // A refusal, not an error: the tab goes back to view mode showing
            // the bills as they stand.
            forms::MsgBox(out.description, forms::vbExclamation, u"Record deletion failed!"_s);
            refused = true;
            break;
        }
        if (AskRetry(out))
            continue;
        forms::MsgBox(out.stage == engine::WriteStage::Billing
                          ? u"The bill was not deleted; nothing was changed."_s
                          : u"Unable to delete record ... please investigate error and try again."_s +
                                u"\r\n\r\nError #"_s + QString::number(out.error) + u" - "_s +
                                out.description,
                      forms::vbInformation, u"Record deletion failed!"_s);
        back();
        return;
    }
    try {
        dcBillOut_.Refresh();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("cmdDelBOut_Click"), e);
    }
    const long left = RowsOf(&dcBillOut_);
    if (left == 0) {
        PopBillOut(0);
        ClearTotals();
    }
    // Back to view mode.
    host_.ReturnToView(left > 0);
    dbgBOut->setEnabled(true);
    cmdCalndr9->setEnabled(false);
    cmdDelBOut->setEnabled(false);
    host_.ReloadAfterDelete();
    if (refused)
        ShowBillAsItStands(id);
}

// After a refusal the tab shows what its message says: the bill and the
// totals as the file holds them, on the same bill, not the figures read
// before the question.
void BillsOutTab::ShowBillAsItStands(long long id)
{
    ShowBillsOut();
    dao::Recordset& rs = dcBillOut_.GetRecordset();
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    const auto restore = qScopeGuard([&] { host_.SetPopulating(wasPopulating); });
    try {
        if (!rs.IsOpen() || rs.BOF() || rs.EOF_() || dao::RowIdOf(rs) == id)
            return;
        long position = 0;
        for (rs.MoveFirst(); !rs.EOF_() && dao::RowIdOf(rs) != id; rs.MoveNext())
            ++position;
        if (rs.EOF_())
            position = 0; // deleted since: the first bill stays in sight
        rs.SetAbsolutePosition(position);
        dcBillOut_.SetCaption(u"%1 of %2"_s.arg(position + 1).arg(rs.RecordCount()));
        if (dbgBOut->model() != nullptr && position < dbgBOut->model()->rowCount())
            dbgBOut->setCurrentIndex(dbgBOut->model()->index(int(position), 0));
        PopBillOut(1);
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("ShowBillAsItStands"), e);
    }
}

void BillsOutTab::cmdCalcLtFee_Click()
{
    TraceGuard trace("Corvane!Sub cmdCalcLtFee_Click");
    if (host_.Populating())
        return;
    if (host_.FocusCtl() != nullptr)
        host_.FocusCtl()->setFocus();
    const QDate due = rt::DateValue(txtBOut(O::BillDate)->text());
    if (host_.RecMode() == RecModeAdd && !due.isValid())
        return;
    if (!Prefs.LateFeesOn) {
        forms::Beep();
        return;
    }
    // The bill as its boxes accepted it, the account and its billing terms as the file holds them.
    session::LateFeeQuote quote;
    try {
        quote = session::BillingController(session_, db_)
                    .QuoteLateFee(Bill::FromRow(draft_.Working()), LateFeeOptionsFromPrefs());
    } catch (const dao::Error& err) {
        CrvnBas::TraceCaught(QStringLiteral("cmdCalcLtFee_Click"), err);
        return;
    }
    switch (quote.answer) {
    case session::LateFeeQuote::Answer::Inactive:
        forms::MsgBox(u"Account "_s + session_.CurAcctNum.trimmed() + u" is currently in an INACTIVE status... "_s +
                          u"\r\n"_s + u"no updates or other activities are allowed."_s,
                      forms::vbExclamation, u"Unable to proceed"_s);
        return;
    case session::LateFeeQuote::Answer::FeesOff:
        forms::MsgBox(u"Late fees are not currently enabled for this account ...\r\n\r\n"
                      u"Edit the Billing Info tab to change this setting."_s,
                      forms::vbInformation, kNote);
        return;
    case session::LateFeeQuote::Answer::NoDate:
        return;
    case session::LateFeeQuote::Answer::Fee:
        break;
    }
    const double fee = quote.fee;
    const QDate when = quote.when;
    const QString verb = when < rt::Today() ? u" is"_s : u" will be"_s;
    forms::MsgBox(u"A Late Fee of $"_s + Standard(fee) + verb + u" due as of "_s + rt::Format(when, u"m/d/yyyy") +
                      u"."_s + u"\r\n\r\n"_s +
                      u"(Select the 'Edit | Calculate/assess Late Fees' menu option to post current fees due"_s +
                      u"\r\n"_s + u"to Customers' accounts and, optionally, print Late Fee notices.)"_s,
                  forms::vbInformation, u"Calculate Late Fee"_s);
}

void BillsOutTab::mnuEditOutAdd_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditOutAdd_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || !host_.Enabled() || host_.RecMode() != RecModeView ||
        !host_.HasFile()) {
        forms::Beep();
        return;
    }
    host_.PaintAllTabs();
    if (host_.BillingText(B::AcctNum) == kNoRecord) {
        forms::MsgBox(u"You must set up the Billing Info record for this account before you can add a new Bill."_s,
                      forms::vbInformation, kNote);
        return;
    }
    host_.EnableTab(5, true);
    host_.NewButton(tabstrip::TabBillsOut)->setEnabled(true);
    host_.ShowTab(5);
    host_.NewOrCancel(tabstrip::TabBillsOut);
}

void BillsOutTab::mnuEditOutEdit_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditOutEdit_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || !host_.Enabled() || host_.RecMode() != RecModeView ||
        !host_.TabEnabled(5) || RowsOf(&dcBillOut_) == 0) {
        forms::Beep();
        return;
    }
    host_.ShowTab(5);
    host_.EditOrSave(tabstrip::TabBillsOut);
}

void BillsOutTab::mnuEditOutDelete_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditOutDelete_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || !host_.Enabled() || !host_.TabEnabled(5)) {
        forms::Beep();
        return;
    }
    if (host_.RecMode() == RecModeEdit) {
        cmdDelBOut_Click();
        return;
    }
    forms::MsgBox(u"You must be in 'Edit' mode before you can "_s + u"delete an existing outstanding bill... "_s +
                      u"\r\n\r\n"_s + u"Please select the bill you'd like to "_s + u"delete and click the Edit button."_s,
                  forms::vbInformation, kNote);
}

void BillsOutTab::dcBillOut_Reposition()
{
    if (host_.Populating() || host_.Opening() || host_.LoadingAccount() ||
        host_.RecMode() != RecModeView || !host_.Enabled() || RowsOf(&dcBillOut_) == 0)
        return;
    dao::Recordset& rs = dcBillOut_.GetRecordset();
    try {
        if (StepBackInside(rs))
            return;
        dcBillOut_.SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
        host_.EnableTab(5, true);
        host_.SetPopulating(true);
        PopBillOut(1);
        host_.SetPopulating(false);
        if (host_.CurrentTab() == 5)
            dbgBOut->setFocus();
    } catch (const dao::Error&) {
        host_.SetPopulating(false);
    }
}
