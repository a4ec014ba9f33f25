#pragma once
// The real dialogs the modal seam shows for a message box and an input box,
// made but not yet shown (the caller owns them), so that what the user sees
// can be checked. Each wraps its text and keeps to the free area of the screen
// it opens on; the input box's text box is named "InputText".

#include "platform/forms/Modal.h"

class QDialog;
class QWidget;

namespace forms {

QDialog* NewMsgBox(const ModalRequest& request, QWidget* parent = nullptr);
QDialog* NewInputBox(const ModalRequest& request, QWidget* parent = nullptr);

} // namespace forms
