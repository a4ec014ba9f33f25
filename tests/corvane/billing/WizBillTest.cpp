// The New Billing Info Wizard driven from the Billing Info tab's wizard button
// in add mode: every sequence forward and back, each step's refusals, Cancel,
// Finish leaving the tab ready to save, and the Save writing the billing
// record with the wizard's bills and contact in one transaction.
#include "BillingFixture.h"

#include "corvane/billing/WizBillGrid.h"
#include "corvane/billing/frmWizBillInfo.h"
#include "corvane/settings/Prefs.h"
#include "corvane/dialogs/frmCalcPymt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

using namespace billing_test;
using testing_support::Click;
using testing_support::Focus;
using testing_support::QuestionsShowTheirWindows;
using testing_support::TypeInto;
namespace B = CrvnBas::col::BILLING;
using W_ = frmWizBillInfo;

namespace {

const QString kIdle = "|Open the New Billing Info Wizard to simplify the billing setup";
const QString kYourInfo =
    "You can continue this account setup manually\r\nor click Cancel to return to the 'View' mode";

// Today is 3/16/2026. D400 opened 1/10/2025 without escrow or contact;
// E500 is an escrow account with a contact.
std::vector<Row> WizardAccounts()
{
    return {Row{{"AcctNum", "D400"}, {"AcctName", "EVANS, DOT"}, {"OrigAmt", 12000.0}, {"CurrBal", 10000.0},
                {"CurrRate", 8.0}, {"IntBasis", 0}, {"NoteDate", "2025-01-10"}, {"UnpdInt", 40.0},
                {"OtherDue", 3.0}, {"LFDue", 0.0}, {"ActiveAC", 1}, {"EscrowAC", 0}},
            Row{{"AcctNum", "E500"}, {"AcctName", "FOX & SON"}, {"OrigAmt", 5000.0}, {"CurrBal", 4000.0},
                {"CurrRate", 6.0}, {"IntBasis", 0}, {"NoteDate", "2026-02-20"}, {"UnpdInt", 10.0},
                {"ActiveAC", 1}, {"EscrowAC", 1}, {"Addr1", "5 Elm St"}}};
}

class WizBillTest : public BillingTest
{
protected:
    void StartAdding(const QString& acct, const std::function<void(const QString&)>& prepare = {})
    {
        const QString path = MakeBook(WizardAccounts());
        if (prepare)
            prepare(path);
        OpenActive(path);
        SelectAccount(acct);
        ShowTab(4);
        W().Modes().cmdNewCan_Click(4);
        ASSERT_EQ(Mode(), CrvnBas::RecModeAdd);
    }
    // Runs the wizard from its button; `walk` drives the shown wizard.
    void RunWizard(const std::function<void(W_&)>& walk, bool cancelled = false)
    {
        ModalScript script;
        script.Dialog("frmWizBillInfo", [&](QDialog& d) { walk(static_cast<W_&>(d)); });
        if (cancelled)
            script.MsgBox("For your information...", Exact(kYourInfo), forms::vbOK);
        W().BillInfo().cmdWizardB_Click();
        script.Verify();
    }
    static void Next(W_& w) { Click(w.cmdNext); }
    static void Back(W_& w) { Click(w.cmdBack); }
    static void Type(W_& w, int col, const QString& text) { TypeInto(w.txtBInfo(col), text); }
    static QString Field(W_& w, int col) { return w.txtBInfo(col)->text(); }
    // Empties a field as a user deleting its text does.
    static void Clear(W_& w, int col)
    {
        Focus(w.txtBInfo(col));
        w.txtBInfo(col)->selectAll();
        QTest::keyClick(w.txtBInfo(col), Qt::Key_Delete);
    }
    // Steps 0 to 3 with an address: on the maturity and payment step.
    static void ToStep4(W_& w)
    {
        if (w.CurStep == 0)
            Next(w);
        Type(w, B::Addr1, "9 Oak Ave");
        Type(w, B::CityStZip, "Springfield");
        Next(w);
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 4);
    }
    // Steps 0 to 4 (and 5) with an address and a payment.
    static void ToStep6(W_& w, const QString& payment = "250")
    {
        ToStep4(w);
        Type(w, B::PerPymt, payment);
        Next(w);
        if (w.CurStep == 5)
            Next(w);
        ASSERT_EQ(w.CurStep, 6);
    }
    // The two steps left before the summary, then past it to the end.
    static void ThroughTheSummary(W_& w)
    {
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 11);
        Next(w);
    }
    // An existing account two months behind: the oldest bill of 2/10/2026
    // unpaid and its principal of 200.00 still owed.
    static void Behind(W_& w, int oldBills)
    {
        ToStep6(w);
        Existing(w, oldBills);
        Type(w, B::LastDue, "2/10/26");
        Type(w, B::SchdBal, "9800");
    }
    static void Existing(W_& w, int oldBills)
    {
        Click(w.optNewExist(1));
        Next(w);
        ASSERT_EQ(w.CurStep, 8);
        Click(w.optOldBills(oldBills));
    }
};

} // namespace

