// The accounts controller on account records: the payoff quote takes every
// input, the interest basis included, from the record, and the escrow terms
// shown by the escrow switch come from the account's and billing rows. The
// figures are worked out by hand beside each table.
#include "corvane/session/AccountsController.h"

#include "corvane/engine/Accrual.h"
#include "corvane/records/RecordBuffers.h"
#include "tests/corvane/session/SessionBook.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <tuple>

namespace {

using namespace CrvnBas;
using namespace session;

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

namespace K = CrvnBas::col::CONTACT;
namespace L = CrvnBas::col::LNCUST;

// W1 of the session's book, with a contact row (1 Main St, 555-0100) unless
// `contact` is off, and another connection on the same file.
class AccountWrites : public SessionBook
{
protected:
    void Prepare(bool contact)
    {
        db_.Execute("UPDATE LNCUST SET Maker1 = 'ANN BAKER', Maker2 = '' WHERE AcctNum = 'W1'");
        if (contact)
            db_.Execute("INSERT INTO CONTACT (AcctNum, Addr1, Addr2, CityStZip, TaxID, EMail, Phone1, Phone2) "
                        "VALUES ('W1', '1 Main St', '', 'Springfield', '', '', '555-0100', '')");
        session_.LoadAccount(db_, "W1");
        other_ = dao::Database::Open(path_);
    }

    // The account tabs' entry of W1 as they read it: every column a box
    // holding the value read, the contact boxes too.
    AccountEntry EntryAsRead()
    {
        const QVariantList row = *tables::ReadAccountRow(db_, "W1");
        const std::optional<QVariantList> contact = tables::ReadContactRow(db_, "W1");
        AccountEntry e{
            .boxes = {},
            .contact = contact.value_or(QVariantList{"W1", "", "", "", "", "", "", ""}),
            .contactBoxes = {"", "Address 1", "Address 2", "City, State, Zip Code", "Tax ID Number",
                             "E-Mail Address", "Phone Number", "Phone 2 / Fax No."},
            .rowRead = AsRead<QVariantList>::Of(row),
            .contactRead = contact ? AsRead<QVariantList>::Of(*contact) : AsRead<QVariantList>::NewRow(),
        };
        const std::map<int, QString> names{{L::AcctName, "Account Name"}, {L::Maker1, "Maker 1"},
                                           {L::Maker2, "Maker 2"}, {L::CurrBal, "Current Principal Balance"}};
        for (int c = 0; c <= L::EscroBal; ++c) {
            const auto name = names.find(c);
            e.boxes.push_back({c, {row[c], name == names.end() ? QString::number(c) : name->second}});
        }
        return e;
    }
    static void Type(AccountEntry& e, int column, const QVariant& value)
    {
        for (AccountBox& b : e.boxes)
            if (b.column == column)
                b.entered.value = value;
    }

    QVariant Cell(const QString& table, const QString& column)
    {
        const auto rows = db_.ReadRows("SELECT " + column + " FROM " + table +
                                       (table == "STATS" ? QString() : QStringLiteral(" WHERE AcctNum = 'W1'")));
        return rows.empty() ? QVariant() : rows.front().value(0);
    }

