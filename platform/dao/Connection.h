#pragma once
// Internal: one open SQLite connection shared by a Database and its recordsets.

#include "platform/dao/BookLock.h"
#include "platform/dao/Error.h"
#include "platform/dao/Field.h"

#include <QHash>
#include <QStringList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <thread>
#include <vector>

namespace dao::detail {

struct RecordsetImpl;

// The prepared statements of a connection that are not in use, by their SQL
// text. A run over many rows opens the same few queries and writes again for
// every row, and preparing a statement costs more than running it: a
// statement given back here is taken again instead of prepared anew.
struct StmtPool
{
    static constexpr size_t kIdle = 64;
    sqlite3* db = nullptr; // null once the connection is closed: nothing is kept
    std::vector<std::pair<QByteArray, sqlite3_stmt*>> idle; // the most recently given back last

    ~StmtPool() { clear(); }
    sqlite3_stmt* take(const QByteArray& sql);
    void giveBack(QByteArray sql, sqlite3_stmt* s);
    void clear();
};

// Holds a connection's own lock across many calls of the engine (the
// columns of a row, the values of a statement): each call takes the lock
// and gives it back, and one that finds it held by its own thread already
// does so without an atomic operation. Only this thread uses the connection,
// so nobody waits for it meanwhile.
class EngineLock
{
public:
    explicit EngineLock(sqlite3* db) : mutex_(db ? sqlite3_db_mutex(db) : nullptr) { sqlite3_mutex_enter(mutex_); }
    ~EngineLock() { sqlite3_mutex_leave(mutex_); }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    sqlite3_mutex* mutex_;
};

// A prepared statement, finalized with its owner (or given back to its pool).
class Stmt
{
public:
    Stmt() = default;
    Stmt(sqlite3* db, const QString& sql);
    // Taken from `pool` when one of the same text is idle there.
    Stmt(const std::shared_ptr<StmtPool>& pool, const QString& sql);
    Stmt(const std::shared_ptr<StmtPool>& pool, QByteArray utf8);
    ~Stmt() { release(); }
    Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_), pool_(std::move(o.pool_)), sql_(std::move(o.sql_))
    {
        o.s_ = nullptr;
    }
    Stmt& operator=(Stmt&& o) noexcept
    {
        if (this != &o) {
            release();
            db_ = o.db_;
            s_ = o.s_;
            pool_ = std::move(o.pool_);
            sql_ = std::move(o.sql_);
            o.s_ = nullptr;
        }
        return *this;
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return s_; }
    explicit operator bool() const { return s_ != nullptr; }
    void bind(int index, const QVariant& v);
    void bindAll(const QVariantList& params);
    // true: a row; false: done. Throws the mapped error otherwise.
    bool step();
    void rewind() { if (s_) { sqlite3_reset(s_); } }
    // Ends a read part way, so that it holds nothing open; a statement that
    // ran to its end or never ran holds nothing already. Cheaper than a
    // rewind, which takes the engine's lock: every recordset's read is ended
    // before every write.
    void stop()
    {
        if (s_ && sqlite3_stmt_busy(s_))
            sqlite3_reset(s_);
    }
    void clearBindings() { if (s_) sqlite3_clear_bindings(s_); }
    int columns() const { return sqlite3_column_count(s_); }
    QVariant column(int i) const;
    qint64 int64(int i) const { return sqlite3_column_int64(s_, i); }
    // Column `i` as text, without the general conversion to a value.
    QString text(int i) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s_, i)), sqlite3_column_bytes(s_, i));
    }

private:
    void release()
    {
        if (s_) {
            if (pool_ && pool_->db && pool_->db == db_)
                pool_->giveBack(std::move(sql_), s_);
            else
                sqlite3_finalize(s_);
        }
        s_ = nullptr;
        pool_.reset();
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
    std::shared_ptr<StmtPool> pool_;
    QByteArray sql_;
};

// A list's order made total: plain columns of its one table, all one way,
// that never hold a null, then the row's id. Rows are placed in such an order
// by counting the rows before them, and pages of it are read from any row on,
// without reading the keys of every row before.
struct KeyOrder
{
    QStringList columns; // quoted, in sort order; the row's id follows them
    bool descending = false;
    QString collation;   // the first column's
    QString where;       // the list's own condition (without parameters), or empty
    explicit operator bool() const { return !columns.isEmpty(); }
};

// A list's fields by their lower-case names, made at the first look-up by
// name: a window opens lists of some thirty columns and reads most of them by
// position. Lists opened from the same source share one.
struct FieldIndex
{
    QHash<QString, int> positions;
    bool made = false;
    int find(const FieldInfos& fields, const QString& lowerName);
};

