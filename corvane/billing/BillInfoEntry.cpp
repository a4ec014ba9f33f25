// Entry on the "Billing Info" tab in edit and add mode: each field's focus,
// key and leave checks keep the working copy of the billing record and the
// computed boxes up to date; SaveBInf writes the tab to BILLING.
#include "corvane/billing/BillInfoTab.h"
#include "corvane/session/BillingController.h"

#include "corvane/billing/BillingFields.h"
#include "corvane/billing/BillsOutTab.h"
#include "corvane/billing/BillingText.h"
#include "corvane/engine/DueDates.h"

#include "corvane/app/Start.h"
#include "corvane/billing/TabHost.h"
#include "corvane/dialogs/TabStrip.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/NotWritten.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/settings/Prefs.h"
#include "corvane/dialogs/frmCalcPymt.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Recordset.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;

namespace {

namespace B = col::BILLING;

const QString kBInfoHint = u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Billing Info records"_s;
const QString kListHint = u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Account records"_s;
const QString kButtonFace = forms::kButtonFaceBox;

// A box's index is also its BILLING column number, so these ranges depend on the column order. A
// column added inside one of them becomes an amount box in the focus, leave and save code.
bool IsAmountBox(int i)
{
    return i == B::BillAmt || (i >= B::SchdBal && i <= B::LtFeeDue) || (i >= B::PerPymt && i <= B::EscroDue);
}
// The range takes in the computed TotEscro as well as the escrow boxes the user types in.
bool IsEscrowBox(int i)
{
    return i >= B::InsEscro && i <= B::EscroDue;
}
bool IsDateBox(int i)
{
    return i == B::MatyDate || i == B::NextDue || i == B::LastDue;
}

// Only ever raises the flag. A field that matches its saved value must not clear it, because
// another field may already have raised it; a written save in SaveBInf clears it.
void Changed(bool differs)
{
    if (differs)
        Book().BInfChanged = true;
}

} // namespace

