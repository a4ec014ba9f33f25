// The field rules of the account tabs' options and small controls: interest
// basis, rate type, collateral, the active check box, the read-only copies and
// billed amounts, and the contact boxes.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountTabHost.h"
#include "corvane/records/OpenBook.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/accounts/AccountTabs.h"
#include "corvane/dialogs/NamedControls.h"

#include "corvane/app/Trace.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/FloatRate.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/RateRuns.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace tabparts;
namespace C = CrvnBas::col::LNCUST;

namespace {

// Character codes as the key rules receive them: 34 is the double quote, 39 the apostrophe that
// txtContact_KeyPress puts in its place.
constexpr int kQuote = 34, kApostrophe = 39;
const QString kButtonFace = forms::kButtonFaceBox;
const QString kWhite = forms::kWhiteBox;
const QString kCustomerHint = u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru Customer records"_s;

// Gives the index of the first checked button. With none checked the answer is 0, which a caller
// cannot tell from option 0 being chosen.
int CheckedIndex(const forms::ControlArray<QRadioButton>& options)
{
    for (const auto& [i, r] : options)
        if (r->isChecked())
            return i;
    return 0;
}

// Enter on an option or check box moves on to the next field.
void EnterMovesOn(int& key)
{
    // The key comes by reference. It is cleared before the focus moves, so Enter counts as used up
    // and serves as a Tab.
    if (key == forms::key::Return) {
        key = 0;
        SendTab();
    }
}

} // namespace

