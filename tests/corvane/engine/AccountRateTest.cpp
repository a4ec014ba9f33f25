// A rate saved on the account tab is a link of the account's chain: worked
// examples on a data file made from the template, the figures worked out by
// hand beside each case (not by the rules under test). The link holds the
// change through accruals forward and back, a recalculation from an earlier
// payment and a deletion; a floating account's spread goes with it; a save
// that changes no rate posts none; a refused link leaves the save unwritten.
#include "EngineAmounts.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"

#include "platform/dao/Database.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace CrvnBas;
using namespace engine;

using engine_test::C;

const QString kDescr = QStringLiteral("RATE CHANGED ON ACCOUNT INFO");

class AccountRateTest : public ::testing::Test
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

    // 36,000.00 at 7 % on 360/360 (a floating one at a spread of 2.00 over a
    // base of 5.00), accrued to 09/06/2026, nothing unpaid.
    void AddAccount(const QString& acct, bool floating = false)
    {
        const QDate from(2026, 9, 6);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'KELLER, WORKED', "
                    "36000, 36000, 7, 7, 2, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, 0, 0, 0, ?, 1, 0, 0)",
                    {acct, from, from, from, from, floating ? 2.0 : 0.0, floating ? 1 : 0});
    }

    // A link of `acct` dated `date`, stamped `second` seconds into 01/20/2027
    // (so the chain keeps the order the links were posted in), at `rate`.
    LinkPosting Posting(const QString& acct, const QDate& date, int second, double rate, double interest = 0,
                        double principal = 0)
    {
        LinkPosting p;
        p.acctNum = acct;
        p.link.tranDate = date;
        p.link.tranRate = rate;
        p.link.intPymt = C(interest);
        p.link.prinPymt = C(principal);
        p.link.postDate = QDateTime(QDate(2027, 1, 20), QTime(9, 0, second));
        p.postYear = 2026;
        return p;
    }

    // The account tab's save of `typed` over the account as stored.
    WriteOutcome SaveTab(const QString& acct, const std::function<void(Account&)>& type, int second)
    {
        const Account shown = Stored(acct);
        Account typed = shown;
        type(typed);
        return CorrectAccount(db_, AccountCorrection(AsRead<Account>::Of(shown), typed,
                                                     {.rateDescr = kDescr,
                                                      .postDate = QDateTime(QDate(2027, 1, 20), QTime(9, 0, second)),
                                                      .postYear = 2026,
                                                      .stampDay = QDate(2027, 1, 20)}));
    }

    Account Stored(const QString& acct) { return *tables::ReadAccount(db_, acct); }
    std::vector<Link> Chain(const QString& acct) { return tables::ReadChain(db_, acct); }

    // The chain agrees link by link and with the account, accruals included.
    void ExpectWholeChain(const QString& acct)
    {
        std::vector<QVariantList> rows;
        for (const Link& link : Chain(acct)) {
            QVariantList row(col::LNTRAN::Count);
            link.IntoRow(row);
            rows.push_back(row);
        }
        QVariantList cust(col::LNCUST::Count);
        Stored(acct).IntoRow(cust);
        const std::vector<ChainFault> faults = CheckChain(rows, cust, true, 2, 360);
        for (const ChainFault& f : faults)
            ADD_FAILURE() << "link " << f.link << " column " << f.column << ": expected "
                          << f.expected.toString().toStdString() << ", found " << f.found.toString().toStdString();
    }

    QTemporaryDir dir_;
    QString path_;
    dao::Database db_;
};

