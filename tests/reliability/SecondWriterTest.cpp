// Two Corvanes on one book: every kind of write a user's entry or choice
// feeds, with a second connection writing the rows it read between its read
// and its write. The write works from the rows as they stand, or refuses
// (naming the row) and writes nothing; nothing paid comes back, nothing
// counts twice, and the chain replays to the account's totals.
#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/Tables.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/AccountsController.h"
#include "corvane/session/BillingController.h"
#include "corvane/session/RateController.h"
#include "corvane/session/RenewalController.h"
#include "corvane/session/TranController.h"
#include "corvane/transactions/Accruals.h"
#include "tests/support/TempDir.h"

#include "platform/dao/Database.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <variant>

namespace {

using namespace CrvnBas;
using namespace session;

Cents C(double amount)
{
    return Cents::Of(amount);
}

const QString kAcct = QStringLiteral("W1");
const QDate kMay12(2007, 5, 12), kJun12(2007, 6, 12), kJun15(2007, 6, 15), kJun20(2007, 6, 20),
    kJun30(2007, 6, 30), kJul1(2007, 7, 1), kJul12(2007, 7, 12);

// What the write under test did: written, refused (naming the row in `said`
// where the controller words it), or left alone (nothing to do any more).
struct Result
{
    enum Kind { Written, Refused, LeftAlone } kind = Refused;
    QString said;
};

Result Of(const engine::WriteOutcome& out)
{
    if (out.written)
        return {Result::Written, QString()};
    if (out.stage == engine::WriteStage::Changed)
        return {Result::Refused, out.description};
    if (out.stage == engine::WriteStage::None && out.error == 0)
        return {Result::LeftAlone, QString()};
    ADD_FAILURE() << "write failed at stage " << int(out.stage) << ": " << out.description.toStdString();
    return {Result::Refused, out.description};
}

Result Of(const std::variant<BillingRefusal, engine::WriteOutcome>& saved)
{
    if (const auto* refusal = std::get_if<BillingRefusal>(&saved))
        return {Result::Refused, refusal->message};
    return Of(std::get<engine::WriteOutcome>(saved));
}

Result Of(const RateStep& step)
{
    if (step.outcome == RateStep::Done)
        return {Result::Written, QString()};
    if (step.outcome == RateStep::LeftAlone)
        return {Result::LeftAlone, QString()};
    ADD_FAILURE() << "rate step failed: " << step.errorText.toStdString();
    return {Result::Refused, step.errorText};
}

class SecondWriterTest : public ::testing::Test
{
public:
    // A fresh book: W1, 10,000.00 at 9 % on 365/360, accrued to 05/12/2007,
    // billed monthly on the 12th (475.00: its bill of 06/12 owes 75.00
    // interest and 400.00 principal; Next Due 07/12, maturity 05/12/2010).
    // `db_` is the Corvane whose write is tested, `other_` the second one.
    void NewBook(const std::function<void(dao::Database&)>& prepare)
    {
        const QString path = dir_.file(QStringLiteral("Book%1.mdb").arg(++books_));
        ASSERT_TRUE(testing_support::CopyTemplateBook(path));
        db_ = dao::Database::Open(path);
        other_ = dao::Database::Open(path);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'WORKED, EXAMPLE', "
                    "10000, 10000, 9, 9, 1, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)",
                    {kAcct, kMay12, kMay12, kMay12, kMay12});
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, "
                    "LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) "
                    "VALUES (?, 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', 2, 12, ?, ?, ?, 75, 400, 0, 0, 0, 9200, 1, "
                    "475, 475)",
                    {kAcct, QDate(2010, 5, 12), kJul12, kJun12});
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES (?, ?, 75, 400, 0, 0, 0)",
                    {kAcct, kJun12});
        if (prepare)
            prepare(db_);
        session_ = std::make_unique<AccountSession>();
        session_->CurrPostYr = 2007;
        session_->CurAcctNum = kAcct;
        session_->LoadAccount(db_, kAcct);
    }

    static Account Stored(dao::Database& db) { return *tables::ReadAccount(db, kAcct); }
    static Bill TheBill(dao::Database& db) { return tables::ReadBills(db, kAcct).front(); }

    // A payment posted by `db` on `date`, paying the bills oldest first
    // (paid bills deleted), as any Corvane posts one.
    static void Pay(dao::Database& db, const QDate& date, double interest, double principal)
    {
        engine::LinkSave save;
        save.acctNum = kAcct;
        save.link = engine::NewLink(Stored(db), date, QDateTime(date, QTime(10, 0)));
        save.link.intPymt = C(interest);
        save.link.prinPymt = C(principal);
        save.link.tranDescr = QStringLiteral("Pymt rec'd");
        save.postYear = 2007;
        save.stampDay = date;
        engine::BillPayment pay;
        pay.deletePaid = true;
        pay.today = date;
        save.payBills = pay;
        ASSERT_TRUE(engine::SaveLink(db, save).written);
    }

    // The account tab's save by `db` of the account as it reads it now, with `edit` typed over it.
    static engine::WriteOutcome SaveAccount(dao::Database& db, const Account& shown,
                                            const std::function<void(Account&)>& edit)
    {
        Account typed = shown;
        edit(typed);
        return AccountsController::SaveMoney(db, shown, typed, 2007, QDateTime(kJun20, QTime(9, 0)));
    }

    // The account's rows of every table a write here touches, and STATS.
    QStringList Rows()
    {
        QStringList rows;
        for (const char* table : {"LNCUST", "LNTRAN", "BILLING", "BILLSOUT", "BILLHIST", "Notes", "STATS"})
            for (const QVariantList& row : db_.ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                rows << QLatin1String(table) + QStringLiteral(": ") + cells.join(u'|');
            }
        return rows;
    }

    // The chain replays to the account: each link carries its predecessor's
    // state and its own accrual, the account the last link's state; the paid
    // totals are what the links paid; the billing row's dues are its bills'.
    void ExpectReplays()
    {
        const std::optional<Account> account = tables::ReadAccount(db_, kAcct);
        if (!account)
            return;
        QVariantList cust(col::LNCUST::Count);
        account->IntoRow(cust);
        std::vector<QVariantList> rows;
        Cents interest, other;
        for (const Link& link : tables::ReadChain(db_, kAcct)) {
            QVariantList row(col::LNTRAN::Count);
            link.IntoRow(row);
            rows.push_back(row);
            interest += link.intPymt;
            other += link.otherPymt;
        }
        const std::vector<engine::ChainFault> faults =
            engine::CheckChain(rows, cust, true, account->intBasis, engine::DaysInYearFor(account->intBasis));
        for (const engine::ChainFault& f : faults)
            ADD_FAILURE() << "chain breaks at link " << f.link << ", column " << f.column << ": "
                          << f.expected.toString().toStdString() << " expected, " << f.found.toString().toStdString();
        EXPECT_EQ(account->intPdLf, interest);
        EXPECT_EQ(account->otherPdLf, other);
        if (const std::optional<BillingRow> billing = tables::ReadBilling(db_, kAcct)) {
            const BillingRow summed = engine::DuesFromBills(*billing, tables::ReadBills(db_, kAcct));
            EXPECT_EQ(billing->intDue, summed.intDue);
            EXPECT_EQ(billing->prinDue, summed.prinDue);
            EXPECT_EQ(billing->otherDue, summed.otherDue);
            EXPECT_EQ(billing->ltFeeDue, summed.ltFeeDue);
        }
    }

    testing_support::TempDir dir_;
    int books_ = 0;
    dao::Database db_;
    dao::Database other_;
    std::unique_ptr<AccountSession> session_;

    AccountSession& Session() { return *session_; }
};

