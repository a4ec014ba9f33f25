// Compaction and repair of data files. Neither ever removes or overwrites the
// only good copy of a file: compaction writes a new file, and repair keeps the
// damaged original beside the file it saves.

#include "platform/dao/Database.h"

#include "platform/dao/Connection.h"
#include "platform/dao/Dialect.h"

#include <QFile>
#include <QFileInfo>

namespace dao {

using detail::Stmt;

namespace {

// A raw connection for the file utilities, closed with the object.
struct RawDb
{
    sqlite3* db = nullptr;
    ~RawDb()
    {
        if (db)
            sqlite3_close_v2(db);
    }
    int open(const QString& path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (db)
            sqlite3_extended_result_codes(db, 1);
        return rc;
    }
    int exec(const QString& sql)
    {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    }
};

QString QuoteName(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// A name beside `path` that no file has yet: path + suffix, then numbered.
QString FreeName(const QString& path, const QString& suffix)
{
    QString candidate = path + suffix;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = QString("%1%2.%3").arg(path, suffix).arg(n);
    return candidate;
}

// Moves a data file with its write-ahead log (which holds committed rows not
// yet copied into the file) to a new name.
bool MoveDataFile(const QString& from, const QString& to)
{
    if (!QFile::rename(from, to))
        return false;
    if (QFileInfo::exists(from + "-wal"))
        QFile::rename(from + "-wal", to + "-wal");
    QFile::remove(from + "-shm");
    return true;
}

struct SalvageResult
{
    long copied = 0;
    long lost = 0;
};

// Copies the readable rows of one table, stepping over damaged pages: when a
// read fails, the next rowids are tried one by one until reading goes on.
SalvageResult SalvageTable(sqlite3* from, sqlite3* to, const QString& table, QStringList& problems)
{
    SalvageResult result;
    const QString quoted = QuoteName(table);
    qint64 maxRowid = -1;
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(from, QString("SELECT max(rowid) FROM %1").arg(quoted).toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            maxRowid = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    sqlite3_stmt* read = nullptr;
    if (sqlite3_prepare_v2(from, QString("SELECT rowid, * FROM %1 WHERE rowid >= ?1 ORDER BY rowid").arg(quoted).toUtf8().constData(),
                           -1, &read, nullptr) != SQLITE_OK) {
        problems << QString("Table %1 could not be read: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(from)));
        sqlite3_finalize(read);
        return result;
    }
    const int columns = sqlite3_column_count(read) - 1;
    QStringList marks;
    for (int i = 0; i <= columns; ++i)
        marks << QString("?%1").arg(i + 1);
    sqlite3_stmt* write = nullptr;
    // The rowid is kept so the order of rows without a key survives.
    const QString insert = QString("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (%3)");
    QStringList names;
    for (int i = 1; i <= columns; ++i)
        names << QuoteName(QString::fromUtf8(sqlite3_column_name(read, i)));
    if (sqlite3_prepare_v2(to, insert.arg(quoted, names.join(", "), marks.join(", ")).toUtf8().constData(), -1, &write, nullptr)
        != SQLITE_OK) {
        problems << QString("Table %1 could not be written: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(to)));
        sqlite3_finalize(read);
        return result;
    }

    qint64 next = std::numeric_limits<qint64>::min();
    const qint64 probeLimit = maxRowid >= 0 ? maxRowid : 10'000'000;
    bool damaged = false;
    while (true) {
        sqlite3_reset(read);
        sqlite3_bind_int64(read, 1, next);
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            const qint64 rowid = sqlite3_column_int64(read, 0);
            for (int i = 0; i <= columns; ++i)
                sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            if (sqlite3_step(write) == SQLITE_DONE && sqlite3_changes(to) > 0)
                ++result.copied;
            else
                ++result.lost;
            sqlite3_reset(write);
            next = rowid + 1;
        }
        if (rc == SQLITE_DONE)
            break;
        // A damaged page: go past it one rowid at a time.
        if (!damaged) {
            problems << QString("Table %1: damaged rows after rowid %2 (%3)")
                            .arg(table)
                            .arg(next == std::numeric_limits<qint64>::min() ? 0 : next - 1)
                            .arg(QString::fromUtf8(sqlite3_errmsg(from)));
            damaged = true;
        }
        if (next == std::numeric_limits<qint64>::min())
            next = 1;
        else
            ++next;
        if (next > probeLimit)
            break;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    return result;
}

} // namespace

void Database::Compact(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(source))
        throw Error::Of(errFileNotFound, source);
    if (QFileInfo::exists(target))
        throw Error::Of(errDatabaseExists, target);
    {
        Database db = Open(source, OpenOptions{false, true});
        Stmt s(db.Handle(), "VACUUM INTO ?1");
        s.bind(1, target);
        try {
            s.step();
        } catch (const Error&) {
            s = Stmt();
            QFile::remove(target);
            throw;
        }
    }
    QStringList problems;
    try {
        Database copy = Open(target);
        // A copy we make runs in WAL mode, as every file we create does.
        copy.conn().beforeWrite();
        problems = copy.CheckIntegrity();
    } catch (const Error& e) {
        problems << e.Description();
    }
    if (!problems.isEmpty()) {
        QFile::remove(target);
        QFile::remove(target + "-wal");
        QFile::remove(target + "-shm");
        throw Error::Of(errDamaged, target);
    }
}

QStringList Database::Repair(const QString& path, QString* keptDamagedCopy)
{
    if (keptDamagedCopy)
        keptDamagedCopy->clear();
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw Error::Of(errFileNotFound, path);
    if (fi.size() == 0)
        throw Error::Of(errNotADatabase, path);

    // Someone else working in the file would keep writing into the damaged
    // copy after it is moved aside.
    // The test changes nothing in the file, not even its journal mode.
    {
        RawDb probe;
        if (probe.open(path, SQLITE_OPEN_READWRITE) == SQLITE_OK) {
            sqlite3_busy_timeout(probe.db, 200);
            probe.exec("PRAGMA locking_mode=EXCLUSIVE");
            const int rc = probe.exec("BEGIN EXCLUSIVE; COMMIT");
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                throw Error::Of(errFileInUse, path);
        }
    }

    QStringList problems;
    QList<std::pair<QString, QString>> objects; // (type, sql) in schema order
    QStringList tables;
    {
        RawDb src;
        int rc = src.open(path, SQLITE_OPEN_READONLY);
        if (rc != SQLITE_OK)
            throw detail::FromSqlite(src.db, rc, path);
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(src.db,
                                "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                                "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid",
                                -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
                objects.append({type, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)))});
                if (type == "table")
                    tables << name;
            }
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            // Without a readable schema nothing can be saved.
            throw detail::FromSqlite(src.db, rc, path);
        }
        rc = sqlite3_prepare_v2(src.db, "PRAGMA integrity_check", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                if (line != "ok")
                    problems << line;
            }
        }
        if (rc != SQLITE_DONE)
            problems << QString::fromUtf8(sqlite3_errmsg(src.db));
        sqlite3_finalize(s);
        if (problems.isEmpty())
            return problems;

