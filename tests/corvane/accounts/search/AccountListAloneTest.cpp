// The account list made on its own, without the main window: two panels, a
// small book, the account session and a host that records what the list asks
// of the window. Its search finds and selects an account or says it found
// none, a find on the billing rows moves the list to their account, and its
// order switch keeps the account selected.
#include "corvane/accounts/AccountList.h"
#include "corvane/accounts/ListHost.h"

#include "corvane/accounts/AccountTabs.h"
#include "corvane/app/AppState.h"
#include "corvane/records/OpenBook.h"
#include "corvane/session/AccountSession.h"

#include "controls/button/styledButton.h"
#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/dao_ui/GridModel.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;
using testing_support::Exact;
using testing_support::ModalScript;

// The window as the list sees it, with what the list asked of it.
class FakeHost : public accounts::ListHost
{
public:
    int mode = CrvnBas::RecModeView;
    int tab = accounts::TabInfo;
    dao::DataControl* billing = nullptr;
    std::vector<Search::Group> groupsAsked;
    std::vector<int> tabsFocused;
    QString status;
    QWidget* focusCtl = nullptr;

    bool HasFile() const override { return true; }
    int RecMode() const override { return mode; }
    bool Enabled() const override { return true; }
    bool Populating() const override { return false; }
    bool Opening() const override { return false; }
    int CurrentTab() const override { return tab; }
    int ShownTab() const override { return tab; }
    bool TabEnabled(int) const override { return true; }
    void ShowTab(int t) override { tab = t; }
    void FocusTab(int t) override { tabsFocused.push_back(t); }
    QWidget* TabControl(const QString&) const override { return nullptr; }
    dao::DataControl& GroupRows(Search::Group group) override
    {
        groupsAsked.push_back(group);
        return *billing;
    }
    void SetStatusText(const QString& text) override { status = text; }
    QWidget* FocusCtl() const override { return focusCtl; }
    void SetFocusCtl(QWidget* control) override { focusCtl = control; }
};

// A book of four accounts, two of them billed: in name order Adams,
// Smith A, Smithers, Zed (B-1).
class AccountListAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedApp_ = CrvnBas::App;
        CrvnBas::App.IniPath = dir_.write(u"Corvane.ini"_s, "[SrchCustFlds]\nnbr=1\n0=Account Number00\n"
                                                            "1=Account Name01\n[SrchBInfoFlds]\nnbr=0\n"
                                                            "0=Billing Name02\n");
        CrvnBas::App.SortIndex = 0;

        const QString path = dir_.file(u"book.mdb"_s);
        ASSERT_TRUE(testing_support::CopyTemplateBook(path));
        db_ = dao::Database::Open(path);
        for (const auto& [num, name] : {std::pair{"A-1", "Smith A"}, std::pair{"A-2", "Adams"},
                                        std::pair{"A-3", "Smithers"}, std::pair{"B-1", "Zed"}})
            db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES (?, ?)", {num, name});
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES "
                    "('A-1', 'Smith A', 'Smith Billing', '2026-01-01'), ('B-1', 'Zed', 'Zed Billing', '2026-01-01')");

        accounts_ = std::make_unique<dao::DataControl>();
        accounts_->SetDatabase(db_);
        accounts_->SetRecordSource(u"Select * FROM LNCUST ORDER BY AcctName;"_s);
        accounts_->Refresh();
        billing_ = std::make_unique<dao::DataControl>();
        billing_->SetDatabase(db_);
        billing_->SetRecordSource(u"Select * FROM BILLING ORDER BY AcctNum;"_s);
        billing_->Refresh();
        host_.billing = billing_.get();

        window_ = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window_.get());
        auto* searchRow = new QWidget(window_.get());
        auto* listPanel = new QWidget(window_.get());
        column->addWidget(searchRow);
        column->addWidget(listPanel, 1);
        list_ = new accounts::AccountList(searchRow, listPanel, host_, session_, *accounts_);
        list_->dbgListing->show();
        window_->resize(700, 400);
        window_->show();
        list_->PopSrchVals(accounts::TabInfo);
    }
    void TearDown() override
    {
        window_.reset();
        billing_->Close();
        accounts_->Close();
        db_.Close();
        CrvnBas::App = savedApp_;
    }

    // The user picks an item of a list box: focus, choice, and the activation a click raises.
    static void Pick(QComboBox* box, const QString& text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        testing_support::Focus(box);
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // The search row set to `field`, `op` and the typed `text`.
    void Criteria(const QString& field, const QString& op, const QString& text)
    {
        Pick(list_->cboSrch[0], field);
        Pick(list_->cboSrch[1], op);
        testing_support::TypeInto(list_->txtSrch, text);
    }
    void ClickSearch(int button) { testing_support::Click(list_->cmdSrch[button]); }
    QString Current(const dao::DataControl& dc, const QString& column)
    {
        return dc.GetRecordset().Value(column).toString();
    }
    int GridRow() const { return list_->dbgListing->currentIndex().row(); }

    testing_support::TempDir dir_;
    CrvnBas::AppState savedApp_;
    dao::Database db_;
    session::AccountSession session_;
    std::unique_ptr<dao::DataControl> accounts_;
    std::unique_ptr<dao::DataControl> billing_;
    FakeHost host_;
    std::unique_ptr<QWidget> window_;
    accounts::AccountList* list_ = nullptr;
};

