// Edit > Calculate/assess Late Fees over a fixture file: the worked example
// with its transaction, account, billing, history and notice; the day before,
// a second run and a run after the fee was paid; the paid totals through
// assessment, payment and deletion; fees rounded to cents; inactive accounts and accounts
// without late fees; one bill's rows written together or not at all.
#include "FrameFixture.h"
#include "corvane/billing/LoneBillRuns.h"

#include "corvane/billing/BillRuns.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/billing/LateFeeAssessment.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/WriteService.h"
#include "corvane/engine/Chain.h"
#include "corvane/records/Tables.h"
#include "corvane/session/AccountSession.h"

#include "controls/button/styledButton.h"
#include "platform/print/Printers.h"

#include <QCheckBox>
#include <QMenu>

using namespace CrvnBas;
using namespace frame_test;
using testing_support::Contains;

namespace {

// The worked example, account L1:
//   365/360, 10,000.00 at 9.0, last accrual 05/12/2007, no unpaid interest;
//   a bill of 06/01/2007 for 75.00 interest and 300.00 principal;
//   late fees 5 % of interest and principal, 10 grace days.
// Run on 06/11/2007: fee 5 % x 375.00 = 18.75, late-fee date 06/11/2007;
//   its transaction accrues 30 days: 10,000.00 x 9 % x 30 / 360 = 75.00.
// Beside it: I1 inactive and N1 without late fees, each with a bill as late.
constexpr double kFee = 18.75;
constexpr int kDays = 30;
constexpr double kAccrued = 75.00;

const QString kAsk = QStringLiteral("This procedure will calculate and post Late Fees due on currently outstanding "
                                    "bills. \n\nDo you want to print Past Due/Late Fee notices for the accounts "
                                    "affected?");
const QString kNoneAssessed = QStringLiteral("There were no Late Fees assessed against existing Outstanding Bills.");

class LateFeesTest : public FrameTest
{
protected:
    QString MakeBook()
    {
        const QString book =
            MakeDataFile("Book.mdb", {{"L1", "Lane Borrower"}, {"I1", "Idle Borrower"}, {"N1", "Nofee Borrower"}});
        RawSql(book, "UPDATE LNCUST SET IntBasis = 1, CurrBal = 10000, CurrRate = 9, NoteDate = '2007-01-12', "
                     "LastUpdt = '2007-05-12', LastTranDt = '2007-05-12', UnpdInt = 0, LFDue = 0, ActiveAC = 1, "
                     "Floating = 0");
        RawSql(book, "UPDATE LNCUST SET ActiveAC = 0 WHERE AcctNum = 'I1'");
        for (const char* acct : {"L1", "I1", "N1"}) {
            RawSql(book, QStringLiteral("INSERT INTO BILLING (AcctNum, AcctName, BillName, Addr1, Addr2, CityStZip, "
                                        "NextDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, ChgLtFees) VALUES "
                                        "('%1', 'Name %1', 'Mail %1', '12 Oak Lane', '', 'Town, ST 00001', "
                                        "'2007-07-01', 75, 300, 0, 0, 0, %2)")
                             .arg(acct)
                             .arg(QString(acct) == "N1" ? 0 : 1));
            RawSql(book, QStringLiteral("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, "
                                        "LtFeeAmt, BillEscr) VALUES ('%1', '2007-06-01', 75, 300, 0, 0, 0)")
                             .arg(acct));
        }
        return book;
    }

    void OpenBook(const QString& book)
    {
        Start();
        OpenWithMenu(book);
        SetLateFeePrefs();
    }

    static void SetLateFeePrefs()
    {
        Prefs.LateFeesOn = true;
        Prefs.LateFeePct = true;
        Prefs.LateFeeAmt = 5;
        Prefs.LateFeeOnPrin = true;
        Prefs.LateFeeOnInt = true;
        Prefs.PastDueDays = 10;
        Prefs.KeepBillHist = true;
        Prefs.DupBills = false;
        Prefs.LenderName = "First Lender Bank";
    }