TEST_F(WizBillTest, NewAccountWalksForwardAndBackAndSaves)
{
    StartAdding("D400");
    RunWizard([&](W_& w) {
        EXPECT_EQ(w.windowTitle(), "New Billing Info Wizard  [D400 - EVANS, DOT]");
        EXPECT_FALSE(w.cmdBack->isVisible());
        EXPECT_EQ(Field(w, B::BillName), "EVANS, DOT");
        // No contact lines: the address can go to the contact too.
        EXPECT_FALSE(w.chkUse4Contact->isHidden());
        EXPECT_TRUE(w.chkUse4Contact->isChecked());
        EXPECT_EQ(w.cboFreq->currentText(), "Monthly");
        EXPECT_EQ(w.cboDueDt->currentText(), "10th");
        // The estimate from 1/10/2025 lies in the past: next month, on the due day.
        EXPECT_EQ(Field(w, B::NextDue), "04/10/2026");
        Next(w);
        {
            ModalScript script;
            script.MsgBox("Please note...",
                          Exact("The Address entries appear to be incomplete.\r\n\r\nDo you want to continue?"),
                          forms::vbNo);
            Next(w);
        }
        EXPECT_EQ(w.CurStep, 1);
        ToStep6(w);
        // Back from step 6 passes over the escrow step of an account without escrow.
        Back(w);
        EXPECT_EQ(w.CurStep, 4);
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 7);
        EXPECT_TRUE(w.lblText[7]->text().endsWith("Monthly payments would be due on the 10th)"));
        EXPECT_EQ(Field(w, B::NextDue), "04/10/2026");
        Next(w);
        EXPECT_EQ(w.CurStep, 11);
        EXPECT_EQ(w.cmdNext->Caption(), "&Finish");
        Back(w);
        EXPECT_EQ(w.CurStep, 7);
        EXPECT_EQ(w.cmdNext->Caption(), "&Next >");
        Next(w);
        Next(w); // Finish
    });

    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), kIdle + "CONT");
    EXPECT_EQ(Mode(), CrvnBas::RecModeAdd);
    EXPECT_TRUE(CrvnBas::Book().EditChanged);
    EXPECT_EQ(BInfo(B::BillName), "EVANS, DOT");
    EXPECT_EQ(BInfo(B::Addr1), "9 Oak Ave");
    EXPECT_EQ(BInfo(B::NextDue), "04/10/2026");
    EXPECT_EQ(BInfo(B::PerPymt), "250.00");

    W().Modes().cmdEditSave_Click(4);
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Count("BILLING", "AcctNum = 'D400'"), 1);
    EXPECT_EQ(Query("SELECT NextDue FROM BILLING WHERE AcctNum = 'D400'").toDate(), QDate(2026, 4, 10));
    EXPECT_DOUBLE_EQ(Query("SELECT PerPymt FROM BILLING WHERE AcctNum = 'D400'").toDouble(), 250.0);
    EXPECT_EQ(Query("SELECT DueDate FROM BILLING WHERE AcctNum = 'D400'").toInt(), 10);
    EXPECT_EQ(Count("BILLSOUT"), 0);
    EXPECT_EQ(Query("SELECT Addr1 FROM CONTACT WHERE AcctNum = 'D400'").toString(), "9 Oak Ave");
    EXPECT_EQ(Query("SELECT CityStZip FROM CONTACT WHERE AcctNum = 'D400'").toString(), "Springfield");
    // The Save consumed the hand-over.
    EXPECT_FALSE(forms::Tag(W().BillInfo().cmdWizardB).endsWith("CONT"));
}

TEST_F(WizBillTest, EscrowAccountPassesTheEscrowStep)
{
    StartAdding("E500");
    RunWizard([&](W_& w) {
        // The account has a contact: nothing to hand over to it.
        EXPECT_TRUE(w.chkUse4Contact->isHidden());
        EXPECT_EQ(Field(w, B::Addr1), "5 Elm St");
        Next(w);
        Type(w, B::CityStZip, "Springfield");
        Next(w);
        Next(w);
        Next(w);
        Type(w, B::PerPymt, "250");
        Next(w);
        ASSERT_EQ(w.CurStep, 5);
        Type(w, B::InsEscro, "10");
        Type(w, B::TaxEscro, "20.5");
        Next(w);
        EXPECT_EQ(Field(w, B::TotEscro), "30.50");
        ASSERT_EQ(w.CurStep, 6);
        Back(w);
        EXPECT_EQ(w.CurStep, 5);
        Next(w);
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 11);
        Next(w);
    });
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), kIdle);
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_DOUBLE_EQ(Query("SELECT TotEscro FROM BILLING WHERE AcctNum = 'E500'").toDouble(), 30.5);
    EXPECT_DOUBLE_EQ(Query("SELECT BillAmt FROM BILLING WHERE AcctNum = 'E500'").toDouble(), 280.5);
    EXPECT_EQ(Query("SELECT Addr1 FROM CONTACT WHERE AcctNum = 'E500'").toString(), "5 Elm St");
}

TEST_F(WizBillTest, ExistingCurrentAccountAddsNoBills)
{
    StartAdding("D400");
    RunWizard([&](W_& w) {
        ToStep6(w);
        Existing(w, 0);
        EXPECT_EQ(w.txtBInfo12->text(), "04/10/2026");
        EXPECT_EQ(Field(w, B::LastDue), "04/10/2026");
        EXPECT_EQ(Field(w, B::SchdBal), "10,000.00");
        Next(w);
        ASSERT_EQ(w.CurStep, 11);
        Back(w);
        EXPECT_EQ(w.CurStep, 8);
        Next(w);
        Next(w);
    });
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), "|BOUTCONT");
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Count("BILLING"), 1);
    EXPECT_EQ(Count("BILLSOUT"), 0);
    EXPECT_EQ(Count("CONTACT", "AcctNum = 'D400'"), 1);
}

TEST_F(WizBillTest, LumpSumsBecomeOneBill)
{
    StartAdding("D400");
    RunWizard([&](W_& w) {
        Behind(w, 2);
        Next(w);
        ASSERT_EQ(w.CurStep, 9);
        // The defaults: the account's amounts due and the principal behind schedule.
        EXPECT_EQ(Field(w, B::IntDue), "40.00");
        EXPECT_EQ(Field(w, B::OtherDue), "3.00");
        EXPECT_EQ(Field(w, B::PrinDue), "200.00");
        EXPECT_FALSE(w.txtBInfo(B::EscroDue)->isEnabled());
        Back(w);
        EXPECT_EQ(w.CurStep, 8);
        Next(w);
        {
            // More interest than the account has accrued: Cancel stays, No goes on.
            Type(w, B::IntDue, "50");
            ModalScript script;
            script.MsgBox("Conflicting data...", Contains("The 'Billed Interest Due' entry (50.00) is greater"),
                          forms::vbCancel);
            Next(w);
            EXPECT_EQ(w.CurStep, 9);
            script.MsgBox("Conflicting data...", Contains("(40.00) ..."), forms::vbYes);
            Next(w);
        }
        ASSERT_EQ(w.CurStep, 11);
        EXPECT_EQ(Field(w, B::IntDue), "40.00");
        Back(w);
        EXPECT_EQ(w.CurStep, 9);
        Next(w);
        Next(w);
    });
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), "|BOUTCONT");
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    ASSERT_EQ(Count("BILLSOUT", "AcctNum = 'D400'"), 1);
    EXPECT_EQ(Query("SELECT BillDate FROM BILLSOUT").toDate(), QDate(2026, 2, 10));
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillPrin FROM BILLSOUT").toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillOther FROM BILLSOUT").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING").toDouble(), 9800.0);
    EXPECT_DOUBLE_EQ(Query("SELECT PrinDue FROM BILLING").toDouble(), 200.0);
    EXPECT_EQ(Query("SELECT LastDue FROM BILLING").toDate(), QDate(2026, 2, 10));
}

