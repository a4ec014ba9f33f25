// The New Account Wizard's entry rules: what a box does when it is left and
// what Next checks and stores on each step. Accepted entries land in the
// working copies of the account's and the contact's drafts; nothing is written
// to the file.
// Amounts and rates keep the shared number rules, and a refused amount is
// named; passing a step copies the opening values on to the current ones.
#include "corvane/accounts/frmWizNewAcct.h"

#include "corvane/app/Start.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/accounts/WizardHost.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/FloatRate.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Dialect.h"
#include "platform/forms/Events.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace C = CrvnBas::col::LNCUST;
using wizard::kButtonFace;
using wizard::kWhite;

namespace {


// Decides which branch of AssignEntries cleans, checks and stores a box.
enum class Kind { Number, Name, Text, Amount, Rate, Date, None };

// A column not listed here is of kind None, and AssignEntries then accepts its box without storing
// anything; a new entry box needs its column added.
Kind KindOf(int col)
{
    switch (col) {
    case C::AcctNum:
        return Kind::Number;
    case C::AcctName:
        return Kind::Name;
    case C::Maker1:
    case C::Maker2:
    case C::Comment:
    case C::Officer:
    case C::BrOffice:
    case C::IntBasis:
        return Kind::Text;
    case C::OrigAmt:
    case C::CurrBal:
    case C::UnpdInt:
    case C::IntPdLf:
    case C::IntPdYTD:
    case C::OtherDue:
    case C::OtherPdLf:
    case C::LFDue:
    case C::LFPdYTD:
    case C::LFPdLf:
    case C::EscroBal:
        return Kind::Amount;
    case C::OrigRate:
    case C::CurrRate:
    case C::RateIndx:
        return Kind::Rate;
    case C::NoteDate:
    case C::LastPayDt:
    case C::LastTranDt:
    case C::LastUpdt:
        return Kind::Date;
    default:
        return Kind::None;
    }
}

// Amounts and rates that may be below 0: the paid and due totals of an
// account with history, and the spread over the base rate. The opening
// amounts and the rates take no sign.
bool SignedEntry(int col)
{
    // The default covers every other column, so the answer has meaning only for amounts and rates;
    // DeclareEntryKinds asks for those alone.
    switch (col) {
    case C::OrigAmt:
    case C::CurrBal:
    case C::OrigRate:
    case C::CurrRate:
        return false;
    default:
        return true;
    }
}

// The number at the start of a text as a rate box shows it.
QString RateText(const QString& text)
{
    // Val reads as far as the text is a number and gives 0 when there is none, so "7.25 abc"
    // becomes "7.2500" and an empty box "0.0000". A rate is therefore never refused.
    return rt::Format(rt::Val(text.trimmed()), u"##0.0000");
}

// A saved value as the date box would show it.
QString SavedDateText(const QVariant& v)
{
    // Dates are brought into the format of the box because AssignDate compares the two as text; a
    // difference in format alone would count as a change.
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return rt::Format(v, u"mm/dd/yyyy");
    return v.toString().trimmed();
}

} // namespace

// ---- One entry ---------------------------------------------------------------------------