// 36,000.00 at 7 % on 360/360, accrued to 09/06/2026. On 360/360 a day is
// balance x rate / 360 and a month thirty of them.
//
//   link                         from    to      days            rate         interest  unpaid
//   P  payment 208.60 + 7,200.00  09/06   10/06   29 + last day   7            203.00 + 5.60 (28,800.00) = 208.60     0.00
//   R  the account's 7.25         10/06   10/06   none            7, from 10/07 7.25   0.00              0.00
//   A1 accrual (the bill run)     10/06   01/01   2 months + 25   7.25 (5.80)  348.00 + 145.00 = 493.00  493.00
//   B  accrual back               01/01   12/15   -16             7.25         -92.80   400.20
//   A2 accrual                    12/15   01/15   1 month         7.25          174.00   574.20
//
// P accrued 10/06 at 7 %; R's rate applies from the day after, so R accrues
// nothing (pricing 10/06 again at 7.25 % would add -5.60 + 5.80 = 0.20, and
// on sample 1006's 339,000.00 it added 2.35).
// P's principal edited to 14,400.00 and the later links recalculated: P
// accrues 203.00 + 4.20 (21,600.00 left) = 207.20 and leaves -1.40 unpaid; R
// keeps 7 -> 7.25 and still accrues nothing (-1.40); at 7.25 % a day on
// 21,600.00 is 4.35 and a month 130.50: A1 261.00 + 108.75 = 369.75
// (368.35), B -69.60 (298.75), A2 130.50 (429.25). Every link after R stays at
// 7.25 % and the account ends at 7.25 % with 429.25 unpaid. B deleted: A2
// runs from 01/01, 14 days, 60.90: 429.25 again.
TEST_F(AccountRateTest, RateSavedOnTheAccountIsALinkEveryRecalculationKeeps)
{
    const QString acct = QStringLiteral("K1006");
    AddAccount(acct);
    ASSERT_TRUE(PostLink(db_, Posting(acct, QDate(2026, 10, 6), 0, 7.0, 208.60, 7200)).written);

    const WriteOutcome saved = SaveTab(acct, [](Account& a) { a.currRate = 7.25; }, 1);
    ASSERT_TRUE(saved.written) << saved.description.toStdString();
    ASSERT_EQ(saved.links.size(), 1u);
    {
        const Link& r = saved.links.front();
        EXPECT_EQ(r.tranDescr, kDescr);
        EXPECT_EQ(r.tranDate, QDate(2026, 10, 6));
        EXPECT_EQ(r.lastUpdt, QDate(2026, 10, 6));
        EXPECT_DOUBLE_EQ(r.oldRate, 7.0);
        EXPECT_DOUBLE_EQ(r.tranRate, 7.25);
        EXPECT_EQ(r.daysAccr, 0);
        EXPECT_EQ(r.intAccr, C(0));
        for (const Cents& amount : {r.intPymt, r.prinPymt, r.ltFeePymt, r.otherPymt, r.escroPmt})
            EXPECT_EQ(amount, C(0));
        EXPECT_FALSE(r.floating);
    }
    EXPECT_DOUBLE_EQ(Stored(acct).currRate, 7.25);
    EXPECT_EQ(Stored(acct).unpdInt, C(0));
    EXPECT_EQ(Stored(acct).lastUpdt, QDate(2026, 10, 6));
    const QVariantList stats = db_.ReadRows(QStringLiteral("SELECT * FROM STATS")).front();
    EXPECT_EQ(stats.value(col::STATS::TranTabl).toDate(), QDate(2027, 1, 20));

    // Forward, back and forward again at the account's rate.
    ASSERT_TRUE(PostLink(db_, Posting(acct, QDate(2027, 1, 1), 2, 7.25)).written);
    ASSERT_TRUE(PostLink(db_, Posting(acct, QDate(2026, 12, 15), 3, 7.25)).written);
    ASSERT_TRUE(PostLink(db_, Posting(acct, QDate(2027, 1, 15), 4, 7.25)).written);
    struct Figures {
        double intAccr, unpaidAfter;
    };
    const auto expect = [&](const std::vector<Figures>& figures, const std::vector<double>& oldRates) {
        const std::vector<Link> chain = Chain(acct);
        ASSERT_EQ(chain.size(), figures.size());
        Cents unpaid;
        for (size_t i = 0; i < chain.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(chain[i].intAccr, C(figures[i].intAccr));
            unpaid = chain[i].unpdInt + chain[i].intAccr - chain[i].intPymt;
            EXPECT_EQ(unpaid, C(figures[i].unpaidAfter));
            EXPECT_DOUBLE_EQ(chain[i].oldRate, oldRates[i]);
            EXPECT_DOUBLE_EQ(chain[i].tranRate, i == 0 ? 7.0 : 7.25);
        }
        EXPECT_EQ(Stored(acct).unpdInt, unpaid);
        EXPECT_DOUBLE_EQ(Stored(acct).currRate, 7.25);
        ExpectWholeChain(acct);
    };
    expect({{208.60, 0}, {0, 0}, {493.00, 493.00}, {-92.80, 400.20}, {174.00, 574.20}},
           {7, 7, 7.25, 7.25, 7.25});

    // The payment's principal edited: the links after it are recalculated.
    LinksRecalc recalc{AsRead<Link>::Of(Chain(acct).front())};
    recalc.acctNum = acct;
    recalc.first = Chain(acct).front();
    recalc.first.prinPymt = C(14400);
    recalc.postYear = 2026;
    ASSERT_TRUE(RecalcLinks(db_, recalc).written);
    expect({{207.20, -1.40}, {0, -1.40}, {369.75, 368.35}, {-69.60, 298.75}, {130.50, 429.25}},
           {7, 7, 7.25, 7.25, 7.25});
    EXPECT_EQ(Stored(acct).currBal, C(21600));

    // The back-dated accrual deleted: the last accrual runs from 01/01.
    LinkDeletion deletion{AsRead<Link>::Of(Chain(acct)[3])};
    deletion.acctNum = acct;
    deletion.id = Chain(acct)[3].id;
    deletion.postYear = 2026;
    ASSERT_TRUE(DeleteLink(db_, deletion).written);
    expect({{207.20, -1.40}, {0, -1.40}, {369.75, 368.35}, {60.90, 429.25}}, {7, 7, 7.25, 7.25});
}

