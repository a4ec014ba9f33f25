// The Customize Report dialog driven as a user does, and the customized
// reports from the menu through the dialog to the composed page.
#include "corvane/frame/FrameFixture.h"
#include "support/KeyWalk.h"

#include "controls/button/styledButton.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/preview/ReportFrame.h"
#include "corvane/reports/PastDueReport.h"
#include "corvane/reports/ReportRun.h"
#include "corvane/reports/frmCustomRept.h"
#include "platform/print/Document.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace frame_test;
using namespace testing_support;

namespace {

// Picks `text` in `box` as a click on it in the opened list does.
void Choose(QComboBox* box, const QString& text)
{
    // The focus comes first because the dialog reacts to it: a list in row 2 selects AND when it
    // gets the focus.
    Focus(box);
    const int index = box->findText(text);
    // A failed assertion here leaves this helper, not the calling test, which then goes on with
    // the box unchanged.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // Qt sends activated for a user's pick and not for setCurrentIndex, so it is sent by hand. It
    // also goes out when the same entry is picked again, which the Escrow Account steps below
    // need.
    emit box->activated(index);
}

// Base for the dialog tests and the end-to-end tests. It keeps the shared preview entry from
// before the test and puts it back afterwards, so a test may replace the preview freely.
class CustomReportWindowTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        saved_ = reports::Preview();
    }
    void TearDown() override
    {
        // The replacement that ComposeInPreview installs captures the fixture, so it must not
        // outlive the test.
        reports::Preview() = saved_;
        FrameTest::TearDown();
    }
    // Shows the dialog without running it modally, so the test keeps control and can read its
    // state at any step. The choices come from the main window, so Start has to be called before
    // this. The caller owns the dialog.
    std::unique_ptr<frmCustomRept> Dialog(const QString& family)
    {
        auto d =
            std::make_unique<frmCustomRept>(family, CrvnBas::App.IniPath, frmCustomRept::MainWindowChoices(&W()));
        d->show();
        return d;
    }
    reports::PreviewEntry saved_;
};

TEST_F(CustomReportWindowTest, DialogLoadsTheWholeFieldListAndSortsByAccountName)
{
    Start();
    for (const char* family : {"List Accounts", "Trial Balance", "Billing Info Summary", "Past Due"}) {
        auto d = Dialog(family);
        EXPECT_EQ(d->windowTitle(), QString("Customize the ") + family + " report");
        EXPECT_EQ(d->cboSort->currentText(), "Account Name") << family;
        EXPECT_EQ(d->cboSrch[0][0]->currentText(), "Account Name") << family;
    }
    auto d = Dialog("Trial Balance");
    // The field list of key 0 is longer than 254 characters; its last items are there.
    EXPECT_GE(d->cboSrch[0][0]->findText("Escrow Account"), 0);
    // The fourth row has its field list loaded as well, even though the rows below the first start
    // out locked.
    EXPECT_GE(d->cboSrch[3][0]->findText("Active Account"), 0);
    EXPECT_EQ(d->cboSrch[0][1]->currentText(), "Contains");
    // With no value typed, row 1 is incomplete, which keeps both the go button and row 2 disabled.
    EXPECT_FALSE(d->cmdCustRept[0]->isEnabled());
    EXPECT_FALSE(d->cboSrch[1][0]->isEnabled());
}

TEST_F(CustomReportWindowTest, MissingFieldListSaysSoAndCancels)
{
    Start();
    // The entry is emptied before the dialog is built, because the constructor already reads it.
    // Key 1 holds the fields of the billing info report.
    SetIni("CustomRept", "1", "");
    ModalScript script;
    script.MsgBox(
        "Customize report...",
        Exact("Unable to retrieve necessary info from the Corvane.ini file... \r\n\r\nPlease investigate "
              "and try again."),
        forms::vbOK);
    // The message comes up inside the constructor, so the script must be ready by then. The dialog
    // is not shown; its tag tells the caller to give up.
    frmCustomRept d("Billing Info Summary", CrvnBas::App.IniPath, frmCustomRept::MainWindowChoices(&W()));
    EXPECT_EQ(forms::Tag(&d), "CANCEL");
}

