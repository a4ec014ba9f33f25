// Saving a transaction from the detail tab and posting it to the account: the
// rows in the data file, the tabs refreshed, the chain rules afterwards, the
// recalculation question for an older link, and a failed account write.
#include "TranFixture.h"

#include "corvane/engine/Accrual.h"

#include <QApplication>

using namespace tran_test;

namespace {

const QString kRecalcQuestion =
    "One or more changes made to the current Transaction will impact subsquent Transaction records for this "
    "Account.\n\nDo you want me to recalculate all subsequent Transactions from 02/01/2024 forward to adjust them for "
    "these changes?\n\n('No' will save ONLY this Transaction; 'Cancel' will return you to the Edit screen.)";

// A payment to an account without billing says so once it is posted.
// One account per interest basis, each with one link.
std::vector<Row> BasisAccounts()
{
    std::vector<Row> rows;
    for (int basis = 0; basis <= 2; ++basis) {
        rows.push_back(Row{{"AcctNum", QString("B%1").arg(basis)}, {"AcctName", QString("BASIS %1").arg(basis)},
                           {"OrigAmt", 12000.0}, {"CurrBal", 12000.0}, {"OrigRate", 7.25}, {"CurrRate", 7.25},
                           {"IntBasis", basis}, {"NoteDate", "2024-01-31"}, {"LastUpdt", "2024-01-31"},
                           {"UnpdInt", 0.0}, {"IntPdLf", 0.0}, {"IntPdYTD", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                           {"EscrowAC", 1}, {"EscroBal", 0.0}});
    }
    return rows;
}

class SaveTranTest : public TranTest
{
protected:
    void OpenBasisBook()
    {
        MakeBook(BasisAccounts());
        for (int basis = 0; basis <= 2; ++basis)
            WriteChain(QString("B%1").arg(basis), {{QDate(2024, 2, 29), 20, 1000, "FIRST"}});
        Open(db_path_);
        Activate();
    }

    // The worked chain's book (10,000.00 at 6 % on 365/365 from 01/01/2024;
    // T1 02/01/2024 pays 1,000.00 principal, T2 03/01/2024 50.79 interest)
    // open, with T1 in edit mode and its principal typed as 2,000.00. `sql`
    // runs on the file first; `file` takes its rows then.
    void EditWorkedChain(const QString& sql = QString(), QStringList* file = nullptr)
    {
        MakeBook({Row{{"AcctNum", "W1"}, {"AcctName", "WORKED, WILL"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-01"},
                      {"LastUpdt", "2024-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 0}, {"EscroBal", 0.0}}});
        WriteChain("W1", {{QDate(2024, 2, 1), 0, 1000, "T1"}, {QDate(2024, 3, 1), 50.79, 0, "T2"}});
        if (!sql.isEmpty())
            RawSql(db_path_, sql);
        if (file != nullptr)
            *file = FileRows();
        Open(db_path_);
        Activate();
        SelectAccount("W1");
        ShowTab(accounts::TabTranDetail);
        W().dcTran->UserMove(dao::actionMoveFirst);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), "2000");
        Press(Qt::Key_Tab);
    }

    // Save of the edited link, Yes to the recalculation of the later ones.
    void SaveRecalculating()
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbYes);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }

    // Types a new payment on the detail tab of the account shown.
    void TypePayment(const QString& date, const QString& interest, const QString& principal, const QString& escrow)
    {
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().TranTabs().txtTran(T::TranDate), date);
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), interest);
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::PrinPymt), principal);
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::EscroPmt), escrow);
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::TranDescr), "PAYMENT");
        Press(Qt::Key_Tab);
    }
};

