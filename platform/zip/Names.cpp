/*
 * Judges entry names by their text alone, joins them to a root folder and computes compression
 * percentages. Links on disk are not looked at here; Run_::Target checks those.
 */
#include "platform/zip/Zip.h"

#include <QDir>
#include <QFileInfo>

namespace zipfile {

bool IsSafeEntryName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty() || n.startsWith(QLatin1Char('/')))
        return false;
    // "C:" anywhere in the first part names a drive (also "C:file" without a slash).
    const QString first = n.section(QLatin1Char('/'), 0, 0);
    if (first.contains(QLatin1Char(':')))
        return false;
    if (n.contains(QChar(0)))
        return false;
    const QStringList parts = n.split(QLatin1Char('/'));
    // Whole parts are compared, so "a..b" passes, while "a/../b" is refused though it stays
    // inside.
    for (const QString& p : parts)
        if (p == QLatin1String(".."))
            return false;
    return true;
}

bool IsAbsoluteEntryName(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return n.startsWith(QLatin1Char('/')) || n.section(QLatin1Char('/'), 0, 0).contains(QLatin1Char(':'));
}

int CompressionFactor(qint64 compressed, qint64 size)
{
    if (size <= 0)
        return 0;
    const qint64 saved = size - compressed;
    // Adding size / 2 rounds to nearest: 1000 bytes packed to 334 give (66600 + 500) / 1000 = 67.
    const qint64 percent = ((saved < 0 ? -saved : saved) * 100 + size / 2) / size;
    return int(saved < 0 ? -percent : percent);
}

// The name must pass IsSafeEntryName first, as cleanPath folds ".." and "../x" would land beside
// the root.
QString EntryTarget(const QString& root, const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(root + QLatin1Char('/') + n);
}

QString EntryNameFor(const QString& path)
{
    QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // IsSafeEntryName refuses a leading slash, so "/home/a.txt" becomes "home/a.txt".
    while (abs.startsWith(QLatin1Char('/')))
        abs.remove(0, 1);
    return abs;
}

} // namespace zipfile
