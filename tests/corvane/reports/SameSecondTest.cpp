// Links posted in the same second in the posting journal and the transaction
// report: every one appears, in chain order (posting date, then the order
// they were written in), whatever their effective dates and descriptions, and
// the running principal and the balances brought forward follow that order.
#include "ReportsFixture.h"

#include "corvane/reports/PostingJournal.h"
#include "corvane/reports/TranReport.h"

using namespace reports;
using namespace reports_test;

namespace {

// The rows in the order written. A-1's second link shares its posting second
// with the first and with B-2's link, is back-dated and sorts first by its
// description, so any order but the chain's shows it elsewhere:
//
// | acct | posted              | effective  | description   | OldPrin   | PrinPymt | escrow | principal after |
// |------|---------------------|------------|---------------|-----------|----------|--------|-----------------|
// | A-1  | 03/05/2024 10:00:00 | 03/05/2024 | Payment       | 10,000.00 |   300.00 |   0.00 |        9,700.00 |
// | B-2  | 03/05/2024 10:00:00 | 03/05/2024 | Other account |  5,000.00 |    50.00 |   0.00 |        4,950.00 |
// | A-1  | 03/05/2024 10:00:00 | 03/01/2024 | Adjustment    |  9,700.00 |   200.00 |  15.00 |        9,500.00 |
// | A-1  | 03/06/2024 09:00:00 | 03/06/2024 | Payment       |  9,500.00 |   100.00 |   0.00 |        9,400.00 |
//
// A-1's chain starts on 02/29/2024 with 0.00 unpaid interest.
struct Written {
    const char* acct;
    const char* posted;
    const char* effective;
    const char* lastUpdt;
    const char* descr;
    double oldPrin, prinPymt, intAccr, escrow;
};
const Written kRows[] = {
    {"A-1", "2024-03-05 10:00:00", "2024-03-05", "2024-02-29", "Payment", 10000, 300, 8.22, 0},
    {"B-2", "2024-03-05 10:00:00", "2024-03-05", "2024-03-01", "Other account", 5000, 50, 3.42, 0},
    {"A-1", "2024-03-05 10:00:00", "2024-03-01", "2024-03-05", "Adjustment", 9700, 200, 0, 15},
    {"A-1", "2024-03-06 09:00:00", "2024-03-06", "2024-03-01", "Payment", 9500, 100, 7.81, 0},
};

class SameSecondTest : public ReportsTest
{
protected:
    void Book()
    {
        for (const Written& w : kRows)
            Sql("INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, LastUpdt, TranDescr, TranRate, OldPrin, PrinPymt, "
                "IntAccr, IntPymt, EscroPmt, UnpdInt) VALUES (?, ?, ?, ?, ?, 6, ?, ?, ?, ?, ?, 0)",
                {w.acct, w.posted, w.effective, w.lastUpdt, w.descr, w.oldPrin, w.prinPymt, w.intAccr, w.intAccr,
                 w.escrow});
    }
    // Of each line, the columns `columns`.
    static QList<QStringList> Pick(const QList<QStringList>& lines, std::initializer_list<int> columns)
    {
        QList<QStringList> out;
        for (const QStringList& line : lines) {
            QStringList picked;
            for (int c : columns)
                picked << line.value(c);
            out << picked;
        }
        return out;
    }
};

TEST_F(SameSecondTest, PostingJournalListsThemInChainOrder)
{
    Book();
    struct Case {
        const char* code;
        QList<QStringList> rows; // posted, effective, account, description, principal, escrow
    };
    const Case cases[] = {
        {"PAPD;03/05/2024;03/06/2024",
         {{"03/05/24", "03/05/24", "A-1", "Payment", "300.00", "0.00"},
          {"03/05/24", "03/05/24", "B-2", "Other account", "50.00", "0.00"},
          {"03/05/24", "03/01/24", "A-1", "Adjustment", "200.00", "15.00"},
          {"03/06/24", "03/06/24", "A-1", "Payment", "100.00", "0.00"},
          {"", "", "", "**  TOTALS  (4 records):", "650.00", "15.00"}}},
        {"PCPD;03/05/2024;03/05/2024",
         {{"03/05/24", "03/05/24", "A-1", "Payment", "300.00", "0.00"},
          {"03/05/24", "03/01/24", "A-1", "Adjustment", "200.00", "15.00"},
          {"", "", "", "**  TOTALS  (2 records):", "500.00", "15.00"}}},
        // By effective date the rows still come in chain order.
        {"PCED;03/01/2024;03/31/2024",
         {{"03/05/24", "03/05/24", "A-1", "Payment", "300.00", "0.00"},
          {"03/05/24", "03/01/24", "A-1", "Adjustment", "200.00", "15.00"},
          {"03/06/24", "03/06/24", "A-1", "Payment", "100.00", "0.00"},
          {"", "", "", "**  TOTALS  (3 records):", "600.00", "15.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ReportData d = WritePostingJournal(db_, c.code, "A-1", Work(kJournalFile));
        EXPECT_EQ(d.rows, c.rows.size() - 1);
        auto lines = Pick(Lines(kJournalFile, kJournalFields), {0, 1, 2, 3, 8, 11});
        // The totals line leaves its first columns blank.
        for (QString& cell : lines.last())
            cell = cell.trimmed();
        EXPECT_EQ(lines, c.rows);
    }
}

TEST_F(SameSecondTest, TransactionReportRunsItsPrincipalInChainOrder)
{
    Book();
    struct Case {
        const char* code;
        QList<QStringList> rows; // date, description, escrow, principal, principal after
    };
    const Case cases[] = {
        {"ALLT",
         {{"02/29/24", "Balances brought forward...", "", "", "10,000.00"},
          {"03/05/24", "Payment", "0.00", "300.00", "9,700.00"},
          {"03/01/24", "Adjustment", "15.00", "200.00", "9,500.00"},
          {"03/06/24", "Payment", "0.00", "100.00", "9,400.00"},
          {"", "Total Payments/(Charges):", "15.00", "600.00", ""}}},
        {"STMT;03/01/2024;03/05/2024",
         {{"03/01/24", "Principal balance brought forward...", "", "", "10,000.00"},
          {"03/05/24", "Payment", "0.00", "300.00", "9,700.00"},
          {"03/01/24", "Adjustment", "15.00", "200.00", "9,500.00"},
          {"", "Total Payments/(Charges):", "15.00", "500.00", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ReportData d = WriteTranReport(db_, c.code, "a-1", std::nullopt, Work(kTranFile));
        EXPECT_EQ(d.rows, c.rows.size() - 2);
        auto lines = Pick(Lines(kTranFile, kTranFields), {0, 1, 7, 8, 9});
        for (QStringList& line : lines)
            for (QString& cell : line)
                cell = cell.trimmed();
        EXPECT_EQ(lines, c.rows);
    }
}

} // namespace
