// The pages of one bag file: guarded reads, whole writes, and page allocation.
//
// Every offset read is checked before use: a multiple of 512, the whole page inside the file.
// A page that cannot be written whole is the unrecoverable fault 1011.
//
// Allocation: a page comes from the head of the free-page list when it holds pages, else from
// the next available page (the file size at first use), which then moves on by 512. Tag
// headers always take two pages at the next available page, written as zeros at once. Offsets
// are 32-bit, so the last page a bag can take ends at 4 GiB: a page past it is refused with the
// fault 1011 before anything is written, as a write that does not fit.
//
// The free-page list: the pages freed since the last writeFreeList() are held in memory, newest
// first, each with the head before it as its successor. When that list is empty, a page is
// taken from the list in the file: the head adopted when the bag was opened, its successor read
// from the page's first 4 bytes. A page taken that way, and the head when it is adopted, must
// look free (a page of the file past the file header, no tag header, zeros after the link, not
// taken before); otherwise the list is damaged (Corrupt), so it can never hand out a page that is
// in use.
//
// Pages read and written are kept in a cache (PageCache, up to 5 MiB; see flush()): the bag is used
// exclusively, so what this file wrote last is what the file holds. Pages written are
// held back (up to 2,048 page writes) and go to the file in runs of adjacent pages (at most 64 KB
// a write), in offset order, when the hold is full, before a header is read or written, at the
// end of every write section (writeFreeList), at sync and when the file is closed. A held page
// that cannot be written whole is the fault 1011 all the same, at the write.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tables/cdx/format.h"
#include "tables/cdx/page_cache.h"
#include "tables/io/file.h"

namespace velmora::tables::cdx {

class PageFile {
  public:
    explicit PageFile(std::unique_ptr<io::File> file);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    io::File& file() { return *file_; }
    uint64_t size() const { return size_; }
    // The number of whole pages in the file: every walk of linked pages is bounded by it.
    uint32_t pageCount() const { return static_cast<uint32_t>(size_ / kPageSize); }

    // Throws Corrupt when the offset is not a page of the file or the read comes up short.
    PageBytes readPage(uint32_t offset);
    // The same without a copy: the bytes stay valid until the next call of this page file. A
    // page read from the file is kept in the cache; with Keep::leaves only when it is a leaf
    // (an editor holds the interior pages it reads).
    enum class Keep { all, leaves };
    std::string_view view(uint32_t offset, Keep keep);
    std::string readHeader(uint32_t offset);

    void writePage(uint32_t offset, const PageBytes& page);
    void writePage(uint32_t offset, PageBytes&& page);
    void writeHeader(uint32_t offset, const std::string& bytes);

    uint32_t allocatePage();
    uint32_t allocateHeader();
    // Puts a page on the in-memory free list (newest first); written by writeFreeList().
    void freePage(uint32_t offset);
    // Writes each page freed since the last call (successor in bytes 0..3) and the head at 4.
    void writeFreeList();
    // Pages handed to writePage() so far (tests: a change that touches no page writes none).
    uint64_t pageWrites() const { return pageWrites_; }
    uint32_t freeHead() const { return freeHead_; }
    // Takes over the list stored in the file (the head at offset 4) when the bag is opened, after
    // its tag headers are reserved. Throws Corrupt when the head does not look free.
    void adoptFreeList(uint32_t head);
    // Pages that a list in the file may never hand out (tag headers).
    void reserve(uint32_t offset) { reserved_.insert(offset); }

    // Empties the file: no pages, no free list, the next available page at 0.
    void reset();
    bool sync() {
        flush();
        return file_->sync();
    }
    // Writes the pages held back.
    void flush();
    // An empty page buffer with room for a page, from the pages written before when there is
    // one: a page made in it and handed to writePage() needs no allocation.
    PageBytes spareBuffer() {
        if (spare_.empty()) return PageBytes();
        PageBytes b = std::move(spare_.back());
        spare_.pop_back();
        return b;
    }

  private:
    void writeAt(uint64_t offset, const std::string& bytes, const char* failure);
    // The first of `pages` adjacent pages at the end. REQUIRES: pages is 1 or 2.
    uint32_t nextAvailable(uint32_t pages);
    static constexpr uint64_t kAddressable = uint64_t(1) << 32;
    bool takeFromFile(uint32_t* page);
    bool looksFree(uint32_t page, PageBytes* bytes);

    std::unique_ptr<io::File> file_;
    struct HeldPage {
        uint32_t offset;
        PageBytes page;
    };
    std::vector<HeldPage> held_;  // in the order written
    std::vector<HeldPage> flushing_;
    std::vector<uint64_t> flushOrder_;
    static constexpr size_t kFlushBytes = 64 * 1024;
    std::string flushBuf_;  // flush(): the run of adjacent pages being gathered
    static constexpr size_t kSpareBuffers = 64;
    std::vector<PageBytes> spare_;
    static constexpr size_t kCachePages = 10240;
    PageCache cache_;
    static constexpr uint64_t kReadPages = 8;
    std::string readBuf_;  // view(): the block read
    // The last page handed to writePage() at offset and not flushed yet.
    const PageBytes* heldPage(uint32_t offset) const;
    uint64_t size_ = 0;
    uint64_t pageWrites_ = 0;
    bool nextKnown_ = false;
    uint64_t next_ = 0;
    uint32_t freeHead_ = 0;
    bool headChanged_ = false;
    struct Freed {
        uint32_t page;
        uint32_t successor;
    };
    std::vector<Freed> freed_;     // freed since the last writeFreeList, newest last
    std::vector<Freed> reusable_;  // the in-memory list, head last
    std::set<uint32_t> reserved_;
    std::set<uint32_t> takenFromFile_;
};

}  // namespace velmora::tables::cdx