bool frmWizNewAcct::AssignEntries(int kind, int index)
{
    // Moves one box into its draft: kind 2 is a contact box, any other value a customer box. The
    // box is first rewritten in its final form and the draft takes that, so both agree. False
    // comes back only for a refused amount or date, with the focus put in that box.
    if (kind == 2) {
        QVariantList& contact = contact_.Working();
        const QString acct = cust_.Working()[C::AcctNum].toString().trimmed();
        // Column 0 ties the contact to the account. It is compared at each contact entry, so a
        // number changed after going back a step is picked up here.
        if (contact[0].toString().trimmed() != acct)
            contact[0] = acct;
        QLineEdit* box = txtContact(index);
        box->setText(box->text().trimmed());
        contact[index] = box->text();
        // Unlike the customer's draft, the contact's saved copy follows at once with each entry.
        contact_.CopyWorkingToSaved();
        return true;
    }

    QVariantList& w = cust_.Working();
    switch (KindOf(index)) {
    case Kind::Number:
    case Kind::Name:
        SetBoxText(index, BoxText(index).trimmed().toUpper());
        w[index] = BoxText(index);
        return true;
    case Kind::Text:
        SetBoxText(index, BoxText(index).trimmed());
        w[index] = BoxText(index);
        return true;
    case Kind::Amount: {
        QLineEdit* box = txtCust(index);
        // An amount left empty counts as zero, so it is filled in before the reader sees it.
        if (box->text().trimmed().isEmpty())
            box->setText(u"0.00"_s);
        // The one checked reader: the refusal names the box, so Next never
        // stays put without a word; a sign only where the box takes one.
        const AmountSign sign =
            forms::EntryKindOf(box) == forms::FieldKind::SignedNumber ? AmountSign::Any : AmountSign::NotNegative;
        const std::optional<double> value = ReadAmountOrSay(box, sign).value;
        if (!value) {
            box->setFocus();
            return false;
        }
        // The box shows two decimals and thousands separators while the draft gets the plain
        // number: 1234.5 is shown as "1,234.50" and stored as 1234.5.
        box->setText(rt::Format(*value, u"Standard"));
        w[index] = rt::RoundCents(*value);
        return true;
    }
    case Kind::Rate:
        // The value is read back from the formatted box, so the draft keeps no more than the four
        // decimals on screen: 7.12346 is stored as 7.1235.
        SetBoxText(index, RateText(BoxText(index)));
        w[index] = rt::Val(BoxText(index));
        return true;
    case Kind::Date:
        return AssignDate(index);
    case Kind::None:
        break;
    }
    return true;
}

// Handles the permitted empty dates first, then checks the typed one, moves later dates along and
// stores the result last. A refused date leaves the draft untouched and the focus in the box.
bool frmWizNewAcct::AssignDate(int col)
{
    QVariantList& w = cust_.Working();
    QLineEdit* box = txtCust(col);
    const QString typed = box->text().trimmed();
    bool checked = false;
    if (typed.isEmpty() && (col == C::LastTranDt || col == C::LastUpdt)) {
        box->clear();
        w[col] = QString();
        return true;
    }
    // An empty last payment date takes over the note date. If that is no valid date either, the
    // payment date stays empty and the later dates are not touched.
    if (typed.isEmpty() && col == C::LastPayDt) {
        if (!rt::ParseDate(BoxText(C::NoteDate))) {
            box->clear();
            w[col] = QString();
            return true;
        }
        box->setText(BoxText(C::NoteDate));
        checked = true;
    }
    if (!checked) {
        QString text = typed;
        int error = 0;
        // A refusal shows in one of two ways, an error code or the special rejected text, and
        // either one keeps the user in the box.
        const QString date = FormatDateEntry(box, text, DateEntryFull, error);
        if (error != 0 || date == QLatin1String(kRejectedDate)) {
            box->setFocus();
            return false;
        }
        box->setText(date);
    }

    // A changed date carries the later dates along.
    if (box->text() != SavedDateText(cust_.Saved()[col])) {
        // The box holds a date that just passed the check or the note date that parsed above, so
        // the result is used without a test. Since the comparison is with the saved copy, the date
        // counts as changed on every call until that copy catches up.
        const QDate day = *rt::ParseDate(box->text());
        // Fills a later date that is empty or unreadable, and replaces one before the new day:
        // with a payment on the 10th, a transaction on the 1st moves to the 10th and one on the
        // 15th stays. With todayToo only a date equal to today is replaced, whichever way the new
        // one lies.
        const auto follow = [&](int later, bool todayToo) {
            const std::optional<QDate> current = rt::ParseDate(BoxText(later));
            if (!current || (todayToo ? *current == rt::Today() : *current < day)) {
                SetBoxText(later, box->text());
                w[later] = box->text();
            }
        };
        if (col == C::NoteDate) {
            follow(C::LastUpdt, true);
        } else if (col == C::LastPayDt) {
            // Moving one date does not set off the next, as follow writes the box and draft
            // directly; each later date has to be named here.
            follow(C::LastTranDt, false);
            follow(C::LastUpdt, false);
        } else if (col == C::LastTranDt) {
            follow(C::LastUpdt, false);
        }
    }
    w[col] = box->text();
    return true;
}

// ---- The steps ---------------------------------------------------------------------------

