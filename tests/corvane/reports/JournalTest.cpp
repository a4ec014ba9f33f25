// The posting journal: the parameters dialog's codes, the selection by
// posting or effective date with its totals line, and its layout.
#include "ReportsFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/reports/JournalLayout.h"
#include "corvane/reports/PostingJournal.h"
#include "corvane/reports/frmPostType.h"
#include "platform/forms/Forms.h"
#include "support/ModalScript.h"

#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace reports;
using namespace reports_test;
using testing_support::ModalScript;
using testing_support::Exact;

namespace {

// Follows the posting journal from the dialog's choice to printed pages. The dialog tests click
// through PostType and read the code it leaves in its tag; the JournalTest cases pass codes of the
// same form to WritePostingJournal over rows put into LNTRAN and read the working file back. The
// layout and print tests carry on from the ReportData which that call returns, composing it into a
// frame or giving it to the preview window. The dialog tests and the print test pin the clock to
// this instant, so that the month to date runs from 03/01/2024 to 03/15/2024.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 0));

// ---- The dialog ------------------------------------------------------------------------------

struct DialogCase {
    // Becomes part of the test's name, so gtest needs it unique and made of letters, digits or
    // underscores.
    const char* name;
    int scope;          // 0 current account, 1 all
    int period;         // 0 month, 1 year, 2 specific
    int basis;          // 0 posting dates, 1 effective dates
    const char* from;   // typed into the boxes when the period is specific
    const char* to;
    const char* tag;    // empty: the dialog stays open with the message below
    const char* title;
    const char* message;
};

// The tag is four letters and two dates, parted by semicolons: P, then A or C for scope 1 or 0,
// then MO or YR for the month or year to date, or PD or ED for specific posting or effective
// dates. Scope 0, period 2 and basis 1 with "2/1/24" and "02/29/2024" thus give
// PCED;02/01/2024;02/29/2024, the short date filled out. Equal dates pass; a 'to' date one day
// earlier is refused.
const DialogCase kDialogCases[] = {
    {"AllThisMonth", 1, 0, 0, "", "", "PAMO;03/01/2024;03/15/2024", "", ""},
    {"CurrentThisYear", 0, 1, 0, "", "", "PCYR;01/01/2024;03/15/2024", "", ""},
    {"CurrentEffective", 0, 2, 1, "2/1/24", "02/29/2024", "PCED;02/01/2024;02/29/2024", "", ""},
    {"AllPostedOneDay", 1, 2, 0, "03/10/2024", "3/10/2024", "PAPD;03/10/2024;03/10/2024", "", ""},
    {"DatesInConflict", 1, 2, 0, "03/11/2024", "03/10/2024", "", "Period Dates conflict...",
     "The 'to' date must be equal to or later than the 'from' date."},
    {"IllegalDate", 1, 2, 0, "13/45/2024", "03/10/2024", "", "ILLEGAL DATE...13/45/2024",
     "Please enter a valid date using format 'mm/dd/yy[yy]'"},
};

// gtest finds this by argument-dependent lookup and prints the name in place of the struct's raw
// bytes.
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

class PostTypeTest : public ReportsTest, public ::testing::WithParamInterface<DialogCase>
{
};

// One body serves accepted and refused choices: an empty tag in the case means that Okay must show
// the message and keep the dialog open.
TEST_P(PostTypeTest, OkayGivesTheJournalCode)
{
    const DialogCase& c = GetParam();
    // Stands before the dialog, so that a date read during construction is the pinned one too.
    rt::ClockOverride clock(kNow);
    PostType dlg;
    // Construction alone raises the flag, before the dialog is shown.
    EXPECT_TRUE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Journal]);
    dlg.show();
    if (const QByteArray dir = qgetenv("CORVANE_PAGE_DIR"); !dir.isEmpty())
        dlg.grab().save(QString::fromLocal8Bit(dir) + "/PostType.png");
    // Until a specific period is chosen the boxes hold this month and are off.
    EXPECT_EQ(dlg.txtPostDt(0)->text(), "03/01/2024");
    EXPECT_EQ(dlg.txtPostDt(1)->text(), "03/15/2024");
    EXPECT_FALSE(dlg.txtPostDt(0)->isEnabled());
    EXPECT_FALSE(dlg.optPostEffDt(1)->isEnabled());

    // Clicks near the left edge, on the round indicator. The default point is the widget's centre,
    // which a radio button wider than its text may not react to.
    QTest::mouseClick(dlg.optPostType(c.scope), Qt::LeftButton, {}, QPoint(6, dlg.optPostType(c.scope)->height() / 2));
    QRadioButton* period = dlg.optPostPeriod(c.period);
    QTest::mouseClick(period, Qt::LeftButton, {}, QPoint(6, period->height() / 2));
    EXPECT_EQ(dlg.txtPostDt(0)->isEnabled(), c.period == 2);
    // With a month or a year the basis and the boxes stay disabled, so the case's basis and dates
    // are not used.
    if (c.period == 2) {
        QTest::mouseClick(dlg.optPostEffDt(c.basis), Qt::LeftButton, {},
                          QPoint(6, dlg.optPostEffDt(c.basis)->height() / 2));
        for (int i = 0; i < 2; ++i) {
            // setText sends no key events, so the whole string reaches the check behind Okay, even
            // 13/45/2024. The filter on typed keys has its own test below.
            dlg.txtPostDt(i)->setText(QString::fromLatin1(i ? c.to : c.from));
        }
    }
    // Prepared before Okay is pressed, because a modal box holds up Click until something answers
    // it.
    ModalScript script;
    if (!*c.tag)
        script.MsgBox(QString::fromLatin1(c.title), Exact(QString::fromLatin1(c.message)), forms::vbOK);
    dlg.cmdOkay->Click();
    script.Verify();
    // Tag, visibility and flag move together: an accepted choice leaves the code, hides the dialog
    // and lowers the flag, while a refused one changes none of them.
    EXPECT_EQ(forms::Tag(&dlg), QString::fromLatin1(c.tag));
    EXPECT_EQ(dlg.isVisible(), !*c.tag);
    EXPECT_EQ(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Journal], !*c.tag);
}

