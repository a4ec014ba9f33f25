// The account tabs' record: filling them from the account row, from the saved
// copy or with a new account's defaults (PopCust), and moving them back into
// the tabs' drafts and the data file (SaveCust).
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/accounts/AccountTabHost.h"
#include "corvane/app/Start.h"
#include "corvane/records/OpenBook.h"

#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/NotWritten.h"
#include "corvane/engine/Accrual.h"
#include "corvane/records/Records.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/session/AccountsController.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include <optional>
#include <variant>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace C = CrvnBas::col::LNCUST;

namespace {

// Local copies of the two box styles: white for a box that takes entries, button face for one that
// does not. PopCustFinalSteps swaps them between the modifier and the current rate.
const QString kWhite = forms::kWhiteBox;
const QString kButtonFace = forms::kButtonFaceBox;

// Rates are not money: they are shown with their own formats and AccountEntered rounds them to
// four places, so code that handles amounts has to ask this first.
bool IsRateColumn(int col)
{
    return col == C::OrigRate || col == C::CurrRate || col == C::RateIndx;
}

// The ranges rest on the order of the LNCUST columns and include both ends. CurrRate therefore
// counts as an amount here, and a caller that wants money alone must also rule out IsRateColumn,
// as PopCust(0) does.
bool IsAmountColumn(int col)
{
    return (col >= C::OrigAmt && col <= C::CurrRate) || (col >= C::UnpdInt && col <= C::LFPdLf) || col == C::EscroBal;
}

// Holds as long as the date columns stay side by side in LNCUST, with NoteDate first and LastUpdt
// last.
bool IsDateColumn(int col)
{
    return col >= C::NoteDate && col <= C::LastUpdt;
}

// Asks the row the list's control stands on, because the drafts cannot tell: ShowCustColumns turns
// a null into an empty string before the saved copy is taken. A closed recordset, no current row
// or a dao::Error all answer false, so the value then counts as present.
bool StoredIsNull(dao::DataControl& dc, int col)
{
    try {
        const dao::Recordset& rs = dc.GetRecordset();
        return rs.IsOpen() && !rs.EOF_() && !rs.BOF() && rs.Value(col).isNull();
    } catch (const dao::Error&) {
        return false;
    }
}

} // namespace

namespace accounts {

AccountTabs::AccountTabs(AccountTabHost& host, EntryFlags& flags, session::AccountSession& session, dao::Database& db)
    : host_(host), flags_(flags), session_(session), db_(db)
{
}

// The comment lives in a multi-line box of its own. A column without a line edit gives an empty
// string, so callers may ask for columns shown as radio buttons or check boxes.
QString AccountTabs::CustText(int col) const
{
    if (col == C::Comment)
        return txtComment->toPlainText();
    QLineEdit* e = txtCust.at(col);
    return e != nullptr ? e->text() : QString();
}

// The counterpart of CustText: text for a column without a line edit is dropped without a sign,
// which lets PopCust(0) run through all columns.
void AccountTabs::SetCustText(int col, const QString& text)
{
    if (col == C::Comment)
        forms::SetText(txtComment, text);
    else if (QLineEdit* e = txtCust.at(col))
        forms::SetText(e, text);
}

// Shows columns 0 to 29 of the working copy by the type of each value. A
// missing last-payment or last-transaction date stays empty; a missing last
// accrual date is the opening date, since interest accrues from it.
void AccountTabs::ShowCustColumns()
{
    // A reference, not a copy: missing values are put into one form in the working row as they are
    // shown, so a caller that wants this in the saved copy calls CopyWorkingToSaved afterwards.
    QVariantList& w = cust_.Working();
    for (int col = 0; col <= C::EscroBal; ++col) {
        const QVariant v = w[col];
        // These two have no text to show. PopCust sets the rate type buttons from Floating, and
        // PopCustFinalSteps sets the notes mark from Notes.
        if (col == C::Floating || col == C::Notes)
            continue;
        if (col == C::Secured) {
            optSecured(v.toBool() ? 1 : 0)->setChecked(true);
            continue;
        }
        if (col == C::ActiveAC || col == C::EscrowAC) {
            (col == C::ActiveAC ? chkAcctActive : chkEscAcct)->setChecked(v.toBool());
            continue;
        }
        if (IsDateColumn(col)) {
            std::optional<QDate> d = rt::DateIn(v);
            if (!d && col == C::LastUpdt) {
                // With an opening date of 03/15/2024 and no accrual date, both the box and the
                // working row get 03/15/2024. If the opening date is missing too, both stay empty.
                d = rt::DateIn(w[C::NoteDate]);
                w[col] = d ? QVariant(*d) : QVariant(QString());
            } else if (!d) {
                w[col] = QString();
            }
            SetCustText(col, d ? rt::Format(*d, u"mm/dd/yyyy") : QString());
            continue;
        }
        // Null and empty text become the same empty string from here on. Whether the file held a
        // null can then only be learned through StoredIsNull.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
            w[col] = QString();
            SetCustText(col, QString());
            continue;
        }
        // Tested before the number formats, so that a basis read as the double 2.0 shows as "2"
        // and not as an amount.
        if (col == C::IntBasis) {
            SetCustText(col, QString::number(int(v.toDouble())));
            continue;
        }
        // An integer counts as a number only in an amount column: 1500 there shows as "1,500.00",
        // while an integer in another column falls through to plain text. A CurrRate of 7.25 shows
        // as "7.2500".
        const bool number = v.typeId() == QMetaType::Double ||
                            (col != C::IntBasis && IsAmountColumn(col) &&
                             (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong));
        if (number) {
            const double x = v.toDouble();
            if (col == C::RateIndx)
                SetCustText(col, ModifierText(x));
            else if (IsRateColumn(col))
                SetCustText(col, rt::Format(x, u"##0.0000"));
            else
                SetCustText(col, rt::Format(x, u"Standard"));
            continue;
        }
        SetCustText(col, v.toString().trimmed());
    }
}

