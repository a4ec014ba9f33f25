// The producers run from the main window: the hand-over to the preview (its
// entry scripted here), the messages, and the clean-up on every way out.
#include "corvane/frame/FrameFixture.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/ReportsMenu.h"

#include <QDialog>
#include <cerrno>
#include <cstring>

using namespace frame_test;
using namespace reports;

namespace {

// What one preview saw while it was open.
struct Seen {
    preview::ReportRequest request;
    QList<QStringList> lines;
    // Both flags start at the opposite of what a good run gives, so a value that was never
    // recorded fails the test.
    bool mainEnabled = true;
    bool windowOverMainEnabled = false;
    QString lblStyle, lblHideEscro;
    float fontSize = 0;
};

// Each test opens a book, calls Script with the working file it expects, starts a report and then
// looks at seen_, which gets one entry for each preview opened. An empty seen_ thus proves that
// the run ended before the hand-over. ExpectCleanedUp comes last and takes the same file name as
// Script.
class ReportWindowTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        saved_ = Preview();
    }
    void TearDown() override
    {
        // The scripted function refers to this fixture and must be gone before the fixture is.
        Preview() = saved_;
        FrameTest::TearDown();
    }

    // The preview's entry records what it was handed; `printed` gives its answers in turn.
    void Script(const char* workFile, int fields, std::vector<bool> printed = {})
    {
        // The file name is captured as a pointer, so it must stay valid for as long as the script
        // is in use.
        Preview() = [this, workFile, fields, printed](const preview::ReportRequest& r) {
            Seen s;
            s.request = r;
            // Read now, because the file is deleted once the run ends.
            s.lines = ReadWorkFile(WorkFilePath(QString::fromLatin1(workFile)), fields).value_or(QList<QStringList>{});
            s.mainEnabled = W().isEnabled();
            {
                // A window the preview opens over the main window takes input.
                QDialog probe(&W());
                s.windowOverMainEnabled = probe.isEnabled();
            }
            s.lblStyle = W().lblStyle->text();
            s.lblHideEscro = W().lblHideEscro->text();
            s.fontSize = Prefs.RptFontSize;
            seen_.push_back(s);
            preview::ReportResult result;
            // The entry for this preview is already in seen_, so its size is the number of the
            // current preview. With {false, true} the first is answered false, the second true and
            // a third false again, as is any preview beyond the list.
            result.printed = seen_.size() <= printed.size() && printed[seen_.size() - 1];
            return result;
        };
    }

    QString Book3()
    {
        const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}, {"B-2", "Baker"}, {"C-3", "Cole"}});
        // All three accounts share one officer, so a report grouped by officer has a single group.
        RawSql(book, "UPDATE LNCUST SET Officer = 'Ann', LastUpdt = '2026-06-30', IntPdYTD = 5");
        return book;
    }

    // Everything a report run sets is back as it was.
    void ExpectCleanedUp(const char* workFile)
    {
        // Checks the window and its labels as well as the file, because a run that ends early with
        // a message has to undo the same things as one that reached the preview.
        EXPECT_TRUE(W().isEnabled());
        EXPECT_TRUE(W().updatesEnabled());
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(W().lblStyle->text(), "");
        EXPECT_EQ(W().lblPnum->text(), "");
        EXPECT_EQ(W().lblHideEscro->text(), "");
        EXPECT_EQ(forms::Tag(&W()), "");
        EXPECT_FALSE(QFile::exists(WorkFilePath(QString::fromLatin1(workFile))));
    }

    PreviewEntry saved_;
    std::vector<Seen> seen_;
};

