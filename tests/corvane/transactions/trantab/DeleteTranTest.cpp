// Deleting a transaction from the detail tab: the account without the link
// (dues, paid totals, escrow, dates and rate), the successor re-chained and
// the later links recalculated, the tab afterwards, and every failure on the
// way leaving the file as it was.
#include "TranFixture.h"

#include <functional>

using namespace tran_test;

namespace {

using tran_test::Link; // not the engine's typed record


const QString kNothingDeleted =
    "Nothing was deleted: the Transactions and the Customer record of this account are as they were before.";

// An escrow account of 10,000.00 at 6 % on 365/365 from 01/01/2024, posting year 2024.
Row EscrowAccount(const QString& acct)
{
    return Row{{"AcctNum", acct},         {"AcctName", "DELETE, DORA"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
               {"OrigRate", 6.0},         {"CurrRate", 6.0},            {"IntBasis", 0},      {"NoteDate", "2024-01-01"},
               {"LastUpdt", "2024-01-01"}, {"LastPayDt", "2024-01-01"}, {"LastTranDt", "2024-01-01"},
               {"UnpdInt", 0.0},          {"IntPdLf", 0.0},             {"IntPdYTD", 0.0},    {"Floating", 0},
               {"ActiveAC", 1},           {"EscrowAC", 1},              {"EscroBal", 0.0}};
}

class DeleteTranTest : public TranTest
{
protected:
    // Writes the chain and the paid totals and payment dates its postings left.
    void WritePostedChain(const QString& acct, const std::vector<Link>& links)
    {
        WriteChain(acct, links);
        double interest = 0;
        QDate paid;
        for (const Link& l : links) {
            interest += l.intPymt;
            if (l.intPymt > 0 || l.prinPymt > 0 || l.escrow > 0)
                paid = l.tranDate;
        }
        RawSql(db_path_, QString("UPDATE LNCUST SET IntPdLf = %1, IntPdYTD = %1, LastPayDt = '%2', LastTranDt = '%2' "
                                 "WHERE AcctNum = '%3'; UPDATE STATS SET CurrYear = '2024-01-01';")
                             .arg(interest)
                             .arg(paid.toString(Qt::ISODate), acct));
    }
};

// One chain, each of its links deleted in turn from a fresh copy of the book.
// T1 02/01/2024 pays 40.00 interest, 500.00 principal and 100.00 escrow;
// T2 03/01/2024 45.00, 500.00 and 100.00 and moves the rate to 7 %; T3
// 04/01/2024 30.00 interest, 50.00 out of escrow, rate 7.5 %. The accruals
// (T1 50.88, T2 45.45, T3 53.63) are those of the accrual routine.
TEST_F(DeleteTranTest, DeletionTakesTheLinkOutOfTheAccountAndTheChain)
{
    struct Case {
        const char* name;
        int deleted;
        // The account afterwards.
        double currBal, currRate, unpdInt, intPdLf, escroBal;
        QDate lastUpdt, lastPayDt;
        // The link after the deleted one: its predecessor values and accrual (none for the latest).
        double oldPrin, oldRate, oldEscro, intAccr;
        QString caption;
    };
    const Case cases[] = {
        // T2 starts from the opening state; T1's payments leave the paid totals and escrow once.
        {"first link T1", 0, 9500.00, 7.5, 80.42, 75.00, 50.00, QDate(2024, 4, 1), QDate(2024, 4, 1), 10000.00, 6.0,
         0.00, 98.81, "1 of 2"},
        // T3 re-chained to T1: its OldEscro is T1's balance, its payments counted once.
        {"middle link T2", 1, 9500.00, 7.5, 74.97, 70.00, 50.00, QDate(2024, 4, 1), QDate(2024, 4, 1), 9500.00, 6.0,
         100.00, 94.09, "2 of 2"},
        // The account goes back to the state T3 started from, its rate included;
        // LastPayDt falls back to T2, the latest earlier payment.
        {"latest link T3", 2, 9000.00, 7.0, 11.33, 85.00, 200.00, QDate(2024, 3, 1), QDate(2024, 3, 1), 0, 0, 0, 0,
         "2 of 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBook({EscrowAccount("E1")}, QString("delete%1.mdb").arg(c.deleted));
        WritePostedChain("E1", {{QDate(2024, 2, 1), 40, 500, "T1", -1, 100},
                                {QDate(2024, 3, 1), 45, 500, "T2", 7.0, 100},
                                {QDate(2024, 4, 1), 30, 0, "T3", 7.5, -50}});
        Open(db_path_);
        Activate();
        EditLink("E1", c.deleted);
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(DeleteQuestion(c.deleted < 2)), forms::vbOK);
            W().TranTabs().cmdDelTran_Click();
        }
        EXPECT_EQ(Mode(), RecModeView);
        const auto links = Links("E1");
        ASSERT_EQ(links.size(), 2u);
        const QVariantList account = AccountRow("E1");
        EXPECT_DOUBLE_EQ(account[C::CurrBal].toDouble(), c.currBal);
        EXPECT_DOUBLE_EQ(account[C::CurrRate].toDouble(), c.currRate);
        EXPECT_DOUBLE_EQ(account[C::UnpdInt].toDouble(), c.unpdInt);
        EXPECT_DOUBLE_EQ(account[C::IntPdLf].toDouble(), c.intPdLf);
        EXPECT_DOUBLE_EQ(account[C::IntPdYTD].toDouble(), c.intPdLf);
        EXPECT_DOUBLE_EQ(account[C::EscroBal].toDouble(), c.escroBal);
        EXPECT_EQ(rt::DateValue(account[C::LastUpdt]), c.lastUpdt);
        EXPECT_EQ(rt::DateValue(account[C::LastPayDt]), c.lastPayDt);
        if (c.deleted < 2) {
            const QVariantList& successor = links[c.deleted];
            EXPECT_DOUBLE_EQ(successor[T::OldPrin].toDouble(), c.oldPrin);
            EXPECT_DOUBLE_EQ(successor[T::OldRate].toDouble(), c.oldRate);
            EXPECT_DOUBLE_EQ(successor[T::OldEscro].toDouble(), c.oldEscro);
            EXPECT_DOUBLE_EQ(successor[T::IntAccr].toDouble(), c.intAccr);
        }
        ExpectChainHolds("E1");
        // The tab shows the successor, or the new latest link, in view mode.
        EXPECT_EQ(W().dcTran->Caption(), c.caption);
        EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "2 transactions for Acct. E1 - DELETE, DORA");
        EXPECT_EQ(W().lblRecMode[accounts::TabTranDetail]->text(), "V I E W   R E C O R D S");
        EXPECT_FALSE(W().TranTabs().cmdDelTran->isVisible());
        EXPECT_EQ(W().AccountTab().txtCust(C::CurrBal)->text(), rt::Format(c.currBal, u"Standard"));
    }
}

