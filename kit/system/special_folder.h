// The shell's special folders, asked for by their number.
#pragma once

#include <string>

namespace velmora::kit {

// The number of the user's documents folder (the personal folder).
inline constexpr int kPersonalFolder = 5;

// The full path of special folder `folder`, without a trailing "/", as bytes in the file
// system's encoding. Only kPersonalFolder is known: the user's documents folder when it
// exists, otherwise the user's home folder. Any other number gives "".
std::string C_GETSPECIALFOLDER(int folder);

}  // namespace velmora::kit
