#include "utilities/vaultry/BackupWork.h"

#include "platform/runtime/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vaultry {

namespace {

const QString kWorkMark = QStringLiteral(".backup-");

// A descriptor of the folder at `path` itself (never through a link), or -1.
int OpenFolder(const QString& path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool IsFolderItself(const QString& path)
{
    struct stat own {};
    return ::lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISDIR(own.st_mode);
}

// Holds the archive's folder for the moment the tidying and the making take:
// every backup into that folder takes it the same way. A folder that cannot
// be opened to be held is left unheld: the making then reports what the
// system says of it.
class FolderHold
{
public:
    explicit FolderHold(const QString& folder) : fd_(OpenFolder(folder))
    {
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderHold()
    {
        if (fd_ >= 0)
            ::close(fd_); // lets go of the lock
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

private:
    int fd_;
};

// The name of a backup's working folder for the archive names `archiveName`
// (a pattern) matches.
QRegularExpression WorkName(const QString& archiveName)
{
    return QRegularExpression(QStringLiteral("^\\.") + archiveName + QRegularExpression::escape(kWorkMark) +
                              QStringLiteral("[A-Za-z0-9]{6}$"));
}

// A backup under way holds its working folder: only one nobody holds is left
// over, and goes. A link of such a name is no folder of ours and stays.
void DropWorkIfLeftOver(const QString& path)
{
    const int fd = OpenFolder(path);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        QDir(path).removeRecursively();
    ::close(fd);
}

QStringList EntriesOf(const QDir& dir)
{
    return dir.entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void DropStale(const QString& archive)
{
    const QFileInfo fi(archive);
    const QDir dir = fi.absoluteDir();
    const QString name = QRegularExpression::escape(fi.fileName());
    const QRegularExpression work = WorkName(name);
    const QRegularExpression oldPartial(QStringLiteral("^\\.") + name +
                                        QStringLiteral("\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?$"));
    const QRegularExpression oldCopies(QStringLiteral("^\\.vaultry-[A-Za-z0-9]{6}$"));
    for (const QString& entry : EntriesOf(dir)) {
        const QString path = dir.filePath(entry);
        if (work.match(entry).hasMatch()) {
            DropWorkIfLeftOver(path);
        } else if (oldCopies.match(entry).hasMatch() && IsFolderItself(path)) {
            QDir(path).removeRecursively();
        } else if (oldPartial.match(entry).hasMatch() && rt::IsRegularFileItself(path)) {
            QFile::remove(path);
        }
    }
}

} // namespace

BackupWork::BackupWork(const QString& archive) : archive_(QFileInfo(archive).absoluteFilePath())
{
    const QFileInfo fi(archive_);
    FolderHold hold(fi.absolutePath());
    DropStale(archive_);
    QByteArray pattern =
        QFile::encodeName(fi.absoluteDir().filePath(QStringLiteral(".") + fi.fileName() + kWorkMark + "XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    const QString made = QFile::decodeName(pattern);
    lock_ = OpenFolder(made);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
        QDir(made).removeRecursively();
        return;
    }
    folder_ = made;
}

void BackupWork::DropLeftovers(const QString& folder)
{
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    if (!IsFolderItself(dir.path()))
        return;
    FolderHold hold(dir.path());
    // Every archive a backup writes ends in ".zip" (the name is fixed up so).
    const QRegularExpression work = WorkName(QStringLiteral("(?i:.+\\.zip)"));
    for (const QString& entry : EntriesOf(dir))
        if (work.match(entry).hasMatch())
            DropWorkIfLeftOver(dir.filePath(entry));
}

void BackupWork::Remove()
{
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
    folder_.clear();
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = -1;
}

QString BackupWork::FilePath(const QString& name) const
{
    return QDir(folder_).filePath(name);
}

QString BackupWork::NewArchive() const
{
    return FilePath(QFileInfo(archive_).fileName());
}

} // namespace vaultry
