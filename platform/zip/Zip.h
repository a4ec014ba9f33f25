#pragma once
// Zip archives over libzip: writing an archive from files with progress events,
// and one run over an archive that lists, tests or extracts every entry while
// calling its owner back for printed lines, listed entries, overwrite
// questions and passwords.
//
// Extraction never writes outside the chosen root folder: an entry whose name
// holds "..", starts at "/" or a drive name ("C:"), or that is a symbolic link,
// or whose target would be reached through a link leading out of the root, is
// refused with a printed line and nothing is written for it. Every file is
// written beside its target under a temporary name and renamed over it only
// when its bytes and check value are complete and on disk, so a failed entry
// leaves the existing file as it was. The files of a run reach the disk
// together at its end (one flush per file system, then the renames, then a
// second flush for the renames), never one by one.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zipfile {

// Result codes of a run and of writing (0 is success).
enum Code : int {
    Ok = 0,
    EntriesRefused = 1,     // entries refused (Totals::refused), the others handled: the archive itself is sound
    UnexpectedEnd = 2,      // the archive is cut short
    FormatError = 3,        // not a zip archive, or its directory does not hold together
    SevereFormatError = 5,  // an entry's data is damaged (check value, sizes)
    UserAborted = 9,        // Cancel at an overwrite question
    TempFileError = 10,     // the temporary file could not be made or renamed
    ReadError = 11,         // an entry could not be read (also a wrong or missing password)
    NothingToDo = 12,       // no file to write
    MissingArchive = 13,    // the archive is missing or empty
    WriteError = 14,        // a file could not be written (also no room for the entries)
    CreateError = 15,       // a file or folder could not be created
    OpenReadError = 18,     // a file to add could not be opened
};

// ---- Writing ------------------------------------------------------------------
// Collects files, then writes them into one archive. Each entry is named by the
// file's absolute path without its leading "/", so that extracting into "/"
// puts it back where it was; it keeps the file's modification time.
class Writer
{
public:
    // Adds a file by path; an empty name is ignored and a path added before is
    // kept once.
    void AddFile(const QString& path);
    // Adds `path` (its name and permissions) with the bytes of the file
    // `content`, a copy of it taken for the archive, and the copy's time: the
    // time its bytes were taken, not the time of the file, which a book's
    // log does not move.
    void AddFile(const QString& path, const QString& content);
    int FileCount() const { return int(files_.size()); }
    const QStringList& Files() const { return files_; }
    // Forgets the files added.
    void Clear()
    {
        files_.clear();
        contents_.clear();
    }

    // Progress: `processing` before a file is compressed, `finished` after.
    std::function<void(const QString& path)> processing;
    std::function<void(const QString& path)> finished;

    // Writes every added file into a new archive at `archive` (an existing file
    // there is replaced only when the whole archive was written). Returns a
    // Code; on failure `error` (when given) names the file or the cause.
    int Make(const QString& archive, QString* error = nullptr);

private:
    QStringList files_;
    QHash<QString, QString> contents_; // a file added -> the copy its bytes come from
};

// ---- Reading --------------------------------------------------------------------
enum class Mode { List, Test, Extract };

// One entry as the listing callback receives it.
struct Entry {
    QString name;
    qint64 size = 0;            // uncompressed
    qint64 compressedSize = 0;
    int factor = 0;             // percent saved (negative when the entry grew)
    QDateTime modified;         // local time
    bool encrypted = false;
    bool directory = false;
    bool symlink = false;
};

// Totals of the entries of a run.
struct Totals {
    qint64 compressed = 0;
    qint64 uncompressed = 0;
    int factor = 0;             // percent saved over all entries (CompressionFactor)
    int entries = 0;
    int filesWritten = 0;       // Extract: files actually written
    // The entries refused for their name, kind or size, each as the entry's
    // name, two blanks and why ("../x  its path leads outside the restore
    // folder"): an absolute path, a path leaving the folder, a symbolic link,
    // a link on its way out of the folder, a second entry going to the file
    // of an earlier one, a stated size beyond the archive's own. The run
    // then ends in EntriesRefused, unless something worse failed (a stated
    // size beyond the archive's own is a FormatError).
    QStringList refused;
};

// Answers to an overwrite question.
enum class Replace { Yes, No, Cancel };

struct Callbacks {
    // Printed text, one line at a time, each ending in "\n".
    std::function<void(const QString& text)> print;
    // Every entry of the archive, in archive order (all modes).
    std::function<void(const Entry& entry)> listed;
    // A target file exists (Extract, when asking before overwriting); absent: No.
    std::function<Replace(const QString& path)> replace;
    // A password for an encrypted entry; nullopt for none. Absent: none.
    std::function<std::optional<QString>(const QString& prompt, const QString& entry)> password;
    // Why an entry is never to be written, whatever the answers (a phrase
    // such as "is a data file's log"); empty for an entry that may be. A
    // listing warns that such an entry will not be restored, a restore skips
    // it with the phrase and asks nothing about it. Absent: every entry may be.
    std::function<QString(const Entry& entry)> never;
    // Extract: whether an entry may be written to `target` (its safe target
    // in the root); false skips it with a printed line. Absent: every entry.
    std::function<bool(const Entry& entry, const QString& target)> admit;
    // Extract: `done` bytes of the entry written (0 before its first); false
    // cancels the run: the entry's partial file is removed, the files
    // finished before it are kept. Absent: the run goes on.
    std::function<bool(const Entry& entry, qint64 done)> progress;
};

struct Options {
    QString archive;
    Mode mode = Mode::List;
    // Extract: the folder the stored paths are taken from.
    QString root;
    bool askBeforeOverwrite = true;
    bool overwriteAlways = false;
    // Extract: the bytes free for new files in an existing folder. An entry
    // whose stated size is larger than what is free where it goes is refused
    // before anything of it is written. Absent: what the file system says.
    std::function<qint64(const QString& folder)> freeSpace;
};

// Lists, tests (reads every entry and checks its data) or extracts the archive.
// The return is a Code: the worst failure met; the run goes on past entries
// that fail or are refused, stops at Cancel.
int Run(const Options& options, const Callbacks& callbacks, Totals* totals = nullptr);

// An extraction writes each file beside its target under a name of its own
// (". + the file's name + ".restore-" + eight hex digits) and renames it
// there at the run's end. Removes those that extractions to `target` cut
// short (the program killed) left behind: regular files of such names only,
// never a link. Call it holding `target` exclusively, so that no extraction
// to it is under way elsewhere; for a target not there yet, which nothing can
// hold, an extraction to it under way elsewhere loses its copy and reports
// its file as not written.
void DropStaleTemps(const QString& target);

// The percent saved by compressing `size` bytes into `compressed`, rounded to
// the nearest whole percent, halves away from zero (-40 for 140 out of 100).
int CompressionFactor(qint64 compressed, qint64 size);

// Where an entry goes under a root: its name with backslashes taken for "/", joined
// to the root and cleaned. Meaningful for safe names only.
QString EntryTarget(const QString& root, const QString& name);

// Whether an entry name may be extracted under a root: relative, no ".."
// part, no drive name. Backslashes count as separators.
bool IsSafeEntryName(const QString& name);

// Whether an entry name starts at a root of its own: "/" (or "\\") or a drive
// name ("C:").
bool IsAbsoluteEntryName(const QString& name);

// The entry name a file is stored under: its absolute, cleaned path without the
// leading "/".
QString EntryNameFor(const QString& path);

} // namespace zipfile