namespace accounts {

// Common focus rule of the three option groups and the active check box. While the tabs are being
// filled it does nothing, since focus moves then are not the user's. In view mode the control may
// not keep the focus, which goes back to the account list. Otherwise the help text is shown and
// the control is noted with the host as the one in use.
void AccountTabs::OptionGotFocus(QWidget* control, const QString& help)
{
    if (host_.Populating())
        return;
    if (Book().RecMode == RecModeView) {
        host_.FocusAccountList();
        return;
    }
    host_.SetStatusText(help);
    host_.SetFocusCtl(control);
}

// Called at the end of ConnectAccountFieldRules. The collateral group has no click rule: its
// choice goes into the working record when the button is left. Interest basis and rate type also
// react to the click, because a change there may need a confirmation first.
void AccountTabs::ConnectAccountOptionRules()
{
    forms::OnClick(optIntBas, this, &AccountTabs::optIntBas_Click);
    forms::OnGotFocus(optIntBas, this, &AccountTabs::optIntBas_GotFocus);
    forms::OnLostFocus(optIntBas, this, &AccountTabs::optIntBas_LostFocus);
    forms::OnClick(optRtType, this, &AccountTabs::optRtType_Click);
    forms::OnGotFocus(optRtType, this, &AccountTabs::optRtType_GotFocus);
    forms::OnLostFocus(optRtType, this, &AccountTabs::optRtType_LostFocus);
    forms::OnGotFocus(optSecured, this, &AccountTabs::optSecured_GotFocus);
    forms::OnLostFocus(optSecured, this, &AccountTabs::optSecured_LostFocus);
    for (auto* options : {&optIntBas, &optRtType, &optSecured})
        options->Bind([](QRadioButton* r, int) { forms::Events(r)->OnKeyPress(EnterMovesOn); });
    forms::OnGotFocus(chkAcctActive, this, &AccountTabs::chkAcctActive_GotFocus);
    forms::Events(chkAcctActive)->OnKeyPress(EnterMovesOn);
    for (QLineEdit* due : {txtCustPrinDue, txtCustIntDue, txtCustEscrowDue})
        forms::OnGotFocus(due, this, &AccountTabs::txtCustDue_GotFocus);
    forms::OnGotFocus(txtCust0, this, &AccountTabs::txtCust0_GotFocus);
    // txtCopy_GotFocus takes no index, so the array box goes through a lambda that drops it, while
    // the single box txtCust12 is connected directly.
    forms::OnGotFocus(txtCust1, this, [](AccountTabs* t, int) { t->txtCopy_GotFocus(); });
    forms::OnGotFocus(txtCust12, this, &AccountTabs::txtCopy_GotFocus);
}

// ---- Interest basis -------------------------------------------------------------------

void AccountTabs::optIntBas_Click(int Index)
{
    // The question belongs to edit mode: a new account has no accruals behind it, and a click made
    // by code while a book opens or the tabs fill must not raise a message.
    if (host_.Populating() || host_.Opening() || Book().RecMode != RecModeEdit)
        return;
    const QVariantList& w = cust_.Working();
    const int code = int(w[C::IntBasis].toDouble());
    const auto last = rt::ParseDate(CustText(C::LastUpdt).trimmed());
    // No question is asked when the accrual date cannot be read, when interest is accrued through
    // yesterday, when the click lands on the basis the record already has, or when there is no
    // positive rate. On 10 June, for example, a last accrual of 9 June lets the change pass
    // unasked, while 31 May brings up the warning.
    if (!last || *last == rt::Today().addDays(-1) || Index == code || w[C::CurrRate].toDouble() <= 0)
        return;
    // The click has not touched the record, so a refusal needs no more than checking the button of
    // the recorded code again. The lookup may find no button for that code, hence the test.
    if (!ConfirmRateChange(u"Interest Basis"_s)) {
        if (QRadioButton* kept = optIntBas.at(code)) {
            kept->setChecked(true);
            kept->setFocus();
        }
    }
}

void AccountTabs::optIntBas_GotFocus(int Index)
{
    OptionGotFocus(optIntBas(Index), u"Select the 'basis' to be used for interest accruals and press Enter"_s);
}

void AccountTabs::optIntBas_LostFocus(int Index)
{
    // Takes the chosen basis into the working record. FieldRuleRuns must be asked first, as it
    // decides whether this loss of focus counts; the two false arguments mean that neither the
    // wizard button nor a help button is exempt.
    TraceGuard trace("Corvane!Sub optIntBas_LostFocus", Index);
    if (!FieldRuleRuns(optIntBas(Index), false, false))
        return;
    QVariantList& w = cust_.Working();
    // The button left need not be the one checked, so the code comes from the group and not from
    // Index.
    const int code = CheckedIndex(optIntBas);
    // The text has to be set before ShowEffectiveRate runs, because that method reads the basis
    // from the text and not from the working record.
    SetCustText(C::IntBasis, QString::number(code));
    if (code == int(w[C::IntBasis].toDouble()))
        return;
    // A new basis alters both the effective rate and the interest accrued, so the label and the
    // payoff are worked out again.
    w[C::IntBasis] = code;
    ShowEffectiveRate();
    Book().EditChanged = true;
    CustPayoff();
}

// ---- Rate type --------------------------------------------------------------------------

void AccountTabs::optRtType_Click(int Index)
{
    // In view mode only code sets the option (Cancel restoring the account).
    if (host_.Populating() || Book().RecMode == RecModeView)
        return;
    // A reference to the working record, so wasFloating must be read before the new choice is
    // stored further down. Option 0 is fixed, option 1 floating.
    QVariantList& w = cust_.Working();
    const bool wasFloating = w[C::Floating].toBool();
    const bool floating = Index == 1;
    // Without a base rate no floating rate can be worked out. A fixed account is put back on
    // option 0. SkipLostFocus is up while the focus moves there, so that leaving the floating
    // button does not run its own rule on a choice just withdrawn. An account that was floating
    // already keeps its option.
    if (floating && !BaseRateAvailable()) {
        transactions::NoRateIndex(optRtType.Exists(0) && optRtType(0)->isChecked());
        if (!wasFloating) {
            flags_.SkipLostFocus = true;
            optRtType(0)->setChecked(true);
            optRtType(0)->setFocus();
            flags_.SkipLostFocus = false;
        }
        return;
    }
    // RateWarned is shared with the spread box and is raised before the question, so one warning
    // covers both ways of changing the rate for as long as it stays set.
    if (Book().RecMode == RecModeEdit && !AccruedToYesterday() && floating != wasFloating && !RateWarned) {
        RateWarned = true;
        if (!ConfirmRateChange(u"Rate Type"_s)) {
            // On No the button that matches the working record is checked again; the boxes and the
            // record have not been changed yet.
            QRadioButton* kept = optRtType(wasFloating ? 1 : 0);
            kept->setChecked(true);
            if (kept != optRtType(Index))
                kept->setFocus();
            return;
        }
    }
    // The spread and rate boxes trade places: a floating account has the spread open for typing
    // and the rate grey and read-only, a fixed account the reverse. Focus policy goes with the
    // look, so that Tab passes over the box that cannot be used.
    QLineEdit* modifier = txtCust(C::RateIndx);
    QLineEdit* rate = txtCust(C::CurrRate);
    QFont font = modifier->font();
    font.setBold(floating);
    modifier->setFont(font);
    modifier->setEnabled(floating);
    modifier->setStyleSheet(floating ? kWhite : kButtonFace);
    modifier->setFocusPolicy(floating ? Qt::StrongFocus : Qt::NoFocus);
    rate->setReadOnly(floating);
    rate->setStyleSheet(floating ? kButtonFace : kWhite);
    rate->setFocusPolicy(floating ? Qt::NoFocus : Qt::StrongFocus);
    // Stored at the click, ahead of the spread check: if the spread is refused below, the account
    // is already floating in the working record and its rate is still the old one.
    w[C::Floating] = floating;
    if (!floating)
        return;
    // An empty spread box counts as a spread of 0, not as a refusal.
    const std::optional<double> spread = AcceptedNumber(modifier);
    if (!spread) {
        // No rate from a spread its box refuses: the box is named and gets
        // the focus, and the rate follows once its entry is accepted.
        RefuseEntry(modifier, TabInfo,
                    [modifier] { forms::EntryAccepted(modifier, u"Invalid Entry"_s); });
        return;
    }
    // Only the box gets the new rate here. The working record takes it when the option is left, in
    // optRtType_LostFocus.
    SetCustText(C::CurrRate, rt::Format(engine::FloatingRate(Prefs.BaseRate, *spread), u"##0.0000"));
    // The focus moves on when the button itself has it, as after a user's click; a choice made by
    // code elsewhere leaves the focus where it is.
    if (optRtType(Index)->hasFocus())
        SendTab();
}

void AccountTabs::optRtType_GotFocus(int Index)
{
    OptionGotFocus(optRtType(Index), u"Select a Fixed or Floating rate option for this account"_s);
}

void AccountTabs::optRtType_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub optRtType_LostFocus", Index);
    if (!FieldRuleRuns(optRtType(Index), false, false))
        return;
    QVariantList& w = cust_.Working();
    const QVariantList& saved = cust_.Saved();
    const bool floating = optRtType(1)->isChecked();
    // A spread its box refuses gives no rate: the switch has named the box.
    const std::optional<double> spread = AcceptedNumber(txtCust(C::RateIndx));
    // The two tests on floating together mean a saved fixed account now switched to floating. One
    // saved as floating is not recalculated here; its rate follows the spread box.
    if (floating != saved[C::Floating].toBool() && floating && BaseRateAvailable() && spread) {
        const double rate = engine::FloatingRate(Prefs.BaseRate, *spread);
        SetCustText(C::CurrRate, rt::Format(rate, u"##0.0000"));
        w[C::CurrRate] = rate;
        // The payoff is worked out again when the new rate differs from the saved one; a saved
        // rate of null counts as different.
        if (saved[C::CurrRate].isNull() || saved[C::CurrRate].toDouble() != rate)
            CustPayoff();
    }
    w[C::Floating] = floating;
}

