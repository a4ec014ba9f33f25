// The bill run over fixture files: the worked bill with its link, bill,
// history, billing row and print-file lines; the next-due advance; what makes
// a bill, a notice or nothing; one account's writes together or not at all.
#include "FrameFixture.h"
#include "corvane/billing/LoneBillRuns.h"

#include "corvane/billing/BillRun.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"
#include "corvane/engine/Chain.h"
#include "corvane/records/Tables.h"
#include "corvane/engine/WriteService.h"
#include "corvane/reports/BillsReports.h"
#include "corvane/records/GroupedCommits.h"
#include "platform/dao/FaultInjection.h"

#include <QDir>

using namespace CrvnBas;
using namespace frame_test;

namespace {

// The worked bill, account W1 (365/360, 10,000.00 at 9.0 %):
//   monthly, due day 15, NextDue 06/15/2007, payment 500.00 including
//   interest, SchdBal 10,000.00; last accrual 04/28/2007, no unpaid interest.
// Through 06/30/2007: 48 days x 10,000.00 x 9 % / 360 = 120.00 interest;
//   principal 500.00 - 120.00 = 380.00; SchdBal 9,620.00; next 07/15/2007.
//   With a 5 % late fee on interest and principal: 25.00, owed after
//   06/15/2007 + 10 - 1 days = 6/24/2007.
const QDate kThrough(2007, 6, 30);
const QDate kToday(2007, 6, 20);
constexpr double kInterest = 120.00;
constexpr double kPrincipal = 380.00;
constexpr double kSchdBal = 9620.00;

class BillRunTest : public FrameTest
{
protected:
    // An account with its billing row; `billing` and `cust` are SET lists.
    void AddAccount(const QString& book, const QString& acct, const QString& billing, const QString& cust = {})
    {
        RawSql(book, QStringLiteral("INSERT INTO LNCUST (AcctNum, AcctName, CurrBal, CurrRate, IntBasis, NoteDate, "
                                    "LastUpdt, LastTranDt, UnpdInt, ActiveAC, EscrowAC, Floating, OtherDue) VALUES "
                                    "('%1', 'Name %1', 10000, 9, 1, '2007-01-15', '2007-04-28', '2007-04-28', 0, 1, 0, "
                                    "0, 0)")
                         .arg(acct));
        RawSql(book, QStringLiteral("INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, "
                                    "BillFreq, DueDate, NextDue, SchdBal, PerPymt, InclInt, IntOnly, IntDue, PrinDue, "
                                    "OtherDue, LtFeeDue, EscroDue, ChgLtFees) VALUES ('%1', 'Name %1', 'Mail %1', "
                                    "'12 Oak Lane', '', 'Town, ST 00001', 2, 15, '2007-06-15', 10000, 500, 1, 0, 0, 0, "
                                    "0, 0, 0, 0)")
                         .arg(acct));
        if (!billing.isEmpty())
            RawSql(book, "UPDATE BILLING SET " + billing + " WHERE AcctNum = '" + acct + "'");
        if (!cust.isEmpty())
            RawSql(book, "UPDATE LNCUST SET " + cust + " WHERE AcctNum = '" + acct + "'");
    }

    QString Book(const QString& name = "Bills.mdb") { return MakeDataFile(name); }

    billing::BillRunOptions Options(const QString& book)
    {
        billing::BillRunOptions o;
        o.through = kThrough;
        o.today = kToday;
        o.clock = [=] { return QDateTime(kToday, QTime(9, 30)); };
        o.sortField = "AcctNum";
        o.lender = {"First Lender Bank", "1 Main St", "", "Town"};
        o.currPostYr = 2007;
        o.printPath = QFileInfo(book).dir().filePath("~pbBills.tmp");
        return o;
    }

    billing::BillRunResult Run(const QString& book, const billing::BillRunOptions& o, billing::BillRunHooks hooks = {})
    {
        dao::Database db = dao::Database::Open(book);
        return billing::RunBills(db, o, hooks);
    }

    static QVariant Cell(const QString& path, const QString& sql)
    {
        dao::Database db = dao::Database::Open(path);
        dao::Recordset rs = db.OpenRecordset(sql);
        return rs.EOF_() ? QVariant() : rs.Value(0);
    }
    static int Count(const QString& path, const QString& table)
    {
        return Cell(path, "SELECT COUNT(*) FROM " + table).toInt();
    }
    static QStringList Lines(const QString& path)
    {
        QStringList out;
        if (auto content = billing::ReadBillsPrintFile(path))
            for (const billing::PrintLine& l : content->lines) {
                QStringList fields;
                for (const QString& f : l)
                    fields << (f.isEmpty() ? " " : f); // the reader trims a blank field to nothing
                out << fields.join("|");
            }
        return out;
    }
};

TEST_F(BillRunTest, TheWorkedBillWritesItsRowsAndItsSlot)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "W1", "ChgLtFees = 1");
    billing::BillRunOptions o = Options(book);
    o.lateFeesOn = true;
    o.feeRule.percent = true;
    o.feeRule.amount = 5;
    o.feeRule.onInt = true;
    o.feeRule.onPrin = true;

    const billing::BillRunResult r = Run(book, o);
    EXPECT_EQ(r.made, 1);
    EXPECT_EQ(r.bills, 1);
    EXPECT_EQ(r.slotCount, 1);
    EXPECT_FALSE(r.stopped);

    // The accrual link, dated the due date.
    EXPECT_EQ(Count(book, "LNTRAN"), 1);
    EXPECT_EQ(Cell(book, "SELECT TranDescr FROM LNTRAN").toString(), "UPDATE ACCR & PRINT BILL");
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT TranDate FROM LNTRAN")), QDate(2007, 6, 15));
    EXPECT_EQ(Cell(book, "SELECT DaysAccr FROM LNTRAN").toInt(), 48);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT IntAccr FROM LNTRAN").toDouble(), kInterest);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastUpdt FROM LNTRAN")), QDate(2007, 4, 28));
    // Stamped with the run's time in the stored date-time form, so that it
    // sorts after every link posted before it.
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM LNTRAN WHERE PostDate = '2007-06-20 09:30:00'").toInt(), 1);
    // The account accrued to the due date.
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastUpdt FROM LNCUST")), QDate(2007, 6, 15));
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastTranDt FROM LNCUST")), QDate(2007, 6, 15));
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT UnpdInt FROM LNCUST").toDouble(), kInterest);
    // The bill, the last-run row and the history row.
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillDate FROM BILLSOUT")), QDate(2007, 6, 15));
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillInt FROM BILLSOUT").toDouble(), kInterest);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillPrin FROM BILLSOUT").toDouble(), kPrincipal);
    for (const char* table : {"BILLPRTD", "BILLHIST"}) {
        EXPECT_EQ(Count(book, table), 1) << table;
        EXPECT_DOUBLE_EQ(Cell(book, QString("SELECT BillPrin FROM %1").arg(table)).toDouble(), kPrincipal);
        EXPECT_EQ(Cell(book, QString("SELECT AcctName FROM %1").arg(table)).toString(), "Name W1");
    }
    // The billing row one period on.
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING")), QDate(2007, 7, 15));
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastDue FROM BILLING")), QDate(2007, 6, 15));
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT SchdBal FROM BILLING").toDouble(), kSchdBal);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT IntDue FROM BILLING").toDouble(), kInterest);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT PrinDue FROM BILLING").toDouble(), kPrincipal);
    // STATS dates the run.
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillThru FROM STATS")), kThrough);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillPrtd FROM STATS")), kToday);

    const QStringList lines = Lines(o.printPath);
    EXPECT_EQ(billing::ReadBillsCount(o.printPath), 1);
    EXPECT_TRUE(lines.contains("_lfnotice| | | "));
    EXPECT_TRUE(lines.contains("*If paid after 6/24/2007 please add $25.00 Late Fee to your remittance| | | "));
    EXPECT_TRUE(lines.contains(" |First Lender Bank|Date printed: 6/20/2007| "));
    EXPECT_TRUE(lines.contains(" | |P A Y M E N T   N O T I C E| "));
    EXPECT_TRUE(lines.contains("Acct Number: W1|PAYMENT DUE DATE: 6/15/2007|Current Balance: $10,000.00| "));
    EXPECT_TRUE(lines.contains(" | |Current Interest Due:|120.00"));
    EXPECT_TRUE(lines.contains(" | |Current Principal Due:|380.00"));
    EXPECT_TRUE(lines.contains(" | |Unpaid Late Fee(s) Due:|0.00"));
    EXPECT_TRUE(lines.contains(" | |*TOTAL DUE:|$500.00"));
}