TEST_F(ReportWindowTest, TrialBalanceFromTheMenuHandsOverAndLeavesTheAccountShown)
{
    rt::ClockOverride clock(QDate(2026, 12, 14));
    Start();
    OpenWithMenu(Book3());
    // The last account is shown, so a run that moved the list and did not restore it would fail
    // the final check.
    W().dcCust->GetRecordset().MoveLast();
    const QString shown = W().dcCust->GetRecordset().Value("AcctNum").toString();
    Script(kTrialFile, kTrialFields);

    W().mnuReptTrlOff->trigger();

    ASSERT_EQ(seen_.size(), 1u);
    const Seen& s = seen_[0];
    EXPECT_EQ(s.request.code, "TRIALOFF");
    EXPECT_EQ(s.request.rowCount, 3);
    EXPECT_TRUE(s.request.hideEscroOffered);
    EXPECT_EQ(s.lblStyle, "TRIALOFF");
    EXPECT_EQ(s.lblHideEscro, "True");
    // Disabled while the preview is open, which keeps a second report from being started from the
    // menu; the preview's own window must still work.
    EXPECT_FALSE(s.mainEnabled);
    EXPECT_TRUE(s.windowOverMainEnabled);
    // Three accounts, two lines that close the officer's group, and the totals.
    ASSERT_EQ(s.lines.size(), 3 + 2 + 1);
    EXPECT_EQ(s.lines[4][1], "* Subtotal for Ann:");
    ExpectCleanedUp(kTrialFile);
    EXPECT_EQ(W().dcCust->GetRecordset().Value("AcctNum").toString(), shown);
}

TEST_F(ReportWindowTest, EmptyFileAndEmptyCustomSelectionShowNoPreview)
{
    Start();
    OpenEmptyWithMenu(MakeDataFile("Empty.mdb"));
    Script(kTrialFile, kTrialFields);
    {
        ModalScript script;
        script.MsgBox("Unable to Proceed", Exact("No records in file!"), forms::vbOK);
        // The custom menu item also stops at an empty file, before any selection is asked for.
        W().mnuReptTrlCust->trigger();
    }
    EXPECT_TRUE(seen_.empty());
    ExpectCleanedUp(kTrialFile);

    Start();
    OpenWithMenu(Book3());
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact("No records match your selection criteria."), forms::vbOK);
        // This time the file has records but none above the limit, and the message says so instead
        // of calling the file empty.
        W().Reports().TrialPrint("custom",
                       {"CurrBal > 1000000", "AcctNum", "Account Number", "Current Balance > 1,000,000"});
    }
    EXPECT_TRUE(seen_.empty());
    ExpectCleanedUp(kTrialFile);
}

TEST_F(ReportWindowTest, FloatingListingMessageAndFontCap)
{
    Start();
    const QString book = Book3();
    OpenWithMenu(book);
    Script(kListFltFile, kListFields);
    {
        ModalScript script;
        script.MsgBox("Nothing to report...", Exact("There are currently no 'Floating Rate' accounts in file."),
                      forms::vbOK);
        // None of the accounts is marked floating yet, so the listing ends with its message.
        W().mnuReptListFltCust->trigger();
    }
    EXPECT_TRUE(seen_.empty());
    ExpectCleanedUp(kListFltFile);

    Book().Data.db->Execute("UPDATE LNCUST SET Floating = True, RateIndx = 1.5 WHERE AcctNum = 'B-2'");
    Prefs.RptFontSize = 12;
    W().mnuReptListFltNum->trigger();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].request.code, "LISTFNUM");
    // The preference of 12 is cut to 10 for the preview only and is back at 12 afterwards.
    EXPECT_EQ(seen_[0].fontSize, 10);
    // Only B-2 is listed, and its rate index of 1.5 is written with a sign and four decimals.
    EXPECT_EQ(seen_[0].lines, QList<QStringList>({{"B-2", "Baker", "0.0000", "+1.5000", "0.00", "/ Ann"}}));
    EXPECT_EQ(Prefs.RptFontSize, 12);
    ExpectCleanedUp(kListFltFile);
}

