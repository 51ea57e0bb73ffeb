// File names of the memory-variable file store, and how they are found on a file system whose
// names are case-sensitive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora::tables::memvar {

// The name with ".mem" appended when it has no extension. The folder part is everything up to
// and including the last "\", "/" or ":"; the extension begins at the last "." of the rest,
// unless that dot is the rest's first character. "TARVE3" gives "TARVE3.mem".
std::string memFileName(std::string_view given);

// The name as a local path: "\" becomes "/"; a name without a folder is in the current folder.
std::string localPath(std::string_view name);

// Existing entries are found with io::resolveCaseInsensitive, as the tables' files are.

// Where a file of that name is to be created: the existing entry of any letter case when there
// is one, else the name in its resolved folder.
std::string resolveForCreate(const std::string& path);

// The operating-system code reported for a failed open: 2 file not found, 3 path not found, 32
// held by another opener, access denied or not a plain file; other errno values unchanged.
int osCodeOf(int err, const std::string& path);

}  // namespace velmora::tables::memvar
