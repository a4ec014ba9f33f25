// The preview window driven as a user does: a small composer of the test's
// own makes a three-page listing; the fake printers and a recording print job
// stand in for the printers.
#include "controls/button/styledButton.h"
#include "corvane/app/AppState.h"
#include "corvane/billing/BillsLayout.h"
#include "corvane/billing/BillsPrintFile.h"
#include "corvane/dialogs/GotoPage.h"
#include "corvane/preview/PrntPrevu.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/records/OpenBook.h"
#include "corvane/records/Records.h"
#include "corvane/settings/Prefs.h"
#include "platform/forms/Forms.h"
#include "platform/help/Help.h"
#include "platform/print/preview/Preview.h"
#include "support/ModalScript.h"
#include "support/TempDir.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTest>
#include <QScopeGuard>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace preview;
using namespace Qt::StringLiterals;
using testing_support::ModalScript;
using testing_support::Contains;
using testing_support::Exact;

namespace {

// Rows of the test listing; enough for three letter pages at 10 pt.
constexpr int kRows = 130;

// A listing composer in the frame every layout uses.
void ComposeTestListing(ReportFrame& f)
{
    // The calls keep the order of a real layout: Prologue with the layout, BeginBody, the table,
    // then Epilogue. The request steers the rest, its variant choosing a failure or a smaller font
    // and its rowCount the length.
    FrameLayout l;
    l.marginLeft = l.marginRight = u".75in"_s;
    // Puts the start of page one at the first-page margin, which the tests measure by the top of
    // the "Printed" line: 1440 twips for 1 inch, 3600 for 2.5.
    l.firstPageMarginAtStart = true;
    l.topBlankParagraphs = 3;
    l.pageHeading = u"Accounts Listing"_s;
    l.columnFormat = u"<_1.5in|<_3in|>_1.5in¨"_s;
    l.tableHeader = {u"Account"_s, u"Name"_s, u"Balance"_s};
    l.exportHeadingCells = {u"Accounts Listing"_s, u"Number of Accounts: "_s + QString::number(f.request.rowCount)};
    f.Prologue(l);
    // Plays a report whose input file is gone: Fail is called after the prologue and the composer
    // returns without a body, which has to make Form_Load answer false.
    if (f.request.variant == u"missing"_s) {
        f.Fail();
        return;
    }
    f.BeginBody();
    if (f.request.variant == u"small"_s)
        f.BodyFontSize(7); // as the wide layouts print their rows
    // The rows are gathered first and handed over in a single AddTable call. Account numbers are
    // padded to four digits, so row 7 reads A-0007 and row 130 reads A-0130.
    QList<QStringList> body;
    for (int i = 1; i <= f.request.rowCount; ++i) {
        body.append({u"A-%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"Borrower %1"_s.arg(i), u"1,000.00"_s});
        f.Step();
    }
    f.AddTable(body);
    f.Epilogue();
}

// Records what reached the printer; can be told to fail.
struct RecordingJob : PrintJob {
    // Holds plain values taken at the moment of printing, so a test can still check them after the
    // window's printer settings have changed or the window is gone.
    struct Sent {
        print::PageRange range;
        int copies, duplex;
        bool collate;
        QString device;
    };
    QList<Sent> jobs;
    // Changes the answer only: a failing job is still recorded, so a test can tell a print that
    // was tried and failed from one that was never sent.
    bool fail = false;
    bool Print(const print::Document&, const print::PrinterSelection& p, print::PageRange r) override
    {
        jobs.append({r, p.Copies(), p.Duplex(), p.Collate(), p.Device()});
        return !fail;
    }
};

// Each test gets fresh preferences, a fake printer system and a recorder in place of the print
// job. Composers, print job, preferences and the open book are global, so what SetUp installs
// reaches the window without being passed in. A test that wants other preferences or printers sets
// them before it builds its window.
class PreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from the defaults, so options and fonts changed by an earlier test do not carry
        // over; the lines below then set what the tests rely on.
        CrvnBas::Prefs = CrvnBas::Preferences{};
        CrvnBas::Prefs.DefPrinter = u"Office,,"_s;
        CrvnBas::Prefs.LenderName = u"First Bank"_s;
        CrvnBas::Prefs.LenderAddr1 = u"1 Main St"_s;
        // The empty address lines keep the lender footer at "First Bank, 1 Main St", the exact
        // text the decoration tests look for.
        CrvnBas::Prefs.LenderAddr2 = QString();
        CrvnBas::Prefs.LenderAddr3 = QString();
        CrvnBas::Prefs.ToolTipsOn = true;
        CrvnBas::Book().DataFileName = u"/data/Book.mdb"_s;
        // Both calls return what was installed before; it is kept so that TearDown can put it
        // back.
        previousComposer = ReplaceComposer("ComposeList", &ComposeTestListing);
        previousJob = InstallPrintJob(&job);
        // Keeps a window place saved by an earlier run or test from deciding where the preview
        // opens.
        forms::SaveSetting(u"Corvane"_s, u"Settings"_s, u"WinposPrvu"_s, u"0"_s);
    }
    void TearDown() override
    {
        ReplaceComposer("ComposeList", previousComposer);
        // The recorder is a member of this fixture, so the global pointer to it must be replaced
        // before the fixture is destroyed.
        InstallPrintJob(previousJob);
        CrvnBas::Book().DataFileName.clear();
    }
    // The code selects ComposeList, which SetUp has replaced with the test's composer. The row
    // count sets both the length of the table and the number in its heading.
    ReportRequest Listing(int rows = kRows)
    {
        ReportRequest r;
        r.code = u"LISTNUM"_s;
        r.variant = u"LISTNUM"_s;
        r.rowCount = rows;
        return r;
    }
    // Returns each drawn text as one string, so contains() on the result matches a whole item and
    // not a part of one. Pages are counted from 1.
    static QStringList TextsOn(const print::Document& doc, int page)
    {
        QStringList t;
        for (const print::DrawItem& item : doc.PageAt(page).items)
            if (item.kind == print::DrawItem::Text)
                t << item.text;
        return t;
    }

    // Declared before the override that refers to it: members are destroyed in reverse order, so
    // the override is gone before the printers are. Office accepts copies and collating; Basic is
    // the printer that does not.
    print::FakePrinterSystem printers{{{u"Office"_s, u"Laser"_s, u"usb"_s, {1, 5}, true, true, true},
                                       {u"Basic"_s, QString(), QString(), {1}, false, false, false}},
                                      u"Office"_s};
    print::SystemOverride useFake{printers};
    RecordingJob job;
    Composer previousComposer = nullptr;
    PrintJob* previousJob = nullptr;
};

// The preview opens maximized over a normal place sized for the screen and
// centred on it; its zoom choices are a click away.
TEST_F(PreviewWindow, OpensSizedForTheScreenAndZoomsByMouse)
{
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect free = w.screen()->availableGeometry();
    // The window is maximized, so its current geometry would give the maximized size;
    // normalGeometry gives the place it returns to.
    const QRect normal = w.normalGeometry();
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(free.contains(normal)) << normal.x() << "," << normal.y() << " " << normal.width() << "x"
                                       << normal.height();
    EXPECT_GE(normal.width(), free.width() * 0.85);
    // The height asked for stops at 600 pixels: with 1000 free, 85 percent would be 850 but 600 is
    // enough, while with 600 free the window must reach 510.
    EXPECT_GE(normal.height(), std::min(free.height() * 0.85, 600.0));
    // A window put in the corner would pass the size checks above; this one tells it from a
    // centred window.
    EXPECT_NE(normal.topLeft(), free.topLeft());

    QComboBox* zoom = w.VSPrinter1->ZoomChooser();
    ASSERT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->currentText(), u"Whole Page"_s) << "the zoom the report opened with";
    QTest::mouseClick(zoom, Qt::LeftButton, {}, zoom->rect().center());
    QAbstractItemView* list = zoom->view();
    // The list opens through the event loop, so its rows have no reliable place on the screen
    // until it is visible.
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000));
    const QModelIndex pageWidth = list->model()->index(zoom->findText(u"Page Width"_s), 0);
    // An open list takes no release within a double-click time of opening, as
    // for a user whose press opened it: pause as a user would, then choose.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseMove(list->viewport(), list->visualRect(pageWidth).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(pageWidth).center());
    EXPECT_EQ(w.VSPrinter1->Zoom(), int(print::Preview::zmPageWidth));
    EXPECT_TRUE(w.VSPrinter1->StatusLine().startsWith(u"Current zoom level = Page Width"_s))
        << w.VSPrinter1->StatusLine().toStdString();
}