// The run of Print Bills made without the main window: the book's own
// connection, a session of account F1 and a host that records what the run
// asks of the window. W1's worked bill is written and F1, not yet due, keeps
// its rows; the window's lists are read again and the list goes back to F1.
TEST_F(BillRunTest, TheBillRunRunsWithoutTheMainWindow)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "W1", {});
    AddAccount(book, "F1", "NextDue = '2007-07-15'");
    CrvnBas::Book().DataFileName = book;
    App.DataDir = QFileInfo(book).dir().path();
    Prefs.KeepBillHist = true;
    Prefs.LenderName = "First Lender Bank";

    dao::Database db = dao::Database::Open(book);
    session::AccountSession session;
    session.CurAcctNum = "F1";
    session.CurrPostYr = 2007;
    billing_test::LoneBillRuns alone(db, session);
    billing::BillRunChoices choices;
    choices.through = kThrough;
    ModalScript script; // the run asks nothing
    const billing::BillRunOutcome out = alone.runs.RunBillRun(choices);
    script.Verify();

    EXPECT_FALSE(out.cancelled);
    EXPECT_EQ(out.run.made, 1);
    EXPECT_EQ(out.run.bills, 1);
    EXPECT_EQ(out.fileName, billing::NewBillsFileName(book));
    const QString printed = billing::BillsFilePath(out.fileName, App.DataDir, App.AppDir);
    EXPECT_EQ(billing::ReadBillsCount(printed), 1);
    EXPECT_TRUE(Lines(printed).contains("Acct Number: W1|PAYMENT DUE DATE: 6/15/2007|Current Balance: $10,000.00| "));

    // What it wrote: W1's accrual link, bill, history row and billing row one
    // period on; nothing of F1.
    EXPECT_EQ(Cell(book, "SELECT AcctNum || ' ' || TranDescr FROM LNTRAN").toString(), "W1 UPDATE ACCR & PRINT BILL");
    EXPECT_EQ(Count(book, "LNTRAN"), 1);
    EXPECT_EQ(Cell(book, "SELECT AcctNum FROM BILLSOUT").toString(), "W1");
    EXPECT_EQ(Count(book, "BILLSOUT"), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillInt FROM BILLSOUT").toDouble(), kInterest);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillPrin FROM BILLSOUT").toDouble(), kPrincipal);
    EXPECT_EQ(Count(book, "BILLHIST"), 1);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING WHERE AcctNum = 'W1'")), QDate(2007, 7, 15));
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT SchdBal FROM BILLING WHERE AcctNum = 'W1'").toDouble(), kSchdBal);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT SchdBal FROM BILLING WHERE AcctNum = 'F1'").toDouble(), 10000);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillPrtd FROM STATS")), kToday);

    // What it asked of the window, in order; the window is given back.
    EXPECT_EQ(alone.host.calls,
              QStringList({"ListPosition", "RereadLists all", "ReadFileStats", "ReturnListTo F1"}));
    EXPECT_TRUE(alone.window.isEnabled());
    EXPECT_EQ(session.CurrPostYr, 2007);
}

TEST_F(BillRunTest, DuplicatesFillTwoSlotsPerBill)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    for (const char* acct : {"D1", "D2", "D3"})
        AddAccount(book, acct, {});
    billing::BillRunOptions o = Options(book);
    o.duplicates = true;
    const billing::BillRunResult r = Run(book, o);
    EXPECT_EQ(r.made, 3);
    EXPECT_EQ(r.slotCount, 6);
    QFile file(o.printPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().trimmed(), "0000000006");
    const QStringList lines = Lines(o.printPath);
    EXPECT_EQ(lines.count("- - D U P L I C A T E - -| | | "), 3);
    EXPECT_EQ(lines.count("_newb|_newb|_newb| "), 6);
}

TEST_F(BillRunTest, ARunThatMakesNothingWritesNothing)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "F1", "NextDue = '2007-07-15'");                      // not yet due
    AddAccount(book, "I1", {}, "ActiveAC = 0");                            // due, inactive
    RawSql(book, "INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate) VALUES ('OLD', 'Old run', '2007-05-15')");
    RawSql(book, "UPDATE STATS SET BillPrtd = '2007-05-15'");
    billing::BillRunOptions o = Options(book);
    {
        QFile old(o.printPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("0000000001\r\n");
    }
    const billing::BillRunResult r = Run(book, o);
    EXPECT_EQ(r.made, 0);
    EXPECT_EQ(r.inactive, 1);
    EXPECT_FALSE(r.fileWritten);
    for (const char* table : {"LNTRAN", "BILLSOUT", "BILLHIST"})
        EXPECT_EQ(Count(book, table), 0) << table;
    EXPECT_EQ(Count(book, "BILLPRTD"), 1);
    EXPECT_TRUE(Cell(book, "SELECT BillThru FROM STATS").isNull());
    EXPECT_EQ(billing::ReadBillsCount(o.printPath), 1);
}

// A past-due notice of the bill run: IntDue 100, PrinDue 200, LtFeeDue 15,
// EscroDue 50, oldest due 05/15/2007 with 10 grace days. The escrow due is
// neither shown nor counted: total 315.00.
TEST_F(BillRunTest, AnOverdueRowGetsANoticeWithoutItsEscrowAndNothingWritten)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "P1",
               "NextDue = '2007-07-15', LastDue = '2007-05-15', IntDue = 100, PrinDue = 200, LtFeeDue = 15, "
               "EscroDue = 50");
    billing::BillRunOptions o = Options(book);
    const billing::BillRunResult r = Run(book, o);
    EXPECT_EQ(r.made, 1);
    EXPECT_EQ(r.notices, 1);
    EXPECT_EQ(Count(book, "LNTRAN"), 0);
    EXPECT_EQ(Count(book, "BILLSOUT"), 0);
    EXPECT_EQ(Count(book, "BILLPRTD"), 0);
    const QStringList lines = Lines(o.printPath);
    EXPECT_TRUE(lines.contains(" | |P A S T   D U E   N O T I C E| "));
    EXPECT_TRUE(lines.contains("Acct Number: P1|DELINQUENCY DATE: 5/15/2007|Current Balance: $10,000.00| "));
    EXPECT_TRUE(lines.filter("Escrow").isEmpty()) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(" | |Total Other Due:|0.00"));
    EXPECT_TRUE(lines.contains(" | |Total Late Fee(s) Due:|15.00"));
    EXPECT_TRUE(lines.contains(" | |TOTAL AMOUNT DUE:|$315.00"));

    // Without automatic notices the row makes nothing.
    o.autoPastDue = false;
    EXPECT_EQ(Run(book, o).made, 0);
}

