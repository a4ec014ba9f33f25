#pragma once
// The rows of a table or query with a current row: moves, positions,
// bookmarks, finds with criteria, typed fields and writes.
//
// Recordset is a handle: copies share the same rows and current row (as the
// data control and the code moving it do). A recordset over one table (its
// name, a stored query over it, or "Select ... FROM T WHERE ... ORDER BY ...")
// is updatable and keeps only the row keys, fetching rows on demand; other
// queries give a read-only snapshot.

#include "platform/dao/Error.h"
#include "platform/dao/Field.h"

#include <QByteArray>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace dao {

namespace detail { struct RecordsetImpl; struct Connection; }

using Bookmark = QByteArray; // empty: none

enum class EditMode { None, Edit, Add };

class Recordset;

// One column of the current row (or of the pending new or edited row).
class Field
{
public:
    QVariant Value() const;
    void SetValue(const QVariant& value); // converts by the column's type; throws 3421, 3163
    Field& operator=(const QVariant& value) { SetValue(value); return *this; }
    operator QVariant() const { return Value(); }
    const FieldInfo& Info() const;
    QString Name() const { return Info().name; }
    FieldType Type() const { return Info().type; }
    int Size() const { return Info().size; }
    bool IsNull() const { return Value().isNull(); }

private:
    friend class Recordset;
    Field(std::shared_ptr<detail::RecordsetImpl> rs, int index) : rs_(std::move(rs)), index_(index) {}
    std::shared_ptr<detail::RecordsetImpl> rs_;
    int index_;
};

// What a data control learns of its recordset.
struct RecordsetListener
{
    virtual ~RecordsetListener() = default;
    virtual void RowChanged() {}   // the current row changed (a move, a find, a bookmark)
    virtual void RowsChanged() {}  // rows were added or deleted, or the query ran again
    // The rows were read anew to take in what other programs committed: the
    // current row kept where it still exists, left deleted (`currentGone`)
    // where it went. Nothing moved; by default told as the two above.
    virtual void OtherWritersFollowed(bool currentGone)
    {
        RowsChanged();
        if (!currentGone)
            RowChanged();
    }
};

class Recordset
{
public:
    Recordset() = default; // closed

    bool IsOpen() const;
    void Close();

    bool BOF() const;
    bool EOF_() const;
    // Moves; 3021 when there is no row to move to (MoveNext at the end,
    // MoveFirst in an empty recordset...). A pending AddNew or Edit is dropped.
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(long rows);

    long RecordCount() const; // the engine's count until every row has been read
    // The number of rows up to `limit`: reads that far into the query and
    // never counts the rest (a grid's first screen, "has it any rows").
    long CountUpTo(long limit) const;
    long AbsolutePosition() const; // 0-based; -1 without a current row
    void SetAbsolutePosition(long position);

    Bookmark GetBookmark() const; // 3021 without a current row
    // Makes the bookmarked row current: 3167 when the row has been deleted,
    // 3159 when it is not a row of this recordset.
    void SetBookmark(const Bookmark& bookmark);
    Bookmark LastModified() const; // the row last added or changed through this recordset

    // Finds with a criteria text ("[AcctNum] = ?"), `values` bound to its
    // '?' in order (3061 when too few). They leave NoMatch() set and the
    // current row unchanged when nothing matches. In a list ordered by plain
    // columns without nulls, the match is placed by counting the rows before
    // it on their index, not by reading the keys of every row before it.
    bool FindFirst(const QString& criteria, const QVariantList& values = {});
    bool FindLast(const QString& criteria, const QVariantList& values = {});
    bool FindNext(const QString& criteria, const QVariantList& values = {});
    bool FindPrevious(const QString& criteria, const QVariantList& values = {});
    bool NoMatch() const;

    int FieldCount() const;
    const FieldInfos& FieldInfoList() const;
    // "T.Column" names the column of table or alias T; where several tables
    // of a query have a column of one name, the bare name names none (-1).
    int FieldIndex(const QString& name) const; // -1 when there is none
    Field Fields(int position) const;             // 3265 when out of range
    Field Fields(const QString& name) const;      // 3265 when there is none
    QVariant Value(int position) const { return Fields(position).Value(); }
    QVariant Value(const QString& name) const { return Fields(name).Value(); }

    void AddNew();       // starts a new row; the columns not set get their defaults
    void Edit();         // starts editing the current row (3021 without one)
    void Update();       // saves the pending row; after an add the row current before stays current
    void CancelUpdate(); // drops the pending row
    void Delete();       // deletes the current row; no row is current until the next move
    void Requery();      // runs the query again and moves to the first row
    EditMode GetEditMode() const;
    bool Updatable() const;

    QString Source() const; // the record source it was opened with

    // Values of any row without moving the current row (grids).
    QVariant PeekValue(long position, int column) const;

    void SetListener(RecordsetListener* listener); // one listener (the data control)

    bool operator==(const Recordset& other) const { return impl_ == other.impl_; }

private:
    friend class Database;
    friend class Field;
    friend QVariantList RowOf(const Recordset& rs, int count);
    explicit Recordset(std::shared_ptr<detail::RecordsetImpl> impl) : impl_(std::move(impl)) {}
    detail::RecordsetImpl& impl() const;
    std::shared_ptr<detail::RecordsetImpl> impl_;
};

// The current row's values in column order: every column, or with `count`
// exactly that many (the first `count` columns, nulls after the last one),
// so a row reads the same from a table with fewer or more columns. Throws as
// Value does (3021 without a current row).
QVariantList RowOf(const Recordset& rs, int count = -1);

} // namespace dao
