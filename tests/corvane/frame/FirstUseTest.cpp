// The main window as a new user meets it: a book in the rollback-journal mode
// (written by another tool, restored, converted) takes every write at once
// with the lists open; New over a book whose writer was killed gives an empty
// book; the transaction list never names the previous book's account; a
// database error in what a list move runs is told and the window carries on.
#include "corvane/transactions/trantab/TranFixture.h"

#include "corvane/accounts/frmWizNewAcct.h"
#include "platform/forms/Events.h"

#include <QGuiApplication>

#include <sys/wait.h>
#include <unistd.h>

using namespace tran_test;
using testing_support::Click;


namespace {

const QString kUnbilledNote = "No outstanding bills found.\nNo Billing information file found!";

class FirstUseTest : public TranTest
{
protected:
    // Two accounts, the first with one link.
    void MakeTwoAccountBook(const QString& name = "book.mdb")
    {
        std::vector<Row> rows;
        for (const char* acct : {"B0", "B1"})
            rows.push_back(Row{{"AcctNum", acct}, {"AcctName", QString("BASIS ") + acct[1]}, {"OrigAmt", 12000.0},
                               {"CurrBal", 12000.0}, {"OrigRate", 7.25}, {"CurrRate", 7.25}, {"IntBasis", 0},
                               {"NoteDate", "2026-01-31"}, {"LastUpdt", "2026-01-31"}, {"UnpdInt", 0.0},
                               {"IntPdLf", 0.0}, {"IntPdYTD", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                               {"EscrowAC", 1}, {"EscroBal", 0.0}});
        MakeBook(rows, name);
        WriteChain("B0", {{QDate(2026, 2, 27), 20, 1000, "FIRST"}});
    }

    static QString JournalMode(const QString& path)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
        const QString mode = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
        sqlite3_finalize(s);
        sqlite3_close(db);
        return mode;
    }

    // An account edit, a new account from the wizard and a posting, each
    // saved on the first try with every list of the window open.
    void EditAddAndPost()
    {
        SelectAccount("B1");
        ShowTab(accounts::TabStatus);
        W().Modes().cmdEditSave_Click(accounts::TabStatus);
        ASSERT_EQ(Mode(), RecModeEdit);
        W().AccountTab().txtCust(C::Officer)->setText("KLM");
        W().Modes().cmdEditSave_Click(accounts::TabStatus);
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Stored("B1", "Officer"), QVariant("KLM"));

        ShowTab(accounts::TabInfo);
        W().Modes().cmdNewCan_Click(accounts::TabInfo);
        ASSERT_EQ(Mode(), RecModeAdd);
        {
            ModalScript script;
            script.Dialog("frmWizNewAcct", [&](QDialog& d) {
                auto& w = static_cast<frmWizNewAcct&>(d);
                const auto next = [&w] { Click(w.cmdNext); };
                next(); // a new account
                TypeInto(w.txtCust(C::AcctNum), "N500");
                next();
                TypeInto(w.txtCust(C::AcctName), "SMITH JOHN");
                next();
                TypeInto(w.txtCust(C::Maker1), "John Smith");
                Click(w.optSecured(1));
                next();
                TypeInto(w.txtContact(1), "9 Oak Ave");
                TypeInto(w.txtContact(3), "Springfield");
                next();
                TypeInto(w.txtCust(C::NoteDate), "1/5/26");
                TypeInto(w.txtCust(C::OrigAmt), "1234.5");
                TypeInto(w.txtCust(C::OrigRate), "7.5");
                next();
                TypeInto(w.txtCust(C::BrOffice), "main");
                next();
                Click(w.optIntBas(1));
                next();
                next(); // Finish
            });
            W().cmdWizard_Click();
            script.Verify();
        }
        W().Modes().cmdEditSave_Click(accounts::TabInfo);
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_DOUBLE_EQ(Stored("N500", "CurrBal").toDouble(), 1234.5);

        SelectAccount("B0");
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().TranTabs().txtTran(T::TranDate), "03/10/2026");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), "60.00");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), "500.00");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::TranDescr), "PAYMENT");
        Press(Qt::Key_Tab);
        {
            ModalScript script;
            script.MsgBox("MESSAGE", Exact(kUnbilledNote), forms::vbOK);
            testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        }
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Links("B0").size(), 2u);
        EXPECT_DOUBLE_EQ(AccountRow("B0")[C::CurrBal].toDouble(), 10500);
    }
};

