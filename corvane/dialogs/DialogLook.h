#pragma once
// The set-up the small windows share: form fonts, back colour, a fixed size in
// twips, centring on the owner and the forms' command button.

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;
class styledButton;

namespace DialogLook {

// A font as forms name it: family and size in points (8.25, 6.75...).
QFont FormFont(const QString& family, double points, bool bold = false, bool italic = false);
// Gives `w` `font`, the back colour `back` (when valid) and the fixed size
// `width` x `height` twips.
void SetUpWindow(QWidget* w, const QFont& font, int width, int height, const QColor& back = QColor());
// Places a window at the centre of its owner's window; nothing without one.
void CentreOnOwner(QWidget* w);
// Places a window across the middle of `panel` (a page of the owner) and
// down the middle of the owner's window; nothing without an owner.
void CentreOnPanel(QWidget* w, QWidget* panel);
// A command button in the forms' style (glossy rounded) named `name`.
styledButton* NewButton(QWidget* parent, const char* name, const QString& caption);

} // namespace DialogLook
