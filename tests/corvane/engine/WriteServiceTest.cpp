// The write service on a data file made from the template: worked examples
// whose figures are worked out by hand below (not by the rules under test),
// the chain order of links stamped in one second, a refused write that
// leaves the file as it was, and random sequences of payments and late-fee
// charges checked against sums of their amounts.
#include "EngineAmounts.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"
#include "platform/dao/FaultInjection.h"
#include "platform/dao/Recordset.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <random>
#include <tuple>

namespace {

using namespace CrvnBas;
using namespace engine;

// The deletion of `link` of `acct` as shown, in posting year `postYear`, no stamps.
LinkDeletion Deleting(const Link& link, const QString& acct, int postYear)
{
    LinkDeletion request{AsRead<Link>::Of(link)};
    request.acctNum = acct;
    request.id = link.id;
    request.postYear = postYear;
    return request;
}

using engine_test::C;

class WriteServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        path_ = dir_.filePath("Book.mdb");
        ASSERT_TRUE(QFile::copy(QStringLiteral(CORVANE_APPDIR "/Blank5.cvn"), path_));
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        db_ = dao::Database::Open(path_);
    }

    // An account of 10,000.00 at `rate` % on `basis`, accrued to `from`.
    void AddAccount(const QString& acct, int basis, double rate, const QDate& from, bool escrow = false)
    {
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'WORKED, EXAMPLE', "
                    "10000, 10000, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, ?, 0)",
                    {acct, rate, rate, basis, from, from, from, from, escrow ? 1 : 0});
    }

    Link Payment(const QDate& date, double interest, double principal, double lateFee = 0)
    {
        Link t;
        t.tranDate = date;
        t.intPymt = C(interest);
        t.prinPymt = C(principal);
        t.ltFeePymt = C(lateFee);
        t.postDate = QDateTime(date, QTime(9, 0));
        return t;
    }

    WriteOutcome Post(const QString& acct, Link link, double rate)
    {
        link.tranRate = rate;
        LinkPosting p;
        p.acctNum = acct;
        p.link = link;
        p.postYear = 2007;
        return PostLink(db_, p);
    }

    Account Stored(const QString& acct) { return *tables::ReadAccount(db_, acct); }

    // An account at 7.3 % placed in inactive status on `day`, with its note and stamps.
    LinkPosting Inactivation(const QString& acct, const QDate& day)
    {
        LinkPosting p;
        p.acctNum = acct;
        p.link = Payment(day, 0, 0);
        p.link.tranRate = 7.3;
        p.postYear = 2024;
        p.active = false;
        p.stampDay = day;
        p.note = AccountNote{day, "Account placed in INACTIVE status this date."};
        return p;
    }

    QVariant Cell(const QString& sql, const QVariantList& params = {})
    {
        const std::vector<QVariantList> rows = db_.ReadRows(sql, params);
        return rows.empty() || rows.front().empty() ? QVariant() : rows.front().front();
    }

    // The account of the late-fee worked example: 10,000.00 at 9 % on 365/360
    // from 05/12/2007, 5.00 of late fees due, and a bill of 06/01/2007
    // (75.00 interest, 400.00 principal) without its fee.
    void AddBilledAccount(const QString& acct)
    {
        AddAccount(acct, Basis365_360, 9.0, QDate(2007, 5, 12));
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LtFeeDue, IntDue, PrinDue, ChgLtFees) "
                    "VALUES (?, 'WORKED, EXAMPLE', 'WORKED EXAMPLE', ?, 5, 75, 400, 1)",
                    {acct, QDate(2007, 7, 1)});
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES (?, ?, 75, 400, 0, 0, 0)",
                    {acct, QDate(2007, 6, 1)});
    }

    // The worked example's fee of 18.75 (flat) on the bill of 06/01, charged
    // 06/11 after its 10 grace days.
    LateFeeCharge WorkedFee(const QString& acct)
    {
        LateFeeCharge charge;
        charge.acctNum = acct;
        charge.billId = tables::ReadBills(db_, acct).at(0).id;
        charge.rule.amount = 18.75;
        charge.rule.pastDueDays = 10;
        charge.today = QDate(2007, 6, 11);
        charge.link = Payment(charge.today, 0, 0, -18.75);
        charge.link.tranRate = 9.0;
        charge.postYear = 2007;
        charge.keepHistory = true;
        return charge;
    }

    QTemporaryDir dir_;
    QString path_;
    dao::Database db_;
};

// 10,000.00 at 9 % on 365/360 from 05/12/2007:
//   06/11 pays 74.90 interest and 400.00 principal: 30 days, 29 on 10,000.00
//     (10,000 x 9 % x 29 / 360 = 72.50) and the last on the 9,600.00 left (2.40): 74.90;
//   06/21 charges a late fee of 18.75: 10 days on 9,600.00, 9,600 x 9 % x 10 / 360 = 24.00.
// Deleting the payment re-chains the charge to 05/12: 40 days on 10,000.00 = 100.00.
TEST_F(WriteServiceTest, WorkedExamplePostChargeAndDelete)
{
    AddAccount("W1", Basis365_360, 9.0, QDate(2007, 5, 12));
    struct Expected {
        const char* step;
        Cents currBal, unpdInt, intPdLf, intPdYTD, lfDue, lfPdLf, lfPdYTD;
        QDate lastUpdt, lastPayDt, lastTranDt;
    };
    const QDate may12(2007, 5, 12), jun11(2007, 6, 11), jun21(2007, 6, 21);
    const Expected steps[] = {
        {"payment", C(9600), C(0), C(74.90), C(74.90), C(0), C(0), C(0), jun11, jun11, jun11},
        // An assessed fee is owed, not paid: LFDue alone takes it.
        {"late-fee charge", C(9600), C(24), C(74.90), C(74.90), C(18.75), C(0), C(0), jun21, jun11, jun21},
        {"payment deleted", C(10000), C(100), C(0), C(0), C(18.75), C(0), C(0), jun21, may12, jun21},
    };
    for (const Expected& e : steps) {
        SCOPED_TRACE(e.step);
        WriteOutcome out;
        if (e.step == steps[0].step)
            out = Post("W1", Payment(jun11, 74.90, 400), 9.0);
        else if (e.step == steps[1].step)
            out = Post("W1", Payment(jun21, 0, 0, -18.75), 9.0);
        else
            out = DeleteLink(db_, Deleting(tables::ReadChain(db_, "W1").at(0), "W1", 2007));
        ASSERT_TRUE(out.written) << out.description.toStdString();
        const Account a = Stored("W1");
        EXPECT_EQ(a, out.account);
        EXPECT_EQ(a.currBal, e.currBal);
        EXPECT_EQ(a.unpdInt, e.unpdInt);
        EXPECT_EQ(a.intPdLf, e.intPdLf);
        EXPECT_EQ(a.intPdYTD, e.intPdYTD);
        EXPECT_EQ(a.lfDue, e.lfDue);
        EXPECT_EQ(a.lfPdLf, e.lfPdLf);
        EXPECT_EQ(a.lfPdYTD, e.lfPdYTD);
        EXPECT_EQ(a.lastUpdt, e.lastUpdt);
        EXPECT_EQ(a.lastPayDt, e.lastPayDt);
        EXPECT_EQ(a.lastTranDt, e.lastTranDt);
    }
    const std::vector<Link> chain = tables::ReadChain(db_, "W1");
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].lastUpdt, may12);
    EXPECT_EQ(chain[0].oldPrin, C(10000));
    EXPECT_EQ(chain[0].daysAccr, 40);
    EXPECT_EQ(chain[0].intAccr, C(100));
}

// An account the caller read outside a transaction may be stale (here a
// payment of 400 was written after the read): the posting reads the stored row
// instead of going on from it.
TEST_F(WriteServiceTest, ACallersReadOutsideATransactionIsReadAgain)
{
    const QDate may12(2007, 5, 12), jun11(2007, 6, 11);
    AddAccount("R1", Basis365_360, 9.0, may12);
    const Account read = Stored("R1");
    ASSERT_TRUE(Post("R1", Payment(may12, 0, 400), 9.0).written);
    LinkPosting p;
    p.acctNum = "R1";
    p.link.tranDate = jun11;
    p.link.tranRate = 9.0;
    p.link.postDate = QDateTime(jun11, QTime(9, 0));
    p.postYear = 2007;
    p.current = read;
    const WriteOutcome out = PostLink(db_, p);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    EXPECT_EQ(out.account, Stored("R1"));
    EXPECT_EQ(out.account.currBal, C(9600));
    const std::vector<Link> chain = tables::ReadChain(db_, "R1");
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[1].oldPrin, C(9600));
}

