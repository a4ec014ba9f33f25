#pragma once
// Internal: one open SQLite connection shared by a Database and its recordsets.

#include "platform/dao/Error.h"
#include "platform/dao/Field.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace dao::detail {

struct RecordsetImpl;

// A prepared statement, finalized with its owner.
class Stmt
{
public:
    Stmt() = default;
    Stmt(sqlite3* db, const QString& sql);
    ~Stmt() { reset(nullptr); }
    Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_) { o.s_ = nullptr; }
    Stmt& operator=(Stmt&& o) noexcept
    {
        if (this != &o) {
            reset(o.s_);
            db_ = o.db_;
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
    void clearBindings() { if (s_) sqlite3_clear_bindings(s_); }
    int columns() const { return sqlite3_column_count(s_); }
    QVariant column(int i) const;
    qint64 int64(int i) const { return sqlite3_column_int64(s_, i); }

private:
    void reset(sqlite3_stmt* s)
    {
        if (s_)
            sqlite3_finalize(s_);
        s_ = s;
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

struct ObjectName
{
    QString name;    // as the schema spells it
    bool isView = false;
    QString sql;     // the CREATE statement
};

struct Connection
{
    sqlite3* db = nullptr;
    QString path;
    bool readOnly = false;
    bool exclusive = false;
    int txDepth = 0;
    quint64 writeGen = 0; // changes whenever something was written
    int tempCounter = 0;
    std::vector<std::weak_ptr<RecordsetImpl>> recordsets;
    // A table's columns and their stored defaults (lower-case column name ->
    // the schema's default text), read once per schema.
    struct TableColumns
    {
        FieldInfos fields;
        QHash<QString, QVariant> defaults;
    };
    QHash<QString, TableColumns> fieldCache; // lower-case table name -> columns

    ~Connection() { close(); }
    void close();
    sqlite3* handle() const;
    [[noreturn]] void fail(int rc) const;
    void exec(const QString& sql);
    // Ends every open read of the recordsets so a write or a schema change
    // can run and commit (an open read keeps SQLite's implicit transaction).
    void quiesce();
    void wrote() { ++writeGen; }
    bool walPending = false; // the switch to WAL waits for the first write
    // Called before every write. A write inside a transaction that SQLite has
    // undone after a disk error would commit on its own: it is refused (3043)
    // until the caller rolls back. A file opened in another journal mode is
    // switched to WAL here, so that a file that is only read (and perhaps
    // refused) is never written to; the reads of every connection of this
    // program over the file end first, so the switch is not refused.
    void beforeWrite();
    // After a rollback every open recordset reads its rows again.
    void rolledBack();
    void track(const std::shared_ptr<RecordsetImpl>& rs);

    std::optional<ObjectName> findObject(const QString& name) const;
    // The schema look-ups, prepared once per connection: every record source
    // opened names its table.
    mutable Stmt findStmt;
    mutable Stmt findTempStmt;
    FieldInfos tableFields(const QString& table); // throws 3078
    TableColumns tableColumns(const ObjectName& table);
};

// Makes `conn` one of the program's open connections (see beforeWrite).
void Register(const std::shared_ptr<Connection>& conn);

} // namespace dao::detail