// The tab's other saves: a floating account's spread (2.00 -> 2.50 over a
// base of 5.00, the rate 7.50) goes into the link and the account with the
// rate from the day after, the link accruing nothing (not the 36,000.00 x
// 0.50 % / 360 = 0.50 of pricing its day again); a rate typed back to the
// account's, or a save of other values only,
// posts no link and writes the other values (an other amount due of 25.00); a rate that another program
// set to the typed one since the tab was shown posts none either.
TEST_F(AccountRateTest, SpreadGoesWithTheRateAndASaveWithoutAChangePostsNoLink)
{
    struct Case {
        const char* name;
        bool floating;
        void (*type)(Account&);
        const char* meanwhile; // another program's write before the save
        bool link;
        double rate, spread;
    };
    const Case cases[] = {
        {"floating spread", true,
         [](Account& a) {
             a.rateIndx = 2.5;
             a.currRate = 7.5;
         },
         nullptr, true, 7.5, 2.5},
        {"rate typed back", false, [](Account& a) { a.otherDue = C(25); }, nullptr, false, 7, 0},
        {"the file holds the typed rate already", false, [](Account& a) { a.currRate = 7.25; },
         "UPDATE LNCUST SET CurrRate = 7.25", false, 7.25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("S%1").arg(&c - cases);
        AddAccount(acct, c.floating);
        Account typed = Stored(acct);
        c.type(typed);
        const AccountCorrection request(AsRead<Account>::Of(Stored(acct)), typed,
                                        {.rateDescr = kDescr,
                                         .postDate = QDateTime(QDate(2027, 1, 20), QTime(9, 0)),
                                         .postYear = 2026,
                                         .stampDay = {}});
        if (c.meanwhile)
            db_.Execute(QString::fromLatin1(c.meanwhile) + QStringLiteral(" WHERE AcctNum = ?"), {acct});
        const WriteOutcome out = CorrectAccount(db_, request);
        ASSERT_TRUE(out.written) << out.description.toStdString();
        const std::vector<Link> chain = Chain(acct);
        ASSERT_EQ(chain.size(), c.link ? 1u : 0u);
        const Account stored = Stored(acct);
        EXPECT_DOUBLE_EQ(stored.currRate, c.rate);
        EXPECT_DOUBLE_EQ(stored.rateIndx, c.floating ? c.spread : 0.0);
        EXPECT_EQ(stored.otherDue, request.typed.otherDue);
        if (c.link) {
            EXPECT_TRUE(chain[0].floating);
            EXPECT_FALSE(chain[0].noFloat);
            EXPECT_DOUBLE_EQ(chain[0].floatIndx, 2.5);
            EXPECT_DOUBLE_EQ(chain[0].oldRate, 7.0);
            EXPECT_DOUBLE_EQ(chain[0].tranRate, 7.5);
            EXPECT_EQ(chain[0].intAccr, C(0));
            EXPECT_EQ(stored.unpdInt, C(0));
            ExpectWholeChain(acct);
        }
    }
}

// Only the account's rate link starts its rate the day after: a same-day
// rate change typed as a transaction (7 -> 7.25 on 09/06/2026, the day
// accrued to) keeps the split day and prices that day at the new rate,
// 36,000.00 x 0.25 % / 360 = 0.25; posted or recalculated, the account's link
// accrues nothing.
TEST_F(AccountRateTest, OnlyTheAccountsRateLinkStartsTheDayAfter)
{
    struct Case {
        const char* descr;
        double intAccr;
    };
    const Case cases[] = {{"RATE CHANGED ON ACCOUNT INFO", 0}, {"RATE CHANGE 7.25", 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descr);
        const QString acct = QStringLiteral("T%1").arg(&c - cases);
        AddAccount(acct);
        LinkPosting p = Posting(acct, QDate(2026, 9, 6), 0, 7.25);
        p.link.tranDescr = QString::fromLatin1(c.descr);
        ASSERT_TRUE(PostLink(db_, p).written);
        EXPECT_EQ(Chain(acct).front().intAccr, C(c.intAccr));
        // Recalculated from itself with nothing changed, it accrues the same.
        LinksRecalc recalc{AsRead<Link>::Of(Chain(acct).front())};
        recalc.acctNum = acct;
        recalc.first = Chain(acct).front();
        recalc.postYear = 2026;
        ASSERT_TRUE(RecalcLinks(db_, recalc).written);
        EXPECT_EQ(Chain(acct).front().intAccr, C(c.intAccr));
        EXPECT_EQ(Stored(acct).unpdInt, C(c.intAccr));
        EXPECT_DOUBLE_EQ(Stored(acct).currRate, 7.25);
        ExpectWholeChain(acct);
    }
}

// The link the file refuses undoes the whole save: the other amount due
// typed with the rate is not written either.
TEST_F(AccountRateTest, RefusedRateLinkWritesNothing)
{
    const QString acct = QStringLiteral("F1");
    AddAccount(acct);
    const Account before = Stored(acct);
    db_.ExecuteScript(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON LNTRAN BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    const WriteOutcome out = SaveTab(
        acct,
        [](Account& a) {
            a.currRate = 7.25;
            a.otherDue = C(25);
        },
        0);
    EXPECT_FALSE(out.written);
    EXPECT_EQ(out.stage, WriteStage::Link);
    EXPECT_EQ(Stored(acct), before);
    EXPECT_TRUE(Chain(acct).empty());
    EXPECT_EQ(db_.TransactionDepth(), 0);
}

// The day-after rule belongs to the account tab's rate link, told by what its
// row holds: described as that link, no amounts, dated its predecessor's
// accrual date. 28,800.00 from 7 to 7.25 % on 365/360, accrued to 10/06/2026:
// that link accrues nothing; any other link (another description, an amount
// paid, a later date) accrues as every link does, its last day at its rate,
// whatever its description says.
TEST(AccountRateLink, DayAfterRuleIsTheAccountLinksAlone)
{
    const QDate oct6(2026, 10, 6), oct16(2026, 10, 16);
    const auto link = [&](const char* descr, const QDate& date, double intPymt) {
        Link t;
        t.tranDate = date;
        t.tranDescr = QString::fromLatin1(descr);
        t.intPymt = Cents::Of(intPymt);
        t.lastUpdt = oct6;
        t.oldPrin = Cents::Of(28800);
        t.oldRate = 7;
        t.tranRate = 7.25;
        return t;
    };
    const auto interest = [](const Link& t) { return Cents::Of(AccrueLink(t, 1).interest); };
    const char* const account = "RATE CHANGED ON ACCOUNT INFO";
    // The account tab's link: no amounts, dated the last accrual.
    EXPECT_TRUE(RateFromTheDayAfter(link(account, oct6, 0)));
    EXPECT_EQ(interest(link(account, oct6, 0)), Cents());
    // The same day priced again at 7.25 %: -5.60 + 5.80.
    EXPECT_EQ(interest(link("NEW RATE", oct6, 0)), Cents::Of(0.20));
    struct Case {
        const char* name;
        QDate date;
        double intPymt;
    };
    const Case others[] = {{"an amount paid", oct6, 10}, {"a later date", oct16, 0}, {"both", oct16, 10}};
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RateFromTheDayAfter(link(account, c.date, c.intPymt)));
        EXPECT_EQ(interest(link(account, c.date, c.intPymt)), interest(link("NEW RATE", c.date, c.intPymt)));
        QVariantList row(CrvnBas::col::LNTRAN::Count);
        link(account, c.date, c.intPymt).IntoRow(row);
        EXPECT_FALSE(RateFromTheDayAfter(row));
    }
}

} // namespace
