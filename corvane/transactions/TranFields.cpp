// Field entry on the transaction detail tab: help in the status line, the
// keys each box takes, the function-key descriptions, the checks a box runs
// when it is left (effective date, amounts, rate, description, posting date)
// and the accrual preview after the date, the principal or the rate.
#include "corvane/transactions/TranTabs.h"

#include "corvane/transactions/TranTabHost.h"
#include "corvane/session/AccountSession.h"
#include "corvane/dialogs/TabStrip.h"

#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/AccrueInterest.h"
#include "corvane/engine/Chain.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/forms/TabWalk.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
using namespace engine;
using namespace transactions;
namespace T = CrvnBas::col::LNTRAN;

namespace {

bool IsAmount(int index)
{
    return std::ranges::find(kTranAmountBoxes, index) != std::end(kTranAmountBoxes);
}

bool IsNumeric(int index)
{
    return std::ranges::find(kTranNumberBoxes, index) != std::end(kTranNumberBoxes);
}

using CrvnBas::SendTab;

bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
        const QDate da = rt::DateValue(a);
        const QDate db = rt::DateValue(b);
        if (da.isValid() || db.isValid())
            return da == db;
        return a.toString() == b.toString();
    }
    return a == b;
}

// The account has outstanding bills: the bills box's first label names a date.
bool BillsOutstanding(const TranTabControls& w)
{
    const QLabel* oldest = w.lblTBills.at(0);
    const QString text = oldest != nullptr ? oldest->text().trimmed() : u"None"_s;
    return text != u"None"_s && text != u"N/A"_s;
}

} // namespace

void TranTabs::ShowPaymentTotal()
{
    double total = 0;
    for (int c : kTranAmountBoxes)
        total += engine::AmountValue(draft_.Working()[c]);
    lblTotTrAmt->setText(u"Total amount of payments = "_s + rt::Format(total, u"Standard"));
    const bool offer = Book().RecMode == RecModeAdd && BillsOutstanding(*this) && total > 0;
    chkNoBillPymt->setVisible(offer);
    if (!offer)
        chkNoBillPymt->setChecked(false);
}