// A payment typed and saved on each basis: the preview shown before Save is
// the interest stored; the row, the account and the tabs follow; the chain holds.
TEST_F(SaveTranTest, PostsAPaymentEndToEndOnEveryBasis)
{
    OpenBasisBook();
    for (int basis = 0; basis <= 2; ++basis) {
        const QString acct = QString("B%1").arg(basis);
        SCOPED_TRACE(acct.toStdString());
        SelectAccount(acct);
        const QVariantList before = AccountRow(acct);
        TypePayment("03/31/2024", "60.00", "500.00", "25.00");
        const QString previewInterest = Label(T::IntAccr);
        const QString previewDays = Label(T::DaysAccr);
        {
            ModalScript script;
            script.MsgBox("MESSAGE", Exact(kUnbilledNote), forms::vbOK);
            testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        }
        EXPECT_EQ(Mode(), RecModeView);

        const auto links = Links(acct);
        ASSERT_EQ(links.size(), 2u);
        const QVariantList& t = links.back();
        EXPECT_EQ(rt::DateValue(t[T::TranDate]), QDate(2024, 3, 31));
        EXPECT_DOUBLE_EQ(t[T::IntPymt].toDouble(), 60);
        EXPECT_DOUBLE_EQ(t[T::PrinPymt].toDouble(), 500);
        EXPECT_DOUBLE_EQ(t[T::EscroPmt].toDouble(), 25);
        EXPECT_EQ(t[T::TranDescr].toString(), "PAYMENT");
        EXPECT_EQ(rt::Format(t[T::IntAccr].toDouble(), u"Standard"), previewInterest);
        EXPECT_EQ(QString::number(t[T::DaysAccr].toInt()), previewDays);
        EXPECT_EQ(rt::DateValue(t[T::LastUpdt]), QDate(2024, 2, 29));
        EXPECT_DOUBLE_EQ(t[T::OldPrin].toDouble(), 11000);

        const QVariantList after = AccountRow(acct);
        EXPECT_DOUBLE_EQ(after[C::CurrBal].toDouble(), 10500);
        EXPECT_NEAR(after[C::UnpdInt].toDouble(),
                    rt::RoundCents(before[C::UnpdInt].toDouble() + t[T::IntAccr].toDouble() - 60), 1e-9);
        EXPECT_EQ(rt::DateValue(after[C::LastPayDt]), QDate(2024, 3, 31));
        EXPECT_EQ(rt::DateValue(after[C::LastTranDt]), QDate(2024, 3, 31));
        EXPECT_DOUBLE_EQ(after[C::IntPdLf].toDouble(), 60);
        // The first posting sets the posting year: the payment counts in it.
        EXPECT_EQ(Book().CurrPostYr, 2024);
        EXPECT_DOUBLE_EQ(after[C::IntPdYTD].toDouble(), 60);
        EXPECT_DOUBLE_EQ(after[C::EscroBal].toDouble(), 25);
        ExpectChainHolds(acct);

        // The tabs show the account as stored and the new link.
        EXPECT_EQ(W().AccountTab().txtCust(C::CurrBal)->text(), "10,500.00");
        EXPECT_EQ(W().TranTabs().lblCurrBal->text(), "10,500.00");
        EXPECT_EQ(W().AccountTab().txtCust(C::LastPayDt)->text(), "03/31/2024");
        EXPECT_EQ(W().dcTran->Caption(), "2 of 2");
        EXPECT_EQ(Box(T::TranDate), "03/31/2024");
        EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "2 transactions for Acct. " + acct + " - BASIS " + QString::number(basis));
        // The payoff quote follows the posting: it reads as it does when the
        // stored account is shown afresh.
        const QString payoffAfterPosting = W().AccountTab().pnlPayoff->text();
        SelectAccount(basis == 0 ? "B1" : "B0");
        SelectAccount(acct);
        EXPECT_EQ(W().AccountTab().pnlPayoff->text(), payoffAfterPosting);
    }
}

