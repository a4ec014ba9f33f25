#include "support/Readable.h"

#include "controls/button/Canvas.h"
#include "controls/button/styledButton.h"
#include "platform/forms/ModalDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QHeaderView>
#include <QTabBar>
#include <algorithm>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QRegularExpression>

namespace testing_support {
namespace {

QString Name(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// How far from its left edge a control can be seen: its parents clip it, and
// a sibling laid over its right part hides what lies beneath.
int Reach(const QWidget* w, const QWidget* window)
{
    QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget()) {
        r &= QRect(p == window ? QPoint(0, 0) : p->mapTo(window, QPoint(0, 0)), p->size());
        if (p == window)
            break;
    }
    const int left = w->mapTo(window, QPoint(0, 0)).x();
    int reach = r.isEmpty() ? 0 : r.right() + 1 - left;
    if (const QWidget* parent = w->parentWidget()) {
        const auto siblings = parent->children();
        bool after = false;
        for (const QObject* o : siblings) {
            if (o == w) {
                after = true;
                continue;
            }
            const auto* s = qobject_cast<const QWidget*>(o);
            if (!after || s == nullptr || s->isWindow() || !s->isVisibleTo(parent))
                continue;
            // Only a sibling across the middle of the control covers its text.
            const QRect g = s->geometry();
            const QRect both = g.intersected(w->geometry());
            if (!both.isEmpty() && both.height() * 2 >= w->height() && g.left() > w->x())
                reach = std::min(reach, g.left() - w->x());
        }
    }
    return std::min(reach, w->width());
}

QString Report(const QWidget* w, const QString& text, int needs, int has)
{
    return QStringLiteral("%1 '%2': needs %3 px, has %4").arg(Name(w), text).arg(needs).arg(has);
}

// The widest line of `text` as `flags` draws it.
int TextWidth(const QFontMetrics& fm, const QString& text, int flags = 0)
{
    return fm.size(flags, text).width();
}

void CheckLabel(const QLabel* l, int reach, QStringList& out)
{
    if (l->text().isEmpty() || l->pixmap().cacheKey() != 0)
        return;
    const bool rich = l->textFormat() == Qt::RichText
                      || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    const int margin = l->margin() + l->contentsMargins().left() + l->contentsMargins().right();
    const int room = std::min(reach, l->width()) - margin;
    if (l->wordWrap() || rich) {
        // A wrapped text must fit in height; each of its words in width.
        const int needs = l->heightForWidth(l->width());
        if (needs > l->height())
            out << Report(l, l->text(), needs, l->height()) + QStringLiteral(" (height)");
        if (!rich) {
            const QFontMetrics fm(l->font());
            const auto words = l->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            for (const QString& word : words)
                if (const int w = TextWidth(fm, word); w > room) {
                    out << Report(l, word, w, room);
                    break;
                }
        }
        return;
    }
    const int flags = l->buddy() != nullptr ? Qt::TextShowMnemonic : 0;
    const QSize needs = QFontMetrics(l->font()).size(flags, l->text());
    if (needs.width() > room)
        out << Report(l, l->text(), needs.width(), room);
    else if (needs.height() > l->contentsRect().height() + 2)
        out << Report(l, l->text(), needs.height(), l->contentsRect().height()) + QStringLiteral(" (height)");
}

void CheckButton(const QAbstractButton* b, int reach, QStringList& out)
{
    if (b->text().isEmpty())
        return;
    const QFontMetrics fm(b->font());
    const int text = TextWidth(fm, b->text(), Qt::TextShowMnemonic);
    if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool check = qobject_cast<const QCheckBox*>(b) != nullptr;
        const QRect contents =
            b->style()->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b);
        if (contents.left() + text > reach)
            out << Report(b, b->text(), contents.left() + text, reach);
        return;
    }
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    if (text + margin > reach)
        out << Report(b, b->text(), text + margin, reach);
}

