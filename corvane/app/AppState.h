#pragma once
// Program-state items: set at start-up and by the file commands, read
// everywhere.

#include <QString>
#include <array>

namespace CrvnBas {

struct AppState
{
    QString AppDir;           // the program folder, ending in "/"
    QString IniPath;          // the settings file, see AppPaths::SettingsPath
    bool TraceOn = false;     // started with the argument TRACE
    bool AppClosing = false;  // the program has started to close
    // Element 0 is the ready flag: false while the main window loads and again
    // from the start of its unload step.
    std::array<bool, 8> OpenFlags{}; // element 7: the journal dialog is loaded
    QString RegAppName = QStringLiteral("Corvane"); // first key of every registry value
    QString HelpFile;         // the help topics' folder, AppDir + "Corvane.chm"
    QString HelpPopFile;      // What's This texts, AppDir + "CVN5pops.hlp"
    QString DataDir;          // its folder; the program folder when no file is open
    int SortIndex = 0;
    // The tick of Help > Show Tool Tips: every window shows its tool tips only
    // while it is set. The main window keeps it in step with its menu item.
    bool ToolTipsShown = true;
    // The four most recent data files, position 1 (index 0) the most recent.
    std::array<QString, 4> RecentFiles{};
};
inline AppState App;

} // namespace CrvnBas
