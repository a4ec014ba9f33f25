// The billing wizard's entry rules: what a field does when it gets and loses
// the focus, what each step checks and stores when Next is pressed, and what
// Finish leaves for the Billing Info tab. Accepted entries land in the tab's
// draft; nothing is written to the file.
#include "corvane/billing/frmWizBillInfo.h"

#include "corvane/billing/BillingText.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/billing/BillInfoTab.h"
#include "corvane/billing/TabHost.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/dialogs/frmCalcPymt.h"

#include "controls/button/styledButton.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace billing;
namespace B = CrvnBas::col::BILLING;

namespace {

// Both ranges depend on the order of the column constants: a column inserted between their ends
// would be treated as an amount in every handler here.
bool IsAmountField(int i)
{
    return i == B::BillAmt || (i >= B::SchdBal && i <= B::LtFeeDue) || (i >= B::PerPymt && i <= B::EscroDue);
}

// A box that is neither an amount nor one of these dates is plain text to AssignEntries, which
// trims and stores it.
bool IsDateField(int i)
{
    return i == B::MatyDate || i == B::NextDue || i == B::LastDue;
}

// Amounts shown while a field is edited.
QString Fixed(double v)
{
    return rt::Format(v, u"Fixed");
}

const QString kCrLf = u"\r\n"_s;

} // namespace

// ---- Field events ------------------------------------------------------------------------

void frmWizBillInfo::DeclareEntryKinds()
{
    // No sign: no amount due or billed is below 0.
    txtBInfo.Bind([](QLineEdit* box, int index) {
        if (IsAmountField(index))
            forms::SetEntryKind(box, forms::FieldKind::Number);
    });
}

// Prepares a box for typing: fills or reformats it, remembers the text for Escape and records the
// box as the last one used. While the window loads its boxes nothing is touched.
void frmWizBillInfo::txtBInfo_GotFocus(int index)
{
    if (Loading)
        return;
    QLineEdit* box = txtBInfo(index);
    if (!box->isEnabled())
        return;
    // The escrow total is derived from the three escrow boxes, so it takes no typing and the focus
    // passes straight on.
    if (index == B::TotEscro) {
        FocusNext(box);
        return;
    }
    // The scheduled balance is left out because its box can hold the interest-only text instead of
    // a number; it is only trimmed.
    if (IsAmountField(index) && index != B::SchdBal) {
        // A refused entry stays as typed for the user to mend, never shown as 0.
        if (const std::optional<double> v = Amount(index))
            box->setText(Fixed(*v));
    } else if (index == B::NextDue && box->text().trimmed().isEmpty() && DateIn(txtBInfo12).isValid()) {
        // An empty next due date starts from the date in txtBInfo12; txtBInfo12_GotFocus does the
        // same in the other direction.
        box->setText(txtBInfo12->text());
    } else {
        box->setText(box->text().trimmed());
    }
    // Taken after the filling and reformatting above, so Escape brings back the prepared text and
    // not what stood there before.
    EntryText = box->text().trimmed();
    SelectAllText(*box);
    LastField = box;
}

void frmWizBillInfo::txtBInfo_KeyPress(int index, int& keyAscii)
{
    // Setting keyAscii to 0 swallows the key, so Return moves the focus without reaching the box.
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        txtBInfo(index)->setText(EntryText);
        // Runs the focus handler again so that the restored text is prepared and selected as on
        // entry.
        txtBInfo_GotFocus(index);
    } else if (keyAscii == '"') {
        keyAscii = '\'';
    } else if ((keyAscii == '+' || keyAscii == '-') && IsDateField(index)) {
        // The sign is copied first because keyAscii is cleared to keep it out of the date text,
        // and Key2Date still needs it.
        const int key = keyAscii;
        keyAscii = 0;
        Key2Date(key);
    }
}

// Checks the payment against the interest-only option, matches the old-bills option to the dates,
// stores the entry and then works out the escrow total and bill amount again.
void frmWizBillInfo::txtBInfo_LostFocus(int index)
{
    if (!LeaveRuns({cmdBack, cmdCalndr(0), cmdCalndr(1), cmdCalndr(2), cmdCalndr(3), cmdCalcPymt}))
        return;
    QLineEdit* box = txtBInfo(index);
    // Empty for every box but the periodic payment, and for a payment that cannot be read;
    // AssignEntries below reports the unreadable one.
    if (const std::optional<double> payment = index == B::PerPymt ? Amount(B::PerPymt) : std::nullopt) {
        // A payment of 0 is allowed once confirmed. No is the default button, so pressing Enter by
        // habit returns the user to the box.
        if (!chkIntOnly->isChecked() && *payment == 0) {
            if (forms::MsgBox(u"You have not entered a 'Periodic Payment to be billed' amount..."_s + kCrLf + kCrLf +
                                  u"Is this correct?"_s,
                              forms::vbYesNo | forms::vbQuestion | forms::vbDefaultButton2,
                              u"Please confirm entry"_s) == forms::vbNo) {
                FocusBack(box);
                return;
            }
        } else if (chkIntOnly->isChecked() && *payment > 0) {
            forms::MsgBox(u"The 'Bill Interest ONLY' option is currently selected ... "
                          u"the 'Periodic Payment to be billed' field must contain a 0.00 value."_s,
                          forms::vbInformation, u"Conflicting entries..."_s);
            // Only the box is corrected here; the draft gets the 0 from AssignEntries further
            // down.
            box->setText(u"0.00"_s);
        }
    }
    if (index == B::LastDue) {
        const QDate oldest = DateIn(box);
        const QDate next = DateIn(txtBInfo12);
        if (oldest.isValid() && next.isValid()) {
            // Equal dates mean the account is current (option 0), an earlier oldest date means it
            // is not. With oldest 03/01 and next 04/01, option 0 changes to option 1; options 1
            // and 2 are left as chosen.
            if (oldest < next && optOldBills(0)->isChecked())
                optOldBills(1)->setChecked(true);
            else if (oldest == next && !optOldBills(0)->isChecked())
                optOldBills(0)->setChecked(true);
        }
    }
    // A refused entry has already been reported and has the focus again, so the totals keep their
    // former values.
    if (!AssignEntries(index))
        return;
    QVariantList& w = draft_.Working();
    const std::optional<double> escrow = EscrowTotal(), payment = Amount(B::PerPymt);
    if (!escrow || !payment)
        return; // another box still refused: its own leave or Next says so
    w[B::TotEscro] = *escrow;
    ShowAmount(B::TotEscro, *escrow);
    // The bill amount is escrow plus payment: 500.00 and 120.50 give 620.50. It is rounded to
    // cents because the sum is made in double.
    w[B::BillAmt] = rt::RoundCents(*escrow + *payment);
}