INSTANTIATE_TEST_SUITE_P(Codes, PostTypeTest, ::testing::ValuesIn(kDialogCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, PostTypeCancelAndDigitsOnly)
{
    rt::ClockOverride clock(kNow);
    {
        PostType dlg;
        dlg.show();
        QTest::mouseClick(dlg.optPostPeriod(2), Qt::LeftButton, {}, QPoint(6, dlg.optPostPeriod(2)->height() / 2));
        dlg.txtPostDt(0)->setFocus();
        // Without this the keys would mix with the default date already in the box.
        dlg.txtPostDt(0)->clear();
        // Letters are dropped one key at a time while digits and slashes stay, so these nine keys
        // leave 3/1/24.
        QTest::keyClicks(dlg.txtPostDt(0), "3a/b1/2x4");
        EXPECT_EQ(dlg.txtPostDt(0)->text(), "3/1/24");
        dlg.cmdCancel->Click();
        EXPECT_EQ(forms::Tag(&dlg), "CANCEL");
        EXPECT_FALSE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Journal]);
    }
    // Checked again after the dialog is destroyed, which must not raise the flag.
    EXPECT_FALSE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Journal]);
}

// ---- The working file ------------------------------------------------------------------------

class JournalTest : public ReportsTest
{
protected:
    // The fields stand in the order of the insert's columns and the tests fill them by position,
    // so moving one changes the meaning of each row below.
    struct Tran {
        const char* acct;
        const char* posted;    // "yyyy-mm-dd hh:mm:ss"
        const char* effective; // "yyyy-mm-dd"
        const char* descr;
        bool floating;
        double rate, intAccr, intPymt, prinPymt, ltFee, other, escrow;
        int days;
    };
    void Add(const Tran& t)
    {
        Sql("INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, TranDescr, Floating, TranRate, IntAccr, IntPymt, "
            "PrinPymt, LtFeePymt, OtherPymt, EscroPmt, DaysAccr) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {t.acct, t.posted, t.effective, t.descr, t.floating, t.rate, t.intAccr, t.intPymt, t.prinPymt, t.ltFee,
             t.other, t.escrow, t.days});
    }
    // The fixture book: posted through March 2024, one account padded with
    // blanks as older rows are.
    void Book()
    {
        // One second before March: outside a posting range that starts on 03/01, but inside an
        // effective range that covers 02/29.
        Add({"A-1", "2024-02-29 23:59:59", "2024-02-29", "Before the month", false, 7, 1, 0, 0, 0, 0, 0, 0});
        Add({"A-1", "2024-03-01 00:00:00", "2024-03-05", "Payment", false, 7.25, 10.5, 10.5, 250, 0, 0, 40, 31});
        // The -40 escrow cancels the 40 of the row above, giving a zero total although two rows
        // carry escrow.
        Add({"B-2 ", "2024-03-02 09:15:00", "2024-02-20", "Late payment", true, 6.5, 3.25, 3.25, 100, 5, 0, -40, 12});
        // A range whose end was taken as midnight at the start of 03/15 would lose this row.
        Add({"A-1", "2024-03-15 23:59:30", "2024-03-01", "Escrow refund", false, 7.25, 0, 0, 0, 0, 1234.56, 0, 0});
        // The first instant after the range. Its amounts are all 1, so letting it in would shift
        // each total.
        Add({"A-1", "2024-03-16 00:00:00", "2024-03-16", "Tomorrow", false, 7.25, 1, 1, 1, 1, 1, 1, 1});
    }
    // The default account is in lower case while the rows hold A-1, so codes for the current
    // account also test that case is ignored.
    ReportData Write(const QString& code, const QString& acct = "a-1")
    {
        return WritePostingJournal(db_, code, acct, Work(kJournalFile));
    }
};

