/*
 * Reads an old data file as tables of typed values. OpenSource looks at the file's first bytes and
 * returns either the SQLite reader defined here or the Jet reader, and callers then work through
 * SourceReader without needing to know which. ReadOrdered reads a whole table and sorts it in
 * memory with SortRows, so the order follows the same rules for both engines. AsDate turns single
 * cells into dates.
 */
#include "utilities/convert/SourceReader.h"

#include "platform/dao/Database.h"
#include "platform/runtime/Runtime.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace convert {
namespace {

// A version 4 file kept by SQLite: columns typed by their declared types,
// read through the database layer, opened read-only. (Not in exclusive
// locking mode: a read-only connection cannot take it on a file in WAL mode,
// the mode of every file of the current version. A file that another program
// holds exclusively is still refused, with 3045.)
class SqliteSource : public SourceReader
{
public:
    explicit SqliteSource(const QString& path) : db_(dao::Database::Open(path, {false, true})) {}

    QString Engine() const override { return QStringLiteral("SQLite"); }
    QStringList TableNames() const override { return db_.TableNames(); }

    std::vector<SourceColumn> Columns(const QString& table) const override
    {
        std::vector<SourceColumn> out;
        // RealName comes first, so a table name in other letter case works and an unknown one
        // throws before the fields are asked for.
        for (const dao::FieldInfo& f : db_.Fields(RealName(table)))
            out.push_back({f.name, TypeOf(f.type)});
        return out;
    }

    // Rows are filled by position: value i of a row belongs to columns[i]. The whole table is held
    // in memory when this returns.
    SourceTable Read(const QString& table) const override
    {
        SourceTable t;
        t.columns = Columns(table);
        // db_ is const inside this method, while the recordset is opened through a non-const
        // Database. db_ is not declared const itself, which is what permits the cast.
        auto& db = const_cast<dao::Database&>(db_);
        dao::Recordset rs = db.OpenRecordset(RealName(table));
        const int n = int(t.columns.size());
        for (; !rs.EOF_(); rs.MoveNext()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(rs.Value(i));
            t.rows.push_back(std::move(row));
        }
        return t;
    }

private:
    // Returns the spelling stored in the file, which the database calls are then given. Throws
    // when no table matches.
    QString RealName(const QString& table) const
    {
        for (const QString& name : db_.TableNames())
            if (name.compare(table, Qt::CaseInsensitive) == 0)
                return name;
        throw dao::Error::Of(dao::errNoSuchObject, table);
    }

    static ColumnType TypeOf(dao::FieldType t)
    {
        // Listing the values without a default lets the compiler warn when a FieldType is added.
        // Long, Numeric and Currency are not produced by this reader.
        switch (t) {
        case dao::FieldType::Text: return ColumnType::Text;
        case dao::FieldType::Memo: return ColumnType::Memo;
        case dao::FieldType::Double: return ColumnType::Double;
        case dao::FieldType::Integer: return ColumnType::Integer;
        case dao::FieldType::YesNo: return ColumnType::YesNo;
        case dao::FieldType::DateTime: return ColumnType::DateTime;
        case dao::FieldType::Other: break;
        }
        return ColumnType::Other;
    }

    dao::Database db_;
};

// -1, 0, 1 as the old engine orders two values of one column.
int CompareValues(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal, and a single null comes before any value.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int ta = a.typeId(), tb = b.typeId();
    // One text is enough to compare both as text, so the number 10 sorts before the text "9".
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    if (ta == QMetaType::QDate || ta == QMetaType::QDateTime) {
        // A plain date converts to the start of its day, so it sorts before a later time on the
        // same date.
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // What remains compares as numbers; false counts as 0 and so precedes true.
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

bool SourceReader::HasTable(const QString& table) const
{
    const QStringList names = TableNames();
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& n) { return n.compare(table, Qt::CaseInsensitive) == 0; });
}

SourceTable SourceReader::ReadOrdered(const QString& table, const QStringList& orderBy) const
{
    SourceTable t = Read(table);
    SortRows(t, orderBy);
    return t;
}

void SortRows(SourceTable& table, const QStringList& orderBy)
{
    // The names are turned into column positions before sorting, so an unknown name throws while
    // the rows are still in their old order.
    std::vector<int> keys;
    for (const QString& name : orderBy) {
        auto it = std::find_if(table.columns.begin(), table.columns.end(), [&](const SourceColumn& c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == table.columns.end())
            throw dao::Error::Of(dao::errUnknownName, name);
        keys.push_back(int(it - table.columns.begin()));
    }
    // The first key that differs decides. Rows equal in every key return false both ways, as
    // stable_sort requires, and keep their stored order; an empty `orderBy` therefore changes
    // nothing. value(k) yields a null for a row that is too short.
    std::stable_sort(table.rows.begin(), table.rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        for (int k : keys) {
            const int c = CompareValues(a.value(k), b.value(k));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

std::optional<QDate> AsDate(const QVariant& value)
{
    // The time of a date-time is dropped. Numbers and nulls give no date, so a numeric cell is not
    // read as a day count.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? std::optional(value.toDate()) : std::nullopt;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? std::optional(value.toDateTime().date()) : std::nullopt;
    case QMetaType::QString:
        return rt::ParseDate(value.toString().trimmed());
    default:
        return std::nullopt;
    }
}

FileKind DetectFileKind(const QString& path)
{
    QFile f(path);
    // A folder is not a file either, so it is reported as Missing.
    if (!QFileInfo(path).isFile())
        return FileKind::Missing;
    // A file that exists but cannot be opened ends up as "not a database" in OpenSource, not as
    // missing.
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Unknown;
    // 32 bytes cover both signatures: 16 for SQLite, and 4 + 15 = 19 for Jet. A shorter file gives
    // a shorter `head` and simply fails the tests.
    const QByteArray head = f.read(32);
    // The length is given because the 16th byte is a NUL, at which a plain C string would end.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return FileKind::SQLite;
    // Jet 3/4 and ACE files: a page-0 header of 00 01 00 00 and the engine's name.
    if (head.size() >= 20 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4))
        && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return FileKind::Jet;
    return FileKind::Unknown;
}

std::unique_ptr<SourceReader> OpenSource(const QString& path)
{
    switch (DetectFileKind(path)) {
    case FileKind::Missing: throw dao::Error::Of(dao::errFileNotFound, path);
    case FileKind::SQLite: return std::make_unique<SqliteSource>(path);
    case FileKind::Jet: return OpenJetSource(path);
    case FileKind::Unknown: break;
    }
    throw dao::Error::Of(dao::errNotADatabase, path);
}

} // namespace convert
