// The write service's calls for the bill run's step, the paid-bill clean-up,
// an account's deletion, the notices' dating of a fee and the switch to a
// fixed rate, on a small book made from the template: the rows each writes
// (worked by hand below), the STATS stamps in its transaction, and a write
// that fails anywhere (a refusing trigger, a failing or full disk at each
// write in turn) leaving the book exactly as it was.
#include "EngineAmounts.h"
#include "corvane/engine/AccountDeletion.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/dao/FaultInjection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace {

using namespace CrvnBas;
using namespace engine;
using dao::faults::Fault;

using engine_test::C;

const QDate kRunsToday(2007, 6, 12);
const QDate kMay12(2007, 5, 12), kJun1(2007, 6, 1);

// W1, the worked account: 10,000.00 at 9 % on 365/360 accrued to 05/12/2007,
// two links, a billing row (75.00 interest, 400.00 principal and 5.00 of late
// fees due, next due 06/01), a paid bill of 04/01 and an unpaid one of 05/01,
// two history rows, a bill of the last run, two notes and a contact. K1
// beside it has a link, a billing row, a history row and three bills of which
// only the one of 05/01 is paid (the others owe escrow, or principal against
// a credit of interest). F1 is inactive and floating at 8.00, 0.50 over the
// base, with nothing else. STATS holds no stamps.
const char* const kBook = R"(
INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, LastUpdt,
  LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, LFDue, LFPdYTD, LFPdLf,
  Floating, ActiveAC, EscrowAC, EscroBal) VALUES
  ('W1', 'WORKED, EXAMPLE', 10000, 10000, 9, 9, 1, '2007-01-12', '2007-05-12', '2007-05-12', '2007-05-12',
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0),
  ('K1', 'KEPT, OTHER', 5000, 5000, 6, 6, 0, '2007-01-01', '2007-05-01', NULL, '2007-05-01',
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0),
  ('F1', 'FLOATING, IDLE', 2000, 2000, 8, 8, 0, '2007-01-01', '2007-03-01', NULL, '2007-03-01',
   0, 0, 0, 0, 0, 0.5, 0, 0, 0, 1, 0, 0, 0);
INSERT INTO CONTACT (AcctNum, Addr1) VALUES ('W1', '1 Elm Street'), ('K1', '2 Oak Lane');
INSERT INTO Notes (AcctNum, Date, Memo) VALUES ('W1', '2007-02-01', 'first'), ('W1', '2007-03-01', 'second');
INSERT INTO LNTRAN (TranDate, IntPymt, PrinPymt, LtFeePymt, OtherPymt, TranDescr, TranRate, DaysAccr, IntAccr,
  AcctNum, LastUpdt, UnpdInt, OldRate, OldPrin, PostDate, EscroPmt, OldEscro) VALUES
  ('2007-04-12', 0, 0, 0, 0, 'ONE', 9, 90, 225, 'W1', '2007-01-12', 0, 9, 10000, '2007-04-12 09:00:00', 0, 0),
  ('2007-05-12', 225, 0, 0, 0, 'TWO', 9, 30, 75, 'W1', '2007-04-12', 225, 9, 10000, '2007-05-12 09:00:00', 0, 0),
  ('2007-05-01', 0, 0, 0, 0, 'KEPT', 6, 0, 0, 'K1', '2007-05-01', 0, 6, 5000, '2007-05-01 09:00:00', 0, 0);
INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, NextDue, LastDue, IntDue, PrinDue, OtherDue,
  LtFeeDue, EscroDue, ChgLtFees) VALUES
  ('W1', 'WORKED, EXAMPLE', 'WORKED EXAMPLE', 2, 1, '2007-06-01', '2007-05-01', 75, 400, 0, 5, 0, 1),
  ('K1', 'KEPT, OTHER', 'KEPT OTHER', 2, 1, '2007-06-01', '2007-05-01', 0, 50, 0, 0, 35, 1);
INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) VALUES
  ('W1', '2007-04-01', 0, 0, 0, 0, 0), ('W1', '2007-05-01', 75, 400, 0, 0, 0),
  ('K1', '2007-05-01', 0, 0, 0, 0, 0), ('K1', '2007-05-01', 0, 0, 0, 0, 35), ('K1', '2007-05-15', -50, 50, 0, 0, 0);