// The wizard starts from and checks against the account as its record holds
// it, whatever the account tabs show: here they show another account's
// figures (as a tab not painted since, or painted for another account,
// would). D400's record: opened 1/10/2025, 10,000.00 at 8.0000 %, 40.00
// interest unpaid, 3.00 other due, no late fees due, no escrow.
TEST_F(WizBillTest, FiguresComeFromTheAccountRecord)
{
    StartAdding("D400");
    const std::pair<int, const char*> otherFigures[] = {
        {C::AcctName, "SOMEONE ELSE"}, {C::NoteDate, "06/25/2024"}, {C::CurrBal, "7,777.00"},
        {C::CurrRate, "9.9999"},       {C::UnpdInt, "99.00"},       {C::OtherDue, "8.00"},
        {C::LFDue, "6.00"}};
    for (const auto& [col, text] : otherFigures)
        W().AccountTab().txtCust(col)->setText(QString::fromUtf8(text));
    W().AccountTab().chkEscAcct->setChecked(true);
    RunWizard([&](W_& w) {
        EXPECT_EQ(w.windowTitle(), "New Billing Info Wizard  [D400 - EVANS, DOT]");
        EXPECT_EQ(w.cboDueDt->currentText(), "10th");
        EXPECT_EQ(Field(w, B::NextDue), "04/10/2026");
        EXPECT_TRUE(w.lblText[2]->text().contains("'Account Opened' date - 01/10/2025)"));
        ToStep4(w);
        {
            // The payment calculator starts from the record's balance and rate.
            ModalScript script;
            script.Dialog("Periodic Payment Calculator", [&](QDialog& d) {
                auto& c = static_cast<frmCalcPymt&>(d);
                EXPECT_EQ(c.txtLCAmount->text(), "10,000.00");
                EXPECT_EQ(c.txtLCRate->text(), "8.0000");
                d.close();
            });
            Click(w.cmdCalcPymt);
        }
        Type(w, B::PerPymt, "250");
        Next(w);
        // No escrow step: the account has no escrow.
        ASSERT_EQ(w.CurStep, 6);
        Existing(w, 2);
        EXPECT_EQ(Field(w, B::SchdBal), "10,000.00");
        Type(w, B::LastDue, "2/10/26");
        Type(w, B::SchdBal, "9800");
        Next(w);
        ASSERT_EQ(w.CurStep, 9);
        EXPECT_EQ(Field(w, B::IntDue), "40.00");
        EXPECT_EQ(Field(w, B::OtherDue), "3.00");
        EXPECT_EQ(Field(w, B::LtFeeDue), "0.00");
        EXPECT_EQ(Field(w, B::PrinDue), "200.00");
        EXPECT_FALSE(w.txtBInfo(B::EscroDue)->isEnabled());
        {
            // More interest than the record's 40.00: Yes corrects it to that.
            Type(w, B::IntDue, "45");
            ModalScript script;
            script.MsgBox("Conflicting data...",
                          Contains("'Interest Accrued - Unpaid' amount (40.00) ..."), forms::vbYes);
            Next(w);
        }
        ASSERT_EQ(w.CurStep, 11);
        EXPECT_EQ(Field(w, B::IntDue), "40.00");
        Next(w);
    });
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    ASSERT_EQ(Count("BILLSOUT", "AcctNum = 'D400'"), 1);
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT").toDouble(), 40.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillPrin FROM BILLSOUT").toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillOther FROM BILLSOUT").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(Query("SELECT LtFeeAmt FROM BILLSOUT").toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Query("SELECT SchdBal FROM BILLING").toDouble(), 9800.0);
    EXPECT_EQ(Query("SELECT DueDate FROM BILLING").toInt(), 10);
    EXPECT_EQ(Query("SELECT AcctName FROM BILLING").toString(), "EVANS, DOT");
}

TEST_F(WizBillTest, DetailedBillsFromTheGrid)
{
    StartAdding("D400");
    CrvnBas::Prefs.LateFeesOn = true;
    CrvnBas::Prefs.PastDueDays = 10;
    RunWizard([&](W_& w) {
        Behind(w, 1);
        Next(w);
        ASSERT_EQ(w.CurStep, 10);
        // The first bill starts from the oldest due date and the principal behind.
        auto& bills = W().BillInfo().WizBills;
        ASSERT_EQ(bills.size(), 1u);
        EXPECT_EQ(bills[0][1].toString(), "02/10/2026");
        EXPECT_EQ(bills[0][3].toString(), "200.00");
        EXPECT_EQ(w.dbgBOutCaption->text(), "1 Bill Outstanding for Acct. D400");
        QAbstractItemModel* m = w.dbgBOut->model();
        ASSERT_EQ(m->rowCount(), 2); // the bill and the new-row line
        // Escrow on an account without escrow is refused (the grid tells why).
        EXPECT_FALSE(m->setData(m->index(0, 6), "5", Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(0, 7), "15", Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(1, 1), "3/10/26", Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(1, 2), "20", Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(1, 4), "1234.5", Qt::EditRole));
        // Amounts before the bill's due date are refused: no bill without a date.
        EXPECT_FALSE(m->setData(m->index(2, 3), "50", Qt::EditRole));
        ASSERT_EQ(bills.size(), 2u);
        EXPECT_EQ(w.dbgBOutCaption->text(), "2 Bills Outstanding for Acct. D400");
        EXPECT_EQ(w.lblOutTot[8]->text(), "1,469.50 ");
        // Enter walks the cells and then the next row.
        w.dbgBOut->setFocus();
        w.dbgBOut->setCurrentIndex(m->index(0, 4));
        QTest::keyClick(w.dbgBOut, Qt::Key_Return);
        EXPECT_EQ(w.dbgBOut->currentIndex().column(), 6);
        w.dbgBOut->setCurrentIndex(m->index(0, 7));
        QTest::keyClick(w.dbgBOut, Qt::Key_Return);
        EXPECT_EQ(w.dbgBOut->currentIndex().column(), 8);
        QTest::keyClick(w.dbgBOut, Qt::Key_Return);
        EXPECT_EQ(w.dbgBOut->currentIndex().row(), 1);
        EXPECT_EQ(w.dbgBOut->currentIndex().column(), 1);
        Back(w);
        EXPECT_EQ(w.CurStep, 8);
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 11);
        EXPECT_EQ(Field(w, B::IntDue), "20.00");
        EXPECT_EQ(Field(w, B::LtFeeDue), "15.00");
        Next(w);
    });
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), "|BOUTCONT");
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    ASSERT_EQ(Count("BILLSOUT", "AcctNum = 'D400'"), 2);
    // A late fee without its date is due the past-due days after the bill.
    EXPECT_EQ(Query("SELECT LtFeeDate FROM BILLSOUT WHERE BillDate = '2026-02-10'").toDate(), QDate(2026, 2, 20));
    EXPECT_DOUBLE_EQ(Query("SELECT LtFeeAmt FROM BILLSOUT WHERE BillDate = '2026-02-10'").toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT WHERE BillDate = '2026-03-10'").toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillOther FROM BILLSOUT WHERE BillDate = '2026-03-10'").toDouble(), 1234.5);
    EXPECT_TRUE(Query("SELECT LtFeeDate FROM BILLSOUT WHERE BillDate = '2026-03-10'").isNull());
    EXPECT_DOUBLE_EQ(Query("SELECT LtFeeDue FROM BILLING").toDouble(), 15.0);
    EXPECT_EQ(W().BillInfo().WizBills.size(), 1u);
}

