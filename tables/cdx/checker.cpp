/*
 * Checks one bag file without changing it and returns a report of faults and per-tag findings. It
 * walks the directory tag's tree first; each directory key names a tag whose header offset is the
 * key's record number. Each tag's tree is then walked level by level, checking page attributes,
 * leaf encoding, interior entry order, sibling links and the order of all keys. When table records
 * are given, each tag's keys are also compared with keys built from those records. Every page
 * reached is claimed in one shared count, so pages reached twice, the free list and pages reached
 * by nothing are all found.
 */
#include "tables/cdx/checker.h"

#include <algorithm>
#include <cstdio>

#include "runtime/text.h"
#include "tables/cdx/corrupt.h"
#include "tables/cdx/interior_page.h"
#include "tables/cdx/key_expr.h"
#include "tables/cdx/key_value.h"
#include "tables/cdx/leaf_codec.h"
#include "tables/cdx/tag_header.h"

namespace velmora::tables::cdx {

namespace {

std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%u", v);
    return b;
}

// Holds the page claim counts and the report while run walks the file; a Checker serves a single
// run.
class Checker {
  public:
    // claims_ has one counter per page of the file, indexed by offset / kPageSize.
    Checker(PageFile& pages, const CheckTable* table)
        : pages_(pages), table_(table), claims_(pages.pageCount(), 0) {}

    CheckReport run();

  private:
    void fault(const std::string& where, const std::string& what) {
        report_.faults.push_back(where + ": " + what);
    }
    // Claims a page for `who`; false when it is no page of the file or already claimed.
    bool claim(uint32_t offset, const std::string& who);
    // A page of a tag's tree to read, with its parent's entry for it (none for the root).
    struct TreeNode {
        uint32_t offset;
        // False only for a root, whose expect is then empty.
        bool hasExpect;
        // The parent entry for this page, which must equal the page's last key.
        KeyEntry expect;
    };
    // What the pages of one level showed, in the order they were read.
    struct Level {
        std::vector<TreeNode> below;  // the next level's pages
        // heads and offsets run in parallel, one pair per page read on the level.
        std::vector<PageHead> heads;
        std::vector<uint32_t> offsets;
        bool leaf = false;  // the first page read is a leaf
    };
    // Walks the tree level by level: every page's kind and contents, each level's links, and
    // the order of all keys.
    void checkTree(TagReport& tag, char pad, bool unique);
    void checkNode(TagReport& tag, const std::string& who, const TreeNode& node, bool isRoot,
                   char pad, Level& level);
    // Collects a leaf's keys into tag.keys.
    void checkLeafPage(TagReport& tag, const std::string& where, const PageBytes& page,
                       const TreeNode& node, bool isRoot, char pad);
    // Adds the page's children to `below`.
    void checkInteriorPage(const TagReport& tag, const std::string& where, const PageBytes& page,
                           const TreeNode& node, std::vector<TreeNode>& below);
    void checkSiblingLinks(const std::string& who, const Level& level);
    void checkKeyOrder(const TagReport& tag, const std::string& who, bool unique);
    void checkLeaf(const std::string& where, const DecodedLeaf& d, uint32_t keyLength, char pad);
    void checkFreeList(uint32_t head);
    void checkAgainstTable(TagReport& tag, bool ignoreCase);