// The latest link dated in a later year than its predecessor: LastUpdt goes
// back to the predecessor's date all the same, so those days accrue again.
TEST_F(DeleteTranTest, DeletingTheLatestLinkAcrossAYearEndMovesLastUpdtBack)
{
    MakeBook({EscrowAccount("E2")});
    WritePostedChain("E2", {{QDate(2023, 12, 15), 0, 100, "OLD YEAR"}, {QDate(2024, 1, 15), 20, 0, "NEW YEAR"}});
    Open(db_path_);
    Activate();
    EditLink("E2", 1);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(false)), forms::vbOK);
        W().TranTabs().cmdDelTran_Click();
    }
    EXPECT_EQ(rt::DateValue(AccountRow("E2")[C::LastUpdt]), QDate(2023, 12, 15));
    ExpectChainHolds("E2");
}

// Links stamped with one moment (a late-fee or bill run stamps all its links
// so) keep the order they were entered in, whatever their dates: the list
// shows them so, and deleting the middle one re-chains the last to the first.
TEST_F(DeleteTranTest, LinksStampedInOneMomentKeepTheirOrder)
{
    MakeBook({EscrowAccount("E4")});
    WritePostedChain("E4", {{QDate(2024, 3, 1), 10, 100, "A"},
                            {QDate(2024, 2, 1), 20, 100, "B"},
                            {QDate(2024, 4, 1), 30, 100, "C"}});
    RawSql(db_path_, "UPDATE LNTRAN SET PostDate = '2025-01-02 09:00:00'");
    Open(db_path_);
    Activate();
    SelectAccount("E4");
    ShowTab(accounts::TabTranDetail);
    W().dcTran->UserMove(dao::actionMoveFirst);
    QStringList shown{Box(T::TranDescr)};
    for (int i = 1; i < 3; ++i) {
        W().dcTran->UserMove(dao::actionMoveNext);
        shown << Box(T::TranDescr);
    }
    EXPECT_EQ(shown, (QStringList{"A", "B", "C"}));
    EditLink("E4", 1);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(true)), forms::vbOK);
        W().TranTabs().cmdDelTran_Click();
    }
    const auto links = Links("E4");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1][T::TranDescr].toString(), "C");
    EXPECT_EQ(rt::DateValue(links[1][T::LastUpdt]), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(links[1][T::OldPrin].toDouble(), 9900.00);
    ExpectChainHolds("E4");
}

