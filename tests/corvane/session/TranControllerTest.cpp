// The transactions controller on typed entries over a data file made from the
// template: the figures are worked out by hand below. A new link is chained
// from the account as the file holds it when it is saved, an edit keeps the
// stored link's predecessor state, and an entry whose box refused its text is
// refused with the box named and nothing written.
#include "corvane/session/TranController.h"
#include "tests/corvane/session/SessionBook.h"

#include <gtest/gtest.h>

namespace {

using namespace CrvnBas;
using namespace session;

const QString kDateBox = QStringLiteral("Effective Date");
const QString kInterestBox = QStringLiteral("Interest Payment(+) / Charge(-)");
const QString kLateFeeBox = QStringLiteral("Late Fee Pymt(+) / Charge(-)");
const QString kRateBox = QStringLiteral("Transaction Rate");
const QString kEscrowBox = QStringLiteral("Pymt to(+) / from(-) Escrow Acct");
const QString kSpreadBox = QStringLiteral("Transaction Rate floating with Base Index +/-");

class TranControllerTest : public SessionBook
{
protected:
    // A payment as the tab hands it over: every box holds a value.
    static PaymentEntry Entry(const QDate& date, double interest, double principal)
    {
        PaymentEntry e{AsRead<Link>::NewRow()};
        e.tranDate = {date, kDateBox};
        e.intPymt = {C(interest), kInterestBox};
        e.prinPymt = {C(principal), QStringLiteral("Principal Payment(+) / Charge(-)")};
        e.ltFeePymt = {C(0), kLateFeeBox};
        e.otherPymt = {C(0), QStringLiteral("Other Payment(+) / Charge(-)")};
        e.escroPmt = {C(0), kEscrowBox};
        e.tranRate = {9.0, kRateBox};
        e.tranDescr = QStringLiteral("PAYMENT");
        e.postDate = QDateTime(date, QTime(9, 0));
        return e;
    }

    engine::WriteOutcome Save(const PaymentEntry& entry, std::optional<long long> linkId = std::nullopt)
    {
        TransactionController controller(session_, db_);
        // An edit carries the link as the tab read it.
        PaymentEntry read = entry;
        if (linkId) {
            for (const Link& t : Chain())
                if (t.id == *linkId)
                    read.asRead = AsRead<Link>::Of(t);
        }
        auto prepared = controller.Prepare(read, QDateTime(QDate(2007, 7, 1), QTime(12, 0)));
        if (const auto* refused = std::get_if<Refusal>(&prepared)) {
            ADD_FAILURE() << "refused: " << refused->message.toStdString();
            return {};
        }
        // Written at the entry's moment.
        return controller.Save(std::get<engine::LinkSave>(prepared), entry.postDate);
    }

    // Another writer accrues the account to 05/22 after the session loaded it
    // (10 days on 10,000.00 at 9 % / 360: 25.00 unpaid).
    void AccrueBehindTheSession()
    {
        engine::LinkPosting accrual;
        accrual.acctNum = session_.CurAcctNum;
        accrual.link.tranDate = QDate(2007, 5, 22);
        accrual.link.tranRate = 9.0;
        accrual.link.postDate = QDateTime(QDate(2007, 5, 22), QTime(9, 0));
        accrual.postYear = 2007;
        ASSERT_TRUE(engine::PostLink(db_, accrual).written);
    }

};

// The session was loaded at 05/12; another writer then accrued the account to
// 05/22 (10 days on 10,000.00 at 9 % / 360 = 25.00 unpaid). The payment of
// 06/11 (74.90 interest, 400.00 principal) starts from 05/22: 20 days, 19 on
// 10,000.00 (47.50) and the last on the 9,600.00 left (2.40) = 49.90;
// UnpdInt 25.00 + 49.90 - 74.90 = 0.00.
TEST_F(TranControllerTest, NewPaymentChainsFromTheAccountAsTheFileHoldsIt)
{
    AccrueBehindTheSession();
    ASSERT_EQ(session_.account->lastUpdt, QDate(2007, 5, 12)); // as loaded
    // The chain is read when first asked for: the accrual written since the load is in it.
    EXPECT_EQ(session_.LinkCount(), 0);
    EXPECT_EQ(session_.Links(db_).size(), 1u);

    // The request's link, which the pass over the bills reads before the
    // write, is chained from the account read again, and the session holds it.
    {
        TransactionController controller(session_, db_);
        auto prepared =
            controller.Prepare(Entry(QDate(2007, 6, 11), 74.90, 400), QDateTime(QDate(2007, 7, 1), QTime(12, 0)));
        const auto* request = std::get_if<engine::LinkSave>(&prepared);
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->link.lastUpdt, QDate(2007, 5, 22));
        EXPECT_EQ(request->link.unpdInt, C(25.00));
        EXPECT_EQ(request->link.daysAccr, 20);
        EXPECT_EQ(request->link.intAccr, C(49.90));
        EXPECT_EQ(session_.account->lastUpdt, QDate(2007, 5, 22));
    }

