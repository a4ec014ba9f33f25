/*
 * Puts real files, links and pipes on disk for tests; a failed write or plant throws, while a
 * failed template copy or read is told only by the returned value.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>

namespace testing_support {

TempDir::TempDir() : dir_(QDir::tempPath() + "/corvane-test-XXXXXX")
{
    // QTemporaryDir reports a failed creation only through isValid().
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const
{
    const QString path = file(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
    return path;
}

QString BuildAppDir()
{
    return qEnvironmentVariable("CORVANE_APPDIR");
}

bool CopyTemplateBook(const QString& path)
{
    // QFile::copy never overwrites, so a file already at `path` also gives false.
    if (!QFile::copy(BuildAppDir() + "/Blank5.cvn", path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

const char* PlantedName(Planted p)
{
    return p == Planted::Link ? "a link" : "a pipe";
}

void Plant(Planted p, const QString& path, const QString& victim)
{
    // Both link() and mkfifo() fail on a name in use; remove() takes away a link itself, not its
    // target.
    QFile::remove(path);
    bool ok = false;
    if (p == Planted::Link) {
        QFile v(victim);
        // The count leaves out the literal's closing NUL: 20 - 1 = 19 bytes.
        ok = v.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
             v.write(kVictimBytes) == qint64(sizeof kVictimBytes - 1);
        v.close();
        ok = ok && QFile::link(victim, path);
    } else {
        ok = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    if (!ok)
        throw std::runtime_error("cannot plant " + std::string(PlantedName(p)) + " at " + path.toStdString());
}

QByteArray FileBytes(const QString& path)
{
    // Opening follows a link to its target, and waits on a pipe that has no writer.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testing_support