// The accrual the tab shows and Save posts is on the account's own basis,
// whatever year's days the book last held for another account: 33 days on
// 11,000.00 and the last on 10,500.00 at 7.25 % over 365 are 74.19 (over 360
// they would be 75.22).
TEST_F(SaveTranTest, PostedAccrualTakesTheYearOfTheAccountsBasis)
{
    OpenBasisBook();
    SelectAccount("B0");
    TypePayment("04/03/2024", "60.00", "500.00", "0.00");
    EXPECT_EQ(Label(T::IntAccr), "74.19");
    {
        ModalScript script;
        script.MsgBox("MESSAGE", Exact(kUnbilledNote), forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    ASSERT_EQ(Mode(), RecModeView);
    EXPECT_DOUBLE_EQ(Links("B0").back()[T::IntAccr].toDouble(), 74.19);
    ExpectChainHolds("B0");
}

// A link's description does not change its interest: B0 (11,000.00 at
// 7.25 % on 365/365, accrued to 02/29/2024) takes a new link of 03/10/2024 at
// 8 %, no amounts. Described as anything, or as the account tab describes its
// rate link (which applies its rate from the day after the last accrual, and
// is dated that day), it accrues the same, the last day at the new rate; the
// tab shows before Save what Save writes.
TEST_F(SaveTranTest, DescriptionLeavesTheInterestAsShown)
{
    OpenBasisBook();
    SelectAccount("B0");
    QStringList shown;
    for (const char* descr : {"NEW RATE 8 %", "RATE CHANGED ON ACCOUNT INFO"}) {
        SCOPED_TRACE(descr);
        ShowTab(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().TranTabs().txtTran(T::TranDate), "03/10/2024");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::TranRate), "8");
        Press(Qt::Key_Tab);
        TypeInto(W().TranTabs().txtTran(T::TranDescr), descr);
        Press(Qt::Key_Tab);
        shown << Label(T::IntAccr);
        if (shown.size() == 1) {
            // The first one discarded: the second is typed again and saved.
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact("Do you really want to discard this new record?"),
                          forms::vbYes);
            W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
            ASSERT_EQ(Mode(), RecModeView);
        }
    }
    {
        // Nothing paid: no word about bills.
        ModalScript script;
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    ASSERT_EQ(Mode(), RecModeView);
    const QVariantList t = Links("B0").back();
    EXPECT_EQ(t[T::TranDescr].toString(), "RATE CHANGED ON ACCOUNT INFO");
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(rt::Format(t[T::IntAccr].toDouble(), u"Standard"), shown[1]);
    // 10 days at 7.25 % alone would be 21.85.
    EXPECT_NE(shown[1], "21.85");
    ExpectChainHolds("B0");
}

// A box whose rule refuses its text holds no value: an amount set to "12a5"
// or "1.2.3" and saved with Alt+S keeps the focus in its box (the box's own
// rule refuses to be left, so Save never runs) and nothing is posted; once
// corrected, it posts.
TEST_F(SaveTranTest, RefusedAmountStopsTheSaveNamingItsBox)
{
    OpenBasisBook();
    SelectAccount("B0");
    const auto stored = Links("B0");
    const QVariantList account = AccountRow("B0");
    TypePayment("03/31/2024", "60.00", "500.00", "0.00");
    for (const QString pasted : {"12a5", "1.2.3"}) {
        SCOPED_TRACE(pasted.toStdString());
        QLineEdit* fee = W().TranTabs().txtTran(T::LtFeePymt);
        fee->setFocus();
        QApplication::processEvents();
        fee->setText(pasted);
        {
            // Leaving the box for Save refuses the text, naming the box; nothing is saved.
            ModalScript script;
            script.MsgBox("Invalid Entry",
                          Exact("The entry in \"Late Fee Pymt(+) / Charge(-)\" is refused: it is no amount."),
                          forms::vbOK);
            Press(Qt::Key_S, Qt::AltModifier, fee);
        }
        EXPECT_EQ(Mode(), RecModeAdd);
        EXPECT_EQ(QApplication::focusWidget(), fee);
        EXPECT_EQ(Links("B0"), stored);
        EXPECT_EQ(AccountRow("B0"), account);
    }
    TypeInto(W().TranTabs().txtTran(T::LtFeePymt), "12.50");
    {
        ModalScript script;
        script.MsgBox("MESSAGE", Exact(kUnbilledNote), forms::vbOK);
        Press(Qt::Key_S, Qt::AltModifier, W().TranTabs().txtTran(T::LtFeePymt));
    }
    EXPECT_EQ(Mode(), RecModeView);
    ASSERT_EQ(Links("B0").size(), stored.size() + 1);
    EXPECT_DOUBLE_EQ(Links("B0").back()[T::LtFeePymt].toDouble(), 12.5);
    ExpectChainHolds("B0");
}

