#pragma once
// The library's own message boxes (the stack dump, the sink failure). A test
// replaces the handler to see what would be shown.

#include <functional>
#include <string>

namespace pellum::impl {

enum class MessageIcon { Information, Stop };
using MessageHandler = std::function<void(const std::string& text, const std::string& title, MessageIcon icon)>;

// Shows an OK message box, or writes to standard error without a window system.
void ShowMessage(const std::string& text, const std::string& title, MessageIcon icon);
// An empty handler restores the message box.
void SetMessageHandler(MessageHandler handler);

} // namespace pellum::impl
