// The query dialect: literals, wildcards, functions and account-number
// comparisons, each against the fixture's rows.
#include "Fixture.h"

#include "platform/dao/Dialect.h"
#include "platform/dao/Recordset.h"
#include "platform/runtime/Runtime.h"

using namespace dao;
using namespace dao_test;
using namespace Qt::StringLiterals;

namespace {

// The accounts are compared as a whole list, so order, repeats and stored spelling all count:
// "A100" followed by blanks is a different entry from "A100". Where several rows come back without
// ORDER BY, as for '[AB]#0#', the case also fixes the order in which the table gives them.
struct QueryCase
{
    const char* query;
    QStringList accounts; // AcctNum of the rows, in order
};

// Short names for the test list; a failure shows the query.
void PrintTo(const QueryCase&, std::ostream* os)
{
    *os << "query";
}

// Each query runs on a fixture object of its own, so it gets a new data file and the AcctNum key
// setting is in force while it runs.
class DaoDialect : public DaoTest, public ::testing::WithParamInterface<QueryCase>
{
};

} // namespace

TEST_P(DaoDialect, QueryReturnsTheRows)
{
    Database db = MakeFile();
    // The case NoteDate = Date() needs a fixed today: 30 June 2004 is the note date of B200, so
    // that account alone matches. The override has to stay alive until the rows are read.
    rt::ClockOverride clock(QDate(2004, 6, 30));
    EXPECT_EQ(Column(db, GetParam().query, "AcctNum"), GetParam().accounts) << GetParam().query;
}

// Several results rest on details of the fixture's rows. #1-2-2003# must be read month first, or
// A100 with its note date of 2003-01-02 would drop out. C300 has a date without a time, which
// counts as midnight and so lies before 10 PM of that day. '[AB]#0#' takes A100 as a letter of the
// set, a digit, a zero and a digit. Tests are named by index because a query's characters are not
// allowed in a test name; a case put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Queries, DaoDialect,
    ::testing::Values(
        QueryCase{"LNCUST", {"A100", "B200", "C300"}},
        QueryCase{"NameSort", {"C300", "B200", "A100"}},
        QueryCase{"Select * FROM [LNCUST] ORDER BY [AcctNum] DESC;", {"C300", "B200", "A100"}},
        QueryCase{"Select * FROM LNCUST WHERE NoteDate = #1/2/2003#", {"A100"}},
        QueryCase{"Select * FROM LNCUST WHERE [NoteDate] >= #1-2-2003# ORDER BY AcctNum", {"A100", "B200"}},
        QueryCase{"Select * FROM LNCUST WHERE NoteDate < #12/31/2001 10:00:00 PM#", {"C300"}},
        QueryCase{"Select * FROM LNCUST WHERE AcctName Like 'smith*'", {"A100"}},
        QueryCase{"Select * FROM LNCUST WHERE AcctName Like '?DAMS*'", {"C300"}},
        QueryCase{"Select * FROM LNCUST WHERE AcctNum Like '[AB]#0#'", {"A100", "B200"}},
        QueryCase{"Select * FROM LNCUST WHERE AcctNum Like '[!AB]*'", {"C300"}},
        QueryCase{"Select * FROM LNCUST WHERE AcctName Like '*[*]*'", {}},
        QueryCase{"Select * FROM LNCUST WHERE Floating = True", {"B200"}},
        QueryCase{"Select * FROM LNCUST WHERE Floating = False ORDER BY AcctNum", {"A100", "C300"}},
        QueryCase{"Select * FROM LNCUST WHERE AcctNum & '-' & Officer = 'B200-JONES'", {"B200"}},
        QueryCase{"Select * FROM LNCUST WHERE UCase(Officer) = 'JONES' AND LCase(AcctNum) = 'a100'", {"A100"}},
        QueryCase{"Select * FROM LNCUST WHERE Year(NoteDate) = 2004 AND Month(NoteDate) = 6", {"B200"}},
        QueryCase{"Select * FROM LNCUST WHERE Day([NoteDate]) = 31", {"C300"}},
        QueryCase{"Select * FROM LNCUST WHERE DateValue(NoteDate) = DateValue('6/30/2004')", {"B200"}},
        QueryCase{"Select * FROM LNCUST WHERE NoteDate = Date()", {"B200"}},
        QueryCase{"Select * FROM LNCUST WHERE Format(CurrBal, 'Standard') = '1,000.50'", {"A100"}},
        QueryCase{"Select * FROM LNCUST WHERE Format(NoteDate, 'mm/dd/yyyy') = '01/02/2003'", {"A100"}},
        QueryCase{"Select * FROM LNCUST WHERE Left(AcctName, 3) = 'ADA' OR Right(AcctNum, 2) = '00' "
                  "ORDER BY AcctNum", {"A100", "B200", "C300"}},
        QueryCase{"Select * FROM LNCUST WHERE Mid(AcctName, 3, 3) = 'BRI' AND Len(AcctNum) = 4", {"B200"}},
        QueryCase{"Select * FROM LNCUST WHERE Trim(' ' & AcctNum & ' ') = 'C300'", {"C300"}},
        QueryCase{"Select * FROM LNCUST WHERE Nz(Comment, 'none') = 'owes'", {"B200"}},
        QueryCase{"Select * FROM LNCUST WHERE IIf(CurrBal > 500, 'big', 'small') = 'big'", {"A100"}},
        QueryCase{"Select * FROM LNCUST WHERE Int(CurrBal) = 1000 AND Val('12abc') = 12", {"A100"}},
        QueryCase{"Select * FROM LNCUST WHERE AcctName = \"O'BRIEN, PAT\"", {"B200"}},
        QueryCase{"Select DISTINCTROW * FROM LNCUST WHERE AcctName = 'adams, ann'", {"C300"}},
        QueryCase{"Select LNTRAN.* FROM LNTRAN WHERE AcctNum = 'A100' ORDER BY PostDate",
                  {"A100", "A100         ", "a100"}},
        QueryCase{"Select AcctNum, PrinPymt FROM LNTRAN WHERE LNTRAN.AcctNum = 'b200 '",
                  {"B200           "}},
        QueryCase{"Select * FROM LNTRAN WHERE [AcctNum] Like 'A1*' ORDER BY PostDate",
                  {"A100", "A100         ", "a100"}},
        QueryCase{"Select * FROM LNCUST WHERE NoteDate Between #1/1/2003#  And #12/31/2004# ORDER BY AcctNum",
                  {"A100", "B200"}},
        QueryCase{"Select * FROM LNCUST WHERE NoteDate = #Jan 2, 2003#", {"A100"}},
        QueryCase{"Select * FROM NOTES WHERE AcctNum = 'A100' ORDER BY Date DESC;", {"A100", "A100"}},
        QueryCase{"Select * FROM LNTRAN WHERE PostDate >= #3/1/2003# And PostDate <= #4/1/2003 23:59:59# "
                  "ORDER BY PostDate", {"A100         ", "a100"}}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return "q" + std::to_string(info.index); });

