// The renewal controller on typed entries over a data file made from the
// template: the renewal's one write from its start to the rows it leaves, a
// write refused anywhere leaving every table as it was, and an entry whose box
// refused its text stopped naming the box. The figures are worked out by hand
// beside each case.
#include "corvane/session/RenewalController.h"
#include "tests/corvane/session/SessionBook.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

using namespace CrvnBas;
using namespace session;

const QString kRenewalInterestBox = QStringLiteral("Interest Paid with Renewal");
const QString kPrincipalBox = QStringLiteral("Principal Paid with renewal");

// The account's rows of the tables a renewal writes, and STATS, as text.
QStringList Rows(dao::Database& db, const QString& acct)
{
    QStringList rows;
    const auto add = [&](const QString& table, const QString& where, const QVariantList& values) {
        for (const QVariantList& row : db.ReadRows(QStringLiteral("SELECT * FROM ") + table + where, values)) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            rows << table + u": "_qs + cells.join(u'|');
        }
    };
    for (const char* table : {"LNCUST", "LNTRAN", "BILLSOUT", "BILLING"})
        add(QString::fromLatin1(table), QStringLiteral(" WHERE AcctNum = ?"), {acct});
    add(QStringLiteral("STATS"), QString(), {});
    return rows;
}

class RenewalControllerTest : public SessionBook
{
protected:
    // The current account's loan matured 06/30/2007: billed monthly on the
    // 15th, Next Due cut to the maturity, oldest due 06/15/2007; bills of
    // 06/15 (50.00 interest, 400.00 principal) and the maturity's 06/30
    // (10.00, 9,200.00). STATS holds no stamps.
    void Matured(const QString& acct, bool escrow)
    {
        Current(acct, escrow);
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, "
                    "LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) "
                    "VALUES (?, 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', 2, 15, ?, ?, ?, 60, 9600, 0, 0, 0, 9600, 0, "
                    "450, 450)",
                    {acct, QDate(2007, 6, 30), QDate(2007, 6, 30), QDate(2007, 6, 15)});
        for (const auto& [date, interest, principal] :
             {std::tuple{QDate(2007, 6, 15), 50.0, 400.0}, std::tuple{QDate(2007, 6, 30), 10.0, 9200.0}})
            db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                        "VALUES (?, ?, ?, ?, 0, 0, 0)",
                        {acct, date, interest, principal});
        db_.Execute("UPDATE STATS SET CustTabl = NULL, TranTabl = NULL, BillTabl = NULL, BoutTabl = NULL");
        session_.LoadAccount(db_, acct);
    }

    // The renewal as the window hands it over: effective at the maturity,
    // renewed to 06/30/2010, 60.00 interest, 400.00 principal and 25.00
    // escrow paid, oldest first; then 300.00 a month with 20.00 insurance
    // and 10.00 tax escrow from 07/15/2007, a scheduled balance of 9,600.00;
    // entered over the billing row as the session holds it (none: a new row).
    RenewalEntry Entry() const
    {
        const auto amount = [](double v, const char* box) { return Entered<Cents>{C(v), QString::fromLatin1(box)}; };
        RenewalEntry e(session_.billing ? AsRead<BillingRow>::Of(*session_.billing) : AsRead<BillingRow>::NewRow());
        e.newMaturity = {QDate(2010, 6, 30), QStringLiteral("New Maturity Date")};
        e.effective = {QDate(2007, 6, 30), QStringLiteral("Effective Trans. Date")};
        e.intPymt = {C(60), kRenewalInterestBox};
        e.prinPymt = {C(400), kPrincipalBox};
        e.otherPymt = amount(0, "Other Amt Paid with renewal");
        e.ltFeePymt = amount(0, "Late Fees Paid with renewal");
        e.escroPmt = amount(25, "Escrow Amt Pd with renewal");
        e.nextDue = {QDate(2007, 7, 15), QStringLiteral("Next Pymt. Due")};
        e.lastDue = {QDate(2007, 7, 15), QStringLiteral("Oldest Pymt. Due")};
        e.schdBal = amount(9600, "Scheduled Prin Bal");
        e.perPymt = amount(300, "Periodic pymt");
        e.insEscro = amount(20, "Insur. escrow");
        e.taxEscro = amount(10, "Tax escrow");
        e.othEscro = amount(0, "Other escrow");
        e.chgLtFees = true;
        return e;
    }

    // Prepares `entry`, plans its pass over the bills (paid bills deleted)
    // as the window does, and writes it.
    engine::WriteOutcome Renew(const RenewalEntry& entry, const QDateTime& now)
    {
        RenewalController renewals(session_, db_);
        auto prepared = renewals.Prepare(entry, now);
        auto* request = std::get_if<RenewalRequest>(&prepared);
        if (request == nullptr) {
            ADD_FAILURE() << "refused: " << std::get<Refusal>(prepared).message.toStdString();
            return {};
        }
        BillSettings settings;
        settings.deletePaid = true;
        settings.today = now.date();
        TransactionController(session_, db_).PlanBillPayment(request->payment, request->paid, settings, nullptr);
        return renewals.Save(*request);
    }
};

