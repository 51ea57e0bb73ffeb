/*
 * Packs (key, record number) pairs into one leaf page and reads them back. Each key keeps only the
 * bytes between the prefix it shares with the key before and its run of trailing pad bytes. An
 * entry of E bytes holds the record number, dup count and trail count. LeafPacker grows a page in
 * its own buffer one pair at a time, and encodeLeaf writes the same layout from a whole list in
 * one pass. walkLeaf checks a page's header and rebuilds each key in one reused buffer, and both
 * decodeLeaf overloads are callbacks on it.
 */
#include "tables/cdx/leaf_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tables/cdx/corrupt.h"

namespace velmora::tables::cdx {

// Counts shifts until n is zero, so 0 gives 0 and 10 (1010) gives 4.
int binaryDigits(uint32_t n) {
    int b = 0;
    while (n != 0) {
        ++b;
        n >>= 1;
    }
    return b;
}

// A shift by 32 is undefined for a 32-bit value, so 32 bits or more gives the full mask directly.
static uint32_t maskOf(int bits) {
    return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u);
}

// dup and trail can each reach L, so each gets b bits, and the record number takes the rest of 24
// bits. For L = 10: b = 4, recBits = 16, recMask = 0xFFFF.
LeafParams newLeafParams(uint32_t keyLength) {
    int b = binaryDigits(keyLength);
    LeafParams p;
    p.entryBytes = 3;
    p.dupBits = static_cast<uint8_t>(b);
    p.trailBits = static_cast<uint8_t>(b);
    p.recBits = static_cast<uint8_t>(24 - 2 * b);
    p.recMask = maskOf(p.recBits);
    p.dupMask = static_cast<uint8_t>(maskOf(b));
    p.trailMask = static_cast<uint8_t>(maskOf(b));
    return p;
}

// Each step adds 8 record bits and one entry byte, for example recBits 16 becoming 24 with E = 4
// for maxRecno 100000. The loop stops once recBits + 8 would pass 32. For b = 1 that is recBits
// 30, and a larger maxRecno then stays above recMask, so add and encodeLeaf refuse it.
LeafParams widenFor(LeafParams p, uint32_t maxRecno) {
    while (maxRecno > p.recMask && p.recBits + 8 <= 32) {
        // Equals maskOf(recBits + 8) and cannot overflow, because recBits + 8 is at most 32 here.
        p.recMask = p.recMask * 256u + 255u;
        p.recBits = static_cast<uint8_t>(p.recBits + 8);
        p.entryBytes = static_cast<uint8_t>(p.entryBytes + 1);
    }
    return p;
}

uint32_t trailCount(std::string_view key, char pad) {
    // Eight bytes at a time while they are all pad, then byte by byte.
    size_t end = key.size();
    // Every byte of the word is the pad, so the comparison gives the same answer whatever the byte
    // order. For "AB" plus ten pads (size 12), the word at bytes 4..11 matches, end becomes 4, and
    // the byte loop stops at 2, giving 10.
    const uint64_t pads = 0x0101010101010101ULL * static_cast<unsigned char>(pad);
    while (end >= 8) {
        uint64_t w;
        std::memcpy(&w, key.data() + end - 8, 8);
        if (w != pads) break;
        end -= 8;
    }
    while (end > 0 && key[end - 1] == pad)
        --end;
    return static_cast<uint32_t>(key.size() - end);
}

// n is capped by limit and by both sizes, so no byte past either key is read. "CARPET" and
// "CARTON" with limit 6 take the byte loop and give 3.
uint32_t sharedPrefix(std::string_view prev, std::string_view key, uint32_t limit) {
    size_t n = std::min<size_t>(limit, std::min(prev.size(), key.size()));
    const char* a = prev.data();
    const char* b = key.data();
    size_t d = 0;
    while (d + 8 <= n) {
        uint64_t x, y;
        std::memcpy(&x, a + d, 8);
        std::memcpy(&y, b + d, 8);
        if (x != y) {
            // On little-endian, the lowest differing byte is the lowest set bit of x ^ y divided
            // by 8. Otherwise the byte loop below finds it from d.
            if constexpr (std::endian::native == std::endian::little)
                return static_cast<uint32_t>(d + (__builtin_ctzll(x ^ y) >> 3));
            break;
        }
        d += 8;
    }
    while (d < n && a[d] == b[d])
        ++d;
    return static_cast<uint32_t>(d);
}