// A run hands in the account and billing rows it read before its first
// write, as its own writes since left them: the charge goes on from them while
// no other connection has written to the file, and reads them again once one
// has (here the balance cut to 9,000.00 and the late fees due raised to 10.00
// by another program).
TEST_F(WriteServiceTest, ALateFeeChargeGoesOnFromTheRunsReadUntilAnotherProgramWrites)
{
    const struct
    {
        const char* name;
        bool otherWrites;
        Cents unpdInt, ltFeeDue;
    } cases[] = {
        // The run's own earlier write left 7.00 due: 30 days on 10,000.00.
        {"no other writer", false, C(75), C(25.75)},
        // 30 days on 9,000.00; 10.00 and the fee.
        {"another program wrote", true, C(67.50), C(28.75)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("V%1").arg(&c - cases);
        AddBilledAccount(acct);
        LateFeeCharge charge = WorkedFee(acct);
        charge.read = LateFeeCharge::RunRead{Stored(acct), *tables::ReadBilling(db_, acct), db_.DataVersion()};
        charge.read->billing.ltFeeDue = C(7);
        db_.Execute("UPDATE BILLING SET LtFeeDue = 7 WHERE AcctNum = ?", {acct});
        if (c.otherWrites) {
            dao::Database other = dao::Database::Open(path_);
            other.Execute("UPDATE LNCUST SET CurrBal = 9000 WHERE AcctNum = ?", {acct});
            other.Execute("UPDATE BILLING SET LtFeeDue = 10 WHERE AcctNum = ?", {acct});
        }
        const WriteOutcome out = ChargeLateFee(db_, charge);
        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_EQ(out.account, Stored(acct));
        EXPECT_EQ(Stored(acct).unpdInt, c.unpdInt);
        EXPECT_EQ(tables::ReadBilling(db_, acct)->ltFeeDue, c.ltFeeDue);
    }
}

// The charge asks the rule again on the bill as it stands when it writes,
// whatever the run read before: another program pays the worked bill off, or
// another pass charges it (18.75 on 06/11, one link, LtFeeDue 23.75), after
// this run read it. The bill is left alone, nothing is written, and the fee
// stands once. A write elsewhere on the account leaves the bill chargeable.
TEST_F(WriteServiceTest, ALateFeeChargeDecidesOnTheBillAsItStandsWhenItWrites)
{
    const struct
    {
        const char* name;
        const char* other; // what the other program does: "pay", "charge" or "elsewhere"
        bool charged;      // this charge writes
        int links;         // fee links after
        Cents lfDue, ltFeeDue, billFee;
    } cases[] = {
        {"paid in full meanwhile", "pay", false, 0, C(0), C(5), C(0)},
        {"charged meanwhile by another pass", "charge", false, 1, C(18.75), C(23.75), C(18.75)},
        {"the account written elsewhere meanwhile", "elsewhere", true, 1, C(18.75), C(23.75), C(18.75)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("M%1").arg(&c - cases);
        AddBilledAccount(acct);
        LateFeeCharge charge = WorkedFee(acct);
        charge.read = LateFeeCharge::RunRead{Stored(acct), *tables::ReadBilling(db_, acct), db_.DataVersion()};
        {
            dao::Database other = dao::Database::Open(path_);
            const std::string what = c.other;
            if (what == "pay")
                other.Execute("UPDATE BILLSOUT SET BillInt = 0, BillPrin = 0 WHERE AcctNum = ?", {acct});
            else if (what == "charge")
                ASSERT_TRUE(ChargeLateFee(other, WorkedFee(acct)).written);
            else
                other.Execute("UPDATE LNCUST SET Officer = 'OTHER' WHERE AcctNum = ?", {acct});
        }
        const std::vector<Bill> before = tables::ReadBills(db_, acct);
        const WriteOutcome out = ChargeLateFee(db_, charge);
        EXPECT_EQ(out.written, c.charged) << out.description.toStdString();
        if (!c.charged) {
            EXPECT_EQ(out.stage, WriteStage::None);
            EXPECT_EQ(out.error, 0);
            EXPECT_EQ(tables::ReadBills(db_, acct), before);
        }
        EXPECT_EQ(int(tables::ReadChain(db_, acct).size()), c.links);
        EXPECT_EQ(Stored(acct).lfDue, c.lfDue);
        EXPECT_EQ(tables::ReadBilling(db_, acct)->ltFeeDue, c.ltFeeDue);
        EXPECT_EQ(tables::ReadBills(db_, acct).at(0).ltFeeAmt, c.billFee);
    }
}

// Links stamped in the same second keep the order they were written in: the
// chain runs PostDate, then the row's id, for every reader and for deletion.
TEST_F(WriteServiceTest, ChainOrderOfOneSecond)
{
    AddAccount("S1", Basis365_365, 7.3, QDate(2024, 1, 1));
    const QDateTime second(QDate(2024, 3, 1), QTime(10, 0, 0));
    // Entered in this order, each back-dated before the one before it.
    const QDate dates[] = {QDate(2024, 2, 20), QDate(2024, 2, 10), QDate(2024, 2, 1)};
    for (const QDate& d : dates) {
        Link t = Payment(d, 0, 100);
        t.postDate = second;
        ASSERT_TRUE(Post("S1", t, 7.3).written);
    }
    std::vector<Link> chain = tables::ReadChain(db_, "S1");
    ASSERT_EQ(chain.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(chain[i].tranDate, dates[i]) << i;
    EXPECT_LT(chain[0].id, chain[1].id);
    // The second link's predecessor is the first: 9,900.00 left.
    EXPECT_EQ(chain[1].oldPrin, C(9900));
    ASSERT_TRUE(DeleteLink(db_, Deleting(chain.at(0), "S1", 2024)).written);
    chain = tables::ReadChain(db_, "S1");
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].tranDate, dates[1]);
    EXPECT_EQ(chain[0].oldPrin, C(10000));
    EXPECT_EQ(chain[1].oldPrin, C(9900));
    EXPECT_EQ(Stored("S1").currBal, C(9800));
}

// A write the file refuses: nothing of the call is kept, and the answer says
// where it stopped.
TEST_F(WriteServiceTest, ARefusedWriteLeavesTheFileAsItWas)
{
    struct Case {
        const char* name;
        const char* trigger;
        WriteStage stage;
    };
    const Case cases[] = {
        {"link refused", "CREATE TRIGGER refuse BEFORE INSERT ON LNTRAN BEGIN SELECT RAISE(ABORT, 'no'); END;",
         WriteStage::Link},
        {"account refused", "CREATE TRIGGER refuse BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'no'); END;",
         WriteStage::Account},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("R%1").arg(&c - cases);
        AddAccount(acct, Basis365_365, 6.0, QDate(2024, 1, 1));
        db_.ExecuteScript(c.trigger);
        const Account before = Stored(acct);
        const WriteOutcome out = Post(acct, Payment(QDate(2024, 2, 1), 10, 100), 6.0);
        db_.ExecuteScript("DROP TRIGGER refuse;");
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.stage, c.stage);
        EXPECT_NE(out.error, 0);
        EXPECT_EQ(Stored(acct), before);
        EXPECT_TRUE(tables::ReadChain(db_, acct).empty());
    }
}

// A posting with a note (the inactivation's): the link, the account, the note
// and the account's notes flag in one write. The note and its flag go
// together: a note or a flag the file refuses leaves both out and the posting
// stands; an account that has notes already keeps its flag unwritten.
TEST_F(WriteServiceTest, APostingsNoteGoesWithItsFlag)
{
    struct Case {
        const char* name;
        bool hadNotes;
        const char* trigger;
        bool noted;
    };
    const Case cases[] = {
        {"noted", false, "", true},
        {"note refused", false, "CREATE TRIGGER refuse BEFORE INSERT ON Notes BEGIN SELECT RAISE(ABORT, 'no'); END;",
         false},
        {"flag refused", false,
         "CREATE TRIGGER refuse BEFORE UPDATE OF Notes ON LNCUST BEGIN SELECT RAISE(ABORT, 'no'); END;", false},
        {"flag set already", true,
         "CREATE TRIGGER refuse BEFORE UPDATE OF Notes ON LNCUST BEGIN SELECT RAISE(ABORT, 'no'); END;", true},
    };
    const QDate day(2024, 3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("N%1").arg(&c - cases);
        AddAccount(acct, Basis365_365, 7.3, QDate(2024, 1, 1));
        db_.Execute("UPDATE LNCUST SET Notes = ? WHERE AcctNum = ?", {c.hadNotes ? 1 : 0, acct});
        if (*c.trigger)
            db_.ExecuteScript(c.trigger);
        const WriteOutcome out = PostLink(db_, Inactivation(acct, day));
        if (*c.trigger)
            db_.ExecuteScript("DROP TRIGGER refuse;");

        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_EQ(out.noteError == 0, c.noted);
        EXPECT_EQ(tables::ReadChain(db_, acct).size(), 1u);
        const Account a = Stored(acct);
        EXPECT_EQ(a, out.account);
        EXPECT_FALSE(a.activeAC);
        // 60 days on 10,000.00 at 7.3 % on 365/365: 120.00.
        EXPECT_EQ(a.unpdInt, C(120));
        EXPECT_EQ(a.notes, c.noted || c.hadNotes);
        const std::vector<QVariantList> notes =
            db_.ReadRows("SELECT [Date], Memo FROM Notes WHERE AcctNum = ?", {acct});
        ASSERT_EQ(notes.size(), c.noted ? 1u : 0u);
        if (c.noted) {
            EXPECT_EQ(notes[0][0].toDate(), day);
            EXPECT_EQ(notes[0][1].toString(), "Account placed in INACTIVE status this date.");
        }
        EXPECT_EQ(Cell("SELECT CustTabl FROM STATS").toDate(), day);
    }
}

