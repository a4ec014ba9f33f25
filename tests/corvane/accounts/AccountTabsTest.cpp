// The account tabs: what an account shows, what a save writes back, a new
// account's defaults, and the list following the selection.
#include "AccountsFixture.h"
#include "corvane/frame/TabPainter.h"

#include "controls/button/styledButton.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/Events.h"
#include "support/Readable.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <QTableView>

using namespace accounts_test;

namespace {

using AccountTabsTest = AccountsTest;

// Every box of the two tabs for the three sample accounts.
TEST_F(AccountTabsTest, LoadShowsEachValueByItsType)
{
    struct Case
    {
        int row; // in the list, ordered by name
        std::map<int, QString> texts;
        bool floating, secured, active, escrow;
        int basis;
        QString effRate, escrowDue, notesCaption, addr1;
    };
    const Case cases[] = {
        {0,
         {{C::AcctNum, "A100"}, {C::AcctName, "BAKER, ANN"}, {C::Maker1, "Ann Baker"}, {C::Maker2, ""},
          {C::Comment, "1998 boat"}, {C::Officer, "JLM"}, {C::OrigAmt, "50,000.00"}, {C::CurrBal, "45,000.50"},
          {C::OrigRate, "7.5000"}, {C::CurrRate, "7.2000"}, {C::IntBasis, "1"}, {C::NoteDate, "01/15/2024"},
          {C::LastPayDt, "02/01/2026"}, {C::LastTranDt, "02/01/2026"}, {C::LastUpdt, "02/01/2026"},
          {C::UnpdInt, "12.34"}, {C::IntPdLf, "1,234.50"}, {C::IntPdYTD, "100.00"}, {C::OtherDue, "0.00"},
          {C::RateIndx, "+0.00"}, {C::LFDue, "5.00"}, {C::LFPdLf, "10.00"}, {C::BrOffice, "MAIN"},
          {C::EscroBal, "250.00"}},
         false, true, true, true, 1, "{ Effective rate = 7.3000% }", "0.00", "N&otes.", "1 Main St"},
        // Nulls: no payment and no transaction stay empty; the accrual date is the opening date.
        {1,
         {{C::AcctNum, "B200"}, {C::Maker1, ""}, {C::Comment, ""}, {C::CurrRate, "6.2500"},
          {C::NoteDate, "06/30/2025"}, {C::LastPayDt, ""}, {C::LastTranDt, ""}, {C::LastUpdt, "12/31/2025"},
          {C::RateIndx, "-0.25"}, {C::EscroBal, "n/a"}},
         true, false, false, false, 2, "{ Effective rate = 6.2500% }", "n/a", "N&otes", ""},
        {2,
         {{C::AcctNum, "C300"}, {C::CurrRate, "0.0000"}, {C::RateIndx, "+0.50"}, {C::NoteDate, "03/01/2026"},
          {C::EscroBal, "n/a"}},
         true, false, true, false, 0, "{ Effective rate = 0.0000% }", "n/a", "N&otes", ""},
    };
    Open(MakeBook(SampleAccounts()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        SelectRow(c.row);
        for (const auto& [col, text] : c.texts)
            EXPECT_EQ(Text(col), text) << "column " << col;
        EXPECT_EQ(W().AccountTab().optRtType(1)->isChecked(), c.floating);
        EXPECT_EQ(W().AccountTab().txtCust(C::RateIndx)->isEnabled(), c.floating);
        EXPECT_EQ(W().AccountTab().optSecured(1)->isChecked(), c.secured);
        EXPECT_EQ(W().AccountTab().chkAcctActive->isChecked(), c.active);
        EXPECT_EQ(W().lblInactive->isHidden(), c.active);
        EXPECT_EQ(W().AccountTab().chkEscAcct->isChecked(), c.escrow);
        EXPECT_EQ(W().AccountTab().txtCust(C::EscroBal)->isEnabled(), c.escrow);
        EXPECT_EQ(W().AccountTab().optIntBas(c.basis)->isChecked(), true);
        EXPECT_EQ(W().AccountTab().lblEffRt->text(), c.effRate);
        EXPECT_EQ(W().AccountTab().txtCustEscrowDue->text(), c.escrowDue);
        EXPECT_EQ(W().AccountTab().txtCustPrinDue->text(), "0.00");
        EXPECT_EQ(W().cmdAcctNotes[3]->Caption(), c.notesCaption);
        EXPECT_EQ(W().AccountTab().txtContact(1)->text(), c.addr1);
        // The copies follow.
        EXPECT_EQ(W().AccountTab().txtCust0(1)->text(), c.texts.at(C::AcctNum));
        EXPECT_EQ(W().AccountTab().txtCust12->text(), W().AccountTab().txtCust(C::LastPayDt)->text());
        // An inactive account is quoted as of its last accrual.
        EXPECT_EQ(W().AccountTab().txtPayoffDate->text(), c.active ? "3/16/2026" : "12/31/2025");
        // An account without a contact row: the working copy carries its number, the saved one none.
        if (c.addr1.isEmpty()) {
            EXPECT_EQ(W().AccountTab().Contact().Working()[0].toString(), c.texts.at(C::AcctNum));
            EXPECT_EQ(W().AccountTab().Contact().Saved()[0].toString(), "");
        }
    }
}

// Edit then Save with nothing changed writes back what was read; missing
// payment and transaction dates stay missing.
// The notes buttons read "Notes" for an account with notes and for one
// without; the one with notes is marked (".", in bold), and both show whole.
TEST_F(AccountTabsTest, NotesButtonsAreReadableWithAndWithoutNotes)
{
    Open(MakeBook(SampleAccounts()));
    W().show();
    struct Case {
        int row; // A100 keeps notes, B200 none
        QString caption;
        bool bold;
    };
    for (const Case& c : {Case{0, "N&otes.", true}, Case{1, "N&otes", false}, Case{0, "N&otes.", true}}) {
        SCOPED_TRACE(c.row);
        QTableView* list = W().List().dbgListing;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(c.row, 1)).center());
        QCoreApplication::processEvents();
        for (styledButton* b : W().cmdAcctNotes) {
            EXPECT_EQ(b->Caption(), c.caption);
            EXPECT_EQ(b->FontBold(), c.bold);
        }
        for (const QString& cut : testing_support::CutTexts(&W()))
            EXPECT_FALSE(cut.startsWith("cmdAcctNotes")) << cut.toStdString();
    }
}