    dao::Database other_;
};

// The tabs' save beside a second writer, which writes between the tabs'
// read and the save. A field both changed refuses the save, naming it and
// the account, and nothing is written; a field only the other changed stays
// beside the user's. A contact row the other deleted refuses entries made in
// it, and stays deleted when the user changed none; one it added to an
// account shown without one takes the user's entries as over an empty row.
TEST_F(AccountWrites, SaveWorksFromTheRowsTheTabsRead)
{
    struct Case {
        const char* name;
        bool contact; // W1 has a contact row when shown
        std::function<void(AccountEntry&)> typed;
        const char* other; // SQL of the other Corvane's write
        const char* refusal; // part of the refusal; none: written
        std::vector<std::tuple<const char*, const char*, QVariant>> stands; // table, column, value afterwards
    };
    const Case cases[] = {
        {"Maker 1 by both", true, [](AccountEntry& e) { Type(e, L::Maker1, "C MAKER1"); },
         "UPDATE LNCUST SET Maker1 = 'PY2 MAKER1'",
         "The field \"Maker 1\" of account W1 was changed by another user or program since it was shown, and you "
         "changed it too: nothing was saved.",
         {{"LNCUST", "Maker1", "PY2 MAKER1"}}},
        {"Maker 1 and Maker 2", true, [](AccountEntry& e) { Type(e, L::Maker1, "C MAKER1"); },
         "UPDATE LNCUST SET Maker2 = 'PY2 MAKER2'", nullptr,
         {{"LNCUST", "Maker1", "C MAKER1"}, {"LNCUST", "Maker2", "PY2 MAKER2"}}},
        {"balance by both", true, [](AccountEntry& e) { Type(e, L::CurrBal, 9000.0); },
         "UPDATE LNCUST SET CurrBal = 9500", "The field \"Current Principal Balance\" of account W1",
         {{"LNCUST", "CurrBal", 9500.0}}},
        {"officer by both", true, [](AccountEntry& e) { Type(e, L::Officer, "JLM"); },
         "UPDATE LNCUST SET Officer = 'KRT'", "The field \"Servicing Officer\" of account W1",
         {{"LNCUST", "Officer", "KRT"}}},
        {"phone by both", true, [](AccountEntry& e) { e.contact[K::Phone1] = "555-0111"; },
         "UPDATE CONTACT SET Phone1 = '555-0199'", "The field \"Phone Number\" of account W1",
         {{"CONTACT", "Phone1", "555-0199"}}},
        {"Maker 1, the phone by the other", true, [](AccountEntry& e) { Type(e, L::Maker1, "C MAKER1"); },
         "UPDATE CONTACT SET Phone1 = '555-0199'", nullptr,
         {{"LNCUST", "Maker1", "C MAKER1"}, {"CONTACT", "Phone1", "555-0199"}}},
        {"the contact row deleted, the phone typed", true, [](AccountEntry& e) { e.contact[K::Phone1] = "555-0111"; },
         "DELETE FROM CONTACT",
         "The contact info of account W1 was deleted by another user or program since it was shown: nothing was "
         "saved.",
         {{"CONTACT", "Phone1", QVariant()}}},
        {"the contact row deleted, Maker 1 typed", true, [](AccountEntry& e) { Type(e, L::Maker1, "C MAKER1"); },
         "DELETE FROM CONTACT", nullptr, {{"LNCUST", "Maker1", "C MAKER1"}, {"CONTACT", "Phone1", QVariant()}}},
        {"a contact row added, the address typed", false,
         [](AccountEntry& e) { e.contact[K::Addr1] = "2 Oak Ave"; },
         "INSERT INTO CONTACT (AcctNum, Addr1, Phone1) VALUES ('W1', '', '555-0199')", nullptr,
         {{"CONTACT", "Addr1", "2 Oak Ave"}, {"CONTACT", "Phone1", "555-0199"}}},
        {"a contact row added, the phone typed too", false,
         [](AccountEntry& e) { e.contact[K::Phone1] = "555-0111"; },
         "INSERT INTO CONTACT (AcctNum, Addr1, Phone1) VALUES ('W1', '', '555-0199')",
         "The field \"Phone Number\" of account W1", {{"CONTACT", "Phone1", "555-0199"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db_.Execute("DELETE FROM CONTACT");
        db_.Execute("DELETE FROM LNCUST");
        db_.Execute("UPDATE STATS SET CustTabl = NULL");
        Current("W1");
        Prepare(c.contact);
        AccountEntry entry = EntryAsRead();
        c.typed(entry);
        other_.Execute(c.other);
        const QVariant maker2 = Cell("LNCUST", "Maker2");
        const auto answer = AccountsController(session_).Save(db_, entry, QDateTime(QDate(2007, 6, 20), QTime(9, 0)));
        ASSERT_TRUE(std::holds_alternative<engine::AccountSaved>(answer));
        const engine::AccountSaved& out = std::get<engine::AccountSaved>(answer);
        EXPECT_EQ(out.written, c.refusal == nullptr) << out.description.toStdString();
        if (c.refusal) {
            EXPECT_EQ(out.stage, engine::WriteStage::Changed);
            EXPECT_TRUE(out.description.contains(QString::fromLatin1(c.refusal))) << out.description.toStdString();
            EXPECT_TRUE(Cell("STATS", "CustTabl").isNull());
        }
        for (const auto& [table, column, value] : c.stands)
            EXPECT_EQ(Cell(table, column), value) << table << "." << column;
        EXPECT_EQ(Cell("LNCUST", "Maker2"), maker2);
    }
}

// A new account's entry says its rows are new: its account and contact rows
// are added. When the other Corvane added the number first (after its box was
// checked), the save is refused naming who holds it, and that account stays
// as the other wrote it.
TEST_F(AccountWrites, ANewAccountIsAddedUnlessAnotherAddedItsNumberFirst)
{
    Prepare(false);
    for (const bool addedFirst : {false, true}) {
        SCOPED_TRACE(addedFirst ? "added first by the other" : "a free number");
        db_.Execute("DELETE FROM LNCUST WHERE AcctNum = 'N2'");
        db_.Execute("DELETE FROM CONTACT WHERE AcctNum = 'N2'");
        AccountEntry entry = EntryAsRead();
        entry.rowRead = AsRead<QVariantList>::NewRow();
        entry.contactRead = AsRead<QVariantList>::NewRow();
        Type(entry, L::AcctNum, "n2");
        Type(entry, L::Maker1, "NED");
        entry.contact = {"N2", "3 New Rd", "", "", "", "", "", ""};
        if (addedFirst)
            other_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, Maker1) VALUES ('N2', 'OTHER, OLA', 'OLA')");
        const auto answer = AccountsController(session_).Save(db_, entry, QDateTime(QDate(2007, 6, 20), QTime(9, 0)));
        const engine::AccountSaved& out = std::get<engine::AccountSaved>(answer);
        EXPECT_EQ(out.written, !addedFirst);
        if (addedFirst) {
            EXPECT_EQ(out.stage, engine::WriteStage::Changed);
            EXPECT_EQ(out.description, "Account number N2 is already in use by OTHER, OLA: nothing was saved.\n\n"
                                       "Please assign a UNIQUE identifier for this new account.");
        }
        EXPECT_EQ(db_.ReadRows("SELECT Maker1 FROM LNCUST WHERE AcctNum = 'N2'").front().value(0).toString(),
                  addedFirst ? "OLA" : "NED");
        EXPECT_EQ(db_.ReadRows("SELECT COUNT(*) FROM CONTACT WHERE AcctNum = 'N2'").front().value(0).toInt(),
                  addedFirst ? 0 : 1);
        EXPECT_EQ(db_.ReadRows("SELECT COUNT(*) FROM LNCUST").front().value(0).toInt(), 2);
    }
}

// The deletion deletes the account as the question showed it (the
// session's rows: W1 with two links, its billing row and two bills; the file's
// row, contact and note when it was asked), or, when the other Corvane
// changed any of them since (before or while it was asked), nothing: the
// answer says what changed, every row stays as the other left it, and the
// session shows the account as it stands.
TEST_F(AccountWrites, DeletionDeletesTheAccountAsItWasAskedAbout)
{
    struct Case {
        const char* name;
        const char* before; // the other's write before the question (after the session read W1)
        const char* during; // and while it is asked
        const char* change; // what the refusal says; none: deleted
    };
    const Case cases[] = {
        {"nothing changed", nullptr, nullptr, nullptr},
        {"a link added", nullptr,
         "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, PrinPymt, TranDescr) VALUES ('2007-06-15', 'W1', "
         "'2007-06-15 10:00:00', -500, 'ADVANCE')",
         "a transaction of 06/15/2007 was added"},
        {"a link deleted", nullptr, "DELETE FROM LNTRAN WHERE TranDescr = 'SECOND'",
         "its transaction of 06/01/2007 was deleted"},
        {"a link edited", nullptr, "UPDATE LNTRAN SET IntPymt = 20 WHERE TranDescr = 'FIRST'",
         "its transaction of 05/20/2007 was changed"},
        {"the balance changed", nullptr, "UPDATE LNCUST SET CurrBal = 500",
         "its Current Principal Balance was changed"},
        {"the balance changed before the question", "UPDATE LNCUST SET CurrBal = 500", nullptr,
         "its Current Principal Balance was changed"},
        {"a maker changed", nullptr, "UPDATE LNCUST SET Maker1 = 'PY2 MAKER1'", "its Maker 1 was changed"},
        {"a bill added", nullptr,
         "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin) VALUES ('W1', '2007-08-01', 75, 500)",
         "an Outstanding Bill of 08/01/2007 was added"},
        {"a bill added before the question",
         "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin) VALUES ('W1', '2007-08-01', 75, 500)", nullptr,
         "an Outstanding Bill of 08/01/2007 was added"},
        {"a bill paid in part", nullptr, "UPDATE BILLSOUT SET BillInt = 30 WHERE BillDate = '2007-07-01'",
         "its Outstanding Bill of 07/01/2007 was changed"},
        {"a bill paid and deleted", nullptr, "DELETE FROM BILLSOUT WHERE BillDate = '2007-06-01'",
         "its Outstanding Bill of 06/01/2007 was deleted"},
        {"the billing row changed", nullptr, "UPDATE BILLING SET PerPymt = 900",
         "its Billing Info record was changed"},
        {"the billing row changed before the question", "UPDATE BILLING SET PerPymt = 900", nullptr,
         "its Billing Info record was changed"},
        {"the billing row deleted", nullptr, "DELETE FROM BILLING", "its Billing Info record was deleted"},
        {"the contact changed", nullptr, "UPDATE CONTACT SET Phone1 = '555-0199'", "its contact record was changed"},
        {"the contact deleted", nullptr, "DELETE FROM CONTACT", "its contact record was deleted"},
        {"a note added", nullptr, "INSERT INTO Notes (AcctNum, [Date], Memo) VALUES ('W1', '2007-06-18', 'paying')",
         "a note of 06/18/2007 was added"},
        {"a note changed", nullptr, "UPDATE Notes SET Memo = 'called twice'", "its note of 05/30/2007 was changed"},
    };
    const auto dump = [this] {
        std::map<QString, std::vector<QVariantList>> rows;
        for (const char* table : {"LNCUST", "LNTRAN", "BILLING", "BILLSOUT", "CONTACT", "Notes", "STATS"})
            rows[table] = db_.ReadRows(QStringLiteral("SELECT * FROM ") + table);
        return rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"LNCUST", "LNTRAN", "BILLING", "BILLSOUT", "CONTACT", "Notes"})
            db_.Execute(QStringLiteral("DELETE FROM ") + table);
        db_.Execute("UPDATE STATS SET CustTabl = NULL");
        db_.Execute("INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, IntPymt, TranDescr) VALUES "
                    "('2007-05-20', 'W1', '2007-05-20 10:00:00', 10, 'FIRST'), "
                    "('2007-06-01', 'W1', '2007-06-01 10:00:00', 10, 'SECOND')");
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, PerPymt, NextDue) VALUES "
                    "('W1', 'WORKED, EXAMPLE', 'WORKED, EXAMPLE', 800, '2007-08-01')");
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin) VALUES "
                    "('W1', '2007-06-01', 75, 500), ('W1', '2007-07-01', 75, 500)");
        db_.Execute("INSERT INTO Notes (AcctNum, [Date], Memo) VALUES ('W1', '2007-05-30', 'called')");
        Current("W1");
        Prepare(true);
        ASSERT_EQ(session_.Links(db_).size(), 2u);
        ASSERT_EQ(session_.bills.size(), 2u);
        if (c.before)
            other_.Execute(c.before);
        const std::optional<AccountDeletionEntry> entry = AccountsController::DeletionEntry(db_, session_);
        ASSERT_TRUE(entry.has_value());
        if (c.during)
            other_.Execute(c.during);
        const auto before = dump();
        const engine::AccountDeleted out = AccountsController::DeleteAccount(db_, session_, *entry, QDate(2007, 6, 20));
        const int accounts = db_.ReadRows("SELECT COUNT(*) FROM LNCUST").front().value(0).toInt();
        if (!c.change) {
            EXPECT_TRUE(out.written) << out.description.toStdString();
            // 2 links, the billing row, 2 bills, the note and the account.
            EXPECT_EQ(out.deleted, 7);
            EXPECT_EQ(accounts, 0);
            continue;
        }
        EXPECT_FALSE(out.written);
        EXPECT_EQ(out.stage, engine::WriteStage::Changed);
        EXPECT_EQ(out.description, "The account W1 was changed by another user or program since you were asked to "
                                   "delete it: " + QString::fromLatin1(c.change) +
                                       ".\r\n\r\nNothing was deleted. The account is shown as it stands now.");
        EXPECT_TRUE(dump() == before) << "a row was deleted or written";
        EXPECT_EQ(session_.account, tables::ReadAccount(db_, "W1"));
        EXPECT_EQ(session_.Links(db_), tables::ReadChain(db_, "W1"));
        EXPECT_EQ(session_.bills, tables::ReadBills(db_, "W1"));
        EXPECT_EQ(session_.billing, tables::ReadBilling(db_, "W1"));
    }
}

} // namespace
