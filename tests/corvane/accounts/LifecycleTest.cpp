// Inactivation, reactivation and deletion of an account, driven from the main
// window over a book whose first account has rows in every table (some of them
// with the number padded with blanks, as older files hold them).
#include "AccountsFixture.h"

#include "corvane/accounts/AccountLifecycle.h"
#include "corvane/dialogs/FieldHelpers.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/frame/RunAdapters.h"
#include "corvane/transactions/Accruals.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Events.h"
#include "platform/forms/Modal.h"

#include <QAction>
#include <QGuiApplication>
#include <QTabWidget>

#include <functional>
#include <utility>

using namespace accounts_test;
using testing_support::Contains;

namespace {

// The constants below are built from this one at start-up. Within one source file such objects are
// initialised from top to bottom, so it has to stay above them. Being a QString, it also turns
// each "literal" + kCrLf into a QString concatenation.
const QString kCrLf = "\r\n";
// Rows stored under this value equal "A100" only after trimming. A statement in the program that
// compared the number as it stands would pass over them, and the row counts in these tests would
// show it.
const QString kPadded = "A100           "; // A100 as older rows hold it

// Compared through Exact, so each word, quote and line break counts. When the program's wording
// changes, this text has to change with it, and the same goes for the other message constants and
// builders here.
const QString kInactivateWarning =
    "You about to place this Account in an INACTIVE status..." + kCrLf + kCrLf +
    "This will result in all activities being suspended until/unless the account is re-activated at a later time - "
    "no edits or deletions will be permitted, no interest will be accrued (after effective date), no Transactions "
    "can be added, and no Bills will be generated. (In other words, the account and it's data will be 'frozen' at "
    "it's current status.)" +
    kCrLf + kCrLf +
    "*** YOU SHOULD DEFINITELY HAVE A CURRENT BACKUP OF THIS DATA FILE BEFORE PROCEEDING WITH THIS ACTION ***" +
    kCrLf + kCrLf +
    "(NOTE: If you click 'YES' you be asked to supply an effective date for this action after which the record will "
    "be AUTOMATICALLY saved in an inactive status.)" +
    kCrLf + kCrLf + "Do you want to continue, and place this Account in an inactive status?";

// `accrued` is the date as the box shows it, month/day/year with two-digit month and day and a
// four-digit year. For the sample A100 that is "02/01/2026", the account's LastUpdt of 2026-02-01.
QString InactivatePrompt(const QString& accrued)
{
    return "Please enter the EFFECTIVE date on which this Account will be placed in an INACTIVE status (using the "
           "format 'm/d/yy[yy]')." +
           kCrLf + kCrLf +
           "A final interest accrual through this date will be added to the file before the Account becomes "
           "inactive. (FYI: Interest has previously been accrued thru " +
           accrued + " for this customer's Account.)" + kCrLf + kCrLf +
           "Click Cancel to abort this procedure, or click OK to continue and place this Account in an inactive "
           "status.";
}

const QString kReactivateQuestion = "The selected Account is currently in an INACTIVE status..." + kCrLf + kCrLf +
                                    "In order to enter Edit mode the Account must be changed back to an active "
                                    "status (which will also permit interest accruals, Transaction postings, Bill "
                                    "generation, etc.)." +
                                    kCrLf + kCrLf + "Do you want to continue and re-activate this Account?";

// `since` is the account's LastUpdt in display form: an account stored with LastUpdt 2025-11-30 is
// asked about with "11/30/2025". The inactivation moves LastUpdt to its effective date, which is
// why that one field can answer "inactive as of".
QString ReactivatePrompt(const QString& since)
{
    return "Please enter the EFFECTIVE date on which this Account will be reinstated to an ACTIVE status (using the "
           "format 'm/d/yy[yy]')." +
           kCrLf + kCrLf +
           "Interest accruals will resume as of this date. (FYI: The account was placed on inactive status as of " +
           since + "... NO interest will be accrued between that date and the date entered below!)" + kCrLf + kCrLf +
           "Click Cancel to abort this procedure, or click OK to continue and reinstate this Account to an active "
           "status.";
}

// The reactivation's question answered Yes and its date box answered `answer`.
ModalScript& AskReactivation(ModalScript& script, const QString& since, const QString& answer)
{
    // The boxes are scripted in the order in which they must come up, the question before the
    // date. The same script is handed back, so a caller can chain whatever follows the date: the
    // closing advice, a refusal, or the date box once more.
    return script.MsgBox("Not an 'Active' Account...", Exact(kReactivateQuestion), forms::vbYes)
        .InputBox("Place account in an ACTIVE status", Exact(ReactivatePrompt(since)), answer);
}

const QString kReinstated =
    "The account has been reinstated to an ACTIVE status..." + kCrLf + kCrLf +
    "Please review ALL data for this account and make any necessary edits/corrections to it's current status. You "
    "should DOCUMENT any changes made by using the Transactions 'Description' field (use blank Transactions where "
    "applicable) or placing relevant comments in this customer's 'Notes' records, especially if you make "
    "adjustments to the Principal balance owed, interest rate, interest basis, accrued interest due, Billing Info "
    "instructions, Outstanding Bills, etc.";
// Appended to kReinstated for some accounts only. Crossing into a new year is not enough to bring
// it: B200, going from 12/31/2025 to 3/10/2026, is told kReinstated alone, while A100, going from
// 11/30/2025 to 1/2/2026, gets this too.
const QString kZeroYtd = kCrLf + kCrLf +
                         "*You probably should also ZERO OUT any amounts shown in the 'Interest Paid - Year to Date' "
                         "and 'Late Fees Paid - Year to Date' fields since they do not apply to the current calendar "
                         "year.";

// `acct` and `name` have to be passed as the question shows them, without padding, for instance
// "A100" and "BAKER, ANN", which gives the line "A100 - BAKER, ANN".
QString DeleteQuestion(const QString& acct, const QString& name)
{
    return "You have chosen to delete all records for:" + kCrLf + acct + " - " + name + kCrLf + kCrLf +
           "This action CANNOT be undone!" + kCrLf + kCrLf + ">>> If this customer has paid interest in" + kCrLf +
           "the CURRENT year you should record" + kCrLf + "this figure for future reference <<<" + kCrLf + kCrLf +
           "Do you want to continue?";
}

// The tables that Counts goes through. RowsOf filters each of them on AcctNum, so a table can be
// added here only if it has that column. LNCUST holds the account row itself. "Notes" here is the
// table of notes, not the flag column of the same name in LNCUST.
const char* const kAccountTables[] = {"LNCUST", "CONTACT", "LNTRAN",   "BILLING",
                                      "BILLSOUT", "BILLHIST", "BILLPRTD", "Notes"};

// Adds to the accounts fixture a fuller book and some readers. The readers open the file through a
// connection of their own, so a check made with them sees what was stored and not what the window
// still holds in its controls or recordsets. Most tests pair the two: the window's state first,
// then the file's.
class LifecycleTest : public AccountsTest
{
protected:
    // The sample accounts; A100 (row 0 of the list) with 3 transactions, its
    // billing record, 2 outstanding bills, 2 history rows, a printed bill and 2
    // notes, and B200 with one row in each table that must survive.
    QString MakeFullBook(const std::vector<Row>& accounts = SampleAccounts())
    {
        const QString path = MakeBook(accounts);
        // A100's rows alternate between the plain and the padded number, so that each step of the
        // lifecycle has to match both forms. Nothing is added here for C300, which is why deleting
        // it counts a single record. A100's contact ("1 Main St") is not inserted here either: it
        // comes with the sample accounts from MakeBook, and only B200 needs one added.
        RawSql(path,
               "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, TranDescr) VALUES "
               "('2025-01-15', 'A100', '2025-01-15 10:00:00', 'one'),"
               "('2025-06-01', '" + kPadded + "', '2025-06-01 10:00:00', 'two'),"
               "('2026-02-01', 'A100', '2026-02-01 10:00:00', 'three'),"
               "('2026-01-05', 'B200', '2026-01-05 10:00:00', 'other');"
               "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES "
               "('" + kPadded + "', 'BAKER, ANN', 'BAKER, ANN', '2026-04-01'),"
               "('B200', 'CARTER, BOB', 'CARTER, BOB', '2026-04-01');"
               "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt) VALUES "
               "('A100', '2026-02-01', 10), ('" + kPadded + "', '2026-03-01', 11), ('B200', '2026-03-01', 12);"
               "INSERT INTO BILLHIST (AcctNum, AcctName, BillDate) VALUES "
               "('A100', 'BAKER, ANN', '2026-01-01'), ('" + kPadded + "', 'BAKER, ANN', '2026-02-01'),"
               "('B200', 'CARTER, BOB', '2026-02-01');"
               "INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate) VALUES "
               "('A100', 'BAKER, ANN', '2026-03-01'), ('B200', 'CARTER, BOB', '2026-03-01');"
               "INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES "
               "('A100', '2026-01-02', 'called'), ('" + kPadded + "', '2026-01-03', 'wrote'),"
               "('B200', '2026-01-03', 'other');"
               "INSERT INTO CONTACT (AcctNum, Addr1) VALUES ('B200', '2 Elm St');");
        return path;
    }

