// A book driven through a day's work by a child process that is killed
// (SIGKILL) at the k-th row the engine writes, k drawn from a seeded
// generator: a posting, an edit that recalculates the later links, a deletion
// that recalculates them, an end-of-month and an end-of-day run. Wherever it
// dies, the file passes the integrity check, every account keeps its chain
// rules and is wholly at the end of one step (never half way into the next),
// and the book opens in the main window.
//
// The number of kills is CORVANE_KILLS (a few by default, so the suite stays
// short; `make test-kills` runs hundreds), the seed CORVANE_KILL_SEED.
#include "corvane/transactions/trantab/TranFixture.h"

#include "FaultSupport.h"
#include "corvane/reports/ReportRun.h"

#include "support/KillSwitch.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <csignal>
#include <cstdio>
#include <set>
#include <sqlite3.h>

using namespace tran_test;
using namespace reliability;

namespace {

const char* const kBookVariable = "CORVANE_KILL_BOOK";
const char* const kKillVariable = "CORVANE_KILL_AT";
const char* const kStepsVariable = "CORVANE_KILL_STEPS"; // a folder for the file after each step
const QStringList kAccounts = {"K1", "K2", "K3"};

int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// One account's rows as text; a killed step must leave every account equal
// to it after some whole step.
QString AccountState(const QString& path, const QString& acct)
{
    return AccountRows(DumpBook(path), acct).join(u'\n');
}

class KillHarnessTest : public TranTest
{
protected:
    void MakeKillBook(const QString& name)
    {
        std::vector<Row> rows;
        for (int i = 0; i < kAccounts.size(); ++i)
            rows.push_back(Row{{"AcctNum", kAccounts[i]},
                               {"AcctName", "KILL " + kAccounts[i]},
                               {"OrigAmt", 30000.0 + i * 5000},
                               {"CurrBal", 30000.0 + i * 5000},
                               {"OrigRate", 6.5 + i},
                               {"CurrRate", 6.5 + i},
                               {"IntBasis", i},
                               {"NoteDate", "2024-01-31"},
                               {"LastUpdt", "2024-01-31"},
                               {"UnpdInt", 0.0},
                               {"IntPdLf", 0.0},
                               {"IntPdYTD", 0.0},
                               {"Floating", 0},
                               {"ActiveAC", 1},
                               {"EscrowAC", 1},
                               {"EscroBal", 0.0}});
        MakeBook(rows, name);
        for (const QString& acct : kAccounts)
            WriteChain(acct, {{QDate(2024, 2, 29), 150, 400, "ONE"},
                              {QDate(2024, 3, 31), 160, 400, "TWO"},
                              {QDate(2024, 4, 30), 155, 400, "THREE"}});
        dao::Database db = dao::Database::Open(db_path_);
        db.Execute("UPDATE STATS SET CurrYear = ?", {QDate(2024, 1, 1)});
        db.Close();
    }

    void GoTo(int index)
    {
        W().dcTran->UserMove(dao::actionMoveFirst);
        for (int i = 0; i < index; ++i)
            W().dcTran->UserMove(dao::actionMoveNext);
        ASSERT_EQ(W().dcTran->GetRecordset().AbsolutePosition(), index);
    }

    // The steps of the child, each leaving the window in view mode.
    void AddPosting(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        W().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().txtTran(T::TranDate), "05/31/2024");
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::IntPymt), "170.00");
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::PrinPymt), "650.00");
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::TranDescr), "PAYMENT");
        Press(Qt::Key_Tab);
        W().chkNoBillPymt->setChecked(true);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeView);
    }
    void EditWithRecalculation(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        GoTo(0);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        TypeInto(W().txtTran(T::PrinPymt), "2500.00");
        Press(Qt::Key_Tab);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeView);
    }
    void DeleteFirst(const QString& acct)
    {
        SelectAccount(acct);
        ShowTab(accounts::TabTranDetail);
        GoTo(0);
        W().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        W().cmdDelTran_Click();
        ASSERT_EQ(Mode(), RecModeView);
    }

    // Runs the child on `book`, killed at its `killAt`-th row (never at 0).
    QByteArray RunChild(const QString& book, long killAt, const QString& stepsDir, bool& killed)
    {
        std::map<QString, QString> vars{{kBookVariable, book}, {kKillVariable, QString::number(killAt)}};
        if (!stepsDir.isEmpty())
            vars[kStepsVariable] = stepsDir;
        return kill_test::RunChild("KillHarnessTest.Child", vars, killAt, killed);
    }
};