INSERT INTO BILLHIST (AcctNum, AcctName, BillDate, BillInt, BillPrin) VALUES
  ('W1', 'WORKED, EXAMPLE', '2007-04-01', 75, 400), ('W1', 'WORKED, EXAMPLE', '2007-05-01', 75, 400),
  ('K1', 'KEPT, OTHER', '2007-05-01', 0, 50);
INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate, BillInt, BillPrin) VALUES ('W1', 'WORKED, EXAMPLE', '2007-05-01', 75, 400);
UPDATE STATS SET CustTabl = NULL, TranTabl = NULL, BillTabl = NULL, BoutTabl = NULL, CurrYear = '2007-01-01';
)";

// The deletion of `acctNum` as the user is asked about it now: every part of
// the account as the file holds it (none when it holds no such account).
AccountDeletion DeletionAsShown(dao::Database& db, const QString& acctNum, int postYear = 0,
                                const QDate& stampDay = QDate())
{
    const std::optional<Account> account = tables::ReadAccount(db, acctNum);
    const std::optional<QVariantList> row = tables::ReadAccountRow(db, acctNum);
    const std::optional<BillingRow> billing = tables::ReadBilling(db, acctNum);
    const std::optional<QVariantList> contact = tables::ReadContactRow(db, acctNum);
    return AccountDeletion{
        .acctNum = acctNum,
        .account = account ? AsRead<Account>::Of(*account) : AsRead<Account>::NewRow(),
        .row = row ? AsRead<QVariantList>::Of(*row) : AsRead<QVariantList>::NewRow(),
        .links = AsRead<std::vector<Link>>::Of(account ? tables::ReadChain(db, acctNum) : std::vector<Link>{}),
        .billing = billing ? AsRead<BillingRow>::Of(*billing) : AsRead<BillingRow>::NewRow(),
        .bills = AsRead<std::vector<Bill>>::Of(tables::ReadBills(db, acctNum)),
        .contact = contact ? AsRead<QVariantList>::Of(*contact) : AsRead<QVariantList>::NewRow(),
        .notes = AsRead<std::vector<AccountNoteRow>>::Of(ReadNotesOf(db, acctNum)),
        .postYear = postYear,
        .stampDay = stampDay,
        .progress = {},
    };
}

const char* const kTables[] = {"LNCUST", "CONTACT", "Notes",    "LNTRAN", "BILLING",
                               "BILLSOUT", "BILLHIST", "BILLPRTD", "STATS"};
// Each table's rows as texts, so that a difference reads as one.
using BookDump = std::map<std::string, std::vector<std::string>>;

class RunWritesTest : public ::testing::Test
{
protected:
    // A new book: the template with kBook's rows.
    void Fresh()
    {
        ASSERT_TRUE(dir_.isValid());
        db_ = dao::Database();
        const QString path = dir_.filePath(QString("Book%1.mdb").arg(++books_));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_APPDIR "/Blank5.cvn"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db_ = dao::Database::Open(path);
        db_.ExecuteScript(kBook);
    }
    void SetUp() override { Fresh(); }

    BookDump Dump()
    {
        BookDump dump;
        for (const char* table : kTables) {
            for (const QVariantList& row : db_.ReadRows(QString("SELECT * FROM %1 ORDER BY rowid").arg(table))) {
                QStringList values;
                for (const QVariant& v : row)
                    values << (v.isNull() ? QString("NULL") : v.toString());
                dump[table].push_back(values.join('|').toStdString());
            }
        }
        return dump;
    }
    QVariant Cell(const QString& sql, const QVariantList& params = {})
    {
        const std::vector<QVariantList> rows = db_.ReadRows(sql, params);
        return rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
    }
    int Rows(const QString& table, const QString& acct)
    {
        return Cell(QString("SELECT Count(*) FROM %1 WHERE AcctNum = ?").arg(table), {acct}).toInt();
    }

