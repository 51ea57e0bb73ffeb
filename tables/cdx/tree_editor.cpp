#include "tables/cdx/tree_editor.h"

#include <algorithm>
#include <stdexcept>

#include "tables/cdx/corrupt.h"

namespace velmora::tables::cdx {

TreeEditor::TreeEditor(Tag& tag)
    : tag_(tag), math_(tag.keyLength(), tag.pad()), maxEntries_(tag.maxEntries()) {}

void TreeEditor::unusedStillLinked() {
    throw Corrupt("a page taken out of the tree is still linked");
}

EditNode& TreeEditor::readNode(uint32_t offset) {
    const std::string_view page = tag_.file().view(offset, PageFile::Keep::leaves);
    std::unique_ptr<EditNode> n = freshNode();
    n->offset = offset;
    n->birth = ++births_;
    PageHead head = readPageHead(page);
    n->root = (head.attributes & kAttrRoot) != 0;
    n->left = head.left;
    n->right = head.right;
    if (head.attributes & kAttrLeaf) {
        decodeLeaf(page, tag_.keyLength(), tag_.pad(), &n->params, &n->keys);
        // Packed again with count fields this narrow, the keys' dup and trail counts could
        // overflow them: such a leaf cannot be changed correctly.
        const uint8_t need = static_cast<uint8_t>(binaryDigits(tag_.keyLength()));
        if (n->params.dupBits < need || n->params.trailBits < need)
            throw Corrupt("leaf count fields narrower than the key length needs");
        n->leaf = true;
        n->used = math_.used(n->keys, n->params);
    } else {
        const auto d = decodeInterior(page, tag_.keyLength());
        n->entries.assign(d.entries.begin(), d.entries.end());
        if (n->entries.size() > maxEntries_) throw Corrupt("interior page holds more than M");
    }
    EditNode& ref = *n;
    hold(std::move(n));
    touch(ref);
    return ref;
}

void TreeEditor::hold(std::unique_ptr<EditNode> n) {
    // Offsets come from the file (read or allocated), so the table is bounded by its pages.
    slotOf(n->offset) = std::move(n);
    ++held_;
}

std::unique_ptr<EditNode>& TreeEditor::slotOf(uint32_t offset) {
    const size_t i = offset / kPageSize;
    if (i / kBlockPages >= nodes_.size()) nodes_.resize(i / kBlockPages + 1);
    auto& block = nodes_[i / kBlockPages];
    if (!block) block = std::make_unique<NodeBlock>(kBlockPages);
    return block[i % kBlockPages];
}

void TreeEditor::drop(uint32_t offset) {
    std::unique_ptr<EditNode>& n = slotOf(offset);
    unlist(*n);
    if (spare_.size() < kSpareNodes)
        spare_.push_back(std::move(n));
    else
        n.reset();
    --held_;
}

std::unique_ptr<EditNode> TreeEditor::freshNode() {
    if (spare_.empty()) return std::make_unique<EditNode>();
    // A page let go of: everything made new but the room of its lists.
    std::unique_ptr<EditNode> n = std::move(spare_.back());
    spare_.pop_back();
    HeldKeys keys = std::move(n->keys);
    HeldEntries entries = std::move(n->entries);
    *n = EditNode();
    keys.clear();
    entries.clear();
    n->keys = std::move(keys);
    n->entries = std::move(entries);
    return n;
}

void TreeEditor::unlist(EditNode& n) {
    if (n.list == kNoList) return;
    UseList& l = lists_[n.list];
    (n.newer ? n.newer->older : l.newest) = n.older;
    (n.older ? n.older->newer : l.oldest) = n.newer;
    n.newer = n.older = nullptr;
    l.bytes -= n.counted;
    heldBytes_ -= n.counted;
    n.counted = 0;
    n.list = kNoList;
}

void TreeEditor::relist(EditNode& n) {
    unlist(n);
    n.list = n.leaf ? kLeaves : kInterior;
    UseList& l = lists_[n.list];
    n.older = l.newest;
    (l.newest ? l.newest->newer : l.oldest) = &n;
    l.newest = &n;
    n.counted = bytesOf(n);
    l.bytes += n.counted;
    heldBytes_ += n.counted;
}

EditNode& TreeEditor::newNode(bool leaf) {
    uint32_t offset = tag_.file().allocatePage();
    if (find(offset) != nullptr) throw Corrupt("free-page list names a page in use");
    std::unique_ptr<EditNode> n = freshNode();
    n->offset = offset;
    n->birth = ++births_;
    n->leaf = leaf;
    n->dirty = true;
    if (leaf) n->params = newLeafParams(tag_.keyLength());
    EditNode& ref = *n;
    hold(std::move(n));
    touch(ref);
    return ref;
}

void TreeEditor::markUnused(EditNode& n) {
    n.unused = true;
    n.dirty = true;
    n.keys.clear();
    n.entries.clear();
    n.left = n.right = kNoPage;
    unusedOrder_.push_back(n.offset);
}

EditNode& TreeEditor::sibling(EditNode& n, uint32_t offset, bool toTheRight) {
    // A neighbour reached through a link must link back and be of the same kind, so a damaged
    // link never leads a change into a page of another level or another tag.
    EditNode& s = node(offset);
    if (s.leaf != n.leaf || s.root || (toTheRight ? s.left : s.right) != n.offset)
        throw Corrupt("sibling links disagree");
    return s;
}

void TreeEditor::unlink(EditNode& n) {
    if (n.left != kNoPage) {
        EditNode& l = sibling(n, n.left, false);
        l.right = n.right;
        l.dirty = true;
    }
    if (n.right != kNoPage) {
        EditNode& r = sibling(n, n.right, true);
        r.left = n.left;
        r.dirty = true;
    }
    n.left = n.right = kNoPage;
}

void TreeEditor::linkAfter(EditNode& after, EditNode& n) {
    if (after.right != kNoPage) {
        EditNode& r = sibling(after, after.right, true);
        r.left = n.offset;
        r.dirty = true;
    }
    n.left = after.offset;
    n.right = after.right;
    after.right = n.offset;
    after.dirty = n.dirty = true;
}

void TreeEditor::setEntry(EditNode& parent, size_t i, EditNode& child) {
    InteriorEntry& e = parent.entries[i];
    if (e.key == child.lastKey() && e.recno == child.lastRecno() && e.child == child.offset) return;
    e.key.assign(child.lastKey());
    e.recno = child.lastRecno();
    e.child = child.offset;
    parent.dirty = true;
}

void TreeEditor::checkChild(const InteriorEntry& entry, const EditNode& child) {
    // A child must end with its parent's entry: a pointer into a page of another tag (the
    // directory, say) is damage, not a place to put keys.
    if (child.root || child.count() == 0 || child.lastKey() != entry.key ||
        child.lastRecno() != entry.recno)
        throw Corrupt("a child does not end with its parent's entry");
}

void TreeEditor::checkChild(const EditNode& parent, size_t i, EditNode& child) {
    if (child.checkedParent == parent.birth && child.checkedIndex == i) return;
    checkChild(parent.entries[i], child);
    child.checkedParent = parent.birth;
    child.checkedIndex = static_cast<uint16_t>(i);
}

TreeEditor::Group TreeEditor::group(EditNode& parent, size_t first, size_t last, bool leaves,
                                    size_t changed) {
    if (last >= first + 3) throw std::logic_error("a balancing group of more than three pages");
    Group out;
    for (size_t i = first; i <= last; ++i) {
        EditNode& n = node(parent.entries[i].child);
        if (n.leaf != leaves || n.root || &n == &parent) throw Corrupt("page of the wrong kind");
        if (i != changed) checkChild(parent, i, n);
        if (out.n > 0 &&
            (out.pages[out.n - 1]->right != n.offset || n.left != out.pages[out.n - 1]->offset))
            throw Corrupt("sibling links disagree with the parent");
        out.pages[out.n++] = &n;
    }
    return out;
}

EditNode& TreeEditor::descend(std::string_view key, uint32_t recno, std::vector<Step>& path) {
    path.clear();
    uint32_t offset = tag_.root();
    // Each page is looked up once: the child checked against its entry is the next page down.
    EditNode* n = &node(offset);
    for (int depth = 0; depth < kMaxLevels; ++depth) {
        if (n->leaf) return *n;
        // The next page down is one of a few: the pages and their lists of entries or keys are
        // asked for at once, so that their waits overlap each other and the comparisons here.
        const size_t count = n->entries.size();
        const bool few = count <= kPrefetchedChildren;
        EditNode* held[kPrefetchedChildren] = {};
        if (few)
            for (size_t i = 0; i < count; ++i)
                if (EditNode* c = find(n->entries[i].child)) {
                    held[i] = c;
                    __builtin_prefetch(c->leaf ? static_cast<const void*>(c->keys.data())
                                               : static_cast<const void*>(c->entries.data()));
                }
        size_t lo = firstNotLess(n->entries, key, recno);
        if (lo == count) lo = count - 1;
        path.push_back({offset, lo});
        offset = n->entries[lo].child;
        EditNode& child = few && held[lo] != nullptr ? use(*held[lo]) : node(offset);
        checkChild(*n, lo, child);
        n = &child;
    }
    // The way down from a page is the same each time it is met: a page met twice on it is met
    // again and again, so a loop ends here too.
    for (size_t i = 0; i < path.size(); ++i)
        for (size_t j = i + 1; j < path.size(); ++j)
            if (path[i].offset == path[j].offset) throw Corrupt("a page is its own descendant");
    throw Corrupt("tree deeper than 64 levels");
}

bool TreeEditor::add(std::string_view key, uint32_t recno) {
    const bool unique = tag_.header().unique();
    const uint32_t probe = unique ? 0 : recno;
    std::vector<Step>& path = path_;
    EditNode& leaf = descend(key, probe, path);
    size_t p = firstNotLess(leaf.keys, key, probe);
    if (p < leaf.keys.size() && leaf.keys[p].key == key && (unique || leaf.keys[p].recno == recno))
        return false;
    passUp(path, math_.insert(leaf, p, key, recno));
    return true;
}

bool TreeEditor::remove(std::string_view key, uint32_t recno) {
    std::vector<Step>& path = path_;
    EditNode& leaf = descend(key, recno, path);
    size_t p = firstNotLess(leaf.keys, key, recno);
    if (p >= leaf.keys.size() || leaf.keys[p].key != key || leaf.keys[p].recno != recno)
        return false;
    passUp(path, math_.erase(leaf, p));
    return true;
}

void TreeEditor::passUp(const std::vector<Step>& path, ChangeReport report) {
    for (size_t i = path.size(); i-- > 0;) {
        EditNode& parent = node(path[i].offset);
        const size_t c = path[i].index;
        const bool leaves = i + 1 == path.size();
        // Where only a child that overflowed or emptied opens a group, a report of neither and
        // no new last key leaves this page and every one above as they are.
        if (!leaves && !countsCanDifferEnough() && !report.newLast && !report.overflow &&
            !report.empty)
            return;
        // Unless the parent's entry for the child is set or the group balanced, the parent
        // stays as it is, and so does its last key.
        const size_t n = parent.entries.size();
        const bool open = report.newLast ||
                          (leaves ? leafGroupOpen(n, c, report) : interiorGroupOpen(n, c, report));
        if (open) before_.assign(parent.lastKey());
        const uint32_t beforeRecno = parent.lastRecno();
        if (report.newLast) {
            EditNode& child = node(parent.entries[c].child);
            if (child.count() > 0)
                setEntry(parent, c, child);
            else
                report.empty = true;
        }
        ChangeReport up =
            leaves ? balanceLeaves(parent, c, report) : balanceInterior(parent, c, report);
        if (parent.entries.empty()) {
            up.empty = up.newLast = true;
        } else if (open && (parent.lastKey() != before_ || parent.lastRecno() != beforeRecno)) {
            up.newLast = true;
        }
        report = up;
    }
    EditNode& root = node(tag_.root());
    if (report.overflow)
        splitRoot();
    else if (!root.leaf && root.entries.empty())
        emptyRoot(root);
}

void TreeEditor::emptyRoot(EditNode& root) {
    root.leaf = true;
    root.root = true;
    root.entries.clear();
    root.keys.clear();
    root.params = newLeafParams(tag_.keyLength());
    root.used = 0;
    root.left = root.right = kNoPage;
    root.dirty = true;
}

void TreeEditor::splitRoot() {
    for (int round = 0; round < kMaxLevels; ++round) {
        EditNode& root = node(tag_.root());
        const bool leaf = root.leaf;
        EditNode& moved = newNode(leaf);
        moved.params = root.params;
        moved.used = root.used;
        moved.keys = std::move(root.keys);
        moved.entries = std::move(root.entries);
        root.keys.clear();
        root.entries.clear();
        root.leaf = false;
        root.root = true;
        root.used = 0;
        root.left = root.right = kNoPage;
        root.entries.push_back({moved.offset, moved.lastRecno(), SlotKey(moved.lastKey())});
        root.dirty = true;
        ChangeReport over;
        over.overflow = true;
        ChangeReport r = leaf ? balanceLeaves(root, 0, over) : balanceInterior(root, 0, over);
        if (!r.overflow) return;
    }
    throw Corrupt("tree deeper than 64 levels");
}

void TreeEditor::evict() {
    // Every page held is clean here: any of them may go, the one used longest ago first. Just
    // enough go for the bound, a few at each release as a rule, so that the pages let go of are
    // there to be reused by the reads of the next change.
    for (int k : {kLeaves, kInterior}) {
        UseList& l = lists_[k];
        while (l.oldest != nullptr && l.bytes > kKept[k])
            drop(l.oldest->offset);
    }
}

namespace {

template <typename List>
void shrinkIfLoose(List& list) {
    if (list.capacity() - list.size() > list.size() / 4 + 1) list.shrink_to_fit();
}

}  // namespace

void TreeEditor::write(EditNode& n) {
    if (n.leaf) {
        uint16_t attributes = kAttrLeaf | (n.root ? kAttrRoot : 0);
        auto page = encodeLeaf(n.keys, tag_.keyLength(), tag_.pad(), n.params, attributes, n.left,
                               n.right, tag_.file().spareBuffer());
        if (!page) throw std::logic_error("a balanced leaf does not pack");
        tag_.file().writePage(n.offset, std::move(*page));
    } else {
        tag_.file().writePage(
            n.offset, encodeInterior(n.entries, tag_.keyLength(), n.root ? kAttrRoot : 0, n.left,
                                     n.right, tag_.file().spareBuffer()));
    }
    // Keys and entries are held in large slots: room left over from an overflow or a split is
    // given back.
    shrinkIfLoose(n.entries);
    shrinkIfLoose(n.keys);
    n.dirty = false;
}

void TreeEditor::release() {
    bool changed = !unusedOrder_.empty();
    for (EditNode* held : touched_) {
        EditNode& n = *held;
        n.touched = false;
        if (n.unused) {
            drop(n.offset);
            continue;
        }
        if (n.dirty) {
            write(n);
            changed = true;
        }
        relist(n);
    }
    touched_.clear();
    for (uint32_t offset : unusedOrder_)
        tag_.file().freePage(offset);
    unusedOrder_.clear();
    // Unchanged pages stay unpacked for the next change, up to a bound.
    evict();
    if (changed) tag_.changed();
}

}  // namespace velmora::tables::cdx
