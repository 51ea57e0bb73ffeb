// A tag of an open bag: its header, its key, and reading its tree.
//
// Every walk is guarded against a damaged file: descents stop after 64 levels, walks along a
// level after as many steps as the file has pages, and a cursor refuses to move to a key that
// is not strictly after (or before) the one it stands on, so a loop of sibling links ends in
// Corrupt instead of going round for ever.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/value.h"
#include "tables/cdx/interior_page.h"
#include "tables/cdx/key.h"
#include "tables/cdx/key_value.h"
#include "tables/cdx/leaf_codec.h"
#include "tables/cdx/page_file.h"
#include "tables/cdx/tag_header.h"

namespace velmora::tables::cdx {

class Tag {
  public:
    Tag(PageFile& file, std::string name, uint32_t headerOffset, TagHeader header);

    const std::string& name() const { return name_; }
    uint32_t headerOffset() const { return headerOffset_; }
    const TagHeader& header() const { return header_; }
    TagHeader& header() { return header_; }
    uint32_t keyLength() const { return header_.keyLength; }
    uint32_t root() const { return header_.root; }
    // The most entries an interior page holds: 500 div (L + 8).
    uint32_t maxEntries() const { return maxInteriorEntries(header_.keyLength); }
    char pad() const { return keyType_ == 'C' ? ' ' : '\0'; }
    char keyType() const { return keyType_; }
    void setKeyType(char t) { keyType_ = t; }
    // The field the key names, with its place in the record; set when the key names a field.
    const KeyField& keyField() const { return field_; }
    void setKeyField(KeyField f) { field_ = std::move(f); }
    // The key of a record (its whole bytes), laid out for the key's type (key_value.h). Builds
    // and maintenance both make keys here, so a tag's keys are made one way only.
    std::string keyOf(std::string_view record) const;
    // The same key into `out`, for a caller that reuses one buffer across records.
    void makeKey(std::string& out, std::string_view record) const;
    // The key's value for ORDKEYVAL.
    rt::Value keyValueOf(std::string_view record) const;

    PageFile& file() { return file_; }
    // Throws Corrupt when the page is no leaf or does not decode.
    DecodedLeaf readLeaf(uint32_t offset);
    // Bumped by every change of the tree, so a cursor knows its leaf may be stale.
    uint64_t generation() const { return generation_; }
    void changed() { ++generation_; }

    // Keys counted over all leaves along the leaf level.
    uint32_t keyCount();

    // Walks from the root to a leaf, taking at each interior page the entry `choose` picks, and
    // returns the leaf's offset with the leaf decoded into *leaf. Each page below the root must
    // end with the parent's entry that led to it and carry no root bit, so a child pointer into
    // a page of another tag is damage (Corrupt), not a walk through that tag.
    using Choose = std::function<size_t(const DecodedInterior& page)>;
    uint32_t descend(const Choose& choose, DecodedLeaf* leaf);

  private:
    PageFile& file_;
    std::string name_;
    uint32_t headerOffset_;
    TagHeader header_;
    char keyType_ = 'C';
    KeyField field_;
    uint64_t generation_ = 0;
};

// A position in a tag, moved in ascending key order (a descending tag's caller swaps).
class TagCursor {
  public:
    explicit TagCursor(Tag& tag) : tag_(&tag) {}

    bool valid() const { return valid_ && generation_ == tag_->generation(); }
    const KeyEntry& entry() const { return leaf_.entries[index_]; }

    // Each returns false when there is no such key (the cursor is then invalid).
    bool first();
    bool last();
    bool next();
    bool previous();
    // The first key not less than (key, recno); false when every key is less.
    bool seek(std::string_view key, uint32_t recno);

    // 1-based position of the current key: its place in its leaf plus the keys of all leaves
    // to its left. REQUIRES: valid().
    uint32_t keyNumber();

  private:
    // Descends with `choose` and stands in the leaf reached; false when it holds no key.
    bool descendInto(const Tag::Choose& choose);
    bool load(uint32_t offset);
    bool stepRight();
    bool stepLeft();
    void settle();

    Tag* tag_;
    bool valid_ = false;
    uint64_t generation_ = 0;
    uint32_t leafOffset_ = 0;
    DecodedLeaf leaf_;
    uint32_t index_ = 0;
};

}  // namespace velmora::tables::cdx