void frmWizBillInfo::txtBInfo12_GotFocus()
{
    if (Loading)
        return;
    // The two next-due boxes stand for one date, so an empty one starts from the other if that
    // holds a valid date.
    if (txtBInfo12->text().trimmed().isEmpty() && DateIn(txtBInfo(B::NextDue)).isValid())
        txtBInfo12->setText(txtBInfo(B::NextDue)->text());
    EntryText = txtBInfo12->text().trimmed();
    SelectAllText(*txtBInfo12);
    LastField = txtBInfo12;
}

void frmWizBillInfo::txtBInfo12_KeyPress(int& keyAscii)
{
    // The keys work as in txtBInfo_KeyPress, except that plus and minus get no special handling
    // here.
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        txtBInfo12->setText(EntryText);
        txtBInfo12_GotFocus();
    } else if (keyAscii == '"') {
        keyAscii = '\'';
    }
}

void frmWizBillInfo::txtBInfo12_LostFocus()
{
    if (!LeaveRuns({cmdBack, cmdCalndr(0), cmdCalndr(1), cmdCalndr(2), cmdCalndr(3)}))
        return;
    // This date is required, so an empty box is refused before any attempt to read it.
    if (txtBInfo12->text().trimmed().isEmpty()) {
        forms::Beep();
        forms::MsgBox(u"Missing date in Next Payment Due field. Use format 'mm/dd/yy[yy]'."_s, forms::vbExclamation,
                      u"REQUIRED FIELD"_s);
        FocusBack(txtBInfo12);
        return;
    }
    QString text = txtBInfo12->text().trimmed();
    int err = 0;
    // A non-zero err means the text was not accepted as a date; the focus returns and neither box
    // nor draft is changed below.
    const QString date = FormatDateEntry(txtBInfo12, text, DateEntryFull, err);
    if (err != 0) {
        FocusBack(txtBInfo12);
        return;
    }
    txtBInfo12->setText(date);
    // The copy must come before AssignEntries, which reads the NextDue box and knows nothing of
    // txtBInfo12.
    txtBInfo(B::NextDue)->setText(date);
    if (date != draft_.Saved()[B::NextDue].toString())
        AssignEntries(B::NextDue);
    // Needed when the user returns to the saved date: AssignEntries is then not called, and the
    // draft could still hold a date entered in between.
    draft_.Working()[B::NextDue] = txtBInfo(B::NextDue)->text();
}

void frmWizBillInfo::chkIntOnly_LostFocus()
{
    if (Loading)
        return;
    // The flag works once: the first leave that finds it set clears it and does nothing else, and
    // the next leave is handled normally.
    if (SkipCheck) {
        SkipCheck = false;
        return;
    }
    QVariantList& w = draft_.Working();
    QLineEdit* schd = txtBInfo(B::SchdBal);
    if (chkIntOnly->isChecked()) {
        // Interest only means no periodic payment, so box and draft both go to 0.
        if (txtBInfo(B::PerPymt)->text() != u"0.00"_s) {
            txtBInfo(B::PerPymt)->setText(u"0.00"_s);
            w[B::PerPymt] = 0.0;
        }
        // The box shows a fixed text while the draft holds the real balance as a number.
        // AssignEntries recognises that text and leaves the draft's number alone.
        schd->setText(kIntOnlyBalance);
        w[B::SchdBal] = Balance();
        schd->setEnabled(false);
        // The draft still holds the former state, so this branch runs only when the option has
        // just been unticked. Leaving an unticked box a second time repeats no reminder.
        schd->setStyleSheet(wizard::kButtonFace);
    } else if (w[B::IntOnly].toBool()) {
        schd->setEnabled(true);
        schd->setStyleSheet(wizard::kWhite);
        QString reminder;
        // An unreadable payment yields an empty optional, which is not equal to 0.0, so the
        // reminder is given only for a real zero.
        if (Amount(B::PerPymt) == 0.0)
            reminder = u"enter the 'Periodic Payment to be billed' on the next screen"_s;
        // The fixed text has no meaning once the option is off, so the box gets a number again.
        // The user is told to check it only for an existing account that is not current, as the
        // other cases take their balance from the account.
        if (schd->text() == kIntOnlyBalance) {
            schd->setText(u"0.00"_s);
            if (optNewExist(1)->isChecked() && !optOldBills(0)->isChecked()) {
                if (!reminder.isEmpty())
                    reminder += u" and "_s;
                reminder += u"verify/correct the 'Scheduled Principal Balance' (on a later screen)"_s;
            }
        }
        if (!reminder.isEmpty())
            forms::MsgBox(u"Please "_s + reminder + u"."_s, forms::vbInformation, u"Check corresponding data..."_s);
    }
    // Must stay last: the unticking test above compares the check box with this stored value.
    w[B::IntOnly] = chkIntOnly->isChecked();
}

