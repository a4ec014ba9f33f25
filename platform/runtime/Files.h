#pragma once
// Where a file the user named may be written, and the files the programs
// make for themselves.

#include <QFile>
#include <QString>
#include <optional>
#include <utility>

namespace rt {

// Whether a file the user named may be written at `path`: nothing is there,
// or a regular file is. Anything else is refused: false, and `why` (when
// given) says so in a sentence the user can read. A symbolic link is refused
// whatever it leads to, naming where it leads: a link planted in a shared
// folder would otherwise hand the bytes of a more trusted user's export or
// backup to any file it names. Every writer of exports and archives asks
// this before it writes.
bool RegularFileTarget(const QString& path, QString* why = nullptr);

// Whether a regular file is at `path` itself: not a link (to a file or to
// nothing), a folder, a pipe or a device. The tidying of the programs' own
// leftovers removes only such files.
bool IsRegularFileItself(const QString& path);

// Where the symbolic link at `path` leads, as an absolute path, for messages
// that name what was found at a name.
QString LinkTarget(const QString& path);

// What stands at `path` when it is neither nothing nor a regular file, in
// words for a message ("a link to /home/ann/ini", "a pipe", "a folder");
// empty otherwise. A writer that replaces such a thing with its file (never
// writing through it) tells the user what it found there.
QString FoundAtName(const QString& path);

// Gives the file at `from` the name `to` in one step, only where nothing
// stands at that name: a file, a folder or a link (to a file or to nothing)
// there is neither replaced nor written through, and nothing is ever copied
// (as QFile::rename does where the name is taken, through a link there).
// False with `why` (when given) saying what stood there, or the system's own
// refusal; `from` is then as it was.
bool RenameWithoutReplacing(const QString& from, const QString& to, QString* why = nullptr);

// Creates the file at `path` new, for writing, for the programs' own files
// beside a book or in a shared folder (part files, working and print files,
// logs), which replace whatever was there. An entry at that name that is not
// a folder or a device (a file of an earlier run, a symbolic link, a pipe)
// is removed first, the name only: a link's target is never touched. The
// file is then created exclusively and without following a link, so nothing
// planted at the name receives the bytes and a pipe never holds the writer
// up. Returns the open descriptor (close-on-exec; the caller closes it), or
// -1 with `why` (when given) saying why in a sentence the user can read: a
// folder or a device at the name, a name planted again while it was being
// replaced, or the system's own refusal.
int CreateNewFile(const QString& path, QString* why = nullptr);
// The same, opened into `file`, which owns the descriptor from then on. Qt
// keeps no name for a file opened so: the caller keeps `path` to rename or
// remove it. False with `why` as above.
bool CreateNewFile(QFile& file, const QString& path, QString* why = nullptr);

// A file the programs write whole and put in place of whatever has its name:
// the settings file, the list of checked books, the installed sample files,
// bills print files, exports. The bytes go to `path` + ".part", made new by
// CreateNewFile; Commit puts them on disk and renames the part to `path` in
// one step, so the name always holds a whole file, and a symbolic link, a
// pipe or an older file there is replaced itself, never what a link leads
// to. A regular file at the name hands its permissions on; otherwise the
// new file takes the user's (umask). Dropped uncommitted, the part goes.
//
//   rt::ReplacingFile out(path);
//   if (!out.Open(&why)) ...;  out.File().write(bytes);  if (!out.Commit(&why)) ...;
class ReplacingFile
{
public:
    explicit ReplacingFile(QString path) : path_(std::move(path)) {}
    ~ReplacingFile() { Cancel(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the part. False with `why` as CreateNewFile says it.
    bool Open(QString* why = nullptr);
    bool IsOpen() const { return file_.isOpen(); }
    // The part, open for writing (and seeking) after Open.
    QFile& File() { return file_; }
    QString Path() const { return path_; }
    QString PartPath() const { return path_ + QStringLiteral(".part"); }
    // Flushes and syncs the part, closes it and gives it the name. False with
    // `why` when a write failed or the name could not be taken; the part is
    // then gone and the name holds what it held.
    bool Commit(QString* why = nullptr);
    // Closes and removes an uncommitted part; nothing otherwise.
    void Cancel();

private:
    QString path_;
    QFile file_;
};

// Writes `bytes` as the whole file at `path` through a ReplacingFile.
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* why = nullptr);

} // namespace rt