namespace billing {

// Sets the escrow boxes and their working columns to zero together, so that screen and record
// agree. It does not raise the changed flag; a caller that needs it does that itself.
void BillInfoTab::ZeroEscrow()
{
    for (int c = B::InsEscro; c <= B::EscroDue; ++c) {
        txtBInfo(c)->setText(u"0.00"_s);
        // The total is left enabled: txtBInfo_GotFocus passes the focus over it whatever its
        // state.
        if (c != B::TotEscro) {
            txtBInfo(c)->setEnabled(false);
            txtBInfo(c)->setStyleSheet(kButtonFace);
        }
        draft_.Working()[c] = 0.0;
    }
}

// Takes the index of the box that changed and repaints only the sums it feeds. With PerPymt 500,
// InsEscro 50, TaxEscro 100 and OthEscro 0, TotEscro becomes 150 and BillAmt 650. It reads the
// boxes, not the working copy, so a caller must set the box text first.
void BillInfoTab::Recompute(int changed)
{
    // The sums are painted from the boxes as the one reader reads them; while
    // a box's text is refused (its leave check and the save say so) they are
    // left as they stand.
    const auto sum = [this](std::initializer_list<int> boxes) -> std::optional<rt::Cents> {
        rt::Cents total;
        for (int c : boxes) {
            const std::optional<double> v = AmountIn(txtBInfo(c), AmountSign::NotNegative);
            // One refused box empties the whole sum, so a total is never painted from only some of
            // its parts.
            if (!v)
                return std::nullopt;
            total.Add(*v);
        }
        return total;
    };
    if (changed >= B::PerPymt && changed <= B::OthEscro) {
        // The escrow total is worked out first and without PerPymt, so a refused payment still
        // lets TotEscro be repainted while BillAmt stays as it was.
        if (const auto escrow = sum({B::InsEscro, B::TaxEscro, B::OthEscro})) {
            txtBInfo(B::TotEscro)->setText(Standard(escrow->Value()));
            if (const auto billed = sum({B::PerPymt, B::InsEscro, B::TaxEscro, B::OthEscro})) {
                txtBInfo(B::BillAmt)->setText(Standard(billed->Value()));
                draft_.Working()[B::BillAmt] = billed->Value();
            }
        }
    }
    // EscroDue is tested separately because it feeds the total due but not the periodic bill. This
    // total goes to its box only; no working column is set.
    if ((changed >= B::IntDue && changed <= B::LtFeeDue) || changed == B::EscroDue) {
        if (const auto total = sum({B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue}))
            txtTotDue->setText(Standard(total->Value()));
    }
}

// Collects the entry from the controls as they stand, not from the working copy, so whatever a
// handler has put into a box is what gets saved. Next Payment Due and maturity travel inside the
// terms.
session::BillingEntry BillInfoTab::BillingEntered(bool adding) const
{
    // An edit writes what the user changed from the row the tab read.
    session::BillingEntry e{adding ? AsRead<BillingRow>::NewRow()
                                   : AsRead<BillingRow>::Of(BillingRow::FromRow(draft_.Saved()))};
    e.terms = TermsEntered();
    e.lastDue = DateEntered(txtBInfo(B::LastDue));
    e.billName = txtBInfo(B::BillName)->text().trimmed();
    e.addr1 = txtBInfo(B::Addr1)->text().trimmed();
    e.addr2 = txtBInfo(B::Addr2)->text().trimmed();
    e.cityStZip = txtBInfo(B::CityStZip)->text().trimmed();
    e.intOnly = chkIntOnly->isChecked();
    e.inclInt = chkInclInt->isChecked();
    // A partly checked box counts as off here, whereas isChecked would report it as on.
    e.chgLtFees = chkChgLtFees->checkState() == Qt::Checked;
    // Pairs each entry member with its column so that one loop reads them by the same rule.
    // BillAmt and TotEscro are absent because they are sums of other boxes.
    const std::pair<session::Entered<Cents> session::BillingEntry::*, int> amounts[] = {
        {&session::BillingEntry::schdBal, B::SchdBal},   {&session::BillingEntry::intDue, B::IntDue},
        {&session::BillingEntry::prinDue, B::PrinDue},   {&session::BillingEntry::otherDue, B::OtherDue},
        {&session::BillingEntry::ltFeeDue, B::LtFeeDue}, {&session::BillingEntry::perPymt, B::PerPymt},
        {&session::BillingEntry::insEscro, B::InsEscro}, {&session::BillingEntry::taxEscro, B::TaxEscro},
        {&session::BillingEntry::othEscro, B::OthEscro}, {&session::BillingEntry::escroDue, B::EscroDue},
    };
    // An amount that cannot be read, or is below zero, is not reported here; the entry carries the
    // reading on to the billing controller, whose refusal SaveBInf shows.
    for (const auto& [member, c] : amounts)
        e.*member = EnteredAmount(txtBInfo(c), AmountSign::NotNegative);
    return e;
}

// Returns false only when the entry cannot be formatted as a date; the caller then has to refuse
// the field. A blank box passes, so a field that requires a date must test for blank itself.
bool NormaliseDateField(QLineEdit* field)
{
    QString text = field->text().trimmed();
    if (text.isEmpty())
        return true;
    int err = 0;
    const QString date = FormatDateEntry(field, text, DateEntryFull, err);
    if (err != 0)
        return false;
    field->setText(date);
    return true;
}

// Gives a reference in every case: to the session's account, or to one shared empty account when
// there is none. The first kind is good only as long as the session keeps that account, so callers
// should not hold on to it.
const Account& CurrentAccount(const session::AccountSession& shown)
{
    static const Account none;
    return shown.account ? *shown.account : none;
}

// Keeps three cases apart: a blank box gives a value holding a null date, a readable one gives its
// date, and unreadable text gives no value at all. Callers must therefore test both for a value
// and for a valid date. The field name goes along so that a refusal can be matched to its box.
session::Entered<QDate> DateEntered(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return {QDate(), forms::FieldName(box)};
    const QDate d = EnteredDate(text);
    return {d.isValid() ? std::optional(d) : std::nullopt, forms::FieldName(box)};
}

session::BillingTermsEntry BillInfoTab::TermsEntered() const
{
    session::BillingTermsEntry t;
    t.freqIndex = cboFreq->currentIndex();
    // With nothing selected, the code of the first item stands in, the same item SaveBInf selects
    // before it saves.
    t.dueCode = cboDueDt->currentIndex() >= 0 ? cboDueDt->currentData().toInt() : cboDueDt->itemData(0).toInt();
    t.nextDue = DateEntered(txtBInfo(B::NextDue));
    t.maturity = DateEntered(txtBInfo(B::MatyDate));
    // The opening date is filled in for a new account only; in edit mode it keeps its default.
    t.newAccount = Book().RecMode == RecModeAdd;
    if (t.newAccount)
        t.opened = CurrentAccount(session_).noteDate;
    return t;
}

// Brings a cursor that has run past either end back to the nearest row, with a beep. True tells
// the caller that the move went over the edge; false means the cursor was on a row and was not
// touched.
bool StepBackInside(dao::Recordset& rs)
{
    if (rs.EOF_()) {
        forms::Beep();
        rs.MoveLast();
        return true;
    }
    if (rs.BOF()) {
        forms::Beep();
        rs.MoveFirst();
        return true;
    }
    return false;
}

} // namespace billing