void frmWizBillInfo::chkInclInt_LostFocus()
{
    if (SkipCheck) {
        SkipCheck = false;
        return;
    }
    if (!Loading)
        draft_.Working()[B::InclInt] = chkInclInt->isChecked();
}

void frmWizBillInfo::chkChgLtFees_LostFocus()
{
    if (SkipCheck) {
        SkipCheck = false;
        return;
    }
    // Only a full tick counts. The partial state, which step 3 sets while late fees are off in the
    // preferences, is stored as not charging.
    if (!Loading)
        draft_.Working()[B::ChgLtFees] = chkChgLtFees->checkState() == Qt::Checked;
}

// ---- AssignEntries -------------------------------------------------------------------------

bool frmWizBillInfo::AssignEntries(int index)
{
    // Moves one field from its control into the working draft and returns whether it was accepted.
    // For a bad entry the message has been shown and the focus given back by the time false is
    // returned, so callers just stop.
    QVariantList& w = draft_.Working();
    // The frequency is stored as its position in the list, so the order of the list's entries is
    // part of the stored data. The due day below is stored from the item's data instead.
    if (index == B::BillFreq) {
        w[B::BillFreq] = cboFreq->currentIndex();
        return true;
    }
    if (index == B::DueDate) {
        // Without a choice the first entry is taken, so there is item data to store.
        if (cboDueDt->currentIndex() < 0)
            cboDueDt->setCurrentIndex(0);
        w[B::DueDate] = cboDueDt->currentData().toInt();
        return true;
    }
    QLineEdit* box = txtBInfo.at(index);
    if (box == nullptr)
        return false;
    if (IsAmountField(index)) {
        // The fixed interest-only text is not an amount; the draft was given the balance when that
        // text was set.
        if (index == B::SchdBal && box->text() == kIntOnlyBalance)
            return true;
        if (box->text().trimmed().isEmpty())
            box->setText(u"0.00"_s);
        // The one checked reader: a refused amount is named, so Next never
        // stays put without a word, and nothing unreadable is taken as 0.
        const std::optional<double> v = ReadAmountOrSay(box, AmountSign::NotNegative).value;
        if (!v) {
            FocusBack(box);
            return false;
        }
        // The box shows the formatted amount while the draft keeps the number, rounded to cents.
        box->setText(Standard(*v));
        w[index] = rt::RoundCents(*v);
        return true;
    }
    if (!IsDateField(index)) {
        box->setText(box->text().trimmed());
        w[index] = box->text();
        return true;
    }

    // Date fields.
    QLineEdit* next = txtBInfo(B::NextDue);
    QLineEdit* oldest = txtBInfo(B::LastDue);
    const QString trimmed = box->text().trimmed();
    if (trimmed.isEmpty()) {
        // An empty date means something different in each field: maturity may stay blank, next due
        // is required, and oldest due falls back to the next due date.
        if (index == B::MatyDate) {
            box->clear();
            w[B::MatyDate] = QString();
            return true;
        }
        if (index == B::NextDue) {
            forms::Beep();
            forms::MsgBox(u"Missing date in Next Payment Due field. Use format 'mm/dd/yy[yy]'."_s,
                          forms::vbExclamation, u"REQUIRED FIELD"_s);
            // The same date can be typed in either of two boxes, so the focus goes to the one used
            // last and not necessarily to this one.
            FocusBack(LastField != nullptr ? LastField : box);
            return false;
        }
        // Becomes blank when the next due date is not valid either; the blank is accepted here and
        // caught by ValidateStatus if the account is not current.
        box->setText(DateIn(next).isValid() ? next->text() : QString());
        w[B::LastDue] = box->text();
        return true;
    }
    QString text = trimmed;
    int err = 0;
    const QString date = FormatDateEntry(box, text, DateEntryFull, err);
    if (err != 0) {
        FocusBack(box);
        return false;
    }
    box->setText(date);
    // Once a due date has been entered, the next due date no longer counts as an estimate, and the
    // comparison with the maturity date starts to apply.
    if (index != B::MatyDate)
        NextDueEstimated = false;
    // A date equal to the saved one is stored without the comparisons below, so passing through an
    // unchanged field raises no message about it.
    if (box->text() == draft_.Saved()[index].toString()) {
        w[index] = box->text();
        return true;
    }

    // Holds when either date is missing or the next due date is only estimated. Equal dates pass
    // too: maturity 06/01 with next due 06/01 is accepted, next due 07/01 is not.
    const auto maturityHolds = [&](QLineEdit* focusOnFailure) {
        const QDate maturity = DateIn(txtBInfo(B::MatyDate));
        const QDate nextDue = DateIn(next);
        if (maturity.isValid() && !NextDueEstimated && nextDue.isValid() && nextDue > maturity) {
            // The message box and the return of the focus would set off leave checks of their own;
            // the flag is up for just that time.
            SkipCheck = true;
            forms::Beep();
            forms::MsgBox(u"Maturity Date ["_s + txtBInfo(B::MatyDate)->text() + u"] is PRIOR to Next Payment Due date ["_s +
                              next->text() + u"] ... please verify or make necessary correction."_s,
                          forms::vbExclamation, u"Inconsistent dates..."_s);
            forms::RestoreFocus(focusOnFailure);
            SkipCheck = false;
            return false;
        }
        return true;
    };
    switch (index) {
    case B::MatyDate:
        if (!maturityHolds(box))
            return false;
        w[B::MatyDate] = box->text();
        return true;
    case B::NextDue: {
        const QDate o = DateIn(oldest);
        // The oldest due date may not lie after the next one, so it is pulled back: next due 04/01
        // turns an oldest date of 05/01 into 04/01. A missing oldest date is filled the same way.
        if (!o.isValid() || o > DateIn(next)) {
            oldest->setText(next->text());
            w[B::LastDue] = oldest->text();
        }
        if (!maturityHolds(next))
            return false;
        w[B::NextDue] = next->text();
        // Keeps the second next-due box equal to the first, whichever way the date was entered.
        txtBInfo12->setText(next->text());
        return true;
    }
    default: { // oldest due
        const QDate n = DateIn(next);
        const QDate o = DateIn(oldest);
        // Here the conflict is refused, whereas a new next due date quietly moves the oldest one:
        // the field just typed is the one to mend.
        if (n.isValid() && o.isValid() && n < o) {
            SkipCheck = true;
            forms::Beep();
            forms::MsgBox(u"Oldest Due Date ["_s + oldest->text() + u"] is LATER than the Next Payment Due date ["_s +
                              next->text() + u"] ... please make necessary correction."_s,
                          forms::vbExclamation, u"Inconsistent dates..."_s);
            forms::RestoreFocus(oldest);
            SkipCheck = false;
            return false;
        }
        // An oldest date entered first also serves as the next due date, which makes the two equal
        // until the user changes one.
        if (!n.isValid() && o.isValid()) {
            next->setText(oldest->text());
            w[B::NextDue] = next->text();
        }
        w[B::LastDue] = oldest->text();
        return true;
    }
    }
}