// The renewal of 06/30/2007, written 07/01/2007. Its link accrues 48 days on
// 10,000.00 at 9 % / 360 (120.00) and the last day on the 9,600.00 the
// payment leaves (2.40): 122.40; the account keeps 62.40 unpaid and a balance
// of 9,600.00.
//   oldest first: the 06/15 bill is paid (and deleted) and the maturity
//     bill's 10.00 interest; the maturity bill leaves with the old maturity.
//     No bill is left: every due 0.00, the oldest due Next Due, 07/15/2007.
//   the maturity bill chosen first: it takes 10.00 and the 400.00 principal
//     and leaves; the 06/15 bill takes the other 50.00 interest and still
//     owes its 400.00 principal: PrinDue 400.00, oldest due 06/15/2007.
// An escrow account pays 25.00 into escrow and bills 30.00 escrow (330.00 in
// all); one that is not pays and bills none (300.00). Nothing paid, the link
// accrues 49 days on 10,000.00 (122.50), no bill is reached and the maturity
// bill still leaves: the 06/15 bill owes 50.00 and 400.00. The billing row takes
// the new maturity, Next Due, scheduled balance and options, and STATS the
// day in each table's stamp; the session holds the rows as written.
TEST_F(RenewalControllerTest, RenewalPaysTwoBillsAndWritesTheTermsInOneWrite)
{
    struct Case {
        const char* name;
        bool escrow;
        std::vector<int> chosen;
        bool paid;       // 60.00, 400.00 and 25.00, else nothing
        double intAccr, unpdInt, currBal, escroBal;
        double totEscro, billAmt, intDue, prinDue;
        QDate lastDue;
        double billLeftInt; // the 06/15 bill's interest when it is left (-1: no bill left)
    };
    const QDate jun15(2007, 6, 15), jul15(2007, 7, 15);
    const Case cases[] = {
        {"oldest first", false, {}, true, 122.40, 62.40, 9600, 0, 0, 300, 0, 0, jul15, -1},
        {"the maturity bill chosen first", false, {1}, true, 122.40, 62.40, 9600, 0, 0, 300, 0, 400, jun15, 0},
        {"escrow account", true, {}, true, 122.40, 62.40, 9600, 25, 30, 330, 0, 0, jul15, -1},
        {"nothing paid", false, {}, false, 122.50, 122.50, 10000, 0, 0, 300, 50, 400, jun15, 50},
    };
    const QDateTime now(QDate(2007, 7, 1), QTime(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("R%1").arg(&c - cases);
        Matured(acct, c.escrow);
        RenewalEntry entry = Entry();
        for (int position : c.chosen) {
            const Bill chosen = tables::ReadBills(db_, acct).at(size_t(position));
            entry.chosenBills.push_back(chosen.id);
            entry.chosenAsRead.push_back(chosen);
        }
        if (!c.paid)
            entry.intPymt.value = entry.prinPymt.value = entry.escroPmt.value = C(0);
        const engine::WriteOutcome out = Renew(entry, now);
        ASSERT_TRUE(out.written) << out.description.toStdString();

        const std::vector<Link> chain = Chain();
        ASSERT_EQ(chain.size(), 1u);
        const Link& link = chain.back();
        EXPECT_EQ(link.tranDescr, "LOAN RENEWAL: 6/30/07 maturity");
        EXPECT_EQ(link.tranDate, QDate(2007, 6, 30));
        EXPECT_EQ(link.intPymt, C(c.paid ? 60 : 0));
        EXPECT_EQ(link.prinPymt, C(c.paid ? 400 : 0));
        EXPECT_EQ(link.escroPmt, C(c.escroBal));
        EXPECT_EQ(link.tranRate, 9.0);
        EXPECT_EQ(link.intAccr, C(c.intAccr));
        const Account account = Stored();
        EXPECT_EQ(account.currBal, C(c.currBal));
        EXPECT_EQ(account.unpdInt, C(c.unpdInt));
        EXPECT_EQ(account.escroBal, C(c.escroBal));

        const std::vector<Bill> bills = tables::ReadBills(db_, acct);
        ASSERT_EQ(bills.size(), c.billLeftInt < 0 ? 0u : 1u);
        if (!bills.empty()) {
            EXPECT_EQ(bills[0].billDate, jun15);
            EXPECT_EQ(bills[0].billInt, C(c.billLeftInt));
            EXPECT_EQ(bills[0].billPrin, C(400));
        }
        const BillingRow b = *tables::ReadBilling(db_, acct);
        EXPECT_EQ(b.matyDate, QDate(2010, 6, 30));
        EXPECT_EQ(b.nextDue, jul15);
        EXPECT_EQ(b.lastDue, c.lastDue);
        EXPECT_EQ(b.schdBal, C(9600));
        EXPECT_EQ(b.perPymt, C(300));
        EXPECT_EQ(b.totEscro, C(c.totEscro));
        EXPECT_EQ(b.billAmt, C(c.billAmt));
        EXPECT_EQ(b.intDue, C(c.intDue));
        EXPECT_EQ(b.prinDue, C(c.prinDue));
        EXPECT_TRUE(b.chgLtFees);
        EXPECT_EQ(b.dueDate, 15);

        const QVariantList stats = db_.ReadRows(QStringLiteral("SELECT * FROM STATS")).front();
        for (int column : {col::STATS::TranTabl, col::STATS::CustTabl, col::STATS::BoutTabl, col::STATS::BillTabl})
            EXPECT_EQ(stats.value(column).toDate(), now.date()) << "STATS column " << column;

        // The answer and the session hold the rows as written.
        EXPECT_EQ(out.account, account);
        EXPECT_EQ(out.links, chain);
        EXPECT_EQ(*out.billing, b);
        EXPECT_EQ(session_.account, account);
        EXPECT_EQ(session_.billing, b);
        EXPECT_EQ(session_.bills, bills);
        EXPECT_EQ(session_.CurrPostYr, 2007);
    }
}

// A file without a posting year: the renewal's first stamp takes the date
// CustTabl was stamped (12/30/2006) as STATS CurrYear, and the session the
// year 2006. A write refused anywhere (the link, a paid bill's deletion, the
// old maturity's bill, the billing row's terms, the stamps) undoes the whole
// renewal: the account's rows, its bills, its billing row and STATS are as
// they were, and so is the session's posting year; once the fault is gone
// the same request goes through.
TEST_F(RenewalControllerTest, ARefusedWriteLeavesEveryTableAsItWas)
{
    struct Case {
        const char* name;
        const char* trigger;
        engine::WriteStage stage;
    };
    const Case cases[] = {
        {"the link", "BEFORE INSERT ON LNTRAN", engine::WriteStage::Link},
        {"a paid bill's deletion", "BEFORE DELETE ON BILLSOUT WHEN OLD.BillDate = '2007-06-15'",
         engine::WriteStage::Bill},
        {"the old maturity's bill", "BEFORE DELETE ON BILLSOUT WHEN OLD.BillDate = '2007-06-30'",
         engine::WriteStage::Delete},
        {"the billing row's terms", "BEFORE UPDATE ON BILLING WHEN NEW.MatyDate = '2010-06-30'",
         engine::WriteStage::Billing},
        {"the stamps", "BEFORE UPDATE ON STATS", engine::WriteStage::Stats},
    };
    const QDateTime now(QDate(2007, 7, 1), QTime(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("F%1").arg(&c - cases);
        Matured(acct, false);
        db_.Execute("UPDATE STATS SET CurrYear = NULL, CustTabl = ?", {QDate(2006, 12, 30)});
        session_.CurrPostYr = 0;
        const QStringList before = Rows(db_, acct);
        db_.ExecuteScript(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                              .arg(QString::fromLatin1(c.trigger)));

        const engine::WriteOutcome out = Renew(Entry(), now);
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.stage, c.stage);
        EXPECT_EQ(Rows(db_, acct), before);
        EXPECT_EQ(session_.CurrPostYr, 0);
        EXPECT_EQ(db_.TransactionDepth(), 0);

        db_.ExecuteScript(QStringLiteral("DROP TRIGGER refuse;"));
        ASSERT_TRUE(Renew(Entry(), now).written);
        EXPECT_EQ(session_.CurrPostYr, 2006);
        EXPECT_EQ(db_.ReadRows(QStringLiteral("SELECT * FROM STATS")).front().value(col::STATS::CurrYear).toDate(),
                  QDate(2006, 12, 30));
        EXPECT_EQ(Chain().size(), 1u);
    }
}

// A box whose rule refused its text (an amount pasted as "12a5", a date that
// is none) holds no value: the renewal is refused naming the first such box
// in the window's order, and nothing is written. The effective date and Next
// Due cannot be left empty.
TEST_F(RenewalControllerTest, AnEntryWithABoxWithoutValueIsRefusedNamingTheBox)
{
    struct Case {
        const char* name;
        void (*spoil)(RenewalEntry&);
        QString box;
    };
    const Case cases[] = {
        {"principal 12a5", [](RenewalEntry& e) { e.prinPymt.value.reset(); }, kPrincipalBox},
        {"interest before principal",
         [](RenewalEntry& e) {
             e.prinPymt.value.reset();
             e.intPymt.value.reset();
         },
         kRenewalInterestBox},
        {"next due 13/45/2007", [](RenewalEntry& e) { e.nextDue.value.reset(); }, QStringLiteral("Next Pymt. Due")},
        {"no effective date", [](RenewalEntry& e) { e.effective.value = QDate(); },
         QStringLiteral("Effective Trans. Date")},
        {"periodic payment 1.2.3", [](RenewalEntry& e) { e.perPymt.value.reset(); }, QStringLiteral("Periodic pymt")},
        {"escrow of an account without escrow", [](RenewalEntry& e) { e.taxEscro.value.reset(); },
         QStringLiteral("Tax escrow")},
    };
    std::vector<std::pair<std::string, std::function<void(RenewalEntry&)>>> spoiled;
    std::vector<QString> boxes;
    for (const Case& c : cases) {
        spoiled.emplace_back(c.name, c.spoil);
        boxes.push_back(c.box);
    }
    // Each box alone, on an account without escrow too: none is taken as
    // 0.00 or as no date.
    const RenewalEntry typed = Entry();
    for (Entered<QDate> RenewalEntry::*date :
         {&RenewalEntry::newMaturity, &RenewalEntry::effective, &RenewalEntry::nextDue, &RenewalEntry::lastDue}) {
        spoiled.emplace_back("a date alone", [date](RenewalEntry& e) { (e.*date).value.reset(); });
        boxes.push_back((typed.*date).box);
    }
    for (Entered<Cents> RenewalEntry::*amount :
         {&RenewalEntry::intPymt, &RenewalEntry::prinPymt, &RenewalEntry::otherPymt, &RenewalEntry::ltFeePymt,
          &RenewalEntry::escroPmt, &RenewalEntry::schdBal, &RenewalEntry::perPymt, &RenewalEntry::insEscro,
          &RenewalEntry::taxEscro, &RenewalEntry::othEscro}) {
        spoiled.emplace_back("an amount alone", [amount](RenewalEntry& e) { (e.*amount).value.reset(); });
        boxes.push_back((typed.*amount).box);
    }
    Matured(QStringLiteral("P1"), false);
    const QStringList before = Rows(db_, session_.CurAcctNum);
    RenewalController renewals(session_, db_);
    for (size_t k = 0; k < spoiled.size(); ++k) {
        const Case c{spoiled[k].first.c_str(), nullptr, boxes[k]};
        SCOPED_TRACE(spoiled[k].first + " " + c.box.toStdString());
        RenewalEntry e = Entry();
        spoiled[k].second(e);
        const std::optional<Refusal> checked = RenewalController::Check(e);
        ASSERT_TRUE(checked);
        EXPECT_EQ(checked->box, c.box);
        const auto prepared = renewals.Prepare(e, QDateTime(QDate(2007, 7, 1), QTime(10, 0)));
        const auto* refused = std::get_if<Refusal>(&prepared);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->box, c.box);
        EXPECT_TRUE(refused->message.contains(u'"' + c.box + u'"')) << refused->message.toStdString();
    }
    EXPECT_FALSE(RenewalController::Check(Entry()));
    EXPECT_EQ(Rows(db_, session_.CurAcctNum), before);
}

