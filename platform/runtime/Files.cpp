/*
 * Looks at what stands at a name with lstat, which sees a link itself and not its target, and
 * creates, renames or replaces files according to what it finds. CreateNewFile clears the name and
 * opens it exclusively; ReplacingFile builds its part file on that, and ReplaceFile runs the whole
 * sequence for bytes already in memory. The order is Open, write, Commit, and the part's open
 * state is the one sign that an uncommitted part exists. Failures come back as a return value,
 * with a sentence in `why` when the caller gave one.
 */
#include "platform/runtime/Files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rt {

QString LinkTarget(const QString& path)
{
    // Where the link leads as the system would follow it: relative to its folder.
    const QString target = QFileInfo(path).symLinkTarget();
    return target.isEmpty() ? QStringLiteral("a name that cannot be read") : target;
}

QString FoundAtName(const QString& path)
{
    // A failed lstat counts as nothing there. A regular file gives the same empty answer, so a
    // caller cannot tell the two apart from this result alone.
    struct stat own {};
    if (::lstat(QFile::encodeName(path).constData(), &own) != 0 || S_ISREG(own.st_mode))
        return {};
    if (S_ISLNK(own.st_mode))
        return QStringLiteral("a link to ") + LinkTarget(path);
    if (S_ISDIR(own.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(own.st_mode))
        return QStringLiteral("a pipe");
    if (S_ISCHR(own.st_mode) || S_ISBLK(own.st_mode))
        return QStringLiteral("a device");
    return QStringLiteral("a special file");
}

bool RenameWithoutReplacing(const QString& from, const QString& to, QString* why)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    // The kernel tests the name and renames in one step, so no other program can take the name in
    // between.
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Kept at once, because later calls may overwrite errno.
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP) {
        // A file system that cannot rename without replacing: a second name
        // is made only where none stands, then the first goes.
        if (::link(source.constData(), target.constData()) == 0) {
            ::unlink(source.constData());
            return true;
        }
        // The message below should tell why link() failed, not that the first call is unsupported.
        // EEXIST from either call means the name is taken.
        err = errno;
    }
    if (why) {
        // Only a taken name is worth looking up. An empty answer then means a regular file, which
        // gets its own wording.
        const QString found = err == EEXIST ? FoundAtName(to) : QString();
        *why = err != EEXIST     ? QString::fromLocal8Bit(std::strerror(err))
               : found.isEmpty() ? QStringLiteral("a file of that name appeared meanwhile")
                                 : found + QStringLiteral(" stands at that name");
    }
    return false;
}

bool IsRegularFileItself(const QString& path)
{
    struct stat own {};
    return ::lstat(QFile::encodeName(path).constData(), &own) == 0 && S_ISREG(own.st_mode);
}

bool RegularFileTarget(const QString& path, QString* why)
{
    const auto refuse = [&](const QString& kind) {
        if (why)
            *why = QStringLiteral("%1 is %2, not a regular file; nothing was written to it.").arg(path, kind);
        return false;
    };
    const QByteArray local = QFile::encodeName(path);
    struct stat own {};
    if (::lstat(local.constData(), &own) != 0)
        return true; // nothing there: a new file
    // A link has its own sentence, since the user must learn both where it leads and that nothing
    // went through it.
    if (S_ISLNK(own.st_mode)) {
        if (why)
            *why = QStringLiteral("%1 is a link to %2, not a regular file; nothing was written to it or through it.")
                       .arg(path, LinkTarget(path));
        return false;
    }
    if (S_ISDIR(own.st_mode))
        return refuse(QStringLiteral("a folder"));
    if (S_ISCHR(own.st_mode) || S_ISBLK(own.st_mode))
        return refuse(QStringLiteral("a device"));
    if (S_ISFIFO(own.st_mode))
        return refuse(QStringLiteral("a pipe"));
    if (!S_ISREG(own.st_mode))
        return refuse(QStringLiteral("a special file"));
    return true;
}

