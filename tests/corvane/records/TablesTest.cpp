// The account writer of the table writers given the account as the file held
// it: each money column that changed reaches the file, and only those do.
#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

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

} // namespace
