// Saving, adding and deleting an account while the disk fails at each of
// their writes in turn: the user is told, the book is exactly as before, the
// window keeps the entries, and doing it again once the disk is back works.
#include "corvane/accounts/AccountsFixture.h"

#include "FaultSupport.h"

using namespace accounts_test;
using namespace reliability;

namespace {

class AccountFaultTest : public AccountsTest
{
protected:
    void Prepare()
    {
        Stop();
        MakeBook(SampleAccounts());
        RawSql(db_path_, "INSERT INTO LNTRAN (AcctNum, TranDate, PrinPymt, TranDescr, PostDate) VALUES "
                         "('A100', '2026-01-01', 100, 'PAYMENT', '2026-01-01 09:00:00'), "
                         "('A100', '2026-02-01', 100, 'PAYMENT', '2026-02-01 09:00:00');"
                         "INSERT INTO Notes (AcctNum, \"Date\", Memo) VALUES ('A100', '2026-01-02', 'called');");
        Open(db_path_);
        SelectRow(0);
        ASSERT_EQ(W().Session().CurAcctNum, "A100");
    }
    // The window after a failed write: no transaction left open, the mode
    // kept, nothing disabled or waiting.
    std::function<void()> Kept(int mode)
    {
        return [this, mode] { ExpectWindowKept(W(), mode); };
    }
};

TEST_F(AccountFaultTest, EveryFailingWriteLeavesTheBookAsItWas)
{
    const Operation operations[] = {
        {"edit and save an account",
         [&] {
             Prepare();
             W().Modes().cmdEditSave_Click(0);
             W().AccountTab().txtCust(C::AcctName)->setText("BAKER-SMITH, ANN");
         },
         [&] { W().Modes().cmdEditSave_Click(0); }, {}, Kept(RecModeEdit)},
        {"add an account",
         [&] {
             Prepare();
             W().Modes().cmdNewCan_Click(0);
             W().AccountTab().txtCust(C::AcctNum)->setText("D400");
             W().AccountTab().txtCust(C::AcctName)->setText("EVANS, DI");
         },
         [&] { W().Modes().cmdEditSave_Click(0); }, {}, Kept(RecModeAdd)},
        {"delete an account", [&] { Prepare(); }, [&] { W().Modes().mnuEditCustDelete_Click(); },
         {{forms::ModalKind::MessageBox, "Please confirm action...", forms::vbYes, {}}}, Kept(RecModeView)},
    };
    int injected = 0;
    for (const Operation& op : operations)
        injected += SweepWrites(op, db_path_);
    RecordProperty("FaultsInjected", injected);
}

} // namespace
