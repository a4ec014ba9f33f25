#include "platform/forms/FixedBorder.h"

#include <QLayout>
#include <QWidget>

namespace forms {

void FixedBorder(QWidget* window, TitleBar bar)
{
    Qt::WindowFlags flags = window->windowFlags() & Qt::WindowType_Mask;
    if (flags == Qt::Widget)
        flags = Qt::Window;
    // The window names the buttons it wants: a manager that follows the
    // hints draws no minimize or maximize button.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (bar == TitleBar::WithClose)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window->setWindowFlags(flags);
    if (window->minimumSize() == window->maximumSize())
        return;
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        window->setFixedSize(window->size());
}

} // namespace forms
