// A run over many accounts while the disk fails at each of its writes in
// turn: the run says so, every account is either wholly updated or wholly as
// it was, the window shows what the file holds, and (where the run can be
// repeated) running it again finishes the book exactly as an undisturbed run.
#include "corvane/transactions/period/PeriodFixture.h"

#include "FaultSupport.h"
#include "controls/button/styledButton.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/PeriodClose.h"
#include "corvane/transactions/frmFltRate.h"
#include "platform/dao/FaultInjection.h"

#include <QCheckBox>
#include <QLineEdit>
#include <sqlite3.h>

using namespace CrvnBas;
using namespace period_test;
using namespace reliability;
using dao::faults::Fault;

namespace {

// One run of the fixture book: its accounts, the rows beside them, the day it
// runs on, and the user's entries for its questions.
struct RunCase
{
    std::string name;
    std::vector<Loan> loans;
    QString moreRows; // SQL run on the book before it opens
    QDate today;
    std::function<void()> prefs; // the preferences the run reads, set after the book opens
    std::vector<FaultAnswerer::Known> known;
    std::function<void(Corvane&)> start;
    // A run that can be started again finishes what a failed one left (the
    // rate change by entering the same rate and date again).
    bool rerunFinishes = true;
    int minWrites = 6;
};

const QString kMonthTitle = "End of Month Update";

const std::vector<Loan> kBook = {
    {"A1", "Able", 50000, 7.5, 0, "2024-10-15"},
    {"A2", "Baker", 50000, 7.5, 2, "2024-10-15"},
    {"A3", "Charlie", 50000, 7.5, 0, "2024-10-15", false},
    {"A5", "Echo", 20000, 6.0, 1, "2024-10-01"},
};

// Late fees: three accounts with a bill of 06/01/2007 ten days past due on
// 06/11/2007, one of them inactive (it takes no fee).
const std::vector<Loan> kLateFeeBook = {
    {"L1", "Lane", 10000, 9.0, 1, "2007-05-12"},
    {"L2", "Lowe", 8000, 8.0, 0, "2007-05-12"},
    {"L3", "Lund", 6000, 7.0, 2, "2007-05-12"},
    {"I1", "Idle", 5000, 9.0, 1, "2007-05-12", false},
};
const QString kLateFeeRows = QStringLiteral(
    "INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, NextDue, IntDue, PrinDue, OtherDue, "
    "LtFeeDue, EscroDue, ChgLtFees) SELECT AcctNum, AcctName, AcctName, '12 Oak Lane', '', 'Town, ST 00001', "
    "'2007-07-01', 75, 300, 0, 0, 0, 1 FROM LNCUST;"
    "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
    "SELECT AcctNum, '2007-06-01', 75, 300, 0, 0, 0 FROM LNCUST;");

// A new base rate of 7.25 from 03/16/2024 over two floating accounts, a
// fixed one and an inactive floating one (which keeps its rate).
const std::vector<Loan> kRateBook = {
    {"F1", "Able Floating", 25000, 8.0, 1, "2024-03-01"},
    {"F2", "Baker Floating", 10000, 7.0, 0, "2024-03-01"},
    {"F3", "Cole Floating", 12000, 7.5, 2, "2024-03-01"},
    {"I1", "Delta Inactive", 2000, 9.0, 0, "2024-03-01", false},
    {"X1", "Fixed", 5000, 6.0, 0, "2024-03-01"},
};
const QString kRateRows = QStringLiteral(
    "UPDATE LNCUST SET Floating = 1, RateIndx = 0.5 WHERE AcctNum IN ('F1', 'F3', 'I1');"
    "UPDATE LNCUST SET Floating = 1, RateIndx = -0.5 WHERE AcctNum = 'F2';"
    "INSERT INTO FRIndex (EffDate, IndxRate) VALUES ('2024-01-15', 7.5);");

// Bills: every account monthly, due day 15, 500.00 a month with its
// interest, next due 10/15/2024, run through 10/31/2024 (A1 accrued to that
// day bills no interest and takes no link; A3 is inactive and takes no bill).
const QString kBillRows = QStringLiteral(
    "INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, BillFreq, DueDate, NextDue, SchdBal, "
    "PerPymt, InclInt, IntOnly, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, ChgLtFees) SELECT AcctNum, AcctName, "
    "AcctName, '12 Oak Lane', '', 'Town, ST 00001', 2, 15, '2024-10-15', CurrBal, 500, 1, 0, 0, 0, 0, 0, 0, 0 "
    "FROM LNCUST;");

class RunFaultTest : public PeriodTest
{
protected:
    void SetUp() override
    {
        PeriodTest::SetUp();
        savedPreview_ = reports::Preview();
        reports::Preview() = [](const preview::ReportRequest&) { return preview::ReportResult{}; };
    }
    void TearDown() override
    {
        reports::Preview() = savedPreview_;
        PeriodTest::TearDown();
        clock_.reset();
    }
    // A counted run and the runs with a fault make the same writes.
    GroupsByCount sameWrites_;
    void Open(const RunCase& c)
    {
        OpenBook(c.loans, QString(), c.moreRows);
        if (c.prefs)
            c.prefs();
    }
    void Run(const RunCase& c)
    {
        FaultAnswerer answers(c.known);
        c.start(W());
        messages_ = answers.messages;
        told_ = answers.ToldFailure();
    }
    int SweepRun(const RunCase& c);

