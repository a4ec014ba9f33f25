// The commits of a run over many accounts: each account's step is its own
// transaction inside a group; a group becomes durable when it is full or has
// run its time, a disk error loses the open group only (never half an
// account), and what another reader sees is always whole groups.
#include "corvane/records/GroupedCommits.h"

#include "platform/dao/Database.h"
#include "platform/dao/FaultInjection.h"
#include "support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

using CrvnBas::GroupedCommits;

namespace {

// The rows another connection sees: only what was committed.
int Committed(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Steps", -1, &s, nullptr);
    const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

// One account's step: two rows in its own transaction, as the runs write an
// account's link and the account itself.
bool Step(dao::Database& db, int account)
{
    try {
        dao::Transaction tx(db);
        db.Execute("INSERT INTO Steps (Account, Part) VALUES (?, 1)", {account});
        db.Execute("INSERT INTO Steps (Account, Part) VALUES (?, 2)", {account});
        tx.Commit();
        return true;
    } catch (const dao::Error&) {
        return false;
    }
}

struct GroupCase
{
    const char* name;
    int groupAccounts;
    qint64 groupMs;
    int accounts;
    int failWrite;              // the write that fails with a disk error (0: none)
    std::vector<int> visible;   // committed rows after each account's Done()
    int lostAccounts;           // reported for the group the failure undid
    int finalRows;              // after Finish()
};

TEST(GroupedCommits, GroupsBecomeDurableWholeAndADiskErrorLosesOnlyTheOpenGroup)
{
    const GroupCase cases[] = {
        // Two accounts a group: the rows appear two accounts at a time.
        {"full_groups", 2, 1'000'000, 5, 0, {0, 4, 4, 8, 8}, 0, 10},
        // No time allowed: every account is a group of its own.
        {"time_runs_out", 500, 0, 3, 0, {2, 4, 6}, 0, 6},
        // Writes: two rows an account and a commit every second account. The
        // 8th is account 4's first row: the engine undoes the open group
        // (account 3 with it); account 5 starts a new group.
        {"disk_error_in_a_group", 2, 1'000'000, 5, 8, {0, 4, 4, 4, 4}, 1, 6},
        // The 6th is account 3's first row, the first of its group: nothing
        // else is lost.
        {"disk_error_opening_a_group", 2, 1'000'000, 4, 6, {0, 4, 4, 4}, 0, 6},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const QString path = dir.file("runs.mdb");
        dao::Database db = dao::Database::Create(path);
        db.ExecuteScript("CREATE TABLE Steps (Account INTEGER NOT NULL, Part INTEGER NOT NULL)");
        std::vector<int> seen;
        bool reported = false;
        {
            GroupedCommits groups(&db, c.groupAccounts, c.groupMs);
            std::optional<dao::faults::Scope> fault;
            if (c.failWrite > 0)
                fault.emplace(c.failWrite, dao::faults::Fault::DiskError);
            for (int a = 1; a <= c.accounts; ++a) {
                groups.Open();
                Step(db, a);
                if (!groups.Done()) {
                    reported = true;
                    EXPECT_EQ(groups.LostAccounts(), c.lostAccounts);
                    ASSERT_TRUE(groups.Failure().has_value());
                    EXPECT_EQ(groups.Failure()->Number(), 3043);
                    EXPECT_TRUE(groups.LostText().contains("Run the same update again"));
                }
                seen.push_back(Committed(path));
            }
            EXPECT_TRUE(groups.Finish());
        }
        EXPECT_EQ(seen, c.visible);
        EXPECT_EQ(reported, c.failWrite > 0);
        EXPECT_EQ(db.TransactionDepth(), 0);
        EXPECT_EQ(Committed(path), c.finalRows);
        // Every account is whole: both of its rows or none.
        dao::Recordset half = db.OpenRecordset("SELECT Account FROM Steps GROUP BY Account HAVING COUNT(*) <> 2");
        EXPECT_TRUE(half.EOF_());
    }
}

} // namespace