// A click into a box selects its whole text as Tab does, so what is typed
// replaces it; Esc puts the text back.
TEST_F(AccountTabsTest, ClickIntoABoxSelectsItsWholeText)
{
    Open(MakeBook(SampleAccounts()));
    W().show();
    QApplication::setActiveWindow(&W());
    SelectRow(0);
    testing_support::Click(W().cmdEditSave[0]);
    ASSERT_EQ(Mode(), RecModeEdit);
    QLineEdit* amount = W().AccountTab().txtCust(C::OrigAmt);
    QTest::mouseClick(amount, Qt::LeftButton, {}, amount->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), amount);
    const QString shown = amount->text();
    EXPECT_EQ(amount->selectedText(), shown);
    QTest::keyClicks(amount, "60000");
    EXPECT_EQ(amount->text(), "60000");
    testing_support::Press(Qt::Key_Escape);
    EXPECT_EQ(amount->text(), shown);
    ModalScript none;
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Mode(), RecModeView);
}

// A double-click into a money box of a new account selects the whole amount,
// as a single click does, and so does one in the box that has the focus:
// 12000 typed over 12,000.00 is 12,000.00, never the 12 under the pointer
// replaced.
TEST_F(AccountTabsTest, DoubleClickIntoAMoneyBoxSelectsTheWholeAmount)
{
    Open(MakeBook(SampleAccounts()));
    W().show();
    QApplication::setActiveWindow(&W());
    testing_support::Click(W().cmdNewCan[0]);
    ASSERT_EQ(Mode(), RecModeAdd);
    testing_support::TypeInto(W().AccountTab().txtCust(C::AcctNum), "N500");
    testing_support::TypeInto(W().AccountTab().txtCust(C::AcctName), "NEW, ONE");
    for (const int col : {C::OrigAmt, C::CurrBal}) {
        SCOPED_TRACE(col);
        QLineEdit* box = W().AccountTab().txtCust(col);
        testing_support::TypeInto(box, "12000");
        testing_support::Focus(W().AccountTab().txtCust(C::AcctName));
        ASSERT_EQ(box->text(), "12,000.00");
        QTest::mouseDClick(W().windowHandle(), Qt::LeftButton, {}, box->mapTo(&W(), box->rect().center()));
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->selectedText(), "12,000.00");
        QTest::keyClicks(box, "12000");
        testing_support::Focus(W().AccountTab().txtCust(C::AcctName));
        EXPECT_EQ(box->text(), "12,000.00");
        // The box already has the focus, the caret at its start: the same.
        testing_support::Focus(box);
        box->setCursorPosition(0);
        QTest::mouseDClick(W().windowHandle(), Qt::LeftButton, {}, box->mapTo(&W(), box->rect().center()));
        EXPECT_EQ(box->selectedText(), box->text());
        QTest::keyClicks(box, "12000");
        testing_support::Focus(W().AccountTab().txtCust(C::AcctName));
        EXPECT_EQ(box->text(), "12,000.00");
    }
    ModalScript script;
    script.MsgBox("Please confirm action...", Contains("discard this new record"), forms::vbYes);
    W().Modes().cmdNewCan_Click(0);
    EXPECT_EQ(Mode(), RecModeView);
}

TEST_F(AccountTabsTest, SaveWritesTheAccountBackUnchanged)
{
    Open(MakeBook(SampleAccounts()));
    const QStringList columns = {"AcctName", "Maker1", "Comment", "OrigAmt", "CurrBal", "OrigRate", "CurrRate",
                                 "IntBasis", "NoteDate", "LastPayDt", "LastTranDt", "UnpdInt", "IntPdLf",
                                 "RateIndx", "Floating", "Secured", "ActiveAC", "EscrowAC", "EscroBal", "Notes"};
    for (const QString acct : {"A100", "C300"}) {
        SCOPED_TRACE(acct.toStdString());
        SelectRow(acct == "A100" ? 0 : 2);
        std::map<QString, QVariant> before;
        for (const QString& column : columns)
            before[column] = Stored(acct, column);
        W().Modes().cmdEditSave_Click(0);
        ASSERT_EQ(Mode(), RecModeEdit);
        W().Modes().cmdEditSave_Click(0);
        ASSERT_EQ(Mode(), RecModeView);
        for (const QString& column : columns)
            EXPECT_EQ(Stored(acct, column), before[column]) << column.toStdString();
    }
    EXPECT_TRUE(Stored("C300", "LastPayDt").isNull());
    EXPECT_TRUE(Stored("C300", "LastTranDt").isNull());
    // The inactive account cannot be edited through these tabs.
}