// The billing tab's entry of `row` as its boxes hold it.
BillingEntry TabEntry(const BillingRow& row)
{
    BillingEntry e;
    e.terms.freqIndex = row.billFreq;
    e.terms.dueCode = row.dueDate;
    e.terms.nextDue = {row.nextDue, QStringLiteral("Next Payment Due")};
    e.terms.maturity = {row.matyDate, QStringLiteral("Maturity Date")};
    e.lastDue = {row.lastDue, QStringLiteral("Oldest Payment Due")};
    e.billName = row.billName;
    e.addr1 = row.addr1;
    e.addr2 = row.addr2;
    e.cityStZip = row.cityStZip;
    e.intOnly = row.intOnly;
    e.inclInt = row.inclInt;
    e.chgLtFees = row.chgLtFees;
    const auto box = [](const Cents& v, const char* name) { return Entered<Cents>{v, QString::fromLatin1(name)}; };
    e.schdBal = box(row.schdBal, "Scheduled Principal Bal");
    e.intDue = box(row.intDue, "Billed Interest Due");
    e.prinDue = box(row.prinDue, "Billed Principal Due");
    e.otherDue = box(row.otherDue, "Billed Other Due");
    e.ltFeeDue = box(row.ltFeeDue, "Total Late Fees Due");
    e.perPymt = box(row.perPymt, "Periodic pymt");
    e.insEscro = box(row.insEscro, "Insurance escrow");
    e.taxEscro = box(row.taxEscro, "Tax escrow");
    e.othEscro = box(row.othEscro, "Other escrow");
    e.escroDue = box(row.escroDue, "Billed Escrow Due");
    e.asRead = row;
    return e;
}

