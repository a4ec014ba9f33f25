// Compact and repair in place: the engine's Compact and Repair wrapped so that
// the data file's name always holds a good copy and a file in use is left alone.

#include "platform/dao/Maintenance.h"

#include "platform/dao/Database.h"
#include "platform/dao/Connection.h"
#include "platform/dao/Error.h"
#include "platform/dao/PageFile.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Runtime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {

std::function<bool(const QString&, const QString&)>& ReplaceStep()
{
    static std::function<bool(const QString&, const QString&)> step;
    return step;
}

std::function<void(const QString&)>& AfterCopy()
{
    static std::function<void(const QString&)> step;
    return step;
}

// Renames `from` over `to` in one step (the old file goes with the rename,
// never before it). On failure `error` says why.
bool Replace(const QString& from, const QString& to, QString* error)
{
    if (ReplaceStep()) {
        if (ReplaceStep()(from, to))
            return true;
        *error = QStringLiteral("The file could not be replaced.");
        return false;
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// What tells that the file was written between two looks at it: its length
// and time, and any log of a writer not yet copied into it.
struct Fingerprint
{
    qint64 size = -1;
    QDateTime modified;
    qint64 logSize = 0;
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint Look(const QString& path)
{
    QFileInfo fi(path);
    fi.refresh();
    QFileInfo log(path + QStringLiteral("-wal"));
    return {fi.size(), fi.lastModified(), log.exists() ? log.size() : 0};
}

// A name beside `path` that no file has: "~<name>.<random>.<kind>".
QString FreeCopyName(const QString& path, const QString& kind = QStringLiteral("tmp"))
{
    const QFileInfo fi(path);
    QString candidate;
    do {
        candidate = fi.absoluteDir().filePath(
            QStringLiteral("~%1.%2.%3")
                .arg(fi.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                .arg(kind));
    } while (QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink());
    return candidate;
}

// Removes the working copies that compactions of `path` cut short (the
// program killed) left beside it, with the copies' side files: regular files
// of the copy's name shape only, never a link, and never a copy kept for the
// user after a failed rename (it has a name of its own). Call it holding
// `path` exclusively: every compaction holds its file from before its copy is
// made until the copy has taken the file's name, so no compaction of it is
// then under way anywhere.
void DropStaleCopies(const QString& path)
{
    const QFileInfo fi(path);
    const QDir dir = fi.absoluteDir();
    const QRegularExpression names(QStringLiteral("^~") + QRegularExpression::escape(fi.fileName()) +
                                   QStringLiteral("\\.[0-9a-f]{8}\\.tmp(-wal|-shm|-journal)?$"));
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString stale = dir.filePath(name);
        if (names.match(name).hasMatch() && rt::IsRegularFileItself(stale))
            QFile::remove(stale);
    }
}

void RemoveWithLogs(const QString& path)
{
    QFile::remove(path);
    DropSideFiles(path);
}

template <typename Result> Result FromError(const Error& e)
{
    Result r;
    r.outcome = e.Number() == errFileInUse ? MaintenanceOutcome::InUse : MaintenanceOutcome::Failed;
    r.errorNumber = e.Number();
    r.errorText = e.Description();
    return r;
}

} // namespace

void SetReplaceStepForTests(std::function<bool(const QString&, const QString&)> step)
{
    ReplaceStep() = std::move(step);
}

void SetAfterCopyForTests(std::function<void(const QString&)> step)
{
    AfterCopy() = std::move(step);
}

QStringList DescribeDamage(const QString& path, int lines)
{
    QStringList found;
    {
        detail::PageFile pages;
        if (!pages.open(path)) {
            if (IsDataFile(path))
                found << QStringLiteral("The file's header is damaged: its page size or page layout cannot be "
                                        "read.");
            return found;
        }
        if (!pages.marked())
            found << QStringLiteral("The file's header is damaged: it does not begin with the mark of a data file, "
                                    "but its pages read as a data file's.");
        if (!pages.pageSizeAsStated()) {
            const int statedSize = pages.statedPageSize();
            found << (statedSize == 0 ? QStringLiteral("The file's header is damaged: the page size it gives is none "
                                                       "a data file has; its pages are %1 bytes long.")
                                            .arg(pages.pageSize())
                                      : QStringLiteral("The file's header is damaged: it gives pages of %1 bytes "
                                                       "where its pages are %2 bytes long.")
                                            .arg(statedSize)
                                            .arg(pages.pageSize()));
        }
        const qint64 stated = pages.statedPageCount();
        if (stated > pages.pageCount())
            found << QStringLiteral("The file holds %1 pages where its header gives %2: it was cut short, or the "
                                    "page count in its header is damaged.")
                         .arg(pages.pageCount())
                         .arg(stated);
    }
    const QStringList sideFilesBefore = SideFilesOf(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        // Reading the pages the file holds, whatever its header's count, and
        // a schema that does not read as one.
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        try {
            const QStringList problems = detail::IntegrityProblems(db, {}, path);
            found << problems.mid(0, lines);
            const QStringList places = detail::DamagedObjectsOf(db, problems);
            if (!places.isEmpty())
                found << QStringLiteral("The damage lies in ") + places.join(QStringLiteral(" and ")) +
                             QLatin1Char('.');
        } catch (const Error&) {
            // The check could not run: what the header said stands alone.
        }
    }
    sqlite3_close_v2(db);
    TidySideFiles(path, sideFilesBefore);
    return found;
}

bool IsDataFile(const QString& path)
{
    QFile f(path);
    static const QByteArray kHeader("SQLite format 3", 16);
    return QFileInfo(path).isFile() && f.open(QIODevice::ReadOnly) && f.read(kHeader.size()) == kHeader;
}

void CopyDataFile(const QString& path, const QString& target)
{
    if (QFileInfo::exists(target))
        throw Error::Of(errDatabaseExists, target);
    Database source = Database::Open(path, OpenOptions{false, true});
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(target).constData(), &copy,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // One step: the whole file in one read of the source.
        sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source.Handle(), "main");
        if (!backup) {
            rc = sqlite3_errcode(copy);
        } else {
            const int stepped = sqlite3_backup_step(backup, -1);
            rc = sqlite3_backup_finish(backup);
            if (stepped != SQLITE_DONE && stepped != SQLITE_OK)
                rc = stepped;
        }
    }
    if (rc != SQLITE_OK) {
        const Error failed = detail::FromSqlite(copy, rc, path);
        sqlite3_close_v2(copy);
        Database::Remove(target);
        throw failed;
    }
    // The copy runs in the journal mode of the books we make, as the file did.
    sqlite3_exec(copy, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_close_v2(copy);
}

BookLock ReserveForReplacement(const QString& path)
{
    BookLock lock = BookLock::Take(path, BookLock::Mode::Exclusive);
    // A link at a side-file name is no log of the file, and the engine must
    // not read one through it: it goes first.
    for (QString stray = StraySideFile(path); !stray.isEmpty(); stray = StraySideFile(path))
        if (::unlink(QFile::encodeName(stray).constData()) != 0)
            throw Error::Of(errDiskError, stray);
    // The engine's exclusive lock keeps out programs past this layer, also
    // one reading a file without a log beside it; the last connection's
    // close copies the log into the file and removes it.
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 200);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
        rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw Error::Of(errFileInUse, path);
    for (const char* suffix : {"-wal", "-journal"}) {
        const QString log = path + QLatin1String(suffix);
        if (QFileInfo(log).size() == 0)
            continue;
        QString aside = log + QStringLiteral(".before-replace");
        for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
            aside = log + QStringLiteral(".before-replace%1").arg(n);
        if (!rt::RenameWithoutReplacing(log, aside))
            throw Error::Of(errDiskError, log);
    }
    // Nobody has the file open: what is left beside it belongs to no one, and
    // the file that takes the name must not take it.
    if (!DropSideFiles(path))
        throw Error::Of(errDiskError, path);
    return lock;
}

