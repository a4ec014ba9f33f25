#include "corvane/dialogs/ClickPanel.h"

#include <QMouseEvent>

ClickPanel::ClickPanel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ClickPanel::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}