// ---- ValidateStep --------------------------------------------------------------------------

bool frmWizBillInfo::ValidateStep(int step)
{
    // Returns whether the wizard may leave the step. Accepted entries are then in the working
    // draft; a refusal has explained itself, and most put the focus on the field or option to
    // mend.
    QVariantList& w = draft_.Working();
    const QString balanceText = txtCurrBal->text();
    // Returns false itself, so a case can show its message and refuse in one statement.
    const auto refuse = [this](const QString& text, const QString& title, QWidget* focus) {
        forms::MsgBox(text, forms::vbInformation, title);
        if (focus != nullptr)
            focus->setFocus();
        return false;
    };
    switch (step) {
    case 1: {
        QString problem;
        QString verb = u"appear "_s;
        // The second address line is not asked for, since many addresses have none. The wording
        // follows what is missing: the name alone "appears" incomplete, address entries or both
        // "appear" so.
        if (txtBInfo(B::Addr1)->text().trimmed().isEmpty() || txtBInfo(B::CityStZip)->text().trimmed().isEmpty())
            problem = u"Address entries "_s;
        if (txtBInfo(B::BillName)->text().trimmed().isEmpty()) {
            if (problem.isEmpty()) {
                problem = u"Mailing Name "_s;
                verb = u"appears "_s;
            } else {
                problem = u"Mailing Name and "_s + problem;
            }
        }
        if (!problem.isEmpty()) {
            forms::Beep();
            if (forms::MsgBox(u"The "_s + problem + verb + u"to be incomplete."_s + kCrLf + kCrLf +
                                  u"Do you want to continue?"_s,
                              forms::vbYesNo | forms::vbQuestion, u"Please note..."_s) == forms::vbNo) {
                txtBInfo(B::BillName)->setFocus();
                return false;
            }
        }
        // Relies on the name and address columns following one another without a gap. The user may
        // have agreed to blanks, so they are stored as they stand.
        for (int c = B::BillName; c <= B::CityStZip; ++c)
            AssignEntries(c);
        return true;
    }
    case 2:
        if (w[B::BillFreq].toInt() != cboFreq->currentIndex())
            AssignEntries(B::BillFreq);
        if (w[B::DueDate].toInt() != cboDueDt->currentData().toInt())
            AssignEntries(B::DueDate);
        return true;
    case 3:
        // Interest only makes no sense unless the billed amount includes interest. Yes ticks the
        // second option; No returns to the first so that it can be taken off.
        if (chkIntOnly->isChecked() && !chkInclInt->isChecked()) {
            if (forms::MsgBox(u"The 'Interest Only' option requires that the 'Billed Amount includes interest' "
                              u"option be checked ... do you want me to change this for you?"_s,
                              forms::vbYesNo | forms::vbQuestion, u"Conflicting entries..."_s) == forms::vbNo) {
                chkIntOnly->setFocus();
                return false;
            }
            chkInclInt->setChecked(true);
        }
        w[B::InclInt] = chkInclInt->isChecked();
        w[B::IntOnly] = chkIntOnly->isChecked();
        // With late fees off in the preferences a full tick becomes a partial one: the box still
        // shows that they were wanted, while the draft stores false.
        if (chkChgLtFees->checkState() == Qt::Checked && !Prefs.LateFeesOn)
            chkChgLtFees->setCheckState(Qt::PartiallyChecked);
        w[B::ChgLtFees] = chkChgLtFees->checkState() == Qt::Checked && Prefs.LateFeesOn;
        return true;
    case 4: {
        QLineEdit* maturity = txtBInfo(B::MatyDate);
        const QString text = maturity->text().trimmed();
        if (!text.isEmpty()) {
            // Only the form of the date is checked here; its comparison with the next due date
            // belongs to AssignEntries.
            const auto d = rt::ParseDate(text);
            if (!d)
                return refuse(u"The 'Maturity Date' field must be filled in with a valid date (or left blank)."_s,
                              u"Invalid date entry..."_s, maturity);
            maturity->setText(DateText(*d));
        } else {
            maturity->clear();
        }
        w[B::MatyDate] = maturity->text();
        if (!AssignEntries(B::PerPymt))
            return false;
        // Catches a payment entered after interest only was chosen, which the check box's own
        // handler could not have seen.
        if (chkIntOnly->isChecked() && w[B::PerPymt].toDouble() != 0) {
            txtBInfo(B::PerPymt)->setText(u"0.00"_s);
            w[B::PerPymt] = 0.0;
            forms::MsgBox(u"Your 'Periodic Pymt. to be billed' entry has been changed to '0.00' to match your "
                          u"previous 'Interest Only' selection."_s,
                          forms::vbInformation, u"Please note..."_s);
        }
        // The escrow boxes are read on their own step; until then the bill
        // amount waits for them.
        if (const std::optional<double> escrow = EscrowAccount() ? EscrowTotal() : std::optional<double>(0.0))
            w[B::BillAmt] = rt::RoundCents(w[B::PerPymt].toDouble() + *escrow);
        return true;
    }
    case 5: {
        for (int c : {B::InsEscro, B::TaxEscro, B::OthEscro})
            if (!AssignEntries(c))
                return false;
        // Added as whole cents, since decimal fractions are not exact in double: 0.10 and 0.20
        // come to 0.30 with no stray digits that could upset a later comparison.
        const double escrow = (rt::Cents::Of(w[B::InsEscro].toDouble()) + rt::Cents::Of(w[B::TaxEscro].toDouble()) +
                               rt::Cents::Of(w[B::OthEscro].toDouble()))
                                  .Value();
        w[B::TotEscro] = escrow;
        ShowAmount(B::TotEscro, escrow);
        w[B::BillAmt] = rt::RoundCents(w[B::PerPymt].toDouble() + escrow);
        return true;
    }
    case 6:
        // A new account owes nothing yet: the scheduled balance equals the account's balance and
        // all dues are 0, whatever an earlier pass through the other choice left in the boxes.
        if (optNewExist(0)->isChecked()) {
            txtBInfo(B::SchdBal)->setText(balanceText);
            w[B::SchdBal] = Balance();
            for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue}) {
                txtBInfo(c)->setText(u"0.00"_s);
                w[c] = 0.0;
            }
            txtTotDue->setText(u"0.00"_s);
        }
        return true;
    case 7: {
        QLineEdit* first = txtBInfo(B::NextDue);
        const auto d = rt::ParseDate(first->text().trimmed());
        if (!d)
            return refuse(u"The 'First Payment Due' field must be filled in with a valid date."_s,
                          u"Required entry"_s, first);
        first->setText(DateText(*d));
        txtBInfo12->setText(first->text());
        // The first payment date serves as both next and oldest due date, so the account starts
        // out current.
        txtBInfo(B::LastDue)->setText(first->text());
        w[B::NextDue] = first->text();
        w[B::LastDue] = first->text();
        return true;
    }
    case 8:
        return ValidateStatus();
    case 9:
        return ValidateLumpSums();
    case 10:
        return ValidateDetail();
    default:
        return true;
    }
}

