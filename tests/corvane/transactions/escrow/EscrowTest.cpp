// The escrow switch of the account status tab and the escrow activity
// window, driven as a user does.
#include "TranFixture.h"

#include "corvane/preview/PrntPrevu.h"
#include "corvane/preview/ReportRequest.h"
#include "corvane/transactions/frmEscrow.h"
#include "platform/print/Printers.h"

#include <QToolTip>
#include <QListWidget>
#include <QRadioButton>

using namespace tran_test;
using testing_support::Focus;
namespace B = CrvnBas::col::BILLING;

namespace {

const QString kStart = " \t \t \tStarting balance....\t";

// The box itself is switched on (the tab that holds it may be disabled
// while another tab is edited).
bool SwitchedOn(const QWidget* box)
{
    return !box->testAttribute(Qt::WA_ForceDisabled);
}

TEST(EscrowActivity, LinesAndRunningBalance)
{
    using escrow::Movement;
    struct Case {
        const char* name;
        std::vector<Movement> movements;
        QStringList lines;
    } const cases[] = {
        // The only movement pays 100 from an escrow of 250.
        {"payment from escrow", {{QDate(2025, 3, 1), -100, 250, " TAX BILL "}},
         {kStart + "250.00", "03/01/2025\t \t100.00\tTAX BILL\t150.00"}},
        // A deposit, then a payment that overdraws: the balance goes negative.
        {"deposit then overdraft",
         {{QDate(2025, 1, 5), 1234.5, 0, "DEPOSIT"}, {QDate(2025, 2, 5), -2000, 1234.5, "INSURANCE"}},
         {kStart + "0.00", "01/05/2025\t1,234.50\t \tDEPOSIT\t1,234.50", "02/05/2025\t \t2,000.00\tINSURANCE\t-765.50"}},
        {"no movements", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(escrow::ActivityLines(c.movements), c.lines);
    }
}

class EscrowTest : public TranTest
{
protected:
    // E1: escrow of 250.00; a payment without escrow, a tax bill of 100.00 paid
    // from escrow on 03/01/2025, and a deposit of 40.00 posted last but dated
    // 02/15/2025. S1: an escrow account billed 500.00 plus 50/30/20 escrow.
    void OpenBook()
    {
        MakeBook({Row{{"AcctNum", "E1"}, {"AcctName", "ESCROW, ED"}, {"OrigAmt", 5000.0}, {"CurrBal", 5000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2025-01-01"},
                      {"LastUpdt", "2025-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 1}, {"EscroBal", 250.0}},
                  Row{{"AcctNum", "S1"}, {"AcctName", "SWITCH, SUE"}, {"OrigAmt", 1000.0}, {"CurrBal", 1000.0},
                      {"OrigRate", 6.0}, {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2025-01-01"},
                      {"LastUpdt", "2025-01-01"}, {"UnpdInt", 0.0}, {"Floating", 0}, {"ActiveAC", 1},
                      {"EscrowAC", 1}, {"EscroBal", 75.0}}});
        WriteChain("E1", {{QDate(2025, 2, 1), 10, 0, "NO ESCROW"},
                          {QDate(2025, 3, 1), 0, 0, "TAX BILL", -1, -100},
                          {QDate(2025, 4, 1), 0, 0, "DEPOSIT", -1, 40}});
        RawSql(db_path_, "UPDATE LNTRAN SET TranDate = '2025-02-15' WHERE TranDescr = 'DEPOSIT'");
        RawSql(db_path_,
               "INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, NextDue, BillAmt, PerPymt, InsEscro, "
               "TaxEscro, OthEscro, TotEscro, EscroDue) VALUES ('S1', 'SWITCH, SUE', 'SUE', 2, '2026-04-01', 600, "
               "500, 50, 30, 20, 100, 0)");
        Open(db_path_);
        Activate();
    }
    static QStringList Lines(const frmEscrow& w)
    {
        QStringList out;
        for (int i = 0; i < w.lstActivity->count(); ++i)
            out << w.lstActivity->item(i)->text();
        return out;
    }
    // The range typed into the window and Find clicked.
    static void Find(frmEscrow& w, const QString& from, const QString& to)
    {
        if (!w.optDisplay[1]->isChecked())
            testing_support::Click(w.optDisplay[1]);
        TypeInto(w.txtActivityDt[0], from);
        TypeInto(w.txtActivityDt[1], to);
        testing_support::Click(w.cmdFindDates);
    }
};

// The button opens the window on the account's activity, in posting order:
// the back-dated deposit comes after the tax bill, so the balances follow
// the chain (250.00, 150.00, 190.00).
TEST_F(EscrowTest, AllActivityInPostingOrder)
{
    OpenBook();
    SelectAccount("E1");
    ShowTab(accounts::TabStatus);
    ASSERT_TRUE(W().AccountTab().cmdEscroBal->Enabled());
    ModalScript script;
    script.Dialog("frmEscrow", [&](QDialog& d) {
        auto& w = static_cast<frmEscrow&>(d);
        EXPECT_EQ(d.windowTitle(), "Escrow Account Info");
        EXPECT_EQ(w.lblCurrAcct->text(), "Escrow Account activity for:  ESCROW, ED - #E1");
        EXPECT_EQ(w.txtActivityDt[0]->text(), "01/01/2026");
        EXPECT_EQ(w.txtActivityDt[1]->text(), "03/16/2026");
        EXPECT_FALSE(w.txtActivityDt[0]->isEnabled());
        EXPECT_FALSE(w.cmdFindDates->Enabled());
        EXPECT_TRUE(w.lblNoList->isHidden());
        EXPECT_EQ(Lines(w), (QStringList{kStart + "250.00", "03/01/2025\t \t100.00\tTAX BILL\t150.00",
                                         "02/15/2025\t40.00\t \tDEPOSIT\t190.00"}));
        EXPECT_EQ(w.lstActivity->item(2)->data(Qt::UserRole).toInt(), 1);
        EXPECT_TRUE(w.cmdEscroInfo[0]->Enabled());
        EXPECT_EQ(w.lstActivityEx.TabStopPixels().size(), 4);
        w.cmdEscroInfo[1]->Click();
    });
    W().AccountTab().cmdEscroBal->Click();
    script.Verify();
    Activate();
    EXPECT_EQ(QApplication::focusWidget(), W().List().dbgListing);
}

// Ranges of effective dates: one day, a refused range, a range without
// movements, and back to all activity.
TEST_F(EscrowTest, DateRanges)
{
    OpenBook();
    SelectAccount("E1");
    frmEscrow w(W().Db(), W().AccountTab().Cust().Working(), &W());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    ModalScript none;

    Find(w, "03/01/2025", "03/01/2025");
    EXPECT_TRUE(w.RangeApplied);
    EXPECT_EQ(Lines(w), (QStringList{kStart + "250.00", "03/01/2025\t \t100.00\tTAX BILL\t150.00"}));

    // The back-dated deposit alone starts from the balance it was posted on.
    Find(w, "02/01/2025", "02/20/2025");
    EXPECT_EQ(Lines(w), (QStringList{kStart + "150.00", "02/15/2025\t40.00\t \tDEPOSIT\t190.00"}));

    {
        ModalScript script;
        script.MsgBox("Illegal date entry...", Exact("The 'to' date field MUST be later than the 'from' date field."),
                      forms::vbOK);
        Find(w, "03/02/2025", "03/01/2025");
    }
    EXPECT_EQ(QApplication::focusWidget(), w.txtActivityDt[1]);
    EXPECT_EQ(Lines(w).size(), 2);

    Find(w, "01/01/2024", "01/31/2024");
    EXPECT_EQ(w.lstActivity->count(), 0);
    EXPECT_FALSE(w.lblNoList->isHidden());
    EXPECT_EQ(w.lblNoList->text(), "No activity for selected dates!");
    EXPECT_FALSE(w.cmdEscroInfo[0]->Enabled());
    const int beeps = forms::BeepCount();
    w.cmdEscroInfo[0]->Click();
    EXPECT_EQ(forms::BeepCount(), beeps + 1);

    // Plus steps the focused date a day.
    Focus(w.txtActivityDt[0]);
    QTest::keyClick(w.txtActivityDt[0], Qt::Key_Plus);
    EXPECT_EQ(w.txtActivityDt[0]->text(), "01/02/2024");
    // An eleventh character is refused aloud, the reason beside the box.
    QTest::keyClick(w.txtActivityDt[0], Qt::Key_End);
    const int before = forms::BeepCount();
    QTest::keyClick(w.txtActivityDt[0], Qt::Key_0);
    EXPECT_EQ(w.txtActivityDt[0]->text(), "01/02/2024");
    EXPECT_EQ(forms::BeepCount(), before + 1);
    EXPECT_EQ(QToolTip::text(), "At most 10 characters can be typed here");

    testing_support::Click(w.optDisplay[0]);
    EXPECT_FALSE(w.RangeApplied);
    EXPECT_FALSE(w.txtActivityDt[0]->isEnabled());
    EXPECT_FALSE(w.cmdFindDates->Enabled());
    EXPECT_EQ(Lines(w).size(), 3);
    EXPECT_TRUE(w.lblNoList->isHidden());
    EXPECT_TRUE(w.cmdEscroInfo[0]->Enabled());
}

TEST_F(EscrowTest, InvalidDatesAreRefusedByFind)
{
    OpenBook();
    SelectAccount("E1");
    frmEscrow w(W().Db(), W().AccountTab().Cust().Working(), &W());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    testing_support::Click(w.optDisplay[1]);
    w.txtActivityDt[0]->setText("13/45/2025");
    ModalScript script;
    script.MsgBox("Invalid date entry...", Exact("Please enter a valid date for the 'from' date field."),
                  forms::vbOK);
    w.cmdFindDates->Click();
    script.Verify();
    EXPECT_FALSE(w.RangeApplied);
    EXPECT_EQ(Lines(w).size(), 3);
}

// Print hands the preview the lines shown, the range and the count of
// movements; the composed page holds them.
TEST_F(EscrowTest, PrintHandsTheListToThePreview)
{
    print::FakePrinterSystem printers{{{"Office", "Laser", "usb", {1, 5}, true, true, true}}, "Office"};
    print::SystemOverride useFake{printers};
    OpenBook();
    SelectAccount("E1");
    frmEscrow w(W().Db(), W().AccountTab().Cust().Working(), &W());
    w.show();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    {
        ModalScript none;
        Find(w, "03/01/2025", "03/01/2025");
    }
    const preview::ReportRequest r = w.PrintRequest();
    EXPECT_EQ(r.code, "ESCRO1");
    EXPECT_EQ(r.variant, "ESCRO");
    EXPECT_EQ(r.rowCount, 1);
    EXPECT_FALSE(r.hideEscroOffered);
    EXPECT_EQ(r.activityFrom, "03/01/2025");
    EXPECT_EQ(r.activityTo, "03/01/2025");
    EXPECT_EQ(r.listEntries, Lines(w));

    ModalScript script;
    script.Dialog("PrntPrevu", [&](QDialog& d) {
        auto& p = static_cast<PrntPrevu&>(d);
        EXPECT_TRUE(w.vsePlsWait->isVisible());
        EXPECT_EQ(p.ReportCode(), "ESCRO1");
        QList<QStringList> rows;
        for (const print::FlowBlock& b : p.Document().Flow()) {
            if (b.kind != print::FlowBlock::Table)
                continue;
            for (const auto& row : b.rows) {
                QStringList cells;
                for (const print::FlowCell& c : row)
                    cells << c.text;
                rows << cells;
            }
        }
        EXPECT_TRUE(rows.contains(QStringList{" ", " ", " ", "Starting balance....", "250.00"}));
        EXPECT_TRUE(rows.contains(QStringList{"03/01/2025", " ", "100.00", "TAX BILL", "150.00"}));
        p.cmdAction[3]->Click();
    });
    w.cmdEscroInfo[0]->Click();
    script.Verify();
    EXPECT_TRUE(w.vsePlsWait->isHidden());
}

// An account whose transactions never touched escrow has nothing to show.
TEST_F(EscrowTest, NoActivity)
{
    OpenBook();
    SelectAccount("S1");
    frmEscrow w(W().Db(), W().AccountTab().Cust().Working(), &W());
    EXPECT_EQ(w.lstActivity->count(), 0);
    EXPECT_FALSE(w.lblNoList->isHidden());
    EXPECT_EQ(w.lblNoList->text(), "No activity for this account!");
    EXPECT_FALSE(w.cmdEscroInfo[0]->Enabled());
}

// Switching escrow off in edit mode: total escrow 0.00, bill amount the
// periodic payment, every escrow box closed (the separate amounts kept);
// on again adds them back. The account is saved without escrow.
TEST_F(EscrowTest, SwitchingEscrowOffAndOn)
{
    OpenBook();
    SelectAccount("S1");
    ShowTab(accounts::TabBillInfo);
    ShowTab(accounts::TabStatus);
    ASSERT_EQ(W().BillInfo().txtBInfo(B::BillAmt)->text(), "600.00");

    // View mode: a beep, nothing changes.
    int beeps = forms::BeepCount();
    testing_support::Click(W().AccountTab().chkEscAcct);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_TRUE(W().AccountTab().chkEscAcct->isChecked());

    W().Modes().cmdEditSave_Click(accounts::TabStatus);
    ASSERT_EQ(Mode(), RecModeEdit);
    testing_support::Click(W().AccountTab().chkEscAcct);
    EXPECT_FALSE(W().AccountTab().chkEscAcct->isChecked());
    EXPECT_EQ(W().BillInfo().txtBInfo(B::TotEscro)->text(), "0.00");
    EXPECT_EQ(W().BillInfo().txtBInfo(B::BillAmt)->text(), "500.00");
    EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::TotEscro].toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::BillAmt].toDouble(), 500.0);
    EXPECT_EQ(W().AccountTab().txtCust(C::EscroBal)->text(), "n/a");
    EXPECT_EQ(W().AccountTab().txtCustEscrowDue->text(), "n/a");
    EXPECT_EQ(W().TranTabs().lblEscrowBal->text(), "n/a");
    for (QWidget* box : std::initializer_list<QWidget*>{W().AccountTab().txtCust(C::EscroBal), W().TranTabs().txtTran(T::EscroPmt),
                                                         W().BillInfo().txtBInfo(B::InsEscro), W().BillInfo().txtBInfo(B::EscroDue),
                                                         W().BillsOut().txtBOut(CrvnBas::col::BILLSOUT::BillEscr)})
        EXPECT_FALSE(SwitchedOn(box)) << box->objectName().toStdString();
    EXPECT_FALSE(W().AccountTab().cmdEscroBal->Enabled());
    EXPECT_EQ(W().BillInfo().txtBInfo(B::InsEscro)->text(), "50.00");

    testing_support::Click(W().AccountTab().chkEscAcct);
    EXPECT_EQ(W().BillInfo().txtBInfo(B::TotEscro)->text(), "100.00");
    EXPECT_EQ(W().BillInfo().txtBInfo(B::BillAmt)->text(), "600.00");
    EXPECT_EQ(W().AccountTab().txtCust(C::EscroBal)->text(), "75.00");
    EXPECT_EQ(W().TranTabs().lblEscrowBal->text(), "75.00");
    EXPECT_TRUE(SwitchedOn(W().BillInfo().txtBInfo(B::TaxEscro)));
    EXPECT_TRUE(SwitchedOn(W().TranTabs().txtTran(T::EscroPmt)));
    EXPECT_TRUE(W().AccountTab().cmdEscroBal->Enabled());

    // Off again, left with Tab and saved.
    testing_support::Click(W().AccountTab().chkEscAcct);
    Press(Qt::Key_Tab);
    EXPECT_TRUE(Book().EditChanged);
    EXPECT_FALSE(W().AccountTab().Cust().Working()[C::EscrowAC].toBool());
    {
        ModalScript script;
        testing_support::Click(W().cmdEditSave[accounts::TabStatus]);
    }
    EXPECT_EQ(Mode(), RecModeView);
    EXPECT_EQ(Stored("S1", "EscrowAC").toInt(), 0);
    EXPECT_DOUBLE_EQ(Stored("S1", "EscroBal").toDouble(), 0.0);

    // Esc on the switch puts back the state it had when it got the focus.
    W().Modes().cmdEditSave_Click(accounts::TabStatus);
    Focus(W().AccountTab().chkEscAcct);
    QTest::keyClick(W().AccountTab().chkEscAcct, Qt::Key_Space);
    EXPECT_TRUE(W().AccountTab().chkEscAcct->isChecked());
    QTest::keyClick(W().AccountTab().chkEscAcct, Qt::Key_Escape);
    EXPECT_FALSE(W().AccountTab().chkEscAcct->isChecked());
    EXPECT_FALSE(W().AccountTab().Cust().Working()[C::EscrowAC].toBool());
    EXPECT_EQ(W().BillInfo().txtBInfo(B::BillAmt)->text(), "500.00");
}

} // namespace
