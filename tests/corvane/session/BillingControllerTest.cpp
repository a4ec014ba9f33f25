// The billing and renewal controllers on typed entries over a data file made
// from the template: the next regular due date from the billing terms, the
// bills tab's late fee from the records, and a renewal from its start to the
// billing row it leaves, with the figures worked out by hand beside each case.
#include "corvane/session/BillingController.h"
#include "corvane/session/RenewalController.h"
#include "tests/corvane/session/SessionBook.h"

#include <gtest/gtest.h>

namespace {

using namespace CrvnBas;
using namespace session;

// Monthly terms due on `day` with Next Due `next`.
BillingTermsEntry Monthly(int day, const QDate& next)
{
    BillingTermsEntry t;
    t.freqIndex = engine::kFreqMonthly;
    t.dueCode = day;
    t.nextDue = {next.isValid() ? std::optional(next) : std::nullopt, QString()};
    return t;
}

// Next Due cut back to the maturity (the 30th) while the loan is due on the
// 15th: re-aligned within its month it gives the 15th, a date already due, so
// the next regular due date is the 15th of the next month. A Next Due on the
// due day is the next regular due date; an earlier day of the month moves on
// to the due day in that month.
TEST(NextRegularDue, Cases)
{
    struct Case {
        const char* name;
        int day;
        QDate next;
        QDate expected;
    };
    const Case cases[] = {
        {"cut to the maturity after the due day", 15, QDate(2005, 6, 30), QDate(2005, 7, 15)},
        {"on the due day", 15, QDate(2005, 6, 15), QDate(2005, 6, 15)},
        {"before the due day", 30, QDate(2005, 6, 15), QDate(2005, 6, 30)},
        {"the due day past February's end", 30, QDate(2005, 2, 28), QDate(2005, 3, 30)},
        {"no Next Due", 15, QDate(), QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextRegularDue(Monthly(c.day, c.next), QDate(2005, 1, 1), QDate(2005, 7, 1)), c.expected);
    }
}

class BillingControllerTest : public SessionBook
{
protected:
    // A billing row of the current account: monthly on the 15th, maturity
    // 06/30/2007, Next Due at the maturity, oldest due 06/15/2007.
    void AddBilling(bool lateFees)
    {
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, "
                    "LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) "
                    "VALUES (?, 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', 2, 15, ?, ?, ?, 60, 10000, 0, 0, 0, 9600, ?, "
                    "450, 450)",
                    {session_.CurAcctNum, QDate(2007, 6, 30), QDate(2007, 6, 30), QDate(2007, 6, 15), lateFees});
    }

    void AddBill(const QDate& date, double interest, double principal)
    {
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES (?, ?, ?, ?, 0, 0, 0)",
                    {session_.CurAcctNum, date, interest, principal});
    }
};

