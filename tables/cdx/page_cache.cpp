#include "tables/cdx/page_cache.h"

namespace velmora::tables::cdx {

size_t PageCache::placeOf(uint32_t offset) const {
    const size_t mask = places_.size() - 1;
    // Offsets are multiples of 512: their page numbers, mixed, spread over the places.
    size_t p = ((offset >> 9) * 0x9E3779B1u) & mask;
    while (places_[p] != kEmpty && places_[p] >> 32 != offset)
        p = (p + 1) & mask;
    return p;
}

void PageCache::unplace(size_t place) {
    const size_t mask = places_.size() - 1;
    places_[place] = kEmpty;
    // The entries after it in its run that could stand in its place move back, so a probe that
    // stops at the first empty place still finds each of them.
    for (size_t p = (place + 1) & mask; places_[p] != kEmpty; p = (p + 1) & mask) {
        const auto offset = static_cast<uint32_t>(places_[p] >> 32);
        const size_t home = ((offset >> 9) * 0x9E3779B1u) & mask;
        // Whether home lies cyclically in (place, p]: then the entry stays.
        const bool stays = place <= p ? (place < home && home <= p) : (place < home || home <= p);
        if (stays) continue;
        places_[place] = places_[p];
        places_[p] = kEmpty;
        place = p;
    }
    --kept_;
}

const char* PageCache::find(uint32_t offset) {
    if (kept_ == 0) return nullptr;
    const uint64_t e = places_[placeOf(offset)];
    if (e == kEmpty) return nullptr;
    const auto s = static_cast<uint32_t>(e);
    marks_[s] = 1;
    return slot(s);
}

uint32_t PageCache::takeSlot() {
    if (!freeSlots_.empty()) {
        uint32_t s = freeSlots_.back();
        freeSlots_.pop_back();
        return s;
    }
    if (offsets_.size() < capacity_) {
        const auto s = static_cast<uint32_t>(offsets_.size());
        if (s % kBlock == 0) blocks_.push_back(std::make_unique<char[]>(size_t(kBlock) * 512));
        offsets_.push_back(kFree);
        marks_.push_back(0);
        return s;
    }
    // Every slot holds a page: the hand passes marked ones, clearing them, and takes the first
    // clear one. It stops within two rounds.
    for (;;) {
        const size_t s = hand_;
        hand_ = (hand_ + 1) % offsets_.size();
        if (marks_[s] != 0) {
            marks_[s] = 0;
            continue;
        }
        unplace(placeOf(offsets_[s]));
        offsets_[s] = kFree;
        return static_cast<uint32_t>(s);
    }
}

char* PageCache::put(uint32_t offset, bool used) {
    if (places_.empty()) {
        size_t n = 16;
        while (n < 2 * capacity_)
            n *= 2;
        places_.assign(n, kEmpty);
    }
    const uint64_t e = places_[placeOf(offset)];
    if (e != kEmpty) {
        if (used) marks_[static_cast<uint32_t>(e)] = 1;
        return slot(static_cast<uint32_t>(e));
    }
    const uint32_t s = takeSlot();  // may move entries: the place is looked for again
    offsets_[s] = offset;
    marks_[s] = used ? 1 : 0;
    places_[placeOf(offset)] = uint64_t(offset) << 32 | s;
    ++kept_;
    return slot(s);
}

char* PageCache::kept(uint32_t offset) {
    if (kept_ == 0) return nullptr;
    const uint64_t e = places_[placeOf(offset)];
    return e == kEmpty ? nullptr : slot(static_cast<uint32_t>(e));
}

void PageCache::erase(uint32_t offset) {
    if (kept_ == 0) return;
    const size_t p = placeOf(offset);
    if (places_[p] == kEmpty) return;
    const auto s = static_cast<uint32_t>(places_[p]);
    unplace(p);
    offsets_[s] = kFree;
    marks_[s] = 0;
    freeSlots_.push_back(s);
}

namespace {

template <typename T>
void giveBack(T& v) {
    T().swap(v);
}

}  // namespace

void PageCache::clear() {
    giveBack(blocks_);
    giveBack(offsets_);
    giveBack(marks_);
    giveBack(freeSlots_);
    giveBack(places_);
    kept_ = 0;
    hand_ = 0;
}

}  // namespace velmora::tables::cdx
