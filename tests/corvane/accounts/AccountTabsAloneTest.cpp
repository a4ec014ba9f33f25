// The account tabs made on their own, without the main window: two pages, a
// small book, the account session and a host that records what the tabs ask
// of the window. What they paint of the account, what their Save hands the
// accounts controller, and an entry they refuse.
#include "corvane/accounts/AccountTabHost.h"
#include "corvane/accounts/AccountTabs.h"

#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/session/AccountSession.h"
#include "corvane/session/AccountsController.h"
#include "corvane/settings/Prefs.h"
#include "corvane/transactions/AccrualRun.h"
#include "corvane/transactions/Accruals.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace {

namespace C = CrvnBas::col::LNCUST;
using testing_support::Exact;
using testing_support::ModalScript;

class NoAccruals : public transactions::AccrualHost
{
public:
    session::AccountSession& Session() override { throw std::logic_error("no accrual expected"); }
    CrvnBas::AccountEdits GatherAccountEdits() override { throw std::logic_error("no accrual expected"); }
    dao::DataControl& TranList() override { throw std::logic_error("no accrual expected"); }
    void ShowTransaction() override {}
    bool SetPopulating(bool) override { return false; }
};

// The window as the tabs see it, with what they asked of it.
class FakeHost : public accounts::AccountTabHost
{
public:
    explicit FakeHost(dao::DataControl& list) : list_(list) {}

    bool populating = false;
    bool inactive = false;
    bool buttonsEnabled = false;
    int tab = accounts::TabInfo;
    QString status;
    QString remembered;
    QWidget* focusCtl = nullptr;
    int listFocused = 0;
    // What the tabs last told of the escrow switch to the other tabs.
    struct EscrowSwitch
    {
        bool on = false;
        QString balance;
        double totEscro = -1;
        double billAmt = -1;
    };
    std::optional<EscrowSwitch> escrow;
    // The billing tab's draft of the billing row.
    CrvnBas::BillingDraft billing;
    QWidget window;
    std::array<styledButton*, 2> notes{new styledButton(&window), new styledButton(&window)};

    bool Populating() const override { return populating; }
    void SetPopulating(bool p) override { populating = p; }
    bool Opening() const override { return false; }
    QWidget* Window() override { return &window; }
    bool IsHelpButton(const QWidget*) const override { return false; }
    int CurrentTab() const override { return tab; }
    void ShowTab(int t) override { tab = t; }
    void SelectTab(int t) override { tab = t; }
    int ShownTab() const override { return tab; }
    dao::DataControl& AccountList() override { return list_; }
    void FocusAccountList() override { ++listFocused; }
    void SetStatusText(const QString& text) override { status = text; }
    void SetFocusCtl(QWidget* control) override { focusCtl = control; }
    QWidget* FocusCtl() const override { return focusCtl; }
    void RememberEntry(const QString& text) override { remembered = text; }
    void ShowInactive(bool i) override { inactive = i; }
    std::span<styledButton* const> NotesButtons() override { return notes; }
    reports::ReportWindow NotesReportWindow() override { return {}; }
    bool ToolTipsShown() const override { return false; }
    void EnableAccountButtons() override { buttonsEnabled = true; }
    void ShowEscrowSwitch(bool on, const QString& balance, double totEscro, double billAmt) override
    {
        escrow = EscrowSwitch{on, balance, totEscro, billAmt};
    }
    CrvnBas::BillingDraft& BillingTabDraft() override { return billing; }
    transactions::AccrualHost& Accruals() override { return accruals_; }
    void EnableTabsForView() override {}
    void ShowAccountTabsInView() override {}
    void ReloadAccount(const QString&) override {}
    void ShowNewestTransaction() override {}

private:
    dao::DataControl& list_;
    NoAccruals accruals_;
};