    QTemporaryDir dir_;
    int books_ = 0;
    dao::Database db_;

public:
    // W1's bill of 06/01/2007: 20 days from 05/12 on 10,000.00 at 9 % on
    // 365/360 are 10,000 x 9 % x 20 / 360 = 50.00 of interest, billed with
    // 300.00 of principal; the billing row's dues grow by them (125.00 and
    // 700.00) and Next Due moves to 07/01.
    BillStep WorkedStep();
};

BillStep RunWritesTest::WorkedStep()
{
    const Account account = *tables::ReadAccount(db_, "W1");
    BillStep step{AsRead<BillingRow>::Of(*tables::ReadBilling(db_, "W1"))};
    step.acctNum = "W1";
    step.link = NewLink(account, kJun1, QDateTime(kRunsToday, QTime(9, 0)));
    step.link->tranDescr = "UPDATE ACCR & PRINT BILL";
    step.link->daysAccr = 20;
    step.link->intAccr = C(50);
    step.bill.acctNum = "W1";
    step.bill.billDate = kJun1;
    step.bill.billInt = C(50);
    step.bill.billPrin = C(300);
    step.billing = step.billingAsRead.row();
    step.billing.nextDue = QDate(2007, 7, 1);
    step.billing.intDue = C(125);
    step.billing.prinDue = C(700);
    step.postYear = 2007;
    return step;
}

// A BILLPRTD or BILLHIST row as the run writes it.
struct BillRow
{
    QString name;
    QDate billDate;
    double billInt, billPrin, prevInt, prevPrin, prevLtFee;
};

void ExpectBillRow(const QVariantList& row, const BillRow& e)
{
    namespace H = col::BILLHIST;
    ASSERT_EQ(row.size(), H::Count);
    EXPECT_EQ(row[H::AcctNum].toString(), "W1");
    EXPECT_EQ(row[H::AcctName].toString(), e.name);
    EXPECT_EQ(row[H::BillDate].toDate(), e.billDate);
    EXPECT_EQ(row[H::BillInt].toDouble(), e.billInt);
    EXPECT_EQ(row[H::BillPrin].toDouble(), e.billPrin);
    EXPECT_EQ(row[H::BillOther].toDouble(), 0.0);
    EXPECT_EQ(row[H::PrevInt].toDouble(), e.prevInt);
    EXPECT_EQ(row[H::PrevPrin].toDouble(), e.prevPrin);
    EXPECT_EQ(row[H::PrevOther].toDouble(), 0.0);
    EXPECT_TRUE(row[H::LtFeeDate].isNull());
    EXPECT_EQ(row[H::LtFeeAmt].toDouble(), 0.0);
    EXPECT_EQ(row[H::PrevLtFee].toDouble(), e.prevLtFee);
    EXPECT_EQ(row[H::BillEscr].toDouble(), 0.0);
    EXPECT_EQ(row[H::PrevEscr].toDouble(), 0.0);
}