// Sends the focus elsewhere or prepares the box for typing. In view mode it goes to the account
// list or to AcctNum; in edit and add mode it skips boxes that are computed, disabled or not
// typed. Only a box that passes these tests has its text recorded and selected.
void BillInfoTab::txtBInfo_GotFocus(int index)
{
    if (host_.Populating())
        return;
    QLineEdit* box = txtBInfo(index);
    if (Book().RecMode == RecModeView) {
        if (host_.CurrentTab() <= 1) {
            host_.SetStatusText(kListHint);
            host_.FocusAccountList();
        } else {
            host_.SetStatusText(kBInfoHint);
            // AcctNum is where the focus rests in view mode; without this test its own handler
            // would keep setting the focus on itself.
            if (index != B::AcctNum)
                txtBInfo(B::AcctNum)->setFocus();
        }
        return;
    }
    host_.SetFocusCtl(box);
    // The calculator button belongs to the payment box: it appears when PerPymt gets the focus and
    // goes when another box does.
    cmdCalcPymt->setVisible(index == B::PerPymt);
    if (index == B::AcctName || (index == B::AcctNum && Book().RecMode == RecModeEdit)) {
        // Not typed in this mode: the focus goes on to the next control on the screen.
        FocusNext(box);
        return;
    }
    // Recompute fills both of these from other boxes, so the focus passes over them.
    if (index == B::BillAmt || index == B::TotEscro) {
        FocusNext(box);
        return;
    }
    if (!box->isEnabled()) {
        host_.SetStatusText(QString());
        FocusNext(box);
        return;
    }
    if (IsAmountBox(index)) {
        // Without escrow on the account, reaching an escrow box clears the whole group and moves
        // on, so nothing can be typed there.
        if (IsEscrowBox(index) && !host_.EscrowAccount()) {
            ZeroEscrow();
            FocusNext(box);
            return;
        }
        if (box->text().trimmed().isEmpty())
            box->setText(u"0.00"_s);
        // The Fixed format drops the thousands separators while the user types, so 1,250.00
        // becomes 1250.00; the leave check puts them back. Text that cannot be read as an amount
        // stays as it is.
        if (const auto v = AmountIn(box))
            box->setText(rt::Format(*v, u"Fixed"));
    } else {
        // Takes off the red that the leave check gives a maturity date of today or earlier; the
        // check paints it again if it still applies.
        if (index == B::MatyDate)
            box->setStyleSheet(u"background: white; color: black;"_s);
        box->setText(box->text().trimmed());
    }
    // Taken after the tidying above, so that the reformatting itself does not look like a change.
    // The two combo boxes keep their index as text in this same variable.
    BillOldText = box->text().trimmed();
    forms::SelectAllText(box);
}

// Handles Enter (13) only, and turns it into a move to the next place of entry.
void BillInfoTab::txtBInfo_KeyPress(int index, int& keyAscii)
{
    if (keyAscii != 13 || Book().RecMode == RecModeView)
        return;
    // Zeroing the code uses up the key, so the box does not also act on it.
    keyAscii = 0;
    if (index == B::SchdBal) {
        host_.SaveButton(tabstrip::TabBillInfo)->setFocus();
    } else if (index == B::LtFeeDue && chkIntOnly->isChecked()) {
        // Enter skips SchdBal here and its leave check will not run, so the N/A text and the zero
        // balance that check would set are set now.
        txtBInfo(B::SchdBal)->setText(u"N/A"_s);
        draft_.Working()[B::SchdBal] = 0.0;
        host_.SaveButton(tabstrip::TabBillInfo)->setFocus();
    } else {
        host_.EnterNext(txtBInfo(index));
    }
}

