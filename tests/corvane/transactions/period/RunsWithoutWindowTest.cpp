// End of day and the base-rate change run without the main window: over a
// small book and its session, with a host standing in for the window, they
// write what the menu commands write and hand the window back its list.

#include "corvane/app/AppState.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/Tables.h"
#include "corvane/session/AccountSession.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/PeriodRuns.h"
#include "corvane/transactions/RateRuns.h"

#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"

#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace CrvnBas;
using testing_support::ModalScript;

// The window's part, recorded: the list it would show and reload.
class FakeHost final : public transactions::PeriodRunHost, public transactions::RateRunHost
{
public:
    FakeHost(dao::Database& db, session::AccountSession& session)
        : db_(db), session_(session), list_(db.OpenRecordset(QStringLiteral("SELECT * FROM LNCUST ORDER BY AcctName")))
    {
    }

    QWidget* Window() override { return &window; }
    dao::Database& Db() override { return db_; }
    session::AccountSession& Session() override { return session_; }
    dao::Recordset& AccountList() override { return list_; }
    void FocusAccountList() override { ++listFocused; }
    void SetPopulating(bool on) override
    {
        populating = on;
        everPopulating = everPopulating || on;
    }
    int AccountLoads() const override { return loads; }
    void LoadAccountShown() override
    {
        ++loads;
        shown = list_.Value(QStringLiteral("AcctNum")).toString();
    }
    void ReturnListTo(const QVariant& position) override
    {
        list_.SetBookmark(position.toByteArray());
        LoadAccountShown();
    }
    void ReadFileStats() override { ++statsRead; }
    void TrialPrint(const QString&) override { ADD_FAILURE() << "no trial balance at the end of day"; }
    void RestoreFocus() override {}
    void RefreshRateIndex() override {}
    void RefreshTranList() override { ++tranListsRead; }
    void PreviewBillsNotices(const QString&, int, const QString&) override { ADD_FAILURE() << "no notices asked for"; }

    QWidget window;
    bool populating = false, everPopulating = false;
    int loads = 0, statsRead = 0, listFocused = 0, tranListsRead = 0;
    QString shown;

private:
    dao::Database& db_;
    session::AccountSession& session_;
    dao::Recordset list_;
};

class RunsWithoutWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing_support::CopyTemplateBook(path_));
        db_ = dao::Database::Open(path_);
        // Able floats 0.5 over the base rate, Baker is fixed, Carter is
        // inactive and floating: the runs write for Able and Baker at most.
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('A1', 'Able'), ('B1', 'Baker'), ('C1', 'Carter')");
        db_.Execute("UPDATE LNCUST SET CurrBal = 10000, OrigAmt = 10000, CurrRate = 8, OrigRate = 8, IntBasis = 0, "
                    "LastUpdt = '2024-03-01', UnpdInt = 0, ActiveAC = 1, Floating = 0, RateIndx = 0");
        db_.Execute("UPDATE LNCUST SET Floating = 1, RateIndx = 0.5 WHERE AcctNum IN ('A1', 'C1')");
        db_.Execute("UPDATE LNCUST SET ActiveAC = 0 WHERE AcctNum = 'C1'");
        db_.Execute("UPDATE STATS SET CurrYear = NULL, CustTabl = '2023-12-28', TranTabl = NULL");
        Book().DataFileName = path_;
        Book().RecMode = RecModeView;
        App.OpenFlags[OpenFlag::Ready] = true;
    }
    void TearDown() override
    {
        Book().DataFileName.clear();
        App.OpenFlags[OpenFlag::Ready] = false;
    }

    // The links of `acct` as the file holds them: description, days, interest, rate.
    std::vector<std::tuple<QString, int, double, double>> Links(const QString& acct)
    {
        std::vector<std::tuple<QString, int, double, double>> links;
        for (const Link& l : tables::ReadChain(db_, acct))
            links.emplace_back(l.tranDescr, l.daysAccr, l.intAccr.Value(), l.tranRate);
        return links;
    }

    testing_support::TempDir dir_;
    const QString path_ = dir_.file(QStringLiteral("book.mdb"));
    dao::Database db_;
    session::AccountSession session_;
};