// An edit writes the money a user typed over the account shown and keeps what
// was posted meanwhile (the paid total written behind the window); a money
// write the file refuses keeps nothing of the save, the name included, and
// the window stays in edit mode.
TEST_F(AccountTabsTest, EditWritesTheTypedMoneyAndKeepsAPostingMadeMeanwhile)
{
    Open(MakeBook(SampleAccounts()));
    SelectRow(0); // A100: 45,000.50, interest paid 1,234.50
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeEdit);
    W().Db().Execute("UPDATE LNCUST SET IntPdLf = 1300 WHERE AcctNum = 'A100'");
    W().AccountTab().txtCust(C::AcctName)->setText("BAKER, ANNE");
    W().AccountTab().txtCust(C::CurrBal)->setText("44,000.00");

    W().Db().ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE OF CurrBal ON LNCUST "
                           "BEGIN SELECT RAISE(ABORT, 'no'); END;");
    {
        ModalScript script;
        script.MsgBox("Data was not saved...", testing_support::Contains("An error has occurred while saving this record:"),
                      forms::vbOK);
        W().Modes().cmdEditSave_Click(0);
    }
    W().Db().ExecuteScript("DROP TRIGGER refuse;");
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(Stored("A100", "AcctName"), QVariant("BAKER, ANN"));
    EXPECT_DOUBLE_EQ(Stored("A100", "CurrBal").toDouble(), 45000.50);

    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Stored("A100", "AcctName"), QVariant("BAKER, ANNE"));
    EXPECT_DOUBLE_EQ(Stored("A100", "CurrBal").toDouble(), 44000.0);
    EXPECT_DOUBLE_EQ(Stored("A100", "IntPdLf").toDouble(), 1300.0);
    EXPECT_DOUBLE_EQ(Stored("A100", "UnpdInt").toDouble(), 12.34);
}

// An edit writes the boxes the user changed, the account's and its contact's,
// over the rows as the file holds them when it writes: what another program
// wrote meanwhile into boxes the user left alone stays.
TEST_F(AccountTabsTest, EditWritesWhatTheUserChangedOverTheRowsAsTheyStand)
{
    Open(MakeBook(SampleAccounts()));
    SelectRow(0); // A100: Maker1 "Ann Baker", officer "JLM", contact 1 Main St, 555-0100
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeEdit);
    W().Db().Execute("UPDATE LNCUST SET Maker1 = 'Ann B. Baker', Officer = 'KRT', UnpdInt = 20 WHERE AcctNum = 'A100'");
    W().Db().Execute("UPDATE CONTACT SET Phone1 = '555-0199' WHERE AcctNum = 'A100'");
    testing_support::TypeInto(W().AccountTab().txtCust(C::AcctName), "BAKER, ANNE");
    testing_support::TypeInto(W().AccountTab().txtContact(2), "Apt 4");
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Stored("A100", "AcctName"), QVariant("BAKER, ANNE"));
    EXPECT_EQ(Stored("A100", "Maker1"), QVariant("Ann B. Baker"));
    EXPECT_EQ(Stored("A100", "Officer"), QVariant("KRT"));
    EXPECT_DOUBLE_EQ(Stored("A100", "UnpdInt").toDouble(), 20.0);
    const auto contact = W().Db().ReadRows("SELECT Addr1, Addr2, Phone1 FROM CONTACT WHERE AcctNum = 'A100'");
    ASSERT_EQ(contact.size(), 1u);
    EXPECT_EQ(contact.front(), (QVariantList{"1 Main St", "Apt 4", "555-0199"}));
    // The tabs show the account as the file holds it now.
    EXPECT_EQ(Text(C::Maker1), "Ann B. Baker");
    EXPECT_EQ(Text(C::UnpdInt), "20.00");
}