TEST_F(ReportWindowTest, BillingSummaryClosesTheWaitWindowOnEveryWayOut)
{
    Start();
    const QString book = Book3();
    OpenWithMenu(book);
    Script(kInfoFile, kInfoFields);
    {
        ModalScript script;
        script.MsgBox("Nothing to report...", Exact("There are no Billing Info records in file."), forms::vbOK);
        W().mnuReptBSumryAll->trigger();
    }
    ExpectCleanedUp(kInfoFile);

    Book().Data.db->Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES ('A-1', 'Able', 'Able', "
                    "'2027-01-05')");
    // A custom selection that matches nothing, and one whose sort is not a column.
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact("No records match your selection criteria."), forms::vbOK);
        // The wait window is already open when InfoPrint starts, so InfoPrint has to close it even
        // when it ends early.
        ShowWait(&W(), "Processing selection criteria ...");
        W().Reports().InfoPrint("custom", {"BillAmt > 5", "AcctNum", "Account Number", ""});
    }
    ExpectCleanedUp(kInfoFile);
    {
        ModalScript script;
        script.MsgBox("Item not found in this collection.",
                      Exact("Error composing report!\r\n\r\nPlease investigate and try again."), forms::vbOK);
        ShowWait(&W(), "Processing selection criteria ...");
        // The unknown sort column raises an error during the run; its text becomes the title of
        // the message box, and the clean-up must still happen.
        W().Reports().InfoPrint("custom", {"BillAmt >= 0", "Nope", "Nope", ""});
    }
    ExpectCleanedUp(kInfoFile);

    W().mnuReptBSumryAll->trigger();
    // A count of one also proves that the three runs before it opened no preview.
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].request.code, "BINF");
    EXPECT_EQ(seen_[0].lines.size(), 1);
    ExpectCleanedUp(kInfoFile);
}

TEST_F(ReportWindowTest, InterestYearIsAskedAgainAfterAnInvalidAnswer)
{
    rt::ClockOverride clock(QDate(2026, 12, 14));
    Start();
    OpenWithMenu(Book3());
    Script(kIntYtdFile, kIntYtdFields);
    const QString prompt = "Enter calendar year in 'yyyy' format.\r\n\r\n(For THIS report only!  Use 'End of Period | "
                           "End of Year' to close out records for the year.)";
    {
        ModalScript script;
        // The answer is put into a year-end date before it is checked, which is why the message
        // quotes 12/31/abc. The loop then asks with the same prompt.
        script.InputBox("Interest Paid - YTD", Exact(prompt), "abc")
            .MsgBox("INVALID INPUT", Exact("12/31/abc is not a valid date!  Please try again."), forms::vbOK)
            .InputBox("Interest Paid - YTD", Exact(prompt), "2026");
        W().mnuReptIntCust->trigger();
    }
    ASSERT_EQ(seen_.size(), 1u);
    // The code carries the year after a semicolon, while the variant is the part before it.
    EXPECT_EQ(seen_[0].request.code, "INTYNAM;2026");
    EXPECT_EQ(seen_[0].request.variant, "INTYNAM");
    // Three accounts and the totals line.
    ASSERT_EQ(seen_[0].lines.size(), 4);
    EXPECT_EQ(seen_[0].lines[3][1], "**  TOTALS  (3 records):");
    ExpectCleanedUp(kIntYtdFile);
    EXPECT_EQ(forms::Tag(W().mnuEOPYear), "");
}

TEST_F(ReportWindowTest, YearEndInsistsUntilTheReportIsPrinted)
{
    rt::ClockOverride clock(QDate(2026, 12, 31));
    Start();
    OpenWithMenu(Book3());
    const QString question = "You did NOT output your report to the printer!\r\n\r\nYour Interest Paid-YTD & Late "
                             "Fees Paid-YTD fields are about to be cleared ... do you want to print the report now?";
    // The first preview is left without printing, which brings up the question; Yes opens a second
    // one, which is printed, so the question is not asked again.
    Script(kIntYtdFile, kIntYtdFields, {false, true});
    forms::SetTag(W().mnuEOPYear, "1");
    {
        ModalScript script;
        script.MsgBox("Int Pd YTD Report NOT Printed", Exact(question), forms::vbYes);
        // The date is passed in, so no year is asked for.
        W().Reports().IntYtdPrint("numb", "12/31/2026", -1);
    }
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[1].request.code, "INTYNUM;2026");
    // The second preview must find a complete working file too, not one already removed after the
    // first.
    EXPECT_EQ(seen_[1].lines.size(), 4);
    ExpectCleanedUp(kIntYtdFile);

    // No ends the insisting; from the menu ("False") nothing is asked.
    seen_.clear();
    Script(kIntYtdFile, kIntYtdFields, {false});
    {
        ModalScript script;
        script.MsgBox("Int Pd YTD Report NOT Printed", Exact(question), forms::vbNo);
        W().Reports().IntYtdPrint("numb", "12/31/2026", -1);
    }
    EXPECT_EQ(seen_.size(), 1u);
    forms::SetTag(W().mnuEOPYear, "False");
    // This preview is the second since the clear and lies beyond the one scripted answer, so it
    // too counts as not printed, and still no message box is expected.
    W().Reports().IntYtdPrint("numb", "12/31/2026", 0);
    EXPECT_EQ(seen_.size(), 2u);
    ExpectCleanedUp(kIntYtdFile);
}

