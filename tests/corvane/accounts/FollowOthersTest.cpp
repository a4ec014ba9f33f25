// The main window beside another program that commits between the user's
// actions: once the window has waited for the user it shows the account the
// list shows, as the file holds it, on every tab; the follow moves neither
// the list, nor the focus, nor a box's text, selection or caret, and puts no
// account into a mode the user did not choose.
#include "AccountsFixture.h"

#include "support/ModalScript.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace accounts_test;

namespace {

// Twelve accounts L000001..L000012 listed in that order, each with a
// billing row, one bill and one link whose figures carry its number n:
// interest due n*100 + 0.25 (the bill and the billing row), the link's
// description "link n".
constexpr int kAccounts = 12;

QString AcctOf(int n)
{
    return QStringLiteral("L%1").arg(n, 6, 10, QLatin1Char('0'));
}

QString DueOf(int n)
{
    return QLocale(QLocale::English).toString(n * 100 + 0.25, 'f', 2);
}

class FollowOthersTest : public AccountsTest
{
protected:
    QString MakeLedger()
    {
        std::vector<Row> rows;
        for (int n = 1; n <= kAccounts; ++n)
            rows.push_back(Row{{"AcctNum", AcctOf(n)}, {"AcctName", QStringLiteral("ACCOUNT %1").arg(n, 2, 10, QLatin1Char('0'))},
                               {"OrigAmt", 10000.0}, {"CurrBal", 10000.0 + n}, {"CurrRate", 6.0}, {"IntBasis", 1},
                               {"NoteDate", "2025-01-15"}, {"LastUpdt", "2026-01-01"}, {"ActiveAC", 1},
                               {"Addr1", QStringLiteral("%1 Main St").arg(n)}});
        const QString path = MakeBook(rows);
        QString sql;
        for (int n = 1; n <= kAccounts; ++n) {
            const QString acct = AcctOf(n);
            const double due = n * 100 + 0.25;
            sql += QStringLiteral("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue, LastDue, MatyDate, PerPymt, "
                                  "IntDue) VALUES ('%1', 'N', 'N', '2026-04-01', '2026-03-01', '2030-01-01', 300, %2);"
                                  "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt) VALUES ('%1', '2026-03-01', %2);"
                                  "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, TranDescr) VALUES "
                                  "('2026-01-01', '%1', '2026-01-01 10:00:00', 'link %3');")
                       .arg(acct)
                       .arg(due, 0, 'f', 2)
                       .arg(n);
        }
        RawSql(path, sql);
        return path;
    }

    // The book opened in the window shown, active, as a user has it.
    void OpenShown(const QString& path)
    {
        Open(path);
        W().show();
        QApplication::setActiveWindow(&W());
    }
    QString OpenLedger()
    {
        const QString path = MakeLedger();
        OpenShown(path);
        return path;
    }

    // The user clicks row `row` of the account list.
    void ClickRow(int row)
    {
        QTableView* list = W().List().dbgListing;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
        QCoreApplication::processEvents();
    }

    // The account the list shows, by its number.
    QString Listed()
    {
        QTableView* list = W().List().dbgListing;
        const QModelIndex current = list->currentIndex();
        if (!current.isValid())
            return QStringLiteral("(none)");
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            const QString cell = list->model()->index(current.row(), c).data().toString().trimmed();
            if (cell.startsWith('L'))
                return cell;
        }
        return QStringLiteral("(no number)");
    }

    // Every tab shows account n's own figures: clicks through them.
    void ExpectTabsShow(int n)
    {
        SCOPED_TRACE("the tabs of " + AcctOf(n).toStdString());
        EXPECT_EQ(W().AccountTab().txtCust(C::AcctNum)->text(), AcctOf(n));
        EXPECT_EQ(W().AccountTab().vseCBillDue->text(), "Bill Due: 3/1/26 - $" + DueOf(n));
        ClickTab(accounts::TabTranList);
        EXPECT_TRUE(W().TranTabs().dbgTranCaption->text().contains("for Acct. " + AcctOf(n)))
            << W().TranTabs().dbgTranCaption->text().toStdString();
        const QAbstractItemModel* links = W().TranTabs().dbgTran->model();
        ASSERT_EQ(links->rowCount(), 1);
        bool named = false;
        for (int c = 0; c < links->columnCount(); ++c)
            named = named || links->index(0, c).data().toString() == QStringLiteral("link %1").arg(n);
        EXPECT_TRUE(named) << "the link of " << AcctOf(n).toStdString();
        ClickTab(accounts::TabBillInfo);
        EXPECT_EQ(W().BillInfo().txtBInfo(CrvnBas::col::BILLING::AcctNum)->text(), AcctOf(n));
        EXPECT_EQ(W().BillInfo().txtBInfo(CrvnBas::col::BILLING::IntDue)->text(), DueOf(n));
        ClickTab(accounts::TabBillsOut);
        EXPECT_EQ(W().BillsOut().txtBOut(CrvnBas::col::BILLSOUT::BillInt)->text(), DueOf(n));
        EXPECT_TRUE(W().cmdEditSave[accounts::TabBillsOut]->isEnabled());
        ClickTab(accounts::TabInfo);
    }
};

