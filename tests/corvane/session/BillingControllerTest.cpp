// The billing controller on typed entries over a data file made from the
// template: the next regular due date from the billing terms and the bills
// tab's late fee from the records, with the figures worked out by hand beside
// each case.
#include "corvane/session/BillingController.h"
#include "tests/corvane/session/SessionBook.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace CrvnBas;
using namespace session;
using namespace Qt::Literals::StringLiterals;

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
// date and the 10 grace days (06/25), or the due date itself without grace
// days. The account and billing row are read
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
        int grace = 10;
    };
    const Case cases[] = {
        {"percent of the principal", true, nullptr, true, {}, LateFeeQuote::Answer::Fee, 20, QDate(2007, 6, 25)},
        {"no grace days: the due date", true, nullptr, true, {}, LateFeeQuote::Answer::Fee, 20, QDate(2007, 6, 15),
         0},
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
        options.pastDueDays = c.grace;
        const LateFeeQuote q = BillingController(session_, db_).QuoteLateFee(bill, options);
        EXPECT_EQ(q.answer, c.answer);
        if (c.answer == LateFeeQuote::Answer::Fee) {
            EXPECT_DOUBLE_EQ(q.fee, c.fee);
            EXPECT_EQ(q.when, c.when);
        }
    }
}

// The billing tab's entry: monthly on the 1st from 08/01/2007 to the
// maturity 06/01/2010, owing nothing, a scheduled balance of 10,000.00;
// 450.00 a month with escrow of 20.00 insurance, 30.55 tax and 4.45 other.
BillingEntry TabEntry()
{
    BillingEntry e{AsRead<BillingRow>::NewRow()};
    e.terms = Monthly(1, QDate(2007, 8, 1));
    e.terms.nextDue.box = QStringLiteral("Next Payment Due");
    e.terms.maturity = {QDate(2010, 6, 1), QStringLiteral("Maturity Date")};
    e.lastDue = {QDate(2007, 8, 1), QStringLiteral("Oldest Payment Due")};
    e.billName = QStringLiteral("WORKED, EXAMPLE");
    e.addr1 = QStringLiteral("1 MAIN ST");
    e.cityStZip = QStringLiteral("SPRINGFIELD");
    e.inclInt = true;
    e.chgLtFees = true;
    const auto amount = [](double v, const char* box) { return Entered<Cents>{C(v), QString::fromLatin1(box)}; };
    e.schdBal = amount(10000, "Scheduled Principal Bal");
    e.intDue = amount(0, "Billed Interest Due");
    e.prinDue = amount(0, "Billed Principal Due");
    e.otherDue = amount(0, "Billed Other Due");
    e.ltFeeDue = amount(0, "Total Late Fees Due");
    e.perPymt = amount(450, "Periodic pymt");
    e.insEscro = amount(20, "Insurance escrow");
    e.taxEscro = amount(30.55, "Tax escrow");
    e.othEscro = amount(4.45, "Other escrow");
    e.escroDue = amount(0, "Billed Escrow Due");
    return e;
}

QVariant StatsColumn(dao::Database& db, int column)
{
    return db.ReadRows(QStringLiteral("SELECT * FROM STATS")).front().value(column);
}