// Checks the box by kind: names and addresses, account number and name, dates, then amounts. A
// branch that refuses must return before it writes the working column, so that the working copy
// holds accepted values only. Differences are measured against the saved row.
void BillInfoTab::txtBInfo_LostFocus(int index)
{
    TraceGuard trace("Corvane!Sub txtBInfo_LostFocus", index);
    QLineEdit* box = txtBInfo(index);
    if (!host_.LeaveCheckRuns(box, {cmdWizardB, cmdCalcPymt}, IsDateBox(index))) {
        // A Tab onto the calculator or the wizard button skips the box's
        // questions (their window fills it), but it still leaves the box: an
        // amount the one reader refuses is said there, naming the box.
        const QWidget* to = forms::ActiveControl();
        if (IsAmountBox(index) && forms::Tabbing() && (to == cmdCalcPymt || to == cmdWizardB) &&
            !host_.Populating() && Book().RecMode != RecModeView && !ReadAmountOrSay(box, AmountSign::NotNegative).value) {
            host_.FieldRefused();
            forms::RestoreFocus(box);
        }
        return;
    }
    QVariantList& w = draft_.Working();
    const QVariantList& saved = draft_.Saved();
    // Says the field was refused and brings the focus back. It does not end the handler, so each
    // use is followed by a return.
    const auto refuse = [this, box] {
        host_.FieldRefused();
        forms::RestoreFocus(box);
    };

    if (index >= B::BillName && index <= B::CityStZip) {
        box->setText(box->text().trimmed());
        Changed(box->text() != saved[index].toString());
        w[index] = box->text();
        return;
    }
    // isModified is true after typing and is reset by setText, so text painted by the program does
    // not count as a change.
    if (index == B::AcctNum || index == B::AcctName) {
        // The focus passes over these where they are not typed: only typing counts.
        Changed(box->isModified() && box->text() != saved[index].toString());
        return;
    }
    if (IsDateBox(index)) {
        QLineEdit* next = txtBInfo(B::NextDue);
        if (index == B::NextDue && box->text().trimmed().isEmpty()) {
            forms::Beep();
            forms::MsgBox(u"Missing date in Next Payment Due field. Use format 'm/d/yy[yy]'."_s, forms::vbExclamation,
                          u"REQUIRED FIELD"_s);
            refuse();
            return;
        }
        // A blank LastDue takes the Next Payment Due date when that one is valid; otherwise it may
        // stay blank.
        if (index == B::LastDue && box->text().trimmed().isEmpty() && rt::DateValue(next->text()).isValid()) {
            box->setText(next->text());
        }
        // Read as the box shows it: a year typed with two digits is taken in
        // the box's hundred years before the dates are held against each other.
        if (!NormaliseDateField(box)) {
            refuse();
            return;
        }
        // Leaving either date compares the pair, since a change to one can put it at odds with the
        // other.
        if (index == B::MatyDate || index == B::NextDue) {
            const QDate maturity = rt::DateValue(txtBInfo(B::MatyDate)->text());
            if (maturity.isValid()) {
                if (maturity <= rt::Today())
                    txtBInfo(B::MatyDate)->setStyleSheet(u"background: #ff0000; color: white; font-weight: bold;"_s);
                // Equal dates pass. With maturity 6/1/2025 and next due 7/1/2025 the entry is
                // refused, and the focus goes to Next Payment Due even when maturity was the box
                // being left.
                if (rt::DateValue(next->text()).isValid() && rt::DateValue(next->text()) > maturity) {
                    forms::Beep();
                    forms::MsgBox(u"Maturity Date is PRIOR to Next Payment Due date ... please make necessary "
                                  u"correction."_s,
                                  forms::vbExclamation, u"Inconsistent dates..."_s);
                    host_.FieldRefused();
                    forms::RestoreFocus(next);
                    return;
                }
            }
        }
        // Compared as dates, so a different way of writing the same day is not a change.
        const QDate now = rt::DateValue(box->text());
        Changed(!now.isValid() || now != rt::DateValue(saved[index]));
        // A blank date is kept as a null value, not as an empty string.
        w[index] = box->text().isEmpty() ? QVariant() : QVariant(box->text());
        return;
    }
    // An interest-only account shows no scheduled balance. This must come before the amount
    // checks, which would read N/A as an amount.
    if (index == B::SchdBal && chkIntOnly->isChecked()) {
        box->setText(u"N/A"_s);
        w[B::SchdBal] = 0.0;
        return;
    }
    // Text that cannot be read counts as 0 here and falls through to the amount check below, which
    // refuses it with its own message.
    if (IsEscrowBox(index) && !host_.EscrowAccount() && AmountIn(box).value_or(0) > 0) {
        forms::MsgBox(u"Escrow payments are currently not enabled for this account...\r\n\r\n"
                      u"Edit the Account Status tab to change this setting."_s,
                      forms::vbExclamation, u"Illegal entry..."_s);
        // Read before the clearing so that only a saved amount other than zero makes this a
        // change; the amount just typed was never accepted.
        const double before = saved[index].toDouble();
        ZeroEscrow();
        Changed(before != 0.0);
        return;
    }
    if (!IsAmountBox(index))
        return;
    if (box->text().trimmed().isEmpty())
        box->setText(u"0.00"_s);
    // The dues, the amounts each bill asks for and the balance they are
    // billed from: none below 0.
    const AmountReading value = ReadAmountOrSay(box, AmountSign::NotNegative);
    if (!value.value) {
        refuse();
        return;
    }
    double amount = rt::RoundHalfUp(*value.value, 4);
    box->setText(Standard(amount));
    // A zero payment needs a Yes unless only interest is billed; No is the default button, so
    // Enter alone brings the user back to the box. With interest only, a payment above zero is not
    // refused but set to zero.
    if (index == B::PerPymt) {
        if (amount == 0 && !chkIntOnly->isChecked()) {
            const int answer = forms::MsgBox(u"You have not entered an amount for the 'Periodic pymt' field ...\r\n\r\n"
                                             u"Is this correct?"_s,
                                             forms::vbYesNo | forms::vbDefaultButton2 | forms::vbQuestion,
                                             u"Please confirm entry"_s);
            if (answer != forms::vbYes) {
                refuse();
                return;
            }
        } else if (amount > 0 && chkIntOnly->isChecked()) {
            forms::MsgBox(u"The 'Bill Interest ONLY' option is currently selected ... "
                          u"the 'Periodic pymt' field must contain a 0.00 value."_s,
                          forms::vbInformation, u"Conflicting entries..."_s);
            box->setText(u"0.00"_s);
            amount = 0;
        }
    }
    Changed(amount != saved[index].toDouble());
    w[index] = amount;
    // Comes after the box text is final, because the sums are read from the boxes.
    Recompute(index);
    if (index == B::PrinDue && Book().RecMode == RecModeEdit && amount != saved[B::PrinDue].toDouble()) {
        // Measured from the saved figures, so that a second change of the
        // same box moves the balance once, not twice.
        const double balance = saved[B::SchdBal].toDouble() + saved[B::PrinDue].toDouble() - amount;
        // For example, with a saved balance of 10,000 and 200 of principal due, typing 300 gives
        // 9,900; changing that to 250 gives 9,950, not a figure worked from 9,900.
        w[B::SchdBal] = balance;
        txtBInfo(B::SchdBal)->setText(Standard(balance));
    }
}

