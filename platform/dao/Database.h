#pragma once
// A data file opened through the database engine.
//
// Database is a handle: copies share one connection, which closes when the
// last handle and the last recordset over it are gone, or at Close().
// Every failure throws dao::Error with the engine's number.

#include "platform/dao/Dialect.h"
#include "platform/dao/Error.h"
#include "platform/dao/Field.h"
#include "platform/dao/Recordset.h"

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

namespace dao {

namespace detail { struct Connection; }

struct OpenOptions
{
    bool exclusive = false; // refuse other users while open (and be refused when others have it)
    bool readOnly = false;
    // An open that may write switches a book in another journal mode to WAL
    // at once; false: at its first write or SwitchToWal(), for a caller that
    // writes nothing to a book before it has checked it.
    bool walAtOpen = true;
};

class Database
{
public:
    Database() = default; // not open

    // Opens an existing data file. 3024 when it does not exist, 3343 when it
    // is not a database, 3049 when it is damaged (Error::IsDamaged: offer a
    // repair), 3045 when another user holds it exclusively (or, opening
    // exclusively, holds it at all), 3043 on a disk error, 3051 when it
    // cannot be opened (no permission, a folder, a read-only file system for
    // an open that may write, a link or anything but a file at the name of
    // one of its side files: see StraySideFile).
    // An open that may write switches a book in another journal mode to WAL
    // before anything reads it (kept as it is while another program holds
    // it; see OpenOptions::walAtOpen); an open only to read leaves it as it
    // is. A book on a network share (FileSystem.h) gets a rollback journal
    // instead, and only this program may have it open (3045 for any other,
    // on any machine).
    static Database Open(const QString& path, OpenOptions options = {});
    // Creates a new, empty data file; 3204 when the file exists.
    static Database Create(const QString& path);

    // Switches the book, opened to write, to WAL now if it is in another
    // journal mode, once the reads of every connection of this program over
    // it have ended. False when it stays in its mode (opened only to read,
    // or another program holds it: then tried again at the first write).
    bool SwitchToWal();

    bool IsOpen() const;
    QString Name() const; // the path opened
    bool ReadOnly() const;
    void Close();         // recordsets over it fail with 3420 afterwards

    // Runs one statement of the dialect (action query); returns the number
    // of rows it changed. `params` bind to the '?' of the text in order.
    long Execute(const QString& sql, const QVariantList& params = {});
    // The id of the row the last INSERT on this connection added.
    qint64 LastInsertId() const;
    // Runs statements as SQLite reads them, without translation (schema scripts).
    void ExecuteScript(const QString& sql);

    // A recordset over a table name, a stored query (view) name or a query
    // text; rows come in the query's order.
    Recordset OpenRecordset(const QString& source, const QVariantList& params = {});
    // The rows of a query (the program's dialect, as OpenRecordset takes it)
    // read once, front to back, with no recordset kept: each column of a
    // table converted by its declared type as a recordset converts it, any
    // other (an expression, the rowid) as the engine gives it. For the
    // readers that take an account's few rows on every step of a run.
    std::vector<QVariantList> ReadRows(const QString& sql, const QVariantList& params = {});
    // Ends the reads of this connection's recordsets left part way (as every
    // write does first), so that the next read outside a transaction sees
    // the file as it stands now, another program's commits included: while
    // one is open, every read of the connection sees the file as it stood
    // when that read began. Writes nothing.
    void EndReads();
    // Where a run over the book starts reading: the reads left part way end
    // (EndReads, outside a transaction), so that the run reads the file as it
    // stands now, and the DataVersion() its reads then see is given back.
    quint64 ReadFromNow();
    // Takes in what other programs committed since this connection last
    // looked, as it does whenever the program waits for the user: the reads
    // of its recordsets end and, when another program committed since, every
    // recordset not being edited reads its rows anew (their listeners told),
    // its current row kept where it still exists and left deleted where it
    // went. Nothing inside a transaction. Throws dao::Error.
    void FollowOtherWriters();

    QStringList TableNames() const; // user tables, in the order they were created
    QStringList QueryNames() const; // stored queries (views)
    bool HasTable(const QString& name) const; // table or stored query, any letter case
    // The columns of a table or stored query in order; 3078 when there is none.
    FieldInfos Fields(const QString& tableOrQuery) const;
    // A number that changes whenever the tables' columns may have changed
    // (any statement other than a row's insert, update or delete); no two
    // connections give the same number, so what was worked out from Fields()
    // can be kept beside it and trusted while it stays. 3420 when closed.
    quint64 SchemaVersion() const;
    // The version number the file's header keeps for the program that made
    // it (the engine's user version; 0 unless a program set one). 3420 when
    // closed.
    int UserVersion() const;