// Another Corvane writes A100's rows between Edit and Save. A field both
// changed is refused naming it and the account, and nothing of the save is
// written (the name typed beside it neither); a field only the other changed
// stays beside the user's.
TEST_F(AccountTabsTest, AFieldAnotherProgramChangedTooIsRefusedNamingIt)
{
    const struct
    {
        const char* name;
        const char* table; // of the user's box and the other's column
        int box;           // the user's box: its column in `table`
        const char* column;
        const char* typed;
        const char* otherColumn; // what the other Corvane writes
        const char* otherValue;
        const char* field; // named in the refusal; none: both written
    } cases[] = {
        {"Maker 1 by both", "LNCUST", C::Maker1, "Maker1", "C MAKER1", "Maker1", "PY2 MAKER1", "Maker 1"},
        {"Maker 1 and Maker 2", "LNCUST", C::Maker1, "Maker1", "C MAKER1", "Maker2", "PY2 MAKER2", nullptr},
        {"comment by both", "LNCUST", C::Comment, "Comment", "2001 truck", "Comment", "1999 van",
         "Collateral description, endorsers, etc."},
        {"phone by both", "CONTACT", 6, "Phone1", "555-0111", "Phone1", "555-0199", "Phone Number"},
        {"phone and e-mail", "CONTACT", 6, "Phone1", "555-0111", "EMail", "ann@other.example", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString table = QString::fromLatin1(c.table);
        const bool contact = table == "CONTACT";
        Open(MakeBook(SampleAccounts()));
        SelectRow(0); // A100
        testing_support::Click(W().cmdEditSave[0]);
        ASSERT_EQ(Mode(), RecModeEdit);
        testing_support::TypeInto(W().AccountTab().txtCust(C::AcctName), "BAKER, ANNE");
        QWidget* box = contact            ? static_cast<QWidget*>(W().AccountTab().txtContact(c.box))
                       : c.box == C::Comment ? static_cast<QWidget*>(W().AccountTab().txtComment)
                                             : W().AccountTab().txtCust(c.box);
        testing_support::TypeInto(box, c.typed);
        {
            dao::Database other = dao::Database::Open(db_path_);
            other.Execute("UPDATE " + table + " SET " + c.otherColumn + " = ? WHERE AcctNum = 'A100'",
                          {QString::fromLatin1(c.otherValue)});
        }
        const auto stored = [&](const char* column) {
            return W().Db().ReadRows("SELECT " + QString::fromLatin1(column) + " FROM " + table +
                                     " WHERE AcctNum = 'A100'").front().value(0);
        };
        {
            ModalScript script;
            if (c.field)
                script.MsgBox("Data was not saved...",
                              Contains("The field \"" + QString::fromLatin1(c.field) +
                                       "\" of account A100 was changed by another user or program since it was "
                                       "shown, and you changed it too: nothing was saved."),
                              forms::vbOK);
            testing_support::Click(W().cmdEditSave[0]);
        }
        EXPECT_EQ(Mode(), c.field ? RecModeEdit : RecModeView);
        EXPECT_EQ(stored(c.otherColumn), QVariant(c.otherValue));
        if (!c.field) {
            EXPECT_EQ(stored(c.column), QVariant(c.typed));
        }
        EXPECT_EQ(Stored("A100", "AcctName"), QVariant(c.field ? "BAKER, ANN" : "BAKER, ANNE"));
        Stop();
    }
}

// Every contact box the tab edits is saved, the last one too.
TEST_F(AccountTabsTest, EveryContactBoxIsSaved)
{
    Open(MakeBook(SampleAccounts()));
    SelectRow(0); // A100
    testing_support::Click(W().cmdEditSave[0]);
    ASSERT_EQ(Mode(), RecModeEdit);
    QVariantList typed{"A100"};
    for (int col = 1; col < col::CONTACT::Count; ++col) {
        typed << QString("typed %1").arg(col);
        testing_support::TypeInto(W().AccountTab().txtContact(col), typed.back().toString());
    }
    testing_support::Click(W().cmdEditSave[0]);
    ASSERT_EQ(Mode(), RecModeView);
    const auto rows = W().Db().ReadRows("SELECT * FROM CONTACT WHERE AcctNum = 'A100'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front(), typed);
}

// A renamed account's billing row takes the new name in the same write as
// the account: a billing row the file will not rewrite keeps nothing of the
// save (the name, the typed balance), the window stays in edit mode, and the
// next Save writes both.
TEST_F(AccountTabsTest, RenameWritesTheBillingNameOrNothing)
{
    const QString path = MakeBook(SampleAccounts());
    RawSql(path,
           "INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, NextDue, LastDue, MatyDate) "
           "VALUES ('A100', 'BAKER, ANN', 'BAKER, ANN', 2, 1, '2026-04-01', '2026-04-01', '2030-04-01');"
           "UPDATE STATS SET BillTabl = NULL;");
    Open(path);
    SelectRow(0); // A100: 45,000.50
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeEdit);
    W().AccountTab().txtCust(C::AcctName)->setText("BAKER, ANNE");
    W().AccountTab().txtCust(C::CurrBal)->setText("44,000.00");
    const auto billingName = [&] {
        return W().Db().ReadRows("SELECT AcctName FROM BILLING WHERE AcctNum = 'A100'").front().value(0);
    };

    W().Db().ExecuteScript("CREATE TRIGGER refuse BEFORE UPDATE OF AcctName ON BILLING "
                           "BEGIN SELECT RAISE(ABORT, 'no'); END;");
    {
        ModalScript script;
        script.MsgBox("Data was not saved...",
                      testing_support::Contains("An error has occurred while saving this record:"),
                      forms::vbOK);
        W().Modes().cmdEditSave_Click(0);
    }
    W().Db().ExecuteScript("DROP TRIGGER refuse;");
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(Stored("A100", "AcctName"), QVariant("BAKER, ANN"));
    EXPECT_DOUBLE_EQ(Stored("A100", "CurrBal").toDouble(), 45000.50);
    EXPECT_EQ(billingName(), QVariant("BAKER, ANN"));
    EXPECT_TRUE(W().Db().ReadRows("SELECT BillTabl FROM STATS").front().value(0).isNull());

    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Stored("A100", "AcctName"), QVariant("BAKER, ANNE"));
    EXPECT_DOUBLE_EQ(Stored("A100", "CurrBal").toDouble(), 44000.0);
    EXPECT_EQ(billingName(), QVariant("BAKER, ANNE"));
    EXPECT_EQ(W().Db().ReadRows("SELECT BillTabl FROM STATS").front().value(0).toDate(), kToday);
}