// The program's command buttons draw their caption wrapped and centred.
void CheckCommandButton(const QWidget* b, const QString& caption, int reach, QStringList& out)
{
    if (caption.isEmpty())
        return;
    const QFontMetrics fm(b->font());
    const QRect room(2, 2, std::min(reach, b->width()) - 4, b->height() - 4);
    const QRect needs = fm.boundingRect(QRect(0, 0, room.width(), 10000),
                                        Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
    if (needs.width() > room.width() || needs.height() > room.height())
        out << Report(b, caption, needs.width(), room.width())
                   + QStringLiteral(" (height %1 of %2)").arg(needs.height()).arg(room.height());
}

// The caption must also keep, drawn where the button draws it, the lines it
// was laid out on: the painter may find it wider than it was measured and
// wrap or cut it in a button that has the room.
void CheckStyledButton(const styledButton* b, int reach, QStringList& out)
{
    const QString caption = b->Caption();
    // A button with neither caption nor picture tells the user nothing.
    if (caption.trimmed().isEmpty() && !b->PictureNormal().IsSet())
        out << QStringLiteral("%1: shows neither a caption nor a picture").arg(Name(b));
    CheckCommandButton(b, caption, reach, out);
    if (caption.isEmpty() || b->height() <= 0)
        return;
    const QRect area = b->CaptionArea();
    QImage scratch(b->size(), QImage::Format_RGB32);
    QPainter p(&scratch);
    p.setFont(b->font());
    QRect drawn;
    p.drawText(area, Qt::AlignCenter | button::CaptionFlags(), caption, &drawn);
    if (drawn.width() > area.width() || drawn.height() > area.height())
        out << Report(b, caption, drawn.width(), area.width())
                   + QStringLiteral(" (drawn %1 high in %2)").arg(drawn.height()).arg(area.height());
}

// A drop-down list shows whole whichever of its items is chosen (the one
// chosen now and every other the user can pick); a box the user types into
// shows its current text whole.
void CheckCombo(const QComboBox* c, int reach, QStringList& out)
{
    QStringList shown;
    if (!c->currentText().isEmpty())
        shown << c->currentText();
    if (!c->isEditable())
        for (int i = 0; i < c->count(); ++i)
            shown << c->itemText(i);
    if (shown.isEmpty())
        return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const int room = std::min(field.right() + 1, reach) - field.left();
    const QFontMetrics fm(c->font());
    QString widest;
    int text = 0;
    for (const QString& t : shown)
        if (const int w = TextWidth(fm, t); w > text) {
            text = w;
            widest = t;
        }
    if (text > room || reach < c->width())
        out << Report(c, widest, text, room);
}

void CheckGroup(const QGroupBox* g, int reach, QStringList& out)
{
    if (g->title().isEmpty())
        return;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.subControls = QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox : QStyle::SC_None);
    opt.lineWidth = 1;
    const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    const int text = TextWidth(QFontMetrics(g->font()), g->title(), Qt::TextShowMnemonic);
    if (label.left() + text > reach)
        out << Report(g, g->title(), label.left() + text, reach);
}

// Each tab shows its whole caption, and the strip shows each tab whole.
void CheckTabs(const QTabBar* t, int reach, QStringList& out)
{
    const QFontMetrics fm(t->font());
    for (int i = 0; i < t->count(); ++i) {
        const QRect r = t->tabRect(i);
        const int text = TextWidth(fm, t->tabText(i), Qt::TextShowMnemonic);
        if (text + 4 > r.width() || r.right() + 1 > reach)
            out << Report(t, t->tabText(i), std::max(text + 4, r.right() + 1), std::min(r.width(), reach - r.left()));
    }
}

// A text box shows its value from the start; an amount or a date (a box whose
// value is aligned right) shows all of it.
void CheckTextBox(const QLineEdit* e, int reach, QStringList& out)
{
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal)
        return;
    // The box with its window's focus shows its caret (and selection) where the user works.
    if (e != e->window()->focusWidget() && e->cursorPosition() != 0)
        out << QStringLiteral("%1 '%2': shows from position %3, not its start")
                   .arg(Name(e), e->text())
                   .arg(e->cursorPosition());
    if (!(e->alignment() & Qt::AlignRight))
        return;
    const QMargins m = e->textMargins();
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    // The line edit keeps 2 px of its own either side of the text.
    const int room = std::min(reach, e->width()) - m.left() - m.right() - 2 * frame - 4;
    const int text = TextWidth(QFontMetrics(e->font()), e->text());
    if (text > room)
        out << Report(e, e->text(), text, room);
}

// The text a grid's cell shows: its delegate's rendering of the value.
QString CellText(const QTableView* v, const QModelIndex& index)
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (const auto* d = qobject_cast<const QStyledItemDelegate*>(v->itemDelegateForIndex(index)))
        return d->displayText(value, v->locale());
    return value.toString();
}

