/*
 * Builds a tree in one pass from sorted pairs: the leaf packer fills the current leaf, each closed
 * page sends its last entry up through pushUp, and finish() closes every level's current page from
 * the bottom up.
 */
#include "tables/cdx/tree_builder.h"

namespace velmora::tables::cdx {

TreeBuilder::TreeBuilder(PageFile& file, uint32_t keyLength, char pad, LeafParams leafParams)
    : file_(file),
      keyLength_(keyLength),
      maxEntries_(maxInteriorEntries(keyLength)),
      leaf_(keyLength, pad, leafParams),
      leafOffset_(file.allocatePage()) {}

void TreeBuilder::add(std::string_view key, uint32_t recno) {
    if (leaf_.add(key, recno)) return;
    // The next page is allocated before the full leaf is encoded, so that the leaf's right link
    // can name it.
    uint32_t next = file_.allocatePage();
    PageBytes full = leaf_.page(kAttrLeaf, leafLeft_, next);
    pushUp(0, InteriorEntry{leafOffset_, leaf_.lastRecno(), SlotKey(leaf_.lastKey())});
    file_.writePage(leafOffset_, std::move(full));
    // The closed leaf becomes the left link of the leaf now started.
    leafLeft_ = leafOffset_;
    leafOffset_ = next;
    leaf_.reset();
    leaf_.add(key, recno);  // a single key always fits an empty leaf
}

void TreeBuilder::pushUp(size_t level, InteriorEntry entry) {
    if (level == levels_.size()) {
        levels_.emplace_back();
        levels_.back().offset = file_.allocatePage();
    }
    if (levels_[level].entries.size() >= maxEntries_) {
        uint32_t next = file_.allocatePage();
        Level& lv = levels_[level];
        PageBytes full = encodeInterior(lv.entries, keyLength_, 0, lv.left, next);
        InteriorEntry up = lv.entries.back();
        // The entry sent up keeps this page's last key and record number but points at this page.
        up.child = lv.offset;
        uint32_t fullOffset = lv.offset;
        lv.left = lv.offset;
        lv.offset = next;
        lv.entries.clear();
        pushUp(level + 1, std::move(up));  // may grow levels_: no reference kept across it
        file_.writePage(fullOffset, std::move(full));
    }
    levels_[level].entries.push_back(std::move(entry));
}

uint32_t TreeBuilder::finish() {
    if (levels_.empty()) {
        // Every pair fit one leaf, so that leaf is also the root and has no right neighbour.
        file_.writePage(leafOffset_, leaf_.page(kAttrLeaf | kAttrRoot, leafLeft_, kNoPage));
        return leafOffset_;
    }
    PageBytes last = leaf_.page(kAttrLeaf, leafLeft_, kNoPage);
    pushUp(0, InteriorEntry{leafOffset_, leaf_.lastRecno(), SlotKey(leaf_.lastKey())});
    file_.writePage(leafOffset_, std::move(last));
    // levels_.size() is read again each round because pushUp may add a level above; lv is a copy
    // because that can reallocate levels_.
    for (size_t k = 0;; ++k) {
        bool top = k + 1 == levels_.size();
        Level lv = levels_[k];
        PageBytes page =
            encodeInterior(lv.entries, keyLength_, top ? kAttrRoot : 0, lv.left, kNoPage);
        if (top) {
            file_.writePage(lv.offset, page);
            return lv.offset;
        }
        InteriorEntry up = lv.entries.back();
        up.child = lv.offset;
        pushUp(k + 1, std::move(up));
        file_.writePage(lv.offset, page);
    }
}

}  // namespace velmora::tables::cdx
