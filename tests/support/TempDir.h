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

// What another program may leave at a name the programs write: a symbolic
// link to a file of the user's, or a pipe that no one reads.
enum class Planted { Link, Pipe };
inline constexpr Planted kPlanted[] = {Planted::Link, Planted::Pipe};
const char* PlantedName(Planted p);
// The bytes of the file a planted link leads to.
inline constexpr char kVictimBytes[] = "the user's own file";
// Plants `p` at `path`; a link leads to `victim`, written with kVictimBytes.
// Throws when it cannot be planted.
void Plant(Planted p, const QString& path, const QString& victim);
// What the file at `path` holds now (empty when it cannot be read).
QByteArray FileBytes(const QString& path);

} // namespace testing_support