// A row due with nothing left to bill (all its principal billed, its interest
// billed through the due date): overdue, it gets its past-due notice and its
// Next Due moves one period on, with nothing else written; not yet overdue,
// it makes nothing and keeps its Next Due.
TEST_F(BillRunTest, ARowDueWithNothingToBillStillGetsItsNoticeWhenOverdue)
{
    struct Case {
        const char* name;
        const char* lastDue;
        int notices;
        QDate nextDue;
    } cases[] = {
        {"overdue since 05/15", "2007-05-15", 1, QDate(2007, 7, 15)},
        {"owed since 06/25, inside its grace days", "2007-06-25", 0, QDate(2007, 6, 15)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::ClockOverride clock(kToday);
        const QString book = Book(QString("Nothing%1.mdb").arg(++n));
        AddAccount(book, "N1",
                   QString("PrinDue = 10000, SchdBal = 0, MatyDate = '2007-09-15', LastDue = '%1'").arg(c.lastDue),
                   "LastUpdt = '2007-06-15', LastTranDt = '2007-06-15'");
        billing::BillRunOptions o = Options(book);
        const billing::BillRunResult r = Run(book, o);
        EXPECT_EQ(r.bills, 0);
        EXPECT_EQ(r.notices, c.notices);
        EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING")), c.nextDue);
        EXPECT_EQ(Count(book, "BILLSOUT"), 0);
        EXPECT_EQ(Count(book, "LNTRAN"), 0);
        EXPECT_EQ(Count(book, "BILLPRTD"), 0);
        if (c.notices > 0) {
            EXPECT_TRUE(Lines(o.printPath).contains(" | |P A S T   D U E   N O T I C E| "));
        }
    }
}

// Each amount a bill asks for joins the billing row's due of its kind. W1 with
// other amounts billed (5.00 of interest, 7.00 of principal, 25.00 of other
// and 10.00 of escrow owed before), an escrow account of 40.00 a period and
// 75.00 of other due on the account: 120.00 unpaid less 5.00 billed gives
// interest 115.00, principal 500.00 - 115.00 = 385.00, other 75.00 - 25.00 =
// 50.00, escrow 40.00.
TEST_F(BillRunTest, EachAmountOfTheBillJoinsTheRowsDueOfItsKind)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "W1", "IntDue = 5, PrinDue = 7, OtherDue = 25, EscroDue = 10, TotEscro = 40, LastDue = '2007-06-15'",
               "OtherDue = 75, EscrowAC = 1");
    billing::BillRunOptions o = Options(book);
    o.billOtherDue = true;
    ASSERT_EQ(Run(book, o).bills, 1);
    struct Amount {
        const char* bill;
        double billed;
        const char* due;
        double owed;
    } amounts[] = {
        {"BillInt", 115, "IntDue", 120},
        {"BillPrin", 385, "PrinDue", 392},
        {"BillOther", 50, "OtherDue", 75},
        {"BillEscr", 40, "EscroDue", 50},
    };
    for (const Amount& a : amounts) {
        SCOPED_TRACE(a.due);
        EXPECT_DOUBLE_EQ(Cell(book, QString("SELECT %1 FROM BILLSOUT").arg(a.bill)).toDouble(), a.billed);
        EXPECT_DOUBLE_EQ(Cell(book, QString("SELECT %1 FROM BILLING").arg(a.due)).toDouble(), a.owed);
    }
}

// Decisions on single rows: what the billing row and the link hold after
// the run. Each case is one account billed through 06/30/2007.
TEST_F(BillRunTest, RowsKeepTheirRecordsConsistent)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    // Late fees off: the unpaid late fees stay on the billing row.
    AddAccount(book, "L1", "LtFeeDue = 12.5, ChgLtFees = 1");
    // A floating account: the link keeps its floating state and spread, late fees off.
    AddAccount(book, "F1", {}, "Floating = 1, RateIndx = 2.25");
    // The balance is below the principal already billed: no negative principal.
    AddAccount(book, "N1", "PerPymt = 500, InclInt = 0, PrinDue = 150", "CurrBal = 100");
    // A later transaction: LastTranDt does not move back.
    AddAccount(book, "T1", {}, "LastTranDt = '2007-06-25'");
    // Principal billed up to the balance: 1,000.00 less 800.00 already billed.
    AddAccount(book, "N2", "PerPymt = 500, InclInt = 0, PrinDue = 800", "CurrBal = 1000");
    // A due date long before the last accrual, interest billed beyond what is
    // unpaid: no accrual backwards, no negative interest.
    AddAccount(book, "B1", "NextDue = '2005-06-15', IntDue = 50");
    const billing::BillRunResult r = Run(book, Options(book));
    EXPECT_EQ(r.bills, 6);
    EXPECT_EQ(Count(book, "BILLSOUT WHERE BillInt < 0 OR BillPrin < 0 OR BillOther < 0 OR BillEscr < 0"), 0);
    EXPECT_EQ(Count(book, "LNTRAN WHERE DaysAccr < 0 OR IntAccr < 0"), 0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillPrin FROM BILLSOUT WHERE AcctNum = 'N2'").toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT PrinDue FROM BILLING WHERE AcctNum = 'N2'").toDouble(), 1000.0);
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM LNTRAN WHERE AcctNum = 'B1'").toInt(), 0);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastUpdt FROM LNCUST WHERE AcctNum = 'B1'")),
              QDate(2007, 4, 28));
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillInt FROM BILLSOUT WHERE AcctNum = 'B1'").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillPrin FROM BILLSOUT WHERE AcctNum = 'B1'").toDouble(), 500.0);

    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), 12.5);
    EXPECT_EQ(Cell(book, "SELECT Floating FROM LNTRAN WHERE AcctNum = 'F1'").toInt(), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT FloatIndx FROM LNTRAN WHERE AcctNum = 'F1'").toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillPrin FROM BILLSOUT WHERE AcctNum = 'N1'").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT PrinDue FROM BILLING WHERE AcctNum = 'N1'").toDouble(), 150.0);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastTranDt FROM LNCUST WHERE AcctNum = 'T1'")),
              QDate(2007, 6, 25));
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastUpdt FROM LNCUST WHERE AcctNum = 'T1'")),
              QDate(2007, 6, 15));
}