// The contact boxes show and save the shown account's own contact row,
// whichever accounts were shown before; an account without one gets one. A
// second book opened in the same session shows its own contacts.
TEST_F(AccountTabsTest, ContactEditsGoToTheShownAccountsRow)
{
    Open(MakeBook(SampleAccounts()));
    W().show();
    QApplication::setActiveWindow(&W());
    const auto addresses = [&](const QString& acct) {
        QStringList found;
        for (const QVariantList& row : W().Db().ReadRows("SELECT Addr1 FROM CONTACT WHERE AcctNum = ?", {acct}))
            found << row.value(0).toString();
        return found;
    };
    const auto pick = [&](int row) {
        QTableView* list = W().List().dbgListing;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    };
    const auto editAddress = [&](int row, const QString& address) {
        pick(row);
        testing_support::Click(W().cmdEditSave[0]);
        ASSERT_EQ(Mode(), RecModeEdit);
        QLineEdit* box = W().AccountTab().txtContact(1);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); // selects the whole text
        QTest::keyClicks(box, address);
        testing_support::Click(W().cmdEditSave[0]);
        ASSERT_EQ(Mode(), RecModeView);
    };
    pick(2); // C300: no contact row
    EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "");
    editAddress(0, "2 Oak Ave"); // A100: "1 Main St"
    EXPECT_EQ(addresses("A100"), QStringList{"2 Oak Ave"});
    EXPECT_TRUE(addresses("C300").isEmpty());

    editAddress(2, "5 Pine Rd");
    EXPECT_EQ(addresses("C300"), QStringList{"5 Pine Rd"});
    EXPECT_EQ(addresses("A100"), QStringList{"2 Oak Ave"});
    pick(0);
    EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "2 Oak Ave");
    pick(2);
    EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "5 Pine Rd");

    // The same account number in another book, with another address.
    std::vector<Row> other = SampleAccounts();
    other[0]["Addr1"] = "7 Elm Ct";
    Open(MakeBook(other, QStringLiteral("other.mdb")));
    EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "7 Elm Ct");
    EXPECT_EQ(addresses("A100"), QStringList{"7 Elm Ct"});
}

TEST_F(AccountTabsTest, NewAccountStartsWithItsDefaults)
{
    Open(MakeBook(SampleAccounts()));
    W().Modes().cmdNewCan_Click(0);
    ASSERT_EQ(Mode(), RecModeAdd);
    const std::map<int, QString> texts = {
        {C::AcctNum, ""},         {C::AcctName, ""},       {C::Comment, ""},         {C::OrigAmt, "0.00"},
        {C::CurrBal, "0.00"},     {C::OrigRate, "0.0000"}, {C::CurrRate, "0.0000"},  {C::RateIndx, "+0.0000"},
        {C::NoteDate, "03/16/2026"}, {C::LastPayDt, ""},   {C::LastTranDt, ""},      {C::LastUpdt, ""},
        {C::UnpdInt, "0.00"},     {C::LFPdLf, "0.00"},     {C::EscroBal, "n/a"},     {C::BrOffice, ""}};
    for (const auto& [col, text] : texts)
        EXPECT_EQ(Text(col), text) << "column " << col;
    EXPECT_TRUE(W().AccountTab().optRtType(0)->isChecked());
    EXPECT_TRUE(W().AccountTab().optIntBas(0)->isChecked());
    EXPECT_TRUE(W().AccountTab().optSecured(0)->isChecked());
    EXPECT_TRUE(W().AccountTab().chkAcctActive->isChecked());
    EXPECT_FALSE(W().AccountTab().chkEscAcct->isChecked());
    EXPECT_FALSE(W().AccountTab().txtCust(C::EscroBal)->isEnabled());
    EXPECT_EQ(W().AccountTab().vseCBillDue->text(), "Bill Due: N/A");
    EXPECT_EQ(W().cmdAcctNotes[0]->Caption(), "N&otes");
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(W().AccountTab().txtContact(i)->text(), "");
    EXPECT_FALSE(W().AccountTab().txtCust(C::AcctNum)->isReadOnly());
    EXPECT_TRUE(W().AccountTab().cmdWizard->isVisible());
    EXPECT_EQ(W().dcCust->Caption(), "(new)");
}

