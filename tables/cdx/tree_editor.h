// Adds and deletes single keys in a tag's tree, in place.
//
// The pages a change touches are read once and held unpacked (EditNode) until release(): the
// path from the root to the key's leaf and, per level, the few neighbours of a balancing group.
// A change report travels up the path: each parent sets its entry for the changed child, then
// balances the child with its neighbours (leaves by their free bytes, interior pages by their
// entry counts) and reports to its own parent. An overflowing root is split without moving:
// its contents go to a new page, and the root becomes an interior root with one entry for it,
// which is then balanced like any overflowing child. A root left without keys becomes an empty
// root leaf.
//
// Invariant after every add() and remove(): each level is a doubly linked list in key order,
// each parent entry holds its child's last key and record number, no page below the root is
// empty, interior pages hold 1 to M entries and leaves fit their 488 bytes.
//
// Damage met on the way (a page that does not decode, a child that does not end with its parent's
// entry, links or kinds that disagree, a leaf whose count fields are too narrow to pack its keys
// again, a path deeper than 64 levels) throws Corrupt; the caller then discards the held pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/cdx/edit_node.h"
#include "tables/cdx/tag.h"

namespace velmora::tables::cdx {

class TreeEditor {
  public:
    explicit TreeEditor(Tag& tag);

    // Inserts the pair unless the tag holds it (for a unique tag: the key) already; true when
    // inserted. REQUIRES: key.size() == L.
    bool add(std::string_view key, uint32_t recno);
    // Removes the pair when the tag holds it; true when removed.
    bool remove(std::string_view key, uint32_t recno);

    // Writes every changed page (packed anew) and puts the unused ones on the free-page list.
    // The pages read stay unpacked for later changes (this editor is the only writer of its
    // tag's pages while the bag is open), each kind up to a bound of memory: beyond it, those
    // used least recently are dropped and read again (a leaf from the page file's cache, as a
    // rule) when a change needs them. Unpacked, a leaf of 240-byte song paths takes about 2.5 KB
    // (its keys in 252-byte slots) and an interior page about 560 bytes, while every change
    // passes through a whole path of interior pages (two entries a page: 15 to 20 of them) but
    // only a leaf or three. So interior pages are kept up to 64 MiB, which holds all of them for
    // a library of 100,000 songs (some 11 MiB) and the upper levels of far larger trees, and
    // leaves up to 512 KiB, which serves the neighbours of a change and a run of songs that go
    // to one place.
    void release();
    // Drops the held pages unwritten.
    void discard() {
        nodes_.clear();
        held_ = 0;
        heldBytes_ = 0;
        lists_[kLeaves] = lists_[kInterior] = UseList();
        unusedOrder_.clear();
        touched_.clear();
    }

  private:
    struct Step {
        uint32_t offset;
        size_t index;  // the child taken
    };
    // The held page at offset, else the page read from the file and held.
    EditNode& node(uint32_t offset) {
        EditNode* held = find(offset);
        return held == nullptr ? readNode(offset) : use(*held);
    }
    // A held page, used.
    EditNode& use(EditNode& held) {
        if (held.unused) unusedStillLinked();
        touch(held);
        return held;
    }
    EditNode& readNode(uint32_t offset);
    [[noreturn]] static void unusedStillLinked();
    EditNode& newNode(bool leaf);
    void touch(EditNode& n) {
        if (n.touched) return;
        n.touched = true;
        touched_.push_back(&n);
    }
    void markUnused(EditNode& n);
    // The neighbour of n at offset, checked to link back to n.
    EditNode& sibling(EditNode& n, uint32_t offset, bool toTheRight);
    // Joins the links around a page taken out of its level.
    void unlink(EditNode& n);
    // Links `n` in after `after`.
    void linkAfter(EditNode& after, EditNode& n);
    void setEntry(EditNode& parent, size_t i, EditNode& child);

    // The leaf where the pair stands or would stand, and the path of interior pages to it.
    EditNode& descend(std::string_view key, uint32_t recno, std::vector<Step>& path);
    void passUp(const std::vector<Step>& path, ChangeReport report);
    void splitRoot();
    void emptyRoot(EditNode& root);

    ChangeReport balanceLeaves(EditNode& parent, size_t child, ChangeReport r);
    ChangeReport balanceInterior(EditNode& parent, size_t child, ChangeReport r);
    // Whether balancing the group around child c of a parent of n entries goes further than its
    // first tests for report r: when not, the parent is left as it was.
    static bool leafGroupOpen(size_t n, size_t c, const ChangeReport& r);
    bool interiorGroupOpen(size_t n, size_t c, const ChangeReport& r) const;
    // Whether the counts of a group's pages can differ by M div 2 + 1: never with at most two
    // entries a page, where a group of three pages can neither save two pages either, so that
    // only a child that overflowed or emptied opens a group.
    bool countsCanDifferEnough() const { return maxEntries_ - 1 >= maxEntries_ / 2 + 1; }
    // At most three neighbouring pages, held without allocation.
    struct Group {
        EditNode* pages[3] = {};
        size_t n = 0;
        size_t size() const { return n; }
        EditNode* operator[](size_t i) const { return pages[i]; }
        EditNode* const* begin() const { return pages; }
        EditNode* const* end() const { return pages + n; }
    };
    // Throws Corrupt unless child ends with the parent's entry for it.
    static void checkChild(const InteriorEntry& entry, const EditNode& child);
    // The same for the parent's entry i. A pair found sound once is not compared again while
    // both pages stay held: damage comes in only with a page read from the file, which gets a
    // birth of its own (so each of its entries and its own entry above are compared at their
    // first use), and the editor's own changes keep every entry equal to its child's end. An
    // entry that moved to another parent or another index is compared again there.
    void checkChild(const EditNode& parent, size_t i, EditNode& child);
    // Reads the children first..last (at most three) of parent, checking that they link to
    // each other and, but for the changed one, end with their entries.
    Group group(EditNode& parent, size_t first, size_t last, bool leaves, size_t changed);