bool frmWizNewAcct::CheckNumberUnique()
{
    dao::Recordset& rs = host_.Accounts().GetRecordset();
    if (!rs.IsOpen() || rs.RecordCount() == 0)
        return true;
    // Put in upper case just as AssignEntries stores it, so that "ab12" is compared as "AB12".
    const QString number = BoxText(C::AcctNum).trimmed().toUpper();
    QByteArray position;
    try {
        if (!rs.BOF() && !rs.EOF_())
            position = rs.GetBookmark();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("CheckNumberUnique"), e);
    }
    // The list is searched only to read the other account's name; it goes back
    // to its row before anything else happens.
    const bool wasPopulating = host_.Populating();
    // The flag marks the search as the program's own movement in the account list. Its former
    // value is put back afterwards, not simply false, as it may have been set already.
    host_.SetPopulating(true);
    bool used = false;
    QString usedBy;
    try {
        used = rs.FindFirst(u"AcctNum = ?"_s, {number});
        if (used)
            usedBy = rs.Value(C::AcctName).toString();
        if (used && !position.isEmpty())
            rs.SetBookmark(position);
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("CheckNumberUnique"), e);
    }
    // Row and flag are restored before the message opens, so the main window is in its usual state
    // while the user reads it.
    host_.SetPopulating(wasPopulating);
    if (!used)
        return true;
    forms::MsgBox(u"Account number "_s + number + u" is already in use by "_s + usedBy + u"."_s + u"\r\n\r\n"_s +
                      u"Please assign a UNIQUE identifier for this new account."_s,
                  forms::vbCritical, u"Unable to proceed..."_s);
    txtCust(C::AcctNum)->setFocus();
    return false;
}

// Checks and stores the entries of one step and returns true when the wizard may move on. On false
// the focus is in the box that needs attention.
bool frmWizNewAcct::ValidateStep(int step)
{
    QVariantList& w = cust_.Working();
    // Stops at the first refused box. The ones before it are already in the draft, which does no
    // harm because the step is gone through again in full.
    const auto entries = [this](std::initializer_list<int> cols) {
        for (int col : cols)
            if (!AssignEntries(1, col))
                return false;
        return true;
    };
    const auto required = [this](int col, const QString& text) {
        forms::Beep();
        forms::MsgBox(text, forms::vbInformation, u"Required Entry"_s);
        txtCust(col)->setFocus();
        return false;
    };
    switch (step) {
    case 1:
        w[C::ActiveAC] = true;
        if (BoxText(C::AcctNum).trimmed().isEmpty())
            return required(C::AcctNum, u"The account number must be completed before you can continue"_s);
        // The search for a duplicate comes first, so this step does not store a number that is in
        // use.
        if (!CheckNumberUnique() || !AssignEntries(1, C::AcctNum))
            return false;
        setWindowTitle(Title + u"  ["_s + BoxText(C::AcctNum) + u"]"_s);
        return true;
    case 2:
        // With no name typed, the one selected in the list is taken; only when both are missing is
        // the user asked for it.
        if (BoxText(C::AcctName).trimmed().isEmpty() && lstCustNam->currentItem() != nullptr)
            SetBoxText(C::AcctName, lstCustNam->currentItem()->text());
        if (BoxText(C::AcctName).trimmed().isEmpty())
            return required(C::AcctName, u"The Customer name must be completed before you can continue"_s);
        if (!AssignEntries(1, C::AcctName))
            return false;
        setWindowTitle(Title + u"  ["_s + BoxText(C::AcctNum) + u" - "_s + BoxText(C::AcctName) + u"]"_s);
        return true;
    case 3:
        if (!entries({C::Maker1, C::Maker2, C::Comment}))
            return false;
        w[C::Secured] = optSecured(1)->isChecked();
        return true;
    case 4:
        // Starts at 1 because AssignEntries fills column 0 with the account number itself. Its
        // result is not needed, as contact entries are never refused.
        for (int i = 1; i < col::CONTACT::Count; ++i)
            AssignEntries(2, i);
        return true;
    case 5:
        if (!entries({C::NoteDate, C::OrigAmt, C::OrigRate}))
            return false;
        // A new account starts where it was opened.
        SetBoxText(C::CurrBal, BoxText(C::OrigAmt));
        w[C::CurrBal] = w[C::OrigAmt];
        SetBoxText(C::CurrRate, BoxText(C::OrigRate));
        w[C::CurrRate] = w[C::OrigRate];
        // All three dates are overwritten each time this step is passed, like the balance and rate
        // above. Going back to it and on again replaces what later steps had entered there.
        for (int col : {C::LastPayDt, C::LastUpdt, C::LastTranDt}) {
            SetBoxText(col, BoxText(C::NoteDate));
            w[col] = BoxText(C::NoteDate);
        }
        return true;
    case 6:
        if (!entries({C::BrOffice, C::Officer}))
            return false;
        w[C::EscrowAC] = chkEscAcct->isChecked();
        txtCust(C::EscroBal)->setEnabled(chkEscAcct->isChecked());
        return true;
    case 7:
        w[C::Floating] = optRtType(1)->isChecked();
        // The chosen button's index, "0" to "2", goes into the text box of the column, because
        // AssignEntries reads its values from boxes.
        for (int i = 0; i < 3; ++i)
            if (optIntBas(i)->isChecked())
                SetBoxText(C::IntBasis, QString::number(i));
        if (!entries({C::CurrRate, C::IntBasis}))
            return false;
        // A fixed rate has no spread. The box is set to zero before the last line stores it, so a
        // spread left from a floating choice does not remain in the draft.
        if (optRtType(0)->isChecked())
            SetBoxText(C::RateIndx, u"+0.00"_s);
        return AssignEntries(1, C::RateIndx);
    case 8:
        if (!entries({C::CurrBal, C::LastUpdt, C::UnpdInt, C::LFDue, C::OtherDue}))
            return false;
        // The transaction date starts out equal to the last update; the next step shows it again
        // and stores what is entered there.
        SetBoxText(C::LastTranDt, BoxText(C::LastUpdt));
        w[C::LastTranDt] = BoxText(C::LastUpdt);
        return true;
    case 9:
        // The order matters: storing the payment date can move the transaction date forward, and
        // that box is checked afterwards with its new content.
        return entries({C::LastPayDt, C::LastTranDt, C::IntPdYTD, C::IntPdLf});
    case 10:
        return entries({C::LFPdYTD, C::LFPdLf, C::OtherPdLf, C::EscroBal});
    default:
        return true;
    }
}

