// Two Corvanes on one book: every kind of write a user's entry or choice
// feeds, with a second connection writing the rows it read between its read
// and its write. The write works from the rows as they stand, or refuses
// (naming the row) and writes nothing; nothing paid comes back, nothing
// counts twice, and the chain replays to the account's totals.
#include "corvane/accounts/frmNotes.h"
#include "corvane/billing/BillRun.h"
#include "corvane/engine/BillAmounts.h"
#include "corvane/engine/Chain.h"
#include "corvane/engine/WriteService.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/records/Tables.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/AccountsController.h"
#include "corvane/session/BillCleanup.h"
#include "corvane/session/BillingController.h"
#include "corvane/session/RateController.h"
#include "corvane/session/RenewalController.h"
#include "corvane/session/TranController.h"
#include "corvane/transactions/Accruals.h"
#include "tests/corvane/session/TabEntries.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TempDir.h"

#include "controls/button/styledButton.h"

#include "platform/dao/Database.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>
#include <memory>
#include <variant>

namespace {

using namespace CrvnBas;
using namespace session;
using CrvnBas::Link; // not the transaction tests' Link
using session_test::TabEntry;

// Expected figures in the cases are written as plain dollar literals; turning them into Cents here
// makes every comparison one of money amounts rather than of doubles, so 9.90 compares exactly.
Cents C(double amount)
{
    return Cents::Of(amount);
}

// Several statements and expected refusal texts below spell 'W1' out themselves, so changing the
// number here alone would leave those cases working on an account the book does not hold.
const QString kAcct = QStringLiteral("W1");
// The order of these days carries the cases: the account is accrued to 05/12, its bill falls on
// 06/12, the other Corvane usually pays on 06/15, the user's own entries follow on 06/20 or 06/30,
// and 07/01 and 07/12 serve as days after those.
const QDate kMay12(2007, 5, 12), kJun12(2007, 6, 12), kJun15(2007, 6, 15), kJun20(2007, 6, 20),
    kJun30(2007, 6, 30), kJul1(2007, 7, 1), kJul12(2007, 7, 12);

// What the write under test did: written, refused (naming the row in `said`
// where the controller words it), or left alone (nothing to do any more).
struct Result
{
    // Refused and LeftAlone are told apart only by how the write reports itself; the test body
    // demands of both that the compared tables are exactly as they were before the write.
    enum Kind { Written, Refused, LeftAlone } kind = Refused;
    // Filled for a refusal that comes with words. The helpers below leave it empty for a write
    // that was made or left alone, so a case that expects text must be one that expects a refusal.
    QString said;
};

// Sorts an engine outcome into the three kinds. A written one wins; a stage of Changed is the
// refusal beside another writer; a stage of None without an error means there was nothing to do.
// Whatever is left is a real failure, which fails the test at once.
Result Of(const engine::WriteOutcome& out)
{
    if (out.written)
        return {Result::Written, QString()};
    if (out.stage == engine::WriteStage::Changed)
        return {Result::Refused, out.description};
    if (out.stage == engine::WriteStage::None && out.error == 0)
        return {Result::LeftAlone, QString()};
    // A database error must not pass for a refusal. The failure is recorded here, and Refused is
    // returned merely so that the rest of the case can still run and report.
    ADD_FAILURE() << "write failed at stage " << int(out.stage) << ": " << out.description.toStdString();
    return {Result::Refused, out.description};
}

// A controller can refuse before it reaches the engine, or the engine can refuse during the write.
// Both end as Refused with their wording, so a case need not know which of the two layers noticed
// the change.
Result Of(const std::variant<BillingRefusal, engine::WriteOutcome>& saved)
{
    if (const auto* refusal = std::get_if<BillingRefusal>(&saved))
        return {Result::Refused, refusal->message};
    return Of(std::get<engine::WriteOutcome>(saved));
}

// A bill run has no refusal of its own: it made at least one bill, or it made none and counts as
// left alone. A run that stopped or reports an error fails the test whatever its count of bills.
Result Of(const billing::BillRunResult& run)
{
    if (run.stopped || !run.error.isEmpty())
        ADD_FAILURE() << "the bill run stopped: " << run.error.toStdString();
    return {run.bills > 0 ? Result::Written : Result::LeftAlone, QString()};
}

// The account tabs' counterpart of the billing overload: the controller's refusal is taken with
// its message, and a saved account is judged by the same rules as any other engine outcome.
Result Of(const std::variant<Refusal, engine::AccountSaved>& saved)
{
    if (const auto* refusal = std::get_if<Refusal>(&saved))
        return {Result::Refused, refusal->message};
    return Of(std::get<engine::AccountSaved>(saved));
}

// A rate step reports Done, LeftAlone or an error. Since it has no outcome for a refusal, a rate
// case expects Written or LeftAlone, and anything else is recorded as a failure.
Result Of(const RateStep& step)
{
    if (step.outcome == RateStep::Done)
        return {Result::Written, QString()};
    if (step.outcome == RateStep::LeftAlone)
        return {Result::LeftAlone, QString()};
    ADD_FAILURE() << "rate step failed: " << step.errorText.toStdString();
    return {Result::Refused, step.errorText};
}

// Case's functions take the fixture by reference while the fixture's own AllCases returns Cases,
// so one of the two types has to be declared ahead of the other.
class SecondWriterTest;

using Write = std::function<Result()>;
// One kind of write beside one change by the other Corvane; its name names both.
struct Case {
    // CaseName turns this text into the test's name with every character but letters and digits
    // made an underscore. Two cases whose names differ only in punctuation would therefore
    // collide.
    const char* name;
    // Changes the fresh book before the session loads it, so both Corvanes start from the prepared
    // rows. Null leaves the standard book as it is.
    std::function<void(dao::Database&)> prepare;
    // Runs before the other Corvane's change and returns the write to run after it. Whatever the
    // user is supposed to have seen must be read here and captured by value; a read moved into the
    // returned function would see the changed rows and the case would test nothing.
    std::function<Write(SecondWriterTest&)> read;
    // The change between the read and the write. It is called without a check for null, so each
    // case has to give one. The bill run's cases only store their change here, for the run to make
    // midway.
    std::function<void(SecondWriterTest&)> other;
    Result::Kind kind;
    const char* said; // part of the refusal's text, when the controller words one
    // Looks at the book after the write, whichever way it went. Null means that the kind, the
    // text, the unchanged rows of a write not made, and the replay say enough.
    std::function<void(SecondWriterTest&)> check;
    // The chain replays by accrual alone: not across an inactive spell,
    // which accrues nothing.
    bool replays = true;
};

// GoogleTest finds this by its name and prints a failing parameter with it; a struct of functions
// would otherwise be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Holds one book with two connections on it and the session of the user's Corvane. NewBook must
// run first, since the other members use the databases and the session it sets up. The helpers
// that write take the database as an argument, so the same code can act as either Corvane.
class SecondWriterTest : public ::testing::Test
{
public:
    // A fresh book: W1, 10,000.00 at 9 % on 365/360, accrued to 05/12/2007,
    // billed monthly on the 12th (475.00: its bill of 06/12 owes 75.00
    // interest and 400.00 principal; Next Due 07/12, maturity 05/12/2010).
    // `db_` is the Corvane whose write is tested, `other_` the second one.
    void NewBook(const std::function<void(dao::Database&)>& prepare)
    {
        // The counter goes into the file name, so a second book made by the same fixture would get
        // its own file. The bill run names its print file by the same counter.
        const QString path = dir_.file(QStringLiteral("Book%1.mdb").arg(++books_));
        ASSERT_TRUE(testing_support::CopyTemplateBook(path));
        // Two separate connections to the same file stand for the two programs: what one of them
        // commits reaches the other only through the book, not through shared objects.
        db_ = dao::Database::Open(path);
        other_ = dao::Database::Open(path);
        // All four dates of the account are 05/12 and LNTRAN stays empty, so the first link posted
        // accrues from that day. The paid totals start at 0, which is what lets ExpectReplays
        // compare them with the plain sums over the links.
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, IntPdLf, IntPdYTD, OtherDue, OtherPdLf, RateIndx, "
                    "LFDue, LFPdYTD, LFPdLf, Floating, ActiveAC, EscrowAC, EscroBal) VALUES (?, 'WORKED, EXAMPLE', "
                    "10000, 10000, 9, 9, 1, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0)",
                    {kAcct, kMay12, kMay12, kMay12, kMay12});
        // The dues of 75 and 400 repeat the amounts of the one bill inserted next, and together
        // make the 475 of BillAmt and PerPymt. They have to agree, because ExpectReplays derives
        // the dues from the bills again and compares.
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, "
                    "LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) "
                    "VALUES (?, 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', 2, 12, ?, ?, ?, 75, 400, 0, 0, 0, 9200, 1, "
                    "475, 475)",
                    {kAcct, QDate(2010, 5, 12), kJul12, kJun12});
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES (?, ?, 75, 400, 0, 0, 0)",
                    {kAcct, kJun12});
        // Comes before the session is loaded. Done afterwards, the preparation would itself look
        // like a change made behind the user's back.
        if (prepare)
            prepare(db_);
        // A new session for each book, loaded once. Cases that use what the session holds, such as
        // its account, billing row or bills, thereby work from rows read before the other Corvane
        // wrote.
        session_ = std::make_unique<AccountSession>();
        session_->CurrPostYr = 2007;
        session_->CurAcctNum = kAcct;
        session_->LoadAccount(db_, kAcct);
    }

    // Reads the account afresh through the connection given. The result is dereferenced without a
    // test, so it must not be called once a case has deleted W1.
    static Account Stored(dao::Database& db) { return *tables::ReadAccount(db, kAcct); }
    // Takes the first bill as ReadBills returns them, which the cases rely on being the one of
    // 06/12 even after a later bill was added. At least one bill must be left.
    static Bill TheBill(dao::Database& db) { return tables::ReadBills(db, kAcct).front(); }

    // A payment posted by `db` on `date`, paying the bills oldest first
    // (paid bills deleted), as any Corvane posts one.
    static void Pay(dao::Database& db, const QDate& date, double interest, double principal)
    {
        // The link is built from the account as it stands in the file at this moment, so a second
        // payment carries on from the first. With no bills chosen the amounts go to the bills in
        // turn: 75 and 400 clear the 06/12 bill and delete it, while 75 and 0 leave it owing its
        // 400 of principal.
        engine::LinkSave save{AsRead<Link>::NewRow()};
        save.acctNum = kAcct;
        save.link = engine::NewLink(Stored(db), date, QDateTime(date, QTime(10, 0)));
        save.link.intPymt = C(interest);
        save.link.prinPymt = C(principal);
        save.link.tranDescr = QStringLiteral("Pymt rec'd");
        save.postYear = 2007;
        save.stampDay = date;
        // Asking for paid bills to be deleted makes the bill's row vanish on full payment. The
        // cases of a bill paid since depend on that, as the user's Corvane then looks for a row
        // that is gone.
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
        // The save gets both the account as shown and the account as typed. The difference between
        // the two is what the user changed; a difference between the shown one and the file is
        // what somebody else changed.
        Account typed = shown;
        edit(typed);
        return AccountsController::SaveMoney(db, shown, typed, 2007, QDateTime(kJun20, QTime(9, 0)));
    }

    // The account's rows of every table a write here touches, and STATS, as
    // a fresh reader finds them (the user's Corvane may hold a window's read).
    QStringList Rows()
    {
        // The rows are read through the second connection, for the result is compared before and
        // after a write made by the first.
        QStringList rows;
        for (const char* table : {"LNCUST", "LNTRAN", "BILLING", "BILLSOUT", "BILLHIST", "Notes", "STATS"})
            for (const QVariantList& row : other_.ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
                QStringList cells;
                // A null and an empty text would otherwise give the same cell, and a write that
                // turned one into the other would go unseen.
                for (const QVariant& v : row)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                // The table's name in front of each row tells equal rows of different tables apart
                // and makes the printed difference readable.
                rows << QLatin1String(table) + QStringLiteral(": ") + cells.join(u'|');
            }
        return rows;
    }

    // The chain replays to the account: each link carries its predecessor's
    // state and its own accrual, the account the last link's state; the paid
    // totals are what the links paid; the billing row's dues are its bills'.
    void ExpectReplays()
    {
        // Called after the write and after the case's own check. A case that ends with W1 deleted
        // has no account to replay, so it returns quietly.
        const std::optional<Account> account = tables::ReadAccount(db_, kAcct);
        if (!account)
            return;
        // The chain check works on whole rows by column position, so the account and every link
        // are laid out again as table rows, while the same pass over the links adds up what they
        // paid.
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
        // Recomputes each link from the one before it, using the account's interest basis and the
        // length of year that belongs to it. It catches a write that changed one link but left the
        // following ones, or the account, with stale figures.
        const std::vector<engine::ChainFault> faults =
            engine::CheckChain(rows, cust, true, account->intBasis, engine::DaysInYearFor(account->intBasis));
        for (const engine::ChainFault& f : faults)
            ADD_FAILURE() << "chain breaks at link " << f.link << ", column " << f.column << ": "
                          << f.expected.toString().toStdString() << " expected, " << f.found.toString().toStdString();
        // These hold because NewBook starts both lifetime totals at 0. A payment counted twice, or
        // one dropped by a write working from an old account row, shows up here even when the
        // chain itself adds up.
        EXPECT_EQ(account->intPdLf, interest);
        EXPECT_EQ(account->otherPdLf, other);
        // An account may have no billing row, as after its deletion, and then there are no dues to
        // compare.
        if (const std::optional<BillingRow> billing = tables::ReadBilling(db_, kAcct)) {
            // The dues are derived again from the bills in the file. With the bill of 06/12 still
            // owing 10.00 other beside a new bill of 20.00, the billing row has to say 30.00 other
            // due.
            const BillingRow summed = engine::DuesFromBills(*billing, tables::ReadBills(db_, kAcct));
            EXPECT_EQ(billing->intDue, summed.intDue);
            EXPECT_EQ(billing->prinDue, summed.prinDue);
            EXPECT_EQ(billing->otherDue, summed.otherDue);
            EXPECT_EQ(billing->ltFeeDue, summed.ltFeeDue);
        }
    }

    // What the other Corvane writes while a run goes on (after the run read
    // its rows, before its step writes): the runs read and write in one call.
    std::function<void()> during_;

    // Declared before the databases and so destroyed after them: both connections are gone before
    // the directory that holds their file.
    testing_support::TempDir dir_;
    int books_ = 0;
    // The connection whose write is under test. The session and the controllers work through it,
    // and NewBook opens it anew for each book.
    dao::Database db_;
    // The second Corvane's connection. Changes made between the read and the write go through it,
    // and Rows reads with it too.
    dao::Database other_;
    std::unique_ptr<AccountSession> session_;

    AccountSession& Session() { return *session_; }

    // Every case of the table below.
    static std::vector<Case> AllCases();
};

