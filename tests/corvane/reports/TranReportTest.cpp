// The transaction report and statement of account: the dialog's codes, the
// working file in posting order with its running principal and totals, and
// the layout with the escrow column shown and hidden.
#include "ReportsFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/reports/TranLayout.h"
#include "corvane/reports/TranReport.h"
#include "corvane/reports/TranType.h"
#include "platform/forms/Forms.h"
#include "support/ModalScript.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace reports;
using namespace reports_test;
using testing_support::Exact;
using testing_support::ModalScript;

namespace {

// The dialog's starting period follows this clock: on 15 March 2024 its boxes open with
// 03/01/2024, the first of the month, and 03/15/2024, the day itself.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 0));

// ---- The dialog ------------------------------------------------------------------------------

TEST_F(ReportsTest, TranTypeCodes)
{
    // The clock must be set before a dialog is built, or the default dates checked below would
    // change with the day of the run.
    rt::ClockOverride clock(kNow);
    struct Case {
        int kind;
        const char* from;
        const char* to;
        const char* tag; // empty: the dialog stays open with the message
        const char* title;
    };
    // Kind 0 is the life of the loan and needs no dates. Kind 1 is a statement, whose tag joins
    // the code and both dates with semicolons, each date written out in full: 2/1/24 becomes
    // 02/01/2024. A refused date leaves the tag empty and is quoted in the title of the message.
    const Case cases[] = {
        {0, "", "", "ALLT", ""},
        {1, "2/1/24", "02/29/2024", "STMT;02/01/2024;02/29/2024", ""},
        // The dialog does not compare the two dates.
        {1, "03/10/2024", "03/01/2024", "STMT;03/10/2024;03/01/2024", ""},
        {1, "13/45/2024", "03/01/2024", "", "ILLEGAL DATE...13/45/2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TranType dlg({}, {});
        // The flag goes up as the dialog is constructed, before it is shown.
        EXPECT_TRUE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::TranReport]);
        dlg.show();
        if (const QByteArray dir = qgetenv("CORVANE_PAGE_DIR"); !dir.isEmpty())
            dlg.grab().save(QString::fromLocal8Bit(dir) + "/TranType.png");
        EXPECT_EQ(dlg.txtStmtDt(0)->text(), "03/01/2024");
        EXPECT_EQ(dlg.txtStmtDt(1)->text(), "03/15/2024");
        EXPECT_FALSE(dlg.txtStmtDt(0)->isEnabled());
        QRadioButton* kind = dlg.optTranType(c.kind);
        // The click lands 6 pixels from the left edge, on the round mark itself. A radio button
        // takes clicks only on its mark and caption, so the middle of a wide one could miss.
        QTest::mouseClick(kind, Qt::LeftButton, {}, QPoint(6, kind->height() / 2));
        EXPECT_EQ(dlg.txtStmtDt(1)->isEnabled(), c.kind == 1);
        if (c.kind == 1) {
            dlg.txtStmtDt(0)->setText(QString::fromLatin1(c.from));
            dlg.txtStmtDt(1)->setText(QString::fromLatin1(c.to));
        }
        // The answer has to be queued before Okay is clicked, because a modal message holds up the
        // click until it is answered.
        ModalScript script;
        if (!*c.tag)
            script.MsgBox(QString::fromLatin1(c.title), Exact("Please enter a valid date using format 'mm/dd/yy[yy]'"),
                          forms::vbOK);
        dlg.cmdOkay->Click();
        script.Verify();
        EXPECT_EQ(forms::Tag(&dlg), QString::fromLatin1(c.tag));
        // An accepted dialog hides and drops its flag at once, while the object still exists. A
        // refused one stays visible with the flag up, so that the user can correct the date.
        EXPECT_EQ(dlg.isVisible(), !*c.tag);
        EXPECT_EQ(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::TranReport], !*c.tag);
    }
    // The last case ends with its dialog still open, so here the flag has fallen through the
    // dialog's destruction at the end of the loop body.
    EXPECT_FALSE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::TranReport]);
}

TEST_F(ReportsTest, TranTypeCancelWithAnEmptyBoxAndDigitsOnly)
{
    rt::ClockOverride clock(kNow);
    TranType dlg({}, {});
    dlg.show();
    QTest::mouseClick(dlg.optTranType(1), Qt::LeftButton, {}, QPoint(6, dlg.optTranType(1)->height() / 2));
    // The focus has to be in the box first, so that moving to Cancel later is a real departure
    // from an empty box.
    dlg.txtStmtDt(0)->setFocus();
    dlg.txtStmtDt(0)->clear();
    // The box drops the letters key by key and keeps digits and slashes: 3a/b1/2x4 leaves 3/1/24.
    QTest::keyClicks(dlg.txtStmtDt(0), "3a/b1/2x4");
    EXPECT_EQ(dlg.txtStmtDt(0)->text(), "3/1/24");
    dlg.txtStmtDt(0)->clear();
    // Going to Cancel from an empty box asks nothing (the script has no question).
    ModalScript script;
    dlg.cmdCancel->setFocus();
    dlg.cmdCancel->Click();
    EXPECT_EQ(forms::Tag(&dlg), "CANCEL");
    EXPECT_FALSE(CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::TranReport]);
}

