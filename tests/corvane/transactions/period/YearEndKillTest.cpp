// The year end killed at random points: a child process runs the whole
// closeout on a book of many accounts and kills itself (SIGKILL) at the k-th
// row the engine writes, k drawn from a seeded generator. Wherever it stops,
// every account is either before or after its year-end step, the
// year-to-date fields are cleared on all accounts or on none, and the next
// posting year is on file only with the clearing.
#include "PeriodFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/transactions/YrEndEOP.h"

#include "support/KillSwitch.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <sqlite3.h>

using namespace CrvnBas;
using namespace period_test;

namespace {

const char* const kBookVariable = "CORVANE_YEAR_END_BOOK";
const char* const kKillVariable = "CORVANE_YEAR_END_KILL_AT";
constexpr int kAccounts = 100;
const QDate kBefore(2024, 6, 30);
const QDate kClosing(2024, 12, 31);

bool Inactive(int i)
{
    return i % 10 == 0;
}

class YearEndKillTest : public PeriodTest
{
protected:
    // A book of kAccounts loans accrued to 6/30/2024 with amounts paid this
    // year, posting year 2024.
    QString MakeBook(const QString& name)
    {
        std::vector<std::pair<QString, QString>> accounts;
        for (int i = 1; i <= kAccounts; ++i)
            accounts.emplace_back(QString("K%1").arg(i, 3, 10, QChar('0')), QString("Name %1").arg(i));
        const QString path = MakeDataFile(name, accounts);
        dao::Database db = dao::Database::Open(path);
        dao::Transaction tx(db);
        for (int i = 1; i <= kAccounts; ++i)
            db.Execute(
                "UPDATE LNCUST SET CurrBal = ?, OrigAmt = ?, CurrRate = 6.5, OrigRate = 6.5, IntBasis = ?, "
                "LastUpdt = ?, UnpdInt = 0, IntPdYTD = ?, LFPdYTD = 15, ActiveAC = ? WHERE AcctNum = ?",
                {10000 + i * 250, 10000 + i * 250, i % 3, kBefore, 100 + i, Inactive(i) ? 0 : 1,
                 accounts[i - 1].first});
        db.Execute("UPDATE STATS SET CurrYear = ?", {QDate(2024, 1, 1)});
        tx.Commit();
        db.Close();
        return path;
    }

    // Runs the child on `book`, killed at its `killAt`-th row (never at 0).
    // Returns what it printed; `killed` tells whether it died by the signal.
    QByteArray RunChild(const QString& book, long killAt, bool& killed)
    {
        return kill_test::RunChild("YearEndKillTest.Child",
                                   {{kBookVariable, book}, {kKillVariable, QString::number(killAt)}}, killAt,
                                   killed);
    }

