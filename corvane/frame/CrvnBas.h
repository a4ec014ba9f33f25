#pragma once
// Module routines of the frame; the program-wide ones are in app/Start.h.

#include "corvane/app/Start.h"

#include <QString>

namespace CrvnBas {

// The program: the entry, the main window and its load step, then the event
// loop for as long as a window is open. A copy refused because another runs
// ends here at once. Gives the process's exit code.
int RunCorvane(int argc, char** argv);

// Enables menus, toolbar buttons and the search panel from the program state.
void SetMenus();

// Reads STATS of the open file into the status line and the posting year;
// false when no file is named or it stayed unreadable.
bool ReadFileStats();

// Repairs a damaged data file in place, keeping the damaged original beside
// it; true when the file is usable afterwards.
bool RepairDatabaseX(const QString& path, int& status);

// The text a recent file is listed by in the File menu.
QString RecentFileDisplay(const QString& path);

// Asks about unsaved entries when there are any; true when the command may go
// on (none, or the user answered No and the entries are dropped).
bool DropUnsavedEntries();

} // namespace CrvnBas
