#pragma once
// Read access to a version 4 data file, whatever engine wrote it: tables,
// their columns in order and their rows, each value typed (null, QString,
// double, int, bool, QDate or QDateTime). The reader is chosen by the file's
// first bytes: a Jet database is read through libmdb, a SQLite file in the
// version 4 layout through the database layer. Nothing here writes.
//
// Failures throw dao::Error: 3024 when the file is missing, 3343 when its
// signature is neither, 3078 for a table it does not hold, 3051 when it
// cannot be read.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QDate>
#include <QIODevice>
#include <memory>
#include <optional>
#include <vector>

namespace convert {

enum class ColumnType { Text, Memo, Integer, Long, Double, Numeric, Currency, YesNo, DateTime, Other };

struct SourceColumn {
    QString name;
    ColumnType type = ColumnType::Other;
};

struct SourceTable {
    std::vector<SourceColumn> columns;
    std::vector<QVariantList> rows; // each as long as `columns`
};

class SourceReader
{
public:
    virtual ~SourceReader() = default;
    // "Jet" or "SQLite".
    virtual QString Engine() const = 0;
    virtual QStringList TableNames() const = 0;
    // The columns of `table` in order (3078 when there is no such table).
    virtual std::vector<SourceColumn> Columns(const QString& table) const = 0;
    // Every row of `table` in stored order.
    virtual SourceTable Read(const QString& table) const = 0;

    // Table names compare without regard to case, as the old engine did.
    bool HasTable(const QString& table) const;
    // `table` read and sorted by the named columns (as "ORDER BY a, b").
    SourceTable ReadOrdered(const QString& table, const QStringList& orderBy) const;
};

enum class FileKind { Missing, Jet, SQLite, Unknown };
// What the file's signature says it is.
FileKind DetectFileKind(const QString& path);

// A reader for `path`, chosen by its signature.
std::unique_ptr<SourceReader> OpenSource(const QString& path);

// A Jet file, read whole by a child process (ConvertReader beside the
// program) under a time and memory limit, since the Jet library can hang or
// crash on a damaged file. 3343 when the child cannot read it, runs out of
// time or memory, or dies: the window never hangs or ends with it. The last
// file read is kept, so asking again about the same unchanged file does not
// read it again.
std::unique_ptr<SourceReader> OpenJetSource(const QString& path);

// The libmdb reader in this process; only the child process calls it.
std::unique_ptr<SourceReader> OpenJetInProcess(const QString& path);

// Writes every table of `reader` (columns and rows) to `out`, as the child
// hands it over.
void WriteTables(QIODevice& out, const SourceReader& reader);

// The child process the Jet reader runs: `program` with `arguments` and the
// file's path appended, stopped after `timeoutMs`. Tests put a stand-in in its
// place; an empty program puts the real one back.
void SetJetReaderForTests(const QString& program, const QStringList& arguments, int timeoutMs);

// Orders rows stably by the given columns: nulls first, texts without regard
// to case, numbers and dates by value (the old engine's ORDER BY).
void SortRows(SourceTable& table, const QStringList& orderBy);

// The value as a date when it is one or a text that reads as one.
std::optional<QDate> AsDate(const QVariant& value);

} // namespace convert