namespace {

// The grid of step 10 as a user works it: cells clicked at their place, keys
// sent to whatever has the focus (the grid or a cell's editor).
struct Grid
{
    W_& w;
    QAbstractItemModel* m() const { return w.dbgBOut->model(); }
    QModelIndex At() const { return w.dbgBOut->currentIndex(); }
    // The editor open on a cell, if any.
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : w.dbgBOut->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    void ClickCell(int row, int col) const
    {
        const QRect cell = w.dbgBOut->visualRect(m()->index(row, col));
        const bool current = At() == m()->index(row, col);
        QTest::mouseClick(w.dbgBOut->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
        // A click on the current cell opens its editor once no second click
        // can follow; a user's next key comes after that.
        if (current)
            QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    // Each key to the widget that has the focus as it comes (the first key
    // typed on a cell opens its editor, which takes the rest).
    void Keys(const QString& text) const
    {
        for (const QChar ch : text) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    void Key(Qt::Key key) const
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        // A refusal is told once the view is done with the editor.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    std::pair<int, int> Cell() const { return {At().row(), At().column()}; }
};

// Leaves the wizard from the grid by its Cancel, confirmed.
void LeaveWizard(W_& w)
{
    ModalScript script;
    script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"), forms::vbYes);
    Click(w.cmdCancle);
}

} // namespace

// A refused cell is told once the editor is closed, never from inside the
// commit (where a question let the view destroy the editor it was
// committing): the program carries on, the cell keeps its value and the user
// is back in it with what was typed. Driven by Enter and by a click on
// another cell, each answered through a real message window.
TEST_F(WizBillTest, ARefusedCellIsToldAfterTheEditIsClosed)
{
    struct Case {
        const char* name;
        int col;
        QString typed;
        const char* title;
        const char* text;
        bool byClick;
    } cases[] = {
        {"date by Enter", 1, "400", "Invalid entry...", "400 is not a valid date.", false},
        {"date by a click", 1, "400", "Invalid entry...", "400 is not a valid date.", true},
        {"escrow by Enter", 6, "5", "Entry not allowed...", "Escrow payments were not enabled", false},
        {"escrow by a click", 6, "5", "Entry not allowed...", "Escrow payments were not enabled", true},
        {"no amount by Enter", 2, "12a5", "Invalid Entry", "The entry in \"Interest Due\" is refused: it is no amount.",
         false},
        {"negative principal by Enter", 3, "-30", "Invalid Entry",
         "The entry in \"Prin. Due\" is refused: amounts due cannot be less than 0.00", false},
        {"negative late fee by a click", 7, "-5", "Invalid Entry",
         "The entry in \"Late Fee\" is refused: amounts due cannot be less than 0.00", true},
    };
    // D400 has no escrow; row 0 is its oldest bill, 02/10/2026.
    StartAdding("D400");
    RunWizard([&](W_& w) {
        Behind(w, 1);
        Next(w);
        ASSERT_EQ(w.CurStep, 10);
        const Grid g{w};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QString before = W().BillInfo().WizBills[0][c.col].toString();
            const QString total = W().BillInfo().WizBills[0][8].toString();
            g.ClickCell(0, c.col);
            ASSERT_EQ(g.Cell(), std::make_pair(0, c.col));
            {
                QuestionsShowTheirWindows real;
                ModalScript script;
                script.MsgBox(c.title, Contains(c.text), forms::vbOK);
                g.Keys(c.typed);
                if (c.byClick)
                    g.ClickCell(0, c.col == 1 ? 3 : 1);
                else
                    g.Key(Qt::Key_Return);
                script.Verify();
            }
            EXPECT_EQ(W().BillInfo().WizBills[0][c.col].toString(), before);
            EXPECT_EQ(g.Cell(), std::make_pair(0, c.col)) << "the user stays in the refused cell";
            ASSERT_NE(g.Editor(), nullptr);
            EXPECT_EQ(g.Editor()->text(), c.typed);
            EXPECT_EQ(g.Editor()->selectedText(), c.typed);
            // Esc gives the cell its value back.
            g.Key(Qt::Key_Escape);
            EXPECT_EQ(g.Editor(), nullptr);
            EXPECT_EQ(g.m()->index(0, c.col).data().toString(), before);
            EXPECT_EQ(W().BillInfo().WizBills[0][8].toString(), total) << "the bill's total moved";
        }
        EXPECT_EQ(w.dbgBOutCaption->text(), "1 Bill Outstanding for Acct. D400");
        LeaveWizard(w);
    }, true);
}

// Enter walks the cells 1, 2, 3, 4, 6, 7 and 8 of the row it is in and then
// column 1 of the next; a date typed on the new-row line makes that line a
// bill whose amounts Enter then reaches (none lands in a row without a date);
// an entry replaces what the cell held.
TEST_F(WizBillTest, EnterWalksTheRowAndAnEntryReplacesTheCell)
{
    StartAdding("D400");
    RunWizard([&](W_& w) {
        Behind(w, 1);
        Next(w);
        ASSERT_EQ(w.CurStep, 10);
        auto& bills = W().BillInfo().WizBills;
        const Grid g{w};
        ModalScript none;
        g.ClickCell(0, 1);
        for (int col : {2, 3, 4, 6, 7, 8}) {
            g.Key(Qt::Key_Return);
            EXPECT_EQ(g.Cell(), std::make_pair(0, col));
        }
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.Cell(), std::make_pair(1, 1)) << "Enter leaves the last cell for the next row";
        // The keys' path: a date on the new-row line, Enter twice, an amount.
        g.Keys("12/06/2026");
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.Cell(), std::make_pair(1, 2)) << "the same row, now a bill";
        g.Key(Qt::Key_Return);
        g.Keys("300");
        g.Key(Qt::Key_Return);
        EXPECT_EQ(g.Cell(), std::make_pair(1, 4));
        ASSERT_EQ(bills.size(), 2u);
        EXPECT_EQ(bills[1][1].toString(), "12/06/2026");
        EXPECT_EQ(bills[1][3].toString(), "300.00");
        EXPECT_EQ(g.m()->rowCount(), 3);
        EXPECT_EQ(w.dbgBOutCaption->text(), "2 Bills Outstanding for Acct. D400");

        // An entry replaces the amount the cell held, whether Enter or a click opened it.
        g.ClickCell(0, 2);
        g.Key(Qt::Key_Return);
        ASSERT_EQ(g.Cell(), std::make_pair(0, 3));
        g.Keys("400");
        g.Key(Qt::Key_Return);
        EXPECT_EQ(bills[0][3].toString(), "400.00");
        g.ClickCell(1, 3);
        g.Keys("700");
        g.Key(Qt::Key_Return);
        EXPECT_EQ(bills[1][3].toString(), "700.00");
        EXPECT_EQ(w.lblOutTot[3]->text(), "1,100.00 ");

        // By clicks: a date on the new-row line, then its own amount cell clicked.
        g.ClickCell(2, 1);
        g.Keys("1/6/27");
        g.ClickCell(2, 2);
        EXPECT_EQ(g.Cell(), std::make_pair(2, 2));
        g.Keys("25");
        g.ClickCell(2, 1);
        ASSERT_EQ(bills.size(), 3u);
        EXPECT_EQ(bills[2][1].toString(), "01/06/2027");
        EXPECT_EQ(bills[2][2].toString(), "25.00");
        none.Verify();
        LeaveWizard(w);
    }, true);
}