// The tab's save writes what was entered and what its rules derive, with the
// account as the file holds it: the total escrow 55.00 and the billed amount
// 505.00 on an escrow account; no escrow and 450.00 billed on one that is
// not (whatever the session read before); no late fees when the book charges
// none; no scheduled balance for interest only. BillTabl is stamped with the
// day; a file without a posting year takes the year CustTabl was stamped in.
TEST_F(BillingControllerTest, SaveWritesTheTermsWithWhatTheRulesDerive)
{
    struct Case {
        const char* name;
        bool escrow;         // the account's flag as the session loads it
        const char* change;  // what another writer does before the save
        bool add;            // a new row (else the account's row is rewritten)
        bool lateFeesOn;
        bool intOnly;
        int postYear;        // the session's posting year before the save
        double insEscro, totEscro, billAmt, schdBal;
        bool chgLtFees;
        int postYearAfter;
    };
    const Case cases[] = {
        {"escrow account, new row", true, nullptr, true, true, false, 2007, 20, 55, 505, 10000, true, 2007},
        {"no escrow account", false, nullptr, false, true, false, 2007, 0, 0, 450, 10000, true, 2007},
        {"escrow turned off since", true, "UPDATE LNCUST SET EscrowAC = 0", false, true, false, 2007, 0, 0, 450,
         10000, true, 2007},
        {"late fees off in the book", true, nullptr, false, false, false, 2007, 20, 55, 505, 10000, false, 2007},
        {"interest only", true, nullptr, false, true, true, 2007, 20, 55, 505, 0, true, 2007},
        {"file without a posting year", true, nullptr, false, true, false, 0, 20, 55, 505, 10000, true, 2006},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Current(QStringLiteral("S%1").arg(&c - cases), c.escrow);
        if (!c.add)
            AddBilling(true);
        session_.LoadAccount(db_, session_.CurAcctNum);
        session_.CurrPostYr = c.postYear;
        db_.Execute("UPDATE STATS SET BillTabl = NULL, CurrYear = NULL, CustTabl = ?", {QDate(2006, 12, 30)});
        if (c.change)
            db_.Execute(QString::fromLatin1(c.change) + QStringLiteral(" WHERE AcctNum = ?"), {session_.CurAcctNum});
        BillingEntry entry = TabEntry();
        entry.intOnly = c.intOnly;
        if (c.intOnly)
            entry.schdBal.value.reset(); // the box shows "N/A"

        if (!c.add)
            entry.asRead = AsRead<BillingRow>::Of(*tables::ReadBilling(db_, session_.CurAcctNum));
        const auto answer = BillingController(session_, db_).Save(entry, c.lateFeesOn, QDate(2007, 7, 20));
        const auto* out = std::get_if<engine::WriteOutcome>(&answer);
        ASSERT_NE(out, nullptr) << std::get<BillingRefusal>(answer).message.toStdString();
        ASSERT_TRUE(out->written) << out->description.toStdString();
        const std::optional<BillingRow> stored = tables::ReadBilling(db_, session_.CurAcctNum);
        ASSERT_TRUE(stored);
        EXPECT_EQ(out->billing, stored);
        EXPECT_EQ(session_.billing, stored);
        EXPECT_EQ(stored->insEscro, C(c.insEscro));
        EXPECT_EQ(stored->taxEscro, C(c.insEscro == 0 ? 0 : 30.55));
        EXPECT_EQ(stored->totEscro, C(c.totEscro));
        EXPECT_EQ(stored->billAmt, C(c.billAmt));
        EXPECT_EQ(stored->perPymt, C(450));
        EXPECT_EQ(stored->schdBal, C(c.schdBal));
        EXPECT_EQ(stored->chgLtFees, c.chgLtFees);
        EXPECT_EQ(stored->intOnly, c.intOnly);
        EXPECT_EQ(stored->billFreq, engine::kFreqMonthly);
        EXPECT_EQ(stored->dueDate, 1);
        EXPECT_EQ(stored->nextDue, QDate(2007, 8, 1));
        EXPECT_EQ(stored->matyDate, QDate(2010, 6, 1));
        EXPECT_EQ(stored->billName, "WORKED, EXAMPLE");
        EXPECT_EQ(stored->addr1, "1 MAIN ST");
        EXPECT_EQ(stored->acctName, "WORKED, EXAMPLE");
        EXPECT_EQ(StatsColumn(db_, col::STATS::BillTabl).toDate(), QDate(2007, 7, 20));
        EXPECT_EQ(session_.CurrPostYr, c.postYearAfter);
        if (c.postYear == 0) {
            EXPECT_EQ(StatsColumn(db_, col::STATS::CurrYear).toDate(), QDate(2006, 12, 30));
        }
    }
}

