// File names of the memory-variable file store.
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

// The plain file that path names, by the file-name rule of paths/resolve.h: what FILE counts as
// present. The save and the restore open their files through the file layer (tables/io),
// which resolves names by that same rule, so all three pick the same file whenever there is one.
std::optional<std::string> existingFile(const std::string& path);

}  // namespace velmora::tables::memvar
