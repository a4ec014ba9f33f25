// The field rules of the account tabs' options and small controls: interest
// basis, rate type, collateral, the active check box, the read-only copies and
// billed amounts, and the contact boxes.
#include "corvane/frame/Corvane.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/accounts/AccountTabs.h"
#include "corvane/dialogs/NamedControls.h"

#include "corvane/app/Trace.h"
#include "corvane/engine/Accrual.h"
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
using namespace accounts;
using namespace tabparts;
namespace C = CrvnBas::col::LNCUST;

namespace {

constexpr int kQuote = 34, kApostrophe = 39;
const QString kButtonFace = forms::kButtonFaceBox;
const QString kWhite = forms::kWhiteBox;
const QString kCustomerHint = u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru Customer records"_s;

bool Opening(const Corvane& w)
{
    return forms::Tag(w.mnuFileOpen) == u"opening"_s;
}

int CheckedIndex(const forms::ControlArray<QRadioButton>& options)
{
    for (const auto& [i, r] : options)
        if (r->isChecked())
            return i;
    return 0;
}

// Getting the focus on an option or check box: its help text outside view
// mode, the account list in view mode.
void OptionGotFocus(Corvane& w, QWidget* control, const QString& help)
{
    if (w.Populating)
        return;
    if (Book().RecMode == RecModeView) {
        w.dbgListing->setFocus();
        return;
    }
    w.SetStatusText(help);
    w.FocusCtl = control;
}

// Enter on an option or check box moves on to the next field.
void EnterMovesOn(int& key)
{
    if (key == forms::key::Return) {
        key = 0;
        SendTab();
    }
}

} // namespace

void Corvane::ConnectAccountOptionRules()
{
    forms::OnClick(optIntBas, this, &Corvane::optIntBas_Click);
    forms::OnGotFocus(optIntBas, this, &Corvane::optIntBas_GotFocus);
    forms::OnLostFocus(optIntBas, this, &Corvane::optIntBas_LostFocus);
    forms::OnClick(optRtType, this, &Corvane::optRtType_Click);
    forms::OnGotFocus(optRtType, this, &Corvane::optRtType_GotFocus);
    forms::OnLostFocus(optRtType, this, &Corvane::optRtType_LostFocus);
    forms::OnGotFocus(optSecured, this, &Corvane::optSecured_GotFocus);
    forms::OnLostFocus(optSecured, this, &Corvane::optSecured_LostFocus);
    for (auto* options : {&optIntBas, &optRtType, &optSecured})
        options->Bind([](QRadioButton* r, int) { forms::Events(r)->OnKeyPress(EnterMovesOn); });
    forms::OnGotFocus(chkAcctActive, this, &Corvane::chkAcctActive_GotFocus);
    forms::Events(chkAcctActive)->OnKeyPress(EnterMovesOn);
    for (QLineEdit* due : {txtCustPrinDue, txtCustIntDue, txtCustEscrowDue})
        forms::OnGotFocus(due, this, &Corvane::txtCustDue_GotFocus);
    forms::OnGotFocus(txtCust0, this, &Corvane::txtCust0_GotFocus);
    forms::OnGotFocus(txtCust1, this, [](Corvane* w, int) { w->txtCopy_GotFocus(); });
    forms::OnGotFocus(txtCust12, this, &Corvane::txtCopy_GotFocus);
}

// ---- Interest basis -------------------------------------------------------------------

void Corvane::optIntBas_Click(int Index)
{
    if (Populating || Opening(*this) || Book().RecMode != RecModeEdit)
        return;
    const QVariantList& w = CustRec.Working();
    const int code = int(w[C::IntBasis].toDouble());
    const auto last = rt::ParseDate(CustText(C::LastUpdt).trimmed());
    if (!last || *last == rt::Today().addDays(-1) || Index == code || w[C::CurrRate].toDouble() <= 0)
        return;
    if (!ConfirmRateChange(*this, u"Interest Basis"_s)) {
        if (QRadioButton* kept = optIntBas.at(code)) {
            kept->setChecked(true);
            kept->setFocus();
        }
    }
}

void Corvane::optIntBas_GotFocus(int Index)
{
    OptionGotFocus(*this, optIntBas(Index), u"Select the 'basis' to be used for interest accruals and press Enter"_s);
}

void Corvane::optIntBas_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub optIntBas_LostFocus", Index);
    if (!FieldRuleRuns(*this, optIntBas(Index), false, false))
        return;
    QVariantList& w = CustRec.Working();
    const int code = CheckedIndex(optIntBas);
    SetCustText(C::IntBasis, QString::number(code));
    if (code == int(w[C::IntBasis].toDouble()))
        return;
    w[C::IntBasis] = code;
    ShowEffectiveRate();
    Book().EditChanged = true;
    CustPayoff();
}

// ---- Rate type --------------------------------------------------------------------------