// The only link, through the Edit menu: Cancel at the confirmation changes
// nothing; OK returns the account to the state stored in the link and leaves
// the detail tab empty and disabled.
TEST_F(DeleteTranTest, DeletingTheOnlyLinkEmptiesTheTab)
{
    MakeBook({EscrowAccount("E3")});
    WritePostedChain("E3", {{QDate(2024, 2, 1), 40, 500, "ONLY", 7.0, 100}});
    Open(db_path_);
    Activate();
    EditLink("E3", 0);
    const QStringList before = FileRows();
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(false)), forms::vbCancel);
        W().TranTabs().mnuEditTranDelete_Click();
    }
    EXPECT_EQ(Mode(), RecModeEdit);
    EXPECT_EQ(FileRows(), before);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(false)), forms::vbOK);
        W().TranTabs().mnuEditTranDelete_Click();
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_TRUE(Links("E3").empty());
    const QVariantList account = AccountRow("E3");
    EXPECT_DOUBLE_EQ(account[C::CurrBal].toDouble(), 10000);
    EXPECT_DOUBLE_EQ(account[C::CurrRate].toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(account[C::UnpdInt].toDouble(), 0);
    EXPECT_DOUBLE_EQ(account[C::IntPdLf].toDouble(), 0);
    EXPECT_DOUBLE_EQ(account[C::EscroBal].toDouble(), 0);
    for (int c : {C::LastUpdt, C::LastPayDt, C::LastTranDt})
        EXPECT_EQ(rt::DateValue(account[c]), QDate(2024, 1, 1)) << "column " << c;
    EXPECT_FALSE(W().vsIndexTab1->isTabEnabled(accounts::TabTranDetail));
    EXPECT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabInfo);
    EXPECT_EQ(W().dcTran->Caption(), "(no records)");
    EXPECT_EQ(W().TranTabs().dbgTranCaption->text(), "0 transactions for Acct. E3 - DELETE, DORA");
    EXPECT_FALSE(W().mnuEditTranEdit->isEnabled());
    EXPECT_FALSE(W().cmdEditSave[accounts::TabTranList]->isEnabled());
    EXPECT_TRUE(Box(T::IntPymt).isEmpty());
}