// Checks the dates, then the scheduled balance, and then prepares the screen that the chosen
// option leads to. The order matters: the amount overdue is worked out from a balance that has
// already passed its checks.
bool frmWizBillInfo::ValidateStatus()
{
    QVariantList& w = draft_.Working();
    QLineEdit* next = txtBInfo(B::NextDue);
    QLineEdit* oldest = txtBInfo(B::LastDue);
    const bool current = optOldBills(0)->isChecked();
    const auto conflict = [this](const QString& text, const QString& title, QWidget* focus) {
        forms::MsgBox(text, forms::vbInformation, title);
        focus->setFocus();
        return false;
    };
    // txtBInfo12 is the box checked on this step; if it holds no valid date it takes the one from
    // the NextDue box.
    if (!DateIn(txtBInfo12).isValid()) {
        txtBInfo12->setText(next->text());
        w[B::NextDue] = next->text();
    }
    const QDate nextDue = DateIn(txtBInfo12);
    if (!nextDue.isValid())
        return conflict(u"The 'Next Payment Due' field must be filled in with a valid date."_s, u"Required entry"_s,
                        txtBInfo12);
    txtBInfo12->setText(DateText(nextDue));
    if (!DateIn(oldest).isValid()) {
        // Only a current account may leave the oldest date out, because for it the date must equal
        // the next due date anyway.
        if (!current)
            return conflict(u"You have not completed the 'Oldest Payment Due' field."_s, u"Missing entry"_s, oldest);
        oldest->setText(txtBInfo12->text());
    }
    const QDate oldestDue = DateIn(oldest);
    oldest->setText(DateText(oldestDue));
    if (oldestDue > nextDue)
        return conflict(u"The 'Oldest Payment Due' cannot be later than the 'Next Payment Due' ... please make "
                        u"necessary corrections."_s,
                        u"Conflicting entries.."_s, txtBInfo12);
    // The option and the dates must agree both ways. With 04/01 in both boxes only "current"
    // passes; with 03/01 and 04/01 only the other options do.
    if (oldestDue != nextDue && current)
        return conflict(u"You've indicated that 'Account is current' but the Next- and Oldest Payment Due dates do "
                        u"not match! Please make necessary corrections."_s,
                        u"Conflicting entries"_s, txtBInfo12);
    if (oldestDue == nextDue && !current)
        return conflict(u"You've indicated that this account is not current but the Next- and Oldest Payment Due "
                        u"dates are the same! Please make necessary corrections."_s,
                        u"Conflicting entries"_s, txtBInfo12);
    w[B::LastDue] = oldest->text();
    next->setText(txtBInfo12->text());
    w[B::NextDue] = next->text();

    QLineEdit* schd = txtBInfo(B::SchdBal);
    const double balance = Balance();
    // With interest only no principal is scheduled, so the balance is taken as it is and the
    // comparisons with the option are skipped.
    if (chkIntOnly->isChecked()) {
        schd->setText(kIntOnlyBalance);
        w[B::SchdBal] = balance;
    } else {
        const std::optional<double> v = ReadAmountOrSay(schd, AmountSign::NotNegative).value;
        if (!v) {
            FocusBack(schd);
            return false;
        }
        // Rounded before it is compared, so that a digit beyond the cents cannot make equal
        // balances look different.
        const double scheduled = rt::RoundCents(*v);
        schd->setText(Standard(scheduled));
        w[B::SchdBal] = scheduled;
        if (scheduled != balance && current)
            return conflict(u"You've indicated 'Account is current' but the 'Scheduled Balance' field does not match "
                            u"the master Account's Principal Balance amount ("_s +
                                txtCurrBal->text() + u"). Please make necessary corrections."_s,
                            u"Conflicting entries..."_s, schd);
        if (scheduled == balance && !current)
            return conflict(u"You've indicated this account is NOT current but the 'Scheduled Balance' field equals "
                            u"the master Account's Principal Balance amount ("_s +
                                txtCurrBal->text() + u"). Please make necessary corrections."_s,
                            u"Conflicting entries..."_s, schd);
    }

    // The principal overdue: a balance of 100,000.00 against a scheduled 99,400.00 leaves 600.00.
    const double behind = rt::RoundCents(balance - Scheduled());
    if (optOldBills(1)->isChecked()) {
        auto& bills = main_.WizBills;
        dbgBOut->scrollToTop();
        if (!bills.empty()) {
            // Only an unusable date in the first bill is replaced; one the user has entered stays.
            if (!rt::DateValue(bills[0][1].toString()).isValid())
                bills[0][1] = oldest->text();
            // The overdue principal is offered on the first bill only while no bill carries any
            // principal. Coming back to this step therefore does not overwrite amounts already
            // divided among the bills.
            if (behind > 0 && wizbill::Totals(bills)[3] == 0) {
                bills[0][3] = Standard(behind);
                wizbill::RecomputeTotal(bills[0]);
            }
        }
        // The rows were changed behind the grid's model, so it must be reloaded to show them.
        dbgBOutModel->Reload();
        RefreshGridTotals();
    } else if (optOldBills(2)->isChecked()) {
        // Untouched (every box 0) the dues start from the account's; a box
        // still refused is left for the next step's check to name.
        bool untouched = true;
        // An unreadable box yields an empty optional, which differs from 0.0, so it counts as
        // touched and its text is not replaced.
        for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
            untouched = untouched && Amount(c) == 0.0;
        if (untouched) {
            const std::pair<int, Cents> fromAccount[] = {
                {B::IntDue, account_.unpdInt}, {B::OtherDue, account_.otherDue}, {B::LtFeeDue, account_.lfDue}};
            for (const auto& [field, due] : fromAccount) {
                ShowAmount(field, due.Value());
                w[field] = due.Value();
            }
        }
        // Set on each pass, even over an earlier entry, because it has to follow from the
        // scheduled balance just accepted.
        ShowAmount(B::PrinDue, behind);
        w[B::PrinDue] = behind;
        // Without escrow the box is closed and set to 0.00, so an amount left from before cannot
        // enter the total.
        txtBInfo(B::EscroDue)->setEnabled(EscrowAccount());
        if (!EscrowAccount())
            txtBInfo(B::EscroDue)->setText(u"0.00"_s);
        if (const std::optional<double> escrow = Amount(B::EscroDue))
            w[B::EscroDue] = *escrow;
    }
    return true;
}

