// The month calendar: where days sit in the grid, keys, mouse, month steps,
// what is redrawn, and GetDate's answer.
#include "corvane/dialogs/frmCalendar.h"

#include "platform/forms/Forms.h"
#include "support/ModalScript.h"
#include "support/Readable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::ModalScript;

namespace {

// Drives the month calendar with key and mouse events and checks the date it holds, the outline of
// the marked day and the answer of GetDate. Cells count from 0 at the top left, seven to a row, so
// cell c lies in column c % 7 and row c / 7; CellOfDay turns a day into its cell and DayAt a point
// into its day. Tests that need a visible calendar build a Shown, then read CalDate and the canvas
// pixels. The GetDate test fills a ModalScript before the call, since the dialog is answered from
// inside it.
QDate D(int y, int m, int d) { return QDate(y, m, d); }

// A calendar shown on `date`, as GetDate shows it.
struct Shown {
    frmCalendar cal;
    // CalDate comes first because PaintMonth draws the month it names. Pending events are handled
    // before the constructor returns, so those from showing the window are not mixed with what a
    // test causes.
    explicit Shown(const QDate& date)
    {
        cal.CalDate = date;
        cal.PaintMonth();
        cal.show();
        QApplication::setActiveWindow(&cal);
        cal.picMonth->setFocus();
        QCoreApplication::processEvents();
    }
    // The centre of a day's cell in grid coordinates.
    QPoint CellCentre(int day) const
    {
        // The 20th of August 2026 has cell 25, as the 1st has cell 6: column 25 % 7 = 4, row 25 /
        // 7 = 3.
        const int c = cal.CellOfDay(day);
        return {(c % 7) * cal.CellWidth + cal.CellWidth / 2, (c / 7) * cal.CellHeight + cal.CellHeight / 2};
    }
    // Reads the canvas at the middle of the cell's top edge, where the outline of the marked day
    // runs: red when marked, white once the mark has moved on. The middle keeps clear of the side
    // lines.
    QRgb TopEdgePixel(int day) const
    {
        const int c = cal.CellOfDay(day);
        return cal.picMonth->Canvas().pixel((c % 7) * cal.CellWidth + cal.CellWidth / 2, (c / 7) * cal.CellHeight);
    }
    void Key(Qt::Key k) { QTest::keyClick(cal.picMonth, k); }
};

} // namespace

TEST(Calendar, GeometryFollowsTheGridSize)
{
    frmCalendar cal;
    const QSize inner = cal.picMonth->InnerSize();
    // One pixel is held back so that the line closing the last column still fits: an inner width
    // of 211 gives cells of 30, and the line at 7 * 30 = 210 is the last pixel. Six rows are
    // needed because a 31-day month starting on a Saturday reaches cell 36.
    EXPECT_EQ(cal.CellWidth, (inner.width() - 1) / 7);
    EXPECT_EQ(cal.CellHeight, (inner.height() - 1) / 6);
    EXPECT_GT(cal.CellHeight, 0);
    EXPECT_FALSE(cal.Accepted);
    EXPECT_EQ(cal.windowTitle(), QStringLiteral(" Get Date..."));
}

TEST(Calendar, DaysSitInTheirWeekdayColumns)
{
    struct Case { QDate month; int day; int cell; };
    const Case cases[] = {
        {D(2026, 2, 1), 1, 0},    // February 2026 starts on a Sunday
        {D(2026, 2, 1), 28, 27},  // and ends on the fourth row's Saturday
        {D(2026, 1, 1), 1, 4},    // January 2026 starts on a Thursday
        {D(2026, 8, 1), 1, 6},    // August 2026 starts on a Saturday...
        {D(2026, 8, 1), 31, 36},  // ...and its 31st fills the sixth row
    };
    for (const Case& c : cases) {
        frmCalendar cal;
        cal.CalDate = c.month;
        // The cell is the weekday column of the 1st plus the day less one: 6 + 30 = 36 for the
        // 31st of August 2026. It follows from CalDate alone, so nothing is painted here.
        EXPECT_EQ(cal.CellOfDay(c.day), c.cell) << c.month.toString().toStdString() << " day " << c.day;
        EXPECT_EQ(cal.DayAt((c.cell % 7) * cal.CellWidth + 1, (c.cell / 7) * cal.CellHeight + 1), c.day);
    }
}

TEST(Calendar, PaintShowsTheMonthAndMarksTheDay)
{
    Shown s(D(2026, 8, 31));
    EXPECT_EQ(s.cal.lblMonth->text(), QStringLiteral("August 2026"));
    EXPECT_EQ(QColor(s.TopEdgePixel(31)), QColor(Qt::red));
    // Something was written into the sixth row, where the 31st lies.
    const QImage& img = s.cal.picMonth->Canvas();
    const int row5 = 5 * s.cal.CellHeight;
    bool ink = false;
    // The scan covers column 1 of the sixth row but stays off the cell's edges: qGray makes pure
    // red 87, below the limit of 100, so the outline of the marked day would otherwise pass for
    // digits.
    for (int y = row5 + 2; y < row5 + s.cal.CellHeight - 1 && !ink; ++y)
        for (int x = 1 * s.cal.CellWidth + 2; x < 2 * s.cal.CellWidth - 2; ++x)
            ink = ink || qGray(img.pixel(x, y)) < 100;
    EXPECT_TRUE(ink) << "no digits drawn in the cell of the 31st";
}

