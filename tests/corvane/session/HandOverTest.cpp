// Each controller hands the write service the rows its entry read, not a
// row read again nor a new one: a second connection changes the row between
// the entry's read and the save, and the save refuses, writing nothing. And
// what the entry holds reaches the file: the "no float" tick of a link.
#include "SessionBook.h"
#include "TabEntries.h"

#include "corvane/session/BillingController.h"
#include "corvane/session/TranController.h"

#include <variant>

namespace {

using namespace CrvnBas;
using namespace session;
using session_test::TabEntry;

const QDate kJun11(2007, 6, 11), kJun12(2007, 6, 12), kJun15(2007, 6, 15), kJul1(2007, 7, 1),
    kJul11(2007, 7, 11), kJul12(2007, 7, 12);

// A payment as the detail tab hands it over, over the link `asRead`.
PaymentEntry Payment(AsRead<Link> asRead, const QDate& date, double interest, double principal)
{
    PaymentEntry e{std::move(asRead)};
    e.tranDate = {date, QStringLiteral("Effective Date")};
    e.intPymt = {C(interest), QStringLiteral("Interest Payment")};
    e.prinPymt = {C(principal), QStringLiteral("Principal Payment")};
    e.ltFeePymt = {C(0), QStringLiteral("Late Fee Payment")};
    e.otherPymt = {C(0), QStringLiteral("Other Payment")};
    e.escroPmt = {C(0), QStringLiteral("Escrow Payment")};
    e.tranRate = {9.0, QStringLiteral("Rate")};
    e.tranDescr = QStringLiteral("PAYMENT");
    e.postDate = QDateTime(date, QTime(9, 0));
    return e;
}

// Whether a save was refused because its row changed since it was read.
bool RefusedAsChanged(const engine::WriteOutcome& out)
{
    return !out.written && out.stage == engine::WriteStage::Changed;
}
bool RefusedAsChanged(const std::variant<BillingRefusal, engine::WriteOutcome>& answer)
{
    const auto* refusal = std::get_if<BillingRefusal>(&answer);
    return refusal != nullptr && refusal->message.contains(QStringLiteral("was changed by another user"));
}

class HandOverTest : public SessionBook
{
public:
    // The cases reach the book and the session through the fixture.
    using SessionBook::Chain;
    using SessionBook::db_;
    using SessionBook::session_;

    // W1 billed monthly on the 12th: its bill of 06/12 owes 75.00 interest
    // and 400.00 principal.
    void Billed()
    {
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, MatyDate, NextDue, "
                    "LastDue, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, SchdBal, ChgLtFees, BillAmt, PerPymt) "
                    "VALUES (?, 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', 2, 12, ?, ?, ?, 75, 400, 0, 0, 0, 9200, 1, "
                    "475, 475)",
                    {session_.CurAcctNum, QDate(2010, 5, 12), kJul12, kJun12});
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                    "VALUES (?, ?, 75, 400, 0, 0, 0)",
                    {session_.CurAcctNum, kJun12});
        session_.LoadAccount(db_, session_.CurAcctNum);
    }
    // Two payments on W1: 06/11 and 07/11.
    void TwoPayments()
    {
        ASSERT_TRUE(SavePayment(Payment(AsRead<Link>::NewRow(), kJun11, 74.90, 400), kJun11, false).written);
        ASSERT_TRUE(SavePayment(Payment(AsRead<Link>::NewRow(), kJul11, 0, 400), kJul11, false).written);
    }

    // Saves `entry` through the transactions controller as the detail tab
    // does: prepared, its bills planned (a new payment), written.
    engine::WriteOutcome SaveEntry(const PaymentEntry& entry, const QDate& today)
    {
        TransactionController controller(session_, db_);
        auto prepared = controller.Prepare(entry, QDateTime(today, QTime(12, 0)));
        auto* request = std::get_if<engine::LinkSave>(&prepared);
        if (request == nullptr) {
            ADD_FAILURE() << "refused: " << std::get<Refusal>(prepared).message.toStdString();
            return {};
        }
        BillSettings settings;
        settings.deletePaid = true;
        settings.today = today;
        controller.PlanBillPayment(*request, entry, settings, nullptr);
        return controller.Save(*request, QDateTime(today, QTime(12, 0)));
    }

    // The other program: its own connection to the book.
    void Other(const QString& sql)
    {
        dao::Database other = dao::Database::Open(path_);
        other.Execute(sql + QStringLiteral(" AND AcctNum = 'W1'"));
    }

    // The rows a refused save must leave as they were.
    QStringList Rows()
    {
        QStringList rows;
        for (const char* table : {"LNCUST", "LNTRAN", "BILLING", "BILLSOUT", "STATS"})
            for (const QVariantList& row : db_.ReadRows(QStringLiteral("SELECT * FROM ") + QLatin1String(table))) {
                QStringList cells;
                for (const QVariant& v : row)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                rows << QLatin1String(table) + QStringLiteral(": ") + cells.join(u'|');
            }
        return rows;
    }
};