// The same posting with each of its writes failing as a failing disk fails
// it (the transaction undone) or as a full disk does (the statement alone
// undone): the file is either as before, or, where the note or its flag
// failed on a full disk, holds the posting without note and flag. Never a
// flag without its note.
TEST_F(WriteServiceTest, AFailingNoteWriteNeverLeavesTheFlagAlone)
{
    using dao::faults::Fault;
    const QDate day(2024, 3, 1);
    int accounts = 0;
    // A fresh account and unstamped tables, so that every round makes the same writes.
    const auto fresh = [&] {
        const QString acct = QString("F%1").arg(accounts++);
        AddAccount(acct, Basis365_365, 7.3, QDate(2024, 1, 1));
        db_.Execute("UPDATE STATS SET CustTabl = NULL, TranTabl = NULL");
        return Inactivation(acct, day);
    };
    const auto file = [&] {
        std::vector<QVariantList> rows;
        for (const char* table : {"LNCUST", "LNTRAN", "Notes", "STATS"})
            for (QVariantList& row : db_.ReadRows(QString("SELECT * FROM %1 ORDER BY rowid").arg(table)))
                rows.push_back(std::move(row));
        return rows;
    };
    int writes = 0;
    {
        const LinkPosting p = fresh();
        dao::faults::Scope count;
        ASSERT_TRUE(PostLink(db_, p).written);
        writes = dao::faults::Writes();
    }
    ASSERT_GE(writes, 4);
    int postedWithoutNote = 0;
    for (Fault kind : {Fault::DiskError, Fault::DiskFull}) {
        for (int n = 1; n <= writes; ++n) {
            SCOPED_TRACE(testing::Message() << (kind == Fault::DiskError ? "disk error" : "disk full") << " at write "
                                            << n);
            const LinkPosting p = fresh();
            const std::vector<QVariantList> before = file();
            WriteOutcome out;
            {
                dao::faults::Scope fault(n, kind);
                out = PostLink(db_, p);
                EXPECT_TRUE(dao::faults::Fired());
            }
            EXPECT_EQ(db_.TransactionDepth(), 0);
            const Account a = Stored(p.acctNum);
            const size_t notes = db_.ReadRows("SELECT * FROM Notes WHERE AcctNum = ?", {p.acctNum}).size();
            EXPECT_EQ(a.notes, notes == 1);
            if (!out.written) {
                EXPECT_EQ(file(), before);
                continue;
            }
            // Only the note's savepoint fails alone, and only on a full disk.
            EXPECT_EQ(kind, Fault::DiskFull);
            EXPECT_NE(out.noteError, 0);
            EXPECT_EQ(notes, 0u);
            EXPECT_FALSE(a.activeAC);
            EXPECT_EQ(tables::ReadChain(db_, p.acctNum).size(), 1u);
            ++postedWithoutNote;
        }
    }
    // The note's own write and its flag's, on a full disk.
    EXPECT_EQ(postedWithoutNote, 2);
}

// The late-fee assessment's charge, worked by hand: 10,000.00 at 9 % on
// 365/360 from 05/12/2007, a bill of 06/01 (75.00 interest, 400.00
// principal), its fee of 18.75 charged on 06/11: 30 days on 10,000.00 are
// 75.00 of interest; the billing row's 5.00 of late fees due become 23.75. The
// bill's history row takes the fee (a new row, or the one there, its previous
// fee cleared for the bill run's pass). A refused write keeps nothing.
TEST_F(WriteServiceTest, LateFeeChargeWorkedExample)
{
    struct Case {
        const char* name;
        bool historyThere;
        bool clearPrevFee;
        const char* trigger; // a write the file refuses, or none
        WriteStage stage;
    };
    const Case cases[] = {
        {"new history row", false, false, nullptr, WriteStage::None},
        {"history row there, bill run", true, true, nullptr, WriteStage::None},
        {"history row there, menu", true, false, nullptr, WriteStage::None},
        {"billing row refused", false, false,
         "CREATE TRIGGER refuse BEFORE UPDATE ON BILLING BEGIN SELECT RAISE(ABORT, 'no'); END;", WriteStage::Billing},
        {"history refused", false, false,
         "CREATE TRIGGER refuse BEFORE INSERT ON BILLHIST BEGIN SELECT RAISE(ABORT, 'no'); END;", WriteStage::History},
    };
    const QDate may12(2007, 5, 12), jun1(2007, 6, 1), jun11(2007, 6, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("F%1").arg(&c - cases);
        AddBilledAccount(acct);
        if (c.historyThere)
            db_.Execute("INSERT INTO BILLHIST (AcctNum, AcctName, BillDate, BillInt, BillPrin, LtFeeAmt, PrevLtFee) "
                        "VALUES (?, 'WORKED, EXAMPLE', ?, 75, 400, 0, 3)",
                        {acct, jun1});
        if (c.trigger)
            db_.ExecuteScript(c.trigger);
        const Account before = Stored(acct);

        LateFeeCharge charge = WorkedFee(acct);
        charge.clearPrevFee = c.clearPrevFee;
        const WriteOutcome out = ChargeLateFee(db_, charge);
        if (c.trigger)
            db_.ExecuteScript("DROP TRIGGER refuse;");

        const Bill bill = tables::ReadBills(db_, acct).at(0);
        const BillingRow billing = *tables::ReadBilling(db_, acct);
        dao::Recordset hist =
            db_.OpenRecordset("SELECT LtFeeAmt, PrevLtFee, BillInt FROM BILLHIST WHERE AcctNum = ?", {acct});
        if (c.trigger) {
            EXPECT_FALSE(out.written);
            EXPECT_EQ(out.stage, c.stage);
            EXPECT_EQ(Stored(acct), before);
            EXPECT_TRUE(tables::ReadChain(db_, acct).empty());
            EXPECT_EQ(bill.ltFeeAmt, C(0));
            EXPECT_FALSE(bill.ltFeeDate.isValid());
            EXPECT_EQ(billing.ltFeeDue, C(5));
            EXPECT_TRUE(hist.EOF_());
            continue;
        }
        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_EQ(bill.ltFeeAmt, C(18.75));
        EXPECT_EQ(bill.ltFeeDate, jun11);
        EXPECT_EQ(billing.ltFeeDue, C(23.75));
        const Account a = Stored(acct);
        EXPECT_EQ(a, out.account);
        EXPECT_EQ(a.unpdInt, C(75));
        EXPECT_EQ(a.lfDue, C(18.75));
        EXPECT_EQ(a.lfPdLf, C(0));
        EXPECT_EQ(a.currBal, C(10000));
        EXPECT_EQ(a.lastUpdt, jun11);
        EXPECT_EQ(a.lastPayDt, may12);
        EXPECT_EQ(a.lastTranDt, jun11);
        const std::vector<Link> chain = tables::ReadChain(db_, acct);
        ASSERT_EQ(chain.size(), 1u);
        EXPECT_EQ(chain[0].daysAccr, 30);
        EXPECT_EQ(chain[0].intAccr, C(75));
        EXPECT_EQ(chain[0].ltFeePymt, C(-18.75));
        ASSERT_FALSE(hist.EOF_());
        EXPECT_DOUBLE_EQ(hist.Value(0).toDouble(), 18.75);
        EXPECT_DOUBLE_EQ(hist.Value(1).toDouble(), c.historyThere && !c.clearPrevFee ? 3.0 : 0.0);
        EXPECT_DOUBLE_EQ(hist.Value(2).toDouble(), 75.0);
        hist.MoveNext();
        EXPECT_TRUE(hist.EOF_()) << "one history row";
    }
}