// The renewal's billed amount is the periodic payment and every escrow, each
// escrow box alone, with a periodic payment of 0.00 among them; an account
// that is no escrow account bills none (the renewal of 06/30/2007 above).
TEST_F(RenewalControllerTest, BilledAmountTakesEachEscrow)
{
    struct Case {
        const char* name;
        bool escrow;
        double perPymt, ins, tax, oth;
        double totEscro, billAmt;
    };
    const Case cases[] = {
        {"insurance alone", true, 300, 20, 0, 0, 20, 320},
        {"tax alone", true, 300, 0, 10, 0, 10, 310},
        {"other alone", true, 300, 0, 0, 12.50, 12.50, 312.50},
        {"no periodic payment, other escrow", true, 0, 0, 0, 12.50, 12.50, 12.50},
        {"no escrow account", false, 300, 0, 0, 12.50, 0, 300},
    };
    const QDateTime now(QDate(2007, 7, 1), QTime(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("E%1").arg(&c - cases);
        Matured(acct, c.escrow);
        RenewalEntry entry = Entry();
        entry.perPymt.value = C(c.perPymt);
        entry.insEscro.value = C(c.ins);
        entry.taxEscro.value = C(c.tax);
        entry.othEscro.value = C(c.oth);
        ASSERT_TRUE(Renew(entry, now).written);
        const BillingRow b = *tables::ReadBilling(db_, acct);
        EXPECT_EQ(b.perPymt, C(c.perPymt));
        EXPECT_EQ(b.othEscro, C(c.escrow ? c.oth : 0));
        EXPECT_EQ(b.totEscro, C(c.totEscro));
        EXPECT_EQ(b.billAmt, C(c.billAmt));
    }
}

// The final bill made after the maturity day leaves with the renewal:
// 5,000.00 at 12 % on 365/365, maturity and Next Due 06/20/2007, nothing
// scheduled. The bill run of 07/10/2007 accrued the 20 days since 06/20
// (5,000.00 x 12 % x 20 / 365 = 32.88) and made the final bill dated 07/10
// (32.88 interest, 5,000.00 principal; recorded under 06/20 marked " [M]",
// no history kept); the billing row owes both, oldest due
// 07/10. Renewed effective 07/10 to 06/20/2010 with the 32.88 interest paid
// and Next Due 08/20/2007: the link accrues nothing (same day, nothing paid
// off), the interest is paid, the final bill is paid down to its principal
// and leaves, and the billing row owes nothing: PrinDue 0.00, oldest due the
// new Next Due.
TEST_F(RenewalControllerTest, FinalBillMadeAfterTheMaturityLeaves)
{
    const QString acct = QStringLiteral("M07");
    const QDate jun20(2007, 6, 20), jul10(2007, 7, 10), aug20(2007, 8, 20);
    db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, LFDue, "
                "LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'MATURED, WORKED', 5000, 5000, "
                "12, 12, 0, ?, ?, ?, ?, 32.88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)",
                {acct, QDate(2006, 6, 20), jul10, jun20, jul10});
    db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, LastDue, "
                "IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) VALUES (?, "
                "'MATURED, WORKED', 'MATURED, WORKED', 2, 20, ?, ?, ?, 32.88, 5000, 0, 0, 0, 0, 0, 150, 150)",
                {acct, jun20, jun20, jul10});
    db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                "VALUES (?, ?, 32.88, 5000, 0, 0, 0)",
                {acct, jul10});
    // The run recorded it among its bills under the maturity, marked.
    db_.Execute("INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, BillEscr) VALUES "
                "(?, 'MATURED, WORKED       [M]', ?, 32.88, 5000, 0, 0)",
                {acct, jun20});
    session_.CurAcctNum = acct;
    session_.LoadAccount(db_, acct);

    RenewalEntry entry = Entry();
    entry.newMaturity.value = QDate(2010, 6, 20);
    entry.effective.value = jul10;
    entry.intPymt.value = C(32.88);
    entry.prinPymt.value = C(0);
    entry.escroPmt.value = C(0);
    entry.nextDue.value = aug20;
    entry.lastDue.value = jul10; // what the window showed as the oldest due
    entry.schdBal.value = C(4000);
    entry.perPymt.value = C(150);
    const engine::WriteOutcome out = Renew(entry, QDateTime(jul10, QTime(15, 0)));
    ASSERT_TRUE(out.written) << out.description.toStdString();

    const std::vector<Link> chain = Chain();
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0].tranDescr, "LOAN RENEWAL: 6/20/07 maturity");
    EXPECT_EQ(chain[0].intAccr, C(0));
    EXPECT_EQ(Stored().unpdInt, C(0));
    EXPECT_EQ(Stored().currBal, C(5000));
    EXPECT_TRUE(tables::ReadBills(db_, acct).empty());
    const BillingRow b = *tables::ReadBilling(db_, acct);
    EXPECT_EQ(b.matyDate, QDate(2010, 6, 20));
    EXPECT_EQ(b.nextDue, aug20);
    EXPECT_EQ(b.lastDue, aug20);
    EXPECT_EQ(b.intDue, C(0));
    EXPECT_EQ(b.prinDue, C(0));
    EXPECT_EQ(b.schdBal, C(4000));
    EXPECT_EQ(out.deleted, 1);
}

