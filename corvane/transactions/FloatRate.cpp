// The fixed/floating switch of one transaction ("Use FIXED rate for this
// Transaction") and the spread box of the detail tab's rate panel.
#include "corvane/transactions/TranTabs.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"
#include "corvane/dialogs/TabStrip.h"

#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/RateRuns.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/FloatRate.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;

namespace {

// ShowRateField hangs one of these two on the rate box, so that the box's tag always matches
// whether it can be typed in.
const QString kFloatingTag = u"Floating Rate:|Rate is 'indexed' && can be changed below or on the Customer tab"_s;
const QString kFixedTag = u"Transaction Rate:|Enter a new interest rate or press Enter for default"_s;
const QString kRateFormat = u"##0.0000"_s;

// A stored value that is neither the ticked nor the greyed constant shows as unticked. NoFloatOf
// maps the other way, and the two must stay in step: the click handler compares the box with the
// row through this one, the leave handler through the other.
Qt::CheckState BoxState(const QVariant& noFloat)
{
    const int state = noFloat.toInt();
    return state == NoFloatChecked ? Qt::Checked : state == NoFloatGreyed ? Qt::PartiallyChecked : Qt::Unchecked;
}

int NoFloatOf(Qt::CheckState state)
{
    return state == Qt::Checked ? NoFloatChecked : state == Qt::PartiallyChecked ? NoFloatGreyed : NoFloatUnchecked;
}

// Text that ParseNumber refuses still gives a number here, through rt::Val, because this only
// reformats the spread box on entry. Leaving the box is stricter and sends the user back instead.
double Number(const QString& text)
{
    return rt::ParseNumber(text.trimmed()).value_or(rt::Val(text.trimmed()));
}

} // namespace

// Changes only the look and behaviour of the rate panel, never the working copy. While a
// transaction floats, its rate follows from the spread, so the rate box turns read-only and leaves
// the tab order.
void TranTabs::ShowRateField(bool floating)
{
    QLineEdit* rate = txtTran(T::TranRate);
    // Styling a field again costs a restyle of it even when nothing changes,
    // and this runs for every transaction shown.
    const QString look = floating ? forms::kButtonFaceBox : forms::kWhiteBox;
    if (rate->styleSheet() != look)
        rate->setStyleSheet(look);
    rate->setReadOnly(floating);
    rate->setFocusPolicy(floating ? Qt::NoFocus : Qt::StrongFocus);
    forms::SetTag(rate, floating ? kFloatingTag : kFixedTag);
    lblFloatRt(0)->setVisible(floating);
    lblFloatRt(1)->setVisible(floating);
}

// Tells a leave handler whether to take over the field's value. False means the value is left
// alone this time, either because nothing is being edited, a skip was asked for, the focus went
// somewhere that does not count as leaving, or the user is cancelling.
bool TranTabs::RateLeaveCheckRuns(QWidget* field)
{
    if (host_.Populating() || Book().RecMode == RecModeView)
        return false;
    // Both skip flags are used up together by the first leave that meets them. A flag left
    // standing would suppress the check of the next field as well.
    if (TranSkipCheck || host_.SkipLostFocus()) {
        TranSkipCheck = false;
        host_.SetSkipLostFocus(false);
        return false;
    }
    QWidget* next = forms::ActiveControl();
    // Focus in no control, in another window or on a bare panel is not a real move to another
    // field: the cursor goes back and the check waits for the next leave. A panel that serves as a
    // button does count.
    if (next == nullptr || next->window() != detailTab_->window() || (forms::IsPanel(next) && !forms::IsPanelButton(next))) {
        forms::RestoreFocus(field);
        return false;
    }
    auto* button = qobject_cast<styledButton*>(next);
    // On the way to Cancel the entry is about to be dropped, so it is not checked; any other
    // target lets the check run.
    return button == nullptr || forms::CaptionOf(button) != u"&Cancel"_s;
}