// The run reads its rows before its first write. Another program that posts
// to an account after that read (a transaction dated 06/25/2007, later than
// the bill, and a late fee of 25.00 due; here before the run's first write,
// while it shows its progress) leaves what it wrote: the bill's step takes the
// account as the file holds it then, so its last transaction date does not go
// back to the bill's 06/15/2007, and writes only the billing columns the bill
// changes, so the late fee due stays.
TEST_F(BillRunTest, RowsWrittenByAnotherProgramDuringTheRunKeepWhatItWrote)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "W1", {});
    AddAccount(book, "W2", {});
    billing::BillRunHooks hooks;
    hooks.progress = [&](long, long, const QString& acct) {
        if (acct == "W1")
            RawSql(book, "UPDATE LNCUST SET LastTranDt = '2007-06-25', IntPdLf = 60 WHERE AcctNum = 'W2'; "
                         "UPDATE BILLING SET LtFeeDue = 25 WHERE AcctNum = 'W2'");
    };
    const billing::BillRunResult r = Run(book, Options(book), hooks);
    EXPECT_EQ(r.bills, 2);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastTranDt FROM LNCUST WHERE AcctNum = 'W2'")), QDate(2007, 6, 25));
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT IntPdLf FROM LNCUST WHERE AcctNum = 'W2'").toDouble(), 60.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'W2'").toDouble(), 25.0);
    for (const char* acct : {"W1", "W2"}) {
        SCOPED_TRACE(acct);
        EXPECT_EQ(rt::DateValue(Cell(book, QString("SELECT LastUpdt FROM LNCUST WHERE AcctNum = '%1'").arg(acct))),
                  QDate(2007, 6, 15));
        EXPECT_DOUBLE_EQ(Cell(book, QString("SELECT UnpdInt FROM LNCUST WHERE AcctNum = '%1'").arg(acct)).toDouble(),
                         kInterest);
        EXPECT_EQ(rt::DateValue(Cell(book, QString("SELECT NextDue FROM BILLING WHERE AcctNum = '%1'").arg(acct))),
                  QDate(2007, 7, 15));
        EXPECT_DOUBLE_EQ(Cell(book, QString("SELECT PrinDue FROM BILLING WHERE AcctNum = '%1'").arg(acct)).toDouble(),
                         kPrincipal);
    }
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastTranDt FROM LNCUST WHERE AcctNum = 'W1'")), QDate(2007, 6, 15));
}

// Another program posts a payment to the account between the run's read and
// its write: the step is worked out again from the rows as they stand.
// 10,000.00 at 12 % on 365/365, accrued to 01/01/2024, a bill due 02/01/2024
// (500.00 including interest). The payment of 01/15/2024 (interest 50.00,
// principal 450.00) accrued 10,000.00 x 12 % x 13 / 365 + 9,550.00 x 12 % / 365
// = 45.88, leaving UnpdInt -4.12. The bill's link then runs from 01/15: 17
// days on 9,550.00 = 53.38 (not 31 days on 10,000.00 = 101.92), UnpdInt
// 49.26, and the bill asks 49.26 interest and 450.74 principal.
TEST_F(BillRunTest, AStepIsWorkedOutAgainFromRowsAnotherProgramWrote)
{
    const QDate feb1(2024, 2, 1);
    rt::ClockOverride clock(feb1);
    const QString book = Book();
    AddAccount(book, "P1", "NextDue = '2024-02-01', DueDate = 1, SchdBal = 10000, PerPymt = 500, InclInt = 1",
               "CurrRate = 12, IntBasis = 0, LastUpdt = '2024-01-01', LastTranDt = '2024-01-01'");
    billing::BillRunHooks hooks;
    hooks.progress = [&](long, long, const QString& acct) {
        if (acct != "P1")
            return;
        // A second connection, as another program's.
        dao::Database other = dao::Database::Open(book);
        other.Execute("INSERT INTO LNTRAN (TranDate, IntPymt, PrinPymt, LtFeePymt, OtherPymt, TranDescr, TranRate, "
                      "DaysAccr, IntAccr, AcctNum, LastUpdt, UnpdInt, OldRate, OldPrin, PostDate, Floating, "
                      "FloatIndx, NoFloat, EscroPmt, OldEscro) VALUES ('2024-01-15', 50, 450, 0, 0, 'Pymt rec''d', "
                      "12, 14, 45.88, 'P1', '2024-01-01', 0, 12, 10000, '2024-01-15 10:00:00', 0, 0, 0, 0, 0)");
        other.Execute("UPDATE LNCUST SET CurrBal = 9550, UnpdInt = -4.12, LastUpdt = '2024-01-15', "
                      "LastPayDt = '2024-01-15', LastTranDt = '2024-01-15', IntPdLf = 50 WHERE AcctNum = 'P1'");
    };
    billing::BillRunOptions o = Options(book);
    o.through = feb1;
    o.today = feb1;
    o.clock = [=] { return QDateTime(feb1, QTime(9, 30)); };
    o.currPostYr = 2024;
    const billing::BillRunResult r = Run(book, o, hooks);
    EXPECT_EQ(r.bills, 1);

    const QString link = "SELECT %1 FROM LNTRAN WHERE TranDescr = 'UPDATE ACCR & PRINT BILL'";
    EXPECT_EQ(rt::DateValue(Cell(book, link.arg("LastUpdt"))), QDate(2024, 1, 15));
    EXPECT_DOUBLE_EQ(Cell(book, link.arg("OldPrin")).toDouble(), 9550.0);
    EXPECT_DOUBLE_EQ(Cell(book, link.arg("UnpdInt")).toDouble(), -4.12);
    EXPECT_EQ(Cell(book, link.arg("DaysAccr")).toInt(), 17);
    EXPECT_DOUBLE_EQ(Cell(book, link.arg("IntAccr")).toDouble(), 53.38);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT UnpdInt FROM LNCUST").toDouble(), 49.26);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT CurrBal FROM LNCUST").toDouble(), 9550.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT IntPdLf FROM LNCUST").toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillInt FROM BILLSOUT").toDouble(), 49.26);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillPrin FROM BILLSOUT").toDouble(), 450.74);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT IntDue FROM BILLING").toDouble(), 49.26);

    // The chain and the account agree, link by link.
    dao::Database db = dao::Database::Open(book);
    std::vector<QVariantList> links;
    for (dao::Recordset rs = db.OpenRecordset("SELECT * FROM LNTRAN ORDER BY PostDate"); !rs.EOF_(); rs.MoveNext())
        links.push_back(dao::RowOf(rs, col::LNTRAN::Count));
    const QVariantList cust = dao::RowOf(db.OpenRecordset("SELECT * FROM LNCUST"), col::LNCUST::Count);
    EXPECT_TRUE(engine::CheckChain(links, cust, true, 0, 365).empty());
}

// A clerk in another program posts a payment to W2 at 9:15 while the run,
// started at 9:00, is on its way there (before its first group takes the
// file): the run's link for W2 is stamped as it is written (9:20), so it
// comes after the payment in the chain, whose order every reader of the
// account's links follows.
TEST_F(BillRunTest, ALinkPostedWhileTheRunGoesOnComesBeforeTheRunsLinkInTheChain)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "W1", {});
    AddAccount(book, "W2", {});
    QDateTime now(kToday, QTime(9, 0));
    billing::BillRunOptions o = Options(book);
    o.clock = [&] { return now; };
    billing::BillRunHooks hooks;
    hooks.progress = [&](long, long, const QString& acct) {
        if (acct != "W1")
            return;
        dao::Database other = dao::Database::Open(book);
        engine::LinkPosting payment;
        payment.acctNum = "W2";
        payment.link = engine::NewLink(*tables::ReadAccount(other, "W2"), QDate(2007, 6, 10), QDateTime(kToday, QTime(9, 15)));
        payment.link.tranDescr = "Pymt rec'd";
        payment.link.prinPymt = Cents::Of(100);
        payment.postYear = 2007;
        ASSERT_TRUE(engine::PostLink(other, payment).written);
        now = QDateTime(kToday, QTime(9, 20));
    };
    const billing::BillRunResult r = Run(book, o, hooks);
    EXPECT_EQ(r.bills, 2);

    dao::Database db = dao::Database::Open(book);
    const std::vector<Link> chain = tables::ReadChain(db, "W2");
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].tranDescr, "Pymt rec'd");
    EXPECT_EQ(chain[1].tranDescr, "UPDATE ACCR & PRINT BILL") << "the run's link sorts before the payment";
    EXPECT_EQ(chain[1].postDate.time(), QTime(9, 20));
}

