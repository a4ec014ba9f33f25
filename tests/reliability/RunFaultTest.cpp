// A run over many accounts while the disk fails at each of its writes in
// turn: the run says so, every account is either wholly updated or wholly as
// it was, and running it again finishes the book exactly as an undisturbed run.
#include "corvane/transactions/period/PeriodFixture.h"

#include "FaultSupport.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/transactions/PeriodClose.h"
#include "platform/dao/FaultInjection.h"

using namespace CrvnBas;
using namespace period_test;
using namespace reliability;
using dao::faults::Fault;

namespace {

const QString kMonthTitle = "End of Month Update";

const std::vector<Loan> kBook = {
    {"A1", "Able", 50000, 7.5, 0, "2024-10-15"},
    {"A2", "Baker", 50000, 7.5, 2, "2024-10-15"},
    {"A3", "Charlie", 50000, 7.5, 0, "2024-10-15", false},
    {"A5", "Echo", 20000, 6.0, 1, "2024-10-01"},
};

class RunFaultTest : public PeriodTest
{
protected:
    void SetUp() override
    {
        PeriodTest::SetUp();
        clock_.emplace(QDate(2024, 11, 5));
        savedPreview_ = reports::Preview();
        reports::Preview() = [](const preview::ReportRequest&) { return preview::ReportResult{}; };
    }
    void TearDown() override
    {
        reports::Preview() = savedPreview_;
        PeriodTest::TearDown();
        clock_.reset();
    }
    void RunMonth()
    {
        FaultAnswerer answers({{forms::ModalKind::InputBox, kMonthTitle, 1, "10/31/2024"}});
        W().mnuEOPMonth->trigger();
        messages_ = answers.messages;
        told_ = answers.ToldFailure();
    }

    std::optional<rt::ClockOverride> clock_;
    reports::PreviewEntry savedPreview_;
    QStringList messages_;
    bool told_ = false;
};

TEST_F(RunFaultTest, EndOfMonthLeavesEachAccountWholeAndARerunFinishesIt)
{
    OpenBook(kBook);
    const BookDump original = DumpBook(book_);
    int writes = 0;
    {
        dao::faults::Scope count;
        RunMonth();
        writes = dao::faults::Writes();
    }
    W().CloseDatabase();
    const BookDump finished = DumpBook(book_);
    ASSERT_NE(finished, original);
    ASSERT_GE(writes, 6); // three accounts, each a row, its account and a commit

    for (Fault kind : {Fault::DiskError, Fault::DiskFull}) {
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(testing::Message() << (kind == Fault::DiskError ? "disk error" : "disk full") << " at write "
                                            << n << " of " << writes);
            OpenBook(kBook);
            {
                dao::faults::Scope fault(n, kind);
                RunMonth();
                EXPECT_TRUE(dao::faults::Fired());
            }
            // Untold, only a date stamp may be missing.
            if (!told_) {
                const BookDump after = WithoutStamps(Sorted(DumpBook(book_)));
                EXPECT_TRUE(after == WithoutStamps(Sorted(finished)))
                    << messages_.join("\n--\n").toStdString() << "\n"
                    << Differences(WithoutStamps(Sorted(finished)), after);
            }
            ExpectWindowBack();
            EXPECT_EQ(W().Db().TransactionDepth(), 0);
            ExpectPostingYearAsStored(book_);
            const BookDump after = DumpBook(book_);
            for (const Loan& l : kBook) {
                const QStringList rows = AccountRows(after, l.acct);
                EXPECT_TRUE(rows == AccountRows(original, l.acct) || rows == AccountRows(finished, l.acct))
                    << l.acct.toStdString() << " is half written:\n" << rows.join("\n").toStdString();
            }
            // Once the disk is back the same run brings every account up.
            RunMonth();
            W().CloseDatabase();
            const BookDump rerun = Sorted(DumpBook(book_));
            EXPECT_TRUE(rerun == Sorted(finished)) << Differences(Sorted(finished), rerun);
        }
    }
}

} // namespace
