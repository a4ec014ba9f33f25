// The criteria of customized reports: every value a bound parameter, so an
// apostrophe, a percent sign or an underscore is matched as itself.
#include "ReportsFixture.h"

#include "corvane/reports/CustomCriteria.h"

#include "platform/dao/Recordset.h"

using namespace reports;
using namespace reports_test;

namespace {

// Turns hand-made criteria rows into a query condition and checks three results of it: the
// condition's text with its bound values, the wording shown to the user, and the accounts it
// selects. A test makes rows with Typed or Chosen, passes them to BuildCustomCriteria with a
// report family, and gives the result to Select, which runs it on db_. The condition text holds
// placeholders, so it has to travel with its params in the same order. The expected account lists
// rest on the six customers and two billing rows that SetUp stores.
class CustomCriteriaTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Names that tell a literal ' % _ from a wildcard or a broken query.
        Account("A1", "O'Brien", 100, "2026-01-15");
        // The names come in pairs: A2 is A1 without the apostrophe, A4 is A3 without the percent
        // sign, and A6 has a letter where A5 has an underscore. A character that is dropped or
        // read as a wildcard would bring in the other half of the pair.
        Account("A2", "OBrien", 200, "2026-02-15");
        Account("A3", "50% Off", 300, "2026-03-15");
        Account("A4", "50 Off", 400, "2026-04-15");
        Account("A5", "Lee_Ann", 500, "2026-05-15");
        Account("A6", "LeeXAnn", 600, "2026-06-15");
        Sql("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, IntOnly, NextDue) VALUES "
            "('A1', 'O''Brien', 'x', 2, 10, 1, '2027-01-01')");
        // The two billing rows differ in frequency (2 and 3), due day (10 and 15) and
        // interest-only flag, so a chosen code can match one of them at most.
        Sql("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, IntOnly, NextDue) VALUES "
            "('A2', 'OBrien', 'x', 3, 15, 0, '2027-01-01')");
    }
    // The name is stored as the officer too. Secured follows from the balance: above 300 it is
    // true, so A4 to A6 are secured and A3, at exactly 300, is not.
    void Account(const QString& num, const QString& name, double bal, const QString& payDate)
    {
        Sql("INSERT INTO LNCUST (AcctNum, AcctName, CurrBal, LastPayDt, Officer, Secured) VALUES (?, ?, ?, "
            "?, ?, ?)",
            {num, name, bal, payDate, name, bal > 300});
    }
    // The account numbers the criteria select from `table`.
    QStringList Select(const CustomCriteria& c, const QString& table = "LNCUST")
    {
        QStringList out;
        // The table name goes into the query text itself, so pass fixed names. The ordering makes
        // the result comparable with a literal list.
        dao::Recordset rs = db_.OpenRecordset(
            "Select AcctNum FROM " + table + " Where (" + c.where + ") ORDER BY AcctNum", c.params);
        for (; !rs.EOF_(); rs.MoveNext())
            out << rs.Value(0).toString();
        return out;
    }
    // The position counts within the field list of one family: 7 is Current Balance for the list
    // and trial families, but Due Date for the info family.
    static CriteriaRow Typed(const QString& caption, int position, const QString& op, const QString& value,
                             bool orConnective = false)
    {
        CriteriaRow r;
        r.caption = caption;
        r.position = position;
        r.op = op;
        r.typed = value;
        r.orConnective = orConnective;
        return r;
    }
    // The choice is the zero-based index in the value list; the caption serves the readable text.
    static CriteriaRow Chosen(const QString& caption, int position, int choice, const QString& text)
    {
        CriteriaRow r;
        r.caption = caption;
        r.position = position;
        r.op = "Equals";
        r.fromChooser = true;
        r.choice = choice;
        r.choiceCaption = text;
        return r;
    }
};

