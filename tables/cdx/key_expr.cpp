/*
 * Resolves a tag's key text to a table field and checks a stored key length against its key type.
 * The text is trimmed of spaces and tabs, then matched case-insensitively against field columns,
 * taking the first match in column order.
 */
#include "tables/cdx/key_expr.h"

#include "runtime/text.h"

namespace velmora::tables::cdx {

std::string trimText(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

std::optional<size_t> keyFieldOf(std::string_view keyText,
                                 const std::vector<dbf::Column>& columns) {
    std::string name = trimText(keyText);
    // Text that is empty or only spaces and tabs names no field, whatever the column names are.
    if (name.empty()) return std::nullopt;
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].isField && rt::equalsNoCase(columns[i].name, name)) return i;
    return std::nullopt;
}

bool keyLengthSuits(char keyType, uint32_t length) {
    switch (keyType) {
        case 'C':
            return length >= 1 && length <= 240;
        case 'N':
            return length == 8 || length == 4;
        case 'D':
        case 'T':
            return length == 8;
        case 'L':
            return length == 1;
        // An unknown key type letter never suits any length.
        default:
            return false;
    }
}

}  // namespace velmora::tables::cdx
