#pragma once
// frmCalendar: the modal month calendar behind the calendar button of a date
// field.
//
//   QDate d = field's date, or rt::Today();
//   long top, left;
//   frmCalendar::PlaceBelow(cmdCalndr, top, left);
//   if (frmCalendar::GetDate(d, top, left)) field = rt::Format(d, "mm/dd/yyyy");

#include <QDate>
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

class frmCalendar;

// The day grid (`picMonth`): 7 columns, Sunday first, 6 rows. It draws into a
// canvas of its own and shows it, so marking a day changes only two outlines.
class CalendarGrid : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarGrid(frmCalendar* form, QWidget* parent);
    // The drawing surface, white and of the grid's inner size when new.
    QImage& Canvas();
    QSize InnerSize() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    frmCalendar* form_;
    int pressesInBurst_ = 0;
    quint64 lastPress_ = 0;
    QImage canvas_;
};

// The row of weekday initials over the day grid, each over its column.
class DayNames : public QWidget
{
    Q_OBJECT
public:
    DayNames(frmCalendar* form, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    frmCalendar* form_;
};

class frmCalendar : public QDialog
{
    Q_OBJECT
public:
    // Shows the calendar with its top-left corner at `Top`, `Left` (screen
    // twips) on `UserDate`'s month. True when the user accepted a date, which
    // is then in `UserDate`; false (and `UserDate` unchanged) when cancelled.
    static bool GetDate(QDate& UserDate, long Top, long Left);

    // Where the calendar goes for a calendar button: directly below it, the
    // right edges of calendar and button in line (screen twips).
    static void PlaceBelow(const QWidget* button, long& Top, long& Left);
    // The calendar's outer size in twips.
    static int WidthTwips() { return 2310; }
    static int HeightTwips() { return 1890 + kDayNamesTwips; }
    // The height of the weekday initials' row above the grid.
    static constexpr int kDayNamesTwips = 210;

    explicit frmCalendar(QWidget* parent = nullptr);

    // Controls.
    QLabel* lblPrev = nullptr;
    QLabel* lblMonth = nullptr;
    QLabel* lblNext = nullptr;
    DayNames* lblDays = nullptr;
    CalendarGrid* picMonth = nullptr;
    QPushButton* cmdCalAction[2] = {nullptr, nullptr};

    // State.
    QDate CalDate;
    bool Accepted = false;
    short CellWidth = 0;
    short CellHeight = 0;

    // Behaviour (public so that the grid and tests reach it).
    void Form_Load();
    void PaintMonth();
    void MarkDay(bool mark);
    void MoveToDate(const QDate& newDate);
    void picMonth_KeyDown(int& KeyCode, int Shift);
    void picMonth_MouseDown(int x, int y);
    void picMonth_DblClick();
    void cmdCalAction_Click(int Index);
    void StepMonth(int months);

    // The grid cell (0..41) of a day of CalDate's month, and the day under a
    // point of the grid (0 when the point lies on no day of the month).
    int CellOfDay(int day) const;
    int DayAt(int x, int y) const;
    // How often the whole month was drawn (tests: a move inside the month
    // draws outlines only).
    int MonthPaints() const { return monthPaints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Offset() const;
    int labelPresses_ = 0;
    quint64 labelLastPress_ = 0;
    int monthPaints_ = 0;
};
