// Reading the engine's file format directly: the 100-byte header, tree pages
// (table interior 5, table leaf 13, index interior 2, index leaf 10), cells with
// their overflow chains, records and the free list. Every length and page
// number read from the file is checked before it is used.
#include "platform/dao/PageFile.h"

#include <cstring>
#include <optional>

namespace dao::detail {

namespace {

constexpr uchar kIndexInterior = 2;
constexpr uchar kTableInterior = 5;
constexpr uchar kIndexLeaf = 10;
constexpr uchar kTableLeaf = 13;

quint32 Be32(const uchar* p)
{
    // Each byte is widened to quint32 before the shift: a plain uchar would promote to int, and a
    // top byte of 0x80 or more would be shifted into its sign bit.
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}
int Be16(const uchar* p) { return (int(p[0]) << 8) | int(p[1]); }

// The engine's variable-length integer at `p` (at most 9 bytes, none past
// `end`); 0 bytes read when it runs past the end.
int Varint(const uchar* p, const uchar* end, qint64* value)
{
    // Each byte gives seven bits, high ones first, and its top bit says that another follows: 0x81
    // 0x00 gives (1 << 7) | 0 = 128 in two bytes.
    quint64 v = 0;
    for (int i = 0; i < 9; ++i) {
        if (p + i >= end)
            return 0;
        // The ninth byte gives all its eight bits, since 8 * 7 + 8 makes exactly 64; it has no
        // continuation bit to test.
        if (i == 8) {
            v = (v << 8) | p[i];
            *value = qint64(v);
            return 9;
        }
        v = (v << 7) | (p[i] & 0x7f);
        if (!(p[i] & 0x80)) {
            *value = qint64(v);
            return i + 1;
        }
    }
    return 0;
}

// The bytes a value takes in the record's body, or -1 for a type no record may hold. Types 8 and 9
// are the constants 0 and 1 and take none. From 12 on, even types are blobs and odd ones text: 16
// and 17 are both 2 bytes long, 12 and 13 both empty.
qint64 SerialSize(qint64 type)
{
    static const int sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 0)
        return -1;
    if (type <= 9)
        return sizes[type];
    if (type == 10 || type == 11)
        return -1;
    return (type - 12) / 2;
}

} // namespace

// Walks the header's types and the body's values side by side. On false, `values` may already hold
// the columns read before the failure, so callers must discard it.
bool DecodeRecord(const QByteArray& record, QVariantList* values)
{
    values->clear();
    const auto* begin = reinterpret_cast<const uchar*>(record.constData());
    const uchar* end = begin + record.size();
    qint64 headerSize = 0;
    int n = Varint(begin, end, &headerSize);
    // The header's size counts its own varint, so it can't be less than `n`.
    if (n == 0 || headerSize < n || headerSize > record.size())
        return false;
    const uchar* types = begin + n;
    const uchar* body = begin + headerSize;
    const uchar* at = body;
    while (types < begin + headerSize) {
        qint64 type = 0;
        n = Varint(types, begin + headerSize, &type);
        if (n == 0)
            return false;
        types += n;
        const qint64 size = SerialSize(type);
        // This one check keeps every read of `at` below inside the record; compared as a remaining
        // length, a huge size can't overflow a pointer.
        if (size < 0 || size > end - at)
            return false;
        if (type == 0) {
            values->append(QVariant());
        } else if (type <= 6) {
            // Starting from all ones keeps short negative numbers negative: the single byte 0xFE
            // gives -2, not 254.
            qint64 v = (at[0] & 0x80) ? -1 : 0;
            for (qint64 i = 0; i < size; ++i)
                v = qint64((quint64(v) << 8) | at[i]);
            values->append(v);
        } else if (type == 7) {
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = (bits << 8) | at[i];
            double d;
            std::memcpy(&d, &bits, sizeof d);
            values->append(d);
        } else if (type == 8 || type == 9) {
            // These types carry their value in the type itself: 8 is 0 and 9 is 1.
            values->append(qint64(type - 8));
        } else if (type % 2 == 0) {
            values->append(QByteArray(reinterpret_cast<const char*>(at), int(size)));
        } else {
            values->append(QString::fromUtf8(reinterpret_cast<const char*>(at), int(size)));
        }
        at += size;
    }
    // A record's values fill it exactly.
    return at == end;
}

PageFile::~PageFile()
{
    if (data_)
        file_.unmap(const_cast<uchar*>(data_));
}

