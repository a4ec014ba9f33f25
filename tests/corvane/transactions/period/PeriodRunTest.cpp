// End of day, month and quarter run from the menu on a small book: which
// accounts are accrued and by how much, what is skipped, what is asked and
// said, and what a failing account leaves.
#include "PeriodFixture.h"

#include "corvane/reports/ReportRun.h"
#include "corvane/transactions/PeriodClose.h"

using namespace CrvnBas;
using namespace period_test;

namespace {

const QString kMonthTitle = "End of Month Update";
const QString kQuarterTitle = "End of Quarter Update";
const QString kBackup = "Update complete!\r\n\r\nNow would be a good time to back up this file.";
const QString kQuarterClosing =
    kBackup + "\r\n(After making your backup you might want to use 'Tools | Database utilities | Compact a data "
              "file' to possibly reduce the size of this file.)";

// The book: 50,000.00 at 7.5 % accrued to 10/15/2024 on each basis, an
// inactive loan, one already at the month end and one accrued past it. From
// 10/15 to 10/31/2024:
//   365/365  16 days x 50,000 x 7.5 % / 365 = 164.38
//   365/360  16 days x 50,000 x 7.5 % / 360 = 166.67
//   360/360  15 days x 50,000 x 7.5 % / 360 = 156.25
// and from 11/15 back to 10/31/2024: -15 days x 50,000 x 7.5 % / 365 = -154.11
const std::vector<Loan> kBook = {
    {"A1", "Able", 50000, 7.5, 0, "2024-10-15"},
    {"A2", "Baker", 50000, 7.5, 2, "2024-10-15"},
    {"A3", "Charlie", 50000, 7.5, 0, "2024-10-15", false},
    {"A4", "Delta", 50000, 7.5, 0, "2024-10-31"},
    {"A5", "Echo", 50000, 7.5, 1, "2024-10-15"},
    {"A6", "Foxtrot", 50000, 7.5, 0, "2024-11-15"},
};

constexpr int kNoRow = -999;

struct Expected
{
    const char* acct;
    int days; // kNoRow: the account gets no transaction
    double interest;
};
const Expected kMonthEnd[] = {
    {"A1", 16, 164.38}, {"A2", 15, 156.25}, {"A3", kNoRow, 0}, {"A4", kNoRow, 0}, {"A5", 16, 166.67}, {"A6", -15, -154.11},
};

void ExpectAccrued(const std::vector<Written>& rows, const Expected& e, const char* tag)
{
    SCOPED_TRACE(e.acct);
    if (e.days == kNoRow) {
        EXPECT_TRUE(rows.empty());
        return;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].date, "2024-10-31");
    EXPECT_EQ(rows[0].descr, QString("UPDATE ACCR INT ") + tag);
    EXPECT_EQ(rows[0].days, e.days);
    EXPECT_DOUBLE_EQ(rows[0].interest, e.interest);
}

class PeriodRunTest : public PeriodTest
{
protected:
    void SetUp() override
    {
        PeriodTest::SetUp();
        clock_.emplace(QDate(2024, 11, 5));
        savedPreview_ = reports::Preview();
        reports::Preview() = [this](const preview::ReportRequest& r) {
            reports_.push_back(r.code);
            return preview::ReportResult{};
        };
    }
    void TearDown() override
    {
        reports::Preview() = savedPreview_;
        PeriodTest::TearDown();
        clock_.reset();
    }
    std::optional<rt::ClockOverride> clock_;
    reports::PreviewEntry savedPreview_;
    // The codes of the reports handed to the preview.
    std::vector<QString> reports_;
};