TEST_F(CustomReportWindowTest, DialogStatesFollowTheRows)
{
    Start();
    auto d = Dialog("Trial Balance");
    QLineEdit* box1 = d->txtSrch[0];
    {
        ModalScript script;
        script.MsgBox(
            "Please note...",
            Exact("The single quote (or apostrophe) character cannot be used in the selection text."),
            forms::vbOK);
        script.MsgBox("Please note...", Exact("The ' # ' character cannot be used in the selection text."),
                      forms::vbOK);
        // The messages are expected in typing order. A refused character is dropped and typing
        // goes on, so "O'B#" leaves "OB".
        TypeInto(box1, "O'B#");
    }
    EXPECT_EQ(box1->text(), "OB");
    // A complete row 1 unlocks the go button, the connective panel and the field list of row 2
    // together.
    EXPECT_TRUE(d->cmdCustRept[0]->isEnabled());
    EXPECT_TRUE(d->pnlAndOr[0]->isEnabled());
    EXPECT_TRUE(d->cboSrch[1][0]->isEnabled());

    // Blanks only: incomplete; a choice in row 2 is then refused with a beep.
    TypeInto(box1, "   ");
    EXPECT_FALSE(d->cmdCustRept[0]->isEnabled());
    // The beep counter keeps running, so the test compares it with its value just before the
    // refused choice.
    const int beeps = forms::BeepCount();
    Choose(d->cboSrch[1][0], "Account Number");
    EXPECT_EQ(d->cboSrch[1][0]->currentIndex(), -1); // refused
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    {
        ModalScript script;
        script.MsgBox(
            "Unable to proceed...",
            Exact("At the very least you must complete all necessary fields in the selection criteria "
                  "line #1."),
            forms::vbOK);
        // The handler is called directly because the button is disabled at this point and a click
        // would not reach it.
        d->cmdCustRept_Click(0);
    }
    EXPECT_TRUE(d->isVisible());

    TypeInto(box1, "Smith");
    // Focus on a row-2 list selects AND when OR is not chosen.
    Focus(d->cboSrch[1][0]);
    // In a connective pair index 0 is AND; pair 0 joins rows 1 and 2.
    EXPECT_TRUE(d->optAndOr[0][0]->isChecked());
    // Yes/no fields: rebuilt for another caption, kept for the same one.
    Choose(d->cboSrch[1][0], "Floating Rate");
    // A yes/no field hides the row's text box and shows its value list instead.
    EXPECT_FALSE(d->cboSrch[1][2]->isHidden());
    EXPECT_TRUE(d->txtSrch[1]->isHidden());
    EXPECT_EQ(forms::Tag(d->cboSrch[1][2]), "visible");
    Choose(d->cboSrch[1][2], "True");
    // The chosen value completes row 2, and that unlocks row 3.
    EXPECT_TRUE(d->cboSrch[2][0]->isEnabled());
    Choose(d->cboSrch[1][0], "Escrow Account");
    // The True chosen for Floating Rate is gone: the rebuilt list starts at False.
    EXPECT_EQ(d->cboSrch[1][2]->currentText(), "False");
    Choose(d->cboSrch[1][2], "True");
    // Picking the caption that is already set must not rebuild the list, or the True just chosen
    // would be lost.
    Choose(d->cboSrch[1][0], "Escrow Account");
    EXPECT_EQ(d->cboSrch[1][2]->currentText(), "True");

    // Date fields: preset, and a second date field keeps operator and text.
    Choose(d->cboSrch[2][0], "Note Date");
    // The date pattern is a preset for the user to overwrite.
    EXPECT_EQ(d->txtSrch[2]->text(), "m/d/yyyy");
    EXPECT_EQ(forms::Tag(d->cboSrch[2][2]), "");
    Choose(d->cboSrch[2][1], "Greater than");
    TypeInto(d->txtSrch[2], "1/1/2026");
    Choose(d->cboSrch[2][0], "Last Payment Date");
    EXPECT_EQ(d->cboSrch[2][1]->currentText(), "Greater than");
    EXPECT_EQ(d->txtSrch[2]->text(), "1/1/2026");
    // Esc in a value box gives back what it held on getting the focus.
    Focus(d->txtSrch[2]);
    // The typed 9 changes the box, so the restored date shows that Esc really undid something.
    QTest::keyClicks(d->txtSrch[2], "9");
    Press(Qt::Key_Escape, Qt::NoModifier, d->txtSrch[2]);
    EXPECT_EQ(d->txtSrch[2]->text(), "1/1/2026");

    const QList<reports::CriteriaRow> rows = d->Rows();
    // The untouched fourth row is not among the rows.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].caption, "Escrow Account");
    // Positions are those of the Trial Balance field list; the choice below is the zero-based
    // index, 1 for True.
    EXPECT_EQ(rows[1].position, 28);
    EXPECT_TRUE(rows[1].fromChooser);
    EXPECT_EQ(rows[1].choice, 1);
    EXPECT_FALSE(rows[1].orConnective);
    EXPECT_EQ(rows[2].position, 12);

    Click(d->cmdCustRept[0]);
    EXPECT_EQ(forms::Tag(d.get()), "GO");
    // The click hides the dialog without destroying it, which is why its tag can still be read.
    EXPECT_FALSE(d->isVisible());
}

