// SaveTranRec, SaveBInfRec, SaveBOutRec and the deleters; the STATS stamps and
// the posting-year rule of every writer.
#include "WritersFixture.h"
#include "corvane/records/OpenBook.h"

#include <functional>

namespace writers_test {
namespace {

using testing_support::Exact;
using testing_support::ModalScript;

// Puts a complete transaction into the working copy of the shared TranRec; nothing reaches the
// file until a writer is called with that buffer. The 0.0 loop has to come first, because it
// writes to every column and would wipe out the typed values set below it.
void FillTran(const QString& acct, double prin)
{
    // The indexing below needs a list that already holds LNTRAN::Count entries. The fixture's
    // SetUp calls Size() on the buffer for that.
    QVariantList& t = TranRec.Working();
    for (int i = 0; i < C::LNTRAN::Count; ++i)
        t[i] = 0.0;
    t[C::LNTRAN::TranDate] = QStringLiteral("03/10/2026");
    t[C::LNTRAN::PrinPymt] = prin;
    t[C::LNTRAN::TranDescr] = QStringLiteral("Payment");
    t[C::LNTRAN::DaysAccr] = 9;
    t[C::LNTRAN::AcctNum] = acct;
    t[C::LNTRAN::LastUpdt] = QStringLiteral("03/01/2026");
    t[C::LNTRAN::PostDate] = QStringLiteral("03/15/2026 10:20:30");
    t[C::LNTRAN::Floating] = false;
    t[C::LNTRAN::NoFloat] = false;
}

// Same pattern as FillTran for the billing row: numbers everywhere first, then the columns that
// hold text, dates or flags. The amount goes to PrinDue, which the tests read back.
void FillBInf(const QString& acct, double prin)
{
    QVariantList& b = BInfRec.Working();
    for (int i = 0; i < C::BILLING::Count; ++i)
        b[i] = 0.0;
    b[C::BILLING::AcctNum] = acct;
    b[C::BILLING::AcctName] = QStringLiteral("SMITH");
    b[C::BILLING::BillName] = QStringLiteral("JOHN SMITH");
    // These columns get empty text, not null; the buffer keeps the two apart, as RecordBufferTest
    // checks.
    for (int i : {C::BILLING::Addr1, C::BILLING::Addr2, C::BILLING::CityStZip})
        b[i] = QString();
    b[C::BILLING::BillFreq] = 2;
    b[C::BILLING::DueDate] = 15;
    // MatyDate and LastDue are set to null because the loop left 0.0 in them, which is a value and
    // not a missing date.
    b[C::BILLING::MatyDate] = QVariant();
    b[C::BILLING::NextDue] = QStringLiteral("04/15/2026");
    b[C::BILLING::LastDue] = QVariant();
    b[C::BILLING::PrinDue] = prin;
    for (int i : {C::BILLING::IntOnly, C::BILLING::InclInt, C::BILLING::ChgLtFees})
        b[i] = false;
}

void FillBOut(const QString& acct, double prin)
{
    QVariantList& b = BOutRec.Working();
    // The whole list is replaced, so the values are matched to BILLSOUT by position alone: the
    // account number is first and the principal fourth. A change in the table's column order has
    // to be repeated here.
    b = QVariantList{acct, QStringLiteral("04/15/2026"), 30.0, prin, 0.0, QVariant(), 0.0, 0.0};
}

// One single-row writer with what it writes.
struct RowWriter
{
    const char* name;
    const char* table;
    // Index of the STATS column this writer stamps, as Stat() takes it.
    int statsCol;
    const char* prinColumn;
    std::function<void(const QString&, double)> fill;
    // Takes the save mode, whether a failure shows its message, and the error number to be filled
    // in. The buffer is not an argument: each entry pairs its save with the fill that writes the
    // same shared buffer.
    std::function<bool(int, bool, int&)> save;
};

const RowWriter kWriters[] = {
    {"SaveTranRec", "LNTRAN", C::STATS::TranTabl, "PrinPymt", FillTran,
     [](int a, bool s, int& e) { return SaveTranRec(TranRec, a, s, e); }},
    {"SaveBInfRec", "BILLING", C::STATS::BillTabl, "PrinDue", FillBInf,
     [](int a, bool s, int& e) { return SaveBInfRec(BInfRec, a, s, e); }},
    {"SaveBOutRec", "BILLSOUT", C::STATS::BoutTabl, "BillPrin", FillBOut,
     [](int a, bool s, int& e) { return SaveBOutRec(BOutRec, a, s, e); }},
};

class RowWritersTest : public WritersFixture
{
protected:
    // Any table name other than LNTRAN and BILLING ends at the bill control, so a new entry in
    // kWriters for another table needs a branch here too.
    dao::DataControl& ControlOf(const RowWriter& w)
    {
        const QString t = w.table;
        return t == "LNTRAN" ? dcTran_ : t == "BILLING" ? dcBillInfo_ : dcBillOut_;
    }
    // Reads the first row of an unordered query, so the result is definite only while the table
    // holds one row.
    QVariant Prin(const RowWriter& w)
    {
        return Scalar(QString("SELECT %1 FROM %2").arg(w.prinColumn, w.table));
    }
};

// Add puts a new row; edit rewrites the current row, also one whose account
// number was stored padded, which then holds the trimmed number.
TEST_F(RowWritersTest, AddThenEditTheCurrentRow)
{
    for (const RowWriter& w : kWriters) {
        SCOPED_TRACE(w.name);
        BindAll();
        w.fill("A1", 100.0);
        int err = 0;
        ASSERT_TRUE(w.save(saveAdd, true, err));
        EXPECT_EQ(Count(w.table), 1);
        EXPECT_DOUBLE_EQ(Prin(w).toDouble(), 100.0);

        // The stored number now differs from A1 in case as well as in padding.
        Exec(QString("UPDATE %1 SET AcctNum = 'a1             '").arg(w.table));
        // Reopening puts the control on the altered row. For LNTRAN and BILLSOUT the AcctNum
        // filter must match the padded lower-case text with A1; BILLING is opened without a
        // filter.
        BindAll("A1");
        ASSERT_EQ(ControlOf(w).GetRecordset().RecordCount(), 1); // the padded row is the account's
        w.fill("A1", 250.5);
        ASSERT_TRUE(w.save(saveEdit, true, err));
        EXPECT_EQ(Count(w.table), 1);
        EXPECT_DOUBLE_EQ(Prin(w).toDouble(), 250.5);
        EXPECT_EQ(Scalar(QString("SELECT AcctNum FROM %1").arg(w.table)), QVariant("A1"));
        EXPECT_EQ(err, 0);
    }
}

// FillTran supplies the dates as month-first text, so this shows the conversion on the way to the
// file: "03/10/2026" must come back as 10 March, and the time 10:20:30 must survive in PostDate.
// The negative amount must keep its sign.
TEST_F(RowWritersTest, TransactionColumnsKeepTheirTypes)
{
    BindAll();
    FillTran("A1", -500.0);
    int err = 0;
    ASSERT_TRUE(SaveTranRec(TranRec, saveAdd, false, err));
    dao::Recordset rs = db_.OpenRecordset("LNTRAN");
    EXPECT_EQ(rs.Value("TranDate").toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(rs.Value("PostDate").toDateTime(), QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(rs.Value("DaysAccr"), QVariant(9));
    EXPECT_EQ(rs.Value("TranDescr"), QVariant("Payment"));
    EXPECT_DOUBLE_EQ(rs.Value("PrinPymt").toDouble(), -500.0);
}

// A failed row is not saved and stamps nothing; the message shows only when asked.
TEST_F(RowWritersTest, FailureReportsTheEngineError)
{
    for (const RowWriter& w : kWriters) {
        for (bool show : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (show ? " shown" : " silent"));
            BindAll();
            w.fill("", 1.0); // AcctNum is required and refuses the empty text
            ModalScript script;
            if (show)
                script.MsgBox("Data was not saved...",
                              "An error has occurred while saving this record:\nError #3315 - Field "
                              "'AcctNum' can't be a "
                              "zero-length string.\n\n Please investigate and try again.",
                              forms::vbOK);
            // BeepCount is a running total, so only the difference across the save tells whether
            // this call beeped.
            const int beeps = forms::BeepCount();
            int err = 0;
            EXPECT_FALSE(w.save(saveAdd, show, err));
            EXPECT_EQ(err, 3315);
            EXPECT_EQ(forms::BeepCount() - beeps, show ? 1 : 0);
            EXPECT_EQ(Count(w.table), 0);
            EXPECT_TRUE(Stat(w.statsCol).isNull());
        }
    }
}

TEST_F(RowWritersTest, EditWithoutCurrentRowFails)
{
    // LNTRAN has no rows yet, so the control opens without a current row and the edit has nothing
    // to rewrite; that gives error 3021.
    BindAll();
    FillTran("A1", 1.0);
    ModalScript script;
    script.MsgBox("Data was not saved...", Exact(SaveFailure(3021)), forms::vbOK);
    int err = 0;
    EXPECT_FALSE(SaveTranRec(TranRec, saveEdit, true, err));
    EXPECT_EQ(err, 3021);
    EXPECT_FALSE(dcDates_.Enabled()); // the scratch control is released
    EXPECT_TRUE(dcDates_.RecordSource().isEmpty());
}

// Each writer stamps today into its own STATS column only.
TEST_F(RowWritersTest, EachWriterStampsItsColumn)
{
    SeedAccount("A1", "SMITH");
    BindAll();
    struct Case
    {
        const char* name;
        int column;
        std::function<bool(int&)> run;
    };
    // The order matters: the two deleters remove the rows that SaveBInfRec and SaveBOutRec added
    // earlier in the list, which is why both tables are empty at the end. Mode 2 adds a row.
    const Case cases[] = {
        {"SaveTranRec", C::STATS::TranTabl,
         [](int& err) {
             FillTran("A1", 1);
             return SaveTranRec(TranRec, 2, false, err);
         }},
        {"SaveBInfRec", C::STATS::BillTabl,
         [](int& err) {
             FillBInf("A1", 1);
             return SaveBInfRec(BInfRec, 2, false, err);
         }},
        {"SaveBOutRec", C::STATS::BoutTabl,
         [](int& err) {
             FillBOut("A1", 1);
             return SaveBOutRec(BOutRec, 2, false, err);
         }},
        {"DelBInfRec", C::STATS::BillTabl, [](int& err) { return DelBInfRec(false, err); }},
        {"DelBOutRec", C::STATS::BoutTabl, [](int& err) { return DelBOutRec(false, err); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the stamps before each case keeps an earlier writer's date from passing for
        // this one's.
        Exec("UPDATE STATS SET CustTabl = NULL, TranTabl = NULL, BillTabl = NULL, BoutTabl = NULL");
        // Binding again after the earlier cases places the controls on the rows they saved, which
        // the deleters need as their current row.
        BindAll();
        int err = 0;
        ASSERT_TRUE(c.run(err)) << err;
        // A null column converts to an invalid date, which equals QDate(), so one comparison
        // checks both the stamped column and the untouched ones.
        for (int i = C::STATS::CustTabl; i <= C::STATS::BoutTabl; ++i)
            EXPECT_EQ(Stat(i).toDate(), i == c.column ? kToday : QDate()) << i;
    }
    EXPECT_EQ(Count("BILLING"), 0);
    EXPECT_EQ(Count("BILLSOUT"), 0);
}

// A file without posting year takes the date of CustTabl as CurrYear at its
// next stamp; a file with one keeps it. (An account's own write is the
// engine's SaveAccount, tested with it.)
TEST_F(RowWritersTest, PostingYearRule)
{
    struct Case
    {
        const char* name;
        // A nullptr here or in custTabl is written to STATS as null.
        const char* currYear;
        const char* custTabl;
        int postYear; // as the file's load set it
        QDate expectCurrYear;
        int expectPostYear;
    };
    // The year in memory decides, not the CurrYear column. In the last case the file holds
    // 1980-01-01 but CurrPostYr is 0, so CurrYear becomes 2024-06-30 and CurrPostYr 2024. In the
    // first case 2025 is set, so both stay although today is in 2026.
    const Case cases[] = {
        {"posting year kept", "2025-01-01", "2025-12-30", 2025, QDate(2025, 1, 1), 2025},
        {"transaction without account date", nullptr, nullptr, 0, QDate(), 0},
        {"transaction after an account date", "1980-01-01", "2024-06-30", 0, QDate(2024, 6, 30), 2024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM LNCUST");
        db_.Execute(
            "UPDATE STATS SET CurrYear = ?, CustTabl = ?",
            {c.currYear ? QVariant(c.currYear) : QVariant(), c.custTabl ? QVariant(c.custTabl) : QVariant()});
        // Set by hand because the fixture opens the file without the load that would set it; it
        // must be in place before the save.
        Book().CurrPostYr = c.postYear;
        BindAll();
        int err = 0;
        FillTran("A1", 1);
        ASSERT_TRUE(SaveTranRec(TranRec, saveAdd, false, err));
        EXPECT_EQ(Stat(C::STATS::CurrYear).toDate(), c.expectCurrYear);
        EXPECT_EQ(Book().CurrPostYr, c.expectPostYear);
    }
}

// A run stamps every account inside one transaction, and a stamp that would
// write the same date again may be left out. Whatever happens between two
// stamps, the second leaves STATS holding the day: a stamp taken back with its
// account, STATS written by others, the day turning, the next transaction.
TEST_F(RowWritersTest, EveryStampOfARunLeavesTheDayInStats)
{
    struct Case
    {
        const char* name;
        std::function<void(dao::Database&)> between; // after the first stamp, inside the run
        QDate firstLeaves;                           // TranTabl after `between`
        QDate day;                                   // the day of the second stamp
    };
    const QDate tomorrow = kToday.addDays(1);
    const Case cases[] = {
        {"nothing", [](dao::Database&) {}, kToday, kToday},
        {"STATS written over",
         [](dao::Database& db) { db.Execute("UPDATE STATS SET TranTabl = #1/2/2000#"); }, QDate(2000, 1, 2),
         kToday},
        {"STATS emptied and filled again",
         [](dao::Database& db) {
             db.Execute("DELETE FROM STATS");
             db.Execute("INSERT INTO STATS (CurrYear) VALUES (#1/1/2026#)");
         },
         QDate(), kToday},
        {"the account rolled back",
         [](dao::Database& db) {
             db.Rollback(); // the first account's own level
             db.BeginTrans();
         },
         QDate(), kToday},
        {"the next day", [](dao::Database&) {}, kToday, tomorrow},
    };
    BindAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With CurrYear and CurrPostYr both set, the posting-year rule has nothing to fill in, and
        // only the TranTabl stamp is under test.
        Exec("UPDATE STATS SET TranTabl = NULL, CurrYear = #1/1/2026#");
        Book().CurrPostYr = 2026;
        db_.BeginTrans(); // the run's group
        db_.BeginTrans(); // the first account
        FillTran("A1", 1);
        int err = 0;
        ASSERT_TRUE(SaveTranRec(TranRec, saveAdd, false, err)) << err;
        EXPECT_EQ(Stat(C::STATS::TranTabl).toDate(), kToday);
        c.between(db_);
        // Closes the first account's level only; the run's group stays open. The rollback case
        // opens a new level after its Rollback so that this commit still has one to close.
        db_.CommitTrans();
        EXPECT_EQ(Stat(C::STATS::TranTabl).toDate(), c.firstLeaves);
        {
            // The override lasts for this block, so the next case and the code after the loop are
            // back on kToday. In the last case the first stamp is 15 March and the second 16
            // March.
            rt::ClockOverride day(c.day);
            FillTran("B2", 2);
            ASSERT_TRUE(SaveTranRec(TranRec, saveAdd, false, err)) << err;
        }
        EXPECT_EQ(Stat(C::STATS::TranTabl).toDate(), c.day);
        db_.CommitTrans();
        EXPECT_EQ(Stat(C::STATS::TranTabl).toDate(), c.day);
    }

    // Between runs another user may write STATS: the next stamp sees it.
    dao::Database other = dao::Database::Open(Book().DataFileName);
    // A second connection writes after the run's group is committed. The last case left 16 March
    // in TranTabl, so finding kToday below proves a new stamp.
    other.Execute("UPDATE STATS SET TranTabl = NULL");
    FillTran("C3", 3);
    int err = 0;
    ASSERT_TRUE(SaveTranRec(TranRec, saveAdd, false, err)) << err;
    EXPECT_EQ(Stat(C::STATS::TranTabl).toDate(), kToday);
}

// Without a STATS row the row is still written; nothing is stamped.
TEST_F(RowWritersTest, FileWithoutStatsRow)
{
    Exec("DELETE FROM STATS");
    BindAll();
    int err = 0;
    FillTran("A1", 1);
    ASSERT_TRUE(SaveTranRec(TranRec, saveAdd, false, err));
    EXPECT_EQ(Count("LNTRAN"), 1);
    EXPECT_EQ(Count("STATS"), 0);
    // There is no CustTabl date to take a year from, so the posting year stays 0.
    EXPECT_EQ(Book().CurrPostYr, 0);
}

TEST_F(RowWritersTest, DeletersRemoveTheCurrentRow)
{
    struct Case
    {
        const char* name;
        const char* table;
        // Returns void because ASSERT_TRUE needs that; a failed assertion leaves the seed only,
        // not the test.
        std::function<void()> seed;
        std::function<bool(bool, int&)> del;
    };
    const Case cases[] = {
        {"DelBInfRec", "BILLING",
         [] {
             FillBInf("A1", 1);
             int e = 0;
             ASSERT_TRUE(SaveBInfRec(BInfRec, 2, false, e));
             FillBInf("B2", 2);
             ASSERT_TRUE(SaveBInfRec(BInfRec, 2, false, e));
         },
         DelBInfRec},
        {"DelBOutRec", "BILLSOUT",
         [] {
             FillBOut("A1", 1);
             int e = 0;
             ASSERT_TRUE(SaveBOutRec(BOutRec, 2, false, e));
             FillBOut("B2", 2);
             ASSERT_TRUE(SaveBOutRec(BOutRec, 2, false, e));
         },
         DelBOutRec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BindAll();
        c.seed();
        // The bill control is filtered to B2 and so opens on that row. The billing control lists
        // both accounts and opens on A1, hence the search that follows.
        BindAll("B2");
        if (QString(c.table) == "BILLING") {
            ASSERT_TRUE(dcBillInfo_.GetRecordset().FindFirst("AcctNum = 'B2'"));
        }
        int err = 0;
        ASSERT_TRUE(c.del(true, err));
        // A1 being the row left shows that the current row went, not the first one.
        EXPECT_EQ(Scalar(QString("SELECT AcctNum FROM %1").arg(c.table)), QVariant("A1"));
        EXPECT_EQ(Count(c.table), 1);

        // The deleted row is gone: deleting it again fails and says so.
        ModalScript script;
        script.MsgBox("Record was not deleted...",
                      Exact("An error has occurred while deleting this record:\nError #3167 - " +
                            dao::Error::Message(3167) + "\n\n Please investigate and try again."),
                      forms::vbOK);
        // The controls are not bound again, so the deleter still stands on the row it has just
        // removed.
        EXPECT_FALSE(c.del(true, err));
        EXPECT_EQ(err, 3167);
        EXPECT_EQ(Count(c.table), 1);
    }
}

TEST(RecordBufferTest, NullIsNotEmptyTextAndSizingEmptiesBothCopies)
{
    RecordBuffer buf("CONTACT", C::CONTACT::Count);
    ASSERT_EQ(buf.Working().size(), C::CONTACT::Count);
    buf.Working()[1] = QString();
    buf.Working()[2] = QVariant();
    EXPECT_FALSE(buf.Working()[1].isNull());
    EXPECT_TRUE(buf.Working()[2].isNull());
    buf.CopyWorkingToSaved();
    buf.Working()[1] = QStringLiteral("typed");
    // The saved copy was taken before "typed" was entered, so copying it back restores the empty
    // text, still distinct from null.
    buf.CopySavedToWorking();
    EXPECT_EQ(buf.Working()[1], QVariant(QString()));
    // Sizing again is also how a buffer is cleared: it keeps the column count and sets every value
    // to null in the working and the saved copy.
    buf.Size();
    for (const QVariantList* row : {&buf.Working(), &buf.Saved()}) {
        ASSERT_EQ(row->size(), C::CONTACT::Count);
        for (const QVariant& v : *row)
            EXPECT_TRUE(v.isNull());
    }
}

} // namespace
} // namespace writers_test
