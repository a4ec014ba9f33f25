// The calculator button beside the periodic payment of the billing tab: in
// view mode it only beeps and hides; a payment copied back marks the billing
// entry changed only when it differs from the saved one.
#include "BillPayFixture.h"

#include "corvane/dialogs/PaymentCalc.h"
#include "corvane/dialogs/frmCalcPymt.h"

#include "controls/button/styledButton.h"

using namespace billpay_test;

namespace {

class CalcButtonTest : public BillPayTest
{
protected:
    // 10,000.00 at 6 % on 365/365 over ten years, paid monthly.
    static double TenYearPayment()
    {
        PaymentCalc::Input in;
        in.amount = "10,000.00";
        in.rate = "6.0000";
        in.years = "10";
        in.months = "0";
        in.weeks = "0";
        in.frequency = PaymentCalc::Monthly;
        in.method = PaymentCalc::ExactDays365;
        return PaymentCalc::Compute(in).payment;
    }

    // Account P1 (10,000.00 at 6 %, 365/365), billed monthly with `perPymt`
    // and 25.00 of escrow, shown on the billing tab.
    void OpenBilling(double perPymt, const QString& book = "calc.mdb")
    {
        MakeBook({Row{{"AcctNum", "P1"}, {"AcctName", "PAYER, PAT"}, {"OrigAmt", 10000.0}, {"CurrBal", 10000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2024-01-31"},
                      {"LastUpdt", "2024-01-31"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 1}, {"EscroBal", 0.0}}},
                 book);
        dao::Database db = dao::Database::Open(db_path_);
        db.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, NextDue, LastDue, PerPymt, "
                   "InsEscro, TotEscro, BillAmt, IntDue, PrinDue, OtherDue, LtFeeDue, EscroDue) VALUES ('P1', "
                   "'PAYER, PAT', 'PAT PAYER', 2, 1, '2024-05-01', '2024-04-01', ?, 25, 25, ?, 0, 0, 0, 0, 0)",
                   {perPymt, perPymt + 25});
        db.Close();
        Open(db_path_);
        Activate();
        SelectAccount("P1");
        ShowTab(accounts::TabBillInfo);
    }

    // The button pressed; the calculator computes ten years and copies the payment.
    void CopyTenYears()
    {
        ModalScript script;
        script.Dialog("Periodic Payment Calculator", [](QDialog& d) {
            auto& c = static_cast<frmCalcPymt&>(d);
            TypeInto(c.txtLCTerm(0), "10");
            testing_support::Click(c.cmdCalc);
            testing_support::Click(c.cmdCopy);
        });
        W().BillInfo().cmdCalcPymt_Click();
    }
};

TEST_F(CalcButtonTest, ViewModeOnlyBeepsAndHides)
{
    OpenBilling(0);
    ASSERT_EQ(Mode(), RecModeView);
    W().BillInfo().cmdCalcPymt->show();
    {
        ModalScript none; // no calculator
        W().BillInfo().cmdCalcPymt_Click();
    }
    EXPECT_TRUE(W().BillInfo().cmdCalcPymt->isHidden());
    EXPECT_FALSE(Book().BInfChanged);
}

TEST_F(CalcButtonTest, CopiedPaymentMarksTheEntryChangedOnlyWhenItDiffers)
{
    const double payment = TenYearPayment();
    ASSERT_GT(payment, 0);
    struct Case {
        const char* name;
        double saved;
        bool changed;
    };
    const Case cases[] = {
        {"the saved payment again", payment, false},
        {"a new payment", 100.00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBilling(c.saved, QString("calc%1.mdb").arg(&c - cases));
        W().Modes().cmdEditSave_Click(accounts::TabBillInfo);
        ASSERT_EQ(Mode(), RecModeEdit);
        ASSERT_FALSE(Book().BInfChanged);
        CopyTenYears();
        EXPECT_EQ(Book().BInfChanged, c.changed);
        EXPECT_EQ(W().BillInfo().txtBInfo(B::PerPymt)->text(), rt::Format(payment, u"Standard"));
        EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::PerPymt].toDouble(), payment);
        EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::BillAmt].toDouble(), rt::RoundCents(payment + 25));
        // A changed entry is not thrown away without the question.
        ModalScript script;
        if (c.changed)
            script.MsgBox("Please confirm action...", "Do you really want to discard any changes made?", forms::vbYes);
        W().Modes().cmdNewCan_Click(accounts::TabBillInfo);
        EXPECT_EQ(Mode(), RecModeView);
    }
}

} // namespace