        // Build the saved copy: the schema first (so unique indexes refuse
        // duplicate rows a damaged index let in), then the rows.
        const QString rebuilt = FreeName(path, ".repairing");
        RawDb dst;
        rc = dst.open(rebuilt, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (rc != SQLITE_OK)
            throw detail::FromSqlite(dst.db, rc, rebuilt);
        dst.exec("PRAGMA journal_mode=DELETE");
        dst.exec("PRAGMA synchronous=FULL");
        dst.exec("BEGIN");
        for (const auto& [type, sql] : objects) {
            if (type == "table" && dst.exec(sql) != SQLITE_OK)
                problems << QString("Could not recreate: %1").arg(sql);
        }
        for (const auto& [type, sql] : objects) {
            if (type != "table" && dst.exec(sql) != SQLITE_OK)
                problems << QString("Could not recreate: %1").arg(sql);
        }
        for (const QString& table : tables) {
            const SalvageResult r = SalvageTable(src.db, dst.db, table, problems);
            if (r.lost > 0)
                problems << QString("Table %1: %2 rows could not be saved").arg(table).arg(r.lost);
        }
        if (dst.exec("COMMIT") != SQLITE_OK) {
            const Error e = detail::FromSqlite(dst.db, sqlite3_errcode(dst.db), rebuilt);
            sqlite3_close_v2(dst.db);
            dst.db = nullptr;
            QFile::remove(rebuilt);
            throw e;
        }
        sqlite3_close_v2(dst.db);
        dst.db = nullptr;
        sqlite3_close_v2(src.db);
        src.db = nullptr;

        const QString damaged = FreeName(path, ".damaged");
        if (!MoveDataFile(path, damaged)) {
            QFile::remove(rebuilt);
            throw Error::Of(errFileInUse, path);
        }
        if (!QFile::rename(rebuilt, path)) {
            // Put the original back rather than leave no file under its name.
            MoveDataFile(damaged, path);
            QFile::remove(rebuilt);
            throw Error::Of(errDiskError);
        }
        if (keptDamagedCopy)
            *keptDamagedCopy = damaged;
    }
    return problems;
}

} // namespace dao
