// The bills printed and outstanding bills reports: the counts and the
// hide-escrow answer the producers hand over, and the layouts' rows and
// totals with the escrow column shown and hidden.
#include "ReportsFixture.h"

#include "corvane/reports/BillsLayouts.h"
#include "corvane/reports/BillsReports.h"
#include "support/ModalScript.h"

using namespace reports;
using namespace reports_test;
using testing_support::Exact;
using testing_support::ModalScript;

namespace {

// The worked example. Bills of the last run (BILLPRTD), current and previous
// amounts, and the bill totals (the nine amounts, escrow included):
//
// | acct | int    | prin   | other | escr  | prev int | prev prin | prev fee | total  |
// |------|--------|--------|-------|-------|----------|-----------|----------|--------|
// | A-1  | 100.00 | 200.00 | 10.00 | 50.00 |     0.00 |      0.00 |    25.00 | 385.00 |
// | B-2  |  40.10 |  59.90 |  0.00 |  0.00 |    20.00 |     30.00 |     0.00 | 150.00 |
// | all  | 140.10 | 259.90 | 10.00 | 50.00 |    20.00 |     30.00 |    25.00 | 535.00 |
//
// Outstanding bills (BILLSOUT): A-1's bill of 02/01/2024 carries the same
// 100 + 200 + 10 + 50 escrow + 25 late fee = 385.00; its bill of 03/01/2024
// 90 + 210 = 300.00; C-3 (inactive) 12.50; Z-9 has no account.
class BillsReportsTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        CrvnBas::Book().Data.db = &db_;
        Sql("INSERT INTO LNCUST (AcctNum, AcctName, ActiveAC) VALUES ('A-1', 'Able', 1), ('B-2', 'Baker', 1), "
            "('C-3', 'Cole', 0)");
    }
    void Printed(double escrow = 50)
    {
        Sql("INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, BillEscr, PrevLtFee) "
            "VALUES ('A-1', 'Able', '2024-03-01', 100, 200, 10, ?, 25)",
            {escrow});
        Sql("INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate, BillInt, BillPrin, PrevInt, PrevPrin) "
            "VALUES ('B-2', 'Baker', '2024-03-05', 40.1, 59.9, 20, 30)");
        Sql("UPDATE STATS SET BillPrtd = '2024-03-02'");
    }
    void Outstanding(double escrow = 50)
    {
        Sql("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, BillEscr, LtFeeAmt) VALUES "
            "('A-1', '2024-03-01', 90, 210, 0, 0, 0), ('A-1', '2024-02-01', 100, 200, 10, ?, 25), "
            "('Z-9', '2024-01-01', 5, 0, 0, 0, 0), ('C-3', '2024-01-15', 12.5, 0, 0, 0, 0)",
            {escrow});
    }
};

TEST_F(BillsReportsTest, CountsAndTheHideEscrowAnswer)
{
    EXPECT_EQ(SummarizeBillsPrinted(db_).rows, 0);
    EXPECT_EQ(SummarizeBillsOut(db_, true, "A-1").rows, 0);
    Printed(0);
    Outstanding(0);
    EXPECT_EQ(SummarizeBillsPrinted(db_).rows, 2);
    EXPECT_TRUE(SummarizeBillsPrinted(db_).hideEscro);
    EXPECT_EQ(SummarizeBillsOut(db_, true, "").rows, 4);
    // One account's bills: the number compared trimmed and without regard to case.
    EXPECT_EQ(SummarizeBillsOut(db_, false, " a-1 ").rows, 2);
    EXPECT_TRUE(SummarizeBillsOut(db_, false, "A-1").hideEscro);

    // Escrow amounts that cancel out still hold escrow: the column stays.
    Sql("UPDATE BILLPRTD SET BillEscr = 20, PrevEscr = -20 WHERE AcctNum = 'B-2'");
    Sql("UPDATE BILLSOUT SET BillEscr = 20 WHERE AcctNum = 'Z-9'");
    Sql("UPDATE BILLSOUT SET BillEscr = -20 WHERE AcctNum = 'C-3'");
    EXPECT_FALSE(SummarizeBillsPrinted(db_).hideEscro);
    EXPECT_FALSE(SummarizeBillsOut(db_, true, "").hideEscro);
    EXPECT_TRUE(SummarizeBillsOut(db_, false, "A-1").hideEscro);
    EXPECT_EQ(BillsPrintedOn(db_), QDate(2024, 3, 2));
}

