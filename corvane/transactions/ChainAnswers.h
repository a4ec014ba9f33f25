#pragma once
// What the main window says when the write service stops while it rewrites
// an account's chain (the later links after an edit, the links after a
// deletion): the failed accrual that stopped it, and the Retry/Cancel
// question after a failed link or account write.

#include "corvane/engine/WriteService.h"

#include <QString>
#include <optional>

namespace dao {
class DataControl;
}

namespace transactions {

// The link the transaction list shows, by its id (what a write names it by,
// whatever links another program added or deleted since the list was
// read); none without a current row.
std::optional<long long> ShownLinkId(const dao::DataControl* list);

// The accrual that stopped the rewrite, and `nothing`: what was left as it was.
void ShowAccrualStopped(const engine::WriteOutcome& out, const QString& acct, const QString& nothing);

// Whether the failed write is one the user may try again (a link or the
// account), and then the question: true for Retry, false for Cancel.
bool Retryable(const engine::WriteOutcome& out);
bool AskRetryChainWrite(const engine::WriteOutcome& out, const QString& acct, const QString& name);

} // namespace transactions
