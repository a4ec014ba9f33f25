#pragma once
// Where a file the user named may be written, and the files the programs
// make for themselves.

#include <QFile>
#include <QString>
#include <optional>

namespace rt {

// The file to write for `path`: `path` itself when nothing is there or a
// regular file is, or the regular file a symbolic link leads to (a writer
// that writes beside its target and renames then replaces the file and keeps
// the link). Anything else (a device, a pipe, a socket, a folder, or a link
// to one of those or to nothing) is refused: nullopt, and `why` (when given)
// says so in a sentence the user can read. Every writer of exports, print
// files the user names and archives asks this before it writes.
std::optional<QString> RegularFileTarget(const QString& path, QString* why = nullptr);

// Creates the file at `path` new, for writing, for the programs' own files
// beside a book or in a shared folder (part files, working and print files,
// logs), which replace whatever was there. An entry at that name that is not
// a folder or a device (a file of an earlier run, a symbolic link, a pipe)
// is removed first, the name only: a link's target is never touched. The
// file is then created exclusively and without following a link, so nothing
// planted at the name receives the bytes and a pipe never holds the writer
// up. Returns the open descriptor (close-on-exec; the caller closes it), or
// -1 with `why` (when given) saying why in a sentence the user can read: a
// folder or a device at the name, a name planted again while it was being
// replaced, or the system's own refusal.
int CreateNewFile(const QString& path, QString* why = nullptr);
// The same, opened into `file`, which owns the descriptor from then on. Qt
// keeps no name for a file opened so: the caller keeps `path` to rename or
// remove it. False with `why` as above.
bool CreateNewFile(QFile& file, const QString& path, QString* why = nullptr);

} // namespace rt