// Editing the latest link asks nothing and reposts it; the chain still holds.
TEST_F(SaveTranTest, EditingTheLatestLinkReposts)
{
    OpenBasisBook();
    SelectAccount("B0");
    TypePayment("03/31/2024", "60.00", "500.00", "0.00");
    {
        ModalScript script;
        script.MsgBox("MESSAGE", Exact(kUnbilledNote), forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    ModalScript none;
    W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
    ASSERT_EQ(Mode(), RecModeEdit);
    TypeInto(W().TranTabs().txtTran(T::PrinPymt), "700");
    Press(Qt::Key_Tab);
    TypeInto(W().TranTabs().txtTran(T::TranRate), "7.5");
    Press(Qt::Key_Tab);
    testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    EXPECT_EQ(Mode(), RecModeView);
    const auto links = Links("B0");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_DOUBLE_EQ(links.back()[T::PrinPymt].toDouble(), 700);
    const QVariantList after = AccountRow("B0");
    EXPECT_DOUBLE_EQ(after[C::CurrBal].toDouble(), 10300);
    EXPECT_DOUBLE_EQ(after[C::CurrRate].toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(after[C::IntPdLf].toDouble(), 60);
    ExpectChainHolds("B0");
}

// An older link with a changed amount: the question, and each answer.
TEST_F(SaveTranTest, OlderLinkAsksAboutTheLaterOnes)
{
    MakeBook(BasisAccounts());
    WriteChain("B0", {{QDate(2024, 2, 1), 20, 1000, "FIRST"}, {QDate(2024, 3, 1), 30, 0, "SECOND"}});
    Open(db_path_);
    Activate();
    SelectAccount("B0");
    ShowTab(accounts::TabTranDetail);
    W().dcTran->UserMove(dao::actionMoveFirst);
    const auto stored = Links("B0");
    const QVariantList account = AccountRow("B0");

    const auto editInterest = [this](const QString& amount) {
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeEdit);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), amount);
        Press(Qt::Key_Tab);
    };

    // Cancel: nothing written, still editing with the typed value.
    editInterest("25");
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbCancel);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(Box(T::IntPymt), "25.00");
    EXPECT_EQ(Links("B0"), stored);
    EXPECT_EQ(AccountRow("B0"), account);

    // No: this link alone is saved and posted; the rate stays the account's.
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbNo);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeView);
    const auto links = Links("B0");
    EXPECT_DOUBLE_EQ(links.front()[T::IntPymt].toDouble(), 25);
    EXPECT_EQ(links.back(), stored.back());
    const QVariantList after = AccountRow("B0");
    EXPECT_NEAR(after[C::UnpdInt].toDouble(), account[C::UnpdInt].toDouble() - 5, 1e-9);
    EXPECT_DOUBLE_EQ(after[C::IntPdLf].toDouble(), 5); // 0 - 20 + 25: the fixture's chain wrote no paid totals
    EXPECT_DOUBLE_EQ(after[C::CurrRate].toDouble(), account[C::CurrRate].toDouble());

    // A description alone asks nothing.
    W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
    TypeInto(W().TranTabs().txtTran(T::TranDescr), "RENAMED");
    Press(Qt::Key_Tab);
    {
        ModalScript none;
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Links("B0").front()[T::TranDescr].toString(), "RENAMED");

    // Yes: every later link is re-chained and the chain holds again.
    editInterest("15");
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbYes);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_DOUBLE_EQ(Links("B0").front()[T::IntPymt].toDouble(), 15);
    ExpectChainHolds("B0");
}

// After saving an edit of an older link, with or without the recalculation
// of the later ones, the window is active with the focus on the tab's account
// number, so the next keys reach it: Down shows the next transaction.
TEST_F(SaveTranTest, FocusAfterSavingAnOlderLink)
{
    for (const int answer : {forms::vbYes, forms::vbNo}) {
        SCOPED_TRACE(answer == forms::vbYes ? "recalculated" : "this link only");
        Stop(); // the book of the round before is closed before it is made again
        MakeBook(BasisAccounts());
        WriteChain("B0", {{QDate(2024, 2, 1), 20, 1000, "FIRST"}, {QDate(2024, 3, 1), 30, 0, "SECOND"},
                          {QDate(2024, 4, 1), 40, 0, "THIRD"}});
        Open(db_path_);
        Activate();
        SelectAccount("B0");
        ShowTab(accounts::TabTranDetail);
        W().dcTran->UserMove(dao::actionMoveFirst);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        ASSERT_EQ(Mode(), RecModeEdit);
        TypeInto(W().TranTabs().txtTran(T::IntPymt), "15");
        Press(Qt::Key_Tab);
        {
            ModalScript script;
            script.MsgBox("Please note...", Exact(kRecalcQuestion), answer);
            testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        }
        ASSERT_EQ(Mode(), RecModeView);
        EXPECT_EQ(QApplication::activeWindow(), &W());
        EXPECT_EQ(QApplication::focusWidget(), W().AccountTab().txtCust0(3));
        EXPECT_EQ(Box(T::TranDescr), "FIRST");
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, Qt::Key_Down);
        EXPECT_EQ(Box(T::TranDescr), "SECOND");
    }
}

