#pragma once
// Grouped commits of a run over many accounts (see GroupedCommits below).

#include "platform/dao/Error.h"

#include <QElapsedTimer>
#include <QString>
#include <optional>

namespace dao {
class Database;
}

namespace CrvnBas {

// The commits of a run over many accounts. Each account's step is a
// transaction of its own (a savepoint inside the open group), so an account
// is always wholly in or wholly out; the group is committed durably after
// kGroupAccounts accounts or kGroupMs of work, whichever comes first, so a run
// pays one disk flush per group instead of one per account. A crash loses at
// most the open group, and since each run skips what is already done, a rerun
// completes it. While the run lasts the book's write-ahead log is copied back
// into the file once it passes kRunCheckpointPages, and at the run's end, so
// that it does not grow over a long run.
//
//   GroupedCommits groups(db);
//   for (each account) { groups.Open(); step(); if (!groups.Done()) report(groups.LostText()); }
//   if (!groups.Finish()) report(groups.LostText());
class GroupedCommits
{
public:
    static constexpr int kGroupAccounts = 500;
    static constexpr qint64 kGroupMs = 250;
    // The write-ahead log's pages before it is copied back into the file
    // while a run lasts.
    static constexpr int kRunCheckpointPages = 8192;

    // When a group is full. The kill harness sets a count alone, so that the
    // same work makes the same writes however fast the machine runs.
    struct Limits
    {
        int accounts = kGroupAccounts;
        qint64 ms = kGroupMs;
    };
    // The limits of the groups opened from here on by the runs.
    static void SetLimits(Limits limits);
    static Limits CurrentLimits();

    // `db` may be null or closed: then every call does nothing and succeeds.
    explicit GroupedCommits(dao::Database* db);
    GroupedCommits(dao::Database* db, int groupAccounts, qint64 groupMs);
    ~GroupedCommits(); // commits the open group; a failure there is only traced
    GroupedCommits(const GroupedCommits&) = delete;
    GroupedCommits& operator=(const GroupedCommits&) = delete;

    // Before an account's step: opens a group when none is open.
    void Open();
    // After an account's step, whether it wrote or failed. Commits the group
    // when it is full or has run its time. False when the group was lost:
    // the engine undid it with a failed step (a disk error), or its commit
    // failed; then LostText() says so and the next Open() starts a new group.
    bool Done();
    // Whether the engine has undone the open group (a step failed on a disk
    // error). The group is then rolled back and counted as lost; its
    // accounts before the failed one must be written again.
    bool Undone();
    // Commits the open group now: at the end of the run, and before the run
    // waits for the user. False when the commit failed (the group is lost).
    bool Finish();
    // Whether a group is open (its accounts not yet durable).
    bool InGroup() const { return open_; }

    // The accounts of the last group lost before the step that failed (or
    // all of them when the commit failed), and the engine's error.
    int LostAccounts() const { return lostAccounts_; }
    const std::optional<dao::Error>& Failure() const { return failure_; }
    // The message for a lost group: what was not saved and that running the
    // same work again completes it.
    QString LostText() const;

private:
    bool CommitGroup();
    void Checkpoint();

    dao::Database* db_;
    const int groupAccounts_;
    const qint64 groupMs_;
    bool open_ = false;
    int checkpointPages_ = 0; // the book's setting before the run
    int inGroup_ = 0;
    int lostAccounts_ = 0;
    std::optional<dao::Error> failure_;
    QElapsedTimer started_;
};

} // namespace CrvnBas
