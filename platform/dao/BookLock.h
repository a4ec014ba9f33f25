#pragma once
// Who has a data file open, across every program of ours.
//
// Every open of a data file through this layer takes a lock on the file and
// keeps it while the file is open: shared for an ordinary open, exclusive for
// anything that replaces or rewrites the file (a restore, a compaction, a
// repair, an install, a conversion's target). An exclusive lock is refused
// while anyone else holds the file, in this process or another, so "in use"
// is told by the lock, never by the size of a log or the time of a write. The
// lock is the system's advisory lock on a byte of the file far past the bytes
// the database engine locks; it goes with the process (a crash or a kill
// lets go of it) and no file is made for it.
//
// Within a process the holders of one file share one descriptor, closed only
// when the last holder lets go: closing a descriptor of the file would drop
// the engine's own locks on it.

#include <QString>

namespace dao {

class BookLock
{
public:
    // Shared: any number of holders, in this program and others. Exclusive:
    // one holder, nobody else. Sole: any number of holders in this program,
    // nobody in another (a book on a network share, see FileSystem.h).
    enum class Mode { Shared, Exclusive, Sole };

    BookLock() = default; // holds nothing
    ~BookLock() { Release(); }
    BookLock(BookLock&& other) noexcept;
    BookLock& operator=(BookLock&& other) noexcept;
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;

    // Takes the lock on the existing file at `path` without waiting. Throws
    // 3045 when someone holds it in a way that excludes `mode` (a Sole taker
    // is refused while another program holds it at all), 3024 when the
    // file does not exist. A file that cannot be opened at all (no permission)
    // is not locked: the caller's own open reports it.
    static BookLock Take(const QString& path, Mode mode);

    bool Held() const { return held_; }
    void Release();

private:
    static BookLock TakeOnce(const QString& path, Mode mode);
    bool held_ = false;
    unsigned long long dev_ = 0;
    unsigned long long inode_ = 0;
    Mode mode_ = Mode::Shared;
};

// Whether anyone (this process included) holds the file at `path` open
// through this layer: its exclusive lock is refused. A missing file is not
// in use.
bool BookLocked(const QString& path);

} // namespace dao
