#include "platform/dao/Database.h"

#include "platform/dao/BookLock.h"

#include "platform/dao/Connection.h"
#include "platform/dao/Dialect.h"
#include "platform/dao/FaultInjection.h"
#include "platform/dao/FileSystem.h"
#include "platform/dao/Maintenance.h"
#include "platform/dao/PageFile.h"
#include "platform/dao/RecordsetImpl.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace dao {

namespace detail {

namespace {

// Each account of a long run is a savepoint inside its group's transaction,
// and every page a savepoint changes is first copied into the statement
// journal. Past the engine's default of 64 KiB that journal becomes a
// temporary file and stays one until the group commits, so every later
// account pays its page copies as file writes. A few MiB keeps one account's
// copies in memory. This must be set before the engine starts: it is done when
// the program loads, before any file is opened.
constexpr int kStatementJournalInMemory = 8 * 1024 * 1024;
[[maybe_unused]] const int kJournalConfigured = sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kStatementJournalInMemory);
// The engine's count of the memory it holds is read by nothing here, and
// keeping it takes a lock shared by every connection at each allocation.
[[maybe_unused]] const int kMemoryCountOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

// `text` with characters of its own. A literal or a QString::fromRawData text
// owns none (its capacity is 0), and the characters of the latter may be
// rewritten in place: a text kept to be matched later must not share them.
template <typename Text> bool OwnsCharacters(const Text& text) { return text.capacity() > 0 || text.isEmpty(); }
template <typename Text> Text OwnedText(const Text& text)
{
    return OwnsCharacters(text) ? text : Text(text.constData(), text.size());
}

} // namespace

Stmt::Stmt(sqlite3* db, const QString& sql) : db_(db)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), text.size(), &s_, nullptr);
    if (rc != SQLITE_OK) {
        s_ = nullptr;
        throw FromSqlite(db, rc);
    }
}

Stmt::Stmt(const std::shared_ptr<StmtPool>& pool, const QString& sql) : Stmt(pool, sql.toUtf8()) {}

Stmt::Stmt(const std::shared_ptr<StmtPool>& pool, QByteArray text) : db_(pool ? pool->db : nullptr)
{
    // The pool finds a statement by its text's address first: the text it
    // keeps owns its characters, so no other text can take that address.
    text = OwnedText(text);
    if (db_ && (s_ = pool->take(text))) {
        pool_ = pool;
        sql_ = std::move(text);
        return;
    }
    if (!db_)
        throw Error::Of(errObjectClosed);
    const int rc = sqlite3_prepare_v2(db_, text.constData(), text.size(), &s_, nullptr);
    if (rc != SQLITE_OK) {
        s_ = nullptr;
        throw FromSqlite(db_, rc);
    }
    pool_ = pool;
    sql_ = std::move(text);
}

sqlite3_stmt* StmtPool::take(const QByteArray& sql)
{
    for (auto it = idle.rbegin(); it != idle.rend(); ++it) {
        // Mostly the very text given back (one kept translation's bytes).
        if ((it->first.constData() == sql.constData() && it->first.size() == sql.size()) || it->first == sql) {
            sqlite3_stmt* s = it->second;
            idle.erase(std::next(it).base());
            return s;
        }
    }
    return nullptr;
}

void StmtPool::giveBack(QByteArray sql, sqlite3_stmt* s)
{
    // Reset, it holds no read open and no values of its last use.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    idle.emplace_back(std::move(sql), s);
    if (idle.size() > kIdle) {
        sqlite3_finalize(idle.front().second);
        idle.erase(idle.begin());
    }
}

void StmtPool::clear()
{
    for (auto& [sql, s] : idle)
        sqlite3_finalize(s);
    idle.clear();
}