// Mode 1 loads the row the list stands on, 2 restores the saved copies and 0 sets up a blank
// account. Each fills the drafts and the boxes first, since PopCustFinalSteps then derives the
// rest of the display from both. Another mode beeps, fills nothing and still runs those final
// steps.
void AccountTabs::PopCust(int mode)
{
    QVariantList& cw = contact_.Working();
    switch (mode) {
    case 1: {
        cust_.Size();
        contact_.Size();
        dao::Recordset& rs = host_.AccountList().GetRecordset();
        // Takes all the columns, also those past EscroBal that ShowCustColumns does not paint, so
        // that the drafts hold the whole row.
        for (int col = 0; col < C::Count; ++col)
            cust_.Working()[col] = rs.Value(col);
        // The session holds the account's rows as the file has them now; the
        // account's own row is the one the list has just read.
        session_.LoadAccount(db_, Account::FromRow(cust_.Working()));
        // Has to come before CopyWorkingToSaved: the saved copy is meant to hold the values as
        // shown, with missing ones as empty strings and the accrual date filled in.
        ShowCustColumns();
        const bool floating = cust_.Working()[C::Floating].toBool();
        optRtType(floating ? 1 : 0)->setChecked(true);
        txtCust(C::RateIndx)->setEnabled(floating);
        if (!floating)
            forms::SetText(txtCust(C::RateIndx), u"+0.00"_s);
        cust_.CopyWorkingToSaved();
        // The clamp keeps the index on the three basis buttons: a stored 7 checks button 2, and an
        // empty box reads as 0.
        optIntBas(std::clamp(int(rt::Val(CustText(C::IntBasis))), 0, 2))->setChecked(true);

        QVariantList& contact = contact_.Working();
        // The account's contact row is read by its number. The contact
        // control is not moved onto it: placing a row in a list of a hundred
        // thousand counts the rows before it, and only a save needs that
        // (it finds the row itself).
        const auto found = db_.ReadRows(u"SELECT * FROM CONTACT WHERE AcctNum = ?"_s,
                                        {cust_.Working()[C::AcctNum].toString().trimmed()});
        if (!found.empty()) {
            const QVariantList& row = found.front();
            for (int col = 0; col < col::CONTACT::Count; ++col) {
                const QVariant v = row.value(col);
                contact[col] = v.isNull() ? QVariant(QString()) : v;
                // Column 0 is the account number, which has no box among the contact boxes.
                if (col > 0)
                    forms::SetText(txtContact(col), contact[col].toString());
            }
            contact_.CopyWorkingToSaved();
        } else {
            // The two keys differ on purpose. The working one names the account a contact would be
            // written for; the empty saved one records that the file has no contact row, and
            // AccountEntered reads it that way to treat the contact as a new row.
            contact[0] = session_.CurAcctNum;
            contact_.Saved()[0] = QString();
            for (int col = 1; col < col::CONTACT::Count; ++col) {
                contact[col] = QString();
                contact_.Saved()[col] = QString();
                forms::SetText(txtContact(col), QString());
            }
        }
        break;
    }
    // Works from the saved copies alone, without reading the file. CancelToFile refreshes those
    // copies first when the file's present state is wanted.
    case 2: {
        cust_.CopySavedToWorking();
        contact_.CopySavedToWorking();
        ShowCustColumns();
        const bool floating = cust_.Working()[C::Floating].toBool();
        optRtType(floating ? 1 : 0)->setChecked(true);
        txtCust(C::RateIndx)->setEnabled(floating);
        optIntBas(std::clamp(int(rt::Val(CustText(C::IntBasis))), 0, 2))->setChecked(true);
        // The saved contact key is empty when the account has no contact row, or may belong to
        // another account. The working key is then set to the current account, while the saved one
        // keeps its meaning for AccountEntered.
        if (!SameAcctNum(cw[0], cust_.Working()[C::AcctNum]))
            cw[0] = session_.CurAcctNum;
        for (int col = 1; col < col::CONTACT::Count; ++col)
            forms::SetText(txtContact(col), cw[col].toString());
        break;
    }
    case 0: {
        cust_.Size();
        contact_.Size();
        QVariantList& w = cust_.Working();
        for (int col = 0; col < C::Count; ++col) {
            // CurrRate lies inside the amount range, so without the second test it would get
            // "0.00" instead of the four decimals of a rate.
            if (IsAmountColumn(col) && !IsRateColumn(col)) {
                w[col] = 0.0;
                SetCustText(col, u"0.00"_s);
            } else if (col == C::OrigRate || col == C::CurrRate) {
                w[col] = 0.0;
                SetCustText(col, u"0.0000"_s);
            } else if (col == C::RateIndx) {
                w[col] = 0.0;
                SetCustText(col, u"+0.0000"_s);
            } else if (col == C::IntBasis) {
                w[col] = 0;
                SetCustText(col, u"0"_s);
            } else if (col == C::NoteDate) {
                // The opening date starts as today. The other dates fall to the last branch and
                // stay empty; AccountEntered later takes the opening date for an accrual date left
                // empty.
                w[col] = rt::Format(rt::Today(), u"mm/dd/yyyy");
                SetCustText(col, w[col].toString());
            } else if (col == C::Floating || col == C::Secured || col == C::EscrowAC || col == C::Notes) {
                w[col] = false;
            } else if (col == C::ActiveAC) {
                w[col] = true;
            } else {
                w[col] = QString();
                SetCustText(col, QString());
            }
        }
        optRtType(0)->setChecked(true);
        forms::SetStyleSheet(txtCust(C::RateIndx), kButtonFace);
        optIntBas(0)->setChecked(true);
        optSecured(0)->setChecked(true);
        chkEscAcct->setChecked(false);
        chkAcctActive->setChecked(true);
        txtCust(C::EscroBal)->setEnabled(false);
        // The box says "n/a" while the working row holds 0.0. The two do not clash on a save,
        // because AccountEntered does not read this box when the escrow box is unchecked.
        txtCust(C::EscroBal)->setText(u"n/a"_s);
        txtCustPrinDue->setText(u"0.00"_s);
        txtCustIntDue->setText(u"0.00"_s);
        txtCustEscrowDue->setEnabled(false);
        txtCustEscrowDue->setText(u"n/a"_s);
        txtCust12->setText(txtCust(C::LastPayDt)->text());
        vseCBillDue->setText(u"Bill Due: N/A"_s);
        cw[0] = QString();
        for (int col = 1; col < col::CONTACT::Count; ++col) {
            cw[col] = QString();
            txtContact(col)->clear();
        }
        // Makes the blank account the state that a later PopCust(2) returns to.
        cust_.CopyWorkingToSaved();
        contact_.CopyWorkingToSaved();
        host_.EnableAccountButtons();
        break;
    }
    default:
        forms::Beep();
        break;
    }
    PopCustFinalSteps();
}

