// The late-fee group of the Preferences dialog's billing tab: Off, a flat
// amount, or a percentage of chosen billed amounts with an optional minimum.
// The flat amount and the percentage share one key and one variable
// (blfamt, LateFeeAmt); blfpct tells which one they hold.
#include "corvane/dialogs/frmPrefs.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/PrefsBoxes.h"

#include "corvane/app/Trace.h"
#include "corvane/settings/Inifiles.h"
#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/TabWalk.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;
using CrvnBas::TraceGuard;

namespace {

// Hands back a reference to the shared preferences, so AssignLateFees changes the program's own
// settings through it, while LateFeeSettings has to copy first.
CrvnBas::Preferences& P() { return CrvnBas::Prefs; }

using prefs_boxes::Marked;
using prefs_boxes::SetBox;
// A disabled box of the group shows the greyed state.
void Grey(QCheckBox* c)
{
    // The half-checked state is what IsGrey tests later, so it still marks the box as greyed after
    // the box has been enabled again.
    c->setTristate(true);
    c->setCheckState(Qt::PartiallyChecked);
    c->setEnabled(false);
}
bool IsGrey(const QCheckBox* c) { return c->checkState() == Qt::PartiallyChecked; }

// The percentage as typed or shown; an empty or non-numeric text is 0.
double Percent(const QLineEdit* e)
{
    // Val steps in when ParseNumber gives no value, so a percentage is never refused. The money
    // boxes go through ReadAmount and AmountIn instead, which can refuse a text.
    const QString t = e->text();
    return rt::ParseNumber(t).value_or(rt::Val(t));
}

// The late-fee money boxes by what their captions call them.
const QString& FeeBoxName(int index)
{
    // Indexes follow txtLtFeeAmt: 0 is the flat amount and 2 the minimum. An index of 1 would get
    // the minimum's name, so callers rule out the percentage box first.
    static const QString flat = u"Flat dollar amount when delinquent"_s;
    static const QString minimum = u"Minimum late fee amount"_s;
    return index == 0 ? flat : minimum;
}

bool IsFeeAmountBox(int index) { return index == 0 || index == 2; }

} // namespace

// Connects the clicks and the leave check of the group. The focus and key methods further down are
// not connected here, and neither is chkCompAtty_Click.
void frmPrefs::ConnectLateFeeHandlers()
{
    forms::OnClick(chkLateFee, this, &frmPrefs::chkLateFee_Click);
    forms::OnClick(optLtFeeType, this, &frmPrefs::optLtFeeType_Click);
    forms::OnValidate(txtLtFeeAmt, this, &frmPrefs::txtLtFeeAmt_Validate);
}

void frmPrefs::txtLtFeeAmt_Validate(int Index, bool& Cancel)
{
    // Not on the way out: to Cancel (clicked) or to another window.
    QWidget* to = forms::ActiveControl();
    // ActiveControl is the control the focus is moving to, and may be null. Tabbing onto Cancel
    // still gets the check, because the user has merely reached the button and not clicked it.
    if (Loading || !IsFeeAmountBox(Index) || to == nullptr || to->window() != this ||
        (to == cmdCancel && !forms::Tabbing()))
        return;
    const CrvnBas::AmountReading read = CrvnBas::ReadAmount(txtLtFeeAmt(Index)->text(), CrvnBas::AmountSign::NotNegative);
    if (read.value)
        return;
    CrvnBas::ShowAmountRefused(FeeBoxName(Index), read);
    // With the refused text selected, the next typing replaces it.
    forms::SelectAllText(txtLtFeeAmt(Index));
    Cancel = true;
}

// At Save: a fee box in use whose text the reader refuses stops the save,
// named, and nothing is written.
bool frmPrefs::LateFeeAmountRefused()
{
    // The state comes from the boxes on screen, not from the stored preferences, so the fee kind
    // about to be saved decides which box is checked.
    const LateFeeState state = MarkedLateFeeState();
    for (const int index : {0, 2}) {
        // Text left in a box that is not in use must not stop the save. With Percent marked and
        // the minimum unmarked, both money boxes are skipped and the result is false.
        const bool used = index == 0 ? state == LateFeeState::Flat
                                     : state == LateFeeState::Percent && Marked(chkLateFee(1));
        if (!used)
            continue;
        const CrvnBas::AmountReading read =
            CrvnBas::ReadAmount(txtLtFeeAmt(index)->text(), CrvnBas::AmountSign::NotNegative);
        if (read.value)
            continue;
        CrvnBas::ShowAmountRefused(FeeBoxName(index), read);
        // Page 3 is the billing page. It comes to the front first so that the box given the focus
        // is in view.
        BringTabToFront(3);
        FocusControl(txtLtFeeAmt(index));
        return true;
    }
    return false;
}

