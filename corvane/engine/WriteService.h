#pragma once
// The one write service for an account's money: each call reads the
// account's rows through the table readers, applies the link effect of the
// money rules and writes the links, the account and (where the call touches
// them) the billing row and bills in one database transaction (a savepoint
// when the caller holds one, as a run's commit group does), or writes nothing
// and says why. Everything it needs is passed in: no window, settings or open
// book. The caller shows the answer and, after a failed write, may ask Retry
// (call again) or Cancel.

#include "corvane/engine/Recalc.h"
#include "corvane/records/Records.h"

#include <QString>
#include <optional>
#include <vector>

namespace dao {
class Database;
}

namespace CrvnBas {

// Where a write stopped.
enum class WriteStage { None, Read, Accrual, Link, Delete, Account, Commit };

struct WriteOutcome
{
    bool written = false;
    WriteStage stage = WriteStage::None;
    int error = 0;        // the engine's error number, or the accrual's (stage Accrual)
    QString description;  // the engine's text of the error
    int failedLink = -1;  // the chain index of the link the stage failed on
    QDate failedDate;     // that link's date
    Account account;      // the account as written
    std::vector<Link> links; // the chain as written, in posting order
};

// Deletes link `index` of the account's chain (posting order): its effect
// out of the account (RemoveLink: the dates as a replay of the links left
// gives them), its successors re-chained and recalculated.
struct LinkDeletion
{
    QString acctNum;
    int index = 0;
    int postYear = 0;                 // the posting year, 0 for none
    std::optional<double> baseRate;   // the base rate in force, when one is recorded
};
WriteOutcome DeleteLink(dao::Database& db, const LinkDeletion& request);

} // namespace CrvnBas
