// Keys of a tag: exactly L bytes, compared as unsigned bytes; equal keys by record number.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/text.h"
#include "tables/cdx/format.h"

namespace velmora::tables::cdx {

// A key of at most kMaxKeyLength bytes held in a slot of that size in place, with no heap block
// of its own, so that the entries of a page held in memory lie together.
class SlotKey {
  public:
    SlotKey() = default;
    SlotKey(std::string_view k) { assign(k); }  // NOLINT: a key converts both ways
    SlotKey& operator=(std::string_view k) {
        assign(k);
        return *this;
    }
    // REQUIRES: k.size() <= kMaxKeyLength (a longer key is cut there).
    void assign(std::string_view k) {
        size_ = static_cast<uint8_t>(k.size() < kMaxKeyLength ? k.size() : kMaxKeyLength);
        if (size_ != 0) std::memcpy(bytes_, k.data(), size_);
    }
    void assign(const char* p, size_t n) { assign(std::string_view(p, n)); }
    const char* data() const { return bytes_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    operator std::string_view() const { return {bytes_, size_}; }  // NOLINT
    std::string str() const { return std::string(bytes_, size_); }
    friend bool operator==(const SlotKey& a, const SlotKey& b) {
        return std::string_view(a) == std::string_view(b);
    }
    friend bool operator==(const SlotKey& a, std::string_view b) {
        return std::string_view(a) == b;
    }

  private:
    // The bytes are copied only as far as they are used: a copy of the slot copies them all.
    uint8_t size_ = 0;
    char bytes_[kMaxKeyLength];
};

template <typename Key>
struct BasicKeyEntry {
    Key key;  // L bytes
    uint32_t recno = 0;
    // The key's pad bytes at its end once they have been counted (leaf packing counts them
    // again and again as keys move between pages), else -1. Set only by trailCount(entry).
    mutable int16_t trail = -1;
    // The leading bytes the key shares with the key before it in its leaf (at most L - trail),
    // kept by the editor's leaf arithmetic once counted, else -1. Meaningless for a leaf's first
    // key: whoever puts a key behind another one it did not follow sets it anew or to -1.
    mutable int16_t dup = -1;
    bool operator==(const BasicKeyEntry& o) const { return recno == o.recno && key == o.key; }
};
// The keys of the sorter, the codec and the checker.
using KeyEntry = BasicKeyEntry<std::string>;
// The keys of a leaf an editor holds: in place in the leaf's list, with no heap block each.
using HeldKey = BasicKeyEntry<SlotKey>;

// <0, 0, >0 as (a, ra) sorts before, with or after (b, rb). REQUIRES: a.size() == b.size().
inline int compareKeys(std::string_view a, uint32_t ra, std::string_view b, uint32_t rb) {
    int c = std::memcmp(a.data(), b.data(), a.size() < b.size() ? a.size() : b.size());
    if (c != 0) return c;
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    if (ra != rb) return ra < rb ? -1 : 1;
    return 0;
}

inline bool keyLess(const KeyEntry& a, const KeyEntry& b) {
    return compareKeys(a.key, a.recno, b.key, b.recno) < 0;
}

// The index of the first of `items` (in key order, each with .key and .recno) not less than the
// pair; items.size() when every one is less.
template <typename Items>
size_t firstNotLess(const Items& items, std::string_view key, uint32_t recno) {
    size_t lo = 0, hi = items.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (compareKeys(items[mid].key, items[mid].recno, key, recno) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// A value made into a key of length L: cut to L bytes, padded with `pad`; with ignore case the
// letters a to z upper-cased.
inline std::string makeKey(std::string_view value, uint32_t length, char pad, bool ignoreCase) {
    std::string k(value.substr(0, length));
    k.resize(length, pad);
    if (ignoreCase)
        for (char& c : k)
            c = rt::upperChar(c);
    return k;
}

}  // namespace velmora::tables::cdx