// A loan maturing on 06/20/2007 (today) with its scheduled balance billed:
// the maturity bill, all the principal left, interest through today.
TEST_F(BillRunTest, OnItsMaturityDayALoanGetsItsMaturityBill)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "M1",
               "NextDue = '2007-06-20', MatyDate = '2007-06-20', SchdBal = 0, PrinDue = 0, LastDue = '2007-05-20'",
               "CurrBal = 1000");
    billing::BillRunOptions o = Options(book);
    const billing::BillRunResult r = Run(book, o);
    EXPECT_EQ(r.bills, 1);
    EXPECT_EQ(r.notices, 0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillPrin FROM BILLSOUT").toDouble(), 1000.0);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillDate FROM BILLSOUT")), kToday);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING")), QDate(2007, 6, 20));
    EXPECT_EQ(Cell(book, "SELECT AcctName FROM BILLHIST").toString(), "Name M1              [M]");
    const QStringList lines = Lines(o.printPath);
    EXPECT_TRUE(lines.contains(" | |M A T U R I T Y   N O T I C E| "));
    EXPECT_TRUE(lines.contains("Acct Number: M1|MATURITY DATE: 6/20/2007|Current Balance: $1,000.00| "));

    // One final bill: run again, only the past-due notice follows (the bill
    // of 05/20 is still owed and past its grace days).
    const billing::BillRunResult again = Run(book, o);
    EXPECT_EQ(again.bills, 0);
    EXPECT_EQ(again.notices, 1);
    EXPECT_EQ(Count(book, "BILLSOUT"), 1);
    EXPECT_EQ(Count(book, "BILLHIST"), 1);
}