// ---- Collateral and the active check box ------------------------------------------------

void AccountTabs::optSecured_GotFocus(int Index)
{
    OptionGotFocus(optSecured(Index),
                   u"Select an Unsecured or Secured collateral position for this account"_s);
}

void AccountTabs::optSecured_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub optSecured_LostFocus", Index);
    if (!FieldRuleRuns(optSecured(Index), false, false))
        return;
    // Option 1 means secured. The group is read as a whole, so it does not matter which of its
    // buttons was left.
    cust_.Working()[C::Secured] = optSecured(1)->isChecked();
}

void AccountTabs::chkAcctActive_GotFocus()
{
    // The help text is what follows the first bar of the tag, so "a|b" shows "b"; a tag without a
    // bar is shown whole.
    const QString tag = forms::Tag(chkAcctActive);
    OptionGotFocus(chkAcctActive, tag.contains(u'|') ? tag.section(u'|', 1) : tag);
}

// ---- Read-only boxes --------------------------------------------------------------------

void AccountTabs::txtCustDue_GotFocus()
{
    // These amounts are never typed: in view mode the focus returns to the account list, in the
    // other modes it is handed on.
    if (Book().RecMode == RecModeView)
        host_.FocusAccountList();
    else
        HandOnFocus();
}

void AccountTabs::txtCopy_GotFocus()
{
    if (!host_.Populating())
        HandOnFocus();
}

