/*
 * Gives small windows their font, back colour, fixed size and place on the screen. SetUpWindow
 * should run before either centring function, since both work from the window's current width and
 * height. NewButton stands apart and only creates a child button.
 */
#include "corvane/dialogs/DialogLook.h"

#include "controls/button/styledButton.h"
#include "platform/forms/Forms.h"

#include <QWidget>

namespace DialogLook {

QFont FormFont(const QString& family, double points, bool bold, bool italic)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

void SetUpWindow(QWidget* w, const QFont& font, int width, int height, const QColor& back)
{
    w->setFont(font);
    if (back.isValid()) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, back);
        w->setPalette(pal);
        // A child widget does not paint its Window colour unless this is on.
        w->setAutoFillBackground(true);
    }
    forms::SetTwipsSize(w, width, height);
    // Reads the size back from the widget, because width and height are twips while setFixedSize
    // takes pixels.
    w->setFixedSize(w->size());
}

void CentreOnOwner(QWidget* w)
{
    if (QWidget* owner = w->parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
}

void CentreOnPanel(QWidget* w, QWidget* panel)
{
    QWidget* owner = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
    if (owner == nullptr)
        return;
    const QWidget* across = panel != nullptr ? panel : owner;
    const QPoint panelCentre = across->mapToGlobal(across->rect().center());
    const QPoint ownerCentre = owner->mapToGlobal(owner->rect().center());
    // The panel decides only x and the owner only y; both centres are global, as a top-level
    // window is moved in screen coordinates.
    w->move(panelCentre.x() - w->width() / 2, ownerCentre.y() - w->height() / 2);
}

styledButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new styledButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setButtonType(styledButton::GlossyRounded);
    b->setCaption(caption);
    return b;
}

} // namespace DialogLook
