// The file operations of a kill test's child, counted as writes (see
// KillSwitch.h). The C library's functions are replaced for the whole
// program: the engine, Qt and the zip library all reach them through the
// dynamic linker, which finds a program's own definitions first. Each passes
// straight on to the C library's own function; only while files are watched,
// and only for regular files on the main thread (a pipe to the parent, a
// wake-up of Qt's event loop or a worker thread would make the count vary
// from run to run), does it count first, and so die before the operation.
#include "support/KillSwitch.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

bool watching = false;
pthread_t watcher;

bool Counted()
{
    return watching && pthread_equal(pthread_self(), watcher);
}

bool RegularFile(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

template <typename Fn> Fn Next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

namespace kill_test {

void WatchFiles(bool on)
{
    watcher = pthread_self();
    watching = on;
}

} // namespace kill_test

// Declared under names of their own and bound to the C library's symbols, so
// that the system headers' declarations (with their own attributes) stay apart.
#define KILL_ON_FD(ret, name, params, args)                                                                    \
    extern "C" ret KillFiles_##name params __asm__(#name);                                                     \
    extern "C" ret KillFiles_##name params                                                                     \
    {                                                                                                          \
        static const auto real = Next<ret(*) params>(#name);                                                   \
        if (Counted() && RegularFile(fd))                                                                      \
            kill_test::CountWrite();                                                                           \
        return real args;                                                                                      \
    }
#define KILL_ON_PATH(ret, name, params, args)                                                                  \
    extern "C" ret KillFiles_##name params __asm__(#name);                                                     \
    extern "C" ret KillFiles_##name params                                                                     \
    {                                                                                                          \
        static const auto real = Next<ret(*) params>(#name);                                                   \
        if (Counted())                                                                                         \
            kill_test::CountWrite();                                                                           \
        return real args;                                                                                      \
    }

KILL_ON_FD(ssize_t, write, (int fd, const void* buf, size_t n), (fd, buf, n))
KILL_ON_FD(ssize_t, pwrite, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at))
KILL_ON_FD(ssize_t, pwrite64, (int fd, const void* buf, size_t n, off_t at), (fd, buf, n, at))
KILL_ON_FD(int, ftruncate, (int fd, off_t size), (fd, size))
KILL_ON_FD(int, ftruncate64, (int fd, off_t size), (fd, size))
KILL_ON_FD(int, fsync, (int fd), (fd))
KILL_ON_FD(int, fdatasync, (int fd), (fd))
// A rename is also noted with its count, so that a kill can be placed on
// either side of the moment a file takes its name.
#define KILL_ON_RENAME(ret, name, params, args)                                                                \
    extern "C" ret KillFiles_##name params __asm__(#name);                                                     \
    extern "C" ret KillFiles_##name params                                                                     \
    {                                                                                                          \
        static const auto real = Next<ret(*) params>(#name);                                                   \
        if (Counted()) {                                                                                       \
            kill_test::CountWrite();                                                                           \
            if (!kill_test::Paused())                                                                          \
                kill_test::Renames().push_back({kill_test::Writes(), QString::fromLocal8Bit(to)});             \
        }                                                                                                      \
        return real args;                                                                                      \
    }

KILL_ON_RENAME(int, rename, (const char* from, const char* to), (from, to))
KILL_ON_RENAME(int, renameat, (int fromDir, const char* from, int toDir, const char* to), (fromDir, from, toDir, to))
KILL_ON_RENAME(int, renameat2, (int fromDir, const char* from, int toDir, const char* to, unsigned flags),
               (fromDir, from, toDir, to, flags))
KILL_ON_PATH(int, link, (const char* from, const char* to), (from, to))
KILL_ON_PATH(int, linkat, (int fromDir, const char* from, int toDir, const char* to, int flags),
             (fromDir, from, toDir, to, flags))
KILL_ON_PATH(int, unlink, (const char* path), (path))
KILL_ON_PATH(int, unlinkat, (int dir, const char* path, int flags), (dir, path, flags))
