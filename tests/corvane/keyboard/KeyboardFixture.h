#pragma once
// A small book for keyboard tests: a fixed-rate account without escrow or
// billing, and an escrow account with a chain, a billing row and one bill
// outstanding.

#include "corvane/transactions/trantab/TranFixture.h"

#include "support/KeyWalk.h"

#include <QTabBar>

namespace keyboard_test {

using namespace tran_test;
using testing_support::CheckTabWalk;
using testing_support::WalkNames;

class KeyboardTest : public TranTest
{
protected:
    static std::vector<Row> Accounts()
    {
        return {
            Row{{"AcctNum", "F100"}, {"AcctName", "FIXED, FAY"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
                {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-01"},
                {"LastUpdt", "2024-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 0},
                {"EscroBal", 0.0}},
            Row{{"AcctNum", "H300"}, {"AcctName", "HALF, HAL"}, {"OrigAmt", 2000.0}, {"CurrBal", 2000.0},
                {"OrigRate", 5.0}, {"CurrRate", 5.0}, {"IntBasis", 1}, {"NoteDate", "2025-01-01"},
                {"LastUpdt", "2025-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 1},
                {"EscroBal", 80.0}},
        };
    }

    Corvane& OpenBook()
    {
        MakeBook(Accounts());
        WriteChain("F100", {{QDate(2024, 2, 1), 0, 1000, "PRINCIPAL"}});
        WriteChain("H300", {{QDate(2025, 2, 1), 10, 100, "FIRST", -1, 20}});
        {
            dao::Database db = dao::Database::Open(db_path_);
            db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, NextDue, PerPymt, "
                       "IntDue, PrinDue) VALUES ('H300', 'HALF, HAL', 'HAL HALF', 2, 1, '2026-04-01', 60, 8, 50)");
            db.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin, BillOther, LtFeeAmt, BillEscr) "
                       "VALUES ('H300', '2026-03-01', 8, 50, 0, 0, 0)");
            db.Close();
        }
        Open(db_path_);
        Activate();
        return W();
    }

    // The tab's own controls as the user sees them: the focus placed as the
    // window places it.
    void ShowTabAsUser(int tab)
    {
        ShowTab(tab);
        W().CurTab = tab;
        QCoreApplication::processEvents();
    }

    QWidget* Focused() { return QApplication::focusWidget(); }

    // A new transaction of `acct` by keys, its effective date typed and left
    // with Enter.
    void NewTransactionFrom(const QString& acct)
    {
        OpenBook();
        SelectAccount(acct);
        ShowTabAsUser(accounts::TabTranDetail);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Focused(), W().TranTabs().txtTran(0));
        QTest::keyClicks(Focused(), "03/16/2026");
        Press(Qt::Key_Return);
    }

    // Cancel of a new transaction, its question answered Yes.
    void DiscardNew()
    {
        ModalScript discard;
        discard.MsgBox("Please confirm action...", Exact("Do you really want to discard this new record?"), forms::vbYes);
        W().Modes().cmdNewCan_Click(accounts::TabTranDetail);
    }
};

} // namespace keyboard_test