void TranTabs::PutBoxBack(QCheckBox* box, Qt::CheckState state)
{
    // Qt publishes the clicked state once the Click handlers are done; a box
    // set back inside them would be taken as unchanged by the next click.
    QTimer::singleShot(0, box, [this, box, state] {
        // With the populating flag up, chkNoFloat_Click returns at once if this change reaches it.
        // The previous flag is put back rather than cleared, since a loader may be running around
        // this call.
        const bool was = host_.Populating();
        host_.SetPopulating(true);
        box->setCheckState(state);
        host_.SetPopulating(was);
    });
}

// ---- "Use FIXED rate for this Transaction" -------------------------------------------

void TranTabs::chkNoFloat_Click()
{
    // Switches the Floating flag, the spread and the rate in the working copy. The tick itself
    // reaches the NoFloat column only in chkNoFloat_LostFocus.
    TraceGuard trace("Corvane!Sub chkNoFloat_Click");
    if (host_.Populating() || host_.Opening())
        return;
    QVariantList& t = draft_.Working();
    const int mode = Book().RecMode;
    const Qt::CheckState state = chkNoFloat->checkState();
    if (mode == RecModeView) {
        // Viewing allows no change, so a state that differs from the row is the user's click and
        // is taken back.
        const Qt::CheckState kept = BoxState(t.value(T::NoFloat));
        if (state == kept)
            return; // a loader showing the row
        forms::Beep();
        PutBoxBack(chkNoFloat, kept);
        txtCust0(3)->setFocus();
        return;
    }

    // The box goes from unticked to ticked only from a floating transaction;
    // unticking re-floats one marked fixed. A new transaction may switch when
    // its account floats.
    const bool accountFloats = ShownAccount().floating;
    // When editing, a floating transaction may be ticked and any transaction may be unticked;
    // ticking one whose Floating is false is refused. When adding, the direction does not matter,
    // only whether the account floats.
    const bool allowed = mode == RecModeAdd ? accountFloats : state == Qt::Unchecked || t.value(T::Floating).toBool();
    if (!allowed || state == Qt::PartiallyChecked) {
        forms::Beep();
        PutBoxBack(chkNoFloat, Qt::PartiallyChecked);
        CrvnBas::SendTab();
        return;
    }
    // The new mode is the opposite of the flag in the working copy, not a reading of the box:
    // Floating true becomes false, and ShowRateField(false) then opens the rate box for typing.
    const bool floating = !t.value(T::Floating).toBool();
    t[T::Floating] = floating;
    ShowRateField(floating);
    if (floating) {
        lblFloatRt(2)->setEnabled(true);
        double spread = 0;
        double rate = 0;
        QString rateText;
        if (mode == RecModeAdd) {
            // The account's terms as the session read them from the file.
            const Account account = ShownAccount();
            spread = account.rateIndx;
            rate = account.currRate;
            rateText = rt::Format(rate, kRateFormat);
        } else {
            const QVariantList& saved = draft_.Saved();
            // If the spread or the rate was altered since loading, both return to the saved pair,
            // never just one of them. With 2.0000 and 9.5000 saved and 11 typed as the fixed rate,
            // floating again shows 2.0000 and 9.5000.
            const bool changed =
                engine::AmountValue(t.value(T::FloatIndx)) !=
                    engine::AmountValue(saved.value(T::FloatIndx)) ||
                engine::AmountValue(t.value(T::TranRate)) != engine::AmountValue(saved.value(T::TranRate));
            const QVariantList& shown = changed ? saved : t;
            spread = engine::AmountValue(shown.value(T::FloatIndx));
            rate = engine::AmountValue(shown.value(T::TranRate));
            rateText = rt::Format(rate, kRateFormat);
        }
        txtFloatRt->setText(SpreadText(spread));
        txtTran(T::TranRate)->setText(rateText);
        // The working copy follows what is shown, and the accrual preview with
        // it: a rate typed while the box was ticked must not be saved with the
        // interest it accrued.
        t[T::FloatIndx] = spread;
        // The accrual is worked out again only when the rate really moves, and after the new rate
        // is stored.
        if (engine::AmountValue(t.value(T::TranRate)) != rate) {
            t[T::TranRate] = rate;
            CalcAccr();
        }
        txtFloatRt->setEnabled(true);
        vseFloatRt->show();
    } else {
        // Going fixed only disables the spread; its value stays in the working copy.
        lblFloatRt(2)->setEnabled(false);
        txtFloatRt->setEnabled(false);
    }
    if (state == Qt::Checked)
        txtTran(T::TranRate)->setFocus();
}