    // Rows of `table` that belong to `acct`, padded or not, read from the file.
    long RowsOf(const QString& table, const QString& acct)
    {
        // Opened afresh for each call, so a count taken while the window has the book open still
        // comes from the file.
        dao::Database db = dao::Database::Open(db_path_);
        // Only the column is trimmed, so `acct` must be given without blanks; case does not
        // matter. The table name is joined into the text because SQL takes parameters for values,
        // not for names, so it should come from kAccountTables or a literal.
        dao::Recordset rs =
            db.OpenRecordset("SELECT COUNT(*) FROM " + table + " WHERE trim(AcctNum) = ? COLLATE NOCASE", {acct});
        return long(rs.Value(0).toLongLong());
    }
    // Gives the first column of the first row, or an invalid QVariant when the query finds no row.
    // An invalid QVariant converts to 0 and to a null date, so a check that expects 0 says
    // something only beside another check that proves the row is there.
    QVariant Cell(const QString& sql, const QVariantList& values = {})
    {
        dao::Database db = dao::Database::Open(db_path_);
        dao::Recordset rs = db.OpenRecordset(sql, values);
        return rs.EOF_() ? QVariant() : rs.Value(0);
    }
    // Table name to row count for one account. Two of these maps compare as a whole, so a test can
    // take one before an action and one after it, and a change in any of the listed tables breaks
    // the equality.
    std::map<QString, long> Counts(const QString& acct)
    {
        std::map<QString, long> counts;
        for (const char* table : kAccountTables)
            counts[table] = RowsOf(table, acct);
        return counts;
    }

    // B200 (row 1, inactive since 12/31/2025) reinstated on 03/10/2026 with Edit.
    void ReinstateB200()
    {
        // An ASSERT in here leaves only this helper, not the test that called it. The caller goes
        // on with its own checks, which then fail as well, so the first failure reported is the
        // one to read.
        SelectRow(1);
        ASSERT_EQ(W().Session().CurAcctNum, "B200");
        ModalScript script;
        // Edit on an inactive account does not open an edit at once: it leads to the reactivation
        // question. The three boxes scripted are that question, the date, and the closing advice,
        // which has only an OK button.
        AskReactivation(script, "12/31/2025", "3/10/2026")
            .MsgBox("IMPORTANT INFORMATION CONCERNING THIS ACTION...", Exact(kReinstated), forms::vbOK);
        W().Modes().cmdEditSave_Click(0);
    }

    // Edit on the Account Status tab, then a click on the active box.
    void ClickActiveBoxInEdit()
    {
        // The same button edits in view mode and saves in edit mode, so this helper has to be
        // called in view mode. The assert stops it before the click if the edit did not open.
        W().Modes().cmdEditSave_Click(0);
        ASSERT_EQ(Mode(), RecModeEdit);
        // CurTab is set by hand next to the tab widget's own index, so that the window's record of
        // the current tab agrees with the page in front when the box is clicked.
        W().vsIndexTab1->setCurrentIndex(1);
        W().CurTab = 1;
        testing_support::Click(W().AccountTab().chkAcctActive);
    }
};

// ---- Inactivation -------------------------------------------------------------------

TEST_F(LifecycleTest, InactivationAccruesMarksAndNotes)
{
    Open(MakeFullBook());
    SelectRow(0);
    ASSERT_EQ(W().Session().CurAcctNum, "A100");
    {
        ModalScript script;
        // The box refuses "nonsense" with a message and then asks again with the same prompt. The
        // expected text is looked up from the error number that CheckDateEntry gives for the same
        // input, so this test follows the message table and does not repeat its wording. The
        // second answer, "3/1/26", also shows that a two-digit year is taken as 2026.
        script.MsgBox("WARNING!", Exact(kInactivateWarning), forms::vbYes)
            .InputBox("Place account in an INACTIVE status", Exact(InactivatePrompt("02/01/2026")), "nonsense")
            .MsgBox("Date Input Error...",
                    Exact(CrvnBas::DateEntryMessage(CrvnBas::CheckDateEntry("nonsense", 0).errNo)), forms::vbOK)
            .InputBox("Place account in an INACTIVE status", Exact(InactivatePrompt("02/01/2026")), "3/1/26")
            .MsgBox("Account is now Inactive!",
                    Exact("Interest has been accrued through " + rt::Format(QDate(2026, 3, 1), u"Short Date") +
                          " and the Account has been placed in an INACTIVE status. (A comment reflecting this "
                          "action has been placed in this Customer's 'Notes' record.)" +
                          kCrLf + kCrLf +
                          "To reactivate this account at a later date you can click the Edit button on either the "
                          "'Account Info' or 'Account Status' tabs and follow the screen prompts that will appear."),
                    forms::vbOK);
        ClickActiveBoxInEdit();
    }
    // No Save is pressed after the click: the inactivation stores the record itself and returns
    // the window to view mode, with the button reading Edit again.
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_FALSE(W().AccountTab().chkAcctActive->isChecked());
    EXPECT_TRUE(W().lblInactive->isVisibleTo(&W()));
    EXPECT_EQ(W().cmdEditSave[0]->Caption(), "&Edit");
    EXPECT_EQ(forms::Tag(W().vsListLeft), "0");

    // With the window's own book closed, the values below can only come from the file.
    W().Files().CloseDatabase();
    EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 0);
    // LastUpdt moves to the effective date because interest has now been accrued through it. A
    // later reactivation starts from this date.
    EXPECT_EQ(Stored("A100", "LastUpdt").toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(Stored("A100", "Notes").toInt(), 1);
    // 45,000.50 at 7.2 % on 365/360 for the 28 days from 02/01/2026: 252.00.
    EXPECT_EQ(Cell("SELECT DaysAccr FROM LNTRAN WHERE TranDescr = '* PLACED IN INACTIVE STATUS *'").toInt(), 28);
    // One day is 45,000.50 x 0.072 / 360 = 9.0001; 28 days make 252.0028, which is stored rounded
    // to cents. The principal's odd 50 cents adds only 0.0028, so the row shows an even 252.00.
    EXPECT_DOUBLE_EQ(Cell("SELECT IntAccr FROM LNTRAN WHERE TranDescr = '* PLACED IN INACTIVE STATUS *'").toDouble(),
                     252.0);
    // The note carries the effective date that was typed, not the day on which the test runs.
    // [Date] is bracketed because it is a column that shares its name with an SQL function.
    EXPECT_EQ(Cell("SELECT [Date] FROM Notes WHERE Memo = 'Account placed in INACTIVE status this date.'").toDate(),
              QDate(2026, 3, 1));
}

// The final accrual runs from the account as the file holds it: a rate typed
// on the account tab in the same edit (never saved) neither prices the last
// day nor becomes the account's rate. 45,000.50 at 7.2 % on 365/360 for the
// 28 days from 02/01/2026: 252.00 (at 9 % for the last day it would be 254.25).
TEST_F(LifecycleTest, InactivationAccruesAtTheRateInTheFile)
{
    Open(MakeFullBook());
    SelectRow(0);
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeEdit);
    QLineEdit* rate = W().AccountTab().txtCust(C::CurrRate);
    // Finds the page that holds the rate box and brings it to the front, so the test does not
    // depend on which tab the field is placed on.
    for (int i = 0; i < W().vsIndexTab1->count(); ++i)
        if (W().vsIndexTab1->widget(i)->isAncestorOf(rate)) {
            W().vsIndexTab1->setCurrentIndex(i);
            W().CurTab = i;
        }
    {
        ModalScript script;
        // A changed rate is questioned when the box is left, which is why Tab is pressed after the
        // typing. Yes lets the new value stand.
        script.MsgBox("Important note...", Contains("Current Rate"), forms::vbYes);
        testing_support::TypeInto(rate, "9");
        testing_support::Press(Qt::Key_Tab);
    }
    // Proves that the 9 % is really pending on the tab when the inactivation starts. If the box
    // had gone back to 7.2 %, the checks below would pass without showing anything.
    ASSERT_EQ(Text(C::CurrRate), "9.0000");
    {
        ModalScript script;
        script.MsgBox("WARNING!", Exact(kInactivateWarning), forms::vbYes)
            .InputBox("Place account in an INACTIVE status", Exact(InactivatePrompt("02/01/2026")), "3/1/26")
            .MsgBox("Account is now Inactive!", Contains("Interest has been accrued through"), forms::vbOK);
        W().vsIndexTab1->setCurrentIndex(1);
        W().CurTab = 1;
        testing_support::Click(W().AccountTab().chkAcctActive);
    }
    EXPECT_EQ(Mode(), RecModeView);
    W().Files().CloseDatabase();
    const QString link = "FROM LNTRAN WHERE TranDescr = '* PLACED IN INACTIVE STATUS *'";
    // Three places where the typed rate could have leaked in: the rate on the accrual row, its
    // amount, and the account row. At 9 % for the last day the amount would be 27 x 9.0001 +
    // 11.2501 = 254.2528, so 254.25 instead of 252.00.
    EXPECT_DOUBLE_EQ(Cell("SELECT TranRate " + link).toDouble(), 7.2);
    EXPECT_DOUBLE_EQ(Cell("SELECT IntAccr " + link).toDouble(), 252.0);
    EXPECT_DOUBLE_EQ(Stored("A100", "CurrRate").toDouble(), 7.2);
    EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 0);
}