// A working file the disk refuses ends the run with a message; the file is
// removed and the main window takes the next report.
TEST_F(ReportWindowTest, WorkingFileThatCannotBeWrittenEndsTheRunWithAMessage)
{
    Start();
    const QString book = MakeDataFile("Book.mdb");
    // Enough accounts for a working file past the writer's first flush.
    RawSql(book, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
                 "INSERT INTO LNCUST (AcctNum, AcctName, BrOffice) "
                 "SELECT printf('N-%04d', i), printf('Borrower number %04d', i), 'Main office' FROM n");
    // The book is built and opened before any limit is set, so that only the report's writing is
    // refused.
    OpenWithMenu(book);
    Script(kTrialFile, kTrialFields);
    // Refused at the first byte, and part way through a write: either way the
    // message is titled with the system's reason.
    for (const rlim_t limit : {rlim_t(0), rlim_t(1000)}) {
        SCOPED_TRACE(limit);
        {
            // Lasts for this block only; the checks below it and the final run work without a
            // limit.
            frame_test::FileSizeLimit full(limit);
            ModalScript script;
            // The reason is taken from the system at run time, so the test does not depend on its
            // wording.
            script.MsgBox(QString::fromLocal8Bit(std::strerror(EFBIG)),
                          Exact("Error composing report!\r\n\r\nPlease investigate and try again."), forms::vbOK);
            W().mnuReptTrlCust->trigger();
        }
        EXPECT_TRUE(seen_.empty());
        ExpectCleanedUp(kTrialFile);
    }

    W().mnuReptTrlCust->trigger();
    ASSERT_EQ(seen_.size(), 1u);
    // 700 accounts and the totals line: nothing of the two failed attempts is left in the file.
    EXPECT_EQ(seen_[0].lines.size(), 701);
    ExpectCleanedUp(kTrialFile);
}

// A report run disables the main window and enables it again; every menu
// keeps the state the book gave it.
TEST_F(ReportWindowTest, RunLeavesTheMenusAsTheBookSetThem)
{
    // Reads the menus' own enabled state, so it can be compared before and after a run.
    auto states = [this] {
        return QList<bool>{W().mnuRept->menuAction()->isEnabled(), W().mnuEOP->menuAction()->isEnabled(),
                           W().mnuEditTran->menuAction()->isEnabled(), W().mnuReptListFlt->menuAction()->isEnabled()};
    };
    Start();
    OpenEmptyWithMenu(MakeDataFile("Empty.mdb"));
    const QList<bool> empty = states();
    EXPECT_EQ(empty, (QList<bool>{false, false, false, false}));
    { reports::ReportRun run(W().Reports().Window()); }
    // The run above was created and destroyed at once, so this covers just its disabling and
    // enabling. Menus that an empty book turned off must not come back on with the window.
    EXPECT_EQ(states(), empty);

    Start();
    // Turns the floating-rate menu off while the others are on. With such a mix, a run that simply
    // enabled or disabled all of them would be noticed.
    Prefs.FloatRateOn = false;
    OpenWithMenu(Book3());
    Script(kTrialFile, kTrialFields);
    const QList<bool> before = states();
    EXPECT_EQ(before, (QList<bool>{true, true, true, false}));
    W().mnuReptTrlCust->trigger();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(states(), before);
}

} // namespace