// The worked chain: 10,000.00 at 6 % on 365/365 from 01/01/2024; T1 02/01/2024
// pays 1,000.00 principal, T2 03/01/2024 50.79 interest. T1's principal
// becomes 2,000.00 and the later link is recalculated.
TEST_F(SaveTranTest, RecalculatesTheWorkedChain)
{
    struct Expected {
        double t1IntAccr, t2OldPrin, t2IntAccr, currBal, unpdInt;
    };
    const Expected expected{50.63, 8000.00, 38.14, 8000.00, 37.98};
    EditWorkedChain();
    SaveRecalculating();
    EXPECT_EQ(Mode(), RecModeView);
    const auto links = Links("W1");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_DOUBLE_EQ(links[0][T::PrinPymt].toDouble(), 2000);
    EXPECT_DOUBLE_EQ(links[0][T::IntAccr].toDouble(), expected.t1IntAccr);
    EXPECT_DOUBLE_EQ(links[1][T::OldPrin].toDouble(), expected.t2OldPrin);
    EXPECT_DOUBLE_EQ(links[1][T::IntAccr].toDouble(), expected.t2IntAccr);
    const QVariantList account = AccountRow("W1");
    EXPECT_DOUBLE_EQ(account[C::CurrBal].toDouble(), expected.currBal);
    EXPECT_DOUBLE_EQ(account[C::UnpdInt].toDouble(), expected.unpdInt);
    ExpectChainHolds("W1");
    // The tab shows the edited link again, the account its new balance.
    EXPECT_EQ(Box(T::PrinPymt), "2,000.00");
    EXPECT_EQ(W().AccountTab().txtCust(C::CurrBal)->text(), "8,000.00");
}

// Another program cut the worked chain's opening balance to 9,000.00 (T1's
// and T2's OldPrin, the account's balance) after the tab showed T1: the
// recalculation starts T1 from the file's 9,000.00, not the tab's 10,000.00,
// so T2 starts from 7,000.00 and the account ends there.
TEST_F(SaveTranTest, RecalculationStartsFromTheChainInTheFile)
{
    EditWorkedChain();
    RawSql(db_path_, "UPDATE LNTRAN SET OldPrin = OldPrin - 1000; UPDATE LNCUST SET CurrBal = CurrBal - 1000;");
    ASSERT_DOUBLE_EQ(Drafted()[T::OldPrin].toDouble(), 10000);
    SaveRecalculating();
    EXPECT_EQ(Mode(), RecModeView);
    const auto links = Links("W1");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_DOUBLE_EQ(links[0][T::OldPrin].toDouble(), 9000);
    EXPECT_DOUBLE_EQ(links[1][T::OldPrin].toDouble(), 7000);
    EXPECT_DOUBLE_EQ(AccountRow("W1")[C::CurrBal].toDouble(), 7000);
    ExpectChainHolds("W1");
}

