// Every window of the program opened as a user meets it, on this platform's
// fonts: each text must fit its control and each window the smallest screen.
// With CORVANE_SHOTS set the windows are saved as pictures there.
#include "corvane/accounts/AccountsFixture.h"
#include "corvane/accounts/frmWizNewAcct.h"
#include "corvane/frame/WizardAdapter.h"
#include "corvane/billing/frmWizBillInfo.h"
#include "corvane/reports/frmCustomRept.h"
#include "corvane/dialogs/frmPrefs.h"
#include "corvane/accounts/frmNotes.h"
#include "corvane/dialogs/frmAbout.h"
#include "corvane/dialogs/frmCalendar.h"
#include "corvane/dialogs/frmDBUtil.h"
#include "corvane/dialogs/frmFileStats.h"
#include "corvane/reports/TranType.h"
#include "corvane/reports/frmPostType.h"
#include "corvane/transactions/YrEndEOP.h"
#include "corvane/transactions/frmAutoPost.h"
#include "corvane/dialogs/frmCalcPymt.h"
#include "corvane/transactions/frmEscrow.h"
#include "corvane/transactions/frmFltRate.h"
#include "corvane/transactions/frmPayBills.h"
#include "corvane/transactions/frmRenewal.h"
#include "corvane/billing/BillRuns.h"
#include "corvane/billing/PrntBills.h"
#include "corvane/records/RecordBuffers.h"
#include "platform/forms/IndexTab.h"
#include "platform/print/Printers.h"
#include "support/Readable.h"

using namespace accounts_test;
using testing_support::Shoot;
using testing_support::Unreadable;