// The wizard's address joins the account's contact row as the file holds it
// (its phone kept); the account tab shows the row as written and holds it as
// saved: a Cancel of the account's edit asks nothing and keeps it, and the
// account's next save writes it back.
TEST_F(WizBillTest, AddressJoinsTheContactRowTheAccountTabKeeps)
{
    namespace K = CrvnBas::col::CONTACT;
    StartAdding("D400", [](const QString& path) {
        Insert(path, "CONTACT", Row{{"AcctNum", "D400"}, {"Phone1", "555-0100"}});
    });
    RunWizard([&](W_& w) {
        ASSERT_TRUE(w.chkUse4Contact->isChecked());
        ToStep6(w);
        ThroughTheSummary(w);
    });
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    const auto stored = [this](const char* column) {
        return Query(QString("SELECT %1 FROM CONTACT WHERE AcctNum = 'D400'").arg(column)).toString();
    };
    EXPECT_EQ(Count("CONTACT", "AcctNum = 'D400'"), 1);
    EXPECT_EQ(stored("Addr1"), "9 Oak Ave");
    EXPECT_EQ(stored("CityStZip"), "Springfield");
    EXPECT_EQ(stored("Phone1"), "555-0100");

    ShowTab(0);
    EXPECT_EQ(W().AccountTab().txtContact(K::Addr1)->text(), "9 Oak Ave");
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), CrvnBas::RecModeEdit);
    W().Modes().cmdNewCan_Click(0);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(W().AccountTab().txtContact(K::Addr1)->text(), "9 Oak Ave");
    EXPECT_EQ(W().AccountTab().txtContact(K::Phone1)->text(), "555-0100");
    W().Modes().cmdEditSave_Click(0);
    W().Modes().cmdEditSave_Click(0);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(stored("Addr1"), "9 Oak Ave");
    EXPECT_EQ(stored("CityStZip"), "Springfield");
    EXPECT_EQ(stored("Phone1"), "555-0100");
}

// The wizard's address goes over the contact row as it was read when the
// wizard handed it over, as an edit of it: what another program wrote into
// the contact and the account since stays; the same address line changed
// there too refuses the Save naming it, and nothing is written.
TEST_F(WizBillTest, TheAddressGoesOverTheContactAsReadBesideAnotherWriter)
{
    const struct
    {
        const char* name;
        const char* other;
        const char* refusal; // none: written
    } cases[] = {
        {"the e-mail and the account's comment changed",
         "UPDATE CONTACT SET EMail = 'theirs@example.com' WHERE AcctNum = 'D400';"
         "UPDATE LNCUST SET Comment = 'THEIRS' WHERE AcctNum = 'D400';",
         nullptr},
        {"the first address line changed", "UPDATE CONTACT SET Addr1 = '1 Their Rd' WHERE AcctNum = 'D400';",
         "The field \"Address 1\" of account D400 was changed by another user or program since it was shown, and you "
         "changed it too: nothing was saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString path;
        StartAdding("D400", [&](const QString& p) {
            path = p;
            Insert(p, "CONTACT", Row{{"AcctNum", "D400"}, {"Phone1", "555-0100"}});
        });
        RunWizard([&](W_& w) {
            ASSERT_TRUE(w.chkUse4Contact->isChecked());
            ToStep6(w);
            ThroughTheSummary(w);
        });
        RawSql(path, c.other);
        {
            ModalScript script;
            if (c.refusal)
                script.MsgBox("Data was not saved...", Contains(QString::fromLatin1(c.refusal)), forms::vbOK);
            W().Modes().cmdEditSave_Click(4);
            script.Verify();
        }
        const auto stored = [this](const char* column) {
            return Query(QString("SELECT %1 FROM CONTACT WHERE AcctNum = 'D400'").arg(column)).toString();
        };
        EXPECT_EQ(stored("Phone1"), "555-0100");
        if (c.refusal) {
            EXPECT_EQ(Mode(), CrvnBas::RecModeAdd);
            EXPECT_EQ(Count("BILLING"), 0);
            EXPECT_EQ(stored("Addr1"), "1 Their Rd");
        } else {
            EXPECT_EQ(Mode(), CrvnBas::RecModeView);
            EXPECT_EQ(stored("Addr1"), "9 Oak Ave");
            EXPECT_EQ(stored("EMail"), "theirs@example.com");
            EXPECT_EQ(Query("SELECT Comment FROM LNCUST WHERE AcctNum = 'D400'").toString(), "THEIRS");
        }
        Stop();
    }
}

TEST_F(WizBillTest, AFailedBillSavesNothing)
{
    StartAdding("D400", [](const QString& path) {
        dao::Database db = dao::Database::Open(path);
        db.Execute("CREATE TRIGGER no_bills BEFORE INSERT ON BILLSOUT BEGIN SELECT RAISE(ABORT, 'refused'); END");
        db.Close();
    });
    RunWizard([&](W_& w) {
        Behind(w, 2);
        ThroughTheSummary(w);
    });
    {
        ModalScript script;
        script.MsgBox("Error saving data", Contains("Nothing was saved: 1 Outstanding Bill could not be saved"),
                      forms::vbOK);
        W().Modes().cmdEditSave_Click(4);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeAdd);
    EXPECT_EQ(Count("BILLING"), 0);
    EXPECT_EQ(Count("CONTACT", "AcctNum = 'D400'"), 0);
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), "|BOUTCONT");
    EXPECT_EQ(BInfo(B::Addr1), "9 Oak Ave");
}

