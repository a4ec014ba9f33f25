#pragma once
// The identity of a recordset's current row: its rowid in its table, which
// names the row whatever other rows come and go (another program's adds and
// deletes move the row's place in a list, never its rowid). A write names
// the row it changes by it.

#include <QByteArray>
#include <QtGlobal>

namespace dao {

class Recordset;

// The current row's rowid; 3021 without a current row.
qint64 RowIdOf(const Recordset& rs);
// The bookmark of the row whose rowid is `rowId` (Recordset::SetBookmark
// finds it in a recordset over its table, whatever its place).
QByteArray BookmarkOfRowId(qint64 rowId);

} // namespace dao