void BillInfoTab::cboFreq_GotFocus()
{
    if (host_.Populating())
        return;
    if (Book().RecMode == RecModeView) {
        txtBInfo(B::AcctNum)->setFocus();
        return;
    }
    host_.SetFocusCtl(cboFreq);
    cmdCalcPymt->setVisible(false);
    // cboFreq_Click compares the next choice with this index, and with the due selection noted
    // below, to tell whether anything moved.
    BillOldText = QString::number(cboFreq->currentIndex());
    FreqFocusDueIndex = cboDueDt->currentIndex();
}

void BillInfoTab::cboFreq_Click()
{
    if (!host_.Enabled() || host_.Populating())
        return;
    if (Book().RecMode == RecModeView) {
        if (host_.CurrentTab() <= 1)
            host_.FocusAccountList();
        else
            txtBInfo(B::AcctNum)->setFocus();
        return;
    }
    const int index = cboFreq->currentIndex();
    // Picking the same frequency again rebuilds the due list only if it was built for another
    // frequency or its selection has moved since the focus arrived.
    if (QString::number(index) == BillOldText) {
        if (LastFreqBuilt != index || cboDueDt->currentIndex() != FreqFocusDueIndex)
            PopDueDates(1);
    } else {
        // The working BillFreq is not updated by these handlers, so it still holds the record's
        // own frequency. Going back to that one in edit mode passes 1, as for an unchanged choice;
        // any other passes 0.
        const bool stored = Book().RecMode == RecModeEdit && index == draft_.Working()[B::BillFreq].toInt();
        PopDueDates(stored ? 1 : 0);
    }
}

// In add mode, a next due date still tagged as estimated follows the new frequency. A date without
// that tag is left alone here.
void BillInfoTab::cboFreq_LostFocus()
{
    TraceGuard trace("Corvane!Sub cboFreq_LostFocus");
    if (!host_.LeaveCheckRuns(cboFreq, {cmdWizardB}, false))
        return;
    const int freq = engine::FreqCode(cboFreq->currentIndex());
    QLineEdit* next = txtBInfo(B::NextDue);
    if (Book().RecMode == RecModeAdd && forms::Tag(vseBills[2]) == kEstimated && rt::DateValue(next->text()).isValid()) {
        const int due = cboDueDt->currentData().toInt();
        if (engine::KindOf(freq) == engine::DueKind::Weekly) {
            // The first due weekday after today (or after an opening date
            // still ahead), never a date counted from an opening long past.
            const QString before = next->text();
            ComputeDueDt(u"NEW"_s);
            Changed(next->text() != before);
        } else if (due != rt::DateValue(next->text()).day()) {
            // For the kinds that are not weekly, the code is held against the day of the month:
            // with code 15 and a next due date on the 1st, the date is computed again.
            ComputeDueDt(u"NEW"_s);
            Book().BInfChanged = true;
        }
    }
    Changed(cboFreq->currentIndex() != draft_.Working()[B::BillFreq].toInt());
}