TEST(DaoQuote, EscapesTextAndWildcards)
{
    EXPECT_EQ(Quote(u"O'Brien"), "'O''Brien'");
    EXPECT_EQ(Quote(u""), "''");
    // The second and third arguments go around the text as live wildcards, while *, [, ? and #
    // inside it are each wrapped in brackets to stand for themselves. The closing bracket stays
    // bare, since it means nothing without an open set before it.
    EXPECT_EQ(QuoteLike(u"50*[?]#", u"*", u"*"), "'*50[*][[][?]][#]*'");
    EXPECT_EQ(DateLiteral(QDate(2003, 1, 2)), "#1/2/2003#");
}

TEST_F(DaoTest, QuotedLikeMatchesOnlyTheLiteralText)
{
    Database db = MakeFile();
    db.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('W1', 'A*B?C#D[E]')");
    // W2 is the decoy: taken as a pattern, the name of W1 would fit it, with * as X, ? as Y, # as
    // 1 and [E] as E. It comes back if the escaping is lost.
    db.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('W2', 'AXBYC1DE')");
    EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctName Like " + QuoteLike(u"*B?C#D[E", u"*", u"*"), "AcctNum"),
              QStringList({"W1"}));
}

// Names outside ASCII are matched as text, not bytes: letters fold to one
// case and a single-character element takes one whole letter.
TEST_F(DaoTest, LikeOverNamesOutsideAsciiFoldsLettersWhole)
{
    Database db = MakeFile();
    db.Execute(u"INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('U1', '\u00C9MILE, \u00C5SA')"_s);
    // U2 differs from U1 only in its plain letters, so the cases show that case is folded but
    // accents are not. In UTF-8 the accented letter takes two bytes, and a match by bytes would
    // let ? take only half of it.
    db.Execute(u"INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('U2', 'EMILE, ASA')"_s);
    const struct
    {
        QString pattern;
        QStringList accounts;
    } cases[] = {
        {u"\u00E9mile*"_s, {u"U1"_s}},
        {u"?MILE, ?SA"_s, {u"U1"_s, u"U2"_s}},
        {u"[\u00C9]*"_s, {u"U1"_s}},
        {u"[!\u00C9]MILE*"_s, {u"U2"_s}},
        {u"*\u00E5sa"_s, {u"U1"_s}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Column(db, "Select * FROM LNCUST WHERE AcctName Like '" + c.pattern + "' ORDER BY AcctNum", "AcctNum"),
                  c.accounts)
            << c.pattern.toStdString();
}

TEST_F(DaoTest, NotesComeNewestFirst)
{
    Database db = MakeFile();
    // Reads Memo because both rows have the same account number, which would hide a wrong order.
    // Date without parentheses must be taken as the column here; as today's date it would be equal
    // for both rows and sort nothing.
    EXPECT_EQ(Column(db, "Select * FROM NOTES WHERE AcctNum = 'A100' ORDER BY Date DESC;", "Memo"),
              QStringList({"second", "first"}));
}

TEST_F(DaoTest, BadDateLiteralIsASyntaxError)
{
    Database db = MakeFile();
    // 13 and 45 cannot form a date in either order of month and day. The error has to come from
    // opening the recordset, before a row is read.
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset("Select * FROM LNCUST WHERE NoteDate = #13/45/2003#"); }), errSyntax);
}