// ---- Fields ----------------------------------------------------------------------------

void frmWizNewAcct::DeclareEntryKinds()
{
    // The mark set here is what AssignEntries later reads to choose the sign rule: a minus is
    // accepted in the OtherDue box but not in the CurrBal one.
    txtCust.Bind([](QLineEdit* box, int col) {
        if (KindOf(col) == Kind::Amount || KindOf(col) == Kind::Rate)
            forms::SetEntryKind(box, SignedEntry(col) ? forms::FieldKind::SignedNumber : forms::FieldKind::Number);
    });
}

void frmWizNewAcct::txtCust_GotFocus(int index)
{
    QLineEdit* box = txtCust(index);
    // The rate of a floating account and the spread of a fixed one are not for typing, so the
    // focus passes on. Returning early also leaves OldText and FocusCtl on the former box.
    if ((index == C::CurrRate && optRtType(1)->isChecked()) || (index == C::RateIndx && optRtType(0)->isChecked())) {
        forms::FocusNextInWalk(focusWidget());
        return;
    }
    OldText = box->text();
    box->selectAll();
    FocusCtl = box;
}

void frmWizNewAcct::txtCust_KeyPress(int index, int& keyAscii)
{
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        // Return presses Next while that is the default button. Otherwise it walks to the next
        // box, except from the account number and the name, where it stays.
        if (cmdNext->Default())
            cmdNext_Click();
        else if (index != C::AcctNum && index != C::AcctName)
            forms::FocusNextInWalk(focusWidget());
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        txtCust(index)->setText(OldText);
        txtCust_GotFocus(index);
    } else if (keyAscii == '"') {
        keyAscii = '\'';
    } else if ((keyAscii == '+' || keyAscii == '-') && KindOf(index) == Kind::Date) {
        // The key is kept in a local because keyAscii has to be zeroed to keep the sign out of the
        // date, while Key2Date still needs to know which one it was.
        const int key = keyAscii;
        keyAscii = 0;
        Key2Date(key);
    }
}