void BillInfoTab::cboDueDt_GotFocus()
{
    if (host_.Populating())
        return;
    if (Book().RecMode == RecModeView) {
        txtBInfo(B::AcctNum)->setFocus();
        return;
    }
    host_.SetFocusCtl(cboDueDt);
    cmdCalcPymt->setVisible(false);
    BillOldText = QString::number(cboDueDt->currentIndex());
    // Makes sure the list offered belongs to the frequency now selected, in case that changed
    // without a rebuild.
    if (LastFreqBuilt != cboFreq->currentIndex())
        PopDueDates(Book().RecMode == RecModeEdit ? 1 : 0);
}

// Brings the due day and Next Payment Due into line. An estimated date on a new account is
// recomputed without asking; in edit mode, or once the date is no longer an estimate, the user
// decides.
void BillInfoTab::cboDueDt_LostFocus()
{
    TraceGuard trace("Corvane!Sub cboDueDt_LostFocus");
    if (!host_.LeaveCheckRuns(cboDueDt, {cmdWizardB}, false))
        return;
    const int freq = engine::FreqCode(cboFreq->currentIndex());
    const engine::DueKind kind = engine::KindOf(freq);
    const int code = cboDueDt->currentData().toInt();
    QLineEdit* next = txtBInfo(B::NextDue);
    QLineEdit* oldest = txtBInfo(B::LastDue);
    const bool estimated = forms::Tag(vseBills[2]) == kEstimated;
    const QDate nextDue = rt::DateValue(next->text());
    const int mode = Book().RecMode;
    if ((mode == RecModeEdit || (mode == RecModeAdd && !estimated)) && nextDue.isValid()) {
        // The last argument comes from the wording of the selected item, so renaming the items
        // that begin with "15th" would change the code found here.
        const int day = engine::DueCodeOfDate(kind, nextDue, cboDueDt->currentText().startsWith(u"15th"_s));
        QString weekday;
        if (kind == engine::DueKind::Weekly) {
            // Weekday counts Sunday as 1 and the list starts at Monday, so Monday (2) is item 0
            // and Saturday (7) is item 5. Sunday would give -1, hence its own case.
            const int wd = rt::Weekday(nextDue);
            weekday = u" - "_s + (wd == 1 ? u"Sunday"_s : cboDueDt->itemText(wd - 2));
        }
        // A next due date that falls on the maturity date is left without a question, whatever day
        // it is.
        if (nextDue != rt::DateValue(txtBInfo(B::MatyDate)->text()) && day != code) {
            const int answer = forms::MsgBox(
                u"The 'Next Payment Due' entry ("_s + next->text() + weekday + u") reflects a different "_s + u"\""_s +
                    u"day"_s + u"\""_s + u" than your 'Normal Pymt. Date' selection ("_s + cboDueDt->currentText() +
                    u")... "_s + u"\r\n\r\n"_s + u"Do you want me to adjust the 'Next Payment Due' date accordingly?"_s +
                    u"\r\n\r\n"_s + u"(Select 'No' to leave both entries as they are, or 'Cancel' to reset "_s +
                    u"the 'Normal Pymt. Date' to match the 'Next Payment Due' entry.)"_s,
                forms::vbYesNoCancel | forms::vbQuestion, u"Adjust Next Payent Due date?"_s);
            if (answer == forms::vbYes) {
                const QDate keep = rt::DateValue(oldest->text());
                // Notes a LastDue that differs from the next due date, so that in edit mode it can
                // be put back after the computation. One equal to the next due date is not kept.
                const QString keepText = keep.isValid() && keep != nextDue ? oldest->text() : QString();
                const QString marker = forms::Tag(vseBills[2]);
                // The date is tagged as estimated just for the ComputeDueDt call; the earlier tag
                // is put back below, so later leave checks still treat the date as they did
                // before.
                forms::SetTag(vseBills[2], kEstimated);
                ComputeDueDt(u"DAY"_s);
                Book().BInfChanged = true;
                if (mode == RecModeEdit && !keepText.isEmpty())
                    oldest->setText(keepText);
                forms::SetTag(vseBills[2], marker);
            } else if (answer == forms::vbCancel) {
                AdjustDueDt(nextDue.day());
            }
        }
    } else if (mode == RecModeAdd && estimated && nextDue.isValid()) {
        if (kind == engine::DueKind::Weekly) {
            ComputeDueDt(u"NEW"_s);
            Book().BInfChanged = true;
        } else if (code != nextDue.day()) {
            ComputeDueDt(u"DAY"_s);
            Book().BInfChanged = true;
        }
    }
    if (cboDueDt->currentData().toInt() != draft_.Working()[B::DueDate].toInt()) {
        Book().BInfChanged = true;
        Book().EditChanged = true;
    }
}