TEST_F(PreviewWindow, ThreePageListingIsDecoratedOnEveryPage)
{
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    const print::Document& doc = w.Document();
    // Stops the test on another page count, since the loop below reads pages 1 to 3 directly.
    ASSERT_EQ(doc.PageCount(), 3);
    EXPECT_EQ(w.windowTitle(), u"Accounts Listing"_s);
    EXPECT_EQ(doc.Title(), u"Accounts Listing"_s);
    EXPECT_EQ(w.PrinterName(), u"Office"_s);
    for (int p = 1; p <= 3; ++p) {
        const QStringList texts = TextsOn(doc, p);
        // The total can be known only when the whole listing has been laid out, so finding "of 3"
        // on page 1 shows that the decoration was drawn after the paging.
        EXPECT_TRUE(texts.contains(u"Page %1 of 3"_s.arg(p))) << p;
        EXPECT_TRUE(texts.contains(u"Filename: /data/Book.mdb"_s));
        EXPECT_TRUE(texts.contains(u"Number of Accounts: %1"_s.arg(kRows)));
        EXPECT_TRUE(texts.contains(u"First Bank, 1 Main St"_s)) << "lender footer on page " << p;
        EXPECT_TRUE(texts.contains(u"Corvane (www.corvane.example)"_s));
    }
    // The first page starts at the first-page margin (1 inch), as its "Printed" line.
    for (const print::DrawItem& item : doc.PageAt(1).items)
        if (item.text.startsWith(u"Printed "_s)) {
            // 1440 twips are one inch; the tolerance of one twip allows for rounding.
            EXPECT_NEAR(item.rect.top(), 1440, 1);
        }

    // Screenshot of the window, for a look.
    w.resize(1200, 900);
    w.show();
    QTest::qWait(50);
    // The picture is written only where the environment variable names a file, so an ordinary run
    // leaves nothing behind.
    if (const QByteArray shot = qgetenv("CORVANE_SCREENSHOT"); !shot.isEmpty()) {
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(shot)));
    }
}

TEST_F(PreviewWindow, LenderFooterOffLeavesTheProductText)
{
    // Set before Form_Load, which composes and decorates the document; the footer is drawn from
    // the preferences as they stand then.
    CrvnBas::Prefs.FooterLender = false;
    PrntPrevu w(Listing(10));
    ASSERT_TRUE(w.Form_Load());
    const QStringList texts = TextsOn(w.Document(), 1);
    EXPECT_TRUE(texts.contains(u"Page 1 of 1"_s));
    EXPECT_FALSE(texts.contains(u"First Bank, 1 Main St"_s));
    EXPECT_TRUE(texts.contains(u"Corvane (www.corvane.example)"_s));
}

TEST_F(PreviewWindow, CodeWithoutComposerGivesAnEmptyCorvaneReport)
{
    ReportRequest r;
    // No row of the dispatch table matches this code. That is not treated as a failure: loading
    // succeeds and gives one page under the general title.
    r.code = u"NOSUCH"_s;
    PrntPrevu w(r);
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.Document().Title(), u"Corvane Report"_s);
    EXPECT_EQ(w.windowTitle(), u"Corvane Report"_s);
    EXPECT_EQ(w.Document().PageCount(), 1);
}