// A bill's text the Save cannot read as an amount (here put into the list as
// an import could leave it) stops the Save, named: nothing is written, not
// even the bill's other amounts with it read as 0.
TEST_F(WizBillTest, AnUnreadableAmountSavesNothing)
{
    StartAdding("D400");
    RunWizard([&](W_& w) {
        Behind(w, 1);
        ThroughTheSummary(w);
    });
    ASSERT_EQ(W().BillInfo().WizBills.size(), 1u);
    W().BillInfo().WizBills[0][2] = QStringLiteral("12a5");
    {
        ModalScript script;
        script.MsgBox("Data was not saved...",
                      Exact("Nothing was saved: Outstanding Bill 1 of the Billing Wizard has '12a5' as its Interest "
                            "Due, which is not an amount.\r\n\r\nPlease correct it in the Billing Wizard and Save "
                            "again."),
                      forms::vbOK);
        W().Modes().cmdEditSave_Click(4);
    }
    EXPECT_EQ(Mode(), CrvnBas::RecModeAdd);
    EXPECT_EQ(Count("BILLING"), 0);
    EXPECT_EQ(Count("BILLSOUT"), 0);
    EXPECT_EQ(Count("CONTACT", "AcctNum = 'D400'"), 0);
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), "|BOUTCONT");

    // Corrected, the same list saves: the bill of 02/10/2026 with its 200.00 principal.
    W().BillInfo().WizBills[0][2] = QStringLiteral("12.50");
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    ASSERT_EQ(Count("BILLSOUT", "AcctNum = 'D400'"), 1);
    EXPECT_DOUBLE_EQ(Query("SELECT BillInt FROM BILLSOUT").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(Query("SELECT BillPrin FROM BILLSOUT").toDouble(), 200.0);
}

// Every amount box of the wizard reads through the one checked reader: an
// amount beyond what the books hold is refused naming its box, when the box
// is left (Tab) and at Next, and never taken as 0 or as typed; left behind
// with Back, it is refused at Next of its step all the same. Mended, the
// steps go on and Finish hands the amounts to the tab.
TEST_F(WizBillTest, AnAmountTheBooksCannotHoldIsRefusedNamingItsBox)
{
    const QString tooLarge = "999999999999999"; // the fifteen digits a box takes
    const auto refusal = [](const QString& box) {
        return Exact("The entry in \"" + box + "\" is refused: the books hold no amount beyond "
                     "922,337,203,685,477.00, either sign.");
    };
    const QString payment = "Periodic Pymt. to be billed", insurance = "Insurance Escrow pymt. to be billed";
    StartAdding("E500");
    RunWizard([&](W_& w) {
        Next(w);
        Type(w, B::CityStZip, "Springfield");
        Next(w);
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 4);
        {
            // Next leaves the box (its leave check) and checks the step.
            ModalScript script;
            Type(w, B::PerPymt, tooLarge);
            script.MsgBox("Invalid Entry", refusal(payment), forms::vbOK)
                .MsgBox("Invalid Entry", refusal(payment), forms::vbOK);
            Next(w);
            script.Verify();
            EXPECT_EQ(w.CurStep, 4);
            EXPECT_EQ(QApplication::focusWidget(), w.txtBInfo(B::PerPymt));
            EXPECT_EQ(Field(w, B::PerPymt), tooLarge);
        }
        Type(w, B::PerPymt, "250");
        Next(w);
        ASSERT_EQ(w.CurStep, 5);
        {
            ModalScript script;
            Type(w, B::InsEscro, tooLarge);
            script.MsgBox("Invalid Entry", refusal(insurance), forms::vbOK);
            testing_support::Press(Qt::Key_Tab);
            script.Verify();
            EXPECT_EQ(QApplication::focusWidget(), w.txtBInfo(B::InsEscro));
            EXPECT_EQ(Field(w, B::InsEscro), tooLarge);
            // Back takes no leave check: the step's Next still refuses it.
            Back(w);
            ASSERT_EQ(w.CurStep, 4);
            Next(w);
            ASSERT_EQ(w.CurStep, 5);
            script.MsgBox("Invalid Entry", refusal(insurance), forms::vbOK)
                .MsgBox("Invalid Entry", refusal(insurance), forms::vbOK);
            Next(w);
            script.Verify();
            EXPECT_EQ(w.CurStep, 5);
            EXPECT_EQ(QApplication::focusWidget(), w.txtBInfo(B::InsEscro));
        }
        Type(w, B::InsEscro, "10");
        Next(w);
        ASSERT_EQ(w.CurStep, 6);
        ThroughTheSummary(w);
    });
    W().Modes().cmdEditSave_Click(4);
    ASSERT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_DOUBLE_EQ(Query("SELECT PerPymt FROM BILLING WHERE AcctNum = 'E500'").toDouble(), 250.0);
    EXPECT_DOUBLE_EQ(Query("SELECT TotEscro FROM BILLING WHERE AcctNum = 'E500'").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(Query("SELECT BillAmt FROM BILLING WHERE AcctNum = 'E500'").toDouble(), 260.0);
}