// Reads the buttons, the boxes and the working row, so all three must already show the same
// account. The payoff comes last because it needs the payoff date set just before it.
void AccountTabs::PopCustFinalSteps()
{
    ShowEffectiveRate();

    const bool floating = optRtType(1)->isChecked();
    QLineEdit* modifier = txtCust(C::RateIndx);
    // A font set, even an equal one, sends the box a change to react to.
    if (modifier->font().bold() != floating) {
        QFont bold = modifier->font();
        bold.setBold(floating);
        modifier->setFont(bold);
    }
    // The modifier and the current rate trade places. On a floating account the modifier is open
    // and the current rate takes no focus and looks grey; on a fixed one it is the other way
    // round. The current rate is never disabled here, only kept from the focus.
    modifier->setEnabled(floating);
    modifier->setFocusPolicy(floating ? Qt::StrongFocus : Qt::NoFocus);
    forms::SetStyleSheet(modifier, floating ? kWhite : kButtonFace);
    forms::SetStyleSheet(txtCust(C::CurrRate), floating ? kButtonFace : kWhite);
    txtCust(C::CurrRate)->setFocusPolicy(floating ? Qt::NoFocus : Qt::StrongFocus);

    for (int i = 1; i <= 4; ++i)
        cmdCalndr(i)->setEnabled(Book().RecMode != RecModeView);
    host_.ShowInactive(!chkAcctActive->isChecked());

    const bool escrow = cust_.Working()[C::EscrowAC].toBool();
    // The escrow due box ends up enabled only if the check box and the working row both say
    // escrow: the check box decides here, and the block below overrules it when the row says no.
    // The text set further down depends on that result.
    txtCustEscrowDue->setEnabled(chkEscAcct->isChecked());
    cmdEscroBal->setEnabled(escrow);
    txtCust(C::EscroBal)->setEnabled(escrow);
    txtCust(C::EscroBal)->setFocusPolicy(escrow ? Qt::StrongFocus : Qt::NoFocus);
    if (!escrow) {
        forms::SetText(txtCust(C::EscroBal), u"n/a"_s);
        txtCustEscrowDue->setEnabled(false);
    }
    // The billed dues are the billing row's as the session holds it for the
    // account shown: a restore paints them as a load does; a blank account,
    // or one without billing, owes none.
    const std::optional<CrvnBas::BillingRow>& billing = session_.billing;
    // The session may hold the billing of another account than the one shown. With a billing row
    // for 1001 and 1002 in the box, the dues show 0.00 and not those of 1001.
    const bool billed = billing && !CustText(C::AcctNum).trimmed().isEmpty() &&
                        SameAcctNum(billing->acctNum, CustText(C::AcctNum));
    // Takes a pointer to member, so one rule serves the three dues. The billing row is touched
    // only when billed is true, which also covers a session without one.
    const auto due = [&](rt::Cents CrvnBas::BillingRow::*part) {
        return rt::Format(billed ? ((*billing).*part).Value() : 0.0, u"Standard");
    };
    forms::SetText(txtCustPrinDue, due(&CrvnBas::BillingRow::prinDue));
    forms::SetText(txtCustIntDue, due(&CrvnBas::BillingRow::intDue));
    forms::SetText(txtCustEscrowDue, txtCustEscrowDue->isEnabled() ? due(&CrvnBas::BillingRow::escroDue) : u"n/a"_s);

    ShowNotesMark(host_.NotesButtons(), cust_.Working()[C::Notes].toBool());

    // The boxes and labels from here on repeat values of other controls, so they follow once those
    // have their final text.
    forms::SetText(txtCust12, txtCust(C::LastPayDt)->text());
    lblCust7->setText(txtCust(C::CurrBal)->text());
    lblCust9->setText(txtCust(C::CurrRate)->text());
    for (QRadioButton* r : {optIntBas(0), optIntBas(1), optIntBas(2)})
        if (r->isChecked())
            lblCust10->setText(r->text());
    lblCust26->setText(optSecured(1)->isChecked() ? optSecured(1)->text() : optSecured(0)->text());
    // The transaction tabs' copies are set when one of those tabs is in sight.
    ShowAccountCopies(TabStatus);
    const int shown = host_.ShownTab();
    if (shown == TabTranList || shown == TabTranDetail)
        ShowAccountCopies(shown);

    // The whole address becomes a tooltip only when it does not fit. In a box 150 pixels wide
    // inside, a text of 145 exceeds the 144 left after the margin and gets one; a text of 144 does
    // not.
    QLineEdit* email = txtContact(5);
    const QString emailTip =
        email->fontMetrics().horizontalAdvance(email->text()) > email->contentsRect().width() - 6 ? email->text()
                                                                                                  : QString();
    if (email->toolTip() != emailTip)
        email->setToolTip(emailTip);

    {
        // Connected slots must not react to the date being set by code. The blocker ends with the
        // braces, and the payoff is then worked out once by CustPayoff.
        const QSignalBlocker quiet(txtPayoffDate);
        forms::SetText(txtPayoffDate, rt::Format(rt::Today(), u"m/d/yyyy"));
    }
    // Starts over with every fill, so that the flag does not carry over from one account to the
    // next.
    RateWarned = false;
    CustPayoff();
}

