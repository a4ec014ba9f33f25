#include "platform/runtime/Files.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace rt {

std::optional<QString> RegularFileTarget(const QString& path, QString* why)
{
    const auto refuse = [&](const QString& kind) -> std::optional<QString> {
        if (why)
            *why = QStringLiteral("%1 is %2, not a regular file; nothing was written to it.").arg(path, kind);
        return std::nullopt;
    };
    const QByteArray local = QFile::encodeName(path);
    struct stat own {};
    if (::lstat(local.constData(), &own) != 0)
        return path; // nothing there: a new file
    struct stat st {};
    if (::stat(local.constData(), &st) != 0)
        return refuse(QStringLiteral("a link that leads to no file"));
    if (S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("a folder"));
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return refuse(QStringLiteral("a device"));
    if (S_ISFIFO(st.st_mode))
        return refuse(QStringLiteral("a pipe"));
    if (!S_ISREG(st.st_mode))
        return refuse(QStringLiteral("a special file"));
    if (S_ISLNK(own.st_mode))
        return QFileInfo(path).canonicalFilePath();
    return path;
}

} // namespace rt