// A find selects the first account that matches in the list's order, in the
// data control and in the grid, and offers Find Next; one that matches
// nothing says so and leaves the account selected as it was.
TEST_F(AccountListAlone, AFindSelectsTheMatchOrSaysItFoundNone)
{
    EXPECT_EQ(list_->lblSortSrch[1]->text(), u"Search Customers:"_s);
    ASSERT_EQ(list_->cboSrch[0]->count(), 2);

    const struct
    {
        const char* op;
        const char* text;
        const char* found; // null: nothing matches
        int row;           // the grid's row after the find
    } cases[] = {
        {"Contains", "smith", "Smith A", 1},
        {"Equals", "ZED", "Zed", 3},
        {"Starts with", "Adams", "Adams", 0},
        {"Equals", "Smith", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        accounts_->GetRecordset().MoveFirst();
        Criteria(u"Account Name"_s, QString::fromUtf8(c.op), QString::fromUtf8(c.text));
        ASSERT_TRUE(list_->cmdSrch[0]->Enabled());
        {
            ModalScript script;
            if (c.found == nullptr)
                script.MsgBox(u"Not Found"_s, Exact(u"No records found matching your current search criteria."_s),
                              forms::vbOK);
            ClickSearch(0);
        }
        EXPECT_EQ(Current(*accounts_, u"AcctName"_s), c.found ? QString::fromUtf8(c.found) : u"Adams"_s);
        EXPECT_EQ(GridRow(), c.row);
        EXPECT_EQ(list_->FindNextOn, c.found != nullptr);
        EXPECT_EQ(list_->cmdSrch[1]->Enabled(), c.found != nullptr);
    }
    // The account group searches the list's own rows.
    EXPECT_TRUE(host_.groupsAsked.empty());

    // Find Next goes on from the match, and says when there is no more.
    Criteria(u"Account Name"_s, u"Starts with"_s, u"smith"_s);
    ClickSearch(0);
    ClickSearch(1);
    EXPECT_EQ(Current(*accounts_, u"AcctName"_s), u"Smithers"_s);
    EXPECT_EQ(GridRow(), 2);
    {
        ModalScript script;
        script.MsgBox(u"Not Found"_s, Exact(u"No more records found matching your current search criteria."_s),
                      forms::vbOK);
        ClickSearch(1);
    }
    EXPECT_EQ(Current(*accounts_, u"AcctName"_s), u"Smithers"_s);
    EXPECT_FALSE(list_->FindNextOn);
}

// Outside view mode the buttons only beep: nothing is searched.
TEST_F(AccountListAlone, TheButtonsBeepOutsideViewMode)
{
    Criteria(u"Account Name"_s, u"Contains"_s, u"zed"_s);
    host_.mode = CrvnBas::RecModeEdit;
    const int beeps = forms::BeepCount();
    ClickSearch(0);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    EXPECT_EQ(Current(*accounts_, u"AcctName"_s), u"Adams"_s);
    EXPECT_FALSE(list_->FindNextOn);
}

// On the Billing Info tab the find runs on the rows the host gives for the
// billing group; a billing row of another account moves the list to it.
TEST_F(AccountListAlone, ABillingFindMovesTheListToItsAccount)
{
    host_.tab = accounts::TabBillInfo;
    list_->PopSrchVals(accounts::TabBillInfo);
    EXPECT_EQ(list_->lblSortSrch[1]->text(), u"Search Billing Info:"_s);
    Criteria(u"Billing Name"_s, u"Contains"_s, u"zed"_s);
    ClickSearch(0);

    EXPECT_EQ(host_.groupsAsked, std::vector<Search::Group>{Search::Group::Billing});
    EXPECT_EQ(Current(*billing_, u"BillName"_s), u"Zed Billing"_s);
    EXPECT_EQ(Current(*accounts_, u"AcctName"_s), u"Zed"_s);
    EXPECT_EQ(GridRow(), 3);
    EXPECT_FALSE(list_->Srch.SearchingBills);
    EXPECT_TRUE(forms::Tag(list_->lblSortSrch[2]).isEmpty());
}

// The order switch reads the list again in the other order with the same
// account selected, and the grid shows it at its new place.
TEST_F(AccountListAlone, TheOrderSwitchKeepsTheSelectedAccount)
{
    ASSERT_EQ(Current(*accounts_, u"AcctName"_s), u"Adams"_s);
    const struct
    {
        const char* order;
        const char* source;
        int sortIndex;
        int row;          // Adams's row
        const char* top;  // the grid's first name
        const char* caption;
    } cases[] = {
        {"Account Number", "AcctNumSort", 1, 1, "Smith A", "2 of 4"},
        {"Account Name", "NameSort", 0, 0, "Adams", "1 of 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        Pick(list_->cboSort, QString::fromUtf8(c.order));
        EXPECT_EQ(accounts_->RecordSource(), QString::fromUtf8(c.source));
        EXPECT_EQ(CrvnBas::App.SortIndex, c.sortIndex);
        EXPECT_EQ(Current(*accounts_, u"AcctName"_s), u"Adams"_s);
        EXPECT_EQ(accounts_->Caption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(GridRow(), c.row);
        EXPECT_EQ(list_->dbgListingModel->index(0, 0).data().toString(), QString::fromUtf8(c.top));
    }
}

// A click on the grid in view mode hands the focus to the tab shown when it
// lists the account's rows; in another mode it only beeps.
TEST_F(AccountListAlone, AClickOnTheGridFollowsTheTabAndTheMode)
{
    const struct
    {
        int tab;
        int mode;
        std::vector<int> focused;
        int beeps;
    } cases[] = {
        {accounts::TabInfo, CrvnBas::RecModeView, {}, 0},
        {accounts::TabTranList, CrvnBas::RecModeView, {accounts::TabTranList}, 0},
        {accounts::TabBillInfo, CrvnBas::RecModeView, {accounts::TabBillInfo}, 0},
        {accounts::TabBillsOut, CrvnBas::RecModeView, {}, 0},
        {accounts::TabBillInfo, CrvnBas::RecModeEdit, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab * 10 + c.mode);
        host_.tab = c.tab;
        host_.mode = c.mode;
        host_.tabsFocused.clear();
        const int beeps = forms::BeepCount();
        const QRect first = list_->dbgListing->visualRect(list_->dbgListingModel->index(0, 0));
        QTest::mouseClick(list_->dbgListing->viewport(), Qt::LeftButton, {}, first.center());
        EXPECT_EQ(host_.tabsFocused, c.focused);
        EXPECT_EQ(forms::BeepCount(), beeps + c.beeps);
    }
}

} // namespace
