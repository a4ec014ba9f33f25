// The tabs out of sight follow the account: a tab the user goes to shows the
// account selected in the list, whichever tab was in sight when it was
// loaded, in this book or in the next one opened; an account's Save writes
// back nothing of the tabs it never showed.
#include "BillingFixture.h"

#include "controls/button/styledButton.h"
#include "support/Readable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace billing_test;

namespace {

namespace T = CrvnBas::col::LNTRAN;
namespace B = CrvnBas::col::BILLING;
namespace O = CrvnBas::col::BILLSOUT;

// What one account shows on the transaction and billing tabs.
struct Shown
{
    QString acct;
    QString tranCaption; // tab 2
    QString lastDescr;   // tab 3, the latest link
    QString billName;    // tab 4
    QString billDate;    // tab 5, the oldest bill
};

const Shown kBaker{"A100", "2 transactions for Acct. A100 - BAKER, ANN", "A100 later", "A100 MAIL", "03/01/2026"};
const Shown kDavis{"C300", "1 transaction for Acct. C300 - DAVIS, CY", "C300 only", "C300 MAIL", "02/01/2026"};
const Shown kZed{"Z900", "1 transaction for Acct. Z900 - ZED, ZOE", "Z900 only", "Z900 MAIL", "01/01/2026"};

class TabsShownTest : public BillingTest
{
protected:
    static void AddLink(const QString& path, const QString& acct, const QString& posted, const QString& descr)
    {
        Insert(path, "LNTRAN",
               Row{{"AcctNum", acct}, {"TranDate", posted.left(10)}, {"PostDate", posted}, {"TranDescr", descr},
                   {"PrinPymt", 10.0}, {"OldPrin", 1000.0}, {"TranRate", 7.5}});
    }
    // Two accounts of the sample with links, billing rows and bills; B200 has none.
    QString SampleWithActivity()
    {
        const QString path = MakeBook(SampleAccounts());
        AddLink(path, "A100", "2026-01-05 10:00:00", "A100 first");
        AddLink(path, "A100", "2026-02-05 10:00:00", "A100 later");
        AddLink(path, "C300", "2026-02-10 09:00:00", "C300 only");
        AddBilling(path, "A100", {{"AcctName", "BAKER, ANN"}, {"IntDue", 12.5}, {"LastDue", "2026-03-01"}});
        AddBill(path, "A100", "2026-03-01", 12.5, 0.0);
        AddBilling(path, "C300", {{"AcctName", "DAVIS, CY"}, {"PrinDue", 40.0}, {"LastDue", "2026-02-01"}});
        AddBill(path, "C300", "2026-02-01", 0.0, 40.0);
        return path;
    }
    QString OtherBook()
    {
        const QString path = MakeBook({Row{{"AcctNum", "Z900"}, {"AcctName", "ZED, ZOE"}, {"OrigAmt", 500.0},
                                           {"CurrBal", 500.0}, {"NoteDate", "2025-01-01"}}},
                                      QStringLiteral("other.mdb"));
        AddLink(path, "Z900", "2026-01-02 08:00:00", "Z900 only");
        AddBilling(path, "Z900", {{"OtherDue", 3.0}, {"LastDue", "2026-01-01"}});
        AddBill(path, "Z900", "2026-01-01", 0.0, 0.0, 3.0);
        return path;
    }

    // The list straight on the account's row (by name: A100, B200, C300),
    // passing no other account.
    void Select(const QString& acct)
    {
        SelectRow(acct == "A100" ? 0 : acct == "B200" ? 1 : 2);
        ASSERT_TRUE(CrvnBas::SameAcctNum(W().Session().CurAcctNum, acct));
    }
    // Goes to each tab from the transaction list on and reads what it shows.
    void ExpectTabsShow(const Shown& s)
    {
        SCOPED_TRACE(s.acct.toStdString());
        ClickTab(2);
        EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), s.tranCaption);
        ClickTab(3);
        EXPECT_EQ(W().TranTabs().txtTran(T::TranDescr)->text(), s.lastDescr);
        EXPECT_EQ(W().AccountTab().txtCust0(3)->text(), s.acct);
        ClickTab(4);
        EXPECT_EQ(BInfo(B::AcctNum), s.acct);
        EXPECT_EQ(BInfo(B::BillName), s.billName);
        ClickTab(5);
        EXPECT_EQ(BOut(O::BillDate), s.billDate);
        EXPECT_EQ(W().BillsOut().dbgBOutCaption->text(), "1 Bill Outstanding for Acct. " + s.acct + " - " +
                                                  W().AccountTab().txtCust(C::AcctName)->text());
    }

    // Every text tab `tab` shows.
    QStringList TextsOfTab(int tab)
    {
        QStringList texts;
        const QString lead = QString::number(tab) + " ";
        QWidget* page = W().vsIndexTab1->widget(tab);
        for (const QLineEdit* box : page->findChildren<QLineEdit*>())
            texts << lead + box->objectName() + "=" + box->text();
        for (const QLabel* label : page->findChildren<QLabel*>())
            texts << lead + label->objectName() + "=" + label->text();
        for (const QAbstractButton* check : page->findChildren<QAbstractButton*>())
            if (check->isCheckable())
                texts << lead + check->objectName() + "=" + QString::number(int(check->isChecked()));
        return texts;
    }

    // Every row of the tables an account's save must leave alone.
    QStringList BillingAndLinks()
    {
        QStringList rows;
        dao::Database db = dao::Database::Open(db_path_);
        for (const QString table : {"BILLING", "LNTRAN", "BILLSOUT"}) {
            dao::Recordset rs = db.OpenRecordset("SELECT * FROM " + table + " ORDER BY rowid");
            for (; !rs.EOF_(); rs.MoveNext()) {
                QStringList values;
                for (int c = 0; c < rs.FieldCount(); ++c)
                    values << rs.Value(c).toString();
                rows << table + ": " + values.join('|');
            }
            rs.Close();
        }
        db.Close();
        return rows;
    }
};