TEST(Calendar, KeysMoveTheMarkedDay)
{
    struct Case { QDate from; Qt::Key key; QDate to; };
    // The page keys keep the day number where the new month has it and otherwise take that month's
    // last day. Left and Right step one day, Up and Down seven (28 March + 7 = 4 April), across
    // month and year ends; a letter key changes nothing.
    const Case cases[] = {
        {D(2026, 1, 31), Qt::Key_PageDown, D(2026, 2, 28)}, // cut to February's last day
        {D(2024, 1, 31), Qt::Key_PageDown, D(2024, 2, 29)},
        {D(2026, 3, 31), Qt::Key_PageDown, D(2026, 4, 30)},
        {D(2026, 3, 31), Qt::Key_PageUp, D(2026, 2, 28)},
        {D(2026, 1, 15), Qt::Key_PageUp, D(2025, 12, 15)},
        {D(2026, 3, 1), Qt::Key_Left, D(2026, 2, 28)},
        {D(2026, 12, 31), Qt::Key_Right, D(2027, 1, 1)},
        {D(2026, 3, 10), Qt::Key_Up, D(2026, 3, 3)},
        {D(2026, 3, 28), Qt::Key_Down, D(2026, 4, 4)},
        {D(2026, 3, 10), Qt::Key_A, D(2026, 3, 10)},
    };
    for (const Case& c : cases) {
        Shown s(c.from);
        s.Key(c.key);
        EXPECT_EQ(s.cal.CalDate, c.to) << "from " << c.from.toString().toStdString();
        EXPECT_EQ(QColor(s.TopEdgePixel(c.to.day())), QColor(Qt::red));
        EXPECT_TRUE(s.cal.isVisible());
    }
}

TEST(Calendar, MovingInsideTheMonthRedrawsOnlyTheOutlines)
{
    Shown s(D(2026, 3, 10));
    // The count is taken after Shown has painted the month, so the test compares differences and
    // does not depend on how many paintings opening the calendar took.
    const int paints = s.cal.MonthPaints();
    s.Key(Qt::Key_Right);
    EXPECT_EQ(s.cal.MonthPaints(), paints);
    EXPECT_EQ(QColor(s.TopEdgePixel(10)), QColor(Qt::white)); // the old outline is gone
    EXPECT_EQ(QColor(s.TopEdgePixel(11)), QColor(Qt::red));

    // Going from 11 March to 11 April changes the month, which costs exactly one full painting.
    s.Key(Qt::Key_PageDown);
    EXPECT_EQ(s.cal.MonthPaints(), paints + 1);
    EXPECT_EQ(s.cal.lblMonth->text(), QStringLiteral("April 2026"));
}

TEST(Calendar, ClickPicksADayAndEmptyCellsDoNothing)
{
    Shown s(D(2026, 8, 10)); // August 2026: the 1st is in the seventh column
    // Mouse events take the widget's coordinates, two pixels further in than those of the grid.
    // The handler called directly below takes grid coordinates and needs no shift.
    QTest::mouseClick(s.cal.picMonth, Qt::LeftButton, {}, s.CellCentre(20) + QPoint(2, 2));
    EXPECT_EQ(s.cal.CalDate, D(2026, 8, 20));

    // Before the 1st and after the 31st.
    s.cal.picMonth_MouseDown(s.cal.CellWidth / 2, s.cal.CellHeight / 2);
    EXPECT_EQ(s.cal.CalDate, D(2026, 8, 20));
    // Column 4 of row 5 is cell 39, which would be day 34 as the 1st has cell 6; the month ends at
    // cell 36.
    s.cal.picMonth_MouseDown(4 * s.cal.CellWidth, 5 * s.cal.CellHeight + 1);
    EXPECT_EQ(s.cal.CalDate, D(2026, 8, 20));
}

TEST(Calendar, MonthLabelsStepOneMonthAndTwoOnADoubleClick)
{
    Shown s(D(2026, 5, 31));
    QTest::mouseClick(s.cal.lblNext, Qt::LeftButton);
    // June has no 31st, so the day is cut to 30 and stays cut: the steps back go through 30 May to
    // 30 April, not to the 31st of May again.
    EXPECT_EQ(s.cal.CalDate, D(2026, 6, 30));
    // A double click: its first click, then the double-click event.
    QTest::mouseClick(s.cal.lblPrev, Qt::LeftButton);
    QTest::mouseDClick(s.cal.lblPrev, Qt::LeftButton);
    EXPECT_EQ(s.cal.CalDate, D(2026, 4, 30));
    QTest::mouseClick(s.cal.lblPrev, Qt::RightButton);
    EXPECT_EQ(s.cal.CalDate, D(2026, 4, 30));
}

