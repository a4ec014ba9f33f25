// The preview widget, driven by keys and clicks as a user does.
#include "platform/print/Document.h"
#include "platform/print/preview/Preview.h"

#include <QComboBox>
#include <cmath>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace print;

namespace {

// Three pages of a listing with the page numbers drawn over them afterwards.
void ComposeListing(Document& doc)
{
    doc.SetMarginLeft(Inches(.75));
    doc.SetMarginRight(Inches(.75));
    doc.SetFooter({QStringLiteral("Corvane"), true}, {}, {QStringLiteral("First Lender, 1 Main St"), false});
    // Room for the page heading at the top of every page after the first.
    doc.Events().pageStart = [&doc](int page) {
        for (int i = 0; page > 1 && i < 3; ++i)
            doc.Paragraph(QStringLiteral(" "));
    };
    doc.Events().endDoc = [&doc] {
        for (int i = 1; i <= doc.PageCount(); ++i) {
            doc.StartOverlay(i);
            doc.SetFont({QStringLiteral("Arial"), 8, false, false});
            doc.SetAlign(Align::Left);
            doc.Text(QStringLiteral("Printed 12/14/2026 11:50 am"));
            doc.SetAlign(Align::Right);
            doc.Paragraph(QStringLiteral("Page %1 of %2").arg(i).arg(doc.PageCount()));
            doc.SetAlign(Align::Center);
            doc.SetFont({QStringLiteral("Arial"), 12, true, false});
            doc.SetCurrentY(doc.MarginTop());
            doc.Paragraph(QStringLiteral("Accounts Listing by Acct Name"));
            doc.SetAlign(Align::Left);
            doc.EndOverlay();
        }
    };
    doc.StartDoc();
    doc.SetFont({QStringLiteral("Arial"), 10, false, false});
    for (int i = 0; i < 3; ++i)
        doc.Paragraph(QStringLiteral(" "));
    QList<QStringList> rows;
    for (int i = 1; i <= 110; ++i)
        rows.append({QStringLiteral("Account holder %1").arg(i), QStringLiteral("A%1").arg(1000 + i),
                     i % 3 ? "Y" : "N", i % 2 ? "Y" : "N", QString::number(i * 1234.5, 'f', 2),
                     QStringLiteral("Main / JD")});
    doc.StartTable();
    doc.AddTable(*ParseTableFormat(u"<2.5in|^1in|^.5in|^.5in|>1.125in|<1.375in\u00A8"),
                 {"Account Name", "Acct Number", "Bill?", "Sec?", "Current Balance", "Branch / Officer"}, rows,
                 QColor(224, 224, 224));
    doc.SetRowBold(0, true);
    doc.SetRowFontSize(0, 8);
    doc.SetRowRules(0, Rule::None, Rule::Thin);
    doc.EndTable();
    doc.Paragraph(QStringLiteral(" "));
    doc.SetAlign(Align::Center);
    doc.Paragraph(QStringLiteral("LEGEND:  Under 'Account Name' a double-dagger (\u2021) indicates an INACTIVE account"));
    doc.EndDoc();
}

} // namespace