// The worked step, with and without history, and as a matured loan's final
// bill (dated 06/05, the day its interest runs to, and named " [M]" in its
// rows, which keep the due date 06/01).
TEST_F(RunWritesTest, ABillStepWritesTheAccountsStepWhole)
{
    struct Case {
        const char* name;
        bool keepHistory;
        bool matured;
        QDate billDate;
        QString rowName;
    };
    const Case cases[] = {
        {"history kept", true, false, kJun1, "WORKED, EXAMPLE"},
        {"no history", false, false, kJun1, "WORKED, EXAMPLE"},
        {"final bill", true, true, QDate(2007, 6, 5), "WORKED, EXAMPLE      [M]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        BillStep step = WorkedStep();
        step.keepHistory = c.keepHistory;
        step.matured = c.matured;
        step.due = kJun1;
        step.bill.billDate = c.billDate;
        const WriteOutcome out = PostBill(db_, step);
        ASSERT_TRUE(out.written) << out.description.toStdString();

        const Account account = *tables::ReadAccount(db_, "W1");
        EXPECT_EQ(out.account, account);
        EXPECT_EQ(account.unpdInt, C(50));
        EXPECT_EQ(account.lastUpdt, kJun1);
        EXPECT_EQ(account.lastTranDt, kJun1);
        EXPECT_EQ(account.currBal, C(10000));
        const std::vector<Link> chain = tables::ReadChain(db_, "W1");
        ASSERT_EQ(chain.size(), 3u);
        ASSERT_EQ(out.links.size(), 1u);
        EXPECT_EQ(chain.back(), out.links[0]);
        EXPECT_EQ(chain.back().intAccr, C(50));
        EXPECT_EQ(chain.back().lastUpdt, kMay12);
        const std::vector<Bill> bills = tables::ReadBills(db_, "W1");
        ASSERT_EQ(bills.size(), 3u);
        ASSERT_TRUE(out.bill);
        EXPECT_EQ(bills.back(), *out.bill);
        EXPECT_EQ(out.bill->billDate, c.billDate);
        EXPECT_EQ(*tables::ReadBilling(db_, "W1"), step.billing);

        const BillRow row{c.rowName, kJun1, 50, 300, 75, 400, 5};
        const auto printed = db_.ReadRows("SELECT * FROM BILLPRTD WHERE AcctNum = 'W1' ORDER BY rowid");
        ASSERT_EQ(printed.size(), 2u);
        ExpectBillRow(printed.back(), row);
        const auto history = db_.ReadRows("SELECT * FROM BILLHIST WHERE AcctNum = 'W1' ORDER BY rowid");
        ASSERT_EQ(history.size(), c.keepHistory ? 3u : 2u);
        if (c.keepHistory)
            ExpectBillRow(history.back(), row);
    }
}

// A bill that accrues nothing has no link: the account stays as it is and
// only the bills' and billing rows' tables are stamped.
TEST_F(RunWritesTest, ABillStepWithoutALinkLeavesTheAccount)
{
    const Account before = *tables::ReadAccount(db_, "W1");
    BillStep step = WorkedStep();
    step.link.reset();
    step.stampDay = kRunsToday;
    const WriteOutcome out = PostBill(db_, step);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    EXPECT_TRUE(out.links.empty());
    EXPECT_EQ(*tables::ReadAccount(db_, "W1"), before);
    EXPECT_EQ(tables::ReadChain(db_, "W1").size(), 2u);
    EXPECT_EQ(Rows("BILLPRTD", "W1"), 2);
    namespace S = col::STATS;
    const QVariantList stats = db_.ReadRows("SELECT * FROM STATS").front();
    EXPECT_EQ(stats[S::BoutTabl].toDate(), kRunsToday);
    EXPECT_EQ(stats[S::BillTabl].toDate(), kRunsToday);
    EXPECT_TRUE(stats[S::CustTabl].isNull());
    EXPECT_TRUE(stats[S::TranTabl].isNull());
}

// Inside a run's commit group a failed step is a savepoint undone: the
// steps before it in the group stay and commit with it.
TEST_F(RunWritesTest, AFailedStepInsideARunsGroupLeavesTheStepsBeforeIt)
{
    db_.ExecuteScript("CREATE TRIGGER refuse BEFORE INSERT ON BILLHIST WHEN NEW.AcctNum = 'K1' "
                      "BEGIN SELECT RAISE(ABORT, 'no'); END;");
    const BookDump before = Dump();
    const BillingRow k1 = *tables::ReadBilling(db_, "K1");
    BillStep other{AsRead<BillingRow>::Of(k1)};
    other.acctNum = "K1";
    other.bill.acctNum = "K1";
    other.bill.billDate = kJun1;
    other.bill.billPrin = C(50);
    other.billing = *tables::ReadBilling(db_, "K1");
    other.billing.prinDue = C(100);
    other.keepHistory = true;
    db_.BeginTrans();
    BillStep worked = WorkedStep();
    worked.keepHistory = true;
    ASSERT_TRUE(PostBill(db_, worked).written);
    const WriteOutcome refused = PostBill(db_, other);
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.stage, WriteStage::History);
    EXPECT_EQ(db_.TransactionDepth(), 1);
    db_.CommitTrans();
    const BookDump after = Dump();
    for (const char* table : {"LNTRAN", "BILLSOUT", "BILLHIST", "BILLPRTD"})
        EXPECT_EQ(after.at(table).size(), before.at(table).size() + 1) << table; // W1's rows only
    EXPECT_EQ(Rows("BILLPRTD", "K1"), 0);
    EXPECT_EQ(*tables::ReadBilling(db_, "K1"), k1);
}

