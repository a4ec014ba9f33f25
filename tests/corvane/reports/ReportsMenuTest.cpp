// The Reports menu without the main window: a window of its own, a session
// handed to it and a fake host, over a small book. What the preview is
// handed is composed with the composer the menu installed, and the report's
// rows are read from the composed page.
#include "ReportsFixture.h"

#include "corvane/dialogs/HoldIt.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/reports/BillsReports.h"
#include "corvane/reports/ReportsMenu.h"
#include "corvane/session/AccountSession.h"
#include "platform/forms/Forms.h"
#include "support/ModalScript.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidget>

using namespace reports;
using namespace reports_test;
using namespace testing_support;

namespace {

class FakeHost : public ReportHost
{
public:
    QDate PayoffAsOf() const override { return {}; }
    void FocusAccountList() override { ++focused; }
    int focused = 0;
};

// What the preview was handed, as it stood while the preview was open.
struct Shown
{
    preview::ReportRequest request;
    QString style, pnum, tag;
    bool windowEnabled = true;
    QList<QList<QStringList>> tables; // the composed page's tables
};

class ReportsMenuTest : public ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        CrvnBas::App.OpenFlags[CrvnBas::OpenFlag::Ready] = true;
        CrvnBas::Book().Data.db = &db_;
        CrvnBas::Book().RecMode = CrvnBas::RecModeView;
        window_.window = &main_;
        window_.style = &style_;
        window_.pnum = &pnum_;
        window_.hideEscro = &hideEscro_;
        // Every item the menu connects, each an action of its own.
        for (QAction** item :
             {&items_.mnuReptListCust, &items_.mnuReptListNum, &items_.mnuReptListBr, &items_.mnuReptListOff,
              &items_.mnuReptListFltCust, &items_.mnuReptListFltNum, &items_.mnuReptListFltBr,
              &items_.mnuReptListFltOff, &items_.mnuReptListCustomize, &items_.mnuReptPostToday,
              &items_.mnuReptPostDefine, &items_.mnuReptTrlCust, &items_.mnuReptTrlBr, &items_.mnuReptTrlOff,
              &items_.mnuReptTrlCustomize, &items_.mnuReptListTran, &items_.mnuReptBSumryAll,
              &items_.mnuReptBSumryCustomize, &items_.mnuReptLastBills, &items_.mnuReptBoutAll,
              &items_.mnuReptPDCustomize, &items_.mnuReptIntCust, &items_.mnuReptIntNum})
            *item = new QAction(&main_);
        for (QAction*& item : items_.mnuReptPDType)
            item = new QAction(&main_);
        items_.mnuRept = &reportsMenu_;
        items_.mnuReptBills = &billsMenu_;
        items_.mnuEOPYear = &eopYear_;
        items_.mnuReptTrlNum = &trialByNumber_;
        items_.mnuReptBoutCust = &billsOfAccount_;
        menu_ = std::make_unique<ReportsMenu>(host_, session_, window_, items_);
        menu_->Connect();
        saved_ = Preview();
        Preview() = [this](const preview::ReportRequest& r) {
            Shown s{r, style_.text(), pnum_.text(), forms::Tag(&main_), main_.isEnabled(), {}};
            const preview::ReportKind* kind = preview::FindReport(r.code);
            EXPECT_TRUE(kind && kind->composer) << r.code.toStdString();
            if (kind && kind->composer) {
                frame_ = std::make_unique<preview::ReportFrame>(doc_);
                frame_->InstallEvents();
                frame_->request = r;
                frame_->code = r.code;
                doc_.StartDoc();
                kind->composer(*frame_);
                doc_.EndDoc();
                s.tables = Tables();
            }
            shown_.push_back(s);
            return preview::ReportResult{};
        };
    }
    void TearDown() override
    {
        Preview() = saved_;
        ReportsTest::TearDown();
    }

    void Accounts()
    {
        Sql("INSERT INTO LNCUST (AcctNum, AcctName, ActiveAC, Secured, OrigAmt, CurrBal, CurrRate) VALUES "
            "('C-3', 'Cole', 1, 1, 300, 30, 6), ('A-1', 'Able', 1, 1, 100, 10, 7), ('B-2', 'Baker', 1, 1, 200, 20, 8)");
    }
    // The first cell of every row of `table` that holds `mark`.
    static QStringList FirstCells(const QList<QStringList>& table, const QString& mark)
    {
        QStringList out;
        for (const QStringList& row : table)
            if (!row.isEmpty() && row.first().contains(mark))
                out << row.first();
        return out;
    }
    // The run left the window as it found it.
    void ExpectCleanedUp(bool enabled = true)
    {
        EXPECT_EQ(main_.isEnabled(), enabled);
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(style_.text(), "");
        EXPECT_EQ(pnum_.text(), "");
        EXPECT_EQ(hideEscro_.text(), "");
        EXPECT_EQ(forms::Tag(&main_), "");
        EXPECT_EQ(forms::Tag(&billsMenu_), "");
    }

    QWidget main_;
    QLabel style_, pnum_, hideEscro_;
    QMenu reportsMenu_, billsMenu_;
    QAction eopYear_, trialByNumber_, billsOfAccount_;
    FakeHost host_;
    session::AccountSession session_;
    ReportWindow window_;
    ReportsMenuItems items_;
    std::unique_ptr<ReportsMenu> menu_;
    PreviewEntry saved_;
    std::vector<Shown> shown_;
};

