#include "corvane/app/CheckedBooks.h"

#include "corvane/app/AppPaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace CheckedBooks {

namespace {

// Enough for the books a user keeps; the oldest entries go first.
constexpr int kKept = 64;

QString ListPath() { return AppPaths::UserDataDir() + QStringLiteral("CheckedBooks.txt"); }

QString Canonical(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// "size@mtime" of a file, with the hex of `headerBytes` of its header.
QString FileStamp(const QString& path, qint64 headerOffset, qint64 headerBytes)
{
    QFile f(path);
    // A few bytes are read: no buffer of the device's for them.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray header;
    if (f.seek(headerOffset))
        header = f.read(headerBytes);
    const QFileInfo info(path);
    return QString::number(info.size()) + u'@' +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + u'#' +
           QString::fromLatin1(header.toHex());
}

// Lines of "stamp<TAB>canonical path", the most recent last.
QStringList ReadList()
{
    QFile f(ListPath());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

QString StampOf(const QString& path)
{
    // The engine's change counter sits at bytes 24-27 of the file header.
    const QString book = FileStamp(path, 24, 4);
    if (book.isEmpty())
        return {};
    // A log's frames are part of the book; an empty or missing log adds nothing.
    const QString wal = path + QStringLiteral("-wal");
    const QString log = QFileInfo(wal).size() > 0 ? FileStamp(wal, 0, 32) : QStringLiteral("none");
    return book + u'/' + log;
}

bool Passed(const QString& path, const QString& stamp)
{
    if (stamp.isEmpty())
        return false;
    return ReadList().contains(stamp + u'\t' + Canonical(path));
}

void Remember(const QString& path, const QString& stamp)
{
    if (stamp.isEmpty())
        return;
    const QString key = Canonical(path);
    QStringList lines;
    for (const QString& line : ReadList())
        if (line.section(u'\t', 1) != key)
            lines << line;
    lines << stamp + u'\t' + key;
    while (lines.size() > kKept)
        lines.removeFirst();
    AppPaths::WritableDir(QString()); // makes the user's folder when missing
    QSaveFile f(ListPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    f.write((lines.join(u'\n') + u'\n').toUtf8());
    f.commit();
}

} // namespace CheckedBooks
