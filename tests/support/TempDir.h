#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A temporary folder removed with its contents when the fixture ends.
class TempDir
{
public:
    TempDir();
    QString path() const { return dir_.path(); }
    // Absolute path of `name` inside the folder.
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Writes `bytes` into `name` and returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
};

// The program folder of the build (bin/), where the template and help live.
QString BuildAppDir();

// Copies the build's empty template book to `path`, writable by its owner
// (the template is installed read-only); false when it cannot be copied.
bool CopyTemplateBook(const QString& path);

} // namespace testing_support
