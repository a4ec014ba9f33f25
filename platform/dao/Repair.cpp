// Compaction and repair of data files. Neither ever removes or overwrites the
// only good copy of a file: compaction writes a new file, and repair keeps the
// damaged original beside the file it saves.

#include "platform/dao/Database.h"

#include "platform/dao/Connection.h"
#include "platform/dao/Dialect.h"
#include "platform/dao/Maintenance.h"
#include "platform/dao/PageFile.h"
#include "platform/runtime/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <algorithm>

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

// A name beside `path` that nothing has yet (a link to nothing counts as
// something): path + suffix, then numbered.
QString FreeName(const QString& path, const QString& suffix)
{
    QString candidate = path + suffix;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = QString("%1%2.%3").arg(path, suffix).arg(n);
    return candidate;
}

// Moves a data file with its write-ahead log (which holds committed rows not
// yet copied into the file) to a new name.
// Never over or through what stands at the new name (a link planted there).
bool MoveDataFile(const QString& from, const QString& to)
{
    if (!rt::RenameWithoutReplacing(from, to))
        return false;
    // An empty log holds nothing of the file: it stays behind and goes, with
    // whatever else has a side-file name of the old one (a link is no log).
    const QFileInfo log(from + "-wal");
    if (!log.isSymLink() && log.isFile() && log.size() > 0)
        rt::RenameWithoutReplacing(from + "-wal", to + "-wal");
    DropSideFiles(from);
    return true;
}

// An object of a schema: type, name, its table, its root page (0 when not
// known) and the statement that makes it (empty for the engine's own indexes).
struct SchemaObject
{
    QString type;
    QString name;
    QString table;
    quint32 root = 0;
    QString sql;
};

