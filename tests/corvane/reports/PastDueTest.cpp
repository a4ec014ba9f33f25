// The past-due report: aging with a fixed today, the line kinds of the
// working file, the grouped and customized selections, and its layout.
#include "ReportsFixture.h"

#include "corvane/reports/CustomCriteria.h"
#include "corvane/reports/PastDueLayout.h"
#include "corvane/reports/PastDueReport.h"

using namespace reports;
using namespace reports_test;

namespace {

// Fills a test database with a few loans, writes the past-due working file from it and compares
// that file, whole or by chosen cells, with text worked out by hand. Add stores a loan as an
// account row and a billing row, Book adds the standard set, and Write runs the report as of
// kToday, after which Lines reads the file back. The fixed date decides how late a loan is, so
// changing it moves loans between buckets and alters the totals. Most variations edit rows with
// Sql after Book and write again; the layout test composes a document from the result.
const QDate kToday(2024, 3, 15);
const QString R = "------------";

class PastDueTest : public ReportsTest
{
protected:
    // Filled by position in Book, so the field order matters: late fees come before escrow here,
    // while the working file has escrow in column 7 and late fees in column 8.
    struct Loan {
        const char* num;
        const char* name;
        const char* branch;
        bool active;
        double balance;
        const char* lastDue; // empty: none
        const char* nextDue;
        double intDue, prinDue, otherDue, lfDue, escroDue;
        int freq = 2;
        const char* maty = nullptr;
    };
    // One loan becomes two rows joined by AcctNum, and both must exist for it to be reported.
    // Secured follows from the number: S-1 is stored as secured and printed with "+", A-2 is not
    // and gets a dash or dagger.
    void Add(const Loan& l)
    {
        Sql("INSERT INTO LNCUST (AcctNum, AcctName, Officer, BrOffice, ActiveAC, CurrBal, Secured) "
            "VALUES (?, ?, 'Ann', ?, ?, ?, ?)",
            {l.num, l.name, l.branch, l.active, l.balance, QString(l.num).startsWith("S")});
        // lastDue is dereferenced to test for an empty string, so it must not be a null pointer;
        // maty may be one. Both cases are bound as NULL.
        Sql("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue, PrinDue, OtherDue, "
            "LtFeeDue, EscroDue, BillFreq, MatyDate, SchdBal) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {l.num, l.name, l.name, l.nextDue, *l.lastDue ? QVariant(l.lastDue) : QVariant(), l.intDue, l.prinDue,
             l.otherDue, l.lfDue, l.escroDue, l.freq, l.maty ? QVariant(l.maty) : QVariant()});
    }
    // The worked example: days late 91, 90, 89, 1, 0 and one whose dues add up to nothing.
    void Book()
    {
        // Over a year late, yet interest 10 and principal -10 add up to 0, so it must not appear.
        // It is also inserted first, although Fox sorts last by name.
        Add({"A-6", "Fox", "", true, 80, "2023-01-01", "2024-04-01", 10, -10, 0, 0, 0});
        Add({"S-1", "Able", "", true, 1000, "2023-12-15", "2024-04-15", 10, 90, 0, 0, 0});
        // Inactive and with a maturity date before kToday, which gives the double dagger and the
        // [M] mark.
        Add({"A-2", "Baker Brightwater Marine Suppl", "", false, 500, "2023-12-16", "2024-01-15", 0, 200, 0, 0, 0, 2, "2024-01-15"});
        // Has a zero balance but 5.00 due, so it is still past due. Frequency 9 prints as 0 where
        // the default 2 prints as 12.
        Add({"A-3", "Cole", "", true, 0, "2023-12-17", "2024-04-17", 5, 0, 0, 0, 0, 9});
        Add({"A-4", "Dale", "", true, 250, "2024-03-14", "2024-04-14", 0, 0, 0, 15, 0});
        // Due on kToday itself, so 0 days late and left out, although 10.00 is due.
        Add({"A-5", "Eve", "", true, 70, "2024-03-15", "2024-04-15", 10, 0, 0, 0, 0});
    }
    PastDueResult Write(int type, const PastDueCustom& custom = {})
    {
        return WritePastDue(db_, type, kToday, "AcctName", custom, Work(kPastDueFile));
    }
    // Null strings compare equal to the empty ones read from the file.
    static QStringList Blank() { return QStringList(12, QString()); }
    // Dashes stand under the six amount columns, 3 to 8, and under the balance in column 11; the
    // dates and the payment count have no total.
    static QStringList Rule() { return {"", "", "", R, R, R, R, R, R, "", "", R}; }
};