// Another program deletes an account while the window shows account
// L000010 (row 9); the window waits for the user once. The list stays on
// the account it shows, or, when that one is gone, on the account now at its
// place; every tab shows that account's own figures, in view mode; nothing
// is asked.
TEST_F(FollowOthersTest, AnAccountDeletedElsewhereMovesNeitherListNorMode)
{
    struct Case {
        const char* name;
        int deleted;      // the account another program deletes
        bool wholly;      // with its contact, billing row, bills and links
        bool editFirst;   // the user is editing L000010 meanwhile, then cancels
        bool billing;     // the billing tabs were shown for it, else for the first account
        int shown;        // the account listed and shown afterwards
    };
    const Case cases[] = {
        {"the neighbour", 11, true, false, true, 10},
        {"the neighbour, the billing tabs last shown for the first account", 11, true, false, false, 10},
        {"the neighbour, its account row alone", 11, false, false, true, 10},
        {"the account shown", 10, true, false, true, 11},
        {"the account shown, the billing tabs last shown for the first account", 10, true, false, false, 11},
        {"the account shown, its account row alone", 10, false, false, true, 11},
        {"the last account, shown", 12, true, false, true, 11},
        {"the account shown, while it is edited", 10, true, true, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = OpenLedger();
        const int row = c.deleted == 12 ? 11 : 9;
        // Shown once, the billing tabs' lists stand on that account.
        const auto showBilling = [this] {
            ClickTab(accounts::TabBillsOut);
            ClickTab(accounts::TabInfo);
        };
        if (!c.billing)
            showBilling();
        ClickRow(row);
        if (c.billing)
            showBilling();
        ASSERT_EQ(Listed(), AcctOf(row + 1));
        if (c.editFirst) {
            testing_support::Click(W().cmdEditSave[accounts::TabInfo]);
            ASSERT_EQ(Mode(), RecModeEdit);
        }
        testing_support::WaitForTheUser();

        const QString acct = AcctOf(c.deleted);
        QString sql = "DELETE FROM LNCUST WHERE AcctNum = '" + acct + "';";
        if (c.wholly)
            for (const char* table : {"CONTACT", "BILLING", "BILLSOUT", "LNTRAN"})
                sql += QStringLiteral("DELETE FROM %1 WHERE AcctNum = '%2';").arg(QLatin1String(table), acct);
        RawSql(path, sql);
        {
            ModalScript script; // nothing may be asked or said
            testing_support::WaitForTheUser();
            if (c.editFirst) {
                EXPECT_EQ(Mode(), RecModeEdit) << "the entries stay while the user edits";
                testing_support::Click(W().cmdNewCan[accounts::TabInfo]);
            }
            EXPECT_EQ(Mode(), RecModeView);
            EXPECT_EQ(Listed(), AcctOf(c.shown));
            // Edit and Cancel on the account shown leave the list where it is.
            testing_support::Click(W().cmdEditSave[accounts::TabInfo]);
            EXPECT_EQ(Mode(), RecModeEdit);
            EXPECT_EQ(W().AccountTab().txtCust(C::AcctNum)->text(), AcctOf(c.shown));
            testing_support::Click(W().cmdNewCan[accounts::TabInfo]);
            EXPECT_EQ(Mode(), RecModeView);
            EXPECT_EQ(Listed(), AcctOf(c.shown));
            // A later commit elsewhere changes nothing of it either.
            RawSql(path, "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'L000001'");
            testing_support::WaitForTheUser();
            EXPECT_EQ(Listed(), AcctOf(c.shown));
            ExpectTabsShow(c.shown);
            script.Verify();
        }
        EXPECT_EQ(Listed(), AcctOf(c.shown));
        Stop();
    }
}

// The account shown is deleted elsewhere; the user clicks another account,
// and another commit follows: every tab shows the clicked account's own
// bill, never the one of the account deleted.
TEST_F(FollowOthersTest, TheNextAccountShowsItsOwnFiguresAfterTheShownOneWasDeleted)
{
    const QString path = OpenLedger();
    ClickRow(4);
    ClickTab(accounts::TabBillInfo);
    ClickTab(accounts::TabBillsOut);
    ClickTab(accounts::TabInfo);
    testing_support::WaitForTheUser();
    RawSql(path, "DELETE FROM LNCUST WHERE AcctNum = 'L000005'");
    ModalScript script;
    testing_support::WaitForTheUser();
    ClickRow(8);
    ASSERT_EQ(Listed(), AcctOf(10));
    testing_support::WaitForTheUser();
    RawSql(path, "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'L000001'");
    testing_support::WaitForTheUser();
    EXPECT_EQ(Listed(), AcctOf(10));
    ExpectTabsShow(10);
    script.Verify();
}

// The user works in a box (the search box, typed text with part of it
// selected) while another program commits, to the account shown or to
// another: the window follows, and the focus, the box's text, selection and
// caret and the list's row stay as the user left them, on whichever tab.
TEST_F(FollowOthersTest, AFollowTakesNeitherFocusNorSelection)
{
    struct Case {
        const char* name;
        int tab;
        const char* sql; // the other program's write
    };
    const Case cases[] = {
        {"the account shown changed, on Account Info", accounts::TabInfo,
         "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'L000003'"},
        {"another account changed, on Account Info", accounts::TabInfo,
         "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'L000007'"},
        {"a link added, on Transactions List", accounts::TabTranList,
         "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, TranDescr) VALUES "
         "('2026-02-01', 'L000003', '2026-02-01 10:00:00', 'more')"},
        {"a link changed, on Transaction Detail", accounts::TabTranDetail,
         "UPDATE LNTRAN SET TranDescr = 'changed' WHERE AcctNum = 'L000003'"},
        {"the billing row changed, on Billing Info", accounts::TabBillInfo,
         "UPDATE BILLING SET PerPymt = 301 WHERE AcctNum = 'L000003'"},
        {"a bill changed, on Bills Outstanding", accounts::TabBillsOut,
         "UPDATE BILLSOUT SET BillPrin = 1 WHERE AcctNum = 'L000003'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = OpenLedger();
        ClickRow(2);
        ClickTab(c.tab);
        QLineEdit* box = W().List().txtSrch;
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, "ACCOUNT");
        box->setSelection(2, 3); // "COU", the caret after it
        testing_support::WaitForTheUser();

        RawSql(path, c.sql);
        ModalScript script;
        testing_support::WaitForTheUser();
        EXPECT_EQ(QApplication::focusWidget(), box)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(box->text(), "ACCOUNT");
        EXPECT_EQ(box->selectedText(), "COU");
        EXPECT_EQ(box->cursorPosition(), 5);
        EXPECT_EQ(Listed(), AcctOf(3));
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), c.tab);
        EXPECT_EQ(W().Session().CurAcctNum.trimmed(), AcctOf(3));
        script.Verify();
        Stop();
    }
}

