// The pure recalculation against a replay: random chains on each basis, one
// link edited at random (amounts, rate, escrow, same-day and back-dated
// links, year ends); the recalculated chain and account must equal the chain
// built again from the opening values with the edit in place.
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/FloatRate.h"
#include "corvane/engine/Posting.h"
#include "corvane/engine/Recalc.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace {

using namespace CrvnBas;
using namespace engine;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

struct Amounts {
    QDate date;
    double interest, principal, lateFee, other, escrow, rate;
};

// The chain and the account as postings build them, from the opening account.
void Replay(const QVariantList& opening, const std::vector<Amounts>& script, int basis, int postYear,
            std::vector<QVariantList>& links, QVariantList& account)
{
    account = opening;
    links.clear();
    QDateTime posted(QDate(2023, 12, 1), QTime(8, 0));
    for (const Amounts& a : script) {
        QVariantList t = NewLink(account, a.date, posted);
        t[T::IntPymt] = a.interest;
        t[T::PrinPymt] = a.principal;
        t[T::LtFeePymt] = a.lateFee;
        t[T::OtherPymt] = a.other;
        t[T::EscroPmt] = a.escrow;
        t[T::TranRate] = a.rate;
        const Accrual acc = AccrueLink(t, basis, DaysInYearFor(basis));
        t[T::DaysAccr] = acc.days;
        t[T::IntAccr] = acc.interest;
        PostingInput in;
        in.account = account;
        in.link = t;
        in.escrowAccount = true;
        in.postYear = postYear;
        account = PostToAccount(in);
        links.push_back(t);
        posted = posted.addSecs(60);
    }
}

TEST(Recalculate, EqualsAReplayOfTheEditedChain)
{
    std::mt19937 random(20260316);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 60; ++round) {
        const int basis = round % 3;
        SCOPED_TRACE("round " + std::to_string(round) + " basis " + std::to_string(basis));
        QVariantList opening(C::Count);
        opening[C::CurrBal] = 50000.0;
        opening[C::CurrRate] = 7.0;
        opening[C::IntBasis] = basis;
        opening[C::NoteDate] = QDate(2023, 11, 15);
        opening[C::LastUpdt] = QDate(2023, 11, 15);
        for (int c : {C::UnpdInt, C::IntPdLf, C::IntPdYTD, C::LFDue, C::LFPdLf, C::LFPdYTD, C::OtherDue, C::OtherPdLf,
                      C::EscroBal})
            opening[c] = 0.0;
        std::vector<Amounts> script;
        QDate date(2023, 12, 1);
        double rate = 7.0;
        const int count = 2 + pick(8);
        for (int i = 0; i < count; ++i) {
            const int step = pick(5);
            date = step == 0 ? date : step == 1 ? date.addDays(-pick(20)) : date.addDays(10 + pick(60));
            if (pick(4) == 0)
                rate = 5.0 + pick(400) / 100.0;
            script.push_back({date, double(pick(30000)) / 100, double(pick(200000) - 20000) / 100,
                              pick(3) == 0 ? 15.0 : 0.0, pick(4) == 0 ? -25.0 : 0.0, double(pick(40000) - 15000) / 100,
                              rate});
        }
        const int postYear = 2024;
        std::vector<QVariantList> stored;
        QVariantList account;
        Replay(opening, script, basis, postYear, stored, account);

        // Edit one link's amounts and rate.
        const int edited = pick(count);
        std::vector<Amounts> changed = script;
        changed[edited].interest = double(pick(30000)) / 100;
        changed[edited].principal = double(pick(200000) - 50000) / 100;
        changed[edited].escrow = double(pick(20000) - 10000) / 100;
        changed[edited].rate = 5.0 + pick(400) / 100.0;
        QVariantList first = stored[edited];
        first[T::IntPymt] = changed[edited].interest;
        first[T::PrinPymt] = changed[edited].principal;
        first[T::EscroPmt] = changed[edited].escrow;
        first[T::TranRate] = changed[edited].rate;

        RecalcInput in;
        in.links = stored;
        in.from = edited;
        in.first = first;
        in.account = account;
        in.escrowAccount = true;
        in.postYear = postYear;
        in.intBasis = basis;
        const RecalcResult r = Recalculate(in);
        ASSERT_EQ(r.error, 0);

        std::vector<QVariantList> replayed;
        QVariantList replayAccount;
        Replay(opening, changed, basis, postYear, replayed, replayAccount);
        ASSERT_EQ(int(r.links.size()), count - edited);
        for (int i = edited; i < count; ++i) {
            for (int c : {T::LastUpdt, T::UnpdInt, T::OldRate, T::OldPrin, T::OldEscro, T::DaysAccr, T::IntAccr,
                          T::TranRate})
                EXPECT_EQ(r.links[i - edited][c].toString(), replayed[i][c].toString()) << "link " << i << " col " << c;
        }
        for (int c : {C::UnpdInt, C::CurrBal, C::CurrRate, C::EscroBal, C::LFDue, C::OtherDue, C::IntPdLf,
                      C::OtherPdLf, C::LFPdLf})
            EXPECT_NEAR(AmountValue(r.account[c]), AmountValue(replayAccount[c]), 0.005) << "account col " << c;
        EXPECT_EQ(DateValue(r.account[C::LastUpdt]), DateValue(replayAccount[C::LastUpdt]));
        std::vector<QVariantList> chain(stored.begin(), stored.begin() + edited);
        chain.insert(chain.end(), r.links.begin(), r.links.end());
        EXPECT_TRUE(CheckChain(chain, r.account, true, basis, DaysInYearFor(basis)).empty());
    }
}

} // namespace