void TranTabs::chkNoFloat_GotFocus()
{
    // A loader can move the focus too; then neither the buttons nor the status text may change.
    if (host_.Populating())
        return;
    const int mode = Book().RecMode;
    if (mode == RecModeView) {
        // In view mode the box does not keep the focus: it goes to the account list on the tabs up
        // to TabStatus, and to the transaction fields beyond them.
        if (host_.CurrentTab() <= tabstrip::TabStatus) {
            host_.FocusAccountList();
        } else {
            txtCust0(3)->setFocus();
            host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Transaction records"_s);
        }
        return;
    }
    if (styledButton* calendar = cmdCalndr5)
        calendar->setEnabled(mode == RecModeAdd);
    cmdPost->hide();
    cmdBT->hide();
    host_.ShowFunctionKeys(false);
    // A transaction that neither floats nor is ticked as fixed has nothing to switch, so the focus
    // passes on. The skip flag must be set before the Tab is sent, or leaving would run the check
    // on a box the user never used.
    if (chkNoFloat->checkState() != Qt::Checked && !draft_.Working().value(T::Floating).toBool()) {
        TranSkipCheck = true;
        forms::Beep();
        CrvnBas::SendTab();
        vseFloatRt->hide();
        return;
    }
    host_.SetStatusText(forms::TagHelpText(forms::Tag(chkNoFloat)));
    // The remembered control is where the focus returns after a message, as cmdDelTran_Click does
    // when a deletion is declined.
    host_.SetFocusCtl(chkNoFloat);
}

void TranTabs::chkNoFloat_LostFocus()
{
    if (!RateLeaveCheckRuns(chkNoFloat))
        return;
    QVariantList& t = draft_.Working();
    const int state = NoFloatOf(chkNoFloat->checkState());
    // Passing through without a change must not mark the record as edited, so the flag is raised
    // only when the stored state differs.
    if (state != t.value(T::NoFloat).toInt()) {
        t[T::NoFloat] = state;
        Book().EditChanged = true;
    }
}

void TranTabs::chkNoFloat_KeyPress(int& keyAscii)
{
    // Return works as Tab; zeroing the code keeps the key from being handled further.
    if (keyAscii == forms::key::Return) {
        keyAscii = 0;
        CrvnBas::SendTab();
    }
}

// ---- The spread box -----------------------------------------------------------------------

void TranTabs::txtFloatRt_GotFocus()
{
    if (host_.Populating())
        return;
    if (Book().RecMode == RecModeView) {
        if (host_.CurrentTab() == tabstrip::TabInfo) {
            host_.FocusAccountList();
            host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Account records"_s);
        } else {
            txtCust0(3)->setFocus();
            host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Transactions records"_s);
        }
        return;
    }
    cmdPost->hide();
    cmdBT->hide();
    host_.ShowFunctionKeys(false);
    // A fixed transaction has no spread to enter, so the focus moves on here as it does in
    // chkNoFloat_GotFocus, again with the leave check skipped.
    if (!draft_.Working().value(T::Floating).toBool()) {
        TranSkipCheck = true;
        forms::Beep();
        CrvnBas::SendTab();
        vseFloatRt->hide();
        return;
    }
    if (txtFloatRt->isEnabled()) {
        host_.SetStatusText(forms::TagHelpText(forms::Tag(txtFloatRt)));
        // The text is brought to four decimals before it is remembered, so 2.5 becomes 2.5000 and
        // Escape later restores exactly that form.
        txtFloatRt->setText(rt::Format(Number(txtFloatRt->text()), kRateFormat));
        OldFieldText = txtFloatRt->text();
        txtFloatRt->selectAll();
    } else {
        host_.SetStatusText(QString());
        CrvnBas::SendTab();
    }
    host_.SetFocusCtl(txtFloatRt);
}