// Stores the five dues, then settles two conflicts with the user: interest above what has accrued,
// and principal that does not fit the scheduled balance. The first refused box ends the check.
bool frmWizBillInfo::ValidateLumpSums()
{
    QVariantList& w = draft_.Working();
    const double accrued = account_.unpdInt.Value();
    for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
        if (!AssignEntries(c))
            return false;
    // Each box was read above by the checked reader into the draft.
    if (w[B::IntDue].toDouble() > accrued) {
        const int answer = forms::MsgBox(
            u"The 'Billed Interest Due' entry ("_s + txtBInfo(B::IntDue)->text() +
                u") is greater than this master Account's 'Interest Accrued - Unpaid' amount ("_s + Standard(accrued) +
                u") ... this would 'normally' never be the case in this application .. the exception being a 'credit' "
                u"that was applied against the Interest Accrued field AFTER the billed amounts were calculated."_s +
                kCrLf + kCrLf +
                u"Do you want me to correct your 'Billed Interest Due' entry to match your customer's Account Status "
                u"data?"_s +
                kCrLf + kCrLf +
                u"(Click Cancel to return to form or No to continue without correcting this problem... if you click "
                u"No you may need to verify Account Status info accordingly to avoid possible posting errors when "
                u"payments are received.)"_s,
            forms::vbYesNoCancel | forms::vbQuestion, u"Conflicting data..."_s);
        // Cancel returns to the box and Yes lowers the entry to the accrued amount: 300.00 billed
        // against 250.00 accrued becomes 250.00. No keeps the entry, since a later credit can
        // explain the difference.
        if (answer == forms::vbCancel) {
            txtBInfo(B::IntDue)->setFocus();
            return false;
        }
        if (answer == forms::vbYes) {
            ShowAmount(B::IntDue, accrued);
            w[B::IntDue] = accrued;
        }
    }
    const double balance = Balance();
    // Balance less principal due must equal the scheduled balance. With 100,000.00 and 600.00 the
    // result is 99,400.00; if 99,500.00 was scheduled, Yes changes the schedule to 99,400.00 and
    // No changes the principal due to 500.00.
    const double difference = rt::RoundCents(balance - w[B::PrinDue].toDouble());
    if (difference != Scheduled()) {
        forms::Beep();
        const int answer = forms::MsgBox(
            u"This customer's current Principal Balance ("_s + txtCurrBal->text() + u") minus the 'Billed Principal Due' ("_s +
                txtBInfo(B::PrinDue)->text() + u") do NOT equal the 'Scheduled Principal Balance' ("_s +
                txtBInfo(B::SchdBal)->text() +
                u") entered on the previous screen ... Do you want me to correct the 'Scheduled Principal Balance' to "
                u"read "_s +
                Standard(difference) + u" to match your entry on this screen?"_s + kCrLf + kCrLf +
                u"(Click No if you want me to change your 'Billed Principal Due' entry or Cancel to return to the "
                u"form)"_s,
            forms::vbYesNoCancel | forms::vbQuestion, u"Conflicting entries..."_s);
        if (answer == forms::vbCancel) {
            txtBInfo(B::PrinDue)->setFocus();
            return false;
        }
        if (answer == forms::vbYes) {
            ShowAmount(B::SchdBal, difference);
            w[B::SchdBal] = difference;
        } else {
            const double principal = rt::RoundCents(balance - Scheduled());
            ShowAmount(B::PrinDue, principal);
            w[B::PrinDue] = principal;
        }
    }
    // Summed from the draft after the questions above, so the total includes any correction made
    // there. Whole cents keep rounding errors out.
    rt::Cents total;
    for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
        total.Add(w[c].toDouble());
    txtTotDue->setText(Fixed(total.Value()));
    return true;
}