// The account's other edits are saved with the inactivation, as the warning
// says the record will be: the officer, a maker line and the mailing address
// typed in the same edit. A write the file refuses leaves all of it (the
// edits, the link, the inactive mark, the note and its flag) as it was.
TEST_F(LifecycleTest, InactivationSavesTheEditsWithItOrNothing)
{
    struct Case {
        const char* name;
        // RAISE(ABORT) undoes only the statement that fired the trigger; what earlier statements
        // of the same transaction wrote stays until a rollback. The two refusals fall on different
        // writes, the accrual row and the account's edits, so "nothing saved" holds only if the
        // program rolls the whole lot back. UPDATE OF Officer fires only for statements that set
        // that column.
        const char* trigger; // empty: the file takes every write
    };
    const Case cases[] = {
        {"written", ""},
        {"link refused", "CREATE TRIGGER refuse BEFORE INSERT ON LNTRAN BEGIN SELECT RAISE(ABORT, 'refused'); END;"},
        {"edits refused",
         "CREATE TRIGGER refuse BEFORE UPDATE OF Officer ON LNCUST BEGIN SELECT RAISE(ABORT, 'refused'); END;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tells the one case that goes through from the refused ones; each expectation below is
        // chosen by it.
        const bool written = QByteArray(c.trigger).isEmpty();
        std::vector<Row> accounts = SampleAccounts();
        // Starts the flag at 0, so that the 1 set along with the note can be told from a flag that
        // was on all the time.
        accounts[0]["Notes"] = 0;
        const QString path = MakeFullBook(accounts);
        if (!written)
            RawSql(path, c.trigger);
        Open(path);
        SelectRow(0);
        W().Modes().cmdEditSave_Click(0);
        ASSERT_EQ(Mode(), RecModeEdit);
        // Brings the page with the box to the front, then selects its content so that the typed
        // text replaces the old value. Without the selection the new text would be joined to the
        // old one.
        const auto typeInto = [&](QLineEdit* box, const QString& text) {
            for (int i = 0; i < W().vsIndexTab1->count(); ++i)
                if (W().vsIndexTab1->widget(i)->isAncestorOf(box)) {
                    W().vsIndexTab1->setCurrentIndex(i);
                    W().CurTab = i;
                }
            box->selectAll();
            testing_support::TypeInto(box, text);
        };
        typeInto(W().AccountTab().txtCust(C::Officer), "RKT");
        typeInto(W().AccountTab().txtCust(C::Maker1), "Ann B. Baker");
        // The address is stored in CONTACT and the other two fields in LNCUST, so the save under
        // test spans both tables besides the accrual row and the note.
        typeInto(W().AccountTab().txtContact(CrvnBas::col::CONTACT::Addr1), "9 Oak Ln");
        {
            ModalScript script;
            script.MsgBox("WARNING!", Exact(kInactivateWarning), forms::vbYes)
                .InputBox("Place account in an INACTIVE status", Exact(InactivatePrompt("02/01/2026")), "3/1/26");
            if (written)
                script.MsgBox("Account is now Inactive!", Contains("Interest has been accrued through"), forms::vbOK);
            else
                script.MsgBox("Please note...", Contains("Nothing was saved"), forms::vbOK);
            W().vsIndexTab1->setCurrentIndex(1);
            W().CurTab = 1;
            testing_support::Click(W().AccountTab().chkAcctActive);
        }
        // View mode is expected after a refused write as well: the edit is closed and the box
        // ticked again, as the account is still active. This differs from a clash with another
        // writer, further down, where the edit stays open with its entries.
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(W().AccountTab().chkAcctActive->isChecked(), !written);
        W().Files().CloseDatabase();
        EXPECT_EQ(Stored("A100", "Officer").toString(), written ? "RKT" : "JLM");
        EXPECT_EQ(Stored("A100", "Maker1").toString(), written ? "Ann B. Baker" : "Ann Baker");
        EXPECT_EQ(Cell("SELECT Addr1 FROM CONTACT WHERE trim(AcctNum) = 'A100'").toString(),
                  written ? "9 Oak Ln" : "1 Main St");
        EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), written ? 0 : 1);
        EXPECT_EQ(Stored("A100", "Notes").toInt(), written ? 1 : 0);
        EXPECT_EQ(Stored("A100", "LastUpdt").toDate(), written ? QDate(2026, 3, 1) : QDate(2026, 2, 1));
        // The book starts A100 with 3 transactions and 2 notes. A written inactivation adds
        // exactly one of each, the accrual row and the note.
        EXPECT_EQ(RowsOf("LNTRAN", "A100"), written ? 4 : 3);
        EXPECT_EQ(RowsOf("Notes", "A100"), written ? 3 : 2);
    }
}

// Declining, at the question or at the date, ticks the box again and keeps the
// edit with its entries; nothing is written.
TEST_F(LifecycleTest, InactivationDeclinedKeepsTheEdit)
{
    struct Case {
        const char* name;
        int answer;
        // Answering No ends the matter at the warning, so the date box is scripted only for the
        // second case. A script with a date box in the first case would expect a prompt that must
        // not come.
        bool asksDate;
    };
    const Case cases[] = {{"No to the warning", forms::vbNo, false}, {"empty date", forms::vbYes, true}};
    Open(MakeFullBook());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRow(0);
        {
            ModalScript script;
            script.MsgBox("WARNING!", Exact(kInactivateWarning), c.answer);
            // Two blanks, not an empty answer: an entry of blanks counts as no date and abandons
            // the inactivation without an error message.
            if (c.asksDate)
                script.InputBox("Place account in an INACTIVE status", Exact(InactivatePrompt("02/01/2026")), "  ");
            ClickActiveBoxInEdit();
            W().AccountTab().SetCustText(C::Officer, "ZZZ");
        }
        EXPECT_EQ(Mode(), RecModeEdit);
        EXPECT_TRUE(W().AccountTab().chkAcctActive->isChecked());
        EXPECT_FALSE(W().lblInactive->isVisibleTo(&W()));
        EXPECT_EQ(Text(C::Officer), "ZZZ");
        EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 1);
        // Clearing EditChanged lets Cancel return to view mode without a question about unsaved
        // entries, for which nothing is scripted. The next pass needs view mode, since
        // ClickActiveBoxInEdit begins by pressing Edit.
        Book().EditChanged = false;
        W().Modes().cmdNewCan_Click(0);
    }
}

