#pragma once
// Module routines of the frame shared by every window.

#include <QString>

#include <functional>

class QWidget;

namespace CrvnBas {

// The program entry: tracing, splash, the named mutex and the main window.
// `args` are the command-line arguments after the program name.
int Main(int argc, char** argv);

// Enables menus, toolbar buttons and the search panel from the program state.
void SetMenus();

// Last step of the unload: closing banner, tracing off, tracer released.
void ShutDown();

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

// Writes a line to the trace log while tracing is on.
void TraceLogLine(const QString& text);

// Moves a window to the centre of the desktop work area.
void CenterForm(QWidget* form);

// Shows a help topic by its context number (F1, the Help menu); the help
// window registers itself here, and tests listen on it.
std::function<void(int)>& HelpViewer();

} // namespace CrvnBas