// Does for the list of bills what ValidateLumpSums does for single amounts, with the dues taken
// from the column totals. Corrections to bills are made in the grid by the user, so a conflict
// leads back there.
bool frmWizBillInfo::ValidateDetail()
{
    QVariantList& w = draft_.Working();
    const auto totals = wizbill::Totals(main_.WizBills);
    const double accrued = account_.unpdInt.Value();
    // Shown before the question because the message quotes the box. The draft gets the figure only
    // after the conflict is settled.
    ShowAmount(B::IntDue, totals[2]);
    if (totals[2] > accrued) {
        const int answer = forms::MsgBox(
            u"The total 'Interest Due' ("_s + txtBInfo(B::IntDue)->text() +
                u") is greater than this customer's 'Interest Accrued - Unpaid' amount ("_s + Standard(accrued) +
                u") ... this would 'normally' never be the case in this application .. the exception being a 'credit' "
                u"that was applied against the Interest Accrued field AFTER the billed amounts were calculated."_s +
                kCrLf + kCrLf + u"Do you want to correct your 'Interest Due' entries to match your customer's Account "
                u"Status data?"_s +
                kCrLf + kCrLf +
                u"(Click Yes to return to form or No to continue without correcting this problem... if you click No "
                u"you may need to verify the Account Status data info accordingly to avoid possible posting errors "
                u"when payments are received.)"_s,
            forms::vbYesNo | forms::vbQuestion, u"Conflicting data..."_s);
        // Yes means going back to the grid here, unlike the lump-sum question, where Yes makes the
        // correction: a total cannot be lowered without knowing which bill to change.
        if (answer == forms::vbYes) {
            dbgBOut->setFocus();
            return false;
        }
    }
    w[B::IntDue] = totals[2];
    ShowAmount(B::PrinDue, totals[3]);
    const double difference = rt::RoundCents(Balance() - totals[3]);
    // Yes fits the scheduled balance to the bills. No change to the principal is offered, as it is
    // spread over the rows.
    if (difference != Scheduled()) {
        forms::Beep();
        const int answer = forms::MsgBox(
            u"This customer's current Principal Balance ("_s + txtCurrBal->text() + u") minus the total 'Principal Due' ("_s +
                txtBInfo(B::PrinDue)->text() + u") do NOT equal the 'Scheduled Principal Balance' ("_s +
                txtBInfo(B::SchdBal)->text() +
                u") entered on the previous screen ... Do you want me to correct the 'Scheduled Principal Balance' to "
                u"read "_s +
                Standard(difference) + u" to match your entry on this screen?"_s + kCrLf + kCrLf +
                u"(Click No if you want to return to the form and correct your entries)"_s,
            forms::vbYesNo | forms::vbQuestion, u"Conflicting entries..."_s);
        if (answer != forms::vbYes) {
            dbgBOut->setFocus();
            return false;
        }
        ShowAmount(B::SchdBal, difference);
        w[B::SchdBal] = difference;
    }
    w[B::PrinDue] = totals[3];
    // The grid's columns do not follow the order of the draft's fields: late fees are in column 7
    // and escrow in column 6, so each pair names both.
    const std::pair<int, int> rest[] = {{B::OtherDue, 4}, {B::LtFeeDue, 7}, {B::EscroDue, 6}};
    for (const auto& [field, column] : rest) {
        ShowAmount(field, totals[column]);
        w[field] = totals[column];
    }
    double total = 0;
    for (int c : {B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})
        total += w[c].toDouble();
    txtTotDue->setText(Fixed(total));
    lblOutTot[8]->setText(Fixed(total));
    return true;
}