TEST_F(PreviewWindow, MissingInputIsReportedAndHidesTheWindow)
{
    ReportRequest r = Listing();
    r.variant = u"missing"_s;
    // The box comes up inside Form_Load, so its answer has to be queued before the call.
    ModalScript script;
    script.MsgBox(u"Error composing report"_s, Exact(u"Unable to locate temporary report file."_s), forms::vbOK);
    PrntPrevu w(r);
    EXPECT_FALSE(w.Form_Load());
    EXPECT_FALSE(w.Result().printed);
    EXPECT_EQ(w.Result().error, u"Unable to locate temporary report file."_s);
}

TEST_F(PreviewWindow, ClipboardIsLeftAlone)
{
    // The text is put there before composing and must be unchanged after it, so the report may not
    // be passed through the clipboard on its way to the page.
    forms::SetClipboardText(u"the user's text"_s);
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(forms::ClipboardText(), u"the user's text"_s);
}

// The first fields are what the user enters, jobFails is how the recorder answers, and the rest is
// the outcome. Range and copies are compared only where a job is expected.
struct PrintCase {
    const char* name;
    bool allPages;
    const char* from;
    const char* to;
    const char* copies;
    bool collate;
    bool jobFails;
    int expectedJobs;
    // First and last page as sent to the job; 0 to 0 is what an unrestricted print sends.
    print::PageRange range;
    int copiesSent;
    bool printed;
    const char* message; // title of the message asked, "" for none
    const char* text;    // and its text
};

// The limits are worked through here: 250 copies are sent as 100, and pages 2 to 5 of a three-page
// report send no job and bring up a message. A failing job is sent once, with a message and the
// answer "not printed".
const PrintCase kPrints[] = {
    {"all pages", true, "1", "1", "1", false, false, 1, {0, 0}, 1, true, "", ""},
    {"pages 2 to 3, 3 copies collated", false, "2", "3", "3", true, false, 1, {2, 3}, 3, true, "", ""},
    {"copies held to 100", true, "1", "1", "250", false, false, 1, {0, 0}, 100, true, "", ""},
    {"range beyond the document", false, "2", "5", "1", false, false, 0, {}, 0, false, "Please note...",
     "Pages 2 to 5 cannot be printed: this report has 3 pages."},
    {"failing job answers not printed", true, "1", "1", "1", false, true, 1, {0, 0}, 1, false,
     "Unable to access the printer", "The report could not be printed on Office ... please investigate and try again."},
};

TEST_F(PreviewWindow, PrintScenariosOnTheFakePrinter)
{
    for (const PrintCase& c : kPrints) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all rows, so without clearing it jobs[0] would still be the
        // first row's job.
        job.jobs.clear();
        job.fail = c.jobFails;
        PrntPrevu w(Listing());
        ASSERT_TRUE(w.Form_Load());
        w.show();
        // The click is aimed 6 pixels from the left edge, at the button's round mark, because the
        // middle of a wide radio button may lie beyond its label and take no click.
        if (!c.allPages)
            QTest::mouseClick(w.optPages[1], Qt::LeftButton, {}, QPoint(6, w.optPages[1]->height() / 2));
        // The page boxes are filled in the all-pages rows too. They hold 1 to 1 there, so a job
        // range of 0 to 0 shows that the boxes are ignored while all pages are chosen.
        w.txtPgs[1]->setText(QString::fromLatin1(c.to));
        w.txtPgs[0]->setText(QString::fromLatin1(c.from));
        w.txtCopies->setText(QString::fromLatin1(c.copies));
        if (c.collate)
            QTest::mouseClick(w.chkColl, Qt::LeftButton);
        {
            // Rows without a message run under an empty script, as no box is expected from them.
            ModalScript script;
            if (*c.message)
                script.MsgBox(QString::fromLatin1(c.message), c.text, forms::vbOK);
            w.cmdAction[0]->Click();
        }
        // Ends the test on a wrong count, so that jobs[0] is not read from an empty list.
        ASSERT_EQ(job.jobs.size(), c.expectedJobs);
        if (c.expectedJobs) {
            EXPECT_EQ(job.jobs[0].range.first, c.range.first);
            EXPECT_EQ(job.jobs[0].range.last, c.range.last);
            EXPECT_EQ(job.jobs[0].copies, c.copiesSent);
            EXPECT_EQ(job.jobs[0].collate, c.collate);
            EXPECT_EQ(job.jobs[0].device, u"Office"_s);
        }
        EXPECT_EQ(w.Result().printed, c.printed);
        // The mark on the Print button has to agree with the result handed to the caller, also
        // when the job failed or was not sent.
        EXPECT_EQ(forms::Tag(w.cmdAction[0]) == u"PRTD"_s, c.printed);
    }
}