TEST_F(JournalTest, PostingDatesOfTheMonthWithTotals)
{
    Book();
    const ReportData d = Write("PAMO;03/01/2024;03/15/2024");
    EXPECT_FALSE(d.empty);
    EXPECT_EQ(d.rows, 3);
    EXPECT_FALSE(d.hideEscro); // 40 paid and 40 refunded: escrow to show
    const auto lines = Lines(kJournalFile, kJournalFields);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringList({"03/01/24", "03/05/24", "A-1", "Payment", "7.2500", "31", "10.50", "10.50",
                                     "250.00", "0.00", "0.00", "40.00"}));
    EXPECT_EQ(lines[1][2], "B-2");
    EXPECT_EQ(lines[1][4], "* 6.5000");
    EXPECT_EQ(lines[2][0], "03/15/24"); // 23:59:30 on the last day is in
    // Interest is 10.50 + 3.25 = 13.75, principal 250 + 100 = 350.00 and escrow 40 - 40 = 0.00.
    // Rate and days are left blank in the totals.
    EXPECT_EQ(lines[3], QStringList({"", "", "", "**  TOTALS  (3 records):", "", "", "13.75", "13.75", "350.00",
                                     "5.00", "1,234.56", "0.00"}));
}

TEST_F(JournalTest, CurrentAccountEffectiveDatesInPostingOrder)
{
    Book();
    // The effective dates run backwards here; the rows stay in posting order.
    ReportData d = Write("PCED;02/01/2024;03/10/2024");
    // A-1's effective dates 02/29, 03/05 and 03/01 are in range and 03/16 is not. B-2's 02/20 is
    // in range too, but belongs to another account.
    EXPECT_EQ(d.rows, 3);
    EXPECT_FALSE(d.hideEscro);
    auto lines = Lines(kJournalFile, kJournalFields);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0][3], "Before the month");
    EXPECT_EQ(lines[1][3], "Payment");
    EXPECT_EQ(lines[2][3], "Escrow refund");
    EXPECT_EQ(lines[3][3], "**  TOTALS  (3 records):");

    // The padded account's one row, counted as one record.
    d = Write("PCPD;03/01/2024;03/31/2024", " b-2");
    // Asked for as " b-2" while the row holds "B-2 ": they meet only if blanks and case are
    // ignored.
    EXPECT_EQ(d.rows, 1);
    lines = Lines(kJournalFile, kJournalFields);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1][3], "**  TOTALS  (1 records):");
    EXPECT_EQ(lines[1][11], "-40.00");
    EXPECT_FALSE(d.hideEscro);
    // Only a journal without any escrow payment may hide the column.
    d = Write("PCPD;03/15/2024;03/15/2024");
    EXPECT_EQ(d.rows, 1);
    EXPECT_TRUE(d.hideEscro);
}

TEST_F(JournalTest, NothingSelected)
{
    Book();
    // Removed first, so that a file found afterwards could only come from this write.
    QFile::remove(Work(kJournalFile));
    EXPECT_TRUE(Write("PADY;03/14/2024;03/14/2024").empty);
    EXPECT_FALSE(QFile::exists(Work(kJournalFile)));
    // Equal dates give "of" with one date, different ones "between" with both; the code's letters
    // choose posting or effective.
    EXPECT_EQ(NoJournalText("PADY;03/14/2024;03/14/2024", "03/14/2024", "03/14/2024"),
              "No Transactions found with a Posting Date of 03/14/2024!");
    EXPECT_EQ(NoJournalText("PAED;01/01/2024;01/31/2024", "01/01/2024", "01/31/2024"),
              "No Transactions found with an Effective Date between 01/01/2024 and 01/31/2024!");
}