// The late-fee charge is one call for the whole write of a bill's fee: the
// bill, its history row, the link, the account, the billing row and the STATS
// stamps of the four tables, on the worked example above (18.75 charged on
// 06/11/2007; 75.00 accrued; 5.00 + 18.75 = 23.75 of late fees due). A file
// without a posting year takes one with the stamps (CustTabl's earlier stamp,
// else the fee's date). A STATS row that holds the day already is not written
// again (its refusing trigger is never reached); one that must be written and
// is refused takes the whole charge back.
TEST_F(WriteServiceTest, LateFeeChargeStampsTheTablesInItsTransaction)
{
    namespace S = CrvnBas::col::STATS;
    const QDate today(2007, 6, 12), jun11(2007, 6, 11);
    struct Case {
        const char* name;
        int postYear;
        QVariant custTabl; // CustTabl before (the other stamps are empty, unless `stamped`)
        QVariant currYear; // CurrYear before
        bool stamped;      // every stamp holds `today` already
        bool refused;      // STATS refuses an update
        QVariant currYearAfter;
        int answerYear;
    };
    const Case cases[] = {
        {"with a posting year", 2007, QDate(2007, 6, 1), QDate(2007, 1, 1), false, false, QDate(2007, 1, 1), 2007},
        {"the first year from CustTabl", 0, QDate(2006, 12, 29), QVariant(), false, false, QDate(2006, 12, 29), 2006},
        {"the first year from the fee", 0, QVariant(), QVariant(), false, false, jun11, 2007},
        {"stamped already", 2007, today, QDate(2007, 1, 1), true, true, QDate(2007, 1, 1), 2007},
        {"refused stamp", 2007, QDate(2007, 6, 1), QDate(2007, 1, 1), false, true, QVariant(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("T%1").arg(&c - cases);
        AddBilledAccount(acct);
        const QVariant other = c.stamped ? QVariant(today) : QVariant();
        db_.Execute("UPDATE STATS SET CustTabl = ?, TranTabl = ?, BillTabl = ?, BoutTabl = ?, CurrYear = ?",
                    {c.custTabl, other, other, other, c.currYear});
        if (c.refused)
            db_.ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE ON STATS BEGIN SELECT RAISE(ABORT, 'no'); END;");
        const Account before = Stored(acct);
        const BillingRow billingBefore = *tables::ReadBilling(db_, acct);
        const std::vector<Bill> billsBefore = tables::ReadBills(db_, acct);
        const std::vector<QVariantList> statsBefore = db_.ReadRows("SELECT * FROM STATS");

        LateFeeCharge charge = WorkedFee(acct);
        charge.postYear = c.postYear;
        charge.stampDay = today;
        const WriteOutcome out = ChargeLateFee(db_, charge);
        if (c.refused)
            db_.ExecuteScript("DROP TRIGGER refuse;");

        const std::vector<QVariantList> stats = db_.ReadRows("SELECT * FROM STATS");
        ASSERT_EQ(stats.size(), 1u);
        const int history = Cell("SELECT Count(*) FROM BILLHIST WHERE AcctNum = ?", {acct}).toInt();
        if (c.refused && !c.stamped) {
            EXPECT_FALSE(out.written);
            EXPECT_EQ(out.stage, WriteStage::Stats);
            EXPECT_EQ(Stored(acct), before);
            EXPECT_EQ(*tables::ReadBilling(db_, acct), billingBefore);
            EXPECT_EQ(tables::ReadBills(db_, acct), billsBefore);
            EXPECT_TRUE(tables::ReadChain(db_, acct).empty());
            EXPECT_EQ(history, 0);
            EXPECT_EQ(stats, statsBefore);
            continue;
        }
        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_EQ(out.postYear, c.answerYear);
        for (int column : {S::CustTabl, S::TranTabl, S::BillTabl, S::BoutTabl})
            EXPECT_EQ(stats[0][column].toDate(), today) << column;
        EXPECT_EQ(stats[0][S::CurrYear].toDate(), c.currYearAfter.toDate());
        // The answer holds the rows as written, with the worked figures.
        EXPECT_EQ(out.account, Stored(acct));
        EXPECT_EQ(out.account.unpdInt, C(75));
        EXPECT_EQ(out.account.lfDue, C(18.75));
        EXPECT_EQ(out.account.lastUpdt, jun11);
        ASSERT_TRUE(out.billing && out.bill);
        EXPECT_EQ(*out.billing, *tables::ReadBilling(db_, acct));
        EXPECT_EQ(out.billing->ltFeeDue, C(23.75));
        EXPECT_EQ(tables::ReadBills(db_, acct), std::vector<Bill>{*out.bill});
        EXPECT_EQ(out.bill->ltFeeAmt, C(18.75));
        EXPECT_EQ(out.bill->ltFeeDate, jun11);
        EXPECT_EQ(tables::ReadChain(db_, acct), out.links);
        ASSERT_EQ(out.links.size(), 1u);
        EXPECT_EQ(out.links[0].intAccr, C(75));
        EXPECT_EQ(out.links[0].ltFeePymt, C(-18.75));
        EXPECT_EQ(history, 1);
    }
}

// Random sequences of payments, charges (late fees and other amounts below 0)
// and deletions on 365/365 at one rate: after each step the account equals
// the sums of the links left, and each link's interest is the day count times
// the rate on its principal worked out here (the last day on the principal
// left after the payment).
TEST_F(WriteServiceTest, RandomSequencesAgreeWithTheSumsOfTheirLinks)
{
    std::mt19937 random(740074);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const double rate = 7.3; // 2.00 a day on 10,000.00
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const QString acct = QString("Q%1").arg(round);
        const QDate opening(2007, 1, 1);
        AddAccount(acct, Basis365_365, rate, opening);
        QDate date = opening;
        for (int step = 0; step < 10; ++step) {
            const std::vector<Link> chain = tables::ReadChain(db_, acct);
            if (!chain.empty() && pick(4) == 0) {
                const Link& gone = chain[size_t(pick(int(chain.size())))];
                ASSERT_TRUE(DeleteLink(db_, Deleting(gone, acct, 2007)).written);
            } else {
                date = date.addDays(1 + pick(40));
                Link t = pick(3) == 0 ? Payment(date, 0, 0, -(1 + pick(3000)) / 100.0)
                                      : Payment(date, pick(5000) / 100.0, pick(100000) / 100.0, pick(2) * 5.0);
                t.otherPymt = C(pick(3) == 0 ? -pick(2000) / 100.0 : 0);
                t.postDate = QDateTime(QDate(2007, 6, 1), QTime(8, 0)).addSecs(60 * (step + 1));
                ASSERT_TRUE(Post(acct, t, rate).written);
            }
            const std::vector<Link> links = tables::ReadChain(db_, acct);
            const Account a = Stored(acct);
            long long principal = 1000000, unpaid = 0, intPaid = 0, feePaid = 0, feeDue = 0, otherPaid = 0;
            QDate accrued = opening, paid, moved;
            for (const Link& t : links) {
                // The interest of the link worked out on its own.
                const long long days = accrued.daysTo(t.tranDate);
                const long long left = principal - t.prinPymt.Count();
                const double interest =
                    days > 0 ? (principal * (days - 1) + left) / 100.0 * rate / 100.0 / 365.0 : 0.0;
                // Within a cent: the rule may meet a half cent from the other side.
                EXPECT_LE(std::llabs(t.intAccr.Count() - Cents::Of(interest).Count()), 1)
                    << t.tranDate.toString().toStdString();
                EXPECT_EQ(t.oldPrin.Count(), principal);
                EXPECT_EQ(t.unpdInt.Count(), unpaid);
                unpaid += t.intAccr.Count() - t.intPymt.Count();
                principal = left;
                intPaid += t.intPymt.Count();
                // An assessed fee (below 0) is owed, not paid.
                feePaid += std::max<long long>(t.ltFeePymt.Count(), 0);
                feeDue -= t.ltFeePymt.Count();
                otherPaid += t.otherPymt.Count();
                accrued = t.tranDate;
                const long long amounts[] = {t.intPymt.Count(), t.prinPymt.Count(), t.ltFeePymt.Count(),
                                             t.otherPymt.Count()};
                if (std::ranges::any_of(amounts, [](long long x) { return x > 0; }))
                    paid = std::max(paid, t.tranDate);
                if (std::ranges::any_of(amounts, [](long long x) { return x != 0; }))
                    moved = std::max(moved, t.tranDate);
            }
            EXPECT_EQ(a.currBal.Count(), principal);
            EXPECT_EQ(a.unpdInt.Count(), unpaid);
            EXPECT_EQ(a.intPdLf.Count(), intPaid);
            EXPECT_EQ(a.intPdYTD.Count(), intPaid);
            EXPECT_EQ(a.lfPdLf.Count(), feePaid);
            EXPECT_EQ(a.lfPdYTD.Count(), feePaid);
            EXPECT_EQ(a.lfDue.Count(), feeDue);
            EXPECT_EQ(a.otherPdLf.Count(), otherPaid);
            EXPECT_EQ(a.otherDue.Count(), -otherPaid);
            EXPECT_EQ(a.lastUpdt, accrued);
            EXPECT_EQ(a.lastPayDt, paid.isValid() ? paid : opening);
            EXPECT_EQ(a.lastTranDt, moved.isValid() ? moved : opening);
        }
    }
}

// The window's posting, worked by hand: 10,000.00 at 9 % on 365/360 from
// 05/12/2007, two bills of 474.90 (06/10 and 07/10) and a billing row owing
// both. A new link of 06/11 pays 74.90 interest and 400.00 principal (30
// days: 72.50 on 10,000.00 for 29 and 2.40 on 9,600.00 for the last, as the
// window worked it out); paid bills deleted, it pays the first bill off and
// leaves the billing row owing the second. Rewritten to pay 500.00 principal, only the account's
// balance moves (9,500.00); a refused bill delete keeps everything as it was.
TEST_F(WriteServiceTest, SaveLinkPostsRewritesAndPaysBills)
{
    const QDate may12(2007, 5, 12), jun10(2007, 6, 10), jun11(2007, 6, 11), jul10(2007, 7, 10);
    AddAccount("P1", Basis365_360, 9.0, may12);
    for (const QDate& d : {jun10, jul10})
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES ('P1', ?, 74.90, 400, 0, 0, 0)",
                    {d});
    db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue, PrinDue, OtherDue, "
                "LtFeeDue, EscroDue, SchdBal) VALUES ('P1', 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', ?, ?, 149.80, 800, 0, "
                "0, 0, 9200)",
                {jul10, jun10});
    const std::vector<Bill> bills = tables::ReadBills(db_, "P1");
    ASSERT_EQ(bills.size(), 2u);

    Link link = Payment(jun11, 74.90, 400);
    link.tranRate = 9.0;
    link.oldRate = 9.0;
    link.lastUpdt = may12;
    link.oldPrin = C(10000);
    link.daysAccr = 30;
    link.intAccr = C(74.90);
    LinkSave save{AsRead<Link>::NewRow()};
    save.acctNum = "P1";
    save.link = link;
    save.postYear = 2007;
    save.payBills = BillPayment{};
    save.payBills->deletePaid = true;
    save.payBills->today = jun11;
    WriteOutcome out = SaveLink(db_, save);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    ASSERT_EQ(out.links.size(), 1u);
    EXPECT_EQ(out.saved, 0);
    EXPECT_NE(out.links[0].id, 0);
    Account a = Stored("P1");
    EXPECT_EQ(a, out.account);
    EXPECT_EQ(a.currBal, C(9600));
    EXPECT_EQ(a.unpdInt, C(0));
    EXPECT_EQ(a.intPdLf, C(74.90));
    EXPECT_EQ(a.intPdYTD, C(74.90));
    EXPECT_EQ(a.lastUpdt, jun11);
    EXPECT_EQ(a.lastPayDt, jun11);
    const std::vector<Bill> left = tables::ReadBills(db_, "P1");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], bills[1]);
    const BillingRow after = *tables::ReadBilling(db_, "P1");
    EXPECT_EQ(after.lastDue, jul10);
    EXPECT_EQ(after.intDue, C(74.90));
    EXPECT_EQ(after.prinDue, C(400));
    EXPECT_EQ(out.billing, after);
    EXPECT_TRUE(out.billsPaid);

    // The link rewritten in place: 500.00 principal instead of 400.00.
    LinkSave edit{AsRead<Link>::Of(out.links[0])};
    edit.acctNum = "P1";
    edit.link = out.links[0];
    edit.link.prinPymt = C(500);
    edit.postYear = 2007;
    out = SaveLink(db_, edit);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    ASSERT_EQ(out.links.size(), 1u);
    EXPECT_EQ(out.links[0].id, edit.link.id);
    EXPECT_EQ(out.links[0].prinPymt, C(500));
    a = Stored("P1");
    EXPECT_EQ(a.currBal, C(9500));
    EXPECT_EQ(a.intPdLf, C(74.90));
    EXPECT_EQ(a.lastUpdt, jun11);

    // A link that is none of the chain's, and a bill the file will not delete: nothing moves.
    edit.link.id += 1000;
    EXPECT_EQ(SaveLink(db_, edit).stage, WriteStage::Read);
    db_.ExecuteScript("CREATE TRIGGER refuse BEFORE DELETE ON BILLSOUT BEGIN SELECT RAISE(ABORT, 'no'); END;");
    Link next = Payment(jul10, 74.90, 400); // pays the second bill off
    next.tranRate = 9.0;
    save.link = next;
    out = SaveLink(db_, save);
    db_.ExecuteScript("DROP TRIGGER refuse;");
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.stage, WriteStage::Bill);
    EXPECT_EQ(Stored("P1"), a);
    EXPECT_EQ(tables::ReadChain(db_, "P1").size(), 1u);
    EXPECT_EQ(tables::ReadBills(db_, "P1").size(), 1u);
}

