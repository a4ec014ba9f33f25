// The account writer of the table writers given the account as the file held
// it: each money column that changed reaches the file, and only those do. The
// chain reader, which makes each row its link as it reads it: the links the
// rows' general conversion gives, posting moments as stored.
#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

using namespace CrvnBas;

class TablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = tmp_.file("Book.mdb");
        ASSERT_TRUE(testing_support::CopyTemplateBook(path));
        db_ = dao::Database::Open(path);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES ('T1', 'TABLE, TEST', "
                    "5000, 4000, 6.5, 6.5, 0, '2025-01-02', '2026-02-01', '2026-02-01', '2026-02-01', 12.34, "
                    "100, 50, 0, 0, 1.25, 0, 0, 0, 1, 1, 1, 300)");
    }

    Account Stored() { return *tables::ReadAccount(db_, "T1"); }

    testing_support::TempDir tmp_;
    dao::Database db_;
};

// One case a money column: the account as read, that column changed.
struct ColumnCase
{
    const char* column;
    std::function<void(Account&)> change;
};

TEST_F(TablesTest, EachChangedColumnIsWrittenAndNoOther)
{
    const ColumnCase cases[] = {
        {"CurrBal", [](Account& a) { a.currBal = Cents::Of(3999.99); }},
        {"CurrRate", [](Account& a) { a.currRate = 7.125; }},
        {"RateIndx", [](Account& a) { a.rateIndx = 0.5; }},
        {"Floating", [](Account& a) { a.floating = false; }},
        {"LastPayDt", [](Account& a) { a.lastPayDt = QDate(2026, 3, 1); }},
        {"LastTranDt", [](Account& a) { a.lastTranDt = QDate(); }},
        {"LastUpdt", [](Account& a) { a.lastUpdt = QDate(2026, 3, 15); }},
        {"UnpdInt", [](Account& a) { a.unpdInt = Cents::Of(0.01); }},
        {"IntPdLf", [](Account& a) { a.intPdLf = Cents::Of(-5); }},
        {"IntPdYTD", [](Account& a) { a.intPdYTD = Cents(); }},
        {"OtherDue", [](Account& a) { a.otherDue = Cents::Of(20); }},
        {"OtherPdLf", [](Account& a) { a.otherPdLf = Cents::Of(7.5); }},
        {"LFDue", [](Account& a) { a.lfDue = Cents::Of(15); }},
        {"LFPdYTD", [](Account& a) { a.lfPdYTD = Cents::Of(3); }},
        {"LFPdLf", [](Account& a) { a.lfPdLf = Cents::Of(9); }},
        {"EscroBal", [](Account& a) { a.escroBal = Cents::Of(-12.5); }},
        {"ActiveAC", [](Account& a) { a.activeAC = false; }},
    };
    for (const ColumnCase& c : cases) {
        SCOPED_TRACE(c.column);
        db_.Execute("UPDATE LNCUST SET CurrBal = 4000, CurrRate = 6.5, RateIndx = 1.25, Floating = 1, "
                    "LastPayDt = '2026-02-01', LastTranDt = '2026-02-01', LastUpdt = '2026-02-01', UnpdInt = 12.34, "
                    "IntPdLf = 100, IntPdYTD = 50, OtherDue = 0, OtherPdLf = 0, LFDue = 0, LFPdYTD = 0, "
                    "LFPdLf = 0, EscroBal = 300, ActiveAC = 1 WHERE AcctNum = 'T1'");
        const Account stored = Stored();
        Account changed = stored;
        c.change(changed);
        ASSERT_NE(changed, stored);
        // Another money column changed in the file since the read: a writer
        // that wrote more than what changed would put it back.
        const bool escrow = QByteArray(c.column) == "EscroBal";
        db_.Execute(escrow ? "UPDATE LNCUST SET CurrBal = 1 WHERE AcctNum = 'T1'"
                           : "UPDATE LNCUST SET EscroBal = 1 WHERE AcctNum = 'T1'");
        tables::WriteAccount(db_, changed, &stored);
        Account expected = changed;
        (escrow ? expected.currBal : expected.escroBal) = Cents::Of(1);
        EXPECT_EQ(Stored(), expected);
    }
}

// The same account written back writes nothing, and without the stored
// account every money column is written.
TEST_F(TablesTest, AnUnchangedAccountWritesNothing)
{
    const Account stored = Stored();
    db_.BeginTrans();
    const quint64 before = db_.TableVersion("LNCUST");
    tables::WriteAccount(db_, stored, &stored);
    EXPECT_EQ(db_.TableVersion("LNCUST"), before);
    tables::WriteAccount(db_, stored);
    EXPECT_NE(db_.TableVersion("LNCUST"), before);
    db_.CommitTrans();
    EXPECT_EQ(Stored(), stored);
}

