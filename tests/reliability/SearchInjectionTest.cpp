// Hostile texts in the search row of the main window: quotes, Like wildcards
// of both dialects, statement separators, comments and SQL keywords are found
// as the characters they are, and no search changes the book. The account
// numbers hold such characters too: the outstanding bills of each account are
// found by its number bound to the query, never pasted into it.
#include "corvane/frame/FrameFixture.h"

#include "FaultSupport.h"
#include "controls/button/styledButton.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <set>

using namespace frame_test;
using namespace reliability;

namespace {

// Account names that hold each hostile text, and decoys a wildcard would catch.
const QStringList kNames = {
    "O'Brien",       "OBrien",        "50% Off",          "50 Off",         "Lee_Ann",
    "LeeXAnn",       "Star*Loan",     "StarXLoan",        "Ques?tion",      "QuesXtion",
    "Semi;Colon",    "Dash--Line",    "Hash#1#",          "Bracket[1]",     "Bracket1",
    "Quote\"Mark",   "DROP TABLE LNCUST", "Robert'); DROP TABLE LNCUST;--", "x' OR 'a'='a",
    "Plain Select",
};

// Ends of the account numbers: each account's number holds one of them.
const QStringList kNumberEnds = {"'", "%", "_", "*", ";", "--", "\"", "?", "#", "[1]"};

// Account i: its number, and how many outstanding bills it has.
QString NumberOf(int i)
{
    return QString("H%1%2").arg(i, 2, 10, QChar('0')).arg(kNumberEnds[i % kNumberEnds.size()]);
}
int BillsOf(int i)
{
    return i % 3 + 1;
}

struct Search
{
    const char* op;
    QString text;
    std::set<QString> found;
};

class SearchInjectionTest : public FrameTest
{
protected:
    void OpenBook()
    {
        std::vector<std::pair<QString, QString>> accounts;
        for (int i = 0; i < kNames.size(); ++i)
            accounts.emplace_back(NumberOf(i), kNames[i]);
        path_ = MakeDataFile("hostile.mdb", accounts);
        {
            dao::Database db = dao::Database::Open(path_);
            for (int i = 0; i < kNames.size(); ++i)
                for (int b = 0; b < BillsOf(i); ++b)
                    db.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt) VALUES (?, ?, ?)",
                               {NumberOf(i), QDate(2025, b + 1, 1), 10.0 * (b + 1)});
            db.Close();
        }
        // Each account has a transaction and a billing record carrying its name.
        RawSql(path_, "INSERT INTO LNTRAN (AcctNum, TranDate, TranDescr, PostDate) SELECT AcctNum, '2024-01-31', "
                      "AcctName, '2024-01-31 09:00:00' FROM LNCUST;"
                      "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) SELECT AcctNum, AcctName, AcctName, "
                      "'2026-01-01' FROM LNCUST;");
        SetIni("DEFS", "sort", "0");
        Start();
        W().show();
        OpenWithMenu(path_);
        ASSERT_FALSE(Book().DataFileName.isEmpty());
    }

    // Find First, then Find Next until nothing more is found; the value of
    // `column` of `rs` at each stop.
    std::set<QString> FindAll(const std::function<QString()>& current)
    {
        std::set<QString> found;
        FaultAnswerer answers;
        ClickSearch(0);
        for (int i = 0; i < 40 && answers.messages.empty(); ++i) {
            found.insert(current());
            ClickSearch(1);
        }
        EXPECT_EQ(answers.messages.size(), 1u) << answers.All().toStdString();
        for (const QString& m : answers.messages)
            EXPECT_TRUE(m.startsWith("Not Found\n")) << m.toStdString();
        return found;
    }

    QString path_;
};

