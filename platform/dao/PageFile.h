#pragma once
// A data file read page by page as the engine lays it out on disk, for the
// repair of damaged files. The engine stops at the first damaged page of a
// table; this reader finds the rows on every page that can still be read,
// whatever happened to the pages above it, and counts the entries of indexes.
// It never writes.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <limits>

namespace dao::detail {

// One row of a table page: the rowid and the values in column order (null,
// qint64, double, QString, or QByteArray for a blob).
struct RawRow
{
    qint64 rowid = 0;
    QVariantList values;
};

class PageFile
{
public:
    ~PageFile();
    // False when the file holds no data file at all. A header that starts
    // with the engine's mark and gives a page size is taken as it is; one
    // whose mark or page size is damaged is a data file's only when the first
    // page, read at the page size the header gives or at any other the engine
    // uses, holds the rows of a schema with a table. Random bytes and text
    // never read so. Only whole pages are read: a cut page holds nothing.
    bool open(const QString& path);

    // Whether the header starts with the engine's mark, and whether the
    // page size the pages are read at is the one it gives (both true for a
    // sound header).
    bool marked() const { return marked_; }
    bool pageSizeAsStated() const { return pageSizeAsStated_; }
    int pageSize() const { return pageSize_; }
    // The page size the header gives (0 when it gives none the engine uses).
    int statedPageSize() const;

    qint64 pageCount() const { return pages_; }
    // The length in pages the header states (0 when the header's count is
    // not current): above pageCount() when the file was cut short.
    qint64 statedPageCount() const;

    // The pages of a table's tree from `root`: the leaves reached, whether a
    // page of the tree could not be read.
    // `missing` holds the rowid ranges under the pages that could not be
    // read, as far as the pages above them tell (`last` is kNoEnd when the
    // range has no known end), with the page's depth in the tree.
    static constexpr qint64 kNoEnd = std::numeric_limits<qint64>::max();
    struct LostRange
    {
        qint64 first = 0;
        qint64 last = kNoEnd;
        int depth = 0;
    };
    struct TableTree
    {
        QList<quint32> leaves;
        bool damaged = false;
        QList<LostRange> missing;
        bool unbounded = false;
        qint64 highestKey = 0; // the highest key an interior page holds
    };
    TableTree walkTable(quint32 root) const;

    // An index's tree from `root`: its entries' rowids on the pages that can
    // be read; `damaged` when a page of it could not be.
    struct IndexTree
    {
        qint64 entries = 0;
        QSet<qint64> rowids;
        bool damaged = false;
    };
    IndexTree walkIndex(quint32 root) const;

    // The pages on the free list (old rows that must not come back).
    QSet<quint32> freePages() const;
    // Every page that reads as a table leaf.
    QList<quint32> tableLeaves() const;

    // The rows of a table leaf; `bad` counts the cells that could not be
    // read, `badRowids` the rowids of those whose rowid could.
    QList<RawRow> leafRows(quint32 page, int* bad, QList<qint64>* badRowids = nullptr) const;

private:
    const uchar* page(quint32 n) const; // nullptr when out of range
    int headerOffset(quint32 n) const { return n == 1 ? 100 : 0; }
    bool validTreePage(quint32 n, uchar* kind, int* cells, int* pointers) const;
    // Reads the file at `size` bytes a page, `reserved` of them kept at each
    // page's end; false when the engine uses no such size.
    bool usePageSize(int size, int reserved);
    // Whether the first page's tree holds a schema row of a table.
    bool schemaOnFirstPage() const;
    // The payload of a cell starting at `at` of `pageBytes`: local bytes then
    // the overflow chain. False when it leaves the page or the chain breaks.
    bool payload(const uchar* pageBytes, int at, qint64 size, bool index, QByteArray* out) const;

    QFile file_;
    const uchar* data_ = nullptr;
    qint64 pages_ = 0;
    int pageSize_ = 0;
    int usable_ = 0;
    bool marked_ = false;
    bool pageSizeAsStated_ = false;
};

// The values of a record (the engine's row format); false when it is not one.
bool DecodeRecord(const QByteArray& record, QVariantList* values);

} // namespace dao::detail
