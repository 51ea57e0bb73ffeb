// File names from the program use "\" or "/" as the folder separator and reach their entry by
// the file-name rule of paths/resolve.h, relative names against the current folder.
#pragma once

#include <QString>
#include <string_view>

#include "paths/resolve.h"

namespace velmora::kit {

// The path of the existing entry of the wanted kind that name designates; an empty string when
// there is none.
QString resolvePath(std::string_view name, paths::Want want = paths::Want::File);

}  // namespace velmora::kit