// ---- End to end ---------------------------------------------------------------------------

class CustomizedReportsTest : public CustomReportWindowTest
{
protected:
    // The preview composes the report with its real composer; the page's
    // paragraphs and tables are kept.
    void ComposeInPreview()
    {
        // Stands in for the preview window: it prepares a report frame from the request, runs the
        // composer registered for the code, and collects what was written. Results are added to
        // the lists, so a test that runs several reports has to empty them in between.
        reports::Preview() = [this](const preview::ReportRequest& r) {
            print::Document doc;
            preview::ReportFrame f(doc);
            f.InstallEvents();
            f.request = r;
            f.code = r.code;
            // A fixed print time keeps the composed text independent of the real clock.
            f.printedAt = QDateTime(QDate(2026, 12, 14), QTime(9, 5));
            const preview::ReportKind* kind = preview::FindReport(r.code);
            // The expectation does not stop the function, so the test for a composer is repeated
            // before the call.
            EXPECT_TRUE(kind && kind->composer) << r.code.toStdString();
            doc.StartDoc();
            if (kind && kind->composer)
                kind->composer(f);
            doc.EndDoc();
            codes_ << r.code;
            // The flow is read after EndDoc. The runs of a paragraph are joined, so a sentence
            // split over several runs can be compared whole. Cells go into one flat list without
            // their table or row, so tests can ask whether a text appears, not where.
            for (const print::FlowBlock& b : doc.Flow()) {
                if (b.kind == print::FlowBlock::Paragraph) {
                    QString text;
                    for (const print::FlowRun& run : b.runs)
                        text += run.text;
                    paragraphs_ << text;
                } else if (b.kind == print::FlowBlock::Table) {
                    for (const auto& row : b.rows)
                        for (const print::FlowCell& c : row)
                            cells_ << c.text;
                }
            }
            return preview::ReportResult{};
        };
    }
    // Two accounts share due day 10 and one has day 1, so the choice "10th" must give two records.
    // The names supply an underscore and an apostrophe.
    QString Book()
    {
        const QString book =
            MakeDataFile("Book.mdb", {{"A-1", "Able"}, {"B-2", "O'Baker"}, {"C-3", "Cole_Smith"}});
        RawSql(book, "UPDATE LNCUST SET Officer = 'Ann', CurrBal = 100, ActiveAC = 1");
        RawSql(book, "INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, DueDate, NextDue) VALUES "
                     "('A-1', 'Able', 'x', 2, 1, '2027-01-01'), ('B-2', 'O''Baker', 'x', 2, 10, '2027-01-10'), "
                     "('C-3', 'Cole_Smith', 'x', 3, 10, '2027-01-10')");
        return book;
    }
    // Picks a field in row 1 of the shown dialog and types `value` (or chooses it).
    static std::function<void(QDialog&)> Fill(const QString& field, const QString& op, const QString& value,
                                              bool chooser = false)
    {
        // The values are captured by copy because this runs later, when the modal dialog is up and
        // Fill has long returned.
        return [=](QDialog& dialog) {
            auto& d = static_cast<frmCustomRept&>(dialog);
            // The field is picked before operator and value, since picking it sets up the controls
            // for both.
            Choose(d.cboSrch[0][0], field);
            Choose(d.cboSrch[0][1], op);
            if (chooser)
                Choose(d.cboSrch[0][2], value);
            else
                TypeInto(d.txtSrch[0], value);
            Choose(d.cboSort, "Account Number");
            Click(d.cmdCustRept[0]);
        };
    }
    QStringList codes_, paragraphs_, cells_;
};