// The worked chain: 10,000.00 at 6 % on 365/365 from 01/01/2024; T1 02/01
// pays 1,000.00 principal, T2 03/01 50.79 interest. T1 changed to 2,000.00:
// its 31 days are 30 on 10,000.00 and one on 8,000.00 (50.63); T2's 29 days
// on 8,000.00 are 38.14; unpaid 50.63 + 38.14 - 50.79 = 37.98. A rate no
// accrual can carry from T1 stops the recalculation before anything is written.
TEST_F(WriteServiceTest, RecalcLinksWorkedChain)
{
    AddAccount("R1", Basis365_365, 6.0, QDate(2024, 1, 1));
    ASSERT_TRUE(Post("R1", Payment(QDate(2024, 2, 1), 0, 1000), 6.0).written);
    ASSERT_TRUE(Post("R1", Payment(QDate(2024, 3, 1), 50.79, 0), 6.0).written);
    const std::vector<Link> chain = tables::ReadChain(db_, "R1");
    ASSERT_EQ(chain.size(), 2u);

    LinksRecalc request{AsRead<Link>::Of(chain[0])};
    request.acctNum = "R1";
    request.first = chain[0];
    request.first.prinPymt = C(2000);
    request.postYear = 2024;
    std::vector<int> heard;
    request.progress = [&heard](int written, int total) {
        EXPECT_EQ(total, 2);
        heard.push_back(written);
    };

    // T1 leaves a rate whose one day on 8,000.00 the books can hold but whose
    // 29 days on T2 they cannot: the answer names T2.
    const Account before = Stored("R1");
    LinksRecalc failing = request;
    failing.first.tranRate = 1e15;
    WriteOutcome out = RecalcLinks(db_, failing);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.stage, WriteStage::Accrual);
    EXPECT_EQ(out.failedLink, 1);
    EXPECT_EQ(out.failedDate, QDate(2024, 3, 1));
    EXPECT_EQ(Stored("R1"), before);
    EXPECT_TRUE(heard.empty());

    out = RecalcLinks(db_, request);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    const std::vector<Link> links = tables::ReadChain(db_, "R1");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links, out.links);
    EXPECT_EQ(links[0].prinPymt, C(2000));
    EXPECT_EQ(links[0].daysAccr, 31);
    EXPECT_EQ(links[0].intAccr, C(50.63));
    EXPECT_EQ(links[1].oldPrin, C(8000));
    EXPECT_EQ(links[1].unpdInt, C(50.63));
    EXPECT_EQ(links[1].daysAccr, 29);
    EXPECT_EQ(links[1].intAccr, C(38.14));
    const Account a = Stored("R1");
    EXPECT_EQ(a.currBal, C(8000));
    EXPECT_EQ(a.unpdInt, C(37.98));
    EXPECT_EQ(a.lastUpdt, QDate(2024, 3, 1));
    EXPECT_EQ(a.intPdLf, C(50.79));
}


// The edited link starts from the state the file holds, whatever the
// request's copy of its predecessor columns says (here a copy read before
// another program cut the opening balance to 9,000.00 and the chain with
// it): T1 changed to 2,000.00 leaves 7,000.00; 31 days on 9,000.00 and
// 7,000.00 are 30 x 1.479452 + 1.150685 = 45.53; T2's 29 days on 7,000.00
// are 33.37; unpaid 45.53 + 33.37 - 50.79 = 28.11.
TEST_F(WriteServiceTest, RecalcLinksStartsTheEditedLinkFromTheFile)
{
    AddAccount("R2", Basis365_365, 6.0, QDate(2024, 1, 1));
    ASSERT_TRUE(Post("R2", Payment(QDate(2024, 2, 1), 0, 1000), 6.0).written);
    ASSERT_TRUE(Post("R2", Payment(QDate(2024, 3, 1), 50.79, 0), 6.0).written);
    const std::vector<Link> read = tables::ReadChain(db_, "R2");
    db_.Execute("UPDATE LNTRAN SET OldPrin = OldPrin - 1000 WHERE AcctNum = 'R2'");
    db_.Execute("UPDATE LNCUST SET CurrBal = CurrBal - 1000 WHERE AcctNum = 'R2'");

    LinksRecalc request{AsRead<Link>::Of(read[0])};
    request.acctNum = "R2";
    request.first = read[0];
    request.first.prinPymt = C(2000);
    request.first.unpdInt = C(999);
    request.first.lastUpdt = QDate(2023, 6, 1);
    request.first.oldRate = 1.0;
    request.postYear = 2024;
    const WriteOutcome out = RecalcLinks(db_, request);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    const std::vector<Link> links = tables::ReadChain(db_, "R2");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].oldPrin, C(9000));
    EXPECT_EQ(links[0].unpdInt, C(0));
    EXPECT_EQ(links[0].lastUpdt, QDate(2024, 1, 1));
    EXPECT_EQ(links[0].oldRate, 6.0);
    EXPECT_EQ(links[0].intAccr, C(45.53));
    EXPECT_EQ(links[1].oldPrin, C(7000));
    EXPECT_EQ(links[1].intAccr, C(33.37));
    const Account a = Stored("R2");
    EXPECT_EQ(a.currBal, C(7000));
    EXPECT_EQ(a.unpdInt, C(28.11));
}