    std::optional<rt::ClockOverride> clock_;
    reports::PreviewEntry savedPreview_;
    QStringList messages_;
    bool told_ = false;
};

// Runs `c` undisturbed, then once for every write and both kinds of fault
// with that write failing. Returns the faults injected.
int RunFaultTest::SweepRun(const RunCase& c)
{
    SCOPED_TRACE(c.name);
    clock_.emplace(c.today);
    Open(c);
    const BookDump original = DumpBook(book_);
    int writes = 0;
    {
        dao::faults::Scope count;
        Run(c);
        writes = dao::faults::Writes();
        EXPECT_FALSE(told_) << messages_.join("\n--\n").toStdString();
    }
    W().Files().CloseDatabase();
    const BookDump finished = DumpBook(book_);
    EXPECT_NE(finished, original);
    EXPECT_GE(writes, c.minWrites); // each account a row, its account and a commit
    // The rows of no account (the index, the stamps) are one unit of their own.
    const auto rest = [&](const BookDump& book) {
        BookDump out = WithoutStamps(book);
        for (auto& [table, rows] : out) {
            for (const Loan& l : c.loans)
                rows.removeIf([&](const QString& row) { return row.split(u'|').contains(l.acct); });
        }
        return out;
    };

    int injected = 0;
    for (Fault kind : {Fault::DiskError, Fault::DiskFull}) {
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(testing::Message() << (kind == Fault::DiskError ? "disk error" : "disk full") << " at write "
                                            << n << " of " << writes);
            Open(c);
            {
                dao::faults::Scope fault(n, kind);
                Run(c);
                EXPECT_TRUE(dao::faults::Fired());
            }
            ++injected;
            // Untold, only a date stamp may be missing.
            if (!told_) {
                const BookDump after = WithoutStamps(Sorted(DumpBook(book_)));
                EXPECT_TRUE(after == WithoutStamps(Sorted(finished)))
                    << messages_.join("\n--\n").toStdString() << "\n"
                    << Differences(WithoutStamps(Sorted(finished)), after);
            }
            ExpectWindowBack();
            EXPECT_EQ(W().Db().TransactionDepth(), 0);
            ExpectRecordsetsAsStored();
            ExpectPostingYearAsStored(book_);
            const BookDump after = DumpBook(book_);
            for (const Loan& l : c.loans) {
                const QStringList rows = AccountRows(after, l.acct, kAccountTables);
                EXPECT_TRUE(rows == AccountRows(original, l.acct, kAccountTables) ||
                            rows == AccountRows(finished, l.acct, kAccountTables))
                    << l.acct.toStdString() << " is half written:\n" << rows.join("\n").toStdString();
            }
            const BookDump others = rest(after);
            EXPECT_TRUE(others == rest(original) || others == rest(finished))
                << "rows of no account are half written:\n" << Differences(rest(finished), others);
            if (!c.rerunFinishes) {
                W().Files().CloseDatabase(); // the next book is made anew in its place
                continue;
            }
            // Once the disk is back the same run brings every account up.
            Run(c);
            W().Files().CloseDatabase();
            const BookDump rerun = Sorted(DumpBook(book_));
            EXPECT_TRUE(rerun == Sorted(finished)) << Differences(Sorted(finished), rerun);
        }
    }
    RecordProperty("FaultsInjected_" + c.name, injected);
    return injected;
}

TEST_F(RunFaultTest, EndOfMonthLeavesEachAccountWholeAndARerunFinishesIt)
{
    SweepRun({"end_of_month", kBook, QString(), QDate(2024, 11, 5), {},
              {{forms::ModalKind::InputBox, kMonthTitle, 1, "10/31/2024"}},
              [](Corvane& w) { w.mnuEOPMonth->trigger(); }});
}