    PageFile& pages_;
    const CheckTable* table_;
    std::vector<uint8_t> claims_;
    CheckReport report_;
};

bool Checker::claim(uint32_t offset, const std::string& who) {
    // Offsets must be page-aligned and below the page count. Example: with 512-byte pages and 8
    // pages, 4096 is out of range and 700 is misaligned.
    if (offset % kPageSize != 0 || offset / kPageSize >= claims_.size()) {
        fault(who, "page " + hex(offset) + " is no page of the file");
        return false;
    }
    // The count rises even on a repeat, so a page reached three times gives two faults.
    if (claims_[offset / kPageSize]++ != 0) {
        fault(who, "page " + hex(offset) + " reached more than once");
        return false;
    }
    return true;
}

void Checker::checkLeaf(const std::string& where, const DecodedLeaf& d, uint32_t keyLength,
                        char pad) {
    const LeafParams& p = d.params;
    // Both bit widths must equal the number of binary digits of the key length.
    int b = binaryDigits(keyLength);
    if (p.dupBits != b || p.trailBits != b)
        fault(where, "duplicate and trailing bits differ from the key length's digits");
    // The free space must be what the fixed-size entries and the stored key bytes leave of the
    // leaf's key area.
    uint32_t expectFree = kLeafSpace - d.entries.size() * p.entryBytes - d.storedBytes;
    if (d.freeBytes != expectFree)
        fault(where, "free bytes " + hex(d.freeBytes) + ", the keys leave " + hex(expectFree));
    for (size_t i = 0; i < d.entries.size(); ++i) {
        const std::string& key = d.entries[i].key;
        // Recomputes the trailing count from the decoded key and the pad byte: blank for character
        // keys, zero byte otherwise.
        uint32_t trail = trailCount(key, pad);
        if (d.trails[i] != trail) fault(where, "trailing count of key " + hex(i) + " disagrees");
        if (i > 0) {
            // The duplicate count is the prefix shared with the previous key, limited to the key
            // length less this key's trailing bytes.
            uint32_t dup = sharedPrefix(d.entries[i - 1].key, key, keyLength - trail);
            if (d.dups[i] != dup) fault(where, "duplicate count of key " + hex(i) + " disagrees");
        }
    }
}

void Checker::checkTree(TagReport& tag, char pad, bool unique) {
    // Breadth-first: each pass reads one whole level, so sibling links can be checked in read
    // order. The root has no expected parent entry.
    std::vector<TreeNode> nodes{{tag.root, false, {}}};
    const std::string who = tag.name.empty() ? "directory" : "tag " + tag.name;
    bool leafLevel = false;
    for (uint32_t depth = 0; !nodes.empty() && !leafLevel; ++depth) {
        if (depth >= kMaxLevels) {
            fault(who, "more than 64 levels");
            return;
        }
        Level level;
        for (const TreeNode& node : nodes)
            checkNode(tag, who, node, depth == 0, pad, level);
        checkSiblingLinks(who, level);
        ++tag.levels;
        // The walk stops after the first level whose first page is a leaf.
        leafLevel = level.leaf;
        nodes = std::move(level.below);
    }
    checkKeyOrder(tag, who, unique);
}

void Checker::checkNode(TagReport& tag, const std::string& who, const TreeNode& node, bool isRoot,
                        char pad, Level& level) {
    std::string where = who + " page " + hex(node.offset);
    // Pages that cannot be claimed are neither read nor counted, so a cycle in the tree stops
    // here.
    if (!claim(node.offset, who)) return;
    PageBytes page;
    try {
        page = pages_.readPage(node.offset);
    } catch (const Corrupt& e) {
        fault(where, e.what());
        return;
    }
    ++tag.pages;
    PageHead head = readPageHead(page);
    // The root bit must be set on the depth-0 page and nowhere below it.
    if (((head.attributes & kAttrRoot) != 0) != isRoot)
        fault(where, isRoot ? "root without the root bit" : "root bit below the root");
    if ((head.attributes & ~(kAttrRoot | kAttrLeaf)) != 0) fault(where, "unknown attribute bits");
    bool isLeaf = (head.attributes & kAttrLeaf) != 0;
    if (!level.offsets.empty() && isLeaf != level.leaf)
        fault(where, "leaves and interior pages on one level");
    // The first page read decides whether the level holds leaves; later pages on it must agree.
    if (level.offsets.empty()) level.leaf = isLeaf;
    level.heads.push_back(head);
    level.offsets.push_back(node.offset);
    // Decoding damage becomes a fault of this page, and the walk goes on with the other pages.
    try {
        if (isLeaf)
            checkLeafPage(tag, where, page, node, isRoot, pad);
        else
            checkInteriorPage(tag, where, page, node, level.below);
    } catch (const Corrupt& e) {
        fault(where, e.what());
    }
}

void Checker::checkLeafPage(TagReport& tag, const std::string& where, const PageBytes& page,
                            const TreeNode& node, bool isRoot, char pad) {
    DecodedLeaf d = decodeLeaf(page, tag.keyLength, pad);
    checkLeaf(where, d, tag.keyLength, pad);
    // Only the root may be an empty leaf.
    if (d.entries.empty() && !isRoot) fault(where, "empty leaf below the root");
    if (node.hasExpect && !d.entries.empty() && !(d.entries.back() == node.expect))
        fault(where, "parent entry differs from the last key");
    // Keys are appended in read order; checkKeyOrder later tests that this is strictly rising.
    for (auto& e : d.entries)
        tag.keys.push_back(std::move(e));
}

void Checker::checkInteriorPage(const TagReport& tag, const std::string& where,
                                const PageBytes& page, const TreeNode& node,
                                std::vector<TreeNode>& below) {
    // An interior page's capacity depends on the key length.
    const uint32_t maxEntries = maxInteriorEntries(tag.keyLength);
    DecodedInterior d = decodeInterior(page, tag.keyLength);
    if (d.entries.size() > maxEntries) fault(where, "more than " + hex(maxEntries) + " entries");
    KeyEntry last{d.entries.back().key.str(), d.entries.back().recno};
    if (node.hasExpect && !(last == node.expect))
        fault(where, "parent entry differs from the last key");
    // Comparing by key and then record number, the entries must strictly rise.
    for (size_t i = 1; i < d.entries.size(); ++i)
        if (compareKeys(d.entries[i - 1].key, d.entries[i - 1].recno, d.entries[i].key,
                        d.entries[i].recno) >= 0)
            fault(where, "entries out of order");
    // Each child is queued with its entry, which must equal that child's last key.
    for (const InteriorEntry& e : d.entries)
        below.push_back({e.child, true, {e.key.str(), e.recno}});
}

// Pages on a level must link in read order. Example: a level read as A, B, C needs B to point left
// to A and right to C; A's left and C's right are kNoPage.
void Checker::checkSiblingLinks(const std::string& who, const Level& level) {
    const size_t n = level.heads.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t left = i == 0 ? kNoPage : level.offsets[i - 1];
        uint32_t right = i + 1 == n ? kNoPage : level.offsets[i + 1];
        std::string where = who + " page " + hex(level.offsets[i]);
        if (level.heads[i].left != left) fault(where, "left sibling link disagrees");
        if (level.heads[i].right != right) fault(where, "right sibling link disagrees");
    }
}