// A matured loan gets its final bill once, from the first run on or after
// its maturity date, whatever moved the account's last accrual; later runs
// make only past-due notices. Each case runs the bill run on the days given
// (through the same day unless said) and counts what each run made; then the
// bills, their interest and escrow, and the next due date.
TEST_F(BillRunTest, AMaturedLoanGetsItsFinalBillOnce)
{
    struct RunOn
    {
        QDate today;
        QDate through;
        int bills, notices;
    };
    struct Case
    {
        const char* name;
        const char* billing;
        const char* cust;
        std::vector<RunOn> runs;
        int billsOut;
        double interest, escrow; // summed over the outstanding bills
        QDate nextDue;
        int basis = 1;                   // LNCUST IntBasis
        const char* afterFirst = nullptr; // SQL run between the first run and the next
    };
    const QDate d0620(2007, 6, 20), d0625(2007, 6, 25), d0705(2007, 7, 5), d0715(2007, 7, 15);
    const Case cases[] = {
        // 04/28 to 06/20 is 53 days: 1,000.00 x 9 % x 53 / 360 = 13.25.
        {"rerun on the maturity day bills neither the escrow nor anything else again",
         "NextDue = '2007-06-20', MatyDate = '2007-06-20', SchdBal = 0, LastDue = '2007-06-20', TotEscro = 125.5",
         "CurrBal = 1000, EscrowAC = 1",
         {{d0620, d0620, 1, 0}, {d0620, d0620, 0, 0}},
         1, 13.25, 125.5, QDate(2007, 6, 20)},
        // Another link accrued the loan to 06/18, past its maturity of 06/15,
        // with all its principal billed: the final bill asks for 06/18 to
        // 06/20, 2 days: 1,000.00 x 9 % x 2 / 360 = 0.50.
        {"a loan accrued past maturity by another link still gets its final bill",
         "NextDue = '2007-06-15', MatyDate = '2007-06-15', SchdBal = 0, PrinDue = 1000, LastDue = '2007-06-15'",
         "CurrBal = 1000, LastUpdt = '2007-06-18'",
         {{d0620, d0620, 1, 0}, {d0625, d0625, 0, 1}},
         1, 0.50, 0, QDate(2007, 6, 15)},
        {"after the final bill only past-due notices, not even the interest accrued since",
         "NextDue = '2007-06-20', MatyDate = '2007-06-20', SchdBal = 0, LastDue = '2007-06-20'",
         "CurrBal = 1000",
         {{d0620, d0620, 1, 0}, {d0705, d0715, 0, 1}, {d0715, d0715, 0, 1}},
         1, 13.25, 0, QDate(2007, 6, 20)},
        {"the final bill waits for the maturity day",
         "NextDue = '2007-06-25', MatyDate = '2007-06-25', SchdBal = 0, LastDue = '2007-06-25'",
         "CurrBal = 1000",
         {{d0620, QDate(2007, 6, 30), 0, 0}, {d0625, d0625, 1, 0}},
         1, 14.50, 0, QDate(2007, 6, 25)},
        // A maturity of 06/10, before the Next Due of 06/15: the bill takes
        // all the principal and the next due date goes on, not back.
        {"a maturity before the Next Due billed does not move it back",
         "NextDue = '2007-06-15', MatyDate = '2007-06-10', SchdBal = 500, LastDue = '2007-06-15'",
         "CurrBal = 1000",
         {{d0620, d0620, 1, 0}},
         1, 12.00, 0, QDate(2007, 7, 15)},
        // The final bill paid and deleted, history off and the last run's
        // bills replaced: the bill run's own link dated on or after the
        // maturity still says the bill was made.
        {"a final bill gone from every bills table is not made again",
         "NextDue = '2007-06-20', MatyDate = '2007-06-20', SchdBal = 0, LastDue = '2007-06-20'",
         "CurrBal = 1000",
         {{d0620, d0620, 1, 0}, {d0705, d0715, 0, 0}},
         0, 0, 0, QDate(2007, 6, 20), 1,
         "DELETE FROM BILLSOUT; DELETE FROM BILLHIST; DELETE FROM BILLPRTD; "
         "UPDATE BILLING SET IntDue = 0, PrinDue = 0, LastDue = NextDue"},
        // Maturity 03/10/2024 before the Next Due of 03/15/2024, 1,000.00 at
        // 9 % on 365/365 accrued to 02/15/2024: the run of 03/20 bills 29 days,
        // 1,000.00 x 9 % x 29 / 365 = 7.15, and all 1,000.00; the run of 04/20
        // (Next Due 04/15) owes a past-due notice, not 7.64 more interest.
        {"a Next Due past the maturity is billed once, then only noticed",
         "NextDue = '2024-03-15', MatyDate = '2024-03-10', SchdBal = 1000, PrinDue = 0, PerPymt = 100",
         "CurrBal = 1000, LastUpdt = '2024-02-15', LastTranDt = '2024-02-15'",
         {{QDate(2024, 3, 20), QDate(2024, 3, 20), 1, 0}, {QDate(2024, 4, 20), QDate(2024, 4, 20), 0, 1}},
         1, 7.15, 0, QDate(2024, 4, 15), 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = Book(QString("Matured%1.mdb").arg(++n));
        AddAccount(book, "M1", c.billing, c.cust);
        RawSql(book, QString("UPDATE LNCUST SET IntBasis = %1").arg(c.basis));
        int run = 0;
        for (const RunOn& on : c.runs) {
            SCOPED_TRACE(testing::Message() << "run " << ++run);
            if (run == 2 && c.afterFirst)
                RawSql(book, c.afterFirst);
            rt::ClockOverride clock(on.today);
            billing::BillRunOptions o = Options(book);
            o.today = on.today;
            o.through = on.through;
            o.clock = [=] { return QDateTime(on.today, QTime(9, 30)); };
            const billing::BillRunResult r = Run(book, o);
            EXPECT_EQ(r.bills, on.bills);
            EXPECT_EQ(r.notices, on.notices);
        }
        EXPECT_EQ(Count(book, "BILLSOUT"), c.billsOut);
        EXPECT_NEAR(Cell(book, "SELECT Sum(BillInt) FROM BILLSOUT").toDouble(), c.interest, 0.005);
        EXPECT_NEAR(Cell(book, "SELECT Sum(BillEscr) FROM BILLSOUT").toDouble(), c.escrow, 0.005);
        EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING")), c.nextDue);
    }
}

// The final bill of a loan whose maturity was set, after a run, on the due
// date that run billed as a regular bill (an interest-only loan, 80,000.00 at
// 7.25 % on 365/365, accrued to 05/15/2007):
//   run of 06/15: the regular bill, 31 days: 80,000.00 x 7.25 % x 31 / 365 = 492.60;
//   maturity and Next Due then set to 06/15, scheduled balance 0;
//   run of 06/18 through 07/10: the maturity bill, not a past-due notice, with
//     interest through 06/18, 3 days: 80,000.00 x 7.25 % x 3 / 365 = 47.67, and
//     all 80,000.00 of principal;
//   run of 06/25: the final bill is not made again.
// With the history kept and without it (the last run's bills alone tell).
TEST_F(BillRunTest, ARegularBillOnTheMaturityDateIsNotTheFinalBill)
{
    constexpr double kRegularInterest = 492.60;
    constexpr double kFinalInterest = 47.67;
    for (const bool history : {true, false}) {
        SCOPED_TRACE(history ? "history kept" : "no history");
        const QString book = Book(history ? "MaturedLater1.mdb" : "MaturedLater2.mdb");
        AddAccount(book, "M1", "NextDue = '2007-06-15', LastDue = '2007-06-15', SchdBal = 80000, IntOnly = 1, PerPymt = 0",
                   "CurrBal = 80000, CurrRate = 7.25, IntBasis = 0, LastUpdt = '2007-05-15', LastTranDt = '2007-05-15'");
        const auto runOn = [&](const QDate& today, const QDate& through) {
            rt::ClockOverride clock(today);
            billing::BillRunOptions o = Options(book);
            o.today = today;
            o.through = through;
            o.keepHistory = history;
            o.clock = [=] { return QDateTime(today, QTime(9, 30)); };
            const billing::BillRunResult r = Run(book, o);
            return std::make_pair(r, Lines(o.printPath));
        };
        const auto [regular, regularLines] = runOn(QDate(2007, 6, 15), QDate(2007, 6, 15));
        ASSERT_EQ(regular.bills, 1);
        ASSERT_NEAR(Cell(book, "SELECT BillInt FROM BILLSOUT").toDouble(), kRegularInterest, 0.005);
        RawSql(book, "UPDATE BILLING SET MatyDate = '2007-06-15', NextDue = '2007-06-15', SchdBal = 0");

        const auto [matured, finalLines] = runOn(QDate(2007, 6, 18), QDate(2007, 7, 10));
        EXPECT_EQ(matured.bills, 1);
        EXPECT_EQ(matured.notices, 0);
        EXPECT_TRUE(finalLines.contains(" | |M A T U R I T Y   N O T I C E| ")) << finalLines.join("\n").toStdString();
        EXPECT_TRUE(finalLines.contains("Acct Number: M1|MATURITY DATE: 6/15/2007|Current Balance: $80,000.00| "));
        EXPECT_TRUE(finalLines.contains(" | |Current Interest due thru 6/18/2007| "));
        EXPECT_FALSE(finalLines.join("\n").contains("DELINQUENCY DATE"));
        dao::Database db = dao::Database::Open(book);
        dao::Recordset bill = db.OpenRecordset("SELECT BillDate, BillInt, BillPrin FROM BILLSOUT WHERE BillDate > "
                                               "'2007-06-15'");
        ASSERT_FALSE(bill.EOF_()) << "no final bill outstanding";
        EXPECT_EQ(rt::DateValue(bill.Value(0)), QDate(2007, 6, 18));
        EXPECT_NEAR(bill.Value(1).toDouble(), kFinalInterest, 0.005);
        EXPECT_DOUBLE_EQ(bill.Value(2).toDouble(), 80000.0);
        db.Close();
        EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING")), QDate(2007, 6, 15));

        const auto [after, afterLines] = runOn(QDate(2007, 6, 25), QDate(2007, 7, 10));
        EXPECT_EQ(after.bills, 0) << "the final bill was made again";
        EXPECT_EQ(Count(book, "BILLSOUT"), 2);
    }
}

// A failed write leaves the account as it was; Retry writes it again,
// Cancel stops the run and keeps the accounts billed before.
TEST_F(BillRunTest, AFailedWriteRollsTheAccountBackAndCancelStops)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    for (const char* acct : {"A1", "A2", "A3"})
        AddAccount(book, acct, {});
    RawSql(book, "CREATE TABLE Block (On_ INTEGER); INSERT INTO Block VALUES (1); "
                 "CREATE TRIGGER NoHist BEFORE INSERT ON BILLHIST WHEN NEW.AcctNum = 'A2' AND (SELECT On_ FROM "
                 "Block) = 1 BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    QStringList asked;
    billing::BillRunHooks hooks;
    hooks.retry = [&](const billing::BillWriteFailure& f) {
        asked << f.title + "|" + f.text.section('\n', 0, 0);
        return false;
    };
    const billing::BillRunResult r = Run(book, Options(book), hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.bills, 1);
    EXPECT_EQ(asked, QStringList{"File Write Error...|Bill History record for acct. no. A2 not saved!"});
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM BILLSOUT WHERE AcctNum = 'A1'").toInt(), 1);
    for (const char* table : {"LNTRAN", "BILLSOUT", "BILLPRTD"})
        EXPECT_EQ(Cell(book, QString("SELECT COUNT(*) FROM %1 WHERE AcctNum <> 'A1'").arg(table)).toInt(), 0)
            << table;
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING WHERE AcctNum = 'A2'")),
              QDate(2007, 6, 15));
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT LastUpdt FROM LNCUST WHERE AcctNum = 'A2'")),
              QDate(2007, 4, 28));
    EXPECT_EQ(billing::ReadBillsCount(Options(book).printPath), 1);

    // Retry after the cause is gone writes the account whole.
    hooks.retry = [&](const billing::BillWriteFailure&) {
        RawSql(book, "UPDATE Block SET On_ = 0");
        return true;
    };
    RawSql(book, "UPDATE Block SET On_ = 1");
    const billing::BillRunResult again = Run(book, Options(book), hooks);
    EXPECT_FALSE(again.stopped);
    EXPECT_EQ(again.bills, 2); // A2 and A3; A1 is billed through July
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM BILLHIST WHERE AcctNum = 'A2'").toInt(), 1);
    EXPECT_EQ(Cell(book, "SELECT COUNT(*) FROM LNTRAN WHERE AcctNum = 'A2'").toInt(), 1);
}

