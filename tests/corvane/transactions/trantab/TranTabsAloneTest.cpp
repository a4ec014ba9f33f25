// The transaction tabs made on their own, without the main window: two tab
// pages, a small book, the account session and a host that records what the
// tabs ask of the window. What they paint from the book, and what their Save
// hands the transactions controller.
#include "corvane/transactions/TranTabHost.h"
#include "corvane/transactions/TranTabs.h"

#include "corvane/dialogs/TabStrip.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/records/RecordWriters.h"
#include "corvane/session/AccountSession.h"
#include "corvane/settings/Prefs.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "support/FirstValue.h"
#include "support/TempDir.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QWidget>
#include <vector>
#include <gtest/gtest.h>

#include <memory>

namespace {

namespace T = CrvnBas::col::LNTRAN;
using testing_support::Contains;
using testing_support::ModalScript;

// The window as the tabs see it, with what they asked of it.
class FakeHost : public transactions::TranTabHost
{
public:
    bool populating = false;
    bool skipLostFocus = false;
    int tab = tabstrip::TabTranDetail;
    QString status;
    QString caption = QStringLiteral("1 transaction for Acct. A1 - ASHE, AL");
    QByteArray bookmark;
    QWidget* focusCtl = nullptr;

    bool Enabled() const override { return true; }
    bool Populating() const override { return populating; }
    void SetPopulating(bool p) override { populating = p; }
    bool Opening() const override { return false; }
    bool LoadingAccount() const override { return false; }
    long AccountRows() const override { return 1; }
    bool AccountShowsFixedRate() const override { return true; }
    int CurrentTab() const override { return tab; }
    void ShowTab(int t) override { tab = t; }
    void SelectTab(int t) override { tab = t; }
    int ShownTab() const override { return tab; }
    bool TabEnabled(int) const override { return true; }
    void EnableTab(int, bool) override {}
    void NewOrCancel(int) override {}
    void EditOrSave(int) override {}
    void BeginViewAfterDelete() override {}
    void EndViewAfterDelete(long) override {}
    QByteArray& TranBookmark() override { return bookmark; }
    void RereadAccountList() override {}
    QWidget* BillsDuePanel() override { return nullptr; }
    bool TakeSkipEvent() override { return false; }
    QString GridCaption() const override { return caption; }
    void SetGridCaption(const QString& c) override { caption = c; }
    void SetStatusText(const QString& text) override { status = text; }
    QWidget* FocusCtl() const override { return focusCtl; }
    void SetFocusCtl(QWidget* control) override { focusCtl = control; }
    void FocusAccountList() override {}
    bool EnterNext(QWidget*) override { return false; }
    bool SkipLostFocus() const override { return skipLostFocus; }
    void SetSkipLostFocus(bool skip) override { skipLostFocus = skip; }
    bool FieldRuleRuns(QWidget*, bool, bool) override { return false; }
    bool IsDateButton(const QWidget*) const override { return false; }
    void ShowFunctionKeys(bool) override {}
    void ShowWait(const QString&) override {}
    void HideWait() override {}
};

// A book of one fixed-rate account, A1: 1,000.00 at 6 % on 365/365, accrued
// to 03/01/2026 by its one link, a payment of 40.00 interest and 60.00
// principal.
class TranTabsAlone : public ::testing::Test
{
protected:
    void SetUp() override { CrvnBas::Prefs = CrvnBas::Preferences{}; }
    void TearDown() override
    {
        Drop();
        CrvnBas::Book().RecMode = CrvnBas::RecModeView;
        CrvnBas::Prefs = CrvnBas::Preferences{};
    }

