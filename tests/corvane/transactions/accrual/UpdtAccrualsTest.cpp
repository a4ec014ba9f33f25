// Accrual-only transactions on a data file made from the template: the row
// each kind writes, the account brought up to date, the inactivation with its
// note, and failures that leave the file and the account as they were.
#include "corvane/records/WritersFixture.h"
#include "corvane/session/AccountSession.h"
#include "corvane/transactions/Accruals.h"
#include "corvane/engine/Chain.h"
#include "corvane/records/OpenBook.h"

using namespace CrvnBas;
using testing_support::Exact;
using testing_support::ModalScript;
namespace T = col::LNTRAN;
namespace C = col::LNCUST;

namespace {

// The defaults give round figures: 36,500.00 at 8 % over 365 is 8.00 a day. Unpaid interest starts
// at 17.25 rather than zero, so that an accrual which replaced it instead of adding to it would
// show.
struct AccountSpec {
    int basis = 0;
    double rate = 8.0;
    QDate lastUpdt{2023, 1, 1};
    double currBal = 36500.0;
    double unpdInt = 17.25;
};

// A test calls Load first, changes the drafts if it wants edits, builds them with Edits, runs
// UpdtAccruals and then reads the tables back through Rows. The file is read afresh each time, so
// the checks see what was written and not what the session or the drafts hold.
class UpdtAccrualsTest : public writers_test::WritersFixture
{
protected:
    // The account shown, beside the book, and the account tab's drafts of it.
    session::AccountSession session_{CrvnBas::Book().CurrPostYr};
    CustDraft cust_;
    ContactDraft contact_;
    // The account tabs' entry as the drafts hold it: each column a box, over
    // the rows as read.
    AccountEdits Edits()
    {
        // An empty saved account number means no contact row has been read. Load leaves contact_
        // alone, so in these tests the contact goes in as a new row until a posting has saved one.
        const bool contactRead = !contact_.Saved().value(col::CONTACT::AcctNum).toString().isEmpty();
        session::AccountEntry entry{
            .boxes = {},
            .contact = contact_.Working(),
            .contactBoxes = {},
            .rowRead = AsRead<QVariantList>::Of(cust_.Saved()),
            .contactRead = contactRead ? AsRead<QVariantList>::Of(contact_.Saved()) : AsRead<QVariantList>::NewRow(),
        };
        // Boxes are made for the columns up to and including EscroBal; later columns get none.
        // Each box carries the working value and its column number as text.
        for (int c = 0; c <= C::EscroBal; ++c)
            entry.boxes.push_back({c, {cust_.Working()[c], QString::number(c)}});
        for (int c = 0; c < col::CONTACT::Count; ++c)
            entry.contactBoxes << QString::number(c);
        // The drafts go along with the entry so that a successful posting can bring them up to
        // date. The boxes are filled from the working copies here, so call this after changing
        // them.
        return {entry, cust_, contact_};
    }

    // Adds the account and loads it as the main window does: the account list
    // on its row, all columns in the account draft's working copy, the
    // session's current account.
    void Load(const AccountSpec& a)
    {
        dao::Recordset rs = db_.OpenRecordset("LNCUST");
        rs.AddNew();
        rs.Fields("AcctNum") = "LN-1";
        rs.Fields("AcctName") = "ACME TOOL & DIE";
        rs.Fields("CurrBal") = a.currBal;
        rs.Fields("OrigAmt") = a.currBal;
        rs.Fields("CurrRate") = a.rate;
        rs.Fields("IntBasis") = a.basis;
        rs.Fields("NoteDate") = QDate(2022, 6, 1);
        rs.Fields("LastUpdt") = a.lastUpdt;
        rs.Fields("UnpdInt") = a.unpdInt;
        // The floating flag, the index of 1.5 and the escrow balance of 410.00 are set so that a
        // test can see them carried into the transaction row.
        rs.Fields("Floating") = true;
        rs.Fields("RateIndx") = 1.5;
        rs.Fields("EscroBal") = 410.0;
        // The row must be in the file before BindAll looks for it.
        rs.Update();
        BindAll("LN-1");
        // The draft is filled from the bound row and not from the spec, so it also has the columns
        // that were not set above.
        for (int i = 0; i < C::Count; ++i)
            cust_.Working()[i] = dcCust_.GetRecordset().Value(i);
        // With both copies equal the draft starts with no pending edits; whatever a test changes
        // in Working afterwards is the edit.
        cust_.CopyWorkingToSaved();
        session_.CurAcctNum = "LN-1";
        session_.LoadAccount(db_, "LN-1");
    }

