// The layouts that read a window's rows: notes, base-rate history, escrow
// activity and the payment receipt.
#include "ReportsFixture.h"

#include "corvane/accounts/frmNotes.h"
#include "corvane/preview/SmallLayouts.h"
#include "corvane/records/Records.h"
#include "corvane/transactions/frmFltRate.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Recordset.h"

#include <algorithm>

using namespace reports_test;

namespace {

// Each test fills a table or a list of entries, composes one small layout through ComposeCode and
// reads the result back from the document as tables, paragraphs or placed text. Unlike the
// fixture's Compose, ComposeCode builds the request by hand, so a test can set the fields its
// layout needs. The composers also change the shared CrvnBas::Prefs, and several tests check what
// they leave there. The fixture's SetUp resets those preferences, so nothing carries over from one
// test to the next.
class SmallLayoutsTest : public ReportsTest
{
protected:
    // May be called several times in one test, as the loops over cases do. `more` runs after the
    // defaults are set, so it can add to the request or replace any of them.
    void ComposeCode(void (*composer)(preview::ReportFrame&), const QString& code, int rows,
                     const std::function<void(preview::ReportRequest&)>& more = {})
    {
        reports::ReportData data{code, rows};
        // The old frame was built over doc_, so it goes before the document is cleared for the
        // next composition.
        frame_.reset();
        doc_.KillDoc();
        frame_ = std::make_unique<preview::ReportFrame>(doc_);
        frame_->InstallEvents();
        frame_->request.code = code;
        frame_->request.rowCount = rows;
        // The account as the list shows it, padded.
        frame_->request.acctNum = "A100 ";
        frame_->request.acctName = " Smith, John";
        if (more)
            more(frame_->request);
        frame_->code = code;
        // A fixed print time, so that headings can be compared as exact text, such as "Printed
        // 12/14/2026 9:05 am".
        frame_->printedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
        doc_.StartDoc();
        composer(*frame_);
        doc_.EndDoc();
    }
    // The texts of page `page` whose box starts left of `x` (or right of it).
    QStringList PageTexts(int page, bool left, double x) const
    {
        QStringList out;
        // The comparison with `left` lets one test serve both sides. A box starting exactly at `x`
        // counts as right.
        for (const print::DrawItem& item : doc_.PageAt(page).items)
            if (item.kind == print::DrawItem::Text && (item.rect.left() < x) == left)
                out << item.text;
        return out;
    }
};

// The rows are inserted oldest first, so the expected order can't come from insertion order. The
// note without a date prints last with an empty date cell, and B200's note stays out.
TEST_F(SmallLayoutsTest, NotesPrintNewestFirstUnderTheAccountHeading)
{
    Sql("INSERT INTO Notes (AcctNum, Date, Memo) VALUES ('A100', '2026-03-01', ' Called; will pay Friday ')");
    Sql("INSERT INTO Notes (AcctNum, Date, Memo) VALUES ('A100', '2026-11-20', 'Sent the\r\nsecond "
        "reminder')");
    Sql("INSERT INTO Notes (AcctNum, Date, Memo) VALUES ('A100', NULL, 'No date on this one')");
    Sql("INSERT INTO Notes (AcctNum, Date, Memo) VALUES ('B200', '2026-05-05', 'Another account')");
    // ComposeCode doesn't pass this window on, so it has to be open before the layout is composed
    // and stay alive until the end.
    frmNotes notes(db_, "A100", "Smith, John");
    CrvnBas::Prefs.RptFontSize = 7;
    ComposeCode(preview::ComposeNotes, "NOTES", 3);
    // The request holds "A100 " and " Smith, John"; the heading shows both without the padding.
    EXPECT_EQ(frame_->pageHeading, "Notes for #A100 - Smith, John");
    // The layout raises the size of 7 to 10 in the preferences themselves, and it is still 10
    // after composing.
    EXPECT_EQ(CrvnBas::Prefs.RptFontSize, 10);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1);
    // Blanks around a memo are dropped, but a line break inside it is kept.
    const QList<QStringList> expected = {
        {"Date", "Note/Reminder/Comment"},
        {"11/20/2026", "Sent the\r\nsecond reminder"},
        {"03/01/2026", "Called; will pay Friday"},
        {"", "No date on this one"},
    };
    EXPECT_EQ(tables[0], expected);
    // The window's own row stays where it was.
    EXPECT_EQ(notes.dcNotes->GetRecordset().AbsolutePosition(), 0);
}