// Bills dated after the old maturity that are not the final bill the bill run
// made for it stay with the renewal, with their dues. Renewed nothing paid,
// on the day interest was last accrued (the link accrues nothing).
//   final bill paid and gone: 5,000.00 at 12 % on 365/365, maturity
//     06/20/2007. The bill run of 07/10/2007 made the final bill (its link
//     dated 07/10, its last-run row under the maturity, marked " [M]"); a
//     payment the same day paid its 32.88 interest and 1,000.00 principal
//     and it left. A 75.00 bill of other charges dated 07/15 was added by
//     hand: it stays, OtherDue 75.00, oldest due 07/15.
//   maturity moved back before a bill: 212,500.00 at 8 % on 365/360, billed
//     monthly on the 10th; the run billed 12/10/2026 (1,417.22 interest,
//     2,500.00 principal; its link, its history and last-run rows under
//     12/10), then the maturity was moved to 12/05/2026. The 12/10 bill is no
//     final bill: it stays, IntDue 1,417.22, PrinDue 2,500.00, oldest due
//     12/10/2026.
TEST_F(RenewalControllerTest, BillsThatAreNotTheFinalBillStay)
{
    struct Case {
        const char* name;
        const char* acct;
        double balance, rate;
        int basis;
        QDate maturity, accrued, nextDue;
        double unpaid, intDue, prinDue, otherDue;
        QDate billDate;
        double billInt, billPrin, billOther;
        // What the run kept: its link, and its rows (BILLPRTD, with `history`
        // BILLHIST too) under the due date, named with the mark, with the
        // amounts of the bill it made.
        QDate runLink, runRowDue;
        const char* runRowName;
        double runInt, runPrin;
        bool history;
        QDate renewedTo, newNextDue;
    };
    const Case cases[] = {
        {"final bill paid and gone", "F01", 4000, 12, 0, QDate(2007, 6, 20), QDate(2007, 7, 10),
         QDate(2007, 7, 20), 0, 0, 0, 75, QDate(2007, 7, 15), 0, 0, 75, QDate(2007, 7, 10), QDate(2007, 6, 20),
         "MATURED, WORKED       [M]", 32.88, 5000, false, QDate(2010, 6, 20), QDate(2007, 8, 20)},
        {"maturity moved back before a bill", "F02", 212500, 8, 1, QDate(2026, 12, 5), QDate(2026, 12, 10),
         QDate(2027, 1, 10), 1417.22, 1417.22, 2500, 0, QDate(2026, 12, 10), 1417.22, 2500, 0,
         QDate(2026, 12, 10), QDate(2026, 12, 10), "MATURED, WORKED", 1417.22, 2500, true, QDate(2027, 12, 5),
         QDate(2027, 1, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QString::fromLatin1(c.acct);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'MATURED, WORKED', ?, "
                    "?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)",
                    {acct, c.balance, c.balance, c.rate, c.rate, c.basis, c.maturity.addYears(-1), c.accrued,
                     c.accrued, c.accrued, c.unpaid});
        db_.Execute("INSERT INTO LNTRAN (TranDate, TranDescr, TranRate, DaysAccr, IntAccr, AcctNum, LastUpdt, "
                    "UnpdInt, OldRate, OldPrin, PostDate) VALUES (?, 'UPDATE ACCR & PRINT BILL', ?, 0, 0, ?, ?, ?, ?, "
                    "?, ?)",
                    {c.runLink, c.rate, acct, c.runLink, c.unpaid, c.rate, c.balance, QDateTime(c.runLink, QTime(16, 10))});
        for (const char* table : {"BILLPRTD", "BILLHIST"}) {
            if (QByteArray(table) == "BILLHIST" && !c.history)
                continue;
            db_.Execute(QStringLiteral("INSERT INTO ") + QLatin1String(table) +
                            " (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther) VALUES (?, ?, ?, ?, ?, ?)",
                        {acct, QString::fromLatin1(c.runRowName), c.runRowDue, c.runInt, c.runPrin, 0.0});
        }
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, "
                    "LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) "
                    "VALUES (?, 'MATURED, WORKED', 'MATURED, WORKED', 2, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 150, 150)",
                    {acct, c.nextDue.day(), c.maturity, c.nextDue, c.billDate, c.intDue, c.prinDue, c.otherDue});
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES (?, ?, ?, ?, ?, 0, 0)",
                    {acct, c.billDate, c.billInt, c.billPrin, c.billOther});
        session_.CurAcctNum = acct;
        session_.LoadAccount(db_, acct);

        RenewalEntry entry = Entry();
        entry.newMaturity.value = c.renewedTo;
        entry.effective.value = c.accrued;
        entry.intPymt.value = C(0);
        entry.prinPymt.value = C(0);
        entry.escroPmt.value = C(0);
        entry.nextDue.value = c.newNextDue;
        entry.lastDue.value = c.billDate;
        entry.schdBal.value = C(0);
        entry.perPymt.value = C(150);
        const engine::WriteOutcome out = Renew(entry, QDateTime(c.accrued, QTime(15, 0)));
        ASSERT_TRUE(out.written) << out.description.toStdString();

        const std::vector<Bill> bills = tables::ReadBills(db_, acct);
        ASSERT_EQ(bills.size(), 1u);
        EXPECT_EQ(bills[0].billDate, c.billDate);
        const BillingRow b = *tables::ReadBilling(db_, acct);
        EXPECT_EQ(b.matyDate, c.renewedTo);
        EXPECT_EQ(b.intDue, C(c.intDue));
        EXPECT_EQ(b.prinDue, C(c.prinDue));
        EXPECT_EQ(b.otherDue, C(c.otherDue));
        EXPECT_EQ(b.lastDue, c.billDate);
        EXPECT_EQ(out.deleted, 0);
    }
}

