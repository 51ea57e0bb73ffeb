#include "tables/cdx/page_file.h"

#include <algorithm>
#include <cstring>

#include "runtime/error.h"
#include "tables/cdx/corrupt.h"

namespace velmora::tables::cdx {

PageFile::PageFile(std::unique_ptr<io::File> file) : file_(std::move(file)), cache_(kCachePages) {
    size_ = file_->size();
}

PageFile::~PageFile() {
    try {
        flush();
    } catch (...) {
    }
}

void PageFile::flush() {
    if (held_.empty()) return;
    // Runs of adjacent pages are gathered in one buffer kept for its capacity, a long run
    // written in parts of at most kFlushBytes so that the buffer stays small.
    std::string& run = flushBuf_;
    run.clear();
    run.reserve(std::min<size_t>(held_.size() * kPageSize, kFlushBytes));
    uint64_t start = 0;
    auto out = [&]() {
        if (!run.empty() && file_->write(start, run.data(), run.size()) != run.size())
            rt::unrecoverableFault(1011, "Write in index page failed.");
        run.clear();
    };
    // In offset order, the last write of a page written twice winning.
    std::vector<HeldPage>& held = flushing_;  // both lists keep their room
    held.swap(held_);
    // Sorted as (offset, place in the order written): the pages themselves stay where they are.
    std::vector<uint64_t>& order = flushOrder_;
    order.clear();
    for (size_t i = 0; i < held.size(); ++i)
        order.push_back(static_cast<uint64_t>(held[i].offset) << 32 | i);
    std::sort(order.begin(), order.end());
    for (size_t k = 0; k < order.size(); ++k) {
        if (k + 1 < order.size() && order[k + 1] >> 32 == order[k] >> 32) continue;
        const HeldPage& h = held[static_cast<uint32_t>(order[k])];
        const uint32_t offset = h.offset;
        const PageBytes& page = h.page;
        if (run.empty() || start + run.size() != offset || run.size() >= kFlushBytes) {
            out();
            start = offset;
        }
        run += page;
        // A kept page gets its new bytes, and a leaf written is kept: an editor that let go of
        // the leaf it held unpacked has it again from here. An editor keeps the interior pages
        // it read or made for as long as the bag is open, as a rule, so they take no room here.
        char* slot = cache_.kept(offset);
        if (slot == nullptr && (getLe16(page.data()) & kAttrLeaf) != 0) slot = cache_.put(offset);
        if (slot != nullptr) std::memcpy(slot, page.data(), kPageSize);
    }
    out();
    for (HeldPage& h : held) {
        if (spare_.size() >= kSpareBuffers) break;
        h.page.clear();
        spare_.push_back(std::move(h.page));
    }
    held.clear();
}

std::string_view PageFile::view(uint32_t offset, Keep keep) {
    if (offset % kPageSize != 0 || static_cast<uint64_t>(offset) + kPageSize > size_)
        throw Corrupt("page offset out of range");
    if (const PageBytes* held = heldPage(offset)) return *held;
    if (const char* cached = cache_.find(offset)) return {cached, kPageSize};
    // A page not kept is read with the rest of its block of kReadPages pages, in one read: the
    // pages a change needs next (the neighbours of a leaf, the pages a split made together) lie
    // near it in the file as a rule. The others are kept unused, so they are the first to go
    // unless a change asks for them; none replaces a page written since (held back or kept).
    const uint64_t first = offset / (kReadPages * kPageSize) * (kReadPages * kPageSize);
    const uint64_t end =
        std::min<uint64_t>(first + kReadPages * kPageSize, size_ / kPageSize * kPageSize);
    readBuf_.resize(end - first);
    // Pages held back past the file's end make the block come up short: only the page asked for
    // must be read whole.
    const size_t got = file_->read(first, readBuf_.data(), end - first);
    if (got < offset - first + kPageSize) throw Corrupt("page cut short");
    const char* page = readBuf_.data() + (offset - first);
    for (uint64_t p = first; p + kPageSize <= first + got; p += kPageSize) {
        const auto at = static_cast<uint32_t>(p);
        const char* bytes = readBuf_.data() + (p - first);
        if (at == offset || (getLe16(bytes) & kAttrLeaf) == 0 || heldPage(at) != nullptr ||
            cache_.kept(at) != nullptr)
            continue;
        std::memcpy(cache_.put(at, false), bytes, kPageSize);
    }
    if (keep == Keep::leaves && (getLe16(page) & kAttrLeaf) == 0) return {page, kPageSize};
    char* slot = cache_.put(offset);
    std::memcpy(slot, page, kPageSize);
    return {slot, kPageSize};
}

const PageBytes* PageFile::heldPage(uint32_t offset) const {
    for (size_t i = held_.size(); i-- > 0;)
        if (held_[i].offset == offset) return &held_[i].page;
    return nullptr;
}

PageBytes PageFile::readPage(uint32_t offset) {
    return PageBytes(view(offset, Keep::all));
}

std::string PageFile::readHeader(uint32_t offset) {
    flush();
    if (offset % kPageSize != 0 || static_cast<uint64_t>(offset) + kHeaderSize > size_)
        throw Corrupt("tag header offset out of range");
    std::string h(kHeaderSize, '\0');
    if (file_->read(offset, h.data(), kHeaderSize) != kHeaderSize)
        throw Corrupt("tag header cut short");
    return h;
}

void PageFile::writeAt(uint64_t offset, const std::string& bytes, const char* failure) {
    // Pages overlapped by a direct write (headers, the head at offset 4) leave the cache.
    for (uint64_t p = offset / kPageSize * kPageSize; p < offset + bytes.size(); p += kPageSize)
        cache_.erase(static_cast<uint32_t>(p));
    if (file_->write(offset, bytes.data(), bytes.size()) != bytes.size())
        rt::unrecoverableFault(1011, failure);
    size_ = std::max<uint64_t>(size_, offset + bytes.size());
}

void PageFile::writePage(uint32_t offset, const PageBytes& page) {
    writePage(offset, PageBytes(page));
}

void PageFile::writePage(uint32_t offset, PageBytes&& page) {
    ++pageWrites_;
    held_.push_back({offset, std::move(page)});
    size_ = std::max<uint64_t>(size_, static_cast<uint64_t>(offset) + kPageSize);
    if (held_.size() >= 2048) flush();
}

void PageFile::writeHeader(uint32_t offset, const std::string& bytes) {
    flush();
    writeAt(offset, bytes, "Write in index page failed.");
}

uint32_t PageFile::nextAvailable(uint32_t pages) {
    if (!nextKnown_) {
        next_ = (size_ + kPageSize - 1) / kPageSize * kPageSize;
        nextKnown_ = true;
    }
    // Offsets are 32-bit: a page that would end past 4 GiB could not be named, and its offset
    // would wrap onto the start of the file. Refused before anything of it is written.
    if (next_ + uint64_t(pages) * kPageSize > kAddressable)
        rt::unrecoverableFault(1011, "Write in index page failed.");
    const auto p = static_cast<uint32_t>(next_);
    next_ += uint64_t(pages) * kPageSize;
    return p;
}

uint32_t PageFile::allocatePage() {
    if (!reusable_.empty()) {
        Freed f = reusable_.back();
        reusable_.pop_back();
        freeHead_ = reusable_.empty() ? f.successor : reusable_.back().page;
        headChanged_ = true;
        // A reused page is no longer written as free at the next flush.
        freed_.erase(std::remove_if(freed_.begin(), freed_.end(),
                                    [&](const Freed& x) { return x.page == f.page; }),
                     freed_.end());
        return f.page;
    }
    uint32_t page = 0;
    if (freeHead_ != 0 && takeFromFile(&page)) return page;
    return nextAvailable(1);
}

bool PageFile::looksFree(uint32_t p, PageBytes* bytes) {
    if (p < kHeaderSize || p % kPageSize != 0 || static_cast<uint64_t>(p) + kPageSize > size_ ||
        reserved_.count(p) != 0 || reserved_.count(p - kPageSize) != 0 ||
        takenFromFile_.count(p) != 0)
        return false;
    *bytes = readPage(p);
    return bytes->find_first_not_of('\0', 4) == std::string::npos;
}

void PageFile::adoptFreeList(uint32_t head) {
    PageBytes bytes;
    if (head != 0 && !looksFree(head, &bytes)) throw Corrupt("free-page list names a page in use");
    freeHead_ = head;
}

bool PageFile::takeFromFile(uint32_t* page) {
    uint32_t p = freeHead_;
    PageBytes bytes;
    if (!looksFree(p, &bytes)) throw Corrupt("free-page list names a page in use");
    takenFromFile_.insert(p);
    freeHead_ = getLe32(bytes.data());
    headChanged_ = true;
    *page = p;
    return true;
}

uint32_t PageFile::allocateHeader() {
    uint32_t p = nextAvailable(2);
    writeHeader(p, std::string(kHeaderSize, '\0'));
    return p;
}

void PageFile::freePage(uint32_t offset) {
    Freed f{offset, freeHead_};
    freed_.push_back(f);
    reusable_.push_back(f);
    freeHead_ = offset;
    headChanged_ = true;
}

void PageFile::writeFreeList() {
    for (const Freed& f : freed_) {
        PageBytes p(kPageSize, '\0');
        putLe32(p.data(), f.successor);
        writePage(f.page, p);
    }
    freed_.clear();
    // The end of a write section: every page it changed reaches the file, then the list head.
    // The section is not written as one: its pages go in runs in offset order (and a full hold
    // goes out in the middle of a section), so a process that stops between two of these writes
    // leaves some of the section's pages new and the rest old. Such a bag can be structurally
    // damaged (a parent entry that its child does not end with, links that disagree, a page on
    // the free list and in the tree); it is found as damage when it is next used or checked, and
    // the program builds its bags anew at every start, so it never relies on one left that way.
    flush();
    if (headChanged_) {
        std::string head(4, '\0');
        putLe32(head.data(), freeHead_);
        writeAt(4, head, "Write in index page failed (ver.ex)");
        headChanged_ = false;
    }
}

void PageFile::reset() {
    held_.clear();
    cache_.clear();
    if (!file_->truncate(0)) rt::unrecoverableFault(1011, "Write in index page failed.");
    size_ = 0;
    nextKnown_ = true;
    next_ = 0;
    freeHead_ = 0;
    headChanged_ = false;
    freed_.clear();
    reusable_.clear();
    reserved_.clear();
    takenFromFile_.clear();
}

}  // namespace velmora::tables::cdx
