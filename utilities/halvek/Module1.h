#pragma once
// Halvek's file routines: the program folder and default data folder (the
// main program's settings-file rules), the compact and repair procedures with
// their messages (DataFileMaint, shared with the main program), and window
// placement.

#include "corvane/dialogs/DataFileMaint.h"

#include <QString>

class QWidget;

namespace Module1 {

// The program folder with a trailing "/"; tests point it elsewhere.
QString AppDir();
void SetAppDir(const QString& folder);
// The settings file "Corvane.ini" the main program uses: in the program
// folder, or the user's copy in $XDG_DATA_HOME/Corvane when the program
// folder cannot be written.
QString SettingsPath();
// [DEFS] ddir of the settings file; the program folder when it is blank,
// cannot be read or names no folder.
QString DefaultDataDir();

// True when the file's length can be read and is above 0.
bool FileExists(const QString& path);

// Centres `child` over `parent`, its top held at 0 or below. `flag` is kept
// for callers; it changes nothing.
void CenterOnParent(QWidget* child, QWidget* parent, bool flag);

// Compacts the file at `path` in place; true when it was compacted and
// replaced, with `sizes` (when given) set. Every failure has been told to
// the user.
bool PackDatabase(const QString& path, DataFileMaint::PackedSizes* sizes = nullptr);

// Repairs the file at `path` and offers to compact it; true when repaired
// (and, when accepted, compacted). `code` is -99 when the repair succeeded
// but the compaction after it failed, else 0. `report`: what the repair lost
// or found (DataFileMaint::RepairOptions::report).
bool RepairDatabaseX(const QString& path, int& code, QString* report = nullptr);

} // namespace Module1
