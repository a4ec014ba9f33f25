// Saving and deleting an outstanding bill (with the billing totals derived
// from it) and deleting paid bills, while the disk fails at each write in turn.
#include "corvane/billing/BillingFixture.h"

#include "FaultSupport.h"

using namespace billing_test;
using namespace reliability;

namespace {

namespace O = CrvnBas::col::BILLSOUT;

class BillingFaultTest : public BillingTest
{
protected:
    void SetUp() override
    {
        BillingTest::SetUp();
        SetIni("DEFS", "bltfee", "True");
        SetIni("DEFS", "blfpct", "False");
        SetIni("DEFS", "blfamt", "25");
    }
    // Runs at the start of each operation, so it first closes the window left by the one before,
    // then builds a new book and opens it with C300 selected on tab 5.
    void Prepare()
    {
        Stop();
        const QString path = MakeBook(SampleAccounts());
        AddBilling(path, "C300", {{"SchdBal", 1000.0}, {"PrinDue", 150.0}, {"NextDue", "2026-04-01"},
                                  {"LastDue", "2026-03-01"}});
        AddBilling(path, "A100", {});
        AddBill(path, "C300", "2026-02-01", 0.0, 100.0);
        AddBill(path, "C300", "2026-03-01", 0.0, 50.0);
        AddBill(path, "A100", "2026-01-01", 0.0, 0.0);
        AddBill(path, "A100", "2026-02-01", 0.0, 0.0);
        OpenActive(path);
        SelectAccount("C300");
        ShowTab(5);
    }
    std::function<void()> Kept(int mode)
    {
        // The window is looked up when the check runs, not when the operations are listed, because
        // Prepare opens the book anew in between. The mode is copied, as the function outlives
        // this call.
        return [this, mode] { ExpectWindowKept(W(), mode); };
    }
};

TEST_F(BillingFaultTest, EveryFailingWriteLeavesTheBookAsItWas)
{
    // The last part of an operation gives the mode the window must be in after a failed write: the
    // two that work on a single bill enter edit mode first and must stay there, the two others
    // must be in view mode.
    const Operation operations[] = {
        {"save a bill and its billing totals",
         [&] {
             Prepare();
             W().Modes().cmdEditSave_Click(5);
             // Edit mode has to be on before the text is changed. A failed assertion returns from
             // this lambda, not from the test.
             ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
             W().BillsOut().txtBOut(O::BillInt)->setText("7.00");
         },
         [&] { testing_support::Click(W().cmdEditSave[5]); },
         {{forms::ModalKind::MessageBox, "Update Info Record?", forms::vbYes, {}}}, Kept(CrvnBas::RecModeEdit)},
        {"delete a bill",
         [&] {
             Prepare();
             W().Modes().cmdEditSave_Click(5);
         },
         [&] { W().BillsOut().cmdDelBOut_Click(); },
         {{forms::ModalKind::MessageBox, "Please confirm action...", forms::vbOK, {}}}, Kept(CrvnBas::RecModeEdit)},
        {"delete the billing instructions and bills", [&] { Prepare(); }, [&] { W().BillInfo().mnuEditBillDelete_Click(); },
         {{forms::ModalKind::MessageBox, "Please confirm action", forms::vbYes, {}},
          {forms::ModalKind::MessageBox, "Operation successful...", forms::vbOK, {}}},
         Kept(CrvnBas::RecModeView)},
        {"delete the paid bills", [&] { Prepare(); }, [&] { W().mnuUtilDelbPaid->trigger(); },
         {{forms::ModalKind::MessageBox, "Please Confirm Action", forms::vbYes, {}},
          {forms::ModalKind::MessageBox, "Status...", forms::vbOK, {}}},
         Kept(CrvnBas::RecModeView)},
    };
    int injected = 0;
    for (const Operation& op : operations)
        injected += SweepWrites(op, db_path_);
    // The sum over the four operations goes into the test's report as a property; it is recorded
    // and not compared with anything.
    RecordProperty("FaultsInjected", injected);
}

} // namespace
