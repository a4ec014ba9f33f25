// The "Bills Outstanding" tab: one bill in txtBOut, all in the grid; its
// entry checks, the save with the re-derivation of the billing totals (one
// database transaction), the deletion of a bill, the late fee of the bill
// shown and the Edit menu's bill items.
#include "corvane/app/Start.h"
#include "corvane/accounts/AccountTabs.h"
#include "corvane/frame/Corvane.h"
#include "corvane/session/BillingController.h"

#include "corvane/billing/BillingFields.h"
#include "corvane/billing/BillingText.h"
#include "corvane/billing/LateFeePrefs.h"
#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/LateFeeRule.h"

#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/frame/CrvnBas.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Cents.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;

namespace {

namespace O = col::BILLSOUT;
namespace B = col::BILLING;

const QString kButtonFace = forms::kButtonFaceBox;
const QString kNote = u"Please note..."_s;

bool EscrowAccount()
{
    return CustRec.Working()[col::LNCUST::EscrowAC].toBool();
}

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

} // namespace

void Corvane::PopBillOut(int mode)
{
    if (Book().DataFileName.isEmpty()) {
        for (int tab : {4, 5})
            vsIndexTab1->setTabEnabled(tab, false);
        if (vsIndexTab1->currentIndex() >= 4) {
            vsIndexTab1->setCurrentIndex(0);
            CurTab = 0;
        }
        return;
    }
    QVariantList& w = BOutRec.Working();
    const int recMode = Book().RecMode;
    if (mode == 1) {
        const dao::Recordset& rs = dcBillOut->GetRecordset();
        try {
            for (int c = 0; c < O::Count; ++c)
                w[c] = rs.Value(c);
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
        w[O::AcctNum] = Session().CurAcctNum;
        txtBOut(O::AcctNum)->setText(Session().CurAcctNum);
        txtBOut(O::BillDate)->clear();
        for (int c : {O::BillInt, O::BillPrin, O::BillOther, O::LtFeeAmt, O::BillEscr}) {
            txtBOut(c)->setText(u"0.00"_s);
            w[c] = 0.0;
        }
        txtBOut(O::LtFeeDate)->clear();
        txtTotBill->setText(u"0.00"_s);
    }
    const bool fees = chkChgLtFees->checkState() == Qt::Checked;
    for (int c : {O::LtFeeDate, O::LtFeeAmt}) {
        txtBOut(c)->setEnabled(fees);
        txtBOut(c)->setStyleSheet(fees && recMode == RecModeAdd ? forms::kWhiteBox : kButtonFace);
    }
    if (mode == 1 && !fees) {
        txtBOut(O::LtFeeDate)->clear();
        txtBOut(O::LtFeeAmt)->setText(u"0.00"_s);
    }
    if (mode == 1 && AmountOf(txtBOut(O::LtFeeAmt)) != 0) {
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
    BOutRec.CopyWorkingToSaved();
    cmdEditSave[5]->setEnabled(mode == 1 || recMode != RecModeView);
    cmdCalndr(9)->setEnabled(recMode != RecModeView);
    cmdDelBOut->setEnabled(recMode == RecModeEdit);
    const long n = RowsOf(dcBillOut);
    dbgBOutCaption->setText(rt::Format(double(n), u"######0") + (n == 1 ? u" Bill "_s : u" Bills "_s) +
                            u"Outstanding for Acct. "_s + Session().CurAcctNum.trimmed() + u" - "_s +
                            Session().CurAcctName.trimmed());
    txtCust1(5)->setText(txtBInfo(B::AcctName)->text());
    txtBOut(O::BillEscr)->setEnabled(EscrowAccount());
}

void Corvane::CalcBill()
{
    TraceGuard trace("Corvane!Sub CalcBill");
    rt::Cents total;
    for (int c : {O::BillInt, O::BillPrin, O::BillOther})
        total.Add(AmountOf(txtBOut(c)));
    if (AmountOf(txtBOut(O::LtFeeAmt)) > 0)
        total.Add(AmountOf(txtBOut(O::LtFeeAmt)));
    if (EscrowAccount())
        total.Add(AmountOf(txtBOut(O::BillEscr)));
    txtTotBill->setText(Standard(total.Value()));
}

void Corvane::txtBOut_GotFocus(int index)
{
    if (Populating)
        return;
    QLineEdit* box = txtBOut(index);
    if (Book().RecMode == RecModeView) {
        if (CurTab >= 2) {
            dbgBOut->setFocus();
            SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Bills Outstanding records"_s);
        } else {
            dbgListing->setFocus();
            SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Account records"_s);
        }
        return;
    }
    if (!box->isEnabled()) {
        SetStatusText(QString());
        FocusNextField(box);
        return;
    }
    if (index == O::BillEscr && !EscrowAccount()) {
        box->setText(u"0.00"_s);
        box->setEnabled(false);
        box->setStyleSheet(kButtonFace);
        FocusNextField(box);
        return;
    }
    if (index == O::LtFeeDate || index == O::LtFeeAmt) {
        if (!Prefs.LateFeesOn || chkChgLtFees->checkState() != Qt::Checked) {
            forms::MsgBox(LateFeesOffText(false), forms::vbInformation, kNote);
            for (int c : {O::LtFeeDate, O::LtFeeAmt}) {
                txtBOut(c)->setEnabled(false);
                txtBOut(c)->setStyleSheet(kButtonFace);
            }
            FocusNextField(box);
            return;
        }
        box->setStyleSheet(Book().RecMode == RecModeAdd ? forms::kWhiteBox : kButtonFace);
        box->setText(index == O::LtFeeAmt ? Standard(AmountOf(box)) : box->text().trimmed());
    } else if (IsAmountField(index)) {
        const auto v = rt::ParseCurrency(box->text());
        box->setText(rt::Format(v.value_or(0.0), u"Fixed"));
    } else {
        box->setText(box->text().trimmed());
    }
    BillOldText = box->text().trimmed();
    forms::SelectAllText(box);
    FocusCtl = box;
}

void Corvane::FocusNextField(QWidget* from)
{
    // A box that takes no entry now hands the focus on as Tab would: to the
    // next control on the screen, passing over none.
    FocusNext(from);
}

void Corvane::txtBOut_KeyPress(int index, int& keyAscii)
{
    if (keyAscii != 13 || Book().RecMode == RecModeView)
        return;
    const int mode = Book().RecMode;
    keyAscii = 0;
    if ((index == O::LtFeeAmt && mode == RecModeAdd) || (index == O::BillEscr && mode == RecModeEdit))
        cmdEditSave[5]->setFocus();
    else
        EnterNext(txtBOut(index));
}

void Corvane::txtBOut_LostFocus(int index)
{
    TraceGuard trace("Corvane!Sub txtBOut_LostFocus", index);
    if (Populating || Book().RecMode == RecModeView)
        return;
    QLineEdit* box = txtBOut(index);
    if (!LeaveCheckRuns(*this, box, {cmdCalcLtFee}, index == O::BillDate || index == O::LtFeeDate))
        return;
    const auto refuse = [this, box] {
        FieldChanged = false;
        forms::RestoreFocus(box);
    };
    const bool fees = chkChgLtFees->checkState() == Qt::Checked;
    QVariantList& w = BOutRec.Working();
    const QVariantList& saved = BOutRec.Saved();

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
            Book().BInfChanged = true;
        w[index] = box->text();
        return;
    }
    if (index == O::LtFeeAmt && !fees && AmountOf(box) > 0) {
        forms::MsgBox(LateFeesOffText(true), forms::vbExclamation, u"Illegal entry..."_s);
        box->setText(u"0.00"_s);
    }
    if (index == O::BillEscr && !EscrowAccount() && AmountOf(box) > 0) {
        forms::MsgBox(u"Escrow payments are currently not enabled for this account...\r\n\r\n"
                      u"Edit the Account Status tab to change this setting."_s,
                      forms::vbExclamation, u"Illegal entry..."_s);
        box->setText(u"0.00"_s);
        if (saved[index].toDouble() != 0)
            Book().BInfChanged = true;
        return;
    }
    if (!IsAmountField(index))
        return;
    const auto v = rt::ParseCurrency(box->text().trimmed().isEmpty() ? u"0"_s : box->text());
    if (!v) {
        forms::Beep();
        refuse();
        return;
    }
    if (*v < 0) {
        forms::MsgBox(kNegativeText, forms::vbExclamation, kNegativeTitle);
        refuse();
        return;
    }
    box->setText(Standard(*v));
    CalcBill();
    if (*v != saved[index].toDouble())
        Book().BInfChanged = true;
    w[index] = *v;
}

bool Corvane::RederiveBillingTotals(bool deleting)
{
    QVariantList& w = BInfRec.Working();
    const bool escrow = EscrowAccount();
    for (;;) {
        dao::Recordset& bills = dcBillOut->GetRecordset();
        try {
            dcBillOut->Refresh();
            if (bills.RecordCount() > 0) {
                bills.MoveLast();
                bills.MoveFirst();
            }
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("RederiveBillingTotals"), e);
        }
        std::vector<Bill> typed;
        const long n = RowsOf(dcBillOut);
        for (long i = 0; i < n; ++i) {
            QVariantList row;
            for (int c = 0; c < O::Count; ++c)
                row.push_back(bills.PeekValue(i, c));
            typed.push_back(Bill::FromRow(row));
        }
        // Only the columns the bills decide change: the rest of the row stays
        // as the tab holds it.
        QVariantList derived = w;
        engine::DuesAfterBillEdit(BillingRow::FromRow(w), typed, escrow || deleting).IntoRow(derived);
        for (int c : {B::LastDue, B::SchdBal, B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
            w[c] = derived[c];
        int err = 0;
        bool ok = false;
        try {
            ok = BillingList().GetRecordset().FindFirst(u"AcctNum = ?"_s, {Session().CurAcctNum.trimmed()}) &&
                 SaveBInfRec(saveEdit, false, err);
        } catch (const dao::Error& e) {
            err = int(e.Number());
        }
        if (ok) {
            BInfRec.CopyWorkingToSaved();
            Book().BInfChanged = false;
            txtBInfo(B::SchdBal)->setText(Standard(w[B::SchdBal].toDouble()));
            for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
                txtBInfo(c)->setText(Standard(w[c].toDouble()));
            return true;
        }
        BInfRec.CopySavedToWorking();
        const int answer = forms::MsgBox(
            u"Update to Billing Information record not saved!  Investigate error shown below and click Retry or make "
            u"necessary manual edits to this Billing Info record."_s +
                u"\r\n\r\nError #"_s + QString::number(err) + u" - "_s + dao::Error::Message(err),
            forms::vbRetryCancel | forms::vbExclamation, u"Error saving update..."_s);
        if (answer != forms::vbRetry)
            return false;
    }
}

void Corvane::SaveBOut(int action, int& result)
{
    TraceGuard trace("Corvane!Sub SaveBOut", action, result);
    QVariantList& w = BOutRec.Working();
    for (int c = 0; c < O::Count; ++c) {
        QLineEdit* box = txtBOut(c);
        if (c == O::BillDate || c == O::LtFeeDate) {
            const QDate d = rt::DateValue(box->text());
            w[c] = d.isValid() ? QVariant(DateText(d)) : QVariant();
        } else if (IsAmountField(c)) {
            // An emptied box counts as 0.00; a text its rule refuses holds no
            // amount, and nothing is written.
            const session::Entered<rt::Cents> amount = AmountEntered(box);
            const bool refused = !amount.value;
            if (refused || amount.value->Value() < 0) {
                // A negative amount would make the bill look paid while it owes.
                if (refused)
                    forms::MsgBox(session::NotAccepted(amount.box).message, forms::vbExclamation,
                                  u"Data was not saved..."_s);
                else
                    forms::MsgBox(kNegativeText, forms::vbExclamation, kNegativeTitle);
                BOutRec.CopySavedToWorking();
                SkipLostFocus = true;
                box->setFocus();
                result = accounts::SaveResult::Refused; // the focus stays in the box named
                return;
            }
            w[c] = amount.value->Value();
        } else {
            w[c] = box->text();
        }
    }
    if (chkChgLtFees->checkState() != Qt::Checked) {
        w[O::LtFeeDate] = QVariant();
        w[O::LtFeeAmt] = 0.0;
    }
    if (!EscrowAccount()) {
        txtBOut(O::BillEscr)->setText(u"0.00"_s);
        w[O::BillEscr] = 0.0;
    }
    // The bill and the billing totals derived from it are written together.
    Db().BeginTrans();
    int err = 0;
    if (!SaveBOutRec(action, true, err)) {
        Db().Rollback();
        result = err != 0 ? err : -1;
        return;
    }
    const int answer = forms::MsgBox(u"Would you like me to update the Billing Info record "_s +
                                         u"with the updated Bills Outstanding data?"_s + u"\r\n\r\n"_s +
                                         u"(You should click 'No' if you've already included "_s +
                                         u"this information in the Billing Info record.)"_s,
                                     forms::vbYesNo | forms::vbQuestion, u"Update Info Record?"_s);
    if (answer == forms::vbYes && !RederiveBillingTotals(false)) {
        Db().Rollback();
        forms::MsgBox(u"Nothing was saved; your entries are still on the screen."_s, forms::vbInformation,
                      u"Data was not saved..."_s);
        result = -1;
        return;
    }
    try {
        Db().CommitTrans();
    } catch (const dao::Error& e) {
        // A commit the disk refused: nothing of the bill or its totals is kept.
        Db().Rollback();
        forms::MsgBox(u"Nothing was saved; your entries are still on the screen."_s + u"\r\n\r\nError #"_s +
                          QString::number(e.Number()) + u" - "_s + e.Description(),
                      forms::vbExclamation, u"Data was not saved..."_s);
        result = int(e.Number());
        return;
    }
    BOutRec.CopyWorkingToSaved();
    result = 0;
    ReloadAccountShown();
}

void Corvane::cmdDelBOut_Click()
{
    TraceGuard trace("Corvane!Sub cmdDelBOut_Click");
    const auto back = [this] {
        if (FocusCtl != nullptr)
            FocusCtl->setFocus();
    };
    if (Book().RecMode != RecModeEdit) {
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
    // The bill and the billing totals follow each other: one transaction.
    Db().BeginTrans();
    int err = 0;
    if (!DelBOutRec(false, err)) {
        Db().Rollback();
        forms::MsgBox(u"Unable to delete record ... please investigate error and try again."_s + u"\r\n\r\nError #"_s +
                          QString::number(err) + u" - "_s + dao::Error::Message(err),
                      forms::vbInformation, u"Record deletion failed!"_s);
        BOutRec.CopySavedToWorking();
        back();
        return;
    }
    BOutRec.CopyWorkingToSaved();
    QString commitError;
    bool derived = RederiveBillingTotals(true);
    if (derived) {
        try {
            Db().CommitTrans();
        } catch (const dao::Error& e) {
            commitError = u"\r\n\r\nError #"_s + QString::number(e.Number()) + u" - "_s + e.Description();
            derived = false;
        }
    }
    if (!derived) {
        Db().Rollback();
        forms::MsgBox(u"The bill was not deleted; nothing was changed."_s + commitError, forms::vbInformation,
                      u"Record deletion failed!"_s);
        try {
            dcBillOut->Refresh();
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("cmdDelBOut_Click"), e);
        }
        back();
        return;
    }
    const long left = RowsOf(dcBillOut);
    if (left == 0) {
        PopBillOut(0);
        for (int i = 1; i <= 5; ++i)
            lblOutTot[i]->setText(u"0.00 "_s);
    }
    // Back to view mode.
    Book().RecMode = RecModeView;
    Book().EditChanged = false;
    if (left == 0) {
        vsIndexTab1->setCurrentIndex(4);
        CurTab = 4;
    }
    for (int tab = 0; tab < kTabCount; ++tab)
        vsIndexTab1->setTabEnabled(tab, true);
    vsIndexTab1->setTabEnabled(3, RowsOf(dcTran) > 0);
    vsIndexTab1->setTabEnabled(5, left > 0);
    for (dao::DataControl* dc : {dcCust, dcContact, dcTran, dcBillInfo, dcBillOut})
        dc->SetEnabled(true);
    dbgListing->setEnabled(true);
    dbgBOut->setEnabled(true);
    lblRecMode[5]->setText(ModeBanner[RecModeView]);
    lblRecMode[5]->setStyleSheet(u"color: #008000; font-weight: bold; padding: 2px;"_s);
    cmdEditSave[5]->setCaption(u"&Edit"_s);
    forms::SetTag(cmdEditSave[5], u"Edit the displayed record"_s);
    cmdNewCan[5]->setCaption(u"&New"_s);
    forms::SetTag(cmdNewCan[5], u"Add a new Outstanding Bill for this Account"_s);
    cmdCalndr(9)->setEnabled(false);
    cmdDelBOut->setEnabled(false);
    forms::SetTag(vsListLeft, u"0"_s);
    ReloadAccountShown();
    ResetToolTips();
    ReadFileStats();
    SetMenus();
}

double Corvane::CalcLateFee(double base)
{
    TraceGuard trace("Corvane!Sub CalcLateFee", base);
    const QVariant active = CustRec.Working()[col::LNCUST::ActiveAC];
    if (!active.isNull() && !active.toBool()) {
        forms::MsgBox(u"Account "_s + CustRec.Working()[col::LNCUST::AcctNum].toString().trimmed() +
                          u" is currently in an INACTIVE status... "_s + u"\r\n"_s +
                          u"no updates or other activities are allowed."_s,
                      forms::vbExclamation, u"Unable to proceed"_s);
        return 0;
    }
    return engine::LateFeeOnBase(LateFeeOptionsFromPrefs(), base, engine::FeeRounding::Unrounded);
}

void Corvane::cmdCalcLtFee_Click()
{
    TraceGuard trace("Corvane!Sub cmdCalcLtFee_Click");
    if (Populating)
        return;
    if (FocusCtl != nullptr)
        FocusCtl->setFocus();
    const QDate due = rt::DateValue(txtBOut(O::BillDate)->text());
    if (Book().RecMode == RecModeAdd && !due.isValid())
        return;
    if (!Prefs.LateFeesOn) {
        forms::Beep();
        return;
    }
    // The bill as its boxes accepted it, the account and its billing terms as the file holds them.
    session::LateFeeQuote quote;
    try {
        quote = session::BillingController(Session(), Db())
                    .QuoteLateFee(Bill::FromRow(BOutRec.Working()), LateFeeOptionsFromPrefs());
    } catch (const dao::Error& err) {
        CrvnBas::TraceCaught(QStringLiteral("cmdCalcLtFee_Click"), err);
        return;
    }
    switch (quote.answer) {
    case session::LateFeeQuote::Answer::Inactive:
        forms::MsgBox(u"Account "_s + Session().CurAcctNum.trimmed() + u" is currently in an INACTIVE status... "_s +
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

void Corvane::mnuEditOutAdd_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditOutAdd_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || !isEnabled() || Book().RecMode != RecModeView ||
        Book().DataFileName.isEmpty()) {
        forms::Beep();
        return;
    }
    PaintAllTabs();
    if (txtBInfo(B::AcctNum)->text() == kNoRecord) {
        forms::MsgBox(u"You must set up the Billing Info record for this account before you can add a new Bill."_s,
                      forms::vbInformation, kNote);
        return;
    }
    vsIndexTab1->setTabEnabled(5, true);
    cmdNewCan[5]->setEnabled(true);
    vsIndexTab1->setCurrentIndex(5);
    CurTab = 5;
    cmdNewCan_Click(5);
}

void Corvane::mnuEditOutEdit_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditOutEdit_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || !isEnabled() || Book().RecMode != RecModeView ||
        !vsIndexTab1->isTabEnabled(5) || RowsOf(dcBillOut) == 0) {
        forms::Beep();
        return;
    }
    vsIndexTab1->setCurrentIndex(5);
    CurTab = 5;
    cmdEditSave_Click(5);
}

void Corvane::mnuEditOutDelete_Click()
{
    TraceGuard trace("Corvane!Sub mnuEditOutDelete_Click");
    if (!App.OpenFlags[OpenFlag::Ready] || !isEnabled() || !vsIndexTab1->isTabEnabled(5)) {
        forms::Beep();
        return;
    }
    if (Book().RecMode == RecModeEdit) {
        cmdDelBOut_Click();
        return;
    }
    forms::MsgBox(u"You must be in 'Edit' mode before you can "_s + u"delete an existing outstanding bill... "_s +
                      u"\r\n\r\n"_s + u"Please select the bill you'd like to "_s + u"delete and click the Edit button."_s,
                  forms::vbInformation, kNote);
}

void Corvane::dcBillOut_Reposition()
{
    if (Populating || forms::Tag(mnuFileOpen) == u"opening"_s || LoadingAccount ||
        Book().RecMode != RecModeView || !isEnabled() || RowsOf(dcBillOut) == 0)
        return;
    dao::Recordset& rs = dcBillOut->GetRecordset();
    try {
        if (StepBackInside(rs))
            return;
        dcBillOut->SetCaption(u"%1 of %2"_s.arg(rs.AbsolutePosition() + 1).arg(rs.RecordCount()));
        vsIndexTab1->setTabEnabled(5, true);
        Populating = true;
        PopBillOut(1);
        Populating = false;
        if (CurTab == 5)
            dbgBOut->setFocus();
    } catch (const dao::Error&) {
        Populating = false;
    }
}
