#include "corvane/transactions/Accruals.h"

#include "corvane/session/AccountSession.h"
#include "corvane/session/ChangedText.h"

#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/records/Tables.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/AccountSave.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"

#include "platform/dao/Database.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <optional>

namespace CrvnBas {

namespace {

namespace C = col::LNCUST;

const QString kPleaseNote = QStringLiteral("Please note...");
const QString kTranFailed = QStringLiteral("Unable to save a new Transaction record for");
const QString kCustFailed = QStringLiteral("Unable to save the updated Customer record for");

// After a full rollback nothing needs mending by hand; only a write that no
// transaction held back can leave the account half done.
void SaveFailed(const QString& what, const QString& acct, const QString& name, bool rolledBack)
{
    forms::MsgBox(what + "\n" + acct + " - " + name
                      + (rolledBack ? QStringLiteral("\n\nNothing was saved: the account is as it was before.")
                                    : QStringLiteral("\n\nManual adjustments to this account may be required.")),
                  forms::vbExclamation, kPleaseNote);
}

} // namespace

engine::WriteOutcome PostAccrual(dao::Database& db, const Account& account, const QString& which, const QDate& day,
                                 int postYear, bool readInTransaction)
{
    engine::LinkPosting posting;
    posting.acctNum = account.acctNum.trimmed();
    posting.link = engine::NewLink(account, day, rt::Now());
    posting.link.tranDescr =
        which == kAccrInactive ? QStringLiteral("* PLACED IN INACTIVE STATUS *") : "UPDATE ACCR INT " + which;
    posting.postYear = postYear;
    if (which == kAccrInactive) {
        // The account inactive with its notes flag, the note that records it
        // and the tables' stamps go with the link. The note is dated as the
        // date itself, never as a two-digit-year text that a later reading
        // would put in another century.
        posting.active = false;
        posting.stampDay = rt::Today();
        posting.note = engine::AccountNote{day, QStringLiteral("Account placed in INACTIVE status this date.")};
    }
    // The engine takes it as the stored row only inside a transaction.
    if (readInTransaction)
        posting.current = account;
    return engine::PostLink(db, posting);
}

void ReportAccrualFailure(const engine::WriteOutcome& out, const QString& acct, const QString& name)
{
    if (out.stage == engine::WriteStage::Accrual) {
        forms::MsgBox("Unable to update interest accrual for account " + acct + "..." +
                          "manual adjustments to this Customer account may be required.\n\n[Error #" +
                          QString::number(out.error) + " - " + engine::AccrualErrorText(int16_t(out.error)) +
                          "\n\nClick OK to continue.",
                      forms::vbExclamation, kPleaseNote);
        return;
    }
    SaveFailed(out.stage == engine::WriteStage::Link || out.stage == engine::WriteStage::Read ? kTranFailed
                                                                                             : kCustFailed,
               acct, name, true);
}

bool UpdtAccruals(session::AccountSession& shown, const QString& which, const QString& effectiveDate, int& error,
                 const AccountEdits* edits)
{
    TraceGuard trace("Corvane!Sub UpdtAccruals", which, effectiveDate, error);
    const std::optional<Account>& held = shown.account;
    // The account the edits were read for, whatever the session holds now.
    const QString acct = (edits && !edits->entry.rowRead.isNew()
                              ? edits->entry.rowRead.row().value(C::AcctNum).toString()
                              : held ? held->acctNum : shown.CurAcctNum)
                             .trimmed();
    // The messages name the account as the user last saw it.
    const QString name = (edits ? edits->cust.Working()[C::AcctName].toString()
                                : held ? held->acctName : shown.CurAcctName)
                             .trimmed();
    const QVariantList custBefore = edits ? edits->cust.Working() : QVariantList();
    const QVariantList contactBefore = edits ? edits->contact.Working() : QVariantList();
    const int postYear = shown.CurrPostYr;
    const QVariant bookmark = Book().CustBookmark;

    const QDate tranDate = rt::DateValue(effectiveDate);
    // The account's edits, the link, the account's money and its note stand
    // or fall together: a failure leaves the file and the drafts as they were.
    std::optional<dao::Transaction> tx;
    const auto undo = [&] {
        tx.reset();
        if (edits) {
            edits->cust.Working() = custBefore;
            edits->contact.Working() = contactBefore;
        }
        shown.CurrPostYr = postYear;
        Book().CustBookmark = bookmark;
    };
    auto refused = [&](int number, const QString& what) {
        undo();
        error = number;
        SaveFailed(what, acct, name, true);
        return false;
    };
    dao::Database* db = MainWindowData().db;
    if (!db || !db->IsOpen())
        return refused(dao::errNoCurrentRecord, kTranFailed);
    // A write refused beside another writer: said in the save's words,
    // nothing written; the session then holds the account as it stands
    // (an account deleted is left to the list: Cancel shows it).
    const auto refusedBeside = [&](const QString& text, bool gone) {
        undo();
        error = kRefusedBesideAnother;
        forms::MsgBox(text, forms::vbExclamation, QStringLiteral("Data was not saved..."));
        if (!gone) {
            try {
                shown.LoadAccount(*db, acct);
            } catch (const dao::Error& e) {
                TraceCaught(QStringLiteral("UpdtAccruals"), e);
            }
        }
        return false;
    };
    // The link starts from the account as the file holds it (its rate,
    // floating terms and state), not from entries the tabs hold unsaved; the
    // posting reads it again inside the transaction.
    std::optional<Account> account;
    try {
        if (db->TransactionDepth() == 0)
            db->EndReads();
        account = tables::ReadAccount(*db, acct);
    } catch (const dao::Error& e) {
        return refused(int(e.Number()), kTranFailed);
    }
    if (!account)
        return refusedBeside(session::AccountDeletedText(acct), true);
    try {
        tx.emplace(*db);
    } catch (const dao::Error& e) {
        return refused(int(e.Number()), kTranFailed);
    }
    if (edits) {
        // The account's edits as its Save writes them, over the rows as the
        // tabs read them; its money and active status are the posting's (the
        // accrual runs at the rate the file holds), as read.
        session::AccountEntry entry = edits->entry;
        for (session::AccountBox& b : entry.boxes)
            if (IsAccountMoneyColumn(b.column) && !entry.rowRead.isNew())
                b.entered.value = entry.rowRead.row().value(b.column);
        auto made = session::AccountsController::SaveRequest(entry, shown.CurrPostYr, rt::Now());
        if (const auto* notAccepted = std::get_if<session::Refusal>(&made))
            return refusedBeside(notAccepted->message, false);
        engine::AccountSaved saved = engine::SaveAccount(*db, std::get<engine::AccountSave>(made));
        if (!saved.written && saved.stage == engine::WriteStage::Changed) {
            session::AccountsController::NameRefusal(saved, entry, acct);
            return refusedBeside(saved.description, saved.accountGone);
        }
        if (!saved.written)
            return refused(saved.error, kCustFailed);
        // The drafts take the entries as written.
        for (const session::AccountBox& b : entry.boxes)
            edits->cust.Working()[b.column] = *b.entered.value;
        edits->contact.Working() = entry.contact;
    }
    const engine::WriteOutcome out = PostAccrual(*db, *account, which, tranDate, shown.CurrPostYr, false);
    if (!out.written) {
        undo();
        error = out.error;
        ReportAccrualFailure(out, acct, name);
        return false;
    }
    try {
        tx->Commit();
    } catch (const dao::Error& e) {
        return refused(int(e.Number()), kCustFailed);
    }
    if (out.noteError != 0) {
        // The note was left out with its flag; the rest stands.
        TraceCaught(QStringLiteral("UpdtAccruals"), dao::Error::Of(out.noteError));
    }
    if (edits) {
        // The tab being edited is not painted again by what the session
        // tells: its drafts take what was written themselves.
        out.account.IntoRow(edits->cust.Working());
        edits->cust.CopyWorkingToSaved();
        edits->contact.CopyWorkingToSaved();
    }
    // The session tells the tabs (the billing row's new name among them).
    shown.TakeWrite(*db, account->acctNum.trimmed(), out);
    return true;
}

} // namespace CrvnBas
