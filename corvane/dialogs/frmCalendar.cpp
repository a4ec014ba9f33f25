/*
 * Runs a modal month calendar in which the user picks one date. GetDate builds the window, sets
 * CalDate, paints the month and, once the modal loop ends, copies CalDate back if Accepted is set.
 * The grid widget turns mouse and key events into calls on the form, which moves CalDate through
 * MoveToDate and draws into the grid's off-screen image; painting the widget only copies that
 * image. CellWidth and CellHeight, taken from the grid's inner size, are shared by drawing, hit
 * testing and the weekday initials, so the grid needs its geometry before Form_Load.
 */
#include "corvane/dialogs/frmCalendar.h"

#include "corvane/app/AppState.h"
#include "corvane/dialogs/DialogLook.h"
#include "platform/forms/Events.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Modal.h"
#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <utility>

namespace {

// Counts the presses of one double click. Some platforms deliver both presses
// of a double click before its double-click event, others replace the second
// press by it; either way the double click should act once more than a click.
void CountPress(int& presses, quint64& last, quint64 now)
{
    // A press continues the burst only within the double-click interval of the one before;
    // otherwise counting restarts at 1. Two quick presses leave 2, so DoubleClickActs says no; a
    // press replaced by the double-click event leaves 1, so it says yes.
    presses = (presses > 0 && now - last <= quint64(QApplication::doubleClickInterval())) ? presses + 1 : 1;
    last = now;
}
// True when the double-click event must stand in for its second press.
bool DoubleClickActs(int& presses) { return std::exchange(presses, 0) < 2; }

// paintEvent fills this width with two one-pixel outlines, and the mouse handlers subtract it, so
// a new value needs matching outlines.
constexpr int kBorder = 2; // the grid's sunken edge, pixels
const QColor kMarkColor(255, 0, 0);
const QColor kUnmarkColor(255, 255, 255);

} // namespace

// ---- The day grid -------------------------------------------------------------------

CalendarGrid::CalendarGrid(frmCalendar* form, QWidget* parent) : QWidget(parent), form_(form)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to cover the whole widget with its
    // outlines and the canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CalendarGrid::InnerSize() const { return size() - QSize(2 * kBorder, 2 * kBorder); }

QImage& CalendarGrid::Canvas()
{
    // At least one pixel each way, because a painter cannot open on an empty image.
    const QSize want = InnerSize().expandedTo(QSize(1, 1));
    // The image is replaced only when the size differs, so a resize event at the same size keeps
    // the month already drawn. A new image is blank until PaintMonth runs.
    if (canvas_.size() != want) {
        canvas_ = QImage(want, QImage::Format_RGB32);
        canvas_.fill(Qt::white);
    }
    return canvas_;
}

void CalendarGrid::resizeEvent(QResizeEvent*) { Canvas(); }

void CalendarGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1));
    p.drawLine(r.topLeft() + QPoint(1, 1), r.bottomLeft() + QPoint(1, -1));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(palette().color(QPalette::Midlight));
    p.drawLine(r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1));
    p.drawLine(r.topRight() + QPoint(-1, 1), r.bottomRight() + QPoint(-1, -1));
    p.drawImage(kBorder, kBorder, Canvas());
}

void CalendarGrid::mousePressEvent(QMouseEvent* e)
{
    CountPress(pressesInBurst_, lastPress_, e->timestamp());
    // From widget to canvas coordinates. A press on the top or left edge turns negative, which
    // DayAt rejects.
    const QPoint pt = e->position().toPoint() - QPoint(kBorder, kBorder);
    form_->picMonth_MouseDown(pt.x(), pt.y());
}

void CalendarGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The first click of it has already moved to the day.
    if (DoubleClickActs(pressesInBurst_)) {
        const QPoint pt = e->position().toPoint() - QPoint(kBorder, kBorder);
        form_->picMonth_MouseDown(pt.x(), pt.y());
    }
    form_->picMonth_DblClick();
}