// A link's rewrite with the link as the tab read it, after another program
// wrote to the link or the chain: the user's columns go over the link as the
// file holds it, or nothing is written (stage Changed, naming the link, the
// column both changed, or the link gone). A new link is stamped after every
// link the file holds, whatever moment it carried.
TEST_F(WriteServiceTest, ALinksRewriteWorksFromTheLinkAsItStands)
{
    namespace T = CrvnBas::col::LNTRAN;
    struct Case
    {
        const char* name;
        const char* other;                     // what the other program wrote since the read
        std::function<void(Link&)> user;       // what the user changed
        bool asLatest;
        bool refused;
        int column = -1;                       // the column a refusal names
        bool gone = false;                     // refused: the link was deleted
    };
    const Case cases[] = {
        {"their description, my interest", "UPDATE LNTRAN SET TranDescr = 'THEIRS' WHERE TranDescr = 'LAST'",
         [](Link& t) { t.intPymt = C(60); }, false, false},
        {"their interest, my description", "UPDATE LNTRAN SET IntPymt = 50 WHERE TranDescr = 'LAST'",
         [](Link& t) { t.tranDescr = "MINE"; }, false, true},
        {"both descriptions", "UPDATE LNTRAN SET TranDescr = 'THEIRS' WHERE TranDescr = 'LAST'",
         [](Link& t) { t.tranDescr = "MINE"; }, false, true, T::TranDescr},
        {"both interests", "UPDATE LNTRAN SET IntPymt = 50 WHERE TranDescr = 'LAST'",
         [](Link& t) { t.intPymt = C(60); }, false, true, T::IntPymt},
        {"the link deleted, my interest", "DELETE FROM LNTRAN WHERE TranDescr = 'LAST'",
         [](Link& t) { t.intPymt = C(60); }, false, true, -1, true},
        {"their date, my description", "UPDATE LNTRAN SET TranDate = '2024-03-02' WHERE TranDescr = 'LAST'",
         [](Link& t) { t.tranDescr = "MINE"; }, false, true},
        // A recalculation since moved the state the link starts from: the
        // edit works from it.
        {"the state it starts from, my interest",
         "UPDATE LNTRAN SET OldPrin = OldPrin - 100 WHERE TranDescr = 'LAST'", [](Link& t) { t.intPymt = C(60); },
         false, false},
        {"a later link, my principal", nullptr, [](Link& t) { t.prinPymt = C(300); }, true, true},
        {"a later link, my description", nullptr, [](Link& t) { t.tranDescr = "MINE"; }, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("M%1").arg(++n);
        AddAccount(acct, Basis365_365, 6.0, QDate(2024, 1, 1));
        Link first = Payment(QDate(2024, 2, 1), 0, 1000);
        first.tranDescr = "FIRST";
        Link last = Payment(QDate(2024, 3, 1), 44, 0);
        last.tranDescr = "LAST";
        ASSERT_TRUE(Post(acct, first, 6.0).written);
        ASSERT_TRUE(Post(acct, last, 6.0).written);
        const Link read = tables::ReadChain(db_, acct).at(1);
        if (c.other)
            db_.Execute(QString(c.other) + " AND AcctNum = '" + acct + "'");
        else
            ASSERT_TRUE(Post(acct, Payment(QDate(2024, 4, 1), 0, 0), 6.0).written);
        const std::vector<Link> before = tables::ReadChain(db_, acct);
        const Account account = Stored(acct);

        LinkSave edit{AsRead<Link>::Of(read)};
        edit.acctNum = acct;
        edit.link = read;
        c.user(edit.link);
        edit.asLatest = c.asLatest;
        edit.postYear = 2024;
        const WriteOutcome out = SaveLink(db_, edit);
        const std::vector<Link> after = tables::ReadChain(db_, acct);
        if (c.refused) {
            EXPECT_FALSE(out.written);
            EXPECT_EQ(out.stage, WriteStage::Changed);
            EXPECT_EQ(out.changedColumn, c.column);
            EXPECT_EQ(out.rowGone, c.gone);
            EXPECT_EQ(out.failedDate, c.gone ? read.tranDate : before[1].tranDate);
            EXPECT_EQ(after, before);
            EXPECT_EQ(Stored(acct), account);
            continue;
        }
        ASSERT_TRUE(out.written) << out.description.toStdString();
        Link expected = before[1];
        c.user(expected);
        if (c.other && QString(c.other).contains("THEIRS"))
            expected.tranDescr = "THEIRS";
        EXPECT_EQ(after[1].tranDescr, expected.tranDescr);
        EXPECT_EQ(after[1].intPymt, expected.intPymt);
        EXPECT_EQ(after[1].oldPrin, before[1].oldPrin);
        EXPECT_EQ(Stored(acct).intPdLf, after[0].intPymt + after[1].intPymt +
                                            (after.size() > 2 ? after[2].intPymt : Cents()));
    }

    // A new link carrying a moment before the chain's last comes after it.
    AddAccount("S9", Basis365_365, 6.0, QDate(2024, 1, 1));
    ASSERT_TRUE(Post("S9", Payment(QDate(2024, 2, 1), 0, 100), 6.0).written);
    const QDateTime latest = tables::ReadChain(db_, "S9").back().postDate;
    LinkSave save{AsRead<Link>::NewRow()};
    save.acctNum = "S9";
    save.link = Payment(QDate(2024, 2, 1), 10, 0);
    save.link.tranRate = 6.0;
    save.link.postDate = latest.addSecs(-3600);
    save.postYear = 2024;
    const WriteOutcome posted = SaveLink(db_, save);
    ASSERT_TRUE(posted.written) << posted.description.toStdString();
    ASSERT_EQ(posted.saved, 1);
    EXPECT_EQ(posted.links[1].postDate, latest);
    EXPECT_EQ(posted.links[1].oldPrin, C(9900));
}

// A posted link carrying a moment before the latest the account's links hold
// (in whatever form another program stored it) is stamped at that latest moment, so it comes last; one
// carrying a later moment keeps it. The same on a book whose account index
// does not hold the posting moment (made from an older template).
TEST_F(WriteServiceTest, APostedLinkComesAfterTheLatestMomentOfItsAccount)
{
    struct Case
    {
        const char* name;
        const char* stored; // the later link's PostDate as another program stored it; none: as posted
        QDateTime carried;  // the new link's moment
        QDateTime expected;
    };
    const QDateTime latest(QDate(2024, 3, 1), QTime(9, 0));
    const Case cases[] = {
        {"as posted, carried earlier", nullptr, latest.addSecs(-3600), latest},
        {"as text, carried earlier", "'2024-03-01 10:30:15'", latest, QDateTime(QDate(2024, 3, 1), QTime(10, 30, 15))},
        {"as a number, carried earlier", "45352.5", latest, QDateTime(QDate(2024, 3, 1), QTime(12, 0))},
        {"as posted, carried later", nullptr, latest.addDays(1), latest.addDays(1)},
    };
    const char* const olderIndex = "CREATE INDEX LNTRAN_LNTRANLNNUMB ON LNTRAN (trim(AcctNum) COLLATE NOCASE)";
    int n = 0;
    for (const char* index : {static_cast<const char*>(nullptr), olderIndex}) {
        if (index) {
            db_.ExecuteScript("DROP INDEX LNTRAN_LNTRANLNNUMB");
            db_.ExecuteScript(index);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (index ? ", older index" : ""));
            const QString acct = QString("P%1").arg(++n);
            AddAccount(acct, Basis365_365, 6.0, QDate(2024, 1, 1));
            ASSERT_TRUE(Post(acct, Payment(QDate(2024, 2, 1), 0, 100), 6.0).written);
            ASSERT_TRUE(Post(acct, Payment(QDate(2024, 3, 1), 0, 100), 6.0).written);
            if (c.stored)
                db_.Execute(QString("UPDATE LNTRAN SET PostDate = %1 WHERE AcctNum = ? AND TranDate = '2024-03-01'")
                                .arg(c.stored),
                            {acct});
            Link link = Payment(QDate(2024, 3, 15), 0, 100);
            link.postDate = c.carried;
            const WriteOutcome out = Post(acct, link, 6.0);
            ASSERT_TRUE(out.written) << out.description.toStdString();
            const std::vector<Link> chain = tables::ReadChain(db_, acct);
            ASSERT_EQ(chain.size(), 3u);
            EXPECT_EQ(chain.back().tranDate, QDate(2024, 3, 15));
            EXPECT_EQ(chain.back().postDate, c.expected);
        }
    }
}