    const engine::WriteOutcome out = Save(Entry(QDate(2007, 6, 11), 74.90, 400));
    ASSERT_TRUE(out.written) << out.error;

    const std::vector<Link> chain = Chain();
    ASSERT_EQ(chain.size(), 2u);
    const Link& paid = chain.back();
    EXPECT_EQ(paid.lastUpdt, QDate(2007, 5, 22));
    EXPECT_EQ(paid.unpdInt, C(25.00));
    EXPECT_EQ(paid.oldPrin, C(10000));
    EXPECT_EQ(paid.daysAccr, 20);
    EXPECT_EQ(paid.intAccr, C(49.90));
    EXPECT_EQ(paid.tranDescr, "PAYMENT");

    const Account account = Stored();
    EXPECT_EQ(account.unpdInt, C(0));
    EXPECT_EQ(account.currBal, C(9600));
    EXPECT_EQ(account.intPdLf, C(74.90));
    EXPECT_EQ(account.intPdYTD, C(74.90));
    EXPECT_EQ(account.lastUpdt, QDate(2007, 6, 11));
    // The session holds what was written.
    EXPECT_EQ(session_.account, account);
    EXPECT_EQ(session_.LinkCount(), 2);
    EXPECT_EQ(session_.Links(db_), chain);
}

// Whatever predecessor state and accrual a new link is handed, the write
// service chains it from the account it reads: from 05/12, 30 days, 29 on
// 10,000.00 (72.50) and the last on 9,600.00 (2.40) = 74.90.
TEST_F(TranControllerTest, WriteServiceIgnoresAHandedInPredecessorAndAccrual)
{
    engine::LinkSave request{AsRead<Link>::NewRow()};
    request.acctNum = session_.CurAcctNum;
    request.postYear = 2007;
    request.link.tranDate = QDate(2007, 6, 11);
    request.link.intPymt = C(74.90);
    request.link.prinPymt = C(400);
    request.link.tranRate = 9.0;
    request.link.postDate = QDateTime(QDate(2007, 6, 11), QTime(9, 0));
    request.link.lastUpdt = QDate(2007, 1, 1);
    request.link.unpdInt = C(999);
    request.link.oldPrin = C(1);
    request.link.oldRate = 4.0;
    request.link.daysAccr = 99;
    request.link.intAccr = C(500);
    ASSERT_TRUE(engine::SaveLink(db_, request).written);

    const std::vector<Link> chain = Chain();
    const Link& stored = chain.front();
    EXPECT_EQ(stored.lastUpdt, QDate(2007, 5, 12));
    EXPECT_EQ(stored.unpdInt, C(0));
    EXPECT_EQ(stored.oldPrin, C(10000));
    EXPECT_EQ(stored.oldRate, 9.0);
    EXPECT_EQ(stored.daysAccr, 30);
    EXPECT_EQ(stored.intAccr, C(74.90));
    EXPECT_EQ(Stored().unpdInt, C(0));
}

