#pragma once
// Paths the conversion program decides on: whether two spellings name one
// file, and the name fix-ups of a new file's extension. Where it writes beside
// itself and the settings file it reads are the main program's rules
// (corvane/app/AppPaths.h).

#include <QString>

namespace convert {

// True when `a` and `b` name one file: both exist and are the same file
// (device and inode, so links and any spelling of the path count), or neither
// exists and their canonical folders and names are equal. Letter case counts.
bool SameFile(const QString& a, const QString& b);

// A file that exists and is longer than 0 bytes.
bool FileExists(const QString& path);

// The file name: the last path component.
QString FileNameOf(const QString& path);
// The folder part without a trailing separator; empty for a bare name.
QString FolderOf(const QString& path);

// True when the path ends in "MDB" (its last three characters, any case).
bool EndsInMdb(const QString& path);
// The new file's name made to end in ".mdb": a file name without a dot gets
// ".mdb", one ending in a single dot gets "mdb", any other keeps its text up
// to and including its first dot followed by "mdb". The folder stays.
QString FixExtension(const QString& path);

} // namespace convert

namespace convert {
// True when `path` is the sample data file: "SAMPLE.MDB" in the folder "DATA"
// of the program folder, both names in any letter case, compared as files.
bool IsSampleFile(const QString& appPath, const QString& path);
} // namespace convert