void Checker::checkKeyOrder(const TagReport& tag, const std::string& who, bool unique) {
    for (size_t i = 1; i < tag.keys.size(); ++i) {
        const KeyEntry& a = tag.keys[i - 1];
        const KeyEntry& b = tag.keys[i];
        int c = compareKeys(a.key, a.recno, b.key, b.recno);
        // Equal key and record number also count as out of order. Only the first such pair is
        // reported, but every equal key in a unique tag is reported.
        if (c >= 0) {
            fault(who, "keys out of order at key " + hex(i + 1));
            break;
        }
        if (unique && a.key == b.key) fault(who, "equal keys in a unique tag");
    }
}

void Checker::checkFreeList(uint32_t head) {
    uint32_t steps = 0;
    // Each free page's first four bytes hold the next free offset; 0 ends the list.
    for (uint32_t p = head; p != 0;) {
        if (++steps > claims_.size() + 1) {
            fault("free list", "loops");
            return;
        }
        // A page already claimed by a tree, or met earlier on the list, ends the walk.
        if (!claim(p, "free list")) return;
        PageBytes page;
        try {
            page = pages_.readPage(p);
        } catch (const Corrupt& e) {
            fault("free list page " + hex(p), e.what());
            return;
        }
        // Every byte after the 4-byte link must be zero.
        if (page.find_first_not_of('\0', 4) != std::string::npos)
            fault("free list page " + hex(p), "bytes after the link are not zero");
        p = getLe32(page.data());
    }
}