// Trial Balance > By Number from its menu item: the accounts in number
// order on the page, the hand-over while the preview is open, and nothing
// left behind. An empty book says so and hands the focus to the account list.
TEST_F(ReportsMenuTest, TrialBalanceByNumber)
{
    {
        ModalScript script;
        script.MsgBox("Unable to Proceed", "No records in file!", forms::vbOK);
        trialByNumber_.trigger();
    }
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(host_.focused, 1);
    ExpectCleanedUp();

    Accounts();
    trialByNumber_.trigger();
    ASSERT_EQ(shown_.size(), 1u);
    const Shown& s = shown_[0];
    EXPECT_EQ(s.request.code, "TRIALNUM");
    EXPECT_EQ(s.request.rowCount, 3);
    EXPECT_EQ(s.style, "TRIALNUM");
    EXPECT_EQ(s.pnum, "3");
    EXPECT_EQ(s.tag, "TRIALNUM");
    EXPECT_FALSE(s.windowEnabled);
    ASSERT_FALSE(s.tables.isEmpty());
    EXPECT_EQ(FirstCells(s.tables[0], "-"), (QStringList{"+ A-1", "+ B-2", "+ C-3"}));
    ExpectCleanedUp();
    EXPECT_FALSE(QFile::exists(Work(kTrialFile)));
}

// Outstanding bills of the selected account: the account is the one the
// session handed to the menu shows, on the page and in the message when it
// has no bill.
TEST_F(ReportsMenuTest, OutstandingBillsOfTheSessionsAccount)
{
    Accounts();
    Sql("INSERT INTO BILLSOUT (AcctNum, BillDate, BillInt, BillEscr) VALUES ('A-1', '2024-03-01', 10, 0), "
        "('B-2', '2024-03-01', 20, 2.5), ('B-2', '2024-04-01', 20, 2.5)");
    session_.CurAcctNum = "B-2";
    session_.CurAcctName = "Baker";
    billsOfAccount_.trigger();
    ASSERT_EQ(shown_.size(), 1u);
    const Shown& s = shown_[0];
    EXPECT_EQ(s.request.code, "OBILLCUST");
    EXPECT_EQ(s.request.rowCount, 2);
    EXPECT_EQ(s.request.acctNum, "B-2");
    ASSERT_FALSE(s.tables.isEmpty());
    EXPECT_EQ(FirstCells(s.tables[0], "/2024"), (QStringList{"03/01/2024", "04/01/2024"}));
    ExpectCleanedUp();

    session_.CurAcctNum = "C-3";
    {
        ModalScript script;
        script.MsgBox("Unable to proceed...", Exact(NoBillsOutText("C-3")), forms::vbOK);
        billsOfAccount_.trigger();
    }
    EXPECT_EQ(shown_.size(), 1u);
    ExpectCleanedUp();
}

// The bills printed report as the bill run and the end of year call it: over
// a window they hold disabled, which it leaves so.
TEST_F(ReportsMenuTest, BillsPrintedReportOverAHeldWindow)
{
    Accounts();
    Sql("INSERT INTO BILLPRTD (AcctNum, AcctName, BillDate, BillInt, BillEscr) VALUES "
        "('B-2', 'Baker', '2024-03-01', 20, 0), ('A-1', 'Able', '2024-03-01', 10, 0)");
    main_.setEnabled(false);
    ReportLastBills(window_);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].request.code, "RPTBP");
    EXPECT_EQ(shown_[0].request.rowCount, 2);
    EXPECT_TRUE(shown_[0].request.hideEscroOffered);
    ASSERT_FALSE(shown_[0].tables.isEmpty());
    // In the order the bill run wrote them.
    EXPECT_EQ(FirstCells(shown_[0].tables[0], "-"), (QStringList{"B-2", "A-1"}));
    ExpectCleanedUp(false);
}

} // namespace