// A tab may lack its own copy of the number or the name; its entry is then null and is skipped.
// The copies are taken from the boxes, so they show what has been typed, saved or not.
void AccountTabs::ShowAccountCopies(int tab)
{
    if (QLineEdit* e = txtCust0.at(tab))
        forms::SetText(e, txtCust(C::AcctNum)->text());
    if (QLineEdit* e = txtCust1.at(tab))
        forms::SetText(e, txtCust(C::AcctName)->text());
}

namespace {

// The account tabs' columns in the order the tabs show them: the first tab's,
// then the second's.
std::vector<int> ColumnsShown()
{
    // One pass for each tab keeps the columns in tab order even where their numbers run
    // differently. AccountEntered lists its boxes in this order, and a column that belongs to
    // neither tab is left out of the entry.
    std::vector<int> columns;
    for (int tab : {0, 1})
        for (int col = 0; col <= C::EscroBal; ++col)
            if (TabOfField(col) == tab)
                columns.push_back(col);
    return columns;
}

// The value counts as given even if it is a null QVariant: that means the column is to be stored
// as missing. Only Refused leaves the optional itself empty, and SaveCust tells the two apart by
// that.
session::Entered<QVariant> Has(const QVariant& value, const QString& box)
{
    return {value, box, QString()};
}

// Keeps the reason beside the box's name, so that one bad box does not stop the reading of the
// others.
session::Entered<QVariant> Refused(const QString& box, const QString& why)
{
    return {std::nullopt, box, why};
}

} // namespace