TEST_F(PeriodRunTest, EndOfMonthAccruesActiveAccountsOnTheirBasisAndARerunWritesNothing)
{
    OpenBook(kBook);
    // The account shown is on 365/365; Baker and Echo still accrue on 360.
    const QString shown = W().Session().CurAcctNum;
    {
        ModalScript script;
        DefaultsSeen seen;
        script.InputBox(kMonthTitle, Exact(InfoFor(PeriodRun::Month).prompt), "10/31/2024")
            .MsgBox(kMonthTitle, Exact(kBackup), forms::vbOK);
        W().mnuEOPMonth->trigger();
        EXPECT_EQ(seen.defaults, std::vector<QString>{"11/30/2024"});
    }
    ExpectWindowBack();
    EXPECT_EQ(W().Session().CurAcctNum, shown);
    EXPECT_EQ(InfoFor(PeriodRun::Month).prompt,
              "Enter month-end date ... interest will be accrued/updated through this date for\r\nall accounts in "
              "file.\r\n\r\n(Use mm/dd/yy or mm/dd/yyyy format)");

    // The same date again: every account is at it already.
    {
        ModalScript script;
        script.InputBox(kMonthTitle, Exact(InfoFor(PeriodRun::Month).prompt), "10/31/24");
        W().mnuEOPMonth->trigger();
    }
    ExpectWindowBack();
    W().Files().CloseDatabase();

    for (const Expected& e : kMonthEnd)
        ExpectAccrued(TranRows(e.acct), e, "(EOM)");
    EXPECT_EQ(TranCount(), 4);
    EXPECT_DOUBLE_EQ(Cell("SELECT UnpdInt FROM LNCUST WHERE AcctNum = 'A2'").toDouble(), 156.25);
    EXPECT_EQ(Cell("SELECT LastUpdt FROM LNCUST WHERE AcctNum = 'A5'").toDate(), QDate(2024, 10, 31));
    EXPECT_EQ(Cell("SELECT LastUpdt FROM LNCUST WHERE AcctNum = 'A3'").toDate(), QDate(2024, 10, 15));
}

TEST_F(PeriodRunTest, RefusedDatesAreAskedAgainAndCancelWritesNothing)
{
    OpenBook(kBook);
    // Move the list off the first account: Cancel still ends on the first.
    W().dcCust->GetRecordset().MoveLast();
    const QString prompt = InfoFor(PeriodRun::Quarter).prompt;
    {
        ModalScript script;
        DefaultsSeen seen;
        script.InputBox(kQuarterTitle, Exact(prompt), "4/30/2024")
            .MsgBox("Invalid Input", Exact("04/30/2024 is not the end of a calendar quarter!  Please try again."),
                    forms::vbOK)
            .InputBox(kQuarterTitle, Exact(prompt), "6/29/2024")
            .MsgBox("Invalid Input", Exact("06/29/2024 is not the last day of the month!  Please try again."),
                    forms::vbOK)
            .InputBox(kQuarterTitle, Exact(prompt), "13/45/2024")
            .MsgBox("Invalid Input", Exact("13/45/2024 is not a valid date!  Please try again."), forms::vbOK)
            .InputBox(kQuarterTitle, Exact(prompt), "");
        W().mnuEOPQtr->trigger();
        EXPECT_EQ(seen.defaults, (std::vector<QString>{"12/31/2024", "4/30/2024", "6/29/2024", "13/45/2024"}));
    }
    ExpectWindowBack();
    EXPECT_EQ(W().Session().CurAcctNum, "A1");
    W().Files().CloseDatabase();
    EXPECT_EQ(TranCount(), 0);
}

