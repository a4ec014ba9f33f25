// The trial balance: its working file in every order and its composed page.
#include "ReportsFixture.h"

#include "corvane/preview/PrntPrevu.h"
#include "platform/print/Export.h"

#include <QTest>

using namespace reports;
using namespace reports_test;

namespace {

// The mark includes its blank and stands before the account number, where a secured loan has a
// plus sign.
const QString D = QString::fromUtf8("\u2013 "); // unsecured mark
const QString Dots = QString::fromUtf8("\u00b7\u00b7\u00b7");
// Dashes stand only under the five amounts that are summed. The rate in column 4 has none, since a
// total of rates means nothing.
const QStringList kSeparator{"", "", "---------------", "---------------", "", "--------------",
                             "--------------", "--------------", "", "", ""};
// Two of these follow a subtotal when another group comes after it. The last group goes straight
// on to the grand totals.
const QStringList kBlank(11, QString());

class TrialBalanceTest : public ReportsTest
{
protected:
    // Three accounts:
    // | number | name       | officer | branch | secured | active | floating | orig     | balance  | rate | int   | other+LF | escrow |
    // | A-100  | Able Farms | JD      | Main   | yes     | yes    | no       | 10000    | 8000.50  | 7.5  | 12.34 | 5 + 10   | 0      |
    // | B-200  | Baker Co   | jd      |        | no      | no     | yes      | 5000     | 4999.99  | 8.25 | 0     | null + 0 | 150.25 |
    // | C-300  | Cole Ranch |         | North  | yes     | yes    | no       | 20000    | 15000    | 6    | 0     | 0 + 0    | -20    |
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The values are bound by position, so every row below has to keep this column order.
        const QString insert = "INSERT INTO LNCUST (AcctNum, AcctName, Officer, BrOffice, Secured, ActiveAC, Floating, "
                               "OrigAmt, CurrBal, CurrRate, UnpdInt, OtherDue, LFDue, EscroBal, LastPayDt, LastUpdt) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        Sql(insert, {"A-100", "Able Farms", "JD", "Main", true, true, false, 10000, 8000.5, 7.5, 12.34, 5, 10, 0,
                     QDate(2026, 11, 15), QDate(2026, 12, 1)});
        // The two empty variants store NULL in OtherDue and LastPayDt. The report has to print
        // them as 0.00 and as an empty date, and the NULL must not spoil the sums.
        Sql(insert, {"B-200", "Baker Co", "jd", "", false, false, true, 5000, 4999.99, 8.25, 0, QVariant(), 0, 150.25,
                     QVariant(), QDate(2026, 12, 1)});
        Sql(insert, {"C-300", "Cole Ranch", "", "North", true, true, false, 20000, 15000, 6, 0, 0, 0, -20, QVariant(),
                     QDate(2026, 12, 1)});
    }

    ReportData Run(const QString& order, const CustomSelection& custom = {})
    {
        // The order is handed over in a local copy, so the caller's text stays as it was whatever
        // the writer does with its argument.
        QString word = order;
        return WriteTrialBalance(db_, word, Work(kTrialFile), custom);
    }
};

// The seventh cell adds the other charges and the late fee: 5 + 10 = 15.00.
const QStringList kAble{"+ A-100", "Able Farms", "10000.00", "8000.50", "7.5000", "12.34", "15.00", "0.00",
                        "11/15/26", "12/01/26", "Main / JD"};
// The asterisk before the rate marks the floating loan. With no branch on file, the last cell
// starts at the slash.
const QStringList kBaker{D + "B-200", I + "Baker Co", "5000.00", "4999.99", "* 8.2500", "0.00", "0.00", "150.25",
                         "/  /", "12/01/26", "/ jd"};
const QStringList kCole{"+ C-300", "Cole Ranch", "20000.00", "15000.00", "6.0000", "0.00", "0.00", "-20.00",
                        "/  /", "12/01/26", "North /"};
// Original amounts are 10000 + 5000 + 20000, balances 8000.50 + 4999.99 + 15000, and escrow 0 +
// 150.25 - 20 = 130.25, the negative balance counting against the others.
const QStringList kGrand{"", "****  GRAND TOTALS:", "35000.00", "28000.49", "", "12.34", "15.00", "130.25",
                         "", "", ""};

