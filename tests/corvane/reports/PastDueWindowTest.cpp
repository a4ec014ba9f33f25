// The past-due report run from the Reports menu: the hand-over, the
// messages when there is nothing to show, and the main window left as it was.
#include "corvane/frame/FrameFixture.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/reports/PastDueReport.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"

using namespace frame_test;
using namespace reports;

namespace {

// Runs the report through the main window's menu or its PastDueInit call, with the preview
// replaced by a function that records what it is handed. SetUp installs that function and TearDown
// puts the saved one back. The recording has to happen inside the call, because the run removes
// its working file and restores the labels and font size before it returns. Each test then checks
// the recorded request or the scripted message box, and uses ExpectCleanedUp to see that the
// window is usable again.
class PastDueWindowTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        saved_ = Preview();
        // The function captures this fixture, so it must not outlive it; TearDown replaces it for
        // that reason.
        Preview() = [this](const preview::ReportRequest& r) {
            requests_.push_back(r);
            // A file that cannot be read gives an empty list, which the line count in the test
            // then catches.
            lines_ = ReadWorkFile(WorkFilePath(kPastDueFile), kPastDueFields).value_or(QList<QStringList>{});
            fontSize_ = Prefs.RptFontSize;
            billsTag_ = forms::Tag(W().mnuReptBills);
            return preview::ReportResult{};
        };
    }
    void TearDown() override
    {
        Preview() = saved_;
        FrameTest::TearDown();
    }
    QString Shown() { return W().dcCust->GetRecordset().Value("AcctNum").toString(); }
    // Applies to ordinary runs only, since it expects an enabled main window; a year-end run
    // leaves the window disabled.
    void ExpectCleanedUp()
    {
        EXPECT_TRUE(W().isEnabled());
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(W().lblStyle->text(), "");
        EXPECT_EQ(forms::Tag(W().mnuReptBills), "");
        EXPECT_FALSE(QFile::exists(WorkFilePath(kPastDueFile)));
    }

    PreviewEntry saved_;
    std::vector<preview::ReportRequest> requests_;
    QList<QStringList> lines_;
    float fontSize_ = 0;
    QString billsTag_;
};

TEST_F(PastDueWindowTest, NothingPastDueThenAnAgedReport)
{
    rt::ClockOverride clock(QDate(2024, 3, 15));
    Start();
    const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}, {"B-2", "Baker"}, {"C-3", "Cole"}});
    // Due on the overridden date itself: 0 days late, so there is a billing record but nothing
    // past due.
    RawSql(book, "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue) VALUES "
                 "('B-2', 'Baker', 'Baker', '2024-04-15', '2024-03-15', 20)");
    OpenWithMenu(book);
    // Moves off the first account, so that a run which left the list at its start would be
    // noticed.
    W().dcCust->GetRecordset().MoveLast();
    const QString shown = Shown();
    {
        ModalScript script;
        script.MsgBox("Past Due Report",
                      Exact("CONGRATULATIONS!\r\n\r\nThere were no past due accounts found in this file."), forms::vbOK);
        W().mnuReptPDType[0]->trigger();
    }
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);

    // Due yesterday: listed; the font is held to 10 points while the preview is open.
    Book().Data.db->Execute("UPDATE BILLING SET LastDue = '2024-03-14'");
    Prefs.RptFontSize = 12;
    W().mnuReptPDType[0]->trigger();
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, "PSTDUE");
    EXPECT_EQ(requests_[0].title, "Past Due Accounts (Aged)");
    EXPECT_EQ(billsTag_, "Past Due Accounts (Aged)");
    EXPECT_EQ(requests_[0].rowCount, 1);
    EXPECT_TRUE(requests_[0].hideEscroOffered);
    EXPECT_EQ(fontSize_, 10);
    EXPECT_EQ(Prefs.RptFontSize, 12);
    // Bucket heading, the account, the dashes with the bucket totals, a blank line and the grand
    // total.
    ASSERT_EQ(lines_.size(), 1 + 1 + 2 + 1 + 1);
    EXPECT_EQ(lines_[1][1], "Baker");
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);
}

TEST_F(PastDueWindowTest, MessagesWhenThereIsNothingToList)
{
    Start();
    OpenWithMenu(MakeDataFile("Book.mdb", {{"A-1", "Able"}}));
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact("There are no Billing Info records in file."), forms::vbOK);
        W().mnuReptPDType[2]->trigger();
    }
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact("No Customer records match your selection criteria."),
                      forms::vbOK);
        // The file still has no billing records, yet the message is about customers: the selection
        // of accounts is checked first.
        W().Reports().PastDueInit(kPastDueCustom, {"[LNCUST].[CurrBal] > 1000000", ""});
    }
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();

    // At year end the closing run keeps the main window disabled.
    forms::SetTag(W().mnuEOPYear, "PD-EOY");
    W().setEnabled(false);
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact("There are no Billing Info records in file."), forms::vbOK);
        W().Reports().PastDueInit(0);
    }
    EXPECT_FALSE(W().isEnabled());
    // The run left the window disabled, so the test enables it by hand.
    W().setEnabled(true);
    forms::SetTag(W().mnuEOPYear, QString());
}

} // namespace