// The paid bills of every account go (W1's of 04/01, K1's of 05/01), not
// one that owes escrow or owes principal against a credit of interest.
TEST_F(RunWritesTest, ThePaidBillsOfEveryAccountAreDeleted)
{
    std::vector<std::pair<int, int>> steps;
    PaidBillsDeletion request;
    request.postYear = 2007;
    request.stampDay = kRunsToday;
    request.progress = [&](int done, int total) { steps.emplace_back(done, total); };
    const WriteOutcome out = DeletePaidBills(db_, request);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    EXPECT_EQ(out.deleted, 2);
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    const std::vector<Bill> w1 = tables::ReadBills(db_, "W1");
    ASSERT_EQ(w1.size(), 1u);
    EXPECT_EQ(w1[0].billPrin, C(400));
    const std::vector<Bill> k1 = tables::ReadBills(db_, "K1");
    ASSERT_EQ(k1.size(), 2u);
    EXPECT_EQ(k1[0].billEscr, C(35));
    EXPECT_EQ(k1[1].billInt, C(-50));
    EXPECT_EQ(Cell("SELECT BoutTabl FROM STATS").toDate(), kRunsToday);

    // Nothing paid left: nothing is written, the stamp neither.
    db_.Execute("UPDATE STATS SET BoutTabl = NULL");
    const BookDump before = Dump();
    const WriteOutcome none = DeletePaidBills(db_, request);
    ASSERT_TRUE(none.written);
    EXPECT_EQ(none.deleted, 0);
    EXPECT_EQ(Dump(), before);
}

// W1 goes with its 2 links, billing row, 2 bills, 2 history rows, bill of the
// last run, 2 notes and contact: 11 rows counted (the contact is not); the
// bar moves 6 steps (the links, the billing row, the bills, the account).
// F1 has only its account row: 1 row, 2 steps. K1's rows stay.
TEST_F(RunWritesTest, AnAccountIsDeletedWithEveryRowItHas)
{
    struct Case {
        const char* name;
        QString acctNum; // as asked: any letter case, any padding
        int deleted;
        int steps;
        std::vector<int> stamped; // STATS columns
    };
    namespace S = col::STATS;
    const Case cases[] = {
        {"account with its rows", " w1 ", 11, 6, {S::CustTabl, S::TranTabl, S::BillTabl, S::BoutTabl}},
        {"bare account", "F1", 1, 2, {S::CustTabl}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const QString acct = c.acctNum.trimmed().toUpper();
        const QVariantList statsBefore = db_.ReadRows("SELECT * FROM STATS").front();
        std::vector<int> steps;
        AccountDeletion request = DeletionAsShown(db_, c.acctNum, 2007, kRunsToday);
        request.progress = [&](int done, int total) {
            EXPECT_EQ(total, c.steps);
            steps.push_back(done);
        };
        const WriteOutcome out = DeleteAccount(db_, request);
        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_EQ(out.deleted, c.deleted);
        EXPECT_EQ(out.account.acctNum, acct);
        EXPECT_EQ(int(steps.size()), c.steps);
        EXPECT_EQ(steps.back(), c.steps);
        for (const char* table : kTables) {
            if (QString(table) != "STATS") {
                EXPECT_EQ(Rows(table, acct), 0) << table;
            }
        }
        EXPECT_EQ(Rows("LNCUST", "K1"), 1);
        EXPECT_EQ(Rows("BILLSOUT", "K1"), 3);
        EXPECT_EQ(Rows("LNTRAN", "K1"), 1);
        const QVariantList stats = db_.ReadRows("SELECT * FROM STATS").front();
        for (int column : {S::CustTabl, S::TranTabl, S::BillTabl, S::BoutTabl}) {
            const bool stamped = std::find(c.stamped.begin(), c.stamped.end(), column) != c.stamped.end();
            EXPECT_EQ(stats[column].toDate(), stamped ? kRunsToday : QDate()) << column;
        }
        EXPECT_EQ(stats[S::CurrYear], statsBefore[S::CurrYear]);
    }
}

// An account the file does not hold is refused; an account row the file
// keeps without an error (a rule of its own) stops the deletion with no
// error number. Neither writes anything.
TEST_F(RunWritesTest, AnAccountThatIsNotDeletedLeavesTheBookAsItWas)
{
    AccountDeletion request = DeletionAsShown(db_, "X9", 0, kRunsToday);
    const BookDump before = Dump();
    const WriteOutcome missing = DeleteAccount(db_, request);
    EXPECT_FALSE(missing.written);
    EXPECT_EQ(missing.stage, WriteStage::Read);
    EXPECT_EQ(missing.error, dao::errNoCurrentRecord);
    EXPECT_EQ(Dump(), before);

    db_.ExecuteScript("CREATE TRIGGER keep BEFORE DELETE ON LNCUST BEGIN SELECT RAISE(IGNORE); END;");
    const BookDump kept = Dump();
    const WriteOutcome out = DeleteAccount(db_, DeletionAsShown(db_, "W1", 0, kRunsToday));
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.stage, WriteStage::Account);
    EXPECT_EQ(out.error, 0);
    EXPECT_EQ(Dump(), kept);
}