// "JD" and "jd" form one group, subtotalled under its first row's spelling.
TEST_F(TrialBalanceTest, OfficerOrderGroupsWithoutRegardToCase)
{
    // An empty officer sorts before any name, so Cole Ranch leads although it comes last by number
    // and by name.
    const ReportData data = Run("officer");
    EXPECT_EQ(data.code, "TRIALOFF");
    EXPECT_EQ(data.rows, 3);
    EXPECT_FALSE(data.hideEscro);
    const QList<QStringList> expected{
        kCole,
        kSeparator,
        {"", "* Subtotal for (unknown Officer):", "20000.00", "15000.00", "", "0.00", "0.00", "-20.00", "", "",
         Dots + "[1 acct]" + Dots},
        kBlank,
        kBlank,
        kAble,
        kBaker,
        kSeparator,
        {"", "* Subtotal for JD:", "15000.00", "13000.49", "", "12.34", "15.00", "150.25", "", "",
         Dots + "[2 accts]" + Dots},
        kGrand,
    };
    // The whole file is compared, so a stray blank or separator line fails the test as surely as a
    // wrong amount.
    EXPECT_EQ(Lines(kTrialFile, kTrialFields), expected);
}

TEST_F(TrialBalanceTest, UngroupedOrdersHaveNoSeparatorBeforeTheTotals)
{
    struct Case {
        const char* order;
        const char* code;
        QList<QStringList> lines;
    };
    // An order the writer does not know falls back to the order by name, with that order's code.
    const Case cases[] = {
        {"name", "TRIALNAM", {kAble, kBaker, kCole, kGrand}},
        {"numb", "TRIALNUM", {kAble, kBaker, kCole, kGrand}},
        {"whatever", "TRIALNAM", {kAble, kBaker, kCole, kGrand}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.order).code, c.code) << c.order;
        EXPECT_EQ(Lines(kTrialFile, kTrialFields), c.lines) << c.order;
    }
    // Name and number order agree in the sample rows, so the cases above cannot tell them apart.
    // Renamed to Zed, A-100 would come last by name but must still come first by number.
    Sql("UPDATE LNCUST SET AcctName = 'Zed' WHERE AcctNum = 'A-100'");
    Run("numb");
    EXPECT_EQ(Lines(kTrialFile, kTrialFields)[0][0], "+ A-100");
}

TEST_F(TrialBalanceTest, BranchAndCustomBranchOrdersSubtotalByBranch)
{
    Run("branch");
    QStringList labels;
    // The count of accounts stands in the last cell of the subtotal line, away from its label, so
    // the two are joined for the comparison.
    for (const QStringList& line : Lines(kTrialFile, kTrialFields))
        if (line[1].startsWith("* Subtotal"))
            labels << line[1] + " " + line[10];
    const QStringList expected{"* Subtotal for (unknown Branch): " + Dots + "[1 acct]" + Dots,
                               "* Subtotal for Main: " + Dots + "[1 acct]" + Dots,
                               "* Subtotal for North: " + Dots + "[1 acct]" + Dots};
    EXPECT_EQ(labels, expected);

    // The selection holds the condition, the sort column, that column's caption and the condition
    // in words. The condition keeps 8000.50 and 15000 and drops Baker's 4999.99.
    CustomSelection selection{"CurrBal > 6000", "BrOffice", "Servicing Branch", "Current Balance > 6000"};
    const ReportData custom = Run("custom", selection);
    EXPECT_EQ(custom.code, "TRIALCUSTOM");
    EXPECT_EQ(custom.rows, 2);
    const QList<QStringList> lines = Lines(kTrialFile, kTrialFields);
    // Nine lines: account, separator, subtotal and two blanks for Main, then account, separator
    // and subtotal for North, then the grand totals.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], kAble);
    EXPECT_EQ(lines[2][1], "* Subtotal for Main:");
    EXPECT_EQ(lines[5], kCole);
    EXPECT_EQ(lines[7][1], "* Subtotal for North:");
    // 8000.50 + 15000 = 23000.50, so the totals cover only the accounts selected.
    EXPECT_EQ(lines[8][3], "23000.50");

    // A sort column that is not one of the table's is refused, never run.
    selection.sortColumn = "AcctName; DROP TABLE LNCUST";
    QString word = "custom";
    EXPECT_THROW(WriteTrialBalance(db_, word, Work(kTrialFile), selection), dao::Error);
    // A valid condition that matches no account is reported as empty and does not throw.
    EXPECT_TRUE(Run("custom", {"CurrBal > 1000000", "AcctNum", "Account Number", ""}).empty);
}

TEST_F(TrialBalanceTest, HideEscrowOfferedOnlyWhenEveryEscrowIsZero)
{
    // The escrows total 130.25: shown. Made to total zero (150.25 and
    // -150.25) they are still real money: still shown.
    EXPECT_FALSE(Run("name").hideEscro);
    Sql("UPDATE LNCUST SET EscroBal = -150.25 WHERE AcctNum = 'C-300'");
    EXPECT_FALSE(Run("name").hideEscro);
    Sql("UPDATE LNCUST SET EscroBal = 0");
    EXPECT_TRUE(Run("name").hideEscro);
}

