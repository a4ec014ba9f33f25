#pragma once
// Internal: the state behind a Recordset handle.
//
// A recordset holds the keys (rowids) of its rows in query order and fetches
// a row when it is needed: by stepping one statement over the query while
// rows are read in order, else by key, with a small cache for grids.

#include "platform/dao/Connection.h"
#include "platform/dao/Recordset.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

namespace dao::detail {

struct RecordsetImpl
{
    static std::shared_ptr<RecordsetImpl> Open(const std::shared_ptr<Connection>& conn, const QString& source,
                                               const QVariantList& params);
    ~RecordsetImpl();

    // Called by the connection.
    void endRead();
    void detach();
    // After a rollback: the keys and the current row as the file holds them.
    // Reads the keys anew after a rollback: the current row stays current
    // where it still exists, else the row now at its place. `otherWriter`:
    // another program changed the rows, and the current row it removed is
    // left deleted, as one this recordset deleted (nothing is moved onto a
    // row the user did not choose).
    void resync(bool otherWriter = false);
    void fillSnapshot();

    Connection& connection() const;
    void runKeys();
    const std::vector<QVariant>& row(long index);     // typed values; 3167 when gone
    QVariant cell(long index, int column);           // one typed value; 3167 when gone
    bool stepTo(long index);                          // the in-order read onto row `index`
    bool fetchSequential(long index, std::vector<QVariant>& out);
    bool fetchByKey(qint64 key, std::vector<QVariant>& out);
    long positionOf(qint64 key);
    bool hasCurrent() const { return !currentDeleted && pos >= 0 && hasRow(pos); }
    // The number of rows: the engine's count until every key has been read.
    long size() const;
    // Whether row `index` exists, reading the keys that far but counting none.
    bool hasRow(long index) const;
    // The key of row `index` (< size()), read from the query when needed.
    qint64 key(long index) const;
    void loadKeys(long upto) const;
    void loadAllKeys() const;

    // The list's order made total (see KeyOrder), or empty when it is not
    // one of plain columns: the rows are then read in order as before.
    KeyOrder order;
    static KeyOrder OrderOf(Connection& c, const QString& table, const QString& rest);
    // The rest of the query in that order (its tie-breakers written out).
    static QString OrderedRest(const KeyOrder& order);
    // A run of keys read from a row found beyond `keys` (a find places its
    // match there, counting the rows before it instead of reading their keys),
    // grown a page at a time as rows near it are read. It lives only while
    // the keys are partial and stands past them; reaching it drops it.
    mutable std::vector<qint64> winKeys;
    mutable long winStart = -1;
    long countedRows = 0; // rows counted by finds since the keys were last read anew
    QString findShape, findSql; // the last find's criteria and direction, and its query text
    bool inWindow(long index) const
    {
        return winStart >= 0 && index >= winStart && index < winStart + static_cast<long>(winKeys.size());
    }
    // Reads the window on to row `index` when it lies close to it; false
    // when it does not (the keys are then read up to it in order).
    bool growWindow(long index) const;
    void dropWindow() const { winKeys.clear(); winStart = -1; }
    // The sort columns' values of a row, and the number of rows of the list
    // before (or after) a row with those values and key.
    QVariantList sortValues(qint64 key) const;
    long countBeside(const QVariantList& values, qint64 key, bool before) const;
    // Where a value of the first sort column lies between the list's first
    // and last rows' (0 to 1), by its number or leading bytes; nothing when
    // the column's collation does not compare them so.
    std::optional<double> along(const QVariant& value) const;
    // Up to `limit` keys after (or before, backward) the row with those values and key, nearest first.
    std::vector<qint64> keysFrom(const QVariantList& values, qint64 key, bool backward, long limit) const;
    // The find in such an order: the first match after the start in the
    // order itself, placed by its count. Nothing when it cannot be answered
    // that way (the find then walks the list as before).
    std::optional<bool> findInOrder(const QString& where, const QVariantList& values, int direction, bool fromEnd);
    void requireCurrent() const;
    void moved();
    void dropEdit() { mode = EditMode::None; }
    void setPos(long p);
    bool find(const QString& criteria, const QVariantList& values, int direction, bool fromEnd);
    // A find's condition in the engine's terms with its values.
    struct Criteria
    {
        QString where;
        QVariantList values;
    };
    // "[Column] Like ?" with a pattern that is a plain prefix and '*', over a
    // case-blind text column of the recordset's table: the same condition
    // behind a range on the column that its index answers. Nothing otherwise.
    std::optional<Criteria> prefixRange(const QString& criteria, const QVariantList& values) const;
    // The column of such a criteria text, or nothing.
    QString likeRangeColumn(const QString& criteria) const;
    mutable QString likeCriteria; // the last criteria prefixRange was asked
    mutable QString likeWhere;    // its range condition, empty when it has none
    QVariant fieldValue(int index);
    // The current row's first `count` values (RowOf), read in one go.
    QVariantList currentValues(int count);
    void setFieldValue(int index, const QVariant& value);
    void update();
    // The columns of the pending edit whose value differs from the stored
    // row's; 3167 when the row is gone.
    std::vector<bool> changedColumns();
    void remove();