// Gathers what the tabs show without changing the drafts or the file. For an edit it adds the rows
// as they were read, so that the save has them beside the new values; for another action both
// count as new rows.
session::AccountEntry AccountTabs::AccountEntered(int action) const
{
    const QVariantList& read = cust_.Saved();
    // The contact row the tab read: an account shown without one has none.
    const QVariantList& contactRead = contact_.Saved();
    // An empty saved key is how PopCust marks an account without a contact row. The contact then
    // goes in as a new row even though the account itself is being edited.
    const bool contactShown = action == saveEdit && !contactRead.value(0).toString().trimmed().isEmpty();
    session::AccountEntry e{
        .boxes = {},
        .contact = QVariantList(col::CONTACT::Count),
        .contactBoxes = {},
        .rowRead = action == saveEdit ? AsRead<QVariantList>::Of(read) : AsRead<QVariantList>::NewRow(),
        .contactRead = contactShown ? AsRead<QVariantList>::Of(contactRead) : AsRead<QVariantList>::NewRow(),
    };
    // Relies on the list still standing on the account being edited, since the answer comes from
    // its current row. A new account has no stored values, so it is never asked.
    const auto storedNull = [&](int col) { return action == saveEdit && StoredIsNull(host_.AccountList(), col); };
    for (int col : ColumnsShown()) {
        const QWidget* box = CustBox(col);
        const QString name = box != nullptr ? forms::FieldName(box) : QString();
        const QString text = CustText(col).trimmed();
        session::Entered<QVariant> entered;
        switch (col) {
        case C::Floating:
            entered = Has(optRtType(1)->isChecked(), name);
            break;
        case C::IntBasis: {
            // Basis 0 is also the answer if no button is checked.
            int basis = 0;
            for (int i = 0; i <= 2; ++i)
                if (optIntBas(i)->isChecked())
                    basis = i;
            entered = Has(basis, name);
            break;
        }
        case C::Secured:
            entered = Has(optSecured(1)->isChecked(), name);
            break;
        case C::ActiveAC:
            entered = Has(chkAcctActive->isChecked(), name);
            break;
        case C::EscrowAC:
            entered = Has(chkEscAcct->isChecked(), name);
            break;
        case C::AcctNum:
            // An edit keeps the number it read, whatever the box says; SaveCust compares the two
            // before it writes. A new account takes the box, in capitals.
            entered = Has(action == saveEdit ? read.value(C::AcctNum) : QVariant(text.toUpper()), name);
            break;
        case C::AcctName:
            entered = Has(text.toUpper(), name);
            break;
        default:
            // The order of these tests matters. Escrow goes first because its box reads "n/a" on
            // such an account, which is no amount. The stored null goes before the number rules,
            // which would make an empty rate 0. Dates are kept out of it because they have their
            // own rule for an empty box.
            if (col == C::EscroBal && !chkEscAcct->isChecked()) {
                // An account without escrow keeps no escrow balance.
                entered = Has(0.0, name);
            } else if (text.isEmpty() && storedNull(col) && !IsDateColumn(col)) {
                // A value the file never had stays missing while its box stays empty.
                entered = Has(QVariant(), name);
            } else if (IsAmountField(col)) {
                const session::Entered<Cents> amount = EnteredAmount(txtCust.at(col));
                entered = amount.value ? Has(amount.value->Value(), name) : Refused(name, amount.why);
            } else if (IsRateColumn(col)) {
                // An empty rate counts as 0, and text that is no number is refused. An entry of
                // 7.12348 is stored as 7.1235.
                const std::optional<double> rate = text.isEmpty() ? std::optional(0.0) : NumberOf(text);
                entered = rate ? Has(rt::RoundHalfUp(*rate, 4), name) : Refused(name, u"it is no rate"_s);
            } else if (IsDateColumn(col)) {
                if (text.isEmpty()) {
                    // None recorded: a payment or transaction date stays empty;
                    // interest accrues from the opening date.
                    if (col == C::LastPayDt || col == C::LastTranDt)
                        entered = Has(QVariant(), name);
                    else if (col == C::LastUpdt)
                        entered = Has(EnteredDate(CustText(C::NoteDate).trimmed()), name);
                    else
                        entered = Refused(name, u"the account's opening date is required"_s);
                } else {
                    const QDate d = EnteredDate(text);
                    entered = d.isValid() ? Has(d, name) : Refused(name, u"it is no date of the calendar"_s);
                }
                // Catches the accrual date borrowed from the opening date, which was passed on
                // unchecked: with 02/30/2024 as the opening date, both boxes are refused. A date
                // left missing is a null value and not a QDate, so it passes.
                if (entered.value && entered.value->typeId() == QMetaType::QDate && !entered.value->toDate().isValid())
                    entered = Refused(name, u"it is no date of the calendar"_s);
            } else {
                entered = Has(text, name);
            }
            break;
        }
        e.boxes.push_back({col, entered});
    }
    e.contact[0] = action == saveEdit ? read.value(C::AcctNum).toString().trimmed() : CustText(C::AcctNum).trimmed();
    // An empty name for the key column, so that contactBoxes and contact can be read with the same
    // index.
    e.contactBoxes << QString();
    for (int col = 1; col < col::CONTACT::Count; ++col) {
        e.contact[col] = txtContact(col)->text().trimmed();
        e.contactBoxes << forms::FieldName(txtContact(col));
    }
    return e;
}