// The first of two payments edited: it keeps its stored predecessor state
// (05/12, 10,000.00), and accrues again only when its principal changes:
// 640.00 paid leaves 9,360.00 for the last day (2.34), 72.50 + 2.34 = 74.84.
TEST_F(TranControllerTest, EditKeepsTheStoredPredecessorAndAccruesAgainWhenItsTermsChange)
{
    struct Case {
        const char* name;
        double interest;
        double principal;
        double intAccr;
        double currBal;
    };
    const Case cases[] = {
        {"interest only", 70.00, 400, 74.90, 9200},
        {"principal", 74.90, 640, 74.84, 8960},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current(QString::fromLatin1(c.name).toUpper());
        ASSERT_TRUE(Save(Entry(QDate(2007, 6, 11), 74.90, 400)).written);
        ASSERT_TRUE(Save(Entry(QDate(2007, 7, 11), 0, 400)).written);
        const Link second = Chain().back();

        PaymentEntry edit = Entry(QDate(2007, 6, 11), c.interest, c.principal);
        ASSERT_TRUE(Save(edit, Chain().front().id).written);

        const std::vector<Link> chain = Chain();
        ASSERT_EQ(chain.size(), 2u);
        EXPECT_EQ(chain[0].lastUpdt, QDate(2007, 5, 12));
        EXPECT_EQ(chain[0].oldPrin, C(10000));
        EXPECT_EQ(chain[0].intPymt, C(c.interest));
        EXPECT_EQ(chain[0].intAccr, C(c.intAccr));
        EXPECT_EQ(chain[1], second); // saving one link alone leaves the later ones
        EXPECT_EQ(Stored().currBal, C(c.currBal));
    }
}

