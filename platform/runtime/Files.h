#pragma once
// Where a file the user named may be written.

#include <QString>
#include <optional>

namespace rt {

// The file to write for `path`: `path` itself when nothing is there or a
// regular file is, or the regular file a symbolic link leads to (a writer
// that writes beside its target and renames then replaces the file and keeps
// the link). Anything else (a device, a pipe, a socket, a folder, or a link
// to one of those or to nothing) is refused: nullopt, and `why` (when given)
// says so in a sentence the user can read. Every writer of exports, print
// files, working files and archives asks this before it writes.
std::optional<QString> RegularFileTarget(const QString& path, QString* why = nullptr);

} // namespace rt