const std::vector<Search>& Searches()
{
    static const std::vector<Search> searches = {
        {"Contains", "'", {"O'Brien", "Robert'); DROP TABLE LNCUST;--", "x' OR 'a'='a"}},
        {"Contains", "%", {"50% Off"}},
        {"Contains", "_", {"Lee_Ann"}},
        {"Contains", "*", {"Star*Loan"}},
        {"Contains", "?", {"Ques?tion"}},
        {"Contains", "#", {"Hash#1#"}},
        {"Contains", "[1]", {"Bracket[1]"}},
        {"Contains", ";", {"Semi;Colon", "Robert'); DROP TABLE LNCUST;--"}},
        {"Contains", "--", {"Dash--Line", "Robert'); DROP TABLE LNCUST;--"}},
        {"Contains", "\"", {"Quote\"Mark"}},
        {"Contains", "drop table", {"DROP TABLE LNCUST", "Robert'); DROP TABLE LNCUST;--"}},
        {"Contains", "select", {"Plain Select"}},
        {"Equals", "x' OR 'a'='a", {"x' OR 'a'='a"}},
        {"Equals", "' OR 1=1 --", {}},
        {"Equals", "Robert'); DROP TABLE LNCUST;--", {"Robert'); DROP TABLE LNCUST;--"}},
        {"Equals", "Star*Loan", {"Star*Loan"}},
        {"Equals", "Star?Loan", {}},
        {"Starts with", "50%", {"50% Off"}},
        {"Starts with", "Lee_", {"Lee_Ann"}},
        {"Starts with", "Star*", {"Star*Loan"}},
        {"Starts with", "*", {}},
        {"Starts with", "%", {}},
    };
    return searches;
}

TEST_F(SearchInjectionTest, AccountAndBillingSearchesTakeTextLiterally)
{
    OpenBook();
    const BookDump before = DumpBook(path_);
    struct Group
    {
        int tab;
        QString field;
        std::function<QString()> current;
    };
    const Group groups[] = {
        {0, "Account Name", [&] { return W().dcCust->GetRecordset().Value("AcctName").toString(); }},
        {4, "Billing Name", [&] { return W().dcBillInfo->GetRecordset().Value("BillName").toString(); }},
    };
    int searched = 0;
    for (const Group& g : groups) {
        W().vsIndexTab1->setCurrentIndex(g.tab);
        QCoreApplication::processEvents();
        if (W().List().cboSrch[0]->findText(g.field) < 0) {
            ADD_FAILURE() << "no search field " << g.field.toStdString() << " on tab " << g.tab;
            continue;
        }
        for (const Search& s : Searches()) {
            SCOPED_TRACE(testing::Message() << g.field.toStdString() << " " << s.op << " [" << s.text.toStdString() << "]");
            Pick(W().List().cboSrch[0], g.field);
            Pick(W().List().cboSrch[1], s.op);
            W().List().txtSrch->setText(s.text); // pasted: the key filter is not in the way
            EXPECT_EQ(FindAll(g.current), s.found);
            ++searched;
        }
    }
    const BookDump after = DumpBook(path_);
    EXPECT_TRUE(after == before) << Differences(before, after);
    EXPECT_GT(searched, 20);
}

TEST_F(SearchInjectionTest, OutstandingBillsAreFoundByTheBoundAccountNumber)
{
    OpenBook();
    const BookDump before = DumpBook(path_);
    QAbstractItemModel* list = W().List().dbgListing->model();
    ASSERT_EQ(list->rowCount(), kNames.size());
    for (int i = 0; i < kNames.size(); ++i) {
        const QString number = NumberOf(i);
        SCOPED_TRACE(number.toStdString());
        int row = 0;
        while (row < list->rowCount() && list->index(row, 1).data().toString() != number)
            ++row;
        ASSERT_LT(row, list->rowCount());
        W().List().dbgListing->setCurrentIndex(list->index(row, 0));
        QCoreApplication::processEvents();
        ASSERT_EQ(W().Session().CurAcctNum.trimmed(), number);
        // The bills list is read when its tab is shown; an account without bills keeps it closed.
        if (BillsOf(i) == 0) {
            EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(5));
            continue;
        }
        W().vsIndexTab1->setCurrentIndex(5);
        EXPECT_FALSE(W().dcBillOut->RecordSource().contains(number)) << W().dcBillOut->RecordSource().toStdString();
        EXPECT_EQ(W().dcBillOut->RecordSourceValues(), QVariantList{number});
        dao::Recordset& bills = W().dcBillOut->GetRecordset();
        ASSERT_EQ(bills.RecordCount(), BillsOf(i));
        for (long b = 0; b < bills.RecordCount(); ++b)
            EXPECT_EQ(bills.PeekValue(b, bills.FieldIndex("AcctNum")).toString(), number);
        EXPECT_TRUE(W().BillsOut().dbgBOutCaption->text().startsWith(QString("%1 Bill").arg(BillsOf(i))))
            << W().BillsOut().dbgBOutCaption->text().toStdString();
    }
    EXPECT_TRUE(DumpBook(path_) == before) << Differences(before, DumpBook(path_));
}

} // namespace