void TranTabs::txtFloatRt_LostFocus()
{
    TraceGuard trace("Corvane!Sub txtFloatRt_LostFocus");
    if (!RateLeaveCheckRuns(txtFloatRt))
        return;
    const std::optional<double> typed = rt::ParseNumber(txtFloatRt->text().trimmed());
    // An entry that is no number holds the user in the box, and the working copy stays untouched.
    if (!typed) {
        forms::RestoreFocus(txtFloatRt);
        return;
    }
    QVariantList& t = draft_.Working();
    const QVariantList& saved = draft_.Saved();
    const bool adding = Book().RecMode == RecModeAdd;
    // Rounding comes before the comparison, so the value tested and stored is the one shown:
    // 1.23456 counts as 1.2346.
    double spread = rt::RoundHalfUp(*typed, 4);
    txtFloatRt->setText(rt::Format(spread, kRateFormat));
    // The rate follows every new spread, also one typed back to the saved
    // spread, so that the rate shown always belongs to the spread shown.
    if (spread != engine::AmountValue(t.value(T::FloatIndx))) {
        // The base rate stays unset when none is available, and an empty result from SpreadRate
        // then leads to the branch that puts the old spread back.
        engine::SpreadInput in;
        in.spread = spread;
        in.newLink = adding;
        if (CrvnBas::BaseRateAvailable())
            in.baseRate = Prefs.BaseRate;
        in.savedRate = engine::AmountValue(saved.value(T::TranRate));
        in.savedSpread = engine::AmountValue(saved.value(T::FloatIndx));
        if (const std::optional<double> rate = engine::SpreadRate(in)) {
            t[T::TranRate] = *rate;
            txtTran(T::TranRate)->setText(rt::Format(*rate, kRateFormat));
            CalcAccr();
        } else {
            // No base rate: no rate can be made, so the spread stays as it was.
            spread = engine::AmountValue(t.value(T::FloatIndx));
            txtFloatRt->setText(rt::Format(spread, kRateFormat));
            transactions::NoRateIndex(host_.AccountShowsFixedRate());
        }
    }
    // The recalculation above compares with the working copy, this with the saved one. With 2
    // saved, 3 in the working copy and 2 typed, the rate is made anew but this line does not raise
    // the flag; nor does it clear one raised earlier.
    if (spread != engine::AmountValue(saved.value(T::FloatIndx)))
        Book().EditChanged = true;
    t[T::FloatIndx] = spread;
    txtFloatRt->setCursorPosition(0);
}

void TranTabs::txtFloatRt_KeyPress(int& keyAscii)
{
    // Setting keyAscii to 0 swallows a key; returning without that lets it through to the box.
    switch (keyAscii) {
    case forms::key::Return:
        keyAscii = 0;
        CrvnBas::SendTab();
        return;
    case forms::key::Escape:
        keyAscii = 0;
        txtFloatRt->setText(OldFieldText);
        // Raising the entry event again reformats and selects the restored text, as if the box had
        // just been entered.
        forms::Events(txtFloatRt)->RaiseGotFocus();
        return;
    case forms::key::Back:
        return;
    default:
        break;
    }
    // Signs pass at any position; a misplaced one is caught when the box is left and the text does
    // not parse.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == '+' || keyAscii == '-')
        return;
    // A second decimal point is refused, unless the whole text is selected and the key will
    // replace it.
    if (keyAscii == '.' &&
        (txtFloatRt->selectedText() == txtFloatRt->text() || !txtFloatRt->text().contains(u'.')))
        return;
    forms::Beep();
    keyAscii = 0;
}