LeafPacker::LeafPacker(uint32_t keyLength, char pad, LeafParams params)
    : keyLength_(keyLength), pad_(pad), params_(params), buf_(kPageSize, '\0') {}

// The gap between entries and keys must be zeros, so stale bytes from the last page are cleared.
// params_ are kept.
void LeafPacker::reset() {
    std::memset(buf_.data(), 0, buf_.size());
    count_ = 0;
    free_ = kLeafSpace;
    keyTop_ = kPageSize;
    last_.clear();
    lastRecno_ = 0;
}

// Same arithmetic as add, without its checks. The dup limit L - trail keeps dup + trail within L.
uint32_t LeafPacker::need(std::string_view key) const {
    uint32_t trail = trailCount(key, pad_);
    uint32_t dup = count_ == 0 ? 0 : sharedPrefix(last_, key, keyLength_ - trail);
    return keyLength_ - dup - trail + params_.entryBytes;
}

bool LeafPacker::add(std::string_view key, uint32_t recno) {
    // Every refusal comes before anything is written, so false leaves the page unchanged.
    if (recno > params_.recMask || key.size() != keyLength_) return false;
    uint32_t trail = trailCount(key, pad_);
    uint32_t dup = count_ == 0 ? 0 : sharedPrefix(last_, key, keyLength_ - trail);
    uint32_t stored = keyLength_ - dup - trail;
    uint32_t needed = stored + params_.entryBytes;
    if (needed > free_) return false;

    // With recBits 16 and dupBits 4: recno 7, dup 3, trail 2 gives 0x230007, stored as bytes 07 00
    // 23.
    uint64_t value = static_cast<uint64_t>(recno) |
                     (static_cast<uint64_t>(dup) << params_.recBits) |
                     (static_cast<uint64_t>(trail) << (params_.recBits + params_.dupBits));
    char* e = buf_.data() + kLeafEntries + count_ * params_.entryBytes;
    for (uint32_t i = 0; i < params_.entryBytes; ++i)
        e[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    // Key bytes fill downward from the page end, as the entries fill upward.
    keyTop_ -= stored;
    std::memcpy(buf_.data() + keyTop_, key.data() + dup, stored);

    free_ -= needed;
    ++count_;
    // Kept so the next key's dup can be measured against it.
    last_.assign(key);
    lastRecno_ = recno;
    return true;
}

namespace {

// The leaf's header: page head, free bytes and the entry parameters.
void putLeafHead(char* b, uint16_t attributes, uint32_t count, uint32_t left, uint32_t right,
                 uint32_t free, const LeafParams& params) {
    putLe16(b + 0, attributes);
    putLe16(b + 2, static_cast<uint16_t>(count));
    putLe32(b + 4, left);
    putLe32(b + 8, right);
    putLe16(b + kLeafFree, static_cast<uint16_t>(free));
    putLe32(b + kLeafRecMask, params.recMask);
    b[kLeafDupMask] = static_cast<char>(params.dupMask);
    b[kLeafTrailMask] = static_cast<char>(params.trailMask);
    b[kLeafRecBits] = static_cast<char>(params.recBits);
    b[kLeafDupBits] = static_cast<char>(params.dupBits);
    b[kLeafTrailBits] = static_cast<char>(params.trailBits);
    b[kLeafEntryBytes] = static_cast<char>(params.entryBytes);
}

}  // namespace

// The header goes into a copy, so the packer's buffer stays as it was and more pairs can still be
// added.
PageBytes LeafPacker::page(uint16_t attributes, uint32_t left, uint32_t right) const {
    PageBytes p = buf_;
    putLeafHead(p.data(), attributes, count_, left, right, free_, params_);
    return p;
}

// prev points at the last entry's key, so no key is copied.
template <typename Key>
std::optional<PageBytes> encodeLeaf(std::span<const BasicKeyEntry<Key>> entries, uint32_t keyLength,
                                    char pad, LeafParams params, uint16_t attributes, uint32_t left,
                                    uint32_t right, PageBytes buffer) {
    // The same bytes as a LeafPacker fed the pairs one by one, packed straight into the page.
    PageBytes p = std::move(buffer);
    // assign zeroes the whole page while keeping the buffer's capacity. The gap must be zeros, as
    // the layout in leaf_codec.h shows.
    p.assign(kPageSize, '\0');
    char* b = p.data();
    uint32_t free = kLeafSpace;
    uint32_t keyTop = kPageSize;
    const Key* prev = nullptr;
    char* e = b + kLeafEntries;
    for (const BasicKeyEntry<Key>& en : entries) {
        if (en.recno > params.recMask || en.key.size() != keyLength) return std::nullopt;
        // The entry overload keeps the counted trail with the entry for later calls.
        uint32_t trail = trailCount(en, pad);
        uint32_t dup = prev == nullptr ? 0
                       : en.dup >= 0   ? static_cast<uint32_t>(en.dup)
                                       : sharedPrefix(*prev, en.key, keyLength - trail);
        uint32_t stored = keyLength - dup - trail;
        uint32_t needed = stored + params.entryBytes;
        // Returning here drops the partly written page along with the moved-in buffer.
        if (needed > free) return std::nullopt;
        uint64_t value = static_cast<uint64_t>(en.recno) |
                         (static_cast<uint64_t>(dup) << params.recBits) |
                         (static_cast<uint64_t>(trail) << (params.recBits + params.dupBits));
        for (uint32_t i = 0; i < params.entryBytes; ++i)
            e[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        e += params.entryBytes;
        keyTop -= stored;
        std::memcpy(b + keyTop, en.key.data() + dup, stored);
        free -= needed;
        prev = &en.key;
    }
    putLeafHead(b, attributes, static_cast<uint32_t>(entries.size()), left, right, free, params);
    return p;
}

// The template body lives only in this file, so these two Key types are the ones callers can link
// against.
template std::optional<PageBytes> encodeLeaf<std::string>(std::span<const KeyEntry>, uint32_t, char,
                                                          LeafParams, uint16_t, uint32_t, uint32_t,
                                                          PageBytes);
template std::optional<PageBytes> encodeLeaf<SlotKey>(std::span<const HeldKey>, uint32_t, char,
                                                      LeafParams, uint16_t, uint32_t, uint32_t,
                                                      PageBytes);

// No size check here. Callers such as walkLeaf check the page size before calling.
PageHead readPageHead(std::string_view page) {
    PageHead h;
    h.attributes = getLe16(page.data());
    h.count = getLe16(page.data() + 2);
    h.left = getLe32(page.data() + 4);
    h.right = getLe32(page.data() + 8);
    return h;
}

namespace {

// Reads a leaf's head and parameters, checks them, and calls each(recno, dup, trail, key) for its
// entries in order, with dup and trail as stored and key the entry's L bytes rebuilt in one
// buffer (the dup bytes are the key before's, still in place). Throws Corrupt as decodeLeaf.
template <typename Each>
void walkLeaf(std::string_view page, uint32_t keyLength, char pad, PageHead& head, LeafParams& p,
              uint16_t& freeBytes, Each each) {
    if (page.size() != kPageSize) throw Corrupt("leaf page cut short");
    if (keyLength == 0 || keyLength > kMaxKeyLength) throw Corrupt("key length out of range");
    head = readPageHead(page);
    const char* b = page.data();
    freeBytes = getLe16(b + kLeafFree);
    p.recMask = getLe32(b + kLeafRecMask);
    p.dupMask = static_cast<uint8_t>(b[kLeafDupMask]);
    p.trailMask = static_cast<uint8_t>(b[kLeafTrailMask]);
    p.recBits = static_cast<uint8_t>(b[kLeafRecBits]);
    p.dupBits = static_cast<uint8_t>(b[kLeafDupBits]);
    p.trailBits = static_cast<uint8_t>(b[kLeafTrailBits]);
    p.entryBytes = static_cast<uint8_t>(b[kLeafEntryBytes]);

    // The three bit counts must fill the E bytes exactly, and dup and trail must fit the one-byte
    // masks.
    if (p.entryBytes < 1 || p.entryBytes > 8 || p.recBits > 32 || p.dupBits > 8 ||
        p.trailBits > 8 || p.recBits + p.dupBits + p.trailBits != 8 * p.entryBytes)
        throw Corrupt("leaf parameters impossible");
    // With each mask matching its bit count, the shifts and masks below always pull out the fields
    // add packed.
    if (p.recMask != maskOf(p.recBits) || p.dupMask != maskOf(p.dupBits) ||
        p.trailMask != maskOf(p.trailBits))
        throw Corrupt("leaf masks disagree with their bit counts");
    uint32_t n = head.count;
    // The entries alone must fit the page's room, before any key bytes are counted.
    if (static_cast<uint64_t>(n) * p.entryBytes > kLeafSpace) throw Corrupt("leaf count too large");

    uint32_t entryEnd = kLeafEntries + n * p.entryBytes;
    uint32_t keyTop = kPageSize;
    // Holds the previous key between passes, so its first dup bytes are already in place. Entry 0
    // has dup 0 and writes all L bytes.
    char key[kMaxKeyLength];
    for (uint32_t i = 0; i < n; ++i) {
        const unsigned char* e =
            reinterpret_cast<const unsigned char*>(b + kLeafEntries + i * p.entryBytes);
        uint64_t v = 0;
        for (uint32_t k = 0; k < p.entryBytes; ++k)
            v |= static_cast<uint64_t>(e[k]) << (8 * k);
        uint32_t recno = static_cast<uint32_t>(v & p.recMask);
        const uint32_t storedDup = static_cast<uint32_t>((v >> p.recBits) & p.dupMask);
        uint32_t trail = static_cast<uint32_t>((v >> (p.recBits + p.dupBits)) & p.trailMask);
        // A dup stored in entry 0 is ignored for decoding but still passed on as stored.
        const uint32_t dup = i == 0 ? 0 : storedDup;
        // trail is checked first, so L - trail cannot wrap below zero.
        if (trail > keyLength || dup > keyLength - trail)
            throw Corrupt("leaf entry does not decode");
        uint32_t stored = keyLength - dup - trail;
        // Written as an addition so keyTop cannot wrap. Key bytes must stay above the entry table.
        if (keyTop < entryEnd + stored) throw Corrupt("leaf keys overlap the entries");
        keyTop -= stored;
        std::memcpy(key + dup, b + keyTop, stored);
        std::memset(key + dup + stored, pad, trail);
        // The view points into the reused buffer and is valid only during this call.
        each(recno, storedDup, trail, stored, std::string_view(key, keyLength));
    }
}

}  // namespace

DecodedLeaf decodeLeaf(const PageBytes& page, uint32_t keyLength, char pad) {
    DecodedLeaf d;
    walkLeaf(
        page, keyLength, pad, d.head, d.params, d.freeBytes,
        [&](uint32_t recno, uint32_t dup, uint32_t trail, uint32_t stored, std::string_view key) {
            // Copied because the buffer is overwritten by the next entry.
            d.entries.push_back(KeyEntry{std::string(key), recno});
            d.dups.push_back(static_cast<uint8_t>(dup));
            d.trails.push_back(static_cast<uint8_t>(trail));
            d.storedBytes += stored;
        });
    return d;
}

PageHead decodeLeaf(std::string_view page, uint32_t keyLength, char pad, LeafParams* params,
                    std::vector<HeldKey>* keys) {
    PageHead head;
    uint16_t freeBytes = 0;
    // Checked here as well, because the count at offset 2 is read before walkLeaf runs.
    if (page.size() != kPageSize) throw Corrupt("leaf page cut short");
    keys->clear();
    // A count the page's room cannot hold is refused before any key is read.
    keys->reserve(std::min<size_t>(getLe16(page.data() + 2), kLeafSpace));
    // If walkLeaf throws, keys keeps the entries pushed before the bad one.
    walkLeaf(page, keyLength, pad, head, *params, freeBytes,
             [&](uint32_t recno, uint32_t, uint32_t, uint32_t, std::string_view key) {
                 keys->push_back(HeldKey{SlotKey(key), recno});
             });
    return head;
}

}  // namespace velmora::tables::cdx
