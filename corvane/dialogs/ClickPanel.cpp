/*
 * Turns mouse and keyboard input on a label into one Click signal and marks the focus. SetOffered
 * switches only the focus policy; the focus events then trigger the repaint that draws or removes
 * the frame.
 */
#include "corvane/dialogs/ClickPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

ClickPanel::ClickPanel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ClickPanel::SetOffered(bool offered)
{
    setFocusPolicy(offered ? Qt::StrongFocus : Qt::NoFocus);
}

void ClickPanel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

void ClickPanel::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool press = mods == Qt::NoModifier &&
                       (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter);
    // Auto-repeat goes to the base class, so holding a key down clicks once.
    if (!press || e->isAutoRepeat()) {
        QLabel::keyPressEvent(e);
        return;
    }
    e->accept();
    emit Click();
}

void ClickPanel::paintEvent(QPaintEvent* e)
{
    QLabel::paintEvent(e);
    if (!hasFocus())
        return;
    // Inside the sunken border, in the caption's colour, so it shows on the
    // red of a matured loan as on the button face.
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's right and bottom, so -3
    // there leaves the same 2-pixel gap as at the left and top.
    painter.drawRect(contentsRect().adjusted(2, 2, -3, -3));
}

void ClickPanel::focusInEvent(QFocusEvent* e)
{
    QLabel::focusInEvent(e);
    update();
}

void ClickPanel::focusOutEvent(QFocusEvent* e)
{
    QLabel::focusOutEvent(e);
    update();
}
