// File names from the program use "\" or "/" as the folder separator and are matched without
// regard to letter case: each component is taken as written when it exists, otherwise the
// folder entry that matches it case-insensitively (letters a to z only).
#pragma once

#include <QString>
#include <string_view>

namespace velmora::kit {

// The path of the existing file or folder that name designates, relative names against the
// current folder; an empty string when there is none.
QString resolvePath(std::string_view name);

}  // namespace velmora::kit
