// Packed pages of a bag kept in memory, so that a page an editor let go of is had again without
// a read from the file.
//
// Up to a fixed number of pages, each in a slot of 512 bytes. Slots are allocated in blocks of 64
// as they are first needed and all given back by clear(). When every slot is taken, a page that
// comes in replaces one not used since the clock hand last passed it (the clock algorithm: each
// use sets the slot's mark, the hand clears marks until it finds one clear). Pages are found by
// offset in a table of twice as many places, probed in order (deletion moves later entries of a
// run back, so no place is ever marked deleted).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace velmora::tables::cdx {

class PageCache {
  public:
    // REQUIRES: pages > 0.
    explicit PageCache(size_t pages) : capacity_(pages) {}

    // The page's 512 bytes, marked used; nullptr when it is not kept.
    const char* find(uint32_t offset);
    // The slot that holds the page from now on (its old bytes, when it was kept), for the caller
    // to fill with its 512 bytes; marked used unless `used` is false (a page read with others,
    // not asked for yet).
    char* put(uint32_t offset, bool used = true);
    // The slot of a kept page, not marked used; nullptr when it is not kept.
    char* kept(uint32_t offset);
    void erase(uint32_t offset);
    // Forgets every page and gives the slots back.
    void clear();
    size_t size() const { return kept_; }

  private:
    static constexpr uint32_t kBlock = 64;
    static constexpr uint32_t kFree = 0xFFFFFFFF;
    char* slot(uint32_t i) { return blocks_[i / kBlock].get() + size_t(i % kBlock) * 512; }
    uint32_t takeSlot();

    size_t capacity_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<uint32_t> offsets_;  // a slot's page, kFree when it holds none
    std::vector<uint8_t> marks_;
    std::vector<uint32_t> freeSlots_;
    // The place of the page in places_ (an empty one when it is not kept).
    size_t placeOf(uint32_t offset) const;
    void unplace(size_t place);
    std::vector<uint64_t> places_;  // page offset << 32 | slot; kEmpty when unused
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    size_t kept_ = 0;
    size_t hand_ = 0;
};

}  // namespace velmora::tables::cdx