TEST_F(CustomCriteriaTest, TypedValuesMatchApostrophePercentAndUnderscoreLiterally)
{
    struct Case
    {
        const char* op;
        const char* value;
        QStringList expected;
    };
    // The comparisons depend on character order. "50 Off" sorts before "50%" because a space
    // precedes the percent sign, while "50% Off" is longer and sorts after it. "LeeXAnn" is
    // greater than "Lee_" because its X compares as a small x, which follows the underscore; a
    // capital X would precede it. The last value would select every account if it became part of
    // the query, and as a bound value it finds none.
    const Case cases[] = {
        {"Contains", "'", {"A1"}},
        {"Contains", "%", {"A3"}},
        {"Contains", "_", {"A5"}},
        {"Contains", "'B", {"A1"}},
        {"Starts with", "O'", {"A1"}},
        {"Starts with", "50%", {"A3"}},
        {"Starts with", "Lee_", {"A5"}},
        {"Equals", "O'Brien", {"A1"}},
        {"Equals", "50% Off", {"A3"}},
        {"Equals", "Lee_Ann", {"A5"}},
        {"Equal/greater than", "O'", {"A1", "A2"}},
        {"Equal/less than", "50%", {"A4"}},
        {"Greater than", "Lee_", {"A1", "A2", "A5", "A6"}}, // names compare without regard to case
        {"Less than", "Lee_", {"A3", "A4"}},
        {"Contains", "x' OR 'a'='a", {}},
    };
    for (const Case& c : cases) {
        const CustomCriteria cc =
            BuildCustomCriteria(db_, kFamilyList, {Typed("Account Name", 1, c.op, c.value)});
        ASSERT_TRUE(cc.error.isEmpty()) << c.op << c.value;
        EXPECT_FALSE(cc.where.contains(c.value)) << "the value stays out of the query text";
        EXPECT_EQ(Select(cc), c.expected) << c.op << " " << c.value;
        // The readable text puts quotes around the typed value and does not double an apostrophe
        // inside it.
        EXPECT_EQ(cc.readable, QString("Account Name ") + c.op + " '" + c.value + "'");
    }
}

TEST_F(CustomCriteriaTest, NumberAndDateColumnsTakeOnlyNumbersAndDates)
{
    struct Case
    {
        const char* caption;
        int position;
        const char* op;
        const char* value;
        QStringList expected;
        const char* error; // empty when accepted
    };
    // Greater than 300 leaves out A3 at exactly 300, while up to 2/15/2026 includes A2 on that
    // day. Contains and Starts with compare the column as text: "5" finds the balance 500, and
    // "04/" finds April because the month comes first. That is why "_" is accepted with Contains
    // and merely finds nothing, whereas Equals refuses "5%".
    const Case cases[] = {
        {"Current Balance", 7, "Greater than", "300", {"A4", "A5", "A6"}, ""},
        {"Current Balance", 7, "Equals", "200", {"A2"}, ""},
        {"Current Balance", 7, "Contains", "5", {"A5"}, ""},
        {"Current Balance",
         7,
         "Equals",
         "1'0",
         {},
         "'1'0' in selection criteria line #1 is not a valid number."},
        {"Current Balance",
         7,
         "Equals",
         "5%",
         {},
         "'5%' in selection criteria line #1 is not a valid number."},
        {"Current Balance", 7, "Contains", "_", {}, ""},
        {"Last Payment Date", 12, "Equal/less than", "2/15/2026", {"A1", "A2"}, ""},
        {"Last Payment Date", 12, "Equals", "3/15/2026", {"A3"}, ""},
        {"Last Payment Date", 12, "Starts with", "04/", {"A4"}, ""},
        {"Last Payment Date",
         12,
         "Equals",
         "a'_%",
         {},
         "'a'_%' in selection criteria line #1 is not a valid date."},
        {"Last Payment Date",
         12,
         "Equals",
         "1_1%",
         {},
         "'1_1%' in selection criteria line #1 is not a valid date."},
    };
    for (const Case& c : cases) {
        const CustomCriteria cc =
            BuildCustomCriteria(db_, kFamilyTrial, {Typed(c.caption, c.position, c.op, c.value)});
        EXPECT_EQ(cc.error, c.error) << c.caption << " " << c.value;
        // Refused criteria are not run; for them the message is the whole result.
        if (cc.error.isEmpty()) {
            EXPECT_EQ(Select(cc), c.expected) << c.caption << " " << c.op << " " << c.value;
        }
    }
}

