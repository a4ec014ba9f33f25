// The window's side of an accrual-only transaction: after an account is
// placed in inactive status its new transaction is the one shown.
#include "corvane/transactions/AccrualRun.h"

#include "corvane/app/Start.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/transactions/Accruals.h"

#include "platform/dao/DataControl.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace transactions {

void UpdtAccruals(AccrualHost& host, const QString& which, const QString& effectiveDate, int& error)
{
    error = 0;
    // An account is placed inactive while it is edited: its other edits are
    // saved with it, as the record will be saved.
    const bool inactive = which == CrvnBas::kAccrInactive;
    std::optional<CrvnBas::AccountEdits> edits;
    if (inactive)
        edits.emplace(host.GatherAccountEdits());
    if (!CrvnBas::UpdtAccruals(host.Session(), which, effectiveDate, error, edits ? &*edits : nullptr) || !inactive)
        return;
    dao::DataControl& list = host.TranList();
    dao::Recordset& tran = list.GetRecordset();
    if (!tran.IsOpen())
        return;
    const bool wasPopulating = host.SetPopulating(true);
    tran.Requery();
    if (tran.RecordCount() > 0) {
        tran.MoveLast();
        // Transactions list by posting date, so the newest row is the last; find
        // it by its bookmark when the data control kept one.
        try {
            tran.SetBookmark(tran.LastModified());
        } catch (const dao::Error& e) {
            CrvnBas::TraceCaught(QStringLiteral("UpdtAccruals"), e);
        }
        list.SetCaption(u"%1 of %2"_s.arg(tran.AbsolutePosition() + 1).arg(tran.RecordCount()));
        host.ShowTransaction();
    }
    host.SetPopulating(wasPopulating);
}

} // namespace transactions