// The bills of the last run that cannot be cleared are reported; Cancel
// stops the run before any bill is made, Retry clears them and goes on.
TEST_F(BillRunTest, BillsOfTheLastRunThatCannotBeClearedStopTheRun)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "K1", {});
    RawSql(book, "INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate) VALUES ('OLD', 'Old run', '2007-05-15')");
    RawSql(book, "UPDATE STATS SET BillPrtd = '2007-05-15'");
    RawSql(book, "CREATE TRIGGER KeepPrinted BEFORE DELETE ON BILLPRTD BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const billing::BillRunOptions o = Options(book);

    QStringList asked;
    billing::BillRunHooks hooks;
    hooks.retry = [&](const billing::BillWriteFailure& f) {
        asked << f.title + "|" + f.text.section('\n', 0, 0);
        EXPECT_TRUE(f.text.contains("locked")) << f.text.toStdString();
        return false;
    };
    const billing::BillRunResult r = Run(book, o, hooks);
    EXPECT_EQ(asked, QStringList{"File Write Error...|The bills of the last run could not be cleared from the "
                                 "printed bills table."});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.made, 0);
    EXPECT_FALSE(r.fileWritten);
    EXPECT_FALSE(QFile::exists(o.printPath));
    for (const char* table : {"LNTRAN", "BILLSOUT", "BILLHIST"})
        EXPECT_EQ(Count(book, table), 0) << table;
    EXPECT_EQ(Cell(book, "SELECT AcctNum FROM BILLPRTD").toString(), "OLD");
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT NextDue FROM BILLING WHERE AcctNum = 'K1'")),
              QDate(2007, 6, 15));
    EXPECT_TRUE(Cell(book, "SELECT BillThru FROM STATS").isNull());

    // Retry once the cause is gone: the old bills go and the new one is made.
    hooks.retry = [&](const billing::BillWriteFailure&) {
        RawSql(book, "DROP TRIGGER KeepPrinted");
        return true;
    };
    const billing::BillRunResult again = Run(book, o, hooks);
    EXPECT_FALSE(again.stopped);
    EXPECT_EQ(again.bills, 1);
    EXPECT_EQ(Cell(book, "SELECT GROUP_CONCAT(AcctNum) FROM BILLPRTD").toString(), "K1");
    EXPECT_EQ(billing::ReadBillsCount(o.printPath), 1);
}

// A billing row whose account is missing is reported, due or not.
TEST_F(BillRunTest, AMissingAccountIsReportedAndSkipped)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "G1", {});
    RawSql(book, "DELETE FROM LNCUST WHERE AcctNum = 'G1'");
    QStringList said;
    billing::BillRunHooks hooks;
    hooks.missingAccount = [&](const QString& title, const QString& text) { said << title + "|" + text; };
    const billing::BillRunResult r = Run(book, Options(book), hooks);
    EXPECT_EQ(r.made, 0);
    EXPECT_EQ(said, QStringList{"Record error...|Master Customer record not found for Acct. No. G1.  Skipping this "
                                "bill."});
}

// An escrow account's bill: the worked bill (120.00 interest, 380.00
// principal) with 40.00 escrow this period, and 30.00 interest (unpaid on
// the account) and 25.00 escrow still owed from before: the past-due amount is 55.00 and TOTAL DUE
// 595.00, with 10.00 unpaid late fees 605.00 when late fees are charged. The
// print file, the rows stored for the bill, the billing row afterwards, the
// bills printed report and a reprint of the bill all agree on that total.
TEST_F(BillRunTest, AnEscrowBillCountsItsEscrowInTheTotalDue)
{
    struct Case {
        const char* name;
        bool lateFees;
        const char* totalLine;
        double total;
    };
    const Case cases[] = {
        {"late fees off", false, " | |TOTAL DUE:|$595.00", 595.00},
        {"late fees charged", true, " | |*TOTAL DUE:|$605.00", 605.00},
    };
    rt::ClockOverride clock(kToday);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString book = Book(QString("Escrow%1.mdb").arg(c.lateFees));
        AddAccount(book, "E1",
                   QString("TotEscro = 40, EscroDue = 25, IntDue = 30, LastDue = '2007-05-15', ChgLtFees = %1, "
                           "LtFeeDue = %2")
                       .arg(c.lateFees ? 1 : 0)
                       .arg(c.lateFees ? 10 : 0),
                   "EscrowAC = 1, EscroBal = 0, UnpdInt = 30");
        billing::BillRunOptions o = Options(book);
        o.lateFeesOn = c.lateFees;
        ASSERT_EQ(Run(book, o).bills, 1);

        const QStringList lines = Lines(o.printPath);
        EXPECT_TRUE(lines.contains(" | |Current Interest Due:|120.00"));
        EXPECT_TRUE(lines.contains(" | |Current Principal Due:|380.00"));
        EXPECT_TRUE(lines.contains(" | |Current Escrow Amount Due:|40.00"));
        EXPECT_TRUE(lines.contains(" | |Past Due Amount:|55.00"));
        EXPECT_TRUE(lines.contains(c.totalLine)) << lines.join("\n").toStdString();

        // The bill as stored: this period's amounts and what was owed before it.
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillEscr FROM BILLSOUT").toDouble(), 40.00);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT BillEscr FROM BILLPRTD").toDouble(), 40.00);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT PrevEscr FROM BILLPRTD").toDouble(), 25.00);
        EXPECT_NEAR(Cell(book, "SELECT BillInt + BillPrin + BillOther + BillEscr + PrevInt + PrevPrin + PrevOther + "
                               "PrevEscr + PrevLtFee FROM BILLPRTD")
                        .toDouble(),
                    c.total, 0.005);
        // The billing row owes the bill's total afterwards.
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT EscroDue FROM BILLING").toDouble(), 65.00);
        EXPECT_NEAR(Cell(book, "SELECT IntDue + PrinDue + OtherDue + EscroDue + LtFeeDue FROM BILLING").toDouble(),
                    c.total, 0.005);
        {
            dao::Database db = dao::Database::Open(book);
            const QList<reports::PrintedBill> printed = reports::ReadBillsPrinted(db);
            ASSERT_EQ(printed.size(), 1);
            EXPECT_DOUBLE_EQ(printed[0].Total(), c.total);
            EXPECT_FALSE(reports::SummarizeBillsPrinted(db).hideEscro);
        }

        // Reprinted from the stored row, the bill shows the same total.
        QVariantList stored;
        {
            dao::Database db = dao::Database::Open(book);
            dao::Recordset rs = db.OpenRecordset("SELECT * FROM BILLPRTD");
            for (int i = 0; i < CrvnBas::col::BILLHIST::Count; ++i)
                stored << rs.Value(i);
            rs.Close();
            const QString reprint = QFileInfo(book).dir().filePath("~pbReprint.tmp");
            billing::BillsPrintWriter w;
            ASSERT_TRUE(w.Create(reprint));
            EXPECT_EQ(billing::WriteReprints(db, w, {stored}, o, {}), 1);
            ASSERT_TRUE(w.Finish());
            const QStringList again = Lines(reprint);
            EXPECT_TRUE(again.contains(" | |Past Due Amount:|55.00"));
            EXPECT_TRUE(again.contains(c.totalLine)) << again.join("\n").toStdString();
        }
    }
}