    // The tabs made in pages of their own over a new book, in record mode `mode`.
    transactions::TranTabs& Make(int mode)
    {
        Drop();
        const QString path = dir_.file(QStringLiteral("book%1.mdb").arg(++books_));
        EXPECT_TRUE(testing_support::CopyTemplateBook(path));
        db_ = dao::Database::Open(path);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName, OrigAmt, CurrBal, OrigRate, CurrRate, IntBasis, NoteDate, "
                    "LastUpdt, LastPayDt, LastTranDt, UnpdInt, ActiveAC, EscrowAC, Floating) VALUES ('A1', 'ASHE, AL', "
                    "1060, 1000, 6, 6, 0, '2025-06-01', '2026-03-01', '2026-03-01', '2026-03-01', 0, 1, 0, 0)");
        db_.Execute("INSERT INTO LNTRAN (AcctNum, TranDate, PostDate, IntPymt, PrinPymt, LtFeePymt, OtherPymt, "
                    "EscroPmt, TranDescr, TranRate, DaysAccr, IntAccr, LastUpdt, UnpdInt, OldPrin, Floating, NoFloat, "
                    "FloatIndx, OldRate, OldEscro) VALUES ('A1', '2026-03-01', '2026-03-01 10:00:00', 40, 60, 0, 0, 0, "
                    "'March payment', 6, 28, 40, '2026-02-01', 0, 1060, 0, 0, 0, 6, 0)");
        session_.ForgetAccount();
        session_.CurAcctNum = QStringLiteral("A1");
        session_.CurAcctName = QStringLiteral("ASHE, AL");
        session_.LoadAccount(db_, QStringLiteral("A1"));
        // What the session tells the window's other tabs from now on.
        told_.clear();
        listening_ = session_.Subscribe([this](session::Changes c) { told_.push_back(c); });
        CrvnBas::Book().RecMode = mode;
        for (auto* dc : {&links_, &billing_, &bills_}) {
            *dc = std::make_unique<dao::DataControl>();
            (*dc)->SetDatabase(db_);
        }
        links_->SetRecordSource(QStringLiteral("SELECT * FROM LNTRAN WHERE AcctNum = ? ORDER BY TranDate, PostDate"),
                                {QStringLiteral("A1")});
        links_->Refresh();
        host_ = std::make_unique<FakeHost>();
        host_->populating = true; // as the window fills its tabs
        listTab_ = std::make_unique<QWidget>();
        detailTab_ = std::make_unique<QWidget>();
        (new QWidget(listTab_.get()))->setObjectName(QStringLiteral("vseMainFields2"));
        (new QWidget(detailTab_.get()))->setObjectName(QStringLiteral("vseMainFields3"));
        auto* tabs = new transactions::TranTabs(listTab_.get(), detailTab_.get(), *host_, session_, db_, *links_,
                                                *billing_, *bills_);
        host_->populating = false;
        return *tabs;
    }
    void Drop()
    {
        detailTab_.reset();
        listTab_.reset();
        host_.reset();
        for (auto* dc : {&links_, &billing_, &bills_}) {
            if (*dc)
                (*dc)->Close();
            dc->reset();
        }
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
    std::unique_ptr<dao::DataControl> links_, billing_, bills_;
    std::unique_ptr<FakeHost> host_;
    std::unique_ptr<QWidget> listTab_, detailTab_;
};

TEST_F(TranTabsAlone, PaintsTheLinkShownAndTheAccountsStatus)
{
    transactions::TranTabs& tabs = Make(CrvnBas::RecModeView);
    ASSERT_EQ(tabs.dbgTran->model()->rowCount(), 1);
    tabs.PopTran(1);

    EXPECT_EQ(tabs.txtTran(T::TranDate)->text(), "03/01/2026");
    EXPECT_EQ(tabs.txtTran(T::IntPymt)->text(), "40.00");
    EXPECT_EQ(tabs.txtTran(T::PrinPymt)->text(), "60.00");
    EXPECT_EQ(tabs.txtTran(T::TranDescr)->text(), "March payment");
    EXPECT_EQ(tabs.lblTran(T::OldPrin)->text(), "1,060.00");
    EXPECT_EQ(tabs.lblNewPrin->text(), "1,000.00");
    EXPECT_EQ(tabs.lblTotTrAmt->text(), "Total amount of payments = 100.00");
    // The status box from the account's record; no escrow account.
    EXPECT_EQ(tabs.lblCurrBal->text(), "1,000.00");
    EXPECT_EQ(tabs.lblCurrUpdt->text(), "03/01/2026");
    EXPECT_EQ(tabs.lblEscrowBal->text(), "n/a");
    // The account's copies over both tabs and the grid's caption.
    for (int t : {tabstrip::TabTranList, tabstrip::TabTranDetail}) {
        EXPECT_EQ(tabs.txtCust0(t)->text(), "A1");
        EXPECT_EQ(tabs.txtCust1(t)->text(), "ASHE, AL");
    }
    EXPECT_EQ(tabs.dbgTranCaption->text(), host_->caption);
    // A payment shown in view mode offers its receipt; no deletion, no date button.
    EXPECT_FALSE(tabs.cmdPrtRecpt->isHidden());
    EXPECT_TRUE(tabs.cmdDelTran->isHidden());
    EXPECT_FALSE(tabs.cmdCalndr5->isEnabled());
}

// A new payment in add mode: what the boxes accepted goes to the controller,
// which writes the link and the account's new balance; an amount typed and
// not taken by its box's rule is refused by name and nothing is written.
TEST_F(TranTabsAlone, SaveHandsTheAcceptedPaymentToTheController)
{
    const struct
    {
        const char* name;
        bool taken;      // the principal box's rule took the typed amount
        int result;
        double links;    // links of A1 in the file after
        double balance;  // A1's balance after
    } cases[] = {
        {"amount taken", true, tabstrip::SaveResult::Saved, 2, 750},
        {"amount not taken", false, tabstrip::SaveResult::Refused, 1, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        transactions::TranTabs& tabs = Make(CrvnBas::RecModeAdd);
        tabs.PopTran(0);
        EXPECT_EQ(tabs.txtTran(T::TranDate)->text(), "03/16/2026");
        EXPECT_EQ(tabs.lblTran(T::OldPrin)->text(), "1,000.00");
        tabs.txtTran(T::PrinPymt)->setText(QStringLiteral("250"));
        if (c.taken) {
            ASSERT_TRUE(tabs.TakeTranField(T::PrinPymt, tabs.txtTran(T::LtFeePymt)));
        }

        int result = 0;
        {
            ModalScript script;
            if (c.taken) // the account has no billing row: the payment pays no bill
                script.MsgBox("MESSAGE", Contains("No outstanding bills found."), forms::vbOK);
            else
                script.MsgBox("Data was not saved...", Contains("is not valid and nothing was saved"), forms::vbOK);
            tabs.SaveTran(CrvnBas::saveAdd, result);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_DOUBLE_EQ(Stored("SELECT COUNT(*) FROM LNTRAN WHERE AcctNum = 'A1'"), c.links);
        EXPECT_DOUBLE_EQ(Stored("SELECT CurrBal FROM LNCUST WHERE AcctNum = 'A1'"), c.balance);
        if (c.taken) {
            EXPECT_DOUBLE_EQ(Stored("SELECT PrinPymt FROM LNTRAN WHERE TranDate = '2026-03-16'"), 250);
            ASSERT_TRUE(session_.account.has_value());
            EXPECT_EQ(session_.account->currBal, CrvnBas::Cents::Of(750));
            // The window's other tabs hear of the account and its links once.
            const session::Changes posted = session::Changes(session::Part::Account) | session::Part::Links;
            EXPECT_EQ(told_, std::vector<session::Changes>{posted});
        } else {
            EXPECT_TRUE(told_.empty());
        }
    }
}

} // namespace
