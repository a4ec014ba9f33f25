#include "corvane/app/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>

namespace AppPaths {
namespace {

QString WithSlash(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Whether a file can be created in `dir`: tried rather than read from the
// permission bits, which say nothing of read-only mounts.
bool CanCreateFileIn(const QString& dir)
{
    if (!QFileInfo(dir).isDir())
        return false;
    QTemporaryFile probe(WithSlash(dir) + QStringLiteral(".corvane-probe-XXXXXX"));
    return probe.open();
}

} // namespace

QString ProgramDir()
{
    return WithSlash(QCoreApplication::applicationDirPath());
}

QString UserDataDir()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return WithSlash(base) + QStringLiteral("Corvane/");
}

QString WritableDir(const QString& programDir)
{
    if (!programDir.isEmpty() && CanCreateFileIn(programDir))
        return WithSlash(programDir);
    const QString user = UserDataDir();
    QDir().mkpath(user);
    return user;
}

QString SettingsPathIn(const QString& programDir, const QString& writableDir)
{
    const QString dir = WithSlash(writableDir);
    const QString path = dir + QLatin1String(kSettingsFileName);
    const QString installed = WithSlash(programDir) + QLatin1String(kSettingsFileName);
    if (QDir(dir) != QDir(WithSlash(programDir)) && !QFileInfo::exists(path) && QFileInfo(installed).isFile()) {
        // The installed copy may be read-only; the user's copy is theirs to change.
        if (QFile::copy(installed, path))
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return path;
}

QString SettingsPath(const QString& programDir)
{
    return SettingsPathIn(programDir, WritableDir(programDir));
}

QString SettingsPathToRead(const QString& programDir)
{
    const QString writable = WritableDir(programDir) + QLatin1String(kSettingsFileName);
    if (QFileInfo(writable).isFile())
        return writable;
    return WithSlash(programDir) + QLatin1String(kSettingsFileName);
}

} // namespace AppPaths

namespace AppPaths {

bool GiveUserPermissions(const QString& path)
{
    // The mask can only be read by setting it; it is set back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask) == 0;
}

} // namespace AppPaths

namespace CrvnBas {

bool FileExists(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

} // namespace CrvnBas
