// The transaction chain: a new link takes its predecessor values from the
// account, each link from the one before, and the account agrees with the
// last link; the check finds the value that breaks it.
#include "corvane/records/RecordBuffers.h"
#include "corvane/engine/Chain.h"

#include <gtest/gtest.h>

#include <functional>

using namespace CrvnBas;
using namespace engine;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

namespace {

// The number is in lower case with a trailing blank, to show that a link gets it tidied to LN-100.
// LastUpdt and NoteDate differ, so a test can tell which of them started the period.
QVariantList ChainAccount()
{
    QVariantList c(C::Count);
    c[C::AcctNum] = QStringLiteral("ln-100 ");
    c[C::AcctName] = QStringLiteral("HOLLIS FARMS");
    c[C::CurrBal] = 10000.0;
    c[C::CurrRate] = 8.0;
    c[C::IntBasis] = 0.0;
    c[C::NoteDate] = QDate(2022, 12, 1);
    c[C::LastUpdt] = QDate(2023, 1, 1);
    c[C::UnpdInt] = 12.5;
    c[C::Floating] = true;
    c[C::RateIndx] = -0.5;
    c[C::EscroBal] = 300.0;
    return c;
}

// Posts a link the way every writer extends the chain: built from the
// account, accrued, and the account brought to the state after it.
QVariantList Post(QVariantList& cust, const QDate& day, int minute, double intPaid, double prinPaid, double escrow,
                  double newRate = -1)
{
    // Built from the account as the previous Post left it, so the order of the calls is the order
    // of the chain, whatever the dates say.
    QVariantList link = NewLink(cust, day, QDateTime(QDate(2023, 6, 1), QTime(9, minute)));
    link[T::IntPymt] = intPaid;
    link[T::PrinPymt] = prinPaid;
    link[T::EscroPmt] = escrow;
    // A negative newRate keeps the rate taken from the account; zero counts as a real rate and is
    // written. The rate and payments go in before AccrueLink is given the link.
    if (newRate >= 0)
        link[T::TranRate] = newRate;
    const Accrual a = AccrueLink(link, Basis365_365, 365);
    // EXPECT and not ASSERT, because ASSERT leaves with a plain return, which does not compile in
    // a function that returns a value.
    EXPECT_EQ(a.error, 0);
    link[T::DaysAccr] = a.days;
    link[T::IntAccr] = a.interest;
    // Must come after the accrual is stored, because the unpaid interest carried to the account
    // includes the link's IntAccr. The account is changed in place for the next call.
    SetAccountState(cust, StateAfter(link));
    return link;
}

TEST(AccrualChain, FirstLinkTakesTheAccount)
{
    const QVariantList cust = ChainAccount();
    const QVariantList link = NewLink(cust, QDate(2023, 1, 31), QDateTime(QDate(2023, 2, 1), QTime(14, 5, 9)));
    ASSERT_EQ(link.size(), T::Count);
    EXPECT_EQ(link[T::AcctNum].toString(), "LN-100");
    EXPECT_EQ(link[T::LastUpdt].toDate(), QDate(2023, 1, 1));
    EXPECT_EQ(link[T::UnpdInt].toDouble(), 12.5);
    EXPECT_EQ(link[T::OldRate].toDouble(), 8.0);
    // The new rate starts equal to the old one, so a link without a rate change needs no further
    // step.
    EXPECT_EQ(link[T::TranRate].toDouble(), 8.0);
    EXPECT_EQ(link[T::OldPrin].toDouble(), 10000.0);
    EXPECT_EQ(link[T::OldEscro].toDouble(), 300.0);
    EXPECT_TRUE(link[T::Floating].toBool());
    EXPECT_EQ(link[T::FloatIndx].toDouble(), -0.5);
    EXPECT_FALSE(link[T::NoFloat].toBool());
    EXPECT_EQ(link[T::PostDate].toString(), "02/01/2023 14:05:09");
    for (int c : {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::EscroPmt, T::IntAccr, T::DaysAccr})
        EXPECT_EQ(link[c].toDouble(), 0.0) << c;

    // Without an accrual date the note date starts the period.
    QVariantList noDate = cust;
    // A null LastUpdt makes the link fall back to NoteDate, 12/01/2022.
    noDate[C::LastUpdt] = QVariant();
    EXPECT_EQ(NewLink(noDate, QDate(2023, 1, 31), QDateTime())[T::LastUpdt].toDate(), QDate(2022, 12, 1));
}

TEST(AccrualChain, PostingsKeepTheChainAndTheAccountInStep)
{
    QVariantList cust = ChainAccount();
    std::vector<QVariantList> links;
    links.push_back(Post(cust, QDate(2023, 1, 31), 0, 40.0, 500.0, 100.0));
    links.push_back(Post(cust, QDate(2023, 2, 28), 1, 0.0, 0.0, -50.0, 9.0));
    // Entered later but dated earlier: still the next link, accruing backwards.
    links.push_back(Post(cust, QDate(2023, 2, 20), 2, 0.0, 0.1, 0.0));

    // The period runs from 02/28, the date of the link before, back to 02/20, so days and interest
    // are both negative and take back part of what was accrued.
    EXPECT_LT(links[2][T::DaysAccr].toInt(), 0);
    EXPECT_LT(links[2][T::IntAccr].toDouble(), 0.0);
    EXPECT_TRUE(CheckChain(links, cust, true, Basis365_365, 365).empty());

    // The account after the last link.
    EXPECT_EQ(cust[C::LastUpdt].toDate(), QDate(2023, 2, 20));
    // 10,000.00 less 500.00 and 0.10 is 9,499.90. The escrow below is 300.00 + 100.00 - 50.00 =
    // 350.00, and the rate stays at the 9.0 set by the second link.
    EXPECT_DOUBLE_EQ(cust[C::CurrBal].toDouble(), 9499.90);
    EXPECT_DOUBLE_EQ(cust[C::CurrRate].toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(cust[C::EscroBal].toDouble(), 350.0);
    // Opening unpaid interest, plus the three accruals, less the 40.00 paid. The sum is made in
    // another way than link by link, so it is compared with a small margin for doubles.
    const double unpaid = 12.5 + links[0][T::IntAccr].toDouble() - 40.0 + links[1][T::IntAccr].toDouble() +
                          links[2][T::IntAccr].toDouble();
    EXPECT_NEAR(cust[C::UnpdInt].toDouble(), unpaid, 1e-9);
}

TEST(AccrualChain, CheckNamesTheValueThatBreaksIt)
{
    QVariantList cust = ChainAccount();
    std::vector<QVariantList> links;
    links.push_back(Post(cust, QDate(2023, 1, 31), 0, 40.0, 500.0, 0.0));
    links.push_back(Post(cust, QDate(2023, 2, 28), 1, 0.0, 0.0, 0.0));

    using Rows = std::vector<QVariantList>;
    auto shift = [](QVariant& v, double by) { v = v.toDouble() + by; };
    struct Break {
        const char* name;
        std::function<void(Rows&, QVariantList&)> apply;
        // The position of the link in the chain, or -1 when the account disagrees with the last
        // link; the column is then one of the account's.
        int faultLink;
        int faultColumn;
    };
    // One change can upset later values too: raising link 0's accrual by 1.00 also puts the next
    // link's unpaid interest out. The value expected is the one changed, so it must be reported
    // first.
    const Break breaks[] = {
        {"principal carried wrong", [&](Rows& l, QVariantList&) { shift(l[1][T::OldPrin], 500.0); }, 1, T::OldPrin},
        {"period starts elsewhere", [](Rows& l, QVariantList&) { l[1][T::LastUpdt] = QDate(2023, 2, 1); }, 1,
         T::LastUpdt},
        {"unpaid interest a cent off", [&](Rows& l, QVariantList&) { shift(l[1][T::UnpdInt], 0.01); }, 1, T::UnpdInt},
        {"accrual not the basis's", [&](Rows& l, QVariantList&) { shift(l[0][T::IntAccr], 1.0); }, 0, T::IntAccr},
        {"account behind its last link", [&](Rows&, QVariantList& a) { shift(a[C::CurrBal], 100.0); }, -1,
         C::CurrBal},
        {"account accrued to another day", [](Rows&, QVariantList& a) { a[C::LastUpdt] = QDate(2023, 3, 1); }, -1,
         C::LastUpdt},
    };
    for (const Break& b : breaks) {
        // Copies, so that each break is applied to an intact chain and account.
        Rows chain = links;
        QVariantList acct = cust;
        b.apply(chain, acct);
        const auto faults = CheckChain(chain, acct, true, Basis365_365, 365);
        ASSERT_FALSE(faults.empty()) << b.name;
        EXPECT_EQ(faults.front().link, b.faultLink) << b.name;
        EXPECT_EQ(faults.front().column, b.faultColumn) << b.name;
    }

    // Half a cent of float noise is no break; a stale accrual is ignored when
    // the accruals are not checked.
    auto chain = links;
    // A shift of 0.001 must pass, while the 0.01 on unpaid interest in the table above must not.
    chain[1][T::OldPrin] = chain[1][T::OldPrin].toDouble() + 0.001;
    // The extra 5.00 is carried on into the next link's unpaid interest and the account's, so the
    // links still agree with each other. Only the accrual itself no longer fits its basis, and
    // passing false leaves that unchecked.
    chain[0][T::IntAccr] = chain[0][T::IntAccr].toDouble() + 5.0;
    chain[1][T::UnpdInt] = chain[1][T::UnpdInt].toDouble() + 5.0;
    QVariantList acct = cust;
    acct[C::UnpdInt] = acct[C::UnpdInt].toDouble() + 5.0;
    EXPECT_TRUE(CheckChain(chain, acct, false, Basis365_365, 365).empty());
}

} // namespace