// An entry the save cannot take is refused naming its box (the first in the
// tab's order), and nothing is written: an amount pasted as "12a5", a date
// that is none, a due below 0; each box alone too, so that none is taken as
// 0.00 or as no date. A row without Next Payment Due, a second row for the
// account, or the rewrite of a row it does not have, is refused by the write.
TEST_F(BillingControllerTest, SaveRefusedWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(BillingEntry&)> spoil;
        bool add;
        QString box;
        QString title;
        int error; // the write's error, when the entry itself is taken
    };
    const QString notSaved = QStringLiteral("Data was not saved...");
    std::vector<Case> cases = {
        {"periodic payment 12a5", [](BillingEntry& e) { e.perPymt.value.reset(); }, false,
         QStringLiteral("Periodic pymt"), notSaved, 0},
        {"maturity 13/45/2010", [](BillingEntry& e) { e.terms.maturity.value.reset(); }, false,
         QStringLiteral("Maturity Date"), notSaved, 0},
        {"no Next Payment Due", [](BillingEntry& e) { e.terms.nextDue.value = QDate(); }, false, QString(), QString(),
         3314},
        {"interest due below 0", [](BillingEntry& e) { e.intDue.value = C(-50); }, false,
         QStringLiteral("Billed Interest Due"), notSaved, 0},
        {"escrow 12a5 after interest due below 0",
         [](BillingEntry& e) {
             e.insEscro.value.reset();
             e.intDue.value = C(-0.01);
         },
         false, QStringLiteral("Billed Interest Due"), notSaved, 0},
        // Another writer's row stands: the new one is refused, not a second.
        {"a second row", [](BillingEntry&) {}, true, QString(), notSaved, 0},
    };
    const BillingEntry typed = TabEntry();
    for (Entered<QDate> BillingEntry::*date : {&BillingEntry::lastDue})
        cases.push_back({"a date alone", [date](BillingEntry& e) { (e.*date).value.reset(); }, false,
                         (typed.*date).box, notSaved, 0});
    cases.push_back({"the maturity alone", [](BillingEntry& e) { e.terms.maturity.value.reset(); }, false,
                     typed.terms.maturity.box, notSaved, 0});
    cases.push_back({"Next Payment Due alone", [](BillingEntry& e) { e.terms.nextDue.value.reset(); }, false,
                     typed.terms.nextDue.box, notSaved, 0});
    for (Entered<Cents> BillingEntry::*amount :
         {&BillingEntry::schdBal, &BillingEntry::intDue, &BillingEntry::prinDue, &BillingEntry::otherDue,
          &BillingEntry::ltFeeDue, &BillingEntry::perPymt, &BillingEntry::insEscro, &BillingEntry::taxEscro,
          &BillingEntry::othEscro, &BillingEntry::escroDue})
        cases.push_back({"an amount alone", [amount](BillingEntry& e) { (e.*amount).value.reset(); }, false,
                         (typed.*amount).box, notSaved, 0});
    Current(QStringLiteral("R1"), true);
    AddBilling(true);
    session_.LoadAccount(db_, session_.CurAcctNum);
    const BillingRow before = *tables::ReadBilling(db_, session_.CurAcctNum);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (u" "_s + c.box).toStdString());
        BillingEntry entry = TabEntry();
        c.spoil(entry);
        if (!c.add)
            entry.asRead = AsRead<BillingRow>::Of(before);
        const auto answer = BillingController(session_, db_).Save(entry, true, QDate(2007, 7, 20));
        if (c.error == 0) {
            const auto* refused = std::get_if<BillingRefusal>(&answer);
            ASSERT_NE(refused, nullptr);
            EXPECT_EQ(refused->box, c.box);
            EXPECT_EQ(refused->title, c.title);
            EXPECT_TRUE(refused->message.contains(c.box.isEmpty() ? u"was added by another user"_s : u'"' + c.box + u'"') ||
                        c.title != notSaved)
                << refused->message.toStdString();
        } else {
            const auto* out = std::get_if<engine::WriteOutcome>(&answer);
            ASSERT_NE(out, nullptr);
            EXPECT_FALSE(out->written);
            EXPECT_EQ(out->error, c.error);
        }
        EXPECT_EQ(tables::ReadBilling(db_, session_.CurAcctNum), before);
        EXPECT_EQ(session_.billing, before);
        EXPECT_TRUE(StatsColumn(db_, col::STATS::BillTabl).isNull());
    }
    // The rewrite of a row the account does not have.
    Current(QStringLiteral("R2"), true);
    BillingEntry rewrite = TabEntry();
    rewrite.asRead = AsRead<BillingRow>::Of(before);
    const auto answer = BillingController(session_, db_).Save(rewrite, true, QDate(2007, 7, 20));
    ASSERT_TRUE(std::holds_alternative<engine::WriteOutcome>(answer));
    EXPECT_EQ(std::get<engine::WriteOutcome>(answer).error, 3021);
    EXPECT_FALSE(tables::ReadBilling(db_, session_.CurAcctNum));
}