// The bills tab's entry of `bill` as its boxes hold it.
BillEntry TabEntry(const Bill& bill)
{
    BillEntry e;
    e.id = bill.id;
    e.billDate = {bill.billDate, QStringLiteral("Bill Date")};
    const auto box = [](const Cents& v, const char* name) { return Entered<Cents>{v, QString::fromLatin1(name)}; };
    e.billInt = box(bill.billInt, "Interest");
    e.billPrin = box(bill.billPrin, "Principal");
    e.billOther = box(bill.billOther, "Other");
    e.ltFeeDate = {bill.ltFeeDate, QStringLiteral("Late Fee Date")};
    e.ltFeeAmt = box(bill.ltFeeAmt, "Late Fee");
    e.billEscr = box(bill.billEscr, "Escrow");
    e.asRead = bill;
    return e;
}

// The renewal window's entry over the billing row it read (`read`): nothing
// paid, renewed to 05/12/2012 from Next Due 08/12/2007, effective `effective`.
RenewalEntry Renewing(const QDate& effective, const BillingRow& read)
{
    const auto amount = [](double v, const char* box) { return Entered<Cents>{C(v), QString::fromLatin1(box)}; };
    RenewalEntry e(AsRead<BillingRow>::Of(read));
    e.newMaturity = {QDate(2012, 5, 12), QStringLiteral("New Maturity Date")};
    e.effective = {effective, QStringLiteral("Effective Trans. Date")};
    e.intPymt = amount(0, "Interest Paid with Renewal");
    e.prinPymt = amount(0, "Principal Paid with renewal");
    e.otherPymt = amount(0, "Other Amt Paid with renewal");
    e.ltFeePymt = amount(0, "Late Fees Paid with renewal");
    e.escroPmt = amount(0, "Escrow Amt Pd with renewal");
    e.nextDue = {QDate(2007, 8, 12), QStringLiteral("Next Pymt. Due")};
    e.lastDue = {QDate(2007, 8, 12), QStringLiteral("Oldest Pymt. Due")};
    e.schdBal = amount(9200, "Scheduled Prin Bal");
    e.perPymt = amount(475, "Periodic pymt");
    e.insEscro = amount(0, "Insur. escrow");
    e.taxEscro = amount(0, "Tax escrow");
    e.othEscro = amount(0, "Other escrow");
    e.chgLtFees = true;
    return e;
}