TEST(PastDueBucketTest, DaysLateGoIntoTheirBucket)
{
    // Both sides of each boundary are tried: 29 and 30, 59 and 60, 89 and 90. Buckets are numbered
    // from the oldest debt down, so 90 days gives 1 and a single day gives 4.
    const std::pair<int, int> cases[] = {{1, 4}, {29, 4}, {30, 3}, {59, 3}, {60, 2}, {89, 2}, {90, 1}, {91, 1}};
    for (const auto& [days, bucket] : cases)
        EXPECT_EQ(PastDueBucket(days), bucket) << days;
    EXPECT_EQ(PastDueBucketHeading(1), "90+ days     ...............");
    EXPECT_EQ(PastDueBucketTotals(4), "          Totals: under 30 days");
}

TEST_F(PastDueTest, AgedReportBucketsSubtotalsAndTotals)
{
    Book();
    const PastDueResult r = Write(0);
    EXPECT_EQ(r.outcome, PastDueResult::Written);
    EXPECT_EQ(r.data.code, "PSTDUE");
    EXPECT_EQ(r.data.title, "Past Due Accounts (Aged)");
    // Four of the six loans qualify: Eve is not late yet and Fox owes nothing on balance.
    EXPECT_EQ(r.data.rows, 4);
    // No loan in Book has escrow due, so the report suggests hiding that column.
    EXPECT_TRUE(r.data.hideEscro);
    // A name is written whole (the layout keeps it on its line), the matured mark after it.
    const QString matured = QString::fromUtf8("\u2021 Baker Brightwater Marine Suppl [M]");
    // Oldest bucket first, by name within a bucket. No loan is 30 to 59 days late, so that bucket
    // has neither heading nor totals. The grand total adds the bucket totals: 300 + 5 + 15 = 320
    // due, and 1,500 + 0 + 250 = 1,750 in balances.
    const QList<QStringList> expected{
        {"...............", "90+ days     ...............", "", "", "", "", "", "", "", "", "", ""},
        {"+ S-1", "Able", "12/15/23", "100.00", "10.00", "90.00", "0.00", "0.00", "0.00", "12", "04/15/24", "1,000.00"},
        {QString::fromUtf8("\u2013 A-2"), matured, "12/16/23", "200.00", "0.00", "200.00", "0.00", "0.00", "0.00",
         "12", "01/15/24", "500.00"},
        Rule(),
        {"", "Totals: 90+ days", "", "300.00", "10.00", "290.00", "0.00", "0.00", "0.00", "", "", "1,500.00"},
        Blank(),
        {"...............", "60-89 days     ...............", "", "", "", "", "", "", "", "", "", ""},
        {QString::fromUtf8("\u2013 A-3"), "Cole", "12/17/23", "5.00", "5.00", "0.00", "0.00", "0.00", "0.00", "0",
         "04/17/24", "0.00"},
        // Written although the bucket's balances sum to zero.
        Rule(),
        {"", "Totals: 60-89 days", "", "5.00", "5.00", "0.00", "0.00", "0.00", "0.00", "", "", "0.00"},
        Blank(),
        {"...............", "Under 30 days     ...............", "", "", "", "", "", "", "", "", "", ""},
        {QString::fromUtf8("\u2013 A-4"), "Dale", "03/14/24", "15.00", "0.00", "0.00", "0.00", "0.00", "15.00", "12",
         "04/14/24", "250.00"},
        Rule(),
        {"", "Totals: under 30 days", "", "15.00", "0.00", "0.00", "0.00", "0.00", "15.00", "", "", "250.00"},
        Blank(),
        {"", "**  TOTALS (4 accts):", "", "320.00", "15.00", "290.00", "0.00", "0.00", "15.00", "", "", "1,750.00"},
    };
    EXPECT_EQ(Lines(kPastDueFile, kPastDueFields), expected);
}