    // Transactions nest: the outer level is a real transaction, inner levels
    // savepoints. Commit at the outer level writes durably (WAL, synchronous=FULL).
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionDepth() const;
    // Whether the engine has undone the open transaction by itself (a disk
    // error): its levels are still open, and every write and commit is refused
    // with 3043 until the outer level is rolled back.
    bool TransactionUndone() const;
    // A number that changes whenever another connection (of this program or
    // any other) has committed a change to the file; this connection's own
    // writes leave it as it is. Read inside a transaction it is the number of
    // what the transaction sees. What was read before can be trusted while
    // the number stays, as far as this connection has not changed it itself.
    // 3420 when closed.
    quint64 DataVersion() const;

    // A number that changes whenever the rows of `table` may have changed: a
    // row of it written, any rollback, a change of the schema, the start or
    // end of the outer transaction (between transactions other users may
    // write). Outside a transaction every call gives a new number. No two
    // connections give the same number, so what was read of a table can be
    // kept beside its version and trusted while the version stays. 3420 when
    // the file is closed.
    quint64 TableVersion(const QString& table) const;

    // Copies `source` into the new file `target` without free space. Refuses
    // an existing target (3204); the source is never changed. The copy is
    // checked before this returns; a copy that fails the check is removed.
    static void Compact(const QString& source, const QString& target);

    // Checks a data file and, when it is damaged, saves every readable row
    // into a new file that takes the file's name, keeping the damaged file
    // beside it (`path` + ".damaged", numbered when that exists). Returns the
    // problems found (empty for a sound file). Throws 3024 for a missing file,
    // 3343 for a file that is not a database, 3045 when someone has it open,
    // 3049 when nothing can be saved.
    static QStringList Repair(const QString& path, QString* keptDamagedCopy = nullptr);
    // The problems the full integrity check finds (empty for a sound file),
    // one a line, in the engine's own words; a page the check cannot read
    // stops it, and the engine's words for that ("database disk image is
    // malformed") are then the last problem. `progress`, when given, hears
    // the estimated share done (0..100) while the check runs, and 100 at its
    // end. Throws when the check is interrupted or cannot run.
    QStringList CheckIntegrity(const std::function<void(int)>& progress = {}) const;
    // Where the damage that CheckIntegrity found (`problems`) lies, as far as
    // the engine can tell: "the table LNTRAN", "the index LNTRAN_ByDate of
    // the table LNTRAN", each once, for a tree the problems name, a page they
    // name, or a page of a tree the engine cannot make sense of. Reads every
    // page of the file; empty when it cannot tell.
    QStringList DamagedObjects(const QStringList& problems) const;

    // Deletes a data file with the side files the engine keeps beside it
    // ("-wal", "-shm", "-journal"); true when none of them is left.
    static bool Remove(const QString& path);

    // For benchmarks and diagnostics: the underlying connection.
    sqlite3* Handle() const;
    // For tests that count the rows written: `observer` hears every row
    // inserted, updated or deleted through this connection (none: stop). The
    // engine has one row-change hook per connection and the data layer keeps
    // it, so a test must not set its own on Handle().
    void SetRowObserver(std::function<void()> observer);
    // `gate` is called before the first write of each outer transaction and
    // before each write outside a transaction; it refuses the write by
    // throwing (the write then does not happen). A gate that waits for
    // something may run an event loop. None: every write goes ahead.
    void SetWriteGate(std::function<void()> gate);
    // For tests: `observer` hears every transaction committed into the file's
    // write-ahead log (none: stop).
    void SetCommitObserver(std::function<void()> observer);
    // The write-ahead log is copied back into the file (a passive checkpoint)
    // once a commit leaves it with `pages` pages or more; 0: not by itself.
    // 1000 unless set; a long run of many commits sets more for its length.
    void SetCheckpointPages(int pages);
    int CheckpointPages() const;

    bool operator==(const Database& other) const { return conn_ == other.conn_; }

private:
    explicit Database(std::shared_ptr<detail::Connection> conn) : conn_(std::move(conn)) {}
    detail::Connection& conn() const;
    detail::Connection& openTransaction() const;
    std::shared_ptr<detail::Connection> conn_;
};

// Runs a block as one transaction: rolled back unless Commit() was called.
class Transaction
{
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void Commit();
    void Rollback();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& db_;
    bool open_ = true;
};

} // namespace dao