TEST_F(JournalTest, LayoutWithEscrowShownAndHidden)
{
    Book();
    const ReportData d = Write("PAPD;03/01/2024;03/15/2024");
    CrvnBas::Prefs.RptFontSize = 12;
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        Compose(ComposePost, d, d.code.left(4), hidden);
        EXPECT_EQ(frame_->pageHeading, "POSTING JOURNAL");
        // Composing writes the size it settled on back to the preference: 12 becomes 8, and the
        // second pass starts from 8.
        EXPECT_EQ(CrvnBas::Prefs.RptFontSize, 8);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2);
        const QStringList head = tables[0][0];
        // Hiding escrow removes the column instead of blanking it, so the last cell of the heading
        // and of the totals becomes Other Payment.
        ASSERT_EQ(head.size(), hidden ? 11 : 12);
        EXPECT_EQ(head[2], "Acct Number");
        EXPECT_EQ(head.last(), hidden ? "Other Payment" : "Escrow Payment");
        EXPECT_EQ(tables[0].size(), 4);
        EXPECT_EQ(tables[0][1][3], "Payment");
        EXPECT_EQ(tables[1][0][3], "**  TOTALS  (3 records):");
        EXPECT_EQ(tables[1][0].last(), hidden ? "1,234.56" : "0.00");
        EXPECT_EQ(frame_->Doc().MarginLeft(), 900);
    }
    // One floating-rate row and no base rate.
    EXPECT_EQ(Paragraphs().last(),
              "LEGEND:  Under 'Tran Rate' an asterisk (*) indicates a Floating Rate ... NO Base Rate is currently set!");

    // Without a floating-rate row: no legend; effective dates are a transaction journal.
    const ReportData e = Write("PCED;03/01/2024;03/10/2024");
    // The selection holds A-1's rows effective 03/05 and 03/01, both at a fixed rate.
    Compose(ComposePost, e, e.code.left(4));
    EXPECT_EQ(frame_->pageHeading, "TRANSACTION JOURNAL");
    for (const QString& p : Paragraphs())
        EXPECT_FALSE(p.startsWith("LEGEND"));
}

// What reached the printer, and the same pages printed to a PDF file.
struct PdfJob : preview::PrintJob {
    QList<print::PageRange> ranges;
    QString pdf;
    // Ignores the chosen printer and prints the same range to the PDF, so the file shows which
    // pages the range really covers. The path must be set beforehand.
    bool Print(const print::Document& doc, const print::PrinterSelection&, print::PageRange r) override
    {
        ranges << r;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return print::PrintDocument(doc, printer, r);
    }
};

TEST_F(JournalTest, FourPageJournalPrintsPagesTwoToThree)
{
    rt::ClockOverride clock(kNow);
    // The number of rows matters only for filling the four pages expected below; a change to row
    // height or margins may need another.
    for (int i = 0; i < 125; ++i)
        Add({"A-1", "2024-03-05 10:00:00", "2024-03-05", "Payment", false, 7.25, 1, 1, 10, 0, 0, 0, 1});
    const ReportData d = Write("PAMO;03/01/2024;03/15/2024");
    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1}, true, true, true}}, "Office"};
    print::SystemOverride useFake(printers);
    CrvnBas::Prefs.DefPrinter = "Office,,";
    QTemporaryDir dir;
    PdfJob job;
    job.pdf = dir.filePath("journal.pdf");
    // The installed job is a global pointer to a local object. The guard puts the previous one
    // back even when an ASSERT returns early, and runs before job is destroyed.
    preview::PrintJob* previous = preview::InstallPrintJob(&job);
    const auto restore = qScopeGuard([&] { preview::InstallPrintJob(previous); });

    preview::PrntPrevu w(ReportRun::Request(d, d.code.left(4)));
    ASSERT_TRUE(w.Form_Load());
    w.show();
    ASSERT_EQ(w.Document().PageCount(), 4);
    // After composing the page boxes run from the first page to the last.
    EXPECT_EQ(w.txtPgs[0]->text(), "1");
    EXPECT_EQ(w.txtPgs[1]->text(), "4");
    QTest::mouseClick(w.optPages[1], Qt::LeftButton, {}, QPoint(6, w.optPages[1]->height() / 2));
    for (const auto& [box, typed] : {std::pair{w.txtPgs[0], "2"}, std::pair{w.txtPgs[1], "3"}}) {
        box->setFocus();
        // The boxes already hold 1 and 4; selecting the text makes the typed digit replace it.
        box->selectAll();
        QTest::keyClicks(box, typed);
    }
    w.cmdAction[0]->Click();
    ASSERT_EQ(job.ranges.size(), 1);
    EXPECT_EQ(job.ranges[0].first, 2);
    EXPECT_EQ(job.ranges[0].last, 3);
    QFile pdf(job.pdf);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The lookahead skips /Type /Pages, the page tree's node, so only single pages count: two for
    // the range 2 to 3.
    static const QRegularExpression page("/Type\\s*/Page(?!s)");
    EXPECT_EQ(QString::fromLatin1(pdf.readAll()).count(page), 2);
    EXPECT_TRUE(w.Result().printed);
}

} // namespace
