// Finds the file a path names whatever the letter case of its components.
#pragma once

#include <optional>
#include <string>

namespace velmora::media {

// The existing entry that `path` names: each "/"-separated component is taken as written when
// that entry exists, otherwise as the entry of its folder whose name equals it without regard to
// ASCII letter case (the least in byte order when several do). Nothing when some component has
// no such entry, or when path is empty.
std::optional<std::string> resolvePath(const std::string& path);

}  // namespace velmora::media