// The detail tab's entry of `link` as its boxes hold it, over the link as
// read (a new row: a new link).
PaymentEntry TabEntry(const Link& link, AsRead<Link> asRead)
{
    // The values come from `link`, what the save compares against comes from `asRead`. Passing the
    // shown link as the latter and a changed copy as the former makes an edit, and a new row makes
    // an addition.
    PaymentEntry e{std::move(asRead)};
    e.tranDate = {link.tranDate, QStringLiteral("Effective Date")};
    // These labels belong to the entry boxes. A refusal of a changed link uses other words for the
    // field, such as "Interest Payment(+) / Charge(-)", so the texts expected in the cases cannot
    // be taken from here.
    e.intPymt = {link.intPymt, QStringLiteral("Interest Paid")};
    e.prinPymt = {link.prinPymt, QStringLiteral("Principal Paid")};
    e.ltFeePymt = {link.ltFeePymt, QStringLiteral("Late Fees Paid")};
    e.otherPymt = {link.otherPymt, QStringLiteral("Other Paid")};
    e.escroPmt = {link.escroPmt, QStringLiteral("Escrow Paid")};
    e.tranRate = {link.tranRate, QStringLiteral("Rate")};
    e.tranDescr = link.tranDescr;
    e.postDate = link.postDate;
    e.floating = link.floating;
    e.floatIndx = {link.floatIndx, QStringLiteral("Spread")};
    e.noFloat = link.noFloat;
    return e;
}

// The detail tab's save of `entry` as the window makes it: prepared, its
// bills planned (a new payment), written; `asLatest` for an edit saved alone.
Result SaveEntry(AccountSession& session, dao::Database& db, const PaymentEntry& entry, const QDate& today,
                 bool asLatest = false)
{
    // The steps depend on each other: Prepare checks the entry and builds the request,
    // PlanBillPayment completes that same request through the reference, and Save writes it. All
    // of it happens at write time, so only `entry` and the session carry what was read earlier.
    TransactionController transactions(session, db);
    auto prepared = transactions.Prepare(entry, QDateTime(today, QTime(11, 0)));
    // Prepare itself may refuse, and that counts as the case's refusal with its message; nothing
    // has been written by then.
    if (const auto* refusal = std::get_if<Refusal>(&prepared))
        return {Result::Refused, refusal->message};
    auto& request = std::get<engine::LinkSave>(prepared);
    // Only the link edit sets this. The edit saved this way is refused when a later link has been
    // added since, where a recalculation from the same link takes the later one along.
    request.asLatest = asLatest;
    BillSettings settings;
    settings.deletePaid = true;
    settings.today = today;
    transactions.PlanBillPayment(request, entry, settings, nullptr);
    return Of(transactions.Save(request, QDateTime(today, QTime(11, 0))));
}

// The account tabs' entry of W1 as `db` reads it now: every column a box
// holding the value read, the contact boxes too; `typed` over it.
AccountEntry TabEntry(dao::Database& db, const std::function<void(AccountEntry&)>& typed)
{
    // The account must exist. Its contact row may not, and then the boxes hold empty texts beside
    // the account number and the contact counts as a new row, just as when the user first fills it
    // in.
    const QVariantList row = *tables::ReadAccountRow(db, kAcct);
    const std::optional<QVariantList> contact = tables::ReadContactRow(db, kAcct);
    AccountEntry e{
        .boxes = {},
        .contact = contact.value_or(QVariantList{kAcct, "", "", "", "", "", "", ""}),
        .contactBoxes = {"", "Address 1", "Address 2", "City, State, Zip Code", "Tax ID Number", "E-Mail Address",
                         "Phone Number", "Phone 2 / Fax No."},
        .rowRead = AsRead<QVariantList>::Of(row),
        .contactRead = contact ? AsRead<QVariantList>::Of(*contact) : AsRead<QVariantList>::NewRow(),
    };
    // One box for each column up to and including EscroBal, each holding the value just read, so
    // an untouched box is no change. Only two columns get a real label; the others are named by
    // their column number.
    for (int c = 0; c <= col::LNCUST::EscroBal; ++c)
        e.boxes.push_back({c, {row[c], c == col::LNCUST::Maker1   ? QStringLiteral("Maker 1")
                                       : c == col::LNCUST::OtherDue ? QStringLiteral("Billed/charged Other Amts Due")
                                                                    : QString::number(c)}});
    // Runs after all the boxes are filled, so it can overwrite any of them. It is called without a
    // test for null.
    typed(e);
    return e;
}

// The box of `column` in `e` holds `value`.
void Type(AccountEntry& e, int column, const QVariant& value)
{
    // Changes the entered value alone and leaves the row as read untouched, which is what makes it
    // a change by the user. A column without a box is passed over silently.
    for (AccountBox& b : e.boxes)
        if (b.column == column)
            b.entered.value = value;
}