void frmWizNewAcct::txtCust_LostFocus(int index)
{
    if (!isVisible() || result() != 0)
        return;
    // Rates are only tidied here, and the partner box is brought into line: a new spread
    // recalculates the floating rate, a new fixed rate resets the spread. The draft gets both when
    // the step is passed.
    if (index == C::CurrRate || index == C::RateIndx) {
        SetBoxText(index, RateText(BoxText(index)));
        if (index == C::RateIndx && optRtType(1)->isChecked())
            SetBoxText(C::CurrRate, rt::Format(engine::FloatingRate(Prefs.BaseRate, rt::Val(BoxText(C::RateIndx))), u"##0.0000"));
        else if (index == C::CurrRate && optRtType(0)->isChecked())
            SetBoxText(C::RateIndx, u"+0.00"_s);
        return;
    }
    // Relies on the order of the columns: those up to Comment are not handled on leaving the box
    // and wait for the step's own check.
    if (index <= C::Comment)
        return;
    // Leaving for Back or Cancel does not hold the user in a box; leaving for
    // Next leaves the check to the step's own.
    QWidget* now = forms::ActiveControl();
    if (now == static_cast<QWidget*>(cmdBack) || now == static_cast<QWidget*>(cmdCancle) ||
        now == static_cast<QWidget*>(cmdNext))
        return;
    AssignEntries(1, index);
}

void frmWizNewAcct::txtContact_GotFocus(int index)
{
    OldText = txtContact(index)->text();
    txtContact(index)->selectAll();
    FocusCtl = txtContact(index);
}

void frmWizNewAcct::txtContact_KeyPress(int index, int& keyAscii)
{
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        txtContact(index)->setText(OldText);
        txtContact_GotFocus(index);
    } else if (keyAscii == '"') {
        keyAscii = '\'';
    }
}

void frmWizNewAcct::txtContact_LostFocus(int index)
{
    if (!isVisible() || result() != 0)
        return;
    // Contact entries are stored on leaving each box and once more when step 4 is passed. The
    // cursor goes to the start so that a long text shows its beginning.
    AssignEntries(2, index);
    txtContact(index)->setCursorPosition(0);
}

// Keeps the text box behind the option buttons equal to the checked one, in the same way as step 7
// does.
void frmWizNewAcct::optIntBas_LostFocus(int)
{
    for (int i = 0; i < 3; ++i)
        if (optIntBas(i)->isChecked())
            SetBoxText(C::IntBasis, QString::number(i));
}

void frmWizNewAcct::optRtType_Click(int index)
{
    QLineEdit* spread = txtCust(C::RateIndx);
    QLineEdit* rate = txtCust(C::CurrRate);
    const bool floating = index == 1;
    spread->setEnabled(floating);
    spread->setStyleSheet(floating ? kWhite : kButtonFace);
    // The box not in use gives up its focus policy as well, so neither Tab nor a click leads into
    // it.
    spread->setFocusPolicy(floating ? Qt::StrongFocus : Qt::NoFocus);
    rate->setEnabled(!floating);
    rate->setStyleSheet(floating ? kButtonFace : kWhite);
    rate->setFocusPolicy(floating ? Qt::NoFocus : Qt::StrongFocus);
    // Switching to floating replaces the rate with the one worked out from the base rate and the
    // spread. Switching back leaves that figure in the box as a starting point.
    if (floating) {
        rate->setText(rt::Format(engine::FloatingRate(Prefs.BaseRate, rt::Val(spread->text())), u"##0.0000"));
        // While the form is not yet shown, a setup call must not move the focus.
        if (isVisible())
            spread->setFocus();
    }
}

void frmWizNewAcct::chkEscAcct_Click()
{
    QLineEdit* balance = txtCust(C::EscroBal);
    const bool on = chkEscAcct->isChecked();
    // Clearing the check box shows 0.00 but leaves the drafted balance alone, so checking it again
    // brings the amount back, unless the box was stored in between.
    balance->setText(on ? rt::Format(cust_.Working()[C::EscroBal].toDouble(), u"Standard") : u"0.00"_s);
    balance->setEnabled(on);
    balance->setStyleSheet(on ? kWhite : kButtonFace);
    cust_.Working()[C::EscrowAC] = on;
}

void frmWizNewAcct::chkEscAcct_KeyPress(int& keyAscii)
{
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        forms::FocusNextInWalk(focusWidget());
    } else if (keyAscii == forms::key::Escape) {
        keyAscii = 0;
        // OldText is "1" when the box was checked before. setChecked does not raise a click, so
        // the handler is called by hand to bring the balance box along.
        chkEscAcct->setChecked(OldText == u"1"_s);
        chkEscAcct_Click();
    }
}
