// The field rules of the account boxes (txtCust): what a box does when it
// gets the focus, which keys it takes, and the checks, conversions, add-mode
// couplings and warnings that run when it is left. Accepted entries go into
// the working copy of the account record; nothing is written to the file here.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountFieldRules.h"
#include "corvane/accounts/AccountTabHost.h"

#include "corvane/app/Start.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/AccountsController.h"
#include "platform/dao/Database.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/FloatRate.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/RateRuns.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/forms/Events.h"
#include "platform/forms/EntryRules.h"
#include "platform/forms/FieldEditing.h"
#include "platform/forms/BoxLook.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TabWalk.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace C = CrvnBas::col::LNCUST;

namespace accounts {

namespace {

// Codes of the double quote, apostrophe, plus and minus. Plus and minus step a date box; the
// double quote is replaced by the apostrophe in text boxes.
constexpr int kQuote = 34, kApostrophe = 39, kPlus = 43, kMinus = 45;

const QString kButtonFace = forms::kButtonFaceBox;
const QString kWhite = forms::kWhiteBox;
const QString kListHint = u"Use Up/Down or [Ctrl-] PageUp/PageDown keys to move thru Customer records"_s;
const QString kLineBreaks = u"\r\n\r\n"_s;

// The part of the tag after its first bar, empty when there is no bar.
QString HelpPart(const QWidget* w)
{
    const QString tag = forms::Tag(w);
    const qsizetype bar = tag.indexOf(u'|');
    return bar < 0 ? QString() : tag.mid(bar + 1);
}

// A null in the saved record matches no number, not even 0, so the first 0.00 put into an empty
// field counts as a change.
bool SameNumber(const QVariant& saved, double value)
{
    return !saved.isNull() && saved.toDouble() == value;
}

// Two missing dates are equal: an empty saved field and no date typed is no change.
bool SameDate(const QVariant& saved, const std::optional<QDate>& d)
{
    return rt::DateIn(saved) == d;
}

QString DateText(const QDate& d)
{
    return rt::Format(d, u"mm/dd/yyyy");
}

} // namespace


// Works on column numbers, so the ranges hold only while the columns between their ends stay
// amounts. Reordering or inserting columns there changes which boxes are read, formatted and
// filtered as amounts.
bool IsAmountField(int col)
{
    return col == C::OrigAmt || col == C::CurrBal || (col >= C::UnpdInt && col <= C::OtherPdLf) ||
           (col >= C::LFDue && col <= C::LFPdLf) || col == C::EscroBal;
}

bool IsRateField(int col)
{
    return col == C::OrigRate || col == C::CurrRate;
}

// Also a range of columns, from the note date through the last accrual date; a column placed
// between them would be treated as a date.
bool IsDateField(int col)
{
    return col >= C::NoteDate && col <= C::LastUpdt;
}

// Tells RefuseEntry which tab to bring into sight: 1 for the status boxes, 0 for all other
// columns.
int TabOfField(int col)
{
    const bool status = (col >= C::LastPayDt && col <= C::OtherPdLf) || (col >= C::LFDue && col <= C::LFPdLf) ||
                        col == C::EscroBal;
    return status ? 1 : 0;
}

// Infinite values and NaN are turned away together with text that is no number, so a caller
// holding a value can calculate with it.
std::optional<double> NumberOf(const QString& text)
{
    const auto n = rt::ParseNumber(text.trimmed());
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return n;
}

// Asks the box's own entry rule before reading the text. An empty box that the rule accepts gives
// 0.0, while no value means refused or unreadable, so callers must keep the two apart.
std::optional<double> AcceptedNumber(const QLineEdit* box)
{
    if (!forms::EntryRefusal(box).isEmpty())
        return std::nullopt;
    const QString text = box->text().trimmed();
    return text.isEmpty() ? 0.0 : NumberOf(text);
}

// The sign is written by hand in front of the absolute value, so a plus shows too: 1.5 gives
// "+1.50", -0.25 gives "-0.25" and 0 gives "+0.00".
QString ModifierText(double value)
{
    return (value >= 0 ? u"+"_s : u"-"_s) + rt::Format(std::abs(value), u"##0.00##");
}

// The gate of the lost-focus rules: false means the caller must leave the entry alone. It is more
// than a question, since it uses up the one-shot flags and may give the focus back to the field,
// so a rule should ask it once for each event. The order matters: the flags come first, then where
// the focus went.
bool AccountTabs::FieldRuleRuns(QWidget* field, bool wizardSkips, bool helpSkips)
{
    if (host_.Populating() || Book().RecMode == RecModeView)
        return false;
    // Raised by RefuseEntry while it moves the focus about. Without it a refused box could be
    // checked again in the middle of its own refusal.
    if (flags_.FieldChanged) {
        flags_.FieldChanged = false;
        return false;
    }
    // Set by code that moves the focus itself and wants no check; it serves for one loss of focus.
    if (flags_.SkipLostFocus) {
        flags_.SkipLostFocus = false;
        return false;
    }
    QWidget* to = forms::ActiveControl();
    // The focus landed on a bare panel, not on a control the user can work in, so it goes back to
    // the field and the check waits until the field is really left.
    if (forms::IsPanel(to) && !forms::IsPanelButton(to)) {
        forms::RestoreFocus(field);
        return false;
    }
    // Heading for Cancel skips the check, as the entry is about to be given up and a warning would
    // stand in the way. The button is known by its caption, so a new caption there has to be
    // matched here.
    if (auto* b = qobject_cast<styledButton*>(to); b != nullptr && b->Caption() == u"&Cancel"_s)
        return false;
    // A press heading for the wizard leaves the field; Tab onto it checks the field.
    if (wizardSkips && to != nullptr && to == cmdWizard && !forms::Tabbing())
        return false;
    if (helpSkips && to != nullptr && host_.IsHelpButton(to))
        return false;
    // The focus is nowhere or in another window: the field takes it back and is checked when the
    // user leaves it within this window. This comes after the Cancel, wizard and help tests, which
    // must be able to let the focus go.
    if (to == nullptr || to->window() != host_.Window()) {
        forms::RestoreFocus(field);
        return false;
    }
    return true;
}

// Sends the user back to a field whose entry is not accepted. The flag goes up first, because
// showing the tab and the message both move the focus and would start lost-focus rules. The tab is
// shown before the field gets the focus, so that the field is in sight. The message may be left
// out when the user has already been told or asked.
void AccountTabs::RefuseEntry(QWidget* field, int tab, const std::function<void()>& message)
{
    flags_.FieldChanged = true;
    if (host_.CurrentTab() != tab)
        host_.ShowTab(tab);
    if (message)
        message();
    field->setFocus();
    // The focus came back at once; whatever it passed through has had its
    // lost-focus event, so the flag has served.
    flags_.FieldChanged = false;
}

// The date up to which interest counts as accrued for a rate change. The controller's answer,
// worked out from the saved and working records, comes first; without one, or on a database error,
// the date in the accrual box serves. An invalid QDate means that neither gave a date.
QDate AccountTabs::RateChangeAccrual() const
{
    try {
        if (const auto date = session::AccountsController::RateLinkDate(db_, Account::FromRow(cust_.Saved()),
                                                                        Account::FromRow(cust_.Working())))
            return *date;
    } catch (const dao::Error&) {
        // A file that cannot be read now: the date as the tab shows it.
    }
    return rt::ParseDate(CustText(C::LastUpdt).trimmed()).value_or(QDate());
}

// True when no warning is needed: on 10 June the accrual has to stand at 9 June. An invalid date
// never equals yesterday, so an unknown accrual date leads to the warning.
bool AccountTabs::AccruedToYesterday() const
{
    return RateChangeAccrual() == rt::Today().addDays(-1);
}

// Builds the question for any subject. The interest basis has its own wording; Rate Type reads
// "the effective date of the Rate Type change", and other subjects, such as Current Rate, read
// "the Current Rate change date". The test is on the exact subject text, so callers must pass it
// unaltered.
QString RateWarningText(const QString& subject, const QString& lastAccrual)
{
    QString dayPhrase;
    QString closing;
    if (subject == u"Interest Basis"_s) {
        dayPhrase = u"the day PRIOR to the Interest Basis change date.  "_s;
        closing = u"the new interest basis."_s;
    } else {
        dayPhrase = u"the day PRIOR to the "_s + (subject == u"Rate Type"_s ? u"effective date of the "_s : QString()) +
                    subject + (subject == u"Rate Type"_s ? u" change.  "_s : u" change date.  "_s);
        closing = u"the new "_s + subject + u"."_s;
    }
    return u"Changing the "_s + subject + u" for this account should be done ONLY after "_s +
           u"entering a blank Transaction to accrue interest forward through "_s + dayPhrase +
           u"(The last interest update for this account was "_s + lastAccrual + u".)  "_s +
           u"All subsequent accruals, including the payoff amount, will use "_s + closing + kLineBreaks +
           u"Do you want to continue?"_s;
}

// True for Yes only. Nothing is undone here: on No the caller has to restore its own box or
// option. If no accrual date is known, the text of the accrual box is quoted as it stands.
bool AccountTabs::ConfirmRateChange(const QString& subject) const
{
    forms::Beep();
    const QDate last = RateChangeAccrual();
    return forms::MsgBox(RateWarningText(subject, last.isValid() ? DateText(last) : CustText(C::LastUpdt).trimmed()),
                         forms::vbYesNo | forms::vbInformation, u"Important note..."_s) == forms::vbYes;
}

// The comment box is a multi-line control outside the txtCust array, so it is singled out here.
// Callers test the result for null.
QWidget* AccountTabs::CustBox(int col) const
{
    if (col == C::Comment)
        return txtComment;
    return txtCust.at(col);
}

// The text is kept twice: here, where Escape takes it from, and with the host.
void AccountTabs::RememberEntry(const QString& text)
{
    OldFieldText = text;
    host_.RememberEntry(text);
}

void AccountTabs::ConnectAccountFieldRules()
{
    forms::OnGotFocus(txtCust, this, &AccountTabs::txtCust_GotFocus);
    forms::OnKeyPress(txtCust, this, &AccountTabs::txtCust_KeyPress);
    forms::OnLostFocus(txtCust, this, &AccountTabs::txtCust_LostFocus);
    // The entry kinds are set by column, so a box follows the same classification as the checks
    // that run when it is left. The comment box is not part of this array, and the cast skips any
    // control that is not a line edit.
    for (auto [col, box] : txtCust) {
        auto* line = qobject_cast<QLineEdit*>(box);
        if (line != nullptr && IsDateField(col))
            forms::SetEntryKind(line, forms::FieldKind::Date);
        else if (line != nullptr && (IsAmountField(col) || IsRateField(col) || col == C::RateIndx))
            forms::SetEntryKind(line, forms::FieldKind::SignedNumber);
        if (line != nullptr && IsAmountField(col))
            TakeWholeAmounts(line);
    }
    // The effective rate follows the rate box as it is typed.
    forms::Events(txtCust(C::CurrRate))->OnChange([this] { ShowEffectiveRate(); });
    // The spread box has no caption: its refusals name it as its warning does.
    txtCust(C::RateIndx)->setAccessibleName(u"Floating Rate Modifier"_s);
    // The comment box joins the same three rules under its column number, so it needs no handlers
    // of its own.
    forms::Events(txtComment)->OnGotFocus([this] { txtCust_GotFocus(C::Comment); });
    forms::Events(txtComment)->OnKeyPress([this](int& key) { txtCust_KeyPress(C::Comment, key); });
    forms::Events(txtComment)->OnLostFocus([this] { txtCust_LostFocus(C::Comment); });
    forms::OnGotFocus(txtContact, this, &AccountTabs::txtContact_GotFocus);
    forms::OnKeyPress(txtContact, this, &AccountTabs::txtContact_KeyPress);
    forms::OnLostFocus(txtContact, this, &AccountTabs::txtContact_LostFocus);
    ConnectAccountOptionRules();
    ConnectPayoffQuote();
    ConnectEscrowHandlers();
    ConnectDateButtons();
}

// The effective rate of the rate the box shows (the record's while the box
// holds no number) on the basis chosen.
void AccountTabs::ShowEffectiveRate()
{
    const double rate = NumberOf(CustText(C::CurrRate)).value_or(cust_.Working()[C::CurrRate].toDouble());
    const double effective = engine::EffectiveRate(rate, int(rt::Val(CustText(C::IntBasis))));
    lblEffRt->setText(u"{ Effective rate = "_s + rt::Format(effective, u"##0.0000") + u"% }"_s);
}

void AccountTabs::txtCust_GotFocus(int Index)
{
    // No focus rule runs while the tabs are being filled or when no book is open.
    if (host_.Populating() || Book().DataFileName.isEmpty())
        return;
    QWidget* box = CustBox(Index);
    if (box == nullptr)
        return;
    if (Book().RecMode == RecModeView) {
        if (host_.CurrentTab() <= 1)
            host_.FocusAccountList();
        host_.SetStatusText(kListHint);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(box);
    // The number of an existing account is fixed: in edit mode its box is locked and the name gets
    // the focus instead. When adding, the box is opened again, as an earlier edit may have left it
    // locked and grey.
    if (Index == C::AcctNum) {
        if (Book().RecMode == RecModeEdit) {
            line->setReadOnly(true);
            line->setStyleSheet(kButtonFace);
            txtCust(C::AcctName)->setFocus();
            return;
        }
        line->setReadOnly(false);
        line->setStyleSheet(kWhite);
    }
    if (Index == C::CurrRate && optRtType(1)->isChecked()) {
        // The current rate of a floating account is computed: pass it over.
        flags_.SkipLostFocus = true;
        // The flag must be up before the focus moves on, so that leaving this box uses it up
        // instead of checking a rate nobody typed.
        HandOnFocus();
        return;
    }
    if (!box->isEnabled()) {
        HandOnFocus();
        return;
    }
    host_.SetStatusText(HelpPart(box));
    QString text = CustText(Index);
    if (IsAmountField(Index)) {
        const auto n = NumberOf(text);
        // A positive escrow balance on an account without escrow: both escrow boxes are locked,
        // the button is disabled and the focus passes on. The "n/a" left here is what
        // txtCust_LostFocus recognises to put 0 into the working record.
        if (Index == C::EscroBal && n.value_or(0) > 0 && !chkEscAcct->isChecked()) {
            line->setText(u"n/a"_s);
            line->setReadOnly(true);
            line->setStyleSheet(kButtonFace);
            txtCustEscrowDue->setReadOnly(true);
            txtCustEscrowDue->setStyleSheet(kButtonFace);
            cmdEscroBal->setEnabled(false);
            HandOnFocus();
            return;
        }
        // A text the one reader refuses stays as typed, for its check to name.
        if (const AmountReading amount = ReadAmount(text); amount.value)
            text = rt::Format(*amount.value, u"Standard");
    } else if (IsRateField(Index)) {
        // Brings the rate to four decimals, 6.5 becoming "6.5000"; a text that is no number is
        // left as typed.
        if (const auto n = NumberOf(text))
            text = rt::Format(*n, u"##0.0000");
    } else if (Index == C::RateIndx) {
        if (const auto n = AcceptedNumber(line))
            text = ModifierText(*n);
    } else {
        text = text.trimmed();
    }
    // A text left as it is stays the user's: one its rule refuses is still
    // named by the save.
    if (text != CustText(Index))
        SetCustText(Index, text);
    // Remembered after formatting, so Escape returns to the tidy text and not to the raw one.
    RememberEntry(text.trimmed());
    if (Index == C::Comment) {
        // A comment is usually added to, so its cursor goes to the end, while a line box is
        // selected whole for typing over.
        txtComment->moveCursor(QTextCursor::End);
    } else {
        CrvnBas::SelectAllText(*line);
    }
    host_.SetFocusCtl(box);
}

void AccountTabs::txtCust_KeyPress(int Index, int& KeyAscii)
{
    QWidget* box = CustBox(Index);
    auto* line = qobject_cast<QLineEdit*>(box);
    switch (KeyAscii) {
    case forms::key::Return:
        KeyAscii = 0;
        SendTab();
        return;
    case forms::key::Escape:
        KeyAscii = 0;
        // Escape brings back the text remembered at the last focus and then runs the focus rule
        // again, which formats and selects it.
        SetCustText(Index, OldFieldText);
        txtCust_GotFocus(Index);
        return;
    // Backspace is let through before the filters below see it.
    case forms::key::Back:
        return;
    default:
        break;
    }
    // Plus and minus step the date in the box instead of being typed; the key is cleared so that
    // the sign does not end up in the text.
    if (IsDateField(Index) && (KeyAscii == kPlus || KeyAscii == kMinus)) {
        const int key = KeyAscii;
        KeyAscii = 0;
        if (line != nullptr)
            CrvnBas::Key2DateStep(*line, key);
        return;
    }
    // Numeric boxes have their keys filtered as typed. That does not replace the check on leaving,
    // since a text can still be incomplete or too large.
    if (IsAmountField(Index) || IsRateField(Index) || Index == C::RateIndx) {
        if (line != nullptr)
            forms::FilterNumberKey(line, KeyAscii, true);
        return;
    }
    // Text boxes take an apostrophe for a double quote, as the contact boxes do.
    if (KeyAscii == kQuote)
        KeyAscii = kApostrophe;
}

// One branch for each kind of field: amount, rate, spread, date, account number, then plain text.
// A branch reads the text, refuses it or writes it back formatted, stores the value in the working
// record and ends with finish. The gate runs before anything is read, and here both the wizard
// button and the help buttons are exempt.
void AccountTabs::txtCust_LostFocus(int Index)
{
    TraceGuard trace("Corvane!Sub txtCust_LostFocus", Index);
    QWidget* box = CustBox(Index);
    if (box == nullptr || !FieldRuleRuns(box, true, true))
        return;
    QVariantList& w = cust_.Working();
    // Two comparisons run through this method: against the saved record to tell whether the
    // account has been edited, and against the working record to tell whether a rate question is
    // due.
    const QVariantList& saved = cust_.Saved();
    const bool adding = Book().RecMode == RecModeAdd;
    auto* line = qobject_cast<QLineEdit*>(box);
    bool changed = false;

    // Captures changed by reference, so a branch must set it before calling. Unless it is true,
    // neither the edit mark nor the payoff is touched. The payoff is recalculated here just for
    // the columns listed, so a branch that alters a balance or rate through another column calls
    // CustPayoff itself.
    const auto finish = [&] {
        if (line != nullptr)
            line->setCursorPosition(0);
        if (!changed)
            return;
        Book().EditChanged = true;
        if (Index == C::CurrBal || Index == C::CurrRate || Index == C::UnpdInt || Index == C::OtherDue ||
            Index == C::LFDue || Index == C::EscroBal || Index == C::LastUpdt)
            CustPayoff();
    };

    if (IsAmountField(Index)) {
        const AmountReading typed = ReadAmount(CustText(Index));
        // An escrow balance the account no longer keeps: "n/a", and none in the record.
        if (Index == C::EscroBal && !chkEscAcct->isChecked() &&
            (typed.value.value_or(0) > 0 || CustText(Index).trimmed() == u"n/a"_s)) {
            line->setText(u"n/a"_s);
            line->setReadOnly(true);
            line->setStyleSheet(kButtonFace);
            w[Index] = 0.0;
            // Dropping a saved balance counts as an edit; one that was 0 already does not.
            changed = !SameNumber(saved[Index], 0.0);
            finish();
            return;
        }
        // A text that is no amount, or an amount the books cannot hold, is
        // refused, naming the box: nothing unreadable is taken as 0.00.
        if (!typed.value) {
            RefuseEntry(box, TabOfField(Index), [line, &typed] { ShowAmountRefused(line, typed); });
            return;
        }
        // The record takes the value rounded to four decimals, while the box shows it in the
        // Standard format, 1234.5 as "1,234.50".
        const double value = rt::RoundHalfUp(*typed.value, 4);
        const QString text = rt::Format(value, u"Standard");
        SetCustText(Index, text);
        changed = !SameNumber(saved[Index], value);
        w[Index] = value;
        // On a new account the original amount also becomes the current balance; 0 is not carried
        // over, so it cannot wipe out a balance already entered. The payoff is called directly
        // because finish does not do so for the original amount.
        if (adding && Index == C::OrigAmt && value != 0) {
            SetCustText(C::CurrBal, text);
            w[C::CurrBal] = value;
            CustPayoff();
        } else if (adding && Index == C::CurrBal) {
            // The coupling also works the other way, but only while the original amount is still
            // 0. After that the two boxes are compared as shown: 4,200.00 against an original
            // 5,000.00 brings up the question.
            if (w[C::OrigAmt].toDouble() == 0) {
                SetCustText(C::OrigAmt, text);
                w[C::OrigAmt] = value;
            } else if (CustText(C::CurrBal).trimmed() != CustText(C::OrigAmt).trimmed()) {
                const QString question =
                    u"The Current Balance field ("_s + CustText(C::CurrBal).trimmed() +
                    u") should 'match' the Original Amount "_s + u"field ("_s + CustText(C::OrigAmt).trimmed() +
                    u") when adding an account to the system, unless you are "_s +
                    u"setting up an existing loan that has already had payments "_s +
                    u"or charges against the Principal Balance prior to the "_s +
                    u"'effective' date of this Account setup."_s + kLineBreaks +
                    u"Do you want to continue with the Current Balance as entered?"_s;
                if (forms::MsgBox(question, forms::vbYesNo | forms::vbDefaultButton2 | forms::vbQuestion,
                                  u"Please confirm entries..."_s) != forms::vbYes) {
                    // On No the value has already gone into the working record, so the edit is
                    // marked before the focus returns to the box for correction. No message is
                    // passed, as the question has just been seen.
                    finish();
                    RefuseEntry(box, TabOfField(Index));
                    return;
                }
            }
        }
        finish();
        return;
    }

    if (IsRateField(Index)) {
        const auto typed = NumberOf(CustText(Index));
        if (!typed) {
            // Not a number: the text stays as typed and the record keeps its rate.
            finish();
            return;
        }
        const double value = rt::RoundHalfUp(*typed, 4);
        SetCustText(Index, rt::Format(value, u"##0.0000"));
        // A new fixed-rate account takes its original rate as the current one while that is still
        // 0. A floating account is left out, its current rate being worked out from base rate and
        // spread.
        if (adding && Index == C::OrigRate && value != 0 && w[C::CurrRate].toDouble() == 0 &&
            optRtType(0)->isChecked()) {
            SetCustText(C::CurrRate, rt::Format(value, u"##0.0000"));
            w[C::CurrRate] = value;
            CustPayoff();
        }
        // The comparison is with the working record, so a rate already confirmed is not asked
        // about again when the box is left once more. The question has to come before the new
        // value is stored, because on No the old rate is restored from that record.
        if (Index == C::CurrRate && Book().RecMode == RecModeEdit && !AccruedToYesterday() &&
            value != w[C::CurrRate].toDouble() && !ConfirmRateChange(u"Current Rate"_s)) {
            SetCustText(C::CurrRate, rt::Format(w[C::CurrRate].toDouble(), u"##0.0000"));
            RefuseEntry(box, 0);
            return;
        }
        changed = !SameNumber(saved[Index], value);
        w[Index] = value;
        finish();
        return;
    }

    if (Index == C::RateIndx) {
        const std::optional<double> typed = AcceptedNumber(line);
        if (!typed) {
            // A text the box's rule refuses stays as typed and the record
            // keeps its spread: the switch to a floating rate and the save
            // refuse it, naming the box.
            finish();
            return;
        }
        const double value = rt::RoundHalfUp(*typed, 4);
        // Shares RateWarned with the rate type switch, so a user warned there is not asked again
        // here. On No the old spread is put back from the working record, which has not been
        // changed yet.
        if (Book().RecMode == RecModeEdit && !AccruedToYesterday() && value != w[C::RateIndx].toDouble() &&
            !RateWarned) {
            RateWarned = true;
            if (!ConfirmRateChange(u"Floating Rate Modifier"_s)) {
                SetCustText(C::RateIndx, ModifierText(w[C::RateIndx].toDouble()));
                RefuseEntry(box, 0);
                return;
            }
        }
        SetCustText(C::RateIndx, ModifierText(value));
        // A new spread means a new current rate, in both the box and the record. CustPayoff is
        // called here because finish does not run it for the spread column.
        if (BaseRateAvailable()) {
            const double rate = engine::FloatingRate(Prefs.BaseRate, value);
            SetCustText(C::CurrRate, rt::Format(rate, u"##0.0000"));
            w[C::CurrRate] = rate;
            if (!SameNumber(saved[C::CurrRate], rate)) {
                CustPayoff();
                changed = true;
            }
        } else {
            // Without a base rate the account keeps its current rate; a rate of
            // "no base rate" plus the spread would be nonsense.
            transactions::NoRateIndex(optRtType.Exists(0) && optRtType(0)->isChecked());
        }
        // Adds to what the new rate may have set above; a plain assignment would lose that change.
        changed = changed || !SameNumber(saved[C::RateIndx], value);
        w[C::RateIndx] = value;
        finish();
        return;
    }

    if (IsDateField(Index)) {
        QString text = CustText(Index).trimmed();
        // The accrual date may not stay empty or unreadable. It is filled from the last
        // transaction date, failing that the note date, failing that today, and the user is asked
        // to verify it.
        if (Index == C::LastUpdt && !rt::ParseDate(text)) {
            const auto lastTran = rt::ParseDate(CustText(C::LastTranDt).trimmed());
            const auto opened = rt::ParseDate(CustText(C::NoteDate).trimmed());
            text = DateText(lastTran ? *lastTran : opened ? *opened : rt::Today());
            SetCustText(Index, text);
            forms::MsgBox(u"Please verify the 'Last Int Accrual Date' that has been automatically completed for you."_s,
                          forms::vbInformation, u"Required field..."_s);
        }
        std::optional<QDate> date;
        // An empty last payment date takes the note date when there is one, so that dates have a
        // starting point before the first payment.
        if (text.isEmpty() && Index == C::LastPayDt && rt::ParseDate(CustText(C::NoteDate).trimmed())) {
            text = DateText(*rt::ParseDate(CustText(C::NoteDate).trimmed()));
            SetCustText(Index, text);
        }
        if (text.isEmpty() && (Index == C::LastPayDt || Index == C::LastTranDt)) {
            // No payment or no transaction yet: the box stays empty.
            changed = rt::DateIn(saved[Index]).has_value();
            finish();
            return;
        }
        // Accepted only with no error reported and a result that reads as a date; otherwise the
        // focus goes back to the box with no further message from here.
        int err = 0;
        const QString result = FormatDateEntry(box, text, DateEntryFull, err);
        date = rt::ParseDate(result);
        if (err != 0 || !date) {
            RefuseEntry(box, TabOfField(Index));
            return;
        }
        SetCustText(Index, DateText(*date));
        changed = !SameDate(saved[Index], date);
        // Only a new account has its dates coupled; on an existing one a date changed here leaves
        // the others alone.
        if (adding) {
            const auto dateIn = [this](int col) { return rt::ParseDate(CustText(col).trimmed()); };
            // Writes box and record together, so a date filled in by a coupling needs no visit to
            // its own box to be stored.
            const auto put = [&](int col, const QDate& d) {
                SetCustText(col, DateText(d));
                w[col] = d;
            };
            if (Index == C::NoteDate) {
                // An accrual date of today is taken as a default and follows the note date. On 10
                // June, a note dated 1 May moves an accrual date of 10 June to 1 May, while one of
                // 20 May stays. The loop below then fills whatever is still empty.
                if (changed && (!dateIn(C::LastUpdt) || dateIn(C::LastUpdt) == rt::Today()))
                    put(C::LastUpdt, *date);
                for (int col : {C::LastPayDt, C::LastTranDt, C::LastUpdt})
                    if (!dateIn(col))
                        put(col, *date);
                txtCust12->setText(CustText(C::LastPayDt));
            } else if (Index == C::LastPayDt && changed) {
                // Later dates are pulled forward, never back: a payment on 15 May moves a
                // transaction date of 1 May to 15 May but leaves one of 20 May.
                for (int col : {C::LastTranDt, C::LastUpdt})
                    if (!dateIn(col) || *dateIn(col) < *date)
                        put(col, *date);
                txtCust12->setText(CustText(C::LastPayDt));
            } else if (Index == C::LastTranDt) {
                // An empty accrual date is filled even if the transaction date did not change; an
                // earlier one is moved only when it did.
                if (!dateIn(C::LastUpdt) || (changed && *dateIn(C::LastUpdt) < *date))
                    put(C::LastUpdt, *date);
            }
        }
        if (Index == C::LastPayDt)
            txtCust12->setText(CustText(C::LastPayDt));
        w[Index] = *date;
        finish();
        return;
    }

    if (Index == C::AcctNum) {
        // Trimmed and in upper case before the comparison below, whose query brings the stored
        // numbers to the same form.
        const QString number = CustText(C::AcctNum).trimmed().toUpper();
        SetCustText(C::AcctNum, number);
        if (adding && number.isEmpty()) {
            RefuseEntry(box, 0, [] {
                forms::MsgBox(u"The Account Number field MUST be completed before you can proceed with subsequent "_s
                              u"data entry."_s,
                              forms::vbExclamation, u"Required field..."_s);
            });
            return;
        }
        if (adding) {
            QString holder;
            try {
                // Compared trimmed and in any letter case, so older rows padded
                // with blanks or typed in lower case still count.
                dao::Recordset rs = db_.OpenRecordset(
                    u"SELECT AcctName FROM LNCUST WHERE UCase(Trim(AcctNum)) = ?"_s, {number});
                if (!rs.EOF_())
                    holder = rs.Value(0).toString().trimmed();
                // Read before the recordset is closed, because the result is needed after that.
                const bool found = !rs.EOF_();
                rs.Close();
                if (found) {
                    RefuseEntry(box, 0, [&] {
                        forms::MsgBox(u"Account number "_s + number + u" is already in use by "_s + holder + u"."_s +
                                          kLineBreaks + u"Please assign a UNIQUE identifier for this new account."_s,
                                      forms::vbCritical, u"Unable to proceed..."_s);
                    });
                    return;
                }
            } catch (const dao::Error& e) {
                TraceLogLine(u"* Err "_s + QString::number(e.Number()) + u" checking account number *"_s);
            }
            // The copies of the number on the other tabs follow the new one; an index without a
            // box is passed over.
            for (int i = 1; i <= 3; ++i)
                if (QLineEdit* copy = txtCust0.at(i))
                    copy->setText(number);
        } else if (number != saved[C::AcctNum].toString().trimmed().toUpper()) {
            // The number of an existing account never changes.
            forms::Beep();
            SetCustText(C::AcctNum, saved[C::AcctNum].toString().trimmed());
        }
        // Read back from the box, since the branch above may have put the saved number in again.
        // The saved text is compared as stored, so one padded with blanks that has been trimmed
        // counts as a change.
        const QString kept = CustText(C::AcctNum);
        changed = saved[C::AcctNum].toString() != kept;
        w[C::AcctNum] = kept;
        finish();
        return;
    }

    // The account name and the other text boxes.
    QString text = CustText(Index).trimmed();
    // The name is kept in upper case, and its copies on the other tabs are brought into line at
    // once.
    if (Index == C::AcctName) {
        text = text.toUpper();
        for (int i = 1; i <= 3; ++i)
            if (QLineEdit* copy = txtCust1.at(i))
                copy->setText(text);
    }
    // Written back only when trimming or upper case altered it, which leaves an untouched box
    // alone.
    if (text != CustText(Index))
        SetCustText(Index, text);
    // Compared with the saved text as stored, so removing blanks around it is an edit too.
    changed = saved[Index].toString() != text;
    w[Index] = text;
    finish();
}

} // namespace accounts