// The renewal window's entry over the billing row it read (`read`): nothing
// paid, renewed to 05/12/2012 from Next Due 08/12/2007, effective `effective`.
RenewalEntry Renewing(const QDate& effective, const BillingRow& read)
{
    // Pairs an amount with its box label. The five amounts paid with the renewal are 0 to start
    // with, and the cases that pay a chosen bill put their figures in afterwards.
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
    // The scheduled balance, the periodic payment and the late-fee setting repeat what the billing
    // row of NewBook holds. Renewing therefore changes none of them by itself, and another
    // Corvane's change to them must survive, unless a case first types a different payment.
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
std::vector<Case> SecondWriterTest::AllCases()
{
    // Leaves the rate at 9 and sets a spread of 1.5. A new base rate of 8.0 then gives 8.0 + 1.5 =
    // 9.5, or 10.0 where the other Corvane has made the spread 2, so the resulting rate shows
    // which spread was used.
    const auto floating = [](dao::Database& db) {
        db.Execute("UPDATE LNCUST SET Floating = 1, RateIndx = 1.5");
    };
    // Brings the maturity forward from 2010 to 07/12/2007, the same day as Next Due, so there is
    // something to renew. A renewal written shows as a maturity of 05/12/2012 and a Next Due of
    // 08/12/2007.
    const auto matured = [](dao::Database& db) {
        db.Execute("UPDATE BILLING SET MatyDate = ?, NextDue = ?", {kJul12, kJul12});
    };
    // Pays the whole 06/12 bill through the second connection. It serves both as a bill paid since
    // and as a link added since, because it changes the account, the chain, the bill and the dues
    // at once.
    const auto payBill = [](SecondWriterTest& t) { Pay(t.other_, kJun15, 75, 400); };
    // Posts the inactivation of `day` from the account as `db` reads it now. The database is an
    // argument because it serves as the other Corvane's change and, through `inactive` and
    // `floatingInactive`, as preparation.
    const auto inactivate = [](dao::Database& db, const QDate& day) {
        ASSERT_TRUE(PostAccrual(db, *tables::ReadAccount(db, kAcct), kAccrInactive, day, 2007, false).written);
    };
    // Everything the run would have read is captured here: the account, the billing row, the bill
    // and the connection's data version. The charge hands the old rows over together with that
    // version, so the engine can be shown to work from the stored rows when they have moved on.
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
            // Ten days of grace on the bill of 06/12 end on 06/22. The run's day, 07/01, lies
            // after that, so the fee is due unless the other Corvane's change has removed the
            // reason for it.
            charge.rule.pastDueDays = 10;
            charge.today = kJul1;
            charge.link = engine::NewLink(account, kJun20, QDateTime(kJul1, QTime(8, 0)));
            charge.link.tranDescr = QStringLiteral("CHARGE LATE FEE DUE");
            charge.postYear = 2007;
            charge.read = engine::LateFeeCharge::RunRead{account, billing, at};
            charge.stampDay = kJul1;
            return Of(engine::ChargeLateFee(t.db_, charge));
        };
    };
    // The account is read first, and the new base rate of 8.0 from 06/30 is applied to it later.
    // What the step does must follow the stored row: its spread, whether it is still active, and
    // whether the change was already made.
    const auto rerate = [](SecondWriterTest& t) -> Write {
        const Account read = Stored(t.db_);
        return [&t, read] {
            int postYear = 2007;
            return Of(RerateAccount(t.db_, read, RateStepKind::NewBaseRate, 8.0, kJun30, postYear, kJun30));
        };
    };
    // The renewal window's Okay on `entry`: prepared, its bills planned, written.
    const auto saveRenewal = [](SecondWriterTest& t, const RenewalEntry& entry) {
        // Used at write time by both kinds of renewal case. Prepare is expected to succeed, as
        // std::get throws if it holds a refusal, so the refusals that the cases look for have to
        // come from Save.
        RenewalController later(t.Session(), t.db_);
        auto prepared = later.Prepare(entry, QDateTime(kJun15, QTime(15, 0)));
        auto& request = std::get<RenewalRequest>(prepared);
        BillSettings settings;
        settings.deletePaid = true;
        settings.today = kJun15;
        TransactionController(t.Session(), t.db_).PlanBillPayment(request.payment, request.paid, settings, nullptr);
        return Of(later.Save(request));
    };
    // Makes a renewal that pays `interest` and `principal` to the chosen bills. An empty list with
    // two zeros renews without paying, so a bill paid by the other Corvane in the meantime does
    // not stand in its way.
    const auto renewal = [saveRenewal](std::vector<long long> chosen, double interest, double principal) {
        return [=](SecondWriterTest& t) -> Write {
            RenewalController renewals(t.Session(), t.db_);
            const std::optional<RenewalStart> start = renewals.Start(kJun15);
            RenewalEntry entry = Renewing(kJun15, start->billing);
            entry.intPymt.value = C(interest);
            entry.prinPymt.value = C(principal);
            entry.chosenBills = chosen;
            // The chosen bills are handed over as they were read as well as by their ids. That
            // lets the save see that a bill has been paid since, instead of paying it a second
            // time.
            for (const Bill& b : start->bills)
                if (std::find(chosen.begin(), chosen.end(), b.id) != chosen.end())
                    entry.chosenAsRead.push_back(b);
            return [&t, entry, saveRenewal] { return saveRenewal(t, entry); };
        };
    };
    // An id exists only once the book has been made, so the case that chooses this bill calls it
    // inside its own read function and not while the table is being built.
    const auto billId = [](dao::Database& db) { return TheBill(db).id; };
    const auto withContact = [](dao::Database& db) {
        db.Execute("INSERT INTO CONTACT (AcctNum, Addr1, Addr2, CityStZip, TaxID, EMail, Phone1, Phone2) "
                   "VALUES ('W1', '1 Main St', '', 'Springfield', '', '', '555-0100', '')");
    };
    // Posts the payment as part of the preparation, so the chain starts with one link of 06/15 and
    // the bill is gone. The cases that edit or delete a link need it, as the standard book has no
    // links.
    const auto paid = [](dao::Database& db) { Pay(db, kJun15, 75, 400); };
    // Takes what the user types and returns the read step. The tabs' entry, with the rows as read
    // inside it, is complete before the other Corvane writes, and the save comes afterwards.
    const auto saveAccount = [](std::function<void(AccountEntry&)> typed) {
        return [typed](SecondWriterTest& t) -> Write {
            const AccountEntry entry = TabEntry(t.db_, typed);
            return [&t, entry] {
                return Of(AccountsController(t.Session()).Save(t.db_, entry, QDateTime(kJun20, QTime(9, 0))));
            };
        };
    };
    // The deletion entry is what the user was asked to confirm. Captured beforehand, it lets the
    // deletion compare the whole account with what was shown and refuse if the user would lose
    // something not seen.
    const auto deleteAccount = [](SecondWriterTest& t) -> Write {
        const std::optional<AccountDeletionEntry> entry = AccountsController::DeletionEntry(t.db_, t.Session());
        return [&t, entry] { return Of(AccountsController::DeleteAccount(t.db_, t.Session(), *entry, kJun20)); };
    };

    // What the other Corvane writes: a statement on the account's rows.
    const auto sql = [](const char* statement) {
        // Completes the statement with the account's number, joined by WHERE, or by AND where it
        // has a WHERE already: "UPDATE LNCUST SET OtherDue = 40" runs with " WHERE AcctNum = ?"
        // behind it. The pointer itself is captured, so `statement` has to be a string literal.
        return [statement](SecondWriterTest& t) {
            t.other_.Execute(QString::fromLatin1(statement) +
                                 (QString::fromLatin1(statement).contains(QStringLiteral(" WHERE ")) ? " AND " : " WHERE ") +
                                 "AcctNum = ?",
                             {kAcct});
        };
    };
    // Written while the run goes on rather than before it.
    const auto during = [](std::function<void(SecondWriterTest&)> write) {
        // Only stores the change in `during_`; the bill run's progress hook makes it. The rows
        // noted by the test body are then from before the change, which does not matter as long as
        // these cases expect a written run.
        return [write](SecondWriterTest& t) { t.during_ = [&t, write] { write(t); }; };
    };
    // The other Corvane edits the account's first link and recalculates the
    // links after it.
    const auto edits = [](std::function<void(Link&)> edit) {
        // The link as read goes in unchanged and the edit is made on the copy in `recalc.first`,
        // since the difference between the two is the edit. The chain must hold a link, so these
        // cases prepare the book with `paid` or `paidTwice`.
        return [edit](SecondWriterTest& t) {
            const Link read = tables::ReadChain(t.other_, kAcct).front();
            engine::LinksRecalc recalc{AsRead<Link>::Of(read)};
            recalc.acctNum = kAcct;
            recalc.first = read;
            edit(recalc.first);
            recalc.postYear = 2007;
            ASSERT_TRUE(engine::RecalcLinks(t.other_, recalc).written);
        };
    };
    // The other Corvane deletes the account's first link, or its bill, as
    // the tabs delete them.
    const auto deletesLink = [](SecondWriterTest& t) {
        // Needs a chain prepared with at least one link. Where that is the payment of 06/15, its
        // removal takes away the very row the user's Corvane has open.
        const Link first = tables::ReadChain(t.other_, kAcct).front();
        engine::LinkDeletion deletion{AsRead<Link>::Of(first)};
        deletion.acctNum = kAcct;
        deletion.id = first.id;
        deletion.postYear = 2007;
        ASSERT_TRUE(engine::DeleteLink(t.other_, deletion).written);
    };
    // Deletes the 06/12 bill through the engine rather than by a plain statement, with the bill as
    // the second connection reads it at that moment.
    const auto deletesBill = [](SecondWriterTest& t) {
        engine::BillDeletion deletion{AsRead<Bill>::Of(TheBill(t.other_))};
        deletion.acctNum = kAcct;
        deletion.postYear = 2007;
        ASSERT_TRUE(engine::DeleteBill(t.other_, deletion).written);
    };
    // A second link on 07/01, paying 10.00 interest and no principal, gives the recalculation from
    // 06/15 something to carry its change on to.
    const auto paidTwice = [](dao::Database& db) {
        Pay(db, kJun15, 75, 400);
        Pay(db, kJul1, 10, 0);
    };
    const auto payLater = [](SecondWriterTest& t) { Pay(t.other_, kJul1, 10, 0); };
    // The bill owes 20.00 other and nothing else, an amount the 06/12 bill lacks, so it can be
    // recognised in the dues. The save is asked to derive the dues again, which keeps bill and
    // billing row in step.
    const auto addBill = [](SecondWriterTest& t) {
        engine::BillSave save{AsRead<Bill>::NewRow()};
        save.bill.acctNum = kAcct;
        save.bill.billDate = kJul12;
        save.bill.billOther = C(20);
        save.rederive = true;
        ASSERT_TRUE(engine::SaveBill(t.other_, save).written);
    };
    // The link is made from the session's account, read before the other Corvane wrote. If the
    // save kept those figures, a balance changed in between would come back; it has to place the
    // link on the account as it stands.
    const auto newLink = [](SecondWriterTest& t) -> Write {
        Link link = engine::NewLink(*t.Session().account, kJun20, QDateTime(kJun20, QTime(11, 0)));
        link.otherPymt = C(10);
        link.tranDescr = QStringLiteral("Other rec'd");
        PaymentEntry entry = TabEntry(link, AsRead<Link>::NewRow());
        // Keeps this payment away from the outstanding bill, so the cases see nothing but its
        // effect on the chain and the account.
        entry.noBillPayment = true;
        return [&t, entry] { return SaveEntry(t.Session(), t.db_, entry, kJun20); };
    };
    // The user sees 75.00 interest and types 80.00. The link as shown travels along as the row
    // read, so a description changed by the other Corvane can be kept while a second change to the
    // interest is refused.
    const auto linkEdit = [](SecondWriterTest& t) -> Write {
        const Link shown = tables::ReadChain(t.db_, kAcct).front();
        Link typed = shown;
        typed.intPymt = C(80);
        const PaymentEntry entry = TabEntry(typed, AsRead<Link>::Of(shown));
        return [&t, entry] { return SaveEntry(t.Session(), t.db_, entry, kJun20, true); };
    };
    // Hands over the whole link as shown and not just its id. A deletion destroys all of the row,
    // so a change to any part the user has not seen is a reason to refuse, even one to the
    // description.
    const auto linkDeletion = [](SecondWriterTest& t) -> Write {
        const Link shown = tables::ReadChain(t.db_, kAcct).front();
        return [&t, shown] { return Of(TransactionController(t.Session(), t.db_).Delete(shown, kJun20, std::nullopt)); };
    };
    // Two copies of the link are captured, as shown and as edited. The request is only prepared
    // once the other Corvane has written, so it meets a link that may be changed or gone.
    const auto recalculation = [](SecondWriterTest& t) -> Write {
        const Link shown = tables::ReadChain(t.db_, kAcct).front();
        Link edited = shown;
        edited.prinPymt = C(450);
        return [&t, shown, edited] {
            TransactionController transactions(t.Session(), t.db_);
            const std::optional<engine::LinksRecalc> request =
                transactions.PrepareRecalc(AsRead<Link>::Of(shown), edited, -99, kJul12);
            return Of(transactions.Recalc(*request));
        };
    };
    // One field differs from the billing row as read, the periodic payment. The boxes of the dues
    // still hold the old amounts, and the save must not write those back over a payment posted
    // since.
    const auto billingTab = [](SecondWriterTest& t) -> Write {
        BillingEntry entry = TabEntry(*t.Session().billing);
        entry.perPymt.value = C(500);
        return [&t, entry] { return Of(BillingController(t.Session(), t.db_).Save(entry, true, kJun20)); };
    };
    const auto billsTab = [](SecondWriterTest& t) -> Write {
        BillEntry entry = TabEntry(TheBill(t.db_));
        entry.billOther.value = C(10);
        return [&t, entry] { return Of(BillingController(t.Session(), t.db_).SaveBill(entry, true, kJun20)); };
    };
    // The id is taken from the session's bills, that is from the list the user is looking at. The
    // controller then has to find out whether the bill behind it is still the one shown.
    const auto billDeletion = [](SecondWriterTest& t) -> Write {
        const long long id = t.Session().bills.front().id;
        return [&t, id] {
            const engine::WriteOutcome out = BillingController(t.Session(), t.db_).DeleteBill(id, kJun20);
            return out.stage == engine::WriteStage::Changed ? Result{Result::Refused, out.description} : Of(out);
        };
    };
    // A payment of exactly what the chosen bill owed when it was read. The bill goes into the
    // entry as it was, so the save can compare it with the stored one; it is the chosen bill that
    // gets paid, not the oldest.
    const auto billPost = [](SecondWriterTest& t) -> Write {
        TransactionController transactions(t.Session(), t.db_);
        const std::vector<Bill> bills = transactions.OutstandingBills();
        Link link = engine::NewLink(*t.Session().account, kJun15, QDateTime(kJun15, QTime(11, 0)));
        link.intPymt = bills.front().billInt;
        link.prinPymt = bills.front().billPrin;
        link.tranDescr = QStringLiteral("Pymt rec'd");
        PaymentEntry entry = TabEntry(link, AsRead<Link>::NewRow());
        entry.chosenBills = {bills.front()};
        return [&t, entry] { return SaveEntry(t.Session(), t.db_, entry, kJun15); };
    };
    // Makes the periodic payment cover the interest as well. A bill's interest and principal then
    // add up to the payment, so the total shows which payment the run used.
    const auto inclInt = [](dao::Database& db) { db.Execute("UPDATE BILLING SET InclInt = 1"); };
    // Nothing is read in advance, because the run does its reading and writing inside one call.
    // The other Corvane therefore has to be let in by way of the progress hook.
    const auto billRun = [](SecondWriterTest& t) -> Write {
        return [&t] {
            billing::BillRunOptions o;
            o.through = kJul12;
            o.today = kJul12;
            o.clock = [] { return QDateTime(kJul12, QTime(9, 0)); };
            o.sortField = QStringLiteral("AcctNum");
            o.currPostYr = 2007;
            o.autoPastDue = false;
            o.printPath = t.dir_.file(QStringLiteral("~pbBook%1.tmp").arg(t.books_));
            billing::BillRunHooks hooks;
            hooks.progress = [&t](long done, long total, const QString&) {
                // With one account the hook's first call of use is at 0 of 1, before that account
                // is done. std::exchange empties `during_` as it hands the change out, so later
                // calls cannot make the same change again.
                if (done < total && t.during_)
                    std::exchange(t.during_, nullptr)();
            };
            return Of(billing::RunBills(t.db_, o, hooks));
        };
    };
    const auto inactivation = [](SecondWriterTest& t) -> Write {
        const Account read = *t.Session().account;
        return [&t, read] { return Of(PostAccrual(t.db_, read, kAccrInactive, kJun30, 2007, false)); };
    };
    // Dated 06/12, before the reinstatement of 06/20 and before the payment of 06/15 that one case
    // lets the other Corvane post in between.
    const auto inactive = [=](dao::Database& db) { inactivate(db, kJun12); };
    // Reads and writes in one go through whichever connection it is given, and hands back the
    // result so that the caller can assert that the other Corvane really did reinstate the
    // account.
    const auto reinstate = [](dao::Database& db) {
        Link link = engine::NewLink(Stored(db), kJun20, QDateTime(kJun20, QTime(10, 0)));
        link.tranDescr = QStringLiteral("REINSTATED TO ACTIVE STATUS");
        return Of(AccountsController::Reactivate(db, kAcct, link, kJun20, 2007, kJun20));
    };
    // The window's reinstatement: its link made from the account as read.
    const auto reinstatement = [](SecondWriterTest& t) -> Write {
        Link link = engine::NewLink(Stored(t.db_), kJun20, QDateTime(kJun20, QTime(10, 0)));
        link.tranDescr = QStringLiteral("REINSTATED TO ACTIVE STATUS");
        return [&t, link] { return Of(AccountsController::Reactivate(t.db_, kAcct, link, kJun20, 2007, kJun20)); };
    };
    // The renewal as the window entered it over the billing row it read,
    // its periodic payment `perPymt` (475.00: as read).
    const auto renewalPaying = [saveRenewal](double perPymt) {
        // A renewal that pays nothing and chooses no bills. With 500 typed over the 475 read, the
        // payment is something the renewal changes; with 475 it is not, and the stored payment has
        // the last word.
        return [=](SecondWriterTest& t) -> Write {
            const std::optional<RenewalStart> start = RenewalController(t.Session(), t.db_).Start(kJun15);
            RenewalEntry entry = Renewing(kJun15, start->billing);
            entry.perPymt.value = C(perPymt);
            return [&t, entry, saveRenewal] { return saveRenewal(t, entry); };
        };
    };
    // The statement carries no WHERE, which is enough because the book holds a single billing row.
    const auto billingSet = [](const char* set) {
        return [=](SecondWriterTest& t) {
            t.other_.Execute(QStringLiteral("UPDATE BILLING SET ") + QLatin1String(set));
        };
    };

    // The notes window of W1 on the user's Corvane, its note of 06/01 (the
    // only one read) in edit mode with `typed` into its boxes; its Save (or,
    // with `deleting`, its Delete, confirmed) is the write. A refusal is the
    // message that starts with `refusal`; none is expected without it.
    const auto withNote = [](dao::Database& db) {
        db.Execute("INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('W1', '2007-06-01', 'Call back')");
    };
    const auto noteWrite = [](std::function<void(frmNotes&)> typed, bool deleting, const char* refusal) {
        return [=](SecondWriterTest& t) -> Write {
            // The window has to stay open with its typed text from the read until the write.
            // Shared ownership keeps it alive inside the returned function, which std::function
            // requires to be copyable.
            auto notes = std::make_shared<frmNotes>(t.db_, kAcct, QStringLiteral("WORKED, EXAMPLE"));
            notes->show();
            // The first click on this button opens the note for editing; the same button, clicked
            // again at write time, saves it.
            testing_support::Click(notes->cmdEditSave);
            if (typed)
                typed(*notes);
            return [notes, deleting, refusal] {
                // The boxes expected are put in the script in the order they appear: the
                // confirmation first when deleting, then the refusal if the case expects one. It
                // has to be set up before the click that opens them.
                testing_support::ModalScript script;
                if (deleting)
                    script.MsgBox(QStringLiteral("Please confirm action..."),
                                  testing_support::Contains(QStringLiteral("will be deleted")), forms::vbOK);
                const QString refused =
                    deleting ? QStringLiteral("Record deletion failed!") : QStringLiteral("Data was not saved...");
                if (refusal)
                    script.MsgBox(refused, testing_support::Contains(QString::fromLatin1(refusal)), forms::vbOK);
                testing_support::Click(deleting ? notes->cmdDelete : notes->cmdEditSave);
                script.Verify();
                // The window returns no outcome, so the box titles tell it. A refusal box yields
                // its text; with no such box the write counts as made, and the case's check on the
                // notes held proves that it was.
                for (const testing_support::ModalScript::Asked& asked : script.asked())
                    if (asked.title == refused)
                        return Result{Result::Refused, asked.text};
                return Result{Result::Written, QString()};
            };
        };
    };
    const auto typeMemo = [](frmNotes& n) { testing_support::TypeInto(n.txtNote2, QStringLiteral("MINE")); };
    // The account's notes as the file holds them: "date|memo", oldest first.
    const auto notesHeld = [](SecondWriterTest& t) {
        // Read through the second connection and sorted by date, so that the list is the same
        // however the rows lie in the table.
        QStringList held;
        for (const QVariantList& row :
             t.other_.ReadRows(QStringLiteral("SELECT [Date], Memo FROM Notes ORDER BY [Date]")))
            held << row[0].toString() + u'|' + row[1].toString();
        return held;
    };

    // The billing set-up's deletion of W1: the question (the rows it shows)
    // before the other Corvane writes, Yes after.
    const auto billingDeletion = [](SecondWriterTest& t) -> Write {
        const BillingDeletionEntry shown = BillingController(t.Session(), t.db_).DeletionEntry();
        return [&t, shown] { return Of(BillingController(t.Session(), t.db_).DeleteBilling(shown, kJun20)); };
    };
    // Shows that the billing row exists with the given name beside the given number of bills. The
    // refused deletions use it to prove that nothing went, and the wizard's cases to prove whose
    // row was kept.
    const auto billingKept = [](const char* billName, size_t bills) {
        return [=](SecondWriterTest& t) {
            ASSERT_TRUE(tables::ReadBilling(t.db_, kAcct));
            EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->billName, QString::fromLatin1(billName));
            EXPECT_EQ(tables::ReadBills(t.db_, kAcct).size(), bills);
        };
    };
    // The account tabs' Save of a new account W2 (W1's figures, its own name
    // and contact), as the tabs hand it over.
    const auto newAccount = [](SecondWriterTest& t) -> Write {
        // The entry is first filled from W1 and then made a new account: another number and name,
        // and both rows marked as new. Without those marks the save would take it for an edit of
        // the row it was read from.
        AccountEntry entry = TabEntry(t.db_, [](AccountEntry& e) {
            Type(e, col::LNCUST::AcctNum, QStringLiteral("W2"));
            Type(e, col::LNCUST::AcctName, QStringLiteral("MINE, NEW"));
        });
        entry.rowRead = AsRead<QVariantList>::NewRow();
        entry.contact = {"W2", "2 Oak St", "", "Shelbyville", "", "", "", ""};
        entry.contactRead = AsRead<QVariantList>::NewRow();
        return [&t, entry] {
            const auto saved = AccountsController(t.Session()).Save(t.db_, entry, QDateTime(kJun20, QTime(9, 0)));
            // A number the file holds already stops a new account: the engine's duplicate key.
            if (const auto* out = std::get_if<engine::AccountSaved>(&saved); out && out->error == dao::errDuplicateKey)
                return Result{Result::Refused, out->description};
            // Any other result takes the usual path. The duplicate key is handled ahead of it
            // because Of would otherwise record that database error as a failure of the test.
            return Of(saved);
        };
    };
    // The other Corvane adds an account numbered `number`, named THEIRS.
    const auto addsAccount = [](const char* number) {
        // Copies W1's row so that every column has a sensible value. One case passes " w2", with a
        // leading space and a small letter, which has to count as the same number as W2.
        return [=](SecondWriterTest& t) {
            QVariantList row = *tables::ReadAccountRow(t.other_, kAcct);
            row[col::LNCUST::AcctNum] = QString::fromLatin1(number);
            row[col::LNCUST::AcctName] = QStringLiteral("THEIRS");
            tables::AddAccountRow(t.other_, row);
        };
    };
    const auto accountNamed = [](const char* number, const char* name) {
        return [=](SecondWriterTest& t) {
            // Searches without regard to case or outer spaces and demands exactly one row, so a
            // second account slipped in under a variant of the number would fail here.
            const auto rows = t.other_.ReadRows(
                QStringLiteral("SELECT AcctName FROM LNCUST WHERE trim(AcctNum) = ? COLLATE NOCASE"),
                {QString::fromLatin1(number)});
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows.front().front().toString(), QString::fromLatin1(name));
        };
    };
    // The billing tab's Save after the billing wizard: W1's billing row added
    // (monthly on the 12th, 475.00) and the wizard's bill of 06/12, in one
    // transaction as the tab saves them.
    const auto noBilling = [](dao::Database& db) {
        db.Execute("DELETE FROM BILLSOUT");
        db.Execute("DELETE FROM BILLING");
    };
    // What the wizard would enter is built by hand, as there is no billing row to read. The row is
    // marked as new, so finding one for the account at write time is the conflict.
    const auto wizardBilling = [](SecondWriterTest& t) -> Write {
        BillingRow row;
        row.acctNum = kAcct;
        row.billName = QStringLiteral("MINE");
        row.billFreq = engine::kFreqMonthly;
        row.dueDate = 12;
        row.matyDate = QDate(2010, 5, 12);
        row.nextDue = kJul12;
        row.lastDue = kJun12;
        row.schdBal = C(9200);
        row.perPymt = C(475);
        row.intDue = C(75);
        row.prinDue = C(400);
        row.chgLtFees = true;
        BillingEntry entry = TabEntry(row);
        entry.asRead = AsRead<BillingRow>::NewRow();
        Bill bill;
        bill.acctNum = kAcct;
        bill.billDate = kJun12;
        bill.billInt = C(75);
        bill.billPrin = C(400);
        return [&t, entry, bill] {
            // The row and the bill belong together. Both early returns leave before the commit, so
            // a refused row or a failed bill leaves neither of them behind.
            dao::Transaction tx(t.db_);
            BillingController billing(t.Session(), t.db_);
            const Result added = Of(billing.Save(entry, true, kJun20));
            if (added.kind != Result::Written)
                return added;
            for (const engine::WriteOutcome& out : billing.AddWizardBills({bill}, kJun20))
                if (!out.written)
                    return Of(out);
            tx.Commit();
            return added;
        };
    };
    // The notices' pass dating the 06/12 bill, whose fee under a rule of 5 %
    // of its interest came to 0 (its interest 0.00 as read).
    const auto noInterest = [](dao::Database& db) {
        // The bill and the billing row are set to 0 together, so the dues agree with the bills
        // before the case begins.
        db.Execute("UPDATE BILLSOUT SET BillInt = 0");
        db.Execute("UPDATE BILLING SET IntDue = 0");
    };
    // Only the bill's id is kept, and the fee is worked out at write time. At 0.00 interest 5 %
    // gives 0.00 and the bill is merely dated; once the interest is 75.00 the fee would be 3.75,
    // so the bill must not be dated as one without a fee.
    const auto dateLateFee = [](SecondWriterTest& t) -> Write {
        const long long id = TheBill(t.db_).id;
        return [&t, id] {
            const engine::LateFeeOptions rule{.percent = true, .amount = 5, .onPrin = false, .onInt = true};
            return Of(engine::DateLateFee(t.db_, {kAcct, id, rule, kJul1, 2007, kJul1}));
        };
    };
    // The change to fixed rates for W1, floating and inactive: its rate only,
    // from the account the run read.
    const auto floatingInactive = [=](dao::Database& db) {
        floating(db);
        inactivate(db, kJun12);
    };
    // The account as the run read it goes in with the base rate of 8.0. The fixed rate is that
    // base plus the spread now stored: 9.5 with the spread of 1.5, and 10.0 when it has been made
    // 2.
    const auto fixRate = [](SecondWriterTest& t) -> Write {
        const Account read = Stored(t.db_);
        return [&t, read] {
            return Of(RateController(t.Session(), t.db_).FixRateOnly(read, 8.0, kJun30, QDateTime(kJun30, QTime(8, 0))));
        };
    };
    // The clean-up of paid bills; W1's bill of 06/12 paid (all its amounts 0).
    const auto billPaid = [](dao::Database& db) {
        // The amounts are cleared by statement and not by a payment, so the paid bill stays in the
        // table for the clean-up to find and the chain stays empty.
        db.Execute("UPDATE BILLSOUT SET BillInt = 0, BillPrin = 0");
        db.Execute("UPDATE BILLING SET IntDue = 0, PrinDue = 0");
    };
    // Nothing is captured, so all that was read beforehand is what the session loaded in NewBook.
    // Whether a bill is paid has to be settled when the deletion is made.
    const auto paidBillsDeletion = [](SecondWriterTest& t) -> Write {
        return [&t] { return Of(session::DeletePaidBills(t.Session(), t.db_, kJun20, {})); };
    };
    // Gives the date and the other amount alone: the paid bill of 06/12 reads "06/12 0.00", and
    // after 20.00 was billed to it again "06/12 20.00".
    const auto billsHeld = [](SecondWriterTest& t) {
        QStringList held;
        for (const Bill& b : tables::ReadBills(t.db_, kAcct))
            held << b.billDate.toString(QStringLiteral("MM/dd")) + u' ' + QString::number(b.billOther.Value(), 'f', 2);
        return held;
    };

    // The other Corvane deletes W1 with every row it has.
    const auto deletesAccount = [](SecondWriterTest& t) {
        for (const char* table : {"LNTRAN", "BILLSOUT", "BILLING", "CONTACT", "Notes", "LNCUST"})
            t.other_.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table) + QStringLiteral(" WHERE AcctNum = ?"),
                             {kAcct});
    };
    // The whole sentence is expected. For the inactivation it serves twice, as the text awaited by
    // the message script and as the text looked for in the result.
    const char* const accountDeleted =
        "The account W1 was deleted by another user or program since it was shown: nothing was saved.";
    const char* const accountDeletedNotDeleted =
        "The account W1 was deleted by another user or program since it was shown: nothing was deleted.";
    // The inactivation of W1 on 06/30 as the account tabs hand it over while
    // edited, `typed` over the rows as they read them, written as the window
    // writes it (UpdtAccruals on the window's book). A refusal is the message
    // "Data was not saved..." with `refusal` in it.
    const auto inactivationWithEdits = [](std::function<void(AccountEntry&)> typed, const char* refusal) {
        return [=](SecondWriterTest& t) -> Write {
            const AccountEntry entry = TabEntry(t.db_, typed);
            return [&t, entry, refusal] {
                CustDraft cust;
                ContactDraft contact;
                const AccountEdits edits{entry, cust, contact};
                // UpdtAccruals is not given a database, it finds the book through the main
                // window's data. That is shared by the whole program, so it is pointed at this
                // book for the call and cleared again before the function returns.
                MainWindowData().db = &t.db_;
                testing_support::ModalScript script;
                if (refusal)
                    script.MsgBox(QStringLiteral("Data was not saved..."),
                                  testing_support::Contains(QString::fromLatin1(refusal)), forms::vbOK);
                int error = 0;
                const bool done =
                    UpdtAccruals(t.Session(), kAccrInactive, QStringLiteral("06/30/2007"), error, &edits);
                script.Verify();
                MainWindowData().db = nullptr;
                if (done)
                    return Result{Result::Written, QString()};
                // A false return alone could be any failure. The error code shows that it was
                // refused on account of the other writer.
                EXPECT_EQ(error, kRefusedBesideAnother);
                return Result{Result::Refused, script.asked().empty() ? QString() : script.asked().back().text};
            };
        };
    };
    const auto officer = [](const char* value) {
        return [=](AccountEntry& e) { Type(e, col::LNCUST::Officer, QString::fromLatin1(value)); };
    };

    // Each entry gives the fields in Case's order: name, preparation, read step, the other's
    // change, expected kind, expected text, check, replay. The table outlives this function, so
    // the functions in it must capture the helpers above by value, as [=] does; a capture by
    // reference would dangle when the tests run.
    return {
        {"account tab save, a posting since", nullptr,
         [](SecondWriterTest& t) -> Write {
             const Account shown = *t.Session().account;
             return [&t, shown] { return Of(SaveAccount(t.db_, shown, [](Account& a) { a.otherDue = C(25); })); };
         },
         payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The user typed only the other amount due, so that is taken from the entry. The paid
             // interest, balance and unpaid interest come from the payment posted since, although
             // the account on the user's screen still showed the old ones.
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
             // Both Corvanes change the same amount, to 40.00 and to 25.00. Neither can be
             // preferred, so the second save is refused and the 40.00 stands.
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
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).Save(entry, true, kJun20)); };
         },
         payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The new periodic payment is stored while both dues stay 0.00. Had the save written
             // the entry as a whole, the 75.00 and 400.00 already paid would be owed again.
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.perPymt, C(500));
             EXPECT_EQ(b.intDue, C(0));
             EXPECT_EQ(b.prinDue, C(0));
         }},
        {"billing tab save, the same field changed since", nullptr,
         [](SecondWriterTest& t) -> Write {
             BillingEntry entry = TabEntry(*t.Session().billing);
             entry.perPymt.value = C(500);
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).Save(entry, true, kJun20)); };
         },
         [](SecondWriterTest& t) {
             // The other Corvane's own save starts from the row as it reads it and sets 480,
             // against the 500 the user typed. The refusal names the field by its box label.
             engine::BillingSave save{AsRead<BillingRow>::Of(*tables::ReadBilling(t.other_, kAcct))};
             save.row = save.asRead.row();
             save.row.perPymt = C(480);
             ASSERT_TRUE(engine::SaveBilling(t.other_, save).written);
         },
         Result::Refused, "The field \"Periodic pymt\" of the Billing Info record of acct. W1 was changed", nullptr},
        {"bills tab save, a payment since", nullptr,
         [](SecondWriterTest& t) -> Write {
             BillEntry entry = TabEntry(TheBill(t.db_));
             entry.billOther.value = C(10);
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).SaveBill(entry, true, kJun20)); };
         },
         [](SecondWriterTest& t) { Pay(t.other_, kJun15, 75, 0); }, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The payment took the bill's interest to 0.00 and the user's entry adds 10.00 other.
             // The billing row follows the merged bill, so its other amount due is 10.00 too.
             const Bill b = TheBill(t.db_);
             EXPECT_EQ(b.billInt, C(0));
             EXPECT_EQ(b.billPrin, C(400));
             EXPECT_EQ(b.billOther, C(10));
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->otherDue, C(10));
         }},
        {"bills tab save, the same amount paid since", nullptr,
         [](SecondWriterTest& t) -> Write {
             BillEntry entry = TabEntry(TheBill(t.db_));
             // The user types 300.00 over the 400.00 read while the other Corvane pays 150.00 of
             // it, which leaves 250.00 on the bill. Storing the 300.00 would undo part of the
             // payment, so it is refused.
             entry.billPrin.value = C(300);
             return [&t, entry] { return Of(BillingController(t.Session(), t.db_).SaveBill(entry, true, kJun20)); };
         },
         [](SecondWriterTest& t) { Pay(t.other_, kJun15, 0, 150); }, Result::Refused,
         "The field \"Billed Principal for pymt. period\" of the Outstanding Bill of 06/12/2007 for acct. W1 was "
         "changed",
         nullptr},
        {"Bill Post, the chosen bill paid since", nullptr,
         [](SecondWriterTest& t) -> Write {
             // Unlike `billPost`, this case takes its amounts from the sums of the chosen bills,
             // 75.00 and 400.00 for the one bill here, and makes the entry without a link behind
             // it.
             TransactionController transactions(t.Session(), t.db_);
             const std::vector<Bill> bills = transactions.OutstandingBills();
             const std::vector<long long> chosen{bills.front().id};
             const ChosenBillsSum sums = SumChosenBills(bills, chosen, kJun15, false);
             PaymentEntry entry{AsRead<Link>::NewRow()};
             entry.tranDate = {kJun15, QStringLiteral("Effective Date")};
             entry.intPymt = {sums.intPymt, QStringLiteral("Interest Paid")};
             entry.prinPymt = {sums.prinPymt, QStringLiteral("Principal Paid")};
             entry.ltFeePymt = {sums.ltFeePymt, QStringLiteral("Late Fees Paid")};
             entry.otherPymt = {sums.otherPymt, QStringLiteral("Other Paid")};
             entry.escroPmt = {sums.escroPmt, QStringLiteral("Escrow Paid")};
             entry.tranRate = {9.0, QStringLiteral("Rate")};
             entry.tranDescr = QStringLiteral("Pymt rec'd");
             entry.chosenBills = {bills.front()};
             return [&t, entry] {
                 TransactionController later(t.Session(), t.db_);
                 auto prepared = later.Prepare(entry, QDateTime(kJun15, QTime(11, 0)));
                 // Prepare is expected to accept the entry although the bill is gone; std::get
                 // would throw otherwise. The refusal that names the bill's date comes from the
                 // save.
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
             // The fee of 15.00 appears in all three places: the bill, the dues and the account.
             // The rate of 12 must still be there, though the charge was built on an account read
             // at 9.
             EXPECT_EQ(TheBill(t.db_).ltFeeAmt, C(15));
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->ltFeeDue, C(15));
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.lfDue, C(15));
             EXPECT_EQ(a.currRate, 12.0);
         }},
        {"renewal, a payment since", matured, renewal({}, 0, 0), payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // Two links are left, the other Corvane's payment and the renewal's own. The 75.00 is
             // counted once, and the paid bill does not return with the renewal.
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
             // The user left the payment and the late-fee setting as read, so the other Corvane's
             // 600.00 and no late fees stand. The maturity and Next Due are the renewal's own and
             // are written over the stored row.
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.perPymt, C(600));
             EXPECT_EQ(b.billAmt, C(600));
             EXPECT_FALSE(b.chgLtFees);
             EXPECT_EQ(b.matyDate, QDate(2012, 5, 12));
             EXPECT_EQ(b.nextDue, QDate(2007, 8, 12));
         }},
        {"renewal, a bill added since", matured, renewalPaying(475),
         [](SecondWriterTest& t) {
             engine::BillSave save{AsRead<Bill>::NewRow()};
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
             // Derived from both bills left: 20.00 other from the added one, 75.00 and 400.00 from
             // the one of 06/12.
             EXPECT_EQ(b.otherDue, C(20));
             EXPECT_EQ(b.intDue, C(75));
             EXPECT_EQ(b.prinDue, C(400));
             EXPECT_EQ(b.matyDate, QDate(2012, 5, 12));
         }},
        // The account tabs' save, with what they read: a field both changed,
        // another field (the money a payment changed among them), the
        // contact row deleted or added.
        {"account tab save, the same field changed since", withContact, saveAccount([](AccountEntry& e) {
             Type(e, col::LNCUST::Maker1, "C MAKER1");
         }),
         [](SecondWriterTest& t) { t.other_.Execute("UPDATE LNCUST SET Maker1 = 'PY2 MAKER1'"); }, Result::Refused,
         "The field \"Maker 1\" of account W1 was changed", nullptr},
        {"account tab save, other fields and a payment since", withContact, saveAccount([](AccountEntry& e) {
             Type(e, col::LNCUST::Maker1, "C MAKER1");
             Type(e, col::LNCUST::OtherDue, 25.0);
         }),
         [](SecondWriterTest& t) {
             // Three separate changes, to another account field, to a contact field and to the
             // account's money. None of them touches what the user typed, so all of them have to
             // survive the save.
             t.other_.Execute("UPDATE LNCUST SET Maker2 = 'PY2 MAKER2'");
             t.other_.Execute("UPDATE CONTACT SET Phone1 = '555-0199'");
             Pay(t.other_, kJun15, 75, 400);
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.otherDue, C(25));
             EXPECT_EQ(a.currBal, C(9600));
             EXPECT_EQ(a.intPdLf, C(75));
             const QVariantList row = *tables::ReadAccountRow(t.db_, kAcct);
             EXPECT_EQ(row[col::LNCUST::Maker1].toString(), "C MAKER1");
             EXPECT_EQ(row[col::LNCUST::Maker2].toString(), "PY2 MAKER2");
             EXPECT_EQ((*tables::ReadContactRow(t.db_, kAcct))[col::CONTACT::Phone1].toString(), "555-0199");
         }},
        {"account tab save, its contact row deleted since", withContact, saveAccount([](AccountEntry& e) {
             // The user edits a contact row that is gone by the time of the save. Adding it again
             // would bring back deleted data, so the whole save is refused.
             e.contact[col::CONTACT::Phone1] = "555-0111";
         }),
         [](SecondWriterTest& t) { t.other_.Execute("DELETE FROM CONTACT"); }, Result::Refused,
         "The contact info of account W1 was deleted", nullptr},
        {"account tab save, a contact row added since", nullptr, saveAccount([](AccountEntry& e) {
             e.contact[col::CONTACT::Addr1] = "2 Oak Ave";
         }),
         [](SecondWriterTest& t) {
             t.other_.Execute("INSERT INTO CONTACT (AcctNum, Addr1, Phone1) VALUES ('W1', '', '555-0199')");
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // Both sides filled in a contact the account did not have. The typed address goes
             // into the row that now exists, and the phone number stays because the user left that
             // box empty as read.
             const QVariantList contact = *tables::ReadContactRow(t.db_, kAcct);
             EXPECT_EQ(contact[col::CONTACT::Addr1].toString(), "2 Oak Ave");
             EXPECT_EQ(contact[col::CONTACT::Phone1].toString(), "555-0199");
         }},
        // The account's deletion, of every part of the account it was asked
        // about: the balance, another column of its row, a link or bill
        // added or deleted; another account's row does not weigh.
        {"account deletion, the balance changed since", nullptr, deleteAccount,
         [](SecondWriterTest& t) {
             ASSERT_TRUE(SaveAccount(t.other_, Stored(t.other_), [](Account& a) { a.currBal = C(9000); }).written);
         },
         Result::Refused, "its Current Principal Balance was changed", nullptr},
        {"account deletion, another column of its row changed since", nullptr, deleteAccount,
         [](SecondWriterTest& t) { t.other_.Execute("UPDATE LNCUST SET Maker1 = 'PY2 MAKER1'"); }, Result::Refused,
         "its Maker 1 was changed", nullptr},
        {"account deletion, another account added since", nullptr, deleteAccount,
         [](SecondWriterTest& t) { t.other_.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('W2', 'TWO')"); },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // No account number is needed in the query: W2 was added without rows in these
             // tables, so anything found would be a leftover of W1.
             for (const char* table : {"LNTRAN", "BILLING", "BILLSOUT"})
                 EXPECT_TRUE(t.db_.ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(table)).empty())
                     << table;
             const auto accounts = t.db_.ReadRows("SELECT AcctNum FROM LNCUST");
             ASSERT_EQ(accounts.size(), 1u);
             EXPECT_EQ(accounts.front().value(0).toString(), "W2");
         }},
        {"account deletion, a bill added since", nullptr, deleteAccount, addBill, Result::Refused,
         "an Outstanding Bill of 07/12/2007 was added", nullptr},
        {"account deletion, a payment since", nullptr, deleteAccount, payBill, Result::Refused,
         "a transaction of 06/15/2007 was added", nullptr},
        {"account deletion, a link deleted since", paid, deleteAccount, deletesLink, Result::Refused, "its transaction of 06/15/2007 was deleted", nullptr},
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
             // The accrual starts from the account after the payment: 9.90 unpaid as of 06/15 and
             // 36.00 for the 15 days to 06/30 make 45.90.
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
             // The base of 8.0 and the spread of 2 now stored give 10.0. The spread of 1.5 that
             // was read would have given 9.5.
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
             // One link shows that the change was not posted twice; the rate of 9.5 is the one the
             // other Corvane's run has set.
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 1u);
             EXPECT_EQ(Stored(t.db_).currRate, 9.5);
         }},
        {"base-rate change, the account placed inactive since", floating, rerate,
         [=](SecondWriterTest& t) { inactivate(t.other_, kJun20); }, Result::LeftAlone, nullptr, nullptr},
        // ---- A new link: a payment of 10.00 other through the detail tab ----
        {"new link, the same column changed since", nullptr, newLink,
         sql("UPDATE LNCUST SET OtherDue = 40"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The payment of 10.00 is taken from the 40.00 now owed, leaving 30.00. Worked from
             // the 0.00 the session had read, the other Corvane's 40.00 would have been lost.
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.otherDue, C(30));
             EXPECT_EQ(a.otherPdLf, C(10));
         }},
        {"new link, another column changed since", nullptr, newLink, sql("UPDATE LNCUST SET AcctName = 'THEIRS'"),
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(Stored(t.db_).acctName, QStringLiteral("THEIRS"));
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 1u);
         }},
        {"new link, a link added since", nullptr, newLink, payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) { EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 2u); }},
        // ---- The edit of the payment of 06/15, its interest 75.00 made 80.00 ----
        {"link edit, the same column changed since", paid, linkEdit,
         edits([](Link& l) { l.intPymt = C(70); }), Result::Refused,
         "The field \"Interest Payment(+) / Charge(-)\" of the Transaction of 06/15/2007 for acct. W1 was changed",
         nullptr},
        {"link edit, the link deleted since", paid, linkEdit, deletesLink, Result::Refused,
         "The Transaction of 06/15/2007 for acct. W1 was deleted by another user or program", nullptr},
        {"link edit, another column changed since", paid, linkEdit,
         edits([](Link& l) { l.tranDescr = QStringLiteral("THEIRS"); }),
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The user's 80.00 interest and the other Corvane's description end up in the same
             // link, for the two changed different columns of it.
             const Link link = tables::ReadChain(t.db_, kAcct).front();
             EXPECT_EQ(link.intPymt, C(80));
             EXPECT_EQ(link.tranDescr, QStringLiteral("THEIRS"));
         }},
        {"link edit, a later link added since", paid, linkEdit, payLater, Result::Refused, nullptr, nullptr},
        // ---- The deletion of the payment of 06/15 ----
        {"link deletion, the same link changed since", paid, linkDeletion,
         edits([](Link& l) { l.prinPymt = C(300); }), Result::Refused,
         "were changed by another user or program since it was shown: nothing was deleted.", nullptr},
        // The deletion would drop the other Corvane's new description with
        // the link: refused, as a changed link is.
        {"link deletion, its description changed since", paid, linkDeletion,
         edits([](Link& l) { l.tranDescr = QStringLiteral("THEIRS"); }), Result::Refused,
         "The Transaction of 06/15/2007 for acct. W1, or the Transactions after it, were changed by another user or "
         "program since it was shown: nothing was deleted.",
         [](SecondWriterTest& t) {
             ASSERT_EQ(tables::ReadChain(t.db_, kAcct).size(), 1u);
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).front().tranDescr, QStringLiteral("THEIRS"));
         }},
        {"link deletion, the link deleted since", paid, linkDeletion, deletesLink, Result::Refused,
         "The Transaction of 06/15/2007 for acct. W1 was deleted by another user or program since it was shown: "
         "there is nothing left to delete.",
         nullptr},
        {"link deletion, a later link added since", paid, linkDeletion, payLater, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The later payment remains as the only link. It had been computed on top of the
             // deleted one, so the replay that follows proves that the deletion worked it out
             // again from the opening account.
             const std::vector<Link> chain = tables::ReadChain(t.db_, kAcct);
             ASSERT_EQ(chain.size(), 1u);
             EXPECT_EQ(chain.front().tranDate, kJul1);
         }},
        // ---- The recalculation from the payment of 06/15, its principal 400.00 made 450.00 ----
        {"recalculation, the same column changed since", paidTwice, recalculation,
         edits([](Link& l) { l.prinPymt = C(420); }), Result::Refused,
         "The field \"Principal Payment(+) / Charge(-)\" of the Transaction of 06/15/2007 for acct. W1 was changed",
         nullptr},
        {"recalculation, the link deleted since", paidTwice, recalculation, deletesLink, Result::Refused,
         "The Transaction of 06/15/2007 for acct. W1 was deleted by another user or program", nullptr},
        {"recalculation, another column changed since", paidTwice, recalculation,
         edits([](Link& l) { l.tranDescr = QStringLiteral("THEIRS"); }), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const Link link = tables::ReadChain(t.db_, kAcct).front();
             EXPECT_EQ(link.prinPymt, C(450));
             EXPECT_EQ(link.tranDescr, QStringLiteral("THEIRS"));
         }},
        {"recalculation, a later link added since", paidTwice, recalculation,
         [](SecondWriterTest& t) { Pay(t.other_, kJul12, 20, 0); }, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The link added on 07/12 is recalculated along with the one of 07/01. Both of those
             // pay interest only, so the balance is 10,000.00 less the new 450.00, which is
             // 9,550.00.
             const std::vector<Link> chain = tables::ReadChain(t.db_, kAcct);
             ASSERT_EQ(chain.size(), 3u);
             EXPECT_EQ(chain.front().prinPymt, C(450));
             EXPECT_EQ(Stored(t.db_).currBal, C(9550));
         }},
        // ---- The billing tab, its periodic payment made 500.00 ----
        {"billing tab save, another column changed since", nullptr, billingTab,
         sql("UPDATE BILLING SET BillName = 'THEIRS'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.perPymt, C(500));
             EXPECT_EQ(b.billName, QStringLiteral("THEIRS"));
         }},
        {"billing tab save, the billing row deleted since", nullptr, billingTab, sql("DELETE FROM BILLING"),
         Result::Refused, "The Billing Info record of acct. W1 was deleted by another user or program", nullptr},
        {"billing tab save, a bill added since", nullptr, billingTab, addBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The bill was added after the billing row had been read with no other amount due.
             // The save keeps the 20.00 and does not put the 0.00 from its boxes back.
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.perPymt, C(500));
             EXPECT_EQ(b.otherDue, C(20));
         }},
        // ---- The bills tab, the 06/12 bill's other amount made 10.00 ----
        {"bills tab save, another column changed since", nullptr, billsTab,
         sql("UPDATE BILLSOUT SET LtFeeAmt = 15, LtFeeDate = '2007-06-22'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The statement put a late fee on the bill alone. The save has to keep it and derive
             // the dues again, as the replay compares the billing row's late fee due with the
             // bills.
             const Bill b = TheBill(t.db_);
             EXPECT_EQ(b.billOther, C(10));
             EXPECT_EQ(b.ltFeeAmt, C(15));
         }},
        {"bills tab save, the bill deleted since", nullptr, billsTab, deletesBill, Result::Refused,
         "The Outstanding Bill of 06/12/2007 for acct. W1 was deleted by another user or program", nullptr},
        {"bills tab save, a bill added since", nullptr, billsTab, addBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(TheBill(t.db_).billOther, C(10));
             EXPECT_EQ(tables::ReadBills(t.db_, kAcct).size(), 2u);
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->otherDue, C(30));
         }},
        // ---- Bill Post: the 06/12 bill chosen and paid ----
        {"Bill Post, another column changed since", nullptr, billPost,
         sql("UPDATE BILLING SET BillName = 'THEIRS'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_TRUE(tables::ReadBills(t.db_, kAcct).empty());
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->billName, QStringLiteral("THEIRS"));
         }},
        {"Bill Post, a bill added since", nullptr, billPost, addBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The payment goes to the bill the user chose. The bill added since keeps its 20.00
             // and stays, since it was not part of the choice.
             const std::vector<Bill> left = tables::ReadBills(t.db_, kAcct);
             ASSERT_EQ(left.size(), 1u);
             EXPECT_EQ(left.front().billDate, kJul12);
             EXPECT_EQ(left.front().billOther, C(20));
         }},
        // ---- The late-fee charge on the 06/12 bill ----
        {"late-fee charge, the same bill charged since", nullptr, lateFee,
         [](SecondWriterTest& t) {
             // The other Corvane charges the same bill directly, from the account as it reads it
             // and without rows from an earlier read. The user's run then finds the fee taken and
             // leaves the bill alone, so one link remains.
             engine::LateFeeCharge charge;
             charge.acctNum = kAcct;
             charge.billId = TheBill(t.other_).id;
             charge.rule.amount = 15;
             charge.rule.pastDueDays = 10;
             charge.today = kJul1;
             charge.link = engine::NewLink(Stored(t.other_), kJun20, QDateTime(kJul1, QTime(7, 0)));
             charge.link.tranDescr = QStringLiteral("CHARGE LATE FEE DUE");
             charge.postYear = 2007;
             charge.stampDay = kJul1;
             ASSERT_TRUE(engine::ChargeLateFee(t.other_, charge).written);
         },
         Result::LeftAlone, nullptr,
         [](SecondWriterTest& t) { EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 1u); }},
        {"late-fee charge, the bill deleted since", nullptr, lateFee,
         [](SecondWriterTest& t) {
             engine::BillDeletion deletion{AsRead<Bill>::Of(TheBill(t.other_))};
             deletion.acctNum = kAcct;
             deletion.postYear = 2007;
             deletion.stampDay = kJul1;
             ASSERT_TRUE(engine::DeleteBill(t.other_, deletion).written);
         },
         Result::LeftAlone, nullptr, nullptr},
        // ---- The bill run of 07/12, the other Corvane writing while it goes on ----
        {"bill run, the same column changed since", inclInt, billRun,
         during(sql("UPDATE BILLING SET PerPymt = 600, BillAmt = 600")), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const std::vector<Bill> bills = tables::ReadBills(t.db_, kAcct);
             ASSERT_EQ(bills.size(), 2u);
             // The last bill is the new one of 07/12. Its interest and principal add up to 600.00,
             // which shows that the step used the payment as changed during the run and not the
             // 475.00 the run began with.
             EXPECT_EQ(bills.back().billInt + bills.back().billPrin, C(600));
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->perPymt, C(600));
         }},
        {"bill run, another column changed since", inclInt, billRun,
         during(sql("UPDATE BILLING SET BillName = 'THEIRS'")), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(tables::ReadBills(t.db_, kAcct).size(), 2u);
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->billName, QStringLiteral("THEIRS"));
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->nextDue, QDate(2007, 8, 12));
         }},
        {"bill run, the bill before paid and deleted since", inclInt, billRun,
         during([](SecondWriterTest& t) { Pay(t.other_, kJun15, 75, 400); }), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // Only the new bill is left, as the one of 06/12 was paid while the run went on. The
             // two links are that payment and the run's own.
             const std::vector<Bill> bills = tables::ReadBills(t.db_, kAcct);
             ASSERT_EQ(bills.size(), 1u);
             EXPECT_EQ(bills.front().billDate, kJul12);
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 2u);
         }},
        // ---- Inactivation and reinstatement ----
        {"inactivation, another column changed since", nullptr, inactivation,
         sql("UPDATE LNCUST SET AcctName = 'THEIRS'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_FALSE(Stored(t.db_).activeAC);
             EXPECT_EQ(Stored(t.db_).acctName, QStringLiteral("THEIRS"));
         }},
        {"reinstatement, reinstated since", inactive, reinstatement,
         [=](SecondWriterTest& t) { ASSERT_EQ(reinstate(t.other_).kind, Result::Written); }, Result::Refused, nullptr,
         nullptr, false},
        {"reinstatement, another column changed since", inactive, reinstatement,
         sql("UPDATE LNCUST SET AcctName = 'THEIRS'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_TRUE(Stored(t.db_).activeAC);
             EXPECT_EQ(Stored(t.db_).acctName, QStringLiteral("THEIRS"));
         },
         false},
        // ---- The base-rate change ----
        {"base-rate change, another column changed since", floating, rerate,
         sql("UPDATE LNCUST SET AcctName = 'THEIRS'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(Stored(t.db_).currRate, 9.5);
             EXPECT_EQ(Stored(t.db_).acctName, QStringLiteral("THEIRS"));
         }},
        {"base-rate change, a link added since", floating, rerate, payBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The payment and the rate change each have their link, and the balance is the one
             // after the payment. The change of rate was placed on top of it.
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).size(), 2u);
             EXPECT_EQ(Stored(t.db_).currBal, C(9600));
         }},
        // ---- The notes window: its note of 06/01, its text made "MINE" ----
        {"note edit, the same note's text changed since", withNote,
         noteWrite(typeMemo, false, "The field \"Note/Reminder/Comment\" of the note of 06/01/2007 for acct. W1"),
         sql("UPDATE Notes SET Memo = 'THEIRS'"), Result::Refused, "changed by another user",
         [=](SecondWriterTest& t) { EXPECT_EQ(notesHeld(t), QStringList{"2007-06-01|THEIRS"}); }},
        {"note edit, its date changed since", withNote, noteWrite(typeMemo, false, nullptr),
         sql("UPDATE Notes SET \"Date\" = '2007-06-02'"), Result::Written, nullptr,
         [=](SecondWriterTest& t) { EXPECT_EQ(notesHeld(t), QStringList{"2007-06-02|MINE"}); }},
        {"note edit, a newer note added since", withNote, noteWrite(typeMemo, false, nullptr),
         [](SecondWriterTest& t) {
             t.other_.Execute("INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('W1', '2007-06-20', 'THEIRS')");
         },
         Result::Written, nullptr,
         [=](SecondWriterTest& t) {
             EXPECT_EQ(notesHeld(t), (QStringList{"2007-06-01|MINE", "2007-06-20|THEIRS"}));
         }},
        {"note edit, the note deleted since", withNote, noteWrite(typeMemo, false, "The note of 06/01/2007"),
         sql("DELETE FROM Notes"), Result::Refused, "was deleted by another user", nullptr},
        // ---- The deletion of the note of 06/01 ----
        {"note deletion, its text changed since", withNote, noteWrite(nullptr, true, "The note of 06/01/2007"),
         sql("UPDATE Notes SET Memo = 'THEIRS'"), Result::Refused, "changed by another user",
         [=](SecondWriterTest& t) { EXPECT_EQ(notesHeld(t), QStringList{"2007-06-01|THEIRS"}); }},
        {"note deletion, a newer note added since", withNote, noteWrite(nullptr, true, nullptr),
         [](SecondWriterTest& t) {
             t.other_.Execute("INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('W1', '2007-06-20', 'THEIRS')");
         },
         Result::Written, nullptr,
         [=](SecondWriterTest& t) { EXPECT_EQ(notesHeld(t), QStringList{"2007-06-20|THEIRS"}); }},
        // ---- The bills tab's deletion of the 06/12 bill ----
        {"bill deletion, the bill paid in part since", nullptr, billDeletion,
         [](SecondWriterTest& t) { Pay(t.other_, kJun15, 75, 0); }, Result::Refused,
         "The Outstanding Bill of 06/12/2007 for acct. W1 was changed",
         [](SecondWriterTest& t) { EXPECT_EQ(TheBill(t.db_).billPrin, C(400)); }},
        {"bill deletion, the billing row changed since", nullptr, billDeletion,
         sql("UPDATE BILLING SET BillName = 'THEIRS'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_TRUE(tables::ReadBills(t.db_, kAcct).empty());
             const BillingRow b = *tables::ReadBilling(t.db_, kAcct);
             EXPECT_EQ(b.billName, QStringLiteral("THEIRS"));
             // Once its only bill is gone the billing row owes nothing, while the name the other
             // Corvane gave it is kept.
             EXPECT_EQ(b.prinDue, C(0));
         }},
        {"bill deletion, the bill deleted since", nullptr, billDeletion, deletesBill, Result::Refused,
         "The Outstanding Bill of 06/12/2007 for acct. W1 was deleted by another user or program", nullptr},
        {"bill deletion, a bill added since", nullptr, billDeletion, addBill, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             const std::vector<Bill> left = tables::ReadBills(t.db_, kAcct);
             ASSERT_EQ(left.size(), 1u);
             EXPECT_EQ(left.front().billDate, kJul12);
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->otherDue, C(20));
         }},
        // ---- Reinstatement beside a link the other Corvane added ----
        {"reinstatement, a link added since", inactive, reinstatement,
         [](SecondWriterTest& t) { Pay(t.other_, kJun15, 0, 100); }, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_TRUE(Stored(t.db_).activeAC);
             const std::vector<Link> chain = tables::ReadChain(t.db_, kAcct);
             // The three links are the inactivation of 06/12, the payment of 06/15 and the
             // reinstatement of 06/20, which must come last. The balance of 9,900.00 shows that
             // the 100.00 of principal was not lost to a link made before it.
             ASSERT_EQ(chain.size(), 3u);
             EXPECT_EQ(chain.back().tranDescr, QStringLiteral("REINSTATED TO ACTIVE STATUS"));
             EXPECT_EQ(Stored(t.db_).currBal, C(9900));
         },
         false},
        // ---- The billing set-up's deletion ----
        {"billing deletion, a bill's amount changed since", nullptr, billingDeletion,
         [](SecondWriterTest& t) {
             // The bill and the dues are changed together, so the book stays consistent. The
             // expected text names the bill, the first thing the user would lose unseen.
             t.other_.Execute("UPDATE BILLSOUT SET BillOther = 20 WHERE AcctNum = 'W1'");
             t.other_.Execute("UPDATE BILLING SET OtherDue = 20 WHERE AcctNum = 'W1'");
         },
         Result::Refused, "its Outstanding Bill of 06/12/2007 was changed", billingKept("WORKED, EXAMPLE", 1)},
        {"billing deletion, the billing row changed since", nullptr, billingDeletion,
         sql("UPDATE BILLING SET BillName = 'THEIRS'"), Result::Refused, "its Billing Instructions were changed",
         billingKept("THEIRS", 1)},
        {"billing deletion, a bill added since", nullptr, billingDeletion, addBill, Result::Refused,
         "an Outstanding Bill of 07/12/2007 was added", billingKept("WORKED, EXAMPLE", 2)},
        {"billing deletion, the bill paid and deleted since", nullptr, billingDeletion, payBill, Result::Refused,
         "its Outstanding Bill of 06/12/2007 was deleted", billingKept("WORKED, EXAMPLE", 0)},
        // ---- A new account W2 ----
        {"new account, the same number added since", nullptr, newAccount, addsAccount("W2"), Result::Refused,
         nullptr, accountNamed("W2", "THEIRS")},
        {"new account, the same number in other letters added since", nullptr, newAccount, addsAccount(" w2"),
         Result::Refused, nullptr, accountNamed("W2", "THEIRS")},
        {"new account, a contact row for its number added since", nullptr, newAccount,
         [](SecondWriterTest& t) {
             t.other_.Execute("INSERT INTO CONTACT (AcctNum, Addr1, Addr2, CityStZip, TaxID, EMail, Phone1, Phone2) "
                              "VALUES ('W2', 'THEIRS ST', '', '', '', '', '', '')");
         },
         Result::Written, nullptr,
         [=](SecondWriterTest& t) {
             // The account itself is new and gets the user's name. The contact row already there
             // for its number keeps the other Corvane's address, though the entry carried one of
             // its own.
             accountNamed("W2", "MINE, NEW")(t);
             EXPECT_EQ(tables::ReadContactRow(t.db_, QStringLiteral("W2"))->value(col::CONTACT::Addr1).toString(),
                       QStringLiteral("THEIRS ST"));
         }},
        // ---- The billing wizard's billing row and bill for W1 ----
        {"wizard billing add, a billing row added for the account since", noBilling, wizardBilling,
         [](SecondWriterTest& t) {
             t.other_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, "
                              "NextDue, LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, "
                              "BillAmt, PerPymt) VALUES ('W1', 'WORKED, EXAMPLE', 'THEIRS', 2, 12, '2010-05-12', "
                              "'2007-07-12', '2007-06-12', 0, 0, 0, 0, 0, 9200, 0, 475, 475)");
         },
         Result::Refused, "The Billing Info record of acct. W1", billingKept("THEIRS", 0)},
        {"wizard billing add, the account's name changed since", noBilling, wizardBilling,
         sql("UPDATE LNCUST SET AcctName = 'THEIRS'"), Result::Written, nullptr,
         [=](SecondWriterTest& t) {
             billingKept("MINE", 1)(t);
             // The entry was made without an account name. The row takes it from the account as it
             // stands, so the name changed since appears in both tables.
             EXPECT_EQ(tables::ReadBilling(t.db_, kAcct)->acctName, QStringLiteral("THEIRS"));
             EXPECT_EQ(Stored(t.db_).acctName, QStringLiteral("THEIRS"));
         }},
        {"wizard billing add, a bill added since", noBilling, wizardBilling,
         [](SecondWriterTest& t) {
             t.other_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, "
                              "BillEscr) VALUES ('W1', '2007-07-12', 0, 0, 20, 0, 0)");
         },
         Result::Written, nullptr,
         [=](SecondWriterTest& t) {
             // The user's row is added beside a bill the wizard knew nothing about. The replay
             // then requires the new row's dues to include that bill's 20.00.
             billingKept("MINE", 2)(t);
             EXPECT_EQ(billsHeld(t), (QStringList{"06/12 0.00", "07/12 20.00"}));
         }},
        // ---- The notices' dating of a bill whose late fee came to 0 ----
        {"late-fee dating, the bill's interest billed since", noInterest, dateLateFee,
         [](SecondWriterTest& t) {
             t.other_.Execute("UPDATE BILLSOUT SET BillInt = 75 WHERE AcctNum = 'W1'");
             t.other_.Execute("UPDATE BILLING SET IntDue = 75 WHERE AcctNum = 'W1'");
         },
         Result::LeftAlone, nullptr,
         [](SecondWriterTest& t) { EXPECT_FALSE(TheBill(t.db_).ltFeeDate.isValid()); }},
        {"late-fee dating, another column changed since", noInterest, dateLateFee,
         [](SecondWriterTest& t) {
             t.other_.Execute("UPDATE BILLSOUT SET BillOther = 20 WHERE AcctNum = 'W1'");
             t.other_.Execute("UPDATE BILLING SET OtherDue = 20 WHERE AcctNum = 'W1'");
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(TheBill(t.db_).billOther, C(20));
             // Ten days after the bill of 06/12. The fee is still 0.00, because the 20.00 billed
             // since is an other amount and the rule takes a share of the interest alone.
             EXPECT_EQ(TheBill(t.db_).ltFeeDate, QDate(2007, 6, 22));
             EXPECT_EQ(TheBill(t.db_).ltFeeAmt, C(0));
         }},
        {"late-fee dating, the bill dated since", noInterest, dateLateFee,
         sql("UPDATE BILLSOUT SET LtFeeDate = '2007-06-25'"), Result::LeftAlone, nullptr,
         [](SecondWriterTest& t) { EXPECT_EQ(TheBill(t.db_).ltFeeDate, QDate(2007, 6, 25)); }},
        {"late-fee dating, the bill paid and deleted since", noInterest, dateLateFee,
         [](SecondWriterTest& t) { Pay(t.other_, kJun15, 0, 400); }, Result::LeftAlone, nullptr,
         [](SecondWriterTest& t) { EXPECT_TRUE(tables::ReadBills(t.db_, kAcct).empty()); }},
        // ---- The change to a fixed rate of an inactive account ----
        {"rate fix, the spread changed since", floatingInactive, fixRate, sql("UPDATE LNCUST SET RateIndx = 2"),
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The stored spread of 2 goes into the fixed rate, 8.0 + 2 = 10.0, and is then
             // cleared, as an account off floating has none.
             const Account a = Stored(t.db_);
             EXPECT_EQ(a.currRate, 10.0);
             EXPECT_EQ(a.rateIndx, 0.0);
             EXPECT_FALSE(a.floating);
         },
         false},
        {"rate fix, another column changed since", floatingInactive, fixRate,
         sql("UPDATE LNCUST SET AcctName = 'THEIRS'"), Result::Written, nullptr,
         [](SecondWriterTest& t) {
             EXPECT_EQ(Stored(t.db_).acctName, QStringLiteral("THEIRS"));
             EXPECT_EQ(Stored(t.db_).currRate, 9.5);
         },
         false},
        {"rate fix, taken off floating since", floatingInactive, fixRate,
         sql("UPDATE LNCUST SET Floating = 0, RateIndx = 0, CurrRate = 7"), Result::LeftAlone, nullptr,
         [](SecondWriterTest& t) { EXPECT_EQ(Stored(t.db_).currRate, 7.0); }, false},
        {"rate fix, the account reinstated since", floatingInactive, fixRate,
         [=](SecondWriterTest& t) { ASSERT_EQ(reinstate(t.other_).kind, Result::Written); }, Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The account was inactive when read and active when written, so more than its rate
             // has to change: a link of 06/30 now records the new rate of 9.5 at the end of the
             // chain.
             const Account a = Stored(t.db_);
             EXPECT_TRUE(a.activeAC);
             EXPECT_FALSE(a.floating);
             EXPECT_EQ(a.currRate, 9.5);
             const std::vector<Link> chain = tables::ReadChain(t.db_, kAcct);
             ASSERT_FALSE(chain.empty());
             EXPECT_EQ(chain.back().tranDate, kJun30);
             EXPECT_EQ(chain.back().tranRate, 9.5);
         },
         false},
        // ---- The clean-up of paid bills ----
        {"paid bills' deletion, the paid bill billed again since", billPaid, paidBillsDeletion,
         [](SecondWriterTest& t) {
             t.other_.Execute("UPDATE BILLSOUT SET BillOther = 20 WHERE AcctNum = 'W1'");
             t.other_.Execute("UPDATE BILLING SET OtherDue = 20 WHERE AcctNum = 'W1'");
         },
         Result::Written, nullptr, [=](SecondWriterTest& t) { EXPECT_EQ(billsHeld(t), QStringList{"06/12 20.00"}); }},
        {"paid bills' deletion, another column changed since", billPaid, paidBillsDeletion,
         sql("UPDATE BILLSOUT SET LtFeeDate = '2007-06-22'"), Result::Written, nullptr,
         [=](SecondWriterTest& t) { EXPECT_TRUE(billsHeld(t).isEmpty()); }},
        {"paid bills' deletion, an owing bill added since", billPaid, paidBillsDeletion, addBill, Result::Written,
         nullptr, [=](SecondWriterTest& t) { EXPECT_EQ(billsHeld(t), QStringList{"07/12 20.00"}); }},
        // ---- Inactivation from the account tabs, their Officer typed "MINE" ----
        {"inactivation with edits, the same field changed since", nullptr,
         inactivationWithEdits(officer("MINE"), "\"Servicing Officer\" of account W1"),
         sql("UPDATE LNCUST SET Officer = 'THEIRS'"), Result::Refused, "and you changed it too: nothing was saved",
         [](SecondWriterTest& t) {
             // A refusal has to cover both halves. The account stays active and the officer is the
             // other Corvane's, so neither the inactivation nor the edit typed with it was made.
             EXPECT_TRUE(Stored(t.db_).activeAC);
             EXPECT_EQ(tables::ReadAccountRow(t.db_, kAcct)->value(col::LNCUST::Officer).toString(),
                       QStringLiteral("THEIRS"));
         }},
        {"inactivation with edits, another field changed since", nullptr,
         inactivationWithEdits(officer("MINE"), nullptr),
         [](SecondWriterTest& t) {
             t.other_.Execute("UPDATE LNCUST SET Comment = 'THEIRS', Maker2 = 'THEIRS TOO' WHERE AcctNum = 'W1'");
             t.other_.Execute("INSERT INTO CONTACT (AcctNum, Addr1, Addr2, CityStZip, TaxID, EMail, Phone1, Phone2) "
                              "VALUES ('W1', '', '', '', '', 'theirs@example.com', '', '')");
         },
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // Everything lands together: the user's officer and the inactivation, and the other
             // Corvane's comment, maker and contact row, which did not exist when the tabs were
             // read.
             const QVariantList row = *tables::ReadAccountRow(t.db_, kAcct);
             EXPECT_FALSE(row[col::LNCUST::ActiveAC].toBool());
             EXPECT_EQ(row[col::LNCUST::Officer].toString(), QStringLiteral("MINE"));
             EXPECT_EQ(row[col::LNCUST::Comment].toString(), QStringLiteral("THEIRS"));
             EXPECT_EQ(row[col::LNCUST::Maker2].toString(), QStringLiteral("THEIRS TOO"));
             EXPECT_EQ(tables::ReadContactRow(t.db_, kAcct)->value(col::CONTACT::EMail).toString(),
                       QStringLiteral("theirs@example.com"));
             EXPECT_EQ(tables::ReadChain(t.db_, kAcct).back().tranDescr,
                       QStringLiteral("* PLACED IN INACTIVE STATUS *"));
         },
         false},
        {"inactivation with edits, a posting since", nullptr, inactivationWithEdits(officer("MINE"), nullptr), payBill,
         Result::Written, nullptr,
         [](SecondWriterTest& t) {
             // The inactivation's accrual follows the other Corvane's payment.
             EXPECT_EQ(Stored(t.db_).currBal, C(9600));
             // Written as a sum to show its parts: 9.90 left unpaid by the payment of 06/15, and
             // 36.00 accrued from there to 06/30.
             EXPECT_EQ(Stored(t.db_).unpdInt, C(9.90 + 36.00));
             EXPECT_FALSE(Stored(t.db_).activeAC);
         },
         false},
        // ---- The account deleted by the other Corvane, beside each write ----
        {"inactivation with edits, the account deleted since", nullptr,
         inactivationWithEdits(officer("MINE"), accountDeleted), deletesAccount, Result::Refused, accountDeleted,
         nullptr},
        {"reinstatement, the account deleted since", inactive, reinstatement, deletesAccount, Result::Refused,
         accountDeleted, nullptr, false},
        {"account tab save, the account deleted since", nullptr, saveAccount(officer("MINE")), deletesAccount,
         Result::Refused, accountDeleted, nullptr},
        {"new link, the account deleted since", nullptr, newLink, deletesAccount, Result::Refused, accountDeleted,
         nullptr},
        {"link edit, the account deleted since", paid, linkEdit, deletesAccount, Result::Refused, accountDeleted,
         nullptr},
        {"recalculation, the account deleted since", paid, recalculation, deletesAccount, Result::Refused,
         accountDeleted, nullptr},
        {"link deletion, the account deleted since", paid, linkDeletion, deletesAccount, Result::Refused,
         accountDeletedNotDeleted, nullptr},
        {"billing tab save, the account deleted since", nullptr, billingTab, deletesAccount, Result::Refused,
         accountDeleted, nullptr},
        {"bills tab save, the account deleted since", nullptr, billsTab, deletesAccount, Result::Refused,
         accountDeleted, nullptr},
        {"bill deletion, the account deleted since", nullptr, billDeletion, deletesAccount, Result::Refused,
         accountDeletedNotDeleted, nullptr},
        {"billing deletion, the account deleted since", nullptr, billingDeletion, deletesAccount, Result::Refused,
         accountDeletedNotDeleted, nullptr},
        {"account deletion, the account deleted since", nullptr, deleteAccount, deletesAccount, Result::Refused,
         "The account W1 was deleted by another user or program since it was shown: there is nothing left to delete.",
         nullptr},
        {"bill post, the account deleted since", nullptr, billPost, deletesAccount, Result::Refused, accountDeleted,
         nullptr},
    };
}