TEST_F(BillsReportsTest, BillsPrintedLayoutWithEscrowShownAndHidden)
{
    Printed();
    const ReportData data{"RPTBP", 2, false};
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        Compose(ComposeReptBP, data, QString(), hidden);
        EXPECT_EQ(frame_->pageHeading, "Bills Printed on 3/2/2024");
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2);
        const QList<QStringList>& body = tables[0];
        ASSERT_EQ(body.size(), 3);
        EXPECT_EQ(body[0].size(), hidden ? 7 : 8);
        EXPECT_EQ(body[0].contains("Curr Escro Due\r\nPrv Escro Due"), !hidden);
        EXPECT_EQ(body[0][5], hidden ? "Curr Other Due\r\nPrev Other Due" : "Curr Other Due\r\nPrv Other Due");
        EXPECT_EQ(body[1].mid(0, 4), (QStringList{"A-1", "Able", "03/01/2024", "100.00\r\n0.00"}));
        // The bill's total holds its escrow, also while the column is hidden.
        EXPECT_EQ(body[1].last(), "25.00\r\n385.00");
        EXPECT_EQ(body[2].last(), "0.00\r\n150.00");
        const QStringList total = tables[1][0];
        EXPECT_EQ(total[1], "GRAND TOTALS:");
        EXPECT_EQ(total[3], "140.10\r\n20.00");
        EXPECT_EQ(total[4], "259.90\r\n30.00");
        if (!hidden) {
            EXPECT_EQ(total[6], "50.00\r\n0.00");
        }
        EXPECT_EQ(total.last(), "25.00\r\n535.00");
        EXPECT_EQ(frame_->Doc().Font().size, hidden ? 8 : 7);
    }
    EXPECT_EQ(Paragraphs().last(), "****  Total number of bills generated on 3/2/2024:  2  ****");
}

TEST_F(BillsReportsTest, OutstandingBillsOfAllAccounts)
{
    Outstanding();
    const ReportData data{"OBILLALL", 4, false};
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        ModalScript script;
        script.MsgBox("Record error...", Exact("Master Customer record not found for Acct. No. Z-9.  Skipping this bill."),
                      forms::vbOK);
        Compose(ComposeBOutAll, data, QString(), hidden);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2);
        const QList<QStringList>& body = tables[0];
        ASSERT_EQ(body.size(), 4); // headings and three bills, Z-9 left out
        EXPECT_EQ(body[0].size(), hidden ? 8 : 9);
        EXPECT_EQ(body[0].contains("Billed Escrow"), !hidden);
        EXPECT_EQ(body[1].mid(0, 3), (QStringList{"A-1", "Able", "02/01/24"}));
        EXPECT_EQ(body[1].last(), "385.00");
        EXPECT_EQ(body[2][2], "03/01/24");
        EXPECT_EQ(body[3][1], QString::fromUtf8("\u2021 Cole"));
        const QStringList total = tables[1][0];
        EXPECT_EQ(total[1], "TOTALS:");
        EXPECT_EQ(total[3], "202.50");
        EXPECT_EQ(total.last(), "697.50");
        if (!hidden) {
            EXPECT_EQ(total[6], "50.00");
        }
        EXPECT_EQ(total.size(), hidden ? 8 : 9);
    }
    EXPECT_EQ(Paragraphs().last(),
              QString::fromUtf8("\r\nLEGEND:  Under 'Account Name' a double-dagger (\u2021) indicates an INACTIVE account"));
}

TEST_F(BillsReportsTest, OutstandingBillsOfTheSelectedAccount)
{
    Outstanding();
    CrvnBas::Prefs.RptFontSize = 12;
    ReportData data{"OBILLCUST", 2, false};
    data.acctNum = "A-1";
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        Compose(ComposeBOutCust, data, QString(), hidden);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2);
        const QList<QStringList>& body = tables[0];
        ASSERT_EQ(body.size(), 3);
        EXPECT_EQ(body[0].size(), hidden ? 6 : 7);
        EXPECT_EQ(body[1], hidden ? (QStringList{"02/01/2024", "100.00", "200.00", "10.00", "25.00", "385.00"})
                                  : (QStringList{"02/01/2024", "100.00", "200.00", "10.00", "50.00", "25.00", "385.00"}));
        EXPECT_EQ(tables[1][0].first(), "TOTALS:");
        EXPECT_EQ(tables[1][0].last(), "685.00");
        EXPECT_EQ(frame_->Doc().MarginLeft(), hidden ? 1440 : 720);
        EXPECT_EQ(frame_->Doc().Font().size, 12); // the report's own size
    }
}

} // namespace