// The check box is asked before the option buttons because turning late fees off merely disables
// those buttons; one of them may still be checked. With late fees on and option 1 unchecked, the
// answer is Flat.
frmPrefs::LateFeeState frmPrefs::MarkedLateFeeState() const
{
    if (!Marked(chkLateFee(0)))
        return LateFeeState::Off;
    return optLtFeeType(1)->isChecked() ? LateFeeState::Percent : LateFeeState::Flat;
}

// Brings the group's controls in line with the given state. It leaves chkLateFee(0) and the texts
// of the amount boxes alone, so callers set those themselves.
void frmPrefs::ApplyLateFeeState(LateFeeState state)
{
    const auto& p = P();
    // While this is set, the two click handlers of the group return at once, so the marks changed
    // below cannot start a second pass. An early return added before the reset at the end would
    // leave those handlers dead.
    applying_ = true;
    const bool on = state != LateFeeState::Off;
    for (int i = 0; i < 2; ++i)
        optLtFeeType(i)->setEnabled(on);
    if (state == LateFeeState::Flat)
        optLtFeeType(0)->setChecked(true);
    else if (state == LateFeeState::Percent)
        optLtFeeType(1)->setChecked(true);
    txtLtFeeAmt(0)->setEnabled(state == LateFeeState::Flat);
    txtLtFeeAmt(1)->setEnabled(state == LateFeeState::Percent);
    // Percent is the one state that uses the base marks and the minimum. Their marks are loaded
    // from the stored preferences, and the minimum's amount box opens if its own check box is
    // marked.
    if (state == LateFeeState::Percent) {
        chkLFInclude(0)->setEnabled(true);
        chkLFInclude(1)->setEnabled(true);
        SetBox(chkLFInclude(0), p.LateFeeOnPrin);
        SetBox(chkLFInclude(1), p.LateFeeOnInt);
        chkLateFee(1)->setEnabled(true);
        SetBox(chkLateFee(1), p.LateFeeMinOn);
        txtLtFeeAmt(2)->setEnabled(Marked(chkLateFee(1)));
    } else {
        Grey(chkLFInclude(0));
        Grey(chkLFInclude(1));
        Grey(chkLateFee(1));
        txtLtFeeAmt(2)->setEnabled(false);
    }
    if (on) {
        chkLateFee(2)->setEnabled(true);
        // A grey box means the group is coming out of Off, so the stored mark is loaded. On a
        // switch between Flat and Percent the box is not grey and keeps what the user marked.
        if (IsGrey(chkLateFee(2)))
            SetBox(chkLateFee(2), p.LateFeeAsInt);
    } else {
        Grey(chkLateFee(2));
    }
    applying_ = false;
}

// Loads the group from the stored preferences: the texts first, then the state. Amounts that do
// not belong to the stored fee kind are shown as zero.
void frmPrefs::FillLateFees()
{
    const auto& p = P();
    SetBox(chkLateFee(0), p.LateFeesOn);
    if (!p.LateFeesOn) {
        txtLtFeeAmt(0)->setText(u"0.00"_s);
        txtLtFeeAmt(1)->setText(u"0.0000"_s);
        txtLtFeeAmt(2)->setText(u"0.00"_s);
        ApplyLateFeeState(LateFeeState::Off);
        return;
    }
    // The stored number goes into one of two boxes. With LateFeePct set, 1.5 shows as 1.5000 in
    // box 1 and box 0 reads 0.00; without it, 25 shows as 25.00 in box 0 and box 1 reads 0.0000.
    if (p.LateFeePct) {
        txtLtFeeAmt(0)->setText(u"0.00"_s);
        txtLtFeeAmt(1)->setText(rt::Format(p.LateFeeAmt, u"#0.0000"));
        txtLtFeeAmt(2)->setText(p.LateFeeMinOn ? rt::Format(p.LateFeeMinAmt, u"Fixed") : u"0.00"_s);
        ApplyLateFeeState(LateFeeState::Percent);
    } else {
        txtLtFeeAmt(0)->setText(rt::Format(p.LateFeeAmt, u"Fixed"));
        txtLtFeeAmt(1)->setText(u"0.0000"_s);
        txtLtFeeAmt(2)->setText(u"0.00"_s);
        ApplyLateFeeState(LateFeeState::Flat);
    }
    // ApplyLateFeeState fills this box when it was grey, so it is set again here to show the
    // stored value in the other case too.
    SetBox(chkLateFee(2), p.LateFeeAsInt);
}