    std::shared_ptr<Connection> conn;
    QString source;
    QVariantList params;
    bool updatable = false;
    QString tableName;      // quoted table the rows come from
    QString fromClause;     // FROM ... as the query wrote it (alias included)
    QString rest;           // WHERE / ORDER BY of the query, translated
    QString columnList;     // the selected columns, quoted
    QString tempTable;      // a snapshot's temporary table, dropped at the end
    QString snapshotColumns; // its column definitions
    QString snapshotQuery;   // the translated query that fills it
    QVariantList snapshotParams;
    FieldInfos fields;
    std::shared_ptr<FieldIndex> fieldIndex = std::make_shared<FieldIndex>();
    QHash<QString, QString> aliases; // lower-case alias or table -> lower-case table

    // The keys are read from the query as far as rows are used, so opening
    // a large table reads no more than its first page.
    mutable std::vector<qint64> keys;
    mutable Stmt keyRead;        // the key query, stepped as keys are needed
    mutable bool keysComplete = true;
    mutable long knownCount = -1; // the engine's count while keys are partial
    long pos = 0;
    bool currentDeleted = false;
    qint64 deletedKey = 0; // the current row's key after Delete
    bool noMatch = false;

    QHash<qint64, int> posIndex; // key -> position of keys[0 .. posIndexed), built on demand
    size_t posIndexed = 0;
    // Adds the keys read since to posIndex.
    void indexKeysRead();

    // The rows read lately, by key, kept for one writeGen of the connection
    // (which moves at each write here and each commit of another program
    // found): dropStaleRows is the one place they are dropped.
    QHash<qint64, std::vector<QVariant>> cache;
    quint64 cacheGen = 0;
    long checkedAt = -1; // the row last looked at for another program's commit
    // Before row `index` is read: when it is kept, another program's commit
    // is looked for once each time the row is reached (not at every value
    // read from it; a snapshot keeps its rows); the kept rows are dropped
    // when the file changed since they were read.
    void dropStaleRows(long index);
    Stmt seq;        // the query, stepped while rows are read in order
    long seqPos = -1;
    // The values of the row at seqPos converted so far, by column: a grid
    // asks for a cell many times, and a long text is not converted each time.
    std::vector<std::optional<QVariant>> seqValues;
    Stmt byKey;      // one row by its key
    Stmt editStmt;   // the last UPDATE written, for the columns in editColumns
    std::vector<bool> editColumns;
    Stmt addStmt;    // the last INSERT written, for the columns in addColumns
    std::vector<bool> addColumns;

    EditMode mode = EditMode::None;
    qint64 editKey = 0;
    std::vector<QVariant> buffer; // stored values of the pending row
    std::vector<bool> dirty;
    // The schema's default of each field (null for none). A new row shows
    // them typed, worked out at the first AddNew: most lists never add one.
    std::vector<QVariant> storedDefaults;
    std::vector<QVariant> defaults; // typed defaults shown in a new row
    std::vector<bool> defaultsToday; // columns whose default is today's date
    void typeDefaults();
    qint64 lastModified = 0;
    bool hasLastModified = false;

    RecordsetListener* listener = nullptr;
};

} // namespace dao::detail
