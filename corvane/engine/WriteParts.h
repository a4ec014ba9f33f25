#pragma once
// The steps the write service's writes share, for the files that hold some
// of its writes. Not for callers of the service.

#include "corvane/engine/WriteService.h"

#include <QDate>
#include <QStringList>

namespace dao {
class Database;
class Error;
class Transaction;
} // namespace dao

namespace engine::write {

// The outcome of a write stopped at `stage` by `e` (at `link`, dated `date`).
WriteOutcome Failed(WriteStage stage, const dao::Error& e, int link = -1, const QDate& date = QDate());
// The account `acctNum` as the file holds it; dao::Error when it is gone.
Account ReadAccountOf(dao::Database& db, const QString& acctNum);
// The outcome of a write done: the account and links as written.
WriteOutcome Written(const Account& account, std::vector<Link> links = {});
// The posting year a file without one takes (0 when there is no date to take).
int TakePostingYear(dao::Database& db, const QDate& linkDate);
// Stamps `day` into the STATS `columns`.
void StampColumns(dao::Database& db, const QDate& day, const QStringList& columns);
// Stamps `day` for the bills' and billing rows' tables and commits `tx`,
// `stage` following; the posting year after.
int StampBillingAndCommit(dao::Database& db, dao::Transaction& tx, WriteStage& stage, const QDate& day,
                          int postYear, bool bills, bool billing);

} // namespace engine::write