    // Where a file stands after a run, checked account by account.
    struct State
    {
        int accrued = 0; // accounts after their year-end step
        int cleared = 0; // accounts with both year-to-date fields 0
        int postingYear = 0;
    };
    State Check(const QString& book, const std::string& round)
    {
        State s;
        dao::Database db = dao::Database::Open(book);
        EXPECT_TRUE(db.CheckIntegrity().isEmpty()) << round;
        dao::Recordset rs = db.OpenRecordset(
            "SELECT c.AcctNum, c.LastUpdt, c.UnpdInt, c.IntPdYTD, c.LFPdYTD, c.ActiveAC, "
            "(SELECT Count(*) FROM LNTRAN t WHERE t.AcctNum = c.AcctNum) AS Links, "
            "(SELECT Sum(t.IntAccr) FROM LNTRAN t WHERE t.AcctNum = c.AcctNum AND t.TranDate = ? "
            " AND t.TranDescr = 'UPDATE ACCR INT (EOY)') AS Accrued FROM LNCUST c",
            {kClosing});
        for (; !rs.EOF_(); rs.MoveNext()) {
            const std::string acct = rs.Value(0).toString().toStdString() + " " + round;
            const QDate last = rs.Value(1).toDate();
            const int links = rs.Value(6).toInt();
            if (last == kClosing) {
                // After its step: the one link, and the account carries its interest.
                ++s.accrued;
                EXPECT_TRUE(rs.Value(5).toBool()) << acct;
                EXPECT_EQ(links, 1) << acct;
                EXPECT_GT(rs.Value(7).toDouble(), 0) << acct;
                EXPECT_DOUBLE_EQ(rs.Value(2).toDouble(), rs.Value(7).toDouble()) << acct;
            } else {
                // Before it: untouched.
                EXPECT_EQ(last, kBefore) << acct;
                EXPECT_EQ(links, 0) << acct;
                EXPECT_EQ(rs.Value(2).toDouble(), 0.0) << acct;
            }
            if (rs.Value(3).toDouble() == 0 && rs.Value(4).toDouble() == 0)
                ++s.cleared;
        }
        dao::Recordset stats = db.OpenRecordset("SELECT CurrYear FROM STATS");
        s.postingYear = stats.Value(0).toDate().year();
        // The clearing on all or none, and with it (and only with it) the next year.
        EXPECT_TRUE(s.cleared == 0 || s.cleared == kAccounts) << round << " cleared " << s.cleared;
        EXPECT_EQ(s.postingYear, s.cleared == kAccounts ? 2025 : 2024) << round;
        // Nothing is cleared before every active account is accrued.
        if (s.cleared > 0) {
            EXPECT_EQ(s.accrued, kAccounts - kAccounts / 10) << round;
        }
        return s;
    }
};

// The child: the closeout with the default options on the book it is given.
TEST_F(YearEndKillTest, Child)
{
    const QString book = qEnvironmentVariable(kBookVariable);
    if (book.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledRunsLeaveWholeSteps";
    rt::ClockOverride clock(QDate(2025, 1, 6));
    const reports::PreviewEntry saved = reports::Preview();
    reports::Preview() = [](const preview::ReportRequest& r) {
        if (r.code.startsWith("INT")) {
            std::printf("@@clearing=%ld@@\n", kill_test::Writes());
            std::fflush(stdout);
        }
        return preview::ReportResult{true, {}};
    };
    Start();
    OpenWithMenu(book);
    kill_test::Arm(W().Db(), qEnvironmentVariable(kKillVariable).toLong());
    {
        ModalScript script;
        script
            .Dialog("YrEndEOP",
                    [](QDialog& d) { testing_support::Click(static_cast<YrEndEOP&>(d).cmdYrEnd[0]); })
            .MsgBox("Reminder...", Contains("Year-end update/closeout completed!"), forms::vbOK);
        W().mnuEOPYear->trigger();
    }
    kill_test::Disarm(W().Db());
    std::printf("@@rows=%ld@@\n", kill_test::Writes());
    std::fflush(stdout);
    reports::Preview() = saved;
    EXPECT_EQ(Book().CurrPostYr, 2025);
}

TEST_F(YearEndKillTest, KilledRunsLeaveWholeSteps)
{
    // A run left alone: the rows it writes, and that it closes the year.
    const QString whole = MakeBook("whole.mdb");
    bool killed = false;
    const QByteArray out = RunChild(whole, 0, killed);
    ASSERT_FALSE(killed);
    const long rows = kill_test::Printed(out, "rows"), clearing = kill_test::Printed(out, "clearing");
    ASSERT_GT(clearing, 0) << out.toStdString();
    ASSERT_GE(rows, clearing + kAccounts) << out.toStdString();
    const State done = Check(whole, "whole run");
    ASSERT_EQ(done.accrued, kAccounts - kAccounts / 10);
    ASSERT_EQ(done.postingYear, 2025);

    // Killed at seeded random rows: anywhere in the run, then inside the
    // clearing (the rows after the interest report).
    QRandomGenerator random(20241231);
    struct Phase
    {
        const char* name;
        long from, to;
        int rounds;
    } phases[] = {{"anywhere", 1, rows, 8}, {"clearing", clearing + 1, rows, 4}};
    for (const Phase& p : phases) {
        for (int round = 0; round < p.rounds; ++round) {
            const long at = p.from + long(random.bounded(quint32(p.to - p.from + 1)));
            const std::string name = std::string(p.name) + " round " + std::to_string(round) + " at row " +
                                     std::to_string(at) + " of " + std::to_string(rows);
            const QString book = MakeBook(QString("killed-%1-%2.mdb").arg(p.name).arg(round));
            RunChild(book, at, killed);
            EXPECT_TRUE(killed) << name;
            const State s = Check(book, name);
            // Killed before its last row, the run never finished the year.
            EXPECT_EQ(s.postingYear, 2024) << name;
        }
    }
}

} // namespace