// What escapes the box's handler (here the date prompt failing to show) is
// traced and told; the program carries on and nothing is written.
TEST_F(LifecycleTest, AnErrorEscapingTheActiveBoxIsToldAndNothingIsWritten)
{
    // Stands in front of the script and throws for input boxes only. Message boxes are passed on,
    // so the warning before the failure and the error message after it are still answered and
    // checked by the script.
    class FailingInputBox : public forms::ModalHandler
    {
    public:
        explicit FailingInputBox(ModalScript& rest) : rest_(rest) {}
        forms::ModalAnswer Answer(forms::ModalRequest& r) override
        {
            if (r.kind == forms::ModalKind::InputBox)
                throw std::runtime_error("The prompt could not be shown");
            return rest_.Answer(r);
        }

    private:
        ModalScript& rest_;
    };
    Open(MakeFullBook());
    SelectRow(0);
    QStringList traced;
    // The hook holds a reference to `traced`, a local of this test, so it has to be taken off
    // again before the test ends; an empty function does that below.
    forms::SetUnhandledErrorHook(
        [&](const QString& where, const QString& what) { traced << where + ": " + what; });
    {
        ModalScript script;
        // The date box has no place in this script, because FailingInputBox throws before the
        // script could see it. What follows the warning is the general error message, titled with
        // the application's name and naming the handler that the exception escaped from.
        script.MsgBox("WARNING!", Exact(kInactivateWarning), forms::vbYes)
            .MsgBox(
                QGuiApplication::applicationDisplayName(),
                Exact(forms::UnhandledErrorMessage("chkAcctActive_Click", "The prompt could not be shown")),
                forms::vbOK);
        FailingInputBox failing(script);
        // Put in place after the script was made, so that it is the handler in force, and taken
        // out again before either object goes out of scope. Otherwise the next box would be sent
        // to an object that no longer exists.
        forms::ModalHandler* previous = forms::SetModalHandler(&failing);
        ClickActiveBoxInEdit();
        forms::SetModalHandler(previous);
    }
    forms::SetUnhandledErrorHook({});
    // Compared as a whole list, so the error must be traced exactly once. Handling it at two
    // levels would show up here as a second entry.
    EXPECT_EQ(traced, QStringList{"chkAcctActive_Click: The prompt could not be shown"});
    EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 1);
    EXPECT_EQ(Mode(), RecModeEdit);
    Book().EditChanged = false;
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Mode(), RecModeView);
}

// The active box may change only inside an edit. A click toggles a check box before its handler
// runs, so the handler has to undo the toggle as well as refuse it.
TEST_F(LifecycleTest, ClickInViewModeBeepsAndPutsTheBoxBack)
{
    Open(MakeFullBook());
    SelectRow(0);
    // The beep count keeps running, so the test compares with the value just before the click and
    // not with a fixed number.
    const int beeps = forms::BeepCount();
    W().vsIndexTab1->setCurrentIndex(1);
    W().CurTab = 1;
    // Qt sends no mouse clicks to a disabled widget. The box is enabled by hand here so that the
    // click reaches the handler and its own check of the mode is what gets tested.
    W().AccountTab().chkAcctActive->setEnabled(true);
    testing_support::Click(W().AccountTab().chkAcctActive);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_TRUE(W().AccountTab().chkAcctActive->isChecked());
    EXPECT_EQ(Mode(), RecModeView);
}

// ---- Reactivation -------------------------------------------------------------------

TEST_F(LifecycleTest, ReactivationWritesTheReinstatementAndAccruesFromItsDate)
{
    Open(MakeFullBook());
    ReinstateB200();
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_TRUE(W().AccountTab().chkAcctActive->isChecked());
    EXPECT_FALSE(W().lblInactive->isVisibleTo(&W()));
    EXPECT_EQ(W().Session().CurAcctNum, "B200");
    EXPECT_EQ(Text(C::LastUpdt), "03/10/2026");

    // The next accrual runs from the effective date: 10 days on 360/360.
    int error = -1;
    {
        AccrualAdapter host(W());
        transactions::UpdtAccruals(host, CrvnBas::kAccrEOD, "03/20/2026", error);
    }
    ASSERT_EQ(error, 0);

    W().Files().CloseDatabase();
    const QString reinstated = "SELECT %1 FROM LNTRAN WHERE TranDescr = '*REINSTATED TO ACTIVE STATUS*'";
    EXPECT_EQ(Cell(reinstated.arg("TranDate")).toDate(), QDate(2026, 3, 10));
    // The reinstatement row keeps the earlier accrual date in LastUpdt and has the effective date
    // in TranDate. The 69 days between 12/31/2025 and 3/10/2026 are the frozen period, so DaysAccr
    // and IntAccr are 0.
    EXPECT_EQ(Cell(reinstated.arg("LastUpdt")).toDate(), QDate(2025, 12, 31));
    EXPECT_EQ(Cell(reinstated.arg("DaysAccr")).toInt(), 0);
    EXPECT_DOUBLE_EQ(Cell(reinstated.arg("IntAccr")).toDouble(), 0.0);
    // The principal and the rate terms are copied onto the row although no interest is charged, so
    // the row records the terms on which the account came back.
    EXPECT_DOUBLE_EQ(Cell(reinstated.arg("OldPrin")).toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(Cell(reinstated.arg("TranRate")).toDouble(), 6.25);
    EXPECT_DOUBLE_EQ(Cell(reinstated.arg("FloatIndx")).toDouble(), -0.25);
    EXPECT_EQ(Cell(reinstated.arg("Floating")).toInt(), 1);
    // PostDate is the day the row was entered; the effective date typed by the user is only in
    // TranDate.
    EXPECT_EQ(Cell(reinstated.arg("PostDate")).toDateTime().date(), kToday);
    EXPECT_EQ(Stored("B200", "ActiveAC").toInt(), 1);
    EXPECT_EQ(Stored("B200", "Notes").toInt(), 1);
    EXPECT_EQ(Cell("SELECT [Date] FROM Notes WHERE Memo = 'Account reinstated to an ACTIVE status this date.'")
                  .toDate(),
              QDate(2026, 3, 10));
    const QString accrual = "SELECT %1 FROM LNTRAN WHERE TranDescr = 'UPDATE ACCR INT (EOD)'";
    // The accrual starts at 03/10/2026, the LastUpdt left by the reinstatement. Had it stayed at
    // 12/31/2025, the run to 03/20/2026 would have charged for the inactive period too.
    EXPECT_EQ(Cell(accrual.arg("LastUpdt")).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(Cell(accrual.arg("DaysAccr")).toInt(), 10);
    EXPECT_DOUBLE_EQ(Cell(accrual.arg("IntAccr")).toDouble(), 1.74); // 1,000 x 6.25 % x 10 / 360
}

// Year-to-date amounts paid in an earlier year bring the advice to zero them.
TEST_F(LifecycleTest, ReactivationAdvisesZeroingLastYearsPaidAmounts)
{
    std::vector<Row> accounts = SampleAccounts();
    // Makes A100 an account frozen in the previous year. LastUpdt is set together with the flag
    // because it is the date that the reactivation prompt shows as the start of the inactive
    // status.
    accounts[0]["ActiveAC"] = 0;
    accounts[0]["LastUpdt"] = "2025-11-30";
    Open(MakeFullBook(accounts));
    SelectRow(0);
    ModalScript script;
    AskReactivation(script, "11/30/2025", "1/2/2026")
        .MsgBox("IMPORTANT INFORMATION CONCERNING THIS ACTION...", Exact(kReinstated + kZeroYtd), forms::vbOK);
    // Uses the Edit button of another tab than the other reactivation tests do; it leads to the
    // same question and date box.
    W().Modes().cmdEditSave_Click(1);
    script.Verify();
    EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 1);
}

// A date before the last accrual would accrue days twice: refused, asked again.
TEST_F(LifecycleTest, ReactivationBeforeTheLastAccrualIsRefused)
{
    Open(MakeFullBook());
    SelectRow(1);
    {
        ModalScript script;
        // 12/1/2025 is a valid date but lies before 12/31/2025, so it is refused with a message of
        // its own and the date box comes back. The message allows 12/31/2025 itself. The empty
        // second answer gives up.
        AskReactivation(script, "12/31/2025", "12/1/2025")
            .MsgBox("Date Input Error...",
                    Exact("Interest on this Account has already been accrued through 12/31/2025, so it cannot be "
                          "reinstated to an ACTIVE status on an earlier date." +
                          kCrLf + kCrLf + "Please enter an effective date on or after 12/31/2025."),
                    forms::vbOK)
            .InputBox("Place account in an ACTIVE status", Exact(ReactivatePrompt("12/31/2025")), "");
        W().Modes().cmdEditSave_Click(0);
    }
    int error = 0;
    {
        ModalScript script;
        script.MsgBox("Date Input Error...", Contains("already been accrued through 12/31/2025"), forms::vbOK);
        // Called directly with a date one day too early, without the prompt. The routine refuses
        // it by itself and reports kDateRefused, so a caller that skips the date box cannot get
        // past the rule either.
        W().AccountTab().ReactivateAcct("12/30/2025", error);
    }
    EXPECT_EQ(error, accounts::kDateRefused);
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Stored("B200", "ActiveAC").toInt(), 0);
    // The single row is the one that the book was made with.
    EXPECT_EQ(RowsOf("LNTRAN", "B200"), 1);
}

