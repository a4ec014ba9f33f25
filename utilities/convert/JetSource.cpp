// The reader of Jet databases, over libmdb. libmdb hands every value over as
// text; the column's type says how to read it back. libmdb can loop or crash
// on a damaged file, so only the reader's own child process runs this
// (JetChild.cpp).
#include "utilities/convert/SourceReader.h"

#include "platform/dao/Error.h"

#include <QFile>
#include <mdbtools.h>
#include <memory>

namespace convert {
namespace {

constexpr size_t kBindSize = 1 << 20; // memos longer than libmdb's default buffer stay whole

ColumnType TypeOf(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL: return ColumnType::YesNo;
    case MDB_BYTE:
    case MDB_INT: return ColumnType::Integer;
    case MDB_LONGINT: return ColumnType::Long;
    case MDB_MONEY: return ColumnType::Currency;
    case MDB_FLOAT:
    case MDB_DOUBLE: return ColumnType::Double;
    case MDB_NUMERIC: return ColumnType::Numeric;
    case MDB_DATETIME: return ColumnType::DateTime;
    case MDB_TEXT: return ColumnType::Text;
    case MDB_MEMO: return ColumnType::Memo;
    default: return ColumnType::Other;
    }
}

// `text` (as libmdb renders a value of `type`) as a typed value. libmdb gives
// no length for a null value; a text column's empty value reads as "".
QVariant Typed(ColumnType type, const QByteArray& text)
{
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo: return QString::fromUtf8(text);
    case ColumnType::YesNo: return text == "1";
    default: break;
    }
    if (text.isEmpty())
        return QVariant();
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::Long: return text.toInt();
    case ColumnType::Double:
    case ColumnType::Numeric:
    case ColumnType::Currency: return text.toDouble();
    case ColumnType::DateTime: {
        const QDateTime dt = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid())
            return QVariant();
        return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
    }
    default: return QString::fromUtf8(text);
    }
}

struct CloseMdb
{
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};

// The handle is closed on every way out, the constructor's refusal of a file
// whose catalogue cannot be read included.
using MdbFile = std::unique_ptr<MdbHandle, CloseMdb>;

class JetSource : public SourceReader
{
public:
    explicit JetSource(const QString& path) : mdb_(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS))
    {
        if (!mdb_ || !mdb_read_catalog(mdb_.get(), MDB_TABLE))
            throw dao::Error::Of(dao::errNotADatabase, path);
        mdb_set_date_fmt(mdb_.get(), "%Y-%m-%d %H:%M:%S");
        mdb_set_boolean_fmt_numbers(mdb_.get());
        mdb_set_bind_size(mdb_.get(), kBindSize);
    }

    QString Engine() const override { return QStringLiteral("Jet"); }

    QStringList TableNames() const override
    {
        QStringList names;
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
                names << QString::fromUtf8(entry->object_name);
        }
        return names;
    }

    std::vector<SourceColumn> Columns(const QString& table) const override
    {
        MdbTableDef* def = Open(table);
        std::vector<SourceColumn> out = ColumnsOf(def);
        mdb_free_tabledef(def);
        return out;
    }

    SourceTable Read(const QString& table) const override
    {
        MdbTableDef* def = Open(table);
        SourceTable t;
        t.columns = ColumnsOf(def);
        const int n = int(t.columns.size());
        std::vector<QByteArray> buffers(n, QByteArray(int(kBindSize), '\0'));
        std::vector<int> lengths(n, 0);
        for (int i = 0; i < n; ++i)
            mdb_bind_column(def, i + 1, buffers[i].data(), &lengths[i]);
        mdb_rewind_table(def);
        while (mdb_fetch_row(def)) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row.append(Typed(t.columns[i].type, QByteArray(buffers[i].constData(), lengths[i])));
            t.rows.push_back(std::move(row));
        }
        mdb_free_tabledef(def);
        return t;
    }

private:
    MdbTableDef* Open(const QString& table) const
    {
        for (const QString& name : TableNames()) {
            if (name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            QByteArray utf8 = name.toUtf8();
            MdbTableDef* def = mdb_read_table_by_name(mdb_.get(), utf8.data(), MDB_TABLE);
            if (!def || !mdb_read_columns(def)) {
                if (def)
                    mdb_free_tabledef(def);
                throw dao::Error::Of(dao::errCannotOpen, table);
            }
            return def;
        }
        throw dao::Error::Of(dao::errNoSuchObject, table);
    }

    static std::vector<SourceColumn> ColumnsOf(MdbTableDef* def)
    {
        std::vector<SourceColumn> out;
        for (unsigned i = 0; i < def->num_cols; ++i) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
            out.push_back({QString::fromUtf8(col->name), TypeOf(col->col_type)});
        }
        return out;
    }

    MdbFile mdb_;
};

} // namespace

std::unique_ptr<SourceReader> OpenJetInProcess(const QString& path)
{
    return std::make_unique<JetSource>(path);
}

} // namespace convert
