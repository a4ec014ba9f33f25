#pragma once
// Column definitions and the conversion of values by a column's declared type.
//
// Declared types of our data files: TEXT(n) (at most n characters), MEMO,
// DOUBLE, INTEGER (16-bit), YESNO (0/1) and DATETIME ("YYYY-MM-DD" or
// "YYYY-MM-DD HH:MM:SS"). Values are handed around as QVariant: null, QString,
// double, int, bool, QDate (a date without time) or QDateTime.

#include <QString>
#include <QVariant>
#include <vector>

struct sqlite3_stmt;

namespace dao {

enum class FieldType { Text, Memo, Double, Integer, YesNo, DateTime, Other };

struct FieldInfo
{
    QString name;
    FieldType type = FieldType::Other;
    int size = 0;           // Text: the most characters it holds; 0 otherwise
    bool required = false;  // NOT NULL
    QString declaredType;   // as written in the schema
    QString table;          // the table the column comes from, when known
};

using FieldInfos = std::vector<FieldInfo>;

// The type of a declared column type ("TEXT(15)" -> Text, size 15).
FieldInfo ParseDeclaredType(const QString& name, const QString& declared);

// The value to store for `value` in a column of `field`'s type. Throws
// dao::Error 3421 when it does not convert (NaN is no number), naming the
// value and the field, 3163 when a text is longer than
// the column, 3349 when a number is too large for an Integer column. Blank
// text into a number, yes/no or date column stores null.
QVariant ToStorage(const FieldInfo& field, const QVariant& value);

// The typed value of a stored value.
QVariant FromStorage(const FieldInfo& field, const QVariant& stored);

// The value the engine holds in column `i` of the statement's current row,
// untyped: null, a 64-bit integer, a double, a text or a blob (QByteArray).
QVariant StoredValue(sqlite3_stmt* s, int i);

// The typed value of column `i` of the statement's current row, as
// FromStorage gives it for the value the engine holds there, without
// building that value first: every column of every row read takes this way.
QVariant ColumnValue(const FieldInfo& field, sqlite3_stmt* s, int i);

} // namespace dao
