// The main window's side of an accrual-only transaction: after an account is
// placed in inactive status its new transaction is the one shown.
#include "corvane/app/Start.h"
#include "corvane/frame/Corvane.h"

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/transactions/Accruals.h"

#include "platform/dao/DataControl.h"

using namespace Qt::Literals::StringLiterals;

void Corvane::UpdtAccruals(const QString& which, const QString& effectiveDate, int& error)
{
    error = 0;
    // An account is placed inactive while it is edited: its other edits are
    // saved with it, as the record will be saved.
    const bool inactive = which == CrvnBas::kAccrInactive;
    if (inactive)
        GatherCust(CrvnBas::saveEdit);
    if (!CrvnBas::UpdtAccruals(Session(), which, effectiveDate, error, inactive) || !inactive)
        return;
    dao::Recordset& tran = dcTran->GetRecordset();
    if (!tran.IsOpen())
        return;
    const bool wasPopulating = Populating;
    Populating = true;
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
        dcTran->SetCaption(u"%1 of %2"_s.arg(tran.AbsolutePosition() + 1).arg(tran.RecordCount()));
        PopTran(1);
    }
    Populating = wasPopulating;
}
