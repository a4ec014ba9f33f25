// The pure recalculation against a replay: random chains on each basis, one
// link edited at random (amounts, rate, escrow, same-day and back-dated
// links, year ends); the recalculated chain and account must equal the chain
// built again from the opening values with the edit in place.
#include "corvane/records/RecordBuffers.h"
#include "corvane/transactions/Chain.h"
#include "corvane/transactions/Posting.h"
#include "corvane/transactions/Recalc.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace CrvnBas;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

// One row of a random script. The script is filled with positional braces, so the order of these
// fields must match the order of the values in push_back.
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
    // Both replays start from this fixed time and step by a minute, so links that share a date or
    // go back in date still get distinct, rising posting times.
    QDateTime posted(QDate(2023, 12, 1), QTime(8, 0));
    for (const Amounts& a : script) {
        // The link is made from the account as the link before left it, so this has to run before
        // PostToAccount replaces the account.
        QVariantList t = NewLink(account, a.date, posted);
        t[T::IntPymt] = a.interest;
        t[T::PrinPymt] = a.principal;
        t[T::LtFeePymt] = a.lateFee;
        t[T::OtherPymt] = a.other;
        t[T::EscroPmt] = a.escrow;
        t[T::TranRate] = a.rate;
        // Accrues after the amounts and the rate are in the link, because the link's last day is
        // reckoned on its new balance and rate; its days and interest must then be in the link
        // before it is posted.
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
    // A fixed seed, with the remainder taken by hand instead of a library distribution, gives the
    // same chains on every run and platform, so a failing round can be repeated.
    std::mt19937 random(20260316);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (int round = 0; round < 60; ++round) {
        // Bases 0, 1 and 2 take turns, 20 rounds each.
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
            // One step in five stays on the same day, one goes back 0 to 19 days, and the others
            // go forward 10 to 69. The first link can thus fall on 11/12/2023, before the opening
            // LastUpdt of 11/15/2023.
            date = step == 0 ? date : step == 1 ? date.addDays(-pick(20)) : date.addDays(10 + pick(60));
            // One link in four draws a new rate from 5.00 to 8.99; the links after it carry that
            // rate until the next draw.
            if (pick(4) == 0)
                rate = 5.0 + pick(400) / 100.0;
            // Interest runs from 0.00 to 299.99, principal from -200.00 to 1,799.99 and escrow
            // from -150.00 to 249.99, so balances move both ways.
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
        // The edit is made twice: here in the script for the replay, and below in the stored row
        // for Recalculate. Date, late fee and other amount stay as drawn.
        std::vector<Amounts> changed = script;
        changed[edited].interest = double(pick(30000)) / 100;
        changed[edited].principal = double(pick(200000) - 50000) / 100;
        changed[edited].escrow = double(pick(20000) - 10000) / 100;
        changed[edited].rate = 5.0 + pick(400) / 100.0;
        // The copy keeps the DaysAccr and IntAccr of the old amounts. Recalculate has to work them
        // out afresh, since the edited link is compared too.
        QVariantList first = stored[edited];
        first[T::IntPymt] = changed[edited].interest;
        first[T::PrinPymt] = changed[edited].principal;
        first[T::EscroPmt] = changed[edited].escrow;
        first[T::TranRate] = changed[edited].rate;

        RecalcInput in;
        // These links still hold the old row at `from`, and the account below still has its old
        // amounts posted; the edit comes in through `first` alone.
        in.links = stored;
        in.from = edited;
        in.first = first;
        in.account = account;
        in.postYear = postYear;
        in.intBasis = basis;
        in.daysInYear = DaysInYearFor(basis);
        const RecalcResult r = Recalculate(in);
        ASSERT_EQ(r.error, 0);

        std::vector<QVariantList> replayed;
        QVariantList replayAccount;
        Replay(opening, changed, basis, postYear, replayed, replayAccount);
        // The result starts at the edited link, so its index 0 is link `edited` of the replay.
        // With 5 links and the edit at 2 it holds 3.
        ASSERT_EQ(int(r.links.size()), count - edited);
        for (int i = edited; i < count; ++i) {
            // Compared as text, so an int and a double of equal value match, while an empty value
            // and a zero do not.
            for (int c : {T::LastUpdt, T::UnpdInt, T::OldRate, T::OldPrin, T::OldEscro, T::DaysAccr, T::IntAccr,
                          T::TranRate})
                EXPECT_EQ(r.links[i - edited][c].toString(), replayed[i][c].toString()) << "link " << i << " col " << c;
        }
        // Half a cent allows for floating-point residue in the running sums but still catches a
        // difference of one cent. The year-to-date totals are left to the deletion test below.
        for (int c : {C::UnpdInt, C::CurrBal, C::CurrRate, C::EscroBal, C::LFDue, C::OtherDue, C::IntPdLf,
                      C::OtherPdLf, C::LFPdLf})
            EXPECT_NEAR(AmountValue(r.account[c]), AmountValue(replayAccount[c]), 0.005) << "account col " << c;
        EXPECT_EQ(DateValue(r.account[C::LastUpdt]), DateValue(replayAccount[C::LastUpdt]));
        // The links before the edit are kept as stored and joined to the recalculated ones, so the
        // check also covers the seam between them.
        std::vector<QVariantList> chain(stored.begin(), stored.begin() + edited);
        chain.insert(chain.end(), r.links.begin(), r.links.end());
        EXPECT_TRUE(CheckChain(chain, r.account, true, basis, DaysInYearFor(basis)).empty());
    }
}

} // namespace