// Each case: the rows before, the entry read and its save built (handed back
// as the save to run), the other program's change of that very row between
// the read and the save, and the save: refused as changed since, nothing
// written. Handed a row read again instead of the entry's, a save would
// write over the other's change; handed a new row, it would add one.
TEST_F(HandOverTest, EachControllerHandsOnTheRowsItsEntryRead)
{
    using Save = std::function<bool()>; // true: refused as changed since
    struct Case {
        const char* name;
        std::function<void(HandOverTest&)> before;
        std::function<Save(HandOverTest&)> read;
        const char* other;
    };
    const auto first = [](HandOverTest& t) { return t.Chain().front(); };
    const Case cases[] = {
        {"transactions: a link's edit", [](HandOverTest& t) { t.TwoPayments(); },
         [=](HandOverTest& t) -> Save {
             const Link shown = first(t);
             const PaymentEntry entry = Payment(AsRead<Link>::Of(shown), kJun11, 74.90, 450);
             return [&t, entry] { return RefusedAsChanged(t.SaveEntry(entry, kJul1)); };
         },
         "UPDATE LNTRAN SET PrinPymt = 420 WHERE TranDate = '2007-06-11'"},
        {"transactions: a recalculation", [](HandOverTest& t) { t.TwoPayments(); },
         [=](HandOverTest& t) -> Save {
             const Link shown = first(t);
             Link edited = shown;
             edited.prinPymt = C(450);
             return [&t, shown, edited] {
                 TransactionController controller(t.session_, t.db_);
                 const std::optional<engine::LinksRecalc> request =
                     controller.PrepareRecalc(AsRead<Link>::Of(shown), edited, -99, kJul1);
                 return request && RefusedAsChanged(controller.Recalc(*request));
             };
         },
         "UPDATE LNTRAN SET PrinPymt = 420 WHERE TranDate = '2007-06-11'"},
        {"transactions: a link's deletion", [](HandOverTest& t) { t.TwoPayments(); },
         [=](HandOverTest& t) -> Save {
             const Link shown = first(t);
             return [&t, shown] {
                 return RefusedAsChanged(TransactionController(t.session_, t.db_).Delete(shown, kJul1, std::nullopt));
             };
         },
         "UPDATE LNTRAN SET IntPymt = 70 WHERE TranDate = '2007-06-11'"},
        {"transactions: Bill Post's chosen bill", [](HandOverTest& t) { t.Billed(); },
         [](HandOverTest& t) -> Save {
             PaymentEntry entry = Payment(AsRead<Link>::NewRow(), kJun15, 75, 400);
             entry.chosenBills = {TransactionController(t.session_, t.db_).OutstandingBills().front()};
             return [&t, entry] { return RefusedAsChanged(t.SaveEntry(entry, kJun15)); };
         },
         "UPDATE BILLSOUT SET BillPrin = 300 WHERE BillDate = '2007-06-12'"},
        {"billing: the billing tab", [](HandOverTest& t) { t.Billed(); },
         [](HandOverTest& t) -> Save {
             BillingEntry entry = TabEntry(*t.session_.billing);
             entry.perPymt.value = C(500);
             return [&t, entry] {
                 return RefusedAsChanged(BillingController(t.session_, t.db_).Save(entry, true, kJul1));
             };
         },
         "UPDATE BILLING SET PerPymt = 480 WHERE 1 = 1"},
        {"billing: the bills tab", [](HandOverTest& t) { t.Billed(); },
         [](HandOverTest& t) -> Save {
             BillEntry entry = TabEntry(t.session_.bills.front());
             entry.billPrin.value = C(350);
             return [&t, entry] {
                 return RefusedAsChanged(BillingController(t.session_, t.db_).SaveBill(entry, true, kJul1));
             };
         },
         "UPDATE BILLSOUT SET BillPrin = 300 WHERE BillDate = '2007-06-12'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"LNTRAN", "LNCUST", "BILLING", "BILLSOUT"})
            db_.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        Current(QStringLiteral("W1"));
        c.before(*this);
        const Save save = c.read(*this);
        Other(QString::fromLatin1(c.other));
        const QStringList before = Rows();
        EXPECT_TRUE(save());
        EXPECT_EQ(Rows(), before);
    }
}

// "Use FIXED rate for this Transaction" reaches the file as the entry holds
// it, on a new link and on an edit, ticked and not.
TEST_F(HandOverTest, TheNoFloatTickReachesTheFile)
{
    db_.Execute("UPDATE LNCUST SET Floating = 1, RateIndx = 1.5 WHERE AcctNum = 'W1'");
    session_.LoadAccount(db_, session_.CurAcctNum);
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "not ticked");
        PaymentEntry entry = Payment(AsRead<Link>::NewRow(), kJun11, 0, 100);
        entry.floating = !ticked;
        entry.noFloat = ticked;
        ASSERT_TRUE(SaveEntry(entry, kJun11).written);
        EXPECT_EQ(Chain().back().noFloat, ticked) << "a new link";

        PaymentEntry edit = Payment(AsRead<Link>::Of(Chain().back()), kJun11, 0, 100);
        edit.floating = ticked;
        edit.noFloat = !ticked;
        ASSERT_TRUE(SaveEntry(edit, kJun11).written);
        EXPECT_EQ(Chain().back().noFloat, !ticked) << "an edit";
    }
}

} // namespace
