// The posting journal run from the Reports menu: the dialog's code reaches
// the preview with the hand-over, the messages when there is nothing to
// show, and the main window left as it was.
#include "ReportWindowFixture.h"

#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/reports/PostingJournal.h"
#include "corvane/reports/frmPostType.h"

#include <QLineEdit>
#include <QRadioButton>

using namespace frame_test;
using namespace reports;

namespace {

class JournalWindowTest : public reports_test::ReportWindowTest
{
protected:
    JournalWindowTest() : ReportWindowTest(kJournalFile, kJournalFields) {}
};

TEST_F(JournalWindowTest, FromTheMenuToThePreview)
{
    rt::ClockOverride clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    Start();
    const QString book = MakeDataFile("Book.mdb", {{"A-1", "Able"}, {"B-2", "Baker"}});
    OpenWithMenu(book);
    {
        ModalScript script;
        script.MsgBox("Nothing to report...", Exact("There are no Transaction records in file."), forms::vbOK);
        W().mnuReptPostToday->trigger();
    }
    // Rows of the other account only: a journal of all accounts still runs.
    Book().Data.db->Execute("INSERT INTO LNTRAN (AcctNum, PostDate, TranDate, TranDescr, EscroPmt, PrinPymt) VALUES "
                            "('B-2', '2024-03-14 16:00:00', '2024-03-14', 'Payment', 25, 100)");
    W().dcCust->GetRecordset().MoveFirst();
    const QString shown = Shown();
    {
        ModalScript script;
        script.MsgBox("Cancelling Report ...", Exact("No Transactions found with a Posting Date of 03/15/2024!"),
                      forms::vbOK);
        W().mnuReptPostToday->trigger();
    }
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();

    // Cancel: no preview.
    {
        ModalScript script;
        script.Dialog("PostType", [](QDialog& d) { static_cast<PostType&>(d).cmdCancel->Click(); });
        W().mnuReptPostDefine->trigger();
    }
    EXPECT_TRUE(requests_.empty());
    ExpectCleanedUp();

    // All accounts this month.
    {
        ModalScript script;
        script.Dialog("PostType", [](QDialog& d) { static_cast<PostType&>(d).cmdOkay->Click(); });
        W().mnuReptPostDefine->trigger();
    }
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].code, "PAMO;03/01/2024;03/15/2024");
    EXPECT_EQ(style_, "PAMO;03/01/2024;03/15/2024");
    EXPECT_EQ(tag_, "PAMO");
    EXPECT_EQ(hide_, "False");
    EXPECT_EQ(requests_[0].rowCount, 1);
    ASSERT_EQ(lines_.size(), 2);
    EXPECT_EQ(lines_[0][2], "B-2");
    EXPECT_EQ(lines_[1][3], "**  TOTALS  (1 records):");
    EXPECT_EQ(lines_[1][8], "100.00");
    ExpectCleanedUp();
    EXPECT_EQ(Shown(), shown);

    // The current account ("A-1") has none in the period.
    {
        ModalScript script;
        script.Dialog("PostType", [](QDialog& d) {
            auto& p = static_cast<PostType&>(d);
            p.optPostType(0)->setChecked(true);
            p.optPostPeriod(1)->setChecked(true);
            p.cmdOkay->Click();
        });
        script.MsgBox("Cancelling Report ...",
                      Exact("No Transactions found with a Posting Date between 01/01/2024 and 03/15/2024!"),
                      forms::vbOK);
        W().mnuReptPostDefine->trigger();
    }
    EXPECT_EQ(requests_.size(), 1u);
    ExpectCleanedUp();
}

} // namespace
