#include "platform/dao/BookLock.h"

#include "platform/dao/Error.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

// The engine locks a few hundred bytes from 1 GiB on; this byte lies far past
// them, so the two kinds of lock never meet.
constexpr off_t kLockByte = off_t(1) << 40;

struct Holders
{
    int fd = -1;
    bool writable = false; // opened for writing: its write lock can be taken
    int shared = 0;
    int sole = 0;
    bool exclusive = false;
};


using Key = std::pair<unsigned long long, unsigned long long>; // device, inode

std::mutex& Guard()
{
    static std::mutex m;
    return m;
}

std::map<Key, Holders>& Files()
{
    static std::map<Key, Holders> files;
    return files;
}

// Sets (F_RDLCK, F_WRLCK) or tests the lock of the descriptor's open file
// description; false when another holds it in a way that conflicts.
bool SetLock(int fd, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockByte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool WriteLockFree(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockByte;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
}

// Takes the lock of the descriptor so that every other program is kept out:
// a write lock, or, without the right to write (no write lock can be taken),
// a free lock held shared, which keeps other takers of a write lock out.
bool ExcludeOthers(int fd, bool writable)
{
    return writable ? SetLock(fd, F_WRLCK) : WriteLockFree(fd) && SetLock(fd, F_RDLCK);
}

} // namespace

BookLock::BookLock(BookLock&& other) noexcept
    : held_(other.held_), dev_(other.dev_), inode_(other.inode_), mode_(other.mode_)
{
    other.held_ = false;
}

BookLock& BookLock::operator=(BookLock&& other) noexcept
{
    if (this != &other) {
        Release();
        held_ = other.held_;
        dev_ = other.dev_;
        inode_ = other.inode_;
        mode_ = other.mode_;
        other.held_ = false;
    }
    return *this;
}

BookLock BookLock::Take(const QString& path, Mode mode)
{
    // A program holds a file exclusively for moments only (a look whether
    // it is in use, the tidying after a close): an ordinary open waits that
    // long before it calls the file in use.
    constexpr int kTries = 10;
    for (int attempt = 1;; ++attempt) {
        try {
            return TakeOnce(path, mode);
        } catch (const Error& e) {
            if (mode == Mode::Exclusive || e.Number() != errFileInUse || attempt == kTries)
                throw;
        }
        ::usleep(20000);
    }
}

BookLock BookLock::TakeOnce(const QString& path, Mode mode)
{
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    if (::stat(local.constData(), &st) != 0)
        throw Error::Of(errFileNotFound, path);
    BookLock lock;
    if (!S_ISREG(st.st_mode))
        return lock; // no data file: the open refuses it
    const Key key{st.st_dev, st.st_ino};

    std::lock_guard<std::mutex> guard(Guard());
    auto& files = Files();
    auto it = files.find(key);
    if (it == files.end()) {
        // A descriptor of our own, never handed to a program this one starts.
        bool writable = true;
        int fd = ::open(local.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            writable = false;
            fd = ::open(local.constData(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0)
            return lock;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || Key{opened.st_dev, opened.st_ino} != key) {
            // Replaced between the look and the open: the caller's open meets the new file.
            ::close(fd);
            throw Error::Of(errFileInUse, path);
        }
        const bool got = mode == Mode::Shared ? SetLock(fd, F_RDLCK) : ExcludeOthers(fd, writable);
        if (!got) {
            ::close(fd); // no holder of this file in this process: nothing of the engine's is dropped
            throw Error::Of(errFileInUse, path);
        }
        Holders holders;
        holders.fd = fd;
        holders.writable = writable;
        it = files.emplace(key, holders).first;
    } else if (mode == Mode::Exclusive || it->second.exclusive) {
        throw Error::Of(errFileInUse, path);
    } else if (mode == Mode::Sole && it->second.sole == 0 && !ExcludeOthers(it->second.fd, it->second.writable)) {
        // Held shared by this program so far, and by another one too.
        throw Error::Of(errFileInUse, path);
    }
    if (mode == Mode::Exclusive)
        it->second.exclusive = true;
    else if (mode == Mode::Sole)
        ++it->second.sole;
    else
        ++it->second.shared;
    lock.held_ = true;
    lock.dev_ = key.first;
    lock.inode_ = key.second;
    lock.mode_ = mode;
    return lock;
}

void BookLock::Release()
{
    if (!held_)
        return;
    held_ = false;
    std::lock_guard<std::mutex> guard(Guard());
    auto& files = Files();
    const auto it = files.find(Key{dev_, inode_});
    if (it == files.end())
        return;
    if (mode_ == Mode::Exclusive)
        it->second.exclusive = false;
    else if (mode_ == Mode::Sole)
        --it->second.sole;
    else
        --it->second.shared;
    if (!it->second.exclusive && it->second.sole <= 0 && it->second.shared > 0)
        SetLock(it->second.fd, F_RDLCK); // the other programs may share it again
    if (!it->second.exclusive && it->second.sole <= 0 && it->second.shared <= 0) {
        ::close(it->second.fd);
        files.erase(it);
    }
}

bool BookLocked(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        BookLock::Take(path, BookLock::Mode::Exclusive);
        return false;
    } catch (const Error& e) {
        return e.Number() == errFileInUse;
    }
}

} // namespace dao
