// Interior balancing, in the parent of a changed interior page.
//
// The group is three consecutive children around the changed one (the first three when it is
// among the first two, the last three when it is the last). With T entries in the group it
// needs N = ceil(T / M) pages; it is brought to N pages (new pages linked in after it, or the
// surplus at its end taken out) and the entries are dealt out evenly from the left. Unless a
// child overflowed or emptied, this is done only when it saves two pages or the fullest page
// holds M div 2 + 1 entries more than the emptiest.
#include <algorithm>

#include "player/tables/cdx/tree_editor.h"

namespace velmora::tables::cdx {

ChangeReport TreeEditor::balanceInterior(EditNode& parent, size_t c, ChangeReport r) {
    ChangeReport out;
    const size_t n = parent.entries.size();
    const size_t M = maxEntries_;
    size_t first = 0, last = std::min<size_t>(2, n - 1);
    if (n > 3 && c >= 2) {
        first = c == n - 1 ? n - 3 : c - 1;
        last = first + 2;
    }
    if (last - first + 1 < 3) out.balance = true;
    auto finish = [&]() {
        if (parent.entries.size() > M) out.overflow = true;
        return out;
    };

    auto need = [&](size_t t) { return (t + M - 1) / M; };
    const bool must = r.overflow || r.empty;
    if (!must) {
        // With every page of the group holding 1 to M entries, the counts can differ by M - 1 at
        // the most and the group needs at least ceil(size / M) pages: where neither test can
        // pass, the group is not read at all.
        const size_t size = last - first + 1;
        if (!(r.balance && size >= 2)) return finish();
        if (size < need(size) + 2 && M - 1 < M / 2 + 1) return finish();
    }

    const Group pages = group(parent, first, last, false, c);
    size_t total = 0, most = 0, least = SIZE_MAX;
    for (EditNode* p : pages) {
        total += p->entries.size();
        most = std::max(most, p->entries.size());
        least = std::min(least, p->entries.size());
    }
    if (!must) {
        if (!(pages.size() >= need(total) + 2 || most - least >= M / 2 + 1)) return finish();
    }

    // Pages at the ends whose counts already lie where dealing would put them stay as they are.
    size_t lo = 0, hi = pages.size();
    if (total > 0) {
        size_t pagesNeeded = need(total);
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
    if (lo == hi) return finish();

    std::vector<InteriorEntry> list;
    for (size_t k = lo; k < hi; ++k)
        list.insert(list.end(), pages[k]->entries.begin(), pages[k]->entries.end());
    const size_t count = need(list.size());
    std::vector<EditNode*> keep(pages.begin() + static_cast<long>(lo),
                                pages.begin() + static_cast<long>(hi));

    // Bring the group to `count` pages.
    size_t tailIndex = first + hi - 1;
    while (keep.size() < count) {
        EditNode& fresh = newNode(false);
        linkAfter(*keep.back(), fresh);
        fresh.entries.push_back(list.back());  // placeholder, dealt below
        parent.entries.insert(parent.entries.begin() + static_cast<long>(tailIndex + 1),
                              InteriorEntry{});
        ++tailIndex;
        keep.push_back(&fresh);
        out.balance = true;
    }
    while (keep.size() > count) {
        EditNode* p = keep.back();
        keep.pop_back();
        parent.entries.erase(parent.entries.begin() + static_cast<long>(tailIndex));
        parent.dirty = true;
        --tailIndex;
        unlink(*p);
        markUnused(*p);
        out.balance = true;
    }

    // Deal the entries out from the left.
    std::vector<size_t> sizes(count);
    size_t left = list.size();
    if (M == 2 && count > 2 && list.size() == 2 * count - 1) {
        std::fill(sizes.begin(), sizes.end(), 2);
        sizes[1] = 1;
    } else {
        for (size_t k = 0; k < count; ++k) {
            sizes[k] = (left + (count - k) - 1) / (count - k);
            left -= sizes[k];
        }
    }
    size_t at = 0;
    for (size_t k = 0; k < count; ++k) {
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
        setEntry(parent, first + lo + k, *p);
    }
    return finish();
}

}  // namespace velmora::tables::cdx
