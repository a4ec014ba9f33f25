// Compact and repair in place: the engine's Compact and Repair wrapped so that
// the data file's name always holds a good copy and a file in use is left alone.

#include "platform/dao/Maintenance.h"

#include "platform/dao/Database.h"
#include "platform/dao/Error.h"
#include "platform/runtime/Runtime.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sqlite3.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// A name beside `path` that no file has: "~<name>.<random>.tmp".
QString FreeCopyName(const QString& path)
{
    const QFileInfo fi(path);
    QString candidate;
    do {
        candidate = fi.absoluteDir().filePath(
            QStringLiteral("~%1.%2.tmp")
                .arg(fi.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    } while (QFileInfo::exists(candidate));
    return candidate;
}

void RemoveWithLogs(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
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
    Fingerprint before;
    QString copy;
    bool copied = false; // the copy is ours to remove only once Compact made it
    Database held;
    try {
        // An exclusive open is refused while anyone else has the file, and
        // closing it copies any committed log into the file first.
        Database::Open(path, OpenOptions{true, false}).Close();
        before = Look(path);
        r.bytesBefore = before.size;
        copy = FreeCopyName(path);
        Database::Compact(path, copy);
        copied = true;
        if (AfterCopy())
            AfterCopy()(copy);

        // The copy replaces the file only if nobody wrote to the file in the
        // meantime; holding it exclusively keeps others out while we look and
        // until the copy has taken its name, so that no one writes into the
        // file that the rename then drops.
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
        r.bytesBefore = before.size > 0 ? before.size : 0;
        return r;
    }

    QString why;
    const bool replaced = Replace(copy, path, &why);
    held.Close();
    if (!replaced) {
        r.outcome = MaintenanceOutcome::NotReplaced;
        r.errorNumber = errDiskError;
        r.errorText = why;
        r.copyPath = copy;
        return r;
    }
    // Leftovers of the copy's own check, which belong to no one now.
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
    r.outcome = MaintenanceOutcome::Done;
    r.bytesAfter = QFileInfo(path).size();
    return r;
}

RepairResult RepairInPlace(const QString& path, const QString& schemaTemplate)
{
    RepairResult r;
    try {
        r.problems = RepairFile(path, &r.keptDamagedCopy, &r.losses, schemaTemplate, &r.pages);
        // The repaired file must open as any data file does; a sound file is
        // left as it was, unopened.
        if (!r.keptDamagedCopy.isEmpty())
            Database::Open(path).Close();
    } catch (const Error& e) {
        RepairResult failed = FromError<RepairResult>(e);
        failed.problems = r.problems;
        failed.keptDamagedCopy = r.keptDamagedCopy;
        failed.losses = r.losses;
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