    // Another outstanding bill of L1, due on `date` (yyyy-mm-dd).
    static void AddBillOfL1(const QString& book, const char* date, double interest, double principal)
    {
        RawSql(book, QStringLiteral("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, "
                                    "BillEscr) VALUES ('L1', '%1', %2, %3, 0, 0, 0)")
                         .arg(QLatin1String(date))
                         .arg(interest)
                         .arg(principal));
    }

    // The run answered Yes to notices, their preview closed without
    // printing and the question after it answered No (`notPrinted` is its
    // text). The notices as the preview found them.
    std::optional<billing::BillsPrintContent> RunWithNotices(const QString& book,
                                                              const testing_support::TextMatch& notPrinted)
    {
        const QString notices = QFileInfo(book).dir().filePath("~ltfee.tmp");
        std::optional<billing::BillsPrintContent> written;
        ModalScript script;
        script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbYes)
            .Dialog("PrntPrevu", [&](QDialog& d) {
                written = billing::ReadBillsPrintFile(notices);
                static_cast<PrntPrevu&>(d).cmdAction[3]->Click();
            })
            .MsgBox("Please note...", notPrinted, forms::vbNo);
        W().BillRuns().mnuEditLateFees_Click();
        script.Verify();
        return written;
    }

    // The run answered No to notices; with `nothingDue` it says that no fee
    // was due.
    void RunWithoutNotices(bool nothingDue = false)
    {
        ModalScript script;
        script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbNo);
        if (nothingDue)
            script.MsgBox("Calculate Late Fees", Exact(kNoneAssessed), forms::vbOK);
        W().BillRuns().mnuEditLateFees_Click();
        script.Verify();
    }

    static QVariant Cell(const QString& path, const QString& sql)
    {
        dao::Database db = dao::Database::Open(path);
        dao::Recordset rs = db.OpenRecordset(sql);
        return rs.EOF_() ? QVariant() : rs.Value(0);
    }
    static int Count(const QString& path, const QString& sql) { return Cell(path, sql).toInt(); }

    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1, 5}, true, true, true}}, "Office"};
    print::SystemOverride useFake{printers};
};