// The save is one write with its STATS stamps (the transactions and
// accounts tables, on the day of the save, 07/01). A file without a posting
// year takes one in the same write: the date CustTabl was last stamped, else
// the payment's date. Only a payment in the posting year counts in IntPdYTD:
// the 74.90 of 06/11/2007 does not count in 2006.
TEST_F(TranControllerTest, SaveStampsItsTablesAndTakesAPostingYearWithoutOne)
{
    struct Case {
        const char* name;
        int postYear;        // the session's before the save
        QVariant custTabl;   // STATS before the save
        QVariant currYear;
        QDate currYearAfter; // STATS CurrYear after it
        int postYearAfter;
        double intPdYTD;
    };
    const Case cases[] = {
        {"posting year kept", 2007, QVariant(), QDate(2007, 1, 1), QDate(2007, 1, 1), 2007, 74.90},
        {"from the accounts stamp", 0, QDate(2006, 12, 30), QVariant(), QDate(2006, 12, 30), 2006, 0},
        {"from the payment", 0, QVariant(), QVariant(), QDate(2007, 6, 11), 2007, 74.90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current(QString::fromLatin1(c.name).toUpper().left(10));
        db_.Execute("UPDATE STATS SET CustTabl = ?, TranTabl = NULL, BillTabl = NULL, BoutTabl = NULL, CurrYear = ?",
                    {c.custTabl, c.currYear});
        session_.CurrPostYr = c.postYear;

        ASSERT_TRUE(Save(Entry(QDate(2007, 6, 11), 74.90, 400)).written);

        const QVariantList stats = db_.ReadRows("SELECT * FROM STATS").front();
        EXPECT_EQ(stats[col::STATS::TranTabl].toDate(), QDate(2007, 7, 1));
        EXPECT_EQ(stats[col::STATS::CustTabl].toDate(), QDate(2007, 7, 1));
        EXPECT_TRUE(stats[col::STATS::BillTabl].isNull());
        EXPECT_TRUE(stats[col::STATS::BoutTabl].isNull());
        EXPECT_EQ(stats[col::STATS::CurrYear].toDate(), c.currYearAfter);
        EXPECT_EQ(session_.CurrPostYr, c.postYearAfter);
        EXPECT_EQ(Stored().intPdYTD, C(c.intPdYTD));
    }
}

// Two payments saved on 07/01 (06/11: 74.90 interest and 400.00 principal;
// 07/11: 400.00 principal), one then deleted on 07/20. The deletion, its
// successor's new accrual, the account and the STATS stamps of the day are
// one write. Deleting the first re-chains the 07/11 link to the opening state:
// 60 days from 05/12, 59 on 10,000.00 (147.50) and the last on 9,600.00 (2.40)
// = 149.90 unpaid. Deleting the latest leaves the account as the 06/11
// payment did. A file without a posting year takes one with the stamps, from
// the date CustTabl was last stamped.
TEST_F(TranControllerTest, DeletionTakesTheLinkOutWithItsStampsInOneWrite)
{
    struct Case {
        const char* name;
        int deleted;
        int postYear;       // the session's before the deletion
        QVariant custTabl;  // STATS before it
        // After: the account, the link left, STATS CurrYear and the session's year.
        double currBal, unpdInt, intPdLf;
        QDate lastUpdt;
        double leftAccrual;
        QDate currYear;
        int postYearAfter;
    };
    const QDate jul20(2007, 7, 20);
    const Case cases[] = {
        {"the first link, the later one re-chained", 0, 2007, jul20, 9600, 149.90, 0, QDate(2007, 7, 11), 149.90,
         QDate(2007, 1, 1), 2007},
        {"the latest link", 1, 2007, jul20, 9600, 0, 74.90, QDate(2007, 6, 11), 74.90, QDate(2007, 1, 1), 2007},
        {"no posting year: taken from the accounts stamp", 1, 0, QDate(2006, 12, 30), 9600, 0, 74.90,
         QDate(2007, 6, 11), 74.90, QDate(2006, 12, 30), 2006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current(QStringLiteral("D%1").arg(&c - cases));
        session_.CurrPostYr = 2007;
        ASSERT_TRUE(Save(Entry(QDate(2007, 6, 11), 74.90, 400)).written);
        ASSERT_TRUE(Save(Entry(QDate(2007, 7, 11), 0, 400)).written);
        db_.Execute("UPDATE STATS SET CustTabl = ?, TranTabl = NULL, BillTabl = NULL, BoutTabl = NULL, CurrYear = ?",
                    {c.custTabl, c.postYear ? QVariant(QDate(2007, 1, 1)) : QVariant()});
        session_.CurrPostYr = c.postYear;

        TransactionController controller(session_, db_);
        const engine::WriteOutcome out = controller.Delete(Chain().at(size_t(c.deleted)), jul20, std::nullopt);
        ASSERT_TRUE(out.written) << out.description.toStdString();

        const std::vector<Link> chain = Chain();
        ASSERT_EQ(chain.size(), 1u);
        EXPECT_EQ(chain[0].intAccr, C(c.leftAccrual));
        const Account account = Stored();
        EXPECT_EQ(account.currBal, C(c.currBal));
        EXPECT_EQ(account.unpdInt, C(c.unpdInt));
        EXPECT_EQ(account.intPdLf, C(c.intPdLf));
        EXPECT_EQ(account.lastUpdt, c.lastUpdt);
        const QVariantList stats = db_.ReadRows("SELECT * FROM STATS").front();
        EXPECT_EQ(stats[col::STATS::TranTabl].toDate(), jul20);
        EXPECT_EQ(stats[col::STATS::CustTabl].toDate(), jul20);
        EXPECT_TRUE(stats[col::STATS::BillTabl].isNull());
        EXPECT_TRUE(stats[col::STATS::BoutTabl].isNull());
        EXPECT_EQ(stats[col::STATS::CurrYear].toDate(), c.currYear);
        // The session holds what was written.
        EXPECT_EQ(session_.CurrPostYr, c.postYearAfter);
        EXPECT_EQ(session_.account, account);
        EXPECT_EQ(session_.Links(db_), chain);
    }
}

// A stamp that cannot be written takes the whole deletion back: the links,
// the account and STATS stay as they were, and so does the session.
TEST_F(TranControllerTest, DeletionWhoseStampFailsWritesNothing)
{
    ASSERT_TRUE(Save(Entry(QDate(2007, 6, 11), 74.90, 400)).written);
    ASSERT_TRUE(Save(Entry(QDate(2007, 7, 11), 0, 400)).written);
    db_.Execute("CREATE TRIGGER stats_locked BEFORE UPDATE ON STATS BEGIN SELECT RAISE(ABORT, 'locked'); END");
    const std::vector<Link> chain = Chain();
    const Account account = Stored();
    const std::vector<QVariantList> stats = db_.ReadRows("SELECT * FROM STATS");

    TransactionController controller(session_, db_);
    const engine::WriteOutcome out = controller.Delete(chain.front(), QDate(2007, 7, 20), std::nullopt);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.stage, engine::WriteStage::Stats);

    EXPECT_EQ(Chain(), chain);
    EXPECT_EQ(Stored(), account);
    EXPECT_EQ(db_.ReadRows("SELECT * FROM STATS"), stats);
    EXPECT_EQ(session_.Links(db_), chain);
    EXPECT_EQ(session_.account, account);
}

// Autopost on a 365/360 account: the session loaded it at 05/12, another
// writer then accrued it to 05/22 (25.00 unpaid); the payment is dated 06/11,
// 20 days on. Without the current accrual only the 25.00 is due. With it, the
// link's own accrual is due too: 19 days on 10,000.00 at 9 % / 360 (47.50)
// and the last day on what the payment leaves. Round one, with the 0.00
// principal typed: 47.50 + 2.50, 75.00 due, 425.00 left for principal; round
// two: the last day on 9,575.00 is 2.39, so 74.89 interest and 425.11
// principal. A total below what is due all goes to interest; a credit pays
// nothing. The current accrual needs the date, the principal and the rate:
// a box among them that holds no value is named, one the split does not
// need is not.
TEST_F(TranControllerTest, AutoPostSplitsATotalFromTheAccountAsTheFileHoldsIt)
{
    struct Case {
        const char* name;
        double total;
        bool currentAccrual;
        double interest, principal;
        void (*spoil)(PaymentEntry&) = nullptr;
        QString refusedBox;
    };
    const auto noDate = [](PaymentEntry& e) { e.tranDate.value.reset(); };
    const Case cases[] = {
        {"a total larger than the interest due", 500, false, 25.00, 475.00, nullptr, {}},
        {"a total smaller than the interest due", 20, false, 20.00, 0, nullptr, {}},
        {"a credit", -50, false, 0, 0, nullptr, {}},
        {"with the current accrual, two rounds", 500, true, 74.89, 425.11, nullptr, {}},
        {"with the current accrual, a total below it", 60, true, 60.00, 0, nullptr, {}},
        {"an unread date the split does not need", 500, false, 25.00, 475.00, noDate, {}},
        {"an unread date with the current accrual", 500, true, 0, 0, noDate, kDateBox},
        {"an unread rate with the current accrual", 500, true, 0, 0,
         [](PaymentEntry& e) { e.tranRate.value.reset(); }, kRateBox},
    };
    AccrueBehindTheSession();
    ASSERT_EQ(session_.account->lastUpdt, QDate(2007, 5, 12)); // as loaded

    TransactionController controller(session_, db_);
    const std::optional<engine::ChainState> start = controller.PaymentStart(std::nullopt);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->lastUpdt, QDate(2007, 5, 22));
    EXPECT_EQ(start->unpdInt, C(25.00));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentEntry entry = Entry(QDate(2007, 6, 11), 0, 0);
        if (c.spoil)
            c.spoil(entry);
        const auto split = controller.SplitPayment(entry, std::nullopt, C(c.total), c.currentAccrual);
        if (!c.refusedBox.isEmpty()) {
            const auto* refused = std::get_if<Refusal>(&split);
            ASSERT_NE(refused, nullptr);
            EXPECT_EQ(refused->box, c.refusedBox);
            EXPECT_TRUE(refused->message.contains(u'"' + c.refusedBox + u'"')) << refused->message.toStdString();
            continue;
        }
        const auto* paid = std::get_if<engine::PaymentSplit>(&split);
        ASSERT_NE(paid, nullptr);
        EXPECT_EQ(paid->interest, C(c.interest));
        EXPECT_EQ(paid->principal, C(c.principal));
    }
    EXPECT_EQ(Chain().size(), 1u); // splitting writes nothing
}