TEST_F(TrialBalanceTest, ComposedPageHoldsTheLinesAndTotalsUnderTheHeadings)
{
    // A saved size of 12 differs from the 8 the page must use, so the font check below cannot pass
    // by chance.
    CrvnBas::Prefs.RptFontSize = 12;
    // The empty base rate text brings out the legend's wording that no rate is set.
    CrvnBas::Prefs.BaseRateText = "";
    const ReportData data = Run("officer");
    Compose(ComposeTrial, data);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 2);
    ASSERT_EQ(tables[0].size(), 1 + 9); // headings and the lines before the totals
    EXPECT_EQ(tables[0][0][0], "Acct Number");
    EXPECT_EQ(tables[0][0][10], "Servicing\r\nBranch / Officer");
    // Row 0 holds the headings, and rows 1 to 5 are Cole's line, its separator, its subtotal and
    // two blanks.
    EXPECT_EQ(tables[0][6], kAble);
    EXPECT_EQ(tables[0][7], kBaker);
    EXPECT_EQ(tables[1].back(), kGrand);
    EXPECT_EQ(doc_.Font().size, 8); // whatever the saved size
    const QStringList paragraphs = Paragraphs();
    ASSERT_FALSE(paragraphs.isEmpty());
    EXPECT_EQ(paragraphs.back(),
              "LEGEND:  Under 'Current Rate' an asterisk (*) indicates a Floating Rate ... NO Base Rate is currently "
              "set!\r\n\t\t\tUnder 'Acct Number' a plus sign (+) indicates a SECURED loan   ||   Under 'Account "
              "Name' a double-dagger (" + QString::fromUtf8("\u2021") + ") indicates an INACTIVE account");

    // With the escrow column hidden every row has ten cells, amounts under their headings.
    doc_.KillDoc();
    Compose(ComposeTrial, data, QString(), true);
    const auto hidden = Tables();
    EXPECT_EQ(hidden[0][0].size(), 10);
    EXPECT_EQ(hidden[0][0][7], "Last Pymt");
    QStringList grand = kGrand;
    // Only the escrow cell goes. The cells after it move one place left, as their headings do.
    grand.removeAt(7);
    EXPECT_EQ(hidden[1].back(), grand);
}

// The branch and officer stand on one line of their column, as long as the
// account tab lets them be.
TEST_F(TrialBalanceTest, TheBranchAndOfficerKeepToOneLine)
{
    Sql("UPDATE LNCUST SET BrOffice = 'NORTH', Officer = 'R. MENDEZ' WHERE AcctNum = 'C-300'");
    Compose(ComposeTrial, Run("officer"));
    QStringList drawn;
    for (const print::DrawItem& item : doc_.PageAt(1).items)
        if (item.kind == print::DrawItem::Text)
            drawn << item.text;
    // Text that wraps is drawn in pieces, so finding the whole text as one item shows that it kept
    // to a single line.
    EXPECT_TRUE(drawn.contains("NORTH / R. MENDEZ")) << drawn.join(" | ").toStdString();
}

TEST_F(TrialBalanceTest, MissingWorkingFileFailsTheComposition)
{
    const ReportData data = Run("name");
    // The composer reads the lines from the working file and not from the report data, so removing
    // the file between the two steps has to fail the page, with no table left half built.
    QFile::remove(Work(kTrialFile));
    Compose(ComposeTrial, data);
    EXPECT_TRUE(frame_->failed);
    EXPECT_TRUE(Tables().isEmpty());
}

