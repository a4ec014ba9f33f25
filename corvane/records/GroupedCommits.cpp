#include "corvane/records/GroupedCommits.h"

#include "platform/dao/Database.h"

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace CrvnBas {

// ---- Grouped commits ----------------------------------------------------------------

namespace {
GroupedCommits::Limits& RunLimits()
{
    static GroupedCommits::Limits limits;
    return limits;
}
} // namespace

void GroupedCommits::SetLimits(Limits limits) { RunLimits() = limits; }

GroupedCommits::Limits GroupedCommits::CurrentLimits() { return RunLimits(); }

GroupedCommits::GroupedCommits(dao::Database* db)
    : GroupedCommits(db, RunLimits().accounts, RunLimits().ms)
{
}

GroupedCommits::GroupedCommits(dao::Database* db, int groupAccounts, qint64 groupMs)
    : db_(db && db->IsOpen() ? db : nullptr), groupAccounts_(std::max(1, groupAccounts)), groupMs_(groupMs)
{
    // The log is copied back into the file when it passes this many pages
    // (32 MiB at 4 KiB pages) rather than after every group: a copy writes
    // each page the group touched again and syncs the file, which in a large
    // book cost a fifth of the run.
    if (db_) {
        checkpointPages_ = db_->CheckpointPages();
        db_->SetCheckpointPages(kRunCheckpointPages);
    }
}

GroupedCommits::~GroupedCommits()
{
    if (open_ && !CommitGroup())
        qWarning("the last group of a run was not saved: %s", failure_ ? failure_->what() : "");
    // The book's own setting again, with the run's log copied back.
    if (db_ && db_->IsOpen()) {
        db_->SetCheckpointPages(checkpointPages_);
        Checkpoint();
    }
}

void GroupedCommits::Open()
{
    if (!db_ || open_)
        return;
    // A failure to start is the account step's to report: it fails the same
    // way at its own start, with nothing written.
    try {
        db_->BeginTrans();
    } catch (const dao::Error&) {
        return;
    }
    open_ = true;
    inGroup_ = 0;
    started_.start();
}

bool GroupedCommits::Undone()
{
    if (!open_ || !db_->TransactionUndone())
        return false;
    lostAccounts_ = inGroup_;
    failure_ = dao::Error::Of(dao::errDiskError);
    open_ = false;
    inGroup_ = 0;
    try {
        while (db_->TransactionDepth() > 0)
            db_->Rollback();
    } catch (const dao::Error&) {
    }
    return true;
}

bool GroupedCommits::Done()
{
    if (!open_)
        return true;
    if (Undone())
        return false;
    ++inGroup_;
    if (inGroup_ < groupAccounts_ && started_.elapsed() < groupMs_)
        return true;
    return CommitGroup();
}

bool GroupedCommits::Finish()
{
    return !open_ || CommitGroup();
}

bool GroupedCommits::CommitGroup()
{
    open_ = false;
    const int accounts = inGroup_;
    inGroup_ = 0;
    try {
        db_->CommitTrans();
    } catch (const dao::Error& e) {
        // A refused commit leaves its level open, and the engine has undone
        // what it held: every account of the group is as it was.
        lostAccounts_ = accounts;
        failure_ = e;
        try {
            while (db_->TransactionDepth() > 0)
                db_->Rollback();
        } catch (const dao::Error&) {
        }
        return false;
    }
    return true;
}

void GroupedCommits::Checkpoint()
{
    // Passive: it copies what no reader still needs and never waits. With
    // the log copied back, the next write starts it again from its start.
    if (sqlite3* h = db_->Handle())
        sqlite3_wal_checkpoint_v2(h, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

QString GroupedCommits::LostText() const
{
    const QString why = failure_ ? u"[Error #"_s + QString::number(failure_->Number()) + u" - "_s +
                                       failure_->Description() + u"]"_s
                                 : QString();
    return u"The last "_s + QString::number(lostAccounts_) +
           (lostAccounts_ == 1 ? u" account updated was"_s : u" accounts updated were"_s) +
           u" not saved: each is as it was before.\n"_s + why +
           u"\n\nRun the same update again to complete them."_s;
}

} // namespace CrvnBas