// A box whose rule refused its text (a late fee pasted as "12a5", a spread
// as "1.2.3") holds no value: the save is refused naming the first such box,
// and nothing is written. Each box is refused alone (none is taken as 0.00),
// and the first of two is the one named.
TEST_F(TranControllerTest, EntryWithABoxWithoutValueIsRefusedNamingTheBox)
{
    struct Case {
        const char* name;
        void (*spoil)(PaymentEntry&);
        QString box;
    };
    const Case cases[] = {
        {"late fee 12a5", [](PaymentEntry& e) { e.ltFeePymt.value.reset(); }, kLateFeeBox},
        {"date", [](PaymentEntry& e) { e.tranDate.value.reset(); }, kDateBox},
        {"interest", [](PaymentEntry& e) { e.intPymt.value.reset(); }, kInterestBox},
        {"principal", [](PaymentEntry& e) { e.prinPymt.value.reset(); },
         QStringLiteral("Principal Payment(+) / Charge(-)")},
        {"other", [](PaymentEntry& e) { e.otherPymt.value.reset(); }, QStringLiteral("Other Payment(+) / Charge(-)")},
        {"escrow 12a5", [](PaymentEntry& e) { e.escroPmt.value.reset(); }, kEscrowBox},
        {"rate", [](PaymentEntry& e) { e.tranRate.value.reset(); }, kRateBox},
        {"spread 1.2.3",
         [](PaymentEntry& e) {
             e.floating = true;
             e.floatIndx = {std::nullopt, kSpreadBox};
         },
         kSpreadBox},
        {"interest before escrow",
         [](PaymentEntry& e) {
             e.escroPmt.value.reset();
             e.intPymt.value.reset();
         },
         kInterestBox},
    };
    const Account before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaymentEntry entry = Entry(QDate(2007, 6, 11), 74.90, 400);
        c.spoil(entry);
        TransactionController controller(session_, db_);
        const auto prepared = controller.Prepare(entry, QDateTime(QDate(2007, 7, 1), QTime(12, 0)));
        const auto* refused = std::get_if<Refusal>(&prepared);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->box, c.box);
        EXPECT_TRUE(refused->message.contains(u'"' + c.box + u'"')) << refused->message.toStdString();
    }
    EXPECT_TRUE(Chain().empty());
    EXPECT_EQ(Stored(), before);
}