// The recalculation's date stamps go with it: TranTabl and CustTabl take
// today, and a book without a posting year takes one (CustTabl's earlier
// stamp, else today) that the window works in from then on. A stamp the file
// refuses saves nothing: the chain, the account and STATS stay as they were,
// the user is told, and the entries stay on the screen.
TEST_F(SaveTranTest, RecalculationStampsTheTablesOrSavesNothing)
{
    namespace S = col::STATS;
    struct Case {
        const char* name;
        const char* setUp;
        QDate currYear; // STATS CurrYear after; invalid: the stamp is refused
    };
    const Case cases[] = {
        {"CustTabl stamped before", "UPDATE STATS SET CustTabl = '2025-12-31';", QDate(2025, 12, 31)},
        {"the book's first stamps", "", kToday},
        {"a refused stamp", "CREATE TRIGGER refuse_stats BEFORE UPDATE ON STATS BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        QStringList file;
        EditWorkedChain(c.setUp, &file);
        ASSERT_EQ(Book().CurrPostYr, 0);
        {
            ModalScript script;
            script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbYes);
            if (!c.currYear.isValid())
                script.MsgBox("Data was not saved...",
                              testing_support::Contains("\n\nNothing was saved: the Transactions and the Customer "
                                                        "record of this account are as they were before."),
                              forms::vbOK);
            testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        }
        if (!c.currYear.isValid()) {
            EXPECT_EQ(Mode(), RecModeEdit);
            EXPECT_EQ(Box(T::PrinPymt), "2,000.00");
            EXPECT_EQ(FileRows(), file);
            EXPECT_EQ(Book().CurrPostYr, 0);
            continue;
        }
        EXPECT_EQ(Mode(), RecModeView);
        dao::Database db = dao::Database::Open(db_path_);
        const std::vector<QVariantList> stats = db.ReadRows("SELECT * FROM STATS");
        db.Close();
        ASSERT_EQ(stats.size(), 1u);
        EXPECT_EQ(stats[0][S::TranTabl].toDate(), kToday);
        EXPECT_EQ(stats[0][S::CustTabl].toDate(), kToday);
        EXPECT_EQ(stats[0][S::CurrYear].toDate(), c.currYear);
        EXPECT_EQ(Book().CurrPostYr, c.currYear.year());
        const auto links = Links("W1");
        ASSERT_EQ(links.size(), 2u);
        EXPECT_DOUBLE_EQ(links[1][T::IntAccr].toDouble(), 38.14);
        ExpectChainHolds("W1");
    }
}

