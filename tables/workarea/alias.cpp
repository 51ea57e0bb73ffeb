/*
 * Turns file names and selection texts into aliases and area numbers, and checks an alias against
 * the naming rule. defaultAlias strips the folder and extension before upper-casing and trimming.
 * checkAlias trims first, so trailing blanks never make an alias illegal. The letter and digit
 * tests below are plain ASCII, so any other byte in an alias makes it illegal.
 */
#include "tables/workarea/alias.h"

namespace velmora::tables {

namespace {
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
}  // namespace

std::string defaultAlias(std::string_view fileName) {
    std::string_view leaf = fileName;
    size_t slash = leaf.find_last_of("/\\");
    if (slash != std::string_view::npos) leaf = leaf.substr(slash + 1);
    size_t dot = leaf.rfind('.');
    // dot > 0 keeps a name that starts with a dot, such as ".profile", whole instead of leaving it
    // empty.
    if (dot != std::string_view::npos && dot > 0) leaf = leaf.substr(0, dot);
    return trimAlias(upperAscii(leaf));
}

std::string trimAlias(std::string_view alias) {
    std::string out(alias);
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

AliasCheck checkAlias(std::string_view alias) {
    std::string a = trimAlias(alias);
    if (a.empty() || a.size() > 63) return AliasCheck::Illegal;
    if (!(isLetter(a[0]) || a[0] == '_')) return AliasCheck::Illegal;
    for (char c : a)
        if (!(isLetter(c) || isDigit(c) || c == '_')) return AliasCheck::Illegal;
    // The single letters A to K are also area names in parseSelector, so they cannot be aliases; M
    // is kept out as well.
    if (a.size() == 1) {
        char c = upperAscii(a)[0];
        if ((c >= 'A' && c <= 'K') || c == 'M') return AliasCheck::Reserved;
    }
    return AliasCheck::Ok;
}

AreaSelector parseSelector(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text = text.substr(i);
    AreaSelector sel;
    if (!text.empty() && isDigit(text[0])) {
        long n = 0;
        for (size_t k = 0; k < text.size() && isDigit(text[k]); ++k) {
            n = n * 10 + (text[k] - '0');
            if (n > 65535) return sel;  // beyond any area
        }
        sel.area = static_cast<int>(n);
        return sel;
    }
    size_t end = text.find_first_of(" \t");
    std::string word = upperAscii(text.substr(0, end));
    // A one-letter word from A to K gives areas 1 to 11, so "c" selects area 3; any longer word is
    // taken as an alias.
    if (word.size() == 1 && word[0] >= 'A' && word[0] <= 'K') {
        sel.area = word[0] - 'A' + 1;
        return sel;
    }
    sel.alias = word;
    return sel;
}

}  // namespace velmora::tables