TEST_F(LateFeesTest, TheWorkedExampleChargesItsFeeAndPrintsItsNotice)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    OpenBook(book);
    const QString shown = W().Session().CurAcctNum;
    const QString notices = QFileInfo(book).dir().filePath("~ltfee.tmp");
    const std::optional<billing::BillsPrintContent> written = RunWithNotices(
        book, Exact("1 Late Fee notice generated but NOT output to the printer ... if you DO want these notices "
                    "printed you must do so NOW, before this 'print data' is erased.\n\nDo you want to print the "
                    "Late Fee Notices before exiting this procedure?"));

    EXPECT_EQ(Book().RecMode, RecModeView);
    EXPECT_EQ(W().Session().CurAcctNum, shown);
    EXPECT_TRUE(W().isEnabled());
    EXPECT_FALSE(QFile::exists(notices));

    ASSERT_TRUE(written);
    EXPECT_EQ(written->count, 1);
    QStringList feeRows, accounts, lateFeesDue;
    for (const billing::PrintLine& l : written->lines) {
        if (l[2].contains("Late fee due as of"))
            feeRows << l[2];
        if (l[0].startsWith("Acct Number: "))
            accounts << l[0] + "|" + l[1] + "|" + l[2];
        if (l[2] == "Total Late Fee(s) Due:")
            lateFeesDue << l[3];
    }
    EXPECT_EQ(feeRows, QStringList{"$18.75 Late fee due as of 6/11/07"});
    EXPECT_EQ(accounts, QStringList{"Acct Number: L1|PAYMENT DUE DATE: 6/1/2007|Current Balance: $10,000.00"});
    EXPECT_EQ(lateFeesDue, QStringList{"18.75"});

    W().Files().CloseDatabase();
    dao::Database db = dao::Database::Open(book);
    dao::Recordset t = db.OpenRecordset("SELECT * FROM LNTRAN");
    ASSERT_FALSE(t.EOF_());
    EXPECT_EQ(t.Value("AcctNum").toString(), "L1");
    EXPECT_EQ(t.Value("TranDescr").toString(), "CHARGE LATE FEE DUE");
    EXPECT_EQ(t.Value("TranDate").toDate(), QDate(2007, 6, 11));
    EXPECT_DOUBLE_EQ(t.Value("LtFeePymt").toDouble(), -kFee);
    EXPECT_EQ(t.Value("DaysAccr").toInt(), kDays);
    EXPECT_DOUBLE_EQ(t.Value("IntAccr").toDouble(), kAccrued);
    EXPECT_EQ(t.Value("LastUpdt").toDate(), QDate(2007, 5, 12));
    EXPECT_DOUBLE_EQ(t.Value("OldPrin").toDouble(), 10000);
    EXPECT_DOUBLE_EQ(t.Value("TranRate").toDouble(), 9);
    t.MoveNext();
    EXPECT_TRUE(t.EOF_()) << "one transaction: I1 is inactive, N1 charges no late fees";

    dao::Recordset c = db.OpenRecordset("SELECT * FROM LNCUST WHERE AcctNum = 'L1'");
    EXPECT_DOUBLE_EQ(c.Value("LFDue").toDouble(), kFee);
    EXPECT_DOUBLE_EQ(c.Value("UnpdInt").toDouble(), kAccrued);
    EXPECT_EQ(c.Value("LastUpdt").toDate(), QDate(2007, 6, 11));
    EXPECT_EQ(c.Value("LastTranDt").toDate(), QDate(2007, 6, 11));
    dao::Recordset o = db.OpenRecordset("SELECT * FROM BILLSOUT WHERE AcctNum = 'L1'");
    EXPECT_DOUBLE_EQ(o.Value("LtFeeAmt").toDouble(), kFee);
    EXPECT_EQ(o.Value("LtFeeDate").toDate(), QDate(2007, 6, 11));
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), kFee);
    // History is kept: the empty table takes the bill's row.
    dao::Recordset h = db.OpenRecordset("SELECT * FROM BILLHIST");
    ASSERT_FALSE(h.EOF_());
    EXPECT_EQ(h.Value("AcctNum").toString(), "L1");
    EXPECT_EQ(h.Value("AcctName").toString(), "Lane Borrower");
    EXPECT_EQ(h.Value("BillDate").toDate(), QDate(2007, 6, 1));
    EXPECT_DOUBLE_EQ(h.Value("BillPrin").toDouble(), 300);
    EXPECT_DOUBLE_EQ(h.Value("LtFeeAmt").toDouble(), kFee);
    EXPECT_DOUBLE_EQ(h.Value("PrevLtFee").toDouble(), 0);
    // The charge stamped the four tables it wrote.
    dao::Recordset stats = db.OpenRecordset("SELECT BoutTabl, TranTabl, CustTabl, BillTabl FROM STATS");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stats.Value(i).toDate(), QDate(2007, 6, 11)) << i;
    db.Close();
    for (const char* other : {"I1", "N1"}) {
        SCOPED_TRACE(other);
        const QString where = QStringLiteral(" WHERE AcctNum = '%1'").arg(other);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT" + where).toDouble(), 0);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST" + where).toDouble(), 0);
    }
}

// The assessed fee's link raises LFDue alone; the late fees paid count only
// what is paid. Assessed (18.75), paid on 06/20/2007, recalculated, the
// payment deleted and then the fee: every total is back where it started.
// The bill run's late-fee pass made without the main window: the book's own
// connection, a session of account N1 and a host that records what the pass
// asks of the window. L1's worked fee is charged; I1 (inactive) and N1
// (without late fees) are left alone; the list goes back to N1.
TEST_F(LateFeesTest, TheBillRunsPassRunsWithoutTheMainWindow)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    SetLateFeePrefs();
    dao::Database db = dao::Database::Open(book);
    session::AccountSession session;
    session.CurAcctNum = "N1";
    session.CurrPostYr = 2007;
    billing_test::LoneBillRuns alone(db, session);
    ModalScript script; // the pass asks nothing
    EXPECT_EQ(alone.runs.AssessLtFees("EOY"), "EOY");
    script.Verify();

    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 1);
    dao::Recordset t = db.OpenRecordset("SELECT * FROM LNTRAN");
    ASSERT_FALSE(t.EOF_());
    EXPECT_EQ(t.Value("AcctNum").toString(), "L1");
    EXPECT_EQ(t.Value("TranDescr").toString(), "CHARGE LATE FEE DUE");
    EXPECT_DOUBLE_EQ(t.Value("LtFeePymt").toDouble(), -kFee);
    EXPECT_DOUBLE_EQ(t.Value("IntAccr").toDouble(), kAccrued);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE AcctNum = 'L1'").toDouble(), kFee);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM BILLSOUT WHERE LtFeeAmt <> 0"), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), kFee);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), kFee);

    EXPECT_EQ(alone.host.calls, QStringList({"HoldGrids", "FreeGrids", "ReadFileStats", "ReturnListTo N1"}));
    EXPECT_TRUE(alone.window.isEnabled());
    EXPECT_EQ(session.CurrPostYr, 2007);
}