// Adds the parameter to the fixture. It is a class of its own because the functions in a Case take
// the plain fixture, which has to be complete without knowing that it is run from a table.
class SecondWriterCase : public SecondWriterTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(SecondWriterCase, WorksFromTheRowsAsTheyStandOrRefuses)
{
    const Case& c = GetParam();
    NewBook(c.prepare);
    // Everything the user's Corvane is meant to have seen is read in this call. It has to come
    // before the other Corvane's change, or there would be no stale read to test.
    const Write write = c.read(*this);
    c.other(*this);
    // Taken after the other Corvane's change and before the write, so a difference later on can
    // come from the write under test alone.
    const QStringList before = Rows();
    const Result result = write();
    EXPECT_EQ(result.kind, c.kind) << result.said.toStdString();
    if (c.said) {
        EXPECT_TRUE(result.said.contains(QString::fromLatin1(c.said))) << result.said.toStdString();
    }
    // A refusal and a write left alone are held to the same rule: not a row of these tables may
    // differ. The rows are joined into one text so that a failure shows them line by line.
    if (result.kind != Result::Written) {
        EXPECT_EQ(Rows().join(u'\n').toStdString(), before.join(u'\n').toStdString());
    }
    if (c.check)
        c.check(*this);
    // Runs for refused cases too, since a book left as the other Corvane wrote it must add up as
    // well.
    if (c.replays)
        ExpectReplays();
}

// Each case by its own name: which write, beside which change.
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest takes only letters, digits and underscores in a parameter's name. "link edit, the
    // link deleted since" becomes "link_edit__the_link_deleted_since". The cast is needed because
    // std::isalnum is undefined for negative characters.
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// The table is built while the tests are being registered, before any fixture object exists, which
// is why AllCases is static and its functions receive the fixture as an argument.
INSTANTIATE_TEST_SUITE_P(EachWrite, SecondWriterCase, ::testing::ValuesIn(SecondWriterTest::AllCases()), CaseName);

} // namespace
