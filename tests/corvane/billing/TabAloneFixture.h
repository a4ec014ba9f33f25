#pragma once
// A billing tab made on its own, without the main window: a host that
// stands for the window, and a fixture with a new book, the account session
// and the data controls the tab works over.

#include "corvane/billing/TabHost.h"
#include "corvane/dialogs/TabStrip.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"
#include "support/FirstValue.h"
#include "support/TempDir.h"

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace billing_test {

// The window as the tab sees it: its answers are fields a test sets, and it
// keeps what the tab asked of it.
class FakeTabHost : public billing::TabHost
{
public:
    int mode = CrvnBas::RecModeView;
    int tab = tabstrip::TabBillsOut;
    bool populating = false;
    bool fees = true;
    bool billingChanged = true;
    bool skipLostFocus = false;
    long billsState = -1;
    int reloads = 0;
    int hasRow = -1; // the Edit menu's billing items: -1 never set, else whether a row is shown
    QString status;
    QWidget* focusCtl = nullptr;
    styledButton save;
    styledButton add;
    // The other tabs' summary of the billing row.
    QWidget summaryPage;
    std::array<QLabel*, 5> billed{new QLabel(&summaryPage), new QLabel(&summaryPage), new QLabel(&summaryPage),
                                  new QLabel(&summaryPage), new QLabel(&summaryPage)};
    QLabel* billDue = new QLabel(&summaryPage);
    QLineEdit* prinDue = new QLineEdit(&summaryPage);
    QLineEdit* intDue = new QLineEdit(&summaryPage);
    QLineEdit* escrowDue = new QLineEdit(&summaryPage);

    bool HasFile() const override { return true; }
    bool HasAccounts() const override { return true; }
    void ReadFileStats() override {}
    bool Enabled() const override { return true; }
    int RecMode() const override { return mode; }
    void MarkBillingChanged(bool changed) override { billingChanged = changed; }
    bool Populating() const override { return populating; }
    void SetPopulating(bool p) override { populating = p; }
    bool Opening() const override { return false; }
    bool LoadingAccount() const override { return false; }
    int CurrentTab() const override { return tab; }
    void ShowTab(int t) override { tab = t; }
    bool TabEnabled(int) const override { return true; }
    void EnableTab(int, bool) override {}
    void CloseBillingTabs() override {}
    void CloseTabsQuietly(std::initializer_list<int>, int) override {}
    void ShowBillsState(long bills) override { billsState = bills; }
    void PaintAllTabs() override {}
    QString BillingText(int) const override { return QStringLiteral("PAYER, PAT"); }
    bool ChargesLateFees() const override { return fees; }
    bool EscrowAccount() const override { return false; }
    QString ContactLine(int) const override { return {}; }
    void ShowContact(const CrvnBas::ContactDraft&) override {}
    void RequeryContact() override {}
    void MarkTabStale(int) override {}
    billing::SummaryBoxes Summaries() override { return {billed, billDue, prinDue, intDue, escrowDue}; }
    void ShowBillingState(bool row) override { hasRow = row; }
    void DisableBillingDelete() override {}
    void FollowBillingList(const QString&, bool) override {}
    styledButton* NewButton(int) override { return &add; }
    styledButton* SaveButton(int) override { return &save; }
    void NewOrCancel(int) override {}
    void EditOrSave(int) override {}
    void ReturnToView(bool) override {}
    void ReloadAfterDelete() override {}
    void ReloadAccountShown() override { ++reloads; }
    void SetStatusText(const QString& text) override { status = text; }
    bool TipsShown() const override { return false; }
    void ShowHelp(int) override {}
    QWidget* FocusCtl() const override { return focusCtl; }
    void SetFocusCtl(QWidget* control) override { focusCtl = control; }
    void FocusAccountList() override {}
    bool EnterNext(QWidget*) override { return false; }
    bool LeaveCheckRuns(QWidget*, std::initializer_list<const QWidget*>, bool) override { return false; }
    void FieldRefused() override {}
    void MarkFieldChanged() override {}
    void SkipNextLostFocus() override { skipLostFocus = true; }
    void RememberEntry(const QString&) override {}
};

// Late fees on, today 03/16/2026; each Make of a test starts from NewBook.
class TabAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CrvnBas::Prefs = CrvnBas::Preferences{};
        CrvnBas::Prefs.LateFeesOn = true;
    }
    void TearDown() override
    {
        Drop();
        CrvnBas::Book().RecMode = CrvnBas::RecModeView;
        CrvnBas::Prefs = CrvnBas::Preferences{};
    }

    // A new book made from the template, with a new host in record mode
    // `mode`, a window for the tab's pages and the session's account forgotten.
    void NewBook(int mode)
    {
        Drop();
        const QString path = dir_.file(QStringLiteral("book%1.mdb").arg(++books_));
        EXPECT_TRUE(testing_support::CopyTemplateBook(path));
        db_ = dao::Database::Open(path);
        CrvnBas::Book().RecMode = mode;
        host_ = std::make_unique<FakeTabHost>();
        host_->mode = mode;
        window_ = std::make_unique<QWidget>();
        session_.ForgetAccount();
    }
    // The session on account `acct`, as the book holds it.
    void LoadAccount(const QString& acct, const QString& name)
    {
        session_.CurAcctNum = acct;
        session_.CurAcctName = name;
        session_.LoadAccount(db_, acct);
        // What the session tells the window's other tabs from now on.
        told_.clear();
        listening_ = session_.Subscribe([this](session::Changes c) { told_.push_back(c); });
    }
    // A data control over the book, for as long as the book.
    dao::DataControl& NewControl()
    {
        controls_.push_back(std::make_unique<dao::DataControl>());
        controls_.back()->SetDatabase(db_);
        return *controls_.back();
    }
    // The window and its tabs, the host, the data controls and the book let go.
    void Drop()
    {
        window_.reset();
        host_.reset();
        for (auto& dc : controls_)
            dc->Close();
        controls_.clear();
        if (db_.IsOpen())
            db_.Close();
    }
    double Stored(const QString& sql) { return testing_support::FirstValue(db_, sql); }

    rt::ClockOverride clock_{QDate(2026, 3, 16)};
    testing_support::TempDir dir_;
    int books_ = 0;
    dao::Database db_;
    session::AccountSession session_;
    std::vector<session::Changes> told_;
    session::Subscription listening_;
    std::vector<std::unique_ptr<dao::DataControl>> controls_;
    std::unique_ptr<FakeTabHost> host_;
    std::unique_ptr<QWidget> window_;
};

} // namespace billing_test