// The recalculation stamps TranTabl and CustTabl in its own transaction; a
// file without a posting year takes one with them (CustTabl's earlier stamp,
// else the day), while the links are recalculated without one. A stamp the
// file refuses takes the whole recalculation back: the chain, the account and
// STATS stay as they were.
TEST_F(WriteServiceTest, RecalcLinksStampsTheTablesInItsTransaction)
{
    namespace S = CrvnBas::col::STATS;
    const QDate today(2024, 6, 3);
    struct Case {
        const char* name;
        int postYear;
        QVariant custTabl;   // CustTabl before
        QVariant currYear;   // CurrYear before
        bool refused;        // STATS refuses the update
        QVariant currYearAfter;
        int answerYear;
    };
    const Case cases[] = {
        {"with a posting year", 2024, QDate(2024, 5, 1), QDate(2024, 1, 1), false, QDate(2024, 1, 1), 2024},
        {"the first year from CustTabl", 0, QDate(2023, 12, 30), QVariant(), false, QDate(2023, 12, 30), 2023},
        {"the first year from the day", 0, QVariant(), QVariant(), false, today, 2024},
        {"refused stamp", 0, QDate(2024, 5, 1), QVariant(), true, QVariant(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("S%1").arg(&c - cases);
        AddAccount(acct, Basis365_365, 6.0, QDate(2024, 1, 1));
        ASSERT_TRUE(Post(acct, Payment(QDate(2024, 2, 1), 0, 1000), 6.0).written);
        ASSERT_TRUE(Post(acct, Payment(QDate(2024, 3, 1), 50.79, 0), 6.0).written);
        db_.Execute("UPDATE STATS SET CustTabl = ?, TranTabl = NULL, CurrYear = ?", {c.custTabl, c.currYear});
        if (c.refused)
            db_.ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE ON STATS BEGIN SELECT RAISE(ABORT, 'no'); END;");
        const std::vector<Link> chain = tables::ReadChain(db_, acct);
        const Account before = Stored(acct);
        const std::vector<QVariantList> statsBefore = db_.ReadRows("SELECT * FROM STATS");

        LinksRecalc request{AsRead<Link>::Of(chain[0])};
        request.acctNum = acct;
        request.first = chain[0];
        request.first.prinPymt = C(2000);
        request.postYear = c.postYear;
        request.stampDay = today;
        const WriteOutcome out = RecalcLinks(db_, request);
        if (c.refused)
            db_.ExecuteScript("DROP TRIGGER refuse;");

        const std::vector<QVariantList> stats = db_.ReadRows("SELECT * FROM STATS");
        ASSERT_EQ(stats.size(), 1u);
        if (c.refused) {
            EXPECT_FALSE(out.written);
            EXPECT_EQ(out.stage, WriteStage::Stats);
            EXPECT_NE(out.error, 0);
            EXPECT_EQ(tables::ReadChain(db_, acct), chain);
            EXPECT_EQ(Stored(acct), before);
            EXPECT_EQ(stats, statsBefore);
            continue;
        }
        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_EQ(out.postYear, c.answerYear);
        EXPECT_EQ(stats[0][S::TranTabl].toDate(), today);
        EXPECT_EQ(stats[0][S::CustTabl].toDate(), today);
        EXPECT_EQ(stats[0][S::CurrYear].toDate(), c.currYearAfter.toDate());
        EXPECT_TRUE(stats[0][S::BillTabl].isNull());
        EXPECT_TRUE(stats[0][S::BoutTabl].isNull());
        // The figures are the worked chain's, whatever year the file takes.
        const std::vector<Link> links = tables::ReadChain(db_, acct);
        EXPECT_EQ(links[1].intAccr, C(38.14));
        EXPECT_EQ(Stored(acct).unpdInt, C(37.98));
    }
}


// A re-chained link changes in its accrual and predecessor columns only: the
// others, the indexed ones among them (date, account, posting moment), are
// not written, by a recalculation or a deletion's re-chaining. The file
// refuses any write to them.
TEST_F(WriteServiceTest, ReChainingWritesOnlyTheColumnsThatChange)
{
    AddAccount("K1", Basis365_365, 6.0, QDate(2024, 1, 1));
    for (const QDate& d : {QDate(2024, 2, 1), QDate(2024, 3, 1), QDate(2024, 4, 1)})
        ASSERT_TRUE(Post("K1", Payment(d, 10, 1000), 6.0).written);
    db_.ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE OF TranDate, AcctNum, PostDate, TranDescr, IntPymt ON "
                      "LNTRAN BEGIN SELECT RAISE(ABORT, 'no'); END;");
    const std::vector<Link> chain = tables::ReadChain(db_, "K1");
    ASSERT_EQ(chain.size(), 3u);

    LinksRecalc request{AsRead<Link>::Of(chain[0])};
    request.acctNum = "K1";
    request.first = chain[0];
    request.first.prinPymt = C(2000);
    request.postYear = 2024;
    WriteOutcome out = RecalcLinks(db_, request);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    std::vector<Link> links = tables::ReadChain(db_, "K1");
    EXPECT_EQ(links, out.links);
    EXPECT_EQ(links[1].oldPrin, C(8000));
    EXPECT_EQ(links[2].oldPrin, C(7000));
    EXPECT_EQ(links[2].postDate, chain[2].postDate);

    out = DeleteLink(db_, Deleting(links[0], "K1", 2024));
    ASSERT_TRUE(out.written) << out.description.toStdString();
    links = tables::ReadChain(db_, "K1");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].oldPrin, C(10000));
    EXPECT_EQ(links[1].oldPrin, C(9000));
    EXPECT_EQ(Stored("K1").currBal, C(8000));
    db_.ExecuteScript("DROP TRIGGER refuse;");
}

// ---- Opening, corrections, renewal, year end, a fee's date ------------------------------------

// A new account's row as the account writer adds it (number and name, the
// money at the table's defaults), then its opening values; a user's
// corrections later change only what was typed over the account shown, so a
// payment posted meanwhile stays; a refused write keeps nothing.
//   opened: 10,000.00 at 9 % on 365/360 from 05/12/2007, LFDue 5.00
//   06/11 pays 74.90 interest and 400.00 principal (as in the worked example above)
//   the window, still showing the opening, corrects the rate to 8.5 % and LFDue to 0.00
TEST_F(WriteServiceTest, OpenAndCorrectAnAccount)
{
    const QDate may12(2007, 5, 12), jun11(2007, 6, 11);
    db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('N1', 'NEW, ACCOUNT')");
    Account opening;
    opening.acctNum = "N1";
    opening.acctName = "TYPED NAME"; // the name is the writer's: it stays as the row holds it
    opening.origAmt = C(10000);
    opening.currBal = C(10000);
    opening.origRate = 9.0;
    opening.currRate = 9.0;
    opening.intBasis = Basis365_360;
    opening.noteDate = may12;
    opening.lastUpdt = may12;
    opening.lfDue = C(5);
    opening.escrowAC = true;
    WriteOutcome out = OpenAccount(db_, opening);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    Account expected = opening;
    expected.acctName = "NEW, ACCOUNT";
    EXPECT_EQ(Stored("N1"), expected);
    EXPECT_EQ(out.account, expected);
    EXPECT_TRUE(db_.OpenRecordset("SELECT LastPayDt FROM LNCUST WHERE AcctNum = 'N1'").Value(0).isNull());

    ASSERT_TRUE(Post("N1", Payment(jun11, 74.90, 400), 9.0).written);
    Account typed = expected;
    typed.currRate = 8.5;
    typed.lfDue = C(0);
    out = CorrectAccount(db_, expected, typed);
    ASSERT_TRUE(out.written) << out.description.toStdString();
    const Account a = Stored("N1");
    EXPECT_EQ(a, out.account);
    EXPECT_EQ(a.currRate, 8.5);
    EXPECT_EQ(a.lfDue, C(0));
    EXPECT_EQ(a.currBal, C(9600));      // the payment's, not the shown 10,000.00
    EXPECT_EQ(a.intPdLf, C(74.90));
    EXPECT_EQ(a.lastPayDt, jun11);
    EXPECT_EQ(a.origRate, 9.0);

    // Nothing typed: nothing written, a column the file never had stays empty.
    db_.Execute("UPDATE LNCUST SET OtherPdLf = NULL WHERE AcctNum = 'N1'");
    ASSERT_TRUE(CorrectAccount(db_, a, a).written);
    EXPECT_TRUE(db_.OpenRecordset("SELECT OtherPdLf FROM LNCUST WHERE AcctNum = 'N1'").Value(0).isNull());

    db_.ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'no'); END;");
    Account again = a;
    again.currBal = C(1);
    const WriteOutcome refusedCorrection = CorrectAccount(db_, a, again);
    const WriteOutcome refusedOpening = OpenAccount(db_, again);
    db_.ExecuteScript("DROP TRIGGER refuse;");
    for (const WriteOutcome& refused : {refusedCorrection, refusedOpening}) {
        EXPECT_FALSE(refused.written);
        EXPECT_EQ(refused.stage, WriteStage::Account);
        EXPECT_NE(refused.error, 0);
    }
    EXPECT_EQ(Stored("N1"), a);
    // An account that is not in the file is not opened.
    Account missing = opening;
    missing.acctNum = "N9";
    EXPECT_FALSE(OpenAccount(db_, missing).written);
}