void CalendarGrid::keyPressEvent(QKeyEvent* e)
{
    int code = forms::KeyCodeOf(e);
    if (code == 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    form_->picMonth_KeyDown(code, forms::ShiftOf(e->modifiers()));
    // The movement keys come back as 0 and stop here; a code left nonzero goes on to QWidget,
    // which offers the key to the parent.
    if (code != 0)
        QWidget::keyPressEvent(e);
}

// ---- The weekday initials ------------------------------------------------------------

DayNames::DayNames(frmCalendar* form, QWidget* parent) : QWidget(parent), form_(form) {}

void DayNames::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    // The grid's first column, in this widget's pixels.
    const int left = form_->picMonth->x() + kBorder - x();
    const int width = form_->CellWidth;
    static const char* const kInitials[7] = {"S", "M", "T", "W", "T", "F", "S"};
    // drawText takes the baseline, not the top of the text, hence the added ascent.
    const int baseline = (height() - fm.height()) / 2 + fm.ascent();
    for (int c = 0; c < 7; ++c) {
        const QString text = QString::fromLatin1(kInitials[c]);
        // Centred in its column: with cells 18 pixels wide, an initial 8 pixels wide starts 5
        // pixels in.
        p.drawText(left + c * width + (width - fm.horizontalAdvance(text)) / 2, baseline, text);
    }
}

// ---- The window ---------------------------------------------------------------------

frmCalendar::frmCalendar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral(" Get Date..."));
    const QFont f = DialogLook::FormFont(QStringLiteral("Arial"), 8.25);
    DialogLook::SetUpWindow(this, f, WidthTwips(), HeightTwips());

    QFont bold = f;
    bold.setBold(true);
    auto makeLabel = [&](const char* name, const QString& text, int left, int width) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        forms::SetTwipsGeometry(l, left, 15, width, 255);
        return l;
    };
    lblPrev = makeLabel("lblPrev", QStringLiteral("<<"), 0, 375);
    lblMonth = makeLabel("lblMonth", QString(), 360, 1575);
    lblNext = makeLabel("lblNext", QStringLiteral(">>"), 1935, 375);
    for (QLabel* l : {lblPrev, lblNext}) {
        l->setCursor(Qt::PointingHandCursor);
        // A QLabel has no click signal, so eventFilter handles the presses on these two.
        l->installEventFilter(this);
    }

    // The weekday initials over the grid's columns, Sunday first.
    lblDays = new DayNames(this, this);
    lblDays->setObjectName(QStringLiteral("lblDays"));
    forms::SetTwipsGeometry(lblDays, 105, 255, 2055, kDayNamesTwips);

    picMonth = new CalendarGrid(this, this);
    picMonth->setObjectName(QStringLiteral("picMonth"));
    forms::SetTwipsGeometry(picMonth, 105, 255 + kDayNamesTwips, 2055, 1215);

    const QFont small = DialogLook::FormFont(QStringLiteral("Arial"), 6.75);
    const char* captions[2] = {"&Accept", "&Cancel"};
    // The index is the meaning: cmdCalAction_Click accepts on 0 and cancels on anything else.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("cmdCalAction_%1").arg(i));
        b->setFont(small);
        // Clicking a button leaves the focus on the grid, so the arrow keys keep working.
        b->setFocusPolicy(Qt::NoFocus);
        // Push buttons in a dialog are auto-default, and Enter could click one; with that off,
        // Enter is left to picMonth_KeyDown.
        b->setAutoDefault(false);
        b->setStyleSheet(QStringLiteral(
            "QPushButton { background: #C0C0C0; color: black; border: 1px solid; border-color: white #808080 #808080 white; }"
            "QPushButton:hover { color: #C00000; }"
            "QPushButton:pressed { border-color: #808080 white white #808080; }"));
        forms::SetTwipsGeometry(b, i == 0 ? 120 : 1155, 1575 + kDayNamesTwips, 1005, 255);
        forms::Events(b)->OnClick([this, i] { cmdCalAction_Click(i); });
        cmdCalAction[i] = b;
    }

    if (CrvnBas::App.ToolTipsShown) {
        lblPrev->setToolTip(QStringLiteral(" Click here for previous month "));
        lblNext->setToolTip(QStringLiteral(" Click here to advance one month "));
        cmdCalAction[0]->setToolTip(QStringLiteral(" Click to accept date (or double-click or press Enter key) "));
        cmdCalAction[1]->setToolTip(QStringLiteral(" Click to cancel changes and close calendar (or press ESCape key)"));
    }

    // Esc anywhere in the window closes it.
    forms::SetKeyPreview(this, [this](int& KeyCode, int) {
        if (KeyCode == forms::key::Escape) {
            KeyCode = 0;
            reject();
        }
    });

    CalDate = rt::Today();
    Form_Load();
}