    // Takes a table name or a Select. Values are kept in column order, which is what lets the col
    // constants index a row. An empty source gives an empty list, as the count is checked before
    // the first read.
    std::vector<QVariantList> Rows(const QString& source)
    {
        std::vector<QVariantList> rows;
        dao::Recordset rs = db_.OpenRecordset(source);
        while (rs.RecordCount() > 0 && !rs.EOF_()) {
            QVariantList row;
            for (int i = 0; i < rs.FieldCount(); ++i)
                row << rs.Value(i);
            rows.push_back(row);
            rs.MoveNext();
        }
        return rows;
    }
    std::vector<QVariantList> Trans() { return Rows("Select * FROM LNTRAN ORDER BY PostDate"); }
    // at(0) throws if the table is empty, so Load must have run.
    QVariantList Account() { return Rows("LNCUST").at(0); }
    std::vector<QVariantList> Notes() { return Rows("Notes"); }
};

// The days are those stored in the transaction row, which on 360/360 are not the days elapsed: the
// anniversary row expects 1 for a whole month.
struct Kind {
    const char* name;
    const char* which;
    AccountSpec account;
    const char* date;
    const char* descr;
    int days;
    double interest;
};

// Worked figures: 36,500.00 x 8 % / 365 = 8.00 a day, so 30 days give 240.00; 10,000.00 x 9 % /
// 360 = 2.50 a day, so 30 days give 75.00; 36,500.00 x 10 % / 365 = 10.00 a day, so the 366 days
// of 2024 give 3,660.00. One month of 12,000.00 at 12 % is 120.00. Spec fields left out of a row
// take the AccountSpec defaults.
const Kind kKinds[] = {
    {"end_of_day", "(EOD)", {0, 8.0, {2023, 1, 1}}, "01/31/2023", "UPDATE ACCR INT (EOD)", 30, 240.00},
    {"end_of_month_360_anniversary", "(EOM)", {2, 12.0, {2023, 1, 15}, 12000.0}, "02/15/2023",
     "UPDATE ACCR INT (EOM)", 1, 120.00},
    {"end_of_quarter_365_360", "(EOQ)", {1, 9.0, {2023, 2, 28}, 10000.0}, "03/30/2023", "UPDATE ACCR INT (EOQ)", 30,
     75.00},
    {"end_of_year_leap", "(EOY)", {0, 10.0, {2023, 12, 31}}, "12/31/2024", "UPDATE ACCR INT (EOY)", 366, 3660.00},
    {"already_accrued_to_date", "(EOD)", {0, 8.0, {2024, 3, 5}}, "03/05/2024", "UPDATE ACCR INT (EOD)", 0, 0.00},
    {"zero_rate", "(EOM)", {0, 0.0, {2023, 1, 1}}, "01/31/2023", "UPDATE ACCR INT (EOM)", 0, 0.00},
    {"inactive", "INACTIVE", {0, 8.0, {2023, 1, 1}}, "1/31/2023", "* PLACED IN INACTIVE STATUS *", 30, 240.00},
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second Test base
// beside the one the fixture already has.
class UpdtAccrualsKinds : public UpdtAccrualsTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(UpdtAccrualsKinds, WritesTheLinkAndAccruesTheAccount)
{
    const Kind& k = GetParam();
    Load(k.account);
    // The parsed date is used without a check, so every date in kKinds must be readable.
    const QDate day = *rt::ParseDate(QString::fromLatin1(k.date));
    // Set to a known mode so that the check after the call can show the posting left it as it was.
    Book().RecMode = RecModeEdit;
    // No box is scripted, because a posting that succeeds is expected to ask nothing.
    ModalScript noQuestions;

    int error = 0;
    EXPECT_TRUE(UpdtAccruals(session_, QString::fromLatin1(k.which), QString::fromLatin1(k.date), error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Book().RecMode, RecModeEdit);

    const auto trans = Trans();
    ASSERT_EQ(trans.size(), 1u);
    const QVariantList& t = trans[0];
    EXPECT_EQ(t[T::TranDate].toDate(), day);
    // The row only accrues, so each payment column must be zero.
    for (int c : {T::IntPymt, T::PrinPymt, T::LtFeePymt, T::OtherPymt, T::EscroPmt})
        EXPECT_EQ(t[c].toDouble(), 0.0) << c;
    EXPECT_EQ(t[T::TranDescr].toString(), k.descr);
    // Both rates are the account's, since an accrual does not change the rate.
    EXPECT_EQ(t[T::TranRate].toDouble(), k.account.rate);
    EXPECT_EQ(t[T::OldRate].toDouble(), k.account.rate);
    EXPECT_EQ(t[T::DaysAccr].toInt(), k.days);
    EXPECT_DOUBLE_EQ(t[T::IntAccr].toDouble(), k.interest);
    EXPECT_EQ(t[T::AcctNum].toString(), "LN-1");
    // From here the row holds the account as it was before the posting. For "end_of_day" that is
    // 01/01/2023 and 17.25 unpaid, although the account itself has moved on to 01/31/2023 and
    // 257.25.
    EXPECT_EQ(t[T::LastUpdt].toDate(), k.account.lastUpdt);
    EXPECT_DOUBLE_EQ(t[T::UnpdInt].toDouble(), k.account.unpdInt);
    EXPECT_DOUBLE_EQ(t[T::OldPrin].toDouble(), k.account.currBal);
    // An exact match, so it relies on rt::Now giving the same moment here as it did during the
    // posting.
    EXPECT_EQ(t[T::PostDate].toDateTime(), rt::Now());
    EXPECT_TRUE(t[T::Floating].toBool());
    EXPECT_DOUBLE_EQ(t[T::FloatIndx].toDouble(), 1.5);
    EXPECT_FALSE(t[T::NoFloat].toBool());
    EXPECT_DOUBLE_EQ(t[T::OldEscro].toDouble(), 410.0);

    const QVariantList acct = Account();
    EXPECT_EQ(acct[C::LastUpdt].toDate(), day);
    // The interest is added to what was unpaid, such as 17.25 + 240.00 = 257.25, while the
    // principal and the rate stay put.
    EXPECT_DOUBLE_EQ(acct[C::UnpdInt].toDouble(), k.account.unpdInt + k.interest);
    EXPECT_DOUBLE_EQ(acct[C::CurrBal].toDouble(), k.account.currBal);
    EXPECT_DOUBLE_EQ(acct[C::CurrRate].toDouble(), k.account.rate);
    EXPECT_DOUBLE_EQ(acct[C::RateIndx].toDouble(), 1.5);
    // Beyond the single values, the row and the account must also agree under the engine's own
    // chain check, with the account's basis and its days in the year.
    EXPECT_TRUE(engine::CheckChain(trans, acct, true, k.account.basis, engine::DaysInYearFor(k.account.basis))
                    .empty());
    ASSERT_TRUE(session_.account);
    EXPECT_EQ(session_.account->lastUpdt, day);

    // Only the INACTIVE kind clears the active flag, sets the account's Notes flag and writes a
    // note; the others must leave all three alone.
    const bool inactive = QString::fromLatin1(k.which) == "INACTIVE";
    EXPECT_EQ(acct[C::ActiveAC].toBool(), !inactive);
    EXPECT_EQ(acct[C::Notes].toBool(), inactive);
    const auto notes = Notes();
    // Asserted, not just expected, because notes[0] is read below.
    ASSERT_EQ(notes.size(), inactive ? 1u : 0u);
    if (inactive) {
        EXPECT_EQ(notes[0][col::Notes::AcctNum].toString(), "LN-1");
        EXPECT_EQ(notes[0][col::Notes::Date].toDate(), day);
        EXPECT_EQ(notes[0][col::Notes::Memo].toString(), "Account placed in INACTIVE status this date.");
    }
}

INSTANTIATE_TEST_SUITE_P(Accruals, UpdtAccrualsKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// An inactivation dated in the 2030s keeps its century in the note.
TEST_F(UpdtAccrualsTest, InactiveNoteKeepsTheCentury)
{
    Load({0, 8.0, {2034, 12, 31}});
    ModalScript noQuestions;
    int error = 0;
    ASSERT_TRUE(UpdtAccruals(session_, "INACTIVE", "01/31/2035", error));
    ASSERT_EQ(Notes().size(), 1u);
    // A year cut down to 35 on its way to the note could come back as 1935.
    EXPECT_EQ(Notes()[0][col::Notes::Date].toDate(), QDate(2035, 1, 31));
}

// The account tab's edits handed with an inactivation are written with it, and
// its drafts take the account as written: saved, accrued to the date.
TEST_F(UpdtAccrualsTest, InactivationWritesTheEditsItIsHanded)
{
    Load({0, 8.0, {2023, 1, 1}});
    // Changed after Load, which made the saved and working copies equal, so these are the only
    // differences the posting is handed.
    cust_.Working()[C::AcctName] = "ACME TOOL & DIE CO";
    // No contact row exists yet, so the new one needs its account number as well as the phone.
    contact_.Working()[col::CONTACT::AcctNum] = "LN-1";
    contact_.Working()[col::CONTACT::Phone1] = "555-0100";
    ModalScript noQuestions;
    int error = 0;
    const AccountEdits edits = Edits();
    ASSERT_TRUE(UpdtAccruals(session_, "INACTIVE", "01/31/2023", error, &edits));

    const QVariantList acct = Account();
    EXPECT_EQ(acct[C::AcctName].toString(), "ACME TOOL & DIE CO");
    EXPECT_FALSE(acct[C::ActiveAC].toBool());
    EXPECT_EQ(acct[C::LastUpdt].toDate(), QDate(2023, 1, 31));
    EXPECT_EQ(Rows("CONTACT").at(0)[col::CONTACT::Phone1].toString(), "555-0100");
    // The drafts must take the posting's own changes too, the new date and the cleared active
    // flag, and not just keep what was typed.
    EXPECT_EQ(cust_.Working()[C::LastUpdt].toDate(), QDate(2023, 1, 31));
    EXPECT_FALSE(cust_.Working()[C::ActiveAC].toBool());
    // Equal copies mean the tab has nothing left to save.
    EXPECT_EQ(cust_.Saved(), cust_.Working());
    EXPECT_EQ(contact_.Saved(), contact_.Working());
    EXPECT_EQ(session_.account->acctName, "ACME TOOL & DIE CO");
}

struct Refusal {
    const char* name;
    AccountSpec account;
    const char* date;
    bool refuseAccount; // the account row cannot be rewritten
    bool withEdits;     // the account tab's drafts are handed with it
    const char* title;
    const char* text;
};

// The two texts differ in the record they name, so the box shown tells which write was refused.
const char* const kTranRowRefused = "Unable to save a new Transaction record for\nLN-1 - ACME TOOL & DIE\n\n"
                                    "Nothing was saved: the account is as it was before.";
const char* const kCustRowRefused = "Unable to save the updated Customer record for\nLN-1 - ACME TOOL & DIE\n\n"
                                    "Nothing was saved: the account is as it was before.";

// February 30 does not exist, hence the type mismatch. From 01/01/1900 to 01/31/2023 is 44,955
// days, which the day column cannot take. The rows with edits repeat a refusal with a changed
// draft, to show that the edits are not left behind in the file.
const Refusal kRefusals[] = {
    {"date_not_readable", {}, "02/30/2023", false, false, "Please note...",
     "Unable to update interest accrual for account LN-1...manual adjustments to this Customer account may be "
     "required.\n\n[Error #13 - Type mismatch\n\nClick OK to continue."},
    // More days than the transaction's day column holds.
    {"transaction_row_refused", {0, 8.0, {1900, 1, 1}}, "01/31/2023", false, false, "Please note...", kTranRowRefused},
    {"account_row_refused", {}, "01/31/2023", true, false, "Please note...", kCustRowRefused},
    // The edits written first, then the posting refused: the edits go too.
    {"transaction_row_refused_after_the_edits", {0, 8.0, {1900, 1, 1}}, "01/31/2023", false, true, "Please note...",
     kTranRowRefused},
    {"edits_refused", {}, "01/31/2023", true, true, "Please note...", kCustRowRefused},
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class UpdtAccrualsRefusals : public UpdtAccrualsTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UpdtAccrualsRefusals, LeaveFileAndAccountAsTheyWere)
{
    const Refusal& r = GetParam();
    Load(r.account);
    // Added after Load so the account can be set up first. In SQLite, ABORT undoes only the
    // statement that fails, so rows written earlier in the same posting vanish only if the posting
    // itself is rolled back.
    if (r.refuseAccount)
        db_.ExecuteScript("CREATE TRIGGER refuse_cust BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'locked'); END;");
    if (r.withEdits)
        cust_.Working()[C::Comment] = "CALL BEFORE NOON";
    // The file's row does not have the comment typed above, but the working copy kept on the next
    // line does. After the refusal the file must lack the edit while the draft still holds it.
    const QVariantList before = Account();
    const QVariantList custBefore = cust_.Working();
    const int postYear = Book().CurrPostYr;

    ModalScript script;
    script.MsgBox(r.title, Exact(QString::fromUtf8(r.text)), forms::vbOK);
    int error = 0;
    // The other mode from the one in the success test, so a posting that always ended in one fixed
    // mode would fail one of the two.
    Book().RecMode = RecModeView;
    // Built for every row but passed only when the row asks for it; a null pointer means an
    // inactivation without edits.
    const AccountEdits edits = Edits();
    EXPECT_FALSE(
        UpdtAccruals(session_, "INACTIVE", QString::fromLatin1(r.date), error, r.withEdits ? &edits : nullptr));
    // Checked before asked().at(0) below, which needs the box to have been shown.
    script.Verify();
    EXPECT_NE(error, 0);
    EXPECT_EQ(script.asked().at(0).style & forms::vbExclamation, forms::vbExclamation);
    EXPECT_EQ(Book().RecMode, RecModeView);

    // The transaction and the note are parts of the same posting as the account row, so a refusal
    // of any one must leave none of them.
    EXPECT_TRUE(Trans().empty());
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Account(), before);
    EXPECT_EQ(cust_.Working(), custBefore);
    EXPECT_EQ(Book().CurrPostYr, postYear);
}

INSTANTIATE_TEST_SUITE_P(Accruals, UpdtAccrualsRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
