// Placing an account in inactive status (the Click of chkAcctActive while the
// account is edited) and reinstating it (Edit on the account tabs of an
// inactive account, then ReactivateAcct). Each writes its rows in one database
// transaction, so a failure leaves the account as it was.
#include "corvane/accounts/AccountTabs.h"

#include "corvane/accounts/AccountLifecycle.h"
#include "corvane/accounts/AccountTabHost.h"
#include "corvane/app/Start.h"
#include "corvane/app/AppState.h"
#include "corvane/app/Trace.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/session/AccountsController.h"
#include "corvane/session/ChangedText.h"
#include "corvane/transactions/AccrualRun.h"
#include "corvane/transactions/Accruals.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using namespace CrvnBas;
namespace C = CrvnBas::col::LNCUST;

namespace {

// Must stay the first constant here: the texts below are built from it during start-up, and
// objects of one source file are initialised in the order they are defined. Placed after them, it
// would still be empty when they use it and their line breaks would be lost.
const QString kCrLf = u"\r\n"_s;

const QString kInactivateWarning =
    u"You about to place this Account in an INACTIVE status..."_s + kCrLf + kCrLf +
    u"This will result in all activities being suspended "_s + u"until/unless the account is re-activated at a later "_s +
    u"time - no edits or deletions will be permitted, no "_s +
    u"interest will be accrued (after effective date), no Transactions can be added, "_s +
    u"and no Bills will be generated. (In other words, the "_s +
    u"account and it's data will be 'frozen' at it's current status.)"_s + kCrLf + kCrLf +
    u"*** YOU SHOULD DEFINITELY HAVE A CURRENT BACKUP OF THIS "_s + u"DATA FILE BEFORE PROCEEDING WITH THIS ACTION ***"_s +
    kCrLf + kCrLf + u"(NOTE: If you click 'YES' you be asked to supply an effective date "_s +
    u"for this action after which the record will be AUTOMATICALLY "_s + u"saved in an inactive status.)"_s + kCrLf +
    kCrLf + u"Do you want to continue, and place this Account in an inactive status?"_s;

// Built anew for each question because the accrued-through date goes into the middle of the text.
// An account with no such date passes an empty string.
QString InactivateDatePrompt(const QString& accruedThrough)
{
    return u"Please enter the EFFECTIVE date on which this Account "_s + u"will be placed in an INACTIVE status (using the "_s +
           u"format 'm/d/yy[yy]')."_s + kCrLf + kCrLf + u"A final interest accrual through this date will "_s +
           u"be added to the file before the Account becomes "_s + u"inactive. (FYI: Interest has previously been "_s +
           u"accrued thru "_s + accruedThrough + u" for this "_s + u"customer's Account.)"_s + kCrLf + kCrLf +
           u"Click Cancel to abort this procedure, or click "_s + u"OK to continue and place this Account in an "_s +
           u"inactive status."_s;
}

const QString kReactivateQuestion =
    u"The selected Account is currently in an INACTIVE status..."_s + kCrLf + kCrLf +
    u"In order to enter Edit mode the Account must be changed back "_s +
    u"to an active status (which will also permit interest accruals, "_s +
    u"Transaction postings, Bill generation, etc.)."_s + kCrLf + kCrLf +
    u"Do you want to continue and re-activate this Account?"_s;

// The date passed as inactiveSince is the one interest was accrued through. Inactivation accrues
// through its effective date, so that date also marks where the gap without interest begins.
QString ReactivateDatePrompt(const QString& inactiveSince)
{
    return u"Please enter the EFFECTIVE date on which this Account "_s +
           u"will be reinstated to an ACTIVE status (using the "_s + u"format 'm/d/yy[yy]')."_s + kCrLf + kCrLf +
           u"Interest accruals will resume as of this date. "_s +
           u"(FYI: The account was placed on inactive status as of "_s + inactiveSince +
           u"... NO interest will be accrued "_s + u"between that date and the date entered below!)"_s + kCrLf + kCrLf +
           u"Click Cancel to abort this procedure, or click "_s + u"OK to continue and reinstate this Account to an "_s +
           u"active status."_s;
}

const QString kReinstated =
    u"The account has been reinstated to an ACTIVE status..."_s + kCrLf + kCrLf +
    u"Please review ALL data for this account and "_s + u"make any necessary edits/corrections to it's "_s +
    u"current status. You should DOCUMENT any changes "_s + u"made by using the Transactions 'Description' field "_s +
    u"(use blank Transactions where applicable) "_s + u"or placing relevant comments in this customer's "_s +
    u"'Notes' records, especially if you make adjustments "_s +
    u"to the Principal balance owed, interest rate, interest basis, "_s + u"accrued interest due"_s +
    u", Billing Info instructions, Outstanding Bills, etc."_s;

// Added after kReinstated only under the condition in ReactivateAccountDialog: something was paid
// year to date, and the last accrual falls in another calendar year.
const QString kZeroYearToDate = u"*You probably should also ZERO OUT any amounts shown "_s +
                                u"in the 'Interest Paid - Year to Date' and 'Late Fees "_s +
                                u"Paid - Year to Date' fields since they do not apply to "_s +
                                u"the current calendar year."_s;

// Asks for an effective date until the entry is a date or empty; empty
// (blanks, or Cancel) comes back as nullopt.
std::optional<QString> AskEffectiveDate(const QString& prompt, const QString& title)
{
    for (;;) {
        QString answer = forms::InputBox(prompt, title, rt::Format(rt::Today(), u"m/d/yyyy"));
        if (answer.trimmed().isEmpty())
            return std::nullopt;
        // Reset on each turn, so an error from an earlier entry cannot reject a good one.
        int error = 0;
        const QString date = FormatDateEntry(answer, DateEntryFull, error);
        // An entry can be refused in two ways, by an error number or by the kRejectedDate text as
        // the result, and both are tested. After a refusal the question is put again with today's
        // date as the default.
        if (error == 0 && date != QLatin1String(kRejectedDate))
            return date;
    }
}

// The date interest on the current account was accrued through, as the file
// holds it (the session's record), whatever the tabs hold unsaved.
QDate AccruedDate(const session::AccountSession& shown)
{
    return shown.account ? shown.account->lastUpdt : QDate();
}

// The current account as the file holds it, as an LNCUST row; empty without one.
QVariantList StoredRow(const session::AccountSession& shown)
{
    QVariantList row;
    if (const std::optional<Account>& account = shown.account) {
        // The row gets all C::Count columns before IntoRow fills it, so lookups such as
        // read[C::LastUpdt] stay in range. A row of size zero is therefore a clear sign of no
        // account, and callers must test isEmpty() before they index it.
        row = QVariantList(C::Count);
        account->IntoRow(row);
    }
    return row;
}

QString AccruedThrough(const QDate& accrued)
{
    return accrued.isValid() ? rt::Format(accrued, u"mm/dd/yyyy") : QString();
}

} // namespace