TEST_F(PeriodRunTest, OneFailingAccountLeavesTheOthersUpdatedAndNoClosingMessage)
{
    OpenBook(kBook);
    W().Files().CloseDatabase();
    // Baker's transaction cannot be written, as on a failing disk.
    RawSql(book_, "CREATE TRIGGER fail_baker BEFORE INSERT ON LNTRAN WHEN trim(NEW.AcctNum) = 'A2' "
                  "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;");
    OpenWithMenu(book_);
    {
        ModalScript script;
        DefaultsSeen seen;
        script.InputBox(kQuarterTitle, Exact(InfoFor(PeriodRun::Quarter).prompt), "12/31/2024")
            .MsgBox("Please note...",
                    Exact("Unable to save a new Transaction record for\nA2 - Baker\n\nNothing was saved: the "
                          "account is as it was before."),
                    forms::vbOK);
        // No trial-balance question, no closing message.
        W().mnuEOPQtr->trigger();
        // The wait window names the account the message is about, and steps
        // aside while the message is up.
        EXPECT_EQ(seen.waitLines, std::vector<QString>{"\nUpdating loan number: \nA2 - Baker"});
        EXPECT_EQ(seen.waitShown, std::vector<bool>{false});
    }
    ExpectWindowBack();
    W().Files().CloseDatabase();
    EXPECT_TRUE(TranRows("A2").empty());
    EXPECT_EQ(Cell("SELECT LastUpdt FROM LNCUST WHERE AcctNum = 'A2'").toDate(), QDate(2024, 10, 15));
    for (const char* acct : {"A1", "A4", "A5", "A6"}) {
        SCOPED_TRACE(acct);
        ASSERT_EQ(TranRows(acct).size(), 1u);
        EXPECT_EQ(TranRows(acct)[0].descr, "UPDATE ACCR INT (EOQ)");
        EXPECT_EQ(Cell("SELECT LastUpdt FROM LNCUST WHERE AcctNum = ?", {acct}).toDate(), QDate(2024, 12, 31));
    }
}

TEST_F(PeriodRunTest, QuarterAsksForTheTrialBalanceAndPrintsItOnlyOnYes)
{
    for (const int answer : {int(forms::vbYes), int(forms::vbNo)}) {
        SCOPED_TRACE(forms::MsgBoxAnswerName(answer).toStdString());
        OpenBook(kBook);
        reports_.clear();
        {
            ModalScript script;
            script.InputBox(kQuarterTitle, Exact(InfoFor(PeriodRun::Quarter).prompt), "12/31/2024")
                .MsgBox(kQuarterTitle,
                        Exact("Accruals updated!\r\n\r\nDo you want to print a quarter-end Trial Balance?"), answer)
                .MsgBox(kQuarterTitle, Exact(kQuarterClosing), forms::vbOK);
            W().mnuEOPQtr->trigger();
        }
        // Yes prints the trial balance in the list's order (by number here).
        EXPECT_EQ(reports_, answer == forms::vbYes ? std::vector<QString>{"TRIALNUM"} : std::vector<QString>{});
        ExpectWindowBack();
        W().Files().CloseDatabase();
        EXPECT_EQ(TranCount(), 5);
    }
}

TEST_F(PeriodRunTest, EndOfDaySaysCompleteAlsoWhenNothingWasLeftToUpdate)
{
    OpenBook(kBook);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ModalScript script;
        script.MsgBox("End of Day Update", Exact("Update complete!"), forms::vbOK);
        W().mnuEOPDay->trigger();
        ExpectWindowBack();
    }
    W().Files().CloseDatabase();
    EXPECT_EQ(TranCount(), 5);
    ASSERT_EQ(TranRows("A4").size(), 1u);
    EXPECT_EQ(TranRows("A4")[0].date, "2024-11-05");
    EXPECT_EQ(TranRows("A4")[0].descr, "UPDATE ACCR INT (EOD)");
    EXPECT_EQ(TranRows("A4")[0].days, 5);
}

TEST_F(PeriodRunTest, GuardsRefuseWithoutWriting)
{
    // No accounts: the message, nothing else.
    const QString empty = MakeDataFile("empty.mdb");
    Start();
    OpenEmptyWithMenu(empty);
    {
        ModalScript script;
        script.MsgBox("Unable to Proceed", Exact("No master Account/Customer records in file!"), forms::vbOK);
        W().mnuEOPMonth->trigger();
    }

    // Not in view mode, or no file: a beep and nothing asked.
    OpenBook(kBook);
    Book().RecMode = RecModeEdit;
    int beeps = forms::BeepCount();
    W().mnuEOPDay->trigger();
    W().mnuEOPQtr->trigger();
    EXPECT_EQ(forms::BeepCount() - beeps, 2);
    Book().RecMode = RecModeView;
    W().Files().CloseDatabase();
    Book().DataFileName.clear();
    beeps = forms::BeepCount();
    W().mnuEOPMonth->trigger();
    EXPECT_EQ(forms::BeepCount() - beeps, 1);
    EXPECT_EQ(TranCount(), 0);
}

} // namespace
