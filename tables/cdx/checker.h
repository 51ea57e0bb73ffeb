// The integrity checker of a bag: the oracle of the tests and of `cdxtool check`.
//
// It reads the file with its own walk (it does not trust Bag::load) and reports every fault it
// finds instead of stopping at the first:
//   - every page of the file is reached exactly once, by a tag (header pages included) or by
//     the free-page list;
//   - on each level, sibling links agree both ways and run in tree order, none at the ends;
//   - each parent entry equals the last key and record number of its child;
//   - keys run in ascending order, equal keys by record number (no equal keys when unique);
//   - leaf masks, bit counts, entry width, dup and trail counts and free bytes agree with the
//     stored keys; interior pages hold 1 to M entries; the root bit only on the root;
//   - optionally, against the table: every record's key is present exactly once.
// The key type comes from the table's columns (the field the key text names); without them every
// tag is read as a character tag, whose keys are padded with blanks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/cdx/key.h"
#include "tables/cdx/key_source.h"
#include "tables/cdx/page_file.h"
#include "tables/dbf/column.h"

namespace velmora::tables::cdx {

struct TagReport {
    std::string name;  // "" for the directory tag
    std::string keyText;
    uint32_t headerOffset = 0;
    uint32_t keyLength = 0;
    uint32_t root = 0;
    uint32_t levels = 0;
    uint32_t pages = 0;
    std::vector<KeyEntry> keys;  // in tree order
};

struct CheckReport {
    std::vector<std::string> faults;
    std::vector<TagReport> tags;  // tags[0] is the directory
    bool ok() const { return faults.empty(); }
};

// The table to check the keys against; columns alone give the key types.
struct CheckTable {
    KeySource* records = nullptr;
    const std::vector<dbf::Column>* columns = nullptr;
};

CheckReport checkBag(PageFile& pages, const CheckTable* table = nullptr);

}  // namespace velmora::tables::cdx
