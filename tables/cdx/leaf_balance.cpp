// Leaf balancing, in the parent of a changed leaf.
//
// The group is the changed child with the children just before and after it. Full pages at its
// ends (free bytes 0 to E - 1) stay as they are (at the right end only when nothing overflowed);
// the keys of the rest are poured into one list and the pages filled again from the left, each
// as full as it gets with its entry width set for its own record numbers. Keys left over go to
// the right neighbour when they all fit there, else to new leaves linked in after the group;
// pages left without keys are taken out. Unless a page overflowed or emptied, this is only
// done when it saves a page (the group's free bytes add up to an empty leaf's 488).
#include <algorithm>
#include <iterator>

#include "tables/cdx/corrupt.h"
#include "tables/cdx/tree_editor.h"

namespace velmora::tables::cdx {

namespace {

bool isFull(const EditNode* p) {
    int32_t f = p->freeBytes();
    return f >= 0 && f < p->params.entryBytes;
}

// Pours the keys of pages lo..hi into one list, noting how many each page held. A page's first
// key follows the page before's last one there: its dup is counted anew when it is needed.
HeldKeys pourKeys(EditNode* const* pages, size_t lo, size_t hi, size_t counts[3]) {
    HeldKeys list;
    size_t total = 0;
    for (size_t k = lo; k < hi; ++k)
        total += pages[k]->keys.size();
    list.reserve(total);
    for (size_t k = lo; k < hi; ++k) {
        EditNode* p = pages[k];
        counts[k] = p->keys.size();
        if (!p->keys.empty()) p->keys.front().dup = -1;
        list.insert(list.end(), std::make_move_iterator(p->keys.begin()),
                    std::make_move_iterator(p->keys.end()));
        p->keys.clear();
    }
    return list;
}

// The group: the changed child c of n with the children just before and after it.
void leafGroup(size_t n, size_t c, size_t& first, size_t& last) {
    first = c == 0 ? 0 : c - 1;
    last = std::min(c + 1, n - 1);
}

}  // namespace

bool TreeEditor::leafGroupOpen(size_t n, size_t c, const ChangeReport& r) {
    size_t first = 0, last = 0;
    leafGroup(n, c, first, last);
    return r.overflow || r.empty || (r.balance && last > first);
}

ChangeReport TreeEditor::balanceLeaves(EditNode& parent, size_t c, ChangeReport r) {
    ChangeReport out;
    const size_t n = parent.entries.size();
    size_t first = 0, last = 0;
    leafGroup(n, c, first, last);
    if ((first == 0 && parent.left != kNoPage) || (last == n - 1 && parent.right != kNoPage))
        out.balance = true;
    auto finish = [&]() {
        if (parent.entries.size() > maxEntries_) out.overflow = true;
        return out;
    };
    const bool must = r.overflow || r.empty;
    if (!leafGroupOpen(n, c, r)) return finish();

    const Group pages = group(parent, first, last, true, c);
    size_t lo = 0, hi = 0;
    if (!leafSpan(pages, must, lo, hi)) return finish();

    // The keys are moved into the list; every page of lo..hi gets its keys back from it.
    size_t counts[3] = {};
    HeldKeys list = pourKeys(pages.begin(), lo, hi, counts);
    size_t at = refillLeaves(parent, first, pages, lo, hi, list, counts);

    // Keys left over: into the right neighbour when they all fit there, else into new leaves.
    if (at < list.size()) {
        const size_t tailIndex = first + hi - 1;
        if (!leftoverIntoNeighbour(parent, tailIndex, *pages[hi - 1], list, at)) {
            leftoverIntoNewLeaves(parent, tailIndex, *pages[hi - 1], list, at);
            out.balance = true;
        }
    }
    if (dropEmptyLeaves(parent, first, pages, lo, hi)) out.balance = true;
    return finish();
}

bool TreeEditor::leafSpan(const Group& pages, bool must, size_t& lo, size_t& hi) {
    bool overflowed = false;
    for (EditNode* p : pages)
        overflowed |= p->freeBytes() < 0;
    lo = 0;
    hi = pages.size();
    while (lo < hi && isFull(pages[lo]))
        ++lo;
    if (!overflowed)
        while (hi > lo && isFull(pages[hi - 1]))
            --hi;
    if (lo == hi) return false;
    if (!must) {
        if (hi - lo < 2) return false;
        int32_t spare = 0;
        for (size_t k = lo; k < hi; ++k)
            if (!isFull(pages[k])) spare += std::max<int32_t>(0, pages[k]->freeBytes());
        if (spare < static_cast<int32_t>(kLeafSpace)) return false;
    }
    // A first page that could not take even the next page's first key stays as it is.
    if (hi - lo >= 2) {
        EditNode* a = pages[lo];
        EditNode* b = pages[lo + 1];
        if (a->freeBytes() >= 0 && !a->keys.empty() && !b->keys.empty()) {
            LeafParams q = widenFor(a->params, b->keys.front().recno);
            int32_t need = static_cast<int32_t>(
                a->keys.size() * (q.entryBytes - a->params.entryBytes) + q.entryBytes +
                math_.storedAfter(a->keys.back().key, b->keys.front()));
            if (need > a->freeBytes()) ++lo;
        }
    }
    return true;
}

size_t TreeEditor::refillLeaves(EditNode& parent, size_t first, const Group& pages, size_t lo,
                                size_t hi, HeldKeys& list, const size_t counts[3]) {
    size_t at = 0;
    for (size_t k = lo; k < hi; ++k) {
        EditNode* p = pages[k];
        if (at == list.size()) {
            p->keys.clear();
            continue;
        }
        LeafParams params;
        int32_t used = 0;
        size_t take = math_.fill(list, at, &params, &used);
        bool same = k == lo && take == counts[k] && used == p->used && params == p->params;
        p->keys.assign(std::make_move_iterator(list.begin() + static_cast<long>(at)),
                       std::make_move_iterator(list.begin() + static_cast<long>(at + take)));
        if (!same) {
            p->params = params;
            p->used = used;
            p->dirty = true;
        }
        at += take;
        setEntry(parent, first + k, *p);
    }
    return at;
}

bool TreeEditor::leftoverIntoNeighbour(EditNode& parent, size_t tailIndex, EditNode& tail,
                                       const HeldKeys& list, size_t at) {
    if (tailIndex + 1 >= parent.entries.size()) return false;
    EditNode& nb = node(parent.entries[tailIndex + 1].child);
    if (!nb.leaf || nb.left != tail.offset || tail.right != nb.offset)
        throw Corrupt("sibling links disagree with the parent");
    checkChild(parent.entries[tailIndex + 1], nb);
    // The neighbour's first key follows the leftover keys' last one.
    if (!nb.keys.empty()) nb.keys.front().dup = -1;
    HeldKeys joined(list.begin() + static_cast<long>(at), list.end());
    joined.insert(joined.end(), nb.keys.begin(), nb.keys.end());
    uint32_t top = 0;
    for (const HeldKey& e : joined)
        top = std::max(top, e.recno);
    LeafParams params = widenFor(nb.params, top);
    int32_t used = math_.used(joined, params);
    if (used > static_cast<int32_t>(kLeafSpace)) return false;
    nb.keys = std::move(joined);
    nb.params = params;
    nb.used = used;
    nb.dirty = true;
    setEntry(parent, tailIndex + 1, nb);
    return true;
}

void TreeEditor::leftoverIntoNewLeaves(EditNode& parent, size_t tailIndex, EditNode& tail,
                                       HeldKeys& list, size_t at) {
    EditNode* after = &tail;
    size_t index = tailIndex;
    while (at < list.size()) {
        EditNode& fresh = newNode(true);
        size_t take = math_.fill(list, at, &fresh.params, &fresh.used);
        fresh.keys.assign(std::make_move_iterator(list.begin() + static_cast<long>(at)),
                          std::make_move_iterator(list.begin() + static_cast<long>(at + take)));
        at += take;
        linkAfter(*after, fresh);
        parent.entries.insert(parent.entries.begin() + static_cast<long>(index + 1),
                              InteriorEntry{});
        setEntry(parent, index + 1, fresh);
        after = &fresh;
        ++index;
    }
}

bool TreeEditor::dropEmptyLeaves(EditNode& parent, size_t first, const Group& pages, size_t lo,
                                 size_t hi) {
    bool dropped = false;
    for (size_t k = hi; k-- > lo;) {
        EditNode* p = pages[k];
        if (!p->keys.empty()) continue;
        parent.entries.erase(parent.entries.begin() + static_cast<long>(first + k));
        parent.dirty = true;
        unlink(*p);
        markUnused(*p);
        dropped = true;
    }
    return dropped;
}

}  // namespace velmora::tables::cdx
