// A page of a tag held unpacked in memory while it is being changed, and the report an
// operation on a page gives the page above it.
//
// A leaf keeps its whole keys with their record numbers, each in place in one list (HeldKey, no
// heap block per key, so that a search and a packing read one run of memory), its parameters
// and `used`, the bytes its entries and stored key bytes take (free bytes f = 488 - used, below
// 0 on overflow). Each key's trail count is kept with it once counted, and so is its dup count
// against the key before it (HeldKey::dup): every step that puts a key behind a new neighbour
// counts it anew or forgets it.
// An interior page keeps its entries. A page taken out of the tree is marked unused (attribute
// 0xFF in the format's terms, no siblings) and goes to the free-page list when released.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tables/cdx/interior_page.h"
#include "tables/cdx/key.h"
#include "tables/cdx/leaf_codec.h"

namespace velmora::tables::cdx {

struct ChangeReport {
    bool newLast = false;   // the page's last key changed
    bool overflow = false;  // free bytes below 0, or more than M entries
    bool empty = false;     // no keys left
    bool balance = false;   // the page or its neighbours may be worth rebalancing
    ChangeReport& operator|=(const ChangeReport& o) {
        newLast |= o.newLast;
        overflow |= o.overflow;
        empty |= o.empty;
        balance |= o.balance;
        return *this;
    }
};

using HeldEntries = std::vector<InteriorEntry>;
using HeldKeys = std::vector<HeldKey>;

struct EditNode {
    // interior
    HeldEntries entries;
    // A number the editor gives the page when it reads it from the file or makes it, never
    // given to another page.
    uint64_t birth = 0;
    // The parent entry this page was last found to end with: the parent's birth and the entry's
    // index (below M + 1); 0 when it has not been found so.
    uint64_t checkedParent = 0;
    // The editor's list of the pages of its kind by use, newest first, and the memory counted
    // there for the page at its last release.
    EditNode* newer = nullptr;
    EditNode* older = nullptr;
    size_t counted = 0;
    uint8_t list = 0xFF;  // the list it is in, 0xFF: none
    uint32_t offset = 0;
    uint16_t checkedIndex = 0;
    bool leaf : 1 = false;
    bool root : 1 = false;
    bool dirty : 1 = false;
    bool unused : 1 = false;
    bool touched : 1 = false;  // used since the editor's last release
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    // leaf
    LeafParams params;
    int32_t used = 0;
    HeldKeys keys;

    size_t count() const { return leaf ? keys.size() : entries.size(); }
    int32_t freeBytes() const { return static_cast<int32_t>(kLeafSpace) - used; }
    // The last key and record number. REQUIRES: count() > 0.
    std::string_view lastKey() const {
        return leaf ? std::string_view(keys.back().key) : std::string_view(entries.back().key);
    }
    uint32_t lastRecno() const { return leaf ? keys.back().recno : entries.back().recno; }
};

// Leaf arithmetic for key length L and pad byte.
class LeafMath {
  public:
    LeafMath(uint32_t keyLength, char pad) : length_(keyLength), pad_(pad) {}

    // Stored bytes of a held entry after `prev`, the key before it in its leaf or list (none:
    // the page's first key): L - dup - trail. Its trail and dup counts are kept with it.
    uint32_t stored(const SlotKey* prev, const HeldKey& key) const;
    // The same after a key it does not follow yet: dup counted afresh and not kept.
    uint32_t storedAfter(std::string_view prev, const HeldKey& key) const;
    // n * E + every key's stored bytes.
    int32_t used(const HeldKeys& keys, const LeafParams& p) const;

    // Inserts the pair at p (0 = first) and returns the leaf's report; widens the entries when
    // the record number passes the mask.
    ChangeReport insert(EditNode& leaf, size_t p, std::string_view key, uint32_t recno) const;
    // Removes the key at p and returns the leaf's report.
    ChangeReport erase(EditNode& leaf, size_t p) const;

    // Takes keys from `keys` starting at `from` into one leaf with the new-leaf parameters
    // widened for its record numbers, as many as fit (at least one). Returns how many.
    size_t fill(const HeldKeys& keys, size_t from, LeafParams* params, int32_t* used) const;

  private:
    uint32_t length_;
    char pad_;
};

}  // namespace velmora::tables::cdx