// Adding an account writes it, re-reads the list and shows the new account;
// its empty payment dates stay empty and its accrual date is its opening date.
TEST_F(AccountTabsTest, AddedAccountIsSavedAndSelected)
{
    Open(MakeBook(SampleAccounts()));
    W().Modes().cmdNewCan_Click(0);
    W().AccountTab().txtCust(C::AcctNum)->setText("b150");
    W().AccountTab().txtCust(C::AcctName)->setText("BROWN, DEE");
    W().AccountTab().txtCust(C::OrigAmt)->setText("2,500.00");
    W().AccountTab().txtCust(C::CurrBal)->setText("2,500.00");
    W().AccountTab().txtCust(C::CurrRate)->setText("5.5");
    W().AccountTab().txtContact(1)->setText(" 9 Elm ");
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Stored("B150", "AcctName"), QVariant("BROWN, DEE"));
    EXPECT_DOUBLE_EQ(Stored("B150", "CurrBal").toDouble(), 2500.0);
    EXPECT_EQ(Stored("B150", "NoteDate").toDate(), kToday);
    EXPECT_TRUE(Stored("B150", "LastPayDt").isNull());
    EXPECT_TRUE(Stored("B150", "LastTranDt").isNull());
    EXPECT_EQ(Stored("B150", "LastUpdt").toDate(), kToday);
    EXPECT_EQ(W().Session().CurAcctNum.trimmed(), "B150");
    EXPECT_EQ(Text(C::AcctName), "BROWN, DEE");
    EXPECT_EQ(W().AccountTab().txtContact(1)->text(), "9 Elm");
    EXPECT_EQ(W().dcCust->Caption(), "2 of 4");
    EXPECT_EQ(W().List().dbgListing->currentIndex().row(), 1);
    EXPECT_TRUE(W().List().dbgListing->isEnabled());
}

// The list's caption and remembered row follow the selection; the guards stop
// the reload while a record is worked on, while the window fills itself or is
// disabled, unless "REPOP" forces it.
TEST_F(AccountTabsTest, ListFollowsTheSelectionBehindItsGuards)
{
    Open(MakeBook(SampleAccounts()));
    EXPECT_EQ(W().List().dbgListingModel->headerData(0, Qt::Horizontal).toString(), "Account Name");
    EXPECT_EQ(W().List().dbgListingModel->headerData(1, Qt::Horizontal).toString(), "Acct. Number");
    SelectRow(2);
    EXPECT_EQ(W().dcCust->Caption(), "3 of 3");
    EXPECT_EQ(Text(C::AcctNum), "C300");
    EXPECT_EQ(W().Session().CurAcctNum, "C300");
    EXPECT_EQ(W().List().ListGridRow, 3);
    EXPECT_EQ(W().Painter().TranGridCaption, "0 transactions for Acct. C300 - DAVIS, CY");
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(3));

    struct Guard
    {
        const char* name;
        std::function<void(Corvane&)> set, clear;
        bool reloads;
    };
    const Guard guards[] = {
        {"filling", [](Corvane& w) { w.Populating = true; }, [](Corvane& w) { w.Populating = false; }, false},
        {"opening", [](Corvane& w) { forms::SetTag(w.mnuFileOpen, "opening"); },
         [](Corvane& w) { forms::SetTag(w.mnuFileOpen, ""); }, false},
        {"editing", [](Corvane&) { CrvnBas::Book().RecMode = RecModeEdit; },
         [](Corvane&) { CrvnBas::Book().RecMode = RecModeView; }, false},
        {"disabled", [](Corvane& w) { w.setEnabled(false); }, [](Corvane& w) { w.setEnabled(true); }, false},
        {"REPOP while editing",
         [](Corvane& w) {
             forms::SetTag(&w, "REPOP");
             CrvnBas::Book().RecMode = RecModeEdit;
         },
         [](Corvane& w) {
             forms::SetTag(&w, "");
             CrvnBas::Book().RecMode = RecModeView;
         },
         true},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.name);
        SelectRow(2);
        g.set(W());
        W().dcCust->GetRecordset().MoveFirst();
        W().dcCust_Reposition();
        g.clear(W());
        EXPECT_EQ(Text(C::AcctNum), g.reloads ? "A100" : "C300");
    }
    // Past the last row: a beep, and the last account stays shown.
    SelectRow(2);
    const int beeps = forms::BeepCount();
    W().dcCust->UserMove(dao::actionMoveNext);
    EXPECT_EQ(Text(C::AcctNum), "C300");
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
}