namespace accounts {

void AccountTabs::ConnectLifecycleHandlers()
{
    // Only the user's click: code that sets the box raises nothing.
    connect(chkAcctActive, &QCheckBox::clicked, this,
            forms::Guarded(QStringLiteral("chkAcctActive_Click"), [this] { chkAcctActive_Click(); }));
    // A tag the button already has is kept. The leading bar is part of the tag's form: the
    // GotFocus handler below drops the first character, so "|Open the..." is shown as "Open
    // the...".
    if (forms::Tag(cmdWizard).isEmpty())
        forms::SetTag(cmdWizard, u"|Open the New Account Wizard to simplify an account setup"_s);
    connect(cmdWizard, &styledButton::GotFocus, this, [this] { host_.SetStatusText(forms::Tag(cmdWizard).mid(1)); });
}

void AccountTabs::SetActiveBox(bool ticked)
{
    // Blocks every signal of the box, toggled included, while code sets it. ShowInactive takes the
    // opposite of the tick, so the box and the inactive display change together.
    const QSignalBlocker block(chkAcctActive);
    chkAcctActive->setChecked(ticked);
    host_.ShowInactive(!ticked);
}

// Qt has already changed the box when this runs, so isChecked() is the state the user wants, while
// activeInFile is the state on record. Only an unticked box on an account active in the file leads
// to the inactivation dialog and the accrual run. Each way out before the write has to put the
// tick back, or the box would contradict the record.
void AccountTabs::chkAcctActive_Click()
{
    if (host_.Populating() || host_.Opening())
        return;
    TraceGuard trace("Corvane!Sub chkAcctActive");
    // False as well when the session holds no account, so in that case a click can never start an
    // inactivation.
    const bool activeInFile = session_.account && session_.account->activeAC;
    if (Book().RecMode == RecModeView) {
        forms::Beep();
        SetActiveBox(activeInFile);
        host_.FocusAccountList();
        return;
    }
    // Good for one click only: the flag is cleared as it is used. A click in view mode returns
    // above and leaves it set.
    if (flags_.SkipEvent) {
        flags_.SkipEvent = false;
        return;
    }
    // Nothing is written here. With the box ticked, or an account already inactive in the file,
    // only the display follows the box. For example, unticking and answering No, then ticking
    // again, ends here.
    if (chkAcctActive->isChecked() || !activeInFile) {
        host_.ShowInactive(!chkAcctActive->isChecked());
        return;
    }

    forms::Beep();
    if (forms::MsgBox(kInactivateWarning, forms::vbYesNo | forms::vbExclamation, u"WARNING!"_s) != forms::vbYes) {
        SetActiveBox(true);
        return;
    }
    // Leaving the date empty or choosing Cancel gives nullopt. The tick is then restored and the
    // account stays in edit mode with its other entries untouched.
    const std::optional<QString> date =
        AskEffectiveDate(InactivateDatePrompt(AccruedThrough(AccruedDate(session_))), u"Place account in an INACTIVE status"_s);
    if (!date) {
        SetActiveBox(true);
        return;
    }

    int error = 0;
    {
        forms::WaitCursor wait;
        // The result comes back only through error: 0 means accrued and inactivated,
        // kRefusedBesideAnother keeps the edit open, and any other number skips the closing
        // message but still returns the tabs to view mode below.
        transactions::UpdtAccruals(host_.Accruals(), kAccrInactive, *date, error);
    }
    if (error == kRefusedBesideAnother) {
        // Refused beside another writer, said and nothing written: the edit
        // stays open with its entries, as after a refused Save; Cancel shows
        // the account (or the list) as it stands.
        SetActiveBox(true);
        return;
    }
    forms::WaitCursor wait;
    if (error == 0) {
        host_.ShowInactive(true);
        // Read from the session again after the run, so the message names the date now on record
        // and not the text the user typed.
        const QDate accrued = session_.account ? session_.account->lastUpdt : QDate();
        forms::MsgBox(u"Interest has been accrued through "_s + rt::Format(accrued, u"Short Date") + u" and the "_s +
                          u"Account has been placed in an INACTIVE status. "_s +
                          u"(A comment reflecting this action has been placed "_s +
                          u"in this Customer's 'Notes' record.)"_s + kCrLf + kCrLf +
                          u"To reactivate this account at a later date you "_s +
                          u"can click the Edit button on either the 'Account "_s +
                          u"Info' or 'Account Status' tabs and follow the "_s + u"screen prompts that will appear."_s,
                      forms::vbInformation, u"Account is now Inactive!"_s);
    }

    // Back to view mode, showing the account as its row now stands.
    Book().EditChanged = false;
    // Stays raised until FocusAccountList has run, because closing the fields and moving the focus
    // can both make an edited field lose focus in the middle of the switch.
    flags_.SkipLostFocus = true;
    host_.EnableTabsForView();
    Book().RecMode = RecModeView;
    PopCust(1);
    host_.ShowAccountTabsInView();
    // Buttons 1 to 4 fill fields that can be changed only while editing. Button 0 is left out
    // because it belongs to the payoff date, which cmdCalndr_Click accepts in view mode only.
    for (int i = 1; i <= 4; ++i)
        cmdCalndr(i)->setEnabled(false);
    host_.FocusAccountList();
    flags_.SkipLostFocus = false;
    // Taken from the box after PopCust and not assumed to be inactive, since this point is also
    // reached when the run failed.
    host_.ShowInactive(!chkAcctActive->isChecked());
}

// Asks whether to reactivate, then for a date until ReactivationRefusal has no objection, and
// hands both the date and the row read at the start to ReactivateAcct. Every way out puts the
// focus on the account list or reloads the account.
void AccountTabs::ReactivateAccountDialog()
{
    // The account asked about, as the file held it when Edit was pressed:
    // the questions and the write are about it alone, whatever the list
    // shows meanwhile.
    const QVariantList read = StoredRow(session_);
    // Without a row the session's number is used, so the message about a deleted account can still
    // name it.
    const QString acct = read.isEmpty() ? session_.CurAcctNum.trimmed() : read[C::AcctNum].toString().trimmed();
    const auto gone = [&] {
        forms::MsgBox(session::AccountDeletedText(acct, u"nothing was saved"_s, session::ChooseAnotherLine()),
                      forms::vbExclamation, u"Data was not saved..."_s);
        host_.FocusAccountList();
    };
    if (forms::MsgBox(kReactivateQuestion, forms::vbYesNo | forms::vbQuestion, u"Not an 'Active' Account..."_s) !=
        forms::vbYes) {
        host_.FocusAccountList();
        return;
    }
    // Checked before the date is asked for, so the user does not fill in a date for an account
    // that has gone. The account can still disappear afterwards, which ReactivateAcct reports as
    // kAccountGone.
    if (read.isEmpty() || !StillInFile(acct))
        return gone();
    const QDate accrued = read[C::LastUpdt].toDate();
    std::optional<QString> date;
    // Ends in two ways, told apart afterwards by date: empty means cancelled, set means accepted.
    // Text that does not parse goes to ReactivationRefusal as a null date.
    for (;;) {
        date = AskEffectiveDate(ReactivateDatePrompt(AccruedThrough(accrued)),
                                u"Place account in an ACTIVE status"_s);
        if (!date)
            break;
        const QString refusal = ReactivationRefusal(read, rt::ParseDate(*date).value_or(QDate()));
        if (refusal.isEmpty())
            break;
        forms::MsgBox(refusal, forms::vbExclamation, u"Date Input Error..."_s);
    }
    if (!date) {
        host_.FocusAccountList();
        return;
    }

    const Account asRead = Account::FromRow(read);
    // Interest and late fees are added together, so one of them is enough: 0.00 interest and 12.50
    // late fees give true.
    const bool paidThisYear = asRead.intPdYTD + asRead.lfPdYTD > Cents();
    int error = 0;
    {
        forms::WaitCursor wait;
        ReactivateAcct(*date, error, AsRead<QVariantList>::Of(read));
        host_.ShowInactive(!chkAcctActive->isChecked());
    }
    if (error == kAccountGone) {
        // Said by ReactivateAcct; no other account is shown in its place here.
        Book().EditChanged = false;
        Book().RecMode = RecModeView;
        host_.FocusAccountList();
        return;
    }
    if (error == 0) {
        QString text = kReinstated;
        // With interest accrued through December 2023 and a reinstatement in 2024 the advice is
        // added; with an accrual earlier in 2024 it is not, as the paid amounts then belong to the
        // current year.
        if (paidThisYear && accrued.isValid() && accrued.year() != rt::Today().year())
            text += kCrLf + kCrLf + kZeroYearToDate;
        forms::MsgBox(text, forms::vbInformation, u"IMPORTANT INFORMATION CONCERNING THIS ACTION..."_s);
    }

    // The window stays in view mode: Edit again edits the reactivated account.
    Book().EditChanged = false;
    Book().RecMode = RecModeView;
    // Also reached after errors other than kAccountGone, so the tabs show what the file holds
    // whether or not the write succeeded.
    host_.ReloadAccount(acct);
}

// An early check only. A failed read counts as present, so the caller goes on and the write itself
// decides.
bool AccountTabs::StillInFile(const QString& acct) const
{
    try {
        if (db_.TransactionDepth() == 0)
            db_.EndReads();
        return tables::ReadAccount(db_, acct).has_value();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("StillInFile"), e);
        return true; // unread: the write says what it finds
    }
}

