/*
 * Reads one tag's tree through its PageFile. descend() walks from the header's root to a leaf and
 * checks on the way down that each child below the root ends with the parent entry that led to it.
 * keyCount() and keyNumber() walk the leaf level through page heads only, with each walk bounded
 * by the file's page count. A TagCursor holds one decoded leaf and an index into it. It counts as
 * valid only while the tag's generation equals the one recorded by its last load or settle(), so
 * any change of the tree makes it stale.
 */
#include "tables/cdx/tag.h"

#include "tables/cdx/corrupt.h"
#include "tables/cdx/interior_page.h"

namespace velmora::tables::cdx {

Tag::Tag(PageFile& file, std::string name, uint32_t headerOffset, TagHeader header)
    : file_(file),
      name_(std::move(name)),
      headerOffset_(headerOffset),
      header_(std::move(header)) {}

std::string Tag::keyOf(std::string_view record) const {
    std::string key;
    makeKey(key, record);
    return key;
}

void Tag::makeKey(std::string& out, std::string_view record) const {
    makeRecordKey(out, field_, keyType_, header_.keyLength, header_.ignoreCase, record);
}

rt::Value Tag::keyValueOf(std::string_view record) const {
    return recordKeyValue(field_, keyType_, header_.keyLength, header_.ignoreCase, record);
}

// The leaf bit is checked before decoding, so a child pointer to an interior page fails here.
// Padding is a space for 'C' keys and a zero byte for every other type.
DecodedLeaf Tag::readLeaf(uint32_t offset) {
    PageBytes p = file_.readPage(offset);
    if ((getLe16(p.data()) & kAttrLeaf) == 0) throw Corrupt("leaf expected");
    return decodeLeaf(p, header_.keyLength, pad());
}

namespace {

size_t firstEntry(const DecodedInterior&) {
    return 0;
}

size_t lastEntry(const DecodedInterior& page) {
    return page.entries.size() - 1;
}

// The first entry not less than the pair; past every entry, the last.
size_t entryFor(const DecodedInterior& page, std::string_view key, uint32_t recno) {
    size_t i = firstNotLess(page.entries, key, recno);
    return i == page.entries.size() ? i - 1 : i;
}

}  // namespace

uint32_t Tag::descend(const Choose& choose, DecodedLeaf* leaf) {
    uint32_t offset = header_.root;
    KeyEntry expect;  // the parent's entry for the page being read
    for (int depth = 0; depth < kMaxLevels; ++depth) {
        PageBytes p = file_.readPage(offset);
        const uint16_t attributes = getLe16(p.data());
        if (depth > 0 && (attributes & kAttrRoot) != 0) throw Corrupt("a root below the root");
        if (attributes & kAttrLeaf) {
            *leaf = decodeLeaf(p, header_.keyLength, pad());
            // expect holds the key and recno of the parent entry chosen one level up. A leaf must
            // end with exactly that entry, so an empty leaf below the root is damage too.
            if (depth > 0 && (leaf->entries.empty() || !(leaf->entries.back() == expect)))
                throw Corrupt("a leaf does not end with its parent's entry");
            return offset;
        }
        DecodedInterior d = decodeInterior(p, header_.keyLength);
        const InteriorEntry& last = d.entries.back();
        if (depth > 0 && (last.key != expect.key || last.recno != expect.recno))
            throw Corrupt("a page does not end with its parent's entry");
        // The chosen entry becomes the expectation for the child it points to.
        const InteriorEntry& e = d.entries[choose(d)];
        expect.key = e.key;
        expect.recno = e.recno;
        offset = e.child;
    }
    throw Corrupt("tree deeper than 64 levels");
}

uint32_t Tag::keyCount() {
    // The leftmost leaf, then along the right links.
    DecodedLeaf first;
    // Counting uses each leaf's head count and does not decode its entries. A right link that
    // loops is caught once the steps pass the number of pages.
    uint32_t offset = descend(firstEntry, &first);
    uint32_t total = 0;
    uint32_t steps = 0;
    while (offset != kNoPage) {
        if (++steps > file_.pageCount()) throw Corrupt("sibling links loop");
        PageBytes p = file_.readPage(offset);
        PageHead h = readPageHead(p);
        if ((h.attributes & kAttrLeaf) == 0) throw Corrupt("leaf expected");
        total += h.count;
        offset = h.right;
    }
    return total;
}

// --- TagCursor ---------------------------------------------------------------------------

bool TagCursor::descendInto(const Tag::Choose& choose) {
    leafOffset_ = tag_->descend(choose, &leaf_);
    generation_ = tag_->generation();
    return !leaf_.entries.empty();
}

bool TagCursor::load(uint32_t offset) {
    leaf_ = tag_->readLeaf(offset);
    leafOffset_ = offset;
    generation_ = tag_->generation();
    return !leaf_.entries.empty();
}

// The generation is taken again here, so a cursor that has just moved is valid against the tree as
// it stands now.
void TagCursor::settle() {
    valid_ = true;
    generation_ = tag_->generation();
}

// Empty leaves are skipped. load() replaces leaf_, so the loop follows the link of each new leaf.
// On false, leaf_ is the last leaf loaded, and the callers treat the cursor as invalid.
bool TagCursor::stepRight() {
    uint32_t steps = 0;
    while (leaf_.head.right != kNoPage) {
        if (++steps > tag_->file().pageCount()) throw Corrupt("sibling links loop");
        if (load(leaf_.head.right)) {
            index_ = 0;
            return true;
        }
    }
    return false;
}

bool TagCursor::stepLeft() {
    uint32_t steps = 0;
    while (leaf_.head.left != kNoPage) {
        if (++steps > tag_->file().pageCount()) throw Corrupt("sibling links loop");
        if (load(leaf_.head.left)) {
            index_ = static_cast<uint32_t>(leaf_.entries.size() - 1);
            return true;
        }
    }
    return false;
}

bool TagCursor::first() {
    valid_ = false;
    // When the leftmost leaf is empty, the first key lies in the first non-empty leaf to its
    // right.
    if (!descendInto(firstEntry) && !stepRight()) return false;
    index_ = 0;
    settle();
    return true;
}

bool TagCursor::last() {
    valid_ = false;
    if (descendInto(lastEntry))
        index_ = static_cast<uint32_t>(leaf_.entries.size() - 1);
    else if (!stepLeft())
        return false;
    settle();
    return true;
}

bool TagCursor::next() {
    if (!valid()) return false;
    KeyEntry before = entry();
    if (index_ + 1 < leaf_.entries.size()) {
        ++index_;
    } else if (!stepRight()) {
        valid_ = false;
        return false;
    }
    // The move must land on a strictly greater pair. A sibling link back to an earlier leaf
    // repeats a key and throws here instead of circling.
    if (compareKeys(entry().key, entry().recno, before.key, before.recno) <= 0)
        throw Corrupt("keys out of order");
    settle();
    return true;
}

bool TagCursor::previous() {
    if (!valid()) return false;
    KeyEntry before = entry();
    if (index_ > 0) {
        --index_;
    } else if (!stepLeft()) {
        valid_ = false;
        return false;
    }
    if (compareKeys(entry().key, entry().recno, before.key, before.recno) >= 0)
        throw Corrupt("keys out of order");
    settle();
    return true;
}

bool TagCursor::seek(std::string_view key, uint32_t recno) {
    valid_ = false;
    // The result of the descent is not needed: an empty leaf gives lo equal to its size of 0, so
    // the search moves right.
    descendInto([&](const DecodedInterior& page) { return entryFor(page, key, recno); });
    size_t lo = firstNotLess(leaf_.entries, key, recno);
    if (lo < leaf_.entries.size()) {
        index_ = static_cast<uint32_t>(lo);
    } else if (!stepRight()) {
        return false;
    }
    settle();
    return true;
}

uint32_t TagCursor::keyNumber() {
    // Example: index 2 in a leaf with leaves of 10 and 5 keys to its left gives 3 + 5 + 10 = 18.
    uint32_t number = index_ + 1;
    uint32_t offset = leaf_.head.left;
    uint32_t steps = 0;
    while (offset != kNoPage) {
        if (++steps > tag_->file().pageCount()) throw Corrupt("sibling links loop");
        PageBytes p = tag_->file().readPage(offset);
        PageHead h = readPageHead(p);
        if ((h.attributes & kAttrLeaf) == 0) throw Corrupt("leaf expected");
        number += h.count;
        offset = h.left;
    }
    return number;
}

}  // namespace velmora::tables::cdx