// ---- The working file ------------------------------------------------------------------------

// The worked example: account A-1 in posting order. The second row was posted
// in February but takes effect in December, so a statement of January and
// February leaves it out; each row's principal after it is its own OldPrin
// less its payment:
//
// | posted      | effective  | OldPrin   | PrinPymt | fee+other | escrow | principal after |
// |-------------|------------|-----------|----------|-----------|--------|-----------------|
// | 01/31/2024  | 01/31/2024 | 10,000.00 |   250.00 |      7.50 |   0.00 |        9,750.00 |
// | 02/20/2024  | 12/20/2023 |  9,750.00 |   100.00 |      0.00 |   0.00 |        9,650.00 |
// | 02/29/2024  | 02/29/2024 |  9,650.00 |   155.10 |      0.00 |  25.00 |        9,494.90 |
class TranReportTest : public ReportsTest
{
protected:
    void Book()
    {
        Add("2024-01-31 10:00:00", "2024-01-31", "Payment", 49.32, 49.32, 250, 5, 2.5, 0, 10000, 30);
        Add("2024-02-20 09:00:00", "2023-12-20", "Principal adjustment", 0, 0, 100, 0, 0, 0, 9750, 0);
        Add("2024-02-29 10:00:00", "2024-02-29", "Payment", 46.65, 46.65, 155.1, 0, 0, 25, 9650, 29);
        // This row falls inside the period the statement test asks for. If the account filter were
        // lost, the life of loan report would have 4 rows instead of 3 and a principal total of
        // 506.10 instead of 505.10.
        Sql("INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, TranDescr, PrinPymt, OldPrin) "
            "VALUES ('B-2', '2024-02-01 09:00:00', '2024-02-01', 'Other account', 1, 500)");
    }
    // The parameters end with days, but the bound list follows the SQL columns, where DaysAccr
    // comes before the interest. A new column has to be placed in both orders.
    void Add(const char* posted, const char* effective, const char* descr, double intAccr, double intPymt,
             double prin, double fee, double other, double escrow, double oldPrin, int days)
    {
        // The account number is stored with a trailing blank, while Write asks for it in lower
        // case, so each report also proves that the match ignores both. The rate of 6, the
        // LastUpdt date and the 1.25 of unpaid interest are the same on every row.
        Sql("INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, TranDescr, TranRate, DaysAccr, IntAccr, IntPymt, "
            "PrinPymt, LtFeePymt, OtherPymt, EscroPmt, OldPrin, LastUpdt, UnpdInt) "
            "VALUES ('A-1 ', ?, ?, ?, 6, ?, ?, ?, ?, ?, ?, ?, ?, '2024-01-01', 1.25)",
            {posted, effective, descr, days, intAccr, intPymt, prin, fee, other, escrow, oldPrin});
    }
    // Every call uses the same working path, so a test has to read its lines before it writes the
    // next report.
    ReportData Write(const QString& code, std::optional<PayoffQuoteText> payoff = std::nullopt)
    {
        return WriteTranReport(db_, code, "a-1", payoff, Work(kTranFile));
    }
};

TEST_F(TranReportTest, LifeOfLoanReport)
{
    Book();
    const ReportData d = Write("ALLT", PayoffQuoteText{"03/15/2024", "$9,600.00"});
    EXPECT_EQ(d.rows, 3);
    // The third row pays 25.00 into escrow, so the column may not be hidden.
    EXPECT_FALSE(d.hideEscro);
    const auto lines = Lines(kTranFile, kTranFields);
    // Six lines: the opening balance, three transactions, the totals and the payoff.
    ASSERT_EQ(lines.size(), 6);
    // The opening line shows what stood before the first transaction: its LastUpdt date, its
    // UnpdInt of 1.25 and its OldPrin of 10,000.00.
    EXPECT_EQ(lines[0], QStringList({"01/01/24", "Balances brought forward...", "", "", "1.25", "", "", "", "",
                                     "10,000.00"}));
    EXPECT_EQ(lines[1], QStringList({"01/31/24", "Payment", "6.0000", "30", "49.32", "49.32", "7.50", "0.00",
                                     "250.00", "9,750.00"}));
    EXPECT_EQ(lines[2][9], "9,650.00");
    EXPECT_EQ(lines[3][9], "9,494.90");
    // Interest paid is 49.32 + 46.65 = 95.97 and principal is 250 + 100 + 155.10 = 505.10. Accrued
    // interest and the running principal are not totalled.
    EXPECT_EQ(lines[4], QStringList({"", "Total Payments/(Charges):", "", "", "", "95.97", "7.50", "25.00",
                                     "505.10", ""}));
    // The payoff arrives as finished text and goes unchanged into the principal payment column.
    EXPECT_EQ(lines[5], QStringList({"", "PAYOFF AS OF 03/15/2024", "", "", "", "", "", "", "$9,600.00", ""}));
}