TEST_F(CustomCriteriaTest, ChosenValuesBecomeCodesAndTheirCaptionsReadable)
{
    // Secured counts as True; the due day is the index + 1; the frequency the index.
    CustomCriteria cc =
        BuildCustomCriteria(db_, kFamilyList, {Chosen("Collateral Position", 26, 1, "Secured")});
    EXPECT_EQ(Select(cc), (QStringList{"A4", "A5", "A6"}));
    // The bound value is the boolean true, not the index 1.
    EXPECT_EQ(cc.params, (QVariantList{true}));
    EXPECT_EQ(cc.readable, "Collateral Position Equals Secured");

    cc = BuildCustomCriteria(db_, kFamilyInfo, {Chosen("Due Date", 7, 9, "10th")});
    EXPECT_EQ(cc.params, (QVariantList{10}));
    EXPECT_EQ(cc.readable, "Due Date Equals 10th");
    EXPECT_EQ(Select(cc, "BILLING"), (QStringList{"A1"}));

    cc = BuildCustomCriteria(db_, kFamilyInfo, {Chosen("Payment Frequency", 6, 3, "Quarterly")});
    // The index 3 is bound unchanged. With one added, as for the due day, it would be 4 and match
    // neither billing row.
    EXPECT_EQ(Select(cc, "BILLING"), (QStringList{"A2"}));
}

TEST_F(CustomCriteriaTest, ConnectivesIncompleteRowsAndThePastDueSplit)
{
    // Neither option selected counts as OR; a row without a value ends the criteria.
    QList<CriteriaRow> rows = {
        Typed("Account Name", 1, "Starts with", "O"), Typed("Account Name", 1, "Contains", "_", true),
        Typed("Current Balance", 7, "Less than", " "), Typed("Account Name", 1, "Contains", "%")};
    // The third row holds a blank, so the fourth is not reached although it is complete: two
    // conditions and two values remain.
    CustomCriteria cc = BuildCustomCriteria(db_, kFamilyList, rows);
    EXPECT_EQ(cc.where, "([AcctName] LIKE ?) OR ([AcctName] LIKE ?)");
    // The asterisk is the wildcard of this LIKE, added around the typed text, and the underscore
    // stands for itself.
    EXPECT_EQ(cc.params, (QVariantList{"O*", "*_*"}));
    EXPECT_EQ(Select(cc), (QStringList{"A1", "A2", "A5"}));
    EXPECT_EQ(cc.readable, "Account Name Starts with 'O' OR Account Name Contains '_'");

    // A row's flag joins it to the row before it. With AND nothing is left, since no name both
    // starts with O and contains an underscore.
    rows[1].orConnective = false;
    cc = BuildCustomCriteria(db_, kFamilyList, rows);
    EXPECT_EQ(Select(cc), (QStringList{}));

    // Past due: the rows of both tables stay joined as the user joined them,
    // each column named with its table.
    QList<CriteriaRow> pastDue = {Typed("Servicing Officer", 5, "Equals", "O'Brien"),
                                  Chosen("Interest Only", 9, 1, "True")};
    cc = BuildCustomCriteria(db_, kFamilyPastDue, pastDue);
    // The text is compared exactly, down to the two spaces before the equals sign.
    EXPECT_EQ(cc.where, "([LNCUST].[Officer]  = ?) AND ([BILLING].[IntOnly]  = ?)");
    EXPECT_EQ(cc.params, (QVariantList{"O'Brien", true}));
    EXPECT_EQ(cc.readable, "Servicing Officer Equals 'O'Brien' AND Interest Only Equals True");
    pastDue[1].orConnective = true;
    cc = BuildCustomCriteria(db_, kFamilyPastDue, pastDue);
    EXPECT_EQ(cc.where, "([LNCUST].[Officer]  = ?) OR ([BILLING].[IntOnly]  = ?)");
    EXPECT_EQ(cc.readable, "Servicing Officer Equals 'O'Brien' OR Interest Only Equals True");
}

} // namespace
