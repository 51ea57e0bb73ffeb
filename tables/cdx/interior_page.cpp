/*
 * Converts between interior pages and their entries. encodeInterior lays out the common head and n
 * fixed-width entries over a zeroed page, and decodeInterior checks the page's bounds before
 * reading the entries back.
 */
#include "tables/cdx/interior_page.h"

#include <cstring>

#include "tables/cdx/corrupt.h"

namespace velmora::tables::cdx {

PageBytes encodeInterior(std::span<const InteriorEntry> entries, uint32_t keyLength,
                         uint16_t attributes, uint32_t left, uint32_t right, PageBytes buffer) {
    PageBytes p = std::move(buffer);
    // assign reuses the buffer's room and zeroes the whole page, so every byte after the last
    // entry is 0.
    p.assign(kPageSize, '\0');
    char* b = p.data();
    putLe16(b + 0, attributes);
    putLe16(b + 2, static_cast<uint16_t>(entries.size()));
    putLe32(b + 4, left);
    putLe32(b + 8, right);
    char* e = b + kInteriorEntries;
    for (const InteriorEntry& en : entries) {
        std::memcpy(e, en.key.data(), keyLength);
        // The record number and child follow the key big-endian, unlike the little-endian head.
        putBe32(e + keyLength, en.recno);
        putBe32(e + keyLength + 4, en.child);
        e += keyLength + 8;
    }
    return p;
}

DecodedInterior decodeInterior(std::string_view page, uint32_t keyLength) {
    if (page.size() != kPageSize) throw Corrupt("interior page cut short");
    if (keyLength == 0 || keyLength > kMaxKeyLength) throw Corrupt("key length out of range");
    DecodedInterior d;
    d.head = readPageHead(page);
    uint32_t n = d.head.count;
    uint32_t width = keyLength + 8;
    if (n == 0) throw Corrupt("interior page without entries");
    // Counted in 64 bits so that a large n cannot wrap. Example: L 10 gives 18-byte entries; 27
    // fit in 498 bytes, while 28 need 516 and throw.
    if (kInteriorEntries + static_cast<uint64_t>(n) * width > kPageSize)
        throw Corrupt("interior page count too large");
    d.entries.resize(n);
    const char* e = page.data() + kInteriorEntries;
    for (uint32_t i = 0; i < n; ++i, e += width) {
        d.entries[i].key.assign(e, keyLength);
        d.entries[i].recno = getBe32(e + keyLength);
        d.entries[i].child = getBe32(e + keyLength + 4);
    }
    return d;
}

}  // namespace velmora::tables::cdx
