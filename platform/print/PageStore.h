#pragma once
// The pages of a composed document. The first pages stay in memory; a page
// finished beyond them is written to a scratch file in a compact form and
// read back when it is looked at, the last few looked at kept at hand, so a
// document of any length holds about as much memory as the pages in sight.
// Where no scratch file can be written, pages stay in memory.

#include "platform/print/TableFormat.h"

#include <QSizeF>
#include <list>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace print {

struct Page;

class PageStore
{
public:
    // Pages held in memory before pages are stored in the scratch file.
    static constexpr int kDefaultHeld = 24;

    PageStore();
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // Pages held in memory from now on (at least 1; a page already stored
    // stays in the file). The store is emptied first.
    void SetHeld(int pages);
    int Held() const { return held_; }

    void Clear();
    int Size() const { return int(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }
    // Whether pages beyond the held ones have begun.
    bool Outgrown() const { return Size() > held_; }

    // Adds `page` as the last page; the page before it is finished and is
    // stored when it lies beyond the held pages.
    Page& Append(Page page);
    // The last page, being written: always in memory.
    Page& Last();
    const Page& Last() const;
    // Page `index` (0-based). A stored page is read back; the reference
    // stays valid until a few other stored pages were read since.
    const Page& At(int index) const;
    // Page `index` to draw on (an overlay): read back when stored, and
    // stored again by Release or the next Edit of another page.
    Page& Edit(int index);
    void Release();
    // The size of page `index` without reading it back.
    QSizeF SizeOf(int index) const;

private:
    struct Entry
    {
        std::unique_ptr<Page> page; // in memory; none while stored
        qint64 offset = -1;         // in the scratch file
        qint64 length = 0;
        QSizeF size;
    };
    void Store(int index);
    std::unique_ptr<Page> Load(int index) const;

    int held_ = kDefaultHeld;
    std::vector<Entry> entries_;
    std::unique_ptr<QTemporaryFile> file_;
    qint64 end_ = 0; // where the next page is written
    bool fileFailed_ = false;
    // Stored pages read back lately, the latest first.
    mutable std::list<std::pair<int, std::unique_ptr<Page>>> recent_;
    int editing_ = -1; // a stored page read back for an overlay
    std::unique_ptr<Page> edited_;
};

} // namespace print