// Two bills of 06/10 and 07/10 (74.90 interest, 400.00 principal, 25.00
// escrow each) and a billing row owing both (149.80, 800.00, 50.00; Next Due
// 08/10, oldest 06/10). The payment of 06/11 brings 100.00 interest, 600.00
// principal and 30.00 escrow. Oldest first, the 06/10 bill is paid (and
// deleted) and the 07/10 bill keeps 49.80, 200.00 and 20.00; the billing row
// owes the same and its oldest due is 07/10. Chosen first, the 07/10 bill is
// paid and the 06/10 bill keeps the rest. On an account that is no escrow
// account (as the file says when the payment is written, whatever the session
// read before) escrow pays nothing: the 06/10 bill keeps its 25.00 and stays
// owed. What another program wrote to the billing row between the plan and
// the write stays (the scheduled balance, an interest due of 200.00).
TEST_F(TranControllerTest, PaymentOverTwoBills)
{
    struct Case {
        const char* name;
        bool escrowAccount;          // the account's flag when the session loads it
        std::optional<bool> changed; // the flag another writer sets before the payment is saved
        std::vector<int> chosen;
        bool otherWriter;            // the billing row is changed after the plan
        // After: the bills left (date, interest, principal, escrow) and the billing row.
        std::vector<std::tuple<QDate, double, double, double>> bills;
        double intDue, prinDue, escroDue;
        QDate lastDue;
        double schdBal;
    };
    const QDate jun10(2007, 6, 10), jul10(2007, 7, 10);
    const Case cases[] = {
        {"oldest first", true, {}, {}, false, {{jul10, 49.80, 200, 20}}, 49.80, 200, 20, jul10, 9200},
        {"the later bill chosen", true, {}, {1}, false, {{jun10, 49.80, 200, 20}}, 49.80, 200, 20, jun10, 9200},
        {"no escrow account", false, {}, {}, false,
         {{jun10, 0, 0, 25}, {jul10, 49.80, 200, 25}}, 49.80, 200, 50, jun10, 9200},
        {"escrow flag turned off since the session read it", true, false, {}, false,
         {{jun10, 0, 0, 25}, {jul10, 49.80, 200, 25}}, 49.80, 200, 50, jun10, 9200},
        {"escrow flag turned on since the session read it", false, true, {}, false,
         {{jul10, 49.80, 200, 20}}, 49.80, 200, 20, jul10, 9200},
        {"billing row written by another program meanwhile", true, {}, {}, true,
         {{jul10, 49.80, 200, 20}}, 100, 200, 20, jul10, 1234.56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("P%1").arg(&c - cases);
        Current(acct, c.escrowAccount);
        for (const QDate& d : {jun10, jul10})
            db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                        "VALUES (?, ?, 74.90, 400, 0, 0, 25)",
                        {acct, d});
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue, PrinDue, OtherDue, "
                    "LtFeeDue, EscroDue, SchdBal) VALUES (?, 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', ?, ?, 149.80, 800, "
                    "0, 0, 50, 9200)",
                    {acct, QDate(2007, 8, 10), jun10});
        if (c.changed)
            db_.Execute("UPDATE LNCUST SET EscrowAC = ? WHERE AcctNum = ?", {*c.changed, acct});

        PaymentEntry entry = Entry(QDate(2007, 6, 11), 100, 600);
        entry.escroPmt.value = C(30);
        for (int position : c.chosen)
            entry.chosenBills.push_back(tables::ReadBills(db_, acct).at(size_t(position)));
        BillPaymentPlan plan;
        const engine::WriteOutcome out = SavePayment(entry, QDate(2007, 6, 11), true, &plan, [&] {
            if (c.otherWriter)
                db_.Execute("UPDATE BILLING SET SchdBal = 1234.56, IntDue = 200 WHERE AcctNum = ?", {acct});
        });
        EXPECT_FALSE(plan.negativeAmounts);
        EXPECT_TRUE(plan.note.isEmpty()) << plan.note.toStdString();
        ASSERT_TRUE(out.written) << out.description.toStdString();

        const std::vector<Bill> left = tables::ReadBills(db_, acct);
        ASSERT_EQ(left.size(), c.bills.size());
        for (size_t i = 0; i < left.size(); ++i) {
            const auto& [date, interest, principal, escrow] = c.bills[i];
            EXPECT_EQ(left[i].billDate, date) << i;
            EXPECT_EQ(left[i].billInt, C(interest)) << i;
            EXPECT_EQ(left[i].billPrin, C(principal)) << i;
            EXPECT_EQ(left[i].billEscr, C(escrow)) << i;
        }
        const BillingRow billing = *tables::ReadBilling(db_, acct);
        EXPECT_EQ(billing.intDue, C(c.intDue));
        EXPECT_EQ(billing.prinDue, C(c.prinDue));
        EXPECT_EQ(billing.escroDue, C(c.escroDue));
        EXPECT_EQ(billing.lastDue, c.lastDue);
        EXPECT_EQ(billing.nextDue, QDate(2007, 8, 10));
        EXPECT_EQ(billing.schdBal, C(c.schdBal));
        EXPECT_EQ(out.billing, billing);
        EXPECT_EQ(session_.bills, left);
        EXPECT_EQ(Stored().currBal, C(9400));
    }
}