// Each way a deletion can fail: the user is told, the file keeps every row
// byte for byte, and the link stays on the tab in edit mode.
TEST_F(DeleteTranTest, FailuresLeaveTheFileAsItWas)
{
    const auto refused = [](const QString& what) { return testing_support::Contains(what); };
    struct Case {
        const char* name;
        int deleted;
        const char* fault; // the trigger or the change that makes the deletion fail
        std::function<void(ModalScript&)> answers;
    };
    const Case cases[] = {
        {"the row cannot be deleted", 1,
         "CREATE TRIGGER refuse BEFORE DELETE ON LNTRAN BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&](ModalScript& s) {
             s.MsgBox("Record deletion failed!",
                      refused("Unable to delete record ... please investigate error and try again.\n\nError #"),
                      forms::vbOK);
         }},
        {"a later link cannot be rewritten", 0,
         "CREATE TRIGGER refuse BEFORE UPDATE ON LNTRAN WHEN OLD.TranDescr = 'T3' BEGIN SELECT RAISE(ABORT, "
         "'refused'); END;",
         [&](ModalScript& s) {
             const auto failed = refused("Updates to Transaction record for acct. E1 - 04/01/2024 not saved!  "
                                         "Investigate error shown and click 'Retry' (or click 'Cancel' to stop "
                                         "recalculating this account's Transactions).\n\nError #");
             s.MsgBox("Error in Transaction update...", failed, forms::vbRetry)
                 .MsgBox("Error in Transaction update...", failed, forms::vbCancel)
                 .MsgBox("Data was not saved...", Exact(kNothingDeleted), forms::vbOK);
         }},
        {"the account cannot be written after the latest link", 2,
         "CREATE TRIGGER refuse BEFORE UPDATE ON LNCUST BEGIN SELECT RAISE(ABORT, 'refused'); END;",
         [&](ModalScript& s) {
             s.MsgBox("Error in Customer update...",
                      refused("Updates to Customer record for acct. E1 - DELETE, DORA not saved!"), forms::vbCancel)
                 .MsgBox("Data was not saved...", Exact(kNothingDeleted), forms::vbOK);
         }},
        {"a later accrual fails", 0,
         // A rate whose one day the books can hold but whose month after it
         // they cannot: the link after it overflows.
         "UPDATE LNTRAN SET TranRate = 1e15 WHERE TranDescr = 'T2';",
         [&](ModalScript& s) {
             s.MsgBox("Recalc error...",
                      refused(QString("An error was encountered while recalculating the interest accrual for acct. E1 - "
                                      "04/01/2024:\nError #6 - Overflow\n\nRecalculations for this account were "
                                      "stopped. ") +
                              kNothingDeleted),
                      forms::vbOK);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBook({EscrowAccount("E1")}, QString("fail%1.mdb").arg(&c - cases));
        WritePostedChain("E1", {{QDate(2024, 2, 1), 40, 500, "T1", -1, 100},
                                {QDate(2024, 3, 1), 45, 500, "T2", 7.0, 100},
                                {QDate(2024, 4, 1), 30, 0, "T3", 7.5, -50}});
        RawSql(db_path_, c.fault);
        const QStringList before = FileRows();
        Open(db_path_);
        Activate();
        EditLink("E1", c.deleted);
        const QString shown = Box(T::TranDescr);
        {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(DeleteQuestion(c.deleted < 2)), forms::vbOK);
            c.answers(script);
            W().TranTabs().cmdDelTran_Click();
        }
        EXPECT_EQ(FileRows(), before);
        EXPECT_EQ(Mode(), RecModeEdit);
        EXPECT_EQ(Box(T::TranDescr), shown);
        EXPECT_EQ(W().dcTran->GetRecordset().AbsolutePosition(), c.deleted);
        // Leaving edit mode shows the account as stored.
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        EXPECT_EQ(Mode(), RecModeView);
        EXPECT_EQ(W().AccountTab().txtCust(C::CurrBal)->text(), "9,000.00");
    }
}

