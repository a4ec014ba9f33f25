#pragma once
// What the windows of scripted questions showed. While a
// QuestionsShowTheirWindows (support/ModalScript.h) lives, a scripted file or
// folder dialog's window is shown too, and closed, before the scripted path
// is given.

#include <QStringList>

namespace testing_support {

// The window titles of the file and folder dialogs shown for scripted
// questions since the last call, oldest first; the list is emptied.
QStringList TakeShownFileDialogTitles();

} // namespace testing_support