void frmPrefs::chkLateFee_Click(int Index)
{
    if (Loading || applying_)
        return;
    TraceGuard trace(*this, "!Sub chkLateFee_Click");
    if (Index == 1) {
        txtLtFeeAmt(2)->setEnabled(Marked(chkLateFee(1)));
        return;
    }
    if (Index != 0)
        return;
    if (!Marked(chkLateFee(0))) {
        ApplyLateFeeState(LateFeeState::Off);
        return;
    }
    // Turning late fees on starts from the stored fee kind, not from whichever option button was
    // last checked.
    ApplyLateFeeState(P().LateFeePct ? LateFeeState::Percent : LateFeeState::Flat);
    SetBox(chkLateFee(2), P().LateFeeAsInt);
    // Late fees need the other amounts on the bill. This covers late fees being switched on;
    // chkCompAtty_Click covers the other box being cleared afterwards.
    if (!Marked(chkCompAtty)) {
        forms::MsgBox(u"The 'Include any Other Amount Due when printing Bills' option (above) "_s +
                          u"will be automatically marked to include any Late Fees "_s +
                          u"due/past due on your Customers' bills."_s,
                      forms::vbInformation, u"Please note..."_s);
        SetBox(chkCompAtty, true);
    }
}

void frmPrefs::optLtFeeType_Click(int Index)
{
    if (Loading || applying_)
        return;
    TraceGuard trace([&] { return objectName() + u"!Sub optLtFeeType_Click("_s + QString::number(Index) + u")"_s; });
    // The checked button decides, not the index of the click, which serves the trace text.
    ApplyLateFeeState(optLtFeeType(1)->isChecked() ? LateFeeState::Percent : LateFeeState::Flat);
}

void frmPrefs::chkCompAtty_Click()
{
    if (Loading)
        return;
    TraceGuard trace(*this, "!Sub cboCompAtty_Click");
    if (!Marked(chkCompAtty) && Marked(chkLateFee(0))) {
        forms::Beep();
        forms::MsgBox(u"You must include 'other amounts due' on the bills when "_s +
                          u"you are assessing Late Fees on delinquent payments "_s + u"(currently marked below)."_s,
                      forms::vbInformation, u"Conflicting entries..."_s);
        // If restoring the mark raises another click, the handler finds the box marked and stops,
        // so the message does not repeat.
        SetBox(chkCompAtty, true);
    }
}

// True means a percentage fee has neither principal nor interest to work on; the user has then
// been told and the focus moved to the percentage option.
bool frmPrefs::LateFeeBaseMissing()
{
    if (MarkedLateFeeState() != LateFeeState::Percent || Marked(chkLFInclude(0)) || Marked(chkLFInclude(1)))
        return false;
    forms::MsgBox(u"At least one checkbox must be marked for "_s + u"a percentage-type late fee to be applied."_s,
                  forms::vbExclamation, u"Entry required..."_s);
    if (PrefsTab != 3)
        BringTabToFront(3);
    FocusControl(optLtFeeType(1));
    return true;
}

void frmPrefs::chkLFInclude_LostFocus(int Index)
{
    if (Loading || MarkedLateFeeState() != LateFeeState::Percent)
        return;
    TraceGuard trace(*this, "!Sub chkLFInclude_LostFocus");
    // The test waits for the second box, so a user can clear principal and then mark interest
    // without being stopped in between.
    if (Index == 1 && LateFeeBaseMissing())
        return;
    const bool var = Index == 0 ? P().LateFeeOnPrin : P().LateFeeOnInt;
    if (Marked(chkLFInclude(Index)) != var)
        PrefsChanged = true;
}

