// The preview window as it opens, on this platform's fonts: its whole left
// panel in sight (Print, Export and Close among it), every caption whole, and
// the window within the smallest screen.
#include "corvane/preview/PrntPrevu.h"
#include "corvane/preview/ReportDispatch.h"
#include "corvane/records/OpenBook.h"
#include "corvane/settings/Prefs.h"
#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"
#include "platform/print/Printers.h"
#include "support/Readable.h"

#include <QCoreApplication>
#include <QScreen>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>

using namespace preview;
using namespace Qt::StringLiterals;

namespace {

void ComposeListing(ReportFrame& f)
{
    FrameLayout l;
    l.pageHeading = u"Accounts Listing"_s;
    l.columnFormat = u"<_1.5in|<_3in|>_1.5in¨"_s;
    l.tableHeader = {u"Account"_s, u"Name"_s, u"Balance"_s};
    f.Prologue(l);
    f.BeginBody();
    QList<QStringList> body;
    for (int i = 1; i <= f.request.rowCount; ++i)
        body.append({u"A-%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"Borrower %1"_s.arg(i), u"1,000.00"_s});
    f.AddTable(body);
    f.Epilogue();
}

// A listing of 60 rows previewed on the fake office printer, the preview's
// place not remembered; what the test set is put back when it ends.
class ListingPreview
{
public:
    ListingPreview()
    {
        CrvnBas::Prefs = CrvnBas::Preferences{};
        CrvnBas::Prefs.DefPrinter = u"Office,,"_s;
        CrvnBas::Book().DataFileName = u"/data/Book.mdb"_s;
        forms::SaveSetting(u"Corvane"_s, u"Settings"_s, u"WinposPrvu"_s, u"0"_s);
        request.code = u"LISTNUM"_s;
        request.variant = u"LISTNUM"_s;
        request.rowCount = 60;
    }
    ~ListingPreview()
    {
        ReplaceComposer("ComposeList", previous_);
        CrvnBas::Book().DataFileName.clear();
    }
    ListingPreview(const ListingPreview&) = delete;
    ListingPreview& operator=(const ListingPreview&) = delete;
    ReportRequest request;

private:
    print::FakePrinterSystem printers_{{{u"Office"_s, u"Laser"_s, u"usb"_s, {1, 5}, true, true, true}}, u"Office"_s};
    print::SystemOverride useFake_{printers_};
    Composer previous_ = ReplaceComposer("ComposeList", &ComposeListing);
};

TEST(PreviewReadable, OpensShowingItsWholePanelAndEveryCaption)
{
    ListingPreview listing;
    {
        PrntPrevu w(listing.request);
        ASSERT_TRUE(w.Form_Load());
        // The window as it is when not maximized: its normal size.
        w.setWindowState(Qt::WindowNoState);
        w.show();
        QCoreApplication::processEvents();
        testing_support::Shoot(&w, u"preview"_s);
        const QStringList problems = testing_support::Unreadable(&w, u"preview"_s);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        // Nothing of the panel lies below the fold where the screen has the room:
        // the window is as tall as the panel, or as the screen.
        auto* panel = w.findChild<QScrollArea*>();
        ASSERT_NE(panel, nullptr);
        const int needs = panel->widget()->heightForWidth(panel->widget()->width());
        const int screen = w.screen()->availableGeometry().height();
        EXPECT_GE(w.height(), std::min(needs, screen));
        // (On a screen lower than the panel, the panel scrolls.)
        if (needs <= screen) {
            EXPECT_EQ(panel->verticalScrollBar()->maximum(), 0);
            for (styledButton* b : {w.cmdAction[0], w.cmdAction[1], w.cmdAction[2], w.cmdAction[3]}) {
                const QRect inWindow(b->mapTo(&w, QPoint(0, 0)), b->size());
                EXPECT_TRUE(w.rect().contains(inWindow)) << b->Caption().toStdString();
            }
        }
    }
}

// On a screen of 1024 by 768 the whole panel stands in sight without
// scrolling: the settings down to the number of copies and Collate, and the
// commands (Print, the exports, Close, Go to and What's This), each whole.
TEST(PreviewReadable, TheCommandsStayInSightOnALowScreen)
{
    ListingPreview listing;
    {
        PrntPrevu w(listing.request);
        ASSERT_TRUE(w.Form_Load());
        w.setWindowState(Qt::WindowNoState);
        w.show();
        // The room a 1024 x 768 screen leaves below a title bar.
        w.resize(1024, 740);
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        ASSERT_LE(w.height(), 740);
        testing_support::Shoot(&w, u"preview-1024x768"_s);
        auto* panel = w.findChild<QScrollArea*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->verticalScrollBar()->maximum(), 0) << "the settings scroll";
        QList<QWidget*> controls = {w.txtCopies, w.vsbCopies, w.chkColl, w.chk2SidedPrt};
        controls << w.cmdSetup[0];
        for (styledButton* b : w.cmdAction)
            controls << b;
        for (QWidget* c : controls) {
            SCOPED_TRACE(c->objectName().isEmpty() ? std::string(c->metaObject()->className()) : c->objectName().toStdString());
            EXPECT_TRUE(c->isVisible());
            EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << "cut or scrolled away";
            const QRect inWindow(c->mapTo(&w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(w.rect().contains(inWindow));
        }
    }
}

} // namespace