TEST_F(SmallLayoutsTest, FiftyBaseRatesFillTheLeftColumnBeforeTheRight)
{
    QDate d(2020, 1, 1);
    // One rate a month, rising by 0.01: i = 0 gives 01/01/2020 at 3.00 and i = 49 gives 02/01/2024
    // at 3.49.
    for (int i = 0; i < 50; ++i)
        Sql("INSERT INTO FRIndex (EffDate, IndxRate) VALUES (?, ?)", {d.addMonths(i), 3 + i / 100.0});
    CrvnBas::Prefs.FloatRateOn = true;
    frmFltRate window(db_);
    CrvnBas::Prefs.RptFontSize = 9;
    ComposeCode(preview::ComposeBasRateHist, "BASRATE", 50);
    EXPECT_EQ(CrvnBas::Prefs.RptFontSize, 10);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1);
    // Row 0 is the column heading, so the fifty rates are rows 1 to 50.
    EXPECT_EQ(tables[0].value(1), (QStringList{"01/01/2020", "3.0000"}));
    EXPECT_EQ(tables[0].value(50), (QStringList{"02/01/2024", "3.4900"}));

    // Dates on page 1 by column: all of the left column come before the right's.
    const double middle = doc_.PageAt(1).width / 2.0;
    auto dates = [](const QStringList& texts) {
        QList<QDate> out;
        // The length check keeps plain dates of the form 01/01/2020 and drops longer or shorter
        // texts that might also parse as a date.
        for (const QString& t : texts)
            if (const auto date = rt::ParseDate(t); date && t.size() == 10)
                out << *date;
        return out;
    };
    const QList<QDate> left = dates(PageTexts(1, true, middle)), right = dates(PageTexts(1, false, middle));
    ASSERT_FALSE(left.isEmpty());
    ASSERT_FALSE(right.isEmpty());
    EXPECT_EQ(left.first(), QDate(2020, 1, 1));
    EXPECT_TRUE(std::is_sorted(left.begin(), left.end()));
    EXPECT_LT(left.last(), right.first());
    // Rates that don't fit on page 1 may run on to page 2. The limit of 1e9 puts every text of
    // that page on the left, so both its columns are counted.
    EXPECT_EQ(left.size() + right.size() + (doc_.PageCount() > 1 ? dates(PageTexts(2, true, 1e9)).size() : 0),
              50);
    // The first column's table stands against the middle of the page: its
    // right-aligned rates end where the first text column ends.
    const double firstColumnRight = middle - print::Document::kColumnGap / 2.0;
    for (const print::DrawItem& item : doc_.PageAt(1).items)
        if (item.kind == print::DrawItem::Text && item.text == "3.0000") {
            EXPECT_NEAR(item.rect.right(), firstColumnRight, 150);
        }
}

TEST_F(SmallLayoutsTest, EscrowActivityRowsAndPeriodTexts)
{
    // Five fields separated by tabs, with a single space for an empty one. The last is the running
    // balance: 1,200 + 300 = 1,500, then 1,500 - 1,800 = -300.
    const QStringList entries = {
        " \t \t \tStarting balance....\t1,200.00",
        "02/01/2026\t300.00\t \tEscrow deposit\t1,500.00",
        "03/15/2026\t \t1,800.00\tTax bill\t-300.00",
    };
    struct Case
    {
        const char* code;
        const char* period;
    };
    // Both cases get the same from and to dates, so the report code alone decides whether the
    // period or "(All Activity)" is printed.
    for (const Case& c : {Case{"ESCRO0", "(All Activity)"}, Case{"ESCRO1", "01/01/2026 to 06/30/2026"}}) {
        doc_.SetExport(data_.file("escrow.htm"), print::Document::ExportFormat::Html);
        ComposeCode(preview::ComposeEscro, c.code, 2, [&](preview::ReportRequest& r) {
            r.listEntries = entries;
            r.activityFrom = "01/01/2026";
            r.activityTo = "06/30/2026";
        });
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2) << c.code;
        const QList<QStringList> heading = {
            {"ESCROW ACCOUNT ACTIVITY REPORT", "Smith, John - #A100"},
            {c.period, "Printed 12/14/2026 9:05 am"},
            {" ", " "},
        };
        EXPECT_EQ(tables[0], heading) << c.code;
        // A heading row and the three entries. The row count of 2 passed above doesn't include the
        // starting balance.
        ASSERT_EQ(tables[1].size(), 4);
        EXPECT_EQ(tables[1][1], (QStringList{" ", " ", " ", "Starting balance....", "1,200.00"}));
        EXPECT_EQ(tables[1][3], (QStringList{"03/15/2026", " ", "1,800.00", "Tax bill", "-300.00"}));
        EXPECT_TRUE(
            Paragraphs().contains("NOTE: The 'Payment to' & 'Payment from' columns include any applicable "
                                  "credits/debits for this account"));
    }
}

