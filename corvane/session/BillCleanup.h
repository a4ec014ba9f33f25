#pragma once
// The clean-up of the outstanding bills paid in full (Tools > Delete Billing
// records > paid bills): one write of the engine for the whole book, with the
// posting year a first stamp sets taken into the session.

#include "corvane/engine/WriteService.h"

#include <QDate>
#include <functional>

namespace dao {
class Database;
}

namespace session {

class AccountSession;

// Deletes every outstanding bill whose amounts are all 0, with the STATS stamp
// dated `today`, in one transaction (engine::DeletePaidBills). `progress`
// hears how many of the paid bills are deleted. Once written, the session
// holds the posting year a first stamp set and its account's bills as the
// deletion left them (announced when they changed).
engine::WriteOutcome DeletePaidBills(AccountSession& session, dao::Database& db, const QDate& today,
                                     const std::function<void(int deleted, int total)>& progress = {});

} // namespace session