// The page range typed as a user types it: the last page box cleared and
// typed again digit by digit keeps what is typed; left holding a page below
// the first, it beeps and takes the first.
TEST_F(PreviewWindow, TheLastPageCanBeClearedAndTypedAgain)
{
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // The range is checked when a box loses the focus, and focus changes reach the boxes only in
    // an active window.
    QApplication::setActiveWindow(&w);
    QTest::mouseClick(w.optPages[1], Qt::LeftButton, {}, QPoint(6, w.optPages[1]->height() / 2));
    // The page boxes can be typed in once the page range is chosen, so the click above has to take
    // effect first.
    ASSERT_TRUE(w.txtPgs[0]->isEnabled());
    testing_support::TypeInto(w.txtPgs[0], u"2"_s);
    EXPECT_EQ(w.txtPgs[1]->text(), u"3"_s);
    // The counter runs on through all tests, so only the difference from this value says anything.
    const int beeps = forms::BeepCount();
    testing_support::Focus(w.txtPgs[1]);
    w.txtPgs[1]->selectAll();
    QTest::keyClick(w.txtPgs[1], Qt::Key_Backspace);
    EXPECT_EQ(w.txtPgs[1]->text(), QString()) << "the box would not be cleared";
    QTest::keyClicks(w.txtPgs[1], u"3"_s);
    EXPECT_EQ(w.txtPgs[1]->text(), u"3"_s);
    EXPECT_EQ(forms::BeepCount(), beeps);
    // Leaving the box runs the check: 3 is not below the first page, 2, and stays.
    testing_support::Focus(w.txtCopies);
    EXPECT_EQ(w.txtPgs[1]->text(), u"3"_s);
    // Left below the first page: a beep, and the first page.
    testing_support::Focus(w.txtPgs[1]);
    w.txtPgs[1]->selectAll();
    QTest::keyClicks(w.txtPgs[1], u"1"_s);
    // While the box has the focus a page below the first is left standing, since it may be the
    // start of a longer number such as 12.
    EXPECT_EQ(w.txtPgs[1]->text(), u"1"_s);
    testing_support::Focus(w.txtCopies);
    EXPECT_EQ(w.txtPgs[1]->text(), u"2"_s);
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
    {
        // The script is empty: the corrected range must print without a message.
        ModalScript none;
        w.cmdAction[0]->Click();
    }
    ASSERT_EQ(job.jobs.size(), 1);
    // The corrected box is what gets printed: first page 2 and last page 2, a single page.
    EXPECT_EQ(job.jobs[0].range.first, 2);
    EXPECT_EQ(job.jobs[0].range.last, 2);
}

TEST_F(PreviewWindow, PrinterWithoutCopiesPrintsOnceAfterSayingSo)
{
    // Chosen before the window is built, because loading picks the printer and sets the copies and
    // collate controls to what it can do.
    CrvnBas::Prefs.DefPrinter = u"Basic,,"_s;
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.PrinterName(), u"Basic"_s);
    EXPECT_FALSE(w.txtCopies->isEnabled());
    EXPECT_FALSE(w.chkColl->isEnabled());
    // The box is disabled for the user, but a program can still set it. The 3 stands for a count
    // the printer cannot honour, and it must reach the job as 1.
    w.txtCopies->setText(u"3"_s);
    {
        ModalScript script;
        script.MsgBox(u"Please note..."_s,
                      "The selected printer does not support multiple copies ... single copy printing will be used.",
                      forms::vbOK);
        w.cmdAction[0]->Click();
    }
    ASSERT_EQ(job.jobs.size(), 1);
    EXPECT_EQ(job.jobs[0].copies, 1);
    EXPECT_TRUE(w.Result().printed);
}

// A landscape report on a printer that stays portrait: the warning, then the
// printer dialog to turn it by hand.
TEST_F(PreviewWindow, PrinterThatStaysPortraitOpensThePrinterDialogAfterTheWarning)
{
    // Stands over the fixture's printers for this test alone. Its last flag is off, and this is
    // the printer that refuses to turn to landscape.
    print::FakePrinterSystem upright{{{u"Upright"_s, QString(), QString(), {1}, true, true, false, false}},
                                     u"Upright"_s};
    print::SystemOverride useUpright(upright);
    CrvnBas::Prefs.DefPrinter = u"Upright,,"_s;
    const Composer previous = ReplaceComposer("ComposePost", &ComposeTestListing);
    // A guard rather than a plain call at the end, because a failing ASSERT leaves the test at
    // once and the replaced composer would stay for the tests after it.
    const auto restore = qScopeGuard([&] { ReplaceComposer("ComposePost", previous); });
    ReportRequest r = Listing(10);
    // The code is one of the Posting Journal kind, which is laid out in landscape and so asks the
    // printer to turn.
    r.code = u"PAMO;03/01/2024;03/15/2024"_s;
    r.variant = u"PAMO"_s;
    PrntPrevu w(r);
    // Both answers are queued before Form_Load, during which the warning and then the dialog
    // appear. The dialog is left without a choice; the report is loaded all the same and the
    // printer stays in portrait.
    ModalScript script;
    script
        .MsgBox(u"Important..."_s,
                Contains(u"is printed in LANDSCAPE mode, but I was unable to switch your default printer"_s),
                forms::vbOK)
        .Printer(QString(), false);
    ASSERT_TRUE(w.Form_Load());
    script.Verify();
    EXPECT_EQ(w.Printer().Orientation(), print::orPortrait);
}

// The font label names the size the rows print at.
TEST_F(PreviewWindow, FontLabelNamesTheBodySize)
{
    struct Case {
        const char* variant;
        const char* size;
    };
    // The usual variant keeps the report font of 10 points, while "small" makes the composer ask
    // for 7 in the body, and the label has to follow the body.
    for (const Case& c : {Case{"LISTNUM", ", 10pt., "}, Case{"small", ", 7pt., "}}) {
        SCOPED_TRACE(c.variant);
        ReportRequest r = Listing(10);
        r.variant = QString::fromLatin1(c.variant);
        PrntPrevu w(r);
        ASSERT_TRUE(w.Form_Load());
        EXPECT_TRUE(w.lblSetup[1]->text().contains(QString::fromLatin1(c.size))) << w.lblSetup[1]->text().toStdString();
        w.chkHideEscro->setEnabled(true);
        // Composes the report a second time in the same window; the label must name the same size
        // again and not fall back to the report font.
        w.Recompose(true, false);
        EXPECT_TRUE(w.lblSetup[1]->text().contains(QString::fromLatin1(c.size))) << w.lblSetup[1]->text().toStdString();
    }
}