TEST_F(WizBillTest, StepRefusals)
{
    StartAdding("D400");
    RunWizard([&](W_& w) {
        Next(w);
        {
            // Both the name and the address missing: one question naming both.
            Clear(w, B::BillName);
            ModalScript script;
            script.MsgBox("Please note...",
                          Exact("The Mailing Name and Address entries appear to be incomplete.\r\n\r\n"
                                "Do you want to continue?"),
                          forms::vbNo);
            Next(w);
            EXPECT_EQ(w.CurStep, 1);
            EXPECT_EQ(QApplication::focusWidget(), w.txtBInfo(B::BillName));
        }
        Type(w, B::BillName, "EVANS, DOT");
        Type(w, B::Addr1, "9 Oak Ave");
        Type(w, B::CityStZip, "Springfield");
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 3);
        {
            Click(w.chkInclInt);
            Click(w.chkIntOnly);
            ModalScript script;
            script.MsgBox("Conflicting entries...", Contains("'Interest Only' option requires"), forms::vbNo);
            Next(w);
            EXPECT_EQ(w.CurStep, 3);
            script.MsgBox("Conflicting entries...", Contains("'Interest Only' option requires"), forms::vbYes);
            Next(w);
            EXPECT_TRUE(w.chkInclInt->isChecked());
            EXPECT_EQ(Field(w, B::SchdBal), W_::kIntOnlyBalance);
        }
        ASSERT_EQ(w.CurStep, 4);
        Back(w);
        {
            // Interest-only switched off again: a reminder of the payment.
            ModalScript script;
            Click(w.chkIntOnly);
            script.MsgBox("Check corresponding data...",
                          Exact("Please enter the 'Periodic Payment to be billed' on the next screen."), forms::vbOK);
            Next(w);
            script.Verify();
            EXPECT_EQ(Field(w, B::SchdBal), "0.00");
        }
        ASSERT_EQ(w.CurStep, 4);
        {
            // No periodic payment: No keeps the user in the field.
            Type(w, B::PerPymt, "0");
            ModalScript script;
            script.MsgBox("Please confirm entry", Contains("You have not entered a 'Periodic Payment"), forms::vbNo);
            Focus(w.txtBInfo(B::MatyDate));
            script.Verify();
            EXPECT_EQ(QApplication::focusWidget(), w.txtBInfo(B::PerPymt));
            Type(w, B::PerPymt, "250");
            Type(w, B::MatyDate, "13/45/2026");
            script.MsgBox("Date Input Error...", Contains(""), forms::vbOK)
                .MsgBox("Invalid date entry...",
                        Exact("The 'Maturity Date' field must be filled in with a valid date (or left blank)."),
                        forms::vbOK);
            Next(w);
            EXPECT_EQ(w.CurStep, 4);
        }
        Clear(w, B::MatyDate);
        Next(w);
        ASSERT_EQ(w.CurStep, 6);
        Next(w);
        ASSERT_EQ(w.CurStep, 7);
        {
            Clear(w, B::NextDue);
            ModalScript script;
            script.MsgBox("REQUIRED FIELD", Contains("Missing date in Next Payment Due field"), forms::vbOK)
                .MsgBox("Required entry", Exact("The 'First Payment Due' field must be filled in with a valid date."),
                        forms::vbOK);
            Next(w);
            EXPECT_EQ(w.CurStep, 7);
        }
        Type(w, B::NextDue, "4/10/26");
        Back(w);
        Existing(w, 2);
        {
            // Not current, yet the dates are the same.
            ModalScript script;
            script.MsgBox("Conflicting entries", Contains("not current but the Next- and Oldest Payment Due dates are "
                                                          "the same!"),
                          forms::vbOK);
            Next(w);
            EXPECT_EQ(w.CurStep, 8);
        }
        {
            Click(w.optOldBills(0));
            Type(w, B::SchdBal, "9000");
            ModalScript script;
            script.MsgBox("Conflicting entries...",
                          Contains("'Account is current' but the 'Scheduled Balance' field does not match"),
                          forms::vbOK);
            Next(w);
            EXPECT_EQ(w.CurStep, 8);
        }
        {
            Type(w, B::LastDue, "4/20/26");
            ModalScript script;
            script.MsgBox("Inconsistent dates...", Contains("Oldest Due Date [04/20/2026] is LATER"), forms::vbOK);
            Focus(w.txtBInfo(B::SchdBal));
            script.Verify();
            EXPECT_EQ(QApplication::focusWidget(), w.txtBInfo(B::LastDue));
            script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"),
                          forms::vbYes);
            Click(w.cmdCancle);
        }
    },
              true);
}

TEST_F(WizBillTest, CancelFromStepZeroAndLater)
{
    StartAdding("D400");
    RunWizard([&](W_& w) { Click(w.cmdCancle); }, true);
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), kIdle);
    EXPECT_EQ(Mode(), CrvnBas::RecModeAdd);
    EXPECT_EQ(BInfo(B::AcctNum), "D400");

    RunWizard(
        [&](W_& w) {
            Next(w);
            Type(w, B::Addr1, "changed");
            ModalScript script;
            script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"),
                          forms::vbNo);
            Click(w.cmdCancle);
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(Field(w, B::Addr1), "changed");
            // The title bar's close box is Cancel too.
            script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"),
                          forms::vbYes);
            w.close();
        },
        true);
    EXPECT_EQ(forms::Tag(W().BillInfo().cmdWizardB), kIdle);
    EXPECT_NE(BInfo(B::Addr1), "changed");
    EXPECT_EQ(Mode(), CrvnBas::RecModeAdd);
}

TEST_F(WizBillTest, WeeklyEstimateStartsAfterToday)
{
    // Today is Monday 3/16/2026: Tuesday gives 3/17; Monday then gives the
    // next Monday, never today.
    StartAdding("D400");
    RunWizard([&](W_& w) {
        Next(w);
        Type(w, B::Addr1, "9 Oak Ave");
        Type(w, B::CityStZip, "Springfield");
        Next(w);
        ASSERT_EQ(w.CurStep, 2);
        Focus(w.cboFreq);
        w.cboFreq->setCurrentIndex(6);
        Focus(w.cboDueDt);
        EXPECT_EQ(w.cboDueDt->currentText(), "Monday");
        w.cboDueDt->setCurrentIndex(1);
        Focus(w.cboFreq);
        EXPECT_EQ(Field(w, B::NextDue), "03/17/2026");
        Focus(w.cboDueDt);
        w.cboDueDt->setCurrentIndex(0);
        Focus(w.cboFreq);
        EXPECT_EQ(Field(w, B::NextDue), "03/23/2026");
        ModalScript script;
        script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"), forms::vbYes);
        Click(w.cmdCancle);
    },
              true);
}

TEST_F(WizBillTest, DueDayCalculatorAndDateKeys)
{
    StartAdding("D400");
    RunWizard([&](W_& w) {
        Next(w);
        Type(w, B::Addr1, "9 Oak Ave");
        Type(w, B::CityStZip, "Springfield");
        Next(w);
        ASSERT_EQ(w.CurStep, 2);
        // An estimated next due date follows another due day.
        Focus(w.cboDueDt);
        w.cboDueDt->setCurrentIndex(19);
        Focus(w.cboFreq);
        EXPECT_EQ(Field(w, B::NextDue), "04/20/2026");
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 4);
        // Plus on an empty date field gives tomorrow, minus then today.
        Focus(w.txtBInfo(B::MatyDate));
        QTest::keyClick(w.txtBInfo(B::MatyDate), '+');
        EXPECT_EQ(Field(w, B::MatyDate), "03/17/2026");
        QTest::keyClick(w.txtBInfo(B::MatyDate), '-');
        EXPECT_EQ(Field(w, B::MatyDate), "03/16/2026");
        Clear(w, B::MatyDate);
        // The payment calculator hands its payment to the field.
        QString calculated;
        {
            ModalScript script;
            script.Dialog("Periodic Payment Calculator", [&](QDialog& d) {
                auto& c = static_cast<frmCalcPymt&>(d);
                TypeInto(c.txtLCTerm(0), "10");
                Click(c.cmdCalc);
                calculated = c.txtLCPymt->text();
                Click(c.cmdCopy);
            });
            Click(w.cmdCalcPymt);
        }
        ASSERT_FALSE(calculated.isEmpty());
        EXPECT_EQ(Field(w, B::PerPymt), calculated);
        EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::PerPymt].toDouble(),
                         rt::ParseCurrency(calculated).value_or(-1));
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 7);
        // A first payment typed by the user: another due day asks before it moves the date.
        Type(w, B::NextDue, "4/15/26");
        Focus(w.cmdHelp);
        Back(w);
        Back(w);
        Back(w);
        Back(w);
        ASSERT_EQ(w.CurStep, 2);
        {
            ModalScript script;
            script.MsgBox("Adjust Next Payent Due date?",
                          Contains("The 'Next Payment Due' entry (04/15/2026) reflects a different \"day\" than your "
                                   "'Normal Pymt. Date' selection (20th)"),
                          forms::vbCancel);
            Focus(w.cboDueDt);
            Focus(w.cboFreq);
        }
        EXPECT_EQ(w.cboDueDt->currentText(), "15th");
        EXPECT_EQ(Field(w, B::NextDue), "04/15/2026");
        ModalScript script;
        script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"), forms::vbYes);
        Click(w.cmdCancle);
    },
              true);
}