// Collects the entries, has the controller check and write them, and only then moves them into the
// drafts; on a refusal or a failed write the drafts stay as they were. Both of those set errNo.
// The path of a successful save does not assign it, so the caller must give it a starting value.
void AccountTabs::SaveCust(int action, int& errNo)
{
    TraceGuard trace("Corvane!Sub SaveCust", action, errNo);
    const session::AccountEntry entry = AccountEntered(action);
    // An edit writes the account it read, which must be the account the
    // tabs show: entries shown over another account's row would go into
    // that account.
    if (action == saveEdit) {
        const QVariant read = entry.rowRead.row().value(C::AcctNum);
        const QString shown = CustText(C::AcctNum).trimmed();
        if (!SameAcctNum(read, shown)) {
            errNo = SaveResult::Refused;
            forms::MsgBox(u"The account shown ("_s + shown + u") is not the account these entries were read for ("_s +
                              read.toString().trimmed() +
                              u"): nothing was saved.\n\nCancel to see the account as it stands now, then make your "
                              u"changes again."_s,
                          forms::vbExclamation, u"Data was not saved..."_s);
            return;
        }
    }
    const auto answer = session::AccountsController(session_).Save(db_, entry, rt::Now());
    if (const auto* refusal = std::get_if<session::Refusal>(&answer)) {
        errNo = SaveResult::Refused;
        // Looks for the box the refusal names among those without a value, to report the message
        // at that box and on its tab. A refusal that matches none of them is shown as a plain
        // message below.
        for (const session::AccountBox& b : entry.boxes) {
            if (b.entered.value || b.entered.box != refusal->box)
                continue;
            if (QWidget* box = CustBox(b.column)) {
                // The lambda gets its own copy of the text, because refusal points into answer,
                // which is gone when this method returns.
                const QString message = refusal->message;
                RefuseEntry(box, TabOfField(b.column), [message] {
                    forms::MsgBox(message, forms::vbExclamation, u"Data was not saved..."_s);
                });
                return;
            }
        }
        forms::MsgBox(refusal->message, forms::vbExclamation, u"Data was not saved..."_s);
        return;
    }
    const engine::AccountSaved& out = std::get<engine::AccountSaved>(answer);
    if (!out.written) {
        // A failed write without an error code still reports -1, so that the caller does not take
        // 0 for success.
        errNo = out.error != 0 ? out.error : -1;
        ShowNotWritten(out);
        return;
    }

    // The drafts take the account as written: the boxes' values, the money
    // as the session now holds it.
    QVariantList& w = cust_.Working();
    // Each value is dereferenced without a test, which relies on Save having refused an entry in
    // which one is empty.
    for (const session::AccountBox& b : entry.boxes)
        w[b.column] = *b.entered.value;
    w[C::AcctNum] = w[C::AcctNum].toString().trimmed().toUpper();
    // Done only if the session holds this same account; otherwise the values from the boxes stand.
    if (session_.account && SameAcctNum(session_.account->acctNum, w[C::AcctNum]))
        session_.account->IntoRow(w);
    cust_.CopyWorkingToSaved();
    contact_.Working() = entry.contact;
    // The contact follows the number in its final form: one typed as "ab12" is kept under "AB12"
    // in both drafts.
    contact_.Working()[0] = w[C::AcctNum];
    // The drafts must show the row that stayed in the file and not the entries that were dropped,
    // so the contact is read back. If no row is found, the entries remain in the draft.
    if (out.contactKept) {
        if (const auto held = db_.ReadRows(u"SELECT * FROM CONTACT WHERE AcctNum = ?"_s, {w[C::AcctNum]});
            !held.empty())
            for (int col = 1; col < col::CONTACT::Count; ++col)
                contact_.Working()[col] = held.front().value(col).isNull() ? QVariant(QString()) : held.front().value(col);
        forms::MsgBox(u"A Contact record for account "_s + w[C::AcctNum].toString() +
                          u" was already in the file.\n\n"
                          u"It has been kept as it was: the contact info entered for the new account was not saved. "
                          u"Edit the account to change it."_s,
                      forms::vbInformation, u"Contact info kept..."_s);
    }
    // The saved key is now filled, so the next edit treats the contact as a row that exists.
    contact_.CopyWorkingToSaved();

    if (action == saveAdd) {
        // The list is read again below and left on its first row, so the new account's number is
        // kept here for finding it.
        Book().CustBookmark = NormalAcctNum(w[C::AcctNum]);
        host_.SetPopulating(true);
        try {
            dao::DataControl& list = host_.AccountList();
            list.SetRecordSource(u"Select * FROM LNCUST ORDER BY "_s + Book().MainSortField + u";"_s);
            list.Refresh();
            list.GetRecordset().MoveFirst();
        } catch (const dao::Error& e) {
            // The account is already written at this point, so a list that fails to refresh is
            // traced and does not turn the save into a failure.
            CrvnBas::TraceCaught(QStringLiteral("SaveCust"), e);
        }
        host_.SetPopulating(false);
    }
}

