#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() : dir_(QDir::tempPath() + "/corvane-test-XXXXXX")
{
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
    if (!QFile::copy(BuildAppDir() + "/Blank5.cvn", path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace testing_support