// A money column holding an amount the books cannot hold in cents (only a
// damaged or foreign file has one) is refused where the account is read, with
// the account and the column named; no quote is worked out from it and the
// window stays with the account it showed.
TEST_F(AccountTabsTest, AnAmountTheBooksCannotHoldIsRefusedNamingTheAccountAndColumn)
{
    std::vector<Row> rows = SampleAccounts();
    for (const auto& [num, name, amount] : {std::tuple("D400", "EVANS, DI", 1e300), std::tuple("E500", "FOX, ED", -1e300)})
        rows.push_back(Row{{"AcctNum", num}, {"AcctName", name}, {"CurrBal", amount}, {"CurrRate", 5.0},
                           {"NoteDate", "2026-01-01"}, {"LastUpdt", "2026-01-01"}, {"ActiveAC", 1}});
    Open(MakeBook(rows));
    const struct
    {
        int row;
        const char* text;
    } cases[] = {
        {3, "Account D400: the amount in LNCUST column CurrBal (1e+300) is beyond what the books can hold."},
        {4, "Account E500: the amount in LNCUST column CurrBal (-1e+300) is beyond what the books can hold."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SelectRow(0);
        const QString payoff = W().AccountTab().pnlPayoff->text(), perDiem = W().AccountTab().lblPerDiem->text();
        {
            testing_support::ModalScript script;
            script.MsgBox(QGuiApplication::applicationDisplayName(),
                          forms::UnhandledErrorMessage("dcCust_Reposition", "Error 3349 - " + QString(c.text)),
                          forms::vbOK);
            SelectRow(c.row);
        }
        EXPECT_EQ(W().AccountTab().pnlPayoff->text(), payoff);
        EXPECT_EQ(W().AccountTab().lblPerDiem->text(), perDiem);
        EXPECT_EQ(Text(C::AcctNum), "A100");
        EXPECT_EQ(W().Session().CurAcctNum, "A100");
        EXPECT_EQ(W().AccountTab().Cust().Working()[C::AcctNum].toString(), "A100");
        ASSERT_TRUE(W().Session().account.has_value());
        EXPECT_EQ(W().Session().account->acctNum, "A100");
    }
    // The amount itself stays in the book as it was.
    EXPECT_EQ(Stored("D400", "CurrBal").toDouble(), 1e300);
}

// The view-mode validate events refuse the controls' own saves.
TEST_F(AccountTabsTest, DataControlsNeverSaveByThemselvesInViewMode)
{
    Open(MakeBook(SampleAccounts()));
    for (int mode : {RecModeView, RecModeEdit}) {
        CrvnBas::Book().RecMode = mode;
        int action = dao::actionUpdate;
        bool save = true;
        W().Modes().dcCust_Validate(action, save);
        EXPECT_EQ(save, mode != RecModeView);
        save = true;
        W().Modes().dcContact_Validate(action, save);
        EXPECT_EQ(save, mode != RecModeView);
    }
    CrvnBas::Book().RecMode = RecModeView;
}

} // namespace


namespace {

// Another program raises A100's late fees paid this year while the user
// types a new figure for them on Account Status: Save is refused as a
// refusal (the exclamation icon, the account named, no error number, not
// "An error has occurred"), and nothing is written; Cancel then shows the
// account as the file holds it, with the other program's new name as well,
// not the figures the edit read.
TEST_F(AccountTabsTest, ASaveRefusedBesideASecondWriterIsARefusalAndCancelShowsTheFile)
{
    const QString path = MakeBook(SampleAccounts());
    Open(path);
    W().show();
    QApplication::setActiveWindow(&W());
    SelectRow(0);
    ClickTab(accounts::TabStatus);
    testing_support::Click(W().cmdEditSave[accounts::TabStatus]);
    ASSERT_EQ(Mode(), RecModeEdit);
    QLineEdit* paid = W().AccountTab().txtCust(C::LFPdYTD);
    testing_support::TypeInto(paid, "12.50");
    testing_support::Press(Qt::Key_Tab);
    RawSql(path, "UPDATE LNCUST SET LFPdYTD = 30, AcctName = 'BAKER, ANNA' WHERE AcctNum = 'A100'");
    {
        ModalScript script;
        script.MsgBox("Data was not saved...",
                      Contains("The field \"Late Fees Paid - Year to Date\" of account A100 was changed by another "
                               "user or program since it was shown, and you changed it too: nothing was saved."),
                      forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabStatus]);
        ASSERT_EQ(script.asked().size(), 1u);
        // The icon bits: the exclamation of a refusal, not the critical icon of an error.
        EXPECT_EQ(script.asked().front().style & 0x70, int(forms::vbExclamation));
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_DOUBLE_EQ(Stored("A100", "LFPdYTD").toDouble(), 30.0);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact("Do you really want to discard any changes made?"),
                      forms::vbYes);
        testing_support::Click(W().cmdNewCan[accounts::TabStatus]);
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(paid->text(), "30.00");
    EXPECT_EQ(W().AccountTab().txtCust(C::AcctName)->text(), "BAKER, ANNA");
}


// Another program writes the account, its billing row and a bill while the
// window shows the account: once the window has waited for the user, the
// account reached again shows the rows as the file holds them, in the list,
// on the account and billing tabs and in the bills tab's count; the list
// takes the accounts added and deleted there.
TEST_F(AccountTabsTest, AnAccountReachedAgainShowsWhatAnotherProgramWrote)
{
    const QString path = MakeBook(SampleAccounts());
    for (const char* acct : {"A100", "B200"})
        RawSql(path, QStringLiteral("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, MatyDate, PerPymt) "
                                    "VALUES ('%1', 'N', 'N', '2024-05-01', '2030-01-01', 300)")
                         .arg(QLatin1String(acct)));
    Open(path);
    W().show();
    SelectRow(0);
    ClickTab(accounts::TabBillInfo);
    QLineEdit* payment = W().BillInfo().txtBInfo(CrvnBas::col::BILLING::PerPymt);
    ASSERT_EQ(payment->text(), "300.00");
    const QAbstractItemModel* list = W().List().dbgListing->model();
    // The row's cells as the list shows them.
    const auto listed = [&] {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->index(0, c).data().toString();
        return cells;
    };
    ASSERT_TRUE(listed().contains("BAKER, ANN"));
    SelectRow(1);
    SelectRow(0);
    testing_support::WaitForTheUser();

    RawSql(path, "UPDATE BILLING SET PerPymt = 333 WHERE AcctNum = 'A100'");
    RawSql(path, "UPDATE LNCUST SET AcctName = 'BAKER, ANNA' WHERE AcctNum = 'A100'");
    RawSql(path, "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin) VALUES ('A100', '2024-05-01', 10, 20)");
    testing_support::WaitForTheUser();
    SelectRow(1);
    SelectRow(0);
    EXPECT_EQ(payment->text(), "333.00");
    EXPECT_EQ(W().AccountTab().txtCust(C::AcctName)->text(), "BAKER, ANNA");
    EXPECT_TRUE(listed().contains("BAKER, ANNA")) << listed().join(" | ").toStdString();
    EXPECT_TRUE(W().vsIndexTab1->isTabEnabled(accounts::TabBillsOut));

    // An account added there comes into the list, one deleted there leaves
    // it; the account shown stays.
    RawSql(path, "INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('A150', 'NEW, NED')");
    RawSql(path, "DELETE FROM LNCUST WHERE AcctNum = 'B200'");
    testing_support::WaitForTheUser();
    QStringList names;
    for (int r = 0; r < list->rowCount(); ++r)
        names << list->index(r, 0).data().toString().trimmed();
    EXPECT_EQ(names, QStringList({"BAKER, ANNA", "NEW, NED", "DAVIS, CY"}));
    EXPECT_EQ(W().Session().CurAcctNum.trimmed(), "A100");
    SelectRow(1);
    EXPECT_EQ(W().AccountTab().txtCust(C::AcctName)->text(), "NEW, NED");
}