// Tries the header's own page size first, then each power of two. The mark is enough to accept a
// usable stated size; without it the schema rows must show that the size is right.
bool PageFile::open(const QString& path)
{
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly) || file_.size() < 100)
        return false;
    data_ = file_.map(0, file_.size());
    if (!data_)
        return false;
    marked_ = std::memcmp(data_, "SQLite format 3\0", 16) == 0;
    const int stated = statedPageSize();
    // Byte 20 of the header is the number of bytes reserved at the end of each page. usePageSize()
    // must come before schemaOnFirstPage(), which reads pages at the size set here.
    if (stated != 0 && usePageSize(stated, data_[20])) {
        pageSizeAsStated_ = true;
        if (marked_ || schemaOnFirstPage())
            return true;
    }
    // The header is damaged: the pages say whether this is a data file, read
    // at each page size the engine uses (with no reserved bytes, as ours have).
    pageSizeAsStated_ = false;
    for (int size = 512; size <= 65536; size *= 2) {
        if (usePageSize(size, 0) && schemaOnFirstPage()) {
            // Can still be true here, when the stated size was right but the reserved byte spoiled
            // the first try.
            pageSizeAsStated_ = size == stated;
            return true;
        }
    }
    // With no pages, page() returns nullptr for any number, so nothing is read at the last size
    // tried.
    pages_ = 0;
    return false;
}

int PageFile::statedPageSize() const
{
    // Two bytes can't hold 65536, so the header writes it as 1.
    int size = Be16(data_ + 16);
    if (size == 1)
        size = 65536;
    return size >= 512 && (size & (size - 1)) == 0 ? size : 0;
}

bool PageFile::usePageSize(int size, int reserved)
{
    // At least 480 bytes must stay usable: a 512-byte page may reserve 32 bytes, but not 33.
    if (size < 512 || size > 65536 || (size & (size - 1)) != 0 || size - reserved < 480)
        return false;
    pageSize_ = size;
    usable_ = size - reserved;
    // The division drops a partial last page, which keeps page() from returning one that runs past
    // the mapping.
    pages_ = file_.size() / pageSize_;
    return true;
}

bool PageFile::schemaOnFirstPage() const
{
    // Page 1 is always the root of the schema table. A table's own root must therefore lie above
    // 1, which the row test uses as further evidence.
    for (quint32 leaf : walkTable(1).leaves) {
        int bad = 0;
        for (const RawRow& row : leafRows(leaf, &bad)) {
            // type, name, tbl_name, rootpage, sql
            if (row.values.size() == 5 && row.values[0].typeId() == QMetaType::QString &&
                row.values[0].toString() == QLatin1String("table") && row.values[1].typeId() == QMetaType::QString &&
                row.values[3].typeId() == QMetaType::LongLong && row.values[3].toLongLong() > 1 &&
                row.values[4].typeId() == QMetaType::QString)
                return true;
        }
    }
    return false;
}

const uchar* PageFile::page(quint32 n) const
{
    if (n == 0 || n > pages_)
        return nullptr;
    // Page numbers start at 1: at 4096 bytes a page, page 3 begins at byte 8192.
    return data_ + qint64(n - 1) * pageSize_;
}

// Checks the page header and where each cell starts, not what the cells contain. The outputs count
// only when it returns true; `pointers` is then the offset of the cell pointer array from the
// page's start.
bool PageFile::validTreePage(quint32 n, uchar* kind, int* cells, int* pointers) const
{
    const uchar* p = page(n);
    if (!p)
        return false;
    const int h = headerOffset(n);
    *kind = p[h];
    if (*kind != kIndexInterior && *kind != kTableInterior && *kind != kIndexLeaf && *kind != kTableLeaf)
        return false;
    // Interior pages have a header four bytes longer, for the number of their rightmost child.
    const bool interior = *kind == kIndexInterior || *kind == kTableInterior;
    *cells = Be16(p + h + 3);
    *pointers = h + (interior ? 12 : 8);
    if (*pointers + 2 * *cells > usable_)
        return false;
    // A stored 0 stands for 65536, so it sets no lower bound here.
    const int contentStart = Be16(p + h + 5);
    for (int i = 0; i < *cells; ++i) {
        const int at = Be16(p + *pointers + 2 * i);
        // A cell can't overlap the pointer array, and its first four bytes must fit in the page:
        // walkTable() and walkIndex() read a child's page number there without checking again.
        if (at < *pointers + 2 * *cells || at > usable_ - 4 || (contentStart != 0 && at < contentStart))
            return false;
    }
    return true;
}

