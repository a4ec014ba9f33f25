#include "platform/profile/Profile.h"

#include "platform/runtime/Files.h"
#include "platform/runtime/Runtime.h"

#include <QFile>
#include <QFileInfo>

#include <QHash>

#include <atomic>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <time.h>

namespace profile {
namespace {

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

bool IsQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Drops one pair of matching quotes around the whole (trimmed) value.
QString Unquote(const QString& raw)
{
    if (raw.size() >= 2 && IsQuote(raw.front()) && raw.back() == raw.front())
        return raw.mid(1, raw.size() - 2);
    return raw;
}

// The stored form of a value: quoted when reading it back unquoted would
// change it (blanks at either end, or quotes around it).
QString Encode(const QString& value)
{
    if (value.isEmpty())
        return value;
    const bool padded = value.front().isSpace() || value.back().isSpace();
    const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    return padded || quoted ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool ValidSection(const QString& s)
{
    return !s.trimmed().isEmpty() && !s.contains(QLatin1Char(']')) && !HasLineBreak(s);
}

bool ValidKey(const QString& k)
{
    const QString t = k.trimmed();
    return !t.isEmpty() && !k.contains(QLatin1Char('=')) && !HasLineBreak(k) && !t.startsWith(QLatin1Char('[')) &&
           !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'));
}

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// What tells one state of a file from another without reading it.
struct Stamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;
    bool operator==(const Stamp&) const = default;
};

qint64 Nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::optional<Stamp> StampOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// The clock the system stamps files with: a change made after this tick gets
// times at or after it.
qint64 Tick()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME_COARSE, &t);
    return Nanoseconds(t);
}

// A stamp whose times lie before the tick of the look that took it proves
// the file unchanged while it stays equal: any later change gets later times.
// A file changed within that tick may change again with the very same stamp,
// so it proves nothing and the file is read again at the next look. A time
// without a fraction of a second may come from a file system that keeps
// whole seconds (or two): such a time proves it only two seconds on.
bool Settled(const Stamp& stamp, qint64 tick)
{
    constexpr qint64 second = 1'000'000'000;
    const auto before = [tick](qint64 time) {
        return time % second != 0 ? time < tick : time + 2 * second <= tick;
    };
    return before(stamp.modified) && before(stamp.changed);
}

// Settings files as last read, so that a file is read once and again only
// when it has changed: a program reads its settings on many occasions (every
// tab change, every menu update), and a file can be large. Only settled
// stamps are kept; the documents share their lines with every look.
struct Cached
{
    Stamp stamp;
    IniFile doc;
};

std::mutex cacheLock;
QHash<QString, Cached> cache;
std::atomic<qint64> fileReads{0};

void Forget(const QString& path)
{
    std::lock_guard lock(cacheLock);
    cache.remove(path);
}

} // namespace

// A file is read once and kept: it is read again only when it has changed
// since (its size, times or identity), so every function here costs a look at
// the file's stamp, not a read.
IniFile IniFile::Load(const QString& path)
{
    const qint64 tick = Tick();
    const std::optional<Stamp> stamp = StampOf(path);
    if (stamp) {
        std::lock_guard lock(cacheLock);
        const auto it = cache.constFind(path);
        if (it != cache.constEnd() && it->stamp == *stamp)
            return it->doc;
    }
    // The lambda reads with the class's access to the document's lines.
    const auto read = [&path] {
        IniFile doc;
        doc.path_ = path;
        QFileInfo info(path);
        if (!info.exists())
            return doc;
        doc.existed_ = true;
        QFile file(path);
        if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
            doc.loadError_ = info.isDir() ? QStringLiteral("The path names a folder.") : file.errorString();
            return doc;
        }
        QByteArray bytes = file.readAll();
        ++fileReads;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        doc.crlf_ = bytes.contains("\r\n");
        const QString text = rt::DecodeLegacyText(bytes);

        QStringList rows = text.split(QLatin1Char('\n'));
        if (!rows.isEmpty() && rows.back().isEmpty())
            rows.removeLast();
        doc.lines_.reserve(rows.size());
        for (QString& row : rows) {
            if (row.endsWith(QLatin1Char('\r')))
                row.chop(1);
            Line line;
            line.text = row;
            const QString t = row.trimmed();
            if (t.startsWith(QLatin1Char('['))) {
                const int close = t.indexOf(QLatin1Char(']'));
                line.kind = Kind::Section;
                line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
            } else if (!t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
                const int eq = row.indexOf(QLatin1Char('='));
                if (eq > 0 && !row.left(eq).trimmed().isEmpty()) {
                    line.kind = Kind::Key;
                    line.name = row.left(eq).trimmed();
                    line.value = Unquote(row.mid(eq + 1).trimmed());
                }
            }
            doc.lines_.push_back(std::move(line));
        }
        return doc;
    };
    IniFile doc = read();
    std::lock_guard lock(cacheLock);
    if (stamp && doc.loadError_.isEmpty() && Settled(*stamp, tick) && StampOf(path) == stamp)
        cache.insert(path, Cached{*stamp, doc});
    else
        cache.remove(path);
    return doc;
}