void BillInfoTab::chkIntOnly_LostFocus()
{
    TraceGuard trace("Corvane!Sub chkIntOnly_LostFocus");
    if (host_.Populating() || Book().RecMode == RecModeView)
        return;
    QVariantList& w = draft_.Working();
    const bool on = chkIntOnly->isChecked();
    if (on) {
        // Compared before the loop overwrites the text; afterwards the test could no longer see a
        // difference. The N/A test below depends on the same order.
        Changed(txtBInfo(B::PerPymt)->text() != u"0.00"_s);
        for (int c : {B::PerPymt, B::InsEscro, B::TaxEscro, B::OthEscro, B::TotEscro, B::BillAmt})
            txtBInfo(c)->setText(u"0.00"_s);
        Changed(txtBInfo(B::SchdBal)->text() != u"N/A"_s);
        txtBInfo(B::SchdBal)->setText(u"N/A"_s);
    } else if (Book().RecMode == RecModeEdit && !w[B::IntOnly].toBool() && txtBInfo(B::SchdBal)->text() == u"N/A"_s) {
        // Ticking the box changed only the text of SchdBal, so the figure can be taken from the
        // working copy.
        txtBInfo(B::SchdBal)->setText(Standard(w[B::SchdBal].toDouble()));
    }
    Changed(on != draft_.Saved()[B::IntOnly].toBool());
    w[B::IntOnly] = on;
}

void BillInfoTab::chkInclInt_LostFocus()
{
    TraceGuard trace("Corvane!Sub chkInclInt_LostFocus");
    if (host_.Populating() || Book().RecMode == RecModeView)
        return;
    const bool on = chkInclInt->isChecked();
    if (on != draft_.Saved()[B::InclInt].toBool())
        Book().EditChanged = true;
    draft_.Working()[B::InclInt] = on;
}

void BillInfoTab::chkChgLtFees_Click()
{
    TraceGuard trace("Corvane!Sub chkChgLtFees_Click");
    const int mode = Book().RecMode;
    if (host_.Populating() || mode == RecModeView)
        return;
    // The Bills Out side follows the click at once, while the billing record takes the new setting
    // when the box loses the focus.
    billsOut_.FollowLateFeeBox(chkChgLtFees->checkState() == Qt::Checked);
}

void BillInfoTab::chkChgLtFees_LostFocus()
{
    if (host_.Populating() || Book().RecMode == RecModeView)
        return;
    const bool on = chkChgLtFees->checkState() == Qt::Checked;
    Changed(on != draft_.Saved()[B::ChgLtFees].toBool());
    draft_.Working()[B::ChgLtFees] = on;
}

// Opens the payment calculator with the account's figures and the frequency on the tab, then takes
// its result through the same steps as a typed payment: box text, changed flag, working copy,
// sums.
void BillInfoTab::cmdCalcPymt_Click()
{
    if (Book().RecMode == RecModeView) {
        forms::Beep();
        cmdCalcPymt->hide();
        return;
    }
    QLineEdit* box = txtBInfo(B::PerPymt);
    box->setFocus();
    // The account's figures from its record (a new account's as its tab accepted them).
    session::PaymentCalcStart start;
    try {
        start = session::BillingController(session_, db_).CalcStart(
            Book().RecMode == RecModeAdd ? session_.account : std::nullopt);
    } catch (const dao::Error& err) {
        // The error is traced and the calculator still opens, with the start values as they are by
        // default.
        CrvnBas::TraceCaught(QStringLiteral("cmdCalcPymt_Click"), err);
    }
    CalcPymtDefaults d;
    d.balanceText = Standard(start.balance.Value());
    d.rateText = rt::Format(start.rate, u"##0.0000");
    d.intBasis = start.intBasis;
    d.frequency = cboFreq->currentIndex();
    d.frequencyText = cboFreq->currentText();
    d.toolTips = host_.TipsShown();
    const CalcPymtResult r = frmCalcPymt::Run(d, page_->window());
    if (r.Done()) {
        // The calculator's payment, read as the box reads a typed one.
        const AmountReading payment = ReadAmount(r.paymentText, AmountSign::NotNegative);
        if (payment.value) {
            const double amount = rt::RoundCents(*payment.value);
            box->setText(Standard(amount));
            // The same payment as saved leaves the billing entry unchanged.
            if (amount != draft_.Saved()[B::PerPymt].toDouble())
                Book().BInfChanged = true;
            draft_.Working()[B::PerPymt] = amount;
            Recompute(B::PerPymt);
        }
    }
    // Runs whether or not a payment was taken, so the focus ends up in the payment box either way.
    host_.FieldRefused();
    forms::RestoreFocus(txtBInfo(B::PerPymt));
}