// The account cannot be written: Retry tries again, Cancel leaves the file as
// it was, says so, and keeps the entries in add mode.
TEST_F(SaveTranTest, FailedAccountWriteCancelledLeavesNothing)
{
    MakeBook(BasisAccounts());
    WriteChain("B0", {{QDate(2024, 2, 29), 20, 1000, "FIRST"}});
    RawSql(db_path_, "CREATE TRIGGER refuse_account BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Open(db_path_);
    Activate();
    SelectAccount("B0");
    const auto stored = Links("B0");
    const QVariantList account = AccountRow("B0");
    TypePayment("03/31/2024", "60.00", "500.00", "0.00");
    {
        ModalScript script;
        const auto failed = testing_support::Contains(
            "Updates to Customer record not saved!  Investigate error shown and click Retry or make necessary manual "
            "edits to this Customer record.\n\nError #");
        script.MsgBox("Error in Customer update...", failed, forms::vbRetry)
            .MsgBox("Error in Customer update...", failed, forms::vbCancel)
            .MsgBox("Data was not saved...",
                    Exact("Nothing of this Transaction was saved: the Transaction and the Customer record are as they "
                          "were before you clicked Save.\n\nYour entries are still on the screen."),
                    forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeAdd);
    EXPECT_EQ(Box(T::PrinPymt), "500.00");
    EXPECT_EQ(Links("B0"), stored);
    EXPECT_EQ(AccountRow("B0"), account);
    EXPECT_EQ(Book().CurrPostYr, 0);

    // Without the fault the same entries post.
    RawSql(db_path_, "DROP TRIGGER refuse_account;");
    {
        ModalScript script;
        script.MsgBox("MESSAGE", Exact(kUnbilledNote), forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Links("B0").size(), 2u);
    ExpectChainHolds("B0");
}

} // namespace

namespace {

// A later link cannot be rewritten: Retry tries again, Cancel leaves every row
// of the file as it was and says so; the entries stay in edit mode.
TEST_F(SaveTranTest, FailedWriteInTheRecalculationCancelledLeavesTheFileAsItWas)
{
    MakeBook(BasisAccounts());
    WriteChain("B0", {{QDate(2024, 2, 1), 20, 1000, "FIRST"},
                      {QDate(2024, 3, 1), 30, 0, "SECOND"},
                      {QDate(2024, 4, 1), 30, 100, "THIRD"}});
    RawSql(db_path_, "CREATE TRIGGER refuse_third BEFORE UPDATE ON LNTRAN WHEN OLD.TranDescr = 'THIRD' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    Open(db_path_);
    Activate();
    SelectAccount("B0");
    ShowTab(accounts::TabTranDetail);
    W().dcTran->UserMove(dao::actionMoveFirst);
    const auto stored = Links("B0");
    const QVariantList account = AccountRow("B0");
    const QStringList file = FileRows();
    W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
    TypeInto(W().TranTabs().txtTran(T::PrinPymt), "1500");
    Press(Qt::Key_Tab);
    {
        ModalScript script;
        const auto failed = testing_support::Contains(
            "Updates to Transaction record for acct. B0 - 04/01/2024 not saved!  Investigate error shown and click "
            "'Retry' (or click 'Cancel' to stop recalculating this account's Transactions).\n\nError #");
        script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbYes)
            .MsgBox("Error in Transaction update...", failed, forms::vbRetry)
            .MsgBox("Error in Transaction update...", failed, forms::vbCancel)
            .MsgBox("Data was not saved...",
                    Exact("Nothing was saved: the Transactions and the Customer record of this account are as they "
                          "were before.\n\nYour entries are still on the screen."),
                    forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(Box(T::PrinPymt), "1,500.00");
    EXPECT_EQ(Links("B0"), stored);
    EXPECT_EQ(AccountRow("B0"), account);
    EXPECT_EQ(FileRows(), file);
}

// A later link whose accrual cannot be computed stops the recalculation before
// anything is written: the message names the link, the file keeps every row.
TEST_F(SaveTranTest, FailedAccrualInTheRecalculationWritesNothing)
{
    MakeBook(BasisAccounts());
    WriteChain("B0", {{QDate(2024, 2, 1), 20, 1000, "FIRST"},
                      {QDate(2024, 3, 1), 30, 0, "SECOND"},
                      {QDate(2024, 4, 1), 30, 100, "THIRD"}});
    // A rate whose one day the books can hold but whose month after it they
    // cannot: the link after it overflows.
    RawSql(db_path_, "UPDATE LNTRAN SET TranRate = 1e15 WHERE TranDescr = 'SECOND';");
    const QStringList file = FileRows();
    Open(db_path_);
    Activate();
    SelectAccount("B0");
    ShowTab(accounts::TabTranDetail);
    W().dcTran->UserMove(dao::actionMoveFirst);
    W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
    TypeInto(W().TranTabs().txtTran(T::PrinPymt), "1500");
    Press(Qt::Key_Tab);
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbYes)
            .MsgBox("Recalc error...",
                    Exact("An error was encountered while recalculating the interest accrual for acct. B0 - "
                          "04/01/2024:\nError #6 - Overflow\n\nRecalculations for this account were stopped. Nothing "
                          "was saved: the Transactions and the Customer record of this account are as they were "
                          "before.\n\nYour entries are still on the screen."),
                    forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(Box(T::PrinPymt), "1,500.00");
    EXPECT_EQ(FileRows(), file);
}

} // namespace

namespace {

// A floating account: the edited link's new spread, when the user agrees,
// moves every later floating link to it (rate less old spread plus new); a
// link marked fixed keeps its rate. A spread its box refused saves nothing.
TEST_F(SaveTranTest, NewSpreadMovesTheLaterFloatingLinks)
{
    MakeBook({Row{{"AcctNum", "V1"}, {"AcctName", "VARY, VAL"}, {"OrigAmt", 9000.0}, {"CurrBal", 9000.0},
                  {"OrigRate", 9.0}, {"CurrRate", 9.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-01"},
                  {"LastUpdt", "2024-01-01"}, {"UnpdInt", 0.0}, {"RateIndx", 1.0}, {"Floating", 1},
                  {"ActiveAC", 1}, {"EscrowAC", 0}, {"EscroBal", 0.0}}});
    WriteChain("V1", {{QDate(2024, 2, 1), 10, 0, "T1"}, {QDate(2024, 3, 1), 10, 0, "T2"}, {QDate(2024, 4, 1), 10, 0, "T3"}});
    // T3 is marked fixed.
    RawSql(db_path_, "UPDATE LNTRAN SET NoFloat = 1 WHERE TranDescr = 'T3'");
    Open(db_path_);
    Activate();
    SelectAccount("V1");
    ShowTab(accounts::TabTranDetail);
    W().dcTran->UserMove(dao::actionMoveFirst);
    W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
    TypeInto(W().TranTabs().txtTran(T::IntPymt), "12");
    Press(Qt::Key_Tab);
    // A spread its box never accepted (set behind its rule) holds no value:
    // the save names the box and writes nothing.
    const auto stored = Links("V1");
    W().TranTabs().txtFloatRt->setText("1.2.3");
    {
        ModalScript script;
        script.MsgBox("Data was not saved...",
                      Exact("The entry in \"Transaction Rate floating with Base Index +/-\" is not valid and nothing "
                            "was saved.\n\nCorrect it (or type it again) and save once more."),
                      forms::vbOK);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(QApplication::focusWidget(), W().TranTabs().txtFloatRt);
    EXPECT_EQ(Links("V1"), stored);
    // Typed through its rule: the spread of 0.50 makes the link's rate 8.5 (9 less 1 plus 0.5).
    TypeInto(W().TranTabs().txtFloatRt, "0.5");
    Press(Qt::Key_Tab);
    {
        ModalScript script;
        script.MsgBox("Please note...", Exact(kRecalcQuestion), forms::vbYes)
            .MsgBox("Change Floating Index?",
                    Exact("You've changed the Floating Rate Index for the current Transaction... \n\nDo you want to "
                          "change all subsequent floating rate Transactions to reflect this new Index?  ('Yes' will "
                          "recalculate the interest accruals using the 'adjusted' rate.)"),
                    forms::vbYes);
        testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
    }
    EXPECT_EQ(Mode(), RecModeView);
    const auto links = Links("V1");
    ASSERT_EQ(links.size(), 3u);
    EXPECT_DOUBLE_EQ(links[0][T::FloatIndx].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(links[0][T::TranRate].toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(links[1][T::FloatIndx].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(links[1][T::TranRate].toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(links[2][T::FloatIndx].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(links[2][T::TranRate].toDouble(), 9.0);
    ExpectChainHolds("V1");
}

} // namespace

namespace {


// Deleting links of the worked chain (10,000.00 at 6 % on 365/365 from
// 01/01/2024; T1 02/01/2024 principal 1,000.00; T2 03/01/2024 interest 50.79).
TEST_F(SaveTranTest, DeletingALinkRechainsTheRest)
{
    struct Case {
        const char* name;
        int deleted;                        // position of the deleted link
        double firstIntAccr, currBal, unpdInt; // the remaining link and the account
        QDate lastUpdt;
    };
    const Case cases[] = {
        // T2 re-chained from 01/01/2024 on the whole balance.
        {"the middle link T1", 0, 98.63, 10000.00, 47.84, QDate(2024, 3, 1)},
        // The account goes back to the state T2 started from.
        {"the latest link T2", 1, 50.79, 9000.00, 50.79, QDate(2024, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBook({Row{{"AcctNum", "W1"}, {"AcctName", "WORKED, WILL"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-01"},
                      {"LastUpdt", "2024-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 0}, {"EscroBal", 0.0}}},
                 QString("delete%1.mdb").arg(c.deleted));
        WriteChain("W1", {{QDate(2024, 2, 1), 0, 1000, "T1"}, {QDate(2024, 3, 1), 50.79, 0, "T2"}});
        Open(db_path_);
        Activate();
        SelectAccount("W1");
        ShowTab(accounts::TabTranDetail);
        W().dcTran->UserMove(c.deleted == 0 ? dao::actionMoveFirst : dao::actionMoveLast);
        W().Modes().cmdEditSave_Click(accounts::TabTranDetail);
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(DeleteQuestion(c.deleted == 0)), forms::vbOK);
            W().TranTabs().cmdDelTran_Click();
        }
        EXPECT_EQ(Mode(), RecModeView);
        const auto links = Links("W1");
        ASSERT_EQ(links.size(), 1u);
        EXPECT_DOUBLE_EQ(links[0][T::IntAccr].toDouble(), c.firstIntAccr);
        const QVariantList account = AccountRow("W1");
        EXPECT_DOUBLE_EQ(account[C::CurrBal].toDouble(), c.currBal);
        EXPECT_DOUBLE_EQ(account[C::UnpdInt].toDouble(), c.unpdInt);
        EXPECT_EQ(rt::DateValue(account[C::LastUpdt]), c.lastUpdt);
        ExpectChainHolds("W1");
        EXPECT_EQ(W().dcTran->Caption(), "1 of 1");
    }
}

} // namespace