namespace {

// Values as long as the book's columns hold, where a cut shows first.
std::vector<Row> LongAccounts()
{
    // The first row fills its text and amount columns with wide values. The second leaves many
    // columns out, such as Maker2, LastPayDt and Notes, so a sparse record is in the book too. The
    // small-windows test repeats the first row's number, name and 1187654.32 balance as literals,
    // so a change here must be made there as well.
    return {Row{{"AcctNum", "A002486"}, {"AcctName", "BRIGHTWATER MARINE INC"}, {"Maker1", "BRIGHTWATER MARINE INC"},
                {"Maker2", "HARTWELL, JONATHAN Q"}, {"Comment", "1998 boat and trailer"}, {"Officer", "R. MENDEZ"},
                {"OrigAmt", 1250000.0}, {"CurrBal", 1187654.32}, {"OrigRate", 7.5}, {"CurrRate", 7.125},
                {"IntBasis", 1}, {"NoteDate", "2024-01-15"}, {"LastPayDt", "2026-02-01"},
                {"LastTranDt", "2026-02-01"}, {"LastUpdt", "2026-02-01"}, {"UnpdInt", 12345.67},
                {"IntPdLf", 123456.78}, {"IntPdYTD", 10000.0}, {"RateIndx", 0.0}, {"LFDue", 5.0},
                {"Floating", 0}, {"BrOffice", "MAIN"}, {"Secured", 1}, {"ActiveAC", 1}, {"EscrowAC", 1},
                {"EscroBal", 2075.0}, {"Notes", 1}, {"Addr1", "12345 NORTHWEST HARBORVIEW DR"},
                {"EMail", "accounts.payable@brightwatermarine.example"}},
            Row{{"AcctNum", "A002487"}, {"AcctName", "HARTWELL, JONATHAN Q"}, {"OrigAmt", 1000.0},
                {"CurrBal", 1000.0}, {"CurrRate", 6.25}, {"IntBasis", 2}, {"NoteDate", "2025-06-30"},
                {"LastUpdt", "2025-12-31"}, {"Floating", 0}, {"ActiveAC", 1}, {"EscrowAC", 0}}};
}

class ReadableWindowsTest : public AccountsTest
{
protected:
    // Uses EXPECT rather than ASSERT, so one unreadable window is recorded as a failure while the
    // calling loop goes on to the next step or tab.
    void Expect(QWidget* window, const QString& what)
    {
        const QStringList problems = Unreadable(window, what);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
    void OpenBook()
    {
        // The book is opened before the window is shown, and a row is selected last, because later
        // tests take the current account from the session and the account tab.
        Open(MakeBook(LongAccounts()));
        W().show();
        QApplication::setActiveWindow(&W());
        SelectRow(0);
    }
    void ShowTab(int tab)
    {
        // CurTab is the window's own note of its tab. It is written together with the control's
        // index so that the two agree when a test then calls the mode handlers.
        W().vsIndexTab1->setCurrentIndex(tab);
        W().CurTab = tab;
        // Pending layout and paint events run here; without this the page could be measured before
        // it has taken its final size.
        QCoreApplication::processEvents();
    }
};

TEST_F(ReadableWindowsTest, MainWindowEachTabInViewAndEditMode)
{
    OpenBook();
    Shoot(&W(), "main-window");
    // This loop follows the tab count, so an added tab is measured in view without a change here.
    // The list of pairs below is fixed, and a new tab that can be edited or added to must be
    // entered there by hand.
    for (int tab = 0; tab < W().vsIndexTab1->count(); ++tab) {
        ShowTab(tab);
        Expect(&W(), QStringLiteral("tab %1 in view").arg(tab));
        Shoot(&W(), QStringLiteral("main-tab%1").arg(tab));
    }
    // The tabs that edit the account or its billing; New on the others.
    for (const auto& [tab, edit] : {std::pair{0, true}, {1, true}, {2, false}, {4, true}, {5, false}}) {
        ShowTab(tab);
        // The handler returns the tab it ends on, which need not be the one asked for, so the
        // label and the leaving click below use the returned number.
        const int shown = edit ? W().Modes().cmdEditSave_Click(tab) : W().Modes().cmdNewCan_Click(tab);
        QCoreApplication::processEvents();
        Expect(&W(), QStringLiteral("tab %1 in %2").arg(shown).arg(edit ? "edit" : "add"));
        // Cleared first so that the next click, which leaves edit or add mode, finds no pending
        // change to deal with.
        Book().EditChanged = false;
        W().Modes().cmdNewCan_Click(shown);
    }
}

TEST_F(ReadableWindowsTest, AccountWizardEachStep)
{
    OpenBook();
    ShowTab(0);
    W().Modes().cmdNewCan_Click(0);
    // Declared before the wizard, so it is destroyed after it.
    WizardAdapter host(W());
    frmWizNewAcct w(host);
    // The bound is inclusive because kFinalStep is itself the index of a step.
    for (int step = 0; step <= frmWizNewAcct::kFinalStep; ++step) {
        // The step is set directly and then drawn, with no Next button pressed, so blank fields
        // cannot hold the walk back at an early page.
        w.CurStep = step;
        w.ShowStep();
        Expect(&w, QStringLiteral("account wizard step %1").arg(step));
        Shoot(&w, QStringLiteral("account-wizard-%1").arg(step));
    }
    w.hide();
    Book().EditChanged = false;
    W().Modes().cmdNewCan_Click(0);
}

TEST_F(ReadableWindowsTest, BillingWizardEachStep)
{
    OpenBook();
    ShowTab(4);
    W().Modes().cmdNewCan_Click(4);
    // Unlike the account wizard, this one takes the main window's billing object without an
    // adapter, but tab 4 must likewise be in add mode first.
    frmWizBillInfo w(W().BillInfo());
    for (int step = 0; step <= frmWizBillInfo::kFinalStep; ++step) {
        w.CurStep = step;
        w.ShowStep();
        Expect(&w, QStringLiteral("billing wizard step %1").arg(step));
        Shoot(&w, QStringLiteral("billing-wizard-%1").arg(step));
    }
    w.hide();
    Book().EditChanged = false;
    W().Modes().cmdNewCan_Click(4);
}

TEST_F(ReadableWindowsTest, CustomizeReportForEachFamily)
{
    OpenBook();
    for (const char* family : {"List Accounts", "Trial Balance", "Billing Info Summary", "Past Due"}) {
        frmCustomRept d(QString::fromLatin1(family), App.IniPath, frmCustomRept::MainWindowChoices(&W()));
        Expect(&d, QStringLiteral("Customize Report for %1").arg(QLatin1String(family)));
        // Spaces become hyphens in the picture's name: "Past Due" is saved under custom-Past-Due.
        Shoot(&d, QStringLiteral("custom-%1").arg(QString::fromLatin1(family).replace(u' ', u'-')));
    }
}

// The program's smaller windows, each filled as the long book fills it.
TEST_F(ReadableWindowsTest, SmallWindowsWithLongValues)
{
    OpenBook();
    Prefs.FloatRateOn = true;
    // A fixed day keeps the bill and renewal windows the same whenever the test runs.
    const QDate today(2026, 3, 1);
    std::vector<transactions::OutstandingBill> bills(2);
    bills[0] = {QDate(2026, 1, 1), {12345.67, 100000.00, 25.00, 1234.56, 2075.00}, QDate(2026, 1, 16)};
    // Zeros in the third and fourth amounts put empty charges beside the filled ones of the first
    // bill. Both bills' dates fall before the fixed day.
    bills[1] = {QDate(2026, 2, 1), {12345.67, 100000.00, 0.00, 0.00, 2075.00}, QDate(2026, 2, 16)};
    transactions::RenewalLoadInfo renewal;
    renewal.acctNum = "A002486";
    renewal.acctName = "BRIGHTWATER MARINE INC";
    renewal.maturity = QDate(2026, 6, 30);
    renewal.bills = bills;
    renewal.lastUpdt = QDate(2026, 2, 1);
    renewal.accrued = rt::Cents::Of(12345.67);
    renewal.currBal = rt::Cents::Of(1187654.32);
    renewal.escrowAccount = true;
    renewal.freqText = "Semi-Monthly";
    renewal.dueDayText = "1st & 15th";
    // Equals the first two amounts of each bill: 12345.67 + 100000.00 = 112345.67.
    renewal.perPymt = rt::Cents::Of(112345.67);
    renewal.insEscro = renewal.taxEscro = renewal.othEscro = rt::Cents::Of(1000);
    // The day after the 30 June maturity set above.
    renewal.nextDue = QDate(2026, 7, 1);
    renewal.lastDue = QDate(2026, 1, 1);
    renewal.today = today;

    // Holds makers rather than windows, so each window is built only when its turn comes. The
    // lambdas capture by reference and must run while bills, renewal and today are in scope.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"calculator", [&] { return std::make_unique<frmCalcPymt>(CalcPymtDefaults{"1,187,654.32", "7.1250", 1, 2, "Monthly"}, &W()); }},
        {"escrow", [&] { return std::make_unique<frmEscrow>(W().Db(), W().AccountTab().Cust().Working(), &W()); }},
        {"base-rates", [&] { return std::make_unique<frmFltRate>(W().Db(), &W()); }},
        {"autopost", [&] { return std::make_unique<frmAutoPost>(112345.67, &W()); }},
        {"pay-bills", [&] { return std::make_unique<frmPayBills>(bills, today, &W()); }},
        {"renewal", [&] { return std::make_unique<frmRenewal>(renewal, &W()); }},
        {"notes", [&] { return std::make_unique<frmNotes>(W().Db(), W().Session().CurAcctNum, W().Session().CurAcctName, &W()); }},
        {"about", [&] { return std::make_unique<frmAbout>(&W(), "5.0.0"); }},
        {"calendar", [&] { return std::make_unique<frmCalendar>(&W()); }},
        {"database-utilities", [&] { return std::make_unique<frmDBUtil>(&W()); }},
        {"file-statistics", [&] { return std::make_unique<frmFileStats>("File Statistics", "Accounts: 2", &W()); }},
        {"transaction-type", [&] { return std::make_unique<TranType>(W().Session().CurAcctNum, W().Session().CurAcctName, &W()); }},
        {"posting-type", [&] { return std::make_unique<PostType>(&W()); }},
        {"period-close", [&] { return std::make_unique<YrEndEOP>(W().Db(), &W()); }},
        {"print-bills", [&] { return std::make_unique<PrntBills>(W().BillRuns()); }},
    };
    for (const auto& [name, make] : windows) {
        // The pointer owns the window even where the main window is its parent. Deleting a child
        // first removes it from its parent, so it is not deleted twice.
        std::unique_ptr<QWidget> w = make();
        Expect(w.get(), name);
        Shoot(w.get(), name);
        w->hide();
    }
}

TEST_F(ReadableWindowsTest, PreferencesEachTab)
{
    // No book is opened here, since the dialog is given only printers and menu actions.
    Start();
    // A made-up printer list keeps the result independent of the machine's printers. The second
    // argument names the one entry in the list.
    print::FakePrinterSystem printers{{{"Office Laser", "LaserWriter", "ipp://office", {1, 5, 9, 256}}},
                                      "Office Laser"};
    print::PrinterSelection printer{printers};
    // The dialog receives these by address, so they are declared before it and outlive it.
    QAction tips, billsOld, delHistory;
    frmPrefs d(nullptr, printer, frmPrefs::MainItems{&tips, &billsOld, &delHistory});
    for (int tab = 0; tab < d.vsPTab->count(); ++tab) {
        d.vsPTab->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        Expect(&d, QStringLiteral("Preferences tab %1").arg(tab));
        Shoot(&d, QStringLiteral("prefs-%1").arg(tab));
    }
}

} // namespace
