// Tools > Edit current posting year from the menu: the caution, the entry
// loop, what reaches STATS and when the year in memory changes.
#include "PeriodFixture.h"

#include "corvane/frame/RunAdapters.h"
#include "corvane/transactions/PeriodClose.h"

using namespace CrvnBas;
using namespace period_test;

namespace {

const QString kTitle = "Change the Current Posting Year...";
const QString kChangedTo2025 = "The Current Posting Year has been changed to 2025.\r\n\r\nYou can always check this by "
                               "selecting 'Tools | File statistics...' on the menu bar.";

// Both loans were last accrued in 2023, so without a posting year on file 2023 is offered and 2024
// is the highest year accepted.
const std::vector<Loan> kYearBook = {
    {"A1", "Able", 50000, 7.5, 0, "2023-06-30"},
    {"A2", "Baker", 20000, 6.0, 0, "2023-03-31"},
};

// Runs the command with today fixed in 2026, a year that is neither on file (2024) nor that of the
// latest accrual (2023), so a year taken from the clock would show up in the results.
class PostingYearTest : public PeriodTest
{
protected:
    void SetUp() override
    {
        PeriodTest::SetUp();
        clock_.emplace(QDate(2026, 3, 2));
    }
    void TearDown() override
    {
        PeriodTest::TearDown();
        // Released last, the reverse of SetUp: the base class is torn down while the date is still
        // fixed.
        clock_.reset();
    }
    // The date as the file holds it, read over a connection of its own. It closes the window's
    // file first, so call it after the last step that needs the file open.
    QDate StoredYear()
    {
        W().Files().CloseDatabase();
        return Cell("SELECT CurrYear FROM STATS").toDate();
    }
    std::optional<rt::ClockOverride> clock_;
};

TEST_F(PostingYearTest, RefusedEntriesAreAskedAgainAndTheNextYearIsStored)
{
    OpenBook(kYearBook, "2024-01-01");
    ASSERT_EQ(Book().CurrPostYr, 2024);
    const QString refusal = "Please enter a FOUR digit year between 1980 and 2025.";
    {
        ModalScript script;
        DefaultsSeen seen;
        script.MsgBox("C A U T I O N !", Exact(PostingYearCaution()), forms::vbOK);
        // Each refusal is an input box and a message, and then the same prompt is asked again.
        // 2026 is past 2024 + 1, and 1980 lies just under the lowest year accepted.
        for (const char* refused : {"2026", "1980", "24", "02024", " 2025", "20a5"})
            script.InputBox(kTitle, Exact(PostingYearPrompt(2024)), refused)
                .MsgBox("Invalid entry!", Exact(refusal), forms::vbOK);
        script.InputBox(kTitle, Exact(PostingYearPrompt(2024)), "2025")
            .MsgBox("File updated...", Exact(kChangedTo2025), forms::vbOK);
        // Compared as a difference below: one beep for each of the six refused entries, none for
        // 2025.
        const int beeps = forms::BeepCount();
        W().mnuUtilCurrYr->trigger();
        EXPECT_EQ(forms::BeepCount() - beeps, 6);
        EXPECT_EQ(seen.defaults.front(), "2024");
    }
    EXPECT_EQ(Book().CurrPostYr, 2025);
    // A year is stored as a date, its January 1.
    EXPECT_EQ(StoredYear(), QDate(2025, 1, 1));
    EXPECT_TRUE(PostingYearPrompt(2024).contains("The existing Current Posting Year recorded in this file is 2024 "
                                                 "... enter the FOUR DIGIT year below"));
}

TEST_F(PostingYearTest, TheSameYearOrCancelChangesNothing)
{
    OpenBook(kYearBook, "2024-01-01");
    {
        ModalScript script;
        script.MsgBox("C A U T I O N !", Exact(PostingYearCaution()), forms::vbOK)
            .InputBox(kTitle, Exact(PostingYearPrompt(2024)), "2024")
            .MsgBox("Please note...",
                    Exact("Your entry is the same as the existing Current Posting Year ... no action has been taken."),
                    forms::vbOK);
        W().mnuUtilCurrYr->trigger();
    }
    {
        ModalScript script;
        // Cancel at the caution ends the command: no input box is scripted after it.
        script.MsgBox("C A U T I O N !", Exact(PostingYearCaution()), forms::vbCancel);
        W().mnuUtilCurrYr->trigger();
    }
    {
        ModalScript script;
        // Blanks alone count as Cancel and bring no message, whereas a year with a blank before it
        // is refused.
        script.MsgBox("C A U T I O N !", Exact(PostingYearCaution()), forms::vbOK)
            .InputBox(kTitle, Exact(PostingYearPrompt(2024)), "   ");
        W().mnuUtilCurrYr->trigger();
    }
    EXPECT_EQ(Book().CurrPostYr, 2024);
    // Nothing was written: the file still holds the date as the fixture put it.
    W().Files().CloseDatabase();
    EXPECT_EQ(Cell("SELECT CurrYear FROM STATS").toDate(), QDate(2024, 1, 1));
}

TEST_F(PostingYearTest, WithoutAPostingYearTheLatestAccrualYearIsOffered)
{
    // With no year given the fixture stores NULL in CurrYear, which shows in memory as 0.
    OpenBook(kYearBook);
    ASSERT_EQ(Book().CurrPostYr, 0);
    {
        ModalScript script;
        DefaultsSeen seen;
        script.MsgBox("C A U T I O N !", Exact(PostingYearCaution()), forms::vbOK)
            .InputBox(kTitle, Exact(PostingYearPrompt(0)), "2025")
            .MsgBox("Invalid entry!", Exact("Please enter a FOUR digit year between 1980 and 2024."), forms::vbOK)
            .InputBox(kTitle, Exact(PostingYearPrompt(0)), "2023")
            .MsgBox("File updated...", Exact("The Current Posting Year has been changed to 2023.\r\n\r\nYou can "
                                             "always check this by selecting 'Tools | File statistics...' on the "
                                             "menu bar."),
                    forms::vbOK);
        W().mnuUtilCurrYr->trigger();
        // After the refused 2025 the box offers 2023 again, not the refused entry as the run-date
        // box does.
        EXPECT_EQ(seen.defaults, (std::vector<QString>{"2023", "2023"}));
    }
    EXPECT_EQ(Book().CurrPostYr, 2023);
    EXPECT_EQ(StoredYear(), QDate(2023, 1, 1));
    EXPECT_TRUE(PostingYearPrompt(0).contains("recorded in this file is (none) ..."));
}

TEST_F(PostingYearTest, AFailedWriteKeepsTheYearInMemory)
{
    OpenBook(kYearBook, "2024-01-01");
    // The window lets the file go before the trigger is added from outside, and opens it again
    // afterwards. The trigger has to come after OpenBook, whose own UPDATE of STATS it would stop.
    W().Files().CloseDatabase();
    RawSql(book_, "CREATE TRIGGER stats_locked BEFORE UPDATE ON STATS BEGIN SELECT RAISE(ABORT, 'locked'); END;");
    OpenWithMenu(book_);
    {
        ModalScript script;
        script.MsgBox("C A U T I O N !", Exact(PostingYearCaution()), forms::vbOK)
            .InputBox(kTitle, Exact(PostingYearPrompt(2024)), "2025")
            .MsgBox("Error Updating File",
                    Contains("An error was encountered while trying to update the file with the new date:\r\nError #"),
                    forms::vbOK);
        W().mnuUtilCurrYr->trigger();
        ASSERT_FALSE(script.asked().empty());
        EXPECT_TRUE(script.asked().back().text.endsWith("\r\n\r\nPlease investigate error and try again."));
    }
    // The year in memory follows only a successful write, so after the error it still agrees with
    // the file.
    EXPECT_EQ(Book().CurrPostYr, 2024);
    EXPECT_EQ(StoredYear(), QDate(2024, 1, 1));
}

TEST_F(PostingYearTest, NoFileOnlyBeeps)
{
    Start();
    const int beeps = forms::BeepCount();
    // The menu item is disabled without a file: the command's own guard is
    // reached through the window's host.
    PeriodRunAdapter host(W(), W().Session());
    // No answers are scripted, since the guard ends the command before the caution is shown.
    transactions::PeriodRuns(host).mnuUtilCurrYr_Click();
    EXPECT_EQ(forms::BeepCount() - beeps, 1);
}

} // namespace