// The pass reads its clock as each fee's link is written, not once as it
// starts: two fees of L1 charged one after the other (its bills of 05/01 and
// 06/01) take the moments the clock gives at their writes, so a link another
// program posted while the pass went on comes before the pass's next one.
TEST_F(LateFeesTest, EachFeesLinkIsStampedAsItIsWritten)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    AddBillOfL1(book, "2007-05-01", 75, 300);
    dao::Database db = dao::Database::Open(book);
    session::AccountSession session;
    session.CurrPostYr = 2007;
    billing::LateFeePass pass;
    pass.rule.percent = true;
    pass.rule.amount = 5;
    pass.rule.onInt = true;
    pass.rule.onPrin = true;
    pass.rule.pastDueDays = 10;
    pass.today = QDate(2007, 6, 11);
    int reads = 0;
    const QDateTime started(QDate(2007, 6, 11), QTime(9, 0));
    pass.clock = [&] { return started.addSecs(60 * ++reads); };
    const billing::LateFeeResult r = billing::AssessLateFees(db, session, pass);
    ASSERT_FALSE(r.stop) << r.stop->text.toStdString();
    EXPECT_EQ(r.charged, 2);

    const std::vector<Link> chain = tables::ReadChain(db, "L1");
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].postDate.time(), QTime(9, 1));
    EXPECT_EQ(chain[1].postDate.time(), QTime(9, 2));
}