namespace {
const char* const kSideSuffixes[] = {"-wal", "-shm", "-journal"};
} // namespace

bool IsSideFileName(const QString& name)
{
    for (const char* side : kSideSuffixes)
        if (name.endsWith(QLatin1String(side), Qt::CaseInsensitive))
            return true;
    return false;
}

namespace {
// Whether anything has the name: a file, a folder, a fifo, a link (also one
// that leads nowhere, which QFileInfo::exists does not see).
bool NameTaken(const QString& name, struct stat* st)
{
    return ::lstat(QFile::encodeName(name).constData(), st) == 0;
}
} // namespace

QStringList SideFilesOf(const QString& path)
{
    QStringList found;
    struct stat st {};
    for (const char* side : kSideSuffixes)
        if (NameTaken(path + QLatin1String(side), &st))
            found << path + QLatin1String(side);
    return found;
}

QString StraySideFile(const QString& path)
{
    struct stat st {};
    for (const char* side : kSideSuffixes)
        if (NameTaken(path + QLatin1String(side), &st) && !S_ISREG(st.st_mode))
            return path + QLatin1String(side);
    return {};
}

namespace {

// Whether no connection of the engine, in any program, uses the log's index
// at `shm`: each holds a read lock on its byte 128 (the engine's mark of a
// live user) for as long as it has the index open. Only a regular file of
// that name counts, never a link.
bool IndexUnused(const QString& shm)
{
    const int fd = ::open(QFile::encodeName(shm).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    struct flock mark {};
    mark.l_type = F_WRLCK;
    mark.l_whence = SEEK_SET;
    mark.l_start = 128;
    mark.l_len = 1;
    const bool unused =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_OFD_GETLK, &mark) == 0 && mark.l_type == F_UNLCK;
    ::close(fd);
    return unused;
}

} // namespace

