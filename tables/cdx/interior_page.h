// Interior pages: after the common part, n entries of L + 8 bytes each:
//   key (L bytes, padded), record number (4, BE), child page offset (4, BE); zeros after.
// Entry i holds the last key of the subtree under child i with its record number.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tables/cdx/format.h"
#include "tables/cdx/leaf_codec.h"

namespace velmora::tables::cdx {

struct InteriorEntry {
    uint32_t child = 0;
    uint32_t recno = 0;
    SlotKey key;  // L bytes
};

// REQUIRES: 12 + entries.size() * (L + 8) <= 512.
// The page is made in `buffer`'s room when it has some.
PageBytes encodeInterior(std::span<const InteriorEntry> entries, uint32_t keyLength,
                         uint16_t attributes, uint32_t left, uint32_t right,
                         PageBytes buffer = PageBytes());

struct DecodedInterior {
    PageHead head;
    std::vector<InteriorEntry> entries;
};

// Throws Corrupt when the page holds no entry or more than fit.
DecodedInterior decodeInterior(std::string_view page, uint32_t keyLength);

}  // namespace velmora::tables::cdx
