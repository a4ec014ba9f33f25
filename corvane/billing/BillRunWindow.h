#pragma once
// What the bill run, the past-due notices and the reprints share in the main
// window: counting a table's rows, the account list's place, and the preview
// of a bills print file.

#include <QString>
#include <QVariant>

class QWidget;

namespace dao {
class Database;
class DataControl;
} // namespace dao

namespace billing {

// The rows of `table` (a fixed table name); 0 when it cannot be read.
long TableRows(dao::Database& db, const QString& table);

// The bookmark of the data control's current row; null when it has none.
QVariant ListBookmark(dao::DataControl* dc);

// The preview of the bills print file `fileName` of `count` slots over
// `owner`, the report font capped at 10 points while it is open. True when it
// reached the printer.
bool PreviewBillsFile(QWidget* owner, const QString& fileName, int count);

} // namespace billing
