// The transaction report and statement run from the Reports menu: the
// dialog's code reaches the preview with the hand-over, the payoff line of a
// loan with a balance, the messages when there is nothing to show, and the
// main window left on the account and transaction it showed.
#include "corvane/frame/FrameFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/dialogs/HoldIt.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/TranReport.h"
#include "corvane/reports/TranType.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace frame_test;
using namespace reports;

namespace {

class TranWindowTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        saved_ = Preview();
        Preview() = [this](const preview::ReportRequest& r) {
            requests_.push_back(r);
            lines_ = ReadWorkFile(WorkFilePath(kTranFile), kTranFields).value_or(QList<QStringList>{});
            style_ = W().lblStyle->text();
            tag_ = forms::Tag(&W());
            hide_ = W().lblHideEscro->text();
            return preview::ReportResult{};
        };
    }
    void TearDown() override
    {
        Preview() = saved_;
        FrameTest::TearDown();
    }
    void ExpectCleanedUp()
    {
        EXPECT_TRUE(W().isEnabled());
        EXPECT_FALSE(HoldIt::IsLoaded());
        EXPECT_EQ(W().lblStyle->text(), "");
        EXPECT_EQ(W().lblPnum->text(), "");
        EXPECT_EQ(forms::Tag(&W()), "");
        EXPECT_FALSE(App.OpenFlags[7]);
        EXPECT_FALSE(QFile::exists(WorkFilePath(kTranFile)));
    }
    QString Shown() { return W().dcCust->GetRecordset().Value("AcctNum").toString(); }
    void Choose(const std::function<void(TranType&)>& answer, const char* title = nullptr, const QString& text = {})
    {
        ModalScript script;
        script.Dialog("TranType", [answer](QDialog& d) { answer(static_cast<TranType&>(d)); });
        if (title)
            script.MsgBox(title, Exact(text), forms::vbOK);
        W().mnuReptListTran->trigger();
    }

    PreviewEntry saved_;
    std::vector<preview::ReportRequest> requests_;
    QList<QStringList> lines_;
    QString style_, tag_, hide_;
};

TEST_F(TranWindowTest, FromTheMenuToThePreview)
{
    rt::ClockOverride clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    Start();
    const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}});
    {
        dao::Database db = dao::Database::Open(book);
        db.Execute("UPDATE LNCUST SET CurrBal = 9600, OrigAmt = 10000");
    }
    OpenWithMenu(book);
    const QString shown = Shown();
    {
        ModalScript script;
        script.MsgBox("Nothing to report", Exact("There are no Transactions in file for this customer."), forms::vbOK);
        W().mnuReptListTran->trigger();
    }
    Book().Data.db->Execute("INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, TranDescr, PrinPymt, OldPrin, LastUpdt) "
                            "VALUES (?, '2024-02-01 09:00:00', '2024-02-01', 'Payment', 400, 10000, '2024-01-01')",
                            {shown});

    // Cancel: no preview.
    Choose([](TranType& t) { t.cmdCancel->Click(); });
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();

    // A statement of a period without transactions.
    Choose(
        [](TranType& t) {
            t.optTranType(1)->click();
            t.txtStmtDt(0)->setText("03/01/2024");
            t.txtStmtDt(1)->setText("03/15/2024");
            t.cmdOkay->Click();
        },
        "Cancelling Report ...", NoStatementText(shown, "STMT;03/01/2024;03/15/2024"));
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();

    // The life of the loan, with the payoff quoted on the account tab.
    Choose([](TranType& t) { t.cmdOkay->Click(); });
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, "ALLT");
    EXPECT_EQ(requests_[0].rowCount, 1);
    EXPECT_EQ(requests_[0].perDiemCaption, W().lblPerDiem->text());
    EXPECT_EQ(style_, "ALLT");
    EXPECT_EQ(tag_, "ALLT");
    EXPECT_EQ(hide_, "True");
    ASSERT_EQ(lines_.size(), 4);
    EXPECT_EQ(lines_[1][9], "9,600.00");
    EXPECT_EQ(lines_[3][1], "PAYOFF AS OF " + W().txtPayoffDate->text());
    EXPECT_EQ(lines_[3][8], W().pnlPayoff->text());
    ExpectCleanedUp();

    // The statement of February.
    Choose([](TranType& t) {
        t.optTranType(1)->click();
        t.txtStmtDt(0)->setText("02/01/2024");
        t.txtStmtDt(1)->setText("02/29/2024");
        t.cmdOkay->Click();
    });
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].code, "STMT;02/01/2024;02/29/2024");
    EXPECT_EQ(tag_, "STMT");
    ASSERT_EQ(lines_.size(), 3);
    EXPECT_EQ(lines_[0][1], "Principal balance brought forward...");
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);
}

} // namespace
