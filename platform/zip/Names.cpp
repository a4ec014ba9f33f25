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
    for (const QString& p : parts)
        if (p == QLatin1String(".."))
            return false;
    return true;
}

QString EntryNameFor(const QString& path)
{
    QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (abs.startsWith(QLatin1Char('/')))
        abs.remove(0, 1);
    return abs;
}

} // namespace zipfile
