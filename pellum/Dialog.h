#pragma once
// The library's own message boxes (the stack dump, the sink failure), asked
// through the modal seam its host offers (forms::ModalSite).

#include <string>

namespace pellum::impl {

enum class MessageIcon { Information, Stop };

// Shows an OK message box with the icon.
void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon);

} // namespace pellum::impl