// Each case: the book as prepared, what the user's Corvane reads and builds
// its write from (handing back the write itself), what the other Corvane
// writes in between, and what must stand afterwards. Figures by hand:
//   the other Corvane's payment of 06/15 accrues 33 days on 10,000.00 and
//   the last on the 9,600.00 it leaves at 9 % / 360 (82.50 + 2.40 = 84.90)
//   and pays 75.00 interest and 400.00 principal: UnpdInt 9.90, CurrBal
//   9,600.00, the 06/12 bill paid and deleted, dues 0.00.
//   An inactivation of 06/30 after it accrues 15 days on 9,600.00: 36.00.
//   A flat late fee of 15.00 on the 06/12 bill, dated 06/22 (10 days' grace).
TEST_F(SecondWriterTest, EachWriteWorksFromTheRowsAsTheyStandOrRefuses)
{
    using Write = std::function<Result()>;
    struct Case {
        const char* name;
        std::function<void(dao::Database&)> prepare;
        std::function<Write(SecondWriterTest&)> read;
        std::function<void(SecondWriterTest&)> other;
        Result::Kind kind;
        const char* said; // part of the refusal's text, when the controller words one
        std::function<void(SecondWriterTest&)> check;
    };
    const auto floating = [](dao::Database& db) {
        db.Execute("UPDATE LNCUST SET Floating = 1, RateIndx = 1.5");
    };
    const auto matured = [](dao::Database& db) {
        db.Execute("UPDATE BILLING SET MatyDate = ?, NextDue = ?", {kJul12, kJul12});
    };
    const auto payBill = [](SecondWriterTest& t) { Pay(t.other_, kJun15, 75, 400); };
    const auto inactivate = [](dao::Database& db, const QDate& day) {
        ASSERT_TRUE(PostAccrual(db, *tables::ReadAccount(db, kAcct), kAccrInactive, day, 2007, false).written);
    };
    const auto lateFee = [](SecondWriterTest& t) -> Write {
        const Account account = Stored(t.db_);
        const BillingRow billing = *tables::ReadBilling(t.db_, kAcct);
        const quint64 at = t.db_.DataVersion();
        const Bill bill = TheBill(t.db_);
        return [&t, account, billing, at, bill] {
            engine::LateFeeCharge charge;
            charge.acctNum = kAcct;
            charge.billId = bill.id;
            charge.rule.amount = 15;
            charge.rule.pastDueDays = 10;
            charge.today = kJul1;
            charge.link = engine::NewLink(account, kJun20, QDateTime(kJul1, QTime(8, 0)));
            charge.link.tranDescr = QStringLiteral("CHARGE LATE FEE DUE");
            charge.postYear = 2007;
            charge.read = engine::LateFeeCharge::AsRead{account, billing, at};
            charge.stampDay = kJul1;
            return Of(engine::ChargeLateFee(t.db_, charge));
        };
    };
    const auto rerate = [](SecondWriterTest& t) -> Write {
        const Account read = Stored(t.db_);
        return [&t, read] {
            int postYear = 2007;
            return Of(RerateAccount(t.db_, read, RateStepKind::NewBaseRate, 8.0, kJun30, postYear, kJun30));
        };
    };
    const auto renewal = [](std::vector<long long> chosen, double interest, double principal) {
        return [=](SecondWriterTest& t) -> Write {
            RenewalController renewals(t.Session(), t.db_);
            const std::optional<RenewalStart> start = renewals.Start(kJun15);
            RenewalEntry entry = Renewing(kJun15, start->billing);
            entry.intPymt.value = C(interest);
            entry.prinPymt.value = C(principal);
            entry.chosenBills = chosen;
            for (const Bill& b : start->bills)
                if (std::find(chosen.begin(), chosen.end(), b.id) != chosen.end())
                    entry.chosenAsRead.push_back(b);
            return [&t, entry] {
                RenewalController later(t.Session(), t.db_);
                auto prepared = later.Prepare(entry, QDateTime(kJun15, QTime(15, 0)));
                auto& request = std::get<RenewalRequest>(prepared);
                BillSettings settings;
                settings.deletePaid = true;
                settings.today = kJun15;
                TransactionController(t.Session(), t.db_).PlanBillPayment(request.payment, request.paid, settings,
                                                                          nullptr);
                return Of(later.Save(request));
            };
        };
    };
    const auto billId = [](dao::Database& db) { return TheBill(db).id; };
    // The renewal as the window entered it over the billing row it read,
    // its periodic payment `perPymt` (475.00: as read).
    const auto renewalPaying = [](double perPymt) {
        return [=](SecondWriterTest& t) -> Write {
            const std::optional<RenewalStart> start = RenewalController(t.Session(), t.db_).Start(kJun15);
            RenewalEntry entry = Renewing(kJun15, start->billing);
            entry.perPymt.value = C(perPymt);
            return [&t, entry] {
                RenewalController later(t.Session(), t.db_);
                auto prepared = later.Prepare(entry, QDateTime(kJun15, QTime(15, 0)));
                auto& request = std::get<RenewalRequest>(prepared);
                BillSettings settings;
                settings.deletePaid = true;
                settings.today = kJun15;
                TransactionController(t.Session(), t.db_).PlanBillPayment(request.payment, request.paid, settings,
                                                                          nullptr);
                return Of(later.Save(request));
            };
        };
    };
    const auto billingSet = [](const char* set) {
        return [=](SecondWriterTest& t) {
            t.other_.Execute(QStringLiteral("UPDATE BILLING SET ") + QLatin1String(set));
        };
    };

    const Case cases[] = {
        {"account tab save, a posting since", nullptr,
         [](SecondWriterTest& t) -> Write {
             const Account shown = *t.Session().account;
             return [&t, shown] { return Of(SaveAccount(t.db_, shown, [](Account& a) { a.otherDue = C(25); })); };
         },
         payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.otherDue, C(25));
             EXPECT_EQ(a.intPdLf, C(75));
             EXPECT_EQ(a.currBal, C(9600));
             EXPECT_EQ(a.unpdInt, C(9.90));
         }},
        {"account tab save, the same amount changed since", nullptr,
         [](SecondWriterTest& t) -> Write {
             const Account shown = *t.Session().account;
             return [&t, shown] { return Of(SaveAccount(t.db_, shown, [](Account& a) { a.otherDue = C(25); })); };
         },
         [](SecondWriterTest& t) {
             ASSERT_TRUE(SaveAccount(t.other_, Stored(t.other_), [](Account& a) { a.otherDue = C(40); }).written);
         },
         Result::Refused, "The account W1 was changed", nullptr},
        {"account tab save, the rate changed since", nullptr,
         [](SecondWriterTest& t) -> Write {
             const Account shown = *t.Session().account;
             return [&t, shown] { return Of(SaveAccount(t.db_, shown, [](Account& a) { a.currRate = 9.5; })); };
         },
         [](SecondWriterTest& t) {
             ASSERT_TRUE(SaveAccount(t.other_, Stored(t.other_), [](Account& a) { a.currRate = 10; }).written);
         },
         Result::Refused, "The account W1 was changed", nullptr},
        {"billing tab save, a payment since", nullptr,
         [](SecondWriterTest& t) -> Write {
             BillingEntry entry = TabEntry(*t.Session().billing);
             entry.perPymt.value = C(500);
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).Save(entry, false, true, kJun20)); };
         },
         payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.perPymt, C(500));
             EXPECT_EQ(b.intDue, C(0));
             EXPECT_EQ(b.prinDue, C(0));
         }},
        {"billing tab save, the same field changed since", nullptr,
         [](SecondWriterTest& t) -> Write {
             BillingEntry entry = TabEntry(*t.Session().billing);
             entry.perPymt.value = C(500);
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).Save(entry, false, true, kJun20)); };
         },
         [](SecondWriterTest& t) {
             engine::BillingSave save;
             save.asRead = *tables::ReadBilling(t.other_, kAcct);
             save.row = *save.asRead;
             save.row.perPymt = C(480);
             ASSERT_TRUE(engine::SaveBilling(t.other_, save).written);
         },
         Result::Refused, "was changed by another user", nullptr},
        {"bills tab save, a payment since", nullptr,
         [](SecondWriterTest& t) -> Write {
             BillEntry entry = TabEntry(TheBill(t.db_));
             entry.billOther.value = C(10);
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).SaveBill(entry, true, kJun20)); };
         },
         [](SecondWriterTest& t) { Pay(t.other_, kJun15, 75, 0); }, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const Bill b = TheBill(t.db_);
             EXPECT_EQ(b.billInt, C(0));
             EXPECT_EQ(b.billPrin, C(400));
             EXPECT_EQ(b.billOther, C(10));
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->otherDue, C(10));
         }},
        {"bills tab save, the same amount paid since", nullptr,
         [](SecondWriterTest& t) -> Write {
             BillEntry entry = TabEntry(TheBill(t.db_));
             entry.billPrin.value = C(300);
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).SaveBill(entry, true, kJun20)); };
         },
         [](SecondWriterTest& t) { Pay(t.other_, kJun15, 0, 150); }, Result::Refused, "06/12/2007", nullptr},
        {"Bill Post, the chosen bill paid since", nullptr,
         [](SecondWriterTest& t) -> Write {
             TransactionController transactions(t.Session(), t.db_);
             const std::vector<Bill> bills = transactions.OutstandingBills();
             const std::vector<long long> chosen{bills.front().id};
             const ChosenBillsSum sums = SumChosenBills(bills, chosen, kJun15, false);
             PaymentEntry entry;
             entry.tranDate = {kJun15, QStringLiteral("Effective Date")};
             entry.intPymt = {sums.intPymt, QStringLiteral("Interest Paid")};
             entry.prinPymt = {sums.prinPymt, QStringLiteral("Principal Paid")};
             entry.ltFeePymt = {sums.ltFeePymt, QStringLiteral("Late Fees Paid")};
             entry.otherPymt = {sums.otherPymt, QStringLiteral("Other Paid")};
             entry.escroPmt = {sums.escroPmt, QStringLiteral("Escrow Paid")};
             entry.tranRate = {9.0, QStringLiteral("Rate")};
             entry.tranDescr = QStringLiteral("Pymt rec'd");
             entry.chosenBills = chosen;
             entry.chosenAsRead = {bills.front()};
             return [&t, entry] {
                 TransactionController later(t.Session(), t.db_);
                 auto prepared = later.Prepare(entry, std::nullopt, QDateTime(kJun15, QTime(11, 0)));
                 auto& request = std::get<engine::LinkSave>(prepared);
                 BillSettings settings;
                 settings.deletePaid = true;
                 settings.today = kJun15;
                 later.PlanBillPayment(request, entry, settings, nullptr);
                 return Of(later.Save(request, QDateTime(kJun15, QTime(11, 0))));
             };
         },
         payBill, Result::Refused, "06/12/2007", nullptr},
        {"late-fee charge, the account placed inactive since", nullptr, lateFee,
         [=](SecondWriterTest& t) { inactivate(t.other_, kJun20); }, Result::LeftAlone, nullptr, nullptr},
        {"late-fee charge, the rate changed since", nullptr, lateFee,
         [](SecondWriterTest& t) {
             ASSERT_TRUE(SaveAccount(t.other_, Stored(t.other_), [](Account& a) { a.currRate = 12; }).written);
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(TheBill(t.db_).ltFeeAmt, C(15));
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->ltFeeDue, C(15));
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.lfDue, C(15));
             EXPECT_EQ(a.currRate, 12.0);
         }},
        {"renewal, a payment since", matured, renewal({}, 0, 0), payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.intPdLf, C(75));
             EXPECT_EQ(a.currBal, C(9600));
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 2u);
             EXPECT_TRUE(tables::ReadBills(t.db_, kAcct).empty());
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->matyDate, QDate(2012, 5, 12));
         }},
        {"renewal, the chosen bill paid since", matured,
         [=](SecondWriterTest& t) { return renewal({billId(t.db_)}, 75, 400)(t); }, payBill, Result::Refused,
         "06/12/2007", nullptr},
        // The renewal's terms over the billing row as it stands.
        {"renewal, the periodic payment the renewal changes changed since", matured, renewalPaying(500),
         billingSet("PerPymt = 600, BillAmt = 600"), Result::Refused, "\"Periodic pymt\"",
         [](SecondWriterTest& t) { EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->perPymt, C(600)); }},
        {"renewal, the payment and late fees changed since, not by the renewal", matured, renewalPaying(475),
         billingSet("PerPymt = 600, BillAmt = 600, ChgLtFees = 0"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.perPymt, C(600));
             EXPECT_EQ(b.billAmt, C(600));
             EXPECT_FALSE(b.chgLtFees);
             EXPECT_EQ(b.matyDate, QDate(2012, 5, 12));
             EXPECT_EQ(b.nextDue, QDate(2007, 8, 12));
         }},
        {"renewal, a bill added since", matured, renewalPaying(475),
         [](SecondWriterTest& t) {
             engine::BillSave save;
             save.bill.acctNum = kAcct;
             save.bill.billDate = QDate(2007, 7, 20);
             save.bill.billOther = C(20);
             ASSERT_TRUE(engine::SaveBill(t.other_, save).written);
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The hand-made bill is no final bill: it stays, and so do its dues.
             std::vector<QDate> left;
             for (const Bill& b : tables::ReadBills(t.db_, kAcct))
                 left.push_back(b.billDate);
             EXPECT_EQ(left, (std::vector<QDate>{kJun12, QDate(2007, 7, 20)}));
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.otherDue, C(20));
             EXPECT_EQ(b.intDue, C(75));
             EXPECT_EQ(b.prinDue, C(400));
             EXPECT_EQ(b.matyDate, QDate(2012, 5, 12));
         }},
        {"account deletion, a payment and a bill since", nullptr,
         [](SecondWriterTest& t) -> Write {
             return [&t] { return Of(AccountsController::DeleteAccount(t.db_, t.Session(), kAcct, kJun20)); };
         },
         [](SecondWriterTest& t) {
             Pay(t.other_, kJun15, 75, 0);
             engine::BillSave save;
             save.bill.acctNum = kAcct;
             save.bill.billDate = kJul12;
             save.bill.billOther = C(20);
             ASSERT_TRUE(engine::SaveBill(t.other_, save).written);
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             for (const char* table : {"LNCUST", "LNTRAN", "BILLING", "BILLSOUT"})
                 EXPECT_TRUE(t.db_.ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(table)).empty())
                     << table;
         }},
        {"inactivation, a payment since", nullptr,
         [](SecondWriterTest& t) -> Write {
             const Account read = *t.Session().account;
             return [&t, read] { return Of(PostAccrual(t.db_, read, kAccrInactive, kJun30, 2007, false)); };
         },
         payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const Account a = Stored(t.db_);
             EXPECT_FALSE(a.activeAC);
             EXPECT_EQ(a.intPdLf, C(75));
             EXPECT_EQ(a.unpdInt, C(45.90));
         }},
        {"inactivation, placed inactive since", nullptr,
         [](SecondWriterTest& t) -> Write {
             const Account read = *t.Session().account;
             return [&t, read] { return Of(PostAccrual(t.db_, read, kAccrInactive, kJun30, 2007, false)); };
         },
         [=](SecondWriterTest& t) { inactivate(t.other_, kJun20); }, Result::Refused, nullptr, nullptr},
        {"base-rate change, the spread changed since", floating, rerate,
         [](SecondWriterTest& t) {
             ASSERT_TRUE(SaveAccount(t.other_, Stored(t.other_), [](Account& a) { a.rateIndx = 2; }).written);
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.currRate, 10.0);
             EXPECT_EQ(a.rateIndx, 2.0);
         }},
        {"base-rate change, made by the other Corvane since", floating, rerate,
         [](SecondWriterTest& t) {
             int postYear = 2007;
             ASSERT_EQ(RerateAccount(t.other_, Stored(t.other_), RateStepKind::NewBaseRate, 8.0, kJun30, postYear,
                                     kJun30)
                           .outcome,
                       RateStep::Done);
         },
         Result::LeftAlone, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 1u);
             EXPECT_EQ(Stored(t.db_).currRate, 9.5);
         }},
        {"base-rate change, the account placed inactive since", floating, rerate,
         [=](SecondWriterTest& t) { inactivate(t.other_, kJun20); }, Result::LeftAlone, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewBook(c.prepare);
        const Write write = c.read(*this);
        c.other(*this);
        const QStringList before = Rows();
        const Result result = write();
        EXPECT_EQ(result.kind, c.kind) << result.said.toStdString();
        if (c.said) {
            EXPECT_TRUE(result.said.contains(QString::fromLatin1(c.said))) << result.said.toStdString();
        }
        if (result.kind != Result::Written) {
            EXPECT_EQ(Rows(), before);
        }
        if (c.check)
            c.check(*this);
        ExpectReplays();
    }
}

} // namespace