void frmCalendar::Form_Load()
{
    const QSize inner = picMonth->InnerSize();
    // The pixel held back leaves room for the mark's right line, drawn at left + CellWidth. An
    // inner width of 133 gives 18; 134 gives 19, and the last column's line falls on x = 133, the
    // final pixel.
    CellWidth = short((inner.width() - 1) / 7);
    // Six rows, because a 31-day month that starts on a Saturday reaches cell 36, in the sixth
    // row.
    CellHeight = short((inner.height() - 1) / 6);
    Accepted = false;
    raise();
}

int frmCalendar::Offset() const
{
    // The number of blank cells before the 1st: 3 for a month that starts on a Wednesday.
    const QDate first(CalDate.year(), CalDate.month(), 1);
    return rt::Weekday(first) - 1;
}

// Cells count from 0 along the rows. With an offset of 3, day 15 is cell 17: row 2, column 3.
int frmCalendar::CellOfDay(int day) const { return Offset() + day - 1; }

int frmCalendar::DayAt(int x, int y) const
{
    // Integer division rounds toward zero, so without this test x = -1 would count as column 0. It
    // also keeps a zero cell size from being a divisor.
    if (x < 0 || y < 0 || CellWidth <= 0 || CellHeight <= 0)
        return 0;
    const int column = x / CellWidth;
    const int row = y / CellHeight;
    // Pixels left over to the right of the seventh column would otherwise count as the first day
    // of the next row.
    if (column > 6)
        return 0;
    // The inverse of CellOfDay: column 3, row 2 with an offset of 3 gives 3 + 14 - 3 + 1 = 15.
    // Blank cells fall outside the month and give 0.
    const int day = column + row * 7 - Offset() + 1;
    return day >= 1 && day <= CalDate.daysInMonth() ? day : 0;
}

void frmCalendar::PaintMonth()
{
    ++monthPaints_;
    lblMonth->setText(rt::Format(CalDate, u"mmmm yyyy"));
    QImage& canvas = picMonth->Canvas();
    canvas.fill(Qt::white);
    {
        // The block closes this painter before MarkDay opens its own, since an image takes only
        // one active painter.
        QPainter p(&canvas);
        p.setFont(font());
        p.setPen(Qt::black);
        const QFontMetrics fm(font());
        const int offset = Offset();
        for (int d = 1; d <= CalDate.daysInMonth(); ++d) {
            const int c = offset + d - 1;
            const QString text = QString::number(d);
            const int x = (c % 7) * CellWidth + (CellWidth - fm.horizontalAdvance(text)) / 2;
            const int y = (c / 7) * CellHeight + (CellHeight - fm.height()) / 2;
            p.drawText(x, y + fm.ascent(), text);
        }
    }
    MarkDay(true);
    picMonth->update();
}

void frmCalendar::MarkDay(bool mark)
{
    const int c = CellOfDay(CalDate.day());
    const int left = (c % 7) * CellWidth;
    const int top = (c / 7) * CellHeight;
    QPainter p(&picMonth->Canvas());
    // Unmarking redraws the same outline in the canvas's white, so it erases the mark only while
    // CalDate still holds the marked day.
    p.setPen(mark ? kMarkColor : kUnmarkColor);
    // From the bottom-left corner up, right, down and back left.
    const QPoint bl(left, top + CellHeight), tl(left, top), tr(left + CellWidth, top), br(left + CellWidth, top + CellHeight);
    p.drawLine(bl, tl);
    p.drawLine(tl, tr);
    p.drawLine(tr, br);
    p.drawLine(br, bl);
    picMonth->update();
}