TEST(PreviewWidget, PagesZoomsAndStatusFollowTheUser)
{
    Document doc;
    ComposeListing(doc);
    ASSERT_EQ(doc.PageCount(), 3);
    Preview preview;
    preview.resize(900, 700); // wide: a whole page is bound by the height
    preview.SetDocument(&doc);
    preview.SetStatusText(QStringLiteral("Current zoom level = Whole Page"));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    EXPECT_EQ(preview.PreviewPage(), 1);
    EXPECT_EQ(preview.StatusLine(), "Current zoom level = Whole Page    Page 1 of 3");

    QSignalSpy pages(&preview, &Preview::PageChanged);
    QTest::keyClick(&preview, Qt::Key_PageDown);
    EXPECT_EQ(preview.PreviewPage(), 2);
    QTest::keyClick(&preview, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&preview, Qt::Key_PageDown); // no page 4
    EXPECT_EQ(preview.PreviewPage(), 3);
    EXPECT_EQ(pages.count(), 2);
    EXPECT_TRUE(preview.StatusLine().endsWith("Page 3 of 3"));

    // Whole page is smaller than page width; the program's changes raise no event.
    QSignalSpy zooms(&preview, &Preview::ZoomChanged);
    const double whole = preview.ZoomPercent();
    preview.SetZoomMode(Preview::zmPageWidth);
    EXPECT_GT(preview.ZoomPercent(), whole);
    preview.SetZoomMode(9); // ignored
    EXPECT_EQ(preview.Zoom(), Preview::zmPageWidth);
    EXPECT_EQ(zooms.count(), 0);
    // "+" zooms in by percent and tells the window.
    const double before = preview.ZoomPercent();
    QTest::keyClick(&preview, Qt::Key_Plus);
    EXPECT_EQ(preview.Zoom(), Preview::zmPercent);
    EXPECT_NEAR(preview.ZoomPercent(), before * 1.25, 0.01);
    EXPECT_EQ(zooms.count(), 1);

    // The zoom chooser shows the zoom in force and takes a pick as the keys do.
    // A percent no item holds shows as that percent.
    EXPECT_EQ(preview.ZoomChooser()->currentIndex(), -1);
    EXPECT_EQ(preview.ZoomChooser()->placeholderText(), QString::number(std::round(preview.ZoomPercent())) + "%");
    preview.ZoomChooser()->activated(preview.ZoomChooser()->findText("Two Pages"));
    EXPECT_EQ(preview.Zoom(), Preview::zmTwoPages);
    EXPECT_EQ(preview.ZoomChooser()->currentText(), "Two Pages");
    preview.ZoomChooser()->activated(preview.ZoomChooser()->findText("150%"));
    EXPECT_EQ(preview.Zoom(), Preview::zmPercent);
    EXPECT_NEAR(preview.ZoomPercent(), 150, 0.01);
    EXPECT_EQ(zooms.count(), 3);

    // A click on the first thumbnail previews page 1.
    preview.SetZoomMode(Preview::zmThumbnails);
    QWidget* canvas = preview.findChild<QScrollArea*>()->widget();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(preview.PreviewPage(), 1);

    if (qEnvironmentVariableIsSet("CORVANE_SHOTS")) {
        preview.SetZoomMode(Preview::zmWholePage);
        preview.grab().save(QStringLiteral("/tmp/preview_whole.png"));
        preview.SetZoomMode(Preview::zmTwoPages);
        preview.grab().save(QStringLiteral("/tmp/preview_two.png"));
        preview.SetZoomPercent(150);
        preview.grab().save(QStringLiteral("/tmp/preview_150.png"));
    }
}

// The mouse wheel scrolls the page and turns it at the page's end, in Whole
// Page (no scrolling: each notch turns) and in Page Width; turned back, the
// page before shows its end. The last page and the first stay.
TEST(PreviewWidget, WheelTurnsThePageAtItsEnd)
{
    Document doc;
    ComposeListing(doc);
    ASSERT_EQ(doc.PageCount(), 3);
    Preview preview;
    preview.resize(900, 700);
    preview.SetDocument(&doc);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QScrollArea* area = preview.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    QWidget* view = area->viewport();
    QScrollBar* bar = area->verticalScrollBar();
    const auto notch = [view](bool down) {
        const QPointF at(view->width() / 2.0, view->height() / 2.0);
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };

    preview.SetZoomMode(Preview::zmWholePage);
    struct Step {
        bool down;
        int page;
    } steps[] = {{true, 2}, {true, 3}, {true, 3}, {false, 2}, {false, 1}, {false, 1}};
    for (const Step& s : steps) {
        notch(s.down);
        EXPECT_EQ(preview.PreviewPage(), s.page) << (s.down ? "down" : "up");
    }

    preview.SetZoomMode(Preview::zmPageWidth);
    ASSERT_GT(bar->maximum(), 0) << "a page as wide as the view is taller than it";
    int notches = 0;
    while (preview.PreviewPage() == 1 && notches < 100) {
        EXPECT_TRUE(notches == 0 || bar->value() > 0) << "the wheel scrolls the page first";
        notch(true);
        ++notches;
    }
    EXPECT_EQ(preview.PreviewPage(), 2);
    EXPECT_GT(notches, 1) << "the page turns at its end, not at the first notch";
    EXPECT_EQ(bar->value(), 0) << "the next page shows its top";
    notch(false);
    EXPECT_EQ(preview.PreviewPage(), 1);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the page before shows its end";
}
