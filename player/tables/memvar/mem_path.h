// File names of the memory-variable file store.
#pragma once

#include <string>
#include <string_view>

namespace velmora::tables::memvar {

// The name with ".mem" appended when it has no extension. The folder part is everything up to
// and including the last "\", "/" or ":"; the extension begins at the last "." of the rest,
// unless that dot is the rest's first character. "TARVE3" gives "TARVE3.mem".
std::string memFileName(std::string_view given);

// The name as a local path: "\" becomes "/"; a name without a folder is in the current folder.
std::string localPath(std::string_view name);

// Existing entries are found, and new ones made, by the file layer (player/tables/io), without
// regard to letter case, as the tables' files are.

}  // namespace velmora::tables::memvar