void frmCalendar::MoveToDate(const QDate& newDate)
{
    if (!newDate.isValid())
        return;
    if (newDate.year() == CalDate.year() && newDate.month() == CalDate.month()) {
        // The old mark has to go before CalDate changes, because MarkDay finds its cell from
        // CalDate.
        MarkDay(false);
        CalDate = newDate;
        MarkDay(true);
    } else {
        CalDate = newDate;
        // Another month has other offsets and day counts, so the canvas is cleared and redrawn,
        // mark included.
        PaintMonth();
    }
}

void frmCalendar::StepMonth(int months) { MoveToDate(rt::DateAdd(rt::Interval::Month, months, CalDate)); }

void frmCalendar::picMonth_KeyDown(int& KeyCode, int)
{
    switch (KeyCode) {
    case forms::key::Return:
        // GetDate looks at this flag, not at the dialog's result code, so it is set wherever the
        // window accepts.
        Accepted = true;
        accept();
        return;
    case forms::key::Escape:
        reject();
        return;
    case forms::key::PageUp: StepMonth(-1); break;
    case forms::key::PageDown: StepMonth(1); break;
    // Day steps may cross a month's end: Left on March 1 goes to the last day of February, and
    // MoveToDate repaints.
    case forms::key::Left: MoveToDate(CalDate.addDays(-1)); break;
    case forms::key::Right: MoveToDate(CalDate.addDays(1)); break;
    case forms::key::Up: MoveToDate(CalDate.addDays(-7)); break;
    case forms::key::Down: MoveToDate(CalDate.addDays(7)); break;
    default: return;
    }
    // Tells keyPressEvent that the key was used.
    KeyCode = 0;
}

void frmCalendar::picMonth_MouseDown(int x, int y)
{
    const int day = DayAt(x, y);
    if (day > 0)
        MoveToDate(QDate(CalDate.year(), CalDate.month(), day));
}

void frmCalendar::picMonth_DblClick()
{
    Accepted = true;
    accept();
}

void frmCalendar::cmdCalAction_Click(int Index)
{
    if (Index == 0) {
        Accepted = true;
        accept();
    } else {
        reject();
    }
}

bool frmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblPrev || watched == lblNext) {
        // Each press of the left button steps a month, so a double click steps two.
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        if ((event->type() == QEvent::MouseButtonPress || dbl) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            if (!dbl)
                CountPress(labelPresses_, labelLastPress_, static_cast<QMouseEvent*>(event)->timestamp());
            // A double-click event steps only when its second press was not delivered separately.
            if (!dbl || DoubleClickActs(labelPresses_))
                StepMonth(watched == lblPrev ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmCalendar::GetDate(QDate& UserDate, long Top, long Left)
{
    frmCalendar cal(QApplication::activeWindow());
    // An invalid date opens the calendar on today; UserDate itself changes only on acceptance.
    cal.CalDate = UserDate.isValid() ? UserDate : rt::Today();
    cal.move(forms::TwipsToPixels(int(Left)), forms::TwipsToPixels(int(Top)));
    // The constructor draws no month, so this has to follow the setting of CalDate.
    cal.PaintMonth();
    cal.picMonth->setFocus(Qt::OtherFocusReason);
    forms::ShowModal(cal);
    if (cal.Accepted)
        UserDate = cal.CalDate;
    return cal.Accepted;
}

void frmCalendar::PlaceBelow(const QWidget* button, long& Top, long& Left)
{
    const QPoint bottomRight = button->mapToGlobal(QPoint(button->width(), button->height()));
    Top = forms::PixelsToTwips(bottomRight.y());
    // Lines up the calendar's right edge with the button's, its top at the button's bottom. At 15
    // twips a pixel, a lower right corner at (400, 300) gives Top 4500 and Left 6000 less the
    // window's width.
    Left = forms::PixelsToTwips(bottomRight.x()) - WidthTwips();
}