// The bills tab's worked example: the billing row owes 120.00 principal with
// 1,000.00 scheduled after it (1,120.00 together), Next Due 07/15/2007; two
// bills, 05/15 (20.00 interest, 20.00 principal) and 06/15 (30.00 interest,
// 100.00 principal, 35.00 escrow).
class BillsTabTest : public BillingControllerTest
{
protected:
    void TwoBills(bool escrow, bool lateFees)
    {
        Current(QStringLiteral("B%1").arg(++accounts_), escrow);
        AddBilling(lateFees);
        db_.Execute(
            "UPDATE BILLING SET SchdBal = 1000, PrinDue = 120, IntDue = 0, EscroDue = 0, LtFeeDue = 0, "
            "NextDue = ? WHERE AcctNum = ?",
            {QDate(2007, 7, 15), session_.CurAcctNum});
        AddBill(QDate(2007, 5, 15), 20, 20);
        AddBill(QDate(2007, 6, 15), 30, 100);
        db_.Execute("UPDATE BILLSOUT SET BillEscr = 35 WHERE BillDate = ?", {QDate(2007, 6, 15)});
        db_.Execute("UPDATE STATS SET BoutTabl = NULL, BillTabl = NULL");
        session_.LoadAccount(db_, session_.CurAcctNum);
    }

    // What the user typed over bill `shown` as the tab read it (none: a new
    // bill due 07/15/2007): 25.00 interest, 50.00 principal, a 15.00 late
    // fee of 05/25/2007 and 40.00 escrow.
    static BillEntry Typed(const std::optional<Bill>& shown)
    {
        BillEntry e{shown ? AsRead<Bill>::Of(*shown) : AsRead<Bill>::NewRow()};
        e.billDate = {!shown ? QDate(2007, 7, 15) : QDate(2007, 5, 15), QStringLiteral("Bill Due Date")};
        e.billInt = {C(25), QStringLiteral("Billed Interest")};
        e.billPrin = {C(50), QStringLiteral("Billed Principal")};
        e.billOther = {C(0), QStringLiteral("Billed Other")};
        e.ltFeeDate = {QDate(2007, 5, 25), QStringLiteral("Late Fee Date")};
        e.ltFeeAmt = {C(15), QStringLiteral("Late Fee")};
        e.billEscr = {C(40), QStringLiteral("Billed Escrow")};
        return e;
    }

    std::vector<Bill> Bills() { return tables::ReadBills(db_, session_.CurAcctNum); }
    BillingRow Billing() { return *tables::ReadBilling(db_, session_.CurAcctNum); }

    int accounts_ = 0;
};