namespace {

using namespace CrvnBas;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

// A chain of links posted in this order from an opening account of 10,000.00
// at 6 % on 365/365: each link pays `interest`.
struct Posted {
    QDate date;
    double interest;
    // Added to the 6 % base rate and stored as the link's FloatIndx; zero when a row gives just
    // date and interest.
    double spread = 0;
};

// The account goes in as the opening state and comes back as the last link left it.
std::vector<QVariantList> PostAll(QVariantList& account, const std::vector<Posted>& posted, int postYear)
{
    std::vector<QVariantList> links;
    QDateTime at(QDate(2024, 10, 1), QTime(9, 0));
    for (const Posted& p : posted) {
        QVariantList t = NewLink(account, p.date, at);
        t[T::IntPymt] = p.interest;
        t[T::FloatIndx] = p.spread;
        t[T::TranRate] = 6.0 + p.spread;
        const Accrual a = AccrueLink(t, 0, 365);
        t[T::DaysAccr] = a.days;
        t[T::IntAccr] = a.interest;
        PostingInput in;
        in.account = account;
        in.link = t;
        // Opening leaves Floating unset, which reads as false; a test of a floating account must
        // set it before posting.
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

// After a deletion the walk that crosses into a year later than the account's
// LastUpdt starts the year-to-date totals again at that link. The year-end
// run of 2024 zeroed IntPdYTD although the 01/15/2025 payment of 100.00 was
// already posted (its link was followed by one back-dated to 12/31/2024).
TEST(Recalculate, AfterADeletionTheYearToDateTotalsRestartInTheNewYear)
{
    struct Case {
        const char* name;
        bool afterDelete;
        double intPdYTD;
    };
    // After the deletion the walk restarts the total at 01/15/2025 and counts its 100.00; the 5.00
    // link that follows is dated 12/31/2024 and adds nothing. The edit case keeps the zero of the
    // year-end run.
    const Case cases[] = {
        {"after a deletion: the 2025 payment alone", true, 100.00},
        {"after an edit: the totals as they stood", false, 0.00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantList account = Opening();
        // The order is that of posting, not of date: the back-dated last link leaves the account's
        // LastUpdt in 2024 with a 2025 payment already posted.
        const std::vector<QVariantList> links = PostAll(account,
                                                        {{QDate(2024, 11, 1), 10},
                                                         {QDate(2024, 12, 1), 20},
                                                         {QDate(2024, 12, 10), 0},
                                                         {QDate(2025, 1, 15), 100},
                                                         {QDate(2024, 12, 31), 5}},
                                                        2024);
        account[C::IntPdYTD] = 0.0; // the year-end run
        RecalcInput in;
        in.links = links;
        in.from = 1;
        in.postYear = 2025;
        in.afterDelete = c.afterDelete;
        if (c.afterDelete) {
            // RemoveLink is given the whole chain with the position to drop, so the erase comes
            // after it.
            in.account = RemoveLink(account, links, 1, false, 2025);
            in.links.erase(in.links.begin() + 1);
            // After the erase, position 1 holds the 12/10/2024 link, which is where `from` starts
            // the walk.
            in.first = in.links[1];
            // That link now follows the 11/01/2024 one, so it takes over the starting values of
            // the deleted link, read from `links`, which still has it.
            SetPredecessor(in.first, ChainOf(links[1]));
        } else {
            in.account = account;
            // The row goes in unchanged, so the payments give no reason for the totals to move.
            in.first = links[1];
        }
        const RecalcResult r = Recalculate(in);
        ASSERT_EQ(r.error, 0);
        EXPECT_DOUBLE_EQ(r.account[C::IntPdYTD].toDouble(), c.intPdYTD);
        // LastUpdt ends on the last link whatever the walk crossed.
        EXPECT_EQ(DateValue(r.account[C::LastUpdt]), QDate(2024, 12, 31));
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
    // Shows that posting moved the spread to the account; otherwise the 0.5 expected below would
    // prove little.
    ASSERT_DOUBLE_EQ(account[C::RateIndx].toDouble(), 1.25);
    // The second link started from the first one's 6.0 + 0.5 = 6.5 %, and that rate returns.
    const QVariantList latest = RemoveLink(account, links, 1, true, 2024);
    EXPECT_DOUBLE_EQ(latest[C::CurrRate].toDouble(), 6.5);
    EXPECT_DOUBLE_EQ(latest[C::RateIndx].toDouble(), 0.5);
    EXPECT_EQ(DateValue(latest[C::LastUpdt]), QDate(2024, 11, 1));
    // Starts again from the account with both links posted, not from `latest`. The second link
    // remains the last, so its 6.0 + 1.25 = 7.25 % stands.
    const QVariantList middle = RemoveLink(account, links, 0, true, 2024);
    EXPECT_DOUBLE_EQ(middle[C::CurrRate].toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(middle[C::RateIndx].toDouble(), 1.25);
}

} // namespace