// ReactivateAcct checks the stored status before it writes. Calling it on an active account
// returns kAlreadyActive, and no reinstatement row is added to the 3 transactions. No box is
// scripted, as none is expected.
TEST_F(LifecycleTest, ReactivatingAnActiveAccountWritesNothing)
{
    Open(MakeFullBook());
    SelectRow(0);
    int error = 0;
    W().AccountTab().ReactivateAcct("03/10/2026", error);
    EXPECT_EQ(error, accounts::kAlreadyActive);
    EXPECT_EQ(RowsOf("LNTRAN", "A100"), 3);
}

// The account row cannot be written: the reinstatement row goes with it.
TEST_F(LifecycleTest, ReactivationFailingMidwayLeavesTheFileUnchanged)
{
    const QString path = MakeFullBook();
    // Refuses each update of an account row but lets inserts into LNTRAN through. A reinstatement
    // row already inserted can therefore disappear only by a rollback, which the count of 1 below
    // checks.
    RawSql(path, "CREATE TRIGGER refuse BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Open(path);
    SelectRow(1);
    {
        ModalScript script;
        AskReactivation(script, "12/31/2025", "3/10/2026")
            .MsgBox("Please note...",
                    Exact("Unable to save the updated Customer record for" + kCrLf + "B200 - CARTER, BOB" + kCrLf +
                          kCrLf + "Nothing was saved: the account is as it was."),
                    forms::vbOK);
        W().Modes().cmdEditSave_Click(0);
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_FALSE(W().AccountTab().chkAcctActive->isChecked());
    W().Files().CloseDatabase();
    EXPECT_EQ(RowsOf("LNTRAN", "B200"), 1);
    EXPECT_EQ(RowsOf("Notes", "B200"), 1);
    EXPECT_EQ(Stored("B200", "ActiveAC").toInt(), 0);
}

// A note the file refuses is left out with the account's notes flag: the
// inactivation and the reinstatement stand and say what they always say.
TEST_F(LifecycleTest, ARefusedNoteLeavesTheNotesFlagAsItWas)
{
    std::vector<Row> accounts = SampleAccounts();
    accounts[0]["Notes"] = 0;
    const QString path = MakeFullBook(accounts);
    // A refused note is treated differently from a refused accrual row or account row: it does not
    // undo the status change. Only the note and the flag that would announce it are left out, so
    // the flag never points to a note that was not stored.
    RawSql(path, "CREATE TRIGGER refuse BEFORE INSERT ON Notes BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Open(path);
    SelectRow(0);
    {
        ModalScript script;
        script.MsgBox("WARNING!", Exact(kInactivateWarning), forms::vbYes)
            .InputBox("Place account in an INACTIVE status", Exact(InactivatePrompt("02/01/2026")), "3/1/26")
            .MsgBox("Account is now Inactive!", Contains("Interest has been accrued through"), forms::vbOK);
        ClickActiveBoxInEdit();
    }
    EXPECT_FALSE(W().AccountTab().chkAcctActive->isChecked());
    // The trigger is still in the file, so the reinstatement meets the same refusal. Both
    // directions are covered by one book.
    ReinstateB200();
    EXPECT_TRUE(W().AccountTab().chkAcctActive->isChecked());
    W().Files().CloseDatabase();
    EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 0);
    EXPECT_EQ(Stored("B200", "ActiveAC").toInt(), 1);
    for (const char* acct : {"A100", "B200"}) {
        SCOPED_TRACE(acct);
        EXPECT_EQ(Stored(acct, "Notes").toInt(), 0);
    }
    EXPECT_EQ(RowsOf("Notes", "A100"), 2);
    EXPECT_EQ(RowsOf("Notes", "B200"), 1);
    // The status changes themselves were stored: A100 goes from 3 to 4 transactions by its final
    // accrual, B200 from 1 to 2 by its reinstatement.
    EXPECT_EQ(RowsOf("LNTRAN", "A100"), 4);
    EXPECT_EQ(RowsOf("LNTRAN", "B200"), 2);
}

// ---- Deletion -------------------------------------------------------------------------

TEST_F(LifecycleTest, DeletionEmptiesEveryTableOfTheAccount)
{
    std::vector<Row> accounts = SampleAccounts();
    accounts[0]["Notes"] = 0; // the flag says no notes; the notes go all the same
    Open(MakeFullBook(accounts));
    SelectRow(0);
    // Taken before the deletion and compared after it, to show that removing A100's rows, padded
    // ones included, does not reach into another account.
    const auto othersBefore = Counts("B200");
    {
        ModalScript script;
        // 3 transactions, a billing record, 2 bills, 2 history rows, a printed
        // bill, 2 notes and the account row; the contact is not counted.
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion("A100", "BAKER, ANN")), forms::vbYes)
            .MsgBox("Procedure Status...", Exact("12 records deleted.  "), forms::vbOK);
        W().Modes().mnuEditCustDelete_Click();
    }
    // However the deletion ends, HoldIt must be unloaded and the main window enabled, or the user
    // could not carry on. The failing and the refused deletion below check the same pair.
    EXPECT_FALSE(HoldIt::IsLoaded());
    EXPECT_TRUE(W().isEnabled());
    // The sample has three accounts, so two are left, and the one that followed A100 in the list
    // becomes the current one.
    EXPECT_EQ(W().dcCust->GetRecordset().RecordCount(), 2);
    EXPECT_EQ(W().Session().CurAcctNum, "B200");
    W().Files().CloseDatabase();
    for (const auto& [table, n] : Counts("A100"))
        EXPECT_EQ(n, 0) << table.toStdString();
    EXPECT_EQ(Counts("B200"), othersBefore);
    // A completed deletion stamps these four columns with today's date. The failed and refused
    // deletions check that CustTabl stays null, so the stamps belong to the work that is undone
    // with the rest.
    for (const char* column : {"CustTabl", "TranTabl", "BillTabl", "BoutTabl"})
        EXPECT_EQ(Cell(QString("SELECT %1 FROM STATS").arg(column)).toDate(), kToday) << column;
}

// C300 has only its account row in this book, so the count is 1 and the message must use the
// singular "record". The other deletions cover the plural.
TEST_F(LifecycleTest, DeletionOfABareAccountCountsOneRecord)
{
    Open(MakeFullBook());
    SelectRow(2);
    ASSERT_EQ(W().Session().CurAcctNum, "C300");
    ModalScript script;
    script.MsgBox("Please confirm action...", Exact(DeleteQuestion("C300", "DAVIS, CY")), forms::vbYes)
        .MsgBox("Procedure Status...", Exact("1 record deleted.  "), forms::vbOK);
    W().Modes().mnuEditCustDelete_Click();
    script.Verify();
    // No row is found any more, so the value is an invalid QVariant and not an empty string.
    EXPECT_EQ(Stored("C300", "AcctNum"), QVariant());
}

// After the last account goes there is no neighbour to move to. The user is told that the file has
// no records, after the count of deleted ones, and the window has to empty its fields and stand
// without a current account.
TEST_F(LifecycleTest, DeletionOfTheLastAccountLeavesAnEmptyFile)
{
    Open(MakeBook({SampleAccounts()[2]}));
    ModalScript script;
    script.MsgBox("Please confirm action...", Exact(DeleteQuestion("C300", "DAVIS, CY")), forms::vbYes)
        .MsgBox("Procedure Status...", Exact("1 record deleted.  "), forms::vbOK)
        .MsgBox("No records in file", Exact(kNoRecords), forms::vbOK);
    W().Modes().mnuEditCustDelete_Click();
    script.Verify();
    EXPECT_EQ(Text(C::AcctNum), "");
    EXPECT_EQ(W().dcCust->GetRecordset().RecordCount(), 0);
    // Without an account its commands close as they do without a book.
    EXPECT_FALSE(W().mnuRept->menuAction()->isEnabled());
    EXPECT_FALSE(W().mnuEOP->menuAction()->isEnabled());
    EXPECT_FALSE(W().pnlSortSrch->isEnabled());
    for (styledButton* notes : W().cmdAcctNotes)
        EXPECT_FALSE(notes->isEnabled()) << notes->objectName().toStdString();
}

// Goes through the menu action and not through the handler, so the link between the two is tested
// as well. The counts are compared over the listed tables, the account row included.
TEST_F(LifecycleTest, DeletionDeclinedChangesNothing)
{
    Open(MakeFullBook());
    SelectRow(0);
    const auto before = Counts("A100");
    ModalScript script;
    script.MsgBox("Please confirm action...", Exact(DeleteQuestion("A100", "BAKER, ANN")), forms::vbNo);
    W().mnuEditCustDelete->trigger();
    script.Verify();
    EXPECT_EQ(Counts("A100"), before);
}