// The 05/15 bill edited (or a new 07/15 bill added) and saved with the
// billing row's dues derived again from the bills as written: interest
// 25.00 + 30.00, principal 50.00 + 100.00, the scheduled balance what is
// left of 1,120.00. The late fee stays only where the billing row charges
// late fees, the escrow only on an escrow account (summed into the escrow
// due there). Answered No, only the bill is written.
TEST_F(BillsTabTest, SavedBillRederivesTheBillingRow)
{
    struct Case
    {
        const char* name;
        bool escrow, lateFees, add, rederive;
        double fee, billEscr;                                // the bill as written
        double intDue, prinDue, schdBal, ltFeeDue, escroDue; // the billing row after
        QDate lastDue;
    };
    const QDate may15(2007, 5, 15), jun15(2007, 6, 15);
    const Case cases[] = {
        {"no escrow, no late fees", false, false, false, true, 0, 0, 55, 150, 970, 0, 0, may15},
        {"escrow account charging late fees", true, true, false, true, 15, 40, 55, 150, 970, 15, 75, may15},
        {"a new bill", false, true, true, true, 15, 0, 75, 170, 950, 15, 0, may15},
        {"the billing row left alone", true, true, false, false, 15, 40, 0, 120, 1000, 0, 0, jun15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoBills(c.escrow, c.lateFees);
        const BillingRow before = Billing();
        const Bill untouched = Bills().back();
        const BillEntry entry = Typed(c.add ? std::nullopt : std::optional<Bill>(session_.bills.front()));
        const auto answer = BillingController(session_, db_).SaveBill(entry, c.rederive, QDate(2007, 7, 20));
        const auto* out = std::get_if<engine::WriteOutcome>(&answer);
        ASSERT_NE(out, nullptr) << std::get<BillingRefusal>(answer).message.toStdString();
        ASSERT_TRUE(out->written) << out->description.toStdString();

        const std::vector<Bill> bills = Bills();
        ASSERT_EQ(bills.size(), c.add ? 3u : 2u);
        const Bill& saved = c.add ? bills.back() : bills.front();
        EXPECT_EQ(out->bill, saved);
        EXPECT_EQ(saved.billDate, entry.billDate.value);
        EXPECT_EQ(saved.billInt, C(25));
        EXPECT_EQ(saved.billPrin, C(50));
        EXPECT_EQ(saved.ltFeeAmt, C(c.fee));
        EXPECT_EQ(saved.ltFeeDate, c.fee != 0 ? QDate(2007, 5, 25) : QDate());
        EXPECT_EQ(saved.billEscr, C(c.billEscr));
        EXPECT_EQ(bills[1], untouched); // the 06/15 bill

        const BillingRow after = Billing();
        EXPECT_EQ(after.intDue, C(c.intDue));
        EXPECT_EQ(after.prinDue, C(c.prinDue));
        EXPECT_EQ(after.schdBal, C(c.schdBal));
        EXPECT_EQ(after.ltFeeDue, C(c.ltFeeDue));
        EXPECT_EQ(after.escroDue, C(c.escroDue));
        EXPECT_EQ(after.lastDue, c.rederive ? c.lastDue : before.lastDue);
        EXPECT_EQ(after.nextDue, before.nextDue);
        EXPECT_EQ(after.billAmt, before.billAmt);
        EXPECT_EQ(session_.billing, after);
        EXPECT_EQ(session_.bills, bills);
        EXPECT_EQ(StatsColumn(db_, col::STATS::BoutTabl).toDate(), QDate(2007, 7, 20));
        EXPECT_EQ(StatsColumn(db_, col::STATS::BillTabl).toDate(), c.rederive ? QDate(2007, 7, 20) : QDate());
    }
}

// Deleting the 05/15 bill: the dues are the 06/15 bill's, its escrow summed
// whatever the account's flag, and the scheduled balance takes back the
// principal the deleted bill had asked for.
TEST_F(BillsTabTest, DeletedBillRederivesTheBillingRow)
{
    TwoBills(false, false);
    const auto out =
        BillingController(session_, db_).DeleteBill(session_.bills.front().id, QDate(2007, 7, 20));
    ASSERT_TRUE(out.written) << out.description.toStdString();
    ASSERT_EQ(Bills().size(), 1u);
    EXPECT_EQ(Bills().front().billDate, QDate(2007, 6, 15));
    const BillingRow after = Billing();
    EXPECT_EQ(after.intDue, C(30));
    EXPECT_EQ(after.prinDue, C(100));
    EXPECT_EQ(after.schdBal, C(1020));
    EXPECT_EQ(after.escroDue, C(35));
    EXPECT_EQ(after.lastDue, QDate(2007, 6, 15));
    EXPECT_EQ(session_.bills, Bills());
    EXPECT_EQ(session_.billing, after);
    EXPECT_EQ(StatsColumn(db_, col::STATS::BoutTabl).toDate(), QDate(2007, 7, 20));
    EXPECT_EQ(StatsColumn(db_, col::STATS::BillTabl).toDate(), QDate(2007, 7, 20));
}

// A write that fails part way keeps nothing: a billing row the file will not
// rewrite leaves the edited (or deleted) bill and STATS as they were; a bill
// that is none of the account's is neither rewritten nor deleted.
TEST_F(BillsTabTest, FailedWriteKeepsNothing)
{
    TwoBills(true, true);
    const std::vector<Bill> bills = Bills();
    const BillingRow billing = Billing();
    db_.Execute(
        "CREATE TRIGGER billing_locked BEFORE UPDATE ON BILLING BEGIN SELECT RAISE(ABORT, 'locked'); END");
    BillingController controller(session_, db_);

    const auto answer = controller.SaveBill(Typed(bills.front()), true, QDate(2007, 7, 20));
    const auto& saved = std::get<engine::WriteOutcome>(answer);
    EXPECT_FALSE(saved.written);
    EXPECT_EQ(saved.stage, engine::WriteStage::Billing);
    const engine::WriteOutcome deleted = controller.DeleteBill(bills.front().id, QDate(2007, 7, 20));
    EXPECT_FALSE(deleted.written);
    EXPECT_EQ(deleted.stage, engine::WriteStage::Billing);
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(Billing(), billing);
    EXPECT_EQ(session_.bills, bills);
    EXPECT_TRUE(StatsColumn(db_, col::STATS::BoutTabl).isNull());
    EXPECT_TRUE(StatsColumn(db_, col::STATS::BillTabl).isNull());

    // Another account's bill.
    db_.Execute("DROP TRIGGER billing_locked");
    const long long own = bills.front().id;
    TwoBills(true, true);
    const auto other = controller.SaveBill(Typed(bills.front()), true, QDate(2007, 7, 20));
    EXPECT_EQ(std::get<engine::WriteOutcome>(other).error, 3021);
    EXPECT_EQ(controller.DeleteBill(own, QDate(2007, 7, 20)).error, 3021);
    EXPECT_EQ(tables::ReadBills(db_, QStringLiteral("B1")), bills);
    EXPECT_TRUE(StatsColumn(db_, col::STATS::BoutTabl).isNull());
}

// Deleting an account's billing setup takes its two bills and its billing
// row out of the file in one write, stamped, with the progress heard row by
// row; another account's rows stay. A deletion the file refuses part way
// (the billing row locked) keeps the bills, the row and STATS as they were.
TEST_F(BillsTabTest, BillingSetupDeletedWhole)
{
    TwoBills(true, true);
    const QString other = session_.CurAcctNum;
    const std::vector<Bill> otherBills = Bills();
    const BillingRow otherBilling = Billing();
    TwoBills(false, false);
    const std::vector<Bill> bills = Bills();
    const BillingRow billing = Billing();

    db_.Execute("CREATE TRIGGER billing_locked BEFORE DELETE ON BILLING BEGIN SELECT RAISE(ABORT, 'locked'); END");
    BillingController billings(session_, db_);
    const engine::WriteOutcome refused = billings.DeleteBilling(billings.DeletionEntry(), QDate(2007, 7, 20));
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.stage, engine::WriteStage::Billing);
    EXPECT_EQ(Bills(), bills);
    EXPECT_EQ(Billing(), billing);
    EXPECT_TRUE(StatsColumn(db_, col::STATS::BoutTabl).isNull());
    EXPECT_TRUE(StatsColumn(db_, col::STATS::BillTabl).isNull());
    db_.Execute("DROP TRIGGER billing_locked");

    std::vector<std::pair<int, int>> heard;
    const engine::WriteOutcome out = billings.DeleteBilling(
        billings.DeletionEntry(), QDate(2007, 7, 20), [&](int deleted, int total) { heard.emplace_back(deleted, total); });
    ASSERT_TRUE(out.written) << out.description.toStdString();
    EXPECT_EQ(out.deleted, 3);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(Bills().empty());
    EXPECT_FALSE(tables::ReadBilling(db_, session_.CurAcctNum));
    EXPECT_TRUE(session_.bills.empty());
    EXPECT_FALSE(session_.billing);
    EXPECT_EQ(StatsColumn(db_, col::STATS::BoutTabl).toDate(), QDate(2007, 7, 20));
    EXPECT_EQ(StatsColumn(db_, col::STATS::BillTabl).toDate(), QDate(2007, 7, 20));
    EXPECT_EQ(tables::ReadBills(db_, other), otherBills);
    EXPECT_EQ(tables::ReadBilling(db_, other), otherBilling);

    // Nothing left to delete: refused, nothing written.
    const engine::WriteOutcome again = billings.DeleteBilling(billings.DeletionEntry(), QDate(2007, 7, 21));
    EXPECT_FALSE(again.written);
    EXPECT_EQ(again.error, 3021);
    EXPECT_EQ(StatsColumn(db_, col::STATS::BillTabl).toDate(), QDate(2007, 7, 20));
}