// Each column of a grid is as wide as its heading and the widest value of the
// rows in sight, and shows whole within the grid's width and the window's,
// without scrolling sideways.
void CheckGrid(const QTableView* v, int reach, QStringList& out)
{
    const QAbstractItemModel* m = v->model();
    if (m == nullptr)
        return;
    const QHeaderView* h = v->horizontalHeader();
    QStyle* style = v->style();
    const QFontMetrics headFont(h->font()), cellFont(v->font());
    const int headMargin = h->isVisible() ? style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) : 0;
    // The item views keep a focus frame and one pixel either side of a value.
    const int cellMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const int rows = m->rowCount();
    const int first = std::max(0, v->rowAt(0));
    int last = v->rowAt(v->viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    const int viewportLeft = v->viewport()->mapTo(v, QPoint(0, 0)).x();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v->isColumnHidden(c))
            continue;
        // Whole in sight: a column the grid's edge cuts is cut, though the
        // grid may be scrolled sideways to it.
        const int left = v->columnViewportPosition(c);
        const int has = std::min({v->columnWidth(c), v->viewport()->width() - left, reach - viewportLeft - left});
        QString widest;
        int needs = 0;
        if (h->isVisible()) {
            widest = m->headerData(c, Qt::Horizontal).toString();
            needs = headFont.horizontalAdvance(widest) + 2 * headMargin;
            // A header that wraps its headings shows a long one on as many
            // lines as its height holds.
            if (h->defaultAlignment().toInt() & Qt::TextWordWrap) {
                const QRect wrapped = headFont.boundingRect(QRect(0, 0, std::max(1, has - 2 * headMargin), 100000),
                                                            Qt::TextWordWrap, widest);
                if (wrapped.height() <= h->height() - 2)
                    needs = wrapped.width() + 2 * headMargin;
            }
        }
        for (int r = first; r <= last && r < rows; ++r) {
            const QString text = CellText(v, m->index(r, c));
            int w = cellFont.horizontalAdvance(text) + 2 * cellMargin;
            if (w > has && v->wordWrap()) {
                // A grid that wraps its cells shows a long text on as many
                // lines as its row holds.
                const QRect wrapped = cellFont.boundingRect(QRect(0, 0, std::max(1, has - 2 * cellMargin), 100000),
                                                            Qt::TextWordWrap, text);
                if (wrapped.height() <= v->rowHeight(r))
                    w = wrapped.width() + 2 * cellMargin;
            }
            if (w > needs) {
                needs = w;
                widest = text;
            }
        }
        if (needs > has)
            out << Report(v, widest, needs, has) + QStringLiteral(" (column %1)").arg(c);
    }
    // Each row as high as a line of its text.
    if (rows > 0 && !v->isRowHidden(first) && v->rowHeight(first) < cellFont.height())
        out << Report(v, CellText(v, m->index(first, 0)), cellFont.height(), v->rowHeight(first)) + QStringLiteral(" (row height)");
}

} // namespace

QStringList CutTexts(QWidget* window)
{
    if (!window->isVisible())
        window->show();
    if (QLayout* l = window->layout())
        l->activate();
    // Until the window has settled: a measure may ask for another (grids
    // fitted to their rows, a window growing for them).
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents();
    QStringList out;
    // The window manager cuts a title wider than the window can show.
    if (window->isWindow() && !window->windowTitle().isEmpty() && !window->isMaximized()) {
        const int needs = forms::TitleRoom(window->windowTitle(), window->windowFlags());
        if (window->width() < needs)
            out << QStringLiteral("window title '%1': needs %2 px, has %3")
                       .arg(window->windowTitle())
                       .arg(needs)
                       .arg(window->width());
    }
    const auto widgets = window->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        // Parts of compound controls are measured with their control.
        if (qobject_cast<const QComboBox*>(w->parentWidget()))
            continue;
        const int reach = Reach(w, window);
        if (reach <= 0)
            continue; // scrolled out of view, as a long panel on a low screen is
        if (const auto* l = qobject_cast<const QLabel*>(w))
            CheckLabel(l, reach, out);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            CheckButton(b, reach, out);
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            CheckCombo(c, reach, out);
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            CheckGroup(g, reach, out);
        else if (const auto* t = qobject_cast<const QTabBar*>(w))
            CheckTabs(t, reach, out);
        else if (const auto* e = qobject_cast<const QLineEdit*>(w))
            CheckTextBox(e, reach, out);
        else if (const auto* v = qobject_cast<const QTableView*>(w))
            CheckGrid(v, reach, out);
        else if (const auto* sb = qobject_cast<const styledButton*>(w))
            CheckStyledButton(sb, reach, out);
    }
    return out;
}

QString TooLarge(const QWidget* window)
{
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    if (size.width() <= kScreenWidth && size.height() <= kScreenHeight)
        return QString();
    return QStringLiteral("%1 is %2 x %3 px").arg(Name(window)).arg(size.width()).arg(size.height());
}

QStringList Unreadable(QWidget* window, const QString& what)
{
    QStringList out;
    for (const QString& cut : CutTexts(window))
        out << what + QStringLiteral(": ") + cut;
    if (const QString large = TooLarge(window); !large.isEmpty())
        out << what + QStringLiteral(": ") + large + QStringLiteral(", over the screen");
    return out;
}

void Shoot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("CORVANE_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    if (!window->isVisible())
        window->show();
    QCoreApplication::processEvents();
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QList<QPair<int, int>> InkRuns(const QImage& drawn, int gap)
{
    QList<QPair<int, int>> runs;
    int last = -gap - 1;
    for (int x = 0; x < drawn.width(); ++x) {
        bool ink = false;
        for (int y = 0; y < drawn.height() && !ink; ++y)
            ink = qGray(drawn.pixel(x, y)) < 128;
        if (!ink)
            continue;
        if (runs.isEmpty() || x - last > gap)
            runs.append({x, x});
        runs.last().second = x;
        last = x;
    }
    return runs;
}

} // namespace testing_support