TEST_F(LateFeesTest, AssessPayAndDeleteGiveBackEveryTotal)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    RawSql(book, "UPDATE LNCUST SET LFPdLf = 12.5, LFPdYTD = 12.5, IntPdLf = 40, IntPdYTD = 40, OtherDue = 0, "
                 "OtherPdLf = 0, LastPayDt = '2007-05-12'; UPDATE STATS SET CurrYear = '2007-01-01'");
    const QString columns = "CurrBal, UnpdInt, LFDue, LFPdLf, LFPdYTD, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, "
                            "EscroBal, LastUpdt, LastPayDt, LastTranDt, CurrRate";
    // The values as text: a total written back as 0.0 is the 0 it was.
    const auto account = [&] {
        dao::Database db = dao::Database::Open(book);
        QStringList values;
        for (const QVariant& v : dao::RowOf(db.OpenRecordset("SELECT " + columns + " FROM LNCUST WHERE AcctNum = 'L1'")))
            values << v.toString();
        return values;
    };
    const auto lateFees = [&](dao::Database& db) {
        dao::Recordset c = db.OpenRecordset("SELECT LFDue, LFPdLf, LFPdYTD FROM LNCUST WHERE AcctNum = 'L1'");
        return std::array<double, 3>{c.Value(0).toDouble(), c.Value(1).toDouble(), c.Value(2).toDouble()};
    };
    using Fees = std::array<double, 3>; // LFDue, LFPdLf, LFPdYTD
    const QStringList before = account();
    OpenBook(book);
    RunWithoutNotices();
    W().Files().CloseDatabase();
    {
        dao::Database db = dao::Database::Open(book);
        EXPECT_EQ(lateFees(db), (Fees{kFee, 12.5, 12.5})) << "assessed";

        // The fee paid: LFDue back to 0, the paid totals up by the fee.
        const CrvnBas::Account l1 = *CrvnBas::tables::ReadAccount(db, "L1");
        CrvnBas::Link pay = engine::NewLink(l1, QDate(2007, 6, 20), QDateTime(QDate(2007, 6, 20), QTime(10, 0)));
        pay.ltFeePymt = CrvnBas::Cents::Of(kFee);
        const engine::Accrual a = engine::AccrueLink(pay, l1.intBasis);
        pay.daysAccr = a.days;
        pay.intAccr = CrvnBas::Cents::Of(a.interest);
        engine::LinkSave save{CrvnBas::AsRead<CrvnBas::Link>::NewRow()};
        save.acctNum = "L1";
        save.link = pay;
        save.postYear = 2007;
        ASSERT_TRUE(engine::SaveLink(db, save).written);
        EXPECT_EQ(lateFees(db), (Fees{0, 12.5 + kFee, 12.5 + kFee})) << "paid";

        // Recalculated from the fee on: the totals stay.
        engine::LinksRecalc recalc{CrvnBas::AsRead<CrvnBas::Link>::Of(CrvnBas::tables::ReadChain(db, "L1").front())};
        recalc.acctNum = "L1";
        recalc.first = CrvnBas::tables::ReadChain(db, "L1").front();
        recalc.postYear = 2007;
        ASSERT_TRUE(engine::RecalcLinks(db, recalc).written);
        EXPECT_EQ(lateFees(db), (Fees{0, 12.5 + kFee, 12.5 + kFee})) << "recalculated";

        const auto deletion = [&](int index) {
            const CrvnBas::Link shown = CrvnBas::tables::ReadChain(db, "L1").at(size_t(index));
            engine::LinkDeletion request{CrvnBas::AsRead<CrvnBas::Link>::Of(shown)};
            request.acctNum = "l1 ";
            request.postYear = 2007;
            request.id = shown.id;
            return engine::DeleteLink(db, request);
        };
        ASSERT_TRUE(deletion(1).written);
        EXPECT_EQ(lateFees(db), (Fees{kFee, 12.5, 12.5})) << "payment deleted";
        const engine::WriteOutcome out = deletion(0);
        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_TRUE(out.links.empty());
    }
    EXPECT_EQ(account(), before);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 0);
}

// Answers as the script does and notes, at each question, whether the main
// window behind it paints: a window that does not shows what stood there
// before (the wait window at 100 %, the question before) behind the question.
class WatchingScript : public ModalScript
{
public:
    explicit WatchingScript(QWidget& main) : main_(main) {}
    forms::ModalAnswer Answer(forms::ModalRequest& r) override
    {
        painting.append({r.title, main_.updatesEnabled()});
        return ModalScript::Answer(r);
    }
    QList<QPair<QString, bool>> painting;

private:
    QWidget& main_;
};

TEST_F(LateFeesTest, TheWindowBehindEveryQuestionPaints)
{
    const QString book = MakeBook();
    rt::ClockOverride clock(QDate(2007, 6, 10));
    OpenBook(book);
    WatchingScript script(W());
    script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbYes)
        .MsgBox("Nothing to print...", Exact(kNoneAssessed), forms::vbOK);
    W().BillRuns().mnuEditLateFees_Click();
    script.Verify();
    EXPECT_EQ(script.painting,
              (QList<QPair<QString, bool>>{{"Calculate Late Fees", true}, {"Nothing to print...", true}}));
    EXPECT_TRUE(W().updatesEnabled());
}

TEST_F(LateFeesTest, NothingIsChargedTheDayBeforeNorTwiceOnTheDay)
{
    const QString book = MakeBook();
    {
        rt::ClockOverride clock(QDate(2007, 6, 10));
        OpenBook(book);
        ModalScript script;
        script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbYes)
            .MsgBox("Nothing to print...", Exact(kNoneAssessed), forms::vbOK);
        W().BillRuns().mnuEditLateFees_Click();
        script.Verify();
        EXPECT_FALSE(QFile::exists(QFileInfo(book).dir().filePath("~ltfee.tmp")));
        // Without notices the run says so too.
        RunWithoutNotices(true);
    }
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 0);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM BILLHIST"), 0);

    {
        rt::ClockOverride clock(QDate(2007, 6, 11));
        RunWithoutNotices();
        RunWithoutNotices(true);
    }
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 1);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM BILLHIST"), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), kFee);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), kFee);

    // The fee paid (the bill's fee back to 0, its late-fee date kept) while
    // the bill still owes: a later run charges it no second fee.
    RawSql(book, "UPDATE BILLSOUT SET LtFeeAmt = 0 WHERE AcctNum = 'L1'");
    rt::ClockOverride later(QDate(2007, 7, 1));
    RunWithoutNotices(true);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE AcctNum = 'L1'").toDouble(), 0.0);
}