TEST_F(PastDueTest, OrdersGroupsAndCounts)
{
    Book();
    // One non-zero escrow amount is enough to turn hideEscro off.
    Sql("UPDATE BILLING SET EscroDue = 2.5 WHERE AcctNum = 'A-4'");
    const PastDueResult byNumber = Write(2);
    EXPECT_EQ(byNumber.data.title, "Past Due Accounts sorted by Account Number");
    EXPECT_FALSE(byNumber.data.hideEscro);
    const auto lines = Lines(kPastDueFile, kPastDueFields);
    // Four accounts, a blank line and the totals, without headings or subtotals. By number S-1
    // comes last, whereas by name it would be first.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0][0], QString::fromUtf8("\u2013 A-2"));
    EXPECT_EQ(lines[3][0], "+ S-1");
    EXPECT_EQ(lines[4], Blank());
    EXPECT_EQ(lines[5][7], "2.50");

    // Every branch empty: one group, labelled as unknown.
    EXPECT_EQ(Write(3).data.title, "Past Due Accounts grouped by Servicing Branch");
    const auto grouped = Lines(kPastDueFile, kPastDueFields);
    // Four accounts, two lines that close the group with its subtotal, then a blank line and the
    // grand total.
    ASSERT_EQ(grouped.size(), 4 + 2 + 2);
    EXPECT_EQ(grouped[5][1], "* Totals for (unknown branch)");
    EXPECT_EQ(grouped[7][1], "**  TOTALS (4 accts):");

    // Two branches: the first group's subtotal and two blank lines, then the next.
    // One branch spelled in two cases is one group.
    Sql("UPDATE LNCUST SET BrOffice = 'North' WHERE AcctNum = 'A-3'");
    Sql("UPDATE LNCUST SET BrOffice = 'NORTH' WHERE AcctNum = 'A-4'");
    Write(3);
    const auto branches = Lines(kPastDueFile, kPastDueFields);
    // The two loans without a branch come first, with two closing lines and two blank ones; the
    // North pair follows with its own closing lines, then the blank line and the grand total.
    ASSERT_EQ(branches.size(), 2 + 2 + 2 + 2 + 2 + 2);
    EXPECT_EQ(branches[3][1], "* Totals for (unknown branch)");
    EXPECT_EQ(branches[3][3], "300.00");
    EXPECT_EQ(branches[4], Blank());
    EXPECT_EQ(branches[5], Blank());
    // The label takes the spelling stored on A-3, the first loan of the group.
    EXPECT_EQ(branches[9][1], "* Totals for North");
    // Cole's 5.00 plus Dale's 15.00 late fee and the 2.50 escrow set above.
    EXPECT_EQ(branches[9][3], "22.50");

    // One past-due account.
    Sql("DELETE FROM BILLING WHERE AcctNum <> 'A-4'");
    Write(1);
    EXPECT_EQ(Lines(kPastDueFile, kPastDueFields).back()[1], "**  TOTALS (1 acct):");
}

TEST_F(PastDueTest, NothingToReportOutcomes)
{
    // The rows added step by step move the result on by one outcome at a time. With both tables
    // empty the missing accounts are reported, not the missing billing.
    EXPECT_EQ(Write(0).outcome, PastDueResult::NoAccounts);
    Sql("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('A-1', 'Able')");
    EXPECT_EQ(Write(0).outcome, PastDueResult::NoBilling);
    Sql("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES ('Z-9', 'Zed', 'Zed', '2024-04-01')");
    EXPECT_EQ(Write(0).outcome, PastDueResult::NoPairs);
    // The number pairs with A-1 despite its lower case and trailing spaces; otherwise the outcome
    // would still be NoPairs. Being due on kToday, it is 0 days late.
    Sql("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue) "
        "VALUES ('a-1  ', 'Able', 'Able', '2024-04-01', '2024-03-15', 9)");
    const PastDueResult none = Write(0);
    EXPECT_EQ(none.outcome, PastDueResult::NonePastDue);
    EXPECT_TRUE(none.data.empty);
}

