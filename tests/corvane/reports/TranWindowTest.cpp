// The transaction report and statement run from the Reports menu: the
// dialog's code reaches the preview with the hand-over, the payoff line of a
// loan with a balance, the messages when there is nothing to show, and the
// main window left on the account and transaction it showed.
#include "ReportWindowFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/reports/TranReport.h"
#include "corvane/reports/TranType.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

using namespace frame_test;
using namespace reports;

namespace {

class TranWindowTest : public reports_test::ReportWindowTest
{
protected:
    TranWindowTest() : ReportWindowTest(kTranFile, kTranFields) {}
    void Choose(const std::function<void(TranType&)>& answer, const char* title = nullptr, const QString& text = {})
    {
        ModalScript script;
        script.Dialog("TranType", [answer](QDialog& d) { answer(static_cast<TranType&>(d)); });
        if (title)
            script.MsgBox(title, Exact(text), forms::vbOK);
        W().mnuReptListTran->trigger();
    }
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
    EXPECT_EQ(requests_[0].perDiemCaption, W().AccountTab().lblPerDiem->text());
    EXPECT_EQ(style_, "ALLT");
    EXPECT_EQ(tag_, "ALLT");
    EXPECT_EQ(hide_, "True");
    ASSERT_EQ(lines_.size(), 4);
    EXPECT_EQ(lines_[1][9], "9,600.00");
    EXPECT_EQ(lines_[3][1], "PAYOFF AS OF " + W().AccountTab().txtPayoffDate->text());
    EXPECT_EQ(lines_[3][8], W().AccountTab().pnlPayoff->text());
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
    // The account box shows the account as the session holds it.
    EXPECT_EQ(requests_[1].account, W().Session().account);
    EXPECT_TRUE(requests_[1].account.has_value());
    EXPECT_EQ(tag_, "STMT");
    ASSERT_EQ(lines_.size(), 3);
    EXPECT_EQ(lines_[0][1], "Principal balance brought forward...");
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);
}

// A date the statement's period boxes cannot read is refused by the box's
// caption, never by its inner name.
TEST_F(TranWindowTest, ARefusedPeriodDateIsNamedByItsCaption)
{
    rt::ClockOverride clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    Start();
    const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}});
    OpenWithMenu(book);
    Book().Data.db->Execute("INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, TranDescr, PrinPymt, OldPrin, LastUpdt) "
                            "VALUES (?, '2024-02-01 09:00:00', '2024-02-01', 'Payment', 400, 10000, '2024-01-01')",
                            {Shown()});
    for (const int box : {0, 1}) {
        SCOPED_TRACE(box);
        bool heldInBox = false;
        Choose(
            [box, &heldInBox](TranType& t) {
                t.show();
                t.optTranType(1)->click();
                testing_support::Focus(t.txtStmtDt(box));
                testing_support::TypeInto(t.txtStmtDt(box), "13/45/2024");
                testing_support::Press(Qt::Key_Tab, Qt::NoModifier, t.txtStmtDt(box));
                heldInBox = t.txtStmtDt(box)->hasFocus();
                t.cmdCancel->Click();
            },
            "Date Input Error...",
            QStringLiteral("Invalid date or date format in \"%1\" ... please try again.\n\n[13]")
                .arg(box == 0 ? "From date" : "To date"));
        EXPECT_TRUE(heldInBox);
    }
    EXPECT_TRUE(requests_.empty());
}

// The listing's payoff line is quoted on the date the account tab's payoff box
// took (typed and entered: 4/15/2024, 31 days of 2.00 interest after the
// last accrual of 3/15/2024 on 7,300.00 at 10 % on 365/365), never on a text
// its rule refused or one typed and not entered.
TEST_F(TranWindowTest, ThePayoffLineIsOnTheDateThePayoffBoxTook)
{
    rt::ClockOverride clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    Start();
    const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}});
    {
        dao::Database db = dao::Database::Open(book);
        db.Execute(
            "UPDATE LNCUST SET CurrBal = 7300, OrigAmt = 10000, CurrRate = 10, IntBasis = 0, UnpdInt = 0, "
            "OtherDue = 0, LFDue = 0, EscroBal = 0, ActiveAC = 1, LastUpdt = '2024-03-15'");
        db.Execute(
            "INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, TranDescr, PrinPymt, OldPrin, LastUpdt) "
            "VALUES ('A-1', '2024-02-01 09:00:00', '2024-02-01', 'Payment', 2700, 10000, '2024-01-01')");
    }
    OpenWithMenu(book);
    W().show();
    QApplication::setActiveWindow(&W());
    QLineEdit* box = W().AccountTab().txtPayoffDate;
    const auto payoffLine = [&] {
        Choose([](TranType& t) { t.cmdOkay->Click(); });
        return lines_.size() == 4 ? lines_[3][1] + " " + lines_[3][8] : QString();
    };

    testing_support::TypeInto(box, "4/15/24");
    testing_support::Press(Qt::Key_Return, Qt::NoModifier, box);
    ASSERT_EQ(box->text(), "4/15/2024");
    EXPECT_EQ(payoffLine(), "PAYOFF AS OF 4/15/2024 $7,362.00");

    {
        ModalScript script;
        script.MsgBox("Date Input Error...", testing_support::Contains("Invalid date or date format"),
                      forms::vbOK);
        testing_support::TypeInto(box, "13/45/2024");
        testing_support::Press(Qt::Key_Return, Qt::NoModifier, box);
    }
    EXPECT_EQ(payoffLine(), "PAYOFF AS OF 4/15/2024 $7,362.00");

    testing_support::TypeInto(box, "5/1/24");
    EXPECT_EQ(payoffLine(), "PAYOFF AS OF 4/15/2024 $7,362.00");
}

} // namespace