TEST_F(RunsWithoutWindowTest, EndOfDayAccruesEveryActiveAccountAndGivesTheListBack)
{
    const rt::ClockOverride clock(QDate(2024, 3, 16));
    session_.CurrPostYr = 2024;
    FakeHost host(db_, session_);
    {
        ModalScript script;
        script.MsgBox("End of Day Update", testing_support::Exact("Update complete!"), forms::vbOK);
        transactions::PeriodRuns(host).mnuEOPDay_Click();
    }
    // 15 days of 8 % on 10,000 over 365 days: 32.88.
    using L = std::tuple<QString, int, double, double>;
    EXPECT_EQ(Links("A1"), (std::vector<L>{{"UPDATE ACCR INT (EOD)", 15, 32.88, 8.0}}));
    EXPECT_EQ(Links("B1"), (std::vector<L>{{"UPDATE ACCR INT (EOD)", 15, 32.88, 8.0}}));
    EXPECT_TRUE(Links("C1").empty());
    EXPECT_EQ(tables::ReadAccount(db_, "A1")->lastUpdt, QDate(2024, 3, 16));
    EXPECT_EQ(tables::ReadAccount(db_, "A1")->unpdInt, Cents::Of(32.88));
    // The window was held while the list moved, then let go on the first
    // account, loaded again, with the file's statistics read again.
    EXPECT_TRUE(host.everPopulating);
    EXPECT_FALSE(host.populating);
    EXPECT_TRUE(host.window.isEnabled());
    EXPECT_EQ(host.loads, 1);
    EXPECT_EQ(host.shown, "A1");
    EXPECT_EQ(host.statsRead, 1);
}

TEST_F(RunsWithoutWindowTest, RateChangeMovesActiveFloatingAccountsAndTheSessionTakesTheYear)
{
    const rt::ClockOverride clock(QDate(2024, 3, 20));
    const double baseBefore = Prefs.BaseRate;
    Prefs.BaseRate = 7.25;
    session_.CurrPostYr = 0; // the file has no posting year yet
    FakeHost host(db_, session_);
    host.AccountList().MoveLast(); // Carter shown
    {
        ModalScript script;
        script.MsgBox("Print Notices?", testing_support::Contains("print 'Rate Change Notices'"), forms::vbNo);
        transactions::RateRuns(host).RunRateChange(QDate(2024, 3, 16));
    }
    Prefs.BaseRate = baseBefore;
    // Able: its 15 days to the change accrued as the rate step accrues them
    // (32.81), then 7.25 + 0.5.
    using L = std::tuple<QString, int, double, double>;
    EXPECT_EQ(Links("A1"), (std::vector<L>{{"RATE CHANGE FOR NEW BASE RATE", 15, 32.81, 7.75}}));
    EXPECT_DOUBLE_EQ(tables::ReadAccount(db_, "A1")->currRate, 7.75);
    EXPECT_TRUE(Links("B1").empty());
    EXPECT_TRUE(Links("C1").empty());
    EXPECT_DOUBLE_EQ(tables::ReadAccount(db_, "C1")->currRate, 8.0);
    // The posting year the first write took is the session's, as the file holds it.
    EXPECT_EQ(session_.CurrPostYr, 2023);
    EXPECT_EQ(db_.ReadRows("SELECT CurrYear FROM STATS")[0][0].toDate().year(), 2023);
    // The list back on the account shown, loaded again.
    EXPECT_EQ(host.shown, "C1");
    EXPECT_EQ(host.statsRead, 1);
    EXPECT_EQ(host.tranListsRead, 1);
    EXPECT_TRUE(host.window.isEnabled());
}

} // namespace
