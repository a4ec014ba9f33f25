#pragma once
// The real dialogs the modal seam shows for a message box and an input box,
// made but not yet shown (the caller owns them), so that what the user sees
// can be checked. Each wraps its text and keeps to the free area of the screen
// it opens on; the input box's text box is named "InputText".

#include "platform/forms/Modal.h"

#include <QString>
#include <Qt>

class QDialog;
class QFileDialog;
class QWidget;

namespace forms {

// The width a window of `flags` needs for its whole title to show in the title
// bar the window manager draws: the title in the bar's bold font, with room
// for the bar's icon and the buttons the flags ask for. A narrower window has
// its title cut short.
int TitleRoom(const QString& title, Qt::WindowFlags flags = Qt::Dialog);

// A title as a window's title bar shows it: its lines, trimmed, joined by a
// blank ("\nSelect a folder:" gives "Select a folder:").
QString WindowTitleOf(const QString& title);

QDialog* NewMsgBox(const ModalRequest& request, QWidget* parent = nullptr);
QDialog* NewInputBox(const ModalRequest& request, QWidget* parent = nullptr);
// The file dialog of an OpenFile, SaveFile or Directory request; the chosen
// path is its first selected file.
QFileDialog* NewFileDialog(const ModalRequest& request, QWidget* parent = nullptr);

} // namespace forms