TEST_F(PreviewWindow, NoPrinterComposesForTheScreen)
{
    // A system without printers, while the preferences still name Office. The report is then laid
    // out for the screen, and the Print and Font buttons are switched off because both need a
    // printer.
    print::FakePrinterSystem none;
    print::SystemOverride noPrinters(none);
    PrntPrevu w(Listing(10));
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.PrinterName(), u"Display"_s);
    EXPECT_FALSE(w.cmdAction[0]->isEnabled());
    EXPECT_FALSE(w.cmdSetup[1]->isEnabled());
    EXPECT_EQ(w.lblSetup[0]->text(), u"(no printer found)"_s);
}

TEST_F(PreviewWindow, QueuesWithoutADefaultPrintOnTheFirst)
{
    // The empty last argument means that no queue is the default, and the preference below names
    // none either, so the choice falls to the first in the list.
    print::FakePrinterSystem queues{{{u"Annex"_s, QString(), u"ipp://annex"_s, {1, 5}},
                                     {u"Back Office"_s, QString(), QString(), {1}}},
                                    QString()};
    print::SystemOverride useQueues(queues);
    CrvnBas::Prefs.DefPrinter = u",,"_s;
    PrntPrevu w(Listing(10));
    ASSERT_TRUE(w.Form_Load());
    EXPECT_EQ(w.PrinterName(), u"Annex"_s);
    // The label joins the queue's name and its port; the name alone is what PrinterName gives.
    EXPECT_EQ(w.lblSetup[0]->text(), u"Annex - ipp://annex"_s);
    EXPECT_TRUE(w.cmdAction[0]->isEnabled());
    EXPECT_TRUE(w.cmdSetup[1]->isEnabled());
}

TEST_F(PreviewWindow, ExportNamesAndAFailedExport)
{
    testing_support::TempDir dir;
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // A name typed without extension gets ".rtf"; the file is written and the
    // preview is decorated again afterwards.
    {
        // Each export runs in a block with its own script, so the dialogs expected for one cannot
        // answer those of the next.
        ModalScript script;
        script.SaveFile(u"Export RTF File"_s, dir.file(u"listing"_s))
            .MsgBox(u"File export complete!"_s, Contains(dir.file(u"listing.rtf"_s)), forms::vbNo);
        w.cmdAction[1]->Click();
    }
    EXPECT_TRUE(QFile(dir.file(u"listing.rtf"_s)).size() > 0);
    // Exporting composes the document again, so the page numbers must be back in the preview when
    // it is done.
    EXPECT_TRUE(TextsOn(w.Document(), 1).contains(u"Page 1 of 3"_s));
    // Upper-case extension is taken as it is.
    {
        ModalScript script;
        script.SaveFile(u"Export HTML File"_s, dir.file(u"LISTING.HTML"_s))
            .MsgBox(u"File export complete!"_s,
                    "Your file has been saved as:\r\n" + dir.file(u"LISTING.HTML"_s) +
                        "\r\n\r\nDo you want to open this file with your 'default' HTML files application now?",
                    forms::vbNo);
        w.cmdAction[2]->Click();
    }
    QFile html(dir.file(u"LISTING.HTML"_s));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // Borrower 130 is the last row of the listing, so finding it shows that the export went past
    // the first page to the end.
    EXPECT_TRUE(html.readAll().contains("Borrower 130"));
    // Another extension: asked again.
    {
        ModalScript script;
        // A wrong extension brings the user back to the save dialog after the message; the empty
        // name then cancels it and ends the loop.
        script.SaveFile(u"Export RTF File"_s, dir.file(u"listing.txt"_s))
            .MsgBox(u"ILLEGAL FILE NAME"_s, Exact(u"File should be saved with the 'RTF' extension."_s), forms::vbOK)
            .SaveFile(u"Export RTF File"_s, QString());
        w.cmdAction[1]->Click();
    }
    // A folder that does not exist: the failure names the file.
    const QString bad = dir.file(u"no/such/folder/listing.rtf"_s);
    {
        ModalScript script;
        script.SaveFile(u"Export RTF File"_s, bad).MsgBox(u"Export failed"_s, Contains(bad), forms::vbOK);
        w.cmdAction[1]->Click();
    }
    EXPECT_FALSE(QFile::exists(bad));
    // A link to a device node (a copy of the "full" device, made as root
    // only) or to a pipe: refused, naming where it leads, the node left as it is.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(u"pipe"_s)).constData(), 0600), 0);
    // Making a device node needs root, so the result decides whether the loop below tries both
    // nodes or the pipe alone. The pipe can be made by an ordinary user.
    const bool device = ::mknod(QFile::encodeName(dir.file(u"full"_s)).constData(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    for (const QString& node : device ? QStringList{u"full"_s, u"pipe"_s} : QStringList{u"pipe"_s}) {
        const QString link = dir.file(node + u".rtf"_s);
        ASSERT_TRUE(QFile::link(dir.file(node), link));
        ModalScript script;
        script.SaveFile(u"Export RTF File"_s, link)
            .MsgBox(u"Export failed"_s,
                    Exact(u"The report could not be written to the file:\r\n"_s + link + u"\r\n\r\n"_s + link +
                          u" is a link to "_s + dir.file(node) +
                          u", not a regular file; nothing was written to it or through it."_s),
                    forms::vbOK);
        w.cmdAction[1]->Click();
        // stat follows the link, so the type it reports is that of the node behind it. isSymLink
        // then looks at the link itself, which an export that replaced it with a regular file
        // would have removed.
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(link).constData(), &st), 0);
        EXPECT_TRUE(node == u"full"_s ? S_ISCHR(st.st_mode) : S_ISFIFO(st.st_mode));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
}

// The What's This button: the mode's own pointer shows, and the next click,
// on Print here, brings up the preview's pop-up text and prints nothing.
TEST_F(PreviewWindow, WhatsThisShowsThePopUpOnTheNextClickAndPrintsNothing)
{
    // The pop-up's text is read from the help folder, so it must be set before the window loads.
    help::SetHelpFolder(testing_support::BuildAppDir() + u"/help"_s);
    // Closes the pop-up and clears the help folder even if the test stops early; both would
    // otherwise last into later tests.
    const auto folder = qScopeGuard([] {
        QWhatsThis::hideText();
        help::SetHelpFolder(QString());
    });
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // Sends the click to the native window at the button's position, so that Qt finds the widget
    // under it as it does for a real mouse, and then lets the events it causes run.
    const auto clickWhereItStands = [&w](QWidget* b) {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, b->mapTo(&w, b->rect().center()));
        QCoreApplication::processEvents();
    };
    clickWhereItStands(w.cmdAction[5]);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    ASSERT_NE(QApplication::overrideCursor(), nullptr) << "the mode's pointer was taken away";
    clickWhereItStands(w.cmdAction[0]);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Qt's pop-up has no public type, so it is recognised among the visible top-level windows by
    // its class name.
    bool popup = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        popup = popup || (top->isVisible() && QLatin1String(top->metaObject()->className()) == "QWhatsThat"_L1);
    EXPECT_TRUE(popup) << "no pop-up came up";
    const QString brief = help::WhatsThisText(help::HelpFolder(), 290);
    EXPECT_FALSE(brief.isEmpty());
    EXPECT_EQ(w.whatsThis(), brief);
    // Qt looks for the text from the clicked widget upwards through its parents. The button has
    // none of its own, so the window's text is the one shown.
    EXPECT_TRUE(w.cmdAction[0]->whatsThis().isEmpty()) << "the button shows the window's text";
    EXPECT_NE(forms::Tag(w.cmdAction[0]), u"PRTD"_s) << "the click printed";
}

