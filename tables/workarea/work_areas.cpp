/*
 * Keeps the work areas as an ordered map from area number to table, so listing, the empty-area
 * search and closing all go in ascending order.
 */
#include "tables/workarea/work_areas.h"

#include <exception>

namespace velmora::tables {

WorkAreas& WorkAreas::instance() {
    static WorkAreas w;
    return w;
}

Table* WorkAreas::table(int n) const {
    auto it = areas_.find(n);
    return it == areas_.end() ? nullptr : it->second.get();
}

std::vector<Table*> WorkAreas::tables() const {
    std::vector<Table*> out;
    for (const auto& [k, t] : areas_)
        out.push_back(t.get());
    return out;
}

// Counts up from 1 while the keys match; the first gap is the answer: areas 1, 2, 4 give 3, none
// gives 1.
int WorkAreas::lowestEmpty() const {
    int n = 1;
    for (const auto& [k, t] : areas_) {
        if (k != n) break;
        ++n;
    }
    return n;
}

int WorkAreas::findAlias(const std::string& alias) const {
    for (const auto& [k, t] : areas_)
        if (t->alias() == alias) return k;
    return 0;
}

void WorkAreas::put(int n, std::unique_ptr<Table> t) {
    areas_[n] = std::move(t);
}

bool WorkAreas::close(int n) {
    auto it = areas_.find(n);
    if (it == areas_.end()) return true;
    // Taken out of the registry first, so the area is empty whatever the close raises.
    std::unique_ptr<Table> t = std::move(it->second);
    areas_.erase(it);
    return t->close();
}

void WorkAreas::closeAll() {
    if (areas_.empty()) return;
    std::exception_ptr first;
    // close erases the area even when it throws, so the loop ends; the first error is rethrown
    // once all are closed.
    while (!areas_.empty()) {
        try {
            close(areas_.begin()->first);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    current_ = 1;
    if (first) std::rethrow_exception(first);
}

}  // namespace velmora::tables
