// End of year from the menu on a small book: the options window as the user
// fills it, the accruals to December 31, the reports, the clearing of the
// year-to-date fields and the next posting year, and what each failure leaves.
#include "PeriodFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/app/Start.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/transactions/YearEnd.h"
#include "corvane/transactions/YrEndEOP.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace CrvnBas;
using namespace period_test;

namespace {

// A closeout that runs to its end shows this text, naming the year after the one closed. The tests
// of a cancelled or failed run leave it out of their scripts.
const QString kReminder2025 = YearEndReminder(2025);
// Both questions, about keeping the year-to-date fields and about skipping the interest report,
// come under this title, so the scripts tell them apart by their full text.
const QString kConfirm = "WARNING: Please confirm action...";

// The book closed: posting year 2024, 50,000.00 at 7.5 % accrued to
// 10/15/2024, with interest and late fees paid this year. To 12/31/2024:
//   A1 365/365  77 days x 50,000 x 7.5 % / 365 = 791.10
//   A2 inactive: no accrual, its year-to-date fields cleared all the same
//   A3 at 12/31/2024 already: no accrual
//   A4 365/360  77 days x 50,000 x 7.5 % / 360 = 802.08
const std::vector<Loan> kYearEndBook = {
    {"A1", "Able", 50000, 7.5, 0, "2024-10-15"},
    {"A2", "Baker", 50000, 7.5, 0, "2024-10-15", false},
    {"A3", "Charlie", 50000, 7.5, 0, "2024-12-31"},
    {"A4", "Delta", 50000, 7.5, 1, "2024-10-15"},
};
// What the closeout should leave for one account. The rows are matched to the file by account
// number, not by their place in the book.
struct YearEndExpected
{
    const char* acct;
    int days; // -1: no year-end transaction
    // Not looked at when days is -1, since the check stops at an empty transaction list.
    double interest;
};
// From 10/15 to 12/31 is 16 + 30 + 31 = 77 days. A year's interest is 50,000 x 7.5 % = 3,750.00,
// so 3,750 x 77 / 365 = 791.096 is expected as 791.10, and 3,750 x 77 / 360 = 802.083 as 802.08.
const YearEndExpected kClosed[] = {{"A1", 77, 791.10}, {"A2", -1, 0}, {"A3", -1, 0}, {"A4", 77, 802.08}};

class YearEndTest : public PeriodTest
{
protected:
    void SetUp() override
    {
        PeriodTest::SetUp();
        // Today is after the year being closed. An accrual dated 12/31/2024 therefore has to come
        // from the closing year and not from the clock.
        clock_.emplace(QDate(2025, 1, 6));
        // The preview entry outlives a test, so the one in place is kept here for TearDown to put
        // back.
        savedPreview_ = reports::Preview();
        reports::Preview() = [this](const preview::ReportRequest& r) {
            reports_.push_back(r.code);
            // The interest report goes to the printer, so it is not offered again.
            return preview::ReportResult{true, {}};
        };
    }
    void TearDown() override
    {
        reports::Preview() = savedPreview_;
        PeriodTest::TearDown();
        clock_.reset();
    }

    // The book with every account's year-to-date interest and late fees paid
    // set, and `sql` run on it (failures of the engine); opened in the window.
    void OpenClosingBook(const QString& currYear = "2024-01-01", const QString& sql = QString())
    {
        // The order matters: the book is made, the window lets go of it, the file is changed by
        // path, and then it is opened again. The window thus reads the amounts and triggers as the
        // test set them.
        OpenBook(kYearEndBook, currYear);
        W().Files().CloseDatabase();
        // Both amounts are non-zero on the four accounts, the inactive one included, so
        // RowsWithYtd() starts at 4 and a full clearing takes it to 0.
        RawSql(book_, "UPDATE LNCUST SET IntPdYTD = 1234.56, LFPdYTD = 25");
        // Run after the amounts are set, so a trigger made here meets the closeout's writes and
        // not the preparation above.
        if (!sql.isEmpty())
            RawSql(book_, sql);
        OpenWithMenu(book_);
    }

    // The cast is unchecked: use it just in script steps that wait for "YrEndEOP".
    static YrEndEOP& Window(QDialog& d) { return static_cast<YrEndEOP&>(d); }
    // Button 0 starts the closeout; the tests below use 1 for help and 2 for Cancel.
    static void Okay(QDialog& d) { testing_support::Click(Window(d).cmdYrEnd[0]); }