// A box the save cannot take stops it naming the box, the first in the tab's
// order, and nothing is written: an amount pasted as "12a5", a due date that
// is none or missing, a late-fee date that is none, an amount below 0.
TEST_F(BillsTabTest, RefusedEntryWritesNothing)
{
    struct Case
    {
        const char* name;
        void (*spoil)(BillEntry&);
        QString box;
        QString title;
    };
    const QString notSaved = QStringLiteral("Data was not saved...");
    const Case cases[] = {
        {"principal 12a5", [](BillEntry& e) { e.billPrin.value.reset(); }, QStringLiteral("Billed Principal"),
         notSaved},
        {"due date 13/45/2007", [](BillEntry& e) { e.billDate.value.reset(); },
         QStringLiteral("Bill Due Date"), notSaved},
        {"no due date", [](BillEntry& e) { e.billDate.value = QDate(); }, QStringLiteral("Bill Due Date"),
         notSaved},
        {"late-fee date 2/30/2007", [](BillEntry& e) { e.ltFeeDate.value.reset(); },
         QStringLiteral("Late Fee Date"), notSaved},
        {"other below 0, escrow 12a5",
         [](BillEntry& e) {
             e.billOther.value = C(-0.01);
             e.billEscr.value.reset();
         },
         QStringLiteral("Billed Other"), notSaved},
        {"interest alone", [](BillEntry& e) { e.billInt.value.reset(); }, QStringLiteral("Billed Interest"), notSaved},
        {"other alone", [](BillEntry& e) { e.billOther.value.reset(); }, QStringLiteral("Billed Other"), notSaved},
        {"late fee alone", [](BillEntry& e) { e.ltFeeAmt.value.reset(); }, QStringLiteral("Late Fee"), notSaved},
        {"escrow alone", [](BillEntry& e) { e.billEscr.value.reset(); }, QStringLiteral("Billed Escrow"), notSaved},
    };
    TwoBills(true, true);
    const std::vector<Bill> bills = Bills();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillEntry entry = Typed(bills.front());
        c.spoil(entry);
        const auto answer = BillingController(session_, db_).SaveBill(entry, true, QDate(2007, 7, 20));
        const auto* refused = std::get_if<BillingRefusal>(&answer);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->box, c.box);
        EXPECT_EQ(refused->title, c.title);
        EXPECT_TRUE(refused->message.contains(u'"' + c.box + u'"') || c.title != notSaved)
            << refused->message.toStdString();
        EXPECT_EQ(Bills(), bills);
        EXPECT_TRUE(StatsColumn(db_, col::STATS::BoutTabl).isNull());
    }
}

} // namespace