bool PageFile::payload(const uchar* pageBytes, int at, qint64 size, bool index, QByteArray* out) const
{
    // The most payload a cell keeps on its own page. With 4096 usable bytes this is 4061 for a
    // table leaf and 1002 for an index; `minLocal` is 489 for both.
    const qint64 maxLocal = index ? (qint64(usable_ - 12) * 64 / 255 - 23) : usable_ - 35;
    const qint64 minLocal = qint64(usable_ - 12) * 32 / 255 - 23;
    if (size < 0 || size > qint64(pages_) * usable_)
        return false;
    qint64 local = size;
    if (size > maxLocal) {
        // The local part is chosen so that the overflow pages are filled if possible. For 5000
        // bytes in a table leaf: 489 + (5000 - 489) % 4092 = 908, leaving 4092, exactly one
        // overflow page.
        local = minLocal + (size - minLocal) % (usable_ - 4);
        if (local > maxLocal)
            local = minLocal;
    }
    // The four extra bytes are the first overflow page's number, which follows the local part only
    // when the payload spills.
    if (at + local + (local < size ? 4 : 0) > usable_)
        return false;
    out->resize(int(size));
    char* dst = out->data();
    std::memcpy(dst, pageBytes + at, size_t(local));
    qint64 done = local;
    if (done == size)
        return true;
    quint32 next = Be32(pageBytes + at + local);
    qint64 hops = 0;
    while (done < size) {
        const uchar* p = page(next);
        // A chain longer than its payload needs loops.
        if (!p || ++hops > size / (usable_ - 4) + 1)
            return false;
        // An overflow page starts with the number of the next one, so it carries four bytes less
        // than the usable size.
        const qint64 take = std::min<qint64>(size - done, usable_ - 4);
        std::memcpy(dst + done, p + 4, size_t(take));
        done += take;
        next = Be32(p);
    }
    return true;
}

qint64 PageFile::statedPageCount() const
{
    // The count is current only while the header's two change counters agree.
    if (std::memcmp(data_ + 24, data_ + 92, 4) != 0)
        return 0;
    return Be32(data_ + 28);
}

PageFile::TableTree PageFile::walkTable(quint32 root) const
{
    TableTree tree;
    QSet<quint32> seen;
    // A page holds the rowids in (low, high]; a high of nullopt has no known end.
    std::function<void(quint32, int, qint64, std::optional<qint64>)> walk =
        [&](quint32 n, int depth, qint64 low, std::optional<qint64> high) {
            uchar kind = 0;
            int cells = 0, pointers = 0;
            // The set of pages seen and the depth limit end the walk on trees whose page numbers
            // form a loop. A page reached a second time counts as damage too.
            if (depth > 40 || seen.contains(n) || !validTreePage(n, &kind, &cells, &pointers)
                || (kind != kTableInterior && kind != kTableLeaf)) {
                tree.damaged = true;
                // With root keys 10 and 20, an unreadable second child is noted as rowids 11 to 20
                // at depth 1. The test on `low` keeps low + 1 from overflowing.
                tree.missing << LostRange{low < kNoEnd ? low + 1 : low, high.value_or(kNoEnd), depth};
                if (!high)
                    tree.unbounded = true;
                return;
            }
            seen.insert(n);
            if (kind == kTableLeaf) {
                tree.leaves << n;
                return;
            }
            const uchar* p = page(n);
            qint64 below = low;
            for (int i = 0; i < cells; ++i) {
                const uchar* cell = p + Be16(p + pointers + 2 * i);
                qint64 key = 0;
                // An interior cell is the child's page number in four bytes, then the highest
                // rowid under that child.
                if (Varint(cell + 4, p + usable_, &key) == 0 || key < below) {
                    // Keys out of order: the ranges of this page say nothing.
                    walk(Be32(cell), depth + 1, below, std::nullopt);
                    continue;
                }
                walk(Be32(cell), depth + 1, below, key);
                below = key;
                tree.highestKey = std::max(tree.highestKey, key);
            }
            // The rightmost child has no key of its own: it takes what lies above the last good
            // key, up to this page's own limit.
            walk(Be32(p + headerOffset(n) + 8), depth + 1, below, high);
        };
    // Rowids start at 1 unless a program chose others.
    walk(root, 0, 0, std::nullopt);
    return tree;
}