void Checker::checkAgainstTable(TagReport& tag, bool ignoreCase) {
    auto field = keyFieldOf(tag.keyText, *table_->columns);
    if (!field) {
        fault("tag " + tag.name, "key text names no field of the table");
        return;
    }
    KeyField key;
    key.index = static_cast<int>(*field);
    key.column = (*table_->columns)[*field];
    const char type = keyTypeOf(key.column);
    std::vector<KeyEntry> expect;
    // Builds one key for each record with the tag's key length and case setting. A false return
    // means the records could not be read.
    bool read = table_->records->forEach([&](std::string_view record, uint32_t recno) {
        KeyEntry e{{}, recno};
        makeRecordKey(e.key, key, type, tag.keyLength, ignoreCase, record);
        expect.push_back(std::move(e));
    });
    if (!read) {
        fault("table", "records could not be read");
        return;
    }
    // Sorted with keyLess so the list lines up with the tag's keys. A count mismatch is reported,
    // then only the first differing pair within the shorter length.
    std::sort(expect.begin(), expect.end(), keyLess);
    if (expect.size() != tag.keys.size())
        fault("tag " + tag.name, "holds " + hex(tag.keys.size()) + " keys, the table has " +
                                     hex(expect.size()) + " records");
    size_t n = std::min(expect.size(), tag.keys.size());
    for (size_t i = 0; i < n; ++i) {
        if (!(expect[i] == tag.keys[i])) {
            fault("tag " + tag.name, "key " + hex(i + 1) + " (record " + hex(tag.keys[i].recno) +
                                         ") differs from the table's (record " +
                                         hex(expect[i].recno) + ")");
            break;
        }
    }
}

CheckReport Checker::run() {
    // A file no longer than the header area is reported on its own, and nothing else is checked.
    if (pages_.size() <= kHeaderSize) {
        fault("file", "1024 bytes or less");
        return report_;
    }
    if (pages_.size() % kPageSize != 0) fault("file", "size not a multiple of 512");
    TagHeader dir;
    try {
        dir = parseTagHeader(pages_.readHeader(0), pages_.size());
    } catch (const Corrupt& e) {
        fault("file header", e.what());
        return report_;
    }
    if (!dir.isDirectory()) fault("file header", "no directory tag");
    if (dir.keyLength != kDirectoryKeyLength) fault("file header", "key length is not 10");
    // The first two pages hold the file header, so they are claimed before any tree.
    claim(0, "file header");
    claim(kPageSize, "file header");
    TagReport directory;
    directory.keyLength = dir.keyLength;
    directory.root = dir.root;
    checkTree(directory, ' ', false);
    report_.tags.push_back(directory);

    // Each directory key is a tag name padded with blanks; its record number is the offset of that
    // tag's header.
    for (const KeyEntry& e : directory.keys) {
        TagReport tag;
        std::string name(e.key);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        tag.name = rt::upperAscii(name);
        tag.headerOffset = e.recno;
        // A tag header spans two pages. If either cannot be claimed, the tag is skipped.
        if (!claim(e.recno, "tag " + tag.name) || !claim(e.recno + kPageSize, "tag " + tag.name))
            continue;
        TagHeader h;
        try {
            h = parseTagHeader(pages_.readHeader(e.recno), pages_.size());
        } catch (const Corrupt& c) {
            fault("tag " + tag.name + " header", c.what());
            continue;
        }
        if (h.isDirectory()) fault("tag " + tag.name + " header", "carries the directory bit");
        tag.keyText = h.keyText;
        tag.keyLength = h.keyLength;
        tag.root = h.root;
        // The pad is blank unless the key names a non-character field of the table, in which case
        // it is a zero byte.
        char pad = ' ';
        if (table_ != nullptr && table_->columns != nullptr) {
            auto field = keyFieldOf(h.keyText, *table_->columns);
            if (field && keyTypeOf((*table_->columns)[*field]) != 'C') pad = '\0';
        }
        checkTree(tag, pad, h.unique());
        if (table_ != nullptr && table_->records != nullptr && !h.isDirectory())
            checkAgainstTable(tag, h.ignoreCase);
        report_.tags.push_back(std::move(tag));
    }
    // The free list is walked after all trees, so a page both in a tree and on the list faults as
    // reached twice.
    checkFreeList(dir.freeHead);
    // Any page still unclaimed after every tree and the free list is a fault.
    for (size_t i = 0; i < claims_.size(); ++i)
        if (claims_[i] == 0)
            fault("file", "page " + hex(static_cast<uint32_t>(i * kPageSize)) +
                              " reached by no tag and no free list");
    return report_;
}

}  // namespace

// Each call uses a fresh Checker, so claims and report start empty. table may be null, in which
// case only the file's structure is checked.
CheckReport checkBag(PageFile& pages, const CheckTable* table) {
    return Checker(pages, table).run();
}

}  // namespace velmora::tables::cdx