// Another program deletes a row (an account, a transaction, a bill) while the
// window waits for the user, and the click that wakes the window lands on that
// very row before the window has looked at the file again. The click finds
// the row gone, as it would once the window had looked: nothing is said, the
// list shows the rows the file holds, and the click takes the row now in the
// place clicked (none past the last row: the current row stays).
TEST_F(AccountTabsTest, AClickOnARowAnotherProgramJustDeletedFindsItGone)
{
    struct Case {
        const char* name;
        int tab;
        const char* sql; // the other program's write
        int clicked;     // the grid row clicked
        QStringList left; // the grid's first cells afterwards
        int current;      // the grid's current row afterwards
        const char* field; // of the current row afterwards
        const char* value;
    };
    const Case cases[] = {
        {"an account", accounts::TabInfo, "DELETE FROM LNCUST WHERE AcctNum = 'B200'", 1,
         {"BAKER, ANN", "DAVIS, CY"}, 1, "AcctName", "DAVIS, CY"},
        {"the last account", accounts::TabInfo, "DELETE FROM LNCUST WHERE AcctNum = 'C300'", 2,
         {"BAKER, ANN", "CARTER, BOB"}, 0, "AcctName", "BAKER, ANN"},
        {"a transaction", accounts::TabTranList, "DELETE FROM LNTRAN WHERE TranDescr = 'two'", 1,
         {"01/15/2025", "02/01/2026"}, 1, "TranDescr", "three"},
        {"a bill", accounts::TabBillsOut, "DELETE FROM BILLSOUT WHERE BillDate = '2026-02-01'", 1,
         {"01/01/2026", "03/01/2026"}, 1, "BillInt", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeBook(SampleAccounts());
        RawSql(path, "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, TranDescr) VALUES "
                     "('2025-01-15', 'A100', '2025-01-15 10:00:00', 'one'),"
                     "('2025-06-01', 'A100', '2025-06-01 10:00:00', 'two'),"
                     "('2026-02-01', 'A100', '2026-02-01 10:00:00', 'three');"
                     "INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, MatyDate, PerPymt) VALUES "
                     "('A100', 'BAKER, ANN', 'BAKER, ANN', '2026-04-01', '2030-01-01', 300);"
                     "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt) VALUES "
                     "('A100', '2026-01-01', 10), ('A100', '2026-02-01', 11), ('A100', '2026-03-01', 12);");
        Open(path);
        W().show();
        SelectRow(0);
        ClickTab(c.tab);
        QTableView* grid = c.tab == accounts::TabInfo        ? W().List().dbgListing
                           : c.tab == accounts::TabTranList ? W().TranTabs().dbgTran
                                                             : W().BillsOut().dbgBOut;
        const QAbstractItemModel* model = grid->model();
        ASSERT_GT(model->rowCount(), c.clicked);
        const QPoint at = grid->visualRect(model->index(c.clicked, 0)).center();
        testing_support::WaitForTheUser();

        RawSql(path, c.sql);
        {
            ModalScript script; // nothing may be asked or said
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            script.Verify();
        }
        QStringList cells;
        for (int r = 0; r < model->rowCount(); ++r)
            cells << model->index(r, 0).data().toString().trimmed();
        EXPECT_EQ(cells, c.left);
        EXPECT_EQ(grid->currentIndex().row(), c.current);
        const dao::DataControl* control = c.tab == accounts::TabInfo        ? W().dcCust
                                          : c.tab == accounts::TabTranList ? W().dcTran
                                                                            : W().dcBillOut;
        EXPECT_EQ(control->GetRecordset().Value(c.field).toString(), c.value);
        if (c.tab == accounts::TabInfo) {
            EXPECT_EQ(W().AccountTab().txtCust(C::AcctName)->text(), c.value);
        }
        Stop();
    }
}

} // namespace