// The renewal's terms go over the billing row as it stands when written:
// another Corvane writes the billing row of the matured loan (450.00 a month,
// no late fees, maturity 06/30/2007) after the window read it and before the
// renewal is written. What the user left as read keeps the other's value;
// what the user changed goes over a different field the other changed; a
// field both changed stops the renewal naming it, and nothing is written.
//   terms untouched: the other's 12,000.00 payment and billed amount and its
//     late fees stand beside the renewal's maturity and Next Due.
//   a different field: the user's 300.00 beside the other's late fees.
//   the same field: both changed the periodic payment.
//   the maturity: the other moved it to 12/31/2007; the renewal, which
//     changes it, was entered over 06/30.
TEST_F(RenewalControllerTest, TermsGoOverTheBillingRowAsItStands)
{
    struct Case {
        const char* name;
        const char* other; // the other Corvane's write
        double perPymt;    // the renewal's periodic payment (450.00: as read)
        bool written;
        double perPymtAfter, billAmtAfter;
        bool lateFeesAfter;
        const char* named; // the box a refusal names
    };
    const Case cases[] = {
        {"terms untouched", "UPDATE BILLING SET PerPymt = 12000, BillAmt = 12000, ChgLtFees = 1", 450, true, 12000,
         12000, true, nullptr},
        {"a different field", "UPDATE BILLING SET ChgLtFees = 1", 300, true, 300, 300, true, nullptr},
        {"the same field", "UPDATE BILLING SET PerPymt = 12000, BillAmt = 12000", 300, false, 0, 0, false,
         "\"Periodic pymt\""},
        {"the maturity", "UPDATE BILLING SET MatyDate = '2007-12-31'", 450, false, 0, 0, false,
         "\"Existing Maturity Date\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("T%1").arg(&c - cases);
        Matured(acct, false);
        // The window reads the rows, the user enters the renewal.
        const std::optional<RenewalStart> start = RenewalController(session_, db_).Start(QDate(2007, 7, 1));
        ASSERT_TRUE(start);
        // Start read the rows again: the entry is made over them.
        RenewalEntry entry = Entry();
        entry.perPymt.value = C(c.perPymt);
        entry.chgLtFees = start->billing.chgLtFees;
        {
            dao::Database other = dao::Database::Open(path_);
            other.Execute(QString::fromLatin1(c.other));
            other.Close();
        }
        const QStringList before = Rows(db_, acct);
        RenewalController renewals(session_, db_);
        auto prepared = renewals.Prepare(entry, QDateTime(QDate(2007, 7, 1), QTime(9, 0)));
        auto* request = std::get_if<RenewalRequest>(&prepared);
        ASSERT_NE(request, nullptr);
        BillSettings settings;
        settings.deletePaid = true;
        settings.today = QDate(2007, 7, 1);
        TransactionController(session_, db_).PlanBillPayment(request->payment, request->paid, settings, nullptr);
        const engine::WriteOutcome out = renewals.Save(*request);
        EXPECT_EQ(out.written, c.written) << out.description.toStdString();
        const BillingRow b = *tables::ReadBilling(db_, acct);
        if (!c.written) {
            EXPECT_EQ(out.stage, engine::WriteStage::Changed);
            EXPECT_TRUE(out.description.contains(QString::fromLatin1(c.named))) << out.description.toStdString();
            EXPECT_EQ(Rows(db_, acct), before);
            // The session holds the row as it stands.
            EXPECT_EQ(session_.billing->perPymt, b.perPymt);
            EXPECT_EQ(session_.billing->matyDate, b.matyDate);
            continue;
        }
        EXPECT_EQ(b.matyDate, QDate(2010, 6, 30));
        EXPECT_EQ(b.nextDue, QDate(2007, 7, 15));
        EXPECT_EQ(b.perPymt, C(c.perPymtAfter));
        EXPECT_EQ(b.billAmt, C(c.billAmtAfter));
        EXPECT_EQ(b.chgLtFees, c.lateFeesAfter);
        EXPECT_EQ(b.schdBal, C(9600));
    }
}

// The final bill the renewal drops is the one the bill run recorded as the
// maturity bill; a bill the run recorded as a regular bill, or one added by
// hand, stays. Monthly on the 1st, maturity moved back to 12/01/2026 after
// the run billed 12/01/2026 and 01/01/2027 under a later maturity (189.33
// interest and 463.35 principal each). Renewed to 12/01/2031 with nothing
// paid, effective on the last accrual (12/01/2026).
//   recorded as regular bills (history rows with the plain name): both stay.
//   the 12/01 bill recorded marked " [M]" under the maturity: it leaves.
//   no record at all (no history, an older book): the bill dated on the
//     maturity leaves, the later one stays.
//   the run kept records but none of a 12/01 bill (added by hand): both stay.
TEST_F(RenewalControllerTest, TheFinalBillIsTheOneTheRunRecorded)
{
    struct Case {
        const char* name;
        // The run's rows (BILLHIST) for 12/01/2026 and 01/01/2027: "" none,
        // "plain", or "M" (12/01 only).
        const char* dec;
        const char* jan;
        std::vector<QDate> left;
    };
    const QDate dec1(2026, 12, 1), jan1(2027, 1, 1), nov1(2026, 11, 1);
    const Case cases[] = {
        {"recorded as regular bills", "plain", "plain", {dec1, jan1}},
        {"recorded as the maturity bill", "M", "plain", {jan1}},
        {"no record at all", "", "", {jan1}},
        {"the run's records, none of the 12/01 bill", "", "plain", {dec1, jan1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString acct = QStringLiteral("M%1").arg(&c - cases);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'MONTHLY, MAY', "
                    "50000, 50000, 4.5, 4.5, 0, ?, ?, ?, ?, 378.66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)",
                    {acct, QDate(2020, 11, 1), dec1, nov1, dec1});
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, "
                    "LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) "
                    "VALUES (?, 'MONTHLY, MAY', 'MONTHLY, MAY', 2, 1, ?, ?, ?, 378.66, 926.70, 0, 0, 0, 0, 0, "
                    "652.68, 652.68)",
                    {acct, dec1, dec1, dec1});
        for (const QDate& d : {dec1, jan1}) {
            db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                        "VALUES (?, ?, 189.33, 463.35, 0, 0, 0)",
                        {acct, d});
            const QString kind = QString::fromLatin1(d == dec1 ? c.dec : c.jan);
            if (kind.isEmpty())
                continue;
            db_.Execute("INSERT INTO BILLHIST (AcctNum, AcctName, BillDate, BillInt, BillPrin, BillOther, BillEscr) "
                        "VALUES (?, ?, ?, 189.33, 463.35, 0, 0)",
                        {acct, kind == QLatin1String("M") ? QStringLiteral("MONTHLY, MAY         [M]") : QStringLiteral("MONTHLY, MAY"), d});
        }
        session_.CurAcctNum = acct;
        session_.LoadAccount(db_, acct);

        RenewalEntry entry = Entry();
        entry.newMaturity.value = QDate(2031, 12, 1);
        entry.effective.value = dec1;
        entry.intPymt.value = C(0);
        entry.prinPymt.value = C(0);
        entry.escroPmt.value = C(0);
        entry.nextDue.value = QDate(2027, 2, 1);
        entry.lastDue.value = dec1;
        entry.schdBal.value = C(0);
        entry.perPymt.value = C(652.68);
        const engine::WriteOutcome out = Renew(entry, QDateTime(dec1, QTime(15, 0)));
        ASSERT_TRUE(out.written) << out.description.toStdString();

        std::vector<QDate> left;
        for (const Bill& b : tables::ReadBills(db_, acct))
            left.push_back(b.billDate);
        EXPECT_EQ(left, c.left);
        const BillingRow b = *tables::ReadBilling(db_, acct);
        EXPECT_EQ(b.intDue, C(189.33 * double(c.left.size())));
        EXPECT_EQ(b.prinDue, C(463.35 * double(c.left.size())));
        EXPECT_EQ(b.lastDue, c.left.front());
    }
}

} // namespace
