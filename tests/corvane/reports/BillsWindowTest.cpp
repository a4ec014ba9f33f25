// The bills printed and outstanding bills reports run from the Reports menu
// (and the bills printed report from the bill run's entry): the hand-over,
// the font sizes, the messages when there is nothing to list, and the main
// window left as it was.
#include "ReportWindowFixture.h"

#include "corvane/reports/BillsReports.h"

using namespace frame_test;
using namespace reports;

namespace {

class BillsWindowTest : public reports_test::ReportWindowTest
{
protected:
    void OpenBook()
    {
        const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}, {"B-2", "Baker"}});
        OpenWithMenu(book);
        W().dcCust->GetRecordset().MoveFirst();
        W().Session().CurAcctNum = Shown();
    }
    void Run(QAction* item, const char* title = nullptr, const QString& text = {})
    {
        ModalScript script;
        if (title)
            script.MsgBox(title, Exact(text), forms::vbOK);
        item->trigger();
    }
};

TEST_F(BillsWindowTest, BillsPrintedReport)
{
    Start();
    OpenBook();
    const QString shown = Shown();
    Run(W().mnuReptLastBills, "Unable to proceed...", kNoOldBills);
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();

    Book().Data.db->Execute("INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate, BillInt, BillEscr) VALUES "
                            "('A-1', 'Able', '2024-03-01', 10, 0), ('B-2', 'Baker', '2024-03-01', 20, 0)");
    Prefs.RptFontSize = 14;
    Run(W().mnuReptLastBills);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, "RPTBP");
    EXPECT_EQ(requests_[0].rowCount, 2);
    EXPECT_TRUE(requests_[0].hideEscroOffered);
    EXPECT_EQ(style_, "RPTBP");
    EXPECT_EQ(pnum_, "2");
    EXPECT_EQ(hide_, "True");
    EXPECT_EQ(fontSize_, 10); // 12 points and more print at 10 ...
    EXPECT_EQ(Prefs.RptFontSize, 14); // ... for this report only
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);

    // The bill run calls it with the window disabled and enables it itself.
    Book().Data.db->Execute("UPDATE BILLPRTD SET BillEscr = 5 WHERE AcctNum = 'B-2'");
    W().setEnabled(false);
    W().Reports().ReportLastBills();
    EXPECT_FALSE(W().isEnabled());
    W().setEnabled(true);
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(hide_, "False");
}

TEST_F(BillsWindowTest, OutstandingBillsReports)
{
    Start();
    OpenBook();
    const QString shown = Shown();
    Run(W().mnuReptBoutAll, "Unable to proceed...", kNoBillsOut);
    Run(W().mnuReptBoutCust, "Unable to proceed...", NoBillsOutText(shown));
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();

    Book().Data.db->Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillEscr) VALUES "
                            "('B-2', '2024-03-01', 10, 2.5), ('B-2', '2024-04-01', 10, 2.5), "
                            "(?, '2024-03-01', 20, 0)",
                            {shown});
    Prefs.RptFontSize = 12;
    Run(W().mnuReptBoutAll);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, "OBILLALL");
    EXPECT_EQ(pnum_, "3");
    EXPECT_EQ(hide_, "False");
    EXPECT_EQ(fontSize_, 8);
    EXPECT_FALSE(enabledDuring_);
    ExpectCleanedUp();

    Run(W().mnuReptBoutCust);
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].code, "OBILLCUST");
    EXPECT_TRUE(requests_[1].account.has_value());
    EXPECT_EQ(requests_[1].account, W().Session().account);
    EXPECT_EQ(pnum_, "1");
    EXPECT_EQ(hide_, "True");
    EXPECT_EQ(fontSize_, 12);
    EXPECT_EQ(Prefs.RptFontSize, 12);
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);
}

} // namespace

namespace {

// A bills table the file cannot read: the message names it, and the main
// window is left as it was.
TEST_F(BillsWindowTest, AnUnreadableTableIsReported)
{
    Start();
    OpenBook();
    Book().Data.db->Execute("DROP TABLE BILLPRTD");
    Book().Data.db->Execute("DROP TABLE BILLSOUT");
    {
        ModalScript script;
        script.MsgBox("Unable to open file...", Contains("Error opening the Bills Printed table.\r\n#"), forms::vbOK);
        W().mnuReptLastBills->trigger();
    }
    ExpectCleanedUp();
    {
        ModalScript script;
        script.MsgBox("Unable to open file...", Contains("Error reading the Bills Outstanding table.\r\n#"),
                      forms::vbOK);
        W().mnuReptBoutAll->trigger();
    }
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();
}

} // namespace