    // balanceLeaves' steps. The span lo..hi of the group whose keys are poured together and
    // dealt out again; false when the group stays as it is.
    bool leafSpan(const Group& pages, bool must, size_t& lo, size_t& hi);
    // Fills pages lo..hi again from the left out of list; returns how many keys they took.
    size_t refillLeaves(EditNode& parent, size_t first, const Group& pages, size_t lo, size_t hi,
                        HeldKeys& list, const size_t counts[3]);
    // Puts the keys from `at` on in front of the leaf after tail when they all fit there.
    bool leftoverIntoNeighbour(EditNode& parent, size_t tailIndex, EditNode& tail,
                               const HeldKeys& list, size_t at);
    // Puts the keys from `at` on into new leaves linked in after tail.
    void leftoverIntoNewLeaves(EditNode& parent, size_t tailIndex, EditNode& tail, HeldKeys& list,
                               size_t at);
    // Takes the pages of lo..hi left without keys out; true when there were any.
    bool dropEmptyLeaves(EditNode& parent, size_t first, const Group& pages, size_t lo, size_t hi);
    // balanceInterior's steps. Brings the pages kept to `count` (new pages linked in after the
    // last, or the surplus at the end taken out); true when it added or took out any.
    bool resizeInteriorGroup(EditNode& parent, size_t tailIndex, std::vector<EditNode*>& keep,
                             size_t count, const std::vector<InteriorEntry>& list);
    // Deals list out evenly from the left over the pages kept, the first of them the parent's
    // entry firstIndex.
    void dealEntries(EditNode& parent, size_t firstIndex, const std::vector<EditNode*>& keep,
                     const std::vector<InteriorEntry>& list);

    // Packs a changed page and hands it to the page file.
    void write(EditNode& n);
    // Drops the pages of a kind over its bound, those used least recently first.
    void evict();
    // Takes a held page out of its list of use; puts it in front of the list of its kind (which
    // may have changed: a root leaf that splits becomes an interior page), counting its memory.
    void unlist(EditNode& n);
    void relist(EditNode& n);
    // The memory a held page takes: the page and the room of its lists.
    static size_t bytesOf(const EditNode& n) {
        return sizeof(EditNode) + n.keys.capacity() * sizeof(HeldKey) +
               n.entries.capacity() * sizeof(InteriorEntry);
    }

    static constexpr uint8_t kLeaves = 0, kInterior = 1, kNoList = 0xFF;
    static constexpr size_t kKept[2] = {size_t(1) << 19, size_t(64) << 20};
    struct UseList {
        EditNode* newest = nullptr;
        EditNode* oldest = nullptr;
        size_t bytes = 0;
    };
    UseList lists_[2];
    static constexpr size_t kPrefetchedChildren = 4;
    Tag& tag_;
    LeafMath math_;
    uint32_t maxEntries_;
    // The pages held, found by page number (offset / 512): a slot per page, in blocks of
    // kBlockPages made when a page of theirs is first held, so that a file with pages far
    // apart (a sparse one, or one near 4 GiB) takes a block for each region held and a pointer
    // for each region not.
    static constexpr size_t kBlockPages = 1024;
    using NodeBlock = std::unique_ptr<EditNode>[];
    std::vector<std::unique_ptr<NodeBlock>> nodes_;
    size_t held_ = 0;
    // What the held pages took when each was last released (EditNode::counted), summed.
    size_t heldBytes_ = 0;
    EditNode* find(uint32_t offset) const {
        const size_t i = offset / kPageSize;
        if (offset % kPageSize != 0 || i / kBlockPages >= nodes_.size()) return nullptr;
        const auto& block = nodes_[i / kBlockPages];
        return block ? block[i % kBlockPages].get() : nullptr;
    }
    std::unique_ptr<EditNode>& slotOf(uint32_t offset);
    void hold(std::unique_ptr<EditNode> n);
    // A new page to hold, from the pages let go of when there is one (no allocation).
    std::unique_ptr<EditNode> freshNode();
    static constexpr size_t kSpareNodes = 16;
    std::vector<std::unique_ptr<EditNode>> spare_;
    void drop(uint32_t offset);
    std::vector<uint32_t> unusedOrder_;  // in the order they were taken out
    // Pages used since the last release; a held page is freed only by a release or a discard.
    std::vector<EditNode*> touched_;
    uint64_t births_ = 0;     // the last birth given to a page
    std::vector<Step> path_;  // add/remove: the descent, kept for its capacity
    std::string before_;      // passUp: a parent's last key before the change
    // balanceInterior: the entries dealt out again, the pages kept and their counts
    std::vector<InteriorEntry> dealt_;
    std::vector<EditNode*> kept_;
    std::vector<size_t> dealSizes_;
};

}  // namespace velmora::tables::cdx