// A number converted beyond the range of its result is the engine's overflow
// (3349), as the runtime's own conversions overflow; within it, its value.
TEST_F(DaoTest, AConversionBeyondItsRangeIsTheEngineOverflow)
{
    Database db = MakeFile();
    // The limits are those of a 32-bit integer, applied after rounding: 2147483647.4 rounds down
    // to the largest value and passes, while 2147483648 is one too many. Halves go to the even
    // neighbour, so 2.5 gives 2 and -3.5 gives -4. Dates are day numbers whose fraction is the
    // time of day, so 46086.5 still falls on 5 March 2026.
    const struct
    {
        const char* expression;
        QVariant value; // invalid: the overflow error
    } cases[] = {
        {"CLng(1e300)", QVariant()},
        {"CLng(-1e300)", QVariant()},
        {"CInt('1e300')", QVariant()},
        {"CLng(2147483648)", QVariant()},
        {"CLng(2147483647.4)", 2147483647},
        {"CLng(-2147483648)", -2147483648LL},
        {"CLng(2.5)", 2},
        {"CLng('-3.5')", -4},
        {"Year(1e300)", QVariant()},
        {"Format(-1e300, 'mm/dd/yyyy')", QVariant()},
        {"Year(46086.5)", 2026},
        {"Format(46086, 'mm/dd/yyyy')", "03/05/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        QVariant got;
        // The condition picks a single account, so the converted value is the first column of the
        // only row.
        const QString query = QString("Select %1 FROM LNCUST WHERE AcctNum = 'A100'").arg(c.expression);
        EXPECT_EQ(ErrorOf([&] { got = db.ReadRows(query).at(0).at(0); }), c.value.isValid() ? 0L : long(errNumericOverflow));
        if (c.value.isValid()) {
            // Compared as text, so the integer type the engine returns need not be the one written
            // in the table.
            EXPECT_EQ(got.toString(), c.value.toString());
        }
    }
}

// Translate reads the key columns from a setting shared with the fixture, so this test sets the
// list before each check and needs no database. With AcctNum named, the first placeholder becomes
// ?1 and both sides are trimmed.
TEST(DaoKeyColumns, OnlyTheColumnsTheProgramNamesCompareTrimmedAndCaseBlind)
{
    const QString q = "Select * FROM T WHERE AcctNum = ? AND TaxID = ?";
    dao::SetTrimmedKeyColumns({});
    EXPECT_FALSE(dao::detail::Translate(q).contains("trim("));
    dao::SetTrimmedKeyColumns({"TaxID"});
    EXPECT_EQ(dao::detail::Translate(q).count("trim("), 2); // TaxID and its value, not AcctNum
    EXPECT_TRUE(dao::detail::Translate(q).contains("trim(TaxID)"));
    dao::SetTrimmedKeyColumns({"AcctNum"});
    EXPECT_TRUE(dao::detail::Translate(q).contains("trim(AcctNum) = trim(?1) COLLATE NOCASE"));
    // Clears the shared setting for later tests. The checks above are EXPECT, not ASSERT, so a
    // failed one still lets this line run.
    dao::SetTrimmedKeyColumns({});
}
