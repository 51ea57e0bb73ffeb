// Aliases of open tables, and the texts by which an area is selected.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text.h"

namespace velmora::tables {

using rt::upperAscii;

// The alias a table gets without one: the file name without folder and extension, upper-cased,
// without trailing blanks ("single.dbf" and "SINGLE" both give SINGLE).
std::string defaultAlias(std::string_view fileName);

enum class AliasCheck { Ok, Illegal, Reserved };

// The alias rule: a letter or "_" first, then letters, digits and "_" (trailing blanks allowed),
// at most 63 characters; the single letters A to K and M are reserved. `alias` is upper-cased.
AliasCheck checkAlias(std::string_view alias);

// The alias with its trailing blanks dropped.
std::string trimAlias(std::string_view alias);

// What a selection text names: an area number, or an alias.
struct AreaSelector {
    int area = 0;       // > 0 when the text names an area by number or letter
    std::string alias;  // otherwise: the alias, upper-cased, up to the first blank or tab
};

// Leading blanks skipped; digits give an area number ("0" and a number past any area give 0
// with no alias); a single letter A to K gives areas 1 to 11; anything else is an alias.
AreaSelector parseSelector(std::string_view text);

}  // namespace velmora::tables