// Yes to the export's question opens the file with the program the desktop
// names for it; where none takes it, the user is told where the file is and
// that it could not be opened, not left without a word.
TEST_F(PreviewWindow, YesToOpeningAnExportOpensItOrSaysItCouldNot)
{
    testing_support::TempDir dir;
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    struct Case {
        const char* kind;
        int button;
        bool opens;
    };
    // HTML is tried with a program that takes the file and with none, RTF with none only.
    for (const Case c : {Case{"HTML", 2, true}, Case{"HTML", 2, false}, Case{"RTF", 1, false}}) {
        const QString kind = QString::fromLatin1(c.kind);
        SCOPED_TRACE(kind.toStdString() + (c.opens ? " opens" : " does not open"));
        const QString target = dir.file(u"listing."_s + kind.toLower());
        // The second HTML round uses the same name, and a file left from the first would bring up
        // the replace question that the script does not expect.
        QFile::remove(target);
        QStringList opened;
        // Takes the place of the desktop's file opening: it notes what it is asked to open and
        // gives the answer of the case at hand.
        forms::SetShellOpenHandler([&](const QString& file, const QStringList&) {
            opened << file;
            return c.opens;
        });
        // The handler refers to variables of this round, so it must be removed before they go out
        // of scope.
        const auto shell = qScopeGuard([] { forms::SetShellOpenHandler({}); });
        {
            ModalScript script;
            script.SaveFile(u"Export "_s + kind + u" File"_s, target)
                .MsgBox(u"File export complete!"_s, Contains(target), forms::vbYes);
            if (!c.opens)
                script.MsgBox(u"Unable to open file..."_s,
                              Exact(u"Your file has been saved as:\r\n"_s + target +
                                    u"\r\n\r\nbut it could not be opened: no program for "_s + kind +
                                    u" files could be started on this computer. Open it from its folder with a "_s
                                    u"program that reads "_s + kind + u" files."_s),
                              forms::vbOK);
            testing_support::Click(w.cmdAction[c.button]);
        }
        // One request with the full path is expected, also where it fails: no second attempt is
        // made.
        EXPECT_EQ(opened, QStringList{target});
        EXPECT_GT(QFile(target).size(), 0) << "the file stays where it was written";
    }
}

// A name typed without its extension over a file that has it: the replace
// question names the file that will be written, and No writes nothing.
TEST_F(PreviewWindow, ExportAsksBeforeReplacingTheFileItWrites)
{
    testing_support::TempDir dir;
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    for (const char* kind : {"RTF", "HTML"}) {
        SCOPED_TRACE(kind);
        const QString ext = QString::fromLatin1(kind).toLower();
        const QString title = u"Export "_s + QString::fromLatin1(kind) + u" File"_s;
        const QString target = dir.file(u"listing."_s + ext);
        // The old content is four known bytes, by which the checks below tell a file left alone
        // from one written anew.
        dir.write(u"listing."_s + ext, "kept");
        const QString question = target + u" already exists.\nDo you want to replace it?"_s;
        const int button = QString::fromLatin1(kind) == u"RTF"_s ? 1 : 2;
        {
            // After No the user is back at the save dialog, and the empty name then gives up the
            // export.
            ModalScript script;
            script.SaveFile(title, dir.file(u"listing"_s))
                .MsgBox(u"Confirm Save As"_s, Exact(question), forms::vbNo)
                .SaveFile(title, QString());
            w.cmdAction[button]->Click();
            // Looks at how the dialog was opened. Its own overwrite question must be off, since it
            // would ask about "listing" while the file to be replaced is "listing.rtf" or
            // "listing.html".
            for (const auto& asked : script.asked()) {
                if (asked.kind == forms::ModalKind::SaveFile) {
                    EXPECT_FALSE(asked.confirmOverwrite) << "the dialog asked about the name without its extension";
                }
            }
        }
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "kept");
        kept.close();
        {
            ModalScript script;
            script.SaveFile(title, dir.file(u"listing"_s))
                .MsgBox(u"Confirm Save As"_s, Exact(question), forms::vbYes)
                .MsgBox(u"File export complete!"_s, Contains(target), forms::vbNo);
            w.cmdAction[button]->Click();
        }
        // More than the four bytes of "kept", so Yes really did put the report in the file's
        // place.
        EXPECT_GT(QFile(target).size(), 4);
    }
}