// A bill of 06/15/2007 with 50.00 interest and 400.00 principal. Percent
// mode (5 % of the principal) quotes 20.00; the flat fee 15.00 whatever the
// amounts; the late-fee date is the bill's own when it has one, else its due
// date and the 10 grace days (06/25). The account and billing row are read
// again: late fees turned on, or the account made inactive, since the
// session loaded them count.
TEST_F(BillingControllerTest, LateFeeQuoteFromTheRecords)
{
    struct Case {
        const char* name;
        bool lateFees;       // the billing row's ChgLtFees as loaded
        const char* change;  // what another writer does before the quote
        bool percent;
        QDate feeDate;
        LateFeeQuote::Answer answer;
        double fee;
        QDate when;
    };
    const Case cases[] = {
        {"percent of the principal", true, nullptr, true, {}, LateFeeQuote::Answer::Fee, 20, QDate(2007, 6, 25)},
        {"flat fee on its own date", true, nullptr, false, QDate(2007, 7, 1), LateFeeQuote::Answer::Fee, 15,
         QDate(2007, 7, 1)},
        {"fees off for the account", false, nullptr, true, {}, LateFeeQuote::Answer::FeesOff, 0, {}},
        {"fees turned on since", false, "UPDATE BILLING SET ChgLtFees = 1", true, {}, LateFeeQuote::Answer::Fee, 20,
         QDate(2007, 6, 25)},
        {"account made inactive since", true, "UPDATE LNCUST SET ActiveAC = 0", true, {},
         LateFeeQuote::Answer::Inactive, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current(QStringLiteral("F%1").arg(&c - cases));
        AddBilling(c.lateFees);
        session_.LoadAccount(db_, session_.CurAcctNum);
        if (c.change)
            db_.Execute(QString::fromLatin1(c.change) + QStringLiteral(" WHERE AcctNum = ?"), {session_.CurAcctNum});
        Bill bill;
        bill.billDate = QDate(2007, 6, 15);
        bill.billInt = C(50);
        bill.billPrin = C(400);
        bill.ltFeeDate = c.feeDate;
        engine::LateFeeOptions options;
        options.percent = c.percent;
        options.amount = c.percent ? 5 : 15;
        options.onPrin = true;
        options.pastDueDays = 10;
        const LateFeeQuote q = BillingController(session_, db_).QuoteLateFee(bill, options);
        EXPECT_EQ(q.answer, c.answer);
        if (c.answer == LateFeeQuote::Answer::Fee) {
            EXPECT_DOUBLE_EQ(q.fee, c.fee);
            EXPECT_EQ(q.when, c.when);
        }
    }
}

// The renewal of a loan matured 06/30/2007 (monthly on the 15th): the window
// starts from the records (Next Due cut to the maturity gives 07/15/2007 as
// the next regular due date). Bills: 06/15 (50.00 interest, 400.00
// principal) and the maturity's 06/30 (10.00, 9,200.00). The renewal of
// 06/30 pays 60.00 interest and 400.00 principal: oldest first, the 06/15
// bill is paid and the maturity bill's interest; the maturity bill then
// leaves with the old maturity. The billing row takes the new maturity
// 06/30/2010, Next Due and oldest due 07/15/2007, a scheduled balance of
// 9,600.00 and a billed amount of 300.00, owing nothing. The account's
// balance is 9,600.00 and the link says which maturity it renewed.
TEST_F(BillingControllerTest, RenewalFromItsStartToTheBillingRow)
{
    AddBilling(false);
    AddBill(QDate(2007, 6, 15), 50, 400);
    AddBill(QDate(2007, 6, 30), 10, 9200);
    RenewalController renewals(session_, db_);
    const std::optional<RenewalStart> start = renewals.Start(QDate(2007, 6, 30));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->nextDue, QDate(2007, 7, 15));
    EXPECT_EQ(start->billing.matyDate, QDate(2007, 6, 30));
    EXPECT_EQ(start->billing.dueDate, 15);
    EXPECT_EQ(start->billing.billAmt, C(450));
    EXPECT_EQ(start->account.currBal, C(10000));
    ASSERT_EQ(start->bills.size(), 2u);

    RenewalEntry e;
    e.effective = {QDate(2007, 6, 30), QStringLiteral("Effective Date")};
    e.newMaturity = {QDate(2010, 6, 30), QStringLiteral("New Maturity Date")};
    e.intPymt = {C(60), QStringLiteral("Interest")};
    e.prinPymt = {C(400), QStringLiteral("Principal")};
    e.ltFeePymt = {C(0), QStringLiteral("Late Fees")};
    e.otherPymt = {C(0), QStringLiteral("Other")};
    e.escroPmt = {C(25), QStringLiteral("Escrow")};
    e.nextDue = {start->nextDue, QStringLiteral("Next Pymt. Due")};
    e.lastDue = {QDate(2007, 7, 15), QStringLiteral("Oldest Pymt. Due")};
    e.schdBal = {C(9600), QStringLiteral("Scheduled Prin Bal")};
    e.billAmt = {C(300), QString()};
    e.perPymt = {C(300), QString()};
    e.intOnly = false;
    e.chgLtFees = true;

    const auto payment = renewals.Payment(e, QDateTime(QDate(2007, 6, 30), QTime(10, 0)));
    ASSERT_TRUE(std::holds_alternative<PaymentEntry>(payment));
    const PaymentEntry& paid = std::get<PaymentEntry>(payment);
    EXPECT_EQ(paid.tranDescr, "LOAN RENEWAL: 6/30/07 maturity");
    EXPECT_EQ(paid.escroPmt.value, C(0)); // no escrow account
    EXPECT_EQ(paid.tranRate.value, 9.0);

    ASSERT_TRUE(SavePayment(paid, QDate(2007, 6, 30), true).written);
    const engine::WriteOutcome renewed = engine::Renew(db_, renewals.Terms(e, start->billing.matyDate));
    ASSERT_TRUE(renewed.written) << renewed.description.toStdString();

    EXPECT_TRUE(tables::ReadBills(db_, session_.CurAcctNum).empty());
    const BillingRow b = *tables::ReadBilling(db_, session_.CurAcctNum);
    EXPECT_EQ(b.matyDate, QDate(2010, 6, 30));
    EXPECT_EQ(b.nextDue, QDate(2007, 7, 15));
    EXPECT_EQ(b.lastDue, QDate(2007, 7, 15));
    EXPECT_EQ(b.schdBal, C(9600));
    EXPECT_EQ(b.billAmt, C(300));
    EXPECT_EQ(b.intDue, C(0));
    EXPECT_EQ(b.prinDue, C(0));
    EXPECT_TRUE(b.chgLtFees);
    EXPECT_EQ(b.dueDate, 15);
    EXPECT_EQ(Stored().currBal, C(9600));
    EXPECT_EQ(Chain().back().tranDescr, "LOAN RENEWAL: 6/30/07 maturity");
}

