#include "tables/memvar/name_mask.h"

#include "runtime/text.h"

namespace velmora::tables::memvar {

bool matchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy walk with one backtrack point: the last "*" seen and the name position it matched
    // up to. Linear in name size times pattern size at worst, never exponential.
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || rt::upperChar(pattern[p]) == rt::upperChar(name[n]))) {
            ++p, ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

NameSelection::NameSelection(std::optional<std::string> mask, bool include)
    : mask_(std::move(mask)), include_(include) {
    if (mask_ && !mask_->empty() && (*mask_)[0] == '*') mask_.reset();
}

bool NameSelection::takes(std::string_view name) const {
    bool matches = !mask_ || matchesPattern(name, *mask_);
    return matches == include_;
}

}  // namespace velmora::tables::memvar
