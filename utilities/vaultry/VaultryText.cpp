/*
 * Builds the fixed-width lines of the archive listing, the summaries and the result texts, and
 * holds the rules for counting files, completing archive names and resolving paths. The functions
 * keep no changing state: they work from their arguments, and some of the path rules also ask the
 * file system what exists. A name from the file dialog goes through FixArchiveName and
 * HasZipExtension before ResolveArchivePath makes it absolute.
 */
#include "utilities/vaultry/VaultryText.h"

#include <QDir>
#include <QFileInfo>

namespace vaultry {
namespace {

const QString kNl = QStringLiteral("\n");
// 18 dashes, 3 blanks and 49 dashes make 70 characters, as wide as the "=" line that closes a
// listing's summary.
const QString kSeparator = QString(18, QLatin1Char('-')) + QStringLiteral("   ") + QString(49, QLatin1Char('-'));

// Puts `text` at column `col` (from 1) of `line`.
void Place(QString& line, int col, const QString& text)
{
    // Overwrites rather than inserts, so the line keeps its length while the text ends within it:
    // "SIZE" at column 54 takes the indexes 53 to 56.
    line.replace(col - 1, text.size(), text);
}

QString Two(int v)
{
    // Keeps the last two digits and pads with a zero: 2024 gives "24", 7 gives "07".
    return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

QString HeaderLine()
{
    QString line(80, QLatin1Char(' '));
    Place(line, 1, QStringLiteral("FILENAME"));
    Place(line, 54, QStringLiteral("SIZE"));
    Place(line, 62, QStringLiteral("DATE"));
    Place(line, 71, QStringLiteral("TIME"));
    return line;
}

QString ListingLine(const QString& name, qint64 size, const QDateTime& modified)
{
    // A name or size wider than its column is shown whole: the columns after
    // it move right, behind one blank.
    QString line = name.size() > 50 ? name + QLatin1Char(' ') : name.leftJustified(50, QLatin1Char(' '));
    const QString digits = QString::number(size);
    // Seven digits fill the column exactly; from 10000000 on a blank goes in front, so the number
    // stays apart from the name.
    line += digits.size() > 7 ? QLatin1Char(' ') + digits : digits.rightJustified(7, QLatin1Char(' '));
    const QDate d = modified.date();
    const QTime t = modified.time();
    line += QStringLiteral("  ") + Two(d.month()) + QLatin1Char('/') + Two(d.day()) + QLatin1Char('/') + Two(d.year());
    line += QStringLiteral("  ") + QString::number(t.hour()).rightJustified(2, QLatin1Char(' ')) + QLatin1Char(':') +
            Two(t.minute());
    // 50 for the name, 7 for the size, 10 for the date and 7 for the time, each with its two
    // blanks, and these 6 make 80 characters.
    return line + QString(6, QLatin1Char(' '));
}

QString SummaryBlock(const QString& archive, const zipfile::Totals& t, bool listMode)
{
    QStringList lines{
        kSeparator,
        QStringLiteral("File Path & Name   : ") + archive,
        QStringLiteral("Compressed Size    : %1").arg(t.compressed),
        QStringLiteral("Orig Size of Files : %1").arg(t.uncompressed),
        QStringLiteral("Compression Factor : %1%").arg(t.factor),
        QStringLiteral("Number Of Files    : %1").arg(t.entries),
        kSeparator,
    };
    if (listMode) {
        lines << QStringLiteral("The following files will be restored when you click the 'Go' button...")
              << QString(70, QLatin1Char('='));
    }
    // The breaks go between the lines only, so the block ends without one.
    return lines.join(kNl);
}

QString BackupSummaryText(const zipfile::Totals& t)
{
    return QStringLiteral("Number Of Files  :  %1\nOrig Size of Files :  %2\nCompressed Size:  %3\nCompression Factor:  %4%\n")
        .arg(t.entries)
        .arg(t.uncompressed)
        .arg(t.compressed)
        .arg(t.factor);
}

QString ZipErrorText(int code)
{
    switch (code) {
    // The reader's own code: a sound archive holding entries it refused.
    case zipfile::EntriesRefused: return QStringLiteral("Entries of the archive were refused");
    case 2: return QStringLiteral("Unexpected end of zip file");
    case 3: return QStringLiteral("A generic error in the zipfile format was detected");
    case 4: return QStringLiteral("Zip was unable to allocate memory for one or more buffers during program initialization");
    case 5: return QStringLiteral("A severe error in  the zipfile format was detected");
    case 6: return QStringLiteral("Entry too large to be split with zipsplit");
    case 7: return QStringLiteral("Invalid comment format");
    case 8: return QStringLiteral("Zip -T failed or out of memory");
    case 9: return QStringLiteral("The user aborted zip operation prematurely");
    case 10: return QStringLiteral("Zip encountered an error while using a temp file");
    case 11: return QStringLiteral("Read or seek error");
    case 12: return QStringLiteral("Zip has nothing to do");
    case 13: return QStringLiteral("Missing or empty zip file");
    case 14: return QStringLiteral("Error writing to a file");
    case 15: return QStringLiteral("Zip was unable to create a file to write to");
    case 16: return QStringLiteral("Bad command line parameters");
    case 18: return QStringLiteral("Zip could not open a specified file to read");
    default: return QStringLiteral("Unknown error");
    }
}

QString LastBackupLine(const QDate& date)
{
    // Month and day carry no leading zero: 5 March 2024 reads "3/5/2024". An invalid date leaves
    // the parentheses empty.
    return QStringLiteral("· THIS IS THE LAST BACKUP FILE CREATED (") + date.toString(QStringLiteral("M/d/yyyy")) +
           QStringLiteral(") ·");
}

QString PrintedText(const QString& chunk)
{
    static const QString marker = QStringLiteral("Target file exists.");
    QString out;
    QString seen; // this chunk's text so far, as printed
    for (const QChar c : chunk) {
        // A zero character ends the text; whatever follows it in the chunk is dropped.
        if (c == QChar(0))
            break;
        if (c == QLatin1Char('\n')) {
            // The marker counts only directly before the line feed: "Target file exists.", a line
            // feed and "x" come out as "Target file exists...x".
            out += seen.endsWith(marker) ? QStringLiteral("..") : kNl;
            seen += c;
            continue;
        }
        // Dropped from both strings, so a carriage return between the marker and its line feed
        // does not hide the marker.
        if (c == QLatin1Char('\r'))
            continue;
        out += c;
        seen += c;
    }
    return out;
}

int FileCount(bool haveSettingsFile, int tickedFiles)
{
    // With a settings file, 0 ticked files give 0 and 2 give 3; without one, 2 give 2.
    if (tickedFiles <= 0)
        return 0;
    return tickedFiles + (haveSettingsFile ? 1 : 0);
}

bool HasZipExtension(const QString& name)
{
    return name.trimmed().toUpper().endsWith(QStringLiteral(".ZIP"));
}

QString FixArchiveName(const QString& name)
{
    // Only the part after the last slash is searched, so a dot in a folder's name does not pass
    // for an extension: "/a.b/books" becomes "/a.b/books.zip". A name with another extension comes
    // back unchanged.
    const QString file = name.section(QLatin1Char('/'), -1);
    if (!file.contains(QLatin1Char('.')))
        return name + QStringLiteral(".zip");
    if (name.endsWith(QLatin1Char('.')))
        return name + QStringLiteral("zip");
    return name;
}

QString ResolveArchivePath(const QString& name, const QString& programFolder)
{
    const QString n = name.trimmed();
    if (!n.contains(QLatin1Char('/'))) {
        const QDir data(QDir(programFolder).filePath(QStringLiteral("Data")));
        const QString folder = data.exists() ? data.path() : programFolder;
        return QDir::cleanPath(QDir(folder).absoluteFilePath(n));
    }
    // An absolute name is kept and only cleaned; "../x.zip" with the program folder /opt/app gives
    // /opt/x.zip.
    return QDir::cleanPath(QDir(programFolder).absoluteFilePath(n));
}

bool InsideFolders(const QString& path, const QStringList& folders)
{
    for (const QString& folder : folders) {
        // An empty name would turn into "/" below and so match every absolute path.
        if (folder.isEmpty())
            continue;
        // The slash is added before comparing, so "/a/books2/x" does not count as lying in
        // "/a/books".
        if (path == folder || folder == QLatin1String("/") ||
            path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

QString RealPath(const QString& target)
{
    QString probe = QDir::cleanPath(target);
    QString rest;
    // Climbs to the nearest part that exists and collects the names it leaves. If /link leads to
    // /disk and has no "new" in it, /link/new/a.zip becomes /disk plus "/new/a.zip".
    while (!QFileInfo::exists(probe) && probe != QLatin1String("/")) {
        rest = QLatin1Char('/') + QFileInfo(probe).fileName() + rest;
        probe = QFileInfo(probe).absolutePath();
    }
    const QString real = QFileInfo(probe).canonicalFilePath();
    // When the climb ends at "/", the joined path starts with two slashes, which cleaning makes
    // one.
    return QDir::cleanPath((real.isEmpty() ? probe : real) + rest);
}

bool FileExists(const QString& path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo fi(path);
    // A folder, an unreadable file and a file of 0 bytes all count as missing.
    return fi.isFile() && fi.isReadable() && fi.size() > 0;
}

} // namespace vaultry