// Repaints the account's boxes from the session's row and makes that row the saved copy too, so
// unsaved entries in these columns are lost. The contact and the rate type buttons are left alone.
// Without an account in the session nothing happens.
void AccountTabs::ShowAccountOfSession()
{
    if (!session_.account)
        return;
    session_.account->IntoRow(cust_.Working());
    // The flag is put back as it was found, so that a caller already filling the tabs is not cut
    // short.
    const bool wasPopulating = host_.Populating();
    host_.SetPopulating(true);
    ShowCustColumns();
    cust_.CopyWorkingToSaved();
    // ShowCustColumns has just painted the balance as an amount, so the "n/a" of an account
    // without escrow has to be written again.
    if (!cust_.Working()[C::EscrowAC].toBool())
        txtCust(C::EscroBal)->setText(u"n/a"_s);
    txtCust12->setText(txtCust(C::LastPayDt)->text());
    lblCust7->setText(txtCust(C::CurrBal)->text());
    lblCust9->setText(txtCust(C::CurrRate)->text());
    const int basis = std::clamp(cust_.Working()[C::IntBasis].toInt(), 0, 2);
    lblCust10->setText(optIntBas(basis)->text());
    lblCust26->setText(optSecured(1)->isChecked() ? optSecured(1)->text() : optSecured(0)->text());
    host_.SetPopulating(wasPopulating);
    CustPayoff();
}