void TidySideFiles(const QString& path, const QStringList& before, bool lockHeld)
{
    const QString wal = path + QStringLiteral("-wal");
    const QString shm = path + QStringLiteral("-shm");
    if (!QFileInfo::exists(wal) && !QFileInfo::exists(shm))
        return;
    BookLock alone;
    if (!lockHeld) {
        try {
            alone = BookLock::Take(path, BookLock::Mode::Exclusive);
        } catch (const Error&) {
            return; // someone has it open: the side files are theirs
        }
    }
    // An index no connection uses holds nothing the engine does not build
    // again from the log, and an empty log holds nothing: both go, also when
    // they were there at the open (another connection of this program made
    // them, and the engine could not remove them: a full disk). A log that
    // holds changes stays; it is copied into the file at the next open.
    const bool unused = IndexUnused(shm);
    if (QFileInfo(wal).size() == 0 && (unused ? rt::IsRegularFileItself(wal) : !before.contains(wal) && QFileInfo::exists(wal)))
        QFile::remove(wal);
    if (unused || (!before.contains(shm) && (!QFileInfo::exists(wal) || before.contains(wal))))
        QFile::remove(shm);
}

bool DropSideFiles(const QString& path)
{
    // A link goes, not what it leads to: the name is what the engine opens.
    bool dropped = true;
    for (const QString& side : SideFilesOf(path))
        dropped = ::unlink(QFile::encodeName(side).constData()) == 0 && dropped;
    return dropped;
}

bool FileInUse(const QString& path)
{
    try {
        Database::Open(path, OpenOptions{true, false}).Close();
        return false;
    } catch (const Error& e) {
        return e.Number() == errFileInUse;
    }
}