// ---- Payment calculator and Finish ----------------------------------------------------------

void frmWizBillInfo::cmdCalcPymt_Click()
{
    // The calculator starts from the account's own balance, rate and interest basis; only the
    // payment frequency comes from this wizard's list.
    CalcPymtDefaults d;
    d.balanceText = Standard(account_.currBal.Value());
    d.rateText = rt::Format(account_.currRate, u"##0.0000");
    d.intBasis = account_.intBasis;
    d.frequency = cboFreq->currentIndex();
    d.frequencyText = cboFreq->currentText();
    d.toolTips = main_.Host().TipsShown();
    const CalcPymtResult r = frmCalcPymt::Run(d, this);
    QLineEdit* payment = txtBInfo(B::PerPymt);
    // The focus goes to the payment box even if the calculator was cancelled, so the user carries
    // on from there.
    payment->setFocus();
    if (r.Done()) {
        if (payment->text() != r.paymentText)
            payment->setText(r.paymentText);
        // The field is stored as leaving it would, then the focus moves on.
        AssignEntries(B::PerPymt);
        // The payment has just been stored, so the flag keeps the move to the next field from
        // checking it a second time.
        SkipCheck = true;
        FocusNext(payment);
        SkipCheck = false;
    }
}

// Reads the amounts once more, completes the totals, takes over the draft and leaves the bills and
// contact lines in the main tab. Nothing is handed over when an amount cannot be read.
bool frmWizBillInfo::FinishWizard()
{
    QVariantList& w = draft_.Working();
    const bool lumpSum = optNewExist(1)->isChecked() && optOldBills(2)->isChecked();
    // The lump-sum boxes are tested only when they will be used, so a leftover entry in them
    // cannot block another choice. The optionals read further down without a test rely on this
    // check.
    if (!AmountsReadable({B::PerPymt, B::InsEscro, B::TaxEscro, B::OthEscro}) ||
        (lumpSum && !AmountsReadable({B::IntDue, B::PrinDue, B::OtherDue, B::LtFeeDue, B::EscroDue})))
        return false;
    const double escrow = *EscrowTotal();
    w[B::TotEscro] = escrow;
    w[B::BillAmt] = rt::RoundCents(escrow + *Amount(B::PerPymt));
    // Comes after the two totals are set, so that the saved copy includes them.
    draft_.CopyWorkingToSaved();
    auto& bills = main_.WizBills;
    if (lumpSum) {
        // The lump sum becomes a single bill dated with the oldest due date.
        wizbill::BillRow row = wizbill::DefaultRow();
        row[0] = WizAcctNum;
        row[1] = txtBInfo(B::LastDue)->text();
        // Each pair is grid column and draft field; column 5 takes no amount and is cleared
        // separately below.
        const std::pair<int, int> cells[] = {{2, B::IntDue}, {3, B::PrinDue}, {4, B::OtherDue},
                                             {6, B::EscroDue}, {7, B::LtFeeDue}};
        for (const auto& [cell, field] : cells)
            row[cell] = Standard(*Amount(field));
        row[5] = QString();
        // Must follow the filling of the cells, since the row's total is made from them.
        wizbill::RecomputeTotal(row);
        // Replaces the whole list, so bills entered earlier under the detail option do not remain
        // beside the lump sum.
        bills.assign(1, row);
    } else if (optNewExist(1)->isChecked() && optOldBills(1)->isChecked()) {
        // The bills keep the dates and amounts from the grid; only the account number and column 5
        // are set on each.
        for (auto& row : bills) {
            row[0] = WizAcctNum;
            row[5] = QString();
        }
    } else {
        // A new or current account has no old bills, so one blank row takes the place of whatever
        // the list held.
        bills.assign(1, wizbill::BillRow{});
    }
    // The contact lines are handed on only when the box is ticked; otherwise the tab's WizContact
    // is left as it was.
    if (chkUse4Contact->isChecked())
        main_.WizContact = {txtBInfo(B::Addr1)->text().trimmed(), txtBInfo(B::Addr2)->text().trimmed(),
                            txtBInfo(B::CityStZip)->text().trimmed()};
    return true;
}
