// The bills printed and outstanding bills reports run from the Reports menu
// (and the bills printed report from the bill run's entry): the hand-over,
// the font sizes, the messages when there is nothing to list, and the main
// window left as it was.
#include "corvane/frame/FrameFixture.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/reports/BillsReports.h"
#include "corvane/reports/ReportRun.h"

using namespace frame_test;
using namespace reports;

namespace {

class BillsWindowTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        saved_ = Preview();
        Preview() = [this](const preview::ReportRequest& r) {
            requests_.push_back(r);
            style_ = W().lblStyle->text();
            pnum_ = W().lblPnum->text();
            hide_ = W().lblHideEscro->text();
            fontSize_ = Prefs.RptFontSize;
            enabledDuring_ = W().isEnabled();
            return preview::ReportResult{};
        };
    }
    void TearDown() override
    {
        Preview() = saved_;
        FrameTest::TearDown();
    }
    void OpenBook()
    {
        const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}, {"B-2", "Baker"}});
        OpenWithMenu(book);
        W().dcCust->GetRecordset().MoveFirst();
        Book().CurAcctNum = Shown();
    }
    void ExpectCleanedUp()
    {
        EXPECT_TRUE(W().isEnabled());
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(W().lblStyle->text(), "");
        EXPECT_EQ(W().lblPnum->text(), "");
        EXPECT_EQ(W().lblHideEscro->text(), "");
        EXPECT_EQ(forms::Tag(&W()), "");
    }
    QString Shown() { return W().dcCust->GetRecordset().Value("AcctNum").toString(); }
    void Run(QAction* item, const char* title = nullptr, const QString& text = {})
    {
        ModalScript script;
        if (title)
            script.MsgBox(title, Exact(text), forms::vbOK);
        item->trigger();
    }

    PreviewEntry saved_;
    std::vector<preview::ReportRequest> requests_;
    QString style_, pnum_, hide_;
    float fontSize_ = 0;
    bool enabledDuring_ = true;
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
    W().ReportLastBills();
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
    EXPECT_EQ(pnum_, "1");
    EXPECT_EQ(hide_, "True");
    EXPECT_EQ(fontSize_, 12);
    EXPECT_EQ(Prefs.RptFontSize, 12);
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);
}

} // namespace
