// Single-byte letter case of the character set "EN": only the letters a to z have upper-case
// forms, and every other byte stays as it is. File names compare by it, and so do the runtime's
// texts, so both share these few lines.
#pragma once

#include <string>
#include <string_view>

namespace velmora::paths {

inline char upperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with a to z upper-cased; every other byte unchanged.
inline std::string upperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = upperChar(c);
    return out;
}

// Equal when they differ only in the case of the letters a to z.
inline bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperChar(a[i]) != upperChar(b[i])) return false;
    return true;
}

}  // namespace velmora::paths