TEST(Calendar, GetDateAnswersWhatTheUserDid)
{
    struct Case {
        const char* name;
        // Runs on the calendar GetDate has opened and has to end it, by accepting or by
        // cancelling, or the call would not return.
        std::function<void(frmCalendar&)> act;
        bool accepted;
    };
    // Each case moves the mark from the 15th to the 16th before closing, so an answer that leaks
    // out of a cancelled calendar would show in the date.
    const Case cases[] = {
        {"Enter", [](frmCalendar& c) { QTest::keyClick(c.picMonth, Qt::Key_Right); QTest::keyClick(c.picMonth, Qt::Key_Return); }, true},
        {"Accept", [](frmCalendar& c) { QTest::keyClick(c.picMonth, Qt::Key_Right); c.cmdCalAction[0]->click(); }, true},
        {"double click", [](frmCalendar& c) {
             // January 2026 starts in cell 4, so the 16th has cell 19: column 5, row 2. The single
             // click marks it and the double click accepts it.
             const int cell = c.CellOfDay(16);
             const QPoint p((cell % 7) * c.CellWidth + c.CellWidth / 2 + 2, (cell / 7) * c.CellHeight + c.CellHeight / 2 + 2);
             QTest::mouseClick(c.picMonth, Qt::LeftButton, {}, p);
             QTest::mouseDClick(c.picMonth, Qt::LeftButton, {}, p);
         }, true},
        {"Esc", [](frmCalendar& c) { QTest::keyClick(c.picMonth, Qt::Key_Right); QTest::keyClick(c.picMonth, Qt::Key_Escape); }, false},
        {"Cancel", [](frmCalendar& c) { QTest::keyClick(c.picMonth, Qt::Key_Right); c.cmdCalAction[1]->click(); }, false},
        {"window Esc", [](frmCalendar& c) { QTest::keyClick(c.picMonth, Qt::Key_Right); QTest::keyClick(&c, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.Dialog(QStringLiteral("frmCalendar"), [&](QDialog& d) {
            auto& cal = static_cast<frmCalendar&>(d);
            // GetDate takes the top before the left, both in twips, so 1500 and 3000 at the call
            // become y and x here.
            EXPECT_EQ(cal.pos(), QPoint(forms::TwipsToPixels(3000), forms::TwipsToPixels(1500)));
            EXPECT_EQ(cal.lblMonth->text(), QStringLiteral("January 2026"));
            c.act(cal);
        });
        QDate date = D(2026, 1, 15);
        // The date goes in as the day to show and comes back through the same variable, altered
        // only when the answer is true.
        const bool answer = frmCalendar::GetDate(date, 1500, 3000);
        EXPECT_EQ(answer, c.accepted);
        EXPECT_EQ(date, c.accepted ? D(2026, 1, 16) : D(2026, 1, 15));
    }
}

TEST(Calendar, PlacedBelowItsButtonWithRightEdgesInLine)
{
    QWidget host;
    host.setGeometry(100, 100, 300, 200);
    auto* button = new QPushButton(&host);
    button->setGeometry(200, 40, 20, 20);
    host.show();
    QCoreApplication::processEvents();
    long top = 0, left = 0;
    frmCalendar::PlaceBelow(button, top, left);
    // The point (20, 20) is the lower right corner of the 20 by 20 button in its own coordinates.
    // With the host at (100, 100) that is (320, 160) on the screen.
    const QPoint br = button->mapToGlobal(QPoint(20, 20));
    EXPECT_EQ(top, forms::PixelsToTwips(br.y()));
    // PlaceBelow works back from the right edge, so left is that edge less the calendar's width;
    // adding the width again must give the button's edge.
    EXPECT_EQ(left + frmCalendar::WidthTwips(), forms::PixelsToTwips(br.x()));
}

namespace {

// The weekday initials stand in a row of their own over the grid, each over
// its column, Sunday first, as drawn on the screen.
TEST(Calendar, WeekdayInitialsStandOverTheirColumns)
{
    Shown s(D(2026, 12, 17));
    QWidget* names = s.cal.findChild<QWidget*>(QStringLiteral("lblDays"));
    ASSERT_TRUE(names);
    ASSERT_TRUE(names->isVisible());
    EXPECT_LE(names->geometry().bottom(), s.cal.picMonth->geometry().top());
    const QImage drawn = names->grab().toImage();
    // Left and right of each initial's ink.
    const QList<QPair<int, int>> marks = testing_support::InkRuns(drawn, 2);
    // One run of ink for each initial; the loop below indexes seven entries, so any other number
    // has to stop the test here.
    ASSERT_EQ(marks.size(), 7);
    // The grid's columns in the initials' pixels.
    const int gridLeft = s.cal.picMonth->mapTo(&s.cal, QPoint(0, 0)).x() - names->mapTo(&s.cal, QPoint(0, 0)).x() + 2;
    for (int c = 0; c < 7; ++c) {
        const int left = gridLeft + c * s.cal.CellWidth;
        // Both ends of the ink must lie within the column, so an initial that is off by a column
        // or straddles a border fails.
        EXPECT_GE(marks[c].first, left) << "column " << c;
        EXPECT_LE(marks[c].second, left + s.cal.CellWidth) << "column " << c;
    }
}

} // namespace