// Two late bills of one account each take their fee, one after the other:
// L1 also owes a bill of 06/02/2007 (75.00 and 300.00 again), and on
// 06/12/2007 both are past their 10 grace days. Each notice shows the late
// fees due after its own fee, so the second one counts both.
TEST_F(LateFeesTest, TwoLateBillsOfOneAccountEachTakeAFee)
{
    rt::ClockOverride clock(QDate(2007, 6, 12));
    const QString book = MakeBook();
    AddBillOfL1(book, "2007-06-02", 75, 300);
    OpenBook(book);
    const std::optional<billing::BillsPrintContent> written =
        RunWithNotices(book, Contains("2 Late Fee notices generated but NOT output"));
    ASSERT_TRUE(written);
    QStringList feeRows, lateFeesDue;
    for (const billing::PrintLine& l : written->lines) {
        if (l[2].contains("Late fee due as of"))
            feeRows << l[2];
        if (l[2] == "Total Late Fee(s) Due:")
            lateFeesDue << l[3];
    }
    EXPECT_EQ(feeRows, (QStringList{"$18.75 Late fee due as of 6/11/07", "$18.75 Late fee due as of 6/12/07"}));
    EXPECT_EQ(lateFeesDue, (QStringList{"18.75", "37.50"}));
    W().Files().CloseDatabase();
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN WHERE AcctNum = 'L1'"), 2);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM BILLSOUT WHERE AcctNum = 'L1' AND LtFeeAmt = 18.75"), 2);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), 2 * kFee);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), 2 * kFee);
}

// Late fees fall only on bills that still owe: L1 keeps a paid bill of
// 05/01/2007 (every amount 0) beside its owing bill of 06/01/2007; on
// 06/11/2007 both are past their 10 grace days. A flat fee of 25.00, which
// does not depend on the bill's amounts, is charged on the owing bill alone.
TEST_F(LateFeesTest, APaidBillKeptInTheFileTakesNoFee)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    AddBillOfL1(book, "2007-05-01", 0, 0);
    OpenBook(book);
    Prefs.LateFeePct = false;
    Prefs.LateFeeAmt = 25;
    Prefs.LateFeeOnPrin = true;
    Prefs.LateFeeOnInt = false;
    RunWithoutNotices();
    W().Files().CloseDatabase();
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT -LtFeePymt FROM LNTRAN").toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE BillDate = '2007-06-01' AND AcctNum = 'L1'")
                         .toDouble(),
                     25.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE BillDate = '2007-05-01'").toDouble(), 0.0);
    EXPECT_TRUE(Cell(book, "SELECT LtFeeDate FROM BILLSOUT WHERE BillDate = '2007-05-01'").isNull());
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), 25.0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), 25.0);
}

