// Accrual-only transactions written from the main window: the rows reach the
// open file through the window's data controls, and an inactivation shows its
// new transaction.
#include "FrameFixture.h"

#include "corvane/records/RecordBuffers.h"
#include "corvane/frame/RunAdapters.h"
#include "corvane/transactions/Accruals.h"
#include "corvane/records/OpenBook.h"

using namespace CrvnBas;
using namespace frame_test;

namespace {

// Runs UpdtAccruals against a live main window through an AccrualAdapter. A test makes a
// one-account file, opens it by the menu and copies the account into the tab's draft before the
// accrual runs. The outcome is read from the window's data controls, then by separate SQL once
// CloseDatabase has let go of the file.
class AccrualsInWindowTest : public FrameTest
{
protected:
    // One account of 10,000.00 at 9 % on 365/365, accrued to 12/01/2026.
    QString MakeBook()
    {
        const QString book = MakeDataFile("Book.mdb", {{"A1", "Able"}});
        RawSql(book, "UPDATE LNCUST SET CurrBal = 10000, OrigAmt = 10000, CurrRate = 9, OrigRate = 9, "
                     "IntBasis = 0, LastUpdt = '2026-12-01', UnpdInt = 0");
        return book;
    }

    // The account on screen, as the account tab leaves it in its draft.
    void ShowAccount()
    {
        dao::Recordset& cust = W().dcCust->GetRecordset();
        CrvnBas::CustDraft& draft = W().AccountTab().Cust();
        draft.Size();
        // Copied by field index, so the draft keeps the column order of the recordset; the file
        // must be open and dcCust on a record.
        for (int i = 0; i < cust.FieldCount(); ++i)
            draft.Working()[i] = cust.Value(i);
        // Saved equals Working, so the draft starts with no pending change.
        draft.CopyWorkingToSaved();
    }

    static QVariant Cell(const QString& path, const QString& sql)
    {
        dao::Database db = dao::Database::Open(path);
        dao::Recordset rs = db.OpenRecordset(sql);
        return rs.EOF_() ? QVariant() : rs.Value(0);
    }
};

TEST_F(AccrualsInWindowTest, InactivationShowsItsTransaction)
{
    rt::ClockOverride clock(QDate(2026, 12, 14));
    const QString book = MakeBook();
    Start();
    OpenWithMenu(book);
    ShowAccount();
    // The transaction list in sight.
    W().vsIndexTab1->setCurrentIndex(2);

    // Starts at -1 so that the 0 checked below must come from the call.
    int error = -1;
    {
        AccrualAdapter host(W());
        transactions::UpdtAccruals(host, kAccrInactive, "12/31/2026", error);
    }

    EXPECT_EQ(error, 0);
    EXPECT_EQ(W().dcTran->Caption(), "1 of 1");
    dao::Recordset& tran = W().dcTran->GetRecordset();
    EXPECT_EQ(tran.Value("TranDescr").toString(), "* PLACED IN INACTIVE STATUS *");
    // 12/01 to 12/31 is 30 days: the count runs to the date passed in, not to the clock's 12/14,
    // which would give 13.
    EXPECT_EQ(tran.Value("DaysAccr").toInt(), 30);
    EXPECT_DOUBLE_EQ(tran.Value("IntAccr").toDouble(), 73.97); // 10,000 x 9 % x 30 / 365
    EXPECT_FALSE(W().Populating);

    W().Files().CloseDatabase();
    EXPECT_EQ(Cell(book, "SELECT ActiveAC FROM LNCUST").toInt(), 0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT UnpdInt FROM LNCUST").toDouble(), 73.97);
}

TEST_F(AccrualsInWindowTest, EndOfDayWritesTheRowWithoutMovingTheList)
{
    rt::ClockOverride clock(QDate(2026, 12, 14));
    const QString book = MakeBook();
    Start();
    OpenWithMenu(book);
    ShowAccount();
    const QString caption = W().dcTran->Caption();

    int error = -1;
    {
        AccrualAdapter host(W());
        transactions::UpdtAccruals(host, kAccrEOD, "12/14/2026", error);
    }

    EXPECT_EQ(error, 0);
    // A row is added to LNTRAN, yet the list keeps its old caption, unlike after an inactivation.
    EXPECT_EQ(W().dcTran->Caption(), caption);
    W().Files().CloseDatabase();
    EXPECT_EQ(Cell(book, "SELECT TranDescr FROM LNTRAN").toString(), "UPDATE ACCR INT (EOD)");
    EXPECT_EQ(Cell(book, "SELECT ActiveAC FROM LNCUST").toInt(), 1);
}

} // namespace