QString Text(sqlite3_stmt* s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

// The schema through the engine; the engine's error code when it cannot be read.
int ReadSchema(sqlite3* db, QList<SchemaObject>* objects)
{
    objects->clear();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage, sql FROM sqlite_master ORDER BY rowid", -1,
                                &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            objects->append({Text(s, 0), Text(s, 1), Text(s, 2), quint32(sqlite3_column_int64(s, 3)), Text(s, 4)});
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool Internal(const QString& name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// A row of the schema table itself, as found on a page.
bool IsSchemaRow(const detail::RawRow& row)
{
    static const QStringList types = {"table", "index", "view", "trigger"};
    return row.values.size() == 5 && row.values[0].typeId() == QMetaType::QString
           && types.contains(row.values[0].toString()) && row.values[3].typeId() == QMetaType::LongLong;
}

// One table being saved.
struct TableSalvage
{
    QString name;
    quint32 root = 0;
    bool damaged = false;      // a page of its tree could not be read, or its root is unknown
    QList<char> affinity;      // per column: 'T' text, 'B' anything, 'N' a number or a text
    int ipk = -1;              // the column that is the rowid, if any
    sqlite3_stmt* insert = nullptr;
    QSet<qint64> saved;        // rowids written
    QSet<qint64> seen;         // rowids met, saved or not
    long unreadable = 0;       // cells whose rowid could not be read
    detail::PageFile::TableTree tree;
};

char AffinityOf(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t.contains("INT"))
        return 'N';
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT"))
        return 'T';
    if (t.isEmpty() || t.contains("BLOB"))
        return 'B';
    return 'N';
}

// Whether a row found on a page can be a row of the table: no more values
// than columns, texts only in text columns, no blobs in number columns.
bool Fits(const TableSalvage& t, const detail::RawRow& row)
{
    if (row.values.isEmpty() || row.values.size() > t.affinity.size())
        return false;
    for (int i = 0; i < row.values.size(); ++i) {
        const QVariant& v = row.values[i];
        if (v.isNull())
            continue;
        if (i == t.ipk)
            return false; // the rowid column is stored as null
        const int type = v.typeId();
        switch (t.affinity[i]) {
        case 'T':
            if (type != QMetaType::QString)
                return false;
            break;
        case 'N':
            if (type == QMetaType::QByteArray)
                return false;
            break;
        default: break;
        }
    }
    return true;
}

void Bind(sqlite3_stmt* s, int at, const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: sqlite3_bind_int64(s, at, v.toLongLong()); break;
    case QMetaType::Double: sqlite3_bind_double(s, at, v.toDouble()); break;
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        sqlite3_bind_text(s, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_null(s, at); break;
    }
}

// Writes one row found on a page (a rowid already saved is not written again).
void SaveRaw(TableSalvage& t, sqlite3* to, const detail::RawRow& row)
{
    t.seen.insert(row.rowid);
    if (t.saved.contains(row.rowid))
        return;
    sqlite3_reset(t.insert);
    sqlite3_clear_bindings(t.insert);
    sqlite3_bind_int64(t.insert, 1, row.rowid);
    for (int i = 0; i < t.affinity.size(); ++i) {
        if (i == t.ipk)
            sqlite3_bind_int64(t.insert, i + 2, row.rowid);
        else
            Bind(t.insert, i + 2, i < row.values.size() ? row.values[i] : QVariant());
    }
    if (sqlite3_step(t.insert) == SQLITE_DONE && sqlite3_changes(to) > 0)
        t.saved.insert(row.rowid);
    sqlite3_reset(t.insert);
}

// Copies the rows the engine can read, in rowid order, until the first
// damaged page; the pages themselves are read after this.
void SaveReadable(TableSalvage& t, sqlite3* from, sqlite3* to)
{
    sqlite3_stmt* read = nullptr;
    const QString sql = QString("SELECT rowid, * FROM %1 ORDER BY rowid").arg(QuoteName(t.name));
    if (sqlite3_prepare_v2(from, sql.toUtf8().constData(), -1, &read, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        return;
    }
    const int columns = std::min<int>(sqlite3_column_count(read) - 1, int(t.affinity.size()));
    while (sqlite3_step(read) == SQLITE_ROW) {
        const qint64 rowid = sqlite3_column_int64(read, 0);
        t.seen.insert(rowid);
        sqlite3_reset(t.insert);
        sqlite3_clear_bindings(t.insert);
        for (int i = 0; i <= columns; ++i)
            sqlite3_bind_value(t.insert, i + 1, sqlite3_column_value(read, i));
        if (sqlite3_step(t.insert) == SQLITE_DONE && sqlite3_changes(to) > 0)
            t.saved.insert(rowid);
        sqlite3_reset(t.insert);
    }
    sqlite3_finalize(read);
}

// Prepares the writer of a table of the new file; false when it has none.
bool PrepareTable(TableSalvage& t, sqlite3* to)
{
    sqlite3_stmt* info = nullptr;
    const QString pragma = QString("PRAGMA table_info(%1)").arg(QuoteName(t.name));
    if (sqlite3_prepare_v2(to, pragma.toUtf8().constData(), -1, &info, nullptr) != SQLITE_OK) {
        sqlite3_finalize(info);
        return false;
    }
    QStringList names;
    int keys = 0, keyColumn = -1;
    while (sqlite3_step(info) == SQLITE_ROW) {
        names << QuoteName(Text(info, 1));
        const QString type = Text(info, 2);
        t.affinity << AffinityOf(type);
        if (sqlite3_column_int(info, 5) > 0) {
            ++keys;
            if (type.compare("INTEGER", Qt::CaseInsensitive) == 0)
                keyColumn = int(names.size()) - 1;
        }
    }
    sqlite3_finalize(info);
    if (names.isEmpty())
        return false;
    t.ipk = keys == 1 ? keyColumn : -1;
    QStringList marks;
    for (int i = 0; i <= names.size(); ++i)
        marks << QString("?%1").arg(i + 1);
    // The rowid is kept so the order of rows without a key survives.
    const QString insert = QString("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (%3)")
                               .arg(QuoteName(t.name), names.join(", "), marks.join(", "));
    return sqlite3_prepare_v2(to, insert.toUtf8().constData(), -1, &t.insert, nullptr) == SQLITE_OK;
}

// A count as a row number, kept far from the type's ends.
long Rows(double n)
{
    return long(std::clamp(std::round(n), 0.0, 1e15));
}

// What a table lost. An index whose pages all read counts its rows exactly.
// Otherwise the rows met on pages and in indexes but not saved are surely
// lost, and each page that could not be read held about what its rowid range
// holds, thinned by the share of row ids the saved rows use (rows deleted
// long ago leave gaps). A range without a known end reaches to the highest
// row id the file still names; when nothing names one past its start it is
// the table's last page, which may hold anything from one row to a full
// page, so it counts the one row it surely held: counted as wide as the pages
// beside it, a cut book was told it lost more rows than its tables held.
TableLoss CountLoss(const TableSalvage& t, const QSet<qint64>& indexed, qint64 counted)
{
    const long saved = long(t.saved.size());
    TableLoss loss{t.name, saved, 0, 0, 0};
    if (counted >= 0) {
        loss.lost = loss.lostUpTo = loss.estimate = long(std::max<qint64>(0, counted - saved));
        return loss;
    }
    QSet<qint64> known = t.seen;
    known.unite(indexed);
    known.subtract(t.saved);
    loss.lost = loss.lostUpTo = loss.estimate = long(known.size()) + t.unreadable;
    if (!t.damaged)
        return loss;
    if (t.root == 0) {
        loss.lostUpTo = -1;
        return loss;
    }
    std::vector<qint64> savedIds(t.saved.begin(), t.saved.end());
    std::vector<qint64> knownIds(known.begin(), known.end());
    std::sort(savedIds.begin(), savedIds.end());
    std::sort(knownIds.begin(), knownIds.end());
    const auto within = [](const std::vector<qint64>& ids, qint64 first, qint64 last) {
        return qint64(std::upper_bound(ids.begin(), ids.end(), last) - std::lower_bound(ids.begin(), ids.end(), first));
    };
    // The share of row ids in use where the pages could be read: the saved
    // rows over the row ids between the first and the last of them, less
    // those under the lost pages.
    double density = 1.0;
    if (savedIds.size() >= 2) {
        const double low = double(savedIds.front()), high = double(savedIds.back());
        double span = high - low + 1.0;
        for (const detail::PageFile::LostRange& r : t.tree.missing)
            if (r.last != detail::PageFile::kNoEnd)
                span -= std::max(0.0, std::min(high, double(r.last)) - std::max(low, double(r.first)) + 1.0);
        density = span > 0 ? std::min(1.0, double(savedIds.size()) / span) : 1.0;
    }
    qint64 highest = t.tree.highestKey;
    for (const std::vector<qint64>* ids : {&savedIds, &knownIds})
        if (!ids->empty())
            highest = std::max(highest, ids->back());

    double estimate = double(loss.estimate), upTo = double(loss.lostUpTo);
    for (const detail::PageFile::LostRange& r : t.tree.missing) {
        qint64 last = r.last;
        if (last == detail::PageFile::kNoEnd)
            upTo = -1;
        if (r.first > qint64(1e18))
            continue; // no book numbers its rows so far
        if (last == detail::PageFile::kNoEnd) {
            if (highest < r.first) {
                // A table none of whose rows was read is told by name as unread.
                if (!savedIds.empty())
                    estimate += 1.0;
                continue;
            }
            last = highest;
        }
        if (last < r.first)
            continue;
        const double width = double(last) - double(r.first) + 1.0;
        const qint64 savedIn = within(savedIds, r.first, last);
        const qint64 knownIn = within(knownIds, r.first, last);
        estimate += std::max(0.0, width * density - double(savedIn) - double(knownIn));
        if (upTo >= 0)
            upTo += width - double(savedIn) - double(knownIn);
    }
    loss.estimate = Rows(estimate);
    loss.lostUpTo = upTo < 0 ? -1 : std::max(loss.estimate, Rows(upTo));
    return loss;
}

// How a table's loss reads among the problems.
QString LossLine(const TableLoss& l)
{
    if (l.exact())
        return QString("Table %1: %2 rows could not be saved").arg(l.table).arg(l.lost);
    QString line = QString("Table %1: about %2 rows could not be saved (%3 of them known by their row ids")
                       .arg(l.table).arg(l.estimate).arg(l.lost);
    if (l.lostUpTo >= 0)
        line += QString(", at most %1").arg(l.lostUpTo);
    return line + ")";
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
        DropSideFiles(target);
        throw Error::Of(errDamaged, target);
    }
}

QStringList Database::Repair(const QString& path, QString* keptDamagedCopy)
{
    return RepairFile(path, keptDamagedCopy, nullptr, QString());
}

QStringList RepairFile(const QString& path, QString* keptDamagedCopy, QList<TableLoss>* losses,
                       const QString& schemaTemplate, PageShortfall* shortfall, QStringList* unread)
{
    if (keptDamagedCopy)
        keptDamagedCopy->clear();
    if (losses)
        losses->clear();
    if (unread)
        unread->clear();
    if (shortfall)
        *shortfall = PageShortfall();
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw Error::Of(errFileNotFound, path);
    // A file whose pages do not read as a data file's holds no book: there is
    // nothing to repair, and it is left as it is. A damaged header over pages
    // that do is repaired as any other damage (the engine cannot read its
    // schema: the template's is rebuilt).
    detail::PageFile pages;
    if (!pages.open(path))
        throw Error::Of(errNotADatabase, path);

    // Someone else working in the file would keep writing into the damaged
    // copy after it is moved aside: the file is ours alone until the repair
    // is done. For programs that open it past this layer the engine's own
    // lock is tried as well. The test changes nothing in the file: no
    // journal mode, no copy of a pending log into it when it closes, and no
    // log file left behind that was not there.
    const BookLock held = BookLock::Take(path, BookLock::Mode::Exclusive);
    // Reading the file leaves side files beside it that hold nothing.
    const QStringList sideFilesBefore = SideFilesOf(path);
    const auto tidy = qScopeGuard([&] { TidySideFiles(path, sideFilesBefore, true); });
    {
        const bool hadLog = QFileInfo::exists(path + "-wal");
        RawDb probe;
        if (probe.open(path, SQLITE_OPEN_READWRITE) == SQLITE_OK) {
            sqlite3_db_config(probe.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_busy_timeout(probe.db, 200);
            probe.exec("PRAGMA locking_mode=EXCLUSIVE");
            const int rc = probe.exec("BEGIN EXCLUSIVE; ROLLBACK");
            sqlite3_close_v2(probe.db);
            probe.db = nullptr;
            if (!hadLog && QFileInfo(path + "-wal").size() == 0)
                QFile::remove(path + "-wal");
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
                throw Error::Of(errFileInUse, path);
        }
    }

    QStringList problems;
    QList<SchemaObject> objects;
    RawDb src;
    int rc = src.open(path, SQLITE_OPEN_READONLY);
    if (rc != SQLITE_OK)
        throw detail::FromSqlite(src.db, rc, path);
    rc = ReadSchema(src.db, &objects);
    const bool schemaRead = rc == SQLITE_OK;
    if (schemaRead) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(src.db, "PRAGMA integrity_check", -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
                const QString line = Text(s, 0);
                if (line != "ok")
                    problems << line;
            }
        }
        if (rc != SQLITE_DONE)
            problems << QString::fromUtf8(sqlite3_errmsg(src.db));
        sqlite3_finalize(s);
        if (problems.isEmpty())
            return problems;
    } else {
        problems << QString("The schema could not be read: %1").arg(QString::fromUtf8(sqlite3_errmsg(src.db)));
        // The layout is the template's; where the file's own schema rows can
        // still be read they tell where each table starts.
        RawDb tmpl;
        if (schemaTemplate.isEmpty() || !QFileInfo(schemaTemplate).isFile()
            || tmpl.open(schemaTemplate, SQLITE_OPEN_READONLY) != SQLITE_OK || ReadSchema(tmpl.db, &objects) != SQLITE_OK)
            throw Error::Of(errDamaged, path);
        QHash<QString, quint32> roots;
        for (quint32 leaf : pages.tableLeaves()) {
            int bad = 0;
            for (const detail::RawRow& row : pages.leafRows(leaf, &bad))
                if (IsSchemaRow(row) && row.values[3].toLongLong() > 1 && row.values[3].toLongLong() <= pages.pageCount())
                    roots.insert(row.values[0].toString() + ' ' + row.values[1].toString(), quint32(row.values[3].toLongLong()));
        }
        for (SchemaObject& o : objects)
            o.root = roots.value(o.type + ' ' + o.name, 0);
    }

    // The header states the book's length: what lies past the end is missing.
    const PageShortfall cut{pages.statedPageCount(), pages.pageCount()};
    if (cut.cutShort())
        problems << QString("The file is cut short: %1 of its %2 pages are missing").arg(cut.missing()).arg(cut.stated);
    if (shortfall)
        *shortfall = cut;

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
    for (const SchemaObject& o : objects) {
        if (o.type == "table" && !o.sql.isEmpty() && !Internal(o.name) && dst.exec(o.sql) != SQLITE_OK)
            problems << QString("Could not recreate: %1").arg(o.sql);
    }
    for (const SchemaObject& o : objects) {
        if (o.type != "table" && !o.sql.isEmpty() && !Internal(o.name) && dst.exec(o.sql) != SQLITE_OK)
            problems << QString("Could not recreate: %1").arg(o.sql);
    }

    std::vector<TableSalvage> tables;
    for (const SchemaObject& o : objects) {
        if (o.type != "table" || o.sql.isEmpty() || Internal(o.name))
            continue;
        TableSalvage t;
        t.name = o.name;
        t.root = o.root;
        if (PrepareTable(t, dst.db))
            tables.push_back(std::move(t));
    }

    // Rows the engine reads, then every leaf of each table's tree.
    QSet<quint32> claimed;
    for (quint32 leaf : pages.walkTable(1).leaves)
        claimed.insert(leaf);
    for (TableSalvage& t : tables) {
        if (schemaRead)
            SaveReadable(t, src.db, dst.db);
        if (t.root == 0) {
            t.damaged = true;
            continue;
        }
        t.tree = pages.walkTable(t.root);
        t.damaged = t.tree.damaged;
        for (quint32 leaf : t.tree.leaves) {
            claimed.insert(leaf);
            int bad = 0;
            QList<qint64> badRowids;
            for (const detail::RawRow& row : pages.leafRows(leaf, &bad, &badRowids)) {
                if (Fits(t, row))
                    SaveRaw(t, dst.db, row);
                else
                    t.seen.insert(row.rowid);
            }
            for (qint64 rowid : badRowids)
                t.seen.insert(rowid);
            t.unreadable += bad - badRowids.size();
        }
    }

    // Leaves no tree reaches any more (under a lost page) belong to a table
    // whose tree is damaged and whose columns their rows fit; pages of the
    // free list hold deleted rows and stay out.
    const QSet<quint32> free = pages.freePages();
    long unplaced = 0;
    for (quint32 leaf : pages.tableLeaves()) {
        if (claimed.contains(leaf) || free.contains(leaf))
            continue;
        int bad = 0;
        QList<qint64> badRowids;
        const QList<detail::RawRow> rows = pages.leafRows(leaf, &bad, &badRowids);
        if (!rows.isEmpty() && std::all_of(rows.begin(), rows.end(), IsSchemaRow))
            continue;
        TableSalvage* owner = nullptr;
        int candidates = 0;
        for (TableSalvage& t : tables) {
            if (t.damaged && !rows.isEmpty()
                && std::all_of(rows.begin(), rows.end(), [&](const detail::RawRow& r) { return Fits(t, r); })) {
                owner = &t;
                ++candidates;
            }
        }
        if (candidates != 1) {
            unplaced += rows.size() + bad;
            continue;
        }
        for (const detail::RawRow& row : rows)
            SaveRaw(*owner, dst.db, row);
        for (qint64 rowid : badRowids)
            owner->seen.insert(rowid);
        owner->unreadable += bad - badRowids.size();
    }

    // What each table lost (CountLoss). A table whose damaged pages show no
    // lost row is not reported as a loss: the report says only what it knows.
    long savedRows = 0;
    for (TableSalvage& t : tables) {
        savedRows += long(t.saved.size());
        qint64 counted = -1;
        QSet<qint64> indexed;
        for (const SchemaObject& o : objects) {
            if (o.type != "index" || o.table.compare(t.name, Qt::CaseInsensitive) != 0 || o.root == 0)
                continue;
            const detail::PageFile::IndexTree index = pages.walkIndex(o.root);
            if (!index.damaged)
                counted = std::max(counted, index.entries);
            indexed.unite(index.rowids);
        }
        const TableLoss loss = CountLoss(t, indexed, counted);
        if (loss.estimate > 0) {
            problems << LossLine(loss);
            if (losses)
                losses->append(loss);
        } else if (t.damaged && t.saved.isEmpty()) {
            // Nothing of it was read: how many rows it held is not known.
            problems
                << QString("Table %1: its pages could not be read, and no row of it was saved").arg(t.name);
            if (unread)
                unread->append(t.name);
        } else if (t.damaged) {
            problems << QString("Table %1: a page could not be read, and no row of it is known to be lost").arg(t.name);
        }
        sqlite3_finalize(t.insert);
        t.insert = nullptr;
    }
    if (unplaced > 0)
        problems << QString("%1 rows on damaged pages belong to no one table and were not saved").arg(unplaced);
    if (!schemaRead && savedRows == 0 && std::none_of(objects.begin(), objects.end(), [](const SchemaObject& o) {
            return o.root != 0;
        })) {
        // Nothing of the book was found: no schema row, no table row.
        sqlite3_close_v2(dst.db);
        dst.db = nullptr;
        QFile::remove(rebuilt);
        throw Error::Of(errDamaged, path);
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
    // The damaged original keeps only a log that holds changes.
    TidySideFiles(path, sideFilesBefore, true);

    const QString damaged = FreeName(path, ".damaged");
    if (!MoveDataFile(path, damaged)) {
        QFile::remove(rebuilt);
        throw Error::Of(errFileInUse, path);
    }
    if (!rt::RenameWithoutReplacing(rebuilt, path)) {
        // Put the original back rather than leave no file under its name.
        MoveDataFile(damaged, path);
        QFile::remove(rebuilt);
        throw Error::Of(errDiskError);
    }
    if (keptDamagedCopy)
        *keptDamagedCopy = damaged;
    return problems;
}

} // namespace dao
