/*
 * Keeps a held leaf's byte count `used` in step with its key list as keys are inserted, erased or
 * packed into a fresh leaf, without encoding the page. A key stores L minus the bytes it shares
 * with its predecessor minus its trailing pad bytes. stored() caches the shared count in the key's
 * dup, so each edit that gives a key a new predecessor measures it against the old one, clears dup
 * and measures again. insert and erase return their report for the page above.
 */
#include "tables/cdx/edit_node.h"

#include <algorithm>

namespace velmora::tables::cdx {

// Example: L 10, key ABCD plus six blanks after a key starting ABXY gives trail 6, dup 2, stored
// 2. A first key has no predecessor and stores L - trail, with dup left as it was.
uint32_t LeafMath::stored(const SlotKey* prev, const HeldKey& key) const {
    const uint32_t trail = trailCount(key, pad_);
    if (prev == nullptr) return length_ - trail;
    if (key.dup < 0) key.dup = static_cast<int16_t>(sharedPrefix(*prev, key.key, length_ - trail));
    return length_ - static_cast<uint32_t>(key.dup) - trail;
}

uint32_t LeafMath::storedAfter(std::string_view prev, const HeldKey& key) const {
    const uint32_t trail = trailCount(key, pad_);
    return length_ - sharedPrefix(prev, key.key, length_ - trail) - trail;
}

int32_t LeafMath::used(const HeldKeys& keys, const LeafParams& p) const {
    int32_t total = static_cast<int32_t>(keys.size() * p.entryBytes);
    for (size_t i = 0; i < keys.size(); ++i)
        total += static_cast<int32_t>(stored(i == 0 ? nullptr : &keys[i - 1].key, keys[i]));
    return total;
}

ChangeReport LeafMath::insert(EditNode& leaf, size_t p, std::string_view key,
                              uint32_t recno) const {
    auto& keys = leaf.keys;
    // A held list grows by one key at a time: doubling it would leave room that its release
    // gives back again, a copy of the whole list each time.
    if (keys.size() == keys.capacity()) keys.reserve(keys.size() + 1);
    const SlotKey* before = p == 0 ? nullptr : &keys[p - 1].key;
    HeldKey entry{SlotKey(key), recno};
    int32_t need = static_cast<int32_t>(stored(before, entry) + leaf.params.entryBytes);
    if (p < keys.size()) {
        // The follower's dup is counted anew against the new key.
        const HeldKey& next = keys[p];
        // was is read while next's dup still holds its count against before; clearing dup first
        // would cache that old count, and the count against the new key would never be taken.
        const int32_t was = static_cast<int32_t>(stored(before, next));
        next.dup = -1;
        need += static_cast<int32_t>(stored(&entry.key, next)) - was;
    }
    keys.insert(keys.begin() + static_cast<long>(p), std::move(entry));
    // Each widening counts one more byte for every key, the new one included, until the mask holds
    // recno or 32 record bits are reached.
    while (recno > leaf.params.recMask && leaf.params.recBits + 8 <= 32) {
        leaf.params = widenFor(leaf.params, leaf.params.recMask + 1u);
        need += static_cast<int32_t>(keys.size());  // every key one byte wider
    }
    leaf.used += need;
    leaf.dirty = true;
    ChangeReport r;
    r.newLast = p + 1 == keys.size();
    r.overflow = leaf.freeBytes() < 0;
    r.balance =
        leaf.freeBytes() >= leaf.params.entryBytes && leaf.left != kNoPage && leaf.right != kNoPage;
    return r;
}

ChangeReport LeafMath::erase(EditNode& leaf, size_t p) const {
    auto& keys = leaf.keys;
    const SlotKey* before = p == 0 ? nullptr : &keys[p - 1].key;
    // The follower now shares a prefix with before instead of with the removed key, and any growth
    // in its stored bytes is taken off freed; with p 0 it becomes the first key and stores L -
    // trail.
    int32_t freed = static_cast<int32_t>(stored(before, keys[p]) + leaf.params.entryBytes);
    if (p + 1 < keys.size()) {
        // The follower's dup is counted anew against the key before the one removed.
        const HeldKey& next = keys[p + 1];
        const int32_t was = static_cast<int32_t>(stored(&keys[p].key, next));
        next.dup = -1;
        freed -= static_cast<int32_t>(stored(before, next)) - was;
    }
    bool wasLast = p + 1 == keys.size();
    keys.erase(keys.begin() + static_cast<long>(p));
    leaf.used -= freed;
    leaf.dirty = true;
    ChangeReport r;
    r.newLast = wasLast;
    r.empty = keys.empty();
    r.overflow = !r.empty && leaf.freeBytes() < 0;
    r.balance = leaf.freeBytes() >= leaf.params.entryBytes;
    return r;
}

// Widening for a new key's record number also charges the extra width to the n keys already taken.
// Example: 20 keys at 3-byte entries use 470; a 21st storing 4 bytes fits at 477, but if it needs
// 4-byte entries the total is 470 + 20 + 4 + 4 = 498 > 488 and filling stops.
size_t LeafMath::fill(const HeldKeys& keys, size_t from, LeafParams* params, int32_t* used) const {
    LeafParams p = newLeafParams(length_);
    int32_t total = 0;
    uint32_t maxRecno = 0;
    size_t i = from;
    for (; i < keys.size(); ++i) {
        uint32_t top = std::max(maxRecno, keys[i].recno);
        LeafParams q = widenFor(p, top);
        size_t n = i - from;
        int32_t next = total + static_cast<int32_t>(n * (q.entryBytes - p.entryBytes)) +
                       static_cast<int32_t>(q.entryBytes) +
                       static_cast<int32_t>(stored(n == 0 ? nullptr : &keys[i - 1].key, keys[i]));
        // Skipped for the first key, so at least one key is taken even when it alone exceeds the
        // space.
        if (n > 0 && next > static_cast<int32_t>(kLeafSpace)) break;
        p = q;
        total = next;
        maxRecno = top;
    }
    *params = p;
    *used = total;
    return i - from;
}

}  // namespace velmora::tables::cdx