// A book of two accounts made from the template, listed by name: PAYER, PAT
// (P1, active, fixed 6 % on 365/360, with a contact row) and QUINN, QUE (Q2,
// inactive).
class AccountTabsAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CrvnBas::Prefs = CrvnBas::Preferences{};
        ASSERT_TRUE(testing_support::CopyTemplateBook(path_));
        db_ = dao::Database::Open(path_);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, UnpdInt, "
                    "NoteDate, LastUpdt, ActiveAC, EscrowAC, Floating, RateIndx) VALUES "
                    "('P1', 'PAYER, PAT', 1000, 1000, 6, 6, 1, 12.5, '2025-06-01', '2026-03-16', 1, 0, 0, 0), "
                    "('Q2', 'QUINN, QUE', 500, 400, 5, 5, 0, 0, '2025-01-01', '2026-01-31', 0, 0, 0, 0)");
        db_.Execute("INSERT INTO CONTACT (AcctNum, Addr1, Phone1) VALUES ('P1', '1 MAIN ST', '555-0101')");
        for (auto* dc : {&list_, &contacts_, &dates_})
            dc->SetDatabase(db_);
        list_.SetRecordSource(QStringLiteral("Select * FROM LNCUST ORDER BY AcctName;"));
        list_.Refresh();
        contacts_.SetRecordSource(QStringLiteral("Select * FROM CONTACT ORDER BY AcctNum;"));
        CrvnBas::MainData& data = CrvnBas::MainWindowData();
        data.db = &db_;
        data.dcCust = &list_;
        data.dcContact = &contacts_;
        data.dcDates = &dates_;
        CrvnBas::Book().DataFileName = path_;
        CrvnBas::Book().RecMode = CrvnBas::RecModeView;

        host_ = std::make_unique<FakeHost>(list_);
        auto* pages = new QVBoxLayout(&host_->window);
        auto* info = new QWidget;
        auto* status = new QWidget;
        pages->addWidget(info);
        pages->addWidget(status);
        tabs_ = std::make_unique<accounts::AccountTabs>(*host_, flags_, session_, db_);
        tabs_->Build(info, status, &host_->window);
    }
    void TearDown() override
    {
        tabs_.reset();
        host_.reset();
        CrvnBas::MainWindowData() = CrvnBas::MainData{};
        CrvnBas::Book().DataFileName.clear();
        CrvnBas::Book().RecMode = CrvnBas::RecModeView;
        CrvnBas::Book().EditChanged = false;
        for (auto* dc : {&list_, &contacts_, &dates_})
            dc->Close();
        db_.Close();
    }

    QVariant Stored(const QString& sql)
    {
        dao::Recordset rs = db_.OpenRecordset(sql);
        const QVariant v = rs.EOF_() ? QVariant() : rs.Value(0);
        rs.Close();
        return v;
    }

    rt::ClockOverride clock_{QDate(2026, 3, 16)};
    testing_support::TempDir dir_;
    const QString path_ = dir_.file(QStringLiteral("book.mdb"));
    dao::Database db_;
    dao::DataControl list_, contacts_, dates_;
    session::AccountSession session_;
    accounts::EntryFlags flags_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<accounts::AccountTabs> tabs_;
};