// A control that fits the current state is remembered and its tag shown as status. One that does
// not is put back to its unusable look and the focus is passed on.
void frmPrefs::LateFeeGotFocus(QWidget* w)
{
    const LateFeeState state = MarkedLateFeeState();
    const auto keep = [this, w] {
        LastFocus = w;
        ShowStatus(forms::Tag(w));
    };
    if (optLtFeeType.IndexOf(w) >= 0) {
        if (state != LateFeeState::Off)
            ApplyLateFeeState(state);
        keep();
    } else if (chkLFInclude.IndexOf(w) >= 0) {
        if (state == LateFeeState::Percent) {
            keep();
        } else {
            Grey(chkLFInclude(0));
            Grey(chkLFInclude(1));
            FocusNextControl(w);
        }
    } else if (w == chkLateFee(1)) {
        if (state == LateFeeState::Percent) {
            txtLtFeeAmt(2)->setEnabled(true);
            keep();
        } else {
            Grey(chkLateFee(1));
            txtLtFeeAmt(2)->setEnabled(false);
            FocusNextControl(w);
        }
    } else if (w == chkLateFee(2)) {
        if (!Marked(chkLateFee(0))) {
            Grey(chkLateFee(2));
            FocusControl(chkCompAtty);
        } else {
            keep();
        }
    } else if (w == chkLateFee(0)) {
        keep();
    } else if (const int i = txtLtFeeAmt.IndexOf(w); i >= 0) {
        // Repeats the conditions under which ApplyLateFeeState enables these boxes; the two must
        // stay in step.
        const bool active = (i == 0 && state == LateFeeState::Flat) || (i == 1 && state == LateFeeState::Percent)
                            || (i == 2 && state == LateFeeState::Percent && Marked(chkLateFee(1)));
        if (active) {
            keep();
            EntryText = txtLtFeeAmt(i)->text().trimmed();
        } else {
            txtLtFeeAmt(i)->setEnabled(false);
            FocusNextControl(w);
        }
    }
}

// Compares the control being left with the stored preference. PrefsChanged is raised but not
// cleared here, so typing the old value back leaves it set.
void frmPrefs::LateFeeLostFocus(QWidget* w)
{
    const auto& p = P();
    const auto changedIf = [this](bool differs) {
        if (differs)
            PrefsChanged = true;
    };
    const LateFeeState state = MarkedLateFeeState();
    if (w == chkLateFee(0)) {
        changedIf(Marked(chkLateFee(0)) != p.LateFeesOn);
    } else if (w == chkLateFee(1)) {
        changedIf(Marked(chkLateFee(1)) != p.LateFeeMinOn);
    } else if (w == chkLateFee(2)) {
        changedIf(Marked(chkLateFee(2)) != p.LateFeeAsInt);
    } else if (optLtFeeType.IndexOf(w) >= 0) {
        if (Marked(chkLateFee(0)))
            changedIf(optLtFeeType(1)->isChecked() != p.LateFeePct);
    } else if (const int k = chkLFInclude.IndexOf(w); k >= 0) {
        chkLFInclude_LostFocus(k);
    } else if (const int i = txtLtFeeAmt.IndexOf(w); i >= 0) {
        QLineEdit* e = txtLtFeeAmt(i);
        // A fee its leave check refused keeps the text to correct.
        const std::optional<double> fee = IsFeeAmountBox(i) ? CrvnBas::AmountIn(e, CrvnBas::AmountSign::NotNegative)
                                                            : std::optional<double>(Percent(e));
        if (!fee)
            return;
        const double v = *fee;
        if (i == 1 && state == LateFeeState::Percent) {
            // The comparison uses the number as typed, but LateFeesFromBoxes reads the text now
            // shown: 1.23456 becomes 1.2346 and is taken over as that.
            e->setText(rt::Format(v, u"#0.0000"));
            changedIf(v != p.LateFeeAmt);
        } else if (i == 0 && state == LateFeeState::Flat) {
            // Standard adds thousands separators, so 1234.5 turns into 1,234.50, whereas
            // FillLateFees shows 1234.50. The change test works on numbers, so this difference
            // does not count as an edit.
            e->setText(rt::Format(v, u"Standard"));
            changedIf(v != p.LateFeeAmt);
        } else if (i == 2 && Marked(chkLateFee(1))) {
            e->setText(rt::Format(v, u"Standard"));
            changedIf(v != p.LateFeeMinAmt);
        }
    }
}

