// Leaf pages: prefix- and trail-compressed keys.
//
//   offset  size  content
//   0       12    common page part (attributes, n, left, right)
//   12      2     free bytes f
//   14      4     record-number mask, 2^RB - 1
//   18      1     duplicate-count mask, 2^DB - 1
//   19      1     trailing-count mask, 2^TB - 1
//   20      1     RB     21  1  DB     22  1  TB     23  1  bytes per entry E (RB+DB+TB = 8E)
//   24      n*E   entries: recno + dup * 2^RB + trail * 2^(RB+DB), E bytes little-endian
//   ...     f     zeros
//   ...           stored key bytes, key 0 ending at offset 511, key 1 below it, and so on
//
// A page fills from both ends:  [hdr][e0 e1 e2 ... ->    free    <- ... k2 k1 k0]
// Of key i only the bytes dup..L-trail-1 are stored; dup counts the leading bytes it shares
// with key i-1 (0 for key 0), trail its pad bytes at the end. f = 488 - n*E - stored bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/cdx/format.h"
#include "tables/cdx/key.h"

namespace velmora::tables::cdx {

struct LeafParams {
    uint8_t recBits = 0;
    uint8_t dupBits = 0;
    uint8_t trailBits = 0;
    uint8_t entryBytes = 0;
    uint32_t recMask = 0;
    uint8_t dupMask = 0;
    uint8_t trailMask = 0;
    bool operator==(const LeafParams&) const = default;
};

// The number of binary digits of n (10 gives 4, 240 gives 8).
int binaryDigits(uint32_t n);

// The parameters of a new leaf for key length L: E = 3, DB = TB = b, RB = 24 - 2b.
LeafParams newLeafParams(uint32_t keyLength);
// `p` widened by one entry byte (8 record-number bits) at a time until maxRecno fits.
LeafParams widenFor(LeafParams p, uint32_t maxRecno);
inline LeafParams leafParamsFor(uint32_t keyLength, uint32_t maxRecno) {
    return widenFor(newLeafParams(keyLength), maxRecno);
}

// Pad bytes at the end of key (0..size).
uint32_t trailCount(std::string_view key, char pad);
// The same for an entry, counted at its first use and kept with it. REQUIRES: the same pad
// at every call for one entry.
template <typename Key>
inline uint32_t trailCount(const BasicKeyEntry<Key>& e, char pad) {
    if (e.trail < 0) e.trail = static_cast<int16_t>(trailCount(e.key, pad));
    return static_cast<uint32_t>(e.trail);
}
// Leading bytes key shares with prev, at most limit.
uint32_t sharedPrefix(std::string_view prev, std::string_view key, uint32_t limit);

// Packs keys, in order, into one leaf page. Used by the builder (one key at a time, to learn
// where a leaf is full) and by encodeLeaf.
class LeafPacker {
  public:
    // REQUIRES: 1 <= keyLength <= 240.
    LeafPacker(uint32_t keyLength, char pad, LeafParams params);

    // Appends the pair when it fits (and recno <= the record mask); false leaves the page as it
    // was. REQUIRES: key.size() == keyLength, pairs in ascending order.
    bool add(std::string_view key, uint32_t recno);
    // Bytes the pair would take: L - dup - trail + E.
    uint32_t need(std::string_view key) const;

    uint32_t count() const { return count_; }
    uint32_t freeBytes() const { return free_; }
    const std::string& lastKey() const { return last_; }
    uint32_t lastRecno() const { return lastRecno_; }

    // The finished page bytes (kPageSize).
    PageBytes page(uint16_t attributes, uint32_t left, uint32_t right) const;
    // Starts an empty page with the same parameters.
    void reset();

  private:
    uint32_t keyLength_;
    char pad_;
    LeafParams params_;
    PageBytes buf_;
    uint32_t count_ = 0;
    uint32_t free_ = kLeafSpace;
    uint32_t keyTop_ = kPageSize;  // lowest offset of stored key bytes so far
    std::string last_;
    uint32_t lastRecno_ = 0;
};

// One leaf from a list of pairs with given parameters; nothing when they do not fit. A trail or
// dup count kept with an entry (but the first) is taken as it is.
// Made for KeyEntry and HeldKey. The page is made in `buffer`'s room when it has some.
template <typename Key>
std::optional<PageBytes> encodeLeaf(std::span<const BasicKeyEntry<Key>> entries, uint32_t keyLength,
                                    char pad, LeafParams params, uint16_t attributes, uint32_t left,
                                    uint32_t right, PageBytes buffer = PageBytes());
inline std::optional<PageBytes> encodeLeaf(const std::vector<KeyEntry>& entries, uint32_t keyLength,
                                           char pad, LeafParams params, uint16_t attributes,
                                           uint32_t left, uint32_t right) {
    return encodeLeaf<std::string>(entries, keyLength, pad, params, attributes, left, right);
}
inline std::optional<PageBytes> encodeLeaf(std::span<const HeldKey> entries, uint32_t keyLength,
                                           char pad, LeafParams params, uint16_t attributes,
                                           uint32_t left, uint32_t right,
                                           PageBytes buffer = PageBytes()) {
    return encodeLeaf<SlotKey>(entries, keyLength, pad, params, attributes, left, right,
                               std::move(buffer));
}

struct PageHead {
    uint16_t attributes = 0;
    uint16_t count = 0;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
};
PageHead readPageHead(std::string_view page);

struct DecodedLeaf {
    PageHead head;
    LeafParams params;
    uint16_t freeBytes = 0;
    std::vector<KeyEntry> entries;
    std::vector<uint8_t> dups;    // as stored (key 0's is not used)
    std::vector<uint8_t> trails;  // as stored
    uint32_t storedBytes = 0;     // all stored key bytes
};

// Decodes a leaf page of key length L. Throws Corrupt when the parameters are impossible or an
// entry does not decode (counts, dup and trail beyond L, key bytes beyond the page).
DecodedLeaf decodeLeaf(const PageBytes& page, uint32_t keyLength, char pad);
// The same straight into a held leaf's keys (their trail and dup counts not yet known), with no
// heap block a key; returns the page's head.
PageHead decodeLeaf(std::string_view page, uint32_t keyLength, char pad, LeafParams* params,
                    std::vector<HeldKey>* keys);

}  // namespace velmora::tables::cdx