// The user has clicked the second of an account's three links (or bills)
// when another program commits, to that account or another: the list stays on
// the row clicked, and the tab shows it as the file holds it.
TEST_F(FollowOthersTest, AFollowKeepsTheTabsListsOnTheirRows)
{
    struct Case {
        const char* name;
        int tab;
        const char* sql;    // the other program's write
        const char* field;  // of the row shown afterwards
        const char* value;
    };
    const Case cases[] = {
        {"a link, the account changed", accounts::TabTranList,
         "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'L000003'", "TranDescr", "second"},
        {"a link, the link changed", accounts::TabTranList,
         "UPDATE LNTRAN SET TranDescr = 'second, changed' WHERE TranDescr = 'second'", "TranDescr", "second, changed"},
        {"a link, another account changed", accounts::TabTranList,
         "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'L000008'", "TranDescr", "second"},
        {"a bill, the account changed", accounts::TabBillsOut,
         "UPDATE LNCUST SET Comment = 'x' WHERE AcctNum = 'L000003'", "BillInt", "22"},
        {"a bill, the bill changed", accounts::TabBillsOut,
         "UPDATE BILLSOUT SET BillInt = 23 WHERE BillInt = 22", "BillInt", "23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeLedger();
        RawSql(path, "INSERT INTO LNTRAN (TranDate, AcctNum, PostDate, TranDescr) VALUES "
                     "('2026-02-01', 'L000003', '2026-02-01 10:00:00', 'second'),"
                     "('2026-03-01', 'L000003', '2026-03-01 10:00:00', 'third');"
                     "INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt) VALUES "
                     "('L000003', '2026-04-01', 22), ('L000003', '2026-05-01', 33);");
        OpenShown(path);
        ClickRow(2);
        ClickTab(c.tab);
        QTableView* grid = c.tab == accounts::TabTranList ? W().TranTabs().dbgTran : W().BillsOut().dbgBOut;
        dao::DataControl* control = c.tab == accounts::TabTranList ? W().dcTran : W().dcBillOut;
        ASSERT_EQ(grid->model()->rowCount(), 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, 0)).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(grid->currentIndex().row(), 1);
        testing_support::WaitForTheUser();

        RawSql(path, c.sql);
        ModalScript script;
        testing_support::WaitForTheUser();
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(control->GetRecordset().AbsolutePosition(), 1);
        EXPECT_EQ(control->GetRecordset().Value(c.field).toString(), c.value);
        if (c.tab == accounts::TabBillsOut) {
            EXPECT_EQ(W().BillsOut().txtBOut(CrvnBas::col::BILLSOUT::BillInt)->text(), QString(c.value) + ".00");
        } else {
            ClickTab(accounts::TabTranDetail);
            EXPECT_EQ(W().TranTabs().txtTran(CrvnBas::col::LNTRAN::TranDescr)->text(), c.value);
        }
        EXPECT_EQ(Listed(), AcctOf(3));
        script.Verify();
        Stop();
    }
}