// ---- Import of an amortization file ----------------------------------------------------------

namespace {

QByteArray FwdFile(const QString& version, int freq, const QString& first, const QString& escrow)
{
    QStringList lines{version, "h", "h", "h", "h", QString::number(freq) + ",0", first, "512.34", "1,2", "l", "l"};
    lines << "0,0,0,a,b,0," + escrow + ",0,x,x,x,x,x,x,7";
    lines << "l";
    lines << "p,p,p,p,p,\"SMITH, JOHN\",9 Oak Ave,,Springfield,1,z,z,z";
    return lines.join("\r\n").toUtf8() + "\r\n";
}

} // namespace

TEST_F(WizBillTest, ImportFillsTheEntries)
{
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        int freq;
        const char* escrow;
        const char* frequency;
        const char* dueDay;
    };
    const Case cases[] = {{"code 1, no escrow", 1, "0,0,0", "Bi-Weekly", "Monday"},
                          {"code 6, escrow discarded", 6, "100,50,25", "Semi-Mthly", "5th & 20th"},
                          {"code 9", 9, "0,0,0", "Weekly", "Monday"}};
    StartAdding("D400");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.write(QStringLiteral("loan%1.FWD").arg(c.freq),
                                       FwdFile("7.5", c.freq, "04/05/2026", QString::fromUtf8(c.escrow)));
        RunWizard(
            [&](W_& w) {
                ModalScript script;
                script.OpenFile("Open", path);
                if (QString::fromUtf8(c.escrow) != "0,0,0")
                    script.MsgBox("Escrow amounts discarded...", Contains("These escrow amounts will be ignored"),
                                  forms::vbOK);
                script.MsgBox("Import completed", Contains("Data has been imported"), forms::vbOK);
                Click(w.cmdImport);
                script.Verify();
                EXPECT_EQ(Field(w, B::BillName), "SMITH, JOHN");
                EXPECT_EQ(Field(w, B::CityStZip), "Springfield");
                EXPECT_EQ(w.cboFreq->currentText(), QString::fromUtf8(c.frequency));
                EXPECT_EQ(w.cboDueDt->currentText(), QString::fromUtf8(c.dueDay));
                EXPECT_EQ(Field(w, B::PerPymt), "512.34");
                EXPECT_EQ(Field(w, B::NextDue), "04/05/2026");
                EXPECT_EQ(Field(w, B::TotEscro), "0.00");
                EXPECT_FALSE(w.NextDueEstimated);
                EXPECT_DOUBLE_EQ(W().BillInfo().Draft().Working()[B::BillAmt].toDouble(), 512.34);
                // The import changed the entries: Cancel asks on the first step too.
                script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"),
                              forms::vbNo);
                Click(w.cmdCancle);
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(w.CurStep, 0);
                script.MsgBox("New Billing Info Wizard", Exact("Are you sure you want to exit the Wizard?"),
                              forms::vbYes);
                Next(w);
                Click(w.cmdCancle);
            },
            true);
    }
}

TEST_F(WizBillTest, ImportRefusals)
{
    testing_support::TempDir dir;
    const QByteArray good = FwdFile("7.5", 2, "04/05/2026", "0,0,0");
    const QString text = dir.write("loan.txt", good);
    const QString old = dir.write("old.fwd", FwdFile("5.9", 2, "04/05/2026", "0,0,0"));
    const QString cut = dir.write("cut.fwd", good.left(good.indexOf("1,2")));
    StartAdding("D400");
    RunWizard(
        [&](W_& w) {
            ModalScript script;
            script.OpenFile("Open", text)
                .MsgBox("Invalid File Type",
                        Exact("The selected file - loan.txt - is not a Ferrowind (.fwd) file.  Please try again."),
                        forms::vbOK)
                .OpenFile("Open", "");
            Click(w.cmdImport);
            script.OpenFile("Open", old)
                .MsgBox("Unable to import data",
                        Exact("Sorry ... only version 6 and higher of the Ferrowind files can be imported."),
                        forms::vbOK)
                .MsgBox("Import failed...", Exact("The requested data was not loaded."), forms::vbOK);
            Click(w.cmdImport);
            script.OpenFile("Open", cut)
                .MsgBox("which ERROR",
                        Exact("Error loading cut.fwd ...\r\nItem 10 (a schedule setting) is missing: the file ends "
                              "too early."),
                        forms::vbOK)
                .MsgBox("Import failed...", Exact("The requested data was not loaded."), forms::vbOK);
            Click(w.cmdImport);
            script.Verify();
            // Nothing was filled.
            EXPECT_EQ(Field(w, B::BillName), "EVANS, DOT");
            EXPECT_EQ(Field(w, B::PerPymt), "0.00");
            EXPECT_EQ(w.cboFreq->currentText(), "Monthly");
            EXPECT_TRUE(w.NextDueEstimated);
            Click(w.cmdCancle);
        },
        true);
}

// The wizard's late-fee box takes a click as the account tab's does: ticked
// and clear by turns, never the grey look (which the finish saves as off).
TEST_F(WizBillTest, TheLateFeeBoxTicksAndClearsByClicks)
{
    StartAdding("D400");
    CrvnBas::Prefs.LateFeesOn = true;
    RunWizard([&](W_& w) {
        Next(w);
        Type(w, B::Addr1, "9 Oak Ave");
        Type(w, B::CityStZip, "Springfield");
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 3);
        QCheckBox* box = w.chkChgLtFees;
        ASSERT_TRUE(box->isEnabled());
        EXPECT_EQ(box->checkState(), Qt::Checked);
        Click(box);
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
        Click(box);
        EXPECT_EQ(box->checkState(), Qt::Checked);
        Next(w);
        ASSERT_EQ(w.CurStep, 4);
        Type(w, B::PerPymt, "250");
        Next(w);
        Next(w);
        ASSERT_EQ(w.CurStep, 7);
        Next(w);
        Next(w); // Finish
    });
    W().Modes().cmdEditSave_Click(4);
    EXPECT_EQ(Mode(), CrvnBas::RecModeView);
    EXPECT_EQ(Query("SELECT ChgLtFees FROM BILLING WHERE AcctNum = 'D400'").toInt(), 1);
}