void AccountTabs::ReactivateAcct(const QString& effectiveDate, int& error)
{
    const QVariantList stored = StoredRow(session_);
    ReactivateAcct(effectiveDate, error,
                   stored.isEmpty() ? AsRead<QVariantList>::NewRow() : AsRead<QVariantList>::Of(stored));
}

// Reports through error, 0 meaning reinstated. A missing row and an account already active are
// returned without a message, while a refused date, a deleted account and a failed write are told
// to the user here, so callers need not repeat them.
void AccountTabs::ReactivateAcct(const QString& effectiveDate, int& error, const AsRead<QVariantList>& read)
{
    TraceGuard trace("Corvane!Sub ReactivateAcct", effectiveDate, error);
    // The reinstatement starts from the account as it was read.
    if (read.isNew()) {
        error = dao::errNoCurrentRecord;
        return;
    }
    const QVariantList& stored = read.row();
    // Keeps a second reinstatement row from being written for an account that is already active.
    if (stored[C::ActiveAC].toBool()) {
        error = kAlreadyActive;
        return;
    }
    const QDate effective = rt::ParseDate(effectiveDate).value_or(QDate());
    // The date is checked again although the dialog has done so, because the overload without a
    // row can be called directly. An unparsable date gets its own text and never reaches
    // ReactivationRefusal.
    const QString refusal =
        effective.isValid() ? ReactivationRefusal(stored, effective) : u"Invalid effective date."_s;
    if (!refusal.isEmpty()) {
        forms::MsgBox(refusal, forms::vbExclamation, u"Date Input Error..."_s);
        error = kDateRefused;
        return;
    }

    const QString acct = stored[C::AcctNum].toString().trimmed();
    const auto failed = [&](int number, const QString& what) {
        error = number;
        forms::MsgBox(what + kCrLf + acct + u" - "_s + stored[C::AcctName].toString().trimmed() + kCrLf + kCrLf +
                          u"Nothing was saved: the account is as it was."_s,
                      forms::vbExclamation, u"Please note..."_s);
    };

    // The reinstatement row, the account (active, with its notes flag), the
    // note that records it and the tables' stamps are one write.
    error = 0;
    const engine::WriteOutcome out = session::AccountsController::Reactivate(
        db_, acct, Link::FromRow(ReinstatementRow(stored, effective, rt::Now())), effective, session_.CurrPostYr,
        rt::Today());
    // Tested before the general failure so that a deleted account gets its own message and number;
    // the dialog relies on that number to skip the reload.
    if (out.accountGone) {
        error = kAccountGone;
        forms::MsgBox(session::AccountDeletedText(acct, u"nothing was saved"_s, session::ChooseAnotherLine()),
                      forms::vbExclamation, u"Data was not saved..."_s);
        return;
    }
    // The stage selects the wording: Link and Read stand for the transaction row, any other stage
    // for the customer record.
    if (!out.written)
        return failed(out.error, out.stage == engine::WriteStage::Link || out.stage == engine::WriteStage::Read
                                     ? u"Unable to save a new Transaction record for"_s
                                     : u"Unable to save the updated Customer record for"_s);
    if (out.noteError != 0) {
        // The note was left out with its flag; the rest stands.
        CrvnBas::TraceCaught(QStringLiteral("ReactivateAcct"), dao::Error::Of(out.noteError));
    }
    // The drafts take the account as written when they hold it.
    if (SameAcctNum(cust_.Working()[C::AcctNum], acct)) {
        // Both copies are replaced, so working and saved values agree and the reinstatement does
        // not look like an unsaved edit. If the drafts hold another account by now, they are left
        // alone.
        out.account.IntoRow(cust_.Working());
        cust_.CopyWorkingToSaved();
    }
    session_.TakeWrite(db_, acct, out);

    // The transaction list shows the new row.
    host_.ShowNewestTransaction();
    // Reached only after a successful write. On every earlier return the box keeps its state,
    // which the dialog then reads to set the inactive display.
    SetActiveBox(true);
}

} // namespace accounts