// The user edits account L000010 on a tab; another program deletes the
// account with every row it has; Save is refused naming the deletion, and
// Cancel then shows the list as it stands: the account now at its place on
// every tab, its own figures, in view mode, nothing else asked.
TEST_F(FollowOthersTest, CancelAfterARefusalForAnAccountDeletedElsewhereShowsTheListAsItStands)
{
    struct Case {
        const char* name;
        int tab;
        std::function<void()> type; // the user's change in edit mode
        const char* title;           // of the refusal
    };
    namespace B = CrvnBas::col;
    const Case cases[] = {
        {"Account Info", accounts::TabInfo,
         [this] { testing_support::TypeInto(W().AccountTab().txtCust(C::Officer), "MINE"); }, "Data was not saved..."},
        {"Transaction Detail", accounts::TabTranDetail,
         [this] { testing_support::TypeInto(W().TranTabs().txtTran(B::LNTRAN::TranDescr), "MINE"); }, "Data was not saved..."},
        {"Billing Info", accounts::TabBillInfo,
         [this] { testing_support::TypeInto(W().BillInfo().txtBInfo(B::BILLING::BillName), "MINE"); }, "Data was not saved..."},
        {"Bills Outstanding", accounts::TabBillsOut,
         [this] { testing_support::TypeInto(W().BillsOut().txtBOut(B::BILLSOUT::BillOther), "5"); }, "Data was not saved..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = OpenLedger();
        ClickRow(9);
        ClickTab(c.tab);
        testing_support::Click(W().cmdEditSave[c.tab]);
        ASSERT_EQ(Mode(), RecModeEdit);
        c.type();
        testing_support::Press(Qt::Key_Tab);
        testing_support::WaitForTheUser();

        QString sql;
        for (const char* table : {"LNTRAN", "BILLSOUT", "BILLING", "CONTACT", "LNCUST"})
            sql += QStringLiteral("DELETE FROM %1 WHERE AcctNum = 'L000010';").arg(QLatin1String(table));
        RawSql(path, sql);
        testing_support::WaitForTheUser();
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), c.tab) << "the follow keeps the tab";
        {
            ModalScript script;
            script.MsgBox(c.title, testing_support::Contains("L000010 was deleted by another user or program"),
                          forms::vbOK);
            testing_support::Click(W().cmdEditSave[c.tab]);
            script.Verify();
            if (!script.asked().empty()) {
                EXPECT_EQ(script.asked().back().style & 0x70, forms::vbExclamation);
            }
        }
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), c.tab) << "the refusal keeps the tab";
        ModalScript script; // nothing more is asked than the discarding of the entries
        script.MsgBox("Please confirm action...", "Do you really want to discard any changes made?", forms::vbYes);
        EXPECT_EQ(Mode(), RecModeEdit) << "the entries stay until the user cancels";
        testing_support::Click(W().cmdNewCan[c.tab]);
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(Listed(), AcctOf(11));
        EXPECT_EQ(W().vsIndexTab1->currentIndex(), c.tab);
        testing_support::WaitForTheUser();
        EXPECT_EQ(Mode(), RecModeView);
        ExpectTabsShow(11);
        ClickTab(accounts::TabTranDetail);
        EXPECT_EQ(W().TranTabs().txtTran(B::LNTRAN::TranDescr)->text(), "link 11");
        EXPECT_EQ(Mode(), RecModeView);
        script.Verify();
        Stop();
    }
}

} // namespace