// A notices file keeps its own title after an export, which composes the
// document again.
TEST_F(PreviewWindow, NoticesKeepTheirTitleAfterAnExport)
{
    testing_support::TempDir dir;
    // The whole application state is saved, as the data folder is pointed at the temporary folder
    // for this test.
    const CrvnBas::AppState savedApp = CrvnBas::App;
    const auto restore = qScopeGuard([&] { CrvnBas::App = savedApp; });
    CrvnBas::App.DataDir = dir.path();
    // Installs the real layout for bills files, since this test reads a notices file instead of
    // composing the small listing.
    billing::InstallBillsLayout();
    {
        billing::BillsPrintWriter notices;
        // The writer lives in its own block and is finished there, so the file is complete and let
        // go of before the preview opens it. Its path is built from the same code that the request
        // carries.
        ASSERT_TRUE(notices.Create(billing::BillsFilePath(u"~ltfee.tmp"_s, dir.path(), CrvnBas::App.AppDir)));
        billing::SlotHeading h;
        // The heading in the file differs from the expected window title, so the title has to come
        // from the report code.
        h.title = u"P A S T   D U E   N O T I C E"_s;
        h.printedDate = u"6/11/2007"_s;
        notices.Heading(h);
        notices.Row(u"Acct Number: A-1"_s, billing::kBlank, billing::kBlank, billing::kBlank);
        ASSERT_TRUE(notices.Finish());
    }
    ReportRequest r;
    r.code = u"~ltfee.tmp"_s;
    // The variant is the general bills code. If the second composing took its title from this
    // instead of the file's code, the notices would lose their own name.
    r.variant = u"BILLP"_s;
    r.rowCount = 1;
    PrntPrevu w(r);
    ASSERT_TRUE(w.Form_Load());
    w.show();
    EXPECT_EQ(w.windowTitle(), u"Late Fee Notices"_s);
    {
        ModalScript script;
        script.SaveFile(u"Export RTF File"_s, dir.file(u"notices"_s))
            .MsgBox(u"File export complete!"_s, Contains(dir.file(u"notices.rtf"_s)), forms::vbNo);
        w.cmdAction[1]->Click();
    }
    EXPECT_EQ(w.windowTitle(), u"Late Fee Notices"_s);
    EXPECT_EQ(w.Document().Title(), u"Late Fee Notices"_s);
}

TEST_F(PreviewWindow, TopMarginThatLeavesNoRoomIsRefused)
{
    PrntPrevu w(Listing(10));
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.txtTopMargin->setFocus();
    QTest::qWait(10);
    // 11 inches is the full height of a letter page, so nothing would be left for the report.
    w.txtTopMargin->setText(u"11"_s);
    {
        ModalScript script;
        script.MsgBox(u"Please note..."_s,
                      "A first-page top margin of 11 inches leaves no room for the report on the page.", forms::vbOK);
        // The handler is called directly, so the check runs at this point and does not depend on
        // the focus moving.
        w.txtTopMargin_LostFocus();
    }
    // The refused value is replaced by the last good one, 1 inch.
    EXPECT_EQ(w.txtTopMargin->text(), u"1"_s);
    w.txtTopMargin->setText(u"2.50"_s);
    w.txtTopMargin_LostFocus();
    // An accepted value is written back without its trailing zero, and the page is composed again
    // with it: 2.5 times 1440 is 3600 twips for the "Printed" line.
    EXPECT_EQ(w.txtTopMargin->text(), u"2.5"_s);
    for (const print::DrawItem& item : w.Document().PageAt(1).items)
        if (item.text.startsWith(u"Printed "_s)) {
            EXPECT_NEAR(item.rect.top(), 3600, 1);
        }
}

TEST_F(PreviewWindow, GoToPassesThePageCountAndShowsThePage)
{
    forms::SetClipboardText(u"kept"_s);
    PrntPrevu w(Listing());
    ASSERT_TRUE(w.Form_Load());
    w.show();
    {
        ModalScript script;
        // Runs while the dialog is open and acts for the user. The page count has to be set by
        // then, as the dialog gets it from the preview.
        script.Dialog(u"GotoPage"_s, [](QDialog& d) {
            auto& g = static_cast<GotoPage&>(d);
            EXPECT_EQ(g.PageCount, 3);
            g.ThisInput->setText(u"3"_s);
            g.GoButton_Click();
        });
        w.cmdAction[4]->Click();
    }
    EXPECT_EQ(w.VSPrinter1->PreviewPage(), 3);
    // Going to a page must not disturb what the user had copied.
    EXPECT_EQ(forms::ClipboardText(), u"kept"_s);
}

TEST_F(PreviewWindow, GoToOnOnePageOnlyBeeps)
{
    // Five rows fit on one page, so there is no other page to go to.
    PrntPrevu w(Listing(5));
    ASSERT_TRUE(w.Form_Load());
    const int beeps = forms::BeepCount();
    w.cmdAction[4]->Click(); // no dialog: the script-less seam would fail the test
    EXPECT_EQ(forms::BeepCount(), beeps + 1);
}

TEST_F(PreviewWindow, CloseAfterPrintingKeepsThePrintedAnswer)
{
    PrntPrevu w(Listing(5));
    ASSERT_TRUE(w.Form_Load());
    w.show();
    // The order matters: the answer is set by printing, and closing afterwards must neither reset
    // it nor add an error.
    w.cmdAction[0]->Click();
    w.cmdAction[3]->Click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.Result().printed);
    EXPECT_TRUE(w.Result().error.isEmpty());
}

