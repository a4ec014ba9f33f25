#pragma once
// The texts and rules of the backup utility that need no window: the archive
// listing's lines and summaries, the error texts, the file count, the archive
// name fix-ups and the paths it works with.

#include "platform/zip/Zip.h"

#include <QDate>
#include <QString>

namespace vaultry {

// The listing's header line and one line an entry: 80 characters each, the
// columns of the information box (name 1-50, size 51-57, date 60-67, time 70-74);
// a longer name or size is shown whole and makes its line longer.
QString HeaderLine();
QString ListingLine(const QString& name, qint64 size, const QDateTime& modified);

// The block shown on the restore tab after a successful run; `listMode` adds
// the closing note and the "=" line of a listing.
QString SummaryBlock(const QString& archive, const zipfile::Totals& totals, bool listMode);
// The lines of the backup's success message.
QString BackupSummaryText(const zipfile::Totals& totals);
// The text of a result code.
QString ZipErrorText(int code);

// "· THIS IS THE LAST BACKUP FILE CREATED (m/d/yyyy) ·"
QString LastBackupLine(const QDate& date);

// Turns printed text into the information box's text: each line feed becomes a
// line break, except after "Target file exists.", which gets ".." instead.
QString PrintedText(const QString& chunk);

// The count shown for a backup: the ticked files plus the settings file when
// there is one. The settings file alone is no backup (0); a single other file
// is one, with or without a settings file.
int FileCount(bool haveSettingsFile, int tickedFiles);

// True when the name ends in ".zip" without regard to case.
bool HasZipExtension(const QString& name);
// The archive name as the file dialog hands it on: ".zip" added to a name
// without an extension, "zip" to a name ending in a dot.
QString FixArchiveName(const QString& name);
// Where an archive name points: a bare name goes into the "Data" folder of the
// program folder when there is one, else into the program folder; a relative
// path is taken from the program folder; the result is absolute and clean.
QString ResolveArchivePath(const QString& name, const QString& programFolder);

// True when the file can be read and is not empty.
bool FileExists(const QString& path);

// Whether `path` lies in one of `folders` (or is one of them). Both are
// absolute, clean paths; a folder holds only what lies below its own name.
bool InsideFolders(const QString& path, const QStringList& folders);

// The path a file written at `target` really reaches, following the links of
// the part of it that exists (absolute and clean).
QString RealPath(const QString& target);

// ---- Paths (the program folder and the settings file) -----------------------------
QString ProgramFolder();
// The user's data folder of the suite (where the program's files go when its
// own folder cannot be written).
QString UserDataFolder();
// The settings file "Corvane.ini" as the main program keeps it: in the program
// folder when files can be created there, else in the user's data folder.
QString SettingsFileFor(const QString& programFolder);

} // namespace vaultry