// A bill that cannot be deleted: the whole deletion is undone.
TEST_F(LifecycleTest, DeletionFailingMidwayLeavesTheFileUnchanged)
{
    const QString path = MakeFullBook();
    // Lets the other tables' deletions through and refuses the one on BILLSOUT. If rows of another
    // table had already gone by then, only a rollback brings them back, and the comparison of all
    // counts below depends on it.
    RawSql(path, "CREATE TRIGGER refuse BEFORE DELETE ON BILLSOUT BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Open(path);
    SelectRow(0);
    const auto before = Counts("A100");
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion("A100", "BAKER, ANN")), forms::vbYes)
            .MsgBox("Record deletion(s) not completed...",
                    Contains("An error has occurred while deleting records from the Bills Outstanding table:" +
                             kCrLf + "Error #"),
                    forms::vbOK);
        W().Modes().mnuEditCustDelete_Click();
    }
    EXPECT_FALSE(HoldIt::IsLoaded());
    EXPECT_TRUE(W().isEnabled());
    W().Files().CloseDatabase();
    EXPECT_EQ(Counts("A100"), before);
    EXPECT_EQ(Cell("SELECT CustTabl FROM STATS"), QVariant());
}

// Runs `write` when the first question comes, then lets the script answer
// it: another program writes while the user reads the question.
class WriteWhileAsked : public forms::ModalHandler
{
public:
    // Makes itself the current handler and remembers the one it replaces, so the ModalScript has
    // to exist before it. Members are initialised in the order of their declaration, so write_ is
    // ready before this object can be asked anything.
    explicit WriteWhileAsked(std::function<void()> write)
        : write_(std::move(write)), previous_(forms::SetModalHandler(this))
    {
    }
    // Gives the place back to the script. Objects in one scope are destroyed in reverse order, so
    // declaring this one after the script makes the order right.
    ~WriteWhileAsked() override { forms::SetModalHandler(previous_); }
    forms::ModalAnswer Answer(forms::ModalRequest& request) override
    {
        // exchange empties write_ before the call is made, so the write runs once, even if it
        // should itself bring up a question. Later questions go straight to the script. The write
        // is finished before the first answer is given, which is the moment that the tests need.
        if (write_)
            std::exchange(write_, nullptr)();
        return previous_->Answer(request);
    }

private:
    std::function<void()> write_;
    forms::ModalHandler* previous_;
};

// While "delete all records" is asked for C300 (inactive, 0.00, no
// transactions), another Corvane changes what the user was asked about: Yes
// deletes nothing, says what changed, leaves every row as the other left it
// and shows the account as it stands; asked again, Yes deletes it with the
// other's rows.
TEST_F(LifecycleTest, DeletionRefusesWhatChangedWhileItWasAsked)
{
    const struct
    {
        const char* name;
        const char* sql; // the other Corvane's write
        // The middle part of the refusal, put between fixed text and a full stop. Where one write
        // changes two things, as the advance does with a transaction and the balance, the message
        // names the transaction only.
        const char* change;
        // The account row plus the other program's new row, if it is of a counted kind. A note, a
        // bill, a billing record or a transaction makes 2; a contact is deleted but not counted,
        // so it stays at 1, like a mere change to the account row.
        int deleted; // by the second Yes
    } cases[] = {
        {"an advance posted", "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, PrinPymt, TranDescr) VALUES "
                              "('2026-03-16', 'C300', '2026-03-16 10:00:00', -500, 'ADVANCE');"
                              "UPDATE LNCUST SET CurrBal = 500 WHERE AcctNum = 'C300';",
         "a transaction of 03/16/2026 was added", 2},
        {"the balance changed", "UPDATE LNCUST SET CurrBal = 500 WHERE AcctNum = 'C300';",
         "its Current Principal Balance was changed", 1},
        {"a bill added", "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin) VALUES "
                         "('C300', '2026-04-01', 12.5, 500);",
         "an Outstanding Bill of 04/01/2026 was added", 2},
        {"a billing record added", "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES "
                                   "('C300', 'DAVIS, CY', 'DAVIS, CY', '2026-04-01');",
         "a Billing Info record was added", 2},
        {"a note added", "INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('C300', '2026-03-16', 'keep');",
         "a note of 03/16/2026 was added", 2},
        {"a contact added", "INSERT INTO CONTACT (AcctNum, Addr1) VALUES ('C300', '9 Oak Ave');",
         "a contact record was added", 1},
        {"Maker 1 changed", "UPDATE LNCUST SET Maker1 = 'CY Q. DAVIS' WHERE AcctNum = 'C300';",
         "its Maker 1 was changed", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeFullBook();
        // Done before the book is opened, so the inactive status is part of what the user is shown
        // and is not itself taken for a change.
        RawSql(path, "UPDATE LNCUST SET ActiveAC = 0 WHERE AcctNum = 'C300';");
        Open(path);
        QTableView* list = W().List().dbgListing;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(2, 0)).center());
        ASSERT_EQ(W().Session().CurAcctNum, "C300");
        // Filled inside the question, after the other's write, because that is the state a refusal
        // must leave. Counts taken before the question would lack the added row.
        std::map<QString, long> written; // C300's rows once the other has written
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(DeleteQuestion("C300", "DAVIS, CY")), forms::vbYes)
                .MsgBox("Record deletion(s) not completed...",
                        Exact("The account C300 was changed by another user or program since you were asked to "
                              "delete it: " + QString::fromLatin1(c.change) + "." + kCrLf + kCrLf +
                              "Nothing was deleted. The account is shown as it stands now."),
                        forms::vbOK);
            // The write has its own block so that its connection is closed before Counts opens
            // another one on the same file.
            WriteWhileAsked other([&] {
                {
                    dao::Database db = dao::Database::Open(path);
                    db.ExecuteScript(QString::fromLatin1(c.sql));
                }
                written = Counts("C300");
            });
            W().mnuEditCustDelete->trigger();
            script.Verify();
        }
        EXPECT_TRUE(W().isEnabled());
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(Counts("C300"), written);
        EXPECT_EQ(Stored("C300", "AcctNum"), QVariant("C300"));
        // A refused deletion leaves no stamp in STATS, just like one that failed.
        EXPECT_EQ(Cell("SELECT CustTabl FROM STATS"), QVariant());
        // The list, the session and every tab stand on C300 as the file
        // holds it now.
        EXPECT_EQ(list->currentIndex().row(), 2);
        // The recordset, the session's number, its account record and the text boxes each hold the
        // current account separately. They are checked one by one, because a refresh that reached
        // only some of them would leave the window showing one account and acting on another.
        EXPECT_EQ(W().dcCust->GetRecordset().Value("AcctNum").toString(), "C300");
        EXPECT_EQ(W().Session().CurAcctNum, "C300");
        ASSERT_TRUE(W().Session().account);
        EXPECT_EQ(W().Session().account->acctNum.trimmed(), "C300");
        EXPECT_EQ(Text(C::AcctNum), "C300");
        EXPECT_EQ(Text(C::Maker1), Stored("C300", "Maker1").toString());
        // Two of the cases set CurrBal to 500, the advance and the plain balance change. The
        // expected text is picked by looking for the column in the case's own SQL, so a new case
        // needs no extra field for it.
        EXPECT_EQ(Text(C::CurrBal), QString::fromLatin1(c.sql).contains("CurrBal") ? "500.00" : "0.00");
        ClickTab(accounts::TabStatus);
        EXPECT_EQ(W().AccountTab().txtCust0(accounts::TabStatus)->text().trimmed(), "C300");
        EXPECT_EQ(W().AccountTab().txtCust1(accounts::TabStatus)->text().trimmed(), "DAVIS, CY");
        ClickTab(accounts::TabInfo);
        {
            ModalScript script;
            // Nobody writes during this second question. The window now shows what the file holds,
            // so the same answer that was refused before goes through and takes the other
            // program's rows along.
            script.MsgBox("Please confirm action...", Exact(DeleteQuestion("C300", "DAVIS, CY")), forms::vbYes)
                .MsgBox("Procedure Status...",
                        Exact(QString::number(c.deleted) + (c.deleted == 1 ? " record" : " records") +
                              " deleted.  "),
                        forms::vbOK);
            W().mnuEditCustDelete->trigger();
            script.Verify();
        }
        for (const auto& [table, n] : Counts("C300"))
            EXPECT_EQ(n, 0) << table.toStdString();
        Stop();
    }
}

