// Edit > Delete selected account made without the main window: a bare
// widget, a small book, the account session and a host that records what the
// deletion asks of the window. What it writes through the accounts
// controller, what it says, and what it hands back to the window.
#include "corvane/accounts/AccountDelete.h"

#include "corvane/accounts/AccountTabs.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/records/RecordBuffers.h"
#include "corvane/session/AccountSession.h"

#include "platform/dao/DataControl.h"
#include "platform/dao/Database.h"
#include "platform/forms/Forms.h"
#include "platform/runtime/Runtime.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qt::StringLiterals;
using testing_support::Contains;
using testing_support::Exact;
using testing_support::ModalScript;

class FakeDeleteHost : public accounts::DeleteHost
{
public:
    bool ready = true;
    int tab = accounts::TabStatus;
    int listFocused = 0;
    int statsRead = 0;
    int reloads = 0;
    QStringList shownAsItStands;

    bool Ready() const override { return ready; }
    int ShownTab() const override { return tab; }
    void ShowTab(int t) override { tab = t; }
    void FocusAccountList() override { ++listFocused; }
    void ReadFileStats() override { ++statsRead; }
    void ReloadAccounts() override { ++reloads; }
    void ShowAccountAsItStands(const QString& acctNum) override { shownAsItStands << acctNum; }
};

// Two accounts; A-1 has a billing row and a bill, and is the session's account.
class AccountDeleteAlone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = dir_.file(u"book.mdb"_s);
        ASSERT_TRUE(testing_support::CopyTemplateBook(path));
        db_ = dao::Database::Open(path);
        db_.Execute("INSERT INTO LNCUST (AcctNum, AcctName) VALUES ('A-1', 'Smith A'), ('A-2', 'Adams')");
        db_.Execute("INSERT INTO BILLING (AcctNum, AcctName, BillName, NextDue) VALUES "
                    "('A-1', 'Smith A', 'Smith A', '2026-04-01')");
        db_.Execute("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillPrin) VALUES ('A-1', '2026-03-01', 10, 90)");
        accounts_ = std::make_unique<dao::DataControl>();
        accounts_->SetDatabase(db_);
        accounts_->SetRecordSource(u"Select * FROM LNCUST ORDER BY AcctName;"_s);
        accounts_->Refresh();
        session_.LoadAccount(db_, u"A-1"_s);
        window_.setObjectName(u"Corvane"_s);
    }
    void TearDown() override
    {
        accounts_->Close();
        db_.Close();
    }

    bool Delete() { return accounts::mnuEditCustDelete_Click(host_, &window_, db_, session_, *accounts_); }
    long Rows(const QString& table, const QString& acct)
    {
        dao::Recordset rs = db_.OpenRecordset(u"SELECT COUNT(*) FROM "_s + table + u" WHERE AcctNum = ?"_s, {acct});
        const long n = rs.Value(0).toLongLong();
        rs.Close();
        return n;
    }
    long Rows(const QString& acct)
    {
        return Rows(u"LNCUST"_s, acct) + Rows(u"BILLING"_s, acct) + Rows(u"BILLSOUT"_s, acct);
    }

    rt::ClockOverride clock_{QDate(2026, 3, 16)};
    testing_support::TempDir dir_;
    dao::Database db_;
    session::AccountSession session_;
    std::unique_ptr<dao::DataControl> accounts_;
    FakeDeleteHost host_;
    QWidget window_;
};

const QString kQuestion = u"You have chosen to delete all records for:\r\nA-1 - Smith A"_s;

// Yes: the account's rows go in one write, the window is enabled again, the
// session takes the posting year the write gave the file, and the window is
// asked to read its lists again and show the first tab.
TEST_F(AccountDeleteAlone, YesDeletesTheAccountWithItsRows)
{
    session_.CurrPostYr = 0;
    {
        ModalScript script;
        script.MsgBox(u"Please confirm action..."_s, Contains(kQuestion), forms::vbYes)
            .MsgBox(u"Procedure Status..."_s, Exact(u"3 records deleted.  "_s), forms::vbOK);
        EXPECT_TRUE(Delete());
        script.Verify();
    }
    EXPECT_EQ(Rows(u"A-1"_s), 0);
    EXPECT_EQ(Rows(u"A-2"_s), 1);
    EXPECT_EQ(session_.CurrPostYr, 2026);
    EXPECT_EQ(host_.reloads, 1);
    EXPECT_EQ(host_.statsRead, 1);
    EXPECT_EQ(host_.tab, accounts::TabInfo);
    EXPECT_TRUE(window_.isEnabled());
    EXPECT_FALSE(HoldIt::IsLoaded());
}

// Whatever stops it before the write leaves every row and asks nothing more
// of the window than the focus back on the list.
TEST_F(AccountDeleteAlone, NothingIsDeletedWhenRefusedOrDeclined)
{
    const struct
    {
        const char* name;
        bool ready;
        bool emptyList;
        int beeps;
        int listFocused;
    } cases[] = {
        {"window not ready", false, false, 1, 0},
        {"no accounts in the list", true, true, 0, 1},
        {"No to the question", true, false, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host_ = FakeDeleteHost{};
        host_.ready = c.ready;
        accounts_->SetRecordSource(c.emptyList ? u"Select * FROM LNCUST WHERE AcctNum = 'none';"_s
                                               : u"Select * FROM LNCUST ORDER BY AcctName;"_s);
        accounts_->Refresh();
        const int beeps = forms::BeepCount();
        ModalScript script;
        if (c.emptyList)
            script.MsgBox(u"Unable to Proceed"_s, Exact(u"No records in file!"_s), forms::vbOK);
        else if (c.ready)
            script.MsgBox(u"Please confirm action..."_s, Contains(kQuestion), forms::vbNo);
        EXPECT_FALSE(Delete());
        script.Verify();
        EXPECT_EQ(forms::BeepCount(), beeps + c.beeps);
        EXPECT_EQ(host_.listFocused, c.listFocused);
        EXPECT_EQ(host_.reloads, 0);
        EXPECT_EQ(host_.tab, accounts::TabStatus);
        EXPECT_EQ(Rows(u"A-1"_s), 3);
    }
}

} // namespace
