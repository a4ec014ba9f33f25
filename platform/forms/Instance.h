#pragma once
// Locks between processes: the named mutex a program holds while it runs, and
// the check for a copy of the program already running. Both are advisory locks
// on a file in the user's runtime folder: the system drops them when their
// process ends, so a crash leaves nothing stale behind.

#include <QString>

namespace forms {

class NamedMutex
{
public:
    // Tries to take the lock `name`; Owned() tells whether it was free.
    explicit NamedMutex(const QString& name);
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    bool Owned() const { return fd_ >= 0; }
    // Another process holds it (false when the lock file could not be used at all).
    bool Busy() const { return busy_; }
    // The lock file (for messages and tests).
    QString Path() const { return path_; }
    void Release();

private:
    QString path_;
    int fd_ = -1;
    bool busy_ = false;
};

// True when another running process holds the instance lock of `appId`. The
// first call takes the lock for this process when it is free, and keeps it
// until the process ends.
bool PrevInstance(const QString& appId);

// The folder the lock files live in.
QString LockFolder();

} // namespace forms