TEST_F(CustomizedReportsTest, FromTheMenuThroughTheDialogToTheComposedPage)
{
    Start();
    OpenWithMenu(Book());
    ComposeInPreview();
    struct Case
    {
        QAction* Corvane::*item;
        const char* code;
        const char* field;
        const char* op;
        const char* value;
        bool chooser;
        const char* criteria;
        int records;
        // Both names stay null for a case without records; the loop leaves such a case before
        // using them.
        const char* shown;   // a name in the report
        const char* omitted; // a name not in it
    };
    const Case cases[] = {
        {&Corvane::mnuReptTrlCustomize, "TRIALCUSTOM", "Account Name", "Contains", "_", false,
         "Account Name Contains '_'", 1, "Cole_Smith", "Able"},
        {&Corvane::mnuReptListCustomize, "LISTCUSTOM", "Account Name", "Contains", "%", false,
         "Account Name Contains '%'", 0, nullptr, nullptr},
        {&Corvane::mnuReptListCustomize, "LISTCUSTOM", "Account Name", "Starts with", "A", false,
         "Account Name Starts with 'A'", 1, "Able", "Cole_Smith"},
        {&Corvane::mnuReptBSumryCustomize, "BINFCUSTOM", "Due Date", "Equals", "10th", true,
         "Due Date Equals 10th", 2, "Cole_Smith", "Able"},
    };
    for (const Case& c : cases) {
        // The lists still hold the previous case's report and would satisfy or spoil the checks of
        // this one.
        codes_.clear();
        paragraphs_.clear();
        cells_.clear();
        ModalScript script;
        script.Dialog("frmCustomRept", Fill(c.field, c.op, c.value, c.chooser));
        if (c.records == 0)
            script.MsgBox("Unable to proceed...", Exact("No records match your selection criteria."),
                          forms::vbOK);
        (W().*c.item)->trigger();
        script.Verify();
        // Without matching records the message replaces the preview, so no report code may have
        // arrived.
        if (c.records == 0) {
            EXPECT_TRUE(codes_.isEmpty());
            continue;
        }
        ASSERT_EQ(codes_, QStringList{c.code});
        // For the due date case this gives "Due Date Equals 10th", a line break and "{2 records
        // printed}".
        const QString line = QString("Records Selection Criteria used:  ") + c.criteria +
                             QString("\r\n  {%1 records printed}").arg(c.records);
        EXPECT_TRUE(paragraphs_.contains(line)) << c.code << paragraphs_.join(" | ").toStdString();
        EXPECT_TRUE(std::any_of(cells_.begin(), cells_.end(), [&](const QString& t) {
            return t.contains(c.shown);
        })) << c.code;
        EXPECT_FALSE(std::any_of(cells_.begin(), cells_.end(), [&](const QString& t) {
            return t.contains(c.omitted);
        })) << c.code;
        // After each report the main window must be enabled again, with the menu's tag empty and
        // no dialog registered as current.
        EXPECT_TRUE(W().isEnabled());
        EXPECT_EQ(forms::Tag(W().mnuRept), "");
        EXPECT_EQ(frmCustomRept::Current(), nullptr);
    }
}