struct ObjectName
{
    QString name;    // as the schema spells it
    bool isView = false;
    QString sql;     // the CREATE statement (only a view's is needed: a table's may be left empty)
};

// One sequence for every connection.
quint64 NextSchemaVersion();

struct Connection
{
    sqlite3* db = nullptr;
    QString path;
    bool readOnly = false;
    bool exclusive = false;
    // On a network share (FileSystem.h): a rollback journal, never a
    // write-ahead log, and no other program beside this one.
    bool network = false;
    // The thread that opened the connection, the one that uses it.
    std::thread::id thread = std::this_thread::get_id();
    BookLock lock; // held while the connection is open
    QStringList sideFilesAtOpen; // the side files beside it before it was opened
    int txDepth = 0;
    // Each open level of a transaction, outermost first. A level inside
    // another rolls back to a savepoint: its own, or, when nothing was
    // written since the enclosing level's savepoint was set, that one (the
    // state to return to is the same), so a step that opens a level inside
    // its caller's pays for one savepoint, not two.
    struct Level
    {
        int savepoint = -1;   // the n of "dao_sp_n"; -1 for the outer level (BEGIN)
        bool shared = false;  // rolls back to the enclosing level's savepoint
        quint64 writeGen = 0; // writeGen and the engine's count of rows changed at its start
        sqlite3_int64 changes = 0;
    };
    std::vector<Level> levels;
    // The savepoint statements by n, prepared once: every account of a run
    // sets and releases one.
    std::vector<Stmt> savepointStmts, releaseStmts;
    void runSavepointStmt(std::vector<Stmt>& kept, const char* verb, int n);
    quint64 writeGen = 0; // changes whenever a row read may have changed: a write here, another's commit
    int tempCounter = 0;
    std::vector<std::weak_ptr<RecordsetImpl>> recordsets;
    // A table's columns and their stored defaults (the schema's default
    // text, null for none, by position), read once per schema.
    struct TableColumns
    {
        FieldInfos fields;
        std::vector<QVariant> defaults;
    };
    QHash<QString, TableColumns> fieldCache; // lower-case table name -> columns
    // What opening a record source over one table works out from its text
    // alone, kept with the columns (and cleared with them): a run opens the
    // same few sources for every row.
    struct SourceShape
    {
        QString tableName, fromClause, rest, columnList;
        FieldInfos fields;
        std::vector<QVariant> storedDefaults;
        std::shared_ptr<FieldIndex> fieldIndex;
        QHash<QString, QString> aliases;
        KeyOrder order;
    };
    static constexpr qsizetype kShapesKept = 64;
    QHash<QString, SourceShape> shapes; // record source text -> its shape
    // Moves whenever the caches above are cleared; no two connections share
    // a number (see Database::SchemaVersion).
    quint64 schemaVersion = NextSchemaVersion();
    void schemaMayHaveChanged()
    {
        fieldCache.clear();
        objectCache.clear();
        catalogueRead = false;
        indexCache.clear();
        shapes.clear();
        readColumns.clear();
        schemaVersion = NextSchemaVersion();
    }

    ~Connection() { close(); }
    std::shared_ptr<StmtPool> pool = std::make_shared<StmtPool>();

    void close();
    sqlite3* handle() const;
    [[noreturn]] void fail(int rc) const;
    void exec(const QString& sql);
    // One statement of no result (a savepoint, its release), its prepared
    // form kept for the next time.
    void run(const QString& sql);
    // Ends every open read of the recordsets so a write or a schema change
    // can run and commit (an open read keeps SQLite's implicit transaction).
    void quiesce();
    void wrote() { ++writeGen; }
    // Moves whenever another connection commits to the file.
    quint64 dataVersion();
    // Looks whether another connection committed since the last look; when
    // it did, the rows read before may no longer be the file's: writeGen moves,
    // as at a write of this program. Recordsets keep rows for one writeGen.
    void lookForOtherWriters();
    quint64 lookedVersion = 0; // the data version at the last look
    // Between the user's actions: when another connection committed since,
    // every recordset not being edited reads its rows anew (rows added and
    // removed there included), its current row kept where it still exists.
    void followOtherWriters();
    quint64 followedVersion = 0; // the data version the recordsets last followed (0: not looked yet)
    // The open's switch to WAL was refused (another program was reading the
    // file): it is tried again before the first write.
    bool walPending = false;
    bool walAtOpen = true; // OpenOptions::walAtOpen
    // Switches the file to WAL once the reads of every connection of this
    // program over it have ended; false when another program holds it, and
    // the file keeps its journal mode (which takes writes as well).
    bool switchToWal();
    // Ends the reads of every other connection of this program over the file.
    void quiesceOthers();
    // Called before every write. A write inside a transaction that SQLite has
    // undone after a disk error would commit on its own: it is refused (3043)
    // until the caller rolls back. A pending switch to WAL is tried here. With
    // a rollback journal (a book on a network share) the reads of the other
    // connections of this program end first: they would hold the commit up.
    void beforeWrite();
    // Database::SetWriteGate: asked before the first write of each outer
    // transaction (or of each write outside one).
    std::function<void()> writeGate;
    // After a rollback every open recordset reads its rows again.
    void rolledBack();
    void track(const std::shared_ptr<RecordsetImpl>& rs);

