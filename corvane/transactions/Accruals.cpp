#include "corvane/transactions/Accruals.h"

#include "corvane/app/Start.h"
#include "corvane/app/Trace.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/engine/Accrual.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"

#include "platform/dao/Database.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <optional>

namespace CrvnBas {

namespace {

namespace T = col::LNTRAN;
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

// The note that records the inactivation. Written as the date itself, never as
// a two-digit-year text that a later reading would put in another century. A
// note that cannot be written is left out; the rest still stands.
void AddInactiveNote(dao::Database& db, const QString& acct, const QDate& day)
{
    try {
        dao::Transaction note(db);
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("Select * FROM Notes WHERE AcctNum = ?"), {acct});
        rs.AddNew();
        rs.Fields(col::Notes::AcctNum) = acct;
        rs.Fields(col::Notes::Date) = day;
        rs.Fields(col::Notes::Memo) = QStringLiteral("Account placed in INACTIVE status this date.");
        rs.Update();
        note.Commit();
    } catch (const dao::Error& e) {
        CrvnBas::TraceCaught(QStringLiteral("AddInactiveNote"), e);
    }
}

} // namespace

void ReloadSession(dao::Database& db, const QString& acctNum)
{
    try {
        Session().LoadAccount(db, acctNum.trimmed());
    } catch (const dao::Error& e) {
        // Written all the same: the tabs show the rows again when next loaded.
        Session().ForgetAccount();
        CrvnBas::TraceCaught(QStringLiteral("ReloadSession"), e);
    }
}

engine::WriteOutcome PostAccrual(dao::Database& db, const Account& account, const QString& which, const QDate& day,
                                 bool readInTransaction)
{
    engine::LinkPosting posting;
    posting.acctNum = account.acctNum.trimmed();
    posting.link = engine::NewLink(account, day, rt::Now());
    posting.link.tranDescr =
        which == kAccrInactive ? QStringLiteral("* PLACED IN INACTIVE STATUS *") : "UPDATE ACCR INT " + which;
    posting.postYear = Session().CurrPostYr;
    if (which == kAccrInactive)
        posting.active = false;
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

bool UpdtAccruals(const QString& which, const QString& effectiveDate, int& error)
{
    TraceGuard trace("Corvane!Sub UpdtAccruals", which, effectiveDate, error);
    QVariantList& cust = CustRec.Working();
    const QVariantList custBefore = cust;
    const bool inactive = which == kAccrInactive;
    const QString acct = cust[C::AcctNum].toString().trimmed();
    const QString name = cust[C::AcctName].toString().trimmed();

    TranRec.Size();
    const QDate tranDate = rt::DateValue(effectiveDate);

    // The link, the account and the inactivation move together: a failure of
    // any leaves all as they were.
    dao::Database* db = MainWindowData().db;
    std::optional<dao::Transaction> tx;
    auto undo = [&](int number, const QString& what) {
        tx.reset();
        cust = custBefore;
        error = number;
        SaveFailed(what, acct, name, true);
        return false;
    };
    if (!db || !db->IsOpen())
        return undo(dao::errNoCurrentRecord, kTranFailed);
    try {
        tx.emplace(*db);
    } catch (const dao::Error& e) {
        return undo(int(e.Number()), kTranFailed);
    }

    // The link starts from the account as the file holds it (its rate,
    // floating terms and state), not from entries the tabs hold unsaved.
    std::optional<Account> account;
    try {
        account = Session().ReadAccountAgain(*db);
    } catch (const dao::Error& e) {
        return undo(int(e.Number()), kTranFailed);
    }
    if (!account)
        return undo(dao::errNoCurrentRecord, kTranFailed);
    const engine::WriteOutcome out = PostAccrual(*db, *account, which, tranDate, true);
    if (!out.written) {
        tx.reset();
        error = out.error;
        ReportAccrualFailure(out, acct, name);
        return false;
    }
    TranRec.Working() = out.links.front().Row();
    out.account.IntoRow(cust);
    if (inactive) {
        // The flag that says the account has notes goes with the note itself.
        cust[C::Notes] = true;
        int action = saveAccountOnly;
        int err = 0;
        if (!SaveCustRec(action, false, err))
            return undo(err, kCustFailed);
        AddInactiveNote(*db, NormalAcctNum(acct), tranDate);
    }

    try {
        tx->Commit();
    } catch (const dao::Error& e) {
        return undo(int(e.Number()), kCustFailed);
    }
    CustRec.CopyWorkingToSaved();
    ReloadSession(*db, account->acctNum);
    return true;
}

} // namespace CrvnBas
