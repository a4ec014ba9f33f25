#include "pellum/Dialog.h"

#include "platform/forms/Modal.h"

namespace pellum::impl {

void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon)
{
    QString shown = QString::fromStdString(text);
    shown.replace("\r\n", "\n");
    forms::MsgBox(shown, forms::vbOKOnly | (icon == MessageIcon::Stop ? forms::vbCritical : forms::vbInformation),
                  QString::fromStdString(title));
}

} // namespace pellum::impl