// Each bill's fee (its transaction, bill, history, account and billing row)
// is one unit.
TEST_F(RunFaultTest, LateFeesLeaveEachBillWholeAndARerunFinishesThem)
{
    SweepRun({"late_fees", kLateFeeBook, kLateFeeRows, QDate(2007, 6, 11),
              [] {
                  Prefs.LateFeesOn = true;
                  Prefs.LateFeePct = true;
                  Prefs.LateFeeAmt = 5;
                  Prefs.LateFeeOnPrin = true;
                  Prefs.LateFeeOnInt = true;
                  Prefs.PastDueDays = 10;
                  Prefs.KeepBillHist = true;
              },
              {{forms::ModalKind::MessageBox, "Calculate Late Fees", forms::vbNo}},
              [](Corvane& w) { w.BillRuns().mnuEditLateFees_Click(); }, true, 9});
}

// The fees of a run are committed in groups of accounts, not bill by bill:
// the three charged accounts of the book take one durable commit between them.
TEST_F(RunFaultTest, LateFeesCommitTheirAccountsTogether)
{
    const RunCase c{"late_fees", kLateFeeBook, kLateFeeRows, QDate(2007, 6, 11),
                    [] {
                        Prefs.LateFeesOn = true;
                        Prefs.LateFeeAmt = 25;
                        Prefs.PastDueDays = 10;
                        Prefs.KeepBillHist = true;
                    },
                    {{forms::ModalKind::MessageBox, "Calculate Late Fees", forms::vbNo}},
                    [](Corvane& w) { w.BillRuns().mnuEditLateFees_Click(); }};
    clock_.emplace(c.today);
    Open(c);
    // The book's commits, each one appended to its write-ahead log (the
    // snapshots' temporary tables commit too, but not into the log).
    int commits = 0;
    W().Db().SetCommitObserver([&commits] { ++commits; });
    Run(c);
    W().Db().SetCommitObserver({});
    EXPECT_FALSE(told_) << messages_.join("\n--\n").toStdString();
    EXPECT_EQ(commits, 1);
    W().Files().CloseDatabase();
    const BookDump after = DumpBook(book_);
    for (const char* acct : {"L1", "L2", "L3"})
        EXPECT_TRUE(AccountRows(after, acct, kAccountTables).join("\n").contains("CHARGE LATE FEE DUE")) << acct;
}

// Each account's bill (its link, account, bill, last-run and history rows,
// billing row and stamps) is one unit; a run stopped by a failure leaves
// bills for the next run to make, which then starts a new last-run list.
TEST_F(RunFaultTest, TheBillRunLeavesEachAccountWhole)
{
    SweepRun({"bill_run", kBook, kBillRows, QDate(2024, 11, 5),
              [] {
                  Prefs.LateFeesOn = false;
                  Prefs.KeepBillHist = true;
                  Prefs.AutoPastDue = false;
              },
              {{forms::ModalKind::Dialog, "PrntBills", 0, {}, {},
                [](QDialog& d) {
                    auto& window = static_cast<PrntBills&>(d);
                    window.txtCloseDt->setText("10/31/2024");
                    window.chkPrtMask->setChecked(false);
                    window.chkPrtRept->setChecked(false);
                    window.cmdPrint->Click();
                }},
               {forms::ModalKind::Dialog, "PrntPrevu", 0, {}, {},
                [](QDialog& d) { static_cast<PrntPrevu&>(d).cmdAction[3]->Click(); }},
               {forms::ModalKind::MessageBox, "Bills Completed", forms::vbOK}},
              [](Corvane& w) { w.mnuReptBillsNew->trigger(); }, false, 8});
}

// The new base rate is stored by its window, then each floating account
// takes its link and its new rate as one unit; entering the same change
// again moves the accounts a failed run left behind.
TEST_F(RunFaultTest, RateChangeLeavesEachAccountWholeAndARerunFinishesIt)
{
    SweepRun({"rate_change", kRateBook, kRateRows, QDate(2024, 3, 20),
              [] {
                  Prefs.FloatRateOn = true;
                  Prefs.BaseRate = 7.5;
              },
              {{forms::ModalKind::Dialog, "frmFltRate", 0, {}, {},
                [](QDialog& d) {
                    auto& window = static_cast<frmFltRate&>(d);
                    window.txtFltRate[0]->setText("7.25");
                    window.txtFltRate[1]->setText("03/16/2024");
                    window.cmdFltRate[0]->Click();
                }},
               {forms::ModalKind::MessageBox, "Print Notices?", forms::vbNo}},
              [](Corvane& w) { w.mnuUtilRtIndx->trigger(); }, true, 7});
}

} // namespace