    // Counts of what the run left in the file.
    int EoyRows(const QString& acct) const
    {
        // Matching on the description leaves out other postings, such as those of a bill.
        // TranCount() is the check for a file with no transactions added.
        return Cell("SELECT Count(*) FROM LNTRAN WHERE AcctNum = ? AND TranDescr = 'UPDATE ACCR INT (EOY)'", {acct})
            .toInt();
    }
    // An account counts if either field is non-zero. A result of 0 therefore means both were
    // cleared throughout, while 4 means that each account still has at least one amount, not that
    // both are unchanged.
    int RowsWithYtd() const { return Cell("SELECT Count(*) FROM LNCUST WHERE IntPdYTD <> 0 OR LFPdYTD <> 0").toInt(); }
    // A NULL year comes back as an invalid date, so a test that expects no year on file reads the
    // cell itself.
    QDate CurrYear() const { return Cell("SELECT CurrYear FROM STATS").toDate(); }

    // Optional so that the override can begin after the base setup and end after the base
    // teardown, rather than with the fixture's own lifetime.
    std::optional<rt::ClockOverride> clock_;
    reports::PreviewEntry savedPreview_;
    std::vector<QString> reports_;
};

TEST_F(YearEndTest, DefaultOptionsCloseThePostingYear)
{
    OpenClosingBook();
    // The run moves through the accounts, so the one on screen is noted here to check that the
    // user gets it back.
    const QString shown = W().Session().CurAcctNum;
    {
        ModalScript script;
        script
            .Dialog("YrEndEOP",
                    [this](QDialog& d) {
                        YrEndEOP& w = Window(d);
                        // The window as it opens.
                        EXPECT_EQ(w.windowTitle(), "End of Year Update/Closeout");
                        EXPECT_EQ(w.txtCloseDt->text(), "2024");
                        EXPECT_TRUE(w.txtCloseDt->font().bold());
                        EXPECT_FALSE(w.chkAddlProc(0)->isChecked());
                        EXPECT_TRUE(w.chkAddlProc(1)->isChecked());
                        EXPECT_TRUE(w.chkRepts(0)->isChecked());
                        EXPECT_TRUE(w.chkRepts(1)->isChecked());
                        EXPECT_FALSE(w.chkRepts(2)->isChecked());
                        EXPECT_TRUE(w.optTBSort(0)->isChecked());
                        EXPECT_TRUE(w.optIntSort(0)->isChecked());
                        EXPECT_TRUE(w.optPDSort(0)->isChecked());
                        // The accrual date is built from the year in the box: 2024 gives December
                        // 31, 2024.
                        EXPECT_EQ(w.LastUpdtDt, "12/31/2024");
                        EXPECT_EQ(w.cmdYrEnd[2]->toolTip(),
                                  " Abort the update/closeout and return to previous window ");
                        EXPECT_EQ(QApplication::focusWidget(), w.chkAddlProc(0));
                        // The main window waits, held, behind it.
                        EXPECT_FALSE(W().isEnabled());
                        EXPECT_TRUE(W().Populating);
                        Okay(d);
                    })
            .MsgBox("Reminder...", Exact(kReminder2025), forms::vbOK);
        W().mnuEOPYear->trigger();
    }
    ExpectWindowBack();
    EXPECT_EQ(W().Session().CurAcctNum, shown);
    // This is the year in memory; the one written to the file is checked at the end of the test.
    // Both have to move on, or the next run would disagree with the file.
    EXPECT_EQ(Book().CurrPostYr, 2025);
    // The trial balance by name, then the interest report by name.
    ASSERT_EQ(reports_.size(), 2u);
    // The code shows the sort order as well as the report: the first sort option gives TRIALNAM,
    // the second TRIALNUM, as the confirmations test expects.
    EXPECT_EQ(reports_[0], "TRIALNAM");
    EXPECT_TRUE(reports_[1].startsWith("INT")) << reports_[1].toStdString();
    // The account shown has its cleared fields on screen.
    EXPECT_EQ(W().AccountTab().Cust().Working()[col::LNCUST::IntPdYTD].toDouble(), 0.0);
    // The screen buffer had to be checked while the book was open. From here the checks are about
    // what the file holds.
    W().Files().CloseDatabase();

    for (const YearEndExpected& e : kClosed) {
        SCOPED_TRACE(e.acct);
        const std::vector<Written> rows = TranRows(e.acct);
        if (e.days < 0) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        // An assertion rather than an expectation, because the lines below index the first row.
        // Exactly one row also shows that the account was not accrued twice.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].date, "2024-12-31");
        EXPECT_EQ(rows[0].descr, "UPDATE ACCR INT (EOY)");
        EXPECT_EQ(rows[0].days, e.days);
        EXPECT_DOUBLE_EQ(rows[0].interest, e.interest);
        EXPECT_EQ(Cell("SELECT LastUpdt FROM LNCUST WHERE AcctNum = ?", {e.acct}).toDate(), QDate(2024, 12, 31));
    }
    EXPECT_EQ(RowsWithYtd(), 0); // the inactive account too
    EXPECT_EQ(CurrYear(), QDate(2025, 1, 1));
}

TEST_F(YearEndTest, TheYearBoxTakesOnlyThePostingYear)
{
    OpenClosingBook();
    // The beep counter runs on across tests, so the count is taken as a difference from here.
    const int beeps = forms::BeepCount();
    {
        ModalScript script;
        script
            .Dialog("YrEndEOP",
                    [&](QDialog& d) {
                        YrEndEOP& w = Window(d);
                        // Letters are dropped with a beep; "-" is typed.
                        testing_support::TypeInto(w.txtCloseDt, "2a0b23");
                        EXPECT_EQ(w.txtCloseDt->text(), "2023");
                        // One beep for "a" and one for "b"; the digits 2, 0, 2 and 3 stay.
                        EXPECT_EQ(forms::BeepCount() - beeps, 2);
                        // Moving the focus away is what sets off the check. 2023 is a well-formed
                        // year but not the posting year, so the first message appears, the box
                        // goes back to 2024 and the focus returns to it.
                        testing_support::Focus(w.chkRepts(0));
                        EXPECT_EQ(w.txtCloseDt->text(), "2024");
                        EXPECT_EQ(QApplication::focusWidget(), w.txtCloseDt);

                        // The key filter lets "-" through, so this entry is refused on leaving the
                        // box, with the second message, and not while typing.
                        testing_support::TypeInto(w.txtCloseDt, "2-24");
                        testing_support::Focus(w.chkRepts(0));
                        EXPECT_EQ(QApplication::focusWidget(), w.txtCloseDt);

                        // A short year is the posting year's.
                        testing_support::TypeInto(w.txtCloseDt, "24");
                        // No message is scripted for "24": it is replaced by 2024 without a word.
                        testing_support::Focus(w.chkRepts(0));
                        EXPECT_EQ(w.txtCloseDt->text(), "2024");

                        // Leaving for Cancel checks nothing.
                        testing_support::TypeInto(w.txtCloseDt, "2023");
                        // 2023 brought a message when the focus went to a check box, but the
                        // script holds no second one for it here.
                        testing_support::Click(w.cmdYrEnd[2]);
                    })
            .MsgBox("Please note...", Exact(NotThePostingYear(2024)), forms::vbOK)
            .MsgBox("Invalid Input", Exact("2-24 is not a valid entry!  Please try again."), forms::vbOK);
        W().mnuEOPYear->trigger();
    }
    ExpectWindowBack();
    EXPECT_EQ(Book().CurrPostYr, 2024);
    W().Files().CloseDatabase();
    EXPECT_EQ(TranCount(), 0);
}

TEST_F(YearEndTest, CancelWritesNothingAndReturnsToTheAccountShown)
{
    // No posting year on file: the window proposes the year of the latest
    // accrual (12/31/2024), and Cancel leaves the file without one.
    OpenClosingBook(QString());
    // Delta is last in name order. Starting from the last account shows that Cancel goes back to
    // the account shown and not simply to the top of the list.
    W().dcCust->GetRecordset().MoveLast();
    ASSERT_EQ(W().Session().CurAcctNum, "A4");
    // A NULL year on file is 0 in memory, and it must still be 0 after Cancel: the proposed 2024
    // is not kept.
    ASSERT_EQ(Book().CurrPostYr, 0);
    {
        ModalScript script;
        script.Dialog("YrEndEOP", [](QDialog& d) {
            EXPECT_EQ(Window(d).txtCloseDt->text(), "2024");
            testing_support::Click(Window(d).cmdYrEnd[2]);
        });
        W().mnuEOPYear->trigger();
    }
    ExpectWindowBack();
    EXPECT_EQ(W().Session().CurAcctNum, "A4");
    EXPECT_EQ(Book().CurrPostYr, 0);
    EXPECT_TRUE(reports_.empty());
    W().Files().CloseDatabase();
    EXPECT_EQ(TranCount(), 0);
    EXPECT_EQ(RowsWithYtd(), 4);
    EXPECT_TRUE(Cell("SELECT CurrYear FROM STATS").isNull());
}

TEST_F(YearEndTest, ConfirmationsForLeavingTheFieldsOrTheReport)
{
    OpenClosingBook();
    std::vector<int> help;
    // The hook captures a local vector by reference, so it has to be emptied again before this
    // test returns.
    HelpViewer() = [&help](int context) { help.push_back(context); };
    {
        ModalScript script;
        script
            .Dialog("YrEndEOP",
                    [](QDialog& d) {
                        YrEndEOP& w = Window(d);
                        // The clicks toggle, so the state carries from one attempt to the next:
                        // fields kept with the report on, fields cleared with the report off, then
                        // both off. An answer of No leaves the window open with the focus on the
                        // box in question.
                        testing_support::Click(w.chkAddlProc(1));
                        Okay(d); // no zeroing: No keeps the window
                        EXPECT_EQ(QApplication::focusWidget(), w.chkAddlProc(1));
                        testing_support::Click(w.chkAddlProc(1));
                        testing_support::Click(w.chkRepts(1));
                        Okay(d); // zeroing without the report: No keeps the window
                        EXPECT_EQ(QApplication::focusWidget(), w.chkRepts(1));
                        testing_support::Click(w.cmdYrEnd[1]);
                        EXPECT_EQ(QApplication::focusWidget(), w.chkRepts(1));
                        testing_support::Click(w.chkAddlProc(1));
                        testing_support::Click(w.optTBSort(1));
                        Okay(d); // both off: only the first question
                    })
            .MsgBox(kConfirm, Exact(NoZeroingQuestion()), forms::vbNo)
            .MsgBox(kConfirm, Exact(NoInterestReportQuestion()), forms::vbNo)
            .MsgBox(kConfirm, Exact(NoZeroingQuestion()), forms::vbYes)
            .MsgBox("Reminder...", Exact(kReminder2025), forms::vbOK);
        // Four messages for three attempts: one question each, and the reminder after the only
        // Yes.
        W().mnuEOPYear->trigger();
    }
    HelpViewer() = {};
    EXPECT_EQ(help, std::vector<int>{190});
    ExpectWindowBack();
    EXPECT_EQ(reports_, std::vector<QString>{"TRIALNUM"});
    W().Files().CloseDatabase();
    // Closed without clearing: the fields keep their amounts.
    EXPECT_EQ(RowsWithYtd(), 4);
    // Keeping the year-to-date fields does not hold back the accruals or the new posting year.
    EXPECT_EQ(EoyRows("A1"), 1);
    EXPECT_EQ(CurrYear(), QDate(2025, 1, 1));
}

TEST_F(YearEndTest, AFailedAccrualStopsTheCloseoutAndARerunFinishesIt)
{
    OpenClosingBook("2024-01-01", "CREATE TRIGGER fail_delta BEFORE INSERT ON LNTRAN WHEN trim(NEW.AcctNum) = 'A4' "
                                  "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;");
    {
        ModalScript script;
        script.Dialog("YrEndEOP", [](QDialog& d) { Okay(d); })
            .MsgBox("Please note...",
                    Exact("Unable to save a new Transaction record for\nA4 - Delta\n\nNothing was saved: the account is "
                          "as it was before."),
                    forms::vbOK)
            .MsgBox(kYearEndTitle, Exact(AccrualsFailedMessage(false)), forms::vbOK);
        // Two messages in this order: the account that could not be saved, then the closeout
        // giving up. No report follows, as the reports come after the accruals.
        W().mnuEOPYear->trigger();
    }
    ExpectWindowBack();
    EXPECT_TRUE(reports_.empty());
    EXPECT_EQ(Book().CurrPostYr, 2024);
    W().Files().CloseDatabase();
    // Each account's accrual stands by itself: Able's stays on file although Delta's failed, and
    // the rerun relies on that.
    EXPECT_EQ(EoyRows("A1"), 1);
    EXPECT_EQ(EoyRows("A4"), 0);
    EXPECT_EQ(RowsWithYtd(), 4);
    EXPECT_EQ(CurrYear(), QDate(2024, 1, 1));

    // Mended, the same year again: only Delta is still missing.
    RawSql(book_, "DROP TRIGGER fail_delta;");
    OpenWithMenu(book_);
    {
        ModalScript script;
        script.Dialog("YrEndEOP", [](QDialog& d) {
                  EXPECT_EQ(Window(d).txtCloseDt->text(), "2024");
                  Okay(d);
              })
            .MsgBox("Reminder...", Exact(kReminder2025), forms::vbOK);
        W().mnuEOPYear->trigger();
    }
    ExpectWindowBack();
    EXPECT_EQ(Book().CurrPostYr, 2025);
    W().Files().CloseDatabase();
    for (const char* acct : {"A1", "A4"})
        EXPECT_EQ(EoyRows(acct), 1) << acct;
    // Able is already at 12/31/2024, so the rerun passes over it. The total is two rows, one for
    // Able and one for Delta, and not three.
    EXPECT_EQ(TranCount(), 2);
    EXPECT_EQ(RowsWithYtd(), 0);
    EXPECT_EQ(CurrYear(), QDate(2025, 1, 1));
}

TEST_F(YearEndTest, AFailedClearingKeepsEveryFieldAndTheYear)
{
    // The last account in name order refuses the change: the rows cleared
    // before it come back too.
    OpenClosingBook("2024-01-01", "CREATE TRIGGER fail_zero BEFORE UPDATE OF IntPdYTD ON LNCUST "
                                  "WHEN trim(NEW.AcctNum) = 'A4' AND NEW.IntPdYTD = 0 AND OLD.IntPdYTD <> 0 "
                                  "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;");
    {
        // The trigger asks for a change of Delta's field from non-zero to 0, so the accrual step
        // gets past it and the clearing is what fails.
        ModalScript script;
        script.Dialog("YrEndEOP", [](QDialog& d) { Okay(d); })
            .MsgBox(kYearEndTitle, Contains("Nothing was cleared and the current posting year stays 2024."),
                    forms::vbOK);
        W().mnuEOPYear->trigger();
    }
    ExpectWindowBack();
    // Both reports had run by then: the clearing comes after them.
    EXPECT_EQ(reports_.size(), 2u);
    EXPECT_EQ(Book().CurrPostYr, 2024);
    W().Files().CloseDatabase();
    EXPECT_EQ(RowsWithYtd(), 4);
    EXPECT_EQ(CurrYear(), QDate(2024, 1, 1));
    // The rollback covers the clearing and the year, not the accruals saved before it.
    EXPECT_EQ(EoyRows("A4"), 1);
}

TEST_F(YearEndTest, AFailedYearWriteIsReportedAndTheYearStays)
{
    // With the clearing the year is written in its transaction: both stay.
    // Without it the write fails alone and is reported.
    const QString failYear = "CREATE TRIGGER fail_year BEFORE UPDATE OF CurrYear ON STATS "
                             "WHEN NEW.CurrYear IS NOT OLD.CurrYear BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;";
    for (const bool zero : {true, false}) {
        SCOPED_TRACE(zero ? "clearing" : "no clearing");
        reports_.clear();
        // A new book for each pass, so the second does not start from accounts the first has
        // accrued. The trigger compares with IS NOT, which also counts a change from or to NULL.
        OpenClosingBook("2024-01-01", failYear);
        {
            ModalScript script;
            script.Dialog("YrEndEOP", [zero](QDialog& d) {
                if (!zero)
                    testing_support::Click(Window(d).chkAddlProc(1));
                Okay(d);
            });
            if (zero) {
                script.MsgBox(kYearEndTitle, Contains("Nothing was cleared and the current posting year stays 2024."),
                              forms::vbOK);
            } else {
                // The question about keeping the fields comes before any work, the failed write of
                // the year at the end.
                script.MsgBox(kConfirm, Exact(NoZeroingQuestion()), forms::vbYes)
                    .MsgBox("Error Updating File",
                            Contains("An error was encountered while trying to update the file with the new date:"),
                            forms::vbOK);
            }
            W().mnuEOPYear->trigger();
        }
        ExpectWindowBack();
        EXPECT_EQ(Book().CurrPostYr, 2024);
        W().Files().CloseDatabase();
        // Four in both passes for different reasons: the first rolled the clearing back, the
        // second was told not to clear.
        EXPECT_EQ(RowsWithYtd(), 4);
        EXPECT_EQ(CurrYear(), QDate(2024, 1, 1));
    }
}

TEST_F(YearEndTest, TheInterestReportInsistsOnPaperBeforeTheClearingAndThePastDueReportFollows)
{
    // No report goes to the printer; Able is billed, nothing is past due.
    OpenClosingBook("2024-01-01", "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES ('A1', 'Able', "
                                  "'Able', '2025-02-01');");
    // An empty result stands for a preview closed without printing, which is what makes the
    // closeout ask again. TearDown puts the real preview back.
    reports::Preview() = [this](const preview::ReportRequest& r) {
        reports_.push_back(r.code);
        return preview::ReportResult{};
    };
    const QString notPrinted = "Int Pd YTD Report NOT Printed";
    const QString again = "are about to be cleared ... do you want to print the report now?";
    {
        ModalScript script;
        script
            .Dialog("YrEndEOP",
                    [](QDialog& d) {
                        // This report is off by default. With no account past due it ends in a
                        // message and never reaches the preview, so its code is not among those
                        // noted.
                        testing_support::Click(Window(d).chkRepts(2));
                        testing_support::Click(Window(d).optPDSort(1));
                        Okay(d);
                    })
            .MsgBox(notPrinted, Contains(again), forms::vbYes)
            .MsgBox(notPrinted, Contains(again), forms::vbNo)
            // The past-due report comes after the interest report, before the clearing.
            .MsgBox("Past Due Report",
                    Exact("CONGRATULATIONS!\r\n\r\nThere were no past due accounts found in this file."),
                    forms::vbOK)
            .MsgBox("Reminder...", Exact(kReminder2025), forms::vbOK);
        // Yes shows the interest report a second time and No lets the closeout go on unprinted:
        // the clearing still takes place.
        W().mnuEOPYear->trigger();
    }
    ExpectWindowBack();
    // The trial balance, then the interest report shown twice.
    ASSERT_EQ(reports_.size(), 3u);
    EXPECT_EQ(reports_[0], "TRIALNAM");
    EXPECT_EQ(reports_[1], reports_[2]);
    W().Files().CloseDatabase();
    EXPECT_EQ(RowsWithYtd(), 0);
}

TEST_F(YearEndTest, BillsComingDueByTheClosingDateComeFirst)
{
    // Able is billed monthly; the next bill falls due at `nextDue`.
    const QString paper = "\r\n\r\nRemember to replace standard paper in the printer (if necessary) BEFORE you click "
                          "the OK button.";
    const QString report = "\r\n\r\nInsert STANDARD paper in printer (if necessary) for the 'BILLS PRINTED' "
                           "report, and click OK to start.";
    const QString notPrinted = "1 bill generated (and posted) but NOT output to the printer ... select "
                               "'Reports/Bills | Print bills | Reprint last bills generated' from the menu bar to "
                               "print these bills later.";
    // Each case makes its own book. The due date decides whether a bill exists by 12/31/2024:
    // 2025-02-01 is past it, 2024-12-01 is within it.
    struct Case
    {
        const char* name;
        const char* nextDue;
        bool cancel;
        bool wantReport;    // "Generate report listing ALL bills printed" ticked
        int bills;          // bills made and left outstanding
        QString result;     // the "Bills Completed" message, none after Cancel
    } cases[] = {
        {"nothing due", "2025-02-01", false, true, 0, "No bills were due/generated." + paper},
        {"cancelled", "2024-12-01", true, false, 0, QString()},
        {"one due", "2024-12-01", false, false, 1, notPrinted + paper},
        {"one due with its report", "2024-12-01", false, true, 1, notPrinted + report},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenClosingBook("2024-01-01",
                        QString("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, BillAmt, PerPymt) VALUES "
                                "('A1', 'Able', 'Able', '%1', 500, 500);")
                            .arg(c.nextDue));
        {
            ModalScript script;
            script
                .Dialog("YrEndEOP",
                        [](QDialog& d) {
                            testing_support::Click(Window(d).chkAddlProc(0));
                            Okay(d);
                        })
                .Dialog("PrntBills", [&c](QDialog& d) {
                    PrntBills& bills = static_cast<PrntBills&>(d);
                    // The closing date is the through-date.
                    EXPECT_EQ(bills.txtCloseDt->text(), "12/31/2024");
                    // The click toggles, so this counts on the box being unticked when the window
                    // opens.
                    if (c.wantReport)
                        testing_support::Click(bills.chkPrtRept);
                    testing_support::Click(c.cancel ? bills.cmdCancel : bills.cmdPrint);
                });
            // The preview opens just when a bill was made. It is left here without printing, hence
            // the "NOT output to the printer" in the expected text.
            if (c.bills > 0)
                script.Dialog("PrntPrevu", [](QDialog& d) { static_cast<PrntPrevu&>(d).cmdAction[3]->Click(); });
            if (!c.result.isEmpty())
                script.MsgBox("Bills Completed", Exact(c.result), forms::vbOK);
            // Expected in the cancelled case too: giving up the bills does not give up the
            // closeout.
            script.MsgBox("Reminder...", Exact(kReminder2025), forms::vbOK);
            // Emptied per case, because the checks below look at the first and last code noted.
            reports_.clear();
            W().mnuEOPYear->trigger();
        }
        ExpectWindowBack();
        // The bills-printed report comes before the year-end reports.
        if (c.wantReport && c.bills > 0) {
            EXPECT_EQ(reports_.front(), "RPTBP");
        }
        EXPECT_EQ(reports_.back().left(3), "INT");
        EXPECT_EQ(Book().CurrPostYr, 2025);
        W().Files().CloseDatabase();
        // The bill stays outstanding although it was not printed; Cancel and a later due date
        // leave none.
        EXPECT_EQ(Cell("SELECT Count(*) FROM BILLSOUT").toInt(), c.bills);
        // The year-end accrual follows the bill's own.
        EXPECT_EQ(EoyRows("A1"), 1);
        EXPECT_EQ(Cell("SELECT LastUpdt FROM LNCUST WHERE AcctNum = 'A1'").toDate(), QDate(2024, 12, 31));
        EXPECT_EQ(RowsWithYtd(), 0);
    }
}

TEST(YearEndRules, YearToCloseAndBillsMessages)
{
    // A posting year on file wins over the date of the latest accrual, here 2024 over 2026.
    // Without one (0) the date's year is taken, and an invalid date or one before 1980 gives 1980.
    EXPECT_EQ(YearToClose(2024, QDate(2026, 3, 1)), 2024);
    EXPECT_EQ(YearToClose(0, QDate(2023, 12, 31)), 2023);
    EXPECT_EQ(YearToClose(0, QDate()), 1980);
    EXPECT_EQ(YearToClose(0, QDate(1975, 5, 5)), 1980);

    const QString paper = "\r\n\r\nRemember to replace standard paper in the printer (if necessary) BEFORE you click the "
                          "OK button.";
    const QString later = "generated (and posted) but NOT output to the printer ... select 'Menu | Item' from the "
                          "menu bar to print these bills later.";
    struct Case
    {
        int count;
        bool printed, report;
        QString text;
    } cases[] = {
        {0, false, true, "No bills were due/generated." + paper},
        {1, true, false, "1 bill printed." + paper},
        {3, false, false, "3 bills " + later + paper},
        {2, true, true,
         "2 bills printed.\r\n\r\nInsert STANDARD paper in printer (if necessary) for the 'BILLS PRINTED' report, and "
         "click OK to start."},
    };
    // With no bills the report wish is ignored and the plain paper reminder is used. The cases
    // also cover "1 bill" against "3 bills", and the menu path put into the text as it is passed
    // in.
    for (const Case& c : cases)
        EXPECT_EQ(BillsCompletedMessage(c.count, c.printed, c.report, "Menu | Item"), c.text) << c.count;
}

} // namespace