namespace {

using namespace CrvnBas;
using namespace engine;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

// A chain of links posted in this order from an opening account of 10,000.00
// at 6 % on 365/365: each link pays `interest`.
struct Posted {
    QDate date;
    double interest;
    double spread = 0;
    double principal = 0;
};

std::vector<QVariantList> PostAll(QVariantList& account, const std::vector<Posted>& posted, int postYear)
{
    std::vector<QVariantList> links;
    QDateTime at(QDate(2024, 10, 1), QTime(9, 0));
    for (const Posted& p : posted) {
        QVariantList t = NewLink(account, p.date, at);
        t[T::IntPymt] = p.interest;
        t[T::PrinPymt] = p.principal;
        t[T::FloatIndx] = p.spread;
        t[T::TranRate] = 6.0 + p.spread;
        const Accrual a = AccrueLink(t, 0, 365);
        t[T::DaysAccr] = a.days;
        t[T::IntAccr] = a.interest;
        PostingInput in;
        in.account = account;
        in.link = t;
        in.floatingAccount = account[C::Floating].toBool();
        in.postYear = postYear;
        account = PostToAccount(in);
        links.push_back(t);
        at = at.addSecs(60);
    }
    return links;
}

QVariantList Opening()
{
    QVariantList a(C::Count);
    a[C::CurrBal] = 10000.0;
    a[C::CurrRate] = 6.0;
    a[C::NoteDate] = a[C::LastUpdt] = QDate(2024, 10, 1);
    for (int c : {C::UnpdInt, C::IntPdLf, C::IntPdYTD, C::LFDue, C::LFPdLf, C::LFPdYTD, C::OtherDue, C::OtherPdLf,
                  C::EscroBal, C::RateIndx})
        a[c] = 0.0;
    return a;
}

QVariantList Link(const QVariantList& account, const QDate& date, double interest, double principal, double lateFee,
                  double other, double escrow)
{
    QVariantList t = NewLink(account, date, QDateTime(QDate(2024, 10, 1), QTime(9, 0)));
    t[T::IntPymt] = interest;
    t[T::PrinPymt] = principal;
    t[T::LtFeePymt] = lateFee;
    t[T::OtherPymt] = other;
    t[T::EscroPmt] = escrow;
    const Accrual a = AccrueLink(t, 0, 365);
    t[T::DaysAccr] = a.days;
    t[T::IntAccr] = a.interest;
    return t;
}

// Posting a link and deleting it returns every total of the account exactly
// to where it was: charges (negative amounts) included, as the only link and
// as the latest of two. Floored paid totals kept 25.00 of a late-fee charge
// as "paid" after the charge was deleted.
TEST(LinkEffect, PostingAndDeletingALinkReturnsEveryTotal)
{
    struct Case {
        const char* name;
        double interest, principal, lateFee, other, escrow;
    };
    const Case cases[] = {
        {"a late-fee charge", 0, 0, -25.00, 0, 0},
        {"an interest charge", -40.00, 0, 0, 0, 0},
        {"an other charge", 0, 0, 0, -10.00, 0},
        {"escrow paid out", 0, 0, 0, 0, -90.00},
        {"an advance", 0, -500.00, 0, 0, 0},
        {"a payment of every kind", 30.00, 200.00, 15.00, 5.00, 60.00},
    };
    const int totals[] = {C::UnpdInt, C::CurrBal, C::LFDue,    C::OtherDue,  C::IntPdLf,  C::IntPdYTD,
                          C::LFPdLf,  C::LFPdYTD, C::OtherPdLf, C::EscroBal, C::CurrRate, C::RateIndx};
    AccountTerms terms;
    terms.postYear = 2024;
    terms.escrowAccount = true;
    for (const Case& c : cases) {
        for (bool alone : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (alone ? " as the only link" : " after another link"));
            QVariantList opening = Opening();
            std::vector<QVariantList> links;
            if (!alone)
                links = PostAll(opening, {{QDate(2024, 10, 15), 12.00}}, 2024);
            const QVariantList t = Link(opening, QDate(2024, 11, 1), c.interest, c.principal, c.lateFee, c.other,
                                        c.escrow);
            PostingInput in;
            in.account = opening;
            in.link = t;
            in.escrowAccount = true;
            in.postYear = 2024;
            const QVariantList posted = PostToAccount(in);
            links.push_back(t);
            const QVariantList after = RemoveLink(posted, links, int(links.size()) - 1, terms);
            for (int column : totals)
                EXPECT_NEAR(AmountValue(after[column]), AmountValue(opening[column]), 1e-9) << "column " << column;
            EXPECT_EQ(DateValue(after[C::LastUpdt]), DateValue(opening[C::LastUpdt]));
        }
    }
}

