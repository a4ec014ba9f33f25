#pragma once
// Settings files of the private-profile kind: "[section]" lines open sections,
// "key=value" lines hold texts. Section and key names compare without regard to
// case; a missing file, section or key reads as the caller's default. A change
// rewrites only the lines it touches (comments, unknown sections and the order
// of everything else stay as they were) and the file is always replaced whole,
// through a file made new beside it and renamed over its name
// (rt::ReplacingFile), so a crash never leaves half a file and a link at the
// name is replaced, never the file it leads to.
//
// Files are written as UTF-8; a file that is not valid UTF-8 is read as
// Windows-1252 (settings files of the old system).

#include <QList>
#include <QString>
#include <QStringList>

namespace profile {

// The longest value ReadString gives back; longer values are cut.
inline constexpr int kMaxValueLength = 254;

// One key to write (WriteStrings).
struct Entry {
    QString section;
    QString key;
    QString value;
};

// A settings file held in memory line by line.
class IniFile
{
public:
    IniFile() = default;

    // Reads `path`. A missing file gives an empty document; a file that exists
    // but cannot be read gives an empty document with loadError() set, and
    // save() then refuses to overwrite it. A file is kept once read and read
    // again only when its stamp (identity, size, modified and changed times)
    // moved or did not yet prove it unchanged (a change within the clock tick
    // of the read); the document handed back shares its lines with the kept
    // one until either is changed.
    static IniFile Load(const QString& path);

    const QString& path() const { return path_; }
    bool existed() const { return existed_; }
    const QString& loadError() const { return loadError_; }

    // The value of `key` in `section` (the first section of that name), or
    // `def` when either is absent. Surrounding blanks are dropped, and one pair
    // of quotes around the whole value is taken off.
    QString value(const QString& section, const QString& key, const QString& def = QString()) const;
    bool contains(const QString& section, const QString& key) const;
    bool containsSection(const QString& section) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Sets a value, adding the section or key as needed; false (and nothing
    // changed) when the name or value cannot be stored: an empty key, a key
    // holding "=" or starting with "[" or ";", a section name holding "]", or a
    // line break in any of them. Values with blanks at either end are written
    // between quotes so that they read back as they were.
    bool setValue(const QString& section, const QString& key, const QString& value);
    // Removes the key (true when it was there).
    bool removeKey(const QString& section, const QString& key);
    // Removes the section with its keys and the comment lines inside it.
    bool removeSection(const QString& section);

    // True while this document and `other` are one read of one file, unchanged
    // by either since (a look at an unchanged file hands back that read).
    bool sameRead(const IniFile& other) const { return path_ == other.path_ && lines_.isSharedWith(other.lines_); }

    // The file's text as it would be written.
    QByteArray toUtf8() const;
    // Writes the whole document to path() (temporary file, then rename). A
    // file marked read-only is never replaced. On failure `error` says why and
    // the file on disk is unchanged.
    bool save(QString* error = nullptr) const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        QString text; // the line as read or written
        QString name; // section or key name
        QString value; // key value, unquoted
    };
    // Index range [first, end) of the first section named `section`, first
    // being its header; -1 when absent.
    std::pair<int, int> findSection(const QString& section) const;
    int findKey(const QString& section, const QString& key) const;

    QString path_;
    bool existed_ = false;
    QString loadError_;
    bool crlf_ = false;
    QList<Line> lines_; // implicitly shared: a copy costs nothing until changed
};

// How many times this process has read a settings file's bytes (looks the
// kept document answers read none).
qint64 FileReads();

// Reads one value, at most kMaxValueLength characters; `def` when the file,
// section or key is absent. Never fails.
QString ReadString(const QString& path, const QString& section, const QString& key,
                   const QString& def = QString());
// Writes one value, creating the file, section or key as needed; every other
// line stays. Writing the value a key already holds leaves the file untouched.
bool WriteString(const QString& path, const QString& section, const QString& key, const QString& value,
                 QString* error = nullptr);
// Writes several values in one replacement of the file; all or none.
bool WriteStrings(const QString& path, const QList<Entry>& entries, QString* error = nullptr);
// Removes a key or a whole section; a missing one is not an error.
bool DeleteKey(const QString& path, const QString& section, const QString& key, QString* error = nullptr);
bool DeleteSection(const QString& path, const QString& section, QString* error = nullptr);

} // namespace profile