TEST_F(TrialBalanceTest, PreviewShowsItAndExportsCarryTheHeadingAndTotals)
{
    const ReportData data = Run("officer");
    preview::PrntPrevu w(ReportRun::Request(data, data.code));
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.windowTitle(), "Loan Trial Balance");
    EXPECT_EQ(w.Document().Orientation(), print::orLandscape);
    w.resize(1400, 950);
    w.show();
    // Showing a window only queues its painting. The short wait lets the events run before a
    // picture is taken.
    QTest::qWait(50);
    if (const QByteArray shot = qgetenv("CORVANE_SCREENSHOT"); !shot.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(shot)));
    }

    // Exported, the composer writes the heading the page decoration draws on screen.
    for (const auto format : {print::Document::ExportFormat::Html, print::Document::ExportFormat::Rtf}) {
        const bool html = format == print::Document::ExportFormat::Html;
        const QString file = data_.file(html ? "trial.html" : "trial.rtf");
        // The old document is cleared and the export target set before composing, because the
        // composer has to know that it is exporting to write the heading itself.
        doc_.KillDoc();
        doc_.SetExport(file, format);
        Compose(ComposeTrial, data);
        const auto tables = Tables();
        // The heading adds one table to the two that the page on screen has.
        ASSERT_GE(tables.size(), 3);
        EXPECT_EQ(tables[0], QList<QStringList>({{"TRIAL BALANCE Grouped by Servicing Officer",
                                                  "Printed 12/14/2026 9:05 am"},
                                                 {"Filename: " + path_, "Number of Accounts: 3"}}));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        if (const QByteArray dir = qgetenv("CORVANE_EXPORT_DIR"); !dir.isEmpty())
            QFile::copy(file, QString::fromLocal8Bit(dir) + (html ? "/trial.html" : "/trial.rtf"));
        // The texts are sought as unbroken runs of bytes, so markup in the middle of a phrase or
        // an amount would fail here.
        EXPECT_TRUE(bytes.contains("GRAND TOTALS:")) << (html ? "html" : "rtf");
        EXPECT_TRUE(bytes.contains("28000.49")) << (html ? "html" : "rtf");
        EXPECT_TRUE(bytes.contains("TRIAL BALANCE Grouped by Servicing Officer")) << (html ? "html" : "rtf");
    }
}

TEST_F(TrialBalanceTest, EveryPageShowsTheHeadingsOnceAndTotalsNeverStandWithoutThem)
{
    // More accounts, one at a time, until the totals are pushed onto a page
    // of their own and a few accounts beyond: every page with rows, the last
    // one above all, shows the column headings exactly once.
    auto pageOf = [this](const QString& text) {
        // The search runs backwards and so gives the last page that holds the text, or 0, which is
        // no page because pages count from 1.
        for (int p = doc_.PageCount(); p >= 1; --p)
            for (const print::DrawItem& item : doc_.PageAt(p).items)
                if (item.kind == print::DrawItem::Text && item.text == text)
                    return p;
        return 0;
    };
    auto headingsOn = [this](int page) {
        // One column's caption stands for the whole heading row, so the count shows a missing
        // heading as well as a doubled one.
        int count = 0;
        for (const print::DrawItem& item : doc_.PageAt(page).items)
            count += item.kind == print::DrawItem::Text && item.text == "Account Name";
        return count;
    };
    // Whether a page holds an account's row or the totals.
    auto rowsOn = [this](int page) {
        for (const print::DrawItem& item : doc_.PageAt(page).items)
            if (item.kind == print::DrawItem::Text
                && (item.text.startsWith("+ ") || item.text.startsWith(D) || item.text == kTrialTotals))
                return true;
        return false;
    };
    int pushedAt = 0;
    // The loop stops seven accounts after the totals first move to a new page. The limit of 140
    // only keeps it from running on if they never do.
    for (int n = 1; n < 140 && (pushedAt == 0 || n < pushedAt + 8); ++n) {
        // The zeros in front keep text order equal to number order, and Zed sorts after the three
        // sample names, so each new account is the last row before the totals.
        Sql("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)",
            {QString("Z-%1").arg(n, 3, 10, QChar('0')), QString("Zed %1").arg(n, 3, 10, QChar('0'))});
        const ReportData data = Run("name");
        doc_.KillDoc();
        Compose(ComposeTrial, data);
        const int totals = pageOf(kTrialTotals);
        // Secured is left NULL in these rows, so they carry the unsecured mark. It is trimmed here
        // because the pattern supplies the blank.
        const int lastAccount = pageOf(QString("%1 Z-%2").arg(D.trimmed()).arg(n, 3, 10, QChar('0')));
        ASSERT_GT(totals, 0);
        // A page with neither an account nor the totals must have no headings either.
        for (int p = 1; p <= doc_.PageCount(); ++p)
            EXPECT_EQ(headingsOn(p), rowsOn(p) ? 1 : 0) << n << " accounts, page " << p;
        // Only the first count that pushes the totals over is kept, since it fixes where the loop
        // ends.
        if (totals > lastAccount && pushedAt == 0)
            pushedAt = n;
        // Totals alone on a page add a table. Once a later account reaches that page too, the
        // number falls back to two.
        EXPECT_EQ(Tables().size(), totals > lastAccount ? 3 : 2) << n << " accounts";
    }
    // If the totals had never been pushed over, the case this test is about would not have been
    // tried.
    EXPECT_GT(pushedAt, 0);
}

} // namespace