// The year-to-date totals move by the effect of the links that change and by
// nothing else. Links 12/15/2023 (principal 100.00), 01/19/2024 (interest
// 100.00), 01/27/2024 and 12/20/2023, entered in this order, posting year
// 2024: deleting the first re-chains the others and keeps IntPdYTD at the
// 100.00 of 01/19/2024 (it was lost when a later link in a later year than
// LastUpdt restarted the totals). After a year end that zeroed IntPdYTD while
// a 2025 payment was already posted, deleting or editing another link leaves
// the totals as they stood.
TEST(Recalculate, YearToDateTotalsFollowTheChangedLinks)
{
    struct Case {
        const char* name;
        std::vector<Posted> chain;
        int postYear;
        bool yearEnd; // the totals zeroed and the posting year moved on after posting
        bool afterDelete;
        int changed;
        double intPdYTD;
        QDate lastUpdt;
    };
    const Case cases[] = {
        {"deleting the first of four",
         {{QDate(2023, 12, 15), 0, 0, 100}, {QDate(2024, 1, 19), 100}, {QDate(2024, 1, 27), 0}, {QDate(2023, 12, 20), 0}},
         2024, false, true, 0, 100.00, QDate(2023, 12, 20)},
        {"deleting after a year end",
         {{QDate(2024, 11, 1), 10}, {QDate(2024, 12, 1), 20}, {QDate(2024, 12, 10), 0}, {QDate(2025, 1, 15), 100},
          {QDate(2024, 12, 31), 5}},
         2024, true, true, 1, 0.00, QDate(2024, 12, 31)},
        // A link of January 1 belongs to its year: its 100.00 interest is the
        // year-to-date total, whether the year starts there by an edit or a deletion.
        {"editing before a January 1 link",
         {{QDate(2023, 12, 31), 7}, {QDate(2024, 1, 1), 100}, {QDate(2024, 1, 10), 0}},
         2024, false, false, 0, 100.00, QDate(2024, 1, 10)},
        {"deleting the link before a January 1 link",
         {{QDate(2023, 12, 31), 7}, {QDate(2024, 1, 1), 100}, {QDate(2024, 1, 10), 0}},
         2024, false, true, 0, 100.00, QDate(2024, 1, 10)},
        {"editing after a year end",
         {{QDate(2024, 11, 1), 10}, {QDate(2024, 12, 1), 20}, {QDate(2024, 12, 10), 0}, {QDate(2025, 1, 15), 100},
          {QDate(2024, 12, 31), 5}},
         2024, true, false, 1, 0.00, QDate(2024, 12, 31)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList account = Opening();
        std::vector<QVariantList> links = PostAll(account, c.chain, c.postYear);
        int postYear = c.postYear;
        if (c.yearEnd) {
            account[C::IntPdYTD] = 0.0;
            postYear = c.postYear + 1;
        }
        RecalcInput in;
        in.postYear = postYear;
        in.from = c.changed;
        if (c.afterDelete) {
            AccountTerms terms;
            terms.postYear = postYear;
            in.account = RemoveLink(account, links, c.changed, terms);
            in.links = links;
            in.links.erase(in.links.begin() + c.changed);
            in.first = in.links[c.changed];
            SetPredecessor(in.first, ChainOf(links[c.changed]));
        } else {
            in.account = account;
            in.links = links;
            in.first = links[c.changed];
        }
        const RecalcResult r = Recalculate(in);
        ASSERT_EQ(r.error, 0);
        EXPECT_DOUBLE_EQ(r.account[C::IntPdYTD].toDouble(), c.intPdYTD);
        EXPECT_EQ(DateValue(r.account[C::LastUpdt]), c.lastUpdt);
    }
}

// A new spread for the later floating links moves each by the one rule of
// base plus spread (FloatingRate, to four places), as a link edited on its
// own takes it (SpreadRate): 11.14 on a spread of -1.96 stands on a base of
// 13.10, so 0.25 makes it 13.35, not the 13.350000000000001 that adding and
// taking off the spreads by hand leaves. A link on a fixed rate keeps its own.
TEST(Recalculate, NewSpreadMovesLaterLinksByTheFloatingRule)
{
    struct Case {
        double rate, spread, newSpread;
        bool noFloat;
        double want;
    };
    const Case cases[] = {
        {11.14, -1.96, 0.25, false, 13.35},
        {12.82, 4.02, -0.79, false, 8.01},
        {14.07, 4.43, -2.71, false, 6.93},
        {11.14, -1.96, 0.25, true, 11.14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " on " << c.spread << " to " << c.newSpread);
        CrvnBas::Link first;
        first.lastUpdt = QDate(2024, 11, 1);
        first.tranDate = QDate(2024, 11, 1);
        first.oldPrin = Cents::Of(10000);
        first.oldRate = c.rate;
        first.tranRate = c.rate;
        first.floating = true;
        first.floatIndx = c.spread;
        CrvnBas::Link later = first;
        later.tranDate = QDate(2024, 12, 1);
        later.noFloat = c.noFloat;
        ChainRecalc in;
        in.links = {first, later};
        in.first = first;
        in.newSpread = c.newSpread;
        in.floatingAccount = true;
        in.account.currRate = c.rate;
        in.account.floating = true;
        const ChainRecalcResult r = Recalculate(in);
        ASSERT_EQ(r.error, 0);
        ASSERT_EQ(r.links.size(), 2u);
        EXPECT_EQ(r.links[1].tranRate, c.want);
        if (!c.noFloat) {
            SpreadInput edited;
            edited.spread = c.newSpread;
            edited.newLink = false;
            edited.savedRate = c.rate;
            edited.savedSpread = c.spread;
            EXPECT_EQ(r.links[1].tranRate, SpreadRate(edited));
        }
        EXPECT_EQ(r.account.currRate, c.want);
    }
}

// Deleting the latest link of a floating account: the rate the link started
// from and the spread of its predecessor come back; a middle link leaves both.
TEST(RemoveLink, TheLatestLinkGivesBackTheRateAndSpreadBeforeIt)
{
    QVariantList account = Opening();
    account[C::Floating] = true;
    const std::vector<QVariantList> links =
        PostAll(account, {{QDate(2024, 11, 1), 10, 0.5}, {QDate(2024, 12, 1), 20, 1.25}}, 2024);
    ASSERT_DOUBLE_EQ(account[C::RateIndx].toDouble(), 1.25);
    AccountTerms terms;
    terms.postYear = 2024;
    terms.floatingAccount = true;
    const QVariantList latest = RemoveLink(account, links, 1, terms);
    EXPECT_DOUBLE_EQ(latest[C::CurrRate].toDouble(), 6.5);
    EXPECT_DOUBLE_EQ(latest[C::RateIndx].toDouble(), 0.5);
    EXPECT_EQ(DateValue(latest[C::LastUpdt]), QDate(2024, 11, 1));
    const QVariantList middle = RemoveLink(account, links, 0, terms);
    EXPECT_DOUBLE_EQ(middle[C::CurrRate].toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(middle[C::RateIndx].toDouble(), 1.25);
}

// Deleting the only link of a floating account (7.50 = base 7.00 + 0.50; the
// link moved it to 8.00 with a spread of 1.00): the rate goes back to 7.50
// and the spread to what makes it out of the base rate in force, 0.50, not
// the deleted link's 1.00. Without a base rate recorded, the link's own base.
TEST(RemoveLink, TheOnlyLinkOfAFloatingAccountGivesBackRateAndSpread)
{
    struct Case {
        const char* name;
        std::optional<double> base;
        double rateIndx;
    };
    const Case cases[] = {
        {"base rate in force 7.00", 7.00, 0.50},
        {"base rate in force 7.25", 7.25, 0.25},
        {"no base rate recorded: the link's own base", std::nullopt, 0.50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList account = Opening();
        account[C::Floating] = true;
        account[C::CurrRate] = 7.50;
        account[C::RateIndx] = 0.50;
        QVariantList t = NewLink(account, QDate(2024, 11, 1), QDateTime(QDate(2024, 11, 1), QTime(9, 0)));
        t[T::FloatIndx] = 1.00;
        t[T::TranRate] = 8.00;
        PostingInput in;
        in.account = account;
        in.link = t;
        in.floatingAccount = true;
        in.postYear = 2024;
        const QVariantList posted = PostToAccount(in);
        ASSERT_DOUBLE_EQ(posted[C::RateIndx].toDouble(), 1.00);
        AccountTerms terms;
        terms.postYear = 2024;
        terms.floatingAccount = true;
        terms.baseRate = c.base;
        const QVariantList after = RemoveLink(posted, {t}, 0, terms);
        EXPECT_DOUBLE_EQ(after[C::CurrRate].toDouble(), 7.50);
        EXPECT_DOUBLE_EQ(after[C::RateIndx].toDouble(), c.rateIndx);
    }
}

// The dates after a deletion are those a fresh replay of the links left
// gives: LastPayDt the latest link that pays (an amount above 0), LastTranDt
// the latest that moves money, where none does the date the chain started
// from, whatever the order the links were posted in.
TEST(RemoveLink, DatesAreThoseOfAReplayOfTheLinksLeft)
{
    struct Amounts {
        QDate date;
        double interest, principal, lateFee;
    };
    struct Case {
        const char* name;
        QDate noteDate;
        std::vector<Amounts> links; // in posting order
        int deleted;
        QDate lastPayDt, lastTranDt;
    };
    const QDate oct27(2025, 10, 27), dec3(2025, 12, 3), dec13(2025, 12, 13);
    const Case cases[] = {
        // 12/03 pays interest though its amounts sum below 0.
        {"a payment that nets below 0 still pays", QDate(2025, 1, 2),
         {{oct27, 0, 531.31, 0}, {dec3, 59.82, -333.68, 0}, {dec13, 0, 0, 27.92}}, 2, dec3, dec3},
        {"a late-fee charge moves money but pays nothing", QDate(2025, 1, 2),
         {{oct27, 0, 531.31, 0}, {dec3, 0, 0, -27.92}, {dec13, 40, 0, 0}}, 2, oct27, dec3},
        {"the latest payment deleted hands back to the one before", QDate(2025, 1, 2),
         {{oct27, 0, 531.31, 0}, {dec13, 40, 0, 0}, {dec3, 20, 0, 0}}, 1, dec3, dec3},
        {"a back-dated chain keeps its own dates, not the later note date", QDate(2026, 1, 15),
         {{oct27, 0, 100, 0}, {dec3, 0, 100, 0}}, 1, oct27, oct27},
        {"no link left that moves money: where the chain started", QDate(2025, 1, 2),
         {{oct27, 0, 0, 0}, {dec3, 10, 0, 0}}, 1, QDate(2025, 1, 2), QDate(2025, 1, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Account account;
        account.noteDate = c.noteDate;
        account.lastUpdt = c.noteDate;
        account.currBal = Cents::Of(10000);
        account.currRate = 6;
        std::vector<CrvnBas::Link> links;
        QDateTime posted(QDate(2026, 1, 20), QTime(9, 0));
        for (const Amounts& a : c.links) {
            CrvnBas::Link t = NewLink(account, a.date, posted);
            t.intPymt = Cents::Of(a.interest);
            t.prinPymt = Cents::Of(a.principal);
            t.ltFeePymt = Cents::Of(a.lateFee);
            Posting p;
            p.account = account;
            p.link = t;
            p.postYear = 2025;
            account = PostToAccount(p);
            links.push_back(t);
            posted = posted.addSecs(60);
        }
        AccountTerms terms;
        terms.postYear = 2025;
        const Account after = RemoveLink(account, links, c.deleted, terms);
        EXPECT_EQ(after.lastPayDt, c.lastPayDt);
        EXPECT_EQ(after.lastTranDt, c.lastTranDt);
    }
}

} // namespace