// An inactive floating account switched to its fixed rate: the rate, no
// spread, not floating, and no link.
TEST_F(RunWritesTest, AFixedRateIsWrittenWithoutALink)
{
    Account expected = *tables::ReadAccount(db_, "F1");
    const WriteOutcome fixed = FixRate(db_, {"F1", 8.25, 2007, kRunsToday});
    ASSERT_TRUE(fixed.written) << fixed.description.toStdString();
    expected.currRate = 8.25;
    expected.rateIndx = 0;
    expected.floating = false;
    EXPECT_EQ(*tables::ReadAccount(db_, "F1"), expected);
    EXPECT_EQ(fixed.account, expected);
    EXPECT_TRUE(tables::ReadChain(db_, "F1").empty());
}

// Every call of this file with its stamps.
struct StampedCall
{
    const char* name;
    std::function<WriteOutcome(dao::Database&, int postYear, const QDate& day)> run;
    std::vector<int> stamped; // STATS columns
    // A file without a posting year takes it from CustTabl: after the call's
    // own stamp (true), or as it was.
    bool yearFromStamp;
};

std::vector<StampedCall> Calls(RunWritesTest& t)
{
    namespace S = col::STATS;
    return {
        {"bill step",
         [&t](dao::Database& db, int year, const QDate& day) {
             BillStep step = t.WorkedStep();
             step.keepHistory = true;
             step.postYear = year;
             step.stampDay = day;
             return PostBill(db, step);
         },
         {S::CustTabl, S::TranTabl, S::BillTabl, S::BoutTabl}, true},
        {"dated fee",
         [](dao::Database& db, int year, const QDate& day) {
             const std::vector<Bill> bills = tables::ReadBills(db, "W1");
             const auto may1 = std::find_if(bills.begin(), bills.end(),
                                            [](const Bill& b) { return b.billDate == QDate(2007, 5, 1); });
             return DateLateFee(db, {"W1", may1 == bills.end() ? 0 : may1->id, {.pastDueDays = 10}, kRunsToday, year, day});
         },
         {S::BoutTabl}, false},
        {"fixed rate",
         [](dao::Database& db, int year, const QDate& day) { return FixRate(db, {"F1", 8.25, year, day}); },
         {S::CustTabl}, true},
        {"paid bills",
         [](dao::Database& db, int year, const QDate& day) { return DeletePaidBills(db, {year, day, {}}); },
         {S::BoutTabl}, false},
        {"account deleted",
         [](dao::Database& db, int year, const QDate& day) { return DeleteAccount(db, DeletionAsShown(db, "W1", year, day)); },
         {S::CustTabl, S::TranTabl, S::BillTabl, S::BoutTabl}, true},
    };
}