CompactResult CompactInPlace(const QString& path)
{
    CompactResult r;
    // Measured before the exclusive open below copies the log into the file.
    const qint64 original = BookBytes(path);
    Fingerprint before;
    QString copy;
    bool copied = false; // the copy is ours to remove only once Compact made it
    BookLock working;
    Database held;
    try {
        // An exclusive open is refused while anyone else has the file, and
        // closing it copies any committed log into the file first.
        {
            Database alone = Database::Open(path, OpenOptions{true, false});
            DropStaleCopies(path);
            alone.Close();
        }
        // Held from before the copy is made until the copy is checked and the
        // file held exclusively again, so that another compaction never takes
        // the copy for one left over.
        working = BookLock::Take(path, BookLock::Mode::Shared);
        before = Look(path);
        r.bytesBefore = original;
        copy = FreeCopyName(path);
        Database::Compact(path, copy);
        copied = true;
        if (AfterCopy())
            AfterCopy()(copy);

        // The copy replaces the file only if nobody wrote to the file in the
        // meantime; holding it exclusively keeps others out while we look and
        // until the copy has taken its name, so that no one writes into the
        // file that the rename then drops.
        working.Release();
        held = Database::Open(path, OpenOptions{true, false});
        // Closing the held file after the rename must leave the log of the
        // name (by then the copy's) alone.
        sqlite3_db_config(held.Handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (!(Look(path) == before)) {
            held.Close();
            RemoveWithLogs(copy);
            r.outcome = MaintenanceOutcome::Changed;
            r.errorNumber = errFileInUse;
            r.errorText = Error::Message(errFileInUse, path);
            return r;
        }
    } catch (const Error& e) {
        if (held.IsOpen())
            held.Close();
        if (copied)
            RemoveWithLogs(copy);
        r = FromError<CompactResult>(e);
        r.bytesBefore = original;
        return r;
    }

    // Whoever opens the name once the copy has it meets the copy locked,
    // until the old file's log (which belongs to no file after the rename)
    // is gone from beside it.
    BookLock copyHeld;
    try {
        copyHeld = BookLock::Take(copy, BookLock::Mode::Exclusive);
    } catch (const Error&) {
        // Nobody of ours knows the copy's name; the engine's lock is held.
    }
    QString why;
    const bool replaced = Replace(copy, path, &why);
    held.Close();
    if (replaced)
        DropSideFiles(path);
    copyHeld.Release();
    if (!replaced) {
        r.outcome = MaintenanceOutcome::NotReplaced;
        r.errorNumber = errDiskError;
        r.errorText = why;
        // The copy stays for the user under a name the next compaction's
        // tidying leaves alone.
        const QString kept = FreeCopyName(path, QStringLiteral("compacted"));
        r.copyPath = rt::RenameWithoutReplacing(copy, kept) ? kept : copy;
        DropSideFiles(copy);
        return r;
    }
    // Leftovers of the copy's own check, which belong to no one now.
    DropSideFiles(copy);
    r.outcome = MaintenanceOutcome::Done;
    r.bytesAfter = BookBytes(path);
    return r;
}

qint64 BookBytes(const QString& path)
{
    const QFileInfo book(path);
    if (!book.isFile())
        return 0;
    const QString log = path + QStringLiteral("-wal");
    return book.size() + (rt::IsRegularFileItself(log) ? QFileInfo(log).size() : 0);
}

RepairResult RepairInPlace(const QString& path, const QString& schemaTemplate)
{
    RepairResult r;
    try {
        r.problems = RepairFile(path, &r.keptDamagedCopy, &r.losses, schemaTemplate, &r.pages, &r.unread);
        // The repaired file must open as any data file does (only read: the
        // program that opens it next takes it as it takes any book); a sound
        // file is left as it was, unopened.
        if (!r.keptDamagedCopy.isEmpty())
            Database::Open(path, OpenOptions{false, true}).Close();
    } catch (const Error& e) {
        RepairResult failed = FromError<RepairResult>(e);
        failed.problems = r.problems;
        failed.keptDamagedCopy = r.keptDamagedCopy;
        failed.losses = r.losses;
        failed.unread = r.unread;
        failed.pages = r.pages;
        return failed;
    }
    r.outcome = MaintenanceOutcome::Done;
    return r;
}

qint64 SizeInKB(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    const qint64 whole = bytes / 1024;
    const qint64 rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

QString SizeText(qint64 bytes)
{
    return rt::Format(double(SizeInKB(bytes)), u"###,###,##0") + QStringLiteral("KB");
}

} // namespace dao