// The account the list stands on, painted from its row: the boxes, options
// and copies, its contact, the effective rate, the payoff quote and the
// inactive mark; the session holds the account as read.
TEST_F(AccountTabsAlone, PaintsTheAccountTheListStandsOn)
{
    const struct
    {
        const char* acct;
        const char* name;
        const char* balance;
        const char* rate;
        int basis;
        bool active;
        const char* address;
        const char* effective;
        const char* payoff;
        QDate payoffDate; // today, or the last accrual of an inactive account
    } cases[] = {
        {"P1", "PAYER, PAT", "1,000.00", "6.0000", 1, true, "1 MAIN ST", "{ Effective rate = 6.0833% }", "$1,012.50",
         QDate(2026, 3, 16)},
        {"Q2", "QUINN, QUE", "400.00", "5.0000", 0, false, "", "{ Effective rate = 5.0000% }", "$400.00",
         QDate(2026, 1, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acct);
        if (QLatin1String(c.acct) == QLatin1String("Q2"))
            list_.GetRecordset().MoveNext();
        tabs_->PopCust(1);

        accounts::AccountTabs& t = *tabs_;
        EXPECT_EQ(t.CustText(C::AcctNum), c.acct);
        EXPECT_EQ(t.txtCust(C::AcctName)->text(), c.name);
        EXPECT_EQ(t.txtCust(C::CurrBal)->text(), c.balance);
        EXPECT_EQ(t.txtCust(C::CurrRate)->text(), c.rate);
        EXPECT_TRUE(t.optIntBas(c.basis)->isChecked());
        EXPECT_TRUE(t.optRtType(0)->isChecked());
        EXPECT_FALSE(t.txtCust(C::RateIndx)->isEnabled());
        EXPECT_EQ(t.chkAcctActive->isChecked(), c.active);
        EXPECT_EQ(host_->inactive, !c.active);
        EXPECT_EQ(t.txtContact(CrvnBas::col::CONTACT::Addr1)->text(), c.address);
        // The status tab's heading and the last payment date's copy.
        EXPECT_EQ(t.txtCust0(accounts::TabStatus)->text(), c.acct);
        EXPECT_EQ(t.txtCust1(accounts::TabStatus)->text(), c.name);
        EXPECT_EQ(t.lblEffRt->text(), c.effective);
        EXPECT_EQ(t.pnlPayoff->text(), c.payoff);
        EXPECT_EQ(t.PayoffAsOf, c.payoffDate);
        ASSERT_TRUE(session_.account.has_value());
        EXPECT_EQ(session_.account->acctNum.trimmed(), c.acct);
        EXPECT_FALSE(host_->populating);
    }
}

// Save hands what the boxes hold to the accounts controller: a rate changed
// on an account is saved with the link that carries it, a new account is
// opened and the list read again; the session holds the account as written.
TEST_F(AccountTabsAlone, SaveHandsTheEntriesToTheController)
{
    {
        SCOPED_TRACE("rate changed");
        CrvnBas::Book().RecMode = CrvnBas::RecModeEdit;
        tabs_->PopCust(1);
        tabs_->txtCust(C::CurrRate)->setText(QStringLiteral("7.0000"));
        int err = 0;
        tabs_->SaveCust(CrvnBas::saveEdit, err);
        EXPECT_EQ(err, 0);
        EXPECT_DOUBLE_EQ(Stored("SELECT CurrRate FROM LNCUST WHERE AcctNum = 'P1'").toDouble(), 7.0);
        EXPECT_EQ(Stored("SELECT TranDescr FROM LNTRAN WHERE AcctNum = 'P1'").toString(), session::kAccountRateDescr);
        ASSERT_TRUE(session_.account.has_value());
        EXPECT_DOUBLE_EQ(session_.account->currRate, 7.0);
    }
    {
        SCOPED_TRACE("new account");
        CrvnBas::Book().RecMode = CrvnBas::RecModeAdd;
        tabs_->PopCust(0);
        EXPECT_TRUE(host_->buttonsEnabled);
        EXPECT_EQ(tabs_->txtCust(C::CurrBal)->text(), "0.00");
        tabs_->SetCustText(C::AcctNum, QStringLiteral("N3"));
        tabs_->SetCustText(C::AcctName, QStringLiteral("NEWMAN, NED"));
        tabs_->SetCustText(C::OrigAmt, QStringLiteral("500.00"));
        tabs_->SetCustText(C::CurrBal, QStringLiteral("500.00"));
        tabs_->txtContact(CrvnBas::col::CONTACT::Addr1)->setText(QStringLiteral("3 NEW RD"));
        int err = 0;
        tabs_->SaveCust(CrvnBas::saveAdd, err);
        EXPECT_EQ(err, 0);
        EXPECT_DOUBLE_EQ(Stored("SELECT CurrBal FROM LNCUST WHERE AcctNum = 'N3'").toDouble(), 500.0);
        EXPECT_EQ(Stored("SELECT Addr1 FROM CONTACT WHERE AcctNum = 'N3'").toString(), "3 NEW RD");
        EXPECT_EQ(list_.GetRecordset().RecordCount(), 3);
        ASSERT_TRUE(session_.account.has_value());
        EXPECT_EQ(session_.account->acctNum.trimmed(), "N3");
    }
}

// A new account's number already in use is refused as the box is left: the
// message names its holder, the focus goes back into the box, and the
// record keeps no number.
TEST_F(AccountTabsAlone, RefusesANumberAlreadyInUse)
{
    CrvnBas::Book().RecMode = CrvnBas::RecModeAdd;
    tabs_->PopCust(0);
    host_->window.show();
    QApplication::setActiveWindow(&host_->window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_->window));
    QLineEdit* number = tabs_->txtCust(C::AcctNum);
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("p1"));
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...",
                      Exact("Account number P1 is already in use by PAYER, PAT.\r\n\r\n"
                            "Please assign a UNIQUE identifier for this new account."),
                      forms::vbOK);
        // The user clicks into the name box.
        QTest::mouseClick(tabs_->txtCust(C::AcctName), Qt::LeftButton);
    }
    EXPECT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(number->text(), "P1");
    EXPECT_EQ(tabs_->Cust().Working()[C::AcctNum].toString(), "");
    EXPECT_FALSE(flags_.FieldChanged);
}