void Stmt::bind(int index, const QVariant& v)
{
    int rc = SQLITE_OK;
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(s_, index);
    } else {
        // The types every row's values come in are read in place, without
        // the general conversion.
        switch (v.typeId()) {
        case QMetaType::Double:
            rc = sqlite3_bind_double(s_, index, *static_cast<const double*>(v.constData()));
            break;
        case QMetaType::Int:
            rc = sqlite3_bind_int64(s_, index, *static_cast<const int*>(v.constData()));
            break;
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(s_, index, *static_cast<const qlonglong*>(v.constData()));
            break;
        case QMetaType::QString: {
            const QByteArray b = static_cast<const QString*>(v.constData())->toUtf8();
            rc = sqlite3_bind_text(s_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
            rc = sqlite3_bind_int(s_, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::UInt: case QMetaType::ULongLong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
            rc = sqlite3_bind_int64(s_, index, v.toLongLong());
            break;
        case QMetaType::Float:
            rc = sqlite3_bind_double(s_, index, v.toDouble());
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_text(s_, index, v.toDate().toString("yyyy-MM-dd").toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            const QString s = dt.time() == QTime(0, 0) ? dt.date().toString("yyyy-MM-dd") : dt.toString("yyyy-MM-dd HH:mm:ss");
            rc = sqlite3_bind_text(s_, index, s.toUtf8().constData(), -1, SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(s_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(s_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_RANGE)
        throw FromSqlite(db_, rc);
}

void Stmt::bindAll(const QVariantList& params)
{
    // A value short or one too many would run the statement with a NULL in
    // its place or ignore the value: either changes something else silently.
    const int expected = sqlite3_bind_parameter_count(s_);
    if (params.size() < expected)
        throw Error::Of(errTooFewParameters, QString::number(expected));
    if (params.size() > expected)
        throw Error::Of(errInvalidArgument);
    const EngineLock lock(db_);
    for (int i = 0; i < params.size(); ++i)
        bind(i + 1, params[i]);
}

bool Stmt::step()
{
    FaultBeforeStep(db_, s_);
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const Error e = FromSqlite(db_, rc);
    sqlite3_reset(s_);
    throw e;
}

QVariant Stmt::column(int i) const
{
    return StoredValue(s_, i);
}

void Connection::close()
{
    for (auto& w : recordsets) {
        if (auto rs = w.lock())
            rs->detach();
    }
    recordsets.clear();
    findStmt = Stmt();
    findTempStmt = Stmt();
    indexesStmt = Stmt();
    savepointStmts.clear();
    releaseStmts.clear();
    pool->clear();
    pool->db = nullptr;
    if (db) {
        sqlite3_update_hook(db, nullptr, nullptr);
        sqlite3_wal_hook(db, nullptr, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }
    // Only once the engine has let go of the file: the lock's descriptor
    // must not be the last one the process has of it before that.
    if (lock.Held()) {
        lock.Release();
        // The engine leaves the side files of a file read only, or refused.
        TidySideFiles(path, sideFilesAtOpen);
    }
}

sqlite3* Connection::handle() const
{
    if (!db)
        throw Error::Of(errObjectClosed);
    return db;
}

void Connection::fail(int rc) const
{
    throw FromSqlite(db, rc, path);
}

void Connection::exec(const QString& sql)
{
    char* msg = nullptr;
    const QByteArray text = sql.toUtf8();
    FaultBeforeExec(handle(), text.constData());
    const int rc = sqlite3_exec(handle(), text.constData(), nullptr, nullptr, &msg);
    sqlite3_free(msg);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Connection::run(const QString& sql)
{
    handle();
    Stmt s(pool, sql);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(rc);
}

void Connection::runSavepointStmt(std::vector<Stmt>& kept, const char* verb, int n)
{
    if (kept.size() <= size_t(n))
        kept.resize(size_t(n) + 1);
    Stmt& s = kept[size_t(n)];
    if (!s)
        s = Stmt(handle(), QStringLiteral("%1 dao_sp_%2").arg(QLatin1String(verb)).arg(n));
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        const Error e = FromSqlite(db, rc, path);
        s.rewind();
        throw e;
    }
    s.rewind();
}

namespace {

// Every open connection of this program, so that the switch to WAL can end
// the reads of the others over the same file (the main window keeps several).
// A connection may be opened on a thread of its own (the book's check), so
// the list is kept under a lock.
struct ConnectionList
{
    std::mutex mutex;
    std::vector<std::weak_ptr<Connection>> all;
};

ConnectionList& Connections()
{
    static ConnectionList list;
    return list;
}

std::vector<std::weak_ptr<Connection>> OpenConnections()
{
    ConnectionList& list = Connections();
    std::lock_guard lock(list.mutex);
    return list.all;
}

} // namespace

namespace {

// Between the user's actions no read of this thread's connections stays
// open: an open read holds the file as it stood when the read began, so the
// rows another program committed since would not be shown, and the log they
// went to could not be folded back into the file. The recordsets then follow
// what other programs committed.
void EndReadsWhenIdle()
{
    static thread_local QPointer<QAbstractEventDispatcher> hooked;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher == nullptr || hooked == dispatcher)
        return;
    hooked = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        const std::thread::id me = std::this_thread::get_id();
        for (const auto& w : OpenConnections()) {
            if (auto c = w.lock(); c && c->db && c->thread == me) {
                // A file that fails to be read now tells so at the next read
                // the program makes, not here.
                try {
                    c->quiesce();
                    c->followOtherWriters();
                } catch (const Error&) {
                }
            }
        }
    });
}

} // namespace

void Register(const std::shared_ptr<Connection>& conn)
{
    EndReadsWhenIdle();
    ConnectionList& list = Connections();
    std::lock_guard lock(list.mutex);
    auto& all = list.all;
    all.erase(std::remove_if(all.begin(), all.end(), [](const auto& w) { return w.expired(); }), all.end());
    all.push_back(conn);
}

void Connection::beforeWrite()
{
    if (txDepth > 0 && db && sqlite3_get_autocommit(db))
        throw Error::Of(errDiskError);
    if (txDepth == 0 && writeGate) {
        // The gate may wait in an event loop; a handle closed meanwhile
        // takes no write.
        const auto gate = writeGate;
        gate();
        if (!db)
            throw Error::Of(errObjectClosed);
    }
    if (txDepth > 0)
        return;
    if (walPending) {
        walPending = false;
        switchToWal();
    } else if (network) {
        quiesceOthers();
    }
}

void Connection::quiesceOthers()
{
    const QString file = QFileInfo(path).canonicalFilePath();
    for (const auto& w : OpenConnections()) {
        if (auto other = w.lock(); other && other.get() != this && other->db &&
                                   QFileInfo(other->path).canonicalFilePath() == file)
            other->quiesce();
    }
}

bool Connection::switchToWal()
{
    // The switch needs the file to itself: no reader of this program, on this
    // connection or another, may hold it.
    quiesce();
    quiesceOthers();
    try {
        exec("PRAGMA journal_mode=WAL");
        return true;
    } catch (const Error& e) {
        // Still held by another program, or a file that takes no writes: it
        // keeps its journal mode.
        if (e.Number() != errFileInUse && e.Number() != errReadOnly)
            throw;
        return false;
    }
}

void Connection::quiesce()
{
    auto it = recordsets.begin();
    while (it != recordsets.end()) {
        if (auto rs = it->lock()) {
            rs->endRead();
            ++it;
        } else {
            it = recordsets.erase(it);
        }
    }
}

void Connection::rolledBack()
{
    wrote();
    tablesMayHaveChanged();
    schemaMayHaveChanged();
    // A listener may open or close recordsets while it hears of the change.
    const auto open = recordsets;
    for (const auto& w : open) {
        if (auto rs = w.lock())
            rs->resync();
    }
}

void Connection::track(const std::shared_ptr<RecordsetImpl>& rs)
{
    recordsets.push_back(rs);
}

namespace {

// One sequence for every connection, so that no two connections (a book and
// the next one opened) ever give the same version.
quint64 NextTableVersion()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

} // namespace

quint64 NextSchemaVersion()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

namespace {

void OnRowChanged(void* context, int, const char*, const char* table, sqlite3_int64)
{
    auto* c = static_cast<Connection*>(context);
    ++c->rowsHeard;
    for (Connection::WatchedTable& w : c->watched) {
        if (sqlite3_stricmp(w.name.constData(), table) == 0)
            w.version = NextTableVersion();
    }
    if (c->rowObserver)
        c->rowObserver();
}

// After each commit into the write-ahead log, with the pages it now holds.
int OnWalCommit(void* context, sqlite3* db, const char* name, int pages)
{
    auto* c = static_cast<Connection*>(context);
    if (c->commitObserver)
        c->commitObserver();
    if (c->checkpointPages > 0 && pages >= c->checkpointPages)
        sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

} // namespace

quint64 Connection::dataVersion()
{
    Stmt s(pool, QByteArrayLiteral("PRAGMA data_version"));
    return s.step() ? quint64(s.int64(0)) : 0;
}

void Connection::lookForOtherWriters()
{
    const quint64 version = dataVersion();
    if (std::exchange(lookedVersion, version) != version)
        wrote();
}

void Connection::followOtherWriters()
{
    if (!db || txDepth > 0)
        return;
    lookForOtherWriters();
    // The first look only learns where the file stands.
    const quint64 version = lookedVersion;
    const quint64 followed = std::exchange(followedVersion, version);
    if (followed == 0 || followed == version)
        return;
    tablesMayHaveChanged();
    // A listener may open or close recordsets while it hears of the change.
    const auto open = recordsets;
    for (const auto& w : open) {
        if (auto rs = w.lock(); rs && rs->mode == EditMode::None)
            rs->resync(true);
    }
}

void Connection::tablesMayHaveChanged()
{
    epoch = NextTableVersion();
}

quint64 Connection::tableVersion(const QString& table)
{
    // Outside a transaction (or once the engine has undone it) another user
    // may write at any moment: nothing read can be kept.
    if (!db || txDepth == 0 || sqlite3_get_autocommit(db))
        return NextTableVersion();
    const QByteArray name = table.toUtf8();
    auto it = std::find_if(watched.begin(), watched.end(), [&](const WatchedTable& w) {
        return sqlite3_stricmp(w.name.constData(), name.constData()) == 0;
    });
    if (it == watched.end())
        it = watched.insert(watched.end(), WatchedTable{name, NextTableVersion()});
    return std::max(epoch, it->version);
}

namespace {

// Steps the kept schema look-up `s` (prepared from `sql` the first time) for
// `name`, handing each row to `row` until it returns false. Reset as soon as
// it is read, so that it never holds the file open for reading.
template <typename Row>
void ReadKept(sqlite3* db, Stmt& s, const char* sql, const QString& name, Row row)
{
    if (!s)
        s = Stmt(db, sql);
    s.rewind();
    s.bind(1, name);
    const auto reset = qScopeGuard([&] { s.rewind(); });
    while (s.step() && row(std::as_const(s))) {
    }
}

} // namespace

void Connection::readCatalogue() const
{
    QHash<QString, QVariantList> indexes;
    // A table's own definition is long and read by nothing here.
    Stmt s(handle(), "SELECT type, name, tbl_name, CASE type WHEN 'table' THEN NULL ELSE sql END "
                     "FROM sqlite_master ORDER BY rowid");
    const EngineLock lock(db);
    objectCache.reserve(64);
    while (s.step()) {
        const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (qstrcmp(type, "index") == 0) {
            QVariantList& list = indexes[s.text(2).toLower()];
            list.push_back(sqlite3_column_type(s.get(), 3) == SQLITE_NULL ? QVariant() : QVariant(s.text(3)));
            continue;
        }
        const bool view = qstrcmp(type, "view") == 0;
        if (!view && qstrcmp(type, "table") != 0)
            continue;
        QString name = s.text(1);
        // The engine's own tables are no object of the file.
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            continue;
        const QString key = name.toLower();
        if (!view)
            indexes[key]; // a table without indexes has none
        objectCache.insert(key, ObjectName{std::move(name), view, s.text(3)});
    }
    indexCache = std::move(indexes);
    catalogueRead = true;
}

QVariantList Connection::indexesOf(const QString& table) const
{
    if (!catalogueRead)
        readCatalogue();
    if (auto it = indexCache.constFind(table.toLower()); it != indexCache.constEnd())
        return it.value();
    QVariantList definitions;
    ReadKept(handle(), indexesStmt,
             "SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 COLLATE NOCASE ORDER BY rowid", table,
             [&](const Stmt& row) {
                 definitions.push_back(row.column(0));
                 return true;
             });
    return definitions;
}

std::optional<ObjectName> Connection::findObject(const QString& name) const
{
    // Every record source opened names its table: a name found once is kept
    // until the schema may have changed (see schemaMayHaveChanged).
    const QString key = name.toLower();
    if (!catalogueRead)
        readCatalogue();
    if (auto it = objectCache.constFind(key); it != objectCache.constEnd())
        return it.value();
    const auto lookUp = [&](Stmt& s, const char* sql) {
        std::optional<ObjectName> found;
        ReadKept(handle(), s, sql, name, [&](const Stmt& row) {
            found = ObjectName{row.column(0).toString(), row.column(1).toString() == "view", row.column(2).toString()};
            return false;
        });
        return found;
    };
    auto found = lookUp(findStmt, "SELECT name, type, sql FROM sqlite_master WHERE type IN ('table','view') "
                                  "AND name = ?1 COLLATE NOCASE AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    if (found)
        objectCache.insert(key, *found);
    else
        found = lookUp(findTempStmt, "SELECT name, type, sql FROM sqlite_temp_master WHERE type IN ('table','view') "
                                     "AND name = ?1 COLLATE NOCASE");
    return found;
}

FieldInfos Connection::tableFields(const QString& table)
{
    if (auto it = fieldCache.constFind(table.toLower()); it != fieldCache.constEnd())
        return it->fields;
    const auto obj = findObject(table);
    if (!obj)
        throw Error::Of(errNoSuchObject, table);
    return tableColumns(*obj).fields;
}

Connection::TableColumns Connection::tableColumns(const ObjectName& table)
{
    const QString key = table.name.toLower();
    if (auto it = fieldCache.constFind(key); it != fieldCache.constEnd())
        return it.value();
    // The pragma itself, not its table-valued form: that one prepares the
    // pragma again at every use.
    TableColumns columns;
    Stmt s(handle(), QString("PRAGMA table_info(\"%1\")").arg(QString(table.name).replace('"', "\"\"")));
    const EngineLock lock(db);
    while (s.step()) {
        FieldInfo f = ParseDeclaredType(s.text(1), s.text(2));
        f.required = sqlite3_column_int(s.get(), 3) != 0;
        f.table = table.name;
        columns.defaults.push_back(s.column(4));
        columns.fields.push_back(std::move(f));
    }
    fieldCache.insert(key, columns);
    return columns;
}

} // namespace detail

using detail::Connection;
using detail::Stmt;
using detail::EngineLock;

namespace {

// `fileSystem`: what the file system under `path` allows, looked at once by the caller.
std::shared_ptr<Connection> OpenConnection(const QString& path, int flags, OpenOptions options,
                                           const FileSystemInfo& fileSystem)
{
    auto conn = std::make_shared<Connection>();
    conn->path = path;
    conn->readOnly = options.readOnly;
    conn->exclusive = options.exclusive;
    conn->walAtOpen = options.walAtOpen;
    conn->network = fileSystem.network;
    // Taken before the engine opens the file, so that a file in use is
    // refused before anything of it is read or made beside it.
    if (!(flags & SQLITE_OPEN_CREATE))
        conn->lock = BookLock::Take(path, options.exclusive ? BookLock::Mode::Exclusive
                                          : conn->network   ? BookLock::Mode::Sole
                                                            : BookLock::Mode::Shared);
    conn->sideFilesAtOpen = SideFilesOf(path);
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &conn->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const Error e = detail::FromSqlite(conn->db, rc, path);
        conn->close();
        throw (rc & 0xff) == SQLITE_CANTOPEN ? Error::Of(errCannotOpen, path) : e;
    }
    conn->pool->db = conn->db;
    conn->tablesMayHaveChanged();
    sqlite3_update_hook(conn->db, &detail::OnRowChanged, conn.get());
    sqlite3_wal_hook(conn->db, &detail::OnWalCommit, conn.get());
    sqlite3_extended_result_codes(conn->db, 1);
    // A misspelt [Name] must fail, not turn into a text literal.
    sqlite3_db_config(conn->db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    // Short wait while opening so that a file held by someone else is
    // reported at once; longer afterwards for ordinary concurrent writes.
    sqlite3_busy_timeout(conn->db, 200);
    detail::RegisterFunctions(conn->db);
    detail::Register(conn);
    return conn;
}

// Whether the pages of the file at `path` read as a book's, whatever the
// engine makes of its header: its page size and layout read, and it holds
// pages past the first.
bool PagesReadable(const QString& path)
{
    detail::PageFile pages;
    return pages.open(path) && pages.pageCount() > 1;
}

// The journal mode the engine reads from the file's header.
QString JournalMode(Connection& c)
{
    Stmt mode(c.db, "PRAGMA journal_mode");
    return mode.step() ? mode.column(0).toString().toLower() : QString();
}

void Prepare(Connection& c, bool create)
{
    try {
        // On a network share a log's index must never be shared through a
        // file: held exclusively from the first read, the engine keeps it in
        // its own memory, until the file has a rollback journal.
        const bool networkWriter = c.network && !c.readOnly;
        if (c.exclusive || networkWriter)
            c.exec("PRAGMA locking_mode=EXCLUSIVE");
        // Reading the schema finds a file that is no database or is damaged.
        c.exec("SELECT count(*) FROM sqlite_master");
        const QString current = JournalMode(c);
        if (c.network) {
            // Only this program has the file (its lock says so): with a
            // rollback journal its connections share it through the file's
            // own locks, which every machine sees. A file only read keeps
            // the journal mode it has (its log's index is then shared by
            // this program's connections alone).
            if (networkWriter && current == "wal")
                c.exec("PRAGMA journal_mode=DELETE");
            if (networkWriter && !c.exclusive) {
                c.exec("PRAGMA locking_mode=NORMAL");
                c.exec("SELECT count(*) FROM sqlite_master"); // lets go of the lock
            }
        } else if (!c.readOnly && current != "wal") {
            // Before the first reader: in another journal mode every open read
            // (a list on screen) keeps every other program from writing. A
            // file that is only read is never written to.
            if (create)
                c.exec("PRAGMA journal_mode=WAL");
            else
                c.walPending = !c.walAtOpen || !c.switchToWal();
        }
        c.exec("PRAGMA synchronous=FULL");
        // A run over a large book reaches every account's pages and the
        // transaction indexes in no order: with the engine's 2 MiB most of
        // them are read again from the file for every group.
        c.exec("PRAGMA cache_size=-16384");
        if (c.exclusive && !c.readOnly)
            c.exec("BEGIN EXCLUSIVE; COMMIT");
    } catch (const Error& e) {
        // A header the engine refuses over pages that read as a book's is
        // damage a repair mends, not another kind of file.
        if (!create && e.Number() == errNotADatabase && PagesReadable(c.path))
            throw Error::Of(errDamaged, c.path);
        if (!create && (e.Number() == errFileInUse || e.Number() == errDamaged || e.Number() == errNotADatabase))
            throw Error::Of(e.Number(), c.path);
        throw;
    }
    sqlite3_busy_timeout(c.db, 3000);
}

} // namespace

Database Database::Open(const QString& path, OpenOptions options)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        throw Error::Of(errFileNotFound, path);
    // A folder or a device is there but no file the engine can open.
    if (!fi.isFile())
        throw Error::Of(errCannotOpen, path);
    // A zero-length file is a valid empty SQLite file but no data file; nor is
    // a file shorter than the engine's header, which SQLite would take for an
    // empty database and write a new header over.
    if (fi.size() < 100)
        throw Error::Of(errNotADatabase, path);
    // The engine would take such a book for one only read, and every save
    // would fail: it is refused for what it is.
    const FileSystemInfo fileSystem = FileSystemOf(path);
    if (!options.readOnly && fileSystem.readOnly)
        throw Error(errCannotOpen, QStringLiteral("The database engine cannot open the file '%1' for changes: it "
                                                  "lies on a read-only file system.")
                                       .arg(path));
    // The engine would open the book's log through a link at its name (or
    // fail on a folder or fifo there): refused, naming what holds the name.
    if (const QString stray = StraySideFile(path); !stray.isEmpty())
        throw Error(errCannotOpen, QStringLiteral("The database engine cannot open the file '%1': '%2', the name of "
                                                  "its log, is taken by a link or by something that is no file.")
                                       .arg(path, stray));
    const int flags = options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // A file refused here keeps no side file that this open made beside it.
    const QStringList sideFilesBefore = SideFilesOf(path);
    std::shared_ptr<Connection> conn;
    try {
        conn = OpenConnection(path, flags, options, fileSystem);
        Prepare(*conn, false);
    } catch (const Error&) {
        if (conn)
            conn->close();
        TidySideFiles(path, sideFilesBefore);
        throw;
    }
    return Database(conn);
}

Database Database::Create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Error::Of(errDatabaseExists, path);
    auto conn = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, {}, FileSystemOf(path));
    conn->lock = BookLock::Take(path, conn->network ? BookLock::Mode::Sole : BookLock::Mode::Shared);
    Prepare(*conn, true);
    return Database(conn);
}

detail::Connection& Database::conn() const
{
    if (!conn_ || !conn_->db)
        throw Error::Of(errObjectClosed);
    return *conn_;
}

bool Database::SwitchToWal()
{
    Connection& c = conn();
    if (!c.walPending || c.txDepth > 0)
        return false;
    c.walPending = !c.switchToWal();
    return !c.walPending;
}

bool Database::IsOpen() const { return conn_ && conn_->db; }
QString Database::Name() const { return conn_ ? conn_->path : QString(); }
bool Database::ReadOnly() const { return conn_ && conn_->readOnly; }
sqlite3* Database::Handle() const { return conn().db; }

void Database::Close()
{
    if (conn_)
        conn_->close();
}

namespace {

// A run writes and reads the same few statements for every row: each is
// translated once.
const Connection::Translated& TranslatedOf(Connection& c, const QString& sql)
{
    for (const Connection::RecentText& r : c.recentTexts) {
        if (r.address == sql.constData() && r.source == sql)
            return r.translated;
    }
    auto known = c.translated.constFind(sql);
    if (known == c.translated.constEnd()) {
        if (c.translated.size() >= Connection::kTranslationsKept)
            c.translated.clear();
        // Rows written leave the tables as they were; anything else may have
        // changed them.
        static const QRegularExpression rowsOnly(QStringLiteral(R"(^\s*(INSERT|UPDATE|DELETE|REPLACE)\b)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        const QString owned = detail::OwnedText(sql);
        Connection::Translated t;
        t.sql = detail::Translate(owned);
        t.utf8 = t.sql.toUtf8();
        t.rowsOnly = rowsOnly.match(t.sql).hasMatch();
        known = c.translated.insert(owned, t);
    }
    Connection::RecentText recent{sql.constData(), detail::OwnsCharacters(sql) ? sql : known.key(), known.value()};
    if (c.recentTexts.size() < Connection::kRecentTexts) {
        c.recentTexts.push_back(std::move(recent));
        return c.recentTexts.back().translated;
    }
    Connection::RecentText& slot = c.recentTexts[c.nextRecent];
    c.nextRecent = (c.nextRecent + 1) % Connection::kRecentTexts;
    slot = std::move(recent);
    return slot.translated;
}

} // namespace

long Database::Execute(const QString& sql, const QVariantList& params)
{
    Connection& c = conn();
    // Prepared once too (the pool keeps it); a copy, since what it does may
    // clear the kept translations.
    const Connection::Translated translated = TranslatedOf(c, sql);
    c.beforeWrite();
    c.quiesce();
    Stmt s(c.pool, translated.utf8);
    s.bindAll(params);
    const quint64 heard = c.rowsHeard;
    while (s.step()) {
    }
    c.wrote();
    // A DELETE of every row empties the table without reporting its rows.
    if (sqlite3_changes64(c.db) > sqlite3_int64(c.rowsHeard - heard))
        c.tablesMayHaveChanged();
    if (!translated.rowsOnly) {
        c.schemaMayHaveChanged();
        c.tablesMayHaveChanged();
    }
    return sqlite3_changes(c.db);
}

qint64 Database::LastInsertId() const { return sqlite3_last_insert_rowid(conn().db); }

void Database::ExecuteScript(const QString& sql)
{
    Connection& c = conn();
    c.beforeWrite();
    c.quiesce();
    c.exec(sql);
    c.wrote();
    c.schemaMayHaveChanged();
    c.tablesMayHaveChanged();
}

void Database::EndReads()
{
    conn().quiesce();
}

void Database::FollowOtherWriters()
{
    Connection& c = conn();
    if (c.txDepth > 0)
        return;
    c.quiesce();
    c.followOtherWriters();
}

std::vector<QVariantList> Database::ReadRows(const QString& sql, const QVariantList& params)
{
    Connection& c = conn();
    const Connection::Translated& known = TranslatedOf(c, sql);
    const QString translated = known.sql;
    Stmt s(c.pool, known.utf8);
    s.bindAll(params);
    auto columns = c.readColumns.constFind(translated);
    if (columns == c.readColumns.constEnd()) {
        FieldInfos fields;
        for (int i = 0; i < s.columns(); ++i) {
            const char* declared = sqlite3_column_decltype(s.get(), i);
            fields.push_back(ParseDeclaredType(QString::fromUtf8(sqlite3_column_name(s.get(), i)),
                                               declared ? QString::fromUtf8(declared) : QString()));
        }
        if (c.readColumns.size() >= Connection::kTranslationsKept)
            c.readColumns.clear();
        columns = c.readColumns.insert(translated, std::move(fields));
    }
    const FieldInfos& fields = columns.value();
    std::vector<QVariantList> rows;
    const EngineLock lock(c.db);
    while (s.step()) {
        QVariantList row;
        row.reserve(qsizetype(fields.size()));
        for (size_t i = 0; i < fields.size(); ++i)
            row << ColumnValue(fields[i], s.get(), int(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

Recordset Database::OpenRecordset(const QString& source, const QVariantList& params)
{
    return Recordset(detail::RecordsetImpl::Open(conn_ ? conn_ : throw Error::Of(errObjectClosed), source, params));
}

QStringList Database::TableNames() const
{
    QStringList names;
    Stmt s(conn().db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid");
    while (s.step())
        names << s.column(0).toString();
    return names;
}

QStringList Database::QueryNames() const
{
    QStringList names;
    Stmt s(conn().db, "SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid");
    while (s.step())
        names << s.column(0).toString();
    return names;
}

bool Database::HasTable(const QString& name) const
{
    return conn().findObject(name).has_value();
}

FieldInfos Database::Fields(const QString& tableOrQuery) const
{
    return conn().tableFields(tableOrQuery);
}

quint64 Database::SchemaVersion() const { return conn().schemaVersion; }

int Database::UserVersion() const
{
    Stmt s(conn().handle(), "PRAGMA user_version");
    return s.step() ? s.column(0).toInt() : 0;
}

// Some failures (a full disk, an I/O error, a conflict clause that asks for
// it) make the engine roll the whole transaction back by itself. Rollback then
// ends each level quietly, while BeginTrans, CommitTrans and every write throw
// 3043 until the outer level has been rolled back; after any rollback every
// open recordset shows what the file holds.
void Database::BeginTrans()
{
    Connection& c = conn();
    c.beforeWrite();
    c.quiesce();
    Connection::Level level{-1, false, c.writeGen, sqlite3_total_changes64(c.db)};
    if (c.txDepth == 0) {
        c.exec("BEGIN IMMEDIATE");
        c.tablesMayHaveChanged();
    } else if (const Connection::Level& outer = c.levels.back();
               outer.savepoint >= 0 && outer.writeGen == level.writeGen && outer.changes == level.changes) {
        level.savepoint = outer.savepoint;
        level.shared = true;
    } else {
        c.runSavepointStmt(c.savepointStmts, "SAVEPOINT", c.txDepth);
        level.savepoint = c.txDepth;
    }
    c.levels.push_back(level);
    ++c.txDepth;
}

// The connection of a transaction about to end; 3034 without one.
detail::Connection& Database::openTransaction() const
{
    Connection& c = conn();
    if (c.txDepth == 0)
        throw Error::Of(errNoTransaction);
    c.quiesce();
    return c;
}

void Database::CommitTrans()
{
    Connection& c = openTransaction();
    // A disk error makes SQLite undo the whole transaction: the commit must
    // not pass for success. The level stays open for the caller's Rollback,
    // as after any failed commit.
    if (sqlite3_get_autocommit(c.db))
        throw Error::Of(errDiskError);
    const Connection::Level& level = c.levels.back();
    if (c.txDepth == 1) {
        c.exec("COMMIT");
        c.tablesMayHaveChanged();
    } else if (!level.shared) {
        c.runSavepointStmt(c.releaseStmts, "RELEASE", level.savepoint);
    }
    c.levels.pop_back();
    --c.txDepth;
}

void Database::Rollback()
{
    Connection& c = openTransaction();
    const Connection::Level level = c.levels.back();
    // Already undone by SQLite after a disk error: only the level ends.
    if (sqlite3_get_autocommit(c.db)) {
        c.levels.pop_back();
        --c.txDepth;
        c.rolledBack();
        return;
    }
    // A level that wrote nothing (a save refused on what it read) leaves
    // every recordset as it stands: none is read again, no list moves.
    const bool wroteNothing = level.writeGen == c.writeGen && level.changes == sqlite3_total_changes64(c.db);
    if (c.txDepth == 1)
        c.exec("ROLLBACK");
    else if (level.shared)
        c.exec(QString("ROLLBACK TO dao_sp_%1").arg(level.savepoint)); // the enclosing level keeps it
    else
        c.exec(QString("ROLLBACK TO dao_sp_%1; RELEASE dao_sp_%1").arg(level.savepoint));
    c.levels.pop_back();
    --c.txDepth;
    if (!wroteNothing)
        c.rolledBack();
}

int Database::TransactionDepth() const { return conn_ ? conn_->txDepth : 0; }

quint64 Database::TableVersion(const QString& table) const { return conn().tableVersion(table); }

void Database::SetRowObserver(std::function<void()> observer) { conn().rowObserver = std::move(observer); }

void Database::SetCommitObserver(std::function<void()> observer) { conn().commitObserver = std::move(observer); }

void Database::SetWriteGate(std::function<void()> gate) { conn().writeGate = std::move(gate); }

void Database::SetCheckpointPages(int pages) { conn().checkpointPages = std::max(0, pages); }

int Database::CheckpointPages() const { return conn().checkpointPages; }

bool Database::TransactionUndone() const
{
    return conn_ && conn_->db && conn_->txDepth > 0 && sqlite3_get_autocommit(conn_->db);
}

quint64 Database::DataVersion() const { return conn().dataVersion(); }

quint64 Database::ReadFromNow()
{
    if (conn().txDepth == 0)
        EndReads();
    return DataVersion();
}

namespace {

// The share of a check done is told by the engine's steps. Its steps are
// taken row by row: every row of a table takes 3, one more for each column
// of a declared type (its value's type is checked) and for each NOT NULL
// column, 2 for each CHECK, and for each index of the table 3 and one a key
// column, two for a key that is an expression (counted on the engine's own
// program for the check). A table's rows are told by its highest row id,
// read at once from the end of its tree. The first part of a check, which
// walks every page, takes no steps.
constexpr int kCheckStepsPerCall = 1000;

double ExpectedCheckSteps(sqlite3* db)
{
    const auto each = [db](const QString& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                row(s);
        sqlite3_finalize(s);
    };
    const auto text = [](sqlite3_stmt* s, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
    };
    const auto quoted = [](const QString& name) {
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    };
    static const QRegularExpression check(QStringLiteral("\\bCHECK\\s*\\("),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QString>> tables;
    each(QStringLiteral(
             "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"),
         [&](sqlite3_stmt* s) {
             tables.append({text(s, 0), text(s, 1)});
         });
    double steps = 0;
    for (const auto& [name, sql] : std::as_const(tables)) {
        double perRow = 3;
        for (auto m = check.globalMatch(sql); m.hasNext(); m.next())
            perRow += 2;
        each(QStringLiteral("PRAGMA table_info(") + quoted(name) + QLatin1Char(')'), [&](sqlite3_stmt* s) {
            const bool rowid = sqlite3_column_int(s, 5) > 0 && text(s, 2).compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0;
            perRow += sqlite3_column_int(s, 3) + (!text(s, 2).isEmpty() && !rowid ? 1 : 0);
        });
        QStringList indexes;
        each(QStringLiteral("PRAGMA index_list(") + quoted(name) + QLatin1Char(')'),
             [&](sqlite3_stmt* s) { indexes << text(s, 1); });
        for (const QString& index : std::as_const(indexes)) {
            perRow += 3;
            each(QStringLiteral("PRAGMA index_info(") + quoted(index) + QLatin1Char(')'),
                 [&](sqlite3_stmt* s) { perRow += sqlite3_column_int(s, 1) == -2 ? 2 : 1; });
        }
        double rows = 0;
        each(QStringLiteral("SELECT max(rowid) FROM ") + quoted(name),
             [&](sqlite3_stmt* s) { rows = sqlite3_column_double(s, 0); });
        steps += rows * perRow;
    }
    return steps;
}

struct CheckProgress
{
    const std::function<void(int)>* report = nullptr;
    double expected = 1;
    double steps = 0;
    int last = -1;
};

int OnCheckSteps(void* context)
{
    auto* p = static_cast<CheckProgress*>(context);
    p->steps += kCheckStepsPerCall;
    const int percent = int(std::min(99.0, 100.0 * p->steps / p->expected));
    if (percent != p->last) {
        p->last = percent;
        (*p->report)(percent);
    }
    return 0;
}

} // namespace

QStringList Database::CheckIntegrity(const std::function<void(int)>& progress) const
{
    Connection& c = conn();
    return detail::IntegrityProblems(c.db, progress, c.path);
}

QStringList detail::IntegrityProblems(sqlite3* db, const std::function<void(int)>& progress, const QString& path)
{
    QStringList problems;
    CheckProgress p;
    if (progress) {
        p.report = &progress;
        p.expected = std::max(1.0, ExpectedCheckSteps(db));
        sqlite3_progress_handler(db, kCheckStepsPerCall, &OnCheckSteps, &p);
    }
    const auto done = qScopeGuard([&] {
        if (progress)
            sqlite3_progress_handler(db, 0, nullptr, nullptr);
    });
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    while (s != nullptr && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        // The engine puts the findings of its walk over the pages in one row,
        // a line each, under a heading of its own.
        const QString row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        for (const QString& line : row.split(u'\n', Qt::SkipEmptyParts))
            if (line != "ok" && !line.startsWith("*** in database "))
                problems << line;
    }
    const QString stopped = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(s);
    // A page the check cannot even read stops it: what the engine says then
    // is what it found. Anything else (an interrupt) is no finding.
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
        problems << stopped;
    else if (rc != SQLITE_DONE)
        throw detail::FromSqlite(db, rc, path);
    if (progress)
        progress(100);
    return problems;
}

QStringList Database::DamagedObjects(const QStringList& problems) const
{
    return detail::DamagedObjectsOf(conn().db, problems);
}

QStringList detail::DamagedObjectsOf(sqlite3* db, const QStringList& problems)
{
    struct Object
    {
        QString type, name, table;
    };
    QHash<qint64, Object> byRoot;
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, rootpage FROM sqlite_schema", -1, &s, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                const auto text = [s](int i) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)));
                };
                byRoot.insert(sqlite3_column_int64(s, 3), {text(0), text(1), text(2)});
            }
        sqlite3_finalize(s);
    }
    // The file's list of its tables is a tree from page 1 of its own.
    byRoot.insert(1, {QStringLiteral("schema"), QStringLiteral("sqlite_schema"), QString()});
    // The engine names a tree by its first page and a damaged page by its number.
    static const QRegularExpression treeRef(QStringLiteral("\\bTree (\\d+)\\b"));
    static const QRegularExpression pageRef(QStringLiteral("\\b[Pp]age (\\d+)\\b"));
    QList<QString> names; // in the order found
    const auto add = [&](const QString& name) {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    };
    QSet<qint64> pages;
    for (const QString& line : problems) {
        for (auto m = treeRef.globalMatch(line); m.hasNext();)
            add(byRoot.value(m.next().captured(1).toLongLong()).name);
        for (auto m = pageRef.globalMatch(line); m.hasNext();)
            pages.insert(m.next().captured(1).toLongLong());
    }
    // Every page of every tree, walked by the engine's page-statistics table:
    // a page it cannot make sense of is told as corrupted.
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name, pageno, pagetype FROM dbstat", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW) {
                const char* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                if ((type && std::strcmp(type, "corrupted") == 0) || pages.contains(sqlite3_column_int64(s, 1)))
                    add(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
            }
        sqlite3_finalize(s);
    }
    QHash<QString, Object> byName;
    for (const Object& o : std::as_const(byRoot))
        byName.insert(o.name, o);
    QStringList told;
    for (const QString& name : std::as_const(names)) {
        const Object o = byName.value(name, {QStringLiteral("table"), name, name});
        told << (o.type == "schema"  ? QStringLiteral("the file's schema (the list of its tables, from page 1)")
                 : o.type == "index" ? QStringLiteral("the index %1 of the table %2").arg(o.name, o.table)
                                   : QStringLiteral("the %1 %2").arg(o.type, o.name));
    }
    return told;
}

bool Database::Remove(const QString& path)
{
    // The book first: while it stays, its log holds writes it still needs.
    if (QFileInfo(path).isFile() && !QFile::remove(path))
        return false;
    // A log left beside a book would be replayed into whatever file takes its name.
    return DropSideFiles(path);
}

Transaction::Transaction(Database& db) : db_(db) { db_.BeginTrans(); }

Transaction::~Transaction()
{
    // A refused commit leaves its level open: it is rolled back here.
    if (open_ && db_.TransactionDepth() > 0) {
        try {
            db_.Rollback();
        } catch (const Error& e) {
            // The connection is gone; nothing is left to undo.
            qWarning("dao: rollback at the end of a transaction failed: %s", e.what());
        }
    }
}

void Transaction::Commit()
{
    db_.CommitTrans();
    open_ = false;
}

void Transaction::Rollback()
{
    open_ = false;
    db_.Rollback();
}

} // namespace dao