// The billing wizard's bills, added inside the caller's transaction: each
// one's outcome in order, the session holding the bills as the transaction
// sees them (and told so once), and nothing left when the caller rolls back.
TEST_F(BillingControllerTest, WizardBillsAreAddedInTheCallersTransaction)
{
    AddBilling(false);
    session_.LoadAccount(db_, session_.CurAcctNum);
    const auto bill = [this](const QDate& date, double interest) {
        CrvnBas::Bill b;
        b.acctNum = session_.CurAcctNum;
        b.billDate = date;
        b.billInt = C(interest);
        return b;
    };
    const std::vector<CrvnBas::Bill> bills = {bill(QDate(2007, 5, 15), 75), bill(QDate(2007, 6, 15), 80)};
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        db_.Execute("DELETE FROM BILLSOUT");
        db_.Execute("UPDATE BILLING SET IntDue = 0");
        session_.LoadAccount(db_, session_.CurAcctNum);
        std::vector<session::Changes> told;
        const session::Subscription listening = session_.Subscribe([&](session::Changes c) { told.push_back(c); });
        {
            dao::Transaction tx(db_);
            const std::vector<engine::WriteOutcome> outcomes =
                session::BillingController(session_, db_).AddWizardBills(bills, QDate(2007, 5, 1));
            ASSERT_EQ(outcomes.size(), 2u);
            EXPECT_TRUE(outcomes[0].written);
            EXPECT_TRUE(outcomes[1].written);
            ASSERT_EQ(session_.bills.size(), 2u);
            EXPECT_EQ(session_.bills[1].billInt, C(80));
            // The billing row's dues follow the bills the wizard added.
            EXPECT_EQ(told, std::vector<session::Changes>{session::Changes(session::Part::Bills) | session::Part::Billing});
            EXPECT_EQ(session_.billing->intDue, C(155));
            if (commit)
                tx.Commit();
        }
        EXPECT_EQ(CrvnBas::tables::ReadBills(db_, session_.CurAcctNum).size(), commit ? 2u : 0u);
    }
    // No bills: nothing written, nothing told.
    std::vector<session::Changes> told;
    const session::Subscription listening = session_.Subscribe([&](session::Changes c) { told.push_back(c); });
    EXPECT_TRUE(session::BillingController(session_, db_).AddWizardBills({}, QDate(2007, 5, 1)).empty());
    EXPECT_TRUE(told.empty());
}