// The renewal's billing step, worked by hand. Bills before it:
//   03/31/2005  other 75.00, escrow 12.50        kept, still owed
//   05/31/2005  nothing left (paid, kept)        kept
//   06/30/2005  interest 600.00, principal 5,000.00, escrow 40.00   the old maturity: dropped
// The billing row takes the renewal's terms (maturity 06/30/2010, 50.00 a
// period billed interest only, Next Due 07/31/2005) and dues summed from the bills left:
// other 75.00, escrow 12.50 (the dropped bill's 40.00 leaves with it), the
// rest 0.00; LastDue 03/31/2005, the oldest still owed. With the 03/31 bill
// paid too, LastDue is Next Due and nothing is due.
TEST_F(WriteServiceTest, RenewDropsTheOldMaturityAndResumsTheDues)
{
    struct Case {
        const char* name;
        double firstOther, firstEscrow;
        QDate lastDue;
        const char* trigger;
        WriteStage stage;
    };
    const QDate mar31(2005, 3, 31), may31(2005, 5, 31), jun30(2005, 6, 30), jul31(2005, 7, 31);
    const Case cases[] = {
        {"a bill still owed", 75, 12.5, mar31, nullptr, WriteStage::None},
        {"every bill left paid", 0, 0, jul31, nullptr, WriteStage::None},
        {"billing refused", 75, 12.5, mar31,
         "CREATE TRIGGER refuse BEFORE UPDATE ON BILLING BEGIN SELECT RAISE(ABORT, 'no'); END;", WriteStage::Billing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("M%1").arg(&c - cases);
        AddAccount(acct, Basis365_365, 6.0, QDate(2005, 1, 1));
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, MatyDate, NextDue, LastDue, IntDue, PrinDue, "
                    "OtherDue, LtFeeDue, EscroDue, BillAmt) VALUES (?, 'WORKED, EXAMPLE', 'WORKED EXAMPLE', ?, ?, ?, "
                    "600, 5000, 75, 0, ?, 600)",
                    {acct, jun30, jun30, mar31, c.firstEscrow + 40});
        for (const auto& [date, interest, principal, other, escrow] :
             {std::tuple{mar31, 0.0, 0.0, c.firstOther, c.firstEscrow}, std::tuple{may31, 0.0, 0.0, 0.0, 0.0},
              std::tuple{jun30, 600.0, 5000.0, 0.0, 40.0}})
            db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                        "VALUES (?, ?, ?, ?, ?, 0, ?)",
                        {acct, date, interest, principal, other, escrow});
        if (c.trigger)
            db_.ExecuteScript(c.trigger);
        const BillingRow before = *tables::ReadBilling(db_, acct);

        LoanRenewal renewal{acct, jun30, AsRead<BillingRow>::Of(before), before};
        renewal.terms.matyDate = QDate(2010, 6, 30);
        renewal.terms.perPymt = C(50); // billed: the payment and no escrow
        renewal.terms.intOnly = true;
        renewal.terms.nextDue = jul31;
        renewal.terms.escroDue = C(99); // not the renewal's to set
        const WriteOutcome out = Renew(db_, renewal);
        if (c.trigger)
            db_.ExecuteScript("DROP TRIGGER refuse;");

        const BillingRow b = *tables::ReadBilling(db_, acct);
        const std::vector<Bill> bills = tables::ReadBills(db_, acct);
        if (c.trigger) {
            EXPECT_FALSE(out.written);
            EXPECT_EQ(out.stage, c.stage);
            EXPECT_EQ(b, before);
            EXPECT_EQ(bills.size(), 3u);
            continue;
        }
        ASSERT_TRUE(out.written) << out.description.toStdString();
        EXPECT_EQ(*out.billing, b);
        ASSERT_EQ(bills.size(), 2u);
        EXPECT_EQ(bills[0].billDate, mar31);
        EXPECT_EQ(bills[1].billDate, may31);
        EXPECT_EQ(b.matyDate, QDate(2010, 6, 30));
        EXPECT_EQ(b.billAmt, C(50));
        EXPECT_TRUE(b.intOnly);
        EXPECT_EQ(b.nextDue, jul31);
        EXPECT_EQ(b.lastDue, c.lastDue);
        EXPECT_EQ(b.intDue, C(0));
        EXPECT_EQ(b.prinDue, C(0));
        EXPECT_EQ(b.otherDue, C(c.firstOther));
        EXPECT_EQ(b.ltFeeDue, C(0));
        EXPECT_EQ(b.escroDue, C(c.firstEscrow));
    }
}

// The year end clears what was paid this year and keeps the life totals; a
// refused write keeps the year's figures.
TEST_F(WriteServiceTest, ClearYearToDateKeepsTheLifeTotals)
{
    AddAccount("Y1", Basis365_365, 6.0, QDate(2024, 1, 1));
    db_.Execute("UPDATE LNCUST SET IntPdLf = 100, IntPdYTD = 74.9, LFPdLf = -18.75, LFPdYTD = -18.75 "
                "WHERE AcctNum = 'Y1'");
    const Account before = Stored("Y1");
    db_.ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'no'); END;");
    const WriteOutcome refused = ClearYearToDate(db_, "Y1");
    db_.ExecuteScript("DROP TRIGGER refuse;");
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(Stored("Y1"), before);

    const WriteOutcome out = ClearYearToDate(db_, "y1 ");
    ASSERT_TRUE(out.written) << out.description.toStdString();
    Account expected = before;
    expected.intPdYTD = C(0);
    expected.lfPdYTD = C(0);
    EXPECT_EQ(Stored("Y1"), expected);
    EXPECT_FALSE(ClearYearToDate(db_, "Y9").written);
}

// A past-due bill whose fee comes to 0 is dated its late-fee date (06/01 and
// 10 grace days: 06/11), nothing else; the grace rule asks again on the bill
// named as it stands, so a bill with a fee date, one paid off, one not yet
// past its grace days and an id of none of the bills are left alone.
TEST_F(WriteServiceTest, DateLateFeeDatesOnlyAChargeableBill)
{
    const QDate jun1(2007, 6, 1), jun11(2007, 6, 11), may11(2007, 5, 11);
    const struct
    {
        const char* name;
        double billInt;
        QVariant feeDate; // the bill's LtFeeDate
        QDate today;
        bool named;       // the request names the bill (else an id of none)
        QDate dated;      // the bill's LtFeeDate after; invalid: left alone
    } cases[] = {
        {"chargeable", 20, QVariant(), jun11, true, jun11},
        {"dated already", 20, may11, jun11, true, may11},
        {"paid off", 0, QVariant(), jun11, true, QDate()},
        {"within its grace days", 20, QVariant(), jun11.addDays(-1), true, QDate()},
        {"no such bill", 20, QVariant(), jun11, false, QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString("D%1").arg(&c - cases);
        AddAccount(acct, Basis365_365, 6.0, QDate(2007, 1, 1));
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeDate, LtFeeAmt, "
                    "BillEscr) VALUES (?, ?, ?, 0, 0, ?, 0, 0)",
                    {acct, jun1, c.billInt, c.feeDate});
        const Account account = Stored(acct);
        const std::vector<Bill> before = tables::ReadBills(db_, acct);
        const long long id = c.named ? before.at(0).id : before.at(0).id + 1000;

        const WriteOutcome out = DateLateFee(db_, {acct, id, {.pastDueDays = 10}, c.today, 0, QDate()});
        const std::vector<Bill> bills = tables::ReadBills(db_, acct);
        if (c.dated == jun11) {
            ASSERT_TRUE(out.written) << out.description.toStdString();
            EXPECT_EQ(*out.bill, bills.at(0));
        } else {
            EXPECT_FALSE(out.written);
            EXPECT_EQ(out.stage, WriteStage::None);
            EXPECT_EQ(out.error, 0);
            EXPECT_EQ(bills, before);
        }
        EXPECT_EQ(bills.at(0).ltFeeDate, c.dated);
        EXPECT_EQ(bills.at(0).ltFeeAmt, C(0));
        EXPECT_EQ(Stored(acct), account);
        EXPECT_TRUE(tables::ReadChain(db_, acct).empty());
    }
}

} // namespace