// ---- Beside another writer ------------------------------------------------------

// Deletes A100 with every row it has, as another program would.
const char* const kDeleteA100 =
    "DELETE FROM LNTRAN WHERE trim(AcctNum) = 'A100'; DELETE FROM BILLSOUT WHERE trim(AcctNum) = 'A100';"
    "DELETE FROM BILLING WHERE trim(AcctNum) = 'A100'; DELETE FROM CONTACT WHERE trim(AcctNum) = 'A100';"
    "DELETE FROM Notes WHERE trim(AcctNum) = 'A100'; DELETE FROM LNCUST WHERE trim(AcctNum) = 'A100';";

// The two callers differ only in the ending: a refused Save says that nothing was saved, a refused
// Edit that the account cannot be edited.
QString DeletedA100(const QString& outcome = "nothing was saved")
{
    return "The account A100 was deleted by another user or program since it was shown: " + outcome + ".";
}

// The inactivation of A100 with its Officer typed over, while the warning is
// up another program writes: the edits go as the account's Save writes them,
// over the rows as the tabs read them. Other fields (and the contact) keep
// the other's values; the Officer changed there too refuses naming it; the
// account deleted refuses naming the deletion. A refusal writes nothing and
// keeps the edit open, the box ticked again.
TEST_F(LifecycleTest, InactivationBesideAnotherWriterMergesOrRefuses)
{
    const struct
    {
        const char* name;
        const char* sql; // the other program's write while the warning is up
        // Null means that the two sets of changes can be merged and the inactivation goes through.
        // Otherwise it is the text that the refusal must contain.
        const char* refusal;
    } cases[] = {
        {"other fields and the contact changed",
         "UPDATE LNCUST SET Maker2 = 'THEIRS', Comment = 'THEIRS TOO' WHERE AcctNum = 'A100';"
         "UPDATE CONTACT SET EMail = 'theirs@example.com' WHERE AcctNum = 'A100';",
         nullptr},
        {"the same field changed", "UPDATE LNCUST SET Officer = 'THEIRS' WHERE AcctNum = 'A100';",
         "The field \"Servicing Officer\" of account A100 was changed by another user or program since it was "
         "shown, and you changed it too: nothing was saved."},
        {"the account deleted", kDeleteA100,
         "The account A100 was deleted by another user or program since it was shown: nothing was saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeFullBook();
        Open(path);
        SelectRow(0);
        W().Modes().cmdEditSave_Click(0);
        ASSERT_EQ(Mode(), RecModeEdit);
        W().AccountTab().txtCust(C::Officer)->selectAll();
        W().vsIndexTab1->setCurrentIndex(accounts::TabInfo);
        W().CurTab = accounts::TabInfo;
        testing_support::TypeInto(W().AccountTab().txtCust(C::Officer), "RKT");
        {
            ModalScript script;
            script.MsgBox("WARNING!", Exact(kInactivateWarning), forms::vbYes)
                .InputBox("Place account in an INACTIVE status", Exact(InactivatePrompt("02/01/2026")), "3/1/26");
            if (c.refusal)
                script.MsgBox("Data was not saved...", Contains(QString::fromLatin1(c.refusal)), forms::vbOK);
            else
                script.MsgBox("Account is now Inactive!", Contains("Interest has been accrued through"), forms::vbOK);
            // The first question is the warning, so the other program writes after the edit has
            // read its rows and before the date is typed. The clash can therefore be found only
            // when the inactivation compares or writes the rows, not when the edit opened.
            WriteWhileAsked other([&] { RawSql(path, QString::fromLatin1(c.sql)); });
            W().vsIndexTab1->setCurrentIndex(accounts::TabStatus);
            W().CurTab = accounts::TabStatus;
            testing_support::Click(W().AccountTab().chkAcctActive);
            script.Verify();
            if (c.refusal) {
                // The last box asked is the refusal. The mask keeps the icon bits of the message
                // box style and drops the button bits, so only the icon is compared: a clash is a
                // warning to the user, not a program error.
                EXPECT_EQ(script.asked().back().style & 0x70, int(forms::vbExclamation));
            }
        }
        if (c.refusal) {
            // Nothing written, the edit open with the entries, the box ticked again.
            EXPECT_EQ(Mode(), RecModeEdit);
            EXPECT_TRUE(W().AccountTab().chkAcctActive->isChecked());
            EXPECT_EQ(Text(C::Officer), "RKT");
            // After the other's deletion A100 has no transactions, and a refused accrual must not
            // leave one for an account that is gone. In the case of the shared field, the 3
            // original rows stay.
            EXPECT_EQ(RowsOf("LNTRAN", "A100"), QString(c.sql).startsWith("DELETE") ? 0 : 3);
            if (!QString(c.sql).startsWith("DELETE")) {
                // The file keeps the other's Officer while the box above still shows "RKT", so the
                // user can compare the two and decide.
                EXPECT_EQ(Stored("A100", "Officer").toString(), "THEIRS");
                EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 1);
            }
            // Drops the entries on purpose, so that Cancel ends the edit with no question in
            // between.
            Book().EditChanged = false;
            W().Modes().cmdNewCan_Click(0);
            EXPECT_EQ(Mode(), RecModeView);
        } else {
            EXPECT_EQ(Mode(), RecModeView);
            EXPECT_EQ(Stored("A100", "ActiveAC").toInt(), 0);
            // The merge goes field by field: the Officer typed here is stored, while Maker2,
            // Comment and the contact's EMail keep what the other program wrote in the meantime.
            // Writing the whole row back as it was read would have lost those.
            EXPECT_EQ(Stored("A100", "Officer").toString(), "RKT");
            EXPECT_EQ(Stored("A100", "Maker2").toString(), "THEIRS");
            EXPECT_EQ(Stored("A100", "Comment").toString(), "THEIRS TOO");
            EXPECT_EQ(Cell("SELECT EMail FROM CONTACT WHERE trim(AcctNum) = 'A100'").toString(),
                      "theirs@example.com");
            EXPECT_EQ(RowsOf("LNTRAN", "A100"), 4);
        }
        Stop();
    }
}

// B200 (inactive) is deleted by another program while the reactivation's
// question is up: Yes is told so, no date is asked for it or any other
// account, and nothing is written.
TEST_F(LifecycleTest, ReactivationOfAnAccountDeletedMeanwhileIsRefusedNamingTheDeletion)
{
    const QString path = MakeFullBook();
    Open(path);
    SelectRow(1);
    ASSERT_EQ(W().Session().CurAcctNum, "B200");
    // C300 is the next account in the list and so the likeliest to be picked up by mistake once
    // B200's row is gone. Its counts are kept here to show that the reactivation did not slide on
    // to it.
    const auto others = Counts("C300");
    {
        ModalScript script;
        // No date box is scripted between the question and the refusal: the account is looked up
        // again after Yes and before the date is asked for.
        script.MsgBox("Not an 'Active' Account...", Exact(kReactivateQuestion), forms::vbYes)
            .MsgBox("Data was not saved...",
                    Contains("The account B200 was deleted by another user or program since it was shown: nothing "
                             "was saved."),
                    forms::vbOK);
        WriteWhileAsked other([&] {
            RawSql(path, "DELETE FROM LNTRAN WHERE AcctNum = 'B200'; DELETE FROM BILLSOUT WHERE AcctNum = 'B200';"
                         "DELETE FROM BILLING WHERE AcctNum = 'B200'; DELETE FROM Notes WHERE AcctNum = 'B200';"
                         "DELETE FROM CONTACT WHERE AcctNum = 'B200'; DELETE FROM LNCUST WHERE AcctNum = 'B200';");
        });
        W().Modes().cmdEditSave_Click(0);
        script.Verify();
        EXPECT_EQ(script.asked().back().style & 0x70, int(forms::vbExclamation));
    }
    EXPECT_EQ(Mode(), RecModeView);
    // The other program's script leaves BILLHIST and BILLPRTD alone, so one row remains in each.
    // The zero for LNTRAN shows that no reinstatement row was written for an account that no
    // longer exists.
    EXPECT_EQ(Counts("B200"), (std::map<QString, long>{{"BILLHIST", 1}, {"BILLING", 0}, {"BILLPRTD", 1},
                                                        {"BILLSOUT", 0}, {"CONTACT", 0}, {"LNCUST", 0},
                                                        {"LNTRAN", 0}, {"Notes", 0}}));
    EXPECT_EQ(Counts("C300"), others);
    EXPECT_EQ(Stored("C300", "ActiveAC").toInt(), 1);
}

