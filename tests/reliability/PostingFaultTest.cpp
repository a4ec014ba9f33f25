// Saving a transaction with its posting while the disk fails at each of its
// writes in turn: the user is told, nothing of the transaction reaches the
// file, the entries stay on the screen and the next Save posts them.
#include "corvane/transactions/trantab/TranFixture.h"

#include "FaultSupport.h"
#include "platform/dao/FaultInjection.h"

using namespace tran_test;
using namespace reliability;
using dao::faults::Fault;

namespace {

class PostingFaultTest : public TranTest
{
protected:
    // A fresh book with one account and one link; a payment typed on the
    // detail tab, not yet saved.
    void Prepare(bool firstPosting)
    {
        Stop(); // the window lets the previous book go before it is made anew
        MakeBook({Row{{"AcctNum", "B0"}, {"AcctName", "BASIS 0"}, {"OrigAmt", 12000.0}, {"CurrBal", 12000.0},
                      {"OrigRate", 7.25}, {"CurrRate", 7.25}, {"IntBasis", 0}, {"NoteDate", "2024-01-31"},
                      {"LastUpdt", "2024-01-31"}, {"UnpdInt", 0.0}, {"IntPdLf", 0.0}, {"IntPdYTD", 0.0},
                      {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 1}, {"EscroBal", 0.0}}});
        WriteChain("B0", {{QDate(2024, 2, 29), 20, 1000, "FIRST"}});
        if (!firstPosting) {
            dao::Database db = dao::Database::Open(db_path_);
            db.Execute("UPDATE STATS SET CurrYear = ?", {QDate(2024, 1, 1)});
        }
        Open(db_path_);
        Activate();
        SelectAccount("B0");
        ShowTab(accounts::TabTranDetail);
        W().cmdNewCan_Click(accounts::TabTranDetail);
        ASSERT_EQ(Mode(), RecModeAdd);
        TypeInto(W().txtTran(T::TranDate), "03/31/2024");
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::IntPymt), "60.00");
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::PrinPymt), "500.00");
        Press(Qt::Key_Tab);
        TypeInto(W().txtTran(T::TranDescr), "PAYMENT");
        Press(Qt::Key_Tab);
    }
    void Save() { W().cmdEditSave_Click(accounts::TabTranDetail); }
};

// The first posting of a book also sets its posting year: one more write.
TEST_F(PostingFaultTest, EveryFailingWriteLeavesTheBookAsItWas)
{
    int injected = 0;
    for (bool firstPosting : {true, false}) {
        const Operation op{
            firstPosting ? "the first posting of the book" : "a posting",
            [&] { Prepare(firstPosting); },
            [&] { Save(); },
            {},
            [&] {
                EXPECT_EQ(W().Db().TransactionDepth(), 0);
                // The entries stay on the screen, the posting year as it was.
                EXPECT_EQ(Mode(), RecModeAdd);
                EXPECT_EQ(Box(T::PrinPymt), "500.00");
                EXPECT_EQ(Book().CurrPostYr, firstPosting ? 0 : 2024);
            }};
        injected += SweepWrites(op, db_path_);
        EXPECT_EQ(Links("B0").size(), 2u);
        ExpectChainHolds("B0");
    }
    RecordProperty("FaultsInjected", injected);
}

} // namespace
