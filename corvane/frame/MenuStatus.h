#pragma once
// One line of help in the status line for the highlighted menu item of the
// main window. Texts are found by the item's caption, so items with the same
// caption under different menus share a text.

#include <QString>

namespace MenuStatus {

// The help text for a menu caption as the menu reports it: with the "&" of
// the access key, and "\t" plus the shortcut's name for items that have one.
// Unknown captions give an empty text.
QString TextForCaption(const QString& caption);

} // namespace MenuStatus