// The past-due report's criteria hold for an account's two rows together
// and keep their values bound.
TEST_F(CustomizedReportsTest, PastDueFromTheMenuThroughTheDialogToTheComposedPage)
{
    // The clock is held at a day between the last due date, 11/01/2026, and the next, 01/01/2027,
    // so the result does not change with the day the test is run.
    rt::ClockOverride clock(QDate(2026, 12, 14));
    Start();
    const QString book = MakeDataFile(
        "Book.mdb", {{"A-1", "Able"}, {"B-2", "O'Baker"}, {"C-3", "Cole"}, {"D-4", "Dale"}});
    RawSql(book, "UPDATE LNCUST SET Officer = 'O''Neil', CurrBal = 100, ActiveAC = 1");
    // This must follow the update of all accounts, which would otherwise overwrite Cole's own
    // officer.
    RawSql(book, "UPDATE LNCUST SET Officer = 'Ann' WHERE AcctNum = 'C-3'");
    // Able owes only a late fee and 5.00 interest; Dale owes nothing.
    RawSql(book, "INSERT INTO BILLING (AcctNum, AcctName, BillName, BillFreq, NextDue, LastDue, IntDue, LtFeeDue) "
                 "VALUES ('A-1', 'Able', 'x', 2, '2027-01-01', '2026-11-01', 5, 10), "
                 "('B-2', 'O''Baker', 'x', 2, '2027-01-01', '2026-11-01', 20, 0), "
                 "('C-3', 'Cole', 'x', 2, '2027-01-01', '2026-11-01', 30, 0), "
                 "('D-4', 'Dale', 'x', 2, '2027-01-01', '2026-11-01', 0, 0)");
    OpenWithMenu(book);
    ComposeInPreview();
    QString where;
    ModalScript script;
    script.Dialog("frmCustomRept", [&](QDialog& dialog) {
        auto& d = static_cast<frmCustomRept&>(dialog);
        EXPECT_EQ(d.windowTitle(), "Customize the Past Due report");
        Choose(d.cboSrch[0][0], "Servicing Officer");
        Choose(d.cboSrch[0][1], "Starts with");
        {
            // The apostrophe of "O'Neil" is refused as it is typed.
            ModalScript refused;
            // This message appears while the outer script is still handling the dialog, so it gets
            // a script of its own.
            refused.MsgBox(
                "Please note...",
                Exact("The single quote (or apostrophe) character cannot be used in the selection text."),
                forms::vbOK);
            TypeInto(d.txtSrch[0], "O'");
        }
        // The remaining "O" is enough, because Starts with still finds O'Neil.
        EXPECT_EQ(d.txtSrch[0]->text(), "O");
        Choose(d.cboSrch[1][0], "Interest Due");
        Choose(d.cboSrch[1][1], "Greater than");
        // Greater than is strict: Able's interest of exactly 5 fails and O'Baker's 20 passes.
        TypeInto(d.txtSrch[1], "5");
        Choose(d.cboSort, "Servicing Officer");
        Click(d.cmdCustRept[0]);
    });
    // The conditions the menu item holds while the preview is open.
    const reports::PreviewEntry compose = reports::Preview();
    // The previous entry was copied first; calling reports::Preview() from in here would call this
    // function again without end.
    reports::Preview() = [&](const preview::ReportRequest& r) {
        where = forms::Tag(W().mnuReptPDCustomize);
        return compose(r);
    };
    W().mnuReptPDCustomize->trigger();
    script.Verify();

    ASSERT_EQ(codes_, QStringList{"PSTDUECUSTOM"});
    // The tag shows placeholders where "O" and 5 were typed, each column carrying the name of its
    // table.
    EXPECT_EQ(where, "([LNCUST].[Officer] LIKE ?) AND ([BILLING].[IntDue]  > ?)");
    // The list is searched for a whole paragraph, so this one must end with the criteria and carry
    // no record count.
    EXPECT_TRUE(paragraphs_.contains(
        "Records Selection Criteria used:  Servicing Officer Starts with 'O' AND Interest Due Greater than '5'"))
        << paragraphs_.join(" | ").toStdString();
    auto onPage = [&](const QString& text) {
        return std::any_of(cells_.begin(), cells_.end(), [&](const QString& t) { return t.contains(text); });
    };
    EXPECT_TRUE(onPage("O'Baker"));
    EXPECT_TRUE(onPage("* Totals for O'Neil"));
    // One account is left of four, O'Baker, the one that meets both conditions.
    EXPECT_TRUE(onPage("**  TOTALS (1 acct):"));
    EXPECT_FALSE(onPage("Able")); // interest due not above 5
    EXPECT_FALSE(onPage("Cole")); // another officer
    EXPECT_FALSE(onPage("Dale")); // nothing due

    EXPECT_TRUE(W().isEnabled());
    EXPECT_EQ(forms::Tag(W().mnuRept), "");
    EXPECT_EQ(forms::Tag(W().mnuReptPDCustomize), "");
    EXPECT_EQ(frmCustomRept::Current(), nullptr);
}

// Tab walks the custom report window in screen order for each report it customizes.
TEST_F(CustomReportWindowTest, TheWindowWalksInScreenOrder)
{
    Start();
    for (const char* family : {"List Accounts", "Past Due"}) {
        // A new dialog for each family, so the focus and row states left by one walk do not carry
        // over to the next.
        auto d = Dialog(family);
        testing_support::StartWalk(*d);
        testing_support::CheckTabWalk(d.get(), family);
    }
}

} // namespace
