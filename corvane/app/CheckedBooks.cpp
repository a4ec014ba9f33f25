#include "corvane/app/CheckedBooks.h"

#include "corvane/app/AppPaths.h"
#include "platform/runtime/Files.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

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

// "device:inode:size@mtime~ctime" of a file, with the hex of `headerBytes`
// of its header. The times are to the nanosecond. A copy over the file or a
// write in place with its modification time set back still changes the inode
// or the status-change time, which no program but the system sets.
QString FileStamp(const QString& path, qint64 headerOffset, qint64 headerBytes)
{
    QFile f(path);
    // A few bytes are read: no buffer of the device's for them.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    struct stat st {};
    if (::fstat(f.handle(), &st) != 0)
        return {};
    QByteArray header;
    if (f.seek(headerOffset))
        header = f.read(headerBytes);
    const auto nanos = [](const struct timespec& t) {
        return QString::number(qint64(t.tv_sec) * 1000000000 + t.tv_nsec);
    };
    return QString::number(qulonglong(st.st_dev)) + u':' + QString::number(qulonglong(st.st_ino)) + u':' +
           QString::number(qint64(st.st_size)) + u'@' + nanos(st.st_mtim) + u'~' + nanos(st.st_ctim) + u'#' +
           QString::fromLatin1(header.toHex());
}

// Lines of "stamp<TAB>canonical path", the most recent last.
QStringList ReadList()
{
    // Only a file is read: a pipe planted at the name would hold the open up.
    if (!QFileInfo(ListPath()).isFile())
        return {};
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
    // A list that cannot be written only means a check more next time.
    rt::ReplaceFile(ListPath(), (lines.join(u'\n') + u'\n').toUtf8());
}

} // namespace CheckedBooks