// A tab not shown since the account changed shows the account when the user
// clicks it: after the open, after moving in the list, again after coming
// back, and in a second book opened in the same window.
TEST_F(TabsShownTest, ATabClickedShowsTheAccountSelected)
{
    OpenActive(SampleWithActivity());
    for (const Shown& s : {kBaker, kDavis, kBaker}) {
        ClickTab(0);
        Select(s.acct);
        ExpectTabsShow(s);
    }
    // The next book, opened after the billing tab showed this one.
    ClickTab(4);
    OpenWithMenu(OtherBook());
    ExpectTabsShow(kZed);
}

// An account loaded while a later tab is in sight paints that tab at once,
// and a tab has the frame's counts before it is painted: the detail tab of
// an account without links and the bills tab of one without bills stay
// closed.
TEST_F(TabsShownTest, TheTabInSightFollowsTheListAndEmptyTabsStayClosed)
{
    OpenActive(SampleWithActivity());
    ClickTab(3);
    Select("C300");
    EXPECT_EQ(W().TranTabs().txtTran(T::TranDescr)->text(), "C300 only");
    ClickTab(5);
    Select("A100");
    EXPECT_EQ(BOut(O::BillDate), "03/01/2026");

    ClickTab(2);
    Select("B200");
    EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "0 transactions for Acct. B200 - CARTER, BOB");
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(3));
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(5));
    EXPECT_FALSE(W().mnuEditTranEdit->isEnabled());
    EXPECT_FALSE(W().mnuEditOutEdit->isEnabled());
    EXPECT_TRUE(W().mnuEditBillAdd->isEnabled());
}

// Going through every tab shows the same texts whether the account was
// loaded with the tab in sight or the tab was painted when clicked later.
TEST_F(TabsShownTest, EveryTabShowsTheSameTextsPaintedAtLoadOrWhenClicked)
{
    OpenActive(SampleWithActivity());
    for (const auto& [acct, other] : {std::pair<QString, QString>{"A100", "C300"}, {"C300", "A100"}}) {
        SCOPED_TRACE(acct.toStdString());
        ClickTab(0);
        Select(other);
        Select(acct);
        QStringList clicked, atLoad;
        for (int tab = 0; tab < Corvane::kTabCount; ++tab) {
            ClickTab(tab);
            clicked << TextsOfTab(tab);
        }
        // Each tab again, in sight while the other account and then this one load.
        for (int tab = 0; tab < Corvane::kTabCount; ++tab) {
            ClickTab(tab);
            Select(other);
            Select(acct);
            ASSERT_EQ(W().vsIndexTab1->currentIndex(), tab);
            atLoad << TextsOfTab(tab);
        }
        EXPECT_EQ(atLoad, clicked);
        EXPECT_TRUE(clicked.contains("4 txtBInfo0=" + acct)) << clicked.join('\n').toStdString();
    }
}

// Edit mode entered from the account tab, then Save: the billing row, the
// links and the bills are as they were, though the billing and transaction
// tabs last showed another account.
TEST_F(TabsShownTest, AccountSaveKeepsTheRowsOfTabsNotShown)
{
    OpenActive(SampleWithActivity());
    Select("A100");
    ExpectTabsShow(kBaker);
    ClickTab(0);
    Select("C300");
    const QStringList before = BillingAndLinks();
    testing_support::Click(W().cmdEditSave[0]);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    testing_support::Click(W().cmdEditSave[0]);
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(BillingAndLinks(), before);
    // The tabs it painted show the account saved.
    ExpectTabsShow(kDavis);
}

// The open reads no billing list: it is read when a command needs its rows,
// and what is written through it goes to the shown account's own row. A new
// name reaches the billing row of an account whose billing tab was never
// shown; the setup deleted from the menu is that account's.
TEST_F(TabsShownTest, TheBillingListIsReadWhenNeededAndWritesTheAccountsOwnRow)
{
    OpenActive(SampleWithActivity());
    EXPECT_FALSE(W().dcBillInfo->GetRecordset().IsOpen());
    Select("C300");
    testing_support::Click(W().cmdEditSave[0]);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    testing_support::TypeInto(W().AccountTab().txtCust(C::AcctName), "DAVIS, CYRUS");
    testing_support::Click(W().cmdEditSave[0]);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Query("SELECT AcctName FROM BILLING WHERE AcctNum = 'C300'").toString(), "DAVIS, CYRUS");
    EXPECT_EQ(Query("SELECT AcctName FROM BILLING WHERE AcctNum = 'A100'").toString(), "BAKER, ANN");

    // The list's first row is A100's: the deletion takes C300's.
    {
        ModalScript script;
        script.MsgBox("Please confirm action", Contains("C300 - DAVIS, CYRUS"), forms::vbYes)
            .MsgBox("Operation successful...", Contains("[ Status: 2 records deleted. ]"), forms::vbOK);
        W().mnuEditBillDelete->trigger();
    }
    EXPECT_EQ(Count("BILLING", "AcctNum = 'C300'"), 0);
    EXPECT_EQ(Count("BILLSOUT", "AcctNum = 'C300'"), 0);
    EXPECT_EQ(Count("BILLING", "AcctNum = 'A100'"), 1);
    EXPECT_EQ(Count("BILLSOUT", "AcctNum = 'A100'"), 1);
}

} // namespace