// Saves in a fixed order: check the next due date, collect the entry, look for a passed maturity
// bill, write, then reload and repaint. The result is Refused when the user must correct
// something, an error number or -1 when nothing was written, and Saved otherwise.
void BillInfoTab::SaveBInf(int action, int& result)
{
    TraceGuard trace("Corvane!Sub SaveBInf", action, result);
    if (cboDueDt->currentIndex() < 0)
        cboDueDt->setCurrentIndex(0);
    // Must run before the entry is collected, since it may put another date in the box.
    if (action != saveAdd && !NextDueAfterTheBills()) {
        result = tabstrip::SaveResult::Refused;
        return;
    }
    const session::BillingEntry entry = BillingEntered(action == saveAdd);
    session::BillingController billing(session_, db_);
    // The final bill the new maturity leaves behind, found before the save.
    std::optional<Bill> passed;
    try {
        passed = billing.MaturityBillPassed(entry);
    } catch (const dao::Error& e) {
        // This lookup only serves the note at the end, so a failure is traced and the save goes
        // ahead without it.
        CrvnBas::TraceCaught(QStringLiteral("SaveBInf"), e);
    }
    const auto answer = billing.Save(entry, Prefs.LateFeesOn, rt::Today());
    if (const auto* refusal = std::get_if<session::BillingRefusal>(&answer)) {
        forms::MsgBox(refusal->message, forms::vbExclamation, refusal->title);
        // The refusal names its box, and the name is matched against the date and amount boxes.
        // The leave check is skipped for the move so that the user does not get a second message.
        for (int c = 0; c < B::Count; ++c) {
            if ((IsDateBox(c) || IsAmountBox(c)) && forms::FieldName(txtBInfo(c)) == refusal->box) {
                host_.SkipNextLostFocus();
                txtBInfo(c)->setFocus();
            }
        }
        result = tabstrip::SaveResult::Refused;
        return;
    }
    const engine::WriteOutcome& out = std::get<engine::WriteOutcome>(answer);
    if (!out.written) {
        ShowNotWritten(out);
        // -1 stands for a write that failed without an error number, so the caller does not
        // receive 0.
        result = out.error != 0 ? out.error : -1;
        return;
    }
    // The billing records read again (the new row among them), and the tab
    // painted from the row the session holds now.
    try {
        if (dcBillInfo_.GetRecordset().IsOpen())
            dcBillInfo_.GetRecordset().Requery();
    } catch (const dao::Error& e) {
        // The row is already written by now, so a failed reread is traced and the save still
        // counts as done.
        CrvnBas::TraceCaught(QStringLiteral("SaveBInf"), e);
    }
    if (session_.billing) {
        // Working and saved copies are both set from the stored row, so the next leave checks
        // measure changes from what was just written.
        session_.billing->IntoRow(draft_.Working());
        draft_.CopyWorkingToSaved();
        PopBillInfo(2);
    }
    // Cleared after the repaint, so that a flag raised while painting does not outlast the save.
    Book().BInfChanged = false;
    result = tabstrip::SaveResult::Saved;
    // Reading the maturity value here relies on MaturityBillPassed returning a bill only for an
    // entry whose maturity was read.
    if (passed)
        forms::MsgBox(MaturityBillStillAsks(*passed, *entry.terms.maturity.value), forms::vbInformation,
                      u"Please note..."_s);
}

// Returns true when the save may go on. It holds a newly typed next due date against the latest
// bill still owed, and may move that date with the user's consent.
bool BillInfoTab::NextDueAfterTheBills()
{
    QLineEdit* next = txtBInfo(B::NextDue);
    // A blank or unreadable date is not judged here; it goes on to the save with the rest of the
    // entry.
    const session::Entered<QDate> typed = DateEntered(next);
    // A Next Payment Due the row already held was accepted with its bills.
    if (!typed.value || !typed.value->isValid() || *typed.value == rt::DateValue(draft_.Saved()[B::NextDue]))
        return true;
    const QDate latest = session::BillingController(session_, db_).LatestOwedBill();
    const std::optional<QDate> due =
        NextDuePastABill(*typed.value, latest, cboFreq->currentIndex(), TermsEntered().dueCode,
                         [](const QString& question) {
                             return forms::MsgBox(question, forms::vbYesNo | forms::vbQuestion,
                                                  u"Inconsistent dates..."_s) == forms::vbYes;
                         });
    // No date back means the user has to correct the entry, so the focus goes to the box and the
    // save stops.
    if (!due) {
        host_.SkipNextLostFocus();
        next->setFocus();
        return false;
    }
    // The agreed date goes into the box as well as the working copy, because BillingEntered reads
    // the box.
    if (*due != *typed.value) {
        next->setText(DateText(*due));
        draft_.Working()[B::NextDue] = *due;
        Book().BInfChanged = true;
    }
    return true;
}