PageFile::IndexTree PageFile::walkIndex(quint32 root) const
{
    IndexTree tree;
    QSet<quint32> seen;
    std::function<void(quint32, int)> walk = [&](quint32 n, int depth) {
        uchar kind = 0;
        int cells = 0, pointers = 0;
        if (depth > 40 || seen.contains(n) || !validTreePage(n, &kind, &cells, &pointers)
            || (kind != kIndexInterior && kind != kIndexLeaf)) {
            tree.damaged = true;
            return;
        }
        seen.insert(n);
        const uchar* p = page(n);
        const bool interior = kind == kIndexInterior;
        // Unlike a table's, an index's interior cells hold entries of their own, so they are
        // counted on every level and not just on the leaves.
        for (int i = 0; i < cells; ++i) {
            int at = Be16(p + pointers + 2 * i);
            if (interior) {
                walk(Be32(p + at), depth + 1);
                at += 4;
            }
            qint64 size = 0;
            const int n2 = Varint(p + at, p + usable_, &size);
            QByteArray record;
            QVariantList values;
            // An index record ends with the rowid of its row. A cell without one marks the tree
            // damaged, but the cells after it are still read.
            if (n2 == 0 || !payload(p, at + n2, size, true, &record) || !DecodeRecord(record, &values)
                || values.isEmpty() || values.last().typeId() != QMetaType::LongLong) {
                tree.damaged = true;
                continue;
            }
            ++tree.entries;
            // A set: a rowid that occurs twice leaves it smaller than `entries`.
            tree.rowids.insert(values.last().toLongLong());
        }
        if (interior)
            walk(Be32(p + headerOffset(n) + 8), depth + 1);
    };
    walk(root, 0);
    return tree;
}

QSet<quint32> PageFile::freePages() const
{
    QSet<quint32> free;
    quint32 trunk = Be32(data_ + 32);
    // A trunk page holds the next trunk's number, a count, then that many free page numbers. The
    // chain ends at 0, for which page() returns nullptr.
    while (const uchar* p = page(trunk)) {
        if (free.contains(trunk))
            break;
        free.insert(trunk);
        const quint32 count = Be32(p + 4);
        // The numbers must fit after the two leading fields: at most 1022 with 4096 usable bytes.
        // On a larger count the pages gathered so far are returned.
        if (count > quint32(usable_ / 4 - 2))
            break;
        for (quint32 i = 0; i < count; ++i)
            free.insert(Be32(p + 8 + 4 * i));
        trunk = Be32(p);
    }
    return free;
}

// Goes by page content alone, so leaves of the schema, of any table and of the free list all come
// back; freePages() tells the last apart.
QList<quint32> PageFile::tableLeaves() const
{
    QList<quint32> leaves;
    for (quint32 n = 1; n <= pages_; ++n) {
        uchar kind = 0;
        int cells = 0, pointers = 0;
        if (validTreePage(n, &kind, &cells, &pointers) && kind == kTableLeaf)
            leaves << n;
    }
    return leaves;
}

// A page that is no valid table leaf gives no rows and a `bad` of 0, not an error. `badRowids` is
// added to and not cleared, so one list can gather over several pages.
QList<RawRow> PageFile::leafRows(quint32 n, int* bad, QList<qint64>* badRowids) const
{
    QList<RawRow> rows;
    *bad = 0;
    uchar kind = 0;
    int cells = 0, pointers = 0;
    if (!validTreePage(n, &kind, &cells, &pointers) || kind != kTableLeaf)
        return rows;
    const uchar* p = page(n);
    for (int i = 0; i < cells; ++i) {
        int at = Be16(p + pointers + 2 * i);
        qint64 size = 0, rowid = 0;
        // A table leaf cell is the payload's size, the rowid, then the payload. The rowid is read
        // before the payload, so it can still be reported when the record is broken.
        int k = Varint(p + at, p + usable_, &size);
        const int k2 = k ? Varint(p + at + k, p + usable_, &rowid) : 0;
        QByteArray record;
        RawRow row;
        if (k == 0 || k2 == 0) {
            ++*bad;
            continue;
        }
        if (!payload(p, at + k + k2, size, false, &record) || !DecodeRecord(record, &row.values)) {
            ++*bad;
            if (badRowids)
                badRowids->append(rowid);
            continue;
        }
        row.rowid = rowid;
        rows << row;
    }
    return rows;
}

} // namespace dao::detail