// Every stored fee is in cents, so a bill can be paid in full; an existing
// history row takes the fee and keeps its other figures.
TEST_F(LateFeesTest, FeesAreStoredInCents)
{
    struct Case {
        const char* name;
        double percent;
        double billInt, billPrin;
        double fee;
    } const cases[] = {
        {"1.5 % of 123.45 is 1.85175", 1.5, 0, 123.45, 1.85},
        {"a half cent rounds up", 1.0, 0.5, 0, 0.01},
        {"whole cents stay", 5.0, 75, 300, 18.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::ClockOverride clock(QDate(2007, 6, 11));
        const QString book = MakeBook();
        RawSql(book, QStringLiteral("UPDATE BILLSOUT SET BillInt = %1, BillPrin = %2").arg(c.billInt).arg(c.billPrin));
        RawSql(book, "INSERT INTO BILLHIST (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, PrevInt, "
                     "PrevPrin, PrevOther, LtFeeAmt, PrevLtFee, BillEscr, PrevEscr) VALUES "
                     "('L1', 'Lane Borrower', '2007-06-01', 1, 2, 3, 4, 5, 6, 0, 7, 8, 9)");
        OpenBook(book);
        Prefs.LateFeeAmt = c.percent;
        RunWithoutNotices();
        W().Files().CloseDatabase();
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE AcctNum = 'L1'").toDouble(), c.fee);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT -LtFeePymt FROM LNTRAN").toDouble(), c.fee);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), c.fee);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), c.fee);
        EXPECT_EQ(Count(book, "SELECT Count(*) FROM BILLHIST"), 1);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLHIST").toDouble(), c.fee);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT PrevLtFee FROM BILLHIST").toDouble(), 7);
        EXPECT_DOUBLE_EQ(Cell(book, "SELECT PrevEscr FROM BILLHIST").toDouble(), 9);
        Stop();
    }
}

// A write that fails takes the whole bill back with it: nothing of the fee
// stays in the bill, the history, the account or the billing row.
TEST_F(LateFeesTest, AFailedWriteLeavesTheBillUncharged)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    RawSql(book, "CREATE TRIGGER no_fee BEFORE INSERT ON LNTRAN BEGIN SELECT RAISE(ABORT, 'locked'); END");
    RawSql(book, "UPDATE STATS SET BoutTabl = '2007-05-01', TranTabl = '2007-05-01', CustTabl = '2007-05-01', "
                 "BillTabl = '2007-05-01'");
    OpenBook(book);
    ModalScript script;
    script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbNo)
        .MsgBox("File error ... aborting procedure",
                Contains("An error occurred while attempting to record the new Transaction (late fee charge) for:\n"
                         "acct. #L1 - Bill Date: 06/01/2007\n\n[Err #"),
                forms::vbOK);
    W().BillRuns().mnuEditLateFees_Click();
    script.Verify();
    EXPECT_EQ(Book().RecMode, RecModeView);
    EXPECT_TRUE(W().isEnabled());
    W().Files().CloseDatabase();
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE AcctNum = 'L1'").toDouble(), 0);
    EXPECT_TRUE(Cell(book, "SELECT LtFeeDate FROM BILLSOUT WHERE AcctNum = 'L1'").isNull());
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM BILLHIST"), 0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), 0);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeDue FROM BILLING WHERE AcctNum = 'L1'").toDouble(), 0);
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM STATS WHERE BoutTabl = '2007-05-01' AND TranTabl = '2007-05-01' "
                          "AND CustTabl = '2007-05-01' AND BillTabl = '2007-05-01'"),
              1)
        << "no stamp of the bill that was not charged";
}

TEST_F(LateFeesTest, RefusalsAndAnEmptyBook)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    RawSql(book, "DELETE FROM BILLSOUT");
    OpenBook(book);
    {
        ModalScript script;
        script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbNo)
            .MsgBox("Procedure aborted...", Exact("No outstanding bills currently in file."), forms::vbOK);
        W().BillRuns().mnuEditLateFees_Click();
        script.Verify();
    }
    {
        // Cancel ends before anything is looked at; with late fees off the
        // menu only beeps.
        ModalScript script;
        script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbCancel);
        W().BillRuns().mnuEditLateFees_Click();
        script.Verify();
        Prefs.LateFeesOn = false;
        W().BillRuns().mnuEditLateFees_Click();
    }
    EXPECT_EQ(Book().RecMode, RecModeView);
    EXPECT_TRUE(W().isEnabled());
}

