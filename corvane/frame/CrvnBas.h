#pragma once
// Module routines of the frame; the program-wide ones are in app/Start.h.

#include "corvane/app/Start.h"
#include "corvane/dialogs/DataFileMaint.h"

#include <QString>

namespace dao {
class Error;
}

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

// Compacts the data file at `path` in place (DataFileMaint::PackDatabase);
// true when compacted and replaced (with `sizes`, when given, set), else the
// user has been told why.
bool PackDatabase(const QString& path, DataFileMaint::PackedSizes* sizes = nullptr);

// Repairs the data file at `path` in place, keeping a damaged original beside
// it, then offers to compact it. `status`: 0 done, -99 repaired but the
// compaction failed, -1 the repair failed (its messages shown, and its error
// written to the trace log when tracing is on). True only with 0.
bool RepairDatabaseX(const QString& path, int& status);

// What the user reads when the data file at `path` cannot be opened: each
// reason of the engine in words of its own, with its number and description.
QString OpenFailureText(const QString& path, const dao::Error& e);
// The question that offers the repair of the damaged data file at `path`,
// with what the check finds wrong in it and where.
QString RepairOfferText(const QString& path);
// " The check found:" and what the check finds wrong in the damaged data file
// at `path` and where (dao::DescribeDamage); empty when it finds nothing.
QString DamageFoundText(const QString& path);
// An error the user is told as it stands: its description, then its number
// as every message of the program gives it ("[Error #3349]").
QString ErrorReportText(const dao::Error& e);

// The text a recent file is listed by in the File menu.
QString RecentFileDisplay(const QString& path);

// Asks about unsaved entries when there are any; true when the command may go
// on (none, or the user answered No and the entries are dropped).
bool DropUnsavedEntries();

} // namespace CrvnBas
