// Hostile texts in the criteria of a customized report: each is matched as the
// characters it holds, never read as query text, and the book is unchanged.
#include "corvane/reports/ReportsFixture.h"

#include "FaultSupport.h"
#include "corvane/reports/CustomCriteria.h"
#include "platform/dao/Recordset.h"

using namespace reports;
using namespace reports_test;
using namespace reliability;

namespace {

// Several names with a special character have a twin that a wildcard reading would match as well,
// such as Star*Loan and StarXLoan, so a wrong match shows up as an extra name.
const QStringList kNames = {"O'Brien",   "OBrien",     "50% Off",     "50 Off",      "Lee_Ann",     "LeeXAnn",
                            "Star*Loan", "StarXLoan",  "Ques?tion",   "QuesXtion",   "Semi;Colon",  "Dash--Line",
                            "Hash#1#",   "Hash11",     "Bracket[1]",  "Bracket1",    "Quote\"Mark", "DROP TABLE LNCUST",
                            "Robert'); DROP TABLE LNCUST;--", "x' OR 'a'='a"};

class CriteriaInjectionTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // The 20 names get accounts H00 to H19. The padding to two digits keeps the account order
        // equal to the list order, and storing the name as the officer too lets one set of
        // expected results serve both fields.
        for (int i = 0; i < kNames.size(); ++i)
            Sql("INSERT INTO LNCUST (AcctNum, AcctName, Officer, CurrBal) VALUES (?, ?, ?, ?)",
                {QString("H%1").arg(i, 2, 10, QChar('0')), kNames[i], kNames[i], 100.0 * (i + 1)});
    }
    QStringList Names(const CustomCriteria& c)
    {
        QStringList out;
        // The condition text is joined into the query while the values go in beside it as
        // parameters, so where and params must come from the same criteria.
        dao::Recordset rs = db_.OpenRecordset("Select AcctName FROM LNCUST Where (" + c.where + ") ORDER BY AcctNum",
                                              c.params);
        for (; !rs.EOF_(); rs.MoveNext())
            out << rs.Value(0).toString();
        return out;
    }
    static CriteriaRow Typed(const QString& caption, int position, const QString& op, const QString& value)
    {
        CriteriaRow r;
        r.caption = caption;
        r.position = position;
        r.op = op;
        r.typed = value;
        return r;
    }
};

TEST_F(CriteriaInjectionTest, TextFieldsMatchHostileTextsLiterally)
{
    struct Case
    {
        const char* op;
        QString value;
        QStringList names; // in account order
    };
    // Star*, Star?Loan and [1] show wildcard characters taken as themselves. Contains ignores
    // case, as drop table finds both names in capitals. Greater than x' finds the name that begins
    // with those characters and goes on, and nothing sorts below a lone double quote.
    const Case cases[] = {
        {"Contains", "*", {"Star*Loan"}},
        {"Contains", "?", {"Ques?tion"}},
        {"Contains", "#", {"Hash#1#"}},
        {"Contains", "[1]", {"Bracket[1]"}},
        {"Contains", "[", {"Bracket[1]"}},
        {"Contains", ";", {"Semi;Colon", "Robert'); DROP TABLE LNCUST;--"}},
        {"Contains", "--", {"Dash--Line", "Robert'); DROP TABLE LNCUST;--"}},
        {"Contains", "\"", {"Quote\"Mark"}},
        {"Contains", "'", {"O'Brien", "Robert'); DROP TABLE LNCUST;--", "x' OR 'a'='a"}},
        {"Contains", "drop table", {"DROP TABLE LNCUST", "Robert'); DROP TABLE LNCUST;--"}},
        {"Equals", "Star*Loan", {"Star*Loan"}},
        {"Equals", "Star?Loan", {}},
        {"Equals", "Hash#1#", {"Hash#1#"}},
        {"Equals", "' OR 1=1 --", {}},
        {"Equals", "x' OR 'a'='a", {"x' OR 'a'='a"}},
        {"Equals", "Robert'); DROP TABLE LNCUST;--", {"Robert'); DROP TABLE LNCUST;--"}},
        {"Starts with", "*", {}},
        {"Starts with", "Star*", {"Star*Loan"}},
        {"Starts with", "Hash#", {"Hash#1#"}},
        {"Starts with", "Bracket[", {"Bracket[1]"}},
        {"Greater than", "x'", {"x' OR 'a'='a"}},
        {"Less than", "\"", {}},
    };
    const BookDump before = DumpBook(path_);
    for (const char* field : {"Account Name", "Servicing Officer"}) {
        const int position = QString(field) == "Account Name" ? 1 : 5;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << field << " " << c.op << " [" << c.value.toStdString() << "]");
            const CustomCriteria cc = BuildCustomCriteria(db_, kFamilyList, {Typed(field, position, c.op, c.value)});
            ASSERT_TRUE(cc.error.isEmpty()) << cc.error.toStdString();
            // The value stays out of the query text (a lone "[" or "?" is in it anyway).
            if (c.value.size() > 1) {
                EXPECT_FALSE(cc.where.contains(c.value)) << cc.where.toStdString();
            }
            // One criteria line gives one parameter, even where the value itself holds quotes or
            // semicolons.
            EXPECT_EQ(cc.params.size(), 1);
            EXPECT_EQ(Names(cc), c.names);
        }
    }
    // The dump taken before the loops is compared once after them, so a change made by any case
    // fails here, without saying which case it was.
    EXPECT_TRUE(DumpBook(path_) == before);
}

TEST_F(CriteriaInjectionTest, NumberAndDateFieldsRefuseHostileTexts)
{
    const BookDump before = DumpBook(path_);
    // Texts such as 1-- and 1 OR 1=1 begin with a valid number, so reading just the leading digits
    // would let them through; the whole text has to be a number or a date.
    for (const QString& value : {QString("1; DELETE FROM LNCUST"), QString("1 OR 1=1"), QString("1--"),
                                 QString("*"), QString("0) OR (1=1"), QString("'")}) {
        SCOPED_TRACE(value.toStdString());
        const CustomCriteria money = BuildCustomCriteria(db_, kFamilyTrial, {Typed("Current Balance", 7, "Equals", value)});
        // The message repeats the text as typed and counts criteria lines from 1, so the single
        // row here is line #1.
        EXPECT_EQ(money.error, "'" + value + "' in selection criteria line #1 is not a valid number.");
        const CustomCriteria date =
            BuildCustomCriteria(db_, kFamilyTrial, {Typed("Last Payment Date", 12, "Equals", value)});
        EXPECT_EQ(date.error, "'" + value + "' in selection criteria line #1 is not a valid date.");
    }
    EXPECT_TRUE(DumpBook(path_) == before);
}

} // namespace