    // The numbers Database::TableVersion hands out. `epoch` moves for every
    // table at once (a rollback, a schema change, a transaction's start or
    // end); a watched table's own number moves when a row of it is written,
    // which the engine's change hook reports.
    quint64 epoch = 0;
    struct WatchedTable
    {
        QByteArray name;
        quint64 version = 0;
    };
    std::vector<WatchedTable> watched;
    quint64 rowsHeard = 0; // row changes the hook has reported
    std::function<void()> rowObserver; // Database::SetRowObserver
    // The write-ahead log is copied back into the file by a passive
    // checkpoint once a commit leaves it with this many pages (0: never by
    // itself); the engine's default. The data layer keeps the engine's commit
    // hook for it (see OnWalCommit), so nothing else may set that hook.
    static constexpr int kDefaultCheckpointPages = 1000;
    int checkpointPages = kDefaultCheckpointPages;
    std::function<void()> commitObserver; // Database::SetCommitObserver
    void tablesMayHaveChanged();
    quint64 tableVersion(const QString& table);

    std::optional<ObjectName> findObject(const QString& name) const;
    // The schema look-ups, prepared once per connection: every record source
    // opened names its table.
    mutable Stmt findStmt;
    mutable QHash<QString, ObjectName> objectCache; // lower-case name -> a table or view of the file
    // The definitions of `table`'s indexes in the order they were made (a
    // null one for an index the engine made for a constraint).
    QVariantList indexesOf(const QString& table) const;
    mutable Stmt indexesStmt;
    // The first look-up of a connection reads the names of every table and
    // view and the definitions of every index in one statement: a window
    // opens several lists over different tables at once, and a look-up of
    // one name costs about what reading them all does. An object made since
    // (by another connection) is still found by the look-ups above.
    void readCatalogue() const;
    mutable bool catalogueRead = false;
    mutable QHash<QString, QVariantList> indexCache; // lower-case table -> indexesOf, for the tables read
    static constexpr qsizetype kTranslationsKept = 256;
    // A statement run through Execute: the engine's SQL, and whether it only
    // writes rows (an insert, update or delete leaves the schema as it was).
    struct Translated
    {
        QString sql;
        QByteArray utf8; // `sql` as the engine takes it
        bool rowsOnly = false;
    };
    QHash<QString, Translated> translated; // statements run through Execute and ReadRows
    // The texts met last, found by their characters' address without
    // hashing the text: a writer hands the same text for every row. Each
    // holds its text, so no other text can take that address while it is
    // kept; a text over characters it does not own (a literal, or
    // QString::fromRawData over a buffer that may be rewritten in place) is
    // held as a copy, and found at its address only while the characters
    // there still read the same.
    struct RecentText
    {
        const QChar* address = nullptr; // the caller's characters when met
        QString source;
        Translated translated;
    };
    static constexpr size_t kRecentTexts = 16;
    std::vector<RecentText> recentTexts;
    size_t nextRecent = 0;
    // The columns of a statement run through ReadRows, by its engine SQL;
    // cleared with the schema's caches.
    QHash<QString, FieldInfos> readColumns;
    mutable Stmt findTempStmt;
    FieldInfos tableFields(const QString& table); // throws 3078
    TableColumns tableColumns(const ObjectName& table);
};

// Database::CheckIntegrity and Database::DamagedObjects on any connection
// (also one the layer did not open: a book too damaged to open as one).
QStringList IntegrityProblems(sqlite3* db, const std::function<void(int)>& progress, const QString& path);
QStringList DamagedObjectsOf(sqlite3* db, const QStringList& problems);

// Makes `conn` one of the program's open connections (see beforeWrite).
void Register(const std::shared_ptr<Connection>& conn);

} // namespace dao::detail