TEST_F(PastDueTest, CustomReportReportsOnlyTrueOrphans)
{
    Book();
    Sql("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue) "
        "VALUES ('Z-9', 'Zed', 'Zed', '2024-04-01', '2024-01-01', 9)");
    // Baker is inactive: the criteria leave it out quietly; Z-9 has no account at all.
    const PastDueResult r = Write(kPastDueCustom, {"[LNCUST].[ActiveAC] = True", "AcctNum"});
    EXPECT_EQ(r.outcome, PastDueResult::Written);
    EXPECT_EQ(r.data.code, "PSTDUECUSTOM");
    EXPECT_EQ(r.data.title, "Past Due Accounts sorted by Account Number");
    // The orphan is listed here only and does not count as a row; the three rows are Able, Cole
    // and Dale.
    EXPECT_EQ(r.orphans, QStringList{"Z-9"});
    EXPECT_EQ(r.data.rows, 3);

    // A selection that matches nothing gives the same outcome as a file without accounts.
    EXPECT_EQ(Write(kPastDueCustom, {"[BILLING].[IntDue] > 1000 AND [LNCUST].[CurrBal] > 1000000", ""}).outcome,
              PastDueResult::NoAccounts);
    // An unknown sort column is refused, not put into the query.
    EXPECT_THROW(Write(kPastDueCustom, {"", "AcctNum; DROP TABLE LNCUST"}), dao::Error);
}

// Criteria on the account and on its billing record hold together, joined
// as the user joined them.
TEST_F(PastDueTest, CustomCriteriaAcrossBothTablesKeepTheirConnective)
{
    Book();
    // The other loans keep the officer Add gives them, so the officer criterion alone picks out
    // Cole.
    Sql("UPDATE LNCUST SET Officer = 'R. MENDEZ' WHERE AcctNum = 'A-3'");
    struct Case {
        bool orConnective;
        QStringList accounts; // past due, in the report's order
    };
    // Interest above 0 holds for Able, Cole, Eve and Fox, but Eve is not late and Fox's dues
    // cancel out. OR therefore adds just Able. The empty sort gives name order; by number A-3
    // would precede S-1.
    const Case cases[] = {{false, {"Cole"}}, {true, {"Able", "Cole"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orConnective ? "OR" : "AND");
        CriteriaRow officer{"Servicing Officer", 5, "Equals"};
        officer.typed = "R. MENDEZ";
        CriteriaRow interest{"Interest Due", 15, "Greater than"};
        interest.typed = "0";
        // The connective is set on the second row, which it joins to the first.
        interest.orConnective = c.orConnective;
        const CustomCriteria cc = BuildCustomCriteria(db_, kFamilyPastDue, {officer, interest});
        ASSERT_TRUE(cc.error.isEmpty());
        // The criteria text and its parameters belong together and must both be passed on.
        const PastDueResult r = Write(kPastDueCustom, {cc.where, "", cc.params});
        EXPECT_EQ(r.data.rows, c.accounts.size());
        QStringList names;
        // Keeps the loan lines and drops totals and blanks. Baker is matched by part of the text
        // because marks surround the name.
        for (const QStringList& line : Lines(kPastDueFile, kPastDueFields))
            if (QStringList{"Able", "Cole", "Dale", "Eve", "Fox"}.contains(line[1]) || line[1].contains("Baker"))
                names << line[1];
        EXPECT_EQ(names, c.accounts);
    }
}

TEST_F(PastDueTest, LayoutWithEscrowShownAndHidden)
{
    Book();
    const PastDueResult r = Write(0);
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        // The flag passed here decides, not r.data.hideEscro: that is true in both passes, yet the
        // first shows the column.
        Compose(ComposePastDue, r.data, QString(), hidden);
        EXPECT_EQ(frame_->pageHeading, "Past Due Accounts (Aged)");
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 2);
        const QStringList head = tables[0][0];
        ASSERT_EQ(head.size(), hidden ? 11 : 12);
        EXPECT_EQ(head.contains("Escrow Due"), !hidden);
        // Row 0 holds the column heads and row 1 the bucket heading, so the first loan is in row
        // 2.
        EXPECT_EQ(tables[0][2][1], "Able");
        EXPECT_EQ(tables[1][0][1], "**  TOTALS (4 accts):");
        EXPECT_EQ(tables[1][0].last(), "1,750.00");
        EXPECT_EQ(frame_->Doc().MarginLeft(), hidden ? 1080 : 720);
    }
    // Read after the loop, so this is the document of the last pass, with escrow hidden.
    const QStringList paragraphs = Paragraphs();
    ASSERT_FALSE(paragraphs.isEmpty());
    EXPECT_TRUE(paragraphs.last().startsWith("LEGEND:   Account Name - [M]=Matured"));
    EXPECT_TRUE(paragraphs.last().endsWith(QString::fromUtf8("double-dagger (\u2021) indicates an INACTIVE account")));
}

} // namespace