// A saved size of 9 tells the two rules apart: escrow keeps it, while the receipt raises it to 10.
// Both raise 7 to 10 and leave 12 alone.
TEST_F(SmallLayoutsTest, FontSizeRulesOfEscrowAndReceipt)
{
    struct Case
    {
        float saved;
        double escrow, receipt;
    };
    for (const Case& c : {Case{7, 10, 10}, Case{9, 9, 10}, Case{12, 12, 12}}) {
        CrvnBas::Prefs.RptFontSize = c.saved;
        ComposeCode(preview::ComposeEscro, "ESCRO0", 0, [](preview::ReportRequest& r) {
            r.listEntries = {" \t \t \tStarting balance....\t0.00"};
        });
        EXPECT_EQ(CrvnBas::Prefs.RptFontSize, c.escrow) << c.saved;
        // Set again because the escrow layout may have changed it; a saved 7 would otherwise reach
        // the receipt as 10.
        CrvnBas::Prefs.RptFontSize = c.saved;
        ComposeCode(preview::ComposePymtRecpt, "RECPT", 1);
        EXPECT_EQ(CrvnBas::Prefs.RptFontSize, c.receipt) << c.saved;
    }
}

TEST_F(SmallLayoutsTest, ReceiptAmountsAndLenderLine)
{
    CrvnBas::Link t;
    t.tranDate = QDate(2026, 12, 1);
    t.intPymt = rt::Cents::Of(45.5);
    t.prinPymt = rt::Cents::Of(100.0);
    t.ltFeePymt = rt::Cents::Of(10.0);
    t.oldPrin = rt::Cents::Of(5000.0);
    t.acctNum = "A100 ";
    CrvnBas::Prefs.FooterLender = false;
    CrvnBas::Prefs.LenderName = "First Lender";
    CrvnBas::Prefs.LenderAddr1 = "1 Main St";
    // Only blanks, so the lender line must skip it and not print an empty part between two commas.
    CrvnBas::Prefs.LenderAddr2 = "  ";
    CrvnBas::Prefs.LenderAddr3 = "Springfield";
    ComposeCode(preview::ComposePymtRecpt, "RECPT", 1, [&](preview::ReportRequest& r) { r.link = t; });
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 2);
    EXPECT_EQ(tables[0],
              (QList<QStringList>{{"Account Number:", "", "A100"}, {"Account Name:", "", "Smith, John"}}));
    // The total is 45.50 + 100.00 + 10.00 = 155.50, but only the principal part lowers the
    // balance: 5,000.00 - 100.00 = 4,900.00. Parts that were not paid still print as 0.00.
    const QList<QStringList> amounts = {
        {"Principal Balance before this payment:", "", "$5,000.00"},
        {" ", " ", " "},
        {"Payment received/effective date:", "December 1, 2026", " "},
        {"    Applied to interest due:", "$45.50", " "},
        {"    Applied to principal due:", "100.00", "-100.00"},
        {"    Applied to late fee(s) due:", "10.00", " "},
        {"    Applied to other due:", "0.00", " "},
        {"    Applied to escrow account:", "0.00", " "},
        {" ", "------------------", " "},
        {"    Total Amount Paid:", "$155.50", " "},
        {" ", " ", "------------------"},
        {"Principal Balance after this payment:", "", "$4,900.00"},
    };
    EXPECT_EQ(tables[1], amounts);
    const QStringList paragraphs = Paragraphs();
    EXPECT_TRUE(paragraphs.contains("PAYMENT RECEIPT"));
    // Printed although lender footers are off.
    EXPECT_TRUE(paragraphs.contains("First Lender, 1 Main St, Springfield"));
}

} // namespace