namespace col = CrvnBas::col;

// Every form a link's columns may be stored in (old books and other programs
// leave serial numbers and other texts in date columns, texts in number
// columns, nulls): each link of the chain is what converting its row as read
// gives.
TEST_F(TablesTest, TheChainReadsEachStoredFormAsItsRowConverts)
{
    const char* rows[] = {
        "'2026-01-05', 500, 750, 0, 0, 'PAYMENT', 6.5, 7, 12.34, 'T1', '2025-12-29', 1.5, 6.5, 4000, "
        "'2026-01-05 09:30:15', 1, 1.25, 0, 120, 300",
        "'2026-01-12', 0, 0, 0, 0, '', 6.5, 7, 0, 'T1', '2026-01-05', 0, 6.5, 3250, '2026-01-12', 0, 0, 1, 0, 0",
        "'2026-01-19', 1, 2, 3, 4, 'MINUTES', 7, 7, 5, 'T1', '2026-01-12', 6, 6.5, 3000, '2026-01-19 10:05', 0, 0, "
        "0, 0, 0",
        "'2026-01-20', NULL, NULL, NULL, NULL, NULL, 7, NULL, NULL, 'T1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL",
        "46048.0, 10, 0, 0, 0, 'SERIAL', 7, 1, 0.5, 'T1', 46047, 0, 7, 2990, 46048.5, 0, 0, 0, 0, 0",
        "'01/26/2026', '12.50', '7', 0, 0, 'TEXTS', '7.25', 30.0, '0.99', 'T1', '01/25/2026', 0, 7, 2990, "
        "'01/26/2026 08:00:00', 'True', 0, 'False', 0, 0",
        "'2026-01-27T11:12:13', 0, 0, 0, 0, 'T', 7, 1, 0, 'T1', '2026-01-26 00:00:00', 0, 7, 2990, "
        "'2026-01-27T11:12:13', 0, 0, 0, 0, 0",
    };
    for (const char* row : rows)
        db_.ExecuteScript(QStringLiteral("INSERT INTO LNTRAN VALUES (%1)").arg(QLatin1String(row)));
    const std::vector<Link> chain = tables::ReadChain(db_, "t1 ");
    ASSERT_EQ(chain.size(), std::size(rows));
    for (const Link& link : chain) {
        SCOPED_TRACE(link.id);
        const std::vector<QVariantList> stored = db_.ReadRows("SELECT * FROM LNTRAN WHERE rowid = ?", {link.id});
        ASSERT_EQ(stored.size(), 1u);
        Link expected = Link::FromRow(stored.front());
        expected.id = link.id;
        EXPECT_EQ(link, expected);
        EXPECT_EQ(link.postDate.date(), expected.postDate.date());
        EXPECT_EQ(link.postDate.time(), expected.postDate.time());
    }
    EXPECT_EQ(chain.back().postDate, QDateTime(QDate(2026, 1, 27), QTime(11, 12, 13), Qt::UTC));
}

// A posting moment is the local clock's stamp: read where the clock skipped
// that hour (a summer-time change) it is the moment stored, and a link
// written back keeps it.
TEST_F(TablesTest, APostingMomentInAnHourTheClockSkippedIsKeptAsStored)
{
    const QByteArray zone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    db_.ExecuteScript("INSERT INTO LNTRAN (TranDate, TranRate, AcctNum, PostDate) "
                      "VALUES ('2021-03-14', 6.5, 'T1', '2021-03-14 02:30:00')");
    const std::vector<Link> chain = tables::ReadChain(db_, "T1");
    Link changed = chain.empty() ? Link() : chain.front();
    changed.prinPymt = Cents::Of(10);
    if (!chain.empty())
        tables::WriteLink(db_, changed);
    const std::vector<QVariantList> stored = db_.ReadRows("SELECT CAST(PostDate AS TEXT) FROM LNTRAN");
    if (hadZone)
        qputenv("TZ", zone);
    else
        qunsetenv("TZ");
    tzset();
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain.front().postDate.date(), QDate(2021, 3, 14));
    EXPECT_EQ(chain.front().postDate.time(), QTime(2, 30));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().value(0).toString(), "2021-03-14 02:30:00");
}

} // namespace