void Corvane::optRtType_Click(int Index)
{
    // In view mode only code sets the option (Cancel restoring the account).
    if (Populating || Book().RecMode == RecModeView)
        return;
    QVariantList& w = CustRec.Working();
    const bool wasFloating = w[C::Floating].toBool();
    const bool floating = Index == 1;
    if (floating && !BaseRateAvailable()) {
        transactions::NoRateIndex(optRtType.Exists(0) && optRtType(0)->isChecked());
        if (!wasFloating) {
            SkipLostFocus = true;
            optRtType(0)->setChecked(true);
            optRtType(0)->setFocus();
            SkipLostFocus = false;
        }
        return;
    }
    if (Book().RecMode == RecModeEdit && !AccruedToYesterday(*this) && floating != wasFloating && !RateWarned) {
        RateWarned = true;
        if (!ConfirmRateChange(*this, u"Rate Type"_s)) {
            QRadioButton* kept = optRtType(wasFloating ? 1 : 0);
            kept->setChecked(true);
            if (kept != optRtType(Index))
                kept->setFocus();
            return;
        }
    }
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
    w[C::Floating] = floating;
    if (!floating)
        return;
    const std::optional<double> spread = AcceptedNumber(modifier);
    if (!spread) {
        // No rate from a spread its box refuses: the box is named and gets
        // the focus, and the rate follows once its entry is accepted.
        RefuseEntry(*this, modifier, TabInfo,
                    [modifier] { forms::EntryAccepted(modifier, u"Invalid Entry"_s); });
        return;
    }
    SetCustText(C::CurrRate, rt::Format(Prefs.BaseRate + *spread, u"##0.0000"));
    if (optRtType(Index)->hasFocus())
        SendTab();
}

void Corvane::optRtType_GotFocus(int Index)
{
    OptionGotFocus(*this, optRtType(Index), u"Select a Fixed or Floating rate option for this account"_s);
}

void Corvane::optRtType_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub optRtType_LostFocus", Index);
    if (!FieldRuleRuns(*this, optRtType(Index), false, false))
        return;
    QVariantList& w = CustRec.Working();
    const QVariantList& saved = CustRec.Saved();
    const bool floating = optRtType(1)->isChecked();
    // A spread its box refuses gives no rate: the switch has named the box.
    const std::optional<double> spread = AcceptedNumber(txtCust(C::RateIndx));
    if (floating != saved[C::Floating].toBool() && floating && BaseRateAvailable() && spread) {
        const double rate = rt::RoundHalfUp(Prefs.BaseRate + *spread, 4);
        SetCustText(C::CurrRate, rt::Format(rate, u"##0.0000"));
        w[C::CurrRate] = rate;
        if (saved[C::CurrRate].isNull() || saved[C::CurrRate].toDouble() != rate)
            CustPayoff();
    }
    w[C::Floating] = floating;
}

// ---- Collateral and the active check box ------------------------------------------------

void Corvane::optSecured_GotFocus(int Index)
{
    OptionGotFocus(*this, optSecured(Index),
                   u"Select an Unsecured or Secured collateral position for this account"_s);
}

void Corvane::optSecured_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub optSecured_LostFocus", Index);
    if (!FieldRuleRuns(*this, optSecured(Index), false, false))
        return;
    CustRec.Working()[C::Secured] = optSecured(1)->isChecked();
}

void Corvane::chkAcctActive_GotFocus()
{
    const QString tag = forms::Tag(chkAcctActive);
    OptionGotFocus(*this, chkAcctActive, tag.contains(u'|') ? tag.section(u'|', 1) : tag);
}

// ---- Read-only boxes --------------------------------------------------------------------

void Corvane::txtCustDue_GotFocus()
{
    if (Book().RecMode == RecModeView)
        dbgListing->setFocus();
    else
        HandOnFocus();
}

void Corvane::txtCopy_GotFocus()
{
    if (!Populating)
        HandOnFocus();
}

void Corvane::txtCust0_GotFocus(int Index)
{
    if (Populating)
        return;
    if (Book().RecMode != RecModeView) {
        if (Index == 1)
            chkAcctActive->setFocus();
        else if (Index == 3)
            FocusNamed(this, Book().RecMode == RecModeEdit ? u"txtTran1"_s : u"txtTran0"_s);
        return;
    }
    if (CurTab <= 1) {
        dbgListing->setFocus();
        SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Accounts records"_s);
    } else if (Index == 2) {
        FocusNamed(this, u"dbgTran"_s);
    } else if (Index == 3) {
        SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Transaction records"_s);
        FocusCtl = txtCust0(3);
    }
}

// ---- Contact boxes ------------------------------------------------------------------------

void Corvane::txtContact_GotFocus(int Index)
{
    if (Populating)
        return;
    QLineEdit* box = txtContact(Index);
    if (Book().RecMode == RecModeView) {
        if (Index != col::CONTACT::EMail && CurTab <= 1)
            dbgListing->setFocus();
        SetStatusText(kCustomerHint);
        return;
    }
    if (!box->isEnabled()) {
        HandOnFocus();
        return;
    }
    SetStatusText(forms::Tag(box).section(u'|', 1));
    box->setText(box->text().trimmed());
    OldFieldText = box->text();
    forms::SelectAllText(box);
    FocusCtl = box;
}

void Corvane::txtContact_KeyPress(int Index, int& KeyAscii)
{
    switch (KeyAscii) {
    case forms::key::Return:
        KeyAscii = 0;
        if (Index == col::CONTACT::Phone2 && Book().RecMode == RecModeAdd)
            vsIndexTab1->setCurrentIndex(1);
        else
            SendTab();
        return;
    case forms::key::Escape:
        KeyAscii = 0;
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

void Corvane::txtContact_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub txtContact_LostFocus", Index);
    QLineEdit* box = txtContact(Index);
    if (!FieldRuleRuns(*this, box, true, false))
        return;
    const QString text = box->text().trimmed();
    if (text != box->text())
        box->setText(text);
    const bool changed = ContactRec.Saved()[Index].toString() != text;
    ContactRec.Working()[Index] = text;
    box->setCursorPosition(0);
    if (changed)
        Book().EditChanged = true;
}