TEST_F(KillHarnessTest, Child)
{
    const QString book = qEnvironmentVariable(kBookVariable);
    if (book.isEmpty())
        GTEST_SKIP() << "runs only as the child of KilledAnywhereLeavesEveryAccountWhole";
    const QString stepsDir = qEnvironmentVariable(kStepsVariable);
    // After the links the fixture wrote (posted 1/2/2025), a minute on for
    // each step so that the links stay in posting order.
    const QDateTime today(QDate(2025, 1, 6), QTime(12, 0));
    clock_.emplace(today);
    const reports::PreviewEntry saved = reports::Preview();
    reports::Preview() = [](const preview::ReportRequest&) { return preview::ReportResult{true, {}}; };
    db_path_ = book;
    Open(book);
    Activate();
    FaultAnswerer answers({{forms::ModalKind::MessageBox, "Please note...", forms::vbYes},
                           {forms::ModalKind::MessageBox, "Please confirm action...", forms::vbOK},
                           {forms::ModalKind::InputBox, "End of Month Update", 1, "12/31/2024"}});
    kill_test::Arm(W().Db().Handle(), qEnvironmentVariable(kKillVariable).toLong());
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"posting", [&] { AddPosting("K1"); }},
        {"recalculation", [&] { EditWithRecalculation("K2"); }},
        {"deletion", [&] { DeleteFirst("K3"); }},
        {"end of month", [&] { W().mnuEOPMonth->trigger(); }},
        {"end of day", [&] { W().mnuEOPDay->trigger(); }},
    };
    int n = 0;
    for (const auto& [name, step] : steps) {
        clock_.reset();
        clock_.emplace(today.addSecs(60 * n));
        step();
        EXPECT_EQ(W().Db().TransactionDepth(), 0) << name;
        std::printf("@@step%d=%ld@@\n", n, kill_test::RowsWritten());
        std::fflush(stdout);
        if (!stepsDir.isEmpty()) {
            for (const QString& acct : kAccounts) {
                QFile f(QDir(stepsDir).filePath(QString("step%1-%2.txt").arg(n).arg(acct)));
                EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << name;
                f.write(AccountState(book, acct).toUtf8());
            }
        }
        ++n;
    }
    kill_test::Disarm(W().Db().Handle());
    std::printf("@@rows=%ld@@\n", kill_test::RowsWritten());
    std::fflush(stdout);
    EXPECT_FALSE(answers.ToldFailure()) << answers.All().toStdString();
    reports::Preview() = saved;
}

TEST_F(KillHarnessTest, KilledAnywhereLeavesEveryAccountWhole)
{
    const int kills = EnvInt("CORVANE_KILLS", 6);
    const quint32 seed = quint32(EnvInt("CORVANE_KILL_SEED", 20241105));

    // The run left alone: its rows, and each account after every whole step.
    MakeKillBook("whole.mdb");
    const QString whole = db_path_;
    const QString stepsDir = QFileInfo(whole).absolutePath() + "/steps";
    ASSERT_TRUE(QDir().mkpath(stepsDir));
    std::map<QString, std::set<QString>> whole_states;
    std::map<QString, std::vector<QString>> by_step;
    for (const QString& acct : kAccounts) {
        whole_states[acct].insert(AccountState(whole, acct));
        by_step[acct].push_back(AccountState(whole, acct));
    }
    bool killed = false;
    const QByteArray out = RunChild(whole, 0, stepsDir, killed);
    ASSERT_FALSE(killed);
    const long rows = kill_test::Printed(out, "rows");
    ASSERT_GT(rows, 10) << out.toStdString();
    constexpr int kSteps = 5;
    for (int s = 0; s < kSteps; ++s) {
        for (const QString& acct : kAccounts) {
            QFile f(stepsDir + QString("/step%1-%2.txt").arg(s).arg(acct));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            const QString state = QString::fromUtf8(f.readAll());
            whole_states[acct].insert(state);
            by_step[acct].push_back(state);
        }
    }
    // Every step changed some account, so a kill can land in each of them.
    for (int s = 1; s <= kSteps; ++s) {
        bool changed = false;
        for (const QString& acct : kAccounts)
            changed = changed || by_step[acct][s] != by_step[acct][s - 1];
        EXPECT_TRUE(changed) << "step " << s - 1 << " wrote nothing";
    }

    QRandomGenerator random(seed);
    int survived = 0;
    for (int round = 0; round < kills; ++round) {
        const long at = 1 + long(random.bounded(quint32(rows)));
        SCOPED_TRACE(testing::Message()
                     << "seed " << seed << " kill " << round << " at row " << at << " of " << rows);
        Stop();
        MakeKillBook(QString("killed-%1.mdb").arg(round));
        const QString book = db_path_;
        RunChild(book, at, QString(), killed);
        EXPECT_TRUE(killed);
        {
            dao::Database db = dao::Database::Open(book);
            EXPECT_TRUE(db.CheckIntegrity().isEmpty());
        }
        bool whole_ok = true;
        for (const QString& acct : kAccounts) {
            ExpectChainHolds(acct);
            const QString state = AccountState(book, acct);
            const bool known = whole_states[acct].count(state) > 0;
            EXPECT_TRUE(known) << acct.toStdString() << " is half way through a step:\n"
                               << state.toStdString() << "\nwhole steps:\n"
                               << QStringList(whole_states[acct].begin(), whole_states[acct].end())
                                      .join("\n--\n")
                                      .toStdString();
            whole_ok = whole_ok && known;
        }
        // The book opens in the main window with every account listed.
        Open(book);
        EXPECT_EQ(W().dbgListing->model()->rowCount(), kAccounts.size());
        EXPECT_TRUE(W().Db().CheckIntegrity().isEmpty());
        Stop();
        if (whole_ok && !HasFailure())
            ++survived;
        QFile::remove(book);
    }
    EXPECT_EQ(survived, kills);
    RecordProperty("KillsSurvived", survived);
    std::printf("kills survived: %d of %d (seed %u, %ld rows per run)\n", survived, kills, seed, rows);
}

} // namespace