TEST_F(PreviewWindow, F1WithoutHelpFileSaysSo)
{
    // With no help file named, F1 must answer with a message, under the report's title, and not
    // fail silently.
    CrvnBas::App.HelpFile.clear();
    PrntPrevu w(Listing(5));
    ASSERT_TRUE(w.Form_Load());
    w.show();
    ModalScript script;
    script.MsgBox(u"Accounts Listing"_s, Exact(u"Unable to display help... the Help file was not found."_s), forms::vbOK);
    QTest::keyClick(&w, Qt::Key_F1);
}

TEST_F(PreviewWindow, FontChoiceRefusedOrLimited)
{
    {
        // A font the printer does not have: the report keeps its font.
        PrntPrevu w(Listing(5));
        ASSERT_TRUE(w.Form_Load());
        ModalScript script;
        // The name is made up so that the printer cannot have it. The choice is then dropped as a
        // whole, and both the Arial face and the size of 10 stay.
        script.Font(u"Font"_s, QFont(u"No Such Face Xq"_s, 12))
            .MsgBox(u"Font error..."_s,
                    "The selected font is not supported by your printer!\r\n\r\nPlease choose another font to be "
                    "used with the currently selected printer or select a different printer.",
                    forms::vbOK);
        w.cmdSetup[1]->Click();
        EXPECT_EQ(CrvnBas::Prefs.RptFontName, u"Arial"_s);
        EXPECT_EQ(CrvnBas::Prefs.RptFontSize, 10);
    }
    {
        // A trial balance never goes above 8 pt (its rows from the test listing).
        const Composer previousTrial = ReplaceComposer("ComposeTrial", &ComposeTestListing);
        // Restores the composer when the block ends, also if an ASSERT leaves it early.
        const auto restore = qScopeGuard([&] { ReplaceComposer("ComposeTrial", previousTrial); });
        ReportRequest r;
        r.code = u"TRIALNAM"_s;
        PrntPrevu w(r);
        ASSERT_TRUE(w.Form_Load());
        // The trial balance's own margin of .75 is shown but cannot be edited, as its defaults
        // have the first-page box switched off.
        EXPECT_EQ(w.txtTopMargin->text(), u".75"_s);
        EXPECT_FALSE(w.txtTopMargin->isEnabled());
        ModalScript script;
        script.Font(u"Font"_s, QFont(u"Liberation Serif"_s, 9))
            .MsgBox(u"Please note..."_s, Exact(u"Because of spacing considerations the font size for this report cannot exceed 8pt."_s),
                    forms::vbOK);
        w.cmdSetup[1]->Click();
        EXPECT_EQ(CrvnBas::Prefs.RptFontName, u"Liberation Serif"_s);
        // The size is limited but the choice is not refused: the new face is taken and 9 points
        // become 8.
        EXPECT_EQ(CrvnBas::Prefs.RptFontSize, 8);
    }
    // The font chosen in the window is undone when it goes.
    EXPECT_EQ(CrvnBas::Prefs.RptFontName, u"Arial"_s);
}

TEST_F(PreviewWindow, StatementShowsItsPeriodAndAccountBox)
{
    const Composer previous = ReplaceComposer("ComposeTran", &ComposeTestListing);
    CrvnBas::Account account;
    account.acctNum = u"A-7"_s;
    account.acctName = u"Jones"_s;
    account.intBasis = 2;
    account.currBal = rt::Cents::Of(500.0);
    ReportRequest r;
    r.account = account;
    // The dates travel in the code after the semicolons and are printed as a period, "01/01/2026
    // to 06/30/2026".
    r.code = u"STMT;01/01/2026;06/30/2026"_s;
    r.rowCount = 5;
    PrntPrevu w(r);
    ASSERT_TRUE(w.Form_Load());
    // Loading has already composed the document, so the composer can go back before the pages are
    // checked.
    ReplaceComposer("ComposeTran", previous);
    EXPECT_EQ(w.windowTitle(), u"Statement of Account"_s);
    const QStringList texts = TextsOn(w.Document(), 1);
    EXPECT_TRUE(texts.contains(u"01/01/2026 to 06/30/2026"_s));
    // These texts cannot come from the test's composer, which knows nothing of the account; they
    // show that the preview itself draws the account box from the request.
    EXPECT_TRUE(texts.contains(u"Jones"_s));
    EXPECT_TRUE(texts.contains(u"500.00"_s));
    EXPECT_TRUE(texts.contains(u"(*360/360 Int Accr basis)"_s));
    EXPECT_TRUE(texts.contains(u"Page 1 of 1"_s));
}

TEST_F(PreviewWindow, ToolTipsFollowTheOption)
{
    PrntPrevu w(Listing(5));
    ASSERT_TRUE(w.Form_Load());
    // The tips are set on activation, so a changed option takes effect when the window is next
    // activated; with the option off, the old text has to be cleared.
    w.Form_Activate();
    EXPECT_EQ(w.cmdAction[4]->toolTip(), u" Jump to a specific page "_s);
    CrvnBas::Prefs.ToolTipsOn = false;
    w.Form_Activate();
    EXPECT_EQ(w.cmdAction[4]->toolTip(), QString());
}

TEST_F(PreviewWindow, RealPrintToAPdfPrinter)
{
    QString pdf;
    // Looks for a printer with PDF in its name, in either case; if there are several, the last one
    // is used.
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        if (info.printerName().contains(u"PDF"_s, Qt::CaseInsensitive))
            pdf = info.printerName();
    if (pdf.isEmpty())
        GTEST_SKIP() << "no PDF printer (CUPS-PDF) installed: the real print is not tried";
    print::QtPrinterSystem real;
    print::SystemOverride useReal(real);
    // Takes the recorder out, so that the job goes to the real printer; TearDown puts back the one
    // that was there before the test.
    InstallPrintJob(nullptr);
    CrvnBas::Prefs.DefPrinter = pdf + u",,"_s;
    PrntPrevu w(Listing(10));
    ASSERT_TRUE(w.Form_Load());
    w.cmdAction[0]->Click();
    EXPECT_TRUE(w.Result().printed);
}

} // namespace