// A run cut short between two of its commit groups (the program killed)
// leaves the bills of its saved groups in the book. The next run keeps them
// in the last run's bills and lays them out first in its print file: the
// file and the book end as one uncut run leaves them, a matured loan's final
// bill (interest through the day it was made) and duplicates included. Cut
// after the first account, after the second, or after the last group is saved
// and before the print file has its name (the run is not finished without
// it); a finished run leaves nothing to carry.
TEST_F(BillRunTest, ARunCutShortIsCompletedByTheNextWithAllItsBills)
{
    rt::ClockOverride clock(kToday);
    struct Groups
    {
        Groups() { CrvnBas::GroupedCommits::SetLimits({1, std::numeric_limits<qint64>::max()}); }
        ~Groups() { CrvnBas::GroupedCommits::SetLimits({}); }
    } oneAccountPerGroup;
    struct Died
    {
    };
    const auto makeBook = [&](const QString& name) {
        const QString book = Book(name);
        // A0 matured on 06/18 with its schedule billed: its final bill runs
        // the interest to today.
        AddAccount(book, "A0", "NextDue = '2007-06-18', MatyDate = '2007-06-18', SchdBal = 0, ChgLtFees = 1",
                   "CurrBal = 1000");
        AddAccount(book, "A1", "ChgLtFees = 1");
        AddAccount(book, "A2", "ChgLtFees = 1, EscroDue = 25, LastDue = '2007-05-15'", "EscrowAC = 1");
        return book;
    };
    const auto options = [&](const QString& book) {
        billing::BillRunOptions o = Options(book);
        o.duplicates = true;
        o.lateFeesOn = true;
        o.feeRule.percent = true;
        o.feeRule.amount = 5;
        o.feeRule.onInt = true;
        o.feeRule.onPrin = true;
        return o;
    };
    const QString rows = "SELECT group_concat(AcctNum || ':' || BillInt || ':' || BillPrin, ' ') FROM (SELECT * "
                         "FROM BILLPRTD ORDER BY rowid)";

    const QString uncut = makeBook("Uncut.mdb");
    const billing::BillRunResult whole = Run(uncut, options(uncut));
    ASSERT_EQ(whole.bills, 3);
    const QStringList wholeLines = Lines(options(uncut).printPath);
    ASSERT_TRUE(wholeLines.contains(" | |Current Interest due thru 6/20/2007| ")) << wholeLines.join("\n").toStdString();

    for (const int saved : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "cut after " << saved << " accounts");
        const QString book = makeBook(QString("Cut%1.mdb").arg(saved));
        billing::BillRunHooks dies;
        dies.progress = [&](long done, long, const QString&) {
            if (done == saved)
                throw Died{};
        };
        EXPECT_THROW(Run(book, options(book), dies), Died);
        EXPECT_EQ(Count(book, "BILLPRTD"), saved);
        EXPECT_TRUE(Cell(book, "SELECT BillPrtd FROM STATS").isNull());

        const billing::BillRunResult r = Run(book, options(book));
        EXPECT_EQ(r.carried, saved);
        EXPECT_EQ(r.bills, 3);
        EXPECT_EQ(r.made, 3);
        EXPECT_EQ(r.slotCount, whole.slotCount);
        EXPECT_EQ(Lines(options(book).printPath), wholeLines);
        EXPECT_EQ(Cell(book, rows).toString(), Cell(uncut, rows).toString());
        EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillPrtd FROM STATS")), kToday);

        // Done: the next run has nothing to carry and no bill due.
        const billing::BillRunResult after = Run(book, options(book));
        EXPECT_EQ(after.carried, 0);
        EXPECT_EQ(after.bills, 0);
    }
}

// A run is finished only once its print file has its name, and the stamp
// that says so is written after it: a file that cannot take its name (a
// folder stands under it) leaves the run unstamped and its bills in the last
// run's bills, which the next run lays out once the name is free.
TEST_F(BillRunTest, ARunWhosePrintFileCannotTakeItsNameIsNotStamped)
{
    rt::ClockOverride clock(kToday);
    const QString book = Book();
    AddAccount(book, "A1", {});
    AddAccount(book, "A2", {});
    RawSql(book, "UPDATE STATS SET BillPrtd = '2007-05-15', BillThru = '2007-05-31'");
    const billing::BillRunOptions o = Options(book);
    ASSERT_TRUE(QDir().mkpath(o.printPath + "/in the way"));

    const billing::BillRunResult r = Run(book, o);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.error.contains("could not take its name")) << r.error.toStdString();
    EXPECT_EQ(r.bills, 2);
    EXPECT_TRUE(Cell(book, "SELECT BillPrtd FROM STATS").isNull());
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillThru FROM STATS")), QDate(2007, 5, 31));
    EXPECT_EQ(Count(book, "BILLPRTD"), 2);
    EXPECT_FALSE(QFile::exists(o.printPath + ".part"));

    ASSERT_TRUE(QDir(o.printPath).removeRecursively());
    const billing::BillRunResult again = Run(book, o);
    EXPECT_FALSE(again.stopped);
    EXPECT_EQ(again.carried, 2);
    EXPECT_EQ(billing::ReadBillsCount(o.printPath), 2);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillPrtd FROM STATS")), kToday);
    EXPECT_EQ(rt::DateValue(Cell(book, "SELECT BillThru FROM STATS")), kThrough);
}

// The bills of a commit group go into the print file only once the group is
// saved. Every write of a run fails in turn (a disk error: a step's undoes the
// whole open group, a commit's loses it). Retry makes the lost bills again:
// the file and the last run's bills end as an uncut run leaves them, no bill
// twice. Cancel keeps what was saved: the file lays out exactly the bills the
// book kept, none of a group rolled back.
TEST_F(BillRunTest, AGroupThatFailsLeavesNoneOfItsBillsForThePrintFile)
{
    rt::ClockOverride clock(kToday);
    struct Groups
    {
        Groups() { CrvnBas::GroupedCommits::SetLimits({2, std::numeric_limits<qint64>::max()}); }
        ~Groups() { CrvnBas::GroupedCommits::SetLimits({}); }
    } twoAccountsPerGroup;
    const auto makeBook = [&](const QString& name) {
        const QString book = Book(name);
        for (const char* acct : {"G1", "G2", "G3"})
            AddAccount(book, acct, {});
        QFile::remove(Options(book).printPath);
        return book;
    };
    const QString lastRun = "SELECT group_concat(AcctNum || ':' || BillInt || ':' || BillPrin, ' ') FROM (SELECT * "
                            "FROM BILLPRTD ORDER BY rowid)";
    const auto laidOut = [&](const QString& book) {
        QStringList accts;
        for (const QString& line : Lines(Options(book).printPath))
            if (line.startsWith("Acct Number: "))
                accts << line.section('|', 0, 0).mid(13);
        return accts;
    };
    const auto kept = [&](const QString& book) {
        QStringList accts;
        dao::Database db = dao::Database::Open(book);
        for (const QVariantList& row : db.ReadRows("SELECT AcctNum FROM BILLPRTD ORDER BY rowid"))
            accts << row.front().toString();
        return accts;
    };

    const QString uncut = makeBook("Uncut.mdb");
    int writes = 0;
    {
        dao::faults::Scope counting;
        ASSERT_EQ(Run(uncut, Options(uncut)).bills, 3);
        writes = dao::faults::Writes();
    }
    const QStringList wholeLines = Lines(Options(uncut).printPath);
    const QString wholeRun = Cell(uncut, lastRun).toString();
    ASSERT_EQ(laidOut(uncut), (QStringList{"G1", "G2", "G3"}));

    for (int n = 1; n <= writes; ++n) {
        for (const bool retry : {true, false}) {
            SCOPED_TRACE(testing::Message() << "write " << n << (retry ? ", Retry" : ", Cancel"));
            const QString book = makeBook(QString("Failed%1%2.mdb").arg(n).arg(retry ? "r" : "c"));
            billing::BillRunHooks hooks;
            int asked = 0;
            hooks.retry = [&](const billing::BillWriteFailure&) {
                ++asked;
                return retry;
            };
            {
                dao::faults::Scope failing(n);
                Run(book, Options(book), hooks);
                ASSERT_TRUE(dao::faults::Fired());
            }
            EXPECT_EQ(asked, 1);
            if (retry) {
                EXPECT_EQ(Lines(Options(book).printPath), wholeLines);
                EXPECT_EQ(Cell(book, lastRun).toString(), wholeRun);
            } else {
                EXPECT_EQ(laidOut(book), kept(book));
            }
        }
    }
}

} // namespace