// Edit on an account another program deleted says so, and opens nothing.
TEST_F(LifecycleTest, EditOnAnAccountGoneSaysSo)
{
    const QString path = MakeFullBook();
    Open(path);
    SelectRow(0);
    // Runs after the row was selected, so the window still shows A100 and the file no longer has
    // it. Edit therefore has to look at the file and cannot rely on what is displayed.
    RawSql(path, kDeleteA100);
    {
        ModalScript script;
        script.MsgBox("Unable to enter Edit mode", Contains(DeletedA100("it cannot be edited")), forms::vbOK);
        W().Modes().cmdEditSave_Click(0);
    }
    EXPECT_EQ(Mode(), RecModeView);
}

// Each tab's Save with the whole account deleted by another program while
// it was edited: a refusal naming the deletion (the exclamation icon, no
// error number), nothing written, the edit open.
TEST_F(LifecycleTest, EachTabsSaveOfAnAccountDeletedMeanwhileIsRefusedNamingIt)
{
    const struct
    {
        const char* name;
        int tab;
        const char* setup; // run on the book before it is opened
        // Makes one change on the tab, so that its Save has something to write. The old text is
        // selected first, so the typed text replaces it.
        std::function<void(Corvane&)> type;
        // A std::function made from nullptr is empty and tests false, so a case without questions
        // of its own scripts the refusal alone.
        std::function<void(ModalScript&)> asks; // before the refusal
    } cases[] = {
        {"Account Info", accounts::TabInfo, "",
         [](Corvane& w) {
             w.AccountTab().txtCust(C::Officer)->selectAll();
             testing_support::TypeInto(w.AccountTab().txtCust(C::Officer), "RKT");
         },
         nullptr},
        {"Transaction Detail", accounts::TabTranDetail, "",
         [](Corvane& w) {
             QLineEdit* descr = w.TranTabs().txtTran(CrvnBas::col::LNTRAN::TranDescr);
             descr->selectAll();
             testing_support::TypeInto(descr, "MINE");
         },
         nullptr},
        // A billing row whose dates the tab's Save takes.
        {"Billing Info", accounts::TabBillInfo,
         "UPDATE BILLING SET MatyDate = '2030-01-15', LastDue = '2026-03-01' WHERE trim(AcctNum) = 'A100';",
         [](Corvane& w) {
             QLineEdit* name = w.BillInfo().txtBInfo(CrvnBas::col::BILLING::BillName);
             name->selectAll();
             testing_support::TypeInto(name, "MINE");
         },
         nullptr},
        {"Bills Outstanding", accounts::TabBillsOut, "",
         [](Corvane& w) {
             QLineEdit* other = w.BillsOut().txtBOut(CrvnBas::col::BILLSOUT::BillOther);
             other->selectAll();
             testing_support::TypeInto(other, "5");
         },
         nullptr}, // nothing is asked about the bills of an account gone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeFullBook();
        // Looks at the first character, so setup has to point to a string; null is not allowed
        // here.
        if (*c.setup)
            RawSql(path, QString::fromLatin1(c.setup));
        Open(path);
        W().show();
        SelectRow(0);
        ClickTab(c.tab);
        W().Modes().cmdEditSave_Click(c.tab);
        ASSERT_EQ(Mode(), RecModeEdit);
        c.type(W());
        // The deletion falls between the typing and the Save: the tab has its row loaded and
        // changed, and only the Save can notice that the account behind it has gone.
        RawSql(path, kDeleteA100);
        {
            ModalScript script;
            if (c.asks)
                c.asks(script);
            script.MsgBox("Data was not saved...", Contains(DeletedA100()), forms::vbOK);
            // A click on the tab's real button. In edit mode it saves, where the call above, made
            // in view mode, opened the edit.
            testing_support::Click(W().cmdEditSave[c.tab]);
            script.Verify();
            EXPECT_EQ(script.asked().back().style & 0x70, int(forms::vbExclamation));
        }
        // Asks only that the window has not gone back to view mode, since that would have thrown
        // the user's entry away.
        EXPECT_NE(Mode(), RecModeView);
        // BILLHIST and BILLPRTD keep their 2 and 1 rows because kDeleteA100 does not touch them.
        // The zeros show that no Save put back a row for the deleted account.
        EXPECT_EQ(Counts("A100"), (std::map<QString, long>{{"BILLHIST", 2}, {"BILLING", 0}, {"BILLPRTD", 1},
                                                            {"BILLSOUT", 0}, {"CONTACT", 0}, {"LNCUST", 0},
                                                            {"LNTRAN", 0}, {"Notes", 0}}));
        Stop();
    }
}

// A second book in the same session (over the open one, or through File >
// Close and the recent-files entry) rebinds the account list. A click on a row
// must still make it the current account: the tabs show it, Delete names it and
// Down moves on from it.
TEST_F(LifecycleTest, AClickedRowIsTheCurrentAccountAfterASecondBook)
{
    enum class Reach { OpenOver, CloseThenRecent };
    for (const Reach reach : {Reach::OpenOver, Reach::CloseThenRecent}) {
        SCOPED_TRACE(reach == Reach::OpenOver ? "File > Open over the open book" : "File > Close, then the recent entry");
        const QString first = MakeBook(SampleAccounts(), "first.mdb");
        const QString second = MakeBook({Row{{"AcctNum", "K1"}, {"AcctName", "KING, KAY"}, {"ActiveAC", 1}},
                                         Row{{"AcctNum", "L2"}, {"AcctName", "LANE, LOU"}, {"ActiveAC", 1}},
                                         Row{{"AcctNum", "M3"}, {"AcctName", "MOORE, MAX"}, {"ActiveAC", 1}}},
                                        "second.mdb");
        Open(first);
        // What the list must show after the second opening. In the second way the same first book
        // is opened again, so its own accounts are expected and not those of the second file.
        std::vector<std::pair<QString, QString>> rows; // by list row: number, name
        if (reach == Reach::OpenOver) {
            OpenWithMenu(second);
            rows = {{"K1", "KING, KAY"}, {"L2", "LANE, LOU"}, {"M3", "MOORE, MAX"}};
        } else {
            W().mnuFileClose->trigger();
            ASSERT_EQ(App.RecentFiles[0], first);
            // The menu entries run one ahead of the list of recent files: RecentFiles[0] is opened
            // by entry 1.
            W().mnuFileMRU[1]->trigger();
            rows = {{"A100", "BAKER, ANN"}, {"B200", "CARTER, BOB"}, {"C300", "DAVIS, CY"}};
        }
        ASSERT_EQ(W().Session().CurAcctNum, rows[0].first);
        QTableView* list = W().List().dbgListing;
        // The opened book stands on row 0, so this order makes each click move to a row that is
        // not current yet; a click that did nothing would be noticed. It ends on row 1, which
        // leaves a row below for the Down key.
        for (const int row : {2, 0, 1}) {
            SCOPED_TRACE(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualRect(list->model()->index(row, 0)).center());
            const auto& [acct, name] = rows[size_t(row)];
            EXPECT_EQ(list->currentIndex().row(), row);
            EXPECT_EQ(W().Session().CurAcctNum, acct);
            // The highlighted row, the session and the recordset are compared separately. After a
            // rebinding, the list could highlight the clicked row while the recordset stayed where
            // it was.
            EXPECT_EQ(W().dcCust->GetRecordset().Value("AcctNum").toString(), acct);
            EXPECT_EQ(Text(C::AcctNum), acct);
            EXPECT_EQ(Text(C::AcctName), name);
            EXPECT_EQ(W().AccountTab().txtCust0(1)->text().trimmed(), acct);
            // The transactions' heading names it once that tab is in sight.
            ClickTab(accounts::TabTranList);
            EXPECT_EQ(W().AccountTab().txtCust0(2)->text().trimmed(), acct);
            EXPECT_EQ(W().AccountTab().txtCust1(2)->text().trimmed(), name);
            ClickTab(accounts::TabInfo);
            ModalScript script;
            // Answered No: the question only has to name the clicked account, and the rows must
            // stay for the next clicks.
            script.MsgBox("Please confirm action...", Exact(DeleteQuestion(acct, name)), forms::vbNo);
            W().Modes().mnuEditCustDelete_Click();
        }
        // Down goes on from the clicked account (row 1) to the next.
        testing_support::Press(Qt::Key_Down, Qt::NoModifier, list);
        EXPECT_EQ(W().Session().CurAcctNum, rows[2].first);
        EXPECT_EQ(Text(C::AcctNum), rows[2].first);
    }
}

} // namespace