// Brings the saved copies up to date from the file and then lets PopCust(2) show them. If the
// account is no longer found or the read fails, the display falls back on the copies already held.
void AccountTabs::CancelToFile()
{
    // Read again: another program may have changed the account or its
    // contact since the edit read them (a save refused beside it says so).
    const QString acct = cust_.Saved().value(C::AcctNum).toString().trimmed();
    try {
        const auto account = db_.ReadRows(u"SELECT * FROM LNCUST WHERE AcctNum = ?"_s, {acct});
        if (!account.empty()) {
            // Only the saved copy is written here. Nulls go in as they are, and ShowCustColumns
            // evens them out in the working copy during the restore.
            for (int col = 0; col < C::Count; ++col)
                cust_.Saved()[col] = account.front().value(col);
            const auto contact = db_.ReadRows(u"SELECT * FROM CONTACT WHERE AcctNum = ?"_s, {acct});
            if (!contact.empty())
                for (int col = 1; col < col::CONTACT::Count; ++col) {
                    const QVariant v = contact.front().value(col);
                    contact_.Saved()[col] = v.isNull() ? QVariant(QString()) : v;
                }
        }
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("CancelToFile"), e);
    }
    // Outside the try block, so the entries are dropped even when the file could not be read.
    PopCust(2);
}

// Sets the look of the rate boxes for every tab switched to, from the rate type button and not
// from the draft, so a choice not yet saved counts. The escrow boxes are touched only when the
// status tab comes up.
void AccountTabs::ShowAccountBoxesOnSwitch(int newTab)
{
    const bool floating = optRtType(1)->isChecked();
    QLineEdit* spread = txtCust(C::RateIndx);
    QFont bold = spread->font();
    bold.setBold(true);
    spread->setFont(bold);
    spread->setEnabled(floating);
    spread->setFocusPolicy(floating ? Qt::StrongFocus : Qt::NoFocus);
    spread->setStyleSheet(floating ? forms::kWhiteBox : forms::kButtonFaceBox);
    QLineEdit* rate = txtCust(C::CurrRate);
    rate->setStyleSheet(floating ? forms::kButtonFaceBox : forms::kWhiteBox);
    rate->setFocusPolicy(floating ? Qt::NoFocus : Qt::StrongFocus);
    if (newTab != TabStatus)
        return;
    // Uses value() and not the index operator: a working row not yet filled then answers false,
    // and the escrow boxes come up disabled with "n/a".
    const bool escrow = cust_.Working().value(C::EscrowAC).toBool();
    cmdEscroBal->setEnabled(escrow);
    txtCust(C::EscroBal)->setEnabled(escrow);
    txtCustEscrowDue->setEnabled(escrow);
    if (!escrow) {
        txtCust(C::EscroBal)->setText(u"n/a"_s);
        txtCustEscrowDue->setText(u"n/a"_s);
    }
}

} // namespace accounts
