/*
 * Answers path questions in two ways: by asking the file system about existence, size and
 * identity, and by cutting strings at the last '/'. The string functions do not touch the disk, so
 * they work for files that do not exist yet. FixExtension leans on EndsInMdb, and IsSampleFile on
 * SameFile; no state is kept between calls.
 */
#include "utilities/convert/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace convert {

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {}, sb {};
    const bool ea = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool eb = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (ea && eb)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // stat reached just one of the two, so they count as different files.
    if (ea != eb)
        return false;
    const QFileInfo fa(a), fb(b);
    // Neither file can be reached, but their folders may be. canonicalFilePath resolves links and
    // "..", and returns an empty string for a missing folder, so names in missing folders never
    // match.
    const QString da = QFileInfo(fa.absolutePath()).canonicalFilePath();
    const QString db = QFileInfo(fb.absolutePath()).canonicalFilePath();
    return !da.isEmpty() && da == db && fa.fileName() == fb.fileName();
}

bool FileExists(const QString& path)
{
    const QFileInfo fi(path);
    return !path.isEmpty() && fi.isFile() && fi.size() > 0;
}

QString FileNameOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString FolderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    // For "/x.mdb" left(0) would be empty, which means "no folder" here, so the root is returned
    // by name.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

bool EndsInMdb(const QString& path)
{
    return path.right(3).compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0;
}

QString FixExtension(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1); // with its separator
    const QString name = path.mid(slash + 1);
    // Searched in the name alone, so a dot in a folder name does not count. "a.b.txt" becomes
    // "a.mdb".
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return folder + name + QStringLiteral(".mdb");
    if (EndsInMdb(name) && name.length() > dot + 1)
        return path;
    return folder + name.left(dot + 1) + QStringLiteral("mdb");
}

} // namespace convert

namespace convert {
bool IsSampleFile(const QString& appPath, const QString& path)
{
    const QDir app(appPath);
    // Scanning the listing finds "DATA" or "Data" even where file names are case-sensitive; if
    // both exist, each is tried.
    for (const QFileInfo& d : app.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (d.fileName().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QFileInfo& f : QDir(d.filePath()).entryInfoList(QDir::Files)) {
            if (f.fileName().compare(QLatin1String("sample.mdb"), Qt::CaseInsensitive) == 0
                && SameFile(f.filePath(), path))
                return true;
        }
    }
    return false;
}
} // namespace convert
