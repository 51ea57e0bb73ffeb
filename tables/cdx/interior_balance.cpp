// Interior balancing, in the parent of a changed interior page.
//
// The group is three consecutive children around the changed one (the first three when it is
// among the first two, the last three when it is the last). With T entries in the group it
// needs N = ceil(T / M) pages; it is brought to N pages (new pages linked in after it, or the
// surplus at its end taken out) and the entries are dealt out evenly from the left. Unless a
// child overflowed or emptied, this is done only when it saves two pages or the fullest page
// holds M div 2 + 1 entries more than the emptiest.
#include <algorithm>

#include "tables/cdx/tree_editor.h"

namespace velmora::tables::cdx {

namespace {

size_t pagesFor(size_t entries, size_t M) {
    return (entries + M - 1) / M;
}

// Trims pages at the ends whose counts already lie where dealing `total` entries would put them:
// lo..hi is what is left to deal.
void unsettledSpan(EditNode* const* pages, size_t n, size_t total, size_t M, size_t& lo,
                   size_t& hi) {
    lo = 0;
    hi = n;
    if (total == 0) return;
    size_t pagesNeeded = pagesFor(total, M);
    size_t low = std::max<size_t>(2, total / pagesNeeded);
    size_t high = (total + pagesNeeded - 1) / pagesNeeded;
    auto settled = [&](EditNode* p) {
        return p->entries.size() >= low && p->entries.size() <= high;
    };
    while (lo < hi && settled(pages[lo]))
        ++lo;
    while (hi > lo && settled(pages[hi - 1]))
        --hi;
}

// How many of `total` entries each of `count` pages gets, evenly from the left.
void dealSizes(size_t total, size_t count, size_t M, std::vector<size_t>& sizes) {
    sizes.assign(count, 0);
    size_t left = total;
    if (M == 2 && count > 2 && total == 2 * count - 1) {
        std::fill(sizes.begin(), sizes.end(), 2);
        sizes[1] = 1;
    } else {
        for (size_t k = 0; k < count; ++k) {
            sizes[k] = (left + (count - k) - 1) / (count - k);
            left -= sizes[k];
        }
    }
}

// The group: three consecutive children of n around the changed one c.
void interiorGroup(size_t n, size_t c, size_t& first, size_t& last) {
    first = 0;
    last = std::min<size_t>(2, n - 1);
    if (n > 3 && c >= 2) {
        first = c == n - 1 ? n - 3 : c - 1;
        last = first + 2;
    }
}

}  // namespace

bool TreeEditor::interiorGroupOpen(size_t n, size_t c, const ChangeReport& r) const {
    if (r.overflow || r.empty) return true;
    size_t first = 0, last = 0;
    interiorGroup(n, c, first, last);
    // With every page of the group holding 1 to M entries, the counts can differ by M - 1 at
    // the most and the group needs at least ceil(size / M) pages: where neither test can pass,
    // the group is not read at all.
    const size_t M = maxEntries_;
    const size_t size = last - first + 1;
    if (!(r.balance && size >= 2)) return false;
    return size >= pagesFor(size, M) + 2 || countsCanDifferEnough();
}

ChangeReport TreeEditor::balanceInterior(EditNode& parent, size_t c, ChangeReport r) {
    ChangeReport out;
    const size_t n = parent.entries.size();
    const size_t M = maxEntries_;
    size_t first = 0, last = 0;
    interiorGroup(n, c, first, last);
    if (last - first + 1 < 3) out.balance = true;
    auto finish = [&]() {
        if (parent.entries.size() > M) out.overflow = true;
        return out;
    };

    const bool must = r.overflow || r.empty;
    if (!interiorGroupOpen(n, c, r)) return finish();

    const Group pages = group(parent, first, last, false, c);
    size_t total = 0, most = 0, least = SIZE_MAX;
    for (EditNode* p : pages) {
        total += p->entries.size();
        most = std::max(most, p->entries.size());
        least = std::min(least, p->entries.size());
    }
    if (!must) {
        if (!(pages.size() >= pagesFor(total, M) + 2 || most - least >= M / 2 + 1)) return finish();
    }

    size_t lo = 0, hi = 0;
    unsettledSpan(pages.begin(), pages.size(), total, M, lo, hi);
    if (lo == hi) return finish();

    std::vector<InteriorEntry>& list = dealt_;
    list.clear();
    for (size_t k = lo; k < hi; ++k)
        list.insert(list.end(), pages[k]->entries.begin(), pages[k]->entries.end());
    std::vector<EditNode*>& keep = kept_;
    keep.assign(pages.begin() + static_cast<long>(lo), pages.begin() + static_cast<long>(hi));
    if (resizeInteriorGroup(parent, first + hi - 1, keep, pagesFor(list.size(), M), list))
        out.balance = true;
    dealEntries(parent, first + lo, keep, list);
    return finish();
}

bool TreeEditor::resizeInteriorGroup(EditNode& parent, size_t tailIndex,
                                     std::vector<EditNode*>& keep, size_t count,
                                     const std::vector<InteriorEntry>& list) {
    bool changed = false;
    while (keep.size() < count) {
        EditNode& fresh = newNode(false);
        linkAfter(*keep.back(), fresh);
        fresh.entries.push_back(list.back());  // placeholder, dealt below
        parent.entries.insert(parent.entries.begin() + static_cast<long>(tailIndex + 1),
                              InteriorEntry{});
        ++tailIndex;
        keep.push_back(&fresh);
        changed = true;
    }
    while (keep.size() > count) {
        EditNode* p = keep.back();
        keep.pop_back();
        parent.entries.erase(parent.entries.begin() + static_cast<long>(tailIndex));
        parent.dirty = true;
        --tailIndex;
        unlink(*p);
        markUnused(*p);
        changed = true;
    }
    return changed;
}

void TreeEditor::dealEntries(EditNode& parent, size_t firstIndex,
                             const std::vector<EditNode*>& keep,
                             const std::vector<InteriorEntry>& list) {
    std::vector<size_t>& sizes = dealSizes_;
    dealSizes(list.size(), keep.size(), maxEntries_, sizes);
    size_t at = 0;
    for (size_t k = 0; k < keep.size(); ++k) {
        EditNode* p = keep[k];
        auto from = list.begin() + static_cast<long>(at);
        auto to = from + static_cast<long>(sizes[k]);
        bool same = p->entries.size() == sizes[k];
        for (size_t i = 0; same && i < sizes[k]; ++i)
            same = p->entries[i].key == from[i].key && p->entries[i].recno == from[i].recno &&
                   p->entries[i].child == from[i].child;
        if (!same) {
            p->entries.assign(from, to);
            p->dirty = true;
        }
        at += sizes[k];
        setEntry(parent, firstIndex + k, *p);
    }
}

}  // namespace velmora::tables::cdx
