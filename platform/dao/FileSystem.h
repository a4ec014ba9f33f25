#pragma once
// What the file system under a data file allows: whether programs on other
// machines reach it (a network share), and whether it takes writes at all.
//
// The database engine's write-ahead log keeps its index in memory that only
// the programs of one machine share, so a book on a network share is opened
// with a rollback journal and held by one program at a time (see
// Database::Open). The probe looks at the file system's type, never at the
// path's name; tests set a probe of their own (none mounts a share).

#include <QString>
#include <functional>

namespace dao {

struct FileSystemInfo
{
    bool network = false;  // other machines may open the same file
    bool readOnly = false; // mounted read-only: nothing on it can be written
};

// The file system of the file or folder at `path` (the folder of a file not
// yet made); a path that cannot be looked at is taken as local and writable.
FileSystemInfo FileSystemOf(const QString& path);

// Tests replace the probe (an empty function puts the real one back).
void SetFileSystemProbeForTests(std::function<FileSystemInfo(const QString& path)> probe);

} // namespace dao
