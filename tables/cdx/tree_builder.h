// Fills a tag's tree bottom up from pairs given in ascending order.
//
// Invariant: each level has one current page; every earlier page of the level is written and
// has an entry (its last key, record number and offset) in the level above. A leaf that cannot
// take the next key is closed: the new leaf is allocated first, the two are linked, the full
// leaf's entry goes up (the level above is started, and allocated, when it has no page yet),
// and then the full leaf is written. Interior levels close the same way at M entries. Pages are
// thus allocated in the order in which they are started: in a fresh bag the first leaf at 2560,
// the second at 3072, the first interior page at 3584, the third leaf at 4096, ...
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tables/cdx/interior_page.h"
#include "tables/cdx/leaf_codec.h"
#include "tables/cdx/page_file.h"

namespace velmora::tables::cdx {

class TreeBuilder {
  public:
    // Every leaf gets `leafParams` (the new-leaf parameters widened for the table's records).
    // The first leaf is allocated here.
    TreeBuilder(PageFile& file, uint32_t keyLength, char pad, LeafParams leafParams);

    // REQUIRES: pairs in strictly ascending order, recno within the leaf parameters' mask.
    void add(std::string_view key, uint32_t recno);
    // Writes the remaining pages and returns the root's offset (an empty root leaf when no pair
    // was added).
    uint32_t finish();

  private:
    struct Level {
        uint32_t offset = 0;
        uint32_t left = kNoPage;
        std::vector<InteriorEntry> entries;
    };
    void pushUp(size_t level, InteriorEntry entry);

    PageFile& file_;
    uint32_t keyLength_;
    uint32_t maxEntries_;
    LeafPacker leaf_;
    uint32_t leafOffset_;
    uint32_t leafLeft_ = kNoPage;
    std::vector<Level> levels_;  // interior levels; levels_[0] is the one above the leaves
};

}  // namespace velmora::tables::cdx
