// Case-insensitive resolution of a path, one folder component at a time.
#pragma once

#include <optional>
#include <string>

namespace velmora::tables::io {

// The existing entry `path` names: each component is taken as written when it exists, else as
// the entry of its folder whose name matches without regard to ASCII letter case (the first in
// the folder's own order when several do). Nothing when some component has no such entry.
std::optional<std::string> resolveCaseInsensitive(const std::string& path);

// The folder part of a path ("" for a bare name) and the last component.
std::string folderOf(const std::string& path);
std::string leafOf(const std::string& path);

}  // namespace velmora::tables::io
