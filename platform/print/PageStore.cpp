/*
 * Keeps a document's pages, the first ones and the newest in memory and the rest packed in a
 * temporary file. Append moves the page before the new one out once enough are held, through Store
 * and Encode. At reads a page back through Load and Decode and keeps a few recent ones, while Edit
 * holds one stored page open for change until Release writes it again. An entry either owns its
 * page or has a place in the file, and its size is known in both cases.
 */
#include "platform/print/PageStore.h"

#include "platform/print/Document.h"

#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>
#include <algorithm>

namespace print {

namespace {

// Stored pages read back and kept at hand: the preview shows two at most,
// a thumbnail view paints a few rows at a time.
constexpr size_t kRecent = 8;

// Packs a page as its size, its fonts, then its items with an index into those fonts. Decode reads
// the same fields in the same order, so the two must be changed together.
QByteArray Encode(const Page& page)
{
    // A page's items share a few fonts: each is written once.
    QList<FontSpec> fonts;
    std::vector<quint16> fontOf;
    fontOf.reserve(size_t(page.items.size()));
    for (const DrawItem& item : page.items) {
        qsizetype at = fonts.indexOf(item.font);
        if (at < 0) {
            at = fonts.size();
            fonts.append(item.font);
        }
        fontOf.push_back(quint16(at));
    }
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << page.width << page.height << quint32(fonts.size());
        for (const FontSpec& f : fonts)
            out << f.name << f.size << f.bold << f.italic;
        out << quint32(page.items.size());
        const QColor black(Qt::black);
        for (qsizetype i = 0; i < page.items.size(); ++i) {
            const DrawItem& item = page.items[i];
            // Black is marked by the flag alone and its colour left out. Decode then keeps the
            // colour of a new DrawItem, which therefore has to be black.
            const bool plain = item.color == black;
            out << quint8(item.kind) << item.rect << item.p1 << item.p2 << item.baseline << item.text
                << fontOf[size_t(i)] << item.penWidth << plain;
            if (!plain)
                out << item.color;
        }
    }
    // The items repeat their empty fields and fonts: a quick pass of the
    // compressor takes most of them out.
    return qCompress(bytes, 1);
}

std::unique_ptr<Page> Decode(const QByteArray& stored)
{
    const QByteArray bytes = qUncompress(stored);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    auto page = std::make_unique<Page>();
    quint32 fontCount = 0, itemCount = 0;
    in >> page->width >> page->height >> fontCount;
    QList<FontSpec> fonts(qsizetype{fontCount});
    for (FontSpec& f : fonts)
        in >> f.name >> f.size >> f.bold >> f.italic;
    in >> itemCount;
    page->items.resize(qsizetype(itemCount));
    for (DrawItem& item : page->items) {
        quint8 kind = 0;
        quint16 font = 0;
        bool plain = true;
        in >> kind >> item.rect >> item.p1 >> item.p2 >> item.baseline >> item.text >> font >> item.penWidth >> plain;
        item.kind = DrawItem::Kind(kind);
        item.font = font < fonts.size() ? fonts[font] : FontSpec{};
        if (!plain)
            in >> item.color;
    }
    return page;
}

} // namespace

PageStore::PageStore() = default;
PageStore::~PageStore() = default;

// Changing the limit drops all pages, so it belongs before the first Append. At least one page is
// held.
void PageStore::SetHeld(int pages)
{
    Clear();
    held_ = std::max(1, pages);
}

void PageStore::Clear()
{
    entries_.clear();
    recent_.clear();
    editing_ = -1;
    edited_.reset();
    // The scratch file is written from its start again; one that failed is
    // tried anew.
    if (fileFailed_)
        file_.reset();
    fileFailed_ = false;
    if (file_)
        file_->resize(0);
    end_ = 0;
}

// With 3 pages held, adding the fifth page stores the fourth, so pages 0 to 2 and the newest stay
// in memory. The returned reference survives growth of the list, as the page has its own
// allocation, but ends when that page is stored.
Page& PageStore::Append(Page page)
{
    if (!entries_.empty() && int(entries_.size()) > held_)
        Store(int(entries_.size()) - 1);
    Entry e;
    e.size = QSizeF(page.width, page.height);
    e.page = std::make_unique<Page>(std::move(page));
    entries_.push_back(std::move(e));
    return *entries_.back().page;
}

// Needs at least one page. The last page is in memory because Append stores a page only when
// another follows it.
Page& PageStore::Last()
{
    return *entries_.back().page;
}

const Page& PageStore::Last() const
{
    return *entries_.back().page;
}

QSizeF PageStore::SizeOf(int index) const
{
    return entries_.at(size_t(index)).size;
}

void PageStore::Store(int index)
{
    Entry& e = entries_[size_t(index)];
    if (!e.page || fileFailed_)
        return;
    if (!file_) {
        file_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("corvane-pages-XXXXXX")));
        if (!file_->open()) {
            file_.reset();
            fileFailed_ = true;
            return;
        }
    }
    const QByteArray bytes = Encode(*e.page);
    const qint64 at = end_;
    if (!file_->seek(at) || file_->write(bytes) != bytes.size()) {
        // The page stays in memory; so do the pages after it.
        fileFailed_ = true;
        return;
    }
    // The entry changes only after the whole write succeeded. A page edited again goes to the end
    // of the file, since its packed length may differ; its old bytes stay unused until Clear.
    e.offset = at;
    e.length = bytes.size();
    end_ = at + e.length;
    e.page.reset();
    // A copy read earlier may predate an edit, so it must not be served any more.
    recent_.remove_if([index](const auto& r) { return r.first == index; });
}

std::unique_ptr<Page> PageStore::Load(int index) const
{
    const Entry& e = entries_[size_t(index)];
    QByteArray bytes;
    if (file_->seek(e.offset))
        bytes = file_->read(e.length);
    std::unique_ptr<Page> page = Decode(bytes);
    if (bytes.size() != e.length) {
        // A scratch file that lost the page gives a blank page of its size.
        page = std::make_unique<Page>();
        page->width = e.size.width();
        page->height = e.size.height();
    }
    return page;
}

// Looks in memory, then at the page being edited, so that its changes are seen, then among recent
// pages, and reads the file last. A reference to a recent page ends once enough other pages are
// read to push it out.
const Page& PageStore::At(int index) const
{
    const Entry& e = entries_.at(size_t(index));
    if (e.page)
        return *e.page;
    if (index == editing_)
        return *edited_;
    for (auto it = recent_.begin(); it != recent_.end(); ++it) {
        if (it->first == index) {
            recent_.splice(recent_.begin(), recent_, it);
            return *recent_.front().second;
        }
    }
    recent_.emplace_front(index, Load(index));
    if (recent_.size() > kRecent)
        recent_.pop_back();
    return *recent_.front().second;
}

// One stored page can be open at a time: editing another first releases it, which ends the earlier
// reference.
Page& PageStore::Edit(int index)
{
    Entry& e = entries_.at(size_t(index));
    if (e.page)
        return *e.page;
    if (index != editing_) {
        Release();
        edited_ = Load(index);
        editing_ = index;
    }
    return *edited_;
}

// Gives the edited page back to its entry before storing it, so a failed write leaves it in memory
// with its changes.
void PageStore::Release()
{
    if (editing_ < 0)
        return;
    const int index = editing_;
    editing_ = -1;
    entries_[size_t(index)].page = std::move(edited_);
    Store(index);
}

} // namespace print