// Edit and Delete act on the link shown, named by what it is, whatever
// another program did to the chain meanwhile: A 02/01 (20.00 interest), B
// 03/01 (30.00) and C 04/01 (40.00); B is shown and Edit pressed; another
// program deletes A. Saving B's new description rewrites B alone, and Delete
// takes B out: C keeps its 40.00 either way (written over with B's values,
// the account's interest paid would fall by 10.00).
TEST_F(DeleteTranTest, EditAndDeleteActOnTheLinkShownAfterAnotherProgramDeletedAnEarlierOne)
{
    const struct
    {
        const char* name;
        bool deletes;
        std::vector<QString> left; // the descriptions of the links left
    } cases[] = {
        {"edit", false, {"B EDITED", "C"}},
        {"delete", true, {"C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeBook({EscrowAccount("E4")}, QString("shown-%1.mdb").arg(c.name));
        WritePostedChain("E4", {{QDate(2024, 2, 1), 20, 0, "A"}, {QDate(2024, 3, 1), 30, 0, "B"},
                                {QDate(2024, 4, 1), 40, 0, "C"}});
        Open(db_path_);
        Activate();
        EditLink("E4", 1);
        ASSERT_EQ(Box(T::TranDescr), "B");
        RawSql(db_path_, "DELETE FROM LNTRAN WHERE TranDescr = 'A';");
        if (c.deletes) {
            ModalScript script;
            script.MsgBox("Please confirm action...", Exact(DeleteQuestion(true)), forms::vbOK);
            W().TranTabs().cmdDelTran_Click();
        } else {
            TypeInto(W().TranTabs().txtTran(T::TranDescr), "B EDITED");
            Press(Qt::Key_Tab);
            ModalScript none;
            testing_support::Click(W().cmdEditSave[accounts::TabTranDetail]);
        }
        EXPECT_EQ(Mode(), RecModeView);
        const auto links = Links("E4");
        std::vector<QString> left;
        for (const QVariantList& t : links)
            left.push_back(t[T::TranDescr].toString());
        EXPECT_EQ(left, c.left);
        ASSERT_FALSE(links.empty());
        EXPECT_DOUBLE_EQ(links.back()[T::IntPymt].toDouble(), 40);
        EXPECT_EQ(rt::DateValue(links.back()[T::TranDate]), QDate(2024, 4, 1));
    }
}

} // namespace

namespace {

// After a deletion the Billing Info tab, painted before it, shows the
// account's last payment date and balance as the deletion left them: the
// billing row itself is not touched, the account is. T1 02/01/2024 pays
// 40.00 interest and 500.00 principal, T2 03/01/2024 45.00 and 500.00;
// without T2 the balance is 9,500.00 and the last payment 02/01/2024.
TEST_F(DeleteTranTest, BillingInfoShowsTheAccountAsTheDeletionLeftIt)
{
    MakeBook({EscrowAccount("E4")});
    WritePostedChain("E4", {{QDate(2024, 2, 1), 40, 500, "T1"}, {QDate(2024, 3, 1), 45, 500, "T2"}});
    RawSql(db_path_, "UPDATE LNCUST SET CurrBal = 9000 WHERE AcctNum = 'E4'; "
                     "INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, NextDue, LastDue, SchdBal, "
                     "PerPymt, InclInt, IntOnly, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue, ChgLtFees) VALUES "
                     "('E4', 'DELETE, DORA', 'DELETE, DORA', 2, 1, '2024-04-01', '2024-04-01', 9000, 545, 1, 0, 0, "
                     "0, 0, 0, 0, 0)");
    Open(db_path_);
    Activate();
    SelectAccount("E4");
    ShowTab(accounts::TabBillInfo);
    QLineEdit* lastPaid = W().BillInfo().txtLstPyDt;
    QLineEdit* balance = W().BillInfo().txtCurrBal;
    ASSERT_EQ(lastPaid->text(), "03/01/2024");
    ASSERT_EQ(balance->text(), "9,000.00");

    EditLink("E4", 1);
    {
        ModalScript script;
        script.MsgBox("Please confirm action...", Exact(DeleteQuestion(false)), forms::vbOK);
        testing_support::Click(W().TranTabs().cmdDelTran);
    }
    ASSERT_EQ(Mode(), RecModeView);
    ASSERT_EQ(Links("E4").size(), 1u);
    testing_support::Press(Qt::Key_Tab, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(W().vsIndexTab1->currentIndex(), accounts::TabBillInfo);
    EXPECT_EQ(lastPaid->text(), "02/01/2024");
    EXPECT_EQ(balance->text(), "9,500.00");
}

} // namespace