// Bill Post's payment from the chosen bills, worked by hand, on 03/31/2024:
//   id 11: 02/01  interest 30.00, principal 60.00
//   id 12: 03/01  interest 50.00, principal 100.00, late fee 5.00 dated 03/20 (owed), escrow 10.00
//   id 13: 04/01  interest 50.00, principal 100.00, late fee 7.00 dated 04/15 (not owed yet)
//   id 14: 03/15  a late fee of 4.00 alone, dated 03/31 (owed today)
// Each part is summed as much as a payment takes of it: a late fee once it
// is owed, escrow on an escrow account; the total is the sum of the parts.
TEST_F(TranControllerTest, BillPostSumsTheChosenBills)
{
    const auto bill = [](long long id, const QDate& date, double interest, double principal, double fee,
                         const QDate& feeDate, double escrow) {
        Bill b;
        b.id = id;
        b.billDate = date;
        b.billInt = C(interest);
        b.billPrin = C(principal);
        b.ltFeeAmt = C(fee);
        b.ltFeeDate = feeDate;
        b.billEscr = C(escrow);
        return b;
    };
    const std::vector<Bill> bills = {bill(11, QDate(2024, 2, 1), 30, 60, 0, {}, 0),
                                     bill(12, QDate(2024, 3, 1), 50, 100, 5, QDate(2024, 3, 20), 10),
                                     bill(13, QDate(2024, 4, 1), 50, 100, 7, QDate(2024, 4, 15), 0),
                                     bill(14, QDate(2024, 3, 15), 0, 0, 4, QDate(2024, 3, 31), 0)};
    struct Case {
        const char* name;
        std::vector<long long> chosen;
        bool escrowAccount;
        double interest, principal, lateFee, escrow, total;
        QDate last;
    };
    const Case cases[] = {
        // 100.00 + 200.00 + 5.00 + 10.00
        {"the later two, escrow account", {12, 13}, true, 100, 200, 5, 10, 315, QDate(2024, 4, 1)},
        // 100.00 + 200.00 + 5.00
        {"the later two, no escrow account", {12, 13}, false, 100, 200, 5, 0, 305, QDate(2024, 4, 1)},
        {"none", {}, true, 0, 0, 0, 0, 0, QDate()},
        {"an id of none of the bills counts nothing", {11, 99}, true, 30, 60, 0, 0, 90, QDate(2024, 2, 1)},
        {"a fee dated today is owed", {14}, true, 0, 0, 4, 0, 4, QDate(2024, 3, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChosenBillsSum sum = SumChosenBills(bills, c.chosen, QDate(2024, 3, 31), c.escrowAccount);
        EXPECT_EQ(sum.intPymt, C(c.interest));
        EXPECT_EQ(sum.prinPymt, C(c.principal));
        EXPECT_EQ(sum.ltFeePymt, C(c.lateFee));
        EXPECT_EQ(sum.otherPymt, C(0));
        EXPECT_EQ(sum.escroPmt, C(c.escrow));
        EXPECT_EQ(sum.total, C(c.total));
        EXPECT_EQ(sum.lastBillDate, c.last);
    }
}

// Autopost starts from the amounts the boxes accepted: a box that holds no
// value (here the principal's refused "12a5") adds nothing.
TEST_F(TranControllerTest, AutopostStartsFromTheAcceptedAmounts)
{
    PaymentEntry e = Entry(QDate(2007, 6, 11), 10, 0);
    e.prinPymt.value.reset();
    e.ltFeePymt.value = C(2.50);
    e.escroPmt.value = C(0.25);
    EXPECT_EQ(AmountsEntered(e), C(12.75));
}

// A payment that pays no bill: the entry says so, or it has no positive
// part; without bills or a billing row the plan says what it could not do.
TEST_F(TranControllerTest, PaymentThatPaysNoBill)
{
    struct Case {
        const char* name;
        bool bills;
        bool billing;
        bool noBillPayment;
        double interest, lateFee;
        bool negative;
        QString note;
        double intDue;   // the billing row's after the payment
        double billLeft; // the bill's interest after the payment
    };
    const Case cases[] = {
        {"the entry pays no bill", true, true, true, 100, 0, false, {}, 149.80, 149.80},
        {"a charge only: nothing to apply, said", true, true, false, 0, -10, true, {}, 149.80, 149.80},
        {"no bills", false, true, false, 100, 0, false, QStringLiteral("No outstanding bills found.\n"), 49.80, 0},
        {"no billing row", true, false, false, 100, 0, false, QStringLiteral("No Billing information file found!"), 0,
         49.80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("P%1").arg(&c - cases);
        Current(acct);
        if (c.bills)
            db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                        "VALUES (?, ?, 149.80, 0, 0, 0, 0)",
                        {acct, QDate(2007, 6, 10)});
        if (c.billing)
            db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, IntDue, PrinDue, "
                        "OtherDue, LtFeeDue, EscroDue, SchdBal) VALUES (?, 'W', 'W', ?, ?, 149.80, 0, 0, 0, 0, 0)",
                        {acct, QDate(2007, 7, 10), QDate(2007, 6, 10)});
        PaymentEntry entry = Entry(QDate(2007, 6, 11), c.interest, 0);
        entry.ltFeePymt.value = C(c.lateFee);
        entry.noBillPayment = c.noBillPayment;
        BillPaymentPlan plan;
        ASSERT_TRUE(SavePayment(entry, QDate(2007, 6, 11), false, &plan).written);
        EXPECT_EQ(plan.negativeAmounts, c.negative);
        EXPECT_EQ(plan.note, c.note);
        if (c.billing) {
            EXPECT_EQ(tables::ReadBilling(db_, acct)->intDue, C(c.intDue));
        }
        const std::vector<Bill> bills = tables::ReadBills(db_, acct);
        ASSERT_EQ(bills.size(), c.bills ? 1u : 0u);
        if (c.bills) {
            EXPECT_EQ(bills[0].billInt, C(c.billLeft));
        }
    }
}

} // namespace