void TranTabs::txtTran_GotFocus(int index)
{
    if (host_.Populating())
        return;
    const int mode = Book().RecMode;
    QLineEdit* field = txtTran(index);
    if (mode == RecModeView) {
        if (host_.CurrentTab() > tabstrip::TabStatus) {
            txtCust0(3)->setFocus();
            host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Transactions records"_s);
        } else {
            host_.FocusAccountList();
            host_.SetStatusText(u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru the Account records"_s);
        }
        return;
    }
    styledButton* calendar = cmdCalndr5;
    if (mode == RecModeEdit && (index == T::TranDate || index == T::PostDate)) {
        if (calendar != nullptr)
            calendar->setEnabled(false);
        txtTran(T::IntPymt)->setFocus();
        return;
    }
    if (mode == RecModeAdd) {
        if (index == T::PostDate) {
            txtTran(T::TranDate)->setFocus();
            return;
        }
        if (calendar != nullptr)
            calendar->setEnabled(true);
        // Autopost and Bill Post fill the amounts: they stand beside the
        // amount fields only.
        const bool payment = IsAmount(index);
        cmdPost->setVisible(payment);
        cmdBT->setVisible(payment && BillsOutstanding(*this));
    }
    host_.ShowFunctionKeys(index == T::TranDescr);
    if (field->isEnabled()) {
        host_.SetStatusText(forms::TagHelpText(forms::Tag(field)));
        const QString text = field->text().trimmed();
        if (IsAmount(index)) {
            const auto value = rt::ParseNumber(text);
            field->setText(rt::Format(value.value_or(0.0), u"Fixed"));
        } else if (index == T::TranRate) {
            field->setText(rt::Format(rt::ParseNumber(text).value_or(0.0), u"##0.0000"));
        } else {
            field->setText(text);
        }
        OldFieldText = field->text();
        field->selectAll();
    } else {
        host_.SetStatusText(QString());
        SendTab();
    }
    host_.SetFocusCtl(field);
}

void TranTabs::txtTran_KeyPress(int index, int& keyAscii)
{
    QLineEdit* field = txtTran(index);
    switch (keyAscii) {
    case 13:
        keyAscii = 0;
        SendTab();
        return;
    case 27:
        keyAscii = 0;
        field->setText(OldFieldText);
        forms::Events(field)->RaiseGotFocus();
        return;
    case 8:
        return;
    default:
        break;
    }
    if (IsNumeric(index)) {
        forms::FilterNumberKey(field, keyAscii, true);
        return;
    }
    if (keyAscii == '"') {
        keyAscii = '\'';
        return;
    }
    if (index == T::TranDate && (keyAscii == '+' || keyAscii == '-')) {
        Key2DateStep(*field, keyAscii);
        keyAscii = 0;
    }
}

void TranTabs::txtTran_KeyDown(int index, int& keyCode, int)
{
    if (index != T::TranDescr || Book().RecMode == RecModeView)
        return;
    if (keyCode < forms::key::F2 || keyCode > forms::key::F9)
        return;
    const QString text = Prefs.FKeyText[keyCode - forms::key::F2][1];
    txtTran(index)->setText(text);
    txtTran(index)->setCursorPosition(int(text.size()));
    keyCode = 0;
}

void TranTabs::txtTran_LostFocus(int index)
{
    TraceGuard trace("Corvane!Sub txtTran_LostFocus", index);
    const int mode = Book().RecMode;
    if (host_.Populating() || mode == RecModeView)
        return;
    if (TranSkipCheck || host_.SkipLostFocus()) {
        TranSkipCheck = false;
        host_.SetSkipLostFocus(false);
        return;
    }
    QLineEdit* field = txtTran(index);
    QWidget* next = forms::ActiveControl();

    // ---- Where the focus went --------------------------------------------------------
    if (next == nullptr || next->window() != detailTab_->window()) {
        forms::RestoreFocus(field);
        return;
    }
    if (forms::IsPanel(next) && !forms::IsPanelButton(next)) {
        forms::RestoreFocus(field);
        return;
    }
    // A press heading for a date button leaves the field to the picker; Tab
    // onto it checks the field like any other move.
    if (host_.IsDateButton(next) && !forms::Tabbing())
        return;
    if (auto* button = qobject_cast<styledButton*>(next)) {
        // Autopost and Bill Post leave an amount to their click (Autopost
        // checks it there); the effective date is checked and taken first,
        // as their windows work from it. They
        // stay shown: a mouse press gives them the focus, and a button hidden
        // under the pressed mouse never gets the release that clicks it.
        // Tab onto them checks the amount it leaves like any other move.
        const bool paymentButton = button == cmdPost || button == cmdBT;
        if (paymentButton && index != T::TranDate && !forms::Tabbing())
            return;
        if (!paymentButton) {
            cmdPost->hide();
            cmdBT->hide();
        }
        host_.ShowFunctionKeys(false);
        const QString caption = forms::CaptionOf(button);
        // Tab onto Cancel, Delete or Print still checks the field: only a
        // press heading for one of them leaves it unchecked.
        if (!forms::Tabbing() && (caption == u"&Cancel"_s || button == cmdDelTran || button == cmdPrtRecpt)) {
            field->setCursorPosition(0);
            return;
        }
    }

    TakeTranField(index, next);
}

bool TranTabs::TakeTranField(int index, QWidget* next)
{
    const int mode = Book().RecMode;
    QLineEdit* field = txtTran(index);

    // ---- The check of the field -------------------------------------------------------
    QVariantList& t = draft_.Working();
    const QString text = field->text().trimmed();
    bool accrue = false;
    if (index == T::TranDate) {
        if (mode == RecModeEdit) {
            forms::Beep();
            return false;
        }
        QString entry = text;
        int err = 0;
        const QString result = FormatDateEntry(field, entry, DateEntryFull, err);
        if (result == QLatin1String(kRejectedDate)) {
            forms::RestoreFocus(field);
            return false;
        }
        field->setText(result);
        const QDate date = rt::DateValue(result);
        if (date != rt::DateValue(t[T::TranDate])) {
            const int postYear = Session().CurrPostYr;
            int answer = forms::vbYes;
            if (postYear > 0 && date.year() != postYear) {
                answer = forms::MsgBox(u"Effective date NOT in current 'posting' year ("_s + QString::number(postYear) +
                                           u") for this file!\n\nManual adjustments to customer's Account (Interest Paid - "
                                           u"\nYear to Date and/or Late Fees Paid - Year to Date fields)\nmay be required."
                                           u"\n\nDo you want to continue?"_s,
                                       forms::vbYesNo | forms::vbQuestion, u"Caution..."_s);
            } else if (rt::Today().daysTo(date) > 31) {
                answer = forms::MsgBox(u"Effective Date more than one month in the future.\n\nIs this correct?"_s,
                                       forms::vbYesNo | forms::vbQuestion, u"Please confirm..."_s);
            }
            if (answer != forms::vbYes) {
                forms::RestoreFocus(field);
                return false;
            }
            if (auto* box = qobject_cast<QLineEdit*>(forms::ActiveControl()))
                box->selectAll();
            t[T::TranDate] = date;
        }
        accrue = true;
    } else if (IsNumeric(index)) {
        // An empty box is nothing paid; a text that is not a number (a stray
        // sign, a pasted word) is refused rather than posted as 0, and so is
        // an amount beyond what the books can hold.
        const bool rate = index == T::TranRate;
        std::optional<double> read;
        if (rate) {
            read = text.isEmpty() ? std::optional<double>(0.0) : rt::ParseNumber(text);
            if (!read)
                forms::Beep();
        } else {
            const AmountReading amount = ReadAmount(text);
            read = amount.value;
            if (!read)
                ShowAmountRefused(field, amount);
        }
        if (!read) {
            forms::RestoreFocus(field);
            return false;
        }
        const QString shown = rt::Format(*read, rate ? u"##0.0000" : u"Standard");
        const double value = *read;
        field->setText(shown);
        t[index] = rt::RoundHalfUp(value, rate ? 4 : 2);
        // Any amount may decide whether the rate applies from the day after.
        accrue = true;
    } else if (index == T::TranDescr) {
        field->setText(text);
        t[index] = text;
        accrue = true;
    } else if (index == T::PostDate) {
        if (!rt::IsDate(text)) {
            field->setText(rt::Format(rt::Today(), u"mm/dd/yyyy"));
            t[T::PostDate] = rt::Format(rt::Now(), u"mm/dd/yyyy hh:nn:ss");
        }
    }

    // ---- After the check -------------------------------------------------------------------
    field->setCursorPosition(0);
    if (mode == RecModeAdd) {
        const int nextIndex = txtTran.IndexOf(next);
        const bool payment =
            (nextIndex >= T::IntPymt && nextIndex <= T::OtherPymt) || next == cmdPost || next == cmdBT;
        cmdPost->setVisible(payment);
        cmdBT->setVisible(payment && BillsOutstanding(*this));
    }
    host_.ShowFunctionKeys(next == txtTran(T::TranDescr));
    if (!SameValue(t[index], draft_.Saved().value(index)))
        Book().EditChanged = true;
    if (IsAmount(index))
        ShowPaymentTotal();
    if (accrue)
        CalcAccr();
    return true;
}

// The accrual the detail tab shows is the one its Save posts: on the shown
// account's basis, with the year's days of that basis.
void TranTabs::CalcAccr()
{
    TraceGuard trace("Corvane!Sub CalcAccr");
    const QVariantList& t = draft_.Working();
    const QDate last = rt::DateValue(t[T::LastUpdt]);
    int32_t days = 0;
    int16_t err = 0;
    const int basis = ShownAccount().intBasis;
    // The account tab's rate link takes its rate from the day after, as the
    // write accrues it: the link as shown, dated as the date box shows.
    const double oldRate = AmountValue(t[T::OldRate]);
    QVariantList shown = t;
    shown[T::TranDate] = rt::DateValue(txtTran(T::TranDate)->text());
    const double newRate = engine::RateFromTheDayAfter(shown) ? oldRate : AmountValue(t[T::TranRate]);
    const double interest = AccrueInterest(last.isValid() ? rt::Format(last, u"mm/dd/yyyy") : t[T::LastUpdt].toString(),
                                           txtTran(T::TranDate)->text(), AmountValue(t[T::OldPrin]),
                                           AmountValue(t[T::PrinPymt]), oldRate, newRate, basis,
                                           DaysInYearFor(basis), true, days, err);
    lblTran(T::DaysAccr)->setText(rt::Format(double(days), u"###0"));
    lblTran(T::IntAccr)->setText(rt::Format(interest, u"Standard"));
    lblNewPrin->setText(
        rt::Format(engine::AmountValue(t[T::OldPrin]) - engine::AmountValue(t[T::PrinPymt]), u"Standard"));
}