bool frmPrefs::LateFeeKeyDown(QWidget* w, int& keyCode)
{
    const bool down = keyCode == forms::key::Down;
    // This box sits in the payments frame, apart from the rest of its group, so its arrow moves
    // are set by hand.
    if (w == chkLateFee(2)) {
        keyCode = 0;
        if (down)
            FocusControl(chkCompAtty);
        else
            FocusNextControl(w, false);
        return true;
    }
    // With a flat fee the controls below the percentage option are disabled, so Down leaves the
    // group.
    if (w == optLtFeeType(1) && down && MarkedLateFeeState() == LateFeeState::Flat) {
        keyCode = 0;
        FocusControl(txtCompPstDu);
        return true;
    }
    return false;
}

bool frmPrefs::LateFeeKeyPress(QWidget* w, int& keyAscii)
{
    if (keyAscii != forms::key::Return)
        return false;
    if (w == chkLateFee(0)) {
        keyAscii = 0;
        if (Marked(chkLateFee(0))) {
            // Return applies the option button now checked, unlike a click on the box, which goes
            // back to the stored fee kind.
            ApplyLateFeeState(MarkedLateFeeState());
            SetBox(chkLateFee(2), P().LateFeeAsInt);
            FocusNextControl(w);
        } else {
            ApplyLateFeeState(LateFeeState::Off);
            FocusControl(txtCompPstDu);
        }
        return true;
    }
    if (w == chkLateFee(1)) {
        keyAscii = 0;
        // The amount box has to be enabled before the focus moves on, or the walk could not stop
        // there.
        txtLtFeeAmt(2)->setEnabled(Marked(chkLateFee(1)));
        if (Marked(chkLateFee(1)))
            FocusNextControl(w);
        else
            FocusControl(txtCompPstDu);
        return true;
    }
    if (w == chkLateFee(2)) {
        keyAscii = 0;
        FocusControl(chkCompAtty);
        return true;
    }
    return false;
}

// The late-fee variables as the group's boxes set them.
void frmPrefs::LateFeesFromBoxes(CrvnBas::Preferences& p) const
{
    // Writes defaults first and then overrides what the state uses, so no value of another fee
    // kind survives. A flat 25 gives LateFeeAmt 25, LateFeePct false, principal true, interest
    // false and no minimum.
    const LateFeeState state = MarkedLateFeeState();
    p.LateFeesOn = state != LateFeeState::Off;
    p.LateFeeAmt = 0;
    p.LateFeePct = false;
    p.LateFeeOnPrin = true;
    p.LateFeeOnInt = false;
    p.LateFeeMinOn = false;
    p.LateFeeMinAmt = 0;
    p.LateFeeAsInt = false;
    if (state == LateFeeState::Off)
        return;
    p.LateFeePct = state == LateFeeState::Percent;
    if (state == LateFeeState::Percent) {
        p.LateFeeAmt = Percent(txtLtFeeAmt(1));
        p.LateFeeOnPrin = Marked(chkLFInclude(0));
        p.LateFeeOnInt = Marked(chkLFInclude(1));
        p.LateFeeMinOn = Marked(chkLateFee(1));
        // Save has refused a fee box the reader refuses: none is read as 0.
        p.LateFeeMinAmt = p.LateFeeMinOn ? CrvnBas::AmountIn(txtLtFeeAmt(2), CrvnBas::AmountSign::NotNegative).value_or(0)
                                         : 0;
    } else {
        p.LateFeeAmt = CrvnBas::AmountIn(txtLtFeeAmt(0), CrvnBas::AmountSign::NotNegative).value_or(0);
    }
    p.LateFeeAsInt = Marked(chkLateFee(2));
}

QList<profile::Entry> frmPrefs::LateFeeSettings() const
{
    // Works on a copy, so asking for the settings leaves the program's preferences unchanged.
    // AssignLateFees uses the same conversion, which keeps the entries and the variables in
    // agreement.
    CrvnBas::Preferences shown = P();
    LateFeesFromBoxes(shown);
    return CrvnBas::LateFeeSettings(shown);
}

void frmPrefs::AssignLateFees() { LateFeesFromBoxes(P()); }