// The menu run needs every billed account, also one that charges no late
// fees; the bill run's pass looks only at accounts it charges, and reports a
// stop to the bill run as "CRITICAL".
TEST_F(LateFeesTest, AMissingAccountStopsTheMenuRunOnly)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    RawSql(book, "DELETE FROM LNCUST WHERE AcctNum = 'N1'");
    RawSql(book, "UPDATE BILLING SET AcctName = 'Name N1' WHERE AcctNum = 'N1'");
    OpenBook(book);
    {
        ModalScript script;
        script.MsgBox("Calculate Late Fees", Exact(kAsk), forms::vbNo)
            .MsgBox("File error ... aborting procedure",
                    Exact("Unable to locate corresponding Customer record for account N1 - Name N1 ...\n"
                          "please investigate problem and try again."),
                    forms::vbOK);
        W().BillRuns().mnuEditLateFees_Click();
        script.Verify();
    }
    // I1 and L1 come before N1 in the list: L1's fee was charged before the stop and stays.
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 1);
    EXPECT_EQ(W().BillRuns().AssessLtFees(QString()), QString());
    EXPECT_EQ(Book().RecMode, RecModeView);
    W().Files().CloseDatabase();
    EXPECT_EQ(Count(book, "SELECT Count(*) FROM LNTRAN"), 1);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), kFee);

    RawSql(book, "UPDATE BILLSOUT SET LtFeeAmt = 0, LtFeeDate = NULL");
    RawSql(book, "CREATE TRIGGER no_fee BEFORE INSERT ON LNTRAN BEGIN SELECT RAISE(ABORT, 'locked'); END");
    OpenBook(book);
    ModalScript script;
    script.MsgBox("File error ... aborting procedure",
                  Contains("An error occurred while attempting to record the new Transaction (late fee charge) for:"),
                  forms::vbOK);
    EXPECT_EQ(W().BillRuns().AssessLtFees(QString()), "CRITICAL");
    script.Verify();
    EXPECT_TRUE(W().isEnabled());
}

} // namespace

// The account's box takes one click as the clerk means it: N1 charges no late
// fees; on its Billing Info tab in edit mode one click on "Charge Late Fees for
// delinquent payments" ticks it (never the grey look, which saved as off), and
// Save writes it on. The run of the worked example's day then charges N1's
// bill as it charges L1's: 5 % x 375.00 = 18.75. A second click clears it.
TEST_F(LateFeesTest, OneClickOnTheAccountsBoxTicksItAndTheRunChargesIt)
{
    rt::ClockOverride clock(QDate(2007, 6, 11));
    const QString book = MakeBook();
    // Late fees on in the settings file too: every menu pass reads it there.
    SetIni("DEFS", "bltfee", "True");
    OpenBook(book);
    W().show();
    W().activateWindow();
    QApplication::setActiveWindow(&W());
    const auto select = [&](const QString& acct) {
        auto* model = W().List().dbgListing->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 1).data().toString().trimmed() == acct)
                W().List().dbgListing->setCurrentIndex(model->index(r, 0));
        QCoreApplication::processEvents();
        ASSERT_EQ(W().Session().CurAcctNum.trimmed(), acct);
    };
    select("N1");
    W().vsIndexTab1->setCurrentIndex(4);
    QCoreApplication::processEvents();
    QCheckBox* box = W().BillInfo().chkChgLtFees;
    for (const Qt::CheckState want : {Qt::Checked, Qt::Unchecked, Qt::Checked}) {
        SCOPED_TRACE(want);
        testing_support::Click(W().cmdEditSave[4]);
        ASSERT_EQ(Book().RecMode, RecModeEdit);
        ASSERT_TRUE(box->isEnabled());
        testing_support::Click(box);
        EXPECT_EQ(box->checkState(), want);
        testing_support::Click(W().cmdEditSave[4]);
        ASSERT_EQ(Book().RecMode, RecModeView);
        EXPECT_EQ(box->checkState(), want);
        EXPECT_EQ(Count(book, "SELECT ChgLtFees FROM BILLING WHERE AcctNum = 'N1'"), want == Qt::Checked ? 1 : 0);
    }
    RunWithoutNotices();
    W().Files().CloseDatabase();
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LtFeeAmt FROM BILLSOUT WHERE AcctNum = 'N1'").toDouble(), kFee);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'N1'").toDouble(), kFee);
    EXPECT_DOUBLE_EQ(Cell(book, "SELECT LFDue FROM LNCUST WHERE AcctNum = 'L1'").toDouble(), kFee);
}
