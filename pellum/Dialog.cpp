/*
 * Shows a message through the host's ModalSite service, or writes it as a warning when the host
 * offers none.
 */
#include "pellum/Dialog.h"

#include "platform/com/Component.h"
#include "platform/forms/ModalSite.h"

#include <QByteArray>
#include <QtGlobal>

namespace pellum::impl {

void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon)
{
    QByteArray shown = QByteArray::fromStdString(text);
    shown.replace("\r\n", "\n");
    const auto site = com::HostService<forms::ModalSite>();
    if (!site) {
        // A host without the modal seam has nobody to ask.
        qWarning("%s: %s", title.c_str(), shown.constData());
        return;
    }
    // MsgBox needs a place for the answer; with OK as the one button it is not looked at.
    std::int32_t answer = 0;
    site->MsgBox(shown.constData(), forms::vbOKOnly | (icon == MessageIcon::Stop ? forms::vbCritical : forms::vbInformation),
                 title.c_str(), &answer);
}

} // namespace pellum::impl
