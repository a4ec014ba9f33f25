#pragma once
// Small parts both billing tabs are built from, so that they look alike.

#include <QString>

class QLabel;
class QLineEdit;
class QWidget;
class styledButton;

namespace billing::parts {

// A field's Tag: its caption, then "|" and its help text.
QString TagOf(const char* label, const char* help);
// A right-aligned field caption.
QLabel* Caption(QWidget* parent, const QString& text);
// A command button of the tabs, `widthTwips` wide.
styledButton* Button(QWidget* parent, const QString& name, const QString& caption, int widthTwips);
// A locked box of computed figures.
QLineEdit* Locked(QWidget* parent, const QString& name);

} // namespace billing::parts
