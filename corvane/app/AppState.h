#pragma once
// Program-state items of the frame: set at start-up and by the file commands,
// read everywhere.

#include "corvane/records/Globals.h"

#include <QString>
#include <array>

namespace CrvnBas {

inline QString AppDir;  // the program folder, ending in "/"
inline QString IniPath; // the settings file, see AppPaths::SettingsPath
inline bool TraceOn = false;    // started with the argument TRACE
inline bool AppClosing = false; // the program has started to close
// Element 0 is the ready flag: false while the main window loads and again
// from the start of its unload step.
inline std::array<bool, 4> OpenFlags{};
inline QString RegAppName = QStringLiteral("Corvane"); // first key of every registry value
inline QString HelpFile;     // the help topics' folder, AppDir + "Corvane.chm"
inline QString HelpPopFile;  // What's This texts, AppDir + "CVN5pops.hlp"
inline QString DataDir;      // its folder; the program folder when no file is open
inline int SortIndex = 0;

// The four most recent data files, position 1 (index 0) the most recent.
inline std::array<QString, 4> RecentFiles{};

// Change flags of the record-mode controller.
inline bool EditChanged = false; // the entries of the current edit or add mode are unsaved
inline bool TranChanged = false; // the transaction tab was changed
inline bool BInfChanged = false; // the billing working copy was changed outside its tab's save

} // namespace CrvnBas
