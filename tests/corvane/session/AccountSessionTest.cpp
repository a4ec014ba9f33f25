// What the account session tells its listeners: a load and a forgotten
// account change every part; a write changes the parts whose rows now differ
// from what the session held, and nothing is told when a write changed none.
#include "corvane/engine/WriteService.h"
#include "corvane/session/TranController.h"
#include "tests/corvane/session/SessionBook.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using session::Changes;
using session::Part;

class AccountSessionTest : public SessionBook
{
protected:
    // Every announcement heard from now on.
    void Listen()
    {
        heard_.clear();
        listening_ = session_.Subscribe([this](Changes c) { heard_.push_back(c); });
    }

    void AddBilling()
    {
        db_.Execute(
            "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue, PrinDue, OtherDue, "
            "LtFeeDue, EscroDue, SchdBal) VALUES (?, 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', ?, ?, 75, 0, 0, "
            "0, "
            "0, 10000)",
            {session_.CurAcctNum, QDate(2007, 7, 12), QDate(2007, 6, 12)});
    }

    void AddBill(double interest)
    {
        db_.Execute(
            "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
            "VALUES (?, ?, ?, 0, 0, 0, 0)",
            {session_.CurAcctNum, QDate(2007, 6, 12), interest});
    }

    static session::PaymentEntry Payment(double interest, double principal)
    {
        session::PaymentEntry e{CrvnBas::AsRead<CrvnBas::Link>::NewRow()};
        const QString box = QStringLiteral("box");
        e.tranDate = {QDate(2007, 6, 12), box};
        e.intPymt = {C(interest), box};
        e.prinPymt = {C(principal), box};
        e.ltFeePymt = {C(0), box};
        e.otherPymt = {C(0), box};
        e.escroPmt = {C(0), box};
        e.tranRate = {9.0, box};
        e.tranDescr = QStringLiteral("PAYMENT");
        e.postDate = QDateTime(QDate(2007, 6, 12), QTime(9, 0));
        return e;
    }

    std::vector<Changes> heard_;
    session::Subscription listening_;
};

TEST_F(AccountSessionTest, LoadAndForgetAnnounceEveryPart)
{
    Listen();
    session_.LoadAccount(db_, QStringLiteral("W1"));
    session_.ForgetAccount();
    session_.LoadAccount(db_, QStringLiteral("NONE"));
    EXPECT_EQ(heard_, (std::vector<Changes>{Changes::All(), Changes::All(), Changes::All()}));
    EXPECT_FALSE(session_.account);

    // A read the file refuses is announced too: the session holds no account after it.
    session_.LoadAccount(db_, QStringLiteral("W1"));
    heard_.clear();
    db_.Execute("DROP TABLE BILLSOUT");
    EXPECT_THROW(session_.LoadAccount(db_, QStringLiteral("W1")), dao::Error);
    EXPECT_EQ(heard_, std::vector<Changes>{Changes::All()});
}

// Each write is made on the file (through the engine where one writes that
// part) with the session on W1, then taken by the session.
TEST_F(AccountSessionTest, AWriteAnnouncesThePartsItChanged)
{
    // A write the session takes itself (`taken`: through a controller), or
    // one made behind it whose outcome it is handed for `acct`.
    struct Case
    {
        const char* name;
        bool billing; // W1 has a billing row and one bill before the write
        bool taken;
        const char* acct; // none: the number the session's account holds
        std::function<engine::WriteOutcome()> write;
        std::vector<Changes> expected;
    };
    const auto written = [] {
        engine::WriteOutcome out;
        out.written = true;
        return out;
    };
    const Case cases[] = {
        {"a payment on an account without billing: the account and its links",
         false,
         true,
         "W1",
         [this] { return SavePayment(Payment(20, 100), QDate(2007, 6, 12), false); },
         {Changes(Part::Account) | Part::Links}},
        {"a payment that pays the bill: every part",
         true,
         true,
         "W1",
         [this] { return SavePayment(Payment(75, 0), QDate(2007, 6, 12), true); },
         {Changes::All()}},
        {"the account's name into its billing row: the billing row only",
         true,
         false,
         "W1",
         [this] {
             return engine::NameBilling(
                 db_, {QStringLiteral("W1"), QStringLiteral("RENAMED, EXAMPLE"), 2007, QDate(2007, 6, 12)});
         },
         {Changes(Part::Billing)}},
        {"a bill added: the bills only",
         true,
         false,
         "W1",
         [&] {
             AddBill(12.5);
             return written();
         },
         {Changes(Part::Bills)}},
        {"a bill added, the account named by the session's own record: the bills only",
         true,
         false,
         nullptr,
         [&] {
             AddBill(12.5);
             return written();
         },
         {Changes(Part::Bills)}},
        {"a link written behind the session: the links only",
         false,
         false,
         "W1",
         [&] {
             db_.Execute(
                 "INSERT INTO LNTRAN (AcctNum, TranDate, PostDate, TranDescr) VALUES ('W1', ?, ?, 'NOTE')",
                 {QDate(2007, 6, 12), QDateTime(QDate(2007, 6, 12), QTime(9, 0))});
             return written();
         },
         {Changes(Part::Links)}},
        {"a write that changed nothing: nothing is announced",
         true,
         false,
         "W1",
         [&] {
             engine::WriteOutcome out = written();
             out.links = session_.Links(db_);
             return out;
         },
         {}},
        {"a write for another account: every part",
         false,
         false,
         "W2",
         [&] {
             db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, ActiveAC) VALUES ('W2', 'OTHER, ONE', 1)");
             return written();
         },
         {Changes::All()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db_.Execute("DELETE FROM LNTRAN");
        db_.Execute("DELETE FROM BILLSOUT");
        db_.Execute("DELETE FROM BILLING");
        db_.Execute("DELETE FROM LNCUST WHERE AcctNum <> 'W1'");
        if (c.billing) {
            AddBilling();
            AddBill(75);
        }
        session_.CurAcctNum = QStringLiteral("W1");
        session_.LoadAccount(db_, QStringLiteral("W1"));
        Listen();
        const engine::WriteOutcome out = c.write();
        ASSERT_TRUE(out.written);
        if (!c.taken)
            session_.TakeWrite(db_, c.acct ? QString::fromLatin1(c.acct) : session_.account->acctNum, out);
        EXPECT_EQ(heard_, c.expected);
    }
}

TEST_F(AccountSessionTest, ListeningEndsWithItsSubscription)
{
    int first = 0;
    int second = 0;
    session::Subscription one = session_.Subscribe([&](Changes) { ++first; });
    session::Subscription two;
    // A listener that ends its own listening while it is told, and one that
    // starts listening then: neither breaks the telling of the others.
    two = session_.Subscribe([&](Changes) {
        ++second;
        two.Cancel();
    });
    session_.ForgetAccount();
    session_.ForgetAccount();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);

    {
        session::Subscription moved = std::move(one);
        session_.ForgetAccount();
        EXPECT_EQ(first, 3);
    }
    session_.ForgetAccount();
    EXPECT_EQ(first, 3);

    // A subscription that outlives its session ends quietly.
    auto alone = std::make_unique<session::AccountSession>();
    session::Subscription late = alone->Subscribe([&](Changes) { ++first; });
    alone.reset();
    late.Cancel();
    EXPECT_EQ(first, 3);
}

} // namespace
