// The accounts controller on account records: the payoff quote takes every
// input, the interest basis included, from the record, and the escrow terms
// shown by the escrow switch come from the account's and billing rows. The
// figures are worked out by hand beside each table.
#include "corvane/session/AccountsController.h"

#include "corvane/engine/Accrual.h"

#include <gtest/gtest.h>

namespace {

using namespace CrvnBas;
using namespace session;

Cents C(double amount)
{
    return Cents::Of(amount);
}

// 10,000.00 at 9 %, accrued to 05/12/2007 with 25.00 unpaid, 10.00 other
// and 15.00 late fees due, 100.00 in escrow: 10,050.00 before interest.
Account Worked(int intBasis)
{
    Account a;
    a.acctNum = QStringLiteral("P1");
    a.currBal = C(10000);
    a.currRate = 9;
    a.intBasis = intBasis;
    a.lastUpdt = QDate(2007, 5, 12);
    a.unpdInt = C(25);
    a.otherDue = C(10);
    a.lfDue = C(15);
    a.escrowAC = true;
    a.escroBal = C(100);
    return a;
}

const QDate kPayoffDay(2007, 7, 1); // 50 days after 05/12; 30/360: one month and 19 days

// 365/365: 900.00 a year over 365 days = 2.4657.. a day (shown 2.47), 50 days
// = 123.29. 365/360: over 360 days = 2.50 a day, 50 days = 125.00. 360/360:
// one month at 75.00 and 19 days at 2.50 = 122.50. Inactive: no interest,
// quoted as of the last accrual. Less escrow: 100.00 off the total.
TEST(AccountsControllerTest, PayoffQuoteOnEachBasisComesFromTheRecord)
{
    struct Case {
        const char* name;
        int basis;
        bool active;
        bool minusEscrow;
        double perDiem;
        double interest;
        double total;
        std::optional<QDate> shownDate;
    };
    const Case cases[] = {
        {"365/365", engine::Basis365_365, true, false, 2.47, 123.29, 10173.29, std::nullopt},
        {"365/360", engine::Basis365_360, true, false, 2.50, 125.00, 10175.00, std::nullopt},
        {"360/360", engine::Basis360_360, true, false, 2.50, 122.50, 10172.50, std::nullopt},
        {"360/360 less escrow", engine::Basis360_360, true, true, 2.50, 122.50, 10072.50, std::nullopt},
        {"inactive", engine::Basis365_365, false, false, 2.47, 0.00, 10050.00, QDate(2007, 5, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Account account = Worked(c.basis);
        account.activeAC = c.active;
        const engine::PayoffQuote q = AccountsController::Payoff(account, kPayoffDay, c.minusEscrow);
        EXPECT_DOUBLE_EQ(q.perDiem, c.perDiem);
        EXPECT_DOUBLE_EQ(q.interest, c.interest);
        EXPECT_DOUBLE_EQ(q.total, c.total);
        EXPECT_EQ(q.shownDate, c.shownDate);
    }
}

// The session's account is the one quoted; a listing prints a payoff line
// only for a balance above 0, dated as the quote (an inactive account as of
// its last accrual).
TEST(AccountsControllerTest, ListingPayoffFollowsTheSessionsAccount)
{
    AccountSession session;
    const AccountsController accounts(session);
    EXPECT_FALSE(accounts.Payoff(kPayoffDay, false));
    EXPECT_FALSE(accounts.ListingPayoff(kPayoffDay, false));

    struct Case {
        const char* name;
        double balance;
        bool active;
        std::optional<QDate> lineDate; // none: no line
        double total;
    };
    const Case cases[] = {
        {"360/360 with a balance", 10000, true, kPayoffDay, 10172.50},
        {"inactive", 10000, false, QDate(2007, 5, 12), 10050.00},
        {"paid off", 0, true, std::nullopt, 0},
        {"credit balance", -20, true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.account = Worked(engine::Basis360_360);
        session.account->currBal = C(c.balance);
        session.account->activeAC = c.active;
        const std::optional<PayoffLine> line = accounts.ListingPayoff(kPayoffDay, false);
        ASSERT_EQ(line.has_value(), c.lineDate.has_value());
        if (!line)
            continue;
        EXPECT_EQ(line->date, *c.lineDate);
        EXPECT_DOUBLE_EQ(line->quote.total, c.total);
    }
}

// Billing 500.00 a period with 50.00 insurance, 30.00 tax and 20.00 other
// escrow, 40.00 escrow due; the account holds 75.00 in escrow. Switched on:
// 100.00 escrow billed, 600.00 a bill; off: no escrow, 500.00 a bill; a new
// account, with no rows in the file yet, bills nothing.
TEST(AccountsControllerTest, EscrowSwitchShowsTheRowsTerms)
{
    Account account = Worked(engine::Basis365_365);
    account.escroBal = C(75);
    BillingRow billing;
    billing.perPymt = C(500);
    billing.insEscro = C(50);
    billing.taxEscro = C(30);
    billing.othEscro = C(20);
    billing.escroDue = C(40);

    struct Case {
        const char* name;
        std::optional<Account> account;
        std::optional<BillingRow> billing;
        bool on;
        std::optional<Cents> escroBal;
        std::optional<Cents> escroDue;
        Cents totEscro;
        Cents billAmt;
    };
    const Case cases[] = {
        {"on", account, billing, true, C(75), C(40), C(100), C(600)},
        {"off", account, billing, false, std::nullopt, std::nullopt, C(0), C(500)},
        {"on without a billing row", account, std::nullopt, true, C(75), std::nullopt, C(0), C(0)},
        {"new account", std::nullopt, std::nullopt, true, C(0), std::nullopt, C(0), C(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EscrowShown shown = AccountsController::Escrow(c.account, c.billing, c.on);
        EXPECT_EQ(shown.escroBal, c.escroBal);
        EXPECT_EQ(shown.escroDue, c.escroDue);
        EXPECT_EQ(shown.totEscro, c.totEscro);
        EXPECT_EQ(shown.billAmt, c.billAmt);
    }

    // The session's rows are the current account's.
    AccountSession session;
    session.account = account;
    session.billing = billing;
    const EscrowShown shown = AccountsController(session).Escrow(true);
    EXPECT_EQ(shown.billAmt, C(600));
    EXPECT_EQ(shown.escroDue, C(40));
}

} // namespace