// Each call stamps the tables it wrote in its own transaction: with the
// file's posting year; without one (CurrYear empty, CustTabl dated
// 12/29/2006), taking the year from CustTabl; with every stamp in place
// already (STATS is not written: here it refuses any update); and without
// a stamp day. A STATS row that refuses the stamps keeps the whole call out.
TEST_F(RunWritesTest, EachCallStampsTheTablesItWroteInItsTransaction)
{
    namespace S = col::STATS;
    enum class Mode { PostingYear, FirstYear, StampedAlready, NoDay, Refused };
    const std::pair<Mode, const char*> modes[] = {{Mode::PostingYear, "posting year"},
                                                  {Mode::FirstYear, "first year"},
                                                  {Mode::StampedAlready, "stamped already"},
                                                  {Mode::NoDay, "no stamp day"},
                                                  {Mode::Refused, "refused stamp"}};
    const QDate dec29(2006, 12, 29);
    for (const StampedCall& call : Calls(*this)) {
        for (const auto& [mode, modeName] : modes) {
            SCOPED_TRACE(std::string(call.name) + ", " + modeName);
            Fresh();
            const QVariant stampedDay = mode == Mode::StampedAlready ? QVariant(kRunsToday) : QVariant();
            const bool firstYear = mode == Mode::FirstYear;
            db_.Execute("UPDATE STATS SET CustTabl = ?, TranTabl = ?, BillTabl = ?, BoutTabl = ?, CurrYear = ?",
                        {mode == Mode::StampedAlready ? kRunsToday : dec29, stampedDay, stampedDay, stampedDay,
                         firstYear ? QVariant() : QVariant(QDate(2007, 1, 1))});
            if (mode == Mode::StampedAlready || mode == Mode::Refused)
                db_.ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE ON STATS BEGIN SELECT RAISE(ABORT, 'no'); END;");
            const BookDump before = Dump();
            const QVariantList statsBefore = db_.ReadRows("SELECT * FROM STATS").front();
            const WriteOutcome out = call.run(db_, firstYear ? 0 : 2007, mode == Mode::NoDay ? QDate() : kRunsToday);
            if (mode == Mode::Refused) {
                EXPECT_FALSE(out.written);
                EXPECT_EQ(out.stage, WriteStage::Stats);
                EXPECT_EQ(Dump(), before);
                continue;
            }
            ASSERT_TRUE(out.written) << out.description.toStdString();
            const QVariantList stats = db_.ReadRows("SELECT * FROM STATS").front();
            for (int column : {S::CustTabl, S::TranTabl, S::BillTabl, S::BoutTabl}) {
                const bool stamped =
                    std::find(call.stamped.begin(), call.stamped.end(), column) != call.stamped.end();
                EXPECT_EQ(stats[column], mode == Mode::NoDay || !stamped ? statsBefore[column]
                                                                          : QVariant(kRunsToday))
                    << column;
            }
            const QDate year = !firstYear ? QDate(2007, 1, 1) : call.yearFromStamp ? kRunsToday : dec29;
            EXPECT_EQ(stats[S::CurrYear].toDate(), year);
            EXPECT_EQ(out.postYear, mode == Mode::NoDay ? 2007 : year.year());
        }
    }
}

// A failing or full disk at each write of each call in turn: the call says
// so and the book is exactly as it was.
TEST_F(RunWritesTest, AFailingDiskAtAnyWriteLeavesTheBookAsItWas)
{
    int injected = 0;
    for (const StampedCall& call : Calls(*this)) {
        SCOPED_TRACE(call.name);
        Fresh();
        int writes = 0;
        {
            dao::faults::Scope count;
            ASSERT_TRUE(call.run(db_, 0, kRunsToday).written);
            writes = dao::faults::Writes();
        }
        EXPECT_GE(writes, 3); // a row, a stamp and the commit at least
        for (Fault kind : {Fault::DiskError, Fault::DiskFull}) {
            for (int n = 1; n <= writes; ++n) {
                SCOPED_TRACE(testing::Message() << (kind == Fault::DiskError ? "disk error" : "disk full")
                                                << " at write " << n << " of " << writes);
                Fresh();
                const BookDump before = Dump();
                WriteOutcome out;
                {
                    dao::faults::Scope fault(n, kind);
                    out = call.run(db_, 0, kRunsToday);
                    EXPECT_TRUE(dao::faults::Fired());
                }
                ++injected;
                EXPECT_FALSE(out.written);
                EXPECT_EQ(out.error, kind == Fault::DiskFull ? dao::errDiskFull : dao::errDiskError);
                EXPECT_EQ(db_.TransactionDepth(), 0);
                EXPECT_EQ(Dump(), before);
            }
        }
    }
    RecordProperty("FaultsInjected", injected);
}

} // namespace