TEST_F(FirstUseTest, ABookInTheRollbackJournalModeTakesEveryWriteAtOnce)
{
    MakeTwoAccountBook();
    RawSql(db_path_, "PRAGMA journal_mode=DELETE");
    ASSERT_EQ(JournalMode(db_path_), "delete");
    Open(db_path_);
    Activate();
    EditAddAndPost();
    EXPECT_EQ(JournalMode(db_path_), "wal");
}

// A writer killed before it closed the book leaves its log beside it; New over
// that name deletes the log with the book, so the new book is empty.
TEST_F(FirstUseTest, NewOverABookWhoseWriterWasKilledIsEmpty)
{
    const QString path = MakeDataFile("Crashed.mdb", {{"A1", "Able"}});
    const pid_t child = fork();
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('K1', 'KILLED')",
                     nullptr, nullptr, nullptr);
        _exit(0); // no close: the log keeps the row, as after a kill
    }
    ASSERT_GT(child, 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(QFile::exists(path + "-wal"));

    Start();
    {
        ModalScript script;
        script.SaveFile("Create New File", path)
            .MsgBox("File Already Exists",
                    Exact("The file '" + path +
                          "' already exists.\n\nDo you want to delete the existing file of the same name?"),
                    forms::vbYes)
            .MsgBox("No records in file", kNoRecords, forms::vbOK);
        W().mnuFileNew->trigger();
        script.Verify();
    }
    EXPECT_EQ(Book().DataFileName, path);
    EXPECT_EQ(W().dcCust->Caption(), "(file is empty)");
    dao::Database db = dao::Database::Open(path);
    dao::Recordset rs = db.OpenRecordset("SELECT COUNT(*) FROM LNCUST");
    EXPECT_EQ(rs.Value(0).toInt(), 0);
}

// Open and New show the new book's transaction list banner, never the previous one.
TEST_F(FirstUseTest, TransactionListShowsOnlyTheOpenBook)
{
    MakeTwoAccountBook("first.mdb");
    const QString second = MakeDataFile("second.mdb", {{"Z9", "ZULU"}});
    Open(data_.file("first.mdb"));
    Activate();
    W().vsIndexTab1->setCurrentIndex(2);
    EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "1 transaction for Acct. B0 - BASIS 0");

    OpenWithMenu(second);
    W().vsIndexTab1->setCurrentIndex(2);
    EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "0 transactions for Acct. Z9 - ZULU");

    const QString fresh = data_.file("fresh.mdb");
    {
        ModalScript script;
        script.MsgBox("File must be closed...", Contains("must be closed before creating a new data file"), forms::vbOK)
            .SaveFile("Create New File", fresh)
            .MsgBox("No records in file", kNoRecords, forms::vbOK);
        W().mnuFileNew->trigger();
        script.Verify();
    }
    EXPECT_EQ(Book().DataFileName, fresh);
    EXPECT_FALSE(W().TranTabs().dbgTranCaption->text().contains("Z9")) << W().TranTabs().dbgTranCaption->text().toStdString();
    EXPECT_FALSE(W().TranTabs().dbgTranCaption->text().contains("B0")) << W().TranTabs().dbgTranCaption->text().toStdString();
}

// A database error in what a keyboard move or a list's own buttons run is
// told like any handler's; the window stays usable.
TEST_F(FirstUseTest, AnErrorInAListMoveIsToldAndTheWindowCarriesOn)
{
    MakeTwoAccountBook();
    const QString other = MakeDataFile("other.mdb", {{"A1", "Able"}});
    Open(db_path_);
    Activate();
    SelectAccount("B0");
    // The transactions table goes: every read of an account's links fails.
    W().Db().ExecuteScript("DROP TABLE LNTRAN");
    QStringList traced;
    forms::SetUnhandledErrorHook([&](const QString& where, const QString&) { traced << where; });
    {
        ModalScript script;
        script.MsgBox(QGuiApplication::applicationDisplayName(), Contains("dcCust_Reposition"), forms::vbOK);
        W().List().dbgListing->setFocus();
        QTest::keyClick(W().List().dbgListing, Qt::Key_Down);
        script.Verify();
    }
    {
        ModalScript script;
        // The list's own first-row button.
        script.MsgBox(QGuiApplication::applicationDisplayName(), Contains("dcCust_Reposition"), forms::vbOK);
        W().dcCust->UserMove(dao::actionMoveFirst);
        script.Verify();
    }
    EXPECT_FALSE(W().Populating);
    forms::SetUnhandledErrorHook({});
    EXPECT_FALSE(traced.isEmpty());
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_TRUE(W().isEnabled());
    OpenWithMenu(other);
    EXPECT_EQ(Book().DataFileName, other);
    EXPECT_TRUE(ShowsFile());
}

} // namespace
