/*
 * Takes locks between processes with flock on a file named after the lock, and answers from them
 * whether another copy runs. The open descriptor carries the lock, so it stays open for as long as
 * the lock is held. PrevInstance keeps the locks it wins in a static table.
 */
#include "platform/forms/Instance.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace forms {

QString LockFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

NamedMutex::NamedMutex(const QString& name)
{
    // A name may hold any character; the file name keeps the safe ones.
    QString safe = name;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    path_ = LockFolder() + QLatin1Char('/') + safe + QStringLiteral(".lock");
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close, which may set errno itself.
        busy_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

NamedMutex::~NamedMutex() { Release(); }

void NamedMutex::Release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

bool PrevInstance(const QString& appId)
{
    // Opening the file again would conflict with this process's own lock, so a repeated call is
    // answered from this table and not by a new NamedMutex.
    static QHash<QString, std::shared_ptr<NamedMutex>> held;
    if (auto it = held.find(appId); it != held.end())
        return false; // this process holds it
    auto lock = std::make_shared<NamedMutex>(appId + QStringLiteral(".instance"));
    if (lock->Busy())
        return true;
    if (!lock->Owned())
        return false; // no usable lock folder: nothing says another copy runs
    held.insert(appId, lock);
    return false;
}

} // namespace forms