int CreateNewFile(const QString& path, QString* why)
{
    // Gives each refusal below the same shape: the sentence if wanted, and -1 for the descriptor.
    const auto refuse = [&](const QString& text) {
        if (why)
            *why = text;
        return -1;
    };
    const QByteArray local = QFile::encodeName(path);
    struct stat own {};
    // With nothing at the name, the removal is skipped. An entry that vanishes before unlink() is
    // no failure either, as ENOENT leaves the name free as wanted.
    if (::lstat(local.constData(), &own) == 0) {
        if (S_ISDIR(own.st_mode))
            return refuse(QStringLiteral("%1 is a folder, not a file; nothing was written to it.").arg(path));
        // A device node is no one's leftover: it stays, and nothing is written.
        if (S_ISCHR(own.st_mode) || S_ISBLK(own.st_mode))
            return refuse(QStringLiteral("%1 is a device, not a file; nothing was written to it.").arg(path));
        // unlink() removes a link itself, never what it leads to.
        if (::unlink(local.constData()) != 0 && errno != ENOENT)
            return refuse(QStringLiteral("%1 could not be replaced: %2.")
                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // O_EXCL makes the open fail if any entry, even a dangling link, has come back since the
    // removal. The 0666 is cut down by the umask.
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0)
        return fd;
    // The name was cleared above, so EEXIST can only mean an entry made since then.
    if (errno == EEXIST)
        return refuse(QStringLiteral("%1 was put there again by another program while it was being replaced; "
                                     "nothing was written to it.")
                          .arg(path));
    return refuse(QStringLiteral("%1 could not be created: %2.")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

bool CreateNewFile(QFile& file, const QString& path, QString* why)
{
    // A QFile that is already open refuses a second open, so an earlier file is closed first.
    if (file.isOpen())
        file.close();
    const int fd = CreateNewFile(path, why);
    if (fd < 0)
        return false;
    // Until this open succeeds the descriptor is still this function's to close; afterwards `file`
    // closes it.
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

bool ReplacingFile::Open(QString* why)
{
    // Opening again drops a part left from an earlier Open.
    Cancel();
    if (!CreateNewFile(file_, PartPath(), why))
        return false;
    // The file that had the name keeps who may read it (a settings file of
    // the user's alone stays so); a link's target is no concern of ours.
    struct stat own {};
    // The rename brings in a new file with its own mode, so the old one is copied now, before any
    // bytes are written. With umask 022 the part starts as 0644; over a 0600 file it becomes 0600.
    // The mask strips the file-type bits from st_mode.
    if (::lstat(QFile::encodeName(path_).constData(), &own) == 0 && S_ISREG(own.st_mode))
        ::fchmod(file_.handle(), own.st_mode & 07777);
    return true;
}

bool ReplacingFile::Commit(QString* why)
{
    // The text is already built when Cancel runs, so closing the file cannot disturb the error it
    // quotes.
    const auto fail = [&](const QString& text) {
        if (why)
            *why = text;
        Cancel();
        return false;
    };
    if (!file_.isOpen())
        return fail(QStringLiteral("%1 was not written: its file could not be made.").arg(path_));
    // Moves Qt's buffer to the system. It has to come before fsync, which knows nothing of bytes
    // still held in the QFile.
    if (!file_.flush())
        return fail(QStringLiteral("%1 could not be written: %2").arg(path_, file_.errorString()));
    // Synced before the rename; otherwise a crash could leave the name on a file whose bytes never
    // reached the disk.
    if (::fsync(file_.handle()) != 0)
        return fail(QStringLiteral("%1 could not be written: %2")
                        .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    // From here Cancel and the destructor do nothing, since they act only on an open file. That
    // protects the renamed file, and it is why a failed rename removes the part itself.
    file_.close();
    // rename() puts the file in place of whatever has the name, a link included.
    if (::rename(QFile::encodeName(PartPath()).constData(), QFile::encodeName(path_).constData()) != 0) {
        // Built before the removal, which may change errno.
        const QString text = QStringLiteral("%1 could not take its name: %2")
                                 .arg(path_, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(PartPath());
        if (why)
            *why = text;
        return false;
    }
    return true;
}

void ReplacingFile::Cancel()
{
    // An open file means an uncommitted part. Before Open, after Commit or on a second call there
    // is nothing to remove.
    if (!file_.isOpen())
        return;
    file_.close();
    QFile::remove(PartPath());
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* why)
{
    ReplacingFile out(path);
    if (!out.Open(why))
        return false;
    // A short write counts as a failure too. Returning early leaves the part to the destructor,
    // and the file at `path` stays as it was.
    if (out.File().write(bytes) != bytes.size()) {
        if (why)
            *why = QStringLiteral("%1 could not be written: %2").arg(path, out.File().errorString());
        return false;
    }
    return out.Commit(why);
}

} // namespace rt