std::pair<int, int> IniFile::findSection(const QString& section) const
{
    const QString wanted = section.trimmed();
    const int n = int(lines_.size());
    for (int i = 0; i < n; ++i) {
        if (lines_[i].kind != Kind::Section || !SameName(lines_[i].name, wanted))
            continue;
        int end = i + 1;
        while (end < n && lines_[end].kind != Kind::Section)
            ++end;
        return {i, end};
    }
    return {-1, -1};
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    const auto [first, end] = findSection(section);
    const QString wanted = key.trimmed();
    for (int i = first + 1; first >= 0 && i < end; ++i) {
        if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, wanted))
            return i;
    }
    return -1;
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    const int i = findKey(section, key);
    return i < 0 ? def : lines_[i].value;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

bool IniFile::containsSection(const QString& section) const
{
    return findSection(section).first >= 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Line& line : lines_) {
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names << line.name;
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList names;
    const auto [first, end] = findSection(section);
    for (int i = first + 1; first >= 0 && i < end; ++i) {
        if (lines_[i].kind == Kind::Key && !names.contains(lines_[i].name, Qt::CaseInsensitive))
            names << lines_[i].name;
    }
    return names;
}

bool IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!ValidSection(section) || !ValidKey(key) || HasLineBreak(value))
        return false;
    Line line;
    line.kind = Kind::Key;
    line.value = value;

    if (const int i = findKey(section, key); i >= 0) {
        // Keep the spelling the file already uses for the key.
        line.name = lines_[i].name;
        line.text = line.name + QLatin1Char('=') + Encode(value);
        lines_[i] = std::move(line);
        return true;
    }
    line.name = key.trimmed();
    line.text = line.name + QLatin1Char('=') + Encode(value);

    const auto [first, end] = findSection(section);
    if (first >= 0) {
        // After the section's last key, so comments that lead into the next
        // section stay with it.
        int at = first + 1;
        for (int i = first + 1; i < end; ++i) {
            if (lines_[i].kind == Kind::Key)
                at = i + 1;
        }
        lines_.insert(lines_.begin() + at, std::move(line));
        return true;
    }
    if (!lines_.empty() && !lines_.back().text.trimmed().isEmpty())
        lines_.push_back(Line{});
    Line header;
    header.kind = Kind::Section;
    header.name = section.trimmed();
    header.text = QLatin1Char('[') + header.name + QLatin1Char(']');
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(line));
    return true;
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    const int i = findKey(section, key);
    if (i < 0)
        return false;
    lines_.erase(lines_.begin() + i);
    return true;
}

bool IniFile::removeSection(const QString& section)
{
    const auto [first, end] = findSection(section);
    if (first < 0)
        return false;
    lines_.erase(lines_.begin() + first, lines_.begin() + end);
    return true;
}

QByteArray IniFile::toUtf8() const
{
    const QByteArray eol = crlf_ ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    QByteArray out;
    for (const Line& line : lines_) {
        out += line.text.toUtf8();
        out += eol;
    }
    return out;
}

bool IniFile::save(QString* error) const
{
    if (!loadError_.isEmpty()) {
        SetError(error, QStringLiteral("The file could not be read: %1").arg(loadError_));
        return false;
    }
    const QFileInfo info(path_);
    // A file marked read-only stays as it is, also for a user the system would
    // let overwrite it. A link at the name is replaced itself: what it leads
    // to is no concern here.
    if (!info.isSymLink() && info.exists() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner))) {
        SetError(error, QStringLiteral("The file is read-only."));
        return false;
    }
    // The name is replaced, never a file a link there leads to.
    QString why;
    const bool committed = rt::ReplaceFile(path_, toUtf8(), &why);
    // The file changed within the present tick, so no stamp proves it
    // unchanged yet: the next look reads it.
    Forget(path_);
    if (!committed)
        SetError(error, why);
    return committed;
}

qint64 FileReads()
{
    return fileReads;
}

QString ReadString(const QString& path, const QString& section, const QString& key, const QString& def)
{
    return IniFile::Load(path).value(section, key, def).left(kMaxValueLength);
}

bool WriteStrings(const QString& path, const QList<Entry>& entries, QString* error)
{
    IniFile doc = IniFile::Load(path);
    bool changed = !doc.existed() && !entries.isEmpty();
    for (const Entry& e : entries) {
        const bool same = doc.contains(e.section, e.key) && doc.value(e.section, e.key) == e.value;
        if (!doc.setValue(e.section, e.key, e.value)) {
            SetError(error, QStringLiteral("The name or value of [%1] %2 cannot be stored.").arg(e.section, e.key));
            return false;
        }
        changed = changed || !same;
    }
    return !changed || doc.save(error);
}

bool WriteString(const QString& path, const QString& section, const QString& key, const QString& value,
                 QString* error)
{
    return WriteStrings(path, {Entry{section, key, value}}, error);
}

bool DeleteKey(const QString& path, const QString& section, const QString& key, QString* error)
{
    IniFile doc = IniFile::Load(path);
    if (!doc.loadError().isEmpty())
        return doc.save(error); // reports why the file cannot be changed
    return !doc.removeKey(section, key) || doc.save(error);
}

bool DeleteSection(const QString& path, const QString& section, QString* error)
{
    IniFile doc = IniFile::Load(path);
    if (!doc.loadError().isEmpty())
        return doc.save(error);
    return !doc.removeSection(section) || doc.save(error);
}

} // namespace profile