void AccountTabs::txtCust0_GotFocus(int Index)
{
    if (host_.Populating())
        return;
    // While adding or editing, the number copies act as stepping stones: copy 1 leads to the
    // active check box, copy 3 to a transaction box, a different one for edit than for add. Copy 2
    // leaves the focus alone.
    if (Book().RecMode != RecModeView) {
        if (Index == 1)
            chkAcctActive->setFocus();
        else if (Index == 3)
            FocusNamed(host_.Window(), Book().RecMode == RecModeEdit ? u"txtTran1"_s : u"txtTran0"_s);
        return;
    }
    // In view mode the first two tabs belong to the account list. Beyond them copy 2 leads into
    // the transaction grid, while copy 3 keeps the focus and is noted with the host.
    if (host_.CurrentTab() <= 1) {
        host_.FocusAccountList();
        host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Accounts records"_s);
    } else if (Index == 2) {
        FocusNamed(host_.Window(), u"dbgTran"_s);
    } else if (Index == 3) {
        host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Transaction records"_s);
        host_.SetFocusCtl(txtCust0(3));
    }
}

// ---- Contact boxes ------------------------------------------------------------------------

void AccountTabs::txtContact_GotFocus(int Index)
{
    if (host_.Populating())
        return;
    QLineEdit* box = txtContact(Index);
    if (Book().RecMode == RecModeView) {
        // The e-mail box may keep the focus in view mode, unlike the other contact boxes, which
        // give it back to the list on the first two tabs.
        if (Index != col::CONTACT::EMail && host_.CurrentTab() <= 1)
            host_.FocusAccountList();
        host_.SetStatusText(kCustomerHint);
        return;
    }
    if (!box->isEnabled()) {
        HandOnFocus();
        return;
    }
    host_.SetStatusText(forms::Tag(box).section(u'|', 1));
    // Trimmed before it is remembered, so Escape brings back the trimmed text.
    box->setText(box->text().trimmed());
    RememberEntry(box->text());
    forms::SelectAllText(box);
    host_.SetFocusCtl(box);
}

void AccountTabs::txtContact_KeyPress(int Index, int& KeyAscii)
{
    switch (KeyAscii) {
    case forms::key::Return:
        KeyAscii = 0;
        // Phone2 ends the entry of a new account on this tab, so Enter there goes on to the status
        // tab instead of the next box.
        if (Index == col::CONTACT::Phone2 && Book().RecMode == RecModeAdd)
            host_.SelectTab(TabStatus);
        else
            SendTab();
        return;
    case forms::key::Escape:
        KeyAscii = 0;
        // Escape restores the text kept at the last focus, then runs the focus rule again to
        // select it and show its help.
        txtContact(Index)->setText(OldFieldText);
        txtContact_GotFocus(Index);
        return;
    case kQuote:
        KeyAscii = kApostrophe;
        return;
    default:
        return;
    }
}

void AccountTabs::txtContact_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub txtContact_LostFocus", Index);
    QLineEdit* box = txtContact(Index);
    // A press heading for the wizard button leaves the box unchecked; a help button gets no such
    // exemption.
    if (!FieldRuleRuns(box, true, false))
        return;
    const QString text = box->text().trimmed();
    if (text != box->text())
        box->setText(text);
    // Compared with the saved record, not the working one, so typing the saved text back does not
    // count as a change. EditChanged is only ever raised here, not lowered.
    const bool changed = contact_.Saved()[Index].toString() != text;
    contact_.Working()[Index] = text;
    box->setCursorPosition(0);
    if (changed)
        Book().EditChanged = true;
}

} // namespace accounts