// A renewal entry with a box whose rule refused its text is refused naming
// the box, before anything is posted.
TEST_F(BillingControllerTest, RenewalWithABoxWithoutValueIsRefused)
{
    AddBilling(false);
    RenewalController renewals(session_, db_);
    ASSERT_TRUE(renewals.Start(QDate(2007, 6, 30)));
    struct Case {
        const char* name;
        void (*spoil)(RenewalEntry&);
        QString box;
    };
    const Case cases[] = {
        {"next due 13/45/2007", [](RenewalEntry& e) { e.nextDue.value.reset(); }, QStringLiteral("Next Pymt. Due")},
        {"interest 12a5", [](RenewalEntry& e) { e.intPymt.value.reset(); }, QStringLiteral("Interest")},
        {"no effective date", [](RenewalEntry& e) { e.effective.value = QDate(); }, QStringLiteral("Effective Date")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenewalEntry e;
        e.effective = {QDate(2007, 6, 30), QStringLiteral("Effective Date")};
        e.newMaturity = {QDate(2010, 6, 30), QStringLiteral("New Maturity Date")};
        for (Entered<Cents>* a : {&e.intPymt, &e.prinPymt, &e.ltFeePymt, &e.otherPymt, &e.escroPmt, &e.schdBal})
            a->value = C(0);
        e.intPymt.box = QStringLiteral("Interest");
        e.nextDue = {QDate(2007, 7, 15), QStringLiteral("Next Pymt. Due")};
        e.lastDue = {QDate(2007, 7, 15), QStringLiteral("Oldest Pymt. Due")};
        c.spoil(e);
        const auto payment = renewals.Payment(e, QDateTime(QDate(2007, 6, 30), QTime(10, 0)));
        const auto* refused = std::get_if<Refusal>(&payment);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->box, c.box);
        EXPECT_TRUE(refused->message.contains(u'"' + c.box + u'"'));
    }
    EXPECT_TRUE(Chain().empty());
}

} // namespace
