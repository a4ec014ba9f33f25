#include "corvane/accounts/AccountLifecycle.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"

#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace accounts {

namespace C = CrvnBas::col::LNCUST;
namespace T = CrvnBas::col::LNTRAN;

QVariantList ReinstatementRow(const QVariantList& cust, const QDate& effective, const QDateTime& now)
{
    QVariantList tran = engine::NewLink(cust, effective, now);
    tran[T::TranDescr] = u"*REINSTATED TO ACTIVE STATUS*"_s;
    return tran;
}

QString ReactivationRefusal(const QVariantList& cust, const QDate& effective)
{
    const QDate accrued = engine::AccountState(cust).lastUpdt;
    if (!accrued.isValid() || !effective.isValid() || effective >= accrued)
        return QString();
    return u"Interest on this Account has already been accrued through "_s + rt::Format(accrued, u"mm/dd/yyyy") +
           u", so it cannot be reinstated to an ACTIVE status on an earlier date."_s + u"\r\n\r\n"_s +
           u"Please enter an effective date on or after "_s + rt::Format(accrued, u"mm/dd/yyyy") + u"."_s;
}

namespace {

// A failure of the deletion: the engine's error while working on `table`.
struct Step
{
    QString table;
};

// Deletes every row of `table` that belongs to `acct`, from the last to the
// first, calling `each` after each row; returns the number deleted.
int DeleteRows(dao::Database& db, const QString& table, const QString& acct, const std::function<void()>& each)
{
    dao::Recordset rs = db.OpenRecordset(u"SELECT * FROM "_s + table + u" WHERE AcctNum = ?"_s, {acct});
    int deleted = 0;
    while (rs.RecordCount() > 0) {
        rs.MoveLast();
        rs.Delete();
        ++deleted;
        if (each)
            each();
    }
    rs.Close();
    return deleted;
}

long CountRows(dao::Database& db, const QString& table, const QString& acct)
{
    dao::Recordset rs = db.OpenRecordset(u"SELECT COUNT(*) FROM "_s + table + u" WHERE AcctNum = ?"_s, {acct});
    const long n = rs.EOF_() ? 0 : long(rs.Value(0).toLongLong());
    rs.Close();
    return n;
}

bool AccountRowExists(dao::Database& db, const QString& acct)
{
    return CountRows(db, u"LNCUST"_s, acct) > 0;
}

} // namespace

DeletionResult DeleteAccountRows(dao::Database& db, const QString& acct, const QDate& today, int postYear,
                                 const std::function<void(int percent)>& progress)
{
    DeletionResult result;
    result.postYear = postYear;
    Step step{kTableAccount};
    int counted = 0; // deletions the bar shows
    int rows = 0;
    long total = 2;
    const auto advance = [&] {
        ++counted;
        if (progress)
            progress(int(std::lround(100.0 * counted / double(total))));
    };

    try {
        dao::Transaction tx(db);
        if (!AccountRowExists(db, acct)) {
            result.outcome = DeletionResult::Missing;
            return result;
        }
        total += CountRows(db, u"LNTRAN"_s, acct) + CountRows(db, u"BILLSOUT"_s, acct);

        step.table = kTableTransactions;
        const int trans = DeleteRows(db, u"LNTRAN"_s, acct, [&] { advance(); });
        rows += trans;

        // Every billing row of the account (an older padded copy included); the
        // bar counts the billing record as one step whether there is one or not.
        step.table = kTableBilling;
        const int billing = DeleteRows(db, u"BILLING"_s, acct, {});
        rows += billing;
        advance();

        // The outstanding bills go whatever the billing rows say, so that none is
        // left without its account.
        step.table = kTableBillsOut;
        const int bills = DeleteRows(db, u"BILLSOUT"_s, acct, [&] { advance(); });
        rows += bills;
        rows += DeleteRows(db, u"BILLHIST"_s, acct, {});
        rows += DeleteRows(db, u"BILLPRTD"_s, acct, {});

        // Notes go whatever the account's Notes flag says; the contact row is not
        // counted.
        rows += DeleteRows(db, u"Notes"_s, acct, {});
        DeleteRows(db, u"CONTACT"_s, acct, {});

        step.table = kTableAccount;
        DeleteRows(db, u"LNCUST"_s, acct, {});
        if (AccountRowExists(db, acct)) {
            result.outcome = DeletionResult::StillThere;
            return result;
        }
        ++rows;
        counted = int(total) - 1;
        advance();

        step.table = kTableStats;
        dao::Recordset stats = db.OpenRecordset(u"STATS"_s);
        stats.MoveFirst();
        stats.Edit();
        namespace S = CrvnBas::col::STATS;
        stats.Fields(S::CustTabl) = today;
        if (trans > 0)
            stats.Fields(S::TranTabl) = today;
        if (billing > 0)
            stats.Fields(S::BillTabl) = today;
        if (bills > 0)
            stats.Fields(S::BoutTabl) = today;
        if (postYear == 0) {
            stats.Fields(S::CurrYear) = today;
            result.postYear = today.year();
        }
        stats.Update();
        stats.Close();

        tx.Commit();
        result.rows = rows;
        return result;
    } catch (const dao::Error& e) {
        result = DeletionResult{};
        result.outcome = DeletionResult::Failed;
        result.error = e.Number();
        result.description = e.Description();
        result.table = step.table;
        result.postYear = postYear;
        return result;
    }
}

} // namespace accounts