// The escrow switch of an account with an escrow balance and a billing row
// (500.00 a period and 50/30/20 of escrow). In view mode it beeps, goes back
// and hands the focus to the list. In edit mode, off: its balance and due read
// "n/a" and close, the escrow window's button closes, the other tabs are told
// to close theirs with a bill of the periodic payment alone, and the records
// follow; on again: the balance on file comes back with the escrow amounts.
TEST_F(AccountTabsAlone, EscrowSwitchOpensAndClosesTheEscrowBoxes)
{
    namespace B = CrvnBas::col::BILLING;
    db_.Execute("UPDATE LNCUST SET EscrowAC = 1, EscroBal = 75 WHERE AcctNum = 'P1'");
    db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, NextDue, BillAmt, PerPymt, InsEscro, "
                "TaxEscro, OthEscro, TotEscro, EscroDue) VALUES ('P1', 'PAYER, PAT', 'PAT', 2, '2026-04-01', 600, "
                "500, 50, 30, 20, 100, 25)");
    list_.Refresh();
    tabs_->PopCust(1);
    // The billing tab's part: the billing row as loaded into its draft.
    ASSERT_TRUE(session_.billing.has_value());
    session_.billing->IntoRow(host_->billing.Working());
    host_->window.show();
    QApplication::setActiveWindow(&host_->window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_->window));
    QCheckBox* box = tabs_->chkEscAcct;
    ASSERT_TRUE(box->isChecked());
    EXPECT_TRUE(tabs_->cmdEscroBal->isEnabled());

    {
        SCOPED_TRACE("view mode");
        const int beeps = forms::BeepCount();
        const int focused = host_->listFocused;
        testing_support::Click(box);
        QApplication::processEvents();
        EXPECT_EQ(forms::BeepCount(), beeps + 1);
        EXPECT_TRUE(box->isChecked());
        EXPECT_GT(host_->listFocused, focused);
        EXPECT_FALSE(host_->escrow.has_value());
        EXPECT_EQ(tabs_->txtCust(C::EscroBal)->text(), "75.00");
    }

    CrvnBas::Book().RecMode = CrvnBas::RecModeEdit;
    CrvnBas::Book().EditChanged = false;
    const struct
    {
        const char* step;
        bool on;
        const char* balance;
        const char* escrowDue;
        double storedBalance;
        double totEscro;
        double billAmt;
    } steps[] = {
        {"off", false, "n/a", "n/a", 0, 0, 500},
        {"on again", true, "75.00", "25.00", 75, 100, 600},
    };
    for (const auto& c : steps) {
        SCOPED_TRACE(c.step);
        testing_support::Click(box);
        EXPECT_EQ(box->isChecked(), c.on);
        QLineEdit* balance = tabs_->txtCust(C::EscroBal);
        EXPECT_EQ(balance->text(), c.balance);
        EXPECT_EQ(balance->isEnabled(), c.on);
        EXPECT_EQ(balance->isReadOnly(), !c.on);
        EXPECT_EQ(tabs_->txtCustEscrowDue->text(), c.escrowDue);
        EXPECT_EQ(tabs_->txtCustEscrowDue->isEnabled(), c.on);
        EXPECT_EQ(tabs_->cmdEscroBal->isEnabled(), c.on);
        ASSERT_TRUE(host_->escrow.has_value());
        EXPECT_EQ(host_->escrow->on, c.on);
        EXPECT_EQ(host_->escrow->balance, c.balance);
        EXPECT_DOUBLE_EQ(host_->escrow->totEscro, c.totEscro);
        EXPECT_DOUBLE_EQ(host_->escrow->billAmt, c.billAmt);
        EXPECT_DOUBLE_EQ(tabs_->Cust().Working()[C::EscroBal].toDouble(), c.storedBalance);
        EXPECT_DOUBLE_EQ(host_->billing.Working()[B::TotEscro].toDouble(), c.totEscro);
        EXPECT_DOUBLE_EQ(host_->billing.Working()[B::BillAmt].toDouble(), c.billAmt);
        // The separate escrow amounts stay for the day it is switched on again.
        EXPECT_DOUBLE_EQ(host_->billing.Working()[B::InsEscro].toDouble(), 50.0);
        EXPECT_TRUE(CrvnBas::Book().EditChanged);
    }
}

} // namespace