TEST_F(TranReportTest, StatementFollowsEachRowsOwnPrincipal)
{
    Book();
    const ReportData d = Write("STMT;01/01/2024;02/29/2024", PayoffQuoteText{"03/15/2024", "$9,600.00"});
    EXPECT_EQ(d.rows, 2);
    const auto lines = Lines(kTranFile, kTranFields);
    ASSERT_EQ(lines.size(), 4); // no payoff line on a statement
    // Unlike the life of loan report, a statement brings forward the principal alone and leaves
    // the interest cell empty.
    EXPECT_EQ(lines[0], QStringList({"01/01/24", "Principal balance brought forward...", "", "", "", "", "", "", "",
                                     "10,000.00"}));
    EXPECT_EQ(lines[1][9], "9,750.00");
    EXPECT_EQ(lines[2][0], "02/29/24");
    // This is 9,650.00 less 155.10. Carried on from the line above, it would be 9,750.00 less
    // 155.10, or 9,594.90, because the row left out paid 100.00.
    EXPECT_EQ(lines[2][9], "9,494.90");
    // Without the row left out, principal comes to 250 + 155.10 = 405.10.
    EXPECT_EQ(lines[3], QStringList({"", "Total Payments/(Charges):", "", "", "", "95.97", "7.50", "25.00",
                                     "405.10", ""}));

    // A period without the account's transactions writes nothing.
    QFile::remove(Work(kTranFile));
    EXPECT_TRUE(Write("STMT;03/01/2024;03/31/2024").empty);
    // The earlier file was removed first, so its absence now shows that an empty period does not
    // even create one.
    EXPECT_FALSE(QFile::exists(Work(kTranFile)));
    // The message takes its two dates out of the code and prints the account number as it was
    // passed.
    EXPECT_EQ(NoStatementText("A-1", "STMT;03/01/2024;03/31/2024"),
              "No transactions found for Loan Number A-1 between 03/01/2024 and 03/31/2024!");
    // Only a report without any escrow payment may hide the column.
    EXPECT_TRUE(Write("STMT;01/01/2024;01/31/2024").hideEscro);
}

TEST_F(TranReportTest, LayoutWithEscrowShownAndHidden)
{
    Book();
    const ReportData d = Write("ALLT", PayoffQuoteText{"03/15/2024", "$9,600.00"});
    // One working file serves both passes. Hiding is decided by the argument to the layout, even
    // though this report's own hideEscro is false.
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        Compose(ComposeTran, d, "ALLT", hidden);
        EXPECT_EQ(frame_->pageHeading, "LOAN TRANSACTION REPORT");
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 3);
        const QStringList head = tables[0][0];
        ASSERT_EQ(head.size(), hidden ? 9 : 10);
        EXPECT_EQ(head[3], "Days Accr");
        EXPECT_EQ(head.contains("Escrow Payment"), !hidden);
        // The headings, the opening balance and three transactions.
        EXPECT_EQ(tables[0].size(), 5);
        EXPECT_EQ(tables[0][4].last(), "9,494.90");
        EXPECT_EQ(tables[1][0][1], "Total Payments/(Charges):");
        // Escrow is column 7 of the working file, so hiding it moves the principal payment from 8
        // to 7.
        EXPECT_EQ(tables[1][0][hidden ? 7 : 8], "505.10");
        EXPECT_EQ(tables[2][0][1], "PAYOFF AS OF 03/15/2024");
        EXPECT_EQ(tables[2][0][hidden ? 7 : 8], "$9,600.00");
        // Nine columns leave room for a larger type than ten. The layout stores the size in the
        // shared preferences, so it outlasts the composition.
        EXPECT_EQ(CrvnBas::Prefs.RptFontSize, hidden ? 8 : 7);
        // The account box over the rows stays readable however small they print.
        bool boxSeen = false;
        for (const print::DrawItem& item : doc_.PageAt(1).items) {
            if (item.kind != print::DrawItem::Text || item.text != "Current Accrued Interest Due:")
                continue;
            boxSeen = true;
            EXPECT_GE(item.font.size, 8);
            EXPECT_LE(item.font.size, 10);
        }
        // Without this check the size limits above would pass on a page that has no box at all.
        EXPECT_TRUE(boxSeen);
    }
    for (const QString& p : Paragraphs())
        EXPECT_FALSE(p.startsWith("* NOTE"));

    // A 360/360 loan's statement: its days heading and the closing note.
    account_.intBasis = 2;
    const ReportData s = Write("STMT;01/01/2024;02/29/2024");
    // The layout is given the bare style word, without the dates that the code for the working
    // file carries.
    Compose(ComposeTran, s, "STMT", true);
    EXPECT_EQ(frame_->pageHeading, "STATEMENT OF ACCOUNT");
    // The asterisk ties the heading to the note below and, like the note, is absent on the earlier
    // layouts.
    EXPECT_EQ(Tables()[0][0][3], "*Days Accr");
    EXPECT_EQ(Paragraphs().last(),
              "* NOTE: Days Accr are 'adjusted days' based on equal 30 day months and may differ from actual calendar "
              "days.");
}

} // namespace
